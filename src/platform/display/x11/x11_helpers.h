// Small helpers shared by the files of the X11 backend.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "platform/kernel/utf.h"
#include "platform/win32/types.h"

namespace tavelo::platform::display::x11 {

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Latin1ToUtf8(const char* s, int n) {
  std::u16string w;
  for (int i = 0; i < n; ++i) w.push_back(static_cast<unsigned char>(s[i]));
  return Utf16ToUtf8(w);
}

// A 32-bit client message about one window, sent to another (or to the root with a mask).
inline void SendClientMessage(Display* d, Window to, Window about, Atom type, const long (&l)[5],
                              long mask = NoEventMask) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = about;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = l[i];
  XSendEvent(d, to, False, mask, &e);
}

}  // namespace tavelo::platform::display::x11
