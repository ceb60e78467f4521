// ZDBase's status strip and rulers: ticks every fifth cell, numbers by the label step, the
// centre and cursor arrows, the mark squares, and the status text along the top.
#include <algorithm>
#include <string>

#include "canvas/canvas.h"
#include "canvas/canvas_grid.h"
#include "canvas/status_text.h"
#include "graphics/styled_text.h"
#include "graphics/ui_colors.h"

namespace {

constexpr COLORREF kBlack = 0x000000, kDarkGrey = 0x404040, kGrey = 0x808080, kGreen = 0x008000;
constexpr COLORREF kDisabledStatus = 0xC0C0C0;
// Arrow directions of the glyph primitives.
enum : int { kArrowRight = 1, kArrowDown = 3 };

// Rounds toward zero, so 7.9 becomes 7 and -0.5 becomes 0. The positions below are worked out as
// doubles and pass through here once at the end, which keeps rounding errors from adding up across
// many cells.
int Trunc(double v) { return static_cast<int>(v); }

// A decimal number drawn with the selected font: x is the text's left edge, y its baseline.
struct RulerNumber {
  ZStr text;
  explicit RulerNumber(int n) { text.SetText(std::to_string(n).c_str()); }
  // Measures with whatever font is selected in the device context, so the ruler font has to be
  // selected before Width or Draw is called.
  int Width(ZDC* dc) const {
    ZStrRange r;
    r.SetWhole(text);
    return dc->MeasureNarrowText(r).cx;
  }
  void Draw(ZDC* dc, int x, int y) const {
    ZStrRange r;
    r.SetWhole(text);
    dc->TextOutNarrow(x, y, r);
  }
};

}  // namespace

// Gathers the raw values and leaves the wording to FormatCanvasStatus. The selection flag is set
// in each state except kSelectionNone, so it is already on while a rectangle is still being
// formed.
void ZDBase::FormatStatus(ZStr& out) {
  ZCanvasStatus st;
  st.modified = IsModified();
  st.selection = m_selectionState != kSelectionNone;
  st.corner0 = m_corner0;
  st.corner1 = m_corner1;
  st.cursor = m_cursorPoint;
  st.image = GetImageSize();
  st.cellSize = CellSize();
  FormatCanvasStatus(out, st);
}

void ZDBase::RedrawStatusStrip() {
  if (!m_hwnd) return;
  ZClientDC dc(this);
  RedrawStatusStrip(&dc);
}

// Draws into the back buffer first and then copies just the strip and ruler regions to dc, so the
// image area on screen is not touched.
void ZDBase::RedrawStatusStrip(ZDC* dc) {
  const ZSize size = GetImageSize();
  if (!dc || size.w <= 0 || size.h <= 0 || RulerMode() == 0 || !m_backBuffer.HasPixels()) return;
  ZRect vertical, horizontal, corner;
  // The three rectangles are filled in mode 2 only, hence the same test before they are read. GDI
  // batches drawing calls, and the flush makes them reach the bitmap before its pixels are copied.
  DrawRulers(&m_backDC, &vertical, &horizontal, &corner);
  ::GdiFlush();
  if (RulerMode() == 2)
    for (const ZRect* r : {&vertical, &horizontal, &corner}) m_backBuffer.DrawRegion(dc, r->left, r->top, *r);
  const ZRect inner = GetInnerRect();
  m_backBuffer.DrawRegion(dc, 0, 0, ZRect{0, 0, inner.right, kStatusStripHeight - 1});
}

// The three output pointers must be valid in mode 2, where they are written without a test. In
// mode 1 they are left as they were and only the status strip is drawn.
void ZDBase::DrawRulers(ZDC* dc, ZRect* vertical, ZRect* horizontal, ZRect* corner) {
  const int mode = RulerMode();
  if (!dc || !dc->m_hdc || mode == 0) return;
  const ZRect inner = GetInnerRect();
  const int right = inner.right, bottom = inner.bottom;
  const double zx = FrameZoomX(), zy = FrameZoomY();
  const ZPoint scroll = FrameScrollOrigin();
  // The scroll origin is in image pixels and the zoom turns it into client pixels: 30 at zoom 2
  // gives 60. Ticks, numbers and arrows all subtract this one truncated offset, so they stay in
  // line with each other.
  const int ox = Trunc(scroll.x * zx), oy = Trunc(scroll.y * zy);
  const int ml = m_marginLeft, mt = m_marginTop;
  const bool active = !InputBlocked();
  const COLORREF numberColour = active ? kBlack : kGrey;
  const COLORREF statusColour = active ? kBlack : kDisabledStatus;

  if (mode == 2) {
    ZPen black(1, kBlack), dark(1, kDarkGrey), grey(1, kGrey), green(1, kGreen);
    ZBrush arrowBrush(kBlack);
    ZFont font;
    font.Create(9, ZStr("Arial"));
    ZSize image = GetImageSize();
    // Without an image the rulers take the inner window size as the image size.
    if (image.w <= 0 || image.h <= 0) image = ZSize{inner.Width(), inner.Height()};
    ZPoint cursor = m_cursorPoint;
    // In snap mode 2 the cursor is scaled by m_vectorScale to reach image pixels: 10 at a scale of
    // 0.5 is drawn at 5.
    if (SnapMode() == 2) cursor = ZPoint{Trunc(cursor.x * m_vectorScale), Trunc(cursor.y * m_vectorScale)};
    const int s = CellSize();
    const double cw = s * zx, ch = s * zy;
    // A partial cell at the edge gets no tick or number: a width of 103 with cells of 10 gives 10
    // columns.
    const int columns = image.w / s, rows = image.h / s;
    const int rulerTop = kStatusStripHeight, rulerBottom = mt - 1;

    // Corner and column ruler.
    *corner = ZRect{0, rulerTop, ml - 1, mt - 1};
    *horizontal = ZRect{0, rulerTop, right, mt - 1};
    dc->SelectObject(GetUiBrush(kSlotRulers));
    dc->FillRect(*corner);
    dc->FillRect(*horizontal);
    dc->SelectObject(&font);
    ::SetTextColor(dc->m_hdc, numberColour);
    const int columnStep = RulerColumnLabelStep(m_rulerLabelStep, zx);
    const int middle = (rulerTop + rulerBottom) / 2;
    for (int i = 0; i < columns; ++i) {
      const int x = Trunc(i * cw + m_imageArea.left - ox);
      // x grows with i, so the first column past the right edge ends the loop. Columns scrolled
      // under the row ruler are skipped, since later ones may still be visible.
      if (x > right) break;
      if (x < ml) continue;
      if (i % 5 == 0) {
        dc->SelectObject(&grey);
        // Every tenth tick starts near the top of the ruler, the fifths between them start below
        // its middle.
        dc->DrawLine(x, i % 10 == 0 ? rulerTop + 4 : middle + 4, x, rulerBottom + 1);
      }
      if (IsRulerCellLabelled(i, columnStep, columns)) {
        const RulerNumber number(i + 1);
        // Centres the number in its cell: a cell 40 wide and a number 12 wide give an offset of
        // 14. A number wider than the cell gets a negative offset and spills over both sides.
        number.Draw(dc, x + Trunc((cw - number.Width(dc)) * 0.5), rulerBottom - 2);
      }
    }
    // Centre arrow and cursor arrow of the columns.
    dc->SelectObject(&arrowBrush);
    dc->SelectObject(&black);
    // For an even width this is the boundary between the two halves. An odd width needs half a
    // cell more: width 5, cell size 1 and zoom 10 give 20 + 5, the middle of the third pixel.
    int centre = Trunc((image.w / 2) * zx + m_imageArea.left);
    if (image.w % 2) centre += Trunc(cw / 2);
    if (centre - ox - 3 >= ml) dc->DrawArrowGlyph(kArrowDown, centre - ox - 3, 21, centre - ox + 2, 26);
    // The cursor point is a cell's origin, so half a cell moves the arrow to its middle: x 6, cell
    // size 2 and zoom 5 give 5 + 30 from the image's left edge.
    const int unscrolledX = Trunc(cw * 0.5 + cursor.x * zx + m_imageArea.left);
    const int cx = unscrolledX - ox;
    dc->SelectObject(&dark);
    if (cx >= ml) dc->DrawLineArrow(kArrowDown, cx - 2, 22, cx + 2, rulerBottom);
    if (m_rulerOptions & kRulerShowMarks) {
      // The square marks the grid line beside the pointer's cell on the side the pointer is.
      const int mx = m_pointer.x < cx ? cx - Trunc(cw / 2) : cx + Trunc(cw / 2);
      if (mx - 2 >= ml) {
        dc->SelectObject(&green);
        dc->FrameRect(mx - 2, rulerBottom - 5, mx + 2, rulerBottom);
      }
    }

    // Row ruler.
    *vertical = ZRect{0, mt, ml - 1, bottom};
    dc->SelectObject(GetUiBrush(kSlotRulers));
    dc->FillRect(*vertical);
    const int across = (0 + ml - 1) / 2;
    for (int j = 0; j < rows; ++j) {
      const int y = Trunc(j * ch + m_imageArea.top - oy);
      if (y > bottom) break;
      if (y < mt) continue;
      if (j % 5 == 0) {
        dc->SelectObject(&grey);
        dc->DrawLine(j % 10 == 0 ? 4 : across + 4, y, ml, y);
      }
      // Rows use the label step as it is, while the column step is first adjusted to the
      // horizontal zoom.
      if (IsRulerCellLabelled(j, m_rulerLabelStep, rows)) {
        const RulerNumber number(j + 1);
        number.Draw(dc, ml - 1 - number.Width(dc), Trunc(y + ch - 1));
      }
    }
    dc->SelectObject(&arrowBrush);
    dc->SelectObject(&black);
    int centreRow = Trunc((image.h / 2) * zy + m_imageArea.top);
    if (image.h % 2) centreRow += Trunc(ch / 2);
    if (centreRow - oy - 3 >= mt) dc->DrawArrowGlyph(kArrowRight, 1, centreRow - oy - 3, 6, centreRow - oy + 2);
    const int cy = Trunc(ch * 0.5 + cursor.y * zy + m_imageArea.top) - oy;
    dc->SelectObject(&dark);
    if (cy >= mt) dc->DrawLineArrow(kArrowRight, 2, cy - 2, ml - 1, cy + 2);
    if (m_rulerOptions & kRulerShowMarks) {
      const int my = m_pointer.y < cy ? cy - Trunc(ch / 2) : cy + Trunc(ch / 2);
      if (my - 2 >= mt) {
        dc->SelectObject(&green);
        dc->FrameRect(ml - 6, my - 2, ml - 1, my + 2);
      }
    }
    // The pens, brush and font are locals of this block, so they must leave the device context
    // before they are destroyed at its end.
    dc->DeselectAll(0);
  }

  // The status strip, in every ruler mode.
  dc->SelectObject(GetUiBrush(kSlotStrip));
  dc->FillRect(0, 0, right, kStatusStripHeight - 1);
  dc->SelectObject(GetUiPen(kSlotStripLine));
  dc->DrawLine(0, kStatusStripHeight - 1, right + 1, kStatusStripHeight - 1);
  ZStr status;
  FormatStatus(status);
  ZStrRange shown;
  shown.SetWhole(status);
  // A text of exactly 80 characters still passes whole; a longer one is cut.
  if (shown.charCount > 80) shown = status.Left(80);
  ::SetTextColor(dc->m_hdc, statusColour);
  ZTextContext context(dc);
  DrawStyledText(dc, 4, 15, shown, &context, true);
  dc->DeselectAll(0);
}
