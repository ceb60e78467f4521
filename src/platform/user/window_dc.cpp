// Device contexts on windows. A window DC draws on the surface of the window's top-level (or, for
// a transparent overlay, on the surface beneath it) at the window's origin, clipped to the
// window's visible region and, for painting, to the update region.
//
// Until the drawing side provides its device contexts here, a window DC is a small record of
// its own that the layer can fill with system-colour brushes (the default background erase).
#include <unordered_map>

#include "platform/user/core.h"

namespace tavelo::platform::user {

namespace {
struct WindowDC {
  HWND hwnd = nullptr;
  Surface* surface = nullptr;
  POINT origin{0, 0};  // of the client (or window) area on the surface
  Region clip;         // on the surface
};

std::unordered_map<HDC, std::unique_ptr<WindowDC>>& DCs() {
  static auto* dcs = new std::unordered_map<HDC, std::unique_ptr<WindowDC>>();
  return *dcs;
}
}  // namespace

HDC OpenWindowDC(Window* w, bool whole_window, const Region* limit_in_client) {
  auto dc = std::make_unique<WindowDC>();
  dc->hwnd = w->hwnd;
  Window* host = SurfaceHost(w);
  if (w == Desktop() || !host) {
    dc->surface = nullptr;
  } else {
    dc->surface = host->surface.get();
    RECT area = whole_window ? WindowRectInTop(w) : ClientRectInTop(w);
    dc->origin = POINT{area.left, area.top};
    dc->clip = VisibleRegion(w, whole_window, (w->style & WS_CLIPCHILDREN) != 0,
                             (w->style & WS_CLIPSIBLINGS) != 0);
    if (limit_in_client) {
      Region limit = *limit_in_client;
      RECT client = ClientRectInTop(w);
      limit.Offset(client.left, client.top);
      dc->clip.Intersect(limit);
    }
  }
  HDC handle = reinterpret_cast<HDC>(dc.get());
  DCs()[handle] = std::move(dc);
  return handle;
}

int CloseWindowDC(HDC dc) { return DCs().erase(dc) ? 1 : 0; }

Window* WindowOfDC(HDC dc) {
  auto it = DCs().find(dc);
  return it == DCs().end() ? nullptr : FromHandle(it->second->hwnd);
}

void FillWithBrush(HDC handle, const RECT& rect, HBRUSH brush) {
  auto it = DCs().find(handle);
  if (it == DCs().end() || !it->second->surface) return;
  WindowDC& dc = *it->second;
  ULONG_PTR value = reinterpret_cast<ULONG_PTR>(brush);
  if (value == 0 || value > 31) return;  // only system-colour brushes until GDI brushes exist
  COLORREF c = GetSysColor(static_cast<int>(value - 1));
  uint32_t pixel = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  Region area(RECT{rect.left + dc.origin.x, rect.top + dc.origin.y, rect.right + dc.origin.x,
                   rect.bottom + dc.origin.y});
  area.Intersect(dc.clip);
  for (const RECT& r : area.Rects()) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) dc.surface->Set(x, y, pixel);
    dc.surface->AddDamage(r);
  }
}

}  // namespace tavelo::platform::user

bool ReadGdiRegion(HRGN, tavelo::platform::Region*) { return false; }
