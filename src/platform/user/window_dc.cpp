// Device contexts on windows. A window DC draws on the surface of the window's top-level (or, for
// a transparent overlay, on the surface beneath it) at the window's origin, clipped to the
// window's visible region and, for painting, to the update region. GDI draws; the window manager
// only works out the surface, the origin and the visible region.
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/objects.h"
#include "platform/user/core.h"

namespace tavelo::platform::user {

namespace {
struct Held {
  HWND hwnd;
  bool whole;
  bool limited;
  Region limit;  // client coordinates
};

std::unordered_map<HDC, Held>& DCs() {
  static auto* dcs = new std::unordered_map<HDC, Held>();
  return *dcs;
}

void Place(Window* w, const Held& held, POINT* origin, Region* clip) {
  RECT area = held.whole ? WindowRectInTop(w) : ClientRectInTop(w);
  *origin = POINT{area.left, area.top};
  *clip = VisibleRegion(w, held.whole, (w->style & WS_CLIPCHILDREN) != 0, (w->style & WS_CLIPSIBLINGS) != 0);
  if (held.limited) {
    Region limit = held.limit;
    RECT client = ClientRectInTop(w);
    limit.Offset(client.left, client.top);
    clip->Intersect(limit);
  }
}
}  // namespace

HDC OpenWindowDC(Window* w, bool whole_window, const Region* limit_in_client) {
  Window* host = SurfaceHost(w);
  Held held{w->hwnd, whole_window, limit_in_client != nullptr, limit_in_client ? *limit_in_client : Region()};
  HDC dc = nullptr;
  if (w == Desktop() || !host || !host->surface) {
    dc = gdi::CreateScreenDC();
  } else {
    POINT origin;
    Region clip;
    Place(w, held, &origin, &clip);
    dc = gdi::CreateSurfaceDC(host->surface.get(), origin, clip);
  }
  if (dc) DCs()[dc] = std::move(held);
  return dc;
}

// A DC kept across a change of the window tree follows its window.
void RefreshWindowDCs() {
  for (auto& [dc, held] : DCs()) {
    if (!gdi::IsSurfaceDC(dc)) continue;
    Window* w = FromHandle(held.hwnd);
    Window* host = w ? SurfaceHost(w) : nullptr;
    if (!host || !host->surface) continue;
    POINT origin;
    Region clip;
    Place(w, held, &origin, &clip);
    gdi::SetSurfaceDCSurface(dc, host->surface.get());
    gdi::SetSurfaceDCOrigin(dc, origin);
    gdi::SetSurfaceDCVisible(dc, clip);
  }
}

int CloseWindowDC(HDC dc) {
  auto it = DCs().find(dc);
  if (it == DCs().end()) return 0;
  DCs().erase(it);
  if (gdi::IsSurfaceDC(dc)) gdi::ReleaseSurfaceDC(dc);
  else DeleteDC(dc);
  return 1;
}

void ReleaseWindowDCs(Window* w) {
  std::vector<HDC> gone;
  for (auto& [dc, held] : DCs())
    if (held.hwnd == w->hwnd) gone.push_back(dc);
  for (HDC dc : gone) CloseWindowDC(dc);
}

Window* WindowOfDC(HDC dc) {
  auto it = DCs().find(dc);
  return it == DCs().end() ? nullptr : FromHandle(it->second.hwnd);
}

void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) {
  if (dc && brush) FillRect(dc, &rect, brush);
}

}  // namespace tavelo::platform::user

bool ReadGdiRegion(HRGN rgn, tavelo::platform::Region* out) {
  auto* r = tavelo::platform::gdi::LookupRegion(rgn);
  if (!r || !out) return false;
  *out = r->region;
  return true;
}
