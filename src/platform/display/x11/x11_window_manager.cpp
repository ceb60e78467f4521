// What the X11 backend tells the window manager beyond placement: icons, size hints, size
// states both ways, activation of a shown window and mirrored properties.
#include "platform/display/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/display/x11/cursor_image.h"
#include "platform/display/x11/x11_helpers.h"
#include "platform/win32.h"

namespace tavelo::platform::display::x11 {

// Takes a picture without transparency: the top byte is overwritten, so 0x00123456 goes out as
// 0xFF123456 and the whole icon is opaque. An empty surface leaves the icon already set in place,
// unlike the overload below, which removes it when it has no picture.
void X11Backend::SetIcon(NativeId id, const Surface& icon) {
  if (icon.Width() <= 0 || icon.Height() <= 0) return;
  std::vector<uint32_t> argb;
  argb.reserve(static_cast<size_t>(icon.Width()) * icon.Height());
  for (int y = 0; y < icon.Height(); ++y)
    for (int x = 0; x < icon.Width(); ++x) argb.push_back(0xFF000000u | (icon.Get(x, y) & 0xFFFFFFu));
  SetIconPixels(id, icon.Width(), icon.Height(), argb);
}

// Unlike the surface overload this one keeps the picture's alpha, and a missing picture takes the
// window's icon property away instead of leaving the old one.
void X11Backend::SetIcon(NativeId id, uintptr_t icon, const CursorPicture* picture) {
  Native* n = Find(id);
  if (!n) return;
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  if (!icon || !picture || !CursorPixels(picture->image, &w, &h, &argb)) {
    // No picture we can read (a system icon, or none): the window manager's own icon.
    XDeleteProperty(c_->display(), n->window, c_->atoms().net_wm_icon);
    XFlush(c_->display());
    return;
  }
  // The cursor pictures are premultiplied; the icon property is not.
  for (uint32_t& p : argb) {
    const uint32_t a = p >> 24;
    // Alpha 0 would divide by zero below, and at 255 premultiplied and plain values are equal.
    if (a == 0 || a == 255) continue;
    // Undoes the premultiplication with rounding: alpha 128 and channel 64 give (64 * 255 + 64) /
    // 128 = 128. The cap at 255 keeps a channel that exceeds its alpha from spilling into the
    // neighbouring channel's bits.
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    p = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
  }
  SetIconPixels(id, w, h, argb);
}

// Both SetIcon overloads end here. The pixel count must match width times height exactly, since
// readers of the property find the end of the image from those two numbers alone.
void X11Backend::SetIconPixels(NativeId id, int width, int height, const std::vector<uint32_t>& argb) {
  Native* n = Find(id);
  if (!n || width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * height) return;
  // Width, height, then ARGB pixels, each in a long as Xlib passes 32-bit items.
  std::vector<long> data;
  data.reserve(2 + argb.size());
  data.push_back(width);
  data.push_back(height);
  for (uint32_t p : argb) data.push_back(static_cast<long>(p));
  XChangeProperty(c_->display(), n->window, c_->atoms().net_wm_icon, XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
  XFlush(c_->display());
}

// Rebuilds the complete hint set from the client rectangle, the tracking sizes and the frame
// extents held in the Native, so it can be called whenever one of them changes. It does not flush;
// that is left to the caller.
void X11Backend::WriteNormalHints(const Native& n) {
  XSizeHints size{};
  size.flags = PPosition | USPosition | PSize | PWinGravity;
  size.x = n.client.left;
  size.y = n.client.top;
  size.width = n.client.right - n.client.left;
  size.height = n.client.bottom - n.client.top;
  // With static gravity the position names the client area itself, which matches n.client; other
  // gravities would have the window manager shift it by the frame.
  size.win_gravity = StaticGravity;
  if (n.min_size.cx > 0 || n.max_size.cx > 0) {
    // Tracking sizes are window sizes; the hints are for the client area inside the frame.
    size.flags |= PMinSize | PMaxSize;
    // With a tracking width of 200 and frame sides of 4 each, the client minimum becomes 192. The
    // floor of 1 avoids a zero or negative hint, and the maximum is held at or above the minimum.
    size.min_width = std::max(1, static_cast<int>(n.min_size.cx) - n.ext.left - n.ext.right);
    size.min_height = std::max(1, static_cast<int>(n.min_size.cy) - n.ext.top - n.ext.bottom);
    size.max_width = std::max(size.min_width, static_cast<int>(n.max_size.cx) - n.ext.left - n.ext.right);
    size.max_height = std::max(size.min_height, static_cast<int>(n.max_size.cy) - n.ext.top - n.ext.bottom);
  }
  XSetWMNormalHints(c_->display(), n.window, &size);
}

// The limits are kept in the Native before the hints are written, because WriteNormalHints reads
// them from there.
void X11Backend::SetSizeHints(NativeId id, SIZE min_size, SIZE max_size) {
  Native* n = Find(id);
  if (!n) return;
  n->min_size = min_size;
  n->max_size = max_size;
  WriteNormalHints(*n);
  XFlush(c_->display());
}

// Carries a size state from the program to the window manager; OnWindowState is the opposite
// direction. Popups and a state already in force are ignored.
void X11Backend::SetSizeState(NativeId id, int state) {
  Native* n = Find(id);
  if (!n || n->desc.popup || n->size_state == state) return;
  Display* d = c_->display();
  const Atoms& at = c_->atoms();
  const int was = n->size_state;
  // Recorded before the request goes out, so that when the window manager reports the same state
  // back, OnWindowState finds no difference and pushes no event.
  n->size_state = state;
  if (state == SIZE_MINIMIZED) {
    // Without a window manager nobody keeps icons: the window goes out of sight until restored.
    if (c_->HasWindowManager())
      XIconifyWindow(d, n->window, c_->screen());
    else
      XUnmapWindow(d, n->window);
    XFlush(d);
    return;
  }
  if (was == SIZE_MINIMIZED) XMapWindow(d, n->window);  // back from the icon
  const bool maximized = state == SIZE_MAXIMIZED;
  if (n->mapped) {
    // A mapped window's state belongs to the window manager, so the change is asked for through
    // the root window. The data are 1 to add or 0 to remove, the two maximized atoms, and 1 for a
    // request from an ordinary application.
    SendClientMessage(d, c_->root(), n->window, at.net_wm_state,
                      {maximized ? 1L : 0L, static_cast<long>(at.net_wm_state_maximized_vert),
                       static_cast<long>(at.net_wm_state_maximized_horz), 1, 0},
                      SubstructureNotifyMask | SubstructureRedirectMask);
  } else {
    // Before mapping, the property is written directly for the window manager to read when the
    // window appears. Only the two maximized atoms are replaced; other states in the list are
    // carried over.
    std::vector<long> list;
    c_->ReadLongs(n->window, at.net_wm_state, XA_ATOM, &list);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](long a) {
                                return static_cast<Atom>(a) == at.net_wm_state_maximized_vert ||
                                       static_cast<Atom>(a) == at.net_wm_state_maximized_horz;
                              }),
               list.end());
    if (maximized) {
      list.push_back(static_cast<long>(at.net_wm_state_maximized_vert));
      list.push_back(static_cast<long>(at.net_wm_state_maximized_horz));
    }
    XChangeProperty(d, n->window, at.net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
  }
  XFlush(d);
}

// Derives the size state from what the window manager wrote. Iconic wins over maximized, and a
// window maximized along just one axis counts as restored.
void X11Backend::OnWindowState(Native& n) {
  const Atoms& at = c_->atoms();
  std::vector<long> wm_state;
  // Withdrawn (hidden by the program) says nothing about the size state.
  if (!c_->ReadLongs(n.window, at.wm_state, at.wm_state, &wm_state, 2) || wm_state.empty() ||
      wm_state[0] == WithdrawnState)
    return;
  std::vector<long> list;
  c_->ReadLongs(n.window, at.net_wm_state, XA_ATOM, &list);
  auto has = [&](Atom a) { return std::find(list.begin(), list.end(), static_cast<long>(a)) != list.end(); };
  int state = SIZE_RESTORED;
  if (wm_state[0] == IconicState)
    state = SIZE_MINIMIZED;
  else if (has(at.net_wm_state_maximized_vert) && has(at.net_wm_state_maximized_horz))
    state = SIZE_MAXIMIZED;
  // Drops the echo of SetSizeState and repeated property changes; a real change is stored before
  // the event is queued.
  if (state == n.size_state) return;
  n.size_state = state;
  InputEvent e;
  e.kind = InputEvent::kSizeState;
  e.window = static_cast<NativeId>(n.window);
  e.vk = static_cast<UINT>(state);
  Push(e);
}

// An unmapped window cannot take the focus yet, so the wish is stored in want_focus; for a popup
// it is stored as false.
void X11Backend::ActivateTopLevel(NativeId id) {
  Native* n = Find(id);
  if (!n || id == active_) return;  // the display told us of this activation itself
  if (!n->mapped) {
    n->want_focus = !n->desc.popup;  // asked for once it is mapped
    return;
  }
  RequestFocus(*n);
  XFlush(c_->display());
}

void X11Backend::MirrorProperty(NativeId id, const std::string& name, uintptr_t value,
                                bool present) {
  Native* n = Find(id);
  if (!n || name.empty()) return;
  const Atom a = c_->Intern(name.c_str());
  if (present) {
    // Xlib reads format 32 items as longs but sends 32 bits of each, so on a 64-bit system the
    // upper half of the value does not reach the property.
    const long v = static_cast<long>(value);
    XChangeProperty(c_->display(), n->window, a, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&v), 1);
  } else {
    XDeleteProperty(c_->display(), n->window, a);
  }
  XFlush(c_->display());
}

}  // namespace tavelo::platform::display::x11
