#include "chart/chart_overlay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "canvas/image_planes.h"
#include "chart/bead_drawing.h"
#include "chart/mark_table.h"
#include "foundation/color_math.h"
#include "graphics/device_context.h"
#include "graphics/dib.h"
#include "graphics/memory_dc.h"
#include "graphics/mark_glyphs.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"

namespace {

// More blocks than any view shows at once; past it the cache starts again.
constexpr size_t kMaxCachedBlocks = 8192;

bool Shifted(int index, int parity) { return index % 2 != parity; }

// Raw plane values at positions clamped into the plane (as ZDIB::GetPixel reads them), straight
// from the rows for the depths a chart's planes have.
class PlaneReader {
 public:
  explicit PlaneReader(const ZDIB* plane) : m_plane(plane) {}
  explicit operator bool() const { return m_plane != nullptr; }
  uint32_t At(int x, int y) const {
    if (!m_plane) return 0;
    x = std::clamp(x, 0, m_plane->m_width - 1);
    y = std::clamp(y, 0, m_plane->m_height - 1);
    const uint8_t* row = m_plane->Row(y);
    switch (m_plane->m_bits) {
      case 8: return row[x];
      case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      default: return m_plane->GetPixel(x, y);
    }
  }
  const ZDIB* Plane() const { return m_plane; }

 private:
  const ZDIB* m_plane;
};

struct Planes {
  PlaneReader colour;
  PlaneReader index;
  PlaneReader split;  // may hold no plane

  // Whether a split value (1..4) may stand in row y from column x0 on, for n columns; a quick
  // answer for the 8-bit plane, true for any other.
  bool RowMaySplit(int y, int x0, int n) const {
    const ZDIB* p = split.Plane();
    if (!p || p->m_bits != 8) return p != nullptr;
    const uint8_t* row = p->Row(std::clamp(y, 0, p->m_height - 1));
    const int first = std::clamp(x0, 0, p->m_width - 1), last = std::clamp(x0 + n, 0, p->m_width - 1);
    int x = first;
    // Eight units at a time while they are all 0, as most are.
    for (uint64_t word; x + 8 <= last + 1; x += 8) {
      std::memcpy(&word, row + x, 8);
      if (word != 0) break;
    }
    for (; x <= last; ++x)
      if (row[x] >= 1 && row[x] <= 4) return true;
    return false;
  }
  // No split unit among the four of the bead whose top-left unit is (x, y).
  bool WholeBead(int x, int y) const {
    return !split || (split.At(x, y) == 0 && split.At(x + 1, y) == 0 && split.At(x, y + 1) == 0 &&
                      split.At(x + 1, y + 1) == 0);
  }
};

// Copies a cached block into the target with its top-left corner at (x, y), clipped to the
// target bitmap.
void PutBlock(ZDIB* target, const ZDIB& block, int x, int y) {
  const int bytes = target->m_bits / 8;
  const int first = std::max(0, -x);
  const int last = std::min(block.m_width, target->m_width - x);
  if (last <= first) return;
  const int rowFirst = std::max(0, -y);
  const int rowLast = std::min(block.m_height, target->m_height - y);
  const int n = (last - first) * bytes;
  uint8_t* out = target->Row(y + rowFirst) + (x + first) * bytes;
  const uint8_t* in = block.Row(rowFirst) + first * bytes;
  // Rows are stored bottom-up in both: a row further down lies one stride lower in memory. The
  // rows of a cell are short: copied in words, not through a call each.
  for (int j = rowFirst; j < rowLast; ++j, out -= target->m_stride, in -= block.m_stride) {
    int i = 0;
    for (uint32_t word; i + 4 <= n; i += 4) {
      std::memcpy(&word, in + i, 4);
      std::memcpy(out + i, &word, 4);
    }
    for (; i < n; ++i) out[i] = in[i];
  }
}

// The blocks of one drawing by plane-1 value, so that a cell of a known colour finds its block
// without a lookup in the cache.
class BlockMemo {
 public:
  explicit BlockMemo(ZBeadSpriteCache* cache) : m_cache(cache) {}
  const ZDIB* Get(uint32_t index, COLORREF bead, bool drawBead, bool clothB, int w, int h) {
    Entry& e = m_entries[drawBead ? std::min<uint32_t>(index, 255) : 256][clothB];
    if (!e.block || e.colour != bead || e.w != w || e.h != h) {
      e.block = m_cache->Get(bead, drawBead, clothB, w, h);
      e.colour = bead;
      e.w = w;
      e.h = h;
    }
    return e.block;
  }

 private:
  struct Entry {
    const ZDIB* block = nullptr;
    COLORREF colour = 0;
    int w = 0, h = 0;
  };
  ZBeadSpriteCache* m_cache;
  Entry m_entries[257][2];
};

// The target span of the cells of one bead column (row): its first and last pixel as it lies
// and, for the shifted layout, half a cell back; positions accumulate as the cells advance.
struct CellSpan {
  int unit;     // the image unit of the cell's sample
  int index;    // the bead column (row) index
  int first, last, firstShifted, lastShifted;
};

std::vector<CellSpan> CellSpans(int unit0, int unitsPerCell, double cell, int extent) {
  std::vector<CellSpan> spans;
  int unit = unit0, index = unit0 / unitsPerCell;
  for (double p = 0; p < extent; p += cell, unit += unitsPerCell, ++index) {
    const double shifted = p - cell / 2;
    CellSpan span;
    span.unit = unit;
    span.index = index;
    span.first = static_cast<int>(p);
    span.last = static_cast<int>(std::min(p + cell - 1, static_cast<double>(extent - 1)));
    span.firstShifted = static_cast<int>(shifted);
    span.lastShifted = static_cast<int>(std::min(shifted + cell - 1, static_cast<double>(extent - 1)));
    spans.push_back(span);
  }
  return spans;
}

// Pass 1: every cell gets the cloth sprite, and the bead sprite over it where a whole bead is.
void DrawBeadImage(ZDIB* back, const ZOverlayView& view, const Planes& planes, int w, int h,
                   const ZRect& source, ZBeadSpriteCache* cache) {
  const ZDIB& sheet = *view.sprites;
  if (!sheet.HasPixels() || sheet.m_bits != 8) return;  // the cells keep their colour fills
  if (back->m_bits != 24 && back->m_bits != 32) return;
  const ZSpriteBlock block = GetSpriteBlock(view.magnification, (view.viewFlags & kStitchBeadLook) != 0, view.sheetType);
  const int s = block.size;
  const int u = view.cellSize;
  std::unique_ptr<BlockMemo> memo;
  if (cache) {
    cache->Prepare(sheet, block.x0, block.y0, s, view.cloth, back->m_bits);
    memo = std::make_unique<BlockMemo>(cache);
  }
  const std::vector<CellSpan> columns = CellSpans(source.left, u, u * view.zoomX, w);
  const std::vector<CellSpan> rows = CellSpans(source.top, u, u * view.zoomY, h);
  // The chart's own plane depths are read straight from rows fetched once per bead row.
  const ZDIB* colourPlane = planes.colour.Plane();
  const ZDIB* indexPlane = planes.index.Plane();
  const ZDIB* splitPlane = planes.split.Plane();
  const bool direct = colourPlane->m_bits == 24 && indexPlane->m_bits == 8 && (!splitPlane || splitPlane->m_bits == 8) &&
                      indexPlane->m_width == colourPlane->m_width && indexPlane->m_height == colourPlane->m_height &&
                      (!splitPlane || (splitPlane->m_width == colourPlane->m_width &&
                                       splitPlane->m_height == colourPlane->m_height));
  const int planeW = colourPlane->m_width, planeH = colourPlane->m_height;
  const auto clampX = [planeW](int x) { return std::clamp(x, 0, planeW - 1); };
  const auto clampY = [planeH](int y) { return std::clamp(y, 0, planeH - 1); };
  ::GdiFlush();
  for (const CellSpan& row : rows) {
    const bool rowShifted = view.layout == 2 && Shifted(row.index, view.parity);
    const int iy = row.unit;
    const uint8_t* indexRow = direct ? indexPlane->Row(clampY(iy)) : nullptr;
    const uint8_t* colourRow = direct ? colourPlane->Row(clampY(iy)) : nullptr;
    const uint8_t* splitRow0 = direct && splitPlane ? splitPlane->Row(clampY(iy)) : nullptr;
    const uint8_t* splitRow1 = direct && splitPlane ? splitPlane->Row(clampY(iy + 1)) : nullptr;
    for (const CellSpan& column : columns) {
      const bool columnShifted = view.layout == 1 && Shifted(column.index, view.parity);
      const int tx0 = rowShifted ? column.firstShifted : column.first;
      const int tx1 = rowShifted ? column.lastShifted : column.last;
      const int ty0 = columnShifted ? row.firstShifted : row.first;
      const int ty1 = columnShifted ? row.lastShifted : row.last;
      const int ix = column.unit;
      const bool clothB = (column.index % 2) == (row.index % 2);
      uint32_t index;
      bool drawBead;
      COLORREF bead = 0;
      if (direct) {
        const int x0 = clampX(ix), x1 = clampX(ix + 1);
        index = indexRow[x0];
        drawBead = index != 0 && (!splitRow0 || (splitRow0[x0] == 0 && splitRow0[x1] == 0 && splitRow1[x0] == 0 &&
                                                  splitRow1[x1] == 0));
        if (drawBead) bead = RGB(colourRow[3 * x0 + 2], colourRow[3 * x0 + 1], colourRow[3 * x0]);
      } else {
        index = planes.index.At(ix, iy);
        drawBead = index != 0 && planes.WholeBead(ix, iy);
        if (drawBead) bead = planes.colour.At(ix, iy);
      }
      const ZDIB* cached = nullptr;
      if (memo && tx1 >= tx0 && ty1 >= ty0)
        cached = memo->Get(index, bead, drawBead, clothB, tx1 - tx0 + 1, ty1 - ty0 + 1);
      if (cached) PutBlock(back, *cached, tx0, ty0);
      else
        TintSprite(back, bead, view.cloth, sheet, block.Bead(), clothB ? block.ClothB() : 0, drawBead, tx0, ty0,
                   tx1, ty1, block.x0, block.y0, block.x0 + s - 1, block.y0 + s - 1);
    }
  }
}

// The corners of a bead rectangle: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
struct BeadBox {
  int left, top, right, bottom, cx, cy;

  POINT Corner(int q) const { return POINT{(q & 1) ? right : left, (q & 2) ? bottom : top}; }
  // The point next to the centre toward corner q.
  POINT NearCentre(int q) const { return POINT{(q & 1) ? cx + 1 : cx - 1, (q & 2) ? cy + 1 : cy - 1}; }
};

void FillQuadrant(ZDC* dc, ZBrush& cloth, const BeadBox& box, int q) {
  const POINT corner = box.Corner(q);
  dc->SelectObject(&cloth);
  dc->FillRect(std::min<int>(corner.x, box.cx), std::min<int>(corner.y, box.cy), std::max<int>(corner.x, box.cx),
               std::max<int>(corner.y, box.cy));
}

// Pass 2: the split units, by their plane-2 value.
void DrawSplitUnits(ZDC* dc, const ZOverlayView& view, const Planes& planes, int w, int h,
                    const ZRect& source, bool beadImage) {
  if (!planes.split) return;
  const double cellW = view.cellSize * view.zoomX, cellH = view.cellSize * view.zoomY;
  ZBrush cloth(view.cloth);
  int beadTop = 0;
  int uy = source.top;
  const int columns = static_cast<int>(w / view.zoomX) + 2;
  for (double y = 0; y <= h; y += view.zoomY, ++uy) {
    if (uy % 2 == 0) beadTop = static_cast<int>(y);
    if (!planes.RowMaySplit(uy, source.left, columns)) continue;
    int beadLeft = 0;
    int ux = source.left;
    for (double x = 0; x <= w; x += view.zoomX, ++ux) {
      if (ux % 2 == 0) beadLeft = static_cast<int>(x);
      const uint32_t n = planes.split.At(ux, uy);
      if (n < 1 || n > 4) continue;
      BeadBox box;
      box.left = beadLeft;
      box.top = beadTop;
      box.right = box.left + static_cast<int>(cellW) - 1;
      box.bottom = box.top + static_cast<int>(cellH) - 1;
      box.cx = box.left + (std::abs(box.right - box.left) + 1) / 2;
      box.cy = box.top + (std::abs(box.bottom - box.top) + 1) / 2;
      const int q = (ux % 2) | ((uy % 2) << 1);
      const COLORREF colour = planes.colour.At(ux, uy);
      ZBrush unitBrush(colour);
      dc->SelectObject(&unitBrush);
      const POINT corner = box.Corner(q);
      if (beadImage) {
        if (n == 1) {
          ZPen pen(2, colour);
          dc->SelectObject(&pen);
          DrawShadedCross(dc, colour, 0, static_cast<int>(x), static_cast<int>(y),
                          static_cast<int>(x + view.zoomX - 1), static_cast<int>(y + view.zoomY - 1));
          dc->DeselectSlot(kSlotPen);
        } else if (n == 3) {
          for (int k = 0; k < 4; ++k) {
            if (k == 3 - q) continue;  // the corner opposite the unit's quadrant
            const POINT p = box.Corner(k);
            DrawShadedOrPlainLine(dc, colour, 1, p.x, p.y, box.cx, box.cy);
          }
        } else {
          DrawShadedOrPlainLine(dc, colour, 1, corner.x, corner.y, box.cx, box.cy);
        }
      } else if (n == 3) {
        dc->FillCornerTriangle(q + 1, box.left, box.top, box.right, box.bottom);
      } else if (n == 2 || n == 4) {
        FillQuadrant(dc, cloth, box, q);
        ZPen pen(2, colour);
        dc->SelectObject(&pen);
        if (n == 2) {
          const POINT from = box.NearCentre(q);
          dc->DrawLine(from.x, from.y, corner.x, corner.y);
        } else {
          dc->DrawLine(corner.x, corner.y, box.cx, box.cy);
        }
        dc->DeselectSlot(kSlotPen);
      }
      dc->DeselectSlot(kSlotBrush);
    }
  }
}

// Draws marks on one DC: the glyph context (monospace set, only its mark painter is used) and
// the serif text context, made once for a mark box.
class MarkWriter {
 public:
  MarkWriter(ZDC* dc, int markW, int markH)
      : m_dc(dc), m_markW(markW), m_markH(markH), m_glyphs(dc), m_text(dc), m_white(1, 0xFFFFFF), m_black(1, 0) {
    m_glyphs.m_faceSetNumber = 2;
    m_glyphs.SetPixelHeight(markH);
    m_glyphs.EnsureMarkPainter();
    m_text.m_faceSetNumber = 1;
    m_text.SetPixelHeight(markH - 2);
  }
  ~MarkWriter() { m_dc->DeselectSlot(kSlotPen); }

  // (x, y): the glyph's top-left corner for a vector glyph, the text origin and baseline for
  // any other mark.
  void Draw(const ZStitchMark& mark, COLORREF textColour, int x, int y) {
    ::SetTextColor(m_dc->Hdc(), textColour);
    m_dc->SelectObject(textColour == 0xFFFFFF ? &m_white : &m_black);
    if (mark.fontKind == kMarkFontGlyph) {
      m_glyphs.m_painter->SetCellSize(m_markW, m_markH);
      m_glyphs.m_painter->DrawGlyph(mark.code | 0x2000, x, y);
      return;
    }
    const ZCodedChar c = MarkCharacter(mark.code, mark.fontKind);
    ZStr one;
    one.AppendChar(c.value, c.code);
    DrawStyledText(m_dc, x, y, one, &m_text, true);
  }

 private:
  ZDC* m_dc;
  int m_markW, m_markH;
  ZTextContext m_glyphs;
  ZTextContext m_text;
  ZPen m_white, m_black;
};

// Writes a stamp with its point at (x, y), clipped to the target as drawing is, when it is
// opaque or every pixel it changes inside the target holds the bead colour; false (nothing
// written) otherwise.
bool PutStamp(ZDIB* target, const ZMarkStampCache::Stamp& stamp, int x, int y, COLORREF bead) {
  const int bpp = stamp.bytesPerPixel;
  if (bpp != target->m_bits / 8) return false;
  const uint8_t b = GetBValue(bead), g = GetGValue(bead), r = GetRValue(bead);
  // The part of a run inside the target: its first pixel and count, none when empty.
  const auto clip = [&](const ZMarkStampCache::Run& run, int* first, int* n) {
    const int ty = y + run.dy, tx = x + run.dx;
    if (ty < 0 || ty >= target->m_height) return false;
    *first = std::max(0, -tx);
    *n = std::min<int>(run.n, target->m_width - tx) - *first;
    return *n > 0;
  };
  int first = 0, n = 0;
  if (!stamp.opaque) {
    for (const ZMarkStampCache::Run& run : stamp.runs) {
      if (!clip(run, &first, &n)) continue;
      const uint8_t* p = target->Row(y + run.dy) + (x + run.dx + first) * bpp;
      for (int i = 0; i < n; ++i, p += bpp)
        if (p[0] != b || p[1] != g || p[2] != r) return false;
    }
  }
  for (const ZMarkStampCache::Run& run : stamp.runs)
    if (clip(run, &first, &n))
      std::memcpy(target->Row(y + run.dy) + (x + run.dx + first) * bpp, stamp.bytes.data() + run.at + first * bpp,
                  static_cast<size_t>(n) * bpp);
  return true;
}

// The stamps of one drawing by plane-1 value.
class StampMemo {
 public:
  explicit StampMemo(ZMarkStampCache* cache) : m_cache(cache) {}
  const ZMarkStampCache::Stamp* Get(uint32_t index, const ZStitchMark& mark, COLORREF bead, int markW, int markH,
                                    int bits) {
    Entry& e = m_entries[std::min<uint32_t>(index, 255)];
    if (!e.made || !(e.mark == mark) || e.bead != bead) {
      e.stamp = m_cache->Get(mark, bead, markW, markH, bits);
      e.mark = mark;
      e.bead = bead;
      e.made = true;
    }
    return e.stamp;
  }

 private:
  struct Entry {
    bool made = false;
    ZStitchMark mark;
    COLORREF bead = 0;
    const ZMarkStampCache::Stamp* stamp = nullptr;
  };
  ZMarkStampCache* m_cache;
  Entry m_entries[256];
};

// Pass 3: each whole bead's mark, half a cell lower (further right) in a shifted column (row).
void DrawMarks(ZDC* dc, ZDIB* back, const ZOverlayView& view, const Planes& planes, int w, int h,
               const ZRect& source, ZMarkStampCache* stamps) {
  if (!view.marks) return;
  const int u = view.cellSize;
  const double cellW = u * view.zoomX, cellH = u * view.zoomY;
  const int markW = MarkBoxSide(cellW), markH = MarkBoxSide(cellH);
  // Stamps stand for GDI drawing on a 24- or 32-bit bitmap only.
  if ((back->m_bits != 24 && back->m_bits != 32) || dc->Gdiplus()) stamps = nullptr;
  MarkWriter writer(dc, markW, markH);
  std::unique_ptr<StampMemo> memo;
  if (stamps) memo = std::make_unique<StampMemo>(stamps);
  ::GdiFlush();
  int iy = source.top;
  for (double y = 0; y <= h; y += cellH, iy += u) {
    int ix = source.left;
    for (double x = 0; x <= w; x += cellW, ix += u) {
      const int dy = view.layout == 1 && Shifted(ix / u, view.parity) ? 1 : 0;
      const int dx = view.layout == 2 && Shifted(iy / u, view.parity) ? 1 : 0;
      const int col = ix + dx, row = iy + dy;
      const uint32_t index = planes.index.At(col, row);
      if (index == 0 || planes.split.At(col, row) != 0) continue;
      const COLORREF colour = planes.colour.At(col, row);
      if (planes.colour.At(col + 1, row) != colour || planes.colour.At(col, row + 1) != colour ||
          planes.colour.At(col + 1, row + 1) != colour)
        continue;
      ZStitchMark mark;
      COLORREF textColour = 0;
      view.marks->GetEntryMark(static_cast<int32_t>(index), colour, &mark, &textColour);
      const bool glyph = mark.fontKind == kMarkFontGlyph;
      const int px = static_cast<int>(dx * cellW * 0.5 + x + (glyph ? 2 : 3));
      const int py = static_cast<int>(dy * cellH * 0.5 + y + (glyph ? 2 : markH - 1));
      if (memo) {
        const ZMarkStampCache::Stamp* stamp = memo->Get(index, mark, colour, markW, markH, back->m_bits);
        if (stamp && stamp->usable && PutStamp(back, *stamp, px, py, colour)) continue;
      }
      writer.Draw(mark, textColour, px, py);
      ::GdiFlush();
    }
  }
}

}  // namespace

int ChooseOverlayMode(const ZOverlayView& view) {
  if ((view.viewFlags & kStitchBeadImage) && view.magnification >= 2) return kOverlayBeadImage;
  if ((view.viewFlags & kStitchShowMarks) && view.zoomX > 2.0 && view.zoomY > 2.0) return kOverlayMarks;
  return kOverlayNone;
}

ZBeadSpriteCache::ZBeadSpriteCache() = default;
ZBeadSpriteCache::~ZBeadSpriteCache() = default;

void ZBeadSpriteCache::Clear() { m_blocks.clear(); }

void ZBeadSpriteCache::Prepare(const ZDIB& sheet, int x0, int y0, int size, COLORREF cloth, int targetBits) {
  const Context context{&sheet, x0, y0, size, targetBits, cloth};
  if (!(context == m_context) || m_blocks.size() >= kMaxCachedBlocks) Clear();
  m_context = context;
}

const ZDIB* ZBeadSpriteCache::Get(COLORREF bead, bool drawBead, bool clothB, int w, int h) {
  const Context& c = m_context;
  if (!c.sheet || w <= 0 || h <= 0 || w >= 4096 || h >= 4096) return nullptr;
  const uint64_t key = (static_cast<uint64_t>(drawBead ? bead & 0xFFFFFF : 0) << 26) |
                       (static_cast<uint64_t>(drawBead) << 25) | (static_cast<uint64_t>(clothB) << 24) |
                       (static_cast<uint64_t>(w) << 12) | static_cast<uint64_t>(h);
  auto found = m_blocks.find(key);
  if (found != m_blocks.end()) return found->second.get();
  auto block = std::make_unique<ZDIB>(false);
  if (!block->AllocStorage(c.bits, w, h)) return nullptr;
  TintSprite(block.get(), bead, c.cloth, *c.sheet, 2 * (c.size + 1), clothB ? c.size + 1 : 0, drawBead, 0, 0,
             w - 1, h - 1, c.x0, c.y0, c.x0 + c.size - 1, c.y0 + c.size - 1);
  const ZDIB* made = block.get();
  m_blocks.emplace(key, std::move(block));
  return made;
}

// ---- Mark stamps ----------------------------------------------------------------------------

struct ZMarkStampCache::Scratch {
  int side = 0;
  int bits = 0;
  ZMemDC dc;
  ZDIB dib{true};
};

ZMarkStampCache::ZMarkStampCache() = default;
ZMarkStampCache::~ZMarkStampCache() = default;

size_t ZMarkStampCache::KeyHash::operator()(const Key& k) const {
  uint64_t h = static_cast<uint32_t>(k.code) * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<uint64_t>(k.bead) << 20) ^ (static_cast<uint64_t>(k.fontKind) << 8);
  h ^= (static_cast<uint64_t>(k.markW) << 44) ^ (static_cast<uint64_t>(k.markH) << 54) ^ static_cast<uint64_t>(k.bits);
  return static_cast<size_t>(h ^ (h >> 29));
}

const ZMarkStampCache::Stamp* ZMarkStampCache::Get(const ZStitchMark& mark, COLORREF bead, int markW, int markH,
                                                   int targetBits) {
  if (markW <= 0 || markH <= 0 || markW > 1000 || markH > 1000) return nullptr;
  const Key key{mark.code, mark.fontKind, bead, static_cast<int16_t>(markW), static_cast<int16_t>(markH),
                static_cast<int8_t>(targetBits)};
  auto found = m_stamps.find(key);
  if (found != m_stamps.end()) return &found->second;
  if (m_stamps.size() >= kMaxCachedBlocks) m_stamps.clear();

  // The mark drawn on the bead colour with a margin of two mark boxes all round.
  const int m = std::max(markW, markH);
  const int side = 3 * m + 8;
  if (!m_scratch || m_scratch->side != side || m_scratch->bits != targetBits) {
    m_scratch.reset();
    auto scratch = std::make_unique<Scratch>();
    scratch->side = side;
    scratch->bits = targetBits;
    if (!scratch->dc.CreateCompatible(nullptr) || !scratch->dib.CreateOnDC(&scratch->dc, targetBits, side, side))
      return nullptr;
    scratch->dc.KeepBitmap(&scratch->dib);
    m_scratch = std::move(scratch);
  }
  ZDIB& dib = m_scratch->dib;
  dib.Fill(bead);
  const bool glyph = mark.fontKind == kMarkFontGlyph;
  const int ox = m + 4, oy = m + 4 + (glyph ? 0 : markH);
  {
    MarkWriter writer(&m_scratch->dc, markW, markH);
    writer.Draw(mark, ContrastColor(bead), ox, oy);
  }
  ::GdiFlush();
  Stamp stamp;
  stamp.usable = true;
  stamp.opaque = glyph;
  stamp.bytesPerPixel = targetBits / 8;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side;) {
      if (dib.GetPixel(x, y) == bead) {
        ++x;
        continue;
      }
      Run run{static_cast<int16_t>(y - oy), static_cast<int16_t>(x - ox), 0, static_cast<uint32_t>(stamp.bytes.size())};
      for (; x < side && dib.GetPixel(x, y) != bead; ++x, ++run.n) {
        if (x == 0 || y == 0 || x == side - 1 || y == side - 1) stamp.usable = false;
        const uint8_t* p = dib.Row(y) + x * stamp.bytesPerPixel;
        stamp.bytes.insert(stamp.bytes.end(), p, p + stamp.bytesPerPixel);
      }
      stamp.runs.push_back(run);
    }
  }
  return &m_stamps.emplace(key, std::move(stamp)).first->second;
}

void DrawChartOverlay(ZDC* dc, ZDIB* backBuffer, const ZOverlayView& view, const ZRect& dest,
                      const ZRect& source, ZOverlayCache* cache) {
  if (!dc || !backBuffer || !view.image || view.cellSize <= 0 || !(view.zoomX > 0) || !(view.zoomY > 0)) return;
  const Planes planes{PlaneReader(view.image->PixelPlane(0)), PlaneReader(view.image->PixelPlane(1)),
                      PlaneReader(view.image->PixelPlane(2))};
  if (!planes.colour || !planes.index) return;
  const int mode = ChooseOverlayMode(view);
  if (mode == kOverlayNone) return;
  const int w = std::abs(dest.right - dest.left) + 1;
  const int h = std::abs(dest.bottom - dest.top) + 1;
  if (mode == kOverlayBeadImage && view.sprites)
    DrawBeadImage(backBuffer, view, planes, w, h, source, cache ? &cache->beads : nullptr);
  DrawSplitUnits(dc, view, planes, w, h, source, mode == kOverlayBeadImage);
  if (mode == kOverlayMarks) DrawMarks(dc, backBuffer, view, planes, w, h, source, cache ? &cache->marks : nullptr);
  ::GdiFlush();
}
