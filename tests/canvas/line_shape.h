// Line and stitch shapes for the tests that fill a line layer.
#pragma once

#include <cstdint>

#include "canvas/shape.h"

namespace shape_test {

// A shape of the type (a line, or a path for a special stitch) framed from (x0, y0) to (x1, y1)
// in line-layer coordinates, of the stitch kind and colour.
inline ZShape* NewStitchShape(int32_t type, double x0, double y0, double x1, double y1, int32_t kind,
                              uint32_t colour) {
  auto* s = new ZShape();
  ZShapeFrame frame;
  ZShapeFrame::FromRealRect(&frame, ZRealRect{x0, y0, x1, y1});
  s->Setup(type, frame);
  s->m_kind = kind;
  s->m_lineColour = colour;
  return s;
}

// A line shape from (x0, y0) to (x1, y1) in line-layer coordinates, of the stitch kind and
// colour.
inline ZShape* NewLine(double x0, double y0, double x1, double y1, int32_t kind, uint32_t colour) {
  return NewStitchShape(kShapeLine, x0, y0, x1, y1, kind, colour);
}

}  // namespace shape_test
