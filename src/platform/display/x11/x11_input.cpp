// Input on the X11 backend: keys, the keyboard group, pointer buttons, cursors and the grab,
// client messages (the window manager's protocols and XDND) and the input method's spot.
#include "platform/display/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>

#include "platform/display/x11/cursor_image.h"
#include "platform/display/x11/keymap.h"
#include "platform/display/x11/x11_helpers.h"
#include "platform/kernel/utf.h"
#include "platform/win32.h"

namespace tavelo::platform::display::x11 {

// A press goes through the window's input context when it has one. A release, or a window without
// a context, uses the plain lookup and leaves chars empty on release. The result becomes a commit
// or text with no key, or a key event that carries its text.
void X11Backend::OnKey(XKeyEvent& k, bool press) {
  // RequestFocus sends this time with its activation request, so the window manager can compare it
  // with other user activity.
  last_user_time_ = k.time;
  const KeySym unshifted = XLookupKeysym(&k, 0);
  KeySym produced = NoSymbol;
  std::string chars;
  char buf[64];
  XIC ic = ime_->ContextOf(k.window);
  if (press && ic) {
    Status status = 0;
    int len = Xutf8LookupString(ic, &k, buf, sizeof buf, &produced, &status);
    if (status == XBufferOverflow) {
      // On overflow the first call returns the number of bytes it needs and leaves the buffer
      // unusable, so the same event is looked up again with that much room.
      std::vector<char> big(static_cast<size_t>(len) + 1);
      len = Xutf8LookupString(ic, &k, big.data(), len, &produced, &status);
      if (status == XLookupChars || status == XLookupBoth) chars.assign(big.data(), len);
    } else if (status == XLookupChars || status == XLookupBoth) {
      chars.assign(buf, static_cast<size_t>(len));
    }
    // The keysym is defined for these two statuses alone. With any other, KeyFromX must not see
    // what was left in it.
    if (status != XLookupKeySym && status != XLookupBoth) produced = NoSymbol;
  } else {
    const int len = XLookupString(&k, buf, sizeof buf, &produced, nullptr);
    if (press) {
      // Keysyms of the form 0x01000000 plus a code point stand for Unicode characters, which the
      // Latin-1 buffer of XLookupString can't hold. 0x01000416 gives U+0416.
      if ((produced & 0xFF000000) == 0x01000000) {
        std::u16string w;
        const char32_t c = static_cast<char32_t>(produced & 0x00FFFFFF);
        if (c < 0x10000) {
          w.push_back(static_cast<char16_t>(c));
        } else if (c <= 0x10FFFF) {
          // Above U+FFFF a character takes a surrogate pair: U+1F600 leaves 0xF600, whose high
          // bits 0x3D give 0xD83D and whose low bits 0x200 give 0xDE00.
          w.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
          w.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        chars = Utf16ToUtf8(w);
      } else {
        chars = Latin1ToUtf8(buf, len);
      }
    }
  }
  const NativeId id = static_cast<NativeId>(k.window);
  // Text from the input method: a commit, or plain text when nothing was being composed.
  if (press && (k.keycode == 0 || (ime_->Composing() && !chars.empty()))) {
    if (chars.empty()) return;
    InputEvent e;
    e.kind = ime_->Composing() ? InputEvent::kImeCommit : InputEvent::kText;
    e.window = id;
    e.text = Utf8ToUtf16(chars);
    Push(e);
    return;
  }
  const VirtualKey key = KeyFromX(unshifted, produced, k.keycode);
  // A key with no virtual key can still type: its text goes out on the press, its release is
  // dropped, and keys_down_ is left alone.
  if (key.vk == 0) {
    if (press && !chars.empty()) {
      InputEvent e;
      e.kind = InputEvent::kText;
      e.window = id;
      e.text = Utf8ToUtf16(chars);
      Push(e);
    }
    return;
  }
  InputEvent e;
  e.kind = press ? InputEvent::kKeyDown : InputEvent::kKeyUp;
  e.window = id;
  e.point = POINT{k.x_root, k.y_root};
  e.vk = key.vk;
  e.scan = key.scan;
  e.extended = key.extended;
  // AltGr is Ctrl+Alt to Windows programs: a left Ctrl goes down before it and up after it, so
  // AltGr characters are typed as characters and not taken as Alt shortcuts.
  const bool alt_gr = unshifted == XK_ISO_Level3_Shift;
  // Copied before the text and the repeat flag are filled in, so the Ctrl event carries no
  // characters; its repeat flag is copied over below.
  InputEvent ctrl = e;
  ctrl.vk = VK_CONTROL;
  ctrl.scan = 0x1D;
  ctrl.extended = false;
  if (press) {
    // The insert fails when the keycode is already in the set, so a second press with no release
    // between them counts as a repeat. The release has to erase it, or the next real press would
    // look like one too.
    e.repeat = !keys_down_.insert(k.keycode).second;
    e.text = KeyText(key.vk, Utf8ToUtf16(chars), (k.state & ControlMask) != 0,
                     (k.state & Mod1Mask) != 0);
    ctrl.repeat = e.repeat;
    if (alt_gr) Push(ctrl);
    Push(e);
  } else {
    keys_down_.erase(k.keycode);
    Push(e);
    if (alt_gr) Push(ctrl);
  }
}

// Finds the language from the name of the server's symbols component and the group's index in it.
// The name is read afresh on each call, so a changed layout is picked up.
InputLanguage X11Backend::LanguageOfGroup(int group) {
  Display* d = c_->display();
  XkbDescPtr kb = XkbAllocKeyboard();
  if (!kb) return InputLanguage{};
  std::string symbols;
  if (XkbGetNames(d, XkbSymbolsNameMask, kb) == Success && kb->names && kb->names->symbols)
    symbols = c_->AtomName(kb->names->symbols);
  // True frees the names along with the description; symbols already holds its own copy of the
  // text.
  XkbFreeKeyboard(kb, 0, True);
  return LanguageOfLayout(symbols, group);
}

// Asks the server on first use and then answers from the stored value, which OnKeyboardGroup keeps
// current. A failed query also counts as known, so it is not repeated on each call.
WORD X11Backend::KeyboardLanguage() {
  if (!keyboard_language_known_ && xkb_event_base_ >= 0) {
    XkbStateRec state{};
    if (XkbGetState(c_->display(), XkbUseCoreKbd, &state) == Success)
      keyboard_language_ = LanguageOfGroup(state.group).lang;
    keyboard_language_known_ = true;
  }
  return keyboard_language_;
}

void X11Backend::OnKeyboardGroup(int group) {
  const InputLanguage language = LanguageOfGroup(group);
  keyboard_language_ = language.lang;
  keyboard_language_known_ = true;
  // A group without a known language is stored but not announced. Otherwise the event carries the
  // language in vk and the charset in scan.
  if (!language.lang) return;
  InputEvent e;
  e.kind = InputEvent::kInputLanguage;
  e.window = active_;
  e.vk = language.lang;
  e.scan = language.charset;
  Push(e);
}

void X11Backend::OnButton(const XButtonEvent& b, bool press) {
  last_user_time_ = b.time;
  const ButtonAction a = ButtonFromX(b.button);
  InputEvent e;
  e.window = static_cast<NativeId>(b.window);
  e.point = POINT{b.x_root, b.y_root};
  if (a.kind == ButtonAction::kWheel) {
    if (!press) return;  // a wheel step is one press and release; the press counts
    e.kind = InputEvent::kWheel;
    e.wheel_delta = a.wheel_delta;
    e.horizontal = a.horizontal;
  } else if (a.kind == ButtonAction::kButton) {
    e.kind = press ? InputEvent::kButtonDown : InputEvent::kButtonUp;
    e.button = a.vk;
  } else {
    return;
  }
  Push(e);
}

void X11Backend::OnClientMessage(const XClientMessageEvent& m) {
  Display* d = c_->display();
  const Atoms& at = c_->atoms();
  Native* n = FindWindow(m.window);
  // The l[] values read below are meaningful for format 32 alone, and messages for windows we
  // don't hold are dropped.
  if (!n || m.format != 32) return;
  if (m.message_type == at.wm_protocols) {
    const Atom what = static_cast<Atom>(m.data.l[0]);
    if (what == at.wm_delete_window) {
      InputEvent e;
      e.kind = InputEvent::kCloseRequest;
      e.window = static_cast<NativeId>(n->window);
      Push(e);
    } else if (what == at.net_wm_ping) {
      XEvent reply{};
      // The ping goes back to the root with its data untouched, since the window manager matches
      // the answer by it. Without an answer it may take the program for hung.
      reply.xclient = m;
      reply.xclient.window = c_->root();
      XSendEvent(d, c_->root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    }
    return;
  }
  const unsigned long source = static_cast<unsigned long>(m.data.l[0]);
  if (m.message_type == at.xdnd_enter) {
    // The top byte is the protocol version and the lowest bit says that there are more than three
    // types: 0x05000001 is version 5 with the types in a property on the source window.
    const int version = static_cast<int>((static_cast<unsigned long>(m.data.l[1]) >> 24) & 0xFF);
    std::vector<unsigned long> types;
    if (m.data.l[1] & 1) {
      std::vector<long> list;
      // The source belongs to another program and may vanish at any moment; an untrapped X error
      // would by default end this process.
      c_->Trap();
      c_->ReadLongs(static_cast<Window>(source), at.xdnd_type_list, XA_ATOM, &list, 1024);
      c_->Untrap();
      types.assign(list.begin(), list.end());
    } else {
      // Up to three types fit in the message itself, and unused slots are zero.
      for (int i = 2; i < 5; ++i)
        if (m.data.l[i]) types.push_back(static_cast<unsigned long>(m.data.l[i]));
    }
    ApplyDrop(n, xdnd_.Enter(source, static_cast<NativeId>(n->window), version, types));
  } else if (m.message_type == at.xdnd_position) {
    const unsigned long packed = static_cast<unsigned long>(m.data.l[2]);
    // x is in the high 16 bits and y in the low: 0x03200258 is the point 800, 600.
    const POINT root{static_cast<LONG>((packed >> 16) & 0xFFFF), static_cast<LONG>(packed & 0xFFFF)};
    Window r = 0, c = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // The position message carries no buttons or modifiers, so they are asked from the server.
    XQueryPointer(d, c_->root(), &r, &c, &rx, &ry, &wx, &wy, &mask);
    ApplyDrop(n, xdnd_.Position(source, root, static_cast<unsigned long>(m.data.l[3]),
                                static_cast<unsigned long>(m.data.l[4]),
                                static_cast<DWORD>(MouseKeysFromX(mask))));
  } else if (m.message_type == at.xdnd_leave) {
    ApplyDrop(n, xdnd_.Leave(source));
  } else if (m.message_type == at.xdnd_drop) {
    ApplyDrop(n, xdnd_.Drop(source, static_cast<unsigned long>(m.data.l[2])));
  }
}

// Carries out what the drop target decided: answers to the source first, then a request for the
// data, then the event for the program. The trap covers a source that has already gone.
void X11Backend::ApplyDrop(Native* n, const XdndTarget::Reply& r) {
  Display* d = c_->display();
  const Atoms& at = c_->atoms();
  const long self = static_cast<long>(n->window);
  c_->Trap();
  // In the status flags bit 0 accepts the drop and bit 1 asks for further positions, so a refusal
  // sends 2 and the source keeps reporting as the pointer moves.
  if (r.send_status)
    SendClientMessage(d, static_cast<Window>(r.source), static_cast<Window>(r.source),
                      at.xdnd_status,
                      {self, r.accept ? 3L : 2L, 0, 0, static_cast<long>(r.action)});
  if (r.send_finished)
    SendClientMessage(d, static_cast<Window>(r.source), static_cast<Window>(r.source),
                      at.xdnd_finished,
                      {self, r.accept ? 1L : 0L, r.accept ? static_cast<long>(r.action) : 0L, 0, 0});
  // This just starts the transfer: the source writes the list to our property and the server
  // reports that later in a separate event.
  if (r.request_data)
    XConvertSelection(d, at.xdnd_selection, at.uri_list, at.xdnd_property, n->window,
                      static_cast<Time>(r.data_time));
  c_->Untrap();
  if (r.event) {
    // The drag goes to the program with its other input, in order.
    InputEvent e;
    e.kind = r.event->kind == DropEvent::kEnter  ? InputEvent::kDragEnter
             : r.event->kind == DropEvent::kOver ? InputEvent::kDragOver
             : r.event->kind == DropEvent::kDrop ? InputEvent::kDrop
                                                 : InputEvent::kDragLeave;
    e.window = r.event->window;
    e.point = r.event->point;
    e.key_state = r.event->key_state;
    e.effects = r.event->allowed;
    e.paths = r.event->paths;
    Push(e);
  }
}

// Cursors are cached by shape, so a picture matters on the first call for its shape alone. That
// lets CreateTopLevel pass just the current shape. Zero means hidden, values up to 0xFFFF are
// system cursor numbers, and larger ones are the program's own cursors.
Cursor X11Backend::CursorFor(uintptr_t shape, const CursorPicture* picture) {
  auto it = cursors_.find(shape);
  if (it != cursors_.end()) return it->second;
  Display* d = c_->display();
  Cursor cursor = None;
  if (shape == 0) {
    // No cursor: an empty one-pixel bitmap.
    static const char zero[1] = {0};
    Pixmap p = XCreateBitmapFromData(d, c_->root(), zero, 1, 1);
    XColor black{};
    // The bitmap is also the mask, and its clear bit leaves the single pixel transparent, so the
    // colour doesn't matter. The pixmap can be freed once the cursor exists.
    cursor = XCreatePixmapCursor(d, p, p, &black, &black, 0, 0);
    XFreePixmap(d, p);
  } else if (shape > 0xFFFF) {
    // A cursor from the program's resources: its own picture with its hot spot.
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    if (picture && CursorPixels(picture->image, &w, &h, &argb)) {
      if (XcursorImage* image = XcursorImageCreate(w, h)) {
        // The hot spot must lie inside the image or the server refuses the cursor: in a picture 32
        // wide, an x of 40 becomes 31.
        image->xhot = static_cast<XcursorDim>(std::clamp<LONG>(picture->hot_spot.x, 0, w - 1));
        image->yhot = static_cast<XcursorDim>(std::clamp<LONG>(picture->hot_spot.y, 0, h - 1));
        std::copy(argb.begin(), argb.end(), image->pixels);
        cursor = XcursorImageLoadCursor(d, image);
        XcursorImageDestroy(image);
      }
    }
    // Reached with no cursor when the picture is absent, unreadable or could not be loaded; the
    // arrow stands in and is cached for this shape.
    if (!cursor) cursor = XCreateFontCursor(d, XC_left_ptr);
  } else {
    unsigned glyph = XC_left_ptr;
    switch (shape) {
      case 32513: glyph = XC_xterm; break;               // IDC_IBEAM
      case 32514: glyph = XC_watch; break;               // IDC_WAIT
      case 32515: glyph = XC_crosshair; break;           // IDC_CROSS
      case 32516: glyph = XC_sb_up_arrow; break;         // IDC_UPARROW
      case 32642: glyph = XC_bottom_right_corner; break; // IDC_SIZENWSE
      case 32643: glyph = XC_bottom_left_corner; break;  // IDC_SIZENESW
      case 32644: glyph = XC_sb_h_double_arrow; break;   // IDC_SIZEWE
      case 32645: glyph = XC_sb_v_double_arrow; break;   // IDC_SIZENS
      case 32646: glyph = XC_fleur; break;               // IDC_SIZEALL
      case 32648: glyph = XC_X_cursor; break;            // IDC_NO
      case 32649: glyph = XC_hand2; break;               // IDC_HAND
      case 32650: glyph = XC_watch; break;               // IDC_APPSTARTING
      case 32651: glyph = XC_question_arrow; break;      // IDC_HELP
      default: break;                                    // IDC_ARROW and unknown shapes
    }
    cursor = XCreateFontCursor(d, glyph);
  }
  cursors_[shape] = cursor;
  return cursor;
}

void X11Backend::SetCursorShape(uintptr_t cursor, const CursorPicture* picture) {
  if (cursor == cursor_shape_) return;
  cursor_shape_ = cursor;
  const Cursor c = CursorFor(cursor, picture);
  // Existing windows are updated here; windows made later take cursor_shape_ in CreateTopLevel.
  for (auto& [w, n] : natives_) XDefineCursor(c_->display(), w, c);
  XFlush(c_->display());
}

POINT X11Backend::PointerPos() {
  Window r = 0, c = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(c_->display(), c_->root(), &r, &c, &rx, &ry, &wx, &wy, &mask);
  return POINT{rx, ry};
}

void X11Backend::WarpPointer(POINT pt) {
  // With the root as destination the point is absolute; with None it would be an offset from the
  // current position.
  XWarpPointer(c_->display(), None, c_->root(), 0, 0, 0, 0, pt.x, pt.y);
  XFlush(c_->display());
}

void X11Backend::GrabPointer(NativeId id) {
  Native* n = Find(id);
  if (!n) return;
  // A grab without a button held would take the pointer from every other program.
  Window r = 0, c = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(c_->display(), c_->root(), &r, &c, &rx, &ry, &wx, &wy, &mask);
  if (!(mask & (Button1Mask | Button2Mask | Button3Mask))) return;
  // True for owner events means that events over our own windows still go to those windows, while
  // the rest are reported to this one.
  XGrabPointer(c_->display(), n->window, True,
               ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                   LeaveWindowMask,
               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XFlush(c_->display());
}

void X11Backend::UngrabPointer() {
  XUngrabPointer(c_->display(), CurrentTime);
  // The release would otherwise wait in Xlib's output buffer while other programs stay without the
  // pointer.
  XFlush(c_->display());
}

void X11Backend::SetImeSpot(NativeId id, POINT screen_pt) {
  Native* n = Find(id);
  if (!n) return;
  // The X window covers the client area without the frame, so its origin is subtracted: with the
  // client at 100, 200 a screen point of 140, 260 becomes 40, 60.
  ime_->SetSpot(n->window, screen_pt.x - n->client.left, screen_pt.y - n->client.top);
}

}  // namespace tavelo::platform::display::x11
