// ZWin3, the keyboard layer: key and character messages become ZKeyEvent records that run
// through shortcuts, mnemonics, Tab navigation, the key operations and then up to the owning
// window; the focus is kept where the tab order says; input-method composition is reported.
#include <string>
#include <vector>

#include "foundation/charset.h"
#include "window/window_chain.h"

// Turns keyboard messages into key events and decides which window acts on them. HandleMessage
// feeds TranslateKey, which builds the event and gives it to OnKeyEvent; that tries shortcuts,
// mnemonics and Tab, then the virtual handlers, and passes an unhandled event to the notify
// target, where the same steps run again. Per-window state bits remember a modifier pressed alone
// and a running composition. The tab position in the child list is shared by Tab moves, focus
// settling and controls that report they got the focus.
ZWin3* ZWin3::s_keyboardGrab = nullptr;

namespace {

// Shared by the windows of this layer; 0 means not read yet. The first WM_SETFOCUS fills it and an
// input language change refreshes it.
uint8_t g_keyboardCharsetCache = 0;

// Gives null for a missing window or one below the keyboard layer, so callers can test the result
// alone.
ZWin3* AsKeyWindow(ZWin0* w) {
  if (!w || w->GetKind() < ZWin0::kLayerWin3) return nullptr;
  return dynamic_cast<ZWin3*>(w);
}

// The tab-order list split at ','; an empty list has one empty entry.
std::vector<std::string> SplitTabOrder(const ZStr& list) {
  // Starting with one entry gives back() a target from the first character on. "5,7" yields two
  // entries, and "5," yields "5" and an empty one.
  std::vector<std::string> entries(1);
  for (char c : StrToUtf8(list)) {
    if (c == ',') entries.emplace_back();
    else entries.back().push_back(c);
  }
  return entries;
}

}  // namespace

uint8_t GetKeyboardCharsetCache() { return g_keyboardCharsetCache; }

// Folds the numeric keypad into the digit row, so VK_NUMPAD7 becomes '7' and a digit mnemonic
// answers to both keys. TranslateKey keeps the raw code in virtualKey.
int32_t NormalizeVirtualKey(int32_t vk) {
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  if (vk == VK_EXECUTE) return VK_RETURN;
  return vk;
}

ZWin3::ZWin3() { m_keyCharset = GetKeyboardCharset(); }

ZWin3::~ZWin3() {
  // The grab is a plain pointer, and TranslateKey would call into a destroyed window if it stayed
  // set.
  if (s_keyboardGrab == this) s_keyboardGrab = nullptr;
}

int ZWin3::GetKind() { return kLayerWin3; }
bool ZWin3::HasFocus() { return (m_keyFlags & kKeyHasFocus) != 0; }

LRESULT ZWin3::HandleMessage(const ZWinMsg& m) {
  switch (m.message) {
    case WM_ACTIVATE:
      // Settling the focus moves it into this window: only when it becomes active, or an
      // inactive window would take the activation straight back.
      if (LOWORD(m.wParam) != WA_INACTIVE) SettleFocus();
      if (LOWORD(m.wParam)) OnActivate(LOWORD(m.wParam));
      else OnDeactivate();
      return 0;
    case WM_SETFOCUS:
      // Set before the calls below so that HasFocus already answers true in them. SettleFocus may
      // hand the focus to a child; Windows then sends WM_KILLFOCUS to this window at once, which
      // clears the flag again before OnFocusGained runs.
      m_keyFlags |= kKeyHasFocus;
      if (!g_keyboardCharsetCache) g_keyboardCharsetCache = GetKeyboardCharset();
      m_keyCharset = g_keyboardCharsetCache;
      SettleFocus();
      OnFocusGained();
      if (m_parent) m_parent->OnChildFocus(this);
      return 0;
    case WM_KILLFOCUS:
      // Cleared first, so a repaint started by OnFocusLost draws the unfocused look.
      m_keyFlags &= ~kKeyHasFocus;
      OnFocusLost();
      return 0;
    case WM_INPUTLANGCHANGE:
      // The focused window gets its new charset here; others pick it up from the cache at their
      // next WM_SETFOCUS. The message goes on because the default procedure hands it to the child
      // windows.
      g_keyboardCharsetCache = GetKeyboardCharset();
      m_keyCharset = g_keyboardCharsetCache;
      OnInputLanguageChange();
      return ZWin2::HandleMessage(m);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      TranslateKey(m);
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      // With this flag the Alt combinations stop here and the lower layers do not see them.
      // Without it they take the path of other messages and skip OnKeyEvent.
      if (m_keyFlags & kKeySystemKeys) {
        TranslateKey(m);
        return 0;
      }
      return ZWin2::HandleMessage(m);
    case WM_IME_STARTCOMPOSITION:
      OnImeEvent(kImeStarted);
      // From here until the end message OnKeyEvent drops key events, since the keys belong to the
      // input method. The hook runs before the bit changes, both here and at the end.
      m_keyState |= kComposing;
      return ZWin2::HandleMessage(m);
    case WM_IME_ENDCOMPOSITION:
      OnImeEvent(kImeEnded);
      m_keyState &= ~kComposing;
      return ZWin2::HandleMessage(m);
    case WM_IME_COMPOSITION:
      if (m.lParam == 0) {
        OnImeEvent(kImeCleared);
        return ZWin2::HandleMessage(m);
      }
      // A result ends the handling, so cursor flags in the same message are not reported.
      if (m.lParam & GCS_RESULTSTR) {
        OnImeEvent(kImeResult);
        ZStr text;
        if (GetImeResultString(this, text)) {
          bool handled = (m_keyFlags & kKeyHandledDefault) != 0;
          // The character is 0 and the text carries the whole result, the reverse of a typed
          // character, which comes with an empty text. Nothing is forwarded afterwards, whatever
          // handled says.
          OnChar(ZCodedChar{0, kCodeAnsi}, &text, &handled);
        }
        // The system makes no character messages of a result that was taken here.
        return 0;
      }
      if (m.lParam & GCS_CURSORPOS) OnImeEvent(kImeCursor);
      if (m.lParam & CS_NOMOVECARET) OnImeEvent(kImeNoMoveCaret);
      return ZWin2::HandleMessage(m);
  }
  return ZWin2::HandleMessage(m);
}

void ZWin3::TranslateKey(const ZWinMsg& m) {
  // The grabbing window translates the message itself, with its own charset and key state. The
  // comparison with this stops it from handing the message to itself without end.
  if (s_keyboardGrab && s_keyboardGrab != this) {
    s_keyboardGrab->TranslateKey(m);
    return;
  }
  const int vk = LOWORD(m.wParam);
  const int repeat = LOWORD(m.lParam);
  ZKeyEvent e;
  e.keyCode = NormalizeVirtualKey(vk);
  if (GetKeyState(VK_SHIFT) < 0) e.modifiers |= ZKeyPart::kShift;
  if (GetKeyState(VK_CONTROL) < 0) e.modifiers |= ZKeyPart::kCtrl;
  // Bit 29 of lParam is the context code, set while Alt is held; Shift and Ctrl come from the key
  // state instead.
  if (static_cast<uintptr_t>(m.lParam) & (1u << 29)) e.modifiers |= ZKeyPart::kAlt;
  e.mappedChar = static_cast<int32_t>(MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_CHAR));
  e.charset = kCodeAnsi;
  e.virtualKey = static_cast<uint16_t>(vk);
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A key without a code is marked so that OnKeyEvent drops it.
      e.kind = e.keyCode ? ZKeyEvent::kKeyDown : ZKeyEvent::kNoCode;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      e.kind = e.keyCode ? ZKeyEvent::kKeyUp : ZKeyEvent::kNoCode;
      break;
    case WM_CHAR: {
      const uint32_t unit = static_cast<uint32_t>(m.wParam & 0xFFFF);
      const ZCodedChar c = GetCharsetFlags(m_keyCharset) != 0 ? EncodeWideCharRaw(unit, m_keyCharset)
                                                              : EncodeWideChar(unit, m_keyCharset);
      e.character = static_cast<int32_t>(c.value);
      e.characterCharset = c.code;
      // Control characters (Enter, Tab, Backspace) arrive only as key-downs.
      e.kind = (c.code < 0xF0 && c.value >= 0x20) ? ZKeyEvent::kChar : ZKeyEvent::kIgnorable;
      break;
    }
    default:
      // WM_SYSCHAR ends up here: its key was already handled as WM_SYSKEYDOWN, so no handler is
      // called a second time.
      e.kind = ZKeyEvent::kIgnorable;
      break;
  }
  if (repeat > 1) e.kind |= ZKeyEvent::kNoCode;
  OnKeyEvent(e);
}

void ZWin3::ForwardKeyEvent(const ZKeyEvent& e) {
  // The target runs its whole pipeline on a copy, with its own shortcuts, flags and pending bits.
  // The climb ends where there is no notify target or it is below the keyboard layer.
  if (ZWin3* target = AsKeyWindow(GetNotifyTarget())) target->OnKeyEvent(e);
}

void ZWin3::OnKeyEvent(ZKeyEvent e) {
  // With kKeyHandledDefault an event stays in this window unless a handler sets the value back to
  // false.
  bool handled = (m_keyFlags & kKeyHandledDefault) != 0;
  if ((m_keyState & kComposing) || (e.kind & ZKeyEvent::kNoCode)) {
    m_keyState &= ~kPendingMask;
    return;
  }
  const ZKeyPart& key = e;
  if (e.kind == ZKeyEvent::kKeyDown) {
    // Shortcuts come before the rest, and a key without a modifier is not offered to them.
    if (e.modifiers && OnShortcut(this, key, 1)) return;
    // A pending bit marks a modifier pressed with no other key after it. Shift down then Shift up
    // reports kKeyShiftAlone; with an A pressed in between, the bit is cleared here and the
    // release reports nothing extra.
    m_keyState &= ~kPendingMask;
    if (e.keyCode == VK_MENU) m_keyState |= kPendingAlt;
    else if (e.keyCode == VK_SHIFT) m_keyState |= kPendingShift;
    else if (e.keyCode == VK_CONTROL) m_keyState |= kPendingCtrl;
    if (m_children) {
      // Alt with F1 to F12 is kept out of the mnemonics, so Alt+F4 goes on to OnKeyCommon and
      // upward.
      const bool function = e.keyCode >= VK_F1 && e.keyCode <= VK_F12;
      if ((m_keyFlags & kKeyAltMnemonics) && (e.modifiers & ZKeyPart::kAlt) && e.keyCode != VK_MENU && !function) {
        if (FocusMnemonic(e.keyCode)) return;
      } else if ((m_keyFlags & kKeyTabNavigation) && e.keyCode == VK_TAB) {
        if (MoveFocus((e.modifiers & ZKeyPart::kShift) ? 1 : 0)) return;
      }
    }
    OnKeyDown(key, &handled);
    // Runs after OnKeyDown because it may take back the handled mark; the forwarding test has to
    // see its answer.
    OnKeyCommon(key, &handled);
    if (!handled) ForwardKeyEvent(e);
    return;
  }
  if (e.kind == ZKeyEvent::kChar) {
    if (e.modifiers && OnShortcut(this, key, 0)) return;
    m_keyState &= ~kPendingMask;
    ZStr empty;
    OnChar(ZCodedChar{static_cast<uint32_t>(e.character), e.characterCharset}, &empty, &handled);
    OnKeyCommon(key, &handled);
    if (!handled) ForwardKeyEvent(e);
    m_keyState &= ~(kShiftAloneReported | kCtrlAloneReported);
    return;
  }
  if (e.kind == ZKeyEvent::kKeyUp) {
    // A copy in which just the key code is replaced; handlers get the pseudo key with the
    // modifiers of the release.
    ZKeyPart alone = key;
    if (e.keyCode == VK_SHIFT) {
      OnKeyUp(key, &handled);
      if (m_keyState & kPendingShift) {
        m_keyState |= kShiftAloneReported;
        alone.keyCode = kKeyShiftAlone;
        OnKeyDown(alone, &handled);
      }
    } else if (e.keyCode == VK_CONTROL) {
      OnKeyUp(key, &handled);
      if (m_keyState & kPendingCtrl) {
        m_keyState |= kCtrlAloneReported;
        alone.keyCode = kKeyCtrlAlone;
        OnKeyDown(alone, &handled);
      }
    } else if (e.keyCode == VK_MENU) {
      OnKeyUp(key, &handled);
      OnKeyCommon(key, &handled);
      if (m_keyState & kPendingAlt) {
        // Handling this does not hold back the release of Alt: OnKeyCommon below resets handled to
        // false unless kKeyKeepAlt is set.
        alone.keyCode = kKeyAltAlone;
        OnKeyDown(alone, &handled);
      }
    } else {
      OnKeyUp(key, &handled);
    }
    if (GetNotifyTarget()) {
      OnKeyCommon(key, &handled);
      if (!handled) ForwardKeyEvent(e);
    }
    m_keyState &= ~kPendingMask;
  }
}

bool ZWin3::OnShortcut(ZWin0*, const ZKeyPart&, int) { return false; }

// Lets a window with its own use for Tab leave by hand. The target receives a Tab key-down as if
// typed there and moves on from its own tab position if its flags allow it.
void ZWin3::PassTabToParent() {
  ZWin3* target = AsKeyWindow(GetNotifyTarget());
  if (!target) return;
  ZKeyEvent tab;
  tab.keyCode = VK_TAB;
  tab.kind = ZKeyEvent::kKeyDown;
  target->OnKeyEvent(tab);
}

void ZWin3::OnKeyCommon(const ZKeyPart& key, bool* handled) {
  // With this flag the window's own handled answer stands for Alt and Alt+F4 as well.
  if (m_keyFlags & kKeyKeepAlt) return;
  // Alt and Alt+F4 travel up to the top-level window.
  if (key.keyCode == VK_MENU || (key.keyCode == VK_F4 && (key.modifiers & ZKeyPart::kAlt))) *handled = false;
}

void ZWin3::OnImeEvent(int) {}
void ZWin3::OnChar(ZCodedChar, ZStr*, bool*) {}
void ZWin3::OnKeyDown(const ZKeyPart&, bool*) {}
void ZWin3::OnKeyUp(const ZKeyPart&, bool*) {}
void ZWin3::OnFocusGained() {}
void ZWin3::OnFocusLost() {}
void ZWin3::OnActivate(int) {}
void ZWin3::OnDeactivate() {}
void ZWin3::OnFocusMoved(int, int) {}
void ZWin3::OnInputLanguageChange() {}

// A window without a child list that refuses the focus lets its notify target settle it. One with
// a child list and kKeySettleFocus returns the focus to its current tab entry. In the remaining
// cases the window keeps the focus and reports itself, so the next Tab starts from a clicked
// control.
void ZWin3::SettleFocus() {
  if (!m_children) {
    if (!(m_focusFlags & kFocusAccepts)) {
      if (ZWin0* target = GetNotifyTarget()) target->SettleFocus();
      return;
    }
  } else if (m_keyFlags & kKeySettleFocus) {
    MoveFocus(-1);
    return;
  }
  if (m_focusFlags & kFocusOnClick)
    if (ZWin3* target = AsKeyWindow(GetNotifyTarget())) target->SyncTabPosition(this);
}

// Direction 0 steps forward, 1 steps back and -1 tries the current entry without stepping. Tab
// positions are 1-based, and the loop makes at most one attempt per list entry.
bool ZWin3::MoveFocus(int direction) {
  if (!m_children || !(m_keyFlags & kKeyTabNavigation)) return false;
  const std::vector<std::string> entries = SplitTabOrder(m_children->tabOrder);
  const int n = static_cast<int>(entries.size());
  int p = m_children->tabPosition;
  bool moved = false;
  for (int attempt = 0; attempt < n && !moved; ++attempt) {
    if (direction != -1) p += direction == 0 ? 1 : -1;
    if (!(m_keyFlags & kKeyNoWrap)) {
      // With "10,11,12" and position 3, a forward step gives 4, wraps to 1 and tries control 10.
      // If that one is disabled, the next attempt tries 11.
      if (p < 1) p = n;
      else if (p > n) p = 1;
    } else if (p < 1 || p > n) {
      p = 0;
      continue;
    }
    const int id = ZStr(entries[p - 1].c_str()).ToInt(10);
    for (ZListNode* node = m_children->controls.first; node; node = node->next) {
      auto* control = static_cast<ZWin0*>(node->element);
      if (control->m_id != id) continue;
      // An entry whose control refuses the focus, is disabled or hidden leaves moved false, and
      // the outer loop goes on.
      if ((control->m_focusFlags & kFocusAccepts) && control->m_hwnd && IsWindowEnabled(control->m_hwnd) &&
          IsWindowVisible(control->m_hwnd)) {
        // SetFocus returns after the control has handled its focus message, which may call
        // SyncTabPosition on this window; the position written at the end replaces that.
        SetFocus(control->m_hwnd);
        // Called before m_tabId changes, so the first argument is the id that had the focus last.
        OnFocusMoved(m_tabId, id);
        m_tabId = static_cast<uint16_t>(id);
        moved = true;
      }
      break;
    }
  }
  // Position 0 lies before the first entry, so the next forward step starts at entry 1.
  if (!moved) p = 0;
  m_children->tabPosition = p;
  return false;
}

bool ZWin3::FocusMnemonic(int32_t keyCode) {
  if (!m_children) return false;
  for (ZListNode* node = m_children->controls.first; node; node = node->next) {
    auto* control = static_cast<ZWin0*>(node->element);
    // A mnemonic of 0 means none. The comparison is exact, so a letter must be stored as its key
    // code, the capital. Hidden and disabled controls are passed over, which lets a later control
    // with the same key take it.
    if (control->m_mnemonic && control->m_mnemonic == keyCode && control->m_hwnd && IsWindowEnabled(control->m_hwnd) &&
        IsWindowVisible(control->m_hwnd)) {
      SetFocus(control->m_hwnd);
      return true;
    }
  }
  return false;
}

void ZWin3::SyncTabPosition(ZWin0* child) {
  if (!m_children || !child) return;
  const std::vector<std::string> entries = SplitTabOrder(m_children->tabOrder);
  const std::string id = std::to_string(child->m_id);
  // A control that is not in the list puts the position one past the end: going back reaches the
  // last entry, and going forward wraps to the first.
  int position = static_cast<int>(entries.size()) + 1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == id) {
      position = static_cast<int>(i) + 1;
      break;
    }
  m_children->tabPosition = position;
}

// ---- Input-method helpers ----

bool SetImeCompositionPos(ZWin0* window, int x, int y) {
  if (!window || !window->m_hwnd) return false;
  HIMC imc = ImmGetContext(window->m_hwnd);
  if (!imc) return false;
  COMPOSITIONFORM form{};
  // CFS_POINT places the composition window's corner at the given point, in client coordinates of
  // the window.
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = POINT{x, y};
  ImmSetCompositionWindow(imc, &form);
  // A context obtained from ImmGetContext has to be released on the same window once it is no
  // longer used.
  ImmReleaseContext(window->m_hwnd, imc);
  return true;
}

bool GetImeResultString(ZWin0* window, ZStr& out) {
  if (!window || !window->m_hwnd) return false;
  HIMC imc = ImmGetContext(window->m_hwnd);
  if (!imc) return false;
  // The first call asks for the size in bytes, without a terminator. A negative value is an error
  // code and is treated as an empty result, for which the function still answers true. 6 bytes
  // give a buffer of 4 characters, the last one zero.
  LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
  if (bytes < 0) bytes = 0;
  // Zero-filled with room for the terminator.
  std::vector<WCHAR> buffer(static_cast<size_t>(bytes) / sizeof(WCHAR) + 1, 0);
  if (bytes > 0) ImmGetCompositionStringW(imc, GCS_RESULTSTR, buffer.data(), static_cast<DWORD>(bytes));
  ImmReleaseContext(window->m_hwnd, imc);
  // The low word of the keyboard layout is its language id, which picks the encoding of the stored
  // text. Languages not listed below use Shift-JIS.
  uint8_t code = kCodeShiftJis;
  switch (LOWORD(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)))) {
    case 1028: case 3076: case 5124: code = kCodeBig5; break;
    case 1042: case 2066: code = kCodeKorean; break;
    case 2052: case 4100: code = kCodeGbk; break;
  }
  AssignWideText(buffer.data(), out, code);
  return true;
}

namespace {
// The LOGFONTA layout that ImmSetCompositionFontA reads.
struct ImeFontRecord {
  // Order and types must stay as they are, because the record is passed by a pointer cast.
  LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily;
  char lfFaceName[32];
};
}  // namespace

bool SetImeCompositionFont(int height, const ZStr& face, ZWin0* window) {
  if (!window || !window->m_hwnd) return false;
  HIMC imc = ImmGetContext(window->m_hwnd);
  if (!imc) return false;
  ImeFontRecord font{};
  // A negative height asks for that character height instead of a cell height: 16 becomes -16.
  // Width and weight stay 0, which leaves them to the font mapper's defaults.
  font.lfHeight = -height;
  // At most 31 bytes of the name: longer names are cut.
  CopyStrToBytes(face, reinterpret_cast<uint8_t*>(font.lfFaceName), sizeof font.lfFaceName);
  font.lfFaceName[31] = 0;
  ImmSetCompositionFontA(imc, reinterpret_cast<struct tagLOGFONTA*>(&font));
  ImmReleaseContext(window->m_hwnd, imc);
  return true;
}
