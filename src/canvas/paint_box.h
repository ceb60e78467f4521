// ZPBox, the canvas with pixel paint tools: pencil, brush, eraser, flood fill and five rubber-
// band figures (line, filled box, frame, filled ellipse, ellipse outline). Every tool paints all
// present planes at once, each with its own value (the left button the primary values, any
// other button and the eraser the secondary ones), previews through the floating image, and
// turns each finished stroke, fill or figure into one undo step.
//
// Files: paint_box.cpp (construction, tool selection, dispatch, hover, preview),
// paint_box_strokes.cpp (pencil, brush, eraser, fill), paint_box_figures.cpp (figures).
#pragma once

#include <cstdint>

#include "canvas/canvas.h"

// The paint box's tools.
enum : int32_t {
  kToolPencil = 100,
  kToolBrush = 102,
  kToolEraser = 103,
  kToolLine = 121,
  kToolBoxFill = 122,
  kToolFrame = 123,
  kToolFloodFill = 124,
  kToolEllipseFill = 125,
  kToolEllipse = 126,
};

// Footprint shapes of the brush and eraser.
enum : int32_t {
  kFootprintRect = 0,
  kFootprintEllipse = 1,
  kFootprintSlash = 2,      // (x1, y0) to (x0, y1)
  kFootprintBackslash = 3,  // (x0, y0) to (x1, y1)
  kFootprintHorizontal = 4,
  kFootprintVertical = 5,
};

// Tool flags.
enum : uint16_t {
  kToolPreview = 0x1,          // the paint pipeline draws the tool preview
  kToolFootprintPreview = 0x2, // the brush or eraser is selected
  kToolLineConstraint = 0x4,   // Shift makes lines horizontal or vertical
};

// The footprint code of a brush selector's text by its first character: "R" 0, "E" 1, "/" 2,
// "\" 3, "-" 4, "|" 5; anything else the rectangle.
int32_t FootprintShapeFromText(const ZStr& text);
// Stamps a footprint into a plane over whole pixels; lines are solid, in dots of `dotSize`.
void StampFootprint(ZDIB* plane, uint32_t value, int32_t shape, int dotSize, int x0, int y0,
                    int x1, int y1);

class ZPBox : public ZDBase {
 public:
  ZPBox();
  ~ZPBox() override;

  // ---- Canvas operations ----
  void InitTools() override;
  void SelectLayer(int layer, int flag) override;
  int GetCurrentLayer() override;
  void ComposeLayers() override;
  void ComposeLayersRect(int x0, int y0, int x1, int y1) override;
  ZADIB* GetEditImage() override;
  void DrawLayers(ZDC* dc, const ZRect& dest, const ZRect& source, const ZRect& selection,
                  const ZRect& floating) override;
  LRESULT SetTool(int tool, int alternative) override;
  void EndTool(int tool) override;
  void ToolMouseDown(int tool, const ZMouseEvent& e) override;
  void ToolMouseUp(int tool, const ZMouseEvent& e) override;
  void ToolMouseMove(int tool, const ZMouseEvent& e) override;
  void ToolSetCursor(int tool, const ZMouseEvent& e) override;

  // ---- Added virtual operations, in slot order ----
  virtual void BeginFigure(int tool, const ZMouseEvent& e);
  virtual void TrackFigure(int tool, const ZMouseEvent& e, int extra, bool redraw);
  // `extra` is passed through and not read.
  virtual void SetFigureEnd(int x, int y, int extra, bool constrain);
  virtual void MoveFigureEnd(int tool, const ZMouseEvent& e, int extra);
  virtual void PlaceBrushFootprint(int tool, const ZMouseEvent& e);

  // ---- What the owner sets ----
  // A pattern text of '1' and '0' (at most 32) for the figures' outlines.
  void SetLinePattern(const ZStr& text);
  // Brush and eraser together: size 1 to 4 cells, a footprint shape (size 1 is always 0).
  void SetBrushSize(int size, int32_t shape);

  bool IsFigureTool(int tool) const;
  bool IsStrokeTool(int tool) const { return tool == kToolPencil || tool == kToolBrush || tool == kToolEraser; }

  // ---- Members, in order ----
  ZPoint m_figureAnchor;
  ZPoint m_figureEnd;
  ZPoint m_previousFigure[2];
  uint16_t m_toolFlags = 0;
  enum : int {
    kCursorPencil,
    kCursorBrush,
    kCursorEraser,
    kCursorFill,
    kCursorLine,
    kCursorFrame,
    kCursorBoxFill,
    kCursorEllipse,
    kCursorEllipseFill,
    kToolCursorCount
  };
  HCURSOR m_toolCursors[kToolCursorCount] = {};
  int32_t m_brushShape = kFootprintRect;
  int32_t m_brushExtents[4] = {0, 0, 1, 1};  // cells left, up, right, down of the pointer's cell
  int32_t m_eraserShape = kFootprintRect;
  int32_t m_eraserExtents[4] = {0, 0, 1, 1};
  ZPoint m_lastPoint{-1, -1};
  ZRect m_strokeBounds;
  uint32_t m_linePattern = 0;
  uint32_t m_patternLength = 0;

 protected:
  // The pointer of this event mapped as the paint tools map it. The canvas updates its pointer
  // only after a move has been handled, so the tools take the event's own position.
  ZPoint DrawPointOf(const ZMouseEvent& e);
  // The value of each plane for this press: secondary for the right button or the eraser.
  void PlaneValuesFor(bool secondary, uint32_t values[kPlaneCount]) const;
  bool UsesSecondary(int tool) const;
  const int32_t* ExtentsOf(int tool) const { return tool == kToolBrush ? m_brushExtents : m_eraserExtents; }
  int32_t ShapeOf(int tool) const { return tool == kToolBrush ? m_brushShape : m_eraserShape; }
  // Places the footprint under the pointer; when an earlier footprint moved, its area is
  // redrawn without it and the preview and marquee are on again for the new one (not yet
  // drawn). True then, with the old corners in `old`.
  bool MoveFootprint(int tool, const ZMouseEvent& e, ZRect* old);
  // Redraws the area of the selection corners with the preview and marquee as given.
  void RedrawFootprint(bool preview, int marquee);
  void SetPreview(bool on);

 private:
  // Strokes (paint_box_strokes.cpp).
  void PencilDown(const ZMouseEvent& e);
  void PencilMove(const ZMouseEvent& e);
  void PaintPencilPoint(const ZMouseEvent& e, bool force);
  void BrushDown(int tool, const ZMouseEvent& e);
  void BrushMove(int tool, const ZMouseEvent& e);
  bool PaintBrush(int tool, const ZMouseEvent& e, bool force);
  void CommitStroke(int tool, const ZMouseEvent& e);
  void FloodFillAt(const ZMouseEvent& e);
  void GrowStrokeBounds(const ZPoint& p);
  // Figures (paint_box_figures.cpp).
  void FigureUp(int tool, const ZMouseEvent& e);
  void DrawFigure(int tool, ZDIB* plane, uint32_t value, const ZRect& figure, int dx, int dy);
  ZRect FigureRect() const;
  void DrawToolPreview(ZDC* dc, const ZRect& floating);
  void HoverFootprint(int tool, const ZMouseEvent& e);

  // The brush or eraser has a footprint placed (its corners are valid, whatever they are).
  bool m_footprintPlaced = false;
  // The current stroke changed pixels.
  bool m_strokePainted = false;
};
