// The chart view's overlay over the canvas's colour cells, in three passes: a bead image that
// covers every cell with a tinted bead or cloth sprite, the split units (plane 2), and the
// marks in a contrasting colour. It draws into the canvas's back buffer through its memory DC;
// the chart view hands it what it reads of itself (ZOverlayView), so that it also draws on any
// 24- or 32-bit memory bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "chart/mark_table.h"

#include "foundation/geometry.h"
#include "platform/win32.h"

class ZADIB;
class ZDC;
class ZDIB;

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
// size), each exactly what TintSprite writes for that cell. Prepare starts a drawing: it empties
// the cache when the sheet, the sprite block, the cloth colour or the target depth changed (or
// when it grew beyond what any view needs); blocks stay valid until the next Prepare.
class ZBeadSpriteCache {
 public:
  ZBeadSpriteCache();
  ~ZBeadSpriteCache();

  void Prepare(const ZDIB& sheet, int x0, int y0, int size, COLORREF cloth, int targetBits);
  // The block of a cell of w x h pixels; null when it cannot be made.
  const ZDIB* Get(COLORREF bead, bool drawBead, bool clothB, int w, int h);
  void Clear();
  size_t Count() const { return m_blocks.size(); }

  ZBeadSpriteCache(const ZBeadSpriteCache&) = delete;
  ZBeadSpriteCache& operator=(const ZBeadSpriteCache&) = delete;

 private:
  struct Context {
    const ZDIB* sheet = nullptr;
    int x0 = -1, y0 = -1, size = -1, bits = 0;
    COLORREF cloth = 0;
    bool operator==(const Context&) const = default;
  };
  Context m_context;
  std::unordered_map<uint64_t, std::unique_ptr<ZDIB>> m_blocks;
};

// Marks drawn once per (mark, bead colour, mark box) on a scratch bitmap of the bead colour and
// kept as the runs of pixels they changed, in the target's pixel form. A vector glyph is an
// opaque drawing: its stamp goes wherever it lies wholly inside the target. Text is blended
// into what lies under it: its stamp goes only where every pixel it changes holds the bead
// colour. So a stamp writes exactly what drawing the mark writes; anywhere else the mark is
// drawn.
class ZMarkStampCache {
 public:
  struct Run {
    int16_t dy, dx, n;  // from the drawing point
    uint32_t at;        // first byte in `bytes`
  };
  struct Stamp {
    bool usable = false;  // the drawing stayed inside the scratch bitmap
    bool opaque = false;  // a vector glyph: it does not depend on what lies under it
    int bytesPerPixel = 3;
    std::vector<Run> runs;
    std::vector<uint8_t> bytes;
  };

  ZMarkStampCache();
  ~ZMarkStampCache();

  // The stamp of a mark drawn at a point of the glyph origin (vector glyphs) or of the text
  // origin and baseline (text marks); null when it cannot be made.
  const Stamp* Get(const ZStitchMark& mark, COLORREF bead, int markW, int markH, int targetBits);
  size_t Count() const { return m_stamps.size(); }

  ZMarkStampCache(const ZMarkStampCache&) = delete;
  ZMarkStampCache& operator=(const ZMarkStampCache&) = delete;

 private:
  struct Key {
    int32_t code;
    uint8_t fontKind;
    COLORREF bead;
    int16_t markW, markH;
    int8_t bits;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Scratch;
  std::unique_ptr<Scratch> m_scratch;
  std::unordered_map<Key, Stamp, KeyHash> m_stamps;
};

// What the chart view keeps between paints.
struct ZOverlayCache {
  ZBeadSpriteCache beads;
  ZMarkStampCache marks;
};

// The overlay of the destination rectangle (back-buffer pixels, from (0, 0)) whose top-left
// cell is the source rectangle's corner (image units, a multiple of the cell size). Nothing is
// drawn without an image with planes 0 and 1. `cache` may be null: every cell is then tinted
// and every mark drawn where it lies.
void DrawChartOverlay(ZDC* dc, ZDIB* backBuffer, const ZOverlayView& view, const ZRect& dest,
                      const ZRect& source, ZOverlayCache* cache);
