#include "graphics/raster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "foundation/mixed_string.h"
#include "graphics/dib.h"

void ParseLinePattern(const char* text, uint32_t* pattern, uint32_t* length) {
  uint32_t p = 0xFF, l = 0xFF;
  // An empty text is no text: a pattern of no length would draw nothing at all.
  if (text && *text) {
    p = l = 0;
    for (int k = 0; k < 32 && text[k]; ++k) {
      if (text[k] == '1') p |= 1u << k;
      l |= 1u << k;
    }
  }
  if (pattern) *pattern = p;
  if (length) *length = l;
}

void ParseLinePattern(const ZStr* text, uint32_t* pattern, uint32_t* length) {
  if (!text) {
    ParseLinePattern(static_cast<const char*>(nullptr), pattern, length);
    return;
  }
  // The pattern is plain '0' and '1' characters; the bytes are read as they are stored.
  ZStr copy(*text);
  ParseLinePattern(copy.CStr(), pattern, length);
}

namespace {

// The loops below visit only the part of a span that lies in the image: SetPixel would ignore
// the rest, so the pixels are the same and a far-off rectangle costs nothing.
int ClampHigh(int v, int size) { return v >= size ? size - 1 : v; }
// The offset from the line's start, in the low bits that choose the value (no overflow for a
// start far outside the image).
unsigned Phase(int v, int start) { return static_cast<unsigned>(v) - static_cast<unsigned>(start); }

}  // namespace

void StampDibMask(ZDIB* target, int left, int top, int right, int bottom, uint32_t value,
                  const ZDIB* mask) {
  if (!target || !mask) return;
  const int y1 = ClampHigh(bottom, target->m_height), x1 = ClampHigh(right, target->m_width);
  for (int y = std::max(top, 0); y <= y1; ++y)
    for (int x = std::max(left, 0); x <= x1; ++x)
      if (mask->GetPixel(x - left, y - top) == 0) target->SetPixel(y, value, x);
}

namespace {

// A 32-bit pixel as the bitmap stores it (SetPixel's form).
uint32_t Stored32(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// A line whose pixels take `second` where the offset from its start has `phaseBit` set, `first`
// elsewhere: bit 1 alternates every pixel (dotted), bit 2 every two pixels (dashed). A 32-bit
// plane (the canvas's back buffer, whose grid is all such lines) is written in place.
void DrawPhasedHLine(int x0, int y, ZDIB* target, int x1, uint32_t first, uint32_t second,
                     unsigned phaseBit) {
  if (!target) return;
  if (x1 < x0) std::swap(x0, x1);
  const int last = ClampHigh(x1, target->m_width);
  if (target->m_bits == 32 && target->m_pixels && y >= 0 && y < target->m_height) {
    const uint32_t a = Stored32(first), b = Stored32(second);
    auto* row = reinterpret_cast<uint32_t*>(target->Row(y));
    for (int x = std::max(x0, 0); x <= last; ++x) row[x] = (Phase(x, x0) & phaseBit) ? b : a;
    return;
  }
  for (int x = std::max(x0, 0); x <= last; ++x)
    target->SetPixel(y, (Phase(x, x0) & phaseBit) ? second : first, x);
}

void DrawPhasedVLine(int y0, int x, ZDIB* target, int y1, uint32_t first, uint32_t second,
                     unsigned phaseBit) {
  if (!target) return;
  if (y1 < y0) std::swap(y0, y1);
  const int last = ClampHigh(y1, target->m_height);
  if (target->m_bits == 32 && target->m_pixels && x >= 0 && x < target->m_width) {
    const uint32_t a = Stored32(first), b = Stored32(second);
    for (int y = std::max(y0, 0); y <= last; ++y)
      reinterpret_cast<uint32_t*>(target->Row(y))[x] = (Phase(y, y0) & phaseBit) ? b : a;
    return;
  }
  for (int y = std::max(y0, 0); y <= last; ++y)
    target->SetPixel(y, (Phase(y, y0) & phaseBit) ? second : first, x);
}

}  // namespace

void DrawDibDottedHLine(int x0, int y, ZDIB* target, int x1, uint32_t first, uint32_t second) {
  DrawPhasedHLine(x0, y, target, x1, first, second, 1);
}

void DrawDibDottedVLine(int y0, int x, ZDIB* target, int y1, uint32_t first, uint32_t second) {
  DrawPhasedVLine(y0, x, target, y1, first, second, 1);
}

void DrawDibDashedHLine(int x0, int y, ZDIB* target, int x1, uint32_t first, uint32_t second) {
  DrawPhasedHLine(x0, y, target, x1, first, second, 2);
}

void DrawDibDashedVLine(int y0, int x, ZDIB* target, int y1, uint32_t first, uint32_t second) {
  DrawPhasedVLine(y0, x, target, y1, first, second, 2);
}

void DrawDibDashedFrame(ZDIB* target, uint32_t second, int left, int top, int right, int bottom,
                        uint32_t first) {
  DrawDibDashedHLine(left + 1, top, target, right, first, second);
  DrawDibDashedHLine(left, top + 1, target, right, first, second);
  DrawDibDashedVLine(top, left + 1, target, bottom, first, second);
  DrawDibDashedVLine(top + 1, left, target, bottom, first, second);
  DrawDibDashedVLine(top + 1, right - 1, target, bottom, first, second);
  DrawDibDashedVLine(top, right, target, bottom, first, second);
  DrawDibDashedHLine(left + 1, bottom - 1, target, right, first, second);
  DrawDibDashedHLine(left, bottom, target, right, first, second);
}

void PutDibDot(ZDIB* target, uint32_t value, int x, int y, int dotSize) {
  if (!target) return;
  target->SetPixel(y, value, x);
  if (dotSize == 2) {
    target->SetPixel(y, value, x + 1);
    target->SetPixel(y + 1, value, x);
    target->SetPixel(y + 1, value, x + 1);
  }
}

namespace {
// Pixel coordinates are divided by the dot size; a size below 1 counts as 1.
int DotUnit(int dotSize) { return dotSize > 1 ? dotSize : 1; }
}  // namespace

void DrawDibDotSpan(int x0, uint32_t value, ZDIB* target, int y, int x1, int dotSize) {
  const int s = DotUnit(dotSize);
  for (int x = x0; x <= x1; ++x) PutDibDot(target, value, x * s, y * s, dotSize);
}

namespace {

// The rotating pattern bit: doubles, and starts again at 1 when the length mask runs out.
void NextPatternBit(uint32_t* m, uint32_t length) {
  *m <<= 1;
  if ((length & *m) == 0) *m = 1;
}

}  // namespace

void DrawDibPatternLine(ZDIB* target, uint32_t value, int dotSize, uint32_t pattern,
                        uint32_t length, int x0, int y0, int x1, int y1) {
  if (!target) return;
  const int s = DotUnit(dotSize);
  const int X0 = x0 / s, Y0 = y0 / s, X1 = x1 / s, Y1 = y1 / s;
  uint32_t m = 1;
  if ((pattern & 1) && (length & 1)) PutDibDot(target, value, X0 * s, Y0 * s, dotSize);
  if (X0 == X1 && Y0 == Y1) {
    PutDibDot(target, value, X0 * s, Y0 * s, dotSize);
    return;
  }
  const int dx = std::abs(X1 - X0), dy = std::abs(Y1 - Y0);
  const int sx = X1 > X0 ? 1 : X1 < X0 ? -1 : 0;
  const int sy = Y1 > Y0 ? 1 : Y1 < Y0 ? -1 : 0;
  const bool yMajor = dx < dy;
  const int major = yMajor ? dy : dx;
  const int minor = yMajor ? dx : dy;
  int e = -major;
  int x = X0, y = Y0;
  for (int i = 0; i <= major; ++i) {
    e += 2 * minor;
    if (pattern & m) PutDibDot(target, value, x * s, y * s, dotSize);
    NextPatternBit(&m, length);
    while (e >= 0) {
      if (yMajor) x += sx;
      else y += sy;
      e -= 2 * major;
    }
    if (yMajor) y += sy;
    else x += sx;
  }
  if (pattern & m) PutDibDot(target, value, X1 * s, Y1 * s, dotSize);
}

void FrameDibPattern(int dotSize, uint32_t length, uint32_t pattern, ZDIB* target,
                     uint32_t value, int left, int top, int right, int bottom) {
  DrawDibPatternLine(target, value, dotSize, pattern, length, left, top, right, top);
  DrawDibPatternLine(target, value, dotSize, pattern, length, right, top, right, bottom);
  DrawDibPatternLine(target, value, dotSize, pattern, length, right, bottom, left, bottom);
  DrawDibPatternLine(target, value, dotSize, pattern, length, left, bottom, left, top);
}

void DrawDibWideFrame(uint32_t length, int size, uint32_t pattern, ZDIB* target, uint32_t value,
                      int left, int top, int right, int bottom) {
  for (int i = 0; i < size; ++i) {
    FrameDibPattern(size, length, pattern, target, value, left, top, right, bottom);
    ++left, ++top, --right, --bottom;
  }
}

void FillDibRect(ZDIB* target, uint32_t value, int left, int top, int right, int bottom) {
  if (!target) return;
  const int y1 = ClampHigh(bottom, target->m_height), x1 = ClampHigh(right, target->m_width);
  for (int y = std::max(top, 0); y <= y1; ++y)
    for (int x = std::max(left, 0); x <= x1; ++x) target->SetPixel(y, value, x);
}

void DrawDibEllipse(ZDIB* target, uint32_t value, int dotSize, int fill, uint32_t pattern,
                    uint32_t length, int left, int top, int right, int bottom) {
  if (!target) return;
  const int s = DotUnit(dotSize);
  const int X0 = left / s, Y0 = top / s, X1 = right / s, Y1 = bottom / s;
  const int W = X1 - X0, H = Y1 - Y0;
  if (W >= 0 && H >= 0 && (W == 0 || H == 0)) {
    // A box one dot thin holds no curve: the ellipse is the line along it.
    uint32_t m = 1;
    for (int y = Y0; y <= Y1; ++y)
      for (int x = X0; x <= X1; ++x) {
        if (fill || (pattern & m)) PutDibDot(target, value, x * s, y * s, dotSize);
        if (!fill) NextPatternBit(&m, length);
      }
    return;
  }
  const int64_t a = W / 2;
  int64_t b = H / 2;
  const int oW = W % 2 != 0 ? 1 : 0, oH = H % 2 != 0 ? 1 : 0;
  const int64_t cx = X0 + a + oW, cy = Y0 + b + oH;
  const int64_t A = a * a, B = b * b;
  int64_t xr = cx, xl = cx - oW, yb = cy + b, yt = cy - oH - b;
  int64_t t1 = (1 - 2 * b) * A + 2 * B;
  int64_t t2 = B - 2 * (2 * b - 1) * A;
  int64_t P2 = 2 * B, P3 = 3 * B, P4 = 4 * B, P6 = 6 * B;
  int64_t Q2 = (2 * b - 2) * A, Q3 = (2 * b - 3) * A, Q4 = (4 * b - 4) * A, Q6 = (4 * b - 6) * A;
  uint32_t m = 1;
  bool done = false;
  // Every step moves the edge outwards or inwards, so the loop ends; the bound only guards
  // against a degenerate box.
  for (int64_t guard = 0; guard < 4 * (static_cast<int64_t>(W) + H + 4); ++guard) {
    if (fill) {
      DrawDibDotSpan(static_cast<int>(xl), value, target, static_cast<int>(yb), static_cast<int>(xr), dotSize);
      DrawDibDotSpan(static_cast<int>(xl), value, target, static_cast<int>(yt), static_cast<int>(xr), dotSize);
    } else {
      if (pattern & m) {
        PutDibDot(target, value, static_cast<int>(xr * s), static_cast<int>(yb * s), dotSize);
        PutDibDot(target, value, static_cast<int>(xl * s), static_cast<int>(yb * s), dotSize);
        PutDibDot(target, value, static_cast<int>(xr * s), static_cast<int>(yt * s), dotSize);
        PutDibDot(target, value, static_cast<int>(xl * s), static_cast<int>(yt * s), dotSize);
      }
      NextPatternBit(&m, length);
    }
    if (done) break;
    if (t1 < 0) {
      xr += 1, xl -= 1;
      t2 += P4, t1 += P6;
      P2 += 2 * B, P3 += 2 * B, P4 += 4 * B, P6 += 4 * B;
    } else if (t2 < 0) {
      t2 += 2 * (P2 - Q3);
      t1 += 2 * (P3 - Q2);
      xr += 1, xl -= 1, yb -= 1, yt += 1, b -= 1;
      P2 += 2 * B, P3 += 2 * B, P4 += 4 * B, P6 += 4 * B;
      Q2 -= 2 * A, Q3 -= 2 * A, Q4 -= 4 * A, Q6 -= 4 * A;
    } else {
      t2 -= Q6;
      t1 -= Q4;
      yb -= 1, yt += 1, b -= 1;
      Q2 -= 2 * A, Q3 -= 2 * A, Q4 -= 4 * A, Q6 -= 4 * A;
    }
    if (b < 1) done = true;
  }
}

void FrameDibEllipse(ZDIB* target, uint32_t value, int dotSize, uint32_t pattern,
                     uint32_t length, int left, int top, int right, int bottom) {
  DrawDibEllipse(target, value, dotSize, 0, pattern, length, left, top, right, bottom);
}
