// Scaling filters: Resize chooses, Demagnify averages non-overlapping blocks, Enlarge averages
// the source pixels a target pixel's span touches, ScaleUpByBlocks repeats pixels.
#include <algorithm>
#include <vector>

#include "canvas/image_filters.h"
#include "canvas/pixel_rows.h"
#include "graphics/dib.h"

namespace {

struct Span {
  int first = 0;  // relative to the rectangle's start
  int last = -1;  // inclusive; last < first is an empty span
};

// Source spans of the target cells along one axis for shrinking: cell i takes the source cells
// from trunc(scale i) up to but excluding trunc(scale (i + 1)); the last cell ends at the source
// size, so each source cell is in exactly one span.
std::vector<Span> ShrinkSpans(int targetSize, int sourceSize) {
  std::vector<Span> spans(static_cast<size_t>(targetSize));
  const double scale = static_cast<double>(sourceSize) / targetSize;
  for (int i = 0; i < targetSize; ++i) {
    const int first = static_cast<int>(scale * i);
    int end = i + 1 == targetSize ? sourceSize : static_cast<int>(scale * (i + 1));
    end = std::min(end, sourceSize);
    spans[static_cast<size_t>(i)] = Span{first, end - 1};
  }
  return spans;
}

// Spans for enlarging: cell i touches source cells trunc(scale i) to trunc(scale (i + 1)), both
// included (the last may lie one past the source and reads its edge).
std::vector<Span> EnlargeSpans(int targetSize, int sourceSize) {
  std::vector<Span> spans(static_cast<size_t>(targetSize));
  const double scale = static_cast<double>(sourceSize) / targetSize;
  for (int i = 0; i < targetSize; ++i)
    spans[static_cast<size_t>(i)] = Span{static_cast<int>(scale * i), static_cast<int>(scale * (i + 1))};
  return spans;
}

bool BothHavePixels(ZImageFilter* filter, const ZDIB* target, const ZDIB* source) {
  if (target && source && target->HasPixels() && source->HasPixels()) return true;
  filter->m_error = 1;
  return false;
}

struct Sums {
  uint64_t r = 0, g = 0, b = 0, n = 0, set = 0;
  void Add(COLORREF c) {
    r += GetRValue(c);
    g += GetGValue(c);
    b += GetBValue(c);
    ++n;
  }
  COLORREF Mean() const {
    return RGB(static_cast<uint32_t>(r / n), static_cast<uint32_t>(g / n), static_cast<uint32_t>(b / n));
  }
};

}  // namespace

template <class Filter>
int ZImageFilter_Resize::Delegate(ZDIB* target, int x0, int y0, int x1, int y1, const ZDIB* source, int sx0,
                                  int sy0, int sx1, int sy1) {
  Filter filter(m_owner);
  filter.m_beginEnd = m_beginEnd;
  filter.m_percentages = m_percentages;
  const int result = filter.ApplyScaled(target, x0, y0, x1, y1, source, sx0, sy0, sx1, sy1);
  m_error = filter.m_error;
  return result;
}

int ZImageFilter_Resize::ApplyScaled(ZDIB* target, int x0, int y0, int x1, int y1,
                                     const ZDIB* source, int sx0, int sy0, int sx1, int sy1) {
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const int sw = sx1 - sx0 + 1, sh = sy1 - sy0 + 1;
  if (w != sw || h != sh) {
    if (w < sw && h < sh) return Delegate<ZImageFilter_Demagnify>(target, x0, y0, x1, y1, source, sx0, sy0, sx1, sy1);
    return Delegate<ZImageFilter_Enlarge>(target, x0, y0, x1, y1, source, sx0, sy0, sx1, sy1);
  }
  if (!BothHavePixels(this, target, source)) return 0;
  SendBegin();
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) target->SetPixel(y0 + j, source->GetColor(sx0 + i, sy0 + j), x0 + i);
  SendEnd();
  return 1;
}

int ZImageFilter_Demagnify::ApplyScaled(ZDIB* target, int x0, int y0, int x1, int y1,
                                        const ZDIB* source, int sx0, int sy0, int sx1, int sy1) {
  if (!BothHavePixels(this, target, source)) return 0;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const int sw = sx1 - sx0 + 1, sh = sy1 - sy0 + 1;
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return 0;
  SendBegin();
  const std::vector<Span> cols = ShrinkSpans(w, sw);
  const std::vector<Span> rows = ShrinkSpans(h, sh);
  // A grey level per block for a 1-bit source into 24 bits; channel means otherwise, written
  // as the raw value.
  const bool greyFromBits = target->m_bits == 24 && source->m_bits == 1;
  const int cadence = std::max(50, h / 5);
  std::vector<COLORREF> line(static_cast<size_t>(sw));
  std::vector<Sums> sums(static_cast<size_t>(w));
  for (int j = 0; j < h; ++j) {
    std::fill(sums.begin(), sums.end(), Sums{});
    for (int r = rows[static_cast<size_t>(j)].first; r <= rows[static_cast<size_t>(j)].last; ++r) {
      if (greyFromBits) {
        for (int c = 0; c < sw; ++c) line[static_cast<size_t>(c)] = source->GetPixel(sx0 + c, sy0 + r);
      } else {
        ReadRowColours(*source, sy0 + r, sx0, sw, line.data());
      }
      for (int i = 0; i < w; ++i) {
        Sums& s = sums[static_cast<size_t>(i)];
        for (int c = cols[static_cast<size_t>(i)].first; c <= cols[static_cast<size_t>(i)].last; ++c) {
          const COLORREF v = line[static_cast<size_t>(c)];
          if (greyFromBits) {
            ++s.n;
            s.set += v != 0;
          } else {
            s.Add(v);
          }
        }
      }
    }
    for (int i = 0; i < w; ++i) {
      const Sums& s = sums[static_cast<size_t>(i)];
      if (s.n == 0) continue;
      if (greyFromBits) {
        const uint32_t g = static_cast<uint32_t>(s.set * 255 / s.n);
        target->SetPixel(y0 + j, RGB(g, g, g), x0 + i);
      } else {
        target->SetPixel(y0 + j, s.Mean(), x0 + i);
      }
    }
    if (j % cadence == 0) SendProgress(100 * j / h);
  }
  SendEnd();
  return 1;
}

int ZImageFilter_Enlarge::ApplyScaled(ZDIB* target, int x0, int y0, int x1, int y1,
                                      const ZDIB* source, int sx0, int sy0, int sx1, int sy1) {
  if (!BothHavePixels(this, target, source)) return 0;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const int sw = sx1 - sx0 + 1, sh = sy1 - sy0 + 1;
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return 0;
  SendBegin();
  const std::vector<Span> cols = EnlargeSpans(w, sw);
  const std::vector<Span> rows = EnlargeSpans(h, sh);
  // One column past the source: the last span may reach it, and it reads the edge.
  const int readWidth = cols.back().last + 1;
  std::vector<COLORREF> line(static_cast<size_t>(readWidth));
  std::vector<Sums> sums(static_cast<size_t>(w));
  for (int j = 0; j < h; ++j) {
    std::fill(sums.begin(), sums.end(), Sums{});
    for (int r = rows[static_cast<size_t>(j)].first; r <= rows[static_cast<size_t>(j)].last; ++r) {
      ReadRowColours(*source, sy0 + r, sx0, readWidth, line.data());
      for (int i = 0; i < w; ++i)
        for (int c = cols[static_cast<size_t>(i)].first; c <= cols[static_cast<size_t>(i)].last; ++c)
          sums[static_cast<size_t>(i)].Add(line[static_cast<size_t>(c)]);
    }
    for (int i = 0; i < w; ++i) target->SetPixel(y0 + j, sums[static_cast<size_t>(i)].Mean(), x0 + i);
    if (j % 20 == 0) SendProgress(100 * j / h);
  }
  SendEnd();
  return 1;
}

bool ScaleUpByBlocks(int32_t* error, ZDIB* target, int x, int y, const ZDIB* source, int sx0,
                     int sy0, int sx1, int sy1, int factor, ZWin0* progress) {
  ZImageFilter messenger(progress);
  if (!BothHavePixels(&messenger, target, source)) {
    if (error) *error = messenger.m_error;
    return false;
  }
  if (error) *error = 0;
  if (target == source) {
    if (error) *error = 2;
    return false;
  }
  messenger.SendBegin();
  const int rowCount = sy1 - sy0 + 1;
  for (int sy = sy0; sy <= sy1; ++sy) {
    const int top = y + (sy - sy0) * factor;
    for (int sx = sx0; sx <= sx1; ++sx) {
      const COLORREF c = source->GetColor(sx, sy);
      const int left = x + (sx - sx0) * factor;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) target->SetPixel(top + dy, c, left + dx);
    }
    if ((sy - sy0) % 20 == 0) messenger.SendProgress(100 * (sy - sy0) / rowCount);
  }
  messenger.SendEnd();
  return true;
}
