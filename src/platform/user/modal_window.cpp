/*
 * Centres a modal window on its owner or the work area, then pumps messages until the flag its
 * caller holds becomes true. PlaceModal rewrites the owner to its top-level window, which is the
 * handle RunModalWindow should disable. The flag is read between messages, so it has to be set by
 * something the loop dispatches.
 */
#include "platform/user/modal_window.h"

#include "platform/display/backend.h"

namespace tavelo::platform::user {

POINT PlaceModal(HWND* owner, int width, int height) {
  *owner = *owner && IsWindow(*owner) ? GetAncestor(*owner, GA_ROOT) : nullptr;
  RECT around{0, 0, 0, 0};
  if (*owner && IsWindowVisible(*owner))
    GetWindowRect(*owner, &around);
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
  return POINT{around.left + ((around.right - around.left) - width) / 2,
               around.top + ((around.bottom - around.top) - height) / 2};
}

bool RunModalWindow(HWND hwnd, HWND owner, const bool* done) {
  const bool owner_enabled = owner && IsWindowEnabled(owner);
  if (owner_enabled) EnableWindow(owner, FALSE);
  ShowWindow(hwnd, SW_SHOW);
  SetFocus(hwnd);
  UpdateWindow(hwnd);
  bool ended = true;
  while (!*done) {
    if (!IsWindow(hwnd)) {  // destroyed with its owner: nothing is left to answer it
      ended = false;
      break;
    }
    MSG m;
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      if (!display::Current().Stalled()) PostQuitMessage(static_cast<int>(m.wParam));  // for the loop that owns it
      ended = false;
      break;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  // The owner is enabled before the window is destroyed, because a disabled window cannot take the
  // activation the closing window gives up.
  if (owner_enabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(hwnd)) {
    SetWindowLongPtrW(hwnd, 0, 0);  // the window's slot points at its caller's state
    DestroyWindow(hwnd);
  }
  if (owner_enabled && IsWindow(owner)) SetActiveWindow(owner);
  return ended;
}

}  // namespace tavelo::platform::user
