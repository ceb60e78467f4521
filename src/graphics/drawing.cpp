// The drawing primitives of ZDC: each takes its GDI+ path while the DC has a GDI+ attachment,
// its GDI path otherwise. Rectangles are inclusive.
#include <utility>

#include "graphics/device_context.h"
#include "graphics/ui_colors.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// On the GDI+ path a ZPen argument becomes the attachment's current pen for a while: a GDI+
// pen of the wrapper's colour and width 1, the previous current pen put back afterwards.
class GdipPenScope {
 public:
  // The current pen is saved before the body replaces it. With a null pen, or when GDI+ cannot
  // create one, the mode keeps its own pen and the lines of the scope are drawn with that.
  GdipPenScope(ZGdiplusMode* mode, ZPen* pen) : m_mode(mode), m_saved(mode->m_pen) {
    if (pen && GdipCreatePen1(ArgbFromColorref(pen->m_colour), 1.0f, UnitWorld, &m_pen) == Ok)
      mode->m_pen = m_pen;
  }
  ~GdipPenScope() {
    // The saved pen goes back before the temporary one is deleted, so the mode is not left
    // pointing at a freed pen.
    m_mode->m_pen = m_saved;
    if (m_pen) GdipDeletePen(m_pen);
  }

 private:
  ZGdiplusMode* m_mode;
  // Borrowed from the mode and not deleted here; only the pen created by the constructor is owned.
  GpPen* m_saved;
  GpPen* m_pen = nullptr;
};

}  // namespace

// ---- Basic primitives -------------------------------------------------------------------------

void ZDC::DrawLine(int x1, int y1, int x2, int y2) {
  // GDI+ draws the end point too, while LineTo on the GDI path stops just before (x2, y2). A
  // caller that needs the last pixel there must extend the line itself, as DrawHLine and DrawVLine
  // do.
  if (ZGdiplusMode* g = m_gdiplus) {
    g->Check(GdipDrawLineI(g->m_graphics, g->m_pen, x1, y1, x2, y2));
    return;
  }
  if (!m_hdc) return;
  ::MoveToEx(m_hdc, x1, y1, nullptr);
  ::LineTo(m_hdc, x2, y2);
}

// Both ends are painted, given x0 <= x1. LineTo leaves out its end point, hence the x1 + 1: for 2
// to 5 it is told 6 and paints columns 2, 3, 4 and 5.
void ZDC::DrawHLine(int x0, int x1, int y) {
  if (ZGdiplusMode* g = m_gdiplus) {
    g->Check(GdipDrawLineI(g->m_graphics, g->m_pen, x0, y, x1, y));
    return;
  }
  if (!m_hdc) return;
  ::MoveToEx(m_hdc, x0, y, nullptr);
  ::LineTo(m_hdc, x1 + 1, y);
}

// The vertical counterpart of DrawHLine: y1 + 1 makes up for the end pixel LineTo leaves out, so
// rows y0 to y1 are all painted when y0 <= y1.
void ZDC::DrawVLine(int y0, int y1, int x) {
  if (ZGdiplusMode* g = m_gdiplus) {
    g->Check(GdipDrawLineI(g->m_graphics, g->m_pen, x, y0, x, y1));
    return;
  }
  if (!m_hdc) return;
  ::MoveToEx(m_hdc, x, y0, nullptr);
  ::LineTo(m_hdc, x, y1 + 1);
}

// Paints columns left and right and rows top and bottom themselves. On the GDI path no + 1 is
// needed: each LineTo omits its end corner, but the next segment starts there, and the last one
// closes on the starting corner.
void ZDC::FrameRect(int left, int top, int right, int bottom) {
  if (ZGdiplusMode* g = m_gdiplus) {
    GpGraphics* gr = g->m_graphics;
    g->Check(GdipDrawLineI(gr, g->m_pen, left, top, right, top));
    g->Check(GdipDrawLineI(gr, g->m_pen, right, top, right, bottom));
    g->Check(GdipDrawLineI(gr, g->m_pen, right, bottom, left, bottom));
    g->Check(GdipDrawLineI(gr, g->m_pen, left, bottom, left, top));
    return;
  }
  if (!m_hdc) return;
  ::MoveToEx(m_hdc, left, top, nullptr);
  ::LineTo(m_hdc, right, top);
  ::LineTo(m_hdc, right, bottom);
  ::LineTo(m_hdc, left, bottom);
  ::LineTo(m_hdc, left, top);
}

void ZDC::FrameCoords(int x0, int y0, int x1, int y1) { FrameRect(x0, y0, x1, y1); }

void ZDC::FillRect(int left, int top, int right, int bottom) {
  if (ZGdiplusMode* g = m_gdiplus) {
    // GDI+ takes a width and a height where GDI takes the right and bottom coordinates, so both
    // spans are converted first.
    g->Check(GdipFillRectangleI(g->m_graphics, g->m_brush, left, top, InclusiveExtent(left, right),
                                InclusiveExtent(top, bottom)));
    return;
  }
  if (!m_hdc) return;
  // Rectangle outlines with the selected pen as well as filling. A pen in the colour recorded for
  // the brush slot makes the outline blend into the fill, so a brush must be selected before this
  // call for the two to match.
  ZPen edge(1, m_slots[kSlotBrush].colour);
  SelectObject(edge);
  ::Rectangle(m_hdc, left, top, right, bottom);
}

void ZDC::DrawEllipse(int left, int top, int right, int bottom) {
  if (m_gdiplus) {
    // GDI's Ellipse fills and outlines in one call; GDI+ needs two. The fill comes first so that
    // it cannot cover the outline.
    FillEllipse(left, top, right, bottom);
    FrameEllipse(left, top, right, bottom);
    return;
  }
  if (!m_hdc) return;
  ::Ellipse(m_hdc, left, top, right, bottom);
}

void ZDC::FrameEllipse(int left, int top, int right, int bottom) {
  if (ZGdiplusMode* g = m_gdiplus) {
    g->Check(GdipDrawEllipseI(g->m_graphics, g->m_pen, left, top, InclusiveExtent(left, right),
                              InclusiveExtent(top, bottom)));
    return;
  }
  if (!m_hdc) return;
  // Ellipse also paints the interior with the selected brush, so the brush has to be changed
  // before the call; the outline still uses the pen the caller selected.
  ZBrush hollow;
  SelectObject(hollow);
  ::Ellipse(m_hdc, left, top, right, bottom);
}

void ZDC::FillEllipse(int left, int top, int right, int bottom) {
  if (ZGdiplusMode* g = m_gdiplus) {
    g->Check(GdipFillEllipseI(g->m_graphics, g->m_brush, left, top, InclusiveExtent(left, right),
                              InclusiveExtent(top, bottom)));
    return;
  }
  if (!m_hdc) return;
  // As in FillRect, the outline that Ellipse draws takes the brush colour and so does not stand
  // out from the fill.
  ZPen edge(1, m_slots[kSlotBrush].colour);
  SelectObject(edge);
  ::Ellipse(m_hdc, left, top, right, bottom);
}

// Null points or a count below 1 draw nothing. The outline need not be closed by the caller: both
// libraries join the last point to the first.
void ZDC::FillPolygon(const POINT* points, int count) {
  if (!points || count < 1) return;
  if (ZGdiplusMode* g = m_gdiplus) {
    GpPoint stack[8];
    // Up to 8 points, which covers FillTriangle and FillQuad, are converted on the stack; a larger
    // polygon takes a heap array, released below only when it was allocated.
    GpPoint* pts = count <= 8 ? stack : new GpPoint[count];
    for (int i = 0; i < count; ++i) pts[i] = GpPoint{points[i].x, points[i].y};
    // With the alternate rule, areas that a self-crossing outline encloses an even number of times
    // stay unfilled. The GDI path uses whatever fill mode the DC has.
    g->Check(GdipFillPolygonI(g->m_graphics, g->m_brush, pts, count, FillModeAlternate));
    if (pts != stack) delete[] pts;
    return;
  }
  if (!m_hdc) return;
  ZPen edge(1, m_slots[kSlotBrush].colour);
  SelectObject(edge);
  ::Polygon(m_hdc, points, count);
}

void ZDC::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  const POINT p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  FillPolygon(p, 3);
}

// The corners must come in order around the shape. Given in crossing order they form two triangles
// meeting at a point rather than a quadrilateral.
void ZDC::FillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const POINT p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  FillPolygon(p, 4);
}

// Fractions survive only on the GDI+ path, narrowed to single precision. On the GDI path 0.9 and
// -0.9 both land on 0, and the end pixel is left out as in DrawLine.
void ZDC::DrawLineReal(double x1, double y1, double x2, double y2) {
  if (ZGdiplusMode* g = m_gdiplus) {
    g->Check(GdipDrawLine(g->m_graphics, g->m_pen, static_cast<REAL>(x1), static_cast<REAL>(y1),
                          static_cast<REAL>(x2), static_cast<REAL>(y2)));
    return;
  }
  if (!m_hdc) return;
  // Truncated toward zero.
  ::MoveToEx(m_hdc, static_cast<int>(x1), static_cast<int>(y1), nullptr);
  ::LineTo(m_hdc, static_cast<int>(x2), static_cast<int>(y2));
}

void ZDC::FrameRectReal(double left, double top, double right, double bottom) {
  if (ZGdiplusMode* g = m_gdiplus) {
    const REAL l = static_cast<REAL>(left), t = static_cast<REAL>(top);
    const REAL r = static_cast<REAL>(right), b = static_cast<REAL>(bottom);
    g->Check(GdipDrawLine(g->m_graphics, g->m_pen, l, t, r, t));
    g->Check(GdipDrawLine(g->m_graphics, g->m_pen, r, t, r, b));
    g->Check(GdipDrawLine(g->m_graphics, g->m_pen, r, b, l, b));
    g->Check(GdipDrawLine(g->m_graphics, g->m_pen, l, b, l, t));
    return;
  }
  // Reached only without a GDI+ attachment, so FrameRect takes its GDI path and also deals with a
  // missing HDC. The casts drop the fraction: 2.9 becomes 2.
  FrameRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
            static_cast<int>(bottom));
}

// ---- Frames -----------------------------------------------------------------------------------

void ZDC::Draw3DFrame(ZPen* light, ZPen* dark, int left, int top, int right, int bottom) {
  if (ZGdiplusMode* g = m_gdiplus) {
    {
      // The inner block ends the light scope before the dark one starts, so a null dark pen falls
      // back to the DC's own pen and not to the light one.
      GdipPenScope scope(g, light);
      DrawHLine(left, right, top);
      DrawVLine(top, bottom, left);
    }
    GdipPenScope scope(g, dark);
    DrawVLine(top, bottom, right);
    DrawHLine(left, right, bottom);
    return;
  }
  // A null pen here means the one already selected: with a light pen but no dark one, all four
  // sides come out light. Nothing in this method puts the earlier pen back, unlike the GDI+ path.
  if (light) SelectObject(light);
  DrawHLine(left, right, top);
  DrawVLine(top, bottom, left);
  if (dark) SelectObject(dark);
  // Right and bottom are drawn last, so the two shared corners end up dark. For 0,0,9,9 the pixels
  // (9,0) and (0,9) are first light, then dark.
  DrawVLine(top, bottom, right);
  DrawHLine(left, right, bottom);
}

// Uses the current pen, so callers set it first, for instance through WithPen. Both lines include
// the shared corner (left, top).
void ZDC::DrawTopLeftLines(int left, int top, int right, int bottom) {
  DrawHLine(left, right, top);
  DrawVLine(top, bottom, left);
}

void ZDC::DrawBottomRightLines(int left, int top, int right, int bottom) {
  DrawHLine(left, right, bottom);
  DrawVLine(top, bottom, right);
}

namespace {

// Selects the pen on the GDI path, or makes it the GDI+ current pen, for the lines of `draw`.
template <typename Draw>
void WithPen(ZDC* dc, ZPen* pen, Draw draw) {
  // The GDI+ pen lasts just as long as draw() runs. On the GDI path the pen is selected and not
  // put back here, so later lines on the DC cannot count on the earlier pen. A null pen draws with
  // the current one on both paths.
  if (ZGdiplusMode* g = dc->m_gdiplus) {
    GdipPenScope scope(g, pen);
    draw();
    return;
  }
  if (pen) dc->SelectObject(pen);
  draw();
}

}  // namespace

void ZDC::DrawButtonFrame(ZPen* a, ZPen* b, ZPen* c, int flag, ZPen* d, int left, int top,
                          int right, int bottom) {
  // A non-zero flag exchanges the pens of opposite sides in both rings, turning raised into
  // sunken. Without it the outer ring has b at top left and a at bottom right, the inner ring c
  // and d; with it they are a and b, then d and c. Only the local pointers are swapped.
  if (flag) {
    std::swap(a, b);
    std::swap(c, d);
  }
  Draw3DFrame(b, a, left, top, right, bottom);
  // The inner ring lies one pixel inside the outer one: for 0 to 9 it runs from 1 to 8. Its bottom
  // and right lines come last and so own the two shared corners.
  WithPen(this, c, [&] { DrawTopLeftLines(left + 1, top + 1, right - 1, bottom - 1); });
  WithPen(this, d, [&] { DrawBottomRightLines(left + 1, top + 1, right - 1, bottom - 1); });
}

void ZDC::Draw3DFrameDouble(ZPen* a, ZPen* b, ZPen* c, ZPen* d, int left, int top, int right,
                            int bottom) {
  // The pens are not in drawing order: the outer ring has d at top left and a at bottom right, the
  // inner ring b at top left and c at bottom right.
  Draw3DFrame(d, a, left, top, right, bottom);
  Draw3DFrame(b, c, left + 1, top + 1, right - 1, bottom - 1);
}

// Takes two rows, y in the first pen and y + 1 in the second, over the same columns x0 to x1.
void ZDC::DrawEtchedHLine(int y, ZPen* first, int x0, int x1, ZPen* second) {
  WithPen(this, first, [&] { DrawHLine(x0, x1, y); });
  WithPen(this, second, [&] { DrawHLine(x0, x1, y + 1); });
}

void ZDC::DrawEtchedVLine(int x, ZPen* first, int y0, int y1, ZPen* second) {
  WithPen(this, first, [&] { DrawVLine(y0, y1, x); });
  WithPen(this, second, [&] { DrawVLine(y0, y1, x + 1); });
}

// Does nothing without a GDI+ attachment. The current pen is replaced directly, with no scope to
// restore it: on return it is `second`, so a caller that needs its earlier pen must save it.
void ZDC::DrawBevelGdiplus(GpPen* first, GpPen* second, int single, int left, int top, int right,
                           int bottom) {
  ZGdiplusMode* g = m_gdiplus;
  if (!g) return;
  const int x0 = left, y0 = top, x1 = right, y1 = bottom;
  g->m_pen = first;
  if (single) {
    DrawHLine(x0, x1, y0);
    DrawVLine(y0, y1, x0);
    g->m_pen = second;
    DrawVLine(y0, y1, x1);
    DrawHLine(x0, x1, y1);
    return;
  }
  // Two-pixel bevel. For 0,0,9,9 the first pen draws row 0 and column 0 from 0 to 7, then row 8
  // and column 8 from 1 to 8. The second pen draws row 1 and column 1 from 1 to 7, then the full
  // column 9 and row 9.
  DrawHLine(x0, x1 - 2, y0);
  DrawVLine(y0, y1 - 2, x0);
  DrawHLine(x0 + 1, x1 - 1, y1 - 1);
  DrawVLine(y0 + 1, y1 - 1, x1 - 1);
  g->m_pen = second;
  DrawHLine(x0 + 1, x1 - 2, y0 + 1);
  DrawVLine(y0 + 1, y1 - 2, x0 + 1);
  DrawVLine(y0, y1, x1);
  DrawHLine(x0, x1, y1);
}

void ZDC::DrawFocusFrame(int left, int top, int right, int bottom, COLORREF colour) {
  // A GDI-only call: on an attached DC it runs on the HDC lent by the attachment.
  if (m_gdiplus) {
    // The same method is called again on the temporary DC, which must have no GDI+ attachment of
    // its own, or the call would come back to this branch.
    ZTempGDIMode gdi(this);
    gdi.DrawFocusFrame(left, top, right, bottom, colour);
    return;
  }
  if (!m_hdc) return;
  ::SetTextColor(m_hdc, colour);
  // A RECT excludes its right and bottom edges, so 0 to 9 becomes 0 to 10. DrawFocusRect works by
  // XOR: a second call with the same rectangle removes the frame. The text colour set above stays
  // changed on the DC.
  RECT r{left, top, right + 1, bottom + 1};
  ::DrawFocusRect(m_hdc, &r);
}

namespace {

// Fills with a UI colour slot's brush (GDI) or GDI+ brush.
void FillWithUiBrush(ZDC* dc, int slot, int left, int top, int right, int bottom) {
  // The brush is swapped only around the FillRect call and is not deleted here, as it comes from
  // the UI colour table and is not created for this call.
  if (ZGdiplusMode* g = dc->m_gdiplus) {
    GpBrush* saved = g->m_brush;
    g->m_brush = GetUiGdipBrush(slot);
    dc->FillRect(left, top, right, bottom);
    g->m_brush = saved;
    return;
  }
  // Must precede FillRect, which reads the brush slot's colour for its edge pen. If the slot has
  // no brush, the fill uses the one already selected.
  if (ZBrush* brush = GetUiBrush(slot)) dc->SelectObject(brush);
  dc->FillRect(left, top, right, bottom);
}

// Draws with a UI colour slot's pen (GDI) or GDI+ pen.
template <typename Draw>
void WithUiPen(ZDC* dc, int slot, Draw draw) {
  // Unlike GdipPenScope, this creates and deletes nothing; it borrows the slot's pen for the
  // duration of draw(). On the GDI path the pen stays selected afterwards, and a slot without a
  // pen leaves the current one in use.
  if (ZGdiplusMode* g = dc->m_gdiplus) {
    GpPen* saved = g->m_pen;
    g->m_pen = GetUiGdipPen(slot);
    draw();
    g->m_pen = saved;
    return;
  }
  if (ZPen* pen = GetUiPen(slot)) dc->SelectObject(pen);
  draw();
}

}  // namespace

// Only state 1 selects slot 24; every other value, 0 included, gets slot 22.
void ZDC::FillItemBack(int left, int top, int right, int bottom, int state) {
  FillWithUiBrush(this, state == 1 ? 24 : 22, left, top, right, bottom);
}

void ZDC::DrawSunkenBox(int left, int top, int right, int bottom, int fillSlot, int pressed,
                        int fill) {
  // The third outline, the inner box one pixel inside it, the box for the last two lines.
  int l3, t3, r3, b3;
  if (!pressed) {
    WithUiPen(this, 51, [&] { FrameRect(left, top, right, bottom); });
    WithUiPen(this, 52, [&] { FrameRect(left + 1, top + 1, right - 1, bottom - 1); });
    // This outline starts at the second one's top-left corner but ends one pixel earlier, so it
    // covers most of that outline's top and left. For a box of 0 to 19 the second runs 1 to 18 and
    // the third 1 to 17, leaving slot 52 mainly in row 18 and column 18.
    l3 = left + 1, t3 = top + 1, r3 = right - 2, b3 = bottom - 2;
    WithUiPen(this, 54, [&] { FrameRect(l3, t3, r3, b3); });
  } else {
    WithUiPen(this, 54, [&] { FrameRect(left, top, right, bottom); });
    // When pressed, the three outlines share the right and bottom edges and only their top-left
    // corner moves in. The later ones overwrite the earlier there, so for 0 to 19 slot 54 keeps
    // row 0 and column 0, slot 53 row 1 and column 1, and slot 52 the rest.
    WithUiPen(this, 53, [&] { FrameRect(left + 1, top + 1, right, bottom); });
    l3 = left + 2, t3 = top + 2, r3 = right, b3 = bottom;
    WithUiPen(this, 52, [&] { FrameRect(l3, t3, r3, b3); });
  }
  if (fill) FillWithUiBrush(this, fillSlot, l3 + 1, t3 + 1, r3 - 1, b3 - 1);
  // Two pixels inside the third outline, and drawn after the fill, which would otherwise cover
  // these lines. For a box of 0 to 19 they run 3 to 15 unpressed and 4 to 17 pressed; the state
  // also moves them from the top-left sides to the bottom-right ones.
  const int l = l3 + 2, t = t3 + 2, r = r3 - 2, b = b3 - 2;
  WithUiPen(this, 55, [&] {
    if (!pressed) {
      DrawHLine(l, r, t);
      DrawVLine(t, b, l);
    } else {
      DrawHLine(l, r, b);
      DrawVLine(t, b, r);
    }
  });
}

void ZDC::DrawRadioRing(int left, int top, int right, int bottom) {
  WithUiPen(this, 28, [&] { FrameEllipse(left, top, right, bottom); });
  WithUiPen(this, 29, [&] { FrameEllipse(left + 1, top + 1, right - 1, bottom - 1); });
}

// ---- Marks and arrows -------------------------------------------------------------------------

void ZDC::DrawCheckLines(int left, int top, int right, int bottom) {
  // The tick's low point lies a quarter of the width in, on the bottom row. For a box of 0 to 11
  // both quarters are 3, giving lines (0,8) to (3,11) and (3,11) to (11,3). The second starts
  // where the first ends, so GDI's omitted end pixel is filled in at the joint.
  const int qw = (right - left + 1) / 4;
  const int qh = (bottom - top + 1) / 4;
  DrawLine(left, bottom - qh, left + qw, bottom);
  DrawLine(left + qw, bottom, right, top + qh);
}

void ZDC::DrawCheckMark(int thickness, int left, int top, int right, int bottom) {
  // Thickness selects just two weights: 2 passes up to a value of 2, otherwise 3. Each pass moves
  // one row down, so the mark reaches one or two rows below `bottom`.
  const int passes = thickness > 2 ? 3 : 2;
  for (int k = 0; k < passes; ++k) DrawCheckLines(left, top + k, right, bottom + k);
}

// (x, y) is the tip, and types 0 to 3 point left, right, up and down. With size 8 and type 0 the
// base is the column x + 8, from y - 4 to y + 4. Other types draw nothing.
void ZDC::FillArrowHead(int size, int type, int x, int y) {
  const int h = size / 2;
  switch (type) {
    case 0: FillTriangle(x, y, x + size, y - h, x + size, y + h); break;
    case 1: FillTriangle(x, y, x - size, y - h, x - size, y + h); break;
    case 2: FillTriangle(x, y, x - h, y + size, x + h, y + size); break;
    case 3: FillTriangle(x, y, x - h, y - size, x + h, y - size); break;
    default: break;
  }
}

// The type names the corner that holds the right angle: 1 top left, 2 top right, 3 bottom left, 4
// bottom right. Numbering starts at 1, so 0 draws nothing.
void ZDC::FillCornerTriangle(int type, int left, int top, int right, int bottom) {
  switch (type) {
    case 1: FillTriangle(left, top, right, top, left, bottom); break;
    case 2: FillTriangle(left, top, right, top, right, bottom); break;
    case 3: FillTriangle(left, top, left, bottom, right, bottom); break;
    case 4: FillTriangle(right, top, right, bottom, left, bottom); break;
    default: break;
  }
}

namespace {

// The bars of the arrow glyphs, whose direction is flags & 0xF (0 left, 1 right, 2 up, 3 down):
// 0x0100 a bar at the arrow's base inside the inner box, 0x1000 a bar on the outer box's side
// the arrow points away from, and with 0x0800 or 0x1000 the outer box's frame.
void DrawArrowBars(ZDC* dc, int flags, int fl, int ft, int fr, int fb, int left, int top,
                   int right, int bottom) {
  const int dir = flags & 0xF;
  // This bar goes on the side of the inner box that the direction points to, the side where
  // DrawArrowGlyph puts the tip: direction 0 uses column `left` for both. Bars and frame take the
  // current pen, while the filled heads take the brush.
  if (flags & 0x0100) {
    switch (dir) {
      case 0: dc->DrawVLine(top, bottom, left); break;
      case 1: dc->DrawVLine(top, bottom, right); break;
      case 2: dc->DrawHLine(left, right, top); break;
      case 3: dc->DrawHLine(left, right, bottom); break;
      default: break;
    }
  }
  if (flags & 0x1000) {
    switch (dir) {
      case 0: dc->DrawVLine(ft, fb, fr); break;
      case 1: dc->DrawVLine(ft, fb, fl); break;
      case 2: dc->DrawHLine(fl, fr, fb); break;
      case 3: dc->DrawHLine(fl, fr, ft); break;
      default: break;
    }
  }
  if (flags & (0x0800 | 0x1000)) dc->FrameRect(fl, ft, fr, fb);
}

}  // namespace

void ZDC::DrawArrowGlyph(int flags, int left, int top, int right, int bottom) {
  // The outer box is kept before the inset below, since the frame is drawn on it later. The inset
  // of 2 leaves one clear pixel between frame and arrow.
  const int fl = left, ft = top, fr = right, fb = bottom;
  const bool framed = (flags & (0x0800 | 0x1000)) != 0;
  if (framed) {
    left += 2, top += 2, right -= 2, bottom -= 2;
  }
  const int dir = flags & 0xF;
  const int H = bottom - top + 1;
  const int W = right - left + 1;
  // Half the size, with one added for even sizes: 9 gives 4 and 8 gives 5. It serves both as the
  // offset of the tip from the top or left edge and as the length of a half-size head.
  const int halfH = H / 2 + (H % 2 == 0 ? 1 : 0);
  const int halfW = W / 2 + (W % 2 == 0 ? 1 : 0);
  const bool dbl = (flags & 0x0200) != 0;
  const bool half = (flags & 0x0400) != 0;
  const int ay = top + halfH;  // apex row of left and right arrows
  const int ax = left + halfW; // apex column of up and down arrows
  switch (dir) {
    case 0:
      // The double bit is tested first, so it wins when the half bit is also set. Two heads in
      // line: for columns 0 to 8 the first has its tip at 0 and base at 4, the second its tip at 4
      // and base at 8.
      if (dbl) {
        FillTriangle(left, ay, left + halfW, top, left + halfW, bottom);
        FillTriangle(left + halfW, ay, right, top, right, bottom);
      } else if (half) {
        // One shorter head, centred along the axis: 9 columns give halfW 4 and an offset of (9 -
        // 4) / 2 = 2, so it runs from column 2 to 6. Its height stays that of the whole box.
        const int x = left + (W - halfW) / 2;
        FillTriangle(x, ay, x + halfW, top, x + halfW, bottom);
      } else {
        FillTriangle(left, ay, right, top, right, bottom);
      }
      break;
    case 1:
      if (dbl) {
        FillTriangle(right, ay, right - halfW, top, right - halfW, bottom);
        FillTriangle(right - halfW, ay, left, top, left, bottom);
      } else if (half) {
        const int x = right - (W - halfW) / 2;
        FillTriangle(x, ay, x - halfW, top, x - halfW, bottom);
      } else {
        FillTriangle(right, ay, left, top, left, bottom);
      }
      break;
    case 2:
      if (dbl) {
        FillTriangle(ax, top, left, top + halfH, right, top + halfH);
        FillTriangle(ax, top + halfH, left, bottom, right, bottom);
      } else if (half) {
        const int y = top + (H - halfH) / 2;
        FillTriangle(ax, y, left, y + halfH, right, y + halfH);
      } else {
        FillTriangle(ax, top, left, bottom, right, bottom);
      }
      break;
    case 3:
      if (dbl) {
        FillTriangle(ax, bottom, left, bottom - halfH, right, bottom - halfH);
        FillTriangle(ax, bottom - halfH, left, top, right, top);
      } else if (half) {
        const int y = bottom - (H - halfH) / 2;
        FillTriangle(ax, y, left, y - halfH, right, y - halfH);
      } else {
        FillTriangle(ax, bottom, left, top, right, top);
      }
      break;
    default: break;
  }
  // Runs for directions above 3 as well: no head or bar is drawn then, but the frame still is if
  // its bits are set.
  DrawArrowBars(this, flags, fl, ft, fr, fb, left, top, right, bottom);
}

void ZDC::DrawLineArrow(int flags, int left, int top, int right, int bottom) {
  const int fl = left, ft = top, fr = right, fb = bottom;
  const bool framed = (flags & (0x0800 | 0x1000)) != 0;
  if (framed) {
    left += 2, top += 2, right -= 2, bottom -= 2;
  }
  const int dir = flags & 0xF;
  // Returns before the frame is drawn, so unlike DrawArrowGlyph an unknown direction leaves
  // nothing at all.
  if (dir > 3) return;
  const bool horizontal = dir < 2;  // the arrow points left or right: its lines are vertical
  const bool dbl = (flags & 0x0200) != 0;
  // Lines drawn before each shortening by one pixel at both ends. A span of 7 gives lengths 7, 5,
  // 3, 1 with the 0x0400 bit and 7, 7, 5, 5, 3, 3, 1, 1 without it, a head twice as long.
  const int per = (flags & 0x0400) ? 1 : 2;
  // Axis extent (steps available) and the span of each line.
  const int steps = horizontal ? right - left + 1 : bottom - top + 1;
  const int lo = horizontal ? top : left;
  const int hi = horizontal ? bottom : right;
  const int span = hi - lo + 1;
  const int restart = span % 2 == 0 ? span + 1 : span;
  int pos, move;
  switch (dir) {
    // Lines are laid from the base towards the tip, so a left arrow starts at the right edge and
    // moves left. The double form starts one pixel further back, outside the inner box.
    case 0: pos = dbl ? right + 1 : right, move = -1; break;
    case 1: pos = dbl ? left - 1 : left, move = 1; break;
    case 2: pos = dbl ? bottom + 1 : bottom, move = -1; break;
    default: pos = dbl ? top - 1 : top, move = 1; break;
  }
  int shrink = 0;
  for (int drawn = 0; drawn < steps; ++drawn) {
    if (dbl && drawn > 0 && drawn % restart == 0) shrink = 0;
    const int a = lo + shrink, b = hi - shrink;
    // The line has shrunk to nothing, so the head is complete; otherwise the loop ends when the
    // box's extent along the axis is used up.
    if (a > b) break;
    if (horizontal) DrawVLine(a, b, pos);
    else DrawHLine(a, b, pos);
    pos += move;
    if ((drawn + 1) % per == 0) ++shrink;
  }
  DrawArrowBars(this, flags, fl, ft, fr, fb, left, top, right, bottom);
}
