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
std::unordered_map<HDC, HWND>& DCs() {
  static auto* dcs = new std::unordered_map<HDC, HWND>();
  return *dcs;
}
}  // namespace

HDC OpenWindowDC(Window* w, bool whole_window, const Region* limit_in_client) {
  Window* host = SurfaceHost(w);
  HDC dc = nullptr;
  if (w == Desktop() || !host || !host->surface) {
    dc = gdi::CreateScreenDC();
  } else {
    RECT area = whole_window ? WindowRectInTop(w) : ClientRectInTop(w);
    Region clip = VisibleRegion(w, whole_window, (w->style & WS_CLIPCHILDREN) != 0,
                                (w->style & WS_CLIPSIBLINGS) != 0);
    if (limit_in_client) {
      Region limit = *limit_in_client;
      RECT client = ClientRectInTop(w);
      limit.Offset(client.left, client.top);
      clip.Intersect(limit);
    }
    dc = gdi::CreateSurfaceDC(host->surface.get(), POINT{area.left, area.top}, clip);
  }
  if (dc) DCs()[dc] = w->hwnd;
  return dc;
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
  for (auto& [dc, h] : DCs())
    if (h == w->hwnd) gone.push_back(dc);
  for (HDC dc : gone) CloseWindowDC(dc);
}

Window* WindowOfDC(HDC dc) {
  auto it = DCs().find(dc);
  return it == DCs().end() ? nullptr : FromHandle(it->second);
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
