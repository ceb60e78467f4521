// System metrics and colours of the classic scheme, the work area, rectangle helpers and the
// system cursors and icons.
#include <algorithm>
#include <string>

#include "platform/kernel/utf.h"
#include "platform/user/core.h"
#include "platform/user/resources.h"

using namespace tavelo::platform::user;

namespace {

// The frame sizes: read off the display's frames of top-level windows (the window manager's), so
// that a window rectangle minus its client rectangle shows what GetSystemMetrics says, and the
// layer's own frames of child windows take the same sizes. A display that decorates nothing (an
// X server without a window manager) leaves the classic sizes of Windows at 96 dpi.
struct FrameMetrics {
  int caption = 19;        // SM_CYCAPTION: the caption bar, its bottom line included
  int small_caption = 15;  // SM_CYSMCAPTION
  int frame_x = 4, frame_y = 4;  // SM_CXFRAME, SM_CYFRAME: sizing frame
  int dlg_x = 3, dlg_y = 3;      // SM_CXDLGFRAME, SM_CYDLGFRAME: dialog frame
};

// Asks the display anew on each call and keeps nothing, so the sizes follow the display at the
// moment of asking. The classic defaults in FrameMetrics are returned untouched when the display
// draws no caption.
FrameMetrics ReadFrameMetrics() {
  using tavelo::platform::display::FrameExtents;
  FrameMetrics m;
  const FrameExtents dlg = Display().FrameFor(WS_POPUP | WS_CAPTION, 0);
  // The caption sits on the top edge only, so a decorated window's top extent exceeds its bottom
  // one. Equal extents mean a bare border or nothing at all.
  if (dlg.top <= dlg.bottom) return m;  // no caption: nothing decorates
  const FrameExtents sizing = Display().FrameFor(WS_OVERLAPPEDWINDOW, 0);
  const FrameExtents tool = Display().FrameFor(WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW);
  // The top extent is border plus caption and the bottom extent is border alone, so the difference
  // is the caption: with top 22 and bottom 3 it is 19.
  m.caption = dlg.top - dlg.bottom;
  // Held to at least 1, since only the dialog frame was checked for a caption and the tool
  // window's extents could come out level.
  m.small_caption = std::max(1, tool.top - tool.bottom);
  // The left extent stands for both vertical edges and the bottom one for both horizontal edges.
  // The top cannot be used, as it includes the caption.
  m.dlg_x = dlg.left;
  m.dlg_y = dlg.bottom;
  m.frame_x = sizing.left;
  m.frame_y = sizing.bottom;
  return m;
}

}  // namespace

// Sizes that depend on window frames or the screen are asked of the display on each call; the rest
// are constants. An index not listed gives 0, which a caller cannot tell from a metric whose value
// is 0.
int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CYCAPTION: return ReadFrameMetrics().caption;
    // Caption buttons fill the caption but its bottom line.
    case SM_CXSIZE: case SM_CYSIZE: return std::max(1, ReadFrameMetrics().caption - 1);
    case SM_CYSMCAPTION: return ReadFrameMetrics().small_caption;
    // A small caption of 15 gives buttons of 12. The lower bound keeps the size positive when the
    // caption is 3 or less.
    case SM_CXSMSIZE: case SM_CYSMSIZE: return std::max(1, ReadFrameMetrics().small_caption - 3);
    case SM_CXDLGFRAME: return ReadFrameMetrics().dlg_x;
    case SM_CYDLGFRAME: return ReadFrameMetrics().dlg_y;
    case SM_CXFRAME: return ReadFrameMetrics().frame_x;
    case SM_CYFRAME: return ReadFrameMetrics().frame_y;
    case SM_CYMIN:
    case SM_CYMINTRACK: {
      // Read once, so that the caption and the frame in the sum come from the same answer of the
      // display. The smallest height is a caption between two sizing frames: 19 + 2 * 4 = 27 with
      // the classic sizes.
      const FrameMetrics m = ReadFrameMetrics();
      return m.caption + 2 * m.frame_y;
    }
    case SM_CXMAXIMIZED: {
      RECT w = Display().WorkArea();
      // A maximized window hangs its sizing frame over both sides of the work area, so a work area
      // 1920 wide with a frame of 4 gives 1928.
      return w.right - w.left + 2 * ReadFrameMetrics().frame_x;
    }
    case SM_CYMAXIMIZED: {
      RECT w = Display().WorkArea();
      return w.bottom - w.top + 2 * ReadFrameMetrics().frame_y;
    }
    case SM_CYFULLSCREEN: {
      RECT w = Display().WorkArea();
      // The client height of a maximized window: the frames lie outside the work area, so only the
      // caption is taken off. A work area 1040 high with a caption of 19 leaves 1021.
      return w.bottom - w.top - ReadFrameMetrics().caption;
    }
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return Display().ScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return Display().ScreenSize().cy;
    // The virtual screen is the one screen, so it starts at the origin and has the screen's own
    // size.
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
      return 0;
    case SM_CXFULLSCREEN: {
      RECT w = Display().WorkArea();
      // No deduction here, unlike the height: a maximized window's side frames fall outside the
      // work area.
      return w.right - w.left;
    }
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB:
      return 16;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: case SM_CYMENUSIZE: case SM_CXMENUSIZE: return 19;
    case SM_CXMIN: return 112;
    case SM_CXMINTRACK: return 112;
    case SM_CXMAXTRACK: return Display().ScreenSize().cx + 12;
    case SM_CYMAXTRACK: return Display().ScreenSize().cy + 12;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CMONITORS: return 1;
    case SM_SWAPBUTTON: case SM_MENUDROPALIGNMENT: return 0;
    case SM_DBCSENABLED: return 1;
  }
  return 0;
}

// Answers two queries and returns FALSE for the others, without setting an error code. The
// caller's pointer must suit the action: a RECT for the work area, a UINT for the wheel lines.
BOOL WINAPI SystemParametersInfoW(UINT action, UINT, PVOID pv, UINT) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pv) return FALSE;
      *static_cast<RECT*>(pv) = Display().WorkArea();
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (!pv) return FALSE;
      *static_cast<UINT*>(pv) = 3;
      return TRUE;
  }
  return FALSE;
}

// Neither of the answered queries carries text, so the wide version serves unchanged. An action
// that returns a string would need its own conversion here.
BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, PVOID pv, UINT win_ini) {
  return SystemParametersInfoW(action, param, pv, win_ini);
}

// The index is the position in the table, so the order of the entries must match the COLOR_
// constants and the unused slot 25 must stay to keep the later ones in place.
DWORD WINAPI GetSysColor(int index) {
  // The classic Windows scheme.
  static const COLORREF kColors[] = {
      RGB(212, 208, 200),  // COLOR_SCROLLBAR
      RGB(58, 110, 165),   // COLOR_BACKGROUND
      RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
      RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
      RGB(212, 208, 200),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
      RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
      RGB(128, 128, 128),  // COLOR_APPWORKSPACE
      RGB(10, 36, 106),    // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(212, 208, 200),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
      RGB(64, 64, 64),     // COLOR_3DDKSHADOW
      RGB(212, 208, 200),  // COLOR_3DLIGHT
      RGB(0, 0, 0),        // COLOR_INFOTEXT
      RGB(255, 255, 225),  // COLOR_INFOBK
      RGB(181, 181, 181),  // 25, unused
      RGB(0, 0, 128),      // COLOR_HOTLIGHT
      RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
      RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
      RGB(10, 36, 106),    // COLOR_MENUHILIGHT
      RGB(212, 208, 200),  // COLOR_MENUBAR
  };
  // The bound follows the table's size, 31 entries, so 30 is the last valid index. The 0 for a bad
  // index is also plain black, so it does not reveal the error.
  if (index < 0 || index >= static_cast<int>(sizeof kColors / sizeof kColors[0])) return 0;
  return kColors[index];
}

UINT WINAPI GetDoubleClickTime() { return 500; }

BOOL WINAPI MessageBeep(UINT) { return TRUE; }

BOOL WINAPI SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL WINAPI SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL WINAPI CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
// A null rectangle counts as empty, and so does an inverted one, whose right lies left of its
// left.
BOOL WINAPI IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// The right and bottom edges are outside: in a rectangle from 0 to 10, x = 9 is a hit and x = 10
// is not. Adjoining rectangles therefore never both claim a point.
BOOL WINAPI PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
// Negative amounts shrink, and nothing stops the edges from crossing: 10 to 20 shrunk by 6 becomes
// 16 to 14, which IsRectEmpty reports as empty.
BOOL WINAPI InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
// Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 give left = right = 10, so the
// result is zeroed and FALSE returned.
BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Worked out in a local before `dst` is written, so `dst` may be the same rectangle as `a` or
  // `b`.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
// An empty rectangle adds nothing, wherever it lies; otherwise an empty one at the origin would
// stretch the union to it. Two empty ones give a zeroed result and FALSE.
BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    *dst = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(dst);
}
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
// The result must be one rectangle, so a cut that would leave an L shape, a hole or two pieces
// leaves `a` whole. Taking 6 to 20 from 0 to 10, both of the same height, gives 0 to 6.
BOOL WINAPI SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT i;
  if (IntersectRect(&i, a, b)) {
    // Only a cut across a whole side shrinks the rectangle.
    if (i.top == r.top && i.bottom == r.bottom) {
      // When `b` covers `a` entirely this branch is taken too: left moves to the right edge, the
      // width becomes 0 and the function returns FALSE.
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  *dst = r;
  return !IsRectEmpty(dst);
}

// System cursors and icons are fixed handles made from their resource numbers; the display
// maps the number to its own cursor shape.
static bool IsSystemCursorId(ULONG_PTR id) {
  // The numbers are not one unbroken range, 32647 for example being refused, so they are listed
  // one by one.
  switch (id) {
    case 32512: case 32513: case 32514: case 32515: case 32516: case 32642: case 32643:
    case 32644: case 32645: case 32646: case 32648: case 32649: case 32650: case 32651:
      return true;
  }
  return false;
}

// A resource number fits in 16 bits, so base plus number stays within its own block of 0x10000 and
// the two blocks cannot overlap. Cursor 32512 (0x7F00) becomes 0x00C17F00; SetCursor subtracts the
// base to get the number back.
static constexpr ULONG_PTR kCursorBase = 0x00C10000;
static constexpr ULONG_PTR kIconBase = 0x00C20000;

// With a module, cursors and icons are the program's resources, loaded once and shared, as the
// system loads them for LoadCursor and LoadIcon.
HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance) return static_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
  // The pointer must be a bare number before `id` means anything. A null name passes the first
  // test as number 0 and is refused by the second.
  if (!IS_INTRESOURCE(name) || !IsSystemCursorId(id)) return FailWith(ERROR_RESOURCE_NAME_NOT_FOUND, HCURSOR{nullptr});
  return reinterpret_cast<HCURSOR>(kCursorBase + id);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  // A resource number is the same value in either pointer type, so the cast changes nothing.
  return LoadCursorW(instance, reinterpret_cast<LPCWSTR>(name));
}

HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (instance) return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
  // Unlike the cursors, the system icons form one run, from 32512 to 32518, so a range test is
  // enough.
  if (!IS_INTRESOURCE(name) || id < 32512 || id > 32518) return FailWith(ERROR_RESOURCE_NAME_NOT_FOUND, HICON{nullptr});
  return reinterpret_cast<HICON>(kIconBase + id);
}

HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (instance && name) {
    // Tested before the conversion below, because a resource number is not an address and reading
    // it as a string would fault.
    if (IS_INTRESOURCE(name)) return LoadImageA(instance, reinterpret_cast<LPCSTR>(name), type, cx, cy, flags);
    // Resource names are compared as UTF-8; they are plain ASCII in practice.
    const std::string narrow = tavelo::platform::Utf16ToUtf8(reinterpret_cast<const char16_t*>(name));
    // `narrow` owns the characters and lives until this call returns.
    return LoadImageA(instance, narrow.c_str(), type, cx, cy, flags);
  }
  if (type == IMAGE_CURSOR) return LoadCursorW(instance, name);
  if (type == IMAGE_ICON) return LoadIconW(instance, name);
  return nullptr;
}

// Without a module, a number goes to LoadImageW, which hands cursors and icons on for their fixed
// handles. With one, the name or number is looked up in the program's resources, and only `cx` is
// passed on, so `cy` has no effect.
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!name || (flags & LR_LOADFROMFILE)) return nullptr;  // never a path from the caller
  if (!instance) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    return LoadImageW(nullptr, reinterpret_cast<LPCWSTR>(name), type, cx, cy, flags);
  }
  return LoadNamedImage(name, type, cx, flags);
}

// Returns the previous cursor so that the caller can put it back. The display is told only on a
// change, which keeps repeated calls with the same cursor cheap.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  State& s = S();
  HCURSOR old = s.cursor;
  s.cursor = cursor;
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(cursor);
  // A fixed handle is turned back into its resource number, 0x00C17F00 into 32512. Any other
  // handle, null included, goes through as it is, along with whatever picture CursorPictureOf
  // finds for it.
  if (old != cursor)
    Display().SetCursorShape(v > kCursorBase && v < kCursorBase + 0x10000 ? v - kCursorBase : v,
                             CursorPictureOf(cursor));
  return old;
}

HCURSOR WINAPI GetCursor() { return S().cursor; }

// Calls add up: two hides need two shows to get back to the same count. The return value is the
// count after this call.
int WINAPI ShowCursor(BOOL show) {
  State& s = S();
  s.cursor_count += show ? 1 : -1;
  return s.cursor_count;
}

// True for the handles made from a base plus a number. They own no image, so destroying one
// succeeds and does nothing, and the handle stays usable.
static bool IsSystemHandle(HANDLE h) {
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
  return (v > kCursorBase && v < kCursorBase + 0x10000) || (v > kIconBase && v < kIconBase + 0x10000);
}
// The system handles are tested first, so that DestroyCursorImage is not asked about a value that
// is no image. Null fails.
BOOL WINAPI DestroyCursor(HCURSOR cursor) {
  return cursor && (IsSystemHandle(cursor) || DestroyCursorImage(cursor)) ? TRUE : FALSE;
}
BOOL WINAPI DestroyIcon(HICON icon) { return icon && (IsSystemHandle(icon) || DestroyCursorImage(icon)) ? TRUE : FALSE; }
