// Decorated, masked and shaded lines and the default stroke templates.
#include "canvas/line_styles.h"

#include <algorithm>
#include <cmath>

#include "foundation/color_math.h"
#include "graphics/device_context.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

struct Vec {
  double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }

// Geometry of one line: n steps of u along it from p0, and a normal of the caller's scale.
struct Stepping {
  Vec p0;
  Vec u;
  int32_t n;
  Vec At(double k) const { return p0 + k * u; }
};

// Cuts the line into a whole number of equal steps, so the last step ends on the end point. The
// count is rounded down, which makes the real step a little longer than asked: length 10 with step
// 4 gives n = 2 and steps of 5. A line shorter than one step still gets one, and a line of no
// length returns false, upon which the callers draw nothing.
bool StepLine(int x0, int y0, int x1, int y1, double stepLength, Stepping* out) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return false;
  const double steps = std::trunc(length / stepLength);
  const auto n = static_cast<int32_t>(std::clamp(steps, 1.0, static_cast<double>(kMaxLineStrokes)));
  *out = Stepping{{double(x0), double(y0)}, {dx / n, dy / n}, n};
  return true;
}

// Coordinates lose their fraction only here. Points are computed from p0 in doubles each time, so
// the error does not add up along the line.
void Emit(ZStrokeSink& sink, Vec a, Vec b, int32_t pen) {
  sink.Segment(ZStrokeSegment{TruncateToInt(a.x), TruncateToInt(a.y), TruncateToInt(b.x),
                              TruncateToInt(b.y), pen});
}

// The floor matters because the result serves as a pen key as well: 0.17 * 4 = 0.68 truncates to
// 0, which would select the DC's current pen instead of a thin one.
int32_t AtLeast(double scaled, int32_t floor) {
  return std::max(TruncateToInt(scaled), floor);
}

}  // namespace

void TraceDecoratedLine(ZStrokeSink& sink, int32_t decoration, double width, int x0, int y0,
                        int x1, int y1, double step) {
  if (decoration == 0) {
    sink.Segment(ZStrokeSegment{x0, y0, x1, y1, 0});
    return;
  }
  if (decoration < 1 || decoration > 12) return;
  Stepping s;
  if (!StepLine(x0, y0, x1, y1, step > 0 ? step : 4.0, &s)) return;
  // Half a step, turned at right angles to the line. For a horizontal step of (4, 0) this is (0,
  // -2), so a pattern is as high as one step is long, whatever `width` says. Swapping the end
  // points swaps the sides.
  const Vec w{s.u.y / 2, -s.u.x / 2};
  const Vec p1 = s.At(s.n);
  // Odd points are moved to `side`, even ones stay on the line. With an odd n the last point is
  // therefore off the line.
  auto zigzag = [&](Vec side) {
    Vec previous = s.p0;
    for (int32_t k = 1; k <= s.n; ++k) {
      const Vec next = (k % 2) ? s.At(k) + side : s.At(k);
      Emit(sink, previous, next, 1);
      previous = next;
    }
  };
  switch (decoration) {
    case 1: zigzag(w); break;
    case 2:
      zigzag(w);
      // The mirrored zigzag meets the first at each even point, which makes a chain of diamonds
      // two steps long.
      zigzag(-1 * w);
      break;
    case 3:
      for (int32_t k = 0; k < s.n; ++k) {
        Emit(sink, s.At(k), s.At(k + 1), 1);
        const Vec m = s.At(k + 0.5);
        Emit(sink, m + w, m, 1);
        Emit(sink, m - w, m, 1);
      }
      break;
    case 4:
      for (int32_t k = 0; k < s.n; ++k) Emit(sink, s.At(k) + w, s.At(k + 1) - w, 1);
      break;
    case 5:
      Emit(sink, s.p0 + w, p1 + w, 1);
      Emit(sink, s.p0 - w, p1 - w, 1);
      break;
    case 6:
      Emit(sink, s.p0, p1, 1);
      Emit(sink, s.p0 + w, p1 + w, 1);
      Emit(sink, s.p0 - w, p1 - w, 1);
      break;
    case 7:
      // Decorations 7 and 8 differ only in which side gets the heavier line: width 8 gives pens of
      // 2 and 4 pixels.
      Emit(sink, s.p0 + w, p1 + w, AtLeast(0.25 * width, 1));
      Emit(sink, s.p0 - w, p1 - w, AtLeast(0.5 * width, 2));
      break;
    case 8:
      Emit(sink, s.p0 + w, p1 + w, AtLeast(0.5 * width, 2));
      Emit(sink, s.p0 - w, p1 - w, AtLeast(0.25 * width, 1));
      break;
    case 9:
      Emit(sink, s.p0, p1, AtLeast(0.34 * width, 2));
      Emit(sink, s.p0 + w, p1 + w, AtLeast(0.17 * width, 1));
      Emit(sink, s.p0 - w, p1 - w, AtLeast(0.17 * width, 1));
      break;
    case 10:
      for (int32_t k = 0; k < s.n; ++k) {
        // Both strokes start at the far end of the step and run back to either side, so the
        // arrowheads point towards (x1, y1).
        Emit(sink, s.At(k + 1), s.At(k) + w, 1);
        Emit(sink, s.At(k + 1), s.At(k) - w, 1);
      }
      break;
    case 11:
      for (int32_t k = 0; k < s.n; ++k) {
        Emit(sink, s.At(k), s.At(k + 1), 1);
        Emit(sink, s.At(k) + w, s.At(k + 1) - w, 1);
        Emit(sink, s.At(k) - w, s.At(k + 1) + w, 1);
      }
      break;
    default:  // 12
      // A bar between two steps is drawn twice, in opposite directions, so with GDI each pass
      // supplies the end pixel that LineTo leaves out of the other. The first and last bars are
      // drawn once.
      for (int32_t k = 0; k < s.n; ++k) {
        Emit(sink, s.At(k) + w, s.At(k) - w, 1);
        Emit(sink, s.At(k + 1) - w, s.At(k + 1) + w, 1);
      }
      break;
  }
}

void TraceMaskedLine(ZStrokeSink& sink, uint32_t mask, int32_t lastBit, int x0, int y0, int x1,
                     int y1, double segmentLength) {
  if (mask == 0) {
    sink.Segment(ZStrokeSegment{x0, y0, x1, y1, 0});
    return;
  }
  Stepping s;
  if (!StepLine(x0, y0, x1, y1, segmentLength > 0 ? segmentLength : 1.0, &s)) return;
  // `bit` and `index` advance together and restart after lastBit + 1 steps: mask 0x0F with lastBit
  // 7 draws four steps and skips four. A lastBit of 0 or less repeats bit 0 for the whole line;
  // one above 31 adds blank steps, since `bit` has been shifted out to 0.
  uint32_t bit = 1;
  int32_t index = 0;
  for (int32_t k = 0; k < s.n; ++k) {
    if (mask & bit) Emit(sink, s.At(k), s.At(k + 1), 0);
    bit <<= 1;
    if (++index > lastBit) {
      index = 0;
      bit = 1;
    }
  }
  // Rounding can leave At(n) a hair short of the end point, which truncation turns into a whole
  // pixel. This piece runs to the exact end, provided the next bit of the pattern is set.
  if (mask & bit) Emit(sink, s.At(s.n), Vec{double(x1), double(y1)}, 0);
}

void TraceShadedLine(ZStrokeSink& sink, int x0, int y0, int x1, int y1) {
  Stepping s;
  if (!StepLine(x0, y0, x1, y1, 1.0, &s)) return;
  const Vec u = s.u;
  // The full strokes below climb from +normal to -normal over four steps, so the thread is 3.2
  // steps wide.
  const Vec normal{1.6 * u.y, -1.6 * u.x};
  const Vec half = 0.5 * normal;
  int32_t stroke = 0;
  auto put = [&](Vec a, Vec b) {
    // The counter runs on through the opening, middle and closing strokes, so the order light,
    // base, base, dark is not broken where they meet.
    const int32_t phase = stroke++ % 4;
    Emit(sink, a, b, phase == 0 ? kToneLight : (phase == 3 ? kToneDark : kToneBase));
  };
  const Vec p0 = s.p0;
  // These are the middle strokes that would have begun 3, 2 and 1 steps before p0, cut off at the
  // line's start. The one from -3 is three quarters across by then, hence -half.
  put(p0 - half, p0 + u - normal);
  put(p0, p0 + 2 * u - normal);
  put(p0 + half, p0 + 3 * u - normal);
  for (int32_t j = 0; j <= s.n - 4; ++j) {
    const Vec q = s.At(j);
    put(q + normal, q + 4 * u - normal);
  }
  // The closing strokes share the last three steps. The lower bound of 0 keeps them from starting
  // before p0 when the line has fewer than three steps; the loop above then draws nothing.
  const Vec q = s.At(std::max(s.n - 3, 0));
  put(q + normal, q + 3 * u - half);
  put(q + u + normal, q + 3 * u);
  put(q + 2 * u + normal, q + 3 * u + normal);
}

void ShadeTones(COLORREF colour, COLORREF tones[3]) {
  double h = 0, sat = 0, v = 0;
  RgbToHsv((colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0,
           &h, &sat, &v);
  auto tone = [&](double factor) {
    double r = 0, g = 0, b = 0;
    // Only the brightness changes, and it is capped at 1: v = 0.5 gives 1.0 for the light tone
    // (not 1.25) and 0.35 for the dark one. Black stays black in all three.
    HsvToRgb(h, sat, std::min(v * factor, 1.0), &r, &g, &b);
    auto channel = [](double c) { return static_cast<COLORREF>(std::clamp(c, 0.0, 1.0) * 255); };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16);
  };
  tones[kToneBase] = colour & 0xFFFFFF;
  tones[kToneLight] = tone(2.5);
  tones[kToneDark] = tone(0.7);
}

namespace {

// Draws segments with pens made on demand (a GDI pen and a GDI+ pen per width or tone) and
// gives the DC its pens back afterwards. Pen 0 is the DC's own current pen.
class DrawingSink : public ZStrokeSink {
 public:
  explicit DrawingSink(ZDC* dc) : m_dc(dc), m_savedPen(dc->SlotObject(kSlotPen)) {
    if (ZGdiplusMode* g = dc->Gdiplus()) m_savedGdiplusPen = g->m_pen;
  }
  ~DrawingSink() override {
    if (ZGdiplusMode* g = m_dc->Gdiplus()) g->m_pen = m_savedGdiplusPen;
    for (Pen& p : m_pens) {
      if (p.gdiplus) GdipDeletePen(p.gdiplus);
      delete p.gdi;
    }
    if (m_savedPen && m_dc->SlotObject(kSlotPen) != m_savedPen) m_dc->SelectObject(m_savedPen);
  }
  // Pen `key` draws in `colour` `width` pixels wide.
  void DefinePen(int32_t key, COLORREF colour, int32_t width) {
    // A pen beyond the fourth is dropped, and its segments then draw as if they had key 0.
    if (m_count < kMaxPens) m_pens[m_count++] = Pen{key, colour, width, nullptr, nullptr};
  }
  // With GDI, a segment without a pen of its own uses whatever pen is selected at that moment. Key
  // 0 thus means the DC's original pen only as long as no defined pen has been used, so one trace
  // must not mix key 0 with others; none of the Trace functions does.
  void Segment(const ZStrokeSegment& s) override {
    Pen* pen = s.pen == 0 ? nullptr : Find(s.pen);
    if (ZGdiplusMode* g = m_dc->Gdiplus()) {
      GpPen* gp = pen ? GdiplusPen(*pen) : m_savedGdiplusPen;
      if (gp) g->Check(GdipDrawLineI(g->m_graphics, gp, s.x0, s.y0, s.x1, s.y1));
      return;
    }
    if (pen) {
      if (!pen->gdi) pen->gdi = new ZPen(pen->width, pen->colour);
      m_dc->SelectObject(pen->gdi);
    }
    if (HDC hdc = m_dc->Hdc()) {
      ::MoveToEx(hdc, s.x0, s.y0, nullptr);
      ::LineTo(hdc, s.x1, s.y1);
    }
  }

 private:
  struct Pen {
    int32_t key;
    COLORREF colour;
    int32_t width;
    ZPen* gdi;
    GpPen* gdiplus;
  };
  static constexpr int kMaxPens = 4;

  Pen* Find(int32_t key) {
    for (int i = 0; i < m_count; ++i)
      if (m_pens[i].key == key) return &m_pens[i];
    return nullptr;
  }
  GpPen* GdiplusPen(Pen& pen) {
    if (!pen.gdiplus)
      GdipCreatePen1(ArgbFromColorref(pen.colour), static_cast<REAL>(pen.width), UnitWorld, &pen.gdiplus);
    return pen.gdiplus;
  }

  ZDC* m_dc;
  ZGDIOBJ* m_savedPen;
  GpPen* m_savedGdiplusPen = nullptr;
  Pen m_pens[kMaxPens] = {};
  int m_count = 0;
};

// A decorated line's pens are its widths; they are collected as the line is traced.
class DecoratedSink : public ZStrokeSink {
 public:
  DecoratedSink(ZDC* dc, COLORREF colour) : m_drawing(dc), m_colour(colour) {}
  void Segment(const ZStrokeSegment& s) override {
    // The width is both key and pen size. It has to be defined before the segment is passed on, or
    // DrawingSink would not find it and would fall back to the current pen.
    if (s.pen != 0 && s.pen != m_known[0] && s.pen != m_known[1] && s.pen != m_known[2] &&
        m_knownCount < 3) {
      m_known[m_knownCount++] = s.pen;
      m_drawing.DefinePen(s.pen, m_colour, s.pen);
    }
    m_drawing.Segment(s);
  }

 private:
  DrawingSink m_drawing;
  COLORREF m_colour;
  int32_t m_known[3] = {0, 0, 0};
  int m_knownCount = 0;
};

}  // namespace

void DrawDecoratedLine(ZDC* dc, COLORREF colour, int32_t decoration, double width, int x0,
                       int y0, int x1, int y1, double step) {
  if (!dc) return;
  DecoratedSink sink(dc, colour);
  TraceDecoratedLine(sink, decoration, width, x0, y0, x1, y1, step);
}

void DrawMaskedLine(ZDC* dc, uint32_t mask, int32_t lastBit, int x0, int y0, int x1, int y1,
                    double segmentLength) {
  if (!dc) return;
  DrawingSink sink(dc);
  TraceMaskedLine(sink, mask, lastBit, x0, y0, x1, y1, segmentLength);
}

void DrawShadedLine(ZDC* dc, COLORREF colour, int x0, int y0, int x1, int y1) {
  if (!dc) return;
  COLORREF tones[3];
  ShadeTones(colour, tones);
  DrawingSink sink(dc);
  // Tone keys start at 1 so that none is taken for the DC's current pen.
  for (int32_t t = 0; t < 3; ++t) sink.DefinePen(t + 1, tones[t], 1);
  struct ToneSink : ZStrokeSink {
    explicit ToneSink(DrawingSink& d) : drawing(d) {}
    void Segment(const ZStrokeSegment& s) override {
      // The shift must match the keys given to DefinePen above: tone 0 becomes key 1.
      drawing.Segment(ZStrokeSegment{s.x0, s.y0, s.x1, s.y1, s.pen + 1});
    }
    DrawingSink& drawing;
  } tone(sink);
  TraceShadedLine(tone, x0, y0, x1, y1);
}

void BuildDefaultStrokeTemplate(ZShapePoints* points, int32_t templateType, int32_t variant) {
  if (!points || templateType < 0 || templateType > 5) return;
  // The points are cleared before the variant is checked, which is why an unknown variant ends
  // with an empty template while an unknown type changes nothing.
  points->Reset(templateType <= 1 ? 4 : 2);
  auto add = [&](double x, double y, int32_t kind) {
    points->Add(ZShape_Point_Type{x, y, kind, 0, 1.0});
  };
  switch (templateType) {
    case 0: {
      static constexpr double kTriangles[4][4][2] = {
          {{0.5, 0}, {1, 1}, {0, 1}, {0.5, 0}},
          {{0, 0}, {1, 0.5}, {0, 1}, {0, 0}},
          {{0, 0}, {1, 0}, {0.5, 1}, {0, 0}},
          {{1, 0}, {1, 1}, {0, 0.5}, {1, 0}},
      };
      if (variant < 0 || variant > 3) return;
      for (const auto& p : kTriangles[variant]) add(p[0], p[1], kPointLine);
      return;
    }
    case 1:
      if (variant < 0 || variant > 3) return;
      for (double a : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        if (variant % 2 == 0) {
          add(a, 0, kPointMove);
          add(a, 1, kPointLine);
        } else {
          add(0, a, kPointMove);
          add(1, a, kPointLine);
        }
      }
      return;
    default: {
      // 2..5: one rectangle or ellipse from (0.25, 0.25) to (0.75, 0.75).
      add(0.25, 0.25, kPointLine);
      // The second corner's kind selects the figure: types 2 to 5 become kinds 1 to 4, so the
      // order of the point kinds matters here.
      add(0.75, 0.75, templateType - 1);
      return;
    }
  }
}
