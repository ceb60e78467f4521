/*
 * Paints a list's picture column by parsing each cell's text: a three-character prefix picks the
 * painter and the rest supplies its numbers. Nothing is kept between cells, and other columns go
 * to the base list.
 */
#include "canvas/line_pattern_list.h"

#include <cstdlib>

#include "canvas/line_styles.h"
#include "graphics/device_context.h"

namespace {

// The integer in `n` characters from the 1-based position (the parser reads a whole text).
int32_t NumberAt(const ZStr& text, int32_t position, int32_t n, int radix) {
  // An `n` of 0 takes everything from `position` to the end, as the decoration number needs.
  const ZStr part(n > 0 ? text.Mid(position, n) : text.MidFrom(position));
  int32_t value = 0;
  part.ParseInteger(radix, &value, nullptr);
  return value;
}

bool StartsWith(const ZStr& text, const char* prefix) {
  return ZStr::CompareText(prefix, ZStr(text.Left(3))) == 0;
}

}  // namespace

void ZListBox_LinePat::DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom,
                                ZTextContext* context, const ZStr& text, int alignment) {
  if (column != m_pictureColumn) {
    ZListBox::DrawCell(dc, column, left, top, right, bottom, context, text, alignment);
    return;
  }
  const int xa = left + 3, xb = right - 3;
  const int ym = top + (std::abs(bottom - top) + 1) / 2;
  if (StartsWith(text, "BS:")) {
    DrawDecoratedLine(dc, 0x000000, NumberAt(text, 4, 0, 10), 4.0, xa, ym, xb, ym, 4.0);
  } else if (StartsWith(text, "PT:")) {
    // In "PT:0000000F 07" positions 4 to 11 give mask 0xF and 13 to 14 give last bit 7.
    const uint32_t mask = static_cast<uint32_t>(NumberAt(text, 4, 8, 16));
    const int32_t lastBit = NumberAt(text, 13, 2, 10);
    ZPen pen(1, 0x000000);
    dc->SelectObject(&pen);
    DrawMaskedLine(dc, mask, lastBit, xa, ym, xb, ym, 2.0);
    // `pen` dies with this block, so the DC must let go of it first.
    dc->DeselectSlot(kSlotPen);
  } else if (StartsWith(text, "ST:")) {
    ZListBox_LineStyle::DrawCell(dc, column, left, top, right, bottom, context, ZStr(text.MidFrom(4)),
                                 alignment);
  }
}
