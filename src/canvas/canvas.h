// ZDBase, the layered image canvas: a scrollable, zoomable view of a ZADIB image on a grid of
// cells (square, or peyote with columns or rows shifted by half a cell), with a status strip
// and rulers, range selection with a floating layer, an image history, the image clipboard,
// flips, rotations, crop and resize. The paint box, the vector line layer, the chart view, the
// palette window and the print preview's page derive from it and extend it by overriding its
// virtual operations, which therefore keep their slot order.
//
// Files: canvas_setup.cpp (construction, set-up, accessors, geometry), canvas_render.cpp
// (painting), canvas_rulers.cpp (status strip and rulers), canvas_input.cpp (mouse, keys,
// timer, built-in tools), canvas_selection.cpp (range selection and the floating layer),
// canvas_history.cpp (undo and redo), canvas_edit.cpp (fill, clear, new image, crop, resize),
// canvas_clipboard.cpp (copy, cut, paste), canvas_transform.cpp (flips and rotations).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/canvas_history.h"
#include "canvas/image_planes.h"
#include "canvas/view_geometry.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "graphics/dib.h"
#include "graphics/memory_dc.h"
#include "toolkit/drag_auto_scroll.h"
#include "toolkit/frame.h"
#include "toolkit/menu.h"
#include "toolkit/undo.h"

// Tools of the base canvas; the paint box adds 100 and up, the vector layer 500 and 510.
enum : int32_t { kToolHand = 1, kToolRangeSelect = 2, kToolSingleCell = 3, kToolColourPicker = 4 };
enum : int32_t { kToolVectorSelect = 500, kToolVectorSnap = 510 };

// Notification codes of the canvas family (high word of WM_COMMAND).
enum : int {
  kCanvasLeftDown = 10,
  kCanvasLeftDownDone = 11,
  kCanvasLeftDouble = 12,
  kCanvasLeftUp = 13,
  kCanvasRightDown = 20,
  kCanvasRightDownDone = 21,
  kCanvasRightDouble = 22,
  kCanvasRightUp = 23,
  kCanvasPicked = 402,        // posted
  kCanvasSelected = 403,      // posted
  kCanvasSelectionEnded = 404,  // posted
  kCanvasShapesSelected = 405,  // posted, vector layer
  kCanvasShapesSelectionEnded = 406,  // posted, vector layer
  kCanvasCopied = 407,
  kCanvasContextCommand = 410,
  kCanvasContextMenuOpening = 411,
  kCanvasVectorContextCommand = 412,
  kCanvasVectorContextMenuOpening = 413,
  kCanvasModified = 430,
  kCanvasUndoPossible = 431,
  kCanvasNothingToUndo = 432,
  kCanvasRedoPossible = 451,
  kCanvasNothingToRedo = 452,
  kCanvasToolChanged = 453,
  kCanvasPasted = 454,
  kCanvasWheel = 474,  // posted
};

// Display flags.
enum : uint16_t {
  kDisplayEditingKeys = 0x0002,
  kDisplayHandScrolls = 0x0008,
  kDisplayClickNotify = 0x0010,
  kDisplayGrid = 0x0020,
  kDisplayRulerMask = 0x01C0,
  kDisplayStatusStrip = 0x0040,
  kDisplayRulers = 0x0080,
  kDisplaySnapNearest = 0x0200,
  kDisplayModified = 0x0800,
  kDisplayMarqueeShift = 12,
  kDisplayMarqueeMask = 0x3000,
  kDisplayFloatingDrawn = 0x4000,
};
// View flags.
enum : uint16_t {
  kViewSnapMask = 0x0003,
  kViewOffsetLayout = 0x0004,
  kViewRightDrags = 0x0010,
  kViewClickAccepted = 0x0020,
  kViewRightStarted = 0x0040,
  kViewClearPending = 0x2000,
  kViewFloatingPresent = 0x4000,
  kViewGreenMarquee = 0x8000,
};
// Editing flags.
enum : uint16_t {
  kEditNeverStamp = 0x0001,
  kEditOriginShift = 2,
  kEditOriginMask = 0x001C,
  kEditRestoreEmptyCells = 0x0100,
  kEditCentreMark = 0x0200,
  kEditMarqueeWhileForming = 0x0800,
  kEditPasteAtContextPoint = 0x1000,
  kEditRecomposeAll = 0x2000,
};
// Origins of the floating selection (editing bits 2-4).
enum : int { kOriginNone = 0, kOriginCopied = 1, kOriginMoved = 2, kOriginPasted = 3 };
// Selection states.
enum : int16_t {
  kSelectionNone = 0,
  kSelectionForming = 1,
  kSelectionMade = 2,
  kSelectionMovingLifted = 3,
  kSelectionFloating = 4,
  kSelectionMovingFloating = 5,
};
// History flags.
enum : uint16_t { kHistoryGroup = 0x1, kHistoryEnabled = 0x2 };

// Geometry of the strip and rulers.
enum : int { kRulerWidth = 24, kRulerTopMargin = 44, kCanvasTimerId = 21008 };
// Interface colour slots of the canvas.
enum : int { kSlotRulers = 22, kSlotStripLine = 62, kSlotStrip = 64, kSlotOutside = 70 };

class ZDBase : public ZFrame {
 public:
  // Plane values: what the left button draws and the value of an empty pixel.
  struct PlaneValues {
    uint32_t primary = 0;
    uint32_t secondary = 0;
  };

  ZDBase();
  ~ZDBase() override;

  // ---- Virtual operations, in slot order ----
  virtual void InitTools();
  virtual bool CreateImage(int width, int height, int colourDepth);
  virtual void SelectLayer(int layer, int flag);
  virtual int GetCurrentLayer();
  virtual void ComposeLayers();
  virtual void ComposeLayersRect(int x0, int y0, int x1, int y1);
  virtual ZADIB* GetEditImage();
  virtual ZADIB* GetImage();
  virtual ZSize GetImageSize();
  virtual void RedrawImageRect(int x0, int y0, int x1, int y1);
  virtual void DrawView(ZDC* dc);
  virtual bool RenderView(ZDC* dc, int x0, int y0, int x1, int y1, bool offScreen);
  virtual void DrawRulers(ZDC* dc, ZRect* vertical, ZRect* horizontal, ZRect* corner);
  virtual void DrawPostHook(const ZRect& dest, const ZRect& source);
  virtual void DrawLayers(ZDC* dc, const ZRect& dest, const ZRect& source, const ZRect& selection,
                          const ZRect& floating);
  virtual void DrawOverlay(ZDC* dc, const ZRect& dest, const ZRect& source);
  virtual void DrawVectors(ZDC* dc, const ZRect& dest, const ZRect& source, const ZRect& selection,
                           const ZRect& floating);
  virtual void DrawBackground(ZDC* dc, const ZRect& dest, const ZRect& source);
  virtual void DrawFloatingSelection(ZDC* dc, const ZRect& dest, const ZRect& source);
  virtual bool RefreshScrollExtent();
  virtual void SetZoom(double zoom);
  virtual void SetZoomXY(double zoomX, double zoomY);
  virtual LRESULT SetTool(int tool, int alternative);
  virtual int GetTool();
  virtual void FormatStatus(ZStr& out);
  virtual void EndTool(int tool);
  virtual void ToolMouseDown(int tool, const ZMouseEvent& e);
  virtual void ToolMouseUp(int tool, const ZMouseEvent& e);
  virtual void ToolMouseMove(int tool, const ZMouseEvent& e);
  virtual void ToolSetCursor(int tool, const ZMouseEvent& e);
  virtual void SelectionMouseMove(int tool, const ZMouseEvent& e);
  virtual void SelectionMouseDown(int tool, const ZMouseEvent& e);
  virtual void SelectionMouseUp(int tool, const ZMouseEvent& e);
  virtual void EndSelectionDrag();
  virtual void RedrawSelection();
  virtual void NotifySelection(bool made);
  virtual bool IsCellSelectable(int x, int y);
  virtual void ResetPlanes();
  virtual void FillPlanes(uint32_t colour, uint32_t value1, uint32_t value2);
  virtual bool ClearImage(uint32_t colour, uint32_t value1, uint32_t value2, bool redraw);
  virtual bool ClearImageColour(uint32_t colour, bool redraw);
  virtual void ClearToBackground(bool redraw);
  virtual void ResetHistory();
  virtual void ClearHistory();
  virtual void NewImage(int width, int height, int colourDepth);
  // `useSelection`: the area is the current selection and the cells are not read.
  virtual void CropCells(int column0, int row0, int column1, int row1, bool refreshScroll,
                         bool useSelection);
  virtual void ResizeCanvas(int x0, int y0, int x1, int y1, int dx, int dy);
  virtual bool RecordUndoAll(bool region);
  virtual bool RecordUndoRect(int x0, int y0, int x1, int y1, bool region);
  virtual bool RecordRedoAll(bool region);
  virtual bool RecordRedoRect(int x0, int y0, int x1, int y1, bool region);
  virtual bool StepHistory(bool forward);
  virtual void ApplyHistoryItem(ZVarItem* entry);
  virtual void SaveBackup();
  virtual bool RecordUndoFromBackupAll();
  virtual bool RecordUndoFromBackupRect(int x0, int y0, int x1, int y1);
  virtual bool Undo();
  virtual bool Redo();
  // Two spare slots; nothing calls them.
  virtual void SpareCanvasSlot1();
  virtual void SpareCanvasSlot2();
  virtual void SetUndoGroup(bool continued);
  virtual void RecordRedoSnapshot();
  virtual void OnEditStateBegin(const ZStr& name);
  virtual void OnEditStateEnd(const ZStr& name);
  virtual void CopySelection(bool notify);
  virtual void CutSelection(bool notify);
  virtual void Paste();

  // ---- Window chain ----
  void OnCreate(bool* cancel) override;
  void OnCreated() override;
  void OnSize(int sizeState) override;
  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void OnMouseDown(ZMouseEvent e) override;
  void OnMouseDoubleClick(ZMouseEvent e) override;
  void OnMouseMove(ZMouseEvent e) override;
  void OnMouseWheel(ZMouseEvent e) override;
  void OnMouseUp(ZMouseEvent e) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnTimer(UINT_PTR id) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // ---- Set-up and configuration ----
  bool Setup(int rulerMode);
  void SetRulerMode(int mode);
  int RulerMode() const;
  void SetPlaneDepths(int plane2Depth);
  void SetSnapMode(int mode);
  int SnapMode() const { return m_viewFlags & kViewSnapMask; }
  void SetSnapSteps(double x, double y);
  void SetOffsetLayout(int layout);
  void SetLayoutParity(int parity) { m_layoutParity = parity ? 1 : 0; }
  void ShowGrid(bool show);
  void SetHandDrag(bool enable, bool rightButton);
  void SetModified(bool modified);
  bool IsModified() const { return (m_displayFlags & kDisplayModified) != 0; }
  void SetClipboardFormatName(const ZStr& name);
  void SetActionLabel(const ZStr& text) { m_actionLabel = text; }
  void SetActionLabel(const char* text) { m_actionLabel.SetText(text); }
  void NotifyModified();
  void SetContextMenu(const ZStr& description, int plainMenu, int singleCellMenu);
  void SetPlaneValues(int plane, uint32_t primary, uint32_t secondary);
  uint32_t BackgroundValue(int plane) const { return m_values[plane].secondary; }
  int CellSize() const;

  // ---- Image access ----
  uint32_t GetPixelColor(int x, int y);
  uint32_t GetPlane1Value(int x, int y);
  uint32_t SetPlane1Value(uint32_t value, int x, int y);
  bool GetValuesAtCursor(uint32_t* colour, uint32_t* value1, uint32_t* value2);
  ZADIB* GetFloatingImage();
  ZImageHolder* Holder() const { return m_holder.get(); }

  // ---- Geometry ----
  ZPoint MapToImage(bool nearest, bool keepPixels, bool halfCell, int x, int y);
  ZPoint GetCursorImagePoint();
  ZPoint GetCursorDrawPoint();
  ZRect GetVisibleImageExtent();
  ZRect GetVisibleImageRect();
  void LayoutImageArea();
  ZRect ClipRectToImage(const ZRect& rect, bool cells);
  ZRect GetSelectionSpan() const;
  ZRect GetSelectionRect();
  int HitTestRulers(int x, int y, ZPoint* cell);
  bool ResizeMarks(int width, int height);
  // The numbers the geometry formulas read, taken now.
  ZCanvasGeometry Geometry();

  // ---- Floating selection ----
  bool AllocFloating(int width, int height);
  void FreeFloating();
  bool MakeFloating(const ZADIB& source, uint32_t transparent, bool edge, const ZRect& rect);
  void BuildFloatingMask(uint32_t transparent, bool edge, const ZRect& rect);
  void ClearMaskedFloating();

  // ---- Life cycle of the image ----
  void ResizeBackBuffer();
  // The whole image as the view draws it at its zoom, into `target`, a 24-bit DIB section of
  // the zoomed size (a capture of the chart, say): the back buffer takes the target's size for
  // the pass and the window's again afterwards. False when the buffer could not be made.
  bool RenderImageInto(ZDIB* target);
  void RefreshAfterImageChange(bool refreshScroll);
  void RefreshForNewImage(bool refreshScroll);

  // ---- Painting helpers ----
  void RedrawStatusStrip(ZDC* dc);
  void RedrawStatusStrip();
  void DrawGrid(ZDIB* buffer, int width, int height, int x0, int y0);

  // ---- Selection ----
  void LiftSelection(int x0, int y0, int x1, int y1);
  void CommitFloating(bool recordUndo);
  void EndSelection(bool notify);
  void LabelFloatingResult();
  bool SelectCellAt(int x, int y);
  bool SelectCell(bool scroll, int column, int row);
  void SetScrollPositions(int x, int y);
  int MarqueeState() const { return (m_displayFlags & kDisplayMarqueeMask) >> kDisplayMarqueeShift; }
  void SetMarqueeState(int state);
  int FloatingOrigin() const { return (m_editFlags & kEditOriginMask) >> kEditOriginShift; }
  void SetFloatingOrigin(int origin);

  // ---- Editing ----
  void ClearOffsetEdges();
  void ClearOffsetEdgePixels(int plane, uint32_t value, int x0, int y0, int x1, int y1);
  void ClearRect(int x0, int y0, int x1, int y1);
  void ClearSelection();
  void ClearSelectedArea(bool label);
  void FlipSelection(int direction);
  void RotateSelection(int degrees);

  // ---- Members, in order ----
  ZDIB m_backBuffer{true};
  std::unique_ptr<ZImageHolder> m_holder;
  int32_t m_activeTool = kToolHand;
  int32_t m_selectedTool = 0;
  int32_t m_toolAtMouseDown = 0;
  int32_t m_previousTool = kToolHand;
  uint16_t m_displayFlags = kDisplayHandScrolls | kDisplayGrid | kDisplayStatusStrip;
  uint16_t m_viewFlags = kViewClickAccepted;
  uint16_t m_editFlags = 0;
  int16_t m_rulerLabelStep = 10;
  ZRect m_imageArea;
  int32_t m_offsetLayout = 0;
  int32_t m_layoutParity = 0;
  int16_t m_selectionState = kSelectionNone;
  ZPoint m_moveDelta;
  ZMouseEvent m_lastMouseEvent;
  ZPoint m_pointer;
  ZPoint m_cursorPoint;
  enum : int { kCursorHandOpen, kCursorHandGrasp, kCursorPicker, kCursorRange, kCursorCount };
  HCURSOR m_cursors[kCursorCount] = {};
  ZAutoScroller m_autoScroller;
  ZPoint m_corner0;  // anchor
  ZPoint m_corner1;  // moving corner
  ZPoint m_dragStart;
  ZPoint m_dragPoint;
  ZPoint m_contextMenuPoint;
  ZPoint m_grabOffset;
  PlaneValues m_values[kPlaneCount] = {{0, 0xFFFFFF}, {1, 0}, {0, 0}};
  ZPoint m_mouseDownPos;
  ZPoint m_dragDistance;
  ZPoint m_mouseDownPoint;
  ZRect m_visibleImageRect;
  int32_t m_chosenCommand = 0;
  ZStr m_contextMenuText;
  int32_t m_contextMenuNumbers[2] = {0, 0};
  double m_vectorScale = 1.0;
  double m_snapSteps[2] = {1.0, 1.0};
  ZContextMenu m_contextMenu;
  std::unique_ptr<uint8_t[]> m_rowMarks;
  std::unique_ptr<uint8_t[]> m_columnMarks;
  int32_t m_rowMarkCount = 0;
  int32_t m_columnMarkCount = 0;
  uint16_t m_rulerOptions = 7;
  ZADIB m_undoBackup{false};
  ZUndoHistory m_undoList;
  ZUndoHistory m_redoList;
  uint16_t m_historyFlags = 0;
  ZStr m_actionLabel;
  uint32_t m_lastPasteKind = 'A';
  ZStr m_clipboardFormatName;
  uint16_t m_clipboardFormat = 0;

 protected:
  bool HistoryEnabled() const { return (m_historyFlags & kHistoryEnabled) != 0; }
  // Sends a notification to the notify target with this canvas's id.
  LRESULT Notify(int code);
  bool PostNotify(int code);
  // The image holder, made on first need.
  ZImageHolder* EnsureHolder();
  ZCellLayout Cells() const;
  // The visible image rectangle in client coordinates from the image area and the extent.
  void RefreshVisibleImageRect();
  void RefreshAutoScrollRect();
  bool InputBlocked();
  void SetCursorShape(HCURSOR cursor);
  // Redraws the image rectangle spanned by the selection corners.
  void RedrawCorners();
  // The move step of a dragged selection.
  void MoveSelectionStep(const ZMouseEvent& e);
  // The shared begin and end of a flip or rotation; false when nothing is to be done.
  bool BeginAreaTransform(ZRect* area);
  void EndAreaTransform(ZADIB& scratch, int width, int height, bool rotated);
  // An undo record of the source's rectangle, with 431; remembers a failure so that the redo
  // record of the same step is not kept alone.
  bool PushUndoRecord(const ZADIB& source, int x0, int y0, int x1, int y1, bool region);
  // Drops the newest undo record when its redo partner could not be made, so the two lists
  // stay in step.
  void DropUnpairedUndo();
  // The block under the canvas's format on the clipboard (this window its owner); false when
  // the clipboard could not be opened.
  bool PutClipboardBlock(const std::vector<uint8_t>& block);
  // The client rectangle the visible part of the image covers.
  ZRect VisibleImageClientRect();
  // The selection and the floating selection go, nothing stamped.
  void DropSelection();

 private:
  // What the frame gives the canvas: zoom, scroll unit, origin, visible rectangle, bars.
  double FrameZoomX();
  double FrameZoomY();
  ZPoint FrameScrollOrigin();
  ZSize FrameViewSize();
  ZRect FrameVisibleRect();
  void SetFrameExtent(int width, int height, double zoomX, double zoomY);
  // Moves a bar by `delta` positions without notification; true when it moved.
  bool ScrollFrameBar(bool vertical, int delta);
  // One line step of a bar back or forward (clamped or wrapped); true when it moved.
  bool StepFrameBar(bool vertical, bool forward);
  void SetFrameBarPosition(bool vertical, int position);
  bool IsFrameBar(uint16_t id) const;
  // The left and top margins of the client area (the rulers' room).
  void SetMargins(int left, int top);
  // The mark toggles of a press on the rulers.
  void ToggleRulerMark(int hit, const ZPoint& cell);
  // Paints the strip and rulers region of the back buffer and copies it out.
  void CopyStripToWindow(ZDC* dc, const ZRect& vertical, const ZRect& horizontal,
                         const ZRect& corner);

  ZMemDC m_backDC;
  bool m_buttonDown = false;
  // The last undo record could not be made: the redo record that pairs with it is skipped.
  bool m_unpairedUndo = false;
};

// A canvas that only shows an image: the base of the palette window and the print preview's
// page.
class ZImgView : public ZDBase {};
