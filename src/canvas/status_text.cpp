/*
 * Builds the one-line canvas status by appending each piece to the caller's string, replacing what
 * it held. Pixels become cells first, and 1 is added to positions only when they are printed.
 */
#include "canvas/status_text.h"

#include <cstdlib>

#include "foundation/formatter.h"
#include "foundation/point_text.h"

namespace {

// A cell size of 0 leaves pixels as they are. With cells of 8, pixel 17 is in cell 2 and is shown
// as 3.
int InCells(int v, int cellSize) { return cellSize != 0 ? v / cellSize : v; }

void AppendPrintf(ZStr& out, const char* format, int value) {
  out.AppendFormatted(MakePrintfIntFormatter(format, value));
}

}  // namespace

void FormatCanvasStatus(ZStr& out, const ZCanvasStatus& st) {
  const int s = st.cellSize;
  out.SetText(st.modified ? "* " : "  ");
  if (st.selection) {
    const ZPoint a{InCells(st.corner0.x, s), InCells(st.corner0.y, s)};
    const ZPoint b{InCells(st.corner1.x, s), InCells(st.corner1.y, s)};
    const ZStr pointFormat("(%x,%y)"), sizeFormat("[%w,%h]");
    ZFormatter f;
    MakePointFormatter(&pointFormat, &f, ZPoint{a.x + 1, a.y + 1});
    out.AppendFormatted(f);
    out.PutText("-", 1);
    MakePointFormatter(&pointFormat, &f, ZPoint{b.x + 1, b.y + 1});
    out.AppendFormatted(f);
    out.PutText(" ", 1);
    // Both corner cells belong to the selection: 2 to 5 is 4 wide, in either drag direction.
    MakeSizeFormatter(&sizeFormat, &f, ZSize{std::abs(b.x - a.x) + 1, std::abs(b.y - a.y) + 1});
    out.AppendFormatted(f);
  } else {
    AppendPrintf(out, "(%3d", InCells(st.cursor.x, s) + 1);
    AppendPrintf(out, ",%3d)", InCells(st.cursor.y, s) + 1);
  }
  out.PutText("    : ", 1);
  AppendPrintf(out, "%d x ", InCells(st.image.w, s));
  AppendPrintf(out, "%d ", InCells(st.image.h, s));
}
