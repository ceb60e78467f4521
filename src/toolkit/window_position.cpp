/*
 * Keeps a window's restored rectangle and maximized mark as text in the default ini file and
 * applies them again later. Saving takes the normal rectangle from the window placement, so a
 * maximized or minimized window still stores the size it returns to. Loading reads the numbers
 * back, limits them against the work area and only then moves or resizes the window. The position
 * is fitted with the size the window has at that moment; loading the size afterwards checks the
 * position again, because the window may have grown.
 */
#include "toolkit/window_position.h"

#include <algorithm>

#include "foundation/formatter.h"
#include "foundation/settings.h"
#include "window/layout.h"
#include "window/window_chain.h"

namespace {

const char kSection[] = "[WindowPos]";

bool Usable(ZWin0* window, const ZStr& name) { return window && window->m_hwnd && !name.IsEmpty(); }

ZStr KeyOf(const ZStr& name, const char* suffix) {
  ZStr key(name);
  key.PutText(suffix, 1);
  return key;
}

ZStr NumberText(int32_t value) { return ZStr(MakeIntFormatter(value)); }

// A missing key reads as 0, just like a stored 0. For a size that is harmless: the floor in
// LoadWindowSize then keeps the current size.
int32_t ReadNumber(ZIniFile& ini, const ZStr& name, const char* suffix) {
  ZStr value;
  if (!ini.GetValue(value, ZStr(kSection), KeyOf(name, suffix))) return 0;
  return value.ToInt(10);
}

RECT WorkArea() {
  ZScreenAndWorkArea area;
  GetScreenAndWorkArea(&area);
  return area.workArea;
}

// The point that keeps a window of this outer size inside the work area (its top-left corner
// stays inside when the window is larger than the area).
POINT InsideWorkArea(int x, int y, int width, int height) {
  const RECT work = WorkArea();
  // 64-bit sums: a stored value may be anything a 32-bit number holds.
  auto fit = [](int64_t v, int64_t low, int64_t high, int64_t size) {
    // The low edge is applied last, so it wins over the high one. In an area from 0 to 1000, v =
    // 900 with size 300 gives 700; v = 50 with size 1200 gives min(50, -200) = -200, then 0.
    return static_cast<int>(std::max<int64_t>(std::min<int64_t>(v, high - size), low));
  };
  return POINT{fit(x, work.left, work.right, width), fit(y, work.top, work.bottom, height)};
}

}  // namespace

bool GetRestoredRect(ZWin0* window, RECT* out) {
  *out = RECT{0, 0, 0, 0};
  if (!window || !window->m_hwnd) return false;
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement fails unless the length is set beforehand.
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window->m_hwnd, &placement)) return false;
  *out = placement.rcNormalPosition;
  return true;
}

bool SaveWindowPosition(ZWin0* window, const ZStr& name) {
  RECT r;
  if (!Usable(window, name) || !GetRestoredRect(window, &r)) return false;
  ZIniFile ini;
  ini.OpenDefault();
  ini.SetValue(ZStr(kSection), KeyOf(name, "_x"), NumberText(r.left));
  ini.SetValue(ZStr(kSection), KeyOf(name, "_y"), NumberText(r.top));
  return true;
}

bool SaveWindowSize(ZWin0* window, const ZStr& name) {
  RECT r;
  if (!Usable(window, name) || !GetRestoredRect(window, &r)) return false;
  ZIniFile ini;
  ini.OpenDefault();
  ini.SetValue(ZStr(kSection), KeyOf(name, "_w"), NumberText(r.right - r.left));
  ini.SetValue(ZStr(kSection), KeyOf(name, "_h"), NumberText(r.bottom - r.top));
  // Stored beside the normal size, not instead of it, so a window reopened maximized still has a
  // size to go back to.
  ini.SetValue(ZStr(kSection), KeyOf(name, "_s"), ZStr(IsZoomed(window->m_hwnd) ? "1" : "0"));
  return true;
}

bool LoadWindowPosition(ZWin0* window, const ZStr& name) {
  if (!Usable(window, name)) return false;
  ZIniFile ini;
  ini.OpenDefault();
  const ZSize size = window->GetWindowSize();
  const POINT p = InsideWorkArea(ReadNumber(ini, name, "_x"), ReadNumber(ini, name, "_y"), size.w, size.h);
  window->MoveTo(p.x, p.y);
  return true;
}

bool LoadWindowSize(ZWin0* window, const ZStr& name) {
  if (!Usable(window, name)) return false;
  ZIniFile ini;
  ini.OpenDefault();
  const RECT work = WorkArea();
  const ZSize now = window->GetWindowSize();
  // The stored size is kept to the work area; the created size is the floor.
  int32_t w = std::min<int64_t>(ReadNumber(ini, name, "_w"), work.right - work.left);
  int32_t h = std::min<int64_t>(ReadNumber(ini, name, "_h"), work.bottom - work.top);
  // The floor comes after the cap and overrides it: with a stored width of 1000, a work area of
  // 1200 and a current width of 1500, the result is 1500.
  w = std::max<int32_t>(w, now.w);
  h = std::max<int32_t>(h, now.h);
  bool resized = false;
  if (w > 0 && h > 0) {
    window->Resize(w, h);
    // The larger window may now pass the work area's edge.
    const ZPoint origin = window->GetScreenOrigin();
    const POINT p = InsideWorkArea(origin.x, origin.y, w, h);
    if (p.x != origin.x || p.y != origin.y) window->MoveTo(p.x, p.y);
    resized = true;
  }
  ZStr state;
  // Only the show command is set here; the window is not shown. The answer reports the resize
  // alone, whatever this key holds.
  if (ini.GetValue(state, ZStr(kSection), KeyOf(name, "_s")) && state == ZStr("1")) window->m_showCommand = SW_SHOWMAXIMIZED;
  return resized;
}
