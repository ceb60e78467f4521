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
#include "graphics/mark_glyphs.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"

namespace {

// More blocks than any view shows at once; past it the cache starts again.
constexpr size_t kMaxCachedBlocks = 8192;

bool Shifted(int index, int parity) { return index % 2 != parity; }

struct Planes {
  const ZDIB* colour;
  const ZDIB* index;
  const ZDIB* split;  // may be null

  uint32_t Split(int x, int y) const { return split ? split->GetPixel(x, y) : 0; }
  // No split unit among the four of the bead whose top-left unit is (x, y).
  bool WholeBead(int x, int y) const {
    return !split || (split->GetPixel(x, y) == 0 && split->GetPixel(x + 1, y) == 0 &&
                      split->GetPixel(x, y + 1) == 0 && split->GetPixel(x + 1, y + 1) == 0);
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
  for (int j = rowFirst; j < rowLast; ++j)
    std::memcpy(target->Row(y + j) + (x + first) * bytes, block.Row(j) + first * bytes,
                static_cast<size_t>(last - first) * bytes);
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
  const double cellW = u * view.zoomX, cellH = u * view.zoomY;
  ::GdiFlush();
  int r = source.top / u;
  int iy = source.top;
  for (double y = 0; y < h; y += cellH, iy += u, ++r) {
    int c = source.left / u;
    int ix = source.left;
    for (double x = 0; x < w; x += cellW, ix += u, ++c) {
      double px = x, py = y;
      if (view.layout == 1 && Shifted(c, view.parity)) py -= cellH / 2;
      if (view.layout == 2 && Shifted(r, view.parity)) px -= cellW / 2;
      const double fx = std::min(px + cellW - 1, static_cast<double>(w - 1));
      const double fy = std::min(py + cellH - 1, static_cast<double>(h - 1));
      const int tx0 = static_cast<int>(px), ty0 = static_cast<int>(py);
      const int tx1 = static_cast<int>(fx), ty1 = static_cast<int>(fy);
      const bool clothB = (c % 2) == (r % 2);
      const bool drawBead = planes.index->GetPixel(ix, iy) != 0 && planes.WholeBead(ix, iy);
      const COLORREF bead = drawBead ? planes.colour->GetPixel(ix, iy) : 0;
      const int clothOffset = clothB ? block.ClothB() : 0;
      const ZDIB* cached = nullptr;
      if (cache && tx1 >= tx0 && ty1 >= ty0)
        cached = cache->Get(sheet, block.x0, block.y0, s, view.cloth, back->m_bits, bead, drawBead, clothB,
                            tx1 - tx0 + 1, ty1 - ty0 + 1);
      if (cached) PutBlock(back, *cached, tx0, ty0);
      else
        TintSprite(back, bead, view.cloth, sheet, block.Bead(), clothOffset, drawBead, tx0, ty0, tx1, ty1,
                   block.x0, block.y0, block.x0 + s - 1, block.y0 + s - 1);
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
  for (double y = 0; y <= h; y += view.zoomY, ++uy) {
    if (uy % 2 == 0) beadTop = static_cast<int>(y);
    int beadLeft = 0;
    int ux = source.left;
    for (double x = 0; x <= w; x += view.zoomX, ++ux) {
      if (ux % 2 == 0) beadLeft = static_cast<int>(x);
      const uint32_t n = planes.Split(ux, uy);
      if (n < 1 || n > 4) continue;
      BeadBox box;
      box.left = beadLeft;
      box.top = beadTop;
      box.right = box.left + static_cast<int>(cellW) - 1;
      box.bottom = box.top + static_cast<int>(cellH) - 1;
      box.cx = box.left + (std::abs(box.right - box.left) + 1) / 2;
      box.cy = box.top + (std::abs(box.bottom - box.top) + 1) / 2;
      const int q = (ux % 2) | ((uy % 2) << 1);
      const COLORREF colour = planes.colour->GetPixel(ux, uy);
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

// Pass 3: each whole bead's mark, half a cell lower (further right) in a shifted column (row).
void DrawMarks(ZDC* dc, const ZOverlayView& view, const Planes& planes, int w, int h, const ZRect& source) {
  if (!view.marks) return;
  const int u = view.cellSize;
  const double cellW = u * view.zoomX, cellH = u * view.zoomY;
  const int markW = MarkBoxSide(cellW), markH = MarkBoxSide(cellH);
  ZTextContext glyphs(dc);
  glyphs.m_faceSetNumber = 2;
  glyphs.SetPixelHeight(markH);
  glyphs.EnsureMarkPainter();
  ZTextContext text(dc);
  text.m_faceSetNumber = 1;
  text.SetPixelHeight(markH - 2);
  ZPen white(1, 0xFFFFFF), black(1, 0x000000);
  int iy = source.top;
  for (double y = 0; y <= h; y += cellH, iy += u) {
    int ix = source.left;
    for (double x = 0; x <= w; x += cellW, ix += u) {
      const int dy = view.layout == 1 && Shifted(ix / u, view.parity) ? 1 : 0;
      const int dx = view.layout == 2 && Shifted(iy / u, view.parity) ? 1 : 0;
      const int col = ix + dx, row = iy + dy;
      const uint32_t index = planes.index->GetPixel(col, row);
      if (index == 0 || planes.Split(col, row) != 0) continue;
      const COLORREF colour = planes.colour->GetPixel(col, row);
      if (planes.colour->GetPixel(col + 1, row) != colour || planes.colour->GetPixel(col, row + 1) != colour ||
          planes.colour->GetPixel(col + 1, row + 1) != colour)
        continue;
      ZStitchMark mark;
      COLORREF textColour = 0;
      view.marks->GetEntryMark(static_cast<int32_t>(index), colour, &mark, &textColour);
      ::SetTextColor(dc->Hdc(), textColour);
      dc->SelectObject(textColour == 0xFFFFFF ? &white : &black);
      if (mark.fontKind == kMarkFontGlyph) {
        glyphs.m_painter->SetCellSize(markW, markH);
        glyphs.m_painter->DrawGlyph(mark.code | 0x2000, static_cast<int>(dx * cellW * 0.5 + x + 2),
                                    static_cast<int>(dy * cellH * 0.5 + y + 2));
      } else {
        const ZCodedChar c = MarkCharacter(mark.code, mark.fontKind);
        ZStr one;
        one.AppendChar(c.value, c.code);
        DrawStyledText(dc, static_cast<int>(dx * cellW * 0.5 + x + 3),
                       static_cast<int>(dy * cellH * 0.5 + y + markH - 1), one, &text, true);
      }
    }
  }
  dc->DeselectSlot(kSlotPen);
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

const ZDIB* ZBeadSpriteCache::Get(const ZDIB& sheet, int x0, int y0, int size, COLORREF cloth, int targetBits,
                                  COLORREF bead, bool drawBead, bool clothB, int w, int h) {
  const Context context{&sheet, x0, y0, size, targetBits, cloth};
  if (!(context == m_context)) {
    Clear();
    m_context = context;
  }
  if (w <= 0 || h <= 0 || w >= 4096 || h >= 4096) return nullptr;
  const uint64_t key = (static_cast<uint64_t>(drawBead ? bead & 0xFFFFFF : 0) << 26) |
                       (static_cast<uint64_t>(drawBead) << 25) | (static_cast<uint64_t>(clothB) << 24) |
                       (static_cast<uint64_t>(w) << 12) | static_cast<uint64_t>(h);
  auto found = m_blocks.find(key);
  if (found != m_blocks.end()) return found->second.get();
  if (m_blocks.size() >= kMaxCachedBlocks) Clear();
  auto block = std::make_unique<ZDIB>(false);
  if (!block->AllocStorage(targetBits, w, h)) return nullptr;
  TintSprite(block.get(), bead, cloth, sheet, 2 * (size + 1), clothB ? size + 1 : 0, drawBead, 0, 0, w - 1, h - 1,
             x0, y0, x0 + size - 1, y0 + size - 1);
  const ZDIB* made = block.get();
  m_blocks.emplace(key, std::move(block));
  return made;
}

void DrawChartOverlay(ZDC* dc, ZDIB* backBuffer, const ZOverlayView& view, const ZRect& dest,
                      const ZRect& source, ZBeadSpriteCache* cache) {
  if (!dc || !backBuffer || !view.image || view.cellSize <= 0 || !(view.zoomX > 0) || !(view.zoomY > 0)) return;
  const Planes planes{view.image->PixelPlane(0), view.image->PixelPlane(1), view.image->PixelPlane(2)};
  if (!planes.colour || !planes.index) return;
  const int mode = ChooseOverlayMode(view);
  if (mode == kOverlayNone) return;
  const int w = std::abs(dest.right - dest.left) + 1;
  const int h = std::abs(dest.bottom - dest.top) + 1;
  if (mode == kOverlayBeadImage && view.sprites) DrawBeadImage(backBuffer, view, planes, w, h, source, cache);
  DrawSplitUnits(dc, view, planes, w, h, source, mode == kOverlayBeadImage);
  if (mode == kOverlayMarks) DrawMarks(dc, view, planes, w, h, source);
  ::GdiFlush();
}
