// The drop-down list: a read-only field (child 200) that shows the chosen entry, a flat glyph
// button with a down arrow (201), and a popup (202) holding a text list (101) that opens under
// the field. While the popup is open a thread mouse hook watches every mouse message of the
// program, so that a press outside the field and the popup closes it, and the popup also closes
// when the combo box's window loses the activation (the hook sees only this program's windows).
// ZComboBoxBase holds the field, the button, the popup and the open and close behaviour;
// ZComboBox adds the list. It tells its notify target code 3 when the user took a row.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "toolkit/glyph_button.h"
#include "toolkit/line_edit.h"
#include "toolkit/list_box.h"
#include "window/widget.h"

enum : int { kComboFieldId = 200, kComboButtonId = 201, kComboPopupId = 202, kComboListId = 101 };
// The hook's reports: a mouse message outside or inside the two rectangles, its class as code
// (1 press, 2 move, 3 release, 0 any other).
enum : int { kCodeHookOutside = 203, kCodeHookInside = 204 };
// Sent with 203 when the combo box's top-level window lost the activation.
enum : int { kCodeActivationLost = 4 };

class ZPopupListBase : public ZWin {
 public:
  ZPopupListBase();
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  // Passes code 3 of its content on as (202, 3).
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  uint16_t m_contentId = 0;
};

class ZComboBoxBase : public ZWidget {
 public:
  ZComboBoxBase();
  ~ZComboBoxBase() override;

  // ---- Virtual operations it introduces, in slot order ----
  // The combo box at the rectangle of a one-line field of that width.
  virtual bool CreateAt(ZWin0* parent, int id, int x, int y, int width);
  // The current row's display text into the field; with notify code 3 to the notify target.
  virtual void TakeSelection(bool notify);
  virtual void SetPopupSize(int width, int height);
  virtual void SelectRow(int row, bool notify);
  virtual bool GetSelection(int* row);
  virtual void ForwardKey(const ZKeyPart& key);
  virtual void UpdateList();

  // Before creation: the focus frame and the edit-field border (kind 12).
  void SetFramedBorder();
  void OpenPopup();
  void ClosePopup(bool take);
  bool IsOpen();

  ZStr* GetCaption() override;
  void SetCaption(const ZStr& text) override;
  ZStr* GetSubText() override;
  void SetSubText(const ZStr& text) override;
  bool IsInvalid() override;
  void Redraw() override;
  void OnCreate(bool* cancel) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void DrawFrame(ZDC* dc, int left, int top, int right, int bottom) override;

  // ---- Fields, in order ----
  ZLEdit m_field;
  int32_t m_reserved = 0;
  ZDButton m_button;
  ZWidget* m_attachedList = nullptr;
  int32_t m_popupWidth = 10;
  int32_t m_popupHeight = 100;
  ZPopupListBase m_popup;

 private:
  friend class ZComboActivationWatch;
  void WatchActivation(bool on);
  ZWinMsgHook* m_activationWatch = nullptr;
};

class ZComboBox : public ZComboBoxBase {
 public:
  ZComboBox();

  void TakeSelection(bool notify) override;
  void SelectRow(int row, bool notify) override;
  bool GetSelection(int* row) override;
  void ForwardKey(const ZKeyPart& key) override;
  void UpdateList() override;

  // After the combo box exists: the list inside the popup, choosing by the moving pointer.
  bool CreateList();
  // The first row whose key text is the text becomes the choice shown (no notification); 0 for
  // none, and then the list's last row is shown.
  int SelectText(const ZStr& text);
  ZListBox& List() { return m_list; }

  ZListBox m_list;
};

// The process-wide drop-down hook: false when one is installed already or no window is given.
bool InstallDropDownHook(ZWin0* window, const ZRect& comboRect, const ZRect& popupRect);
// Removes the hook and forgets its state (also when it belongs to another combo box).
void RemoveDropDownHook();
bool IsDropDownHookInstalled();
LRESULT CALLBACK DropDownMouseHook(int code, WPARAM wParam, LPARAM lParam);
