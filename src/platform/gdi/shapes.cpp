// Lines and filled shapes: LineTo, Polyline, Polygon, Rectangle, RoundRect, Ellipse.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/block_transfers.h"
#include "platform/gdi/printer_device.h"

namespace tavelo::platform::gdi {
namespace {

long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// The pixels of a one-pixel line from p0 towards p1, the end point left out. Along the major
// axis every coordinate is visited once; the minor coordinate is the exact one rounded, a tie
// lighting the upper or the left pixel whichever way the line runs (the diamond convention for
// one-pixel lines).
template <class F, class Skip>
void LinePixels(int x0, int y0, int x1, int y1, const RECT& bounds, F&& plot, Skip&& skip) {
  const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
  if (dx == 0 && dy == 0) return;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const long long major_len = x_major ? std::llabs(dx) : std::llabs(dy);
  const int step = (x_major ? dx : dy) > 0 ? 1 : -1;
  const long long m0 = x_major ? x0 : y0;
  const long long lo = x_major ? bounds.left : bounds.top;
  const long long hi = x_major ? bounds.right : bounds.bottom;  // exclusive
  // Only the steps whose major coordinate can be visible are walked; the others only advance
  // the dash pattern.
  long long t_min = step > 0 ? std::max(0LL, lo - m0) : std::max(0LL, m0 - (hi - 1));
  long long t_max = step > 0 ? std::min(major_len, hi - m0) : std::min(major_len, m0 - lo + 1);
  if (t_max < t_min) t_max = t_min = major_len;
  skip(t_min);
  for (long long t = t_min; t < t_max; ++t) {
    // The minor coordinate is the exact one rounded half down: ceil(exact - 1/2).
    if (x_major) {
      const long long num = 2 * (static_cast<long long>(y0) * major_len + t * dy) - major_len;
      plot(static_cast<int>(m0 + t * step), static_cast<int>(CeilDiv(num, 2 * major_len)));
    } else {
      const long long num = 2 * (static_cast<long long>(x0) * major_len + t * dx) - major_len;
      plot(static_cast<int>(CeilDiv(num, 2 * major_len)), static_cast<int>(m0 + t * step));
    }
  }
  skip(major_len - t_max);
}

struct Stroker {
  DeviceContext& dc;
  PixelView v;
  const PenObject* pen;
  uint8_t code;
  Pattern fg;
  Pattern gap;
  bool draw_gaps;
  std::vector<int> dashes;
  int dash_index = 0;
  int dash_left = 0;
  RECT touched{0, 0, 0, 0};
  bool any = false;

  Stroker(DeviceContext& d, const PenObject* p) : dc(d), v(d.View()), pen(p) {
    code = Rop2ToRop3(dc.st.rop2);
    fg = SolidPattern(v, pen->color);
    gap = SolidPattern(v, dc.st.bk_color);
    draw_gaps = dc.st.bk_mode == OPAQUE;
    dashes = PenDashes(pen);
    if (!dashes.empty()) dash_left = dashes[0];
  }
  void Mark(int x, int y) {
    if (!any) {
      touched = RECT{x, y, x + 1, y + 1};
      any = true;
    } else {
      touched.left = std::min<LONG>(touched.left, x);
      touched.top = std::min<LONG>(touched.top, y);
      touched.right = std::max<LONG>(touched.right, x + 1);
      touched.bottom = std::max<LONG>(touched.bottom, y + 1);
    }
  }
  void Plot(int x, int y) {
    bool on = true;
    if (!dashes.empty()) {
      on = (dash_index % 2) == 0;
      if (--dash_left <= 0) {
        dash_index = (dash_index + 1) % static_cast<int>(dashes.size());
        dash_left = dashes[dash_index];
      }
    }
    if (!on && !draw_gaps) return;
    FillSpan(dc, v, y, x, x + 1, on ? fg : gap, code);
    Mark(x, y);
  }
  void Skip(long long k) {
    if (dashes.empty() || k <= 0) return;
    long long total = 0;
    for (int d : dashes) total += d;
    k %= total;
    while (k > 0) {
      const long long use = std::min<long long>(k, dash_left);
      dash_left -= static_cast<int>(use);
      k -= use;
      if (dash_left <= 0) {
        dash_index = (dash_index + 1) % static_cast<int>(dashes.size());
        dash_left = dashes[dash_index];
      }
    }
  }
  void Segment(int x0, int y0, int x1, int y1) {
    const RECT b = dc.Clip().Bounds();
    LinePixels(x0, y0, x1, y1, b, [this](int x, int y) { Plot(x, y); },
               [this](long long k) { Skip(k); });
  }
  void Done() {
    if (any) dc.Touch(touched);
  }
};

// A coverage mask over a box, for wide lines.
struct Mask {
  RECT box{0, 0, 0, 0};
  std::vector<uint8_t> bits;
  void Init(const RECT& b) {
    box = b;
    bits.assign(static_cast<size_t>(std::max<LONG>(0, b.right - b.left)) *
                    std::max<LONG>(0, b.bottom - b.top),
                0);
  }
  void Set(int x, int y) {
    if (x < box.left || y < box.top || x >= box.right || y >= box.bottom) return;
    bits[static_cast<size_t>(y - box.top) * (box.right - box.left) + (x - box.left)] = 1;
  }
  // Applies every covered run with the pattern.
  void Apply(DeviceContext& dc, const PixelView& v, const Pattern& p, uint8_t code) const {
    const int w = box.right - box.left;
    for (int y = box.top; y < box.bottom; ++y) {
      const uint8_t* row = bits.data() + static_cast<size_t>(y - box.top) * w;
      int x = 0;
      while (x < w) {
        while (x < w && !row[x]) ++x;
        const int s = x;
        while (x < w && row[x]) ++x;
        if (s < x) FillSpan(dc, v, y, box.left + s, box.left + x, p, code);
      }
    }
    dc.Touch(box);
  }
};

// A geometric pen of width w with round ends and joins: every pixel whose centre lies within
// w / 2 of a segment. For even widths the centre line lies between pixels, towards the top left.
void WidePolyline(DeviceContext& dc, const PenObject* pen, const POINT* pts, int n, bool closed) {
  const PixelView v = dc.View();
  if (!v.Valid() || n < 1) return;
  const int w = pen->width;
  const double r = w / 2.0;
  const double shift = (w % 2 == 0) ? 0.5 : 0.0;
  LONG minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
  for (int i = 1; i < n; ++i) {
    minx = std::min(minx, pts[i].x);
    maxx = std::max(maxx, pts[i].x);
    miny = std::min(miny, pts[i].y);
    maxy = std::max(maxy, pts[i].y);
  }
  const int pad = w / 2 + 2;
  RECT box{minx - pad, miny - pad, maxx + pad + 1, maxy + pad + 1};
  box = IntersectRects(box, dc.Clip().Bounds());
  if (RectEmpty(box)) return;
  Mask mask;
  mask.Init(box);
  const int segs = closed ? n : n - 1;
  for (int i = 0; i < std::max(segs, 1); ++i) {
    const POINT a = pts[i % n];
    const POINT b = pts[(i + 1) % n];
    const double ax = a.x, ay = a.y, bx = (segs == 0 ? a.x : b.x), by = (segs == 0 ? a.y : b.y);
    const int x0 = static_cast<int>(std::floor(std::min(ax, bx) - r - 1));
    const int x1 = static_cast<int>(std::ceil(std::max(ax, bx) + r + 1));
    const int y0 = static_cast<int>(std::floor(std::min(ay, by) - r - 1));
    const int y1 = static_cast<int>(std::ceil(std::max(ay, by) + r + 1));
    const double ex = bx - ax, ey = by - ay;
    const double len2 = ex * ex + ey * ey;
    for (int y = std::max<int>(y0, box.top); y <= y1 && y < box.bottom; ++y)
      for (int x = std::max<int>(x0, box.left); x <= x1 && x < box.right; ++x) {
        const double px = x + shift - ax, py = y + shift - ay;
        double t = len2 > 0 ? (px * ex + py * ey) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double qx = px - t * ex, qy = py - t * ey;
        if (qx * qx + qy * qy <= r * r + 1e-9) mask.Set(x, y);
      }
  }
  mask.Apply(dc, v, SolidPattern(v, pen->color), Rop2ToRop3(dc.st.rop2));
}

bool PenIsNull(const PenObject* pen) { return !pen || pen->Style() == PS_NULL; }

void StrokePolyline(DeviceContext& dc, const POINT* pts, int n, bool closed) {
  const PenObject* pen = dc.st.pen;
  if (PenIsNull(pen) || n < 1) return;
  if (!dc.View().Valid()) return;
  if (pen->width > 1) {
    WidePolyline(dc, pen, pts, n, closed);
    return;
  }
  Stroker s(dc, pen);
  for (int i = 0; i + 1 < n; ++i) s.Segment(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
  if (closed && n > 1) s.Segment(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y);
  s.Done();
}

// Fills polygons (buffer coordinates) with the DC's brush: a pixel is inside when its centre
// is, pixels on a left or top edge belong to the polygon, those on a right or bottom edge not.
void FillPolygons(DeviceContext& dc, const std::vector<std::vector<POINT>>& polys) {
  const PixelView v = dc.View();
  if (!v.Valid()) return;
  const Pattern pat = BrushPattern(dc, v, dc.st.brush);
  if (pat.none) return;
  const uint8_t code = Rop2ToRop3(dc.st.rop2);
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  LONG miny = 0, maxy = 0;
  bool first = true;
  for (const auto& poly : polys) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      const POINT a = poly[i], b = poly[(i + 1) % n];
      if (first) {
        miny = maxy = a.y;
        first = false;
      }
      miny = std::min(miny, a.y);
      maxy = std::max(maxy, a.y);
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1});
      else
        edges.push_back(Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1});
    }
  }
  if (edges.empty()) return;
  const RECT cb = dc.Clip().Bounds();
  const int y_start = std::max<int>(miny, cb.top), y_end = std::min<int>(maxy, cb.bottom);
  const bool winding = dc.st.poly_fill_mode == WINDING;
  std::vector<std::pair<double, int>> xs;
  RECT touched{0, 0, 0, 0};
  bool any = false;
  for (int y = y_start; y < y_end; ++y) {
    xs.clear();
    for (const Edge& e : edges)
      if (y >= e.y0 && y < e.y1)
        xs.emplace_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].second;
      const bool inside = winding ? wind != 0 : (i % 2) == 0;
      if (!inside) continue;
      const int a = static_cast<int>(std::ceil(xs[i].first - 1e-9));
      const int b = static_cast<int>(std::ceil(xs[i + 1].first - 1e-9));
      if (a >= b) continue;
      FillSpan(dc, v, y, a, b, pat, code);
      if (!any) {
        touched = RECT{a, y, b, y + 1};
        any = true;
      } else {
        touched.left = std::min<LONG>(touched.left, a);
        touched.right = std::max<LONG>(touched.right, b);
        touched.bottom = y + 1;
      }
    }
  }
  if (any) dc.Touch(touched);
}

// A box with rounded corners (inclusive pixel box, corner ellipse of cw x ch pixels); gives the
// inclusive span of each row. An ellipse is the box whose corners are the whole box.
struct RoundBox {
  int l, t, r, b;
  double ca, cb;  // corner radii + 1/2 (pixel edges)
  int cw, ch;
  bool Row(int y, int* left, int* right) const {
    if (y < t || y > b || l > r) return false;
    if (cw <= 1 || ch <= 1) {
      *left = l;
      *right = r;
      return true;
    }
    // Distance of the row from the corner ellipse's centre row, if the row is in a corner zone.
    const double cy_top = t + (ch - 1) / 2.0;
    const double cy_bot = b - (ch - 1) / 2.0;
    double dy = 0;
    if (y < cy_top)
      dy = cy_top - y;
    else if (y > cy_bot)
      dy = y - cy_bot;
    else {
      *left = l;
      *right = r;
      return true;
    }
    const double k = 1.0 - (dy / cb) * (dy / cb);
    const double ext = k > 0 ? ca * std::sqrt(k) : 0;
    const double cx_left = l + (cw - 1) / 2.0;
    const double cx_right = r - (cw - 1) / 2.0;
    // Pixel centres x with |x - cx| <= ext.
    const int a = static_cast<int>(std::ceil(cx_left - ext - 1e-9));
    const int c = static_cast<int>(std::floor(cx_right + ext + 1e-9));
    if (a > c) return false;
    *left = std::max(a, l);
    *right = std::min(c, r);
    return *left <= *right;
  }
};

RoundBox MakeRoundBox(int l, int t, int r, int b, int cw, int ch) {
  RoundBox rb;
  rb.l = l;
  rb.t = t;
  rb.r = r;
  rb.b = b;
  rb.cw = std::min(cw, r - l + 1);
  rb.ch = std::min(ch, b - t + 1);
  rb.ca = (rb.cw - 1) / 2.0 + 0.5;
  rb.cb = (rb.ch - 1) / 2.0 + 0.5;
  return rb;
}

// Rows of a box that can be visible: shapes far outside the clip cost nothing.
int FirstRow(DeviceContext& dc, int t) { return std::max<int>(t, dc.Clip().Bounds().top - 1); }
int LastRow(DeviceContext& dc, int b) { return std::min<int>(b, dc.Clip().Bounds().bottom); }

void FillRoundBox(DeviceContext& dc, const PixelView& v, const RoundBox& box, const Pattern& p,
                  uint8_t code) {
  for (int y = FirstRow(dc, box.t), e = LastRow(dc, box.b); y <= e; ++y) {
    int a, c;
    if (box.Row(y, &a, &c)) FillSpan(dc, v, y, a, c + 1, p, code);
  }
  dc.Touch(RECT{box.l, box.t, box.r + 1, box.b + 1});
}

// A one-pixel outline of the rounded box: in each row, the pixels of the row's span that lie
// beyond the neighbouring rows' spans, so that the outline is connected and the inside is
// exactly the spans minus the outline.
void OutlineRoundBox(DeviceContext& dc, const PixelView& v, const RoundBox& box,
                     const Pattern& pen, const Pattern* fill, uint8_t pen_code,
                     uint8_t fill_code) {
  auto span = [&](int y, int* a, int* c) { return box.Row(y, a, c); };
  for (int y = FirstRow(dc, box.t), e = LastRow(dc, box.b); y <= e; ++y) {
    int a, c;
    if (!span(y, &a, &c)) continue;
    int pa, pc, na, nc;
    const bool hp = span(y - 1, &pa, &pc);
    const bool hn = span(y + 1, &na, &nc);
    if (!hp || !hn) {
      FillSpan(dc, v, y, a, c + 1, pen, pen_code);
      continue;
    }
    const int inner_l = std::max({a + 1, pa, na});
    const int inner_r = std::min({c - 1, pc, nc});
    if (inner_l > inner_r) {
      FillSpan(dc, v, y, a, c + 1, pen, pen_code);
      continue;
    }
    FillSpan(dc, v, y, a, inner_l, pen, pen_code);
    FillSpan(dc, v, y, inner_r + 1, c + 1, pen, pen_code);
    if (fill) FillSpan(dc, v, y, inner_l, inner_r + 1, *fill, fill_code);
  }
  dc.Touch(RECT{box.l, box.t, box.r + 1, box.b + 1});
}

// Rectangle, RoundRect and Ellipse share this: (l, t, r, b) is the bounding box as given.
void DrawRoundBox(DeviceContext& dc, int l, int t, int r, int b, int cw, int ch, bool ellipse) {
  const PixelView v = dc.View();
  if (!v.Valid()) return;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // The compatible mode leaves out the right and bottom edge; the advanced mode includes them.
  if (dc.st.graphics_mode != GM_ADVANCED) {
    --r;
    --b;
  }
  if (r < l || b < t) return;
  if (ellipse) {
    cw = r - l + 1;
    ch = b - t + 1;
  }
  const PenObject* pen = dc.st.pen;
  const Pattern fill = BrushPattern(dc, v, dc.st.brush);
  const uint8_t code = Rop2ToRop3(dc.st.rop2);
  const bool null_pen = PenIsNull(pen);
  if (null_pen) {
    // Without a pen the figure is one pixel smaller: the right and bottom edge stay out.
    if (!fill.none && (ellipse ? (r >= l && b >= t) : (r > l && b > t))) {
      if (ellipse)
        FillRoundBox(dc, v, MakeRoundBox(l, t, r, b, cw, ch), fill, code);
      else
        FillRoundBox(dc, v, MakeRoundBox(l, t, r - 1, b - 1, cw, ch), fill, code);
    }
    return;
  }
  int w = std::max(1, pen->width);
  if (pen->Style() == PS_INSIDEFRAME && w > 1) {
    // The pen lies inside the box.
    const int in = w / 2;
    l += in;
    t += in;
    r -= (w - 1) / 2;
    b -= (w - 1) / 2;
    if (r < l || b < t) return;
  }
  const Pattern pen_pat = SolidPattern(v, pen->color);
  const bool styled = pen->Style() != PS_SOLID && pen->Style() != PS_INSIDEFRAME;
  if (w == 1 && !styled) {
    OutlineRoundBox(dc, v, MakeRoundBox(l, t, r, b, cw, ch), pen_pat, fill.none ? nullptr : &fill,
                    code, code);
    return;
  }
  if (w == 1) {
    // Styled outline of a rectangle: the inside, then the dashes around it.
    if (!fill.none && r - l > 1 && b - t > 1)
      FillRoundBox(dc, v, MakeRoundBox(l + 1, t + 1, r - 1, b - 1, std::max(0, cw - 2),
                                       std::max(0, ch - 2)),
                   fill, code);
    const POINT pts[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    StrokePolyline(dc, pts, 4, true);
    return;
  }
  // A wide pen: the ring between the box grown by half the width and shrunk by the rest.
  const int e1 = (w - 1) / 2, e2 = w - 1 - e1;
  const RoundBox outer = MakeRoundBox(l - e1, t - e1, r + e2, b + e2, cw + w - 1, ch + w - 1);
  const RoundBox inner =
      MakeRoundBox(l + e2 + 1, t + e2 + 1, r - e1 - 1, b - e1 - 1, std::max(0, cw - w - 1),
                   std::max(0, ch - w - 1));
  if (!fill.none && inner.l <= inner.r && inner.t <= inner.b) FillRoundBox(dc, v, inner, fill, code);
  for (int y = FirstRow(dc, outer.t), e = LastRow(dc, outer.b); y <= e; ++y) {
    int a, c;
    if (!outer.Row(y, &a, &c)) continue;
    int ia, ic;
    if (inner.l <= inner.r && inner.Row(y, &ia, &ic)) {
      FillSpan(dc, v, y, a, ia, pen_pat, code);
      FillSpan(dc, v, y, ic + 1, c + 1, pen_pat, code);
    } else {
      FillSpan(dc, v, y, a, c + 1, pen_pat, code);
    }
  }
  dc.Touch(RECT{outer.l, outer.t, outer.r + 1, outer.b + 1});
}

// Rectangle, RoundRect and Ellipse: the logical box moved to buffer coordinates, clamped.
BOOL DrawBox(HDC hdc, int l, int t, int r, int b, int cw, int ch, bool ellipse) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  const int ox = dc->OffX(), oy = dc->OffY();
  l = ClampCoord(ClampCoord(l) + ox);
  t = ClampCoord(ClampCoord(t) + oy);
  r = ClampCoord(ClampCoord(r) + ox);
  b = ClampCoord(ClampCoord(b) + oy);
  if (dc->printer) return dc->printer->Box(*dc, l, t, r, b, cw, ch, ellipse) ? TRUE : FALSE;
  DrawRoundBox(*dc, l, t, r, b, cw, ch, ellipse);
  return TRUE;
}

// Polyline, PolylineTo and LineTo: buffer points through the printer or the pixel engine.
BOOL Stroke(DeviceContext& dc, const std::vector<POINT>& b) {
  if (dc.printer) return dc.printer->Polyline(dc, b.data(), static_cast<int>(b.size())) ? TRUE : FALSE;
  StrokePolyline(dc, b.data(), static_cast<int>(b.size()), false);
  return TRUE;
}

std::vector<POINT> ToBuffer(DeviceContext& dc, const POINT* pts, int n) {
  std::vector<POINT> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    out[i] = POINT{ClampCoord(static_cast<long long>(ClampCoord(pts[i].x)) + dc.OffX()),
                   ClampCoord(static_cast<long long>(ClampCoord(pts[i].y)) + dc.OffY())};
  return out;
}

}  // namespace

std::vector<int> PenDashes(const PenObject* pen) {
  std::vector<int> out;
  if (!pen->user_style.empty()) {
    for (DWORD s : pen->user_style) out.push_back(static_cast<int>(std::clamp<DWORD>(s, 1, 1 << 20)));
    return out;
  }
  switch (pen->Style()) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return out;
  }
}

}  // namespace tavelo::platform::gdi

using namespace tavelo::platform::gdi;

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.current;
  dc->st.current = POINT{x, y};
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  const POINT pts[2] = {dc->st.current, POINT{x, y}};
  const BOOL ok = Stroke(*dc, ToBuffer(*dc, pts, 2));
  dc->st.current = POINT{x, y};
  return ok;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !points || count < 2) return FALSE;
  return Stroke(*dc, ToBuffer(*dc, points, count));
}

BOOL WINAPI PolylineTo(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !points || count < 1) return FALSE;
  std::vector<POINT> all;
  all.push_back(dc->st.current);
  all.insert(all.end(), points, points + count);
  const BOOL ok = Stroke(*dc, ToBuffer(*dc, all.data(), static_cast<int>(all.size())));
  dc->st.current = points[count - 1];
  return ok;
}

BOOL WINAPI PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !points || !counts || polygons < 1) return FALSE;
  std::vector<std::vector<POINT>> polys;
  const POINT* p = points;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    polys.push_back(ToBuffer(*dc, p, counts[i]));
    p += counts[i];
  }
  if (dc->printer) return dc->printer->PolyPolygon(*dc, polys) ? TRUE : FALSE;
  FillPolygons(*dc, polys);
  for (const auto& poly : polys)
    StrokePolyline(*dc, poly.data(), static_cast<int>(poly.size()), true);
  return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count) {
  const INT counts[1] = {count};
  return PolyPolygon(hdc, points, counts, 1);
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return DrawBox(hdc, left, top, right, bottom, 0, 0, false);
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return DrawBox(hdc, left, top, right, bottom, std::abs(width), std::abs(height), false);
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return DrawBox(hdc, left, top, right, bottom, 0, 0, true);
}
