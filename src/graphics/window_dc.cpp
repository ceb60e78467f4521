/*
 * Obtains window and paint device contexts through the replaceable functions in g_hooks, so the
 * hooks must be set before a DC can attach. AttachThrough is the common path: it finds the window
 * handle, obtains the HDC, gives back one already held, then records the owner and palette flag
 * and adopts the handle. Client DCs are also clipped to the area inside the borders, and paint DCs
 * end through the endPaint hook.
 */
#include "graphics/device_context.h"

namespace {
ZWindowDcHooks g_hooks;
}  // namespace

void SetWindowDcHooks(const ZWindowDcHooks& hooks) { g_hooks = hooks; }
const ZWindowDcHooks& GetWindowDcHooks() { return g_hooks; }

int ReleaseWindowHdc(HWND hwnd, HDC hdc) { return g_hooks.releaseDC ? g_hooks.releaseDC(hwnd, hdc) : 0; }

namespace {

HWND WindowHandle(ZWin0* window) { return window && g_hooks.windowHandle ? g_hooks.windowHandle(window) : nullptr; }

bool WindowFollowsPalette(ZWin0* window) {
  return window && g_hooks.followsPalette && g_hooks.followsPalette(window);
}

}  // namespace

// A missing handle, hook or HDC returns false before any member changes, so a DC that was already
// attached stays usable.
bool ZDC::AttachThrough(ZWin0* window, HDC (*obtain)(HWND hwnd, PAINTSTRUCT* paint),
                        PAINTSTRUCT* paint, int kind) {
  HWND hwnd = WindowHandle(window);
  if (!hwnd || !obtain) return false;
  HDC hdc = obtain(hwnd, paint);
  if (!hdc) return false;
  // An HDC already held goes back before the new one is taken, or it would never be released.
  if (m_hdc) Release();
  m_ownerWindow = window;
  // The old bit is cleared first, or a DC moved to another window would keep the previous window's
  // palette setting.
  m_flags = static_cast<uint16_t>((m_flags & ~kFlagFollowsPalette) |
                                  (WindowFollowsPalette(window) ? kFlagFollowsPalette : 0));
  AdoptHdc(hdc, hwnd, kind);
  return true;
}

bool ZDC::AttachWindowDC(ZWin0* window) {
  if (!g_hooks.getWindowDC) return false;
  return AttachThrough(
      window, [](HWND hwnd, PAINTSTRUCT*) { return g_hooks.getWindowDC(hwnd); }, nullptr,
      kKindWindow);
}

// ---- ZClientDC --------------------------------------------------------------------------------

ZClientDC::ZClientDC(ZWin0* window) {
  if (Attach(window)) ClipToClient();
}

ZClientDC::~ZClientDC() { Release(); }

bool ZClientDC::Attach(ZWin0* window) {
  if (!g_hooks.getDC) return false;
  return AttachThrough(
      window, [](HWND hwnd, PAINTSTRUCT*) { return g_hooks.getDC(hwnd); }, nullptr, kKindWindow);
}

void ZClientDC::ClipToClient() {
  if (!m_ownerWindow || !m_hdc) return;
  ::SelectClipRgn(m_hdc, nullptr);
  ::SetViewportOrgEx(m_hdc, 0, 0, nullptr);
  RECT client{0, 0, 0, 0};
  if (g_hooks.getClientRect) g_hooks.getClientRect(m_hwnd, &client);
  // Inclusive client rectangle.
  const int right = client.right - 1;
  const int bottom = client.bottom - 1;
  int il = 0, it = 0, ir = 0, ib = 0;
  // With a 200 by 100 client and insets of 2, right is 199 and bottom 99, and the clip becomes (2,
  // 2, 198, 98). The +1 restores the exclusive edge GDI expects. Clipping comes before the origin
  // moves, as its coordinates are relative to the current origin.
  if (g_hooks.borderInsets) g_hooks.borderInsets(m_ownerWindow, &il, &it, &ir, &ib);
  ::IntersectClipRect(m_hdc, client.left + il, client.top + it, right - ir + 1, bottom - ib + 1);
  ::SetViewportOrgEx(m_hdc, il, it, nullptr);
}

// ---- ZPaintDC ---------------------------------------------------------------------------------

ZPaintDC::ZPaintDC(ZWin0* window) { Begin(window); }

// An HDC from BeginPaint must go back through EndPaint with the same PAINTSTRUCT. OnRelease runs
// first, while the handle is still valid.
ZPaintDC::~ZPaintDC() {
  if (m_hdc) {
    OnRelease();
    if (g_hooks.endPaint) g_hooks.endPaint(m_hwnd, &m_paint);
    ForgetHdc();
  }
}

// A null beginPaint hook is refused inside AttachThrough. The filled m_paint has to live until the
// destructor.
bool ZPaintDC::Begin(ZWin0* window) {
  return AttachThrough(window, g_hooks.beginPaint, &m_paint, kKindPaint);
}
