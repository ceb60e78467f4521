// Input: raw display events become mouse, keyboard and input-method messages when the queue
// hands them out; hit testing, capture, mouse hooks, double clicks, focus and activation.
#include <algorithm>
#include <cstdlib>

#include "platform/user/core.h"
#include "platform/user/drop_hook.h"

namespace tavelo::platform::user {

using display::InputEvent;

// Right and bottom edges are outside: a rect from 0 to 10 holds 9 but not 10, so two windows side
// by side do not both claim the shared edge.
static bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Yields null for an id no top-level carries, for instance when an event comes in after its window
// is gone; callers test for that and drop the event.
static Window* TopLevelForNative(display::NativeId id) {
  for (Window* t : Desktop()->children)
    if (t->native == id) return t;
  return nullptr;
}

static DropHandler g_drop_handler = nullptr;

void SetDropHandler(DropHandler handler) { g_drop_handler = handler; }

// Empties the display's queue. Drags, size changes, damage and activation take effect at once,
// while mouse, key and other input is stored raw in s.input. TakeInputMessage converts it later,
// so hit testing and focus are judged when the message is fetched, not when the event arrived.
void PumpDisplayEvents() {
  State& s = S();
  InputEvent e;
  while (Display().Poll(&e)) {
    switch (e.kind) {
      case InputEvent::kDragEnter:
      case InputEvent::kDragOver:
      case InputEvent::kDragLeave:
      case InputEvent::kDrop: {
        // Drags are no messages: the drop target hears them as they come, and the display
        // hears its answer.
        DWORD effect = g_drop_handler ? g_drop_handler(e) : 0;
        // A leave gets no answer; the handler has still been called for it, so it can drop what it
        // holds.
        if (e.kind != InputEvent::kDragLeave) Display().AnswerDrop(effect);
        break;
      }
      case InputEvent::kSizeState:
        // For this kind of event the vk field carries the new size state, not a key.
        if (Window* t = TopLevelForNative(e.window)) ApplyDisplaySizeState(t, static_cast<int>(e.vk));
        break;
      case InputEvent::kConfigure:
        if (Window* t = TopLevelForNative(e.window)) {
          // SetWindowPosInternal can run window procedures that destroy the window, so the handle
          // is kept and looked up again before the window is touched.
          HWND h = t->hwnd;
          SetWindowPosInternal(t, nullptr, e.rect.left, e.rect.top, e.rect.right - e.rect.left,
                               e.rect.bottom - e.rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
          // The place to restore to follows the display only while the window is neither minimized
          // nor maximized; otherwise the maximized rectangle would overwrite it.
          if (Window* again = FromHandle(h))
            if (!(again->style & (WS_MINIMIZE | WS_MAXIMIZE))) again->normal_rect = again->window_rect;
        }
        break;
      case InputEvent::kExpose:
        if (Window* t = TopLevelForNative(e.window))
          if (t->surface) t->surface->AddDamage(e.rect);
        break;
      case InputEvent::kFocusIn:
        if (Window* t = TopLevelForNative(e.window)) ActivateWindow(t, WA_ACTIVE);
        break;
      case InputEvent::kFocusOut:
        // The comparison matters when focus moves between two windows of the program: if the new
        // one is already active, a late focus-out for the old one must not deactivate it.
        if (s.active && s.active->native == e.window) ActivateWindow(nullptr, WA_INACTIVE);
        break;
      case InputEvent::kButtonDown:
      case InputEvent::kButtonUp:
        // async_state changes here, as the event arrives; key_state changes in ConvertMouse and
        // ConvertKey, as the message is taken. The two differ while input waits in the queue. The
        // range check keeps the index inside the table.
        if (e.button > 0 && e.button < 256)
          s.async_state[e.button] = e.kind == InputEvent::kButtonDown ? 0x80 : 0;
        s.input.push_back(e);
        break;
      case InputEvent::kKeyDown:
      case InputEvent::kKeyUp:
        if (e.vk > 0 && e.vk < 256)
          s.async_state[e.vk] = e.kind == InputEvent::kKeyDown ? 0x80 : 0;
        s.input.push_back(e);
        break;
      default:
        s.input.push_back(e);
        break;
    }
  }
}

// The deepest enabled, visible window under a screen point, skipping the ones excluded (those
// that answered HTTRANSPARENT). Sets *disabled_top when the top-level found is disabled.
static Window* WindowUnder(Window* parent, POINT pt, const std::vector<Window*>& skip) {
  // Children are stored front to back, so the first one that passes every test is the topmost at
  // that point.
  for (Window* c : parent->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    if (IsOverlay(c)) continue;  // transparent overlays never take input
    if (std::find(skip.begin(), skip.end(), c) != skip.end()) continue;
    if (!Inside(WindowRectScreen(c), pt)) continue;
    // A disabled top-level is returned rather than skipped, so that it blocks the click; otherwise
    // the input would fall through to the window behind it, say the one under a modal dialog.
    if (IsTopLevel(c) && (c->style & WS_DISABLED)) return c;
    if (c->style & WS_DISABLED) continue;  // a disabled child lets its parent take the input
    // Children are searched only when the point is in the client area. Over a caption or border,
    // or on a minimized window, the window itself is the answer.
    if (Inside(ClientRectScreen(c), pt) && !(c->style & WS_MINIMIZE))
      if (Window* deeper = WindowUnder(c, pt, skip)) return deeper;
    return c;
  }
  return nullptr;
}

// Finds the window for a mouse event by asking candidates with WM_NCHITTEST. One that answers
// HTTRANSPARENT joins the skip list and the search starts again from the desktop, which may yield
// a sibling beneath it or the parent. After 64 rounds it gives up with null. *hit is written only
// when a window is returned.
static Window* FindMouseTarget(POINT pt, UINT* hit) {
  std::vector<Window*> skip;
  for (int guard = 0; guard < 64; ++guard) {
    Window* w = WindowUnder(Desktop(), pt, skip);
    if (!w) return nullptr;
    // A disabled top-level is not asked; HTERROR tells ConvertMouse to send WM_SETCURSOR but
    // deliver no mouse message.
    if (w->style & WS_DISABLED) {
      *hit = static_cast<UINT>(HTERROR);
      return w;
    }
    HWND h = w->hwnd;
    // The WORD casts keep the low 16 bits, so a point left of the primary screen survives: x = -5
    // travels as 0xFFFB and reads as -5 again when taken as a signed short.
    LRESULT r = Send(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    // The window may have been destroyed while it answered; the event is then dropped.
    if (!FromHandle(h)) return nullptr;
    if (static_cast<int>(r) == HTTRANSPARENT) {
      skip.push_back(w);
      continue;
    }
    *hit = static_cast<UINT>(r);
    return w;
  }
  return nullptr;
}

UINT HitTest(Window* w, POINT screen) {
  return static_cast<UINT>(Send(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))));
}

// Builds the MK_ flags from key_state, so they fit the message being made rather than the live
// keyboard. Left button with Ctrl gives 0x1 | 0x8 = 0x9.
static WPARAM MouseKeys() {
  State& s = S();
  WPARAM k = 0;
  if (s.key_state[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
  if (s.key_state[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
  if (s.key_state[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
  if (s.key_state[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (s.key_state[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

// Calls the newest live hook of this kind and returns its answer; older hooks run only if that one
// passes the call on through CallNextHookEx. Zero means no hook objected, and callers take
// anything else as an order to swallow the event.
static LRESULT CallHooks(int id, int code, WPARAM wp, LPARAM lp) {
  State& s = S();
  if (s.hook_depth == 0)  // hooks removed while one of them ran go now
    s.hooks.erase(std::remove_if(s.hooks.begin(), s.hooks.end(), [](const std::unique_ptr<Hook>& h) { return h->removed; }),
                  s.hooks.end());
  for (auto& h : s.hooks) {
    if (h->id != id || h->removed) continue;
    // While the depth is above zero, UnhookWindowsHookEx only marks hooks, so the one that is
    // running is not freed under itself.
    ++s.hook_depth;
    LRESULT r = h->proc(code, wp, lp);
    --s.hook_depth;
    // Leave the loop right after the call: the procedure may have installed another hook, and
    // inserting into the list invalidates the loop's iterator and reference.
    return r;
  }
  return 0;
}

static UINT ButtonDownMessage(int button) {
  return button == VK_RBUTTON ? WM_RBUTTONDOWN : button == VK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
}

static bool IsActiveTop(Window* top) { return S().active == top; }

static bool AnyButtonHeld() {
  const BYTE* k = S().key_state;
  return ((k[VK_LBUTTON] | k[VK_RBUTTON] | k[VK_MBUTTON]) & 0x80) != 0;
}

// The pointer left the program's windows. A window that tracks hover by holding the capture
// with no button down hears one last move, where the pointer went, so that it sees the pointer
// outside and lets go. With a button held the grab keeps the moves coming; a point over another
// window of the program is no leave at all (that window's enter follows).
static bool LeaveIsLastMove(const InputEvent& e) {
  State& s = S();
  s.last_mouse_window = nullptr;
  return s.capture && !AnyButtonHeld() && !WindowUnder(Desktop(), e.point, {});
}

// Turns one raw mouse event into a message; false when nothing is to be delivered.
static bool ConvertMouse(const InputEvent& raw, MSG* out, bool remove) {
  State& s = S();
  s.pointer = raw.point;
  InputEvent e = raw;
  if (raw.kind == InputEvent::kPointerLeave) {
    if (!LeaveIsLastMove(raw)) return false;
    e.kind = InputEvent::kPointerMove;
  }
  POINT pt = e.point;
  // Must come before the capture and target checks, so that key_state stays right even when the
  // event ends up delivering nothing.
  if (e.kind == InputEvent::kButtonDown || e.kind == InputEvent::kButtonUp)
    if (e.button > 0 && e.button < 256) s.key_state[e.button] = e.kind == InputEvent::kButtonDown ? 0x80 : 0;

  if (e.kind == InputEvent::kWheel) {
    // The wheel goes to the focus window, or failing that the active one, not to the window under
    // the pointer. Its lParam stays in screen coordinates.
    Window* w = s.focus ? s.focus : s.active;
    if (!w) return false;
    UINT msg = e.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
    MOUSEHOOKSTRUCT mh{pt, w->hwnd, HTCLIENT, 0};
    if (CallHooks(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, msg, reinterpret_cast<LPARAM>(&mh))) return false;
    *out = MSG{w->hwnd, msg, MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<short>(e.wheel_delta))),
               MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)), e.time, pt};
    return true;
  }

  UINT hit = HTCLIENT;
  // Capture bypasses hit testing: hit keeps HTCLIENT and the window gets no WM_NCHITTEST.
  Window* w = s.capture;
  if (!w) w = FindMouseTarget(pt, &hit);
  if (!w) return false;
  // Each Send or hook call below can destroy the window. The handle outlives it, so w is looked up
  // from h after such calls and the event is dropped when nothing is found.
  HWND h = w->hwnd;
  bool client = hit == HTCLIENT;
  bool error = static_cast<int>(hit) == HTERROR;

  UINT msg = WM_MOUSEMOVE;
  bool down = e.kind == InputEvent::kButtonDown;
  if (e.kind != InputEvent::kPointerMove) {
    UINT base = ButtonDownMessage(e.button);
    // Each button's messages are consecutive: down, up, double click. For the left button that is
    // 0x201, 0x202 and 0x203, hence base + 1 here and base + 2 for a double click.
    msg = down ? base : base + 1;
    if (down) {
      bool dbl_class = !client || (w->cls && (w->cls->wc.style & CS_DBLCLKS));
      int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      // A double click needs the same window and button, a short enough interval and a small
      // enough move: a metric of 4 allows 2 pixels either way. last_was_double keeps a third quick
      // click from counting as another double, so it arrives as a plain press. Outside the client
      // area the class needs no CS_DBLCLKS.
      bool dbl = dbl_class && !s.last_was_double && s.last_click_hwnd == h &&
                 s.last_click_button == static_cast<UINT>(e.button) &&
                 e.time - s.last_click_time <= GetDoubleClickTime() &&
                 std::abs(pt.x - s.last_click_pos.x) <= cx && std::abs(pt.y - s.last_click_pos.y) <= cy;
      if (remove) {
        s.last_click_hwnd = h;
        s.last_click_button = static_cast<UINT>(e.button);
        s.last_click_time = e.time;
        s.last_click_pos = pt;
        s.last_was_double = dbl;
      }
      if (dbl) msg = base + 2;
    }
  }
  // The non-client messages run in the same order as the client ones, so a shift converts them:
  // 0x201 - 0x200 + 0xA0 = 0xA1, WM_NCLBUTTONDOWN.
  if (!client && !error) msg = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;

  if (!error) {
    MOUSEHOOKSTRUCT mh{pt, h, hit, 0};
    // The hook runs before parent notification, activation and the cursor message, so an event it
    // swallows causes none of them.
    if (CallHooks(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, msg, reinterpret_cast<LPARAM>(&mh))) return false;
    if (!(w = FromHandle(h))) return false;
  }

  bool eat = false;
  if (down && !error) {
    WORD down_msg = static_cast<WORD>(ButtonDownMessage(e.button));
    if (client) {
      // Tells each ancestor of the press, with the point in that ancestor's client coordinates.
      // The climb ends at the first window that is not a child or has WS_EX_NOPARENTNOTIFY, and
      // before the desktop.
      for (Window* c = w; c && (c->style & WS_CHILD) && !(c->ex_style & WS_EX_NOPARENTNOTIFY); c = c->parent) {
        Window* p = c->parent;
        if (!p || p == Desktop()) break;
        POINT pp = pt;
        ScreenToClient(p->hwnd, &pp);
        Send(p, WM_PARENTNOTIFY, MAKEWPARAM(down_msg, 0), MAKELPARAM(static_cast<WORD>(pp.x), static_cast<WORD>(pp.y)));
        if (!FromHandle(h)) return false;
      }
    }
    Window* top = TopLevelOf(w);
    if (top && !IsActiveTop(top) && !(top->ex_style & WS_EX_NOACTIVATE)) {
      LRESULT r = Send(w, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->hwnd), MAKELPARAM(static_cast<WORD>(hit), down_msg));
      if (!(w = FromHandle(h))) return false;
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) {
        if ((top = FromHandle(top->hwnd)) && !(top->style & WS_DISABLED)) ActivateWindow(top, WA_CLICKACTIVE);
      }
      // The two EAT answers drop the click after the activation question is settled. MA_NOACTIVATE
      // leaves the window inactive but still lets the click through.
      eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
      if (!(w = FromHandle(h))) return false;
    }
  }

  // While the mouse is captured the window is not asked for a cursor.
  if (!s.capture) {
    Send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg)));
    if (!(w = FromHandle(h))) return false;
  }
  if (error || eat) return false;

  // When the last button goes up the display's grab ends, but s.capture stays: the window still
  // gets the mouse until it releases it. key_state already includes this release, so it tests what
  // is still held.
  if (!down && e.kind == InputEvent::kButtonUp && s.capture &&
      !(s.key_state[VK_LBUTTON] & 0x80) && !(s.key_state[VK_RBUTTON] & 0x80) && !(s.key_state[VK_MBUTTON] & 0x80))
    Display().UngrabPointer();

  LPARAM lp;
  WPARAM wp;
  if (client || s.capture) {
    POINT cp = pt;
    ScreenToClient(h, &cp);
    lp = MAKELPARAM(static_cast<WORD>(cp.x), static_cast<WORD>(cp.y));
    wp = MouseKeys();
    // A handler called above may have taken the capture after a non-client hit. The message then
    // goes back to its client form, 0xA1 - 0xA0 + 0x200 = 0x201, to match the client coordinates
    // and key flags it now carries.
    if (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) msg = msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  } else {
    lp = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
    // Non-client messages carry the hit code in wParam and the screen point in lParam.
    wp = hit;
  }
  s.last_mouse_window = w;
  *out = MSG{h, msg, wp, lp, e.time, pt};
  return true;
}

static bool KeyDown(UINT vk) { return (S().key_state[vk] & 0x80) != 0; }

static bool ConvertKey(const InputEvent& e, MSG* out) {
  State& s = S();
  UINT vk = e.vk & 0xFF;
  bool down = e.kind == InputEvent::kKeyDown;
  // Read before the table changes: it tells a first press from an auto-repeat, which decides both
  // the toggle bit and bit 30 of lParam.
  bool was_down = KeyDown(vk);
  if (down) {
    // The low bit flips on each fresh press but not on repeats. From 0x00 a press gives 0x81 and
    // its release 0x01; the next press gives 0x80 and its release 0x00.
    if (!was_down) s.key_state[vk] ^= 0x01;  // toggle state
    s.key_state[vk] |= 0x80;
  } else {
    s.key_state[vk] &= static_cast<BYTE>(~0x80);
  }
  // The left-hand variants follow the generic keys.
  if (vk == VK_SHIFT) s.key_state[VK_LSHIFT] = s.key_state[VK_SHIFT];
  if (vk == VK_CONTROL) s.key_state[VK_LCONTROL] = s.key_state[VK_CONTROL];
  if (vk == VK_MENU) s.key_state[VK_LMENU] = s.key_state[VK_MENU];

  bool alt = KeyDown(VK_MENU), ctrl = KeyDown(VK_CONTROL);
  bool sys;
  if (vk == VK_MENU) {
    if (down && !was_down) s.alt_alone = true;
    // Releasing Alt is a system key only if no other key went down since it was pressed. After
    // Alt+X the release is a plain WM_KEYUP, so it does not count as a tap on Alt.
    sys = down ? !ctrl : (!ctrl && s.alt_alone);
  } else {
    if (down) s.alt_alone = false;
    // Alt with Ctrl is not a system combination; AltGr is commonly reported that way and has to
    // produce ordinary keys.
    sys = vk == VK_F10 || (alt && !ctrl);
  }
  Window* w = s.focus;
  if (!w) {
    // Without a focus window the active window gets the keys as system keys.
    w = s.active;
    sys = true;
  }
  if (!w) return false;
  UINT scan = e.scan ? e.scan : ScanCodeOf(vk);
  // The display knows which physical key it was (a keypad Home is not extended); trust it.
  bool ext = e.extended;
  // Bit layout: repeat count 1, scan code in bits 16 to 23, extended flag in bit 24, Alt in 29,
  // previous state in 30, release in 31. With scan code 0x1E and no Alt, a first press is
  // 0x001E0001, a repeat 0x401E0001 and the release 0xC01E0001.
  DWORD lp = 1 | ((scan & 0xFF) << 16) | (ext ? (1u << 24) : 0);
  if (alt && vk != VK_MENU) lp |= 1u << 29;
  if (vk == VK_MENU && down) lp |= 1u << 29;
  if (down ? was_down : true) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  *out = MSG{w->hwnd, msg, vk, static_cast<LPARAM>(lp), e.time, s.pointer};
  // The text that came with a press is set aside with its time and key, not queued as characters
  // here. A release leaves it alone.
  if (down) {
    s.pending_text = e.text;
    s.pending_text_time = e.time;
    s.pending_text_vk = vk;
  }
  return true;
}

static bool ConvertOther(const InputEvent& e, MSG* out) {
  State& s = S();
  if (e.kind == InputEvent::kCloseRequest) {
    Window* t = TopLevelForNative(e.window);
    if (!t || (t->style & WS_DISABLED)) return false;  // a disabled window ignores the request
    *out = MSG{t->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0, e.time, s.pointer};
    return true;
  }
  if (e.kind == InputEvent::kInputLanguage) {
    // Told to the active window, which passes it on to its children.
    const WORD lang = static_cast<WORD>(e.vk);
    // Stored before the check for an active window, so the new language is remembered even when
    // nobody can be told.
    s.input_language = lang;
    Window* top = s.active;
    if (!top) return false;
    // The language fills both halves of the handle: 0x0409 becomes 0x04090409.
    HKL hkl = reinterpret_cast<HKL>(static_cast<ULONG_PTR>(static_cast<DWORD>(MAKELONG(lang, lang))));
    *out = MSG{top->hwnd, WM_INPUTLANGCHANGE, e.scan, reinterpret_cast<LPARAM>(hkl), e.time, s.pointer};
    return true;
  }
  Window* w = s.focus ? s.focus : s.active;
  if (!w) return false;
  switch (e.kind) {
    case InputEvent::kText: {
      if (e.text.empty()) return false;
      *out = MSG{w->hwnd, WM_CHAR, e.text[0], 1, e.time, s.pointer};
      // One message goes out through out, the others wait in s.ready. For "abc" the caller gets a,
      // then b and c follow, all for the window chosen now even if the focus moves in between.
      // TakeInputMessage puts an undelivered first message back at the front, which keeps the
      // order.
      for (size_t i = 1; i < e.text.size(); ++i)
        s.ready.push_back(MSG{w->hwnd, WM_CHAR, e.text[i], 1, e.time, s.pointer});
      return true;
    }
    case InputEvent::kImeStart:
      s.ime_comp.clear();
      s.ime_cursor = 0;
      *out = MSG{w->hwnd, WM_IME_STARTCOMPOSITION, 0, 0, e.time, s.pointer};
      return true;
    case InputEvent::kImeUpdate: {
      s.ime_comp = e.text;
      // The cursor is held within the text: position 7 in a text of 3 units becomes 3.
      s.ime_cursor = std::clamp<int>(e.cursor, 0, static_cast<int>(e.text.size()));
      WPARAM last = e.text.empty() ? 0 : e.text.back();
      LPARAM flags = e.text.empty() ? 0 : (GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS | GCS_DELTASTART);
      *out = MSG{w->hwnd, WM_IME_COMPOSITION, last, flags, e.time, s.pointer};
      return true;
    }
    case InputEvent::kImeCommit:
      // The result is stored and the composition cleared before the message goes out, so the state
      // already fits when the window handles it.
      s.ime_result = e.text;
      s.ime_comp.clear();
      s.ime_cursor = 0;
      *out = MSG{w->hwnd, WM_IME_COMPOSITION, static_cast<WPARAM>(e.text.empty() ? 0 : e.text[0]),
                 GCS_RESULTSTR | GCS_RESULTCLAUSE, e.time, s.pointer};
      return true;
    case InputEvent::kImeEnd:
      s.ime_comp.clear();
      *out = MSG{w->hwnd, WM_IME_ENDCOMPOSITION, 0, 0, e.time, s.pointer};
      return true;
    default:
      return false;
  }
}

// A cheap test on the raw event, before its exact message is known. It must come before
// conversion, which has side effects such as hooks, activation and key state; an event that cannot
// match stays untouched. Mouse events are admitted for the client or the non-client range, since
// hit testing has yet to decide.
static bool CategoryAdmitted(const InputEvent& e, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  // A zero max with a nonzero min leaves the range open at the top.
  if (max == 0) max = 0xFFFFFFFF;
  auto overlaps = [&](UINT a, UINT b) { return a <= max && b >= min; };
  switch (e.kind) {
    case InputEvent::kPointerMove:
    case InputEvent::kPointerLeave:
    case InputEvent::kButtonDown:
    case InputEvent::kButtonUp:
    case InputEvent::kWheel:
      return overlaps(WM_MOUSEFIRST, WM_MOUSELAST) || overlaps(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp:
    case InputEvent::kText:
      return overlaps(WM_KEYFIRST, WM_KEYLAST);
    case InputEvent::kCloseRequest:
      return overlaps(WM_SYSCOMMAND, WM_SYSCOMMAND);
    case InputEvent::kInputLanguage:
      return overlaps(WM_INPUTLANGCHANGE, WM_INPUTLANGCHANGE);
    default:
      return overlaps(WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION);
  }
}

// The exact test on a finished message. A window filter also accepts messages for that window's
// descendants.
static bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
  if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  if (min == 0 && max == 0) return true;
  if (max == 0) max = 0xFFFFFFFF;
  return m.message >= min && m.message <= max;
}

// Serves finished messages from s.ready first, then converts raw events until one yields a
// message. Order is strict: a front entry that does not fit the filter ends the search, and later
// ones are not looked at.
bool TakeInputMessage(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  State& s = S();
  // A filter of -1 asks for messages that belong to no window, and input is addressed to a window.
  if (filter == reinterpret_cast<HWND>(-1)) return false;
  for (;;) {
    if (!s.ready.empty()) {
      if (!Matches(s.ready.front(), filter, min, max)) return false;
      *msg = s.ready.front();
      if (remove) s.ready.pop_front();
      return true;
    }
    if (s.input.empty()) return false;
    InputEvent e = s.input.front();
    if (!CategoryAdmitted(e, min, max)) return false;
    s.input.pop_front();
    MSG m{};
    bool got = false;
    switch (e.kind) {
      case InputEvent::kPointerMove:
      case InputEvent::kPointerLeave:
      case InputEvent::kButtonDown:
      case InputEvent::kButtonUp:
      case InputEvent::kWheel:
        got = ConvertMouse(e, &m, remove);
        break;
      case InputEvent::kKeyDown:
      case InputEvent::kKeyUp:
        got = ConvertKey(e, &m);
        break;
      default:
        got = ConvertOther(e, &m);
        break;
    }
    // The event is used up without a message, for instance swallowed by a hook, so the next one is
    // tried.
    if (!got) continue;
    if (remove && Matches(m, filter, min, max)) {
      *msg = m;
      return true;
    }
    // Conversion must not run twice, so a message that was only peeked at, or that misses the
    // exact filter, is kept finished. The next pass of the loop finds it at the front and either
    // returns it or reports no match.
    s.ready.push_front(m);
  }
}

// Sets the new owner before telling the old one, so a GetCapture call from the WM_CAPTURECHANGED
// handler sees the new state. Capturing again for the same window sends nothing.
void ReleaseCaptureInternal(Window* new_capture) {
  State& s = S();
  Window* old = s.capture;
  s.capture = new_capture;
  if (!new_capture) Display().UngrabPointer();
  if (old && old != new_capture)
    Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(new_capture ? new_capture->hwnd : nullptr));
}

static void SendActivateApp(bool active, Window* other) {
  // Handlers may create or destroy top-levels, so the loop runs over a copy of the handles and
  // looks each one up again.
  std::vector<HWND> tops;
  for (Window* t : Desktop()->children) tops.push_back(t->hwnd);
  for (HWND h : tops)
    if (Window* t = FromHandle(h)) Send(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, other ? 1 : 0);
}

void ActivateWindow(Window* w, int how) {
  State& s = S();
  Window* old = s.active;
  // Also ends the echo when the display reports focus for a window that is already active.
  if (old == w) return;
  HWND wh = w ? w->hwnd : nullptr;
  HWND oh = old ? old->hwnd : nullptr;
  // An activated window comes to the top of the Z order.
  if (w && !Desktop()->children.empty() && Desktop()->children.front() != w && !(w->ex_style & WS_EX_TOPMOST)) {
    // Topmost windows in front do not count. In the order topmost A, normal B, w the window has to
    // move up; in the order topmost A, w it is already as high as it may go.
    bool below_normal = false;
    for (Window* t : Desktop()->children) {
      if (t == w) break;
      if (!(t->ex_style & WS_EX_TOPMOST)) below_normal = true;
    }
    if (below_normal) {
      SetWindowPosInternal(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      // Moving the window can run handlers that destroy it or activate another, so the outgoing
      // window is read afresh.
      if (!FromHandle(wh) || S().active == w) return;
      old = s.active;
      oh = old ? old->hwnd : nullptr;
    }
  }
  if (old) {
    Send(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(wh));
    if (FromHandle(oh)) Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (old->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(wh));
  }
  if (wh && !FromHandle(wh)) return;
  // The old window has handled its deactivation while still being s.active; from here on handlers
  // see the new one.
  s.active = w;
  if (!w) {
    // The program loses the activation: WM_ACTIVATEAPP, then the focus goes.
    if (s.app_active) {
      s.app_active = false;
      SendActivateApp(false, nullptr);
    }
    if (s.focus) SetFocusInternal(nullptr);
    return;
  }
  if (!s.app_active) {
    s.app_active = true;
    SendActivateApp(true, nullptr);
    if (!FromHandle(wh)) return;
  }
  // The display activates its native window too (a no-op when it told us of the change).
  if (w->native && !IsOverlay(w)) Display().ActivateTopLevel(w->native);
  Send(w, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(oh));
  if (!FromHandle(wh)) return;
  Send(w, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(how), (w->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(oh));
  if (!FromHandle(wh)) return;
  // Focus left in another top-level is cleared. The check on s.active skips this when a handler
  // has already activated something else.
  if (s.active == w && s.focus && !IsDescendant(w, s.focus)) SetFocusInternal(nullptr);
}

// Picks a successor when the active window goes: its owner if usable, else the frontmost usable
// top-level that is not a tool window. With none left, null is passed on and the program gives up
// activation.
void FocusOrActivationLost(Window* gone) {
  State& s = S();
  if (s.active != gone) return;
  Window* next = nullptr;
  auto owned_by_gone = [&](Window* t) {
    // Starts with the window itself, so the departing one is ruled out along with whatever it
    // owns, directly or through others. The limit of 64 steps ends the walk even if the owner
    // chain forms a loop.
    for (int guard = 0; t && guard < 64; ++guard, t = t->owner)
      if (t == gone) return true;
    return false;
  };
  auto usable = [&](Window* t) {
    return t && !owned_by_gone(t) && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) &&
           !(t->style & WS_MINIMIZE) && !IsOverlay(t) && !(t->ex_style & WS_EX_NOACTIVATE);
  };
  if (gone->owner && usable(gone->owner)) next = gone->owner;
  if (!next)
    for (Window* t : Desktop()->children)
      if (usable(t) && !(t->ex_style & WS_EX_TOOLWINDOW)) {
        next = t;
        break;
      }
  ActivateWindow(next, WA_ACTIVE);
}

void SetFocusInternal(Window* w) {
  State& s = S();
  Window* old = s.focus;
  if (old == w) return;
  HWND wh = w ? w->hwnd : nullptr;
  HWND oh = old ? old->hwnd : nullptr;
  if (old) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wh), 0);
  if (wh && !FromHandle(wh)) return;
  // A target that is being destroyed, hidden or disabled turns the call into clearing the focus.
  if (w && (w->destroying || !ReallyVisible(w) || (w->style & WS_DISABLED))) w = nullptr;
  s.focus = w;
  // Captioned child windows show an active caption while the focus is inside them.
  auto captioned = [](Window* c) {
    return (c->style & WS_CHILD) && (c->style & WS_CAPTION) == WS_CAPTION;
  };
  // Only captions whose state changes are collected. Moving from a field in captioned child A to
  // one in captioned child B sends FALSE to A and TRUE to B; a move within A sends neither. Both
  // lists are complete before the first message goes out.
  std::vector<HWND> lost, gained;
  for (Window* c = FromHandle(oh); c && c->parent; c = c->parent)
    if (captioned(c) && !(w && IsDescendant(c, w))) lost.push_back(c->hwnd);
  for (Window* c = w; c && c->parent; c = c->parent)
    if (captioned(c) && !(FromHandle(oh) && IsDescendant(c, FromHandle(oh)))) gained.push_back(c->hwnd);
  for (HWND h : lost) Send(FromHandle(h), WM_NCACTIVATE, FALSE, 0);
  for (HWND h : gained) Send(FromHandle(h), WM_NCACTIVATE, TRUE, 0);
  if (w && FromHandle(wh)) Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(FromHandle(oh) ? oh : nullptr), 0);
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

// Returns the previous focus window, so null can mean either a refusal or that nothing had the
// focus before.
HWND WINAPI SetFocus(HWND hwnd) {
  State& s = S();
  HWND old = s.focus ? s.focus->hwnd : nullptr;
  if (!hwnd) {
    SetFocusInternal(nullptr);
    return old;
  }
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop()) return nullptr;
  // One disabled or minimized window anywhere up the parent chain refuses the focus.
  for (Window* c = w; c && c != Desktop(); c = c->parent)
    if ((c->style & WS_DISABLED) || (c->style & WS_MINIMIZE)) return nullptr;
  Window* top = TopLevelOf(w);
  if (s.active != top) {
    ActivateWindow(top, WA_ACTIVE);
    if (!(w = FromHandle(hwnd))) return nullptr;
    // Activation comes first because focus belongs inside the active window; if a handler
    // activated something else meanwhile, the request is dropped.
    if (s.active != TopLevelOf(w)) return nullptr;
  }
  SetFocusInternal(w);
  return old;
}

HWND WINAPI GetFocus() { return S().focus ? S().focus->hwnd : nullptr; }

HWND WINAPI SetActiveWindow(HWND hwnd) {
  State& s = S();
  HWND old = s.active ? s.active->hwnd : nullptr;
  Window* w = hwnd ? WindowOrError(hwnd) : nullptr;
  if (hwnd && !w) return nullptr;
  // A child handle stands for its top-level window. A null handle skips this and deactivates the
  // program's active window.
  if (w) w = TopLevelOf(w);
  if (w && (w->style & WS_DISABLED)) return nullptr;
  ActivateWindow(w, WA_ACTIVE);
  return old;
}

HWND WINAPI GetActiveWindow() { return S().active ? S().active->hwnd : nullptr; }

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  ActivateWindow(TopLevelOf(w), WA_ACTIVE);
  // TRUE says that the handle was valid, not that the window ended up active.
  return TRUE;
}

// Knows only this program's windows: null when another program has the focus.
HWND WINAPI GetForegroundWindow() { return GetActiveWindow(); }

HWND WINAPI SetCapture(HWND hwnd) {
  State& s = S();
  HWND old = s.capture ? s.capture->hwnd : nullptr;
  Window* w = WindowOrError(hwnd);
  if (!w) return nullptr;
  ReleaseCaptureInternal(w);
  // Only a held button makes capture a pointer grab; otherwise it is a routing rule.
  if ((s.async_state[VK_LBUTTON] | s.async_state[VK_RBUTTON] | s.async_state[VK_MBUTTON]) & 0x80) {
    Window* top = TopLevelOf(w);
    if (top && top->native) Display().GrabPointer(top->native);
  }
  return old;
}

BOOL WINAPI ReleaseCapture() {
  ReleaseCaptureInternal(nullptr);
  return TRUE;
}

HWND WINAPI GetCapture() { return S().capture ? S().capture->hwnd : nullptr; }

// Asks the display for the current position; s.pointer lags behind, as it holds the point of the
// last converted mouse event.
BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = Display().PointerPos();
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  Display().WarpPointer(POINT{x, y});
  return TRUE;
}

// Runs the same search as mouse input, so window procedures get WM_NCHITTEST during this call, and
// a disabled top-level is returned as the hit.
HWND WINAPI WindowFromPoint(POINT pt) {
  UINT hit = 0;
  std::vector<Window*> skip;
  Window* w = FindMouseTarget(pt, &hit);
  (void)skip;
  return w ? w->hwnd : nullptr;
}

HHOOK WINAPI SetWindowsHookExW(int id, HOOKPROC proc, HINSTANCE, DWORD) {
  // The mouse hook is the one the layer carries.
  if (!proc) return FailWith(ERROR_INVALID_PARAMETER, HHOOK{nullptr});
  if (id != WH_MOUSE) return FailWith(ERROR_INVALID_HOOK_FILTER, HHOOK{nullptr});
  State& s = S();
  auto h = std::make_unique<Hook>();
  // Handles come from a counter rather than an address, so a removed hook's handle does not turn
  // up again on the next one installed.
  s.next_hook += 4;
  h->handle = reinterpret_cast<HHOOK>(s.next_hook);
  h->id = id;
  h->proc = proc;
  HHOOK handle = h->handle;
  s.hooks.insert(s.hooks.begin(), std::move(h));  // the newest hook is called first
  return handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  State& s = S();
  for (auto it = s.hooks.begin(); it != s.hooks.end(); ++it)
    if ((*it)->handle == hook && !(*it)->removed) {
      // Inside a hook call the entry is only marked; CallHooks erases it the next time it starts
      // at depth zero.
      if (s.hook_depth > 0) (*it)->removed = true;
      else s.hooks.erase(it);
      return TRUE;
    }
  return FailWith(ERROR_INVALID_HOOK_HANDLE, FALSE);
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
  State& s = S();
  bool after = false;
  int id = 0;
  for (size_t i = 0; i < s.hooks.size(); ++i) {
    Hook* h = s.hooks[i].get();
    if (!after) {
      // A removed hook still matches here, so one that unhooks itself while running can pass the
      // call on. With hooks C, B, A from newest to oldest, a call with C's handle runs B, or A if
      // B is marked removed. The oldest hook, or an unknown handle, gets 0.
      if (h->handle == hook) {
        after = true;
        id = h->id;
      }
      continue;
    }
    if (h->id != id || h->removed) continue;
    ++s.hook_depth;
    LRESULT r = h->proc(code, wparam, lparam);
    --s.hook_depth;
    return r;
  }
  return 0;
}
