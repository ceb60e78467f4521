/*
 * Makes, copies, cuts and combines images held as up to three parallel planes, and runs the
 * canvas's floating selection on top of them. Methods that read or write pixels fetch planes
 * through PixelPlane and pass over those that are null or have no pixels. A floating selection is
 * allocated at a padded size, filled from a source rectangle, then given a 1-bit mask whose marked
 * pixels are blacked in the planes; drawing depends on that black. Plane allocations made here
 * first ask one file-wide counter, which can force a failure.
 */
#include "canvas/image_planes.h"

#include <algorithm>
#include <cstring>

#include "graphics/device_context.h"
#include "graphics/memory_dc.h"

namespace {

int g_allocationsLeft = -1;

// Every plane the canvas makes asks here first, so that a test can make one run out of memory.
bool AllocationAllowed() {
  if (g_allocationsLeft < 0) return true;
  if (g_allocationsLeft == 0) {
    // The forced failure disarms itself, so exactly one request is refused: a count of 2 gives
    // true, true, false, then true from there on.
    g_allocationsLeft = -1;
    return false;
  }
  --g_allocationsLeft;
  return true;
}

// A copy of `source` in `target` as a plane of the given kind (a section when `section`).
bool CopyPlane(ZDIB* target, const ZDIB& source, bool section) {
  if (!AllocationAllowed()) {
    target->Release();
    return false;
  }
  if (!section) return target->CopyFrom(source);
  target->Release();
  // The flag goes in after Release and before Create, so it is already set when the pixels are
  // made.
  target->m_dibFlags |= ZDIB::kFlagSection;
  if (!source.HasPixels() || !target->Create(source.m_bits, source.m_width, source.m_height))
    return false;
  // The 40-byte bitmap header and 4 bytes per palette entry: 256 entries make 1064 bytes. Create
  // received the source's depth and size, so the header fits the new plane unchanged.
  std::memcpy(target->m_block, source.m_block, 40 + 4 * static_cast<size_t>(source.m_paletteCount));
  std::memcpy(target->m_pixels, source.m_pixels,
              static_cast<size_t>(source.m_stride) * static_cast<size_t>(source.m_height));
  return true;
}

// Testing the low bit also works for negative coordinates: -3 & 1 is 1, while -3 % 2 is -1.
bool Odd(int v) { return (v & 1) != 0; }

}  // namespace

void SetPlaneAllocationFailureAfter(int count) { g_allocationsLeft = count; }

// ---- ZADIB --------------------------------------------------------------------------------------

void ZADIB::FreePlanes() {
  for (auto& p : m_planes) p.reset();
}

void ZADIB::AllocPlanes(int32_t mask) {
  FreePlanes();
  m_mask = mask | kPlaneColour;
  for (int i = 0; i < kPlaneCount; ++i)
    if (m_mask & (1 << i)) m_planes[i] = std::make_unique<ZDIB>(m_section != 0);
}

bool ZADIB::Create(int colourDepth, int plane1Depth, int plane2Depth, int width, int height) {
  const int depths[kPlaneCount] = {colourDepth, plane1Depth, plane2Depth};
  int32_t mask = 0;
  for (int i = 0; i < kPlaneCount; ++i)
    if (depths[i]) mask |= 1 << i;
  AllocPlanes(mask);
  bool ok = true;
  for (int i = 0; i < kPlaneCount; ++i) {
    ZDIB* plane = Plane(i);
    // AllocPlanes forces plane 0 into being even for a colour depth of 0; it then stays without
    // pixels and does not fail the call.
    if (!plane || depths[i] == 0) continue;
    // A failed plane fails the call, but the others are still tried.
    if (!AllocationAllowed() || !plane->Create(depths[i], width, height)) {
      ok = false;
      continue;
    }
    plane->Fill(i == 0 ? 0xFFFFFF : 0);
  }
  if (!ok) FreePlanes();
  return ok;
}

ZSize ZADIB::GetSize() const {
  const ZDIB* p = PixelPlane(0);
  return p ? ZSize{p->m_width, p->m_height} : ZSize{};
}

bool ZADIB::CopyFrom(const ZADIB& source, bool keepOwnSection) {
  // Copying onto itself has to stop here, because CopyPlane can release the target before it reads
  // the source.
  if (&source == this) return true;
  const bool section = keepOwnSection ? m_section != 0 : source.m_section != 0;
  bool ok = true;
  for (int i = 0; i < kPlaneCount; ++i) {
    ZDIB* target = Plane(i);
    const ZDIB* from = source.Plane(i);
    // No plane is created here: a source plane without a counterpart is skipped and leaves the
    // result true, so the caller allocates the planes first. A failed copy does not stop the
    // remaining planes.
    if (target && from) ok &= CopyPlane(target, *from, section);
  }
  m_mask = source.m_mask;
  if (!keepOwnSection) m_section = source.m_section;
  return ok;
}

void ZADIB::Fill(uint32_t colour, uint32_t value1, uint32_t value2) {
  const uint32_t values[kPlaneCount] = {colour, value1, value2};
  for (int i = 0; i < kPlaneCount; ++i)
    if (ZDIB* p = PixelPlane(i)) p->Fill(values[i]);
}

void ZADIB::PasteWhole(const ZADIB& source) {
  for (int i = 0; i < kPlaneCount; ++i) {
    ZDIB* target = PixelPlane(i);
    const ZDIB* from = source.PixelPlane(i);
    if (target && from) from->CopyRegionTo(target, 0, 0, 0, 0, from->m_width - 1, from->m_height - 1);
  }
}

bool ZADIB::ExtractRect(const ZADIB& source, const ZRect& rect) {
  // This frees the image's own planes first, so the source must be a different image. The new
  // planes follow this image's section flag, not the source's.
  AllocPlanes(source.m_mask);
  bool ok = true;
  for (int i = 0; i < kPlaneCount; ++i) {
    ZDIB* target = Plane(i);
    const ZDIB* from = source.PixelPlane(i);
    if (!target || !from) continue;
    if (!AllocationAllowed()) {
      ok = false;
      continue;
    }
    from->CropTo(target, rect);
    ok &= target->HasPixels();
  }
  return ok;
}

void ZADIB::PasteRegion(const ZADIB& source, int x, int y, const ZRect& sourceRect) {
  for (int i = 0; i < kPlaneCount; ++i) {
    ZDIB* target = PixelPlane(i);
    const ZDIB* from = source.PixelPlane(i);
    if (target && from) from->CopyRegionTo(target, x, y, sourceRect);
  }
}

void ZADIB::ClearEmptyCells(uint32_t colour) {
  ZDIB* colours = PixelPlane(0);
  const ZDIB* values = PixelPlane(1);
  if (!colours || !values) return;
  const int w = std::min(colours->m_width, values->m_width);
  const int h = std::min(colours->m_height, values->m_height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (values->GetPixel(x, y) == 0) colours->SetPixel(y, colour, x);
}

int ZADIB::ReplaceColor(ZADIB* image, uint32_t from, uint32_t to, bool emptyCells) {
  ZDIB* colours = image ? image->PixelPlane(0) : nullptr;
  const ZDIB* values = image ? image->PixelPlane(1) : nullptr;
  if (!colours || !values) return 1;
  // The loops follow plane 0 alone and rely on plane 1 having the same size.
  for (int y = 0; y < colours->m_height; ++y)
    for (int x = 0; x < colours->m_width; ++x) {
      const bool empty = values->GetPixel(x, y) == 0;
      if (empty == emptyCells && colours->GetColor(x, y) == from) colours->SetPixel(y, to, x);
    }
  return 1;
}

// ---- Masks --------------------------------------------------------------------------------------

int PaddedFloatingExtent(int n, int cellSize) { return (n + cellSize - 1) / 32 * 32 + 33; }

void MarkCutCellEdges(ZDIB* mask, const ZRect& rect, const ZCellLayout& cells) {
  if (!mask || (cells.layout != 1 && cells.layout != 2)) return;
  // Layout 2 is layout 1 with rows and columns exchanged: "along" runs over the cell columns
  // (layout 1) or rows (layout 2), "across" is the direction of the half-cell shift.
  const bool rows = cells.layout == 2;
  const int alongStart = rows ? rect.top : rect.left;
  const int acrossStart = rows ? rect.left : rect.top;
  const int along = (rows ? rect.bottom : rect.right) - alongStart + 1;
  const int across = (rows ? rect.right : rect.bottom) - acrossStart + 1;
  if (along <= 0 || across <= 0) return;
  auto mark = [&](int a, int b) {
    // SetPixel takes the row, the value, then the column, so the layouts differ only in which of a
    // and b is the row.
    if (rows) mask->SetPixel(a, 1, b);
    else mask->SetPixel(b, 1, a);
  };
  for (int j = 0; j < along; ++j) {
    // Cells are two pixels wide: alongStart 6 and j 3 give 3 + 1 = 4, the cell that holds pixel 9.
    const int cell = alongStart / 2 + j / 2;
    const bool shifted = cell % 2 != cells.parity;
    // Unshifted cells begin at even positions and shifted ones at odd positions, so the first
    // pixel is a cut half when an unshifted cell meets an odd start or a shifted one an even
    // start.
    const bool first = shifted != Odd(acrossStart);
    // Whole cells take two pixels, so parity decides the far end. A shifted cell line with
    // acrossStart 4 and across 6 has pixel 4 cut, 5-6 and 7-8 whole, and 9 cut.
    const bool last = first != Odd(across);
    if (first) mark(j, 0);
    if (last) mark(j, across - 1);
  }
}

void PasteMaskedPlane(ZDIB* target, const ZDIB* source, const ZDIB* mask, int x0, int y0,
                      int x1, int y1, int sourceX, int sourceY) {
  if (!target || !source || !mask || !target->HasPixels() || !source->HasPixels()) return;
  // Between equal depths the raw value is copied, so a palette index keeps its colour only if both
  // palettes agree.
  const bool same = target->m_bits == source->m_bits;
  for (int i = 0; i <= y1 - y0; ++i)
    for (int j = 0; j <= x1 - x0; ++j) {
      // The mask is read from its own top-left, independent of both the target and the source
      // offsets.
      if (mask->GetPixel(j, i) != 0) continue;
      const int sx = sourceX + j, sy = sourceY + i;
      target->SetPixel(y0 + i, same ? source->GetPixel(sx, sy) : source->GetColor(sx, sy), x0 + j);
    }
}

namespace {

// The source row is converted to an offset from the bottom of the bitmap: height 100, top 10 and
// 20 rows give 100 - 20 - 10 = 70.
void StretchPlane(ZDC* dc, const ZRect& d, const ZDIB* dib, const ZRect& s, DWORD rop) {
  const int sw = s.Width(), sh = s.Height();
  // The bits are read directly: GDI work still queued on a section lands first.
  ::GdiFlush();
  ::StretchDIBits(dc->m_hdc, d.left, d.top, d.Width(), d.Height(), s.left,
                  dib->m_height - sh - s.top, sw, sh, dib->m_pixels, dib->Info(), DIB_RGB_COLORS,
                  rop);
}

}  // namespace

void StretchDrawMasked(ZDC* dc, const ZRect& dest, const ZDIB* mask, const ZDIB* plane,
                       const ZRect& source) {
  if (!dc || !dc->m_hdc || !mask || !plane || !mask->HasPixels() || !plane->HasPixels()) return;
  // The AND must come first: it blackens the destination under opaque pixels, so the OR can put
  // the plane's colours there. In the other order the AND would wipe what was just drawn.
  StretchPlane(dc, dest, mask, source, SRCAND);
  StretchPlane(dc, dest, plane, source, SRCPAINT);
}

void FillMaskedPixels(ZDIB* plane, const ZDIB* mask, uint32_t value) {
  // A null plane is an accepted input: callers pass PixelPlane results directly.
  if (!plane || !mask || !mask->HasPixels()) return;
  const int w = std::min(plane->m_width, mask->m_width);
  const int h = std::min(plane->m_height, mask->m_height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask->GetPixel(x, y) != 0) plane->SetPixel(y, value, x);
}

void ZeroMaskedPixels(ZDIB* plane, const ZDIB* mask) { FillMaskedPixels(plane, mask, 0); }

// ---- The holder ---------------------------------------------------------------------------------

void ZImageHolder::FreeFloating() {
  m_floating.FreePlanes();
  m_floatingMask.reset();
}

bool ZImageHolder::AllocFloating(int width, int height, const ZCellLayout& cells) {
  FreeFloating();
  // The padding leaves at least one pixel beyond the extent plus a cell side: 50 with cells of 2
  // gives 51 / 32 = 1, so 32 + 33 = 65.
  const int w = PaddedFloatingExtent(width, cells.cellSize);
  const int h = PaddedFloatingExtent(height, cells.cellSize);
  const int32_t mask = m_mask ? m_mask : kPlaneColour;
  // A small plane needs both its mask bit and a non-zero depth, since Create takes depth 0 as no
  // plane.
  const bool made = m_floating.Create(m_colourDepth, (mask & kPlane1) ? m_plane1Depth : 0,
                                      (mask & kPlane2) ? m_plane2Depth : 0, w, h);
  auto transparency = std::make_unique<ZDIB>(false);
  // The mask counts as one more allocation after the planes: with colours and plane 1, a failure
  // count of 2 lets both through and refuses the mask. The planes are then freed too, so image and
  // mask exist together or not at all.
  if (!made || !AllocationAllowed() || !transparency->Create(1, w, h)) {
    FreeFloating();
    return false;
  }
  transparency->Fill(0);
  m_floatingMask = std::move(transparency);
  return true;
}

bool ZImageHolder::MakeFloating(const ZADIB& source, uint32_t transparent, bool edge,
                                const ZRect& rect, const ZCellLayout& cells) {
  if (!AllocFloating(rect.Width(), rect.Height(), cells)) return false;
  // Padding outside the rectangle keeps the white from Create, so the mask makes it transparent
  // only when the transparent colour is white.
  m_floating.PasteRegion(source, 0, 0, rect);
  BuildFloatingMask(transparent, edge, rect, cells);
  return true;
}

void ZImageHolder::BuildFloatingMask(uint32_t transparent, bool edge, const ZRect& rect,
                                     const ZCellLayout& cells) {
  ZDIB* mask = m_floatingMask.get();
  const ZDIB* colours = m_floating.PixelPlane(0);
  if (!mask || !mask->HasPixels() || !colours) return;
  for (int y = 0; y < mask->m_height; ++y)
    for (int x = 0; x < mask->m_width; ++x)
      mask->SetPixel(y, colours->GetColor(x, y) == transparent ? 1 : 0, x);
  // Edge marks only add ones and must follow the loop above, which writes every mask pixel.
  if (edge) MarkCutCellEdges(mask, rect, cells);
  // Blacking comes last because it destroys the colour the mask was derived from. A second call
  // with the same non-black transparent colour would find black there and mark those pixels
  // opaque.
  for (int i = 0; i < kPlaneCount; ++i) ZeroMaskedPixels(m_floating.PixelPlane(i), mask);
}

// Replaces the black that StretchDrawMasked depends on, so unless the background is 0 the planes
// no longer suit masked drawing afterwards. The mask itself is unchanged.
void ZImageHolder::ClearMaskedFloating(const uint32_t background[kPlaneCount]) {
  for (int i = 0; i < kPlaneCount; ++i)
    FillMaskedPixels(m_floating.PixelPlane(i), m_floatingMask.get(), background[i]);
}
