// Windows: the tree queries (parents, owners, siblings, enumeration), rectangles and point
// mapping, hit queries among children and the frame arithmetic.
#include <algorithm>
#include <cstring>

#include "platform/user/core.h"

using namespace tavelo::platform::user;

HWND WINAPI GetParent(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop()) return nullptr;
  if (w->style & WS_CHILD) return w->parent->hwnd;
  if ((w->style & WS_POPUP) && w->owner) return w->owner->hwnd;
  return nullptr;
}

HWND WINAPI SetParent(HWND child, HWND new_parent) {
  Window* w = WindowOrError(child);
  Window* p = new_parent ? WindowOrError(new_parent) : Desktop();
  if (!w || !p || IsDescendant(w, p) || w == Desktop()) return nullptr;
  if (IsTopLevel(w) != (p == Desktop())) return nullptr;  // a child stays a child here
  Window* old = w->parent;
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) ShowWindow(child, SW_HIDE);
  auto& sib = old->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  w->parent = p;
  InsertInZOrder(w, HWND_TOP);
  if (visible) ShowWindow(child, SW_SHOWNA);
  RefreshWindowDCs();
  return old->hwnd;
}

HWND WINAPI GetWindow(HWND hwnd, UINT cmd) {
  Window* w = WindowOrError(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->hwnd;
  if (cmd == GW_OWNER) return w->owner ? w->owner->hwnd : nullptr;
  if (cmd == GW_ENABLEDPOPUP) return nullptr;
  if (!w->parent) return nullptr;
  auto& sib = w->parent->children;
  auto it = std::find(sib.begin(), sib.end(), w);
  if (it == sib.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return sib.front()->hwnd;
    case GW_HWNDLAST: return sib.back()->hwnd;
    case GW_HWNDNEXT: return it + 1 == sib.end() ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : (*(it - 1))->hwnd;
  }
  return FailWith(ERROR_INVALID_GW_COMMAND, HWND{nullptr});
}

HWND WINAPI GetTopWindow(HWND hwnd) {
  Window* w = hwnd ? WindowOrError(hwnd) : Desktop();
  return w && !w->children.empty() ? w->children.front()->hwnd : nullptr;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop()) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent->hwnd;
    case GA_ROOT: return TopLevelOf(w)->hwnd;
    case GA_ROOTOWNER: {
      Window* r = TopLevelOf(w);
      for (int guard = 0; r->owner && guard < 64; ++guard) r = TopLevelOf(r->owner);
      return r->hwnd;
    }
  }
  return nullptr;
}

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  Window* p = WindowOrError(parent);
  Window* w = WindowOrError(hwnd);
  if (!p || !w || p == w) return FALSE;
  for (Window* c = w; c && (c->style & WS_CHILD); c = c->parent)
    if (c->parent == p) return TRUE;
  return FALSE;
}

HWND WINAPI GetDesktopWindow() { return Desktop()->hwnd; }

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lparam) {
  std::vector<HWND> list;
  for (Window* w : Desktop()->children) list.push_back(w->hwnd);
  for (HWND h : list)
    if (FromHandle(h) && !proc(h, lparam)) return FALSE;
  return TRUE;
}

static bool EnumChildren(Window* w, WNDENUMPROC proc, LPARAM lparam) {
  std::vector<HWND> list;
  for (Window* c : w->children) list.push_back(c->hwnd);
  for (HWND h : list) {
    Window* c = FromHandle(h);
    if (!c) continue;
    if (!proc(h, lparam)) return false;
    if ((c = FromHandle(h)) && !EnumChildren(c, proc, lparam)) return false;
  }
  return true;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  Window* w = parent ? WindowOrError(parent) : Desktop();
  if (!w || !proc) return FALSE;
  return EnumChildren(w, proc, lparam);
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = WindowOrError(hwnd);
  if (!w || !rect) return FALSE;
  *rect = WindowRectScreen(w);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = WindowOrError(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client_rect.right - w->client_rect.left, w->client_rect.bottom - w->client_rect.top};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = WindowOrError(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = WindowOrError(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Window* a = from ? WindowOrError(from) : Desktop();
  Window* b = to ? WindowOrError(to) : Desktop();
  if (!a || !b) return 0;
  POINT oa = ClientOrigin(a), ob = ClientOrigin(b);
  int dx = oa.x - ob.x, dy = oa.y - ob.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

static bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* p = WindowOrError(parent);
  if (!p) return nullptr;
  RECT client{0, 0, p->client_rect.right - p->client_rect.left, p->client_rect.bottom - p->client_rect.top};
  if (p == Desktop()) client = p->client_rect;
  if (!Contains(client, pt)) return nullptr;
  for (Window* c : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT)) continue;
    if (Contains(c->window_rect, pt)) return c->hwnd;
  }
  return parent;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style) {
  if (!rect) return FALSE;
  RECT in = NonClientInsets(style, ex_style);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}
