// The connection to an X server: the display, the atoms the backend speaks, the extensions it
// found, the screen size and the work area. Errors the server reports are collected instead of
// ending the process, so a window that vanished under us is a failed call and not a crash.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace tavelo::platform::display::x11 {

struct Atoms {
  Atom wm_protocols, wm_delete_window, wm_take_focus, wm_state, wm_transient_for;
  Atom net_wm_name, net_wm_icon, net_wm_pid, net_wm_ping, net_wm_state, net_wm_state_above,
      net_wm_state_maximized_vert, net_wm_state_maximized_horz, net_wm_state_skip_taskbar,
      net_wm_window_type, net_wm_window_type_normal, net_wm_window_type_dialog,
      net_wm_window_type_utility, net_wm_window_type_popup_menu, net_wm_user_time,
      net_frame_extents, net_request_frame_extents, net_workarea, net_current_desktop,
      net_active_window, net_supported, net_supporting_wm_check, motif_wm_hints;
  Atom utf8_string, targets, multiple, timestamp, incr, atom, atom_pair, clipboard;
  Atom clip_property, watch_property;
  Atom xdnd_aware, xdnd_enter, xdnd_position, xdnd_status, xdnd_leave, xdnd_drop,
      xdnd_finished, xdnd_selection, xdnd_type_list, xdnd_action_copy, xdnd_action_move,
      xdnd_action_link, uri_list, xdnd_property;
};

class Connection {
 public:
  // Opens the display by name (null: $DISPLAY). Null with *error set when it cannot.
  static std::unique_ptr<Connection> Open(const char* name, std::string* error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return screen_; }
  Window root() const { return root_; }
  const Atoms& atoms() const { return atoms_; }
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }
  std::string AtomName(Atom atom) const;

  bool HasShm() const { return has_shm_; }
  // Plain images only, as with a server on another machine (tests of that path).
  void DisableShm() { has_shm_ = false; }
  bool HasXFixes() const { return has_xfixes_; }
  int XFixesEventBase() const { return xfixes_event_base_; }
  // A 24-bit true-colour visual with 0xRRGGBB masks: surfaces go to it byte for byte.
  Visual* visual() const { return visual_; }
  int depth() const { return depth_; }
  bool DirectPixels() const { return direct_pixels_; }

  SIZE ScreenSize() const;
  // _NET_WORKAREA of the current desktop, else the whole screen.
  RECT WorkArea() const;
  // True when a window manager announces itself (_NET_SUPPORTING_WM_CHECK on the root).
  bool HasWindowManager() const;

  // Error trapping: Trap() starts counting, Untrap() syncs and answers whether any error came.
  void Trap() const;
  bool Untrap() const;

  // Reads a property of 32-bit items (as longs, the Xlib way); false when absent or of another
  // format. At most max_items are read.
  bool ReadLongs(Window w, Atom property, Atom type, std::vector<long>* out,
                 long max_items = 4096) const;

 private:
  Connection() = default;
  Display* display_ = nullptr;
  int screen_ = 0;
  Window root_ = 0;
  Atoms atoms_{};
  bool has_shm_ = false;
  bool has_xfixes_ = false;
  int xfixes_event_base_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  bool direct_pixels_ = false;
};

}  // namespace tavelo::platform::display::x11
