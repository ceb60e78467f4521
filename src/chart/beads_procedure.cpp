// The Beads Procedure: a row-by-row reading of the chart for threading beads. Each entry is
// "%4d / %4d" (the row counted from the top and from the bottom) and a line feed, then one
// line per run: the run's mark as one character (a space for empty cells) and "%3d" beads.
#include <cstdio>

#include "chart/stitch.h"

namespace {

// The digits of "%Nd" as plain bytes, appended.
void AppendNumber(ZStr& text, const char* format, int32_t value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, format, value);
  text.PutText(digits, 1);
}

}  // namespace

void ZStitch::BuildBeadsProcedure(int32_t runsPerEntry) {
  m_procedure.Clear();
  const int32_t n = runsPerEntry < 1 ? 1 : runsPerEntry;
  const ZADIB* image = GetEditImage();
  const ZDIB* values = image ? image->PixelPlane(1) : nullptr;
  if (!values) return;
  const int32_t w = values->m_width;
  const int32_t h = values->m_height;
  const int32_t u = CellSize();
  const int32_t rows = h / u;
  const bool upward = m_procedureDirection == 1;

  ZStr header;
  ZStr entry;
  ZStitchMark mark;
  COLORREF textColour = 0;
  for (int32_t i = 0; i < rows; ++i) {
    // Top-down rows are read at their first unit row, bottom-up ones at their last.
    const int32_t k = upward ? rows - i : i + 1;
    const int32_t y = upward ? h - 1 - i * u : i * u;
    header.Clear();
    AppendNumber(header, "%4d / ", k);
    AppendNumber(header, "%4d", rows - k + 1);
    header.CopyTo(entry);
    entry.PutText("\n", 1);
    int32_t runs = 0;
    int32_t length = 0;
    uint32_t previous = 0;
    const uint8_t* row = values->m_bits == 8 ? values->Row(y) : nullptr;
    for (int32_t x = 0; x <= w; x += u) {
      const uint32_t v = x >= w ? 0 : row ? row[x] : values->GetPixel(x, y);
      if (x == w || (length > 0 && v != previous)) {
        // Only the mark is read; the text colour that comes with it is not printed here.
        if (previous == 0) {
          entry.PutText(" ", 1);
        } else {
          m_markTable.GetEntryMark(static_cast<int32_t>(previous), 0, &mark, &textColour);
          const ZCodedChar c = MarkCharacter(mark.code, mark.fontKind);
          // A row without a mark still takes its one character, so the count stays in place.
          if (entry.AppendChar(c.value, c.code) == 0) entry.PutText(" ", 1);
        }
        AppendNumber(entry, "%3d\n", length);
        if (++runs == n) {
          m_procedure.AddCopy(entry);
          header.CopyTo(entry);
          entry.PutText("\n", 1);
          runs = 0;
        }
        length = 0;
      }
      if (x < w) {
        ++length;
        previous = v;
      }
    }
    if (runs > 0) m_procedure.AddCopy(entry);
  }
}
