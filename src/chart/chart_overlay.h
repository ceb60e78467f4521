// The chart view's overlay over the canvas's colour cells, in three passes: a bead image that
// covers every cell with a tinted bead or cloth sprite, the split units (plane 2), and the
// marks in a contrasting colour. It draws into the canvas's back buffer through its memory DC;
// the chart view hands it what it reads of itself (ZOverlayView), so that it also draws on any
// 24- or 32-bit memory bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "foundation/geometry.h"
#include "platform/win32.h"

class ZADIB;
class ZDC;
class ZDIB;
class ZStitch_MarkTable;

// View flags of the chart view.
enum : uint16_t {
  kStitchShowMarks = 0x0002,
  kStitchBeadImage = 0x0004,
  kStitchBeadLook = 0x0008,  // the bead sprites instead of the stitch sprites of the sheet type
};

struct ZOverlayView {
  const ZADIB* image = nullptr;
  double zoomX = 1.0;
  double zoomY = 1.0;
  int cellSize = 2;   // units per bead
  int layout = 0;     // 0 square, 1 Peyote(V), 2 Peyote(H)
  int parity = 0;
  COLORREF cloth = 0xFFFFFF;
  uint16_t viewFlags = kStitchShowMarks;
  int magnification = 1;
  int sheetType = 0;
  const ZDIB* sprites = nullptr;
  const ZStitch_MarkTable* marks = nullptr;
};

enum : int { kOverlayNone = 0, kOverlayBeadImage = 1, kOverlayMarks = 2 };
// Bead image with view flag 4 at magnification 2 or more; otherwise marks with view flag 2
// when both zooms exceed 2.0; otherwise nothing.
int ChooseOverlayMode(const ZOverlayView& view);

// Tinted cells kept between paints: one block per (bead colour or none, cloth sprite, cell
// size), each exactly what TintSprite writes for that cell. It empties itself when the sheet,
// the sprite block, the cloth colour or the target depth change.
class ZBeadSpriteCache {
 public:
  ZBeadSpriteCache();
  ~ZBeadSpriteCache();

  // The block of a cell of w x h pixels; null when it cannot be made.
  const ZDIB* Get(const ZDIB& sheet, int x0, int y0, int size, COLORREF cloth, int targetBits,
                  COLORREF bead, bool drawBead, bool clothB, int w, int h);
  void Clear();
  size_t Count() const { return m_blocks.size(); }

  ZBeadSpriteCache(const ZBeadSpriteCache&) = delete;
  ZBeadSpriteCache& operator=(const ZBeadSpriteCache&) = delete;

 private:
  struct Context {
    const void* sheet = nullptr;
    int x0 = -1, y0 = -1, size = -1, bits = 0;
    COLORREF cloth = 0;
    bool operator==(const Context&) const = default;
  };
  Context m_context;
  std::unordered_map<uint64_t, std::unique_ptr<ZDIB>> m_blocks;
};

// The overlay of the destination rectangle (back-buffer pixels, from (0, 0)) whose top-left
// cell is the source rectangle's corner (image units, a multiple of the cell size). Nothing is
// drawn without an image with planes 0 and 1. `cache` may be null: every cell is then tinted
// where it lies.
void DrawChartOverlay(ZDC* dc, ZDIB* backBuffer, const ZOverlayView& view, const ZRect& dest,
                      const ZRect& source, ZBeadSpriteCache* cache);
