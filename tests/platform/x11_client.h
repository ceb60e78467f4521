// What a second X client does in the tests on a real display: find the program's windows the
// way another client would, read the screen, play the dragging side of XDND and answer
// selection requests. Include after the layer's headers, since Xlib's macros would clash with
// them.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <cstring>
#include <string>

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

// The top-level window another client sees with this title, or 0.
inline Window NativeByTitle(Display* display, const char* title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// The screen's pixel as 0xRRGGBB, or 0xFFFFFFFF when it cannot be read.
inline uint32_t ScreenPixel(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  const uint32_t p = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

// Tells the requestor that its selection request is answered (its property filled or not).
inline void NotifySelection(Display* display, const XSelectionRequestEvent& request) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = request.property;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

// Answers a selection request with 8-bit data of the given type.
inline void AnswerSelection(Display* display, const XSelectionRequestEvent& request, Atom type,
                            const std::string& data) {
  XChangeProperty(display, request.requestor, request.property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
  NotifySelection(display, request);
}

}  // namespace xvfb_test
