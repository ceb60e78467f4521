// Painting: visible regions, update regions, exposure after changes, WM_PAINT and the paint
// calls.
#include <algorithm>

#include "platform/user/core.h"

namespace tavelo::platform::user {


// The part of a window that may be drawn on, in the coordinates of its top-level window. It starts
// from the window's own rectangle and is cut by each ancestor's client area, by siblings lying
// above and by the surface's bounds. A hidden window and the desktop get an empty region.
Region VisibleRegion(Window* w, bool whole_window, bool clip_children, bool clip_siblings) {
  Region r;
  if (!ReallyVisible(w) || w == Desktop()) return r;
  r.SetRect(whole_window ? WindowRectInTop(w) : ClientRectInTop(w));
  Window* c = w;
  while (!IsTopLevel(c)) {
    Window* p = c->parent;
    r.Intersect(ClientRectInTop(p));
    // The caller decides about siblings for the window itself, while each ancestor goes by its own
    // WS_CLIPSIBLINGS style.
    bool clip = c == w ? clip_siblings : (c->style & WS_CLIPSIBLINGS) != 0;
    if (clip) {
      for (Window* s : p->children) {
        // Children are listed topmost first, so the ones before `c` lie over it and the rest lie
        // beneath and hide nothing.
        if (s == c) break;
        if (s->style & WS_VISIBLE) r.Subtract(WindowRectInTop(s));
      }
    }
    c = p;
  }
  Window* host = SurfaceHost(w);
  if (host && host->surface) r.Intersect(RECT{0, 0, host->surface->Width(), host->surface->Height()});
  if (clip_children)
    for (Window* k : w->children)
      if (k->style & WS_VISIBLE) r.Subtract(WindowRectInTop(k));
  return r;
}

// Records who owns which pixels before a change; Finish compares that with the state after it. The
// object must therefore be made before windows are moved, shown or restacked.
Exposure::Exposure(Window* top) : top_(top) {
  if (top_ && ReallyVisible(top_) && !IsOverlay(top_))
    Collect(top_, Region(WindowRectInTop(top_)), &before_);
}

// Shares out `avail` so that each pixel belongs to one window. With a client area 100 wide, a top
// child at 0 to 60 and a lower one at 40 to 100, the lower one owns 60 to 100 and the parent none
// of it.
void Exposure::Collect(Window* w, const Region& avail, std::map<Window*, Entry>* out) {
  RECT wr = WindowRectInTop(w), cr = ClientRectInTop(w);
  Region mine(wr);
  mine.Intersect(avail);
  Region child_avail(cr);
  child_avail.Intersect(mine);
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    Region cover(WindowRectInTop(c));
    // Limited to what is still free in the client area, so a child reaching beyond it takes
    // nothing from the parent's frame.
    cover.Intersect(child_avail);
    Collect(c, child_avail, out);
    // Done after the recursion, which still needs the child's own area, and before the next
    // sibling, which lies lower and gets only the rest.
    child_avail.Subtract(cover);
    mine.Subtract(cover);
  }
  (*out)[w] = Entry{wr, cr, mine};
}

void Exposure::Finish() {
  if (!top_ || !FromHandle(top_->hwnd) || !ReallyVisible(top_) || IsOverlay(top_)) return;
  std::map<Window*, Entry> after;
  Collect(top_, Region(WindowRectInTop(top_)), &after);
  for (auto& [w, now] : after) {
    // A window with no earlier entry, such as one just shown, is exposed in all it owns now.
    Region exposed = now.owned;
    auto it = before_.find(w);
    if (it != before_.end()) {
      const Entry& was = it->second;
      bool moved = was.client_in_top.left != now.client_in_top.left ||
                   was.client_in_top.top != now.client_in_top.top ||
                   was.window_in_top.left != now.window_in_top.left ||
                   was.window_in_top.top != now.window_in_top.top;
      bool resized_w = Width(was.window_in_top) != Width(now.window_in_top);
      bool resized_h = Height(was.window_in_top) != Height(now.window_in_top);
      UINT cs = w->cls ? w->cls->wc.style : 0;
      bool has_frame = !(now.client_in_top.left == now.window_in_top.left &&
                         now.client_in_top.top == now.window_in_top.top &&
                         now.client_in_top.right == now.window_in_top.right &&
                         now.client_in_top.bottom == now.window_in_top.bottom);
      // A frameless window widened from 100 to 120 repaints just the new strip of 20. With a
      // frame, whose edge has moved, or with CS_HREDRAW, it repaints all 120.
      bool redraw_all = moved || ((resized_w || resized_h) && has_frame) ||
                        (resized_w && (cs & CS_HREDRAW)) || (resized_h && (cs & CS_VREDRAW));
      if (!redraw_all) exposed.Subtract(was.owned);
    }
    if (exposed.IsEmpty()) continue;
    Region client_part = exposed;
    client_part.Intersect(now.client_in_top);
    Region frame_part = exposed;
    frame_part.Subtract(now.client_in_top);
    if (!frame_part.IsEmpty()) w->ncpaint_pending = true;
    if (!client_part.IsEmpty()) {
      // Collect works in the top-level window's coordinates, but update regions are kept in the
      // window's own client coordinates.
      client_part.Offset(-now.client_in_top.left, -now.client_in_top.top);
      w->update.Union(client_part);
      w->erase_pending = true;
    }
  }
}

static RECT ClientBox(const Window* w) {
  return RECT{0, 0, Width(w->client_rect), Height(w->client_rect)};
}

// Adds to or takes from the update region of a window and, as the flags say, of its children.
// `region` is in client coordinates and null means the whole client area. It only marks; painting
// happens later.
void InvalidateInternal(Window* w, const Region* region, UINT flags) {
  if (!w || !ReallyVisible(w)) return;
  Region area = region ? *region : Region(ClientBox(w));
  Region in_client = area;
  in_client.Intersect(ClientBox(w));
  if (flags & RDW_INVALIDATE) {
    w->update.Union(in_client);
    if ((flags & RDW_ERASE) && !in_client.IsEmpty()) w->erase_pending = true;
    if (flags & RDW_FRAME) w->ncpaint_pending = true;
    if (flags & RDW_INTERNALPAINT) w->internal_paint = true;
  } else if (flags & RDW_VALIDATE) {
    // Subtracts the unclipped area, so that a remnant lying outside the client area can be
    // validated too.
    w->update.Subtract(area);
    if (flags & RDW_NOERASE) w->erase_pending = false;
    if (flags & RDW_NOFRAME) w->ncpaint_pending = false;
    if (flags & RDW_NOINTERNALPAINT) w->internal_paint = false;
    if (w->update.IsEmpty()) w->erase_pending = false;
  }
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN. With neither, children are included unless the
  // parent has WS_CLIPCHILDREN, since only then does its painting leave them alone.
  bool children = (flags & RDW_ALLCHILDREN) ||
                  (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (!children) return;
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    Region part = area;
    part.Intersect(c->window_rect);
    if (part.IsEmpty()) continue;
    Region frame = part;
    frame.Subtract(c->client_rect);
    // A child's rectangles are in its parent's client coordinates, so the part is shifted to the
    // child's own: with the child's client at (30, 40), the point (35, 50) becomes (5, 10).
    part.Offset(-c->client_rect.left, -c->client_rect.top);
    UINT child_flags = flags;
    if (!frame.IsEmpty() && (flags & RDW_INVALIDATE)) child_flags |= RDW_FRAME;
    InvalidateInternal(c, &part, child_flags);
  }
}

static bool NeedsPaint(const Window* w) {
  return !w->update.IsEmpty() || w->ncpaint_pending || w->internal_paint;
}

// Parents before children; among siblings, the ones beneath first, so that a transparent
// window is painted after what it lies on; otherwise the topmost first, as Windows does.
Window* FindPaintWindow(Window* root) {
  // A hidden window ends the search here, as its children cannot be seen either.
  if (!root || !(root->style & WS_VISIBLE)) return nullptr;
  if (root != Desktop() && NeedsPaint(root)) return root;
  // Sorted in a copy, so the real stacking order stays as it is. The stable partition turns a
  // transparent T above A and B into A, B, T.
  std::vector<Window*> order(root->children.begin(), root->children.end());
  std::stable_partition(order.begin(), order.end(),
                        [](Window* c) { return !(c->ex_style & WS_EX_TRANSPARENT); });
  for (Window* c : order)
    if (Window* found = FindPaintWindow(c)) return found;
  return nullptr;
}

void PresentAll() {
  for (Window* top : Desktop()->children) {
    if (!top->surface || !top->native || !top->surface->HasDamage()) continue;
    // Damage is taken even from a hidden window, which discards it.
    RECT d = top->surface->TakeDamage();
    if (top->style & WS_VISIBLE) Display().Present(top->native, d);
  }
}

static void UpdateNow(Window* w, bool children) {
  if (!w || !ReallyVisible(w)) return;
  // The WM_PAINT handler may destroy the window, so the handle is kept and looked up again before
  // the pointer is used.
  HWND h = w->hwnd;
  if (NeedsPaint(w)) {
    Send(w, WM_PAINT, 0, 0);
    if (!(w = FromHandle(h))) return;
    // Cleared even if the handler never called BeginPaint; otherwise FindPaintWindow would keep
    // returning this window.
    w->internal_paint = false;
  }
  if (!children) return;
  // Handles are copied first because painting one child may add or destroy others. A handle that
  // has died gives null, which UpdateNow ignores.
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids) UpdateNow(FromHandle(k), true);
}

static void EraseNow(Window* w) {
  if (!w->erase_pending) return;
  // Cleared before the message, so a handler that gets here again does not erase twice. The update
  // region stays, and WM_PAINT still follows.
  w->erase_pending = false;
  HDC dc = OpenWindowDC(w, false, &w->update);
  Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  CloseWindowDC(dc);
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;
using tavelo::platform::Region;

bool ReadGdiRegion(HRGN rgn, Region* out);

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  UINT flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
  if (!hwnd) {
    // A null window means every top-level window, with its frame and all its children.
    for (Window* top : Desktop()->children) InvalidateInternal(top, nullptr, flags | RDW_ALLCHILDREN | RDW_FRAME);
    return TRUE;
  }
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  if (rect) {
    Region r(*rect);
    InvalidateInternal(w, &r, flags);
  } else {
    InvalidateInternal(w, nullptr, flags);
  }
  return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  Region r;
  UINT flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
  // A null region, or one that cannot be read, invalidates the whole client area.
  if (region && ReadGdiRegion(region, &r)) InvalidateInternal(w, &r, flags);
  else InvalidateInternal(w, nullptr, flags);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  // Far larger than a window, so it also removes what lies outside the client area.
  Region all(RECT{-100000, -100000, 100000, 100000});
  Region r = rect ? Region(*rect) : all;
  InvalidateInternal(w, &r, RDW_VALIDATE | RDW_NOCHILDREN);
  if (!rect) w->erase_pending = false;
  return TRUE;
}

BOOL WINAPI ValidateRgn(HWND hwnd, HRGN region) {
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  Region r;
  if (!region || !ReadGdiRegion(region, &r)) return ValidateRect(hwnd, nullptr);
  InvalidateInternal(w, &r, RDW_VALIDATE | RDW_NOCHILDREN);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  Window* w = hwnd ? WindowOrError(hwnd) : Desktop();
  if (!w) return FALSE;
  if (w == Desktop()) {
    // Painting now runs window procedures, which may make, destroy or restack windows.
    std::vector<HWND> tops;
    // The given rectangle and region are not passed on to the windows, each of which is redrawn
    // whole.
    for (Window* top : Desktop()->children) tops.push_back(top->hwnd);
    for (HWND top : tops)
      if (FromHandle(top)) RedrawWindow(top, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  Region r;
  bool have = false;
  if (region && ReadGdiRegion(region, &r)) have = true;
  else if (rect) {
    r.SetRect(*rect);
    have = true;
  }
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
    // To InvalidateInternal null means just the client box, so validating everything needs an
    // explicit large area.
    if (flags & RDW_VALIDATE && !have) {
      r.SetRect(RECT{-100000, -100000, 100000, 100000});
      have = true;
    }
    InvalidateInternal(w, have ? &r : nullptr, flags);
  }
  if (flags & RDW_ERASENOW) {
    if (w->ncpaint_pending) {
      w->ncpaint_pending = false;
      Send(w, WM_NCPAINT, 1, 0);
    }
    // The frame message may have destroyed the window, so `w` is used only while its handle is
    // still known.
    if (FromHandle(hwnd)) EraseNow(w);
  }
  // Unlike invalidation, this goes into children even under WS_CLIPCHILDREN; only RDW_NOCHILDREN
  // without RDW_ALLCHILDREN stops it.
  if ((flags & RDW_UPDATENOW) && FromHandle(hwnd)) UpdateNow(w, (flags & RDW_ALLCHILDREN) != 0 || !(flags & RDW_NOCHILDREN));
  return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  UpdateNow(w, true);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  // A copy taken before erasing, so the result tells what was pending at the call. The update
  // region is not cleared.
  Region u = w->update;
  u.Intersect(ClientBox(w));
  if (rect) *rect = u.Bounds();
  if (erase && !u.IsEmpty()) EraseNow(w);
  return !u.IsEmpty();
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = WindowOrError(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  // The frame comes first, and the update region is read after it, so anything the frame handler
  // invalidates is still part of this paint.
  if (w->ncpaint_pending) {
    w->ncpaint_pending = false;
    Send(w, WM_NCPAINT, 1, 0);
    if (!(w = FromHandle(hwnd))) return nullptr;
  }
  Region update = w->update;
  update.Intersect(ClientBox(w));
  // Cleared before the background is erased and the caller draws, so an area invalidated during
  // painting is kept for the next WM_PAINT. The DC is clipped to the copy.
  w->update.Clear();
  w->internal_paint = false;
  bool erase = w->erase_pending;
  w->erase_pending = false;
  HDC dc = OpenWindowDC(w, false, &update);
  ps->hdc = dc;
  ps->rcPaint = update.Bounds();
  ps->fErase = FALSE;
  // A handler that returns 0 has not erased, and fErase TRUE leaves that to the caller.
  if (erase) ps->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!WindowOrError(hwnd) || !ps) return FALSE;
  // Only the DC is left to close, since BeginPaint already emptied the update region.
  if (ps->hdc) CloseWindowDC(ps->hdc);
  return TRUE;
}

HDC WINAPI GetDC(HWND hwnd) {
  Window* w = hwnd ? WindowOrError(hwnd) : Desktop();
  if (!w) return nullptr;
  return OpenWindowDC(w, false, nullptr);
}

HDC WINAPI GetWindowDC(HWND hwnd) {
  Window* w = hwnd ? WindowOrError(hwnd) : Desktop();
  if (!w) return nullptr;
  return OpenWindowDC(w, true, nullptr);
}

HDC WINAPI GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  Window* w = hwnd ? WindowOrError(hwnd) : Desktop();
  if (!w) return nullptr;
  Region limit;
  bool have = false;
  // The region counts only with DCX_INTERSECTRGN; without it the DC is not limited. For a window
  // DC whose client starts at (4, 23), the window point (10, 30) becomes (6, 7).
  if (clip && (flags & DCX_INTERSECTRGN) && ReadGdiRegion(clip, &limit)) {
    if (flags & DCX_WINDOW) {
      // Window coordinates to client coordinates.
      limit.Offset(w->window_rect.left - w->client_rect.left, w->window_rect.top - w->client_rect.top);
    }
    have = true;
  }
  return OpenWindowDC(w, (flags & DCX_WINDOW) != 0, have ? &limit : nullptr);
}

// The DC alone identifies what to close, so the window handle is ignored.
int WINAPI ReleaseDC(HWND, HDC dc) { return CloseWindowDC(dc); }

HWND WINAPI WindowFromDC(HDC dc) {
  Window* w = WindowOfDC(dc);
  return w ? w->hwnd : nullptr;
}
