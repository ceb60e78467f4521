/*
 * Copies an area pixel by pixel to where TransformPixel sends each one, into a target sized by
 * TransformedSize; both must swap width and height for the same kinds, or pixels would land
 * outside the target.
 */
#include "canvas/area_transform.h"

namespace {

bool Turns(ZAreaTransform kind) {
  return kind == ZAreaTransform::kRotate90 || kind == ZAreaTransform::kRotate270;
}

}  // namespace

ZSize TransformedSize(ZAreaTransform kind, int w, int h) {
  return Turns(kind) ? ZSize{h, w} : ZSize{w, h};
}

ZPoint TransformPixel(ZAreaTransform kind, int x, int y, int w, int h) {
  switch (kind) {
    case ZAreaTransform::kFlipRows: return {x, h - 1 - y};
    case ZAreaTransform::kFlipColumns: return {w - 1 - x, y};
    // For a 3 x 2 area the result is 2 x 3: (0, 0) lands at (1, 0) and (2, 1) at (0, 2).
    case ZAreaTransform::kRotate90: return {h - 1 - y, x};
    case ZAreaTransform::kRotate180: return {w - 1 - x, h - 1 - y};
    case ZAreaTransform::kRotate270: return {y, w - 1 - x};
  }
  return {x, y};
}

bool TransformArea(ZAreaTransform kind, const ZADIB& source, int w, int h, ZADIB* target) {
  if (!target || !source.HasColourPixels() || w <= 0 || h <= 0) return false;
  const ZSize size = TransformedSize(kind, w, h);
  const ZDIB* p1 = source.PixelPlane(1);
  const ZDIB* p2 = source.PixelPlane(2);
  // Depth 0 marks a plane the source lacks; the loop skips it.
  if (!target->Create(24, p1 ? p1->m_bits : 0, p2 ? p2->m_bits : 0, size.w, size.h)) return false;
  for (int i = 0; i < kPlaneCount; ++i) {
    const ZDIB* from = source.PixelPlane(i);
    ZDIB* to = target->PixelPlane(i);
    if (!from || !to) continue;
    // The split flags of plane 2 turn with their cells like the mark rows of plane 1.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const ZPoint p = TransformPixel(kind, x, y, w, h);
        // SetPixel takes row, value, column, while the getters take x before y.
        to->SetPixel(p.y, i == 0 ? from->GetColor(x, y) : from->GetPixel(x, y), p.x);
      }
  }
  return true;
}
