// Shows part of a surface in a native window: through a shared-memory image when the server
// takes one, through XPutImage otherwise. Pixels are copied out of the surface, so the surface
// may change right after.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <vector>

#include "platform/display/x11/connection.h"
#include "platform/surface.h"

namespace tavelo::platform::display::x11 {

class Presenter {
 public:
  Presenter(Connection& connection, Window window);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Copies rect (surface pixels) of the surface to the window, with the surface pixel
  // (origin.x, origin.y) at the window's top-left corner. Clipped to both.
  void Present(const Surface& surface, POINT origin, RECT rect, SIZE window_size);

  bool UsingShm() const { return shm_image_ != nullptr; }

 private:
  bool EnsureShm(int width, int height);
  void DropShm();
  void Fill(XImage* image, const Surface& surface, int sx, int sy, int w, int h, int ix, int iy);

  Connection& c_;
  Window window_;
  GC gc_;
  bool shm_failed_ = false;
  XShmSegmentInfo shm_{};
  XImage* shm_image_ = nullptr;
  std::vector<char> buffer_;
};

}  // namespace tavelo::platform::display::x11
