#include "draw_tool_cursors/tool_cursors.h"

#include <cmath>
#include <cstdlib>

namespace tools {
namespace {

constexpr int kSide = kCursorSide;
constexpr double kHalfSqrt2 = 0.70710678118654752;

struct Point {
  double x, y;
};

class Picture {
 public:
  Picture() : pixels_(static_cast<size_t>(kSide) * kSide, kClear) {}

  uint8_t At(int x, int y) const {
    return x < 0 || y < 0 || x >= kSide || y >= kSide ? uint8_t{kClear} : pixels_[static_cast<size_t>(y) * kSide + x];
  }
  void Set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < kSide && y < kSide) pixels_[static_cast<size_t>(y) * kSide + x] = v;
  }
  // Every pixel whose centre the predicate takes gets the value.
  template <class Inside>
  void Fill(uint8_t v, Inside inside) {
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (inside(Point{x + 0.5, y + 0.5})) Set(x, y, v);
  }
  void Line(int x0, int y0, int x1, int y1, uint8_t v) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
      Set(x0, y0, v);
      if (x0 == x1 && y0 == y1) return;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  void Box(int x0, int y0, int x1, int y1, uint8_t v) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, v);
  }
  // Clear pixels next to a pixel of the given value take the edge value: side neighbours only
  // for an outline, diagonal ones too for the edge of thin lines.
  void Edge(uint8_t of, uint8_t edge, bool diagonals) {
    Picture before = *this;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if (before.At(x, y) != kClear) continue;
        bool next = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dy == 0) || (!diagonals && dx != 0 && dy != 0)) continue;
            const uint8_t n = before.At(x + dx, y + dy);
            if (of == kClear ? n != kClear : n == of) next = true;
          }
        if (next) Set(x, y, edge);
      }
  }
  std::vector<uint8_t> Take() { return std::move(pixels_); }

 private:
  std::vector<uint8_t> pixels_;
};

// A tool held diagonally with its tip at the lower left: the parts along the handle from the
// tip, each with its half width at both ends.
struct Part {
  double from, to;
  double halfFrom, halfTo;
  uint8_t value;
};

void DrawStick(Picture& p, Point tip, const std::vector<Part>& parts) {
  for (const Part& part : parts)
    p.Fill(part.value, [&](Point q) {
      const double u = ((q.x - tip.x) - (q.y - tip.y)) * kHalfSqrt2;  // along, up and right
      const double v = ((q.x - tip.x) + (q.y - tip.y)) * kHalfSqrt2;  // across
      if (u < part.from || u > part.to) return false;
      const double t = part.to > part.from ? (u - part.from) / (part.to - part.from) : 0;
      return std::fabs(v) <= part.halfFrom + (part.halfTo - part.halfFrom) * t;
    });
}

ToolCursor Finish(const char* name, int hotX, int hotY, Picture& p) {
  return ToolCursor{name, hotX, hotY, p.Take()};
}

ToolCursor Pencil() {
  Picture p;
  DrawStick(p, {1.5, 30.5},
            {{0, 2.5, 0, 1.1, kBlack},     {2.5, 7, 1.1, 3.2, kWhite}, {7, 19, 3.2, 3.2, kWhite},
             {7.5, 18.5, 0.4, 0.4, kBlack}, {19, 20.5, 3.2, 3.2, kBlack}, {20.5, 24, 3.2, 3.2, kWhite}});
  p.Edge(kClear, kBlack, false);
  return Finish("IDC_PENCIL", 1, 30, p);
}

ToolCursor Brush() {
  Picture p;
  DrawStick(p, {1.5, 30.5},
            {{0, 3.5, 0, 2.0, kBlack},       {3.5, 7.5, 2.0, 2.6, kWhite}, {7.5, 8.5, 2.6, 2.6, kBlack},
             {8.5, 10.5, 2.6, 2.6, kWhite}, {10.5, 11.5, 2.6, 2.6, kBlack}, {11.5, 25, 1.5, 1.5, kWhite}});
  p.Edge(kClear, kBlack, false);
  return Finish("IDC_BRUSH", 1, 30, p);
}

ToolCursor Eraser() {
  Picture p;
  DrawStick(p, {4.5, 27.5}, {{0, 5.5, 4.6, 4.6, kWhite}, {5.5, 14, 4.6, 4.6, kBlack}});
  p.Edge(kClear, kBlack, false);
  return Finish("IDC_ERASER", 4, 27, p);
}

ToolCursor Dropper() {
  Picture p;
  DrawStick(p, {1.5, 30.5},
            {{0, 3, 0, 1.1, kBlack}, {3, 14, 1.6, 1.6, kWhite}, {14, 16, 3.0, 3.0, kBlack}, {16, 21, 3.3, 3.3, kBlack}});
  // The rubber bulb at the end.
  const Point bulb{1.5 + 21 * kHalfSqrt2, 30.5 - 21 * kHalfSqrt2};
  p.Fill(kBlack, [&](Point q) { return std::hypot(q.x - bulb.x, q.y - bulb.y) <= 3.6; });
  p.Edge(kClear, kBlack, false);
  return Finish("IDC_PICKPIXEL", 1, 30, p);
}

// A bucket tipped to the left with its bail over the mouth; the paint runs down from the lower
// lip, and the drop at the end of the run is the tip.
ToolCursor Bucket() {
  Picture p;
  const Point centre{20.0, 18.0};
  const double ax = -0.42261826, ay = -0.90630779;  // from the bottom to the mouth, 25 degrees
  const double nx = 0.90630779, ny = -0.42261826;   // across
  auto along = [&](Point q) { return (q.x - centre.x) * ax + (q.y - centre.y) * ay; };
  auto across = [&](Point q) { return (q.x - centre.x) * nx + (q.y - centre.y) * ny; };
  const Point mouth{centre.x + 6.0 * ax, centre.y + 6.0 * ay};
  p.Fill(kWhite, [&](Point q) { return std::fabs(along(q)) <= 6.0 && std::fabs(across(q)) <= 4.0 + 0.12 * along(q); });
  // The paint in the mouth.
  p.Fill(kBlack, [&](Point q) { return along(q) > 4.6 && along(q) <= 6.0 && std::fabs(across(q)) <= 4.8; });
  // The run from the lower lip, and the drop.
  const Point lip{mouth.x - 4.6 * nx, mouth.y - 4.6 * ny};
  const Point drop{lip.x - 3.5, 24.5};
  p.Fill(kBlack, [&](Point q) {
    const double dx = drop.x - lip.x, dy = drop.y - lip.y;
    double t = ((q.x - lip.x) * dx + (q.y - lip.y) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(q.x - (lip.x + t * dx), q.y - (lip.y + t * dy)) <= 0.8;
  });
  p.Fill(kBlack, [&](Point q) { return std::hypot(q.x - drop.x, q.y - drop.y) <= 1.9; });
  const int tipX = static_cast<int>(drop.x), tipY = static_cast<int>(drop.y + 2.0);
  p.Set(tipX, tipY, kBlack);
  p.Edge(kClear, kBlack, false);
  // The bail, a thin arc over the mouth, drawn after the outline so that it stays thin.
  p.Fill(kBlack, [&](Point q) {
    return along(q) > 7.0 && std::fabs(std::hypot(q.x - mouth.x, q.y - mouth.y) - 6.2) < 0.5;
  });
  return Finish("IDC_FILL", tipX, tipY, p);
}

// The crosshair of the rubber-band tools, centred on the hot spot at (8, 8), with the tool's
// figure below and right of it; black with a white edge.
constexpr int kCross = 8;
constexpr int kArm = 7;

Picture Crosshair() {
  Picture p;
  p.Line(kCross - kArm, kCross, kCross + kArm, kCross, kBlack);
  p.Line(kCross, kCross - kArm, kCross, kCross + kArm, kBlack);
  return p;
}

template <class Figure>
ToolCursor RubberBand(const char* name, Figure figure) {
  Picture p = Crosshair();
  figure(p);
  p.Edge(kBlack, kWhite, true);
  return Finish(name, kCross, kCross, p);
}

constexpr int kLow = 17, kHigh = 28;  // the figure's box

void Handle(Picture& p, int x, int y) {
  p.Box(x - 2, y - 2, x + 2, y + 2, kBlack);
  p.Box(x - 1, y - 1, x + 1, y + 1, kWhite);
}

}  // namespace

std::vector<ToolCursor> DrawToolCursors() {
  std::vector<ToolCursor> cursors;
  cursors.push_back(RubberBand("IDC_RANGE_SEL", [](Picture& p) {
    for (int i = kLow; i <= kHigh; ++i)
      if ((i - kLow) % 4 < 2) {
        p.Set(i, kLow, kBlack);
        p.Set(i, kHigh, kBlack);
        p.Set(kLow, i, kBlack);
        p.Set(kHigh, i, kBlack);
      }
  }));
  cursors.push_back(Dropper());
  cursors.push_back(Pencil());
  cursors.push_back(Brush());
  cursors.push_back(Eraser());
  cursors.push_back(RubberBand("IDC_PENCIL_LINE", [](Picture& p) { p.Line(kLow, kHigh, kHigh, kLow, kBlack); }));
  cursors.push_back(RubberBand("IDC_PENCIL_BOXFILL", [](Picture& p) { p.Box(kLow, kLow, kHigh, kHigh, kBlack); }));
  cursors.push_back(RubberBand("IDC_PENCIL_FRAME", [](Picture& p) {
    p.Box(kLow, kLow, kHigh, kHigh, kBlack);
    p.Box(kLow + 1, kLow + 1, kHigh - 1, kHigh - 1, kClear);
  }));
  cursors.push_back(Bucket());
  const double mid = (kLow + kHigh + 1) / 2.0, radius = (kHigh - kLow + 1) / 2.0;
  cursors.push_back(RubberBand("IDC_PENCIL_ELLIPSEFILL", [&](Picture& p) {
    p.Fill(kBlack, [&](Point q) { return std::hypot(q.x - mid, q.y - mid) <= radius; });
  }));
  cursors.push_back(RubberBand("IDC_PENCIL_ELLIPSE", [&](Picture& p) {
    p.Fill(kBlack, [&](Point q) {
      const double d = std::hypot(q.x - mid, q.y - mid);
      return d <= radius && d > radius - 1.1;
    });
  }));
  cursors.push_back(RubberBand("IDC_PENCIL_V_LINE", [](Picture& p) {
    p.Line(kLow + 1, kHigh - 1, kHigh - 1, kLow + 1, kBlack);
    Handle(p, kLow + 1, kHigh - 1);
    Handle(p, kHigh - 1, kLow + 1);
  }));
  cursors.push_back(RubberBand("IDC_PENCIL_V_FRAME", [](Picture& p) {
    p.Box(kLow + 1, kLow + 1, kHigh - 1, kHigh - 1, kBlack);
    p.Box(kLow + 2, kLow + 2, kHigh - 2, kHigh - 2, kClear);
    for (int x : {kLow + 1, kHigh - 1})
      for (int y : {kLow + 1, kHigh - 1}) Handle(p, x, y);
  }));
  return cursors;
}

std::vector<uint8_t> EncodeCursorFile(const ToolCursor& cursor) {
  constexpr int kRowBytes = kSide / 8;
  constexpr uint32_t kImageBytes = 40 + 8 + 2 * kRowBytes * kSide;
  std::vector<uint8_t> out;
  auto u8 = [&](unsigned v) { out.push_back(static_cast<uint8_t>(v)); };
  auto u16 = [&](unsigned v) { u8(v & 0xFF), u8((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  // The directory: one cursor image with its hot spot.
  u16(0), u16(2), u16(1);
  u8(kSide), u8(kSide), u8(0), u8(0), u16(static_cast<unsigned>(cursor.hotX)), u16(static_cast<unsigned>(cursor.hotY));
  u32(kImageBytes), u32(22);
  // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
  u32(40), u32(kSide), u32(2 * kSide), u16(1), u16(1), u32(0), u32(2 * kRowBytes * kSide), u32(0), u32(0), u32(2), u32(0);
  u32(0x000000), u32(0xFFFFFF);  // palette: black, white
  // Colour rows, then mask rows, bottom-up: white is colour 1; a clear pixel has its mask set.
  for (int pass = 0; pass < 2; ++pass)
    for (int y = kSide - 1; y >= 0; --y)
      for (int byte = 0; byte < kRowBytes; ++byte) {
        unsigned bits = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const uint8_t v = cursor.pixels[static_cast<size_t>(y) * kSide + byte * 8 + bit];
          if (pass == 0 ? v == kWhite : v == kClear) bits |= 0x80u >> bit;
        }
        u8(bits);
      }
  return out;
}

}  // namespace tools
