// ZDlgBase, the base of every dialog: a modal popup with caption, an optional heading band, a
// body for the dialog's own controls and a row of up to three owner-drawn buttons that end the
// dialog with their id (1 OK, 2 Cancel, 3 Yes, 4 No). It frames itself in a frame colour, is
// centred on its owner, and gives the keyboard Enter, Esc, and Left and Right along the row.
//
//   button set (type & 0xFF)   buttons (id)                 default  cancel
//   1                          OK (1), Cancel (2)           1        2
//   2                          Yes (3), No (4)              3        0
//   3                          Yes (3), No (4), Cancel (2)  3        2
//   0 and any other            OK (1)                       1        1
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "toolkit/button.h"
#include "toolkit/group.h"
#include "window/window_chain.h"

// The result ids of the row buttons.
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 3, kIdNo = 4 };

struct ZDlgRowLayout {
  int32_t type = 0;  // the low 8 bits choose the button set; a message box keeps its whole type
  int16_t rowTop = 0;
  int16_t buttonWidth = 98;
  int16_t ruleGap = 8;
  int16_t buttonHeight = 28;
  int16_t rowGap = 4;
  int16_t bottomMargin = 3;
  int32_t leftMargin = 22;
  int32_t topMargin = 26;
  int32_t rightMargin = 17;
  int32_t bodyBottomTerm = 9;
  uint16_t defaultId = 0;
  uint16_t cancelId = 0;  // 0: Esc does nothing
  COLORREF frameColour = 0x800000;
  ZStr heading;
  int16_t bandHeight = 0;  // 28 once there is a heading
};

// The window placed over the middle of its owner (the work area without one), kept inside the
// work area.
void CenterWindowOnOwner(ZWin0* owner, ZWin0* window, int dx, int dy);

class ZDlgBase : public ZWin {
 public:
  // Row flags: bits 0-2 1 right-aligned (else centred); bit 3 Left and Right move along the row.
  enum : uint16_t { kRowAlignMask = 0x0007, kRowRight = 1, kRowArrowKeys = 0x0008 };

  ZDlgBase();
  ~ZDlgBase() override;

  void OnPreCreate() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop, int updateRight,
               int updateBottom) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnKeyUp(const ZKeyPart& key, bool* handled) override;
  void OnActivate(int state) override;
  bool MoveFocus(int direction) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // The heading band (28 pixels) and a right-aligned row.
  void SetHeading(const ZStr& text);
  // The row of the button set, along the bottom of the window's final size.
  void CreateButtonRow();
  void EnableOkButton(bool enable);
  // The client area inside the margins, below the band and above the row.
  ZRect GetBodyRect();
  void PaintFrame(ZDC* dc, int left, int top, int right, int bottom);
  ZButton* RowButton(int index) { return index >= 1 && index <= m_buttonCount ? &m_rowButtons[index - 1] : nullptr; }

  // ---- Fields, in order ----
  ZButton m_rowButtons[3];
  ZDlgRowLayout m_row;
  int32_t m_language = 2;
  int32_t m_buttonCount = 0;
  uint16_t m_rowFlags = 0;
  ZTabOrderBuilder m_tabOrder;

 private:
  // The row button that has the focus, 0 for none.
  int FocusedRowButton();
  void FocusRowButton(int index);
};
