// The canvas image: ZADIB, a stack of up to three planes of one size (plane 0 the colours,
// planes 1 and 2 small numbers the application gives a meaning to), the image holder a canvas
// keeps (plane configuration, edited image, floating selection and its mask), and the pixel
// rules of the floating selection: its transparency mask, the half cells an offset layout cuts
// at a rectangle's edges, masked stamping and masked drawing.
//
// Mask pixels: 1 transparent, 0 opaque. Transparent pixels of a floating image are black in
// every plane, so that StretchDrawMasked can AND the mask and OR the plane.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/geometry.h"
#include "graphics/dib.h"

class ZDC;

// Plane mask bits.
enum : int32_t { kPlaneColour = 0x1, kPlane1 = 0x2, kPlane2 = 0x4, kPlaneCount = 3 };

// The largest plane the canvas accepts from outside (a pasted block): four times the largest
// chart (2000 beads of 2 x 2 pixels a side).
constexpr int64_t kMaxCanvasPixels = int64_t{1} << 26;

class ZADIB {
 public:
  explicit ZADIB(bool section = false) : m_section(section ? 1 : 0) {}
  ~ZADIB() = default;

  // Deletes the planes; the mask stays.
  void FreePlanes();
  // Deletes the planes, stores the mask with bit 0 forced on and makes an empty ZDIB (no
  // pixels) for every set bit, with this image's section flag.
  void AllocPlanes(int32_t mask);
  // Planes for the non-zero depths (bit 0 always), plane 0 white and the others 0. A plane that
  // cannot be made fails the call: then every plane is deleted and the mask kept.
  bool Create(int colourDepth, int plane1Depth, int plane2Depth, int width, int height);
  // Size of plane 0; (0, 0) without its pixels.
  ZSize GetSize() const;
  // Every plane present in both becomes a copy of the source plane; then the mask and, unless
  // `keepOwnSection`, the section flag come from the source. With `keepOwnSection` the copies
  // keep this image's kind of plane (an image on screen stays drawable). False when a copy
  // could not be made.
  bool CopyFrom(const ZADIB& source, bool keepOwnSection = false);
  void Fill(uint32_t colour, uint32_t value1, uint32_t value2);
  // Every plane present in both: the whole source plane at (0, 0), pixel by pixel.
  void PasteWhole(const ZADIB& source);
  // Planes of the source's mask, each a new plane of the source plane's depth and palette with
  // the source pixels of the inclusive rectangle (outside the source: its edge pixels). False
  // when a plane of the source could not be copied.
  bool ExtractRect(const ZADIB& source, const ZRect& rect);
  // Every plane present in both: the source rectangle with its top-left at (x, y). Equal depths
  // copy raw values, others store the source colour as the raw value.
  void PasteRegion(const ZADIB& source, int x, int y, const ZRect& sourceRect);
  // Plane 0 becomes the colour wherever plane 1 holds 0.
  void ClearEmptyCells(uint32_t colour);
  // Needs planes 0 and 1: where plane 1 is non-zero (with `emptyCells`: where it is 0) and the
  // colour is `from`, plane 0 becomes `to`. Returns 1.
  static int ReplaceColor(ZADIB* image, uint32_t from, uint32_t to, bool emptyCells);

  ZDIB* Plane(int i) const { return i >= 0 && i < kPlaneCount ? m_planes[i].get() : nullptr; }
  // The plane when it holds pixels.
  ZDIB* PixelPlane(int i) const {
    ZDIB* p = Plane(i);
    return p && p->HasPixels() ? p : nullptr;
  }
  bool HasColourPixels() const { return PixelPlane(0) != nullptr; }
  bool IsSection() const { return m_section != 0; }

  int32_t m_mask = 0;
  std::unique_ptr<ZDIB> m_planes[kPlaneCount];
  int32_t m_section = 0;

  ZADIB(const ZADIB&) = delete;
  ZADIB& operator=(const ZADIB&) = delete;
};

// What the cell rules of the floating selection read of the canvas.
struct ZCellLayout {
  int cellSize = 1;  // image pixels per cell side
  int layout = 0;    // 0 square, 1 columns shifted down by half a cell, 2 rows shifted right
  int parity = 0;    // the column (row) whose index mod 2 differs from it is shifted
};

// Each axis of a floating buffer: ((n + s - 1) div 32) x 32 + 33.
int PaddedFloatingExtent(int n, int cellSize);

// Sets to 1 the mask pixels at the edges of `rect` (the image rectangle the mask's top-left
// stands for) that belong to cells of an offset layout cut by the rectangle; nothing in the
// square layout. Cells are two pixels a side.
void MarkCutCellEdges(ZDIB* mask, const ZRect& rect, const ZCellLayout& cells);

// For every pixel of the inclusive rectangle's size whose mask pixel is 0: the source pixel
// (sourceX + j, sourceY + i) goes to (x0 + j, y0 + i).
void PasteMaskedPlane(ZDIB* target, const ZDIB* source, const ZDIB* mask, int x0, int y0,
                      int x1, int y1, int sourceX, int sourceY);
// The mask stretched onto the destination with SRCAND, then the plane with SRCPAINT.
void StretchDrawMasked(ZDC* dc, const ZRect& dest, const ZDIB* mask, const ZDIB* plane,
                       const ZRect& source);
// Every pixel whose mask pixel is 1 becomes 0 (or the value).
void ZeroMaskedPixels(ZDIB* plane, const ZDIB* mask);
void FillMaskedPixels(ZDIB* plane, const ZDIB* mask, uint32_t value);

// The canvas's plane configuration, its image and its floating selection.
class ZImageHolder {
 public:
  ZImageHolder() : m_image(true), m_floating(true) {}

  // Frees the floating image and mask, then makes them at the padded size with the holder's
  // depths (the mask all 0). False when either could not be made.
  bool AllocFloating(int width, int height, const ZCellLayout& cells);
  void FreeFloating();
  // The floating image for the rectangle's size, the rectangle of the source copied to its
  // top-left, then the mask.
  bool MakeFloating(const ZADIB& source, uint32_t transparent, bool edge, const ZRect& rect,
                    const ZCellLayout& cells);
  // Nothing without a mask. Mask 1 where floating plane 0 holds the transparent colour; with
  // `edge` also the cut half cells of an offset layout; then every masked pixel black in all
  // floating planes.
  void BuildFloatingMask(uint32_t transparent, bool edge, const ZRect& rect,
                         const ZCellLayout& cells);
  // Every transparent pixel of each floating plane becomes that plane's background value.
  void ClearMaskedFloating(const uint32_t background[kPlaneCount]);
  // A floating image without plane 0 counts as none.
  bool HasFloating() const { return m_floating.HasColourPixels(); }

  int32_t m_mask = kPlaneColour;
  int16_t m_colourDepth = 24;
  int16_t m_plane1Depth = 0;
  int16_t m_plane2Depth = 0;
  ZADIB m_image;
  std::unique_ptr<ZDIB> m_floatingMask;
  ZADIB m_floating;
};

// Test seam for the paths that run out of memory: the next `count` plane allocations succeed
// and the one after fails; a negative count (the default) never fails.
void SetPlaneAllocationFailureAfter(int count);
