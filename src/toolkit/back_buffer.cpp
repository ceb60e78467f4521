/*
 * Builds the memory DC and its bitmap in steps; after a failed step the buffer stays not ready and
 * CopyTo does nothing.
 */
#include "toolkit/back_buffer.h"

ZBackBuffer::ZBackBuffer(ZDC* target, int width, int height) : m_width(width), m_height(height) {
  if (width <= 0 || height <= 0 || !m_dc.ConstructCompatible(target)) return;
  if (!m_image.CreateOnDC(&m_dc, 24, width, height)) return;
  m_dc.KeepBitmap(&m_image);
  m_ready = true;
}

void ZBackBuffer::CopyTo(ZDC* target) {
  // The last corner is inclusive: width 100 ends at 99.
  if (m_ready) m_dc.BlitTo(target, 0, 0, 0, 0, m_width - 1, m_height - 1, SRCCOPY);
}
