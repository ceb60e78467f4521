// The chart resize dialog ZDlg_Resize and its canvas ZCW_Resize: a scaled preview of the old
// chart (black), of the area that holds beads and lines (green) and of the new outline (blue,
// red where it cuts into the data), eight drag handles, four side differences and the new width
// and height as number fields, and "Fit to data size".
//
// The new chart is a rectangle in beads relative to the old one, which is (0, 0) to
// (W - 1, H - 1), inclusive: a negative left or top, or a right or bottom beyond the old size,
// adds beads. Differences and the new size are derived from it and shown by the fields.
//
// Handles: 0 top, 1 left, 2 right, 3 bottom, 4 top-left, 5 top-right, 6 bottom-left,
// 7 bottom-right. The canvas reports every change to the dialog with its id and code 2; the
// dialog's OK follows the width and height fields.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "toolkit/button.h"
#include "toolkit/dialog_base.h"
#include "toolkit/offscreen.h"
#include "toolkit/spin_edit.h"
#include "window/window_chain.h"

enum : int {
  kResizeHeightId = 101,
  kResizeWidthId = 102,
  kResizeTopId = 103,
  kResizeLeftId = 104,
  kResizeRightId = 105,
  kResizeBottomId = 106,
  kResizeCanvasId = 108,
  kResizeFitId = 109,
};
enum : int { kResizeChanged = 2 };

// Four integers: left, top, right, bottom (inclusive).
struct ZResizeFrame {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class ZCW_Resize : public ZWin {
 public:
  ZCW_Resize();
  ~ZCW_Resize() override;

  // The old chart of W x H beads whose data leaves the margins (left, top, right, bottom).
  void Setup(int width, int height, int marginLeft, int marginTop, int marginRight, int marginBottom);
  void DisableFit();
  // True when any of the four differences is not 0.
  bool HasChanges() const;
  void SetLimits(int maxWidth, int maxHeight);

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop, int updateRight,
               int updateBottom) override;
  void OnMouseDown(ZMouseEvent e) override;
  void OnMouseMove(ZMouseEvent e) override;
  void OnMouseUp(ZMouseEvent e) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // Draws the preview into a DC whose origin is the inner area's (l, t, r, b).
  void Paint(ZDC* dc, int l, int t, int r, int b);
  // The handles around the new frame.
  void UpdateHandles();
  // The differences, the new size and the cut flags from the new rectangle.
  void UpdateDerived();
  // The six fields show the derived values; `except` (a field id, or 0) keeps what is typed.
  void WriteFields(int except);
  // The outline of the rectangle and its eight ticks of 5 pixels (right and bottom edges).
  static void DrawSizeIcon(ZDC* dc, int left, int top, int right, int bottom);

  // The sides of the new chart that cut into the data.
  bool CutsLeft() const { return m_cuts[0]; }
  bool CutsRight() const { return m_cuts[1]; }
  bool CutsTop() const { return m_cuts[2]; }
  bool CutsBottom() const { return m_cuts[3]; }

  // ---- Fields, in order ----
  ZResizeFrame m_oldFrame;
  ZResizeFrame m_dataFrame;
  ZResizeFrame m_newFrame;
  int32_t m_oldWidth = 0, m_oldHeight = 0;
  int32_t m_dataWidth = 0, m_dataHeight = 0;
  int32_t m_margins[4] = {};  // left, top, right, bottom
  ZResizeFrame m_dataRect;
  ZResizeFrame m_newRect;
  ZResizeFrame m_handles[8];
  int32_t m_armedHandle = -1;
  ZPoint m_lastPoint;
  double m_scale = 1.0;
  int32_t m_maxWidth = 0, m_maxHeight = 0;
  int32_t m_differences[4] = {};  // left, right, top, bottom
  int32_t m_newWidth = 0, m_newHeight = 0;
  ZSpinEdit m_widthField;
  ZSpinEdit m_heightField;
  ZSpinEdit m_leftField;
  ZSpinEdit m_rightField;
  ZSpinEdit m_topField;
  ZSpinEdit m_bottomField;
  ZButton m_fitButton;

 private:
  // The old frame's top-left corner less one: the origin the frames are placed from.
  int X0() const { return m_oldFrame.left - 1; }
  int Y0() const { return m_oldFrame.top - 1; }
  // The new frame from the new rectangle, then handles, preview and fields; code 2 to the dialog.
  void ApplyNewRect(int exceptField);
  void NotifyChanged();
  ZSpinEdit* Field(int id);
  int FieldValue(int id);

  bool m_cuts[4] = {};  // left, right, top, bottom
  ZOffscreen m_offscreen;
};

class ZDlg_Resize : public ZDlgBase {
 public:
  ZDlg_Resize();
  ~ZDlg_Resize() override;

  // Before the window is made.
  void SetLimits(int maxWidth, int maxHeight);

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // ---- Members, in order ----
  ZCW_Resize m_canvas;
  int32_t m_maxWidth = 0;
  int32_t m_maxHeight = 0;
};
