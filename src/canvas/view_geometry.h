// The geometry of the canvas view: where a pointer lands in the image (cells, half cells of the
// offset layouts, nearest grid points, the snapped vector grid), how much of the image the view
// shows, the ruler hit test and which ruler cells carry numbers. Pure functions of a snapshot of
// the canvas's numbers, so that the canvas and its tests share one formula for each rule.
//
// Divisions truncate toward zero and remainders take the sign of the dividend, as C++ does: a
// negative odd cell index has remainder -1, which differs from both parities.
#pragma once

#include "foundation/geometry.h"

struct ZCanvasGeometry {
  double zoomX = 1.0;  // screen pixels per image pixel
  double zoomY = 1.0;
  int cellSize = 1;  // image pixels per cell side
  int snapMode = 0;  // 0 cell origins, 1 single pixels, 2 the vector grid
  int layout = 0;    // 0 square, 1 columns shifted down half a cell, 2 rows shifted right
  int parity = 0;
  double vectorScale = 1.0;  // image pixels per canvas unit
  double snapStepX = 1.0;
  double snapStepY = 1.0;
  ZPoint areaOrigin;    // image area's left and top, client coordinates
  ZPoint scrollOrigin;  // the frame's scroll origin, image pixels
  ZSize image;          // image size in pixels
  ZRect visible;        // the frame's visible rectangle, image pixels
  int leftMargin = 0;
  int topMargin = 0;
  ZRect visibleImageRect;  // client rectangle of the visible part of the image
};

// The status strip's height; the rulers lie below it.
constexpr int kStatusStripHeight = 20;

// Client point to image point. `nearest` goes to the nearest grid line instead of the cell the
// point lies in; `keepPixels` keeps single pixels in snap mode 1; `halfCell` lands a point of a
// shifted column (row) on its shifted cell.
ZPoint MapToImage(const ZCanvasGeometry& g, bool nearest, bool keepPixels, bool halfCell, int x,
                  int y);
// The frame's visible rectangle with right and bottom one pixel further inside the image and
// limited to its last pixel.
ZRect GetVisibleImageRect(const ZCanvasGeometry& g);
// (0, 0, w, h): the screen size of the visible part of the image.
ZRect GetVisibleImageExtent(const ZCanvasGeometry& g);
// Limits an inclusive rectangle to the image (with `cells`, right and bottom to the last cell
// origin); a rectangle outside or inverted becomes (0, 0, 0, 0).
ZRect ClipRectToImage(const ZRect& rect, bool cells, ZSize image, int cellSize);
// 2 the column ruler, 1 the row ruler, 0 neither; `cell` gets the cell under the point.
int HitTestRulers(const ZCanvasGeometry& g, int x, int y, ZPoint* cell);

// The step of the column numbers: below 10 it is raised to 10 while the zoom is below 9.
int RulerColumnLabelStep(int labelStep, double zoomX);
// Cell i (of `count`) carries its number: the first, every step-th (i + 1) and the last.
bool IsRulerCellLabelled(int i, int step, int count);
