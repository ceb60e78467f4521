// ZStatusBar, the owner-drawn bar along the bottom of a frame: a row of panes (texts or small
// progress bars), or for a while one message instead of them (a menu item's help text, or a
// message with a percentage and a progress bar during a long operation). Size grips in its
// corners resize the parent window. Every change repaints at once, so progress shows without a
// turn of the message loop.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "window/widget.h"

class ZBrush;
class ZDC;

// One pane.
struct ZStatusBarItem {
  // Flags: bits 0-3 pane group, bits 4-11 kind, bit 12 last pane, bits 13-15 alignment.
  enum : uint16_t {
    kGroupMask = 0x000F,
    kKindShift = 4,
    kKindMask = 0x0FF0,
    kLastPane = 0x1000,
    kAlignShift = 13,
  };
  enum : int { kKindText = 1, kKindProgress = 33 };
  enum : int { kAlignRight = 1, kAlignCentre = 2 };

  int32_t width = 0;  // its low 16 bits are read as a signed width
  ZStr text;
  uint16_t flags = kKindText << kKindShift;
  uint16_t percent = 0;  // the low 8 bits are used

  int Group() const { return flags & kGroupMask; }
  int Kind() const { return (flags & kKindMask) >> kKindShift; }
  int Alignment() const { return flags >> kAlignShift; }
  int Width() const { return static_cast<int16_t>(width & 0xFFFF); }
};

// The diagonal grip lines in the corner square of `size` pixels whose bottom corner is (x, y):
// three pairs 4 pixels apart, each a light line (UI slot 55) and a dark one (54) beside it;
// side 1 in the bottom-right corner, side 0 mirrored in the bottom-left. Needs a GDI+ attachment.
void DrawSizeGripLines(ZDC* dc, int x, int y, int size, int side);

class ZStatusBar : public ZWidget {
 public:
  enum : uint8_t { kModeMessage = 1, kModeProgress = 33 };
  enum : uint16_t { kGripLeft = 0x1, kGripRight = 0x2 };
  enum : uint8_t { kDragNone = 0, kDragLeft = 1, kDragRight = 2 };
  // A grip drag keeps the parent at least this large (and at least its own tracking minimum).
  static constexpr int kMinimumParentWidth = 200;
  static constexpr int kMinimumParentHeight = 100;

  ZStatusBar();
  ~ZStatusBar() override;

  void OnCreate(bool* cancel) override;
  void OnSize(int sizeState) override;
  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop, int updateRight,
               int updateBottom) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;

  // Pane 1 becomes a left-aligned text pane of group 1 (its slot made when empty); nothing
  // without a slot in the table.
  void SetFirstPane(int width, const ZStr& text);
  void ShowPanes();
  void SetMessage(const ZStr& text);
  void SetProgress(int percent, const ZStr& text);
  void PaintBar(ZDC* dc, int left, int top, int right, int bottom);
  // Blocks 4 pixels wide, 5 apart, over percent (0..100) of the rectangle's width.
  static void DrawProgressBlocks(ZDC* dc, ZBrush* brush, int percent, int left, int top, int right, int bottom);

  // ---- Fields, in order ----
  ZArray<ZStatusBarItem> m_panes;
  int32_t m_paneCount = 0;
  uint16_t m_paneGroup = 1;  // 0: message mode
  uint8_t m_messageMode = kModeMessage;
  uint8_t m_dragSide = kDragNone;
  uint16_t m_gripFlags = kGripLeft | kGripRight;
  ZStr m_message;
  int32_t m_percent = 0;
  ZPoint m_dragStart;
  ZRect m_parentAtDragStart;
  int16_t m_leftGripWidth = 14;
  int16_t m_rightGripWidth = 14;
  HCURSOR m_sizeCursorLeft = nullptr;   // IDC_SIZENESW
  HCURSOR m_sizeCursorRight = nullptr;  // IDC_SIZENWSE

 private:
  void DrawPanes(ZDC* dc, int x, int top, int right, int bottom);
  void DrawMessage(ZDC* dc, int x, int top, int right, int bottom);
  ZPoint EventScreenPoint(const ZMouseEvent& event);
};
