#include "draw_sprite_sheet/sprite_sheet.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

// Only exact IEEE operations (no sine or power functions), so that every machine draws the
// same greys.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }
int Clamp(int g, int low, int high) { return std::min(std::max(g, low), high); }
// 0 at both ends, 1 in the middle: the light across a round thread or bead.
double Hump(double t) { return 4.0 * t * (1.0 - t); }
double Frac(double v) { return v - std::floor(v); }

constexpr double kSqrt2 = 1.4142135623730951;

// ---- Linen: two threads each way, over and under; the weave repeats every cell, so cloth A
// beside cloth B continues it. B differs only inside the cell (lighter holes, a slub).
int LinenCloth(int s, int x, int y, bool variantB) {
  const int period = s / 2;
  const int width = std::max(1, Round(period * 0.66));
  const int i = x / period, xi = x % period;
  const int j = y / period, yj = y % period;
  const bool onVertical = xi < width, onHorizontal = yj < width;
  auto across = [&](int pos) { return 190 + Round(35 * Hump((pos + 0.5) / width)); };
  if (onVertical && onHorizontal) {
    // Plain weave: the vertical thread lies on top where (i + j) is even.
    return (i + j) % 2 == 0 ? across(xi) : across(yj);
  }
  if (onVertical || onHorizontal) {
    const bool vertical = onVertical;
    const int along = vertical ? yj : xi;  // in the gap between two crossings
    const int thread = vertical ? i : j, other = vertical ? j : i;
    int g = across(vertical ? xi : yj);
    // Next to the crossing where the thread dives under, it lies in the other's shadow.
    const bool underBefore = (thread + other) % 2 != (vertical ? 0 : 1);
    const bool underAfter = (thread + other + 1) % 2 != (vertical ? 0 : 1);
    if ((along == width && underBefore) || (along == period - 1 && underAfter)) g -= 12;
    if (variantB && vertical && i == 0 && y >= s / 3 && y < s - s / 3) g += 5;
    return g;
  }
  return variantB ? 140 : 128;
}

// ---- Aida: a raised block lit from the top left, with the holes at its corners.
int AidaCloth(int s, int x, int y, bool variantB) {
  const double px = x + 0.5, py = y + 0.5;
  const double holeRadius = s * 0.22;
  double nearest = 1e9;
  for (double cx : {0.0, static_cast<double>(s)})
    for (double cy : {0.0, static_cast<double>(s)})
      nearest = std::min(nearest, std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)));
  if (nearest < holeRadius) return 60 + Round(40 * nearest / holeRadius);
  const double bevel = std::max(1.0, s * 0.14);
  const double lit = std::min(px, py), shaded = std::min(s - px, s - py);
  if (lit < bevel && lit <= shaded) return 225;
  if (shaded < bevel) return 201;
  return 218 - Round(8 * (px + py) / (2.0 * s)) - (variantB ? 2 : 0);
}

// ---- The backing under the beads: the cloth colour itself, with a faint seam right and bottom.
int BeadCloth(int s, int x, int y) { return x == s - 1 || y == s - 1 ? 214 : 225; }

// ---- A cylinder bead seen from the side, axis horizontal: rounded ends, a dark rim, the body
// lit in the middle with a highlight a third from the top, darker end bands.
int Bead(int s, int x, int y) {
  if (s <= 6) {
    // Small: a rounded bright block.
    if ((x == 0 || x == s - 1) && (y == 0 || y == s - 1)) return 255;
    if (y == s / 3) return s == 4 ? 246 : 248;
    return 150 + Round(85 * Hump((y + 0.5) / s));
  }
  const double px = x + 0.5, py = y + 0.5;
  const double radius = s * 0.22;
  const bool cornerX = px < radius || px > s - radius, cornerY = py < radius || py > s - radius;
  double inside;
  if (cornerX && cornerY) {
    const double cx = std::clamp(px, radius, s - radius), cy = std::clamp(py, radius, s - radius);
    inside = radius - std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
  } else {
    inside = std::min(std::min(px, py), std::min(s - px, s - py));
  }
  if (inside <= 0) return 255;
  if (inside < 1.0) return 100 - Round(30 * py / s);
  int g = 130 + Round(95 * Hump(py / s));
  const double highlight = s / 3.0, halfBand = std::max(0.75, s * 0.07);
  const double off = std::fabs(py - highlight);
  if (off < halfBand) g = 254 - Round(9 * off / halfBand);
  const double u = px / s;
  if (u < 0.17 || u > 0.83) g -= 30;
  return Clamp(g, 6, 254);
}

// ---- A cross stitch: two shaded floss strands corner to corner, "/" on top.
int CrossStitch(int s, int x, int y) {
  if (s <= 6) return x == y || x + y == s - 1 ? 80 : 255;
  const double px = x + 0.5, py = y + 0.5;
  const double half = s * 0.15;
  const double toBackslash = std::fabs(px - py) / kSqrt2;
  const double toSlash = std::fabs(px + py - s) / kSqrt2;
  auto strand = [&](double distance, double along) {
    const double t = distance / half;
    int g = 228 - Round(100 * t * t);
    if (s >= 12) {
      // The twist of the floss: slanted light and dark stripes along the strand.
      const double stripe = std::fabs(Frac((along + distance) / (half * 1.8)) * 2 - 1);
      g += Round(10 * (stripe - 0.5));
    }
    return g;
  };
  if (toSlash < half) return Clamp(strand(toSlash, (px - py) / kSqrt2), 6, 254);
  if (toBackslash < half) {
    int g = strand(toBackslash, (px + py) / kSqrt2) - 12;
    if (toSlash < half + 1.2) g -= 28;  // the shadow of the top strand
    return Clamp(g, 6, 254);
  }
  return 255;
}

}  // namespace

std::vector<uint8_t> DrawSpriteSheet() {
  std::vector<uint8_t> sheet(static_cast<size_t>(kSheetWidth) * kSheetHeight, 255);
  auto put = [&](int x, int y, int g) {
    sheet[static_cast<size_t>(y) * kSheetWidth + x] = static_cast<uint8_t>(Clamp(g, 0, 255));
  };
  for (const SpriteBlock& b : kSpriteBlocks) {
    const int s = b.size;
    const int xA = b.x0, xB = b.x0 + s + 1, xThird = b.x0 + 2 * (s + 1);
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        const int linen = b.y0 + y, bead = linen + kBeadSetOffset, aida = linen + kAidaSetOffset;
        put(xA + x, linen, LinenCloth(s, x, y, false));
        put(xB + x, linen, LinenCloth(s, x, y, true));
        put(xThird + x, linen, CrossStitch(s, x, y));
        put(xA + x, bead, BeadCloth(s, x, y));
        put(xB + x, bead, BeadCloth(s, x, y));
        put(xThird + x, bead, Bead(s, x, y));
        put(xA + x, aida, AidaCloth(s, x, y, false));
        put(xB + x, aida, AidaCloth(s, x, y, true));
        put(xThird + x, aida, CrossStitch(s, x, y));
      }
  }
  return sheet;
}

PngImage EnlargeGrey(const PngImage& image, int scale) {
  PngImage big;
  big.width = image.width * scale;
  big.height = image.height * scale;
  big.channels = 1;
  big.pixels.resize(static_cast<size_t>(big.width) * big.height);
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) big.pixels[static_cast<size_t>(y) * big.width + x] = image.Grey(x / scale, y / scale);
  return big;
}

}  // namespace tools
