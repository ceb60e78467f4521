// ZPBoxV, the paint box with a vector line layer over the image: a shape set drawn over the
// pixels, the line tool (510) that draws straight lines or stamps a template shape, and vector
// selection (500, running as the canvas's tool 2) that picks, moves, copies, resizes and
// deletes shapes, all recorded in the canvas's undo and redo lists beside the image records.
//
// Coordinates: device pixels are client pixels from the image area's top-left corner; canvas
// units are image pixels divided by the vector scale v; shape units are canvas units divided
// by the vector unit u (1). With the zoom (zx, zy) and the scaled scroll origin (Ox, Oy) =
// trunc(scroll origin / v), the conversions below truncate toward zero.
//
// Files: vector_layer.cpp (members, conversions, tool selection, keys, status, drawing),
// vector_layer_mouse.cpp (picking, handles, moving, resizing, the line tool),
// vector_layer_history.cpp (shape history, clipboard, commands, canvas operations extended).
#pragma once

#include <cstdint>

#include "canvas/paint_box.h"
#include "canvas/shape.h"
#include "canvas/shape_draw.h"
#include "canvas/shape_set.h"

// Edit flags.
enum : uint16_t {
  kVectorSelectMode = 0x0001,  // tool 500 was chosen; the canvas's active tool is 2
  kVectorHandleArmed = 0x0002, // a handle is under the pointer; pressed: a handle drag
  kVectorMoveArmed = 0x0008,   // the pointer is over the selection; pressed: a move
  kVectorMoveKindShift = 5,
  kVectorMoveKindMask = 0x00E0,
  kVectorMoved = 0x0100,       // the pointer moved during the move or handle drag
  kVectorCopyPending = 0x0200, // a copy-move's copy is still to be made
  kVectorRubberBand = 0x4000,
  kVectorTemplateMode = 0x8000,
};
enum : int { kMoveNone = 0, kMoveCopy = 4, kMovePlain = 5 };

// Handle geometry.
enum : int { kHandleHalf = 3, kHandleSize = 7, kSelectionBoxMargin = 12 };
// Handle styles.
enum : int16_t { kHandleOnly = 0, kHandleBounds = 1, kHandleOfSeveral = 2 };

// One handle on the screen.
struct ZShape_Sels {
  int32_t canvasX = 0, canvasY = 0;  // the corner of the canvas rectangle it stands for
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // device pixels, inclusive
  int32_t position = 0;  // the shape's 1-based position, -1 for the selection bounds
  int16_t part = 0;      // 1..8
  int16_t style = 0;
};
using ZShapeHandleList = ZList<ZShape_Sels>;

// Appends the handles of a shape (parts 1 and 2 only for a line) or of the selection bounds
// (style kHandleBounds: inside the box) for the device rectangle (first point at its left-top,
// second at its right-bottom) and the canvas rectangle.
void AddShapeHandles(ZShapeHandleList* list, int32_t type, int32_t position, int16_t style,
                     const ZRect& device, const ZRect& canvas);

class ZPBoxV : public ZPBox {
 public:
  ZPBoxV();
  ~ZPBoxV() override;

  // ---- Window chain and canvas operations ----
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnScrollChanged() override;
  void OnScrolled() override;
  bool CreateImage(int width, int height, int colourDepth) override;
  ZSize GetImageSize() override;
  void DrawVectors(ZDC* dc, const ZRect& dest, const ZRect& source, const ZRect& selection,
                   const ZRect& floating) override;
  LRESULT SetTool(int tool, int alternative) override;
  void FormatStatus(ZStr& out) override;
  void ToolMouseDown(int tool, const ZMouseEvent& e) override;
  void ToolMouseUp(int tool, const ZMouseEvent& e) override;
  void ToolMouseMove(int tool, const ZMouseEvent& e) override;
  void ToolSetCursor(int tool, const ZMouseEvent& e) override;
  void EndSelectionDrag() override;
  void RedrawSelection() override;
  void NotifySelection(bool made) override;
  bool ClearImage(uint32_t colour, uint32_t value1, uint32_t value2, bool redraw) override;
  void ResetHistory() override;
  void ResizeCanvas(int x0, int y0, int x1, int y1, int dx, int dy) override;
  // Shape records go to the layer, image records to the canvas.
  void ApplyHistoryItem(ZVarItem* entry) override;
  bool Undo() override;
  bool Redo() override;
  void CopySelection(bool notify) override;
  void CutSelection(bool notify) override;
  void Paste() override;

  // ---- Added virtual operations, in slot order ----
  // Ends an interrupted operation (Escape).
  virtual void ResetToolState(int tool);
  virtual bool SelectShapeLayer(int layer, bool notify);
  virtual void OnShapeLayerChanged();
  virtual void RedrawShapesRect(int x0, int y0, int x1, int y1);
  virtual int32_t GetShapeLayerCount();
  virtual void ClearShapeLayer(int layer);
  virtual void ClearCurrentShapes();
  virtual void SaveShapeBackup();
  virtual void RecordShapeUndoFromBackup();
  virtual void RecordShapeUndo();
  virtual void RecordShapeRedo(int32_t first, int32_t mode);
  virtual bool StepShapeHistory(bool forward);
  virtual bool ApplyShapeHistoryItem(ZVarItem* entry);
  virtual void SetShapeUndoGroup(bool continued);
  virtual void MarkShapesModified();
  // Vertex handles of point shapes: nothing calls it, and this layer offers no vertex editing.
  virtual void RebuildShapeSelection();
  virtual void GroupSelectedShapes();
  virtual void UngroupShapes();
  virtual void GroupWithUndo();
  virtual void UngroupWithUndo();
  virtual void SetShapeStyleByColour(COLORREF colour, int32_t lineStyle, int32_t pattern,
                                     int16_t lastBit);
  virtual void BuildStrokeTemplate(ZShapePoints* points, int32_t templateType, int32_t variant);

  // ---- What the application calls ----
  ZShapeSet* CurrentShapeSet() { return &m_shapes; }
  void SetLineKind(int32_t kind);
  void BuildToolTemplate();
  void DropToolTemplate();
  bool RemoveSelectedShapes();
  void DeleteSelection();
  bool GetSelectedShapeColor(COLORREF* colour) const;
  void SetSelectedShapesColor(COLORREF colour);
  // The thread look of the lines (drawing-flag bit 3), as the chart's real view draws them.
  void SetShadedLines(bool on) {
    m_view.flags = static_cast<uint16_t>(on ? (m_view.flags | kViewShaded) : (m_view.flags & ~kViewShaded));
  }
  bool ShadedLines() const { return (m_view.flags & kViewShaded) != 0; }

  // ---- Conversions ----
  ZPoint GetScaledScrollOrigin();
  ZRealPoint ClientToShape(int px, int py);
  ZPoint ShapeToClient(double x, double y);
  ZRect FrameToDevice(const ZShapeFrame& frame);
  ZRect DeviceRectToCanvas(int x0, int y0, int x1, int y1);
  ZRect CanvasRectToDevice(int x0, int y0, int x1, int y1);
  ZRect FrameToCanvasRect(double x, double y, double w, double h);
  ZShapeFrame CanvasRectToFrame(int x0, int y0, int x1, int y1);

  // ---- Selection and handles (vector_layer_mouse.cpp) ----
  bool SelectAtPoint(bool additive, bool clearOnMiss, int x, int y);
  bool SelectInRect(int x0, int y0, int x1, int y1);
  void ClearShapeSelection();
  void UpdateShapeSelection();
  double SelectedHitDistance(int x, int y);
  int32_t HitHandle(int32_t* part, int16_t* style, int x, int y);
  void DropHandles();
  void NudgeSelection(int key);
  void MoveSelectedBy(int dx, int dy);
  void DuplicateSelected();
  void BeginMove();
  void MoveStep();
  void EndMove();
  void BeginHandleDrag();
  void HandleDragStep();
  void EndHandleDrag();
  void ResizeSelectedByHandle(int part, const ZRect& reference, const ZPoint& anchor,
                              const ZPoint& end);

  bool InVectorSelection() const { return (m_vectorFlags & kVectorSelectMode) != 0; }
  int MoveKind() const { return (m_vectorFlags & kVectorMoveKindMask) >> kVectorMoveKindShift; }
  void SetMoveKind(int kind);

  // ---- Members, in order ----
  uint16_t m_vectorFlags = 0;
  double m_vectorUnit = 1.0;
  int32_t m_selectedCount = 0;
  int32_t m_hitPosition = 0;
  int32_t m_hitPart = 0;
  ZRect m_selectionBox;
  ZRect m_moveRects[2];
  ZRect m_shapeSelectionRect;
  int32_t m_lineKind = kShapeLine;
  int32_t m_templateType = 0;
  int32_t m_templateVariant = 0;
  enum : int { kCursorCross, kCursorSizeAll, kCursorVectorLine, kCursorVectorFrame, kVectorCursorCount };
  HCURSOR m_vectorCursors[kVectorCursorCount] = {};
  ZShapeSet m_shapes;
  ZShape m_selectionFrame;
  ZShape m_workingShape;
  ZShapeSet m_backupShapes;
  ZPoint m_lastMovePoint;
  ZShapeHandleList m_handles;
  ZShape* m_currentShape = nullptr;
  ZRect m_referenceRect;
  ZShape* m_toolTemplate = nullptr;
  double m_templateHalfSizes[2] = {2.0, 2.0};
  ZRealPoint m_lastShapePoint;
  int32_t m_vectorMenuNumbers[2] = {0, 0};
  ZShapeView m_view;

 protected:
  // The numbers the conversions read, taken once for a walk over many shapes.
  struct Mapping {
    ZPoint origin;   // the scaled scroll origin
    double zx, zy;   // zoom times the vector scale
    double u;        // the vector unit
    double hitX, hitY;  // the scales the hit test takes (1 for one that is not positive)
    ZRect FrameToDevice(const ZShapeFrame& frame) const;
  };
  Mapping CurrentMapping();
  // The pointer of an event in device pixels (from the image area's top-left corner).
  ZPoint DevicePoint(const ZMouseEvent& e) const;
  double ZoomVX();
  double ZoomVY();
  // A new shape of the line kind with the working shape's style and the frame.
  ZShape* NewLineShape(const ZShapeFrame& frame);
  // Adds a new line for the figure (or the template's frame) as one step.
  void AddLineStep(const ZShapeFrame& frame);
  void LabelAndNotify(const char* label);

 private:
  void SelectionDown(const ZMouseEvent& e);
  void SelectionMove(const ZMouseEvent& e);
  void SelectionUp(const ZMouseEvent& e);
  void SelectionHover(const ZMouseEvent& e);
  void LineDown(const ZMouseEvent& e);
  void LineMove(const ZMouseEvent& e);
  void LineUp(const ZMouseEvent& e);
  void DeleteDrawingLine();
  void OpenShapeContextMenu(const ZMouseEvent& e);
  void DrawHandles(ZDC* dc, int dx, int dy);
  // Undo (back) or redo over image and shape records alike.
  bool StepBothHistories(bool forward);
  // Deletes the selected shapes as one step labelled `label`.
  void DeleteSelectionAs(const char* label);

  // The line the tool is drawing: owned by the layer from the press to the release.
  ZShape* m_drawingLine = nullptr;
  // A plain move records its undo entry at its first real step.
  bool m_moveUndoPending = false;
  // A shape undo record could not be made: its redo partner is not kept either.
  bool m_shapeUndoUnpaired = false;
  // A resize or crop of the canvas keeps the shapes while the new image is made.
  bool m_resizing = false;
};
