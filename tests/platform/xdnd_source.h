// The dragging side of XDND, played by a second client in the drop tests: it sends the
// protocol's client messages to the window under the drag. Include after the layer's headers,
// since Xlib's macros would clash with them.
#pragma once

#include <X11/Xlib.h>

namespace xvfb_test {

inline void SendXdndMessage(Display* display, Window target, Window source, const char* type,
                            long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = XInternAtom(display, type, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(source);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &e);
  XFlush(display);
}

}  // namespace xvfb_test
