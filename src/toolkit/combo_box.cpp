/*
 * Turns clicks, keys, focus changes and lost activation into calls of OpenPopup or ClosePopup, and
 * keeps the field in step with the choice. The mouse hook and the activation watch close nothing
 * themselves: they post WM_COMMAND to the combo box, and OnCommand decides. A chosen row travels
 * from the list to the popup, then through OnCommand and ClosePopup(true) to TakeSelection, which
 * fills the field and tells the notify target. The hook state is shared by the whole process, so
 * one combo box holds it at a time. CreateList must follow the creation of the window, since it
 * needs the popup OnCreate makes.
 */
#include "toolkit/combo_box.h"

#include "graphics/device_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/offscreen.h"
#include "toolkit/text_editor.h"
#include "toolkit/window_alive.h"
#include "window/commands.h"

namespace {

// The one open drop-down of the process.
struct DropDownHook {
  ZWin0* window = nullptr;
  HHOOK hook = nullptr;
  ZRect combo;
  ZRect popup;
};

DropDownHook& Hook() {
  static DropDownHook hook;
  return hook;
}

// Sent as the notification code of the posted WM_COMMAND, where kCodeActivationLost (4) also
// travels, so these values must stay distinct from it.
enum : int { kClassOther = 0, kClassPress = 1, kClassMove = 2, kClassRelease = 3 };

int ClassifyMouseMessage(WPARAM message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: return kClassMove;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN: return kClassPress;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP: return kClassRelease;
    default: return kClassOther;
  }
}

constexpr int kButtonWidth = 18;

}  // namespace

// Tells the combo box when its top-level window loses the activation: a click in another
// program never reaches the mouse hook. The combo box then looks at where the activation went.
class ZComboActivationWatch : public ZWinMsgHook {
 public:
  // Remembers the window's first filter as m_next; the caller then puts the watch in front. The
  // handle is kept apart so that Unlink can check the window before touching its object.
  ZComboActivationWatch(ZComboBoxBase* combo, ZWin0* window)
      : m_combo(combo), m_window(window), m_windowHandle(window->m_hwnd), m_next(window->m_hook) {}
  LRESULT OnMessage(const ZWinMsg& m, bool* handled) override {
    // wParam is 0 when the activation goes. The report is posted, not sent, so OnCommand looks for
    // the active window after this message has been dealt with.
    const bool lost = (m.message == WM_NCACTIVATE || m.message == WM_ACTIVATEAPP) && !m.wParam;
    if (lost && m_combo && m_combo->m_hwnd)
      PostMessageW(m_combo->m_hwnd, WM_COMMAND, MAKEWPARAM(kCodeHookOutside, kCodeActivationLost),
                   reinterpret_cast<LPARAM>(m_combo->m_hwnd));
    return m_next ? m_next->OnMessage(m, handled) : 0;
  }
  // Takes the watch out of its window's chain of filters; false when another kind of filter
  // stands before it.
  bool Unlink() {
    if (!IsWindowStillThere(m_windowHandle, m_window)) return true;
    // link points at the pointer to the current filter, so the first place and later ones are
    // handled alike: with A, this, B it moves to A's m_next and sets that to B. A filter of
    // another class has no m_next to follow here, so it ends the walk.
    ZWinMsgHook** link = &m_window->m_hook;
    while (*link) {
      if (*link == this) {
        *link = m_next;
        return true;
      }
      auto* watch = dynamic_cast<ZComboActivationWatch*>(*link);
      if (!watch) return false;
      link = &watch->m_next;
    }
    return true;
  }
  ZComboBoxBase* m_combo;
  ZWin0* m_window;
  HWND m_windowHandle;
  ZWinMsgHook* m_next;
};

// ---- The hook ----

LRESULT CALLBACK DropDownMouseHook(int code, WPARAM wParam, LPARAM lParam) {
  const DropDownHook& hook = Hook();
  // A negative code must go straight on, by the rule for Windows hooks. Posting puts off the
  // closing, which removes this very hook, until the procedure has returned.
  if (code >= 0 && hook.window && hook.window->m_hwnd && lParam) {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    const bool inside = hook.combo.Contains(info->pt.x, info->pt.y) || hook.popup.Contains(info->pt.x, info->pt.y);
    PostMessageW(hook.window->m_hwnd, WM_COMMAND,
                 MAKEWPARAM(inside ? kCodeHookInside : kCodeHookOutside, ClassifyMouseMessage(wParam)),
                 reinterpret_cast<LPARAM>(hook.window->m_hwnd));
  }
  return CallNextHookEx(hook.hook, code, wParam, lParam);
}

bool InstallDropDownHook(ZWin0* window, const ZRect& comboRect, const ZRect& popupRect) {
  DropDownHook& hook = Hook();
  if (hook.hook || !window) return false;
  // A hook on the calling thread with its procedure in this process takes no module handle. The
  // state is filled in after success, so a failure leaves it empty.
  hook.hook = SetWindowsHookExW(WH_MOUSE, &DropDownMouseHook, nullptr, GetCurrentThreadId());
  if (!hook.hook) return false;
  hook.window = window;
  hook.combo = comboRect;
  hook.popup = popupRect;
  return true;
}

void RemoveDropDownHook() {
  DropDownHook& hook = Hook();
  if (hook.hook) UnhookWindowsHookEx(hook.hook);
  hook = DropDownHook();
}

bool IsDropDownHookInstalled() { return Hook().hook != nullptr; }

// ---- The popup ----

ZPopupListBase::ZPopupListBase() {
  SetKind(kKindPopup);
  m_flags |= kFlagPopupScreenCoords | kFlagOwnChildList;
  m_flags &= static_cast<uint16_t>(~kFlagVisibleAtCreation);
  m_keyFlags &= static_cast<uint16_t>(~(kKeySettleFocus | kKeyAltMnemonics | kKeyTabNavigation));
  m_cursor = LoadCursorW(nullptr, IDC_ARROW);
  m_state &= static_cast<uint16_t>(~kStateErase);
  SetBorder(1);
}

void ZPopupListBase::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  FillWithSlot(dc, 34, ZRect{left, top, right, bottom});
}

void ZPopupListBase::OnCommand(uint16_t id, uint16_t code, HWND) {
  // Sent under the popup's own id, so the combo box need not know the content's. m_contentId is 0
  // until CreateList sets it.
  if (id == m_contentId && code == kCodeRowChosen) SendCommandMessage(GetNotifyTarget(), kCodeRowChosen, this, m_id);
}

// ---- ZComboBoxBase ----

ZComboBoxBase::ZComboBoxBase() {
  m_flags |= kFlagOwnChildList;
  m_keyFlags &= static_cast<uint16_t>(~(kKeySettleFocus | kKeyTabNavigation));
}

ZComboBoxBase::~ZComboBoxBase() {
  // The watch and the hook both hold a pointer to this object, so they must let go before it does.
  // The owner is tested because RemoveDropDownHook would take another combo box's hook as well.
  WatchActivation(false);
  if (Hook().window == this) RemoveDropDownHook();
}

void ZComboBoxBase::SetFramedBorder() {
  m_focusFrame = 1;
  SetBorder(ZSEdit::kBorderKind);
}

bool ZComboBoxBase::CreateAt(ZWin0* parent, int id, int x, int y, int width) {
  m_field.SetEditMode(ZLEdit::kFilterNone);
  ZRect rect;
  m_field.FieldRectFor(&rect, width, x, y);
  SetKind(kKindChild);
  return Create(rect, parent, id);
}

void ZComboBoxBase::TakeSelection(bool) {}
// OnCreate sets the width anew, so a different width has to be given after creation. An open popup
// keeps its size until it is opened again.
void ZComboBoxBase::SetPopupSize(int width, int height) {
  m_popupWidth = width;
  m_popupHeight = height;
}
void ZComboBoxBase::SelectRow(int, bool) {}
bool ZComboBoxBase::GetSelection(int* row) {
  if (row) *row = 0;
  return false;
}
void ZComboBoxBase::ForwardKey(const ZKeyPart&) {}
void ZComboBoxBase::UpdateList() {}

void ZComboBoxBase::OnCreate(bool* cancel) {
  ZWidget::OnCreate(cancel);
  // 1. The popup as wide as the field and button.
  m_popupWidth = GetWindowSize().w - m_insetLeft - m_insetRight - 2;
  // 2. A read-only field that acts as a button.
  m_field.SetEditMode(ZLEdit::kFilterNone);
  m_field.m_focusFrame = 0;
  m_field.SetBorder(0);
  m_field.m_buttonMode = true;
  m_field.m_editableLook = false;
  m_field.m_readOnly = true;
  m_field.m_fontHeight = 12;
  m_field.m_faceSet = 3;
  m_field.m_mouseFlags &= static_cast<uint16_t>(~kMouseDoubleClicks);
  m_field.SetKind(kKindChild);
  m_field.SetAnchors(kAnchorRightFromRight | kAnchorBottomFromBottom);
  // The third value is a distance from the parent's right edge: with an inset of 2 the field ends
  // at 21, leaving room for the button, whose left is given as 19.
  m_field.Create(ZRect{m_insetLeft, m_insetTop, m_insetRight + kButtonWidth + 1, m_insetBottom}, this, kComboFieldId);
  m_field.HideCaret();
  // 3. The drop button along the right edge.
  m_button.SetGlyph(ZDButton::kGlyphDown, 0, 7, ZDButton::kBackFlatDark);
  m_button.SetTakesFocus(false);
  m_button.SetKind(kKindChild);
  m_button.SetAnchors(0x1a);
  m_button.Create(ZRect{m_insetRight + kButtonWidth - 1, m_insetTop, m_insetRight, m_insetBottom}, this, kComboButtonId);
  // 4. The popup, hidden, telling this combo box.
  m_popup.m_owner = this;
  m_popup.Create(ZRect{10, 50, m_popupWidth + 9, m_popupHeight + 49}, this, kComboPopupId);
  m_popup.m_owner = this;
}

// No flag is kept: the window's visibility is the state, so showing or hiding the popup is enough
// to change it.
bool ZComboBoxBase::IsOpen() { return m_popup.m_hwnd && IsWindowVisible(m_popup.m_hwnd); }

void ZComboBoxBase::OpenPopup() {
  if (!m_hwnd || !m_popup.m_hwnd) return;
  // 1. The keyboard stays with the field.
  if (TakesFocus()) m_field.Focus();
  // 2. Under the combo box.
  const ZRect r = GetScreenRect();
  // Must come before the hook is installed, which copies the popup's rectangle as it is then. With
  // the combo box's bottom at 120 and a height of 100, the popup runs from 122 to 221.
  m_popup.SetBounds(true, r.left + 2, r.bottom + 2, r.left + m_popupWidth, r.bottom + m_popupHeight + 1);
  // 3. Shown without taking the activation.
  UpdateList();
  ShowWindow(m_popup.m_hwnd, SW_SHOWNOACTIVATE);
  // Above the window it drops from, whichever was shown last.
  m_popup.BringToTop();
  // 4. The arrow up.
  m_button.m_glyphKind = ZDButton::kGlyphUp;
  m_button.Redraw();
  // 5. The hook (none when another drop-down holds it) and the activation watch.
  InstallDropDownHook(this, GetScreenRect(), m_popup.GetScreenRect());
  WatchActivation(true);
}

void ZComboBoxBase::ClosePopup(bool take) {
  // 1. The hook goes in any case.
  RemoveDropDownHook();
  WatchActivation(false);
  // 2. Hidden, its parent enabled again when it had disabled it.
  if (m_popup.m_hwnd) m_popup.Hide();
  // 3. The choice.
  m_result = 0;
  // The popup is hidden and the hook released before the notify target hears of the choice, so its
  // handler can open another drop-down.
  if (take && m_attachedList) {
    m_result = m_attachedList->m_result;
    TakeSelection(true);
  }
  // 4. The arrow down.
  m_button.m_glyphKind = ZDButton::kGlyphDown;
  m_button.Redraw();
  // 5. The focus back to the combo box.
  if (HasFocus() && TakesFocus()) Focus();
}

void ZComboBoxBase::WatchActivation(bool on) {
  if (m_activationWatch) {
    auto* watch = static_cast<ZComboActivationWatch*>(m_activationWatch);
    // A watch that cannot leave its chain stays in it, telling nobody.
    if (watch->Unlink()) delete watch;
    else watch->m_combo = nullptr;
    m_activationWatch = nullptr;
  }
  if (!on || !m_hwnd) return;
  const HWND root = GetAncestor(m_hwnd, GA_ROOT);
  auto* top = root ? reinterpret_cast<ZWin0*>(GetWindowLongPtrW(root, 0)) : nullptr;
  if (!top || top == this) return;
  auto* watch = new (std::nothrow) ZComboActivationWatch(this, top);
  if (!watch) return;
  top->m_hook = watch;
  m_activationWatch = watch;
}

ZStr* ZComboBoxBase::GetCaption() { return m_field.GetCaption(); }
void ZComboBoxBase::SetCaption(const ZStr& text) { m_field.SetCaption(text); }
ZStr* ZComboBoxBase::GetSubText() { return m_field.GetSubText(); }
void ZComboBoxBase::SetSubText(const ZStr& text) { m_field.SetSubText(text); }
bool ZComboBoxBase::IsInvalid() { return m_field.IsInvalid(); }
void ZComboBoxBase::Redraw() { m_field.Redraw(); }
void ZComboBoxBase::OnFocusGained() { m_field.Focus(); }

void ZComboBoxBase::OnFocusLost() {
  if (!m_attachedList || !IsOpen()) return;
  const HWND focus = GetFocus();
  // Focus moving among the combo box's own parts is no reason to close. GetFocus gives null when
  // another thread has the focus, and that closes the popup.
  if (focus == m_button.m_hwnd || focus == m_field.m_hwnd || focus == m_attachedList->m_hwnd) return;
  ClosePopup(false);
}

void ZComboBoxBase::OnCommand(uint16_t id, uint16_t code, HWND) {
  switch (id) {
    case kCodeHookOutside:
      // Code 1 is kClassPress; moves and releases do not close. The combo box's own rectangle
      // counts as inside, so a press on the button is left to the toggle below, which would
      // otherwise find the popup closed and open it again.
      if (code == 1) ClosePopup(false);
      // The activation went elsewhere than this window or the popup.
      if (code == kCodeActivationLost && IsOpen()) {
        const HWND active = GetActiveWindow();
        if (active != GetAncestor(m_hwnd, GA_ROOT) && active != m_popup.m_hwnd) ClosePopup(false);
      }
      return;
    case kComboButtonId:
      if (code == kCodeClick) IsOpen() ? ClosePopup(false) : OpenPopup();
      return;
    case kComboFieldId:
      if (code == kEditNotifyButtonPress) IsOpen() ? ClosePopup(false) : OpenPopup();
      else if (code == kEditNotifyFocusGained) SettleFocus();
      return;
    case kComboPopupId:
      if (code == kCodeClick || code == kCodeRowChosen) ClosePopup(true);
      return;
    default: return;
  }
}

void ZComboBoxBase::OnKeyDown(const ZKeyPart& key, bool* handled) {
  // Read before the switch, since the cases change it: an Escape that closes the popup must still
  // count as handled below.
  const bool open = IsOpen();
  switch (key.keyCode) {
    case VK_TAB:
    case VK_ESCAPE:
      if (open) ClosePopup(false);
      break;
    case VK_RETURN:
    case VK_SPACE:
      if (open) ClosePopup(true);
      else OpenPopup();
      break;
    case VK_NEXT:
    case VK_DOWN:
      if (open) ForwardKey(key);
      else OpenPopup();
      break;
    case VK_PRIOR:
    case VK_UP:
    case VK_HOME:
    case VK_END: ForwardKey(key); break;
    default: return;
  }
  // While the list is open these keys are its own: Escape must not also cancel the dialog.
  if (open && key.keyCode != VK_TAB) *handled = true;
}

void ZComboBoxBase::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  FillWithSlot(dc, 83, ZRect{left, top, right, bottom});
}

void ZComboBoxBase::DrawFrame(ZDC* dc, int left, int top, int right, int bottom) {
  DrawFieldFrame(this, dc, left, top, right, bottom, IsEnabled());
}

// ---- ZComboBox ----

ZComboBox::ZComboBox() = default;

bool ZComboBox::CreateList() {
  if (!m_popup.m_hwnd || m_list.m_hwnd) return false;
  m_list.SetBorder(0);
  m_list.SetKind(kKindChild);
  m_list.SetAnchors(kAnchorRightFromRight | kAnchorBottomFromBottom);
  m_list.m_modeBits |= ZLBClass::kHoverSelect;
  m_list.SetTakesFocusAll(false);
  // One pixel from each side; with the right and bottom anchors the list follows the popup when
  // OpenPopup resizes it.
  if (!m_list.Create(ZRect{1, 1, 1, 1}, &m_popup, kComboListId)) return false;
  m_list.SetTakesFocusAll(false);
  // Set after creation succeeds, since ClosePopup and OnFocusLost take a non-null pointer as a
  // list ready for use.
  m_attachedList = &m_list;
  m_popup.m_contentId = kComboListId;
  return true;
}

void ZComboBox::TakeSelection(bool notify) {
  const int row = m_list.GetCurrentRow();
  if (row < 1) return;
  if (const ZListBoxItem* item = m_list.GetItem(row)) {
    m_field.SetCaption(item->m_rowText);
    m_field.Redraw();
  }
  if (notify) SendCommandMessage(GetNotifyTarget(), kCodeRowChosen, this, m_id);
}

void ZComboBox::SelectRow(int row, bool notify) { m_list.SelectItem(row, ZLBClass::kSelectAlone, notify); }

bool ZComboBox::GetSelection(int* row) { return m_list.GetSelection(row); }
void ZComboBox::ForwardKey(const ZKeyPart& key) {
  bool handled = false;
  m_list.OnKeyDown(key, &handled);
}
void ZComboBox::UpdateList() { m_list.UpdateLayout(); }

int ZComboBox::SelectText(const ZStr& text) {
  int found = 0;
  for (int row = 1; row <= m_list.RowCount() && !found; ++row) {
    const ZListBoxItem* item = m_list.GetItem(row);
    // Matching uses the key text, while TakeSelection shows the row text, so the field may read
    // differently from the text asked for. The first match wins.
    if (item && item->m_keyText.Compare(text, 0) == 0) found = row;
  }
  if (found) m_list.SelectItem(found, ZLBClass::kSelectAlone, false);
  if (m_attachedList) {
    // No match: row 0 makes the list's last row current, and the field shows it.
    SelectRow(found, false);
    TakeSelection(false);
  }
  return found;
}
