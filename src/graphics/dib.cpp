#include "graphics/dib.h"

ZDIB::ZDIB(bool section) : ZGDIOBJ(kSlotBitmap) {
  if (section) m_dibFlags |= kFlagSection;
}

ZDIB::~ZDIB() { Release(); }

void ZDIB::Release() {
  ReleaseBase();
  FreeStorage();
  m_pixels = nullptr;
  m_dibFlags &= static_cast<uint16_t>(~kFlagMonochrome);
}

void ZDIB::FreeStorage() {
  delete[] m_block;
  m_block = nullptr;
  m_palette = nullptr;
  if (!m_handle) m_pixels = nullptr;
  m_width = m_height = m_bits = m_paletteCount = m_stride = m_blockSize = 0;
}
