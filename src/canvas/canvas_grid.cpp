#include "canvas/canvas_grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/dib.h"
#include "graphics/raster.h"

namespace {

int Floor(double v) { return static_cast<int>(std::floor(v)); }

// A 32-bit pixel as the bitmap stores it.
uint32_t Stored32(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The lines of the grid. Full-width horizontal lines all start at x = 0, so in a 32-bit
// buffer (the canvas's back buffer) each kind is one prepared row copied in: the same pixels
// as the raster primitives give.
class Lines {
 public:
  Lines(ZDIB* buffer, int width, int height) : m_buffer(buffer), m_width(width), m_height(height) {
    m_rows = buffer->m_bits == 32 && buffer->m_pixels;
  }
  void Full(bool horizontal, int at) {
    if (!horizontal) DrawDibDottedVLine(0, at, m_buffer, m_height, kGridLight, kGridDot);
    else if (!CopyRow(at, 1, kGridDot)) DrawDibDottedHLine(0, at, m_buffer, m_width, kGridLight, kGridDot);
  }
  void Segment(bool horizontal, int at, int from, int to) {
    if (horizontal) DrawDibDottedHLine(from, at, m_buffer, to, kGridLight, kGridDot);
    else DrawDibDottedVLine(from, at, m_buffer, to, kGridLight, kGridDot);
  }
  void Dashed(bool horizontal, int at, uint32_t second) {
    if (!horizontal) DrawDibDashedVLine(0, at, m_buffer, m_height, kGridLight, second);
    else if (!CopyRow(at, 2, second)) DrawDibDashedHLine(0, at, m_buffer, m_width, kGridLight, second);
  }
  // All full vertical lines at once, row by row: they share their dots' phase.
  void FullVerticals(const std::vector<int>& xs) {
    if (!m_rows) {
      for (int x : xs) Full(false, x);
      return;
    }
    const uint32_t light = Stored32(kGridLight), dot = Stored32(kGridDot);
    const int rows = std::min(m_height, m_buffer->m_height - 1);
    for (int y = 0; y <= rows; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(m_buffer->Row(y));
      const uint32_t value = (y & 1) ? dot : light;
      for (int x : xs)
        if (x >= 0 && x < m_buffer->m_width) row[x] = value;
    }
  }

 private:
  // The row `at` from x = 0 to the width in light pixels and `second` where the offset has the
  // phase bit set; false when the buffer is not written directly.
  bool CopyRow(int at, unsigned phaseBit, uint32_t second) {
    if (!m_rows) return false;
    if (at < 0 || at >= m_buffer->m_height) return true;
    const int n = std::min(m_width, m_buffer->m_width - 1) + 1;
    if (n <= 0) return true;
    std::vector<uint32_t>& pattern = m_patterns[phaseBit == 1 ? 0 : second == kGridMarked ? 1 : 2];
    if (static_cast<int>(pattern.size()) != n) {
      pattern.resize(static_cast<size_t>(n));
      const uint32_t a = Stored32(kGridLight), b = Stored32(second);
      for (int x = 0; x < n; ++x) pattern[x] = (static_cast<unsigned>(x) & phaseBit) ? b : a;
    }
    std::copy(pattern.begin(), pattern.end(), reinterpret_cast<uint32_t*>(m_buffer->Row(at)));
    return true;
  }

  ZDIB* m_buffer;
  int m_width, m_height;  // the last buffer column and row
  bool m_rows = false;
  std::vector<uint32_t> m_patterns[3];  // dotted, dashed green, dashed grey
};

}  // namespace

void DrawCanvasGrid(ZDIB* buffer, int width, int height, int x0, int y0, const ZGridView& v) {
  if (!buffer) return;
  const int s = v.cellSize > 0 ? v.cellSize : 1;
  const double cw = s * v.zoomX, ch = s * v.zoomY;
  const int c0 = x0 / s, r0 = y0 / s;
  // A composed rectangle that starts inside a cell has its first line one image pixel before.
  const double ox = x0 % s ? -v.zoomX : 0.0, oy = y0 % s ? -v.zoomY : 0.0;
  Lines lines(buffer, width, height);

  // Full lines: both ways in the square layout, vertical ones in layout 1, horizontal in 2.
  if (v.layout != 1)
    for (int k = 0; Floor(oy + k * ch) <= height; ++k) lines.Full(true, Floor(oy + k * ch));
  if (v.layout != 2) {
    std::vector<int> xs;
    for (int k = 0; Floor(ox + k * cw) <= width; ++k) xs.push_back(Floor(ox + k * cw));
    lines.FullVerticals(xs);
  }

  // Broken lines every half cell: at each step only the cells whose tops (left edges) lie there.
  if (v.layout == 1 || v.layout == 2) {
    const bool horizontal = v.layout == 1;
    const double step = horizontal ? ch : cw, cell = horizontal ? cw : ch;
    const double start = horizontal ? oy : ox;
    const int limit = horizontal ? height : width, extent = horizontal ? width : height;
    int stepCounter = (horizontal ? c0 : r0) % 2 != v.parity ? 1 : 0;
    for (int k = 0; Floor(start + k * step / 2) <= limit; ++k, ++stepCounter) {
      const int at = Floor(start + k * step / 2);
      int cellCounter = stepCounter % 2 != v.parity ? 1 : 0;
      for (int j = 0; static_cast<int>(j * cell) <= extent; ++j, ++cellCounter)
        if (cellCounter % 2 == v.parity)
          lines.Segment(horizontal, at, static_cast<int>(j * cell), static_cast<int>(j * cell + cell - 1));
    }
  }

  // Emphasised lines: a marked row or column in green, else every tenth in grey.
  const bool marks = (v.rulerOptions & kRulerShowMarks) != 0;
  const bool tenth = (v.rulerOptions & kRulerEmphasiseTenth) != 0;
  const bool centred = (v.rulerOptions & kRulerCountFromCentre) != 0;
  for (int axis = 0; axis < 2; ++axis) {
    const bool horizontal = axis == 0;
    const uint8_t* marked = horizontal ? v.rowMarks : v.columnMarks;
    const int pixels = horizontal ? v.image.h : v.image.w;
    const int first = horizontal ? r0 : c0;
    const int centre = centred ? pixels / s / 2 : 0;
    const double step = horizontal ? ch : cw, start = horizontal ? oy : ox;
    const int limit = horizontal ? height : width;
    for (int k = 0; Floor(start + k * step) <= limit; ++k) {
      const int at = Floor(start + k * step);
      const int index = first + k;
      if (marked && marks && marked[std::clamp(index, 0, pixels)])
        lines.Dashed(horizontal, at, kGridMarked);
      else if (tenth && (index - centre) % 10 == 0)
        lines.Dashed(horizontal, at, kGridTenth);
    }
  }
}
