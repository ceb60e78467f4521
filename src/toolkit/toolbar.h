// ZToolBar, the owner-drawn button bar: its buttons come from a description text, it paints
// them through one off-screen image, follows the mouse with a hot and a pressed look, shows
// each button's tooltip, and keeps the check state of toggle and radio buttons. A click is
// posted to the notify target as WM_COMMAND(bar id, code 1); the receiver reads which button it
// was from LastCommand().
//
// The description: items separated by ';', fields by '`':
//   label ` id or "-" ` width ` icon ` tooltip ` flags
//   label "" skipped, "@>" ends, "@<" starts a group at column 1, ">" starts the next page,
//         "-" a gap of the default width, "/" a gap of half width and half height
//   icon  "r" (row r of strip 1), "a,r" (image column 2a - 1 and row r), "a,r,s" (in strip s)
//   flags "p" passive, "t" toggle, "g<n>" radio group n, "g!<n>" the same, starting checked
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "toolkit/offscreen.h"
#include "window/widget.h"

class ZDC;
class ZIconStrip;
class ZTextContext;

// The state word of a button.
namespace ZToolItemState {
enum : uint16_t {
  CheckMask = 0x0007,  // 0 unchecked, 1 checked
  Visible = 0x0008,
  Enabled = 0x0010,
  IconContent = 0x0020,
  BlankContent = 0x0040,
  KindMask = 0x0700,
  Toggle = 0x0100,
  RadioGroup = 0x0200,
  Passive = 0x0400,
};
}  // namespace ZToolItemState

struct ZButtonItem {
  uint16_t commandId = 0;  // 0 for separators
  ZRect rect;              // left, top, right, bottom in the bar's inner coordinates
  ZStr label;
  ZStr tooltip;
  uint16_t state = ZToolItemState::Visible | ZToolItemState::Enabled;
  uint16_t radioGroup = 0;
  uint16_t page = 0;
  uint16_t iconColumn = 0;  // 2a - 1 for column pair a; 0 when only a row was given
  uint16_t iconRow = 0;
  uint16_t iconStrip = 1;

  int Kind() const { return state & ZToolItemState::KindMask; }
  int CheckState() const { return state & ZToolItemState::CheckMask; }
};

// Where the next button of a description goes.
struct ZToolLayoutCursor {
  int32_t x = 1;
  int32_t y = 0;
  int32_t page = 0;
  int32_t groupItem = 1;  // n: the item's number in its group
  int32_t rowItem = 1;    // k: the item's number in its row
  int32_t divisor = 1;    // d: 2 for a half-size separator
};

class ZToolBar : public ZWidget {
 public:
  // The look of a button in a repaint.
  enum : int { kLookNormal = 0, kLookPressed = 1, kLookHot = 2 };
  // Look bits: bit 0 pressed look, bit 1 released or hot look; bit 3 check handling.
  enum : uint16_t { kLookBitsMask = 0x0007, kCheckHandling = 0x0008 };
  // Widths and icon numbers beyond these are clamped: the layout sums them.
  static constexpr int32_t kMaxButtonWidth = 4096;
  static constexpr int32_t kMaxIconNumber = 0x7FFF;

  ZToolBar();
  ~ZToolBar() override;

  void OnSize(int sizeState) override;
  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop, int updateRight,
               int updateBottom) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseDoubleClick(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnFocusLost() override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // Appends the buttons of a description (it neither clears the bar nor sizes its window).
  // Always false.
  bool ParseDescription(const ZStr& description);
  // The first button with the id (the first button of all for -1); id 0 gives false. Kind 1
  // check state (radio siblings cleared when it checks), 3 enabled, 4 visible: redraws and
  // answers true; other kinds answer false.
  bool SetItemState(int value, int kind, int commandId);
  int FindCommand(int commandId) const;
  // A click by program, without notification; false when no button has the id.
  bool PressCommand(int commandId);
  // Unchecks the checked other radio button of the same group; its position, 0 when none.
  int ClearRadioSiblings(int position);
  void ReleaseButton(int position, bool notify);
  // The first button of the current page strictly inside whose rectangle the point lies;
  // separators and passive buttons are never hit.
  bool HitTest(int x, int y, int* position, ZButtonItem** item);
  // Paints the whole bar at once, the button at the position in the look.
  void RepaintNow(int position, int look);
  void PaintItems(ZDC* dc, int position, int look);

  uint16_t LastCommand() const { return static_cast<uint16_t>(m_lastCommand); }
  ZButtonItem* ItemAt(int position) const { return m_buttons.GetAt(position); }
  int ButtonCount() const { return m_buttons.Count(); }

  // ---- Fields, in order ----
  ZArray<ZButtonItem> m_buttons;
  int32_t m_pressedPosition = 0;
  uint32_t m_lastCommand = 0;
  ZRect m_pressedRect;
  uint16_t m_lookBits = kCheckHandling;
  uint16_t m_currentPage = 0;
  uint16_t m_pageCount = 1;
  int16_t m_defaultWidth = 25;
  int16_t m_defaultHeight = 22;
  int16_t m_buttonsPerRow = 0;
  int32_t m_hoveredId = 0;
  int32_t m_hoveredPosition = 0;
  ZIconStrip* m_iconStrip = nullptr;

 private:
  void PressAt(const ZMouseEvent& event);
  void SetLook(int look) { m_lookBits = static_cast<uint16_t>((m_lookBits & ~kLookBitsMask) | look); }
  int Look() const { return m_lookBits & kLookBitsMask; }
  void PaintButton(ZDC* dc, ZTextContext* text, const ZButtonItem& item, int look);

  HCURSOR m_arrowCursor = nullptr;
  // The bar's off-screen image, kept from one repaint to the next.
  ZOffscreen m_image;
};
