/*
 * Copies the visible part of a surface into an X image and sends it to one window. Present clips
 * the rectangle, then asks EnsureShm for a shared segment at least as large as the window. If it
 * gets one, Fill writes the pixels there at their window position; if not, Fill writes into
 * buffer_, sized for the rectangle alone. shm_failed_, once set, keeps later presents on plain
 * images. The connection is held by reference and must outlive the presenter.
 */
#include "platform/display/x11/presenter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace tavelo::platform::display::x11 {

Presenter::Presenter(Connection& connection, Window window)
    : c_(connection), window_(window), gc_(XCreateGC(connection.display(), window, 0, nullptr)) {}

Presenter::~Presenter() {
  DropShm();
  XFreeGC(c_.display(), gc_);
}

// Does nothing when no image is held. XSync waits until the server has handled the detach before
// this side unmaps the memory; the segment, already marked for removal, then disappears.
void Presenter::DropShm() {
  if (!shm_image_) return;
  XShmDetach(c_.display(), &shm_);
  XSync(c_.display(), False);
  shm_image_->data = nullptr;
  XDestroyImage(shm_image_);
  shmdt(shm_.shmaddr);
  shm_image_ = nullptr;
  shm_ = XShmSegmentInfo{};
}

// Returns false when the caller must use a plain image. The segment is kept while it covers the
// size asked for: after 800x600, a call for 640x480 reuses it, while 1024x480 builds a new one of
// exactly that size.
bool Presenter::EnsureShm(int width, int height) {
  if (!c_.HasShm() || shm_failed_) return false;
  if (shm_image_ && shm_image_->width >= width && shm_image_->height >= height) return true;
  DropShm();
  Display* d = c_.display();
  // The image keeps a pointer to shm_ and XShmPutImage reads it later, so the segment info must be
  // a member and not a local.
  XImage* image = XShmCreateImage(d, c_.visual(), static_cast<unsigned>(c_.depth()), ZPixmap,
                                  nullptr, &shm_, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height));
  if (!image) {
    shm_failed_ = true;
    return false;
  }
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * image->height;
  shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm_.shmid < 0) {
    XDestroyImage(image);
    shm_failed_ = true;
    return false;
  }
  shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
  if (shm_.shmaddr == reinterpret_cast<char*>(-1)) {
    // A System V segment outlives the process unless it is removed, so the failure path must
    // remove it too.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    shm_failed_ = true;
    return false;
  }
  image->data = shm_.shmaddr;
  shm_.readOnly = False;
  c_.Trap();
  const bool attached = XShmAttach(d, &shm_);
  const bool failed = c_.Untrap() || !attached;
  // Marked for removal now: the segment goes away with the last detach, even after a crash.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  if (failed) {
    // A server on another machine cannot map our memory; plain images from now on.
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(shm_.shmaddr);
    shm_ = XShmSegmentInfo{};
    shm_failed_ = true;
    return false;
  }
  // Set only once the server has attached, so a non-null shm_image_ means a usable segment.
  shm_image_ = image;
  return true;
}

// Copies w by h pixels from (sx, sy) in the surface to (ix, iy) in the image. Nothing is checked
// here: the caller must have clipped to both.
void Presenter::Fill(XImage* image, const Surface& surface, int sx, int sy, int w, int h, int ix,
                     int iy) {
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = surface.Row(sy + y) + sx;
    if (c_.DirectPixels() && image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
      std::memcpy(image->data + static_cast<size_t>(iy + y) * image->bytes_per_line +
                      static_cast<size_t>(ix) * 4,
                  src, static_cast<size_t>(w) * 4);
      continue;
    }
    // Any other visual: scale each channel into the visual's masks.
    for (int x = 0; x < w; ++x) {
      const uint32_t p = src[x];
      // Finds the lowest bit and the width of the mask, then fits the 8-bit value to it. For the
      // mask 0xF800, shift is 11 and bits is 5, so 0x80 becomes 16 and lands as 0x8000.
      auto place = [](uint32_t value8, unsigned long mask) -> unsigned long {
        // An empty mask has no set bit, and the search for the shift would never end.
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        int bits = 0;
        while ((mask >> (shift + bits)) & 1) ++bits;
        const unsigned long v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
        return (v << shift) & mask;
      };
      const unsigned long pixel = place((p >> 16) & 0xFF, image->red_mask) |
                                  place((p >> 8) & 0xFF, image->green_mask) |
                                  place(p & 0xFF, image->blue_mask);
      XPutPixel(image, ix + x, iy + y, pixel);
    }
  }
}

// With origin (4, 30), a 100x50 window, a 108x84 surface and rect {10, 40, 200, 100}, the clip
// gives {10, 40, 104, 80}: 94x40 pixels, drawn at (6, 10) in the window.
void Presenter::Present(const Surface& surface, POINT origin, RECT rect, SIZE window_size) {
  // Clip to the surface and to the part of it the window shows.
  rect.left = std::max<LONG>(rect.left, std::max<LONG>(0, origin.x));
  rect.top = std::max<LONG>(rect.top, std::max<LONG>(0, origin.y));
  rect.right = std::min<LONG>(rect.right, std::min<LONG>(surface.Width(), origin.x + window_size.cx));
  rect.bottom =
      std::min<LONG>(rect.bottom, std::min<LONG>(surface.Height(), origin.y + window_size.cy));
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  const int dx = rect.left - origin.x, dy = rect.top - origin.y;
  Display* d = c_.display();
  if (EnsureShm(std::max<int>(window_size.cx, 1), std::max<int>(window_size.cy, 1))) {
    Fill(shm_image_, surface, rect.left, rect.top, w, h, dx, dy);
    XShmPutImage(d, window_, gc_, shm_image_, dx, dy, dx, dy, static_cast<unsigned>(w),
                 static_cast<unsigned>(h), False);
    // The server reads the segment later; wait so the next present cannot overwrite it early.
    XSync(d, False);
    return;
  }
  const int bytes_per_pixel = c_.depth() > 16 ? 4 : (c_.depth() > 8 ? 2 : 1);
  buffer_.assign(static_cast<size_t>(w) * h * bytes_per_pixel, 0);
  XImage* image = XCreateImage(d, c_.visual(), static_cast<unsigned>(c_.depth()), ZPixmap, 0,
                               buffer_.data(), static_cast<unsigned>(w), static_cast<unsigned>(h),
                               bytes_per_pixel * 8, 0);
  if (!image) return;
  // Xlib derives the row length from the server's pixel format for this depth. If rows come out
  // longer than assumed above, Fill would run past the buffer, so nothing is drawn.
  if (static_cast<size_t>(image->bytes_per_line) * h <= buffer_.size()) {
    Fill(image, surface, rect.left, rect.top, w, h, 0, 0);
    XPutImage(d, window_, gc_, image, 0, 0, dx, dy, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
  }
  image->data = nullptr;  // the buffer is ours
  XDestroyImage(image);
  XFlush(d);
}

}  // namespace tavelo::platform::display::x11
