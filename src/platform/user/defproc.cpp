// The default window procedure: what Windows' DefWindowProc does for the messages that reach it.
#include <algorithm>
#include <cstring>

#include "platform/user/core.h"

namespace tavelo::platform::user {




// Gives the standard answer to messages a window procedure passes on, through one switch in
// DefWindowProcW that works on the shared window and State records. The non-client parts share one
// geometry: WM_NCCALCSIZE takes the insets off the window rectangle, DrawFrame paints that border,
// and NcHitTest names the part under a point. A button press there turns into WM_SYSCOMMAND, whose
// move and size commands run the modal loop in TrackMoveSize. Sent messages can destroy the
// window, so that loop and WM_WINDOWPOSCHANGED look it up by handle again before going on.
static HBRUSH SysBrush(int color) { return reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(color + 1)); }

static void Fill(HDC dc, int l, int t, int r, int b, int color) {
  // Empty or inverted rectangles, as in a window smaller than its frame, draw nothing. SysBrush
  // adds one to the colour, the Win32 way of passing a system colour as a brush, which keeps
  // colour 0 from looking like a null handle.
  if (l < r && t < b) FillWithBrush(dc, RECT{l, t, r, b}, SysBrush(color));
}

// Frame drawing in window coordinates; the DC of GetWindowDC has its origin at the window's
// top-left corner, but FillWithBrush takes client coordinates, so offsets are applied here.
static void DrawFrame(Window* w) {
  if (HasDisplayFrame(w->style)) return;  // the display draws it
  RECT in = NonClientInsets(w->style, w->ex_style);
  // Without insets there is no border to paint, so no DC is opened.
  if (!in.left && !in.top && !in.right && !in.bottom) return;
  HDC dc = OpenWindowDC(w, true, nullptr);
  int W = Width(w->window_rect), H = Height(w->window_rect);
  // FillWithBrush works in the DC's own coordinates, which for a window DC start at the window.
  auto ring = [&](int x0, int y0, int x1, int y1, int light, int dark) {
    // Draws a one-pixel outline, right and bottom edges excluded from the rectangle as usual. The
    // dark sides come last and so take the top-right and bottom-left corners that they share with
    // the light ones.
    Fill(dc, x0, y0, x1, y0 + 1, light);
    Fill(dc, x0, y0, x0 + 1, y1, light);
    Fill(dc, x0, y1 - 1, x1, y1, dark);
    Fill(dc, x1 - 1, y0, x1, y1, dark);
  };
  // These four hold the area still free; each layer of the frame draws at its edge and then moves
  // them inwards, so the order of the blocks below is the order from outside to inside.
  int x0 = 0, y0 = 0, x1 = W, y1 = H;
  if (w->style & WS_THICKFRAME) {
    int f = GetSystemMetrics(SM_CXFRAME);
    Fill(dc, 0, 0, W, f, COLOR_BTNFACE);
    Fill(dc, 0, 0, f, H, COLOR_BTNFACE);
    Fill(dc, 0, H - f, W, H, COLOR_BTNFACE);
    Fill(dc, W - f, 0, W, H, COLOR_BTNFACE);
    // The rings go over the face-coloured strips and would vanish if drawn before them.
    ring(0, 0, W, H, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    ring(1, 1, W - 1, H - 1, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    // With a frame of 4 in a window of 200 by 100, the rest runs from 4,4 to 196,96.
    x0 = y0 = f;
    x1 = W - f;
    y1 = H - f;
  } else if ((w->style & WS_DLGFRAME) || (w->ex_style & WS_EX_DLGMODALFRAME)) {
    int f = GetSystemMetrics(SM_CXDLGFRAME);
    Fill(dc, 0, 0, W, f, COLOR_BTNFACE);
    Fill(dc, 0, 0, f, H, COLOR_BTNFACE);
    Fill(dc, 0, H - f, W, H, COLOR_BTNFACE);
    Fill(dc, W - f, 0, W, H, COLOR_BTNFACE);
    ring(0, 0, W, H, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    ring(1, 1, W - 1, H - 1, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    x0 = y0 = f;
    x1 = W - f;
    y1 = H - f;
  } else if (w->style & WS_BORDER) {
    ring(0, 0, W, H, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    x0 = y0 = 1;
    x1 = W - 1;
    y1 = H - 1;
  }
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // plain border would pass a test for nonzero.
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int ch = GetSystemMetrics((w->ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    State& s = S();
    // The caption's colour follows the keyboard focus inside this window, not the active top-level
    // window.
    bool active = s.focus && IsDescendant(w, s.focus);
    Fill(dc, x0, y0, x1, y0 + ch - 1, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // The lowest row of the caption height is a separator in the face colour: of 19 rows, 18 are
    // caption.
    Fill(dc, x0, y0 + ch - 1, x1, y0 + ch, COLOR_BTNFACE);
    if (!w->text.empty()) {
      // The caption text, clipped to the caption bar.
      HRGN clip = CreateRectRgn(x0, y0, x1, y0 + ch - 1);
      SelectClipRgn(dc, clip);
      // SelectClipRgn works with a copy, so the region can be deleted at once.
      DeleteObject(clip);
      HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(w->text.data()), static_cast<int>(w->text.size()), &size);
      // Centred in the rows above the separator: with ch 19 and text 13 high the offset is (18 -
      // 13) / 2 = 2.
      TextOutW(dc, x0 + 3, y0 + (ch - 1 - size.cy) / 2, reinterpret_cast<LPCWSTR>(w->text.data()),
               static_cast<int>(w->text.size()));
      SelectObject(dc, old_font);
      // The DC is used further for edges and scroll bars outside the caption bar, so the clip is
      // lifted here.
      SelectClipRgn(dc, nullptr);
    }
    y0 += ch;
  }
  if (w->ex_style & WS_EX_CLIENTEDGE) {
    // Two nested rings, hence the shrink by 2 on each side; the static edge has one ring and
    // shrinks by 1.
    ring(x0, y0, x1, y1, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    ring(x0 + 1, y0 + 1, x1 - 1, y1 - 1, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    x0 += 2;
    y0 += 2;
    x1 -= 2;
    y1 -= 2;
  } else if (w->ex_style & WS_EX_STATICEDGE) {
    ring(x0, y0, x1, y1, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    ++x0;
    ++y0;
    --x1;
    --y1;
  }
  if (w->style & WS_VSCROLL) Fill(dc, x1 - GetSystemMetrics(SM_CXVSCROLL), y0, x1, y1, COLOR_SCROLLBAR);
  if (w->style & WS_HSCROLL) Fill(dc, x0, y1 - GetSystemMetrics(SM_CYHSCROLL), x1, y1, COLOR_SCROLLBAR);
  CloseWindowDC(dc);
}

static LRESULT NcHitTest(Window* w, POINT pt) {
  RECT wr = WindowRectScreen(w);
  // The tests run from certain to vague: outside, client area, then the parts of the frame. The
  // point is in screen coordinates until x and y are taken relative to the window.
  if (!PtInRect(&wr, pt)) return HTNOWHERE;
  RECT cr = ClientRectScreen(w);
  if (PtInRect(&cr, pt)) return HTCLIENT;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  int x = pt.x - wr.left, y = pt.y - wr.top, W = Width(wr), H = Height(wr);
  RECT in = NonClientInsets(w->style, w->ex_style);
  int frame = 0;
  if (HasDisplayFrame(w->style)) {
    // For a frame drawn by the display the width comes from the insets instead of the system
    // metrics.
    frame = std::min(in.left, in.bottom);
  } else if (w->style & WS_THICKFRAME) {
    frame = GetSystemMetrics(SM_CXFRAME);
  } else if ((w->style & WS_DLGFRAME) || (w->ex_style & WS_EX_DLGMODALFRAME)) {
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (w->style & WS_BORDER) {
    frame = 1;
  }
  if (w->style & WS_THICKFRAME && !(w->style & WS_MAXIMIZE) && frame > 0) {
    // Corner zones reach further along the edges than the frame is thick, which makes them easier
    // to hit. With frame 4 and caption 19 the zone is 23: in a window 200 high, the point 2,10 is
    // HTTOPLEFT while 2,60 is HTLEFT.
    int corner = GetSystemMetrics(SM_CYCAPTION) + frame;
    bool left = x < frame, right = x >= W - frame, top = y < frame, bottom = y >= H - frame;
    if (left || right || top || bottom) {
      bool near_top = y < corner, near_bottom = y >= H - corner;
      bool near_left = x < corner, near_right = x >= W - corner;
      if ((left && near_top) || (top && near_left)) return HTTOPLEFT;
      if ((right && near_top) || (top && near_right)) return HTTOPRIGHT;
      if ((left && near_bottom) || (bottom && near_left)) return HTBOTTOMLEFT;
      if ((right && near_bottom) || (bottom && near_right)) return HTBOTTOMRIGHT;
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
      if (top) return HTTOP;
      return HTBOTTOM;
    }
  } else if (frame > 0 && (x < frame || y < frame || x >= W - frame || y >= H - frame)) {
    // Reached by fixed frames and also by a maximized sizable window, which must not offer sizing
    // edges.
    return HTBORDER;
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION && !HasDisplayFrame(w->style)) {
    int ch = GetSystemMetrics((w->ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (y >= frame && y < frame + ch) {
      int bw = GetSystemMetrics(SM_CXSIZE);
      // The close button is the right end of the bar, one caption button width plus 2 pixels, and
      // exists only with a system menu.
      if ((w->style & WS_SYSMENU) && x >= W - frame - bw - 2) return HTCLOSE;
      return HTCAPTION;
    }
  }
  if (w->style & WS_VSCROLL) {
    // The right inset holds the scroll bar and the frame, so the strip between the two is the bar.
    if (x >= Width(wr) - in.right && x < W - frame && y >= in.top) return HTVSCROLL;
  }
  if (w->style & WS_HSCROLL) {
    if (y >= H - in.bottom && y < H - frame) return HTHSCROLL;
  }
  return HTBORDER;
}

static HCURSOR SizingCursor(int hit) {
  switch (hit) {
    case HTLEFT: case HTRIGHT: return LoadCursorW(nullptr, IDC_SIZEWE);
    case HTTOP: case HTBOTTOM: return LoadCursorW(nullptr, IDC_SIZENS);
    case HTTOPLEFT: case HTBOTTOMRIGHT: return LoadCursorW(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT: case HTBOTTOMLEFT: return LoadCursorW(nullptr, IDC_SIZENESW);
  }
  // Null tells WM_SETCURSOR that the hit code is no sizing edge, and it falls back to the arrow.
  return nullptr;
}

// Moving or sizing a captioned or sizable child window with the mouse: a small modal loop that
// follows the pointer until the button goes up (Esc puts the window back).
static void TrackMoveSize(Window* w, int hit, POINT start) {
  // The handle is kept because messages sent or dispatched below may destroy the window and leave
  // w dangling.
  HWND h = w->hwnd;
  RECT orig = w->window_rect;
  SetCapture(h);
  Send(w, WM_ENTERSIZEMOVE, 0, 0);
  MSG m;
  bool done = false;
  // Losing the capture to another window ends the drag just as the window's destruction does.
  while (!done && FromHandle(h) && GetCapture() == h) {
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      // GetMessageW has consumed the WM_QUIT; posting it again lets the outer message loop end as
      // well.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    switch (m.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP: {
        Window* cur = FromHandle(h);
        if (!cur) break;
        int dx = m.pt.x - start.x, dy = m.pt.y - start.y;
        // Each step starts from the original rectangle and the whole distance moved, so nothing
        // adds up and the edge meets the pointer again after a limit was reached.
        RECT r = orig;
        if (hit == HTCAPTION) {
          OffsetRect(&r, dx, dy);
        } else {
          if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left += dx;
          if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right += dx;
          if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top += dy;
          if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom += dy;
          int minw = GetSystemMetrics(SM_CXMINTRACK) / 4, minh = GetSystemMetrics(SM_CYMINTRACK);
          if (r.right - r.left < minw) {
            // The dragged edge gives way and the opposite one stays put. If minw is 28 and the
            // left edge of 10..110 is dragged by 95, left would be 105 and becomes 82.
            if (r.left != orig.left) r.left = r.right - minw;
            else r.right = r.left + minw;
          }
          if (r.bottom - r.top < minh) {
            if (r.top != orig.top) r.top = r.bottom - minh;
            else r.bottom = r.top + minh;
          }
        }
        SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // The release is handled as a last move, so the window ends where the button went up.
        if (m.message == WM_LBUTTONUP) done = true;
        break;
      }
      case WM_KEYDOWN:
        // Other keys are swallowed for the length of the drag.
        if (m.wParam == VK_ESCAPE) {
          SetWindowPos(h, nullptr, orig.left, orig.top, orig.right - orig.left, orig.bottom - orig.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
          done = true;
        }
        break;
      default:
        // Timers, painting and the rest keep running while the loop has control.
        TranslateMessage(&m);
        DispatchMessageW(&m);
        break;
    }
  }
  // Released only if still held here, so that a capture taken by another window meanwhile is left
  // alone.
  if (GetCapture() == h) ReleaseCapture();
  if (Window* cur = FromHandle(h)) Send(cur, WM_EXITSIZEMOVE, 0, 0);
}

static LRESULT CopyText(Window* w, WPARAM max, LPARAM buffer) {
  if (!buffer || max == 0) return 0;
  WCHAR* out = reinterpret_cast<WCHAR*>(buffer);
  // The size given counts the terminator: "Hello" with a size of 4 copies "Hel" and a zero and
  // returns 3. A size of 0 returned earlier, so max - 1 cannot wrap.
  size_t n = std::min<size_t>(w->text.size(), max - 1);
  std::memcpy(out, w->text.data(), n * sizeof(WCHAR));
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

static Window* NotifyTop(Window* w) { return TopLevelOf(w); }

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* w = WindowOrError(hwnd);
  // A stale handle ends here with the last error set, so the cases below can rely on w.
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
      // A name may be a resource number in place of a pointer, and such a value must not be read
      // as a string. Returning TRUE lets the creation go on.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // A nonzero wparam means a parameter block whose first rectangle is the proposed window;
      // otherwise lparam is that rectangle itself. Either way it is changed in place into the
      // client area.
      RECT* r = wparam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0] : reinterpret_cast<RECT*>(lparam);
      if (!r) return 0;
      if (w->style & WS_MINIMIZE) {
        // A minimized window has an empty client area at its top-left corner.
        r->right = r->left;
        r->bottom = r->top;
        return 0;
      }
      RECT in = NonClientInsets(w->style, w->ex_style);
      r->left += in.left;
      r->top += in.top;
      r->right -= in.right;
      r->bottom -= in.bottom;
      // A window smaller than its frame gets an empty client area, never a negative one: 6 wide
      // with insets of 4 and 4 gives left 4 and right 2, and right is put back to 4.
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCHITTEST:
      // The macros sign-extend, which screen positions left of or above the primary monitor need.
      return NcHitTest(w, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    case WM_NCPAINT:
      DrawFrame(w);
      return 0;
    case WM_NCACTIVATE:
      // Only marks the frame for repainting in the new colours. TRUE allows the change of
      // activation.
      if ((w->style & WS_CAPTION) == WS_CAPTION && !HasDisplayFrame(w->style)) w->ncpaint_pending = true;
      return TRUE;
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls ? w->cls->wc.hbrBackground : nullptr;
      // Zero reports that the background was not erased.
      if (!brush || !wparam) return 0;
      RECT rc{0, 0, Width(w->client_rect), Height(w->client_rect)};
      FillWithBrush(reinterpret_cast<HDC>(wparam), rc, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair clears the update region; without it WM_PAINT would be generated again and
      // again.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lparam);
      // Limits hold for sizable and overlapped windows only, and not while maximized or minimized,
      // when the size is not the user's to choose.
      if (wp && !(wp->flags & SWP_NOSIZE) && ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD))) &&
          !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
        MINMAXINFO mmi = QueryMinMax(w);
        // The lower bound is capped at the upper one because std::clamp is undefined when they
        // cross. A minimum of 300 against a maximum of 200 gives 200.
        wp->cx = std::clamp<int>(wp->cx, std::min<int>(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x), mmi.ptMaxTrackSize.x);
        wp->cy = std::clamp<int>(wp->cy, std::min<int>(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y), mmi.ptMaxTrackSize.y);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lparam);
      if (!wp) return 0;
      if (!(wp->flags & kNoClientMove))
        Send(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->client_rect.left), static_cast<WORD>(w->client_rect.top)));
      // The WM_MOVE handler may have destroyed the window, so it is looked up again before its
      // size is read.
      if ((w = FromHandle(hwnd)) && !(wp->flags & kNoClientSize)) {
        WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Send(w, WM_SIZE, kind, MAKELPARAM(Width(w->client_rect), Height(w->client_rect)));
      }
      return 0;
    }
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<const WCHAR*>(lparam);
      // A null pointer clears the text.
      w->text = text ? std::u16string(text) : std::u16string();
      if (w->native) Display().SetTitle(w->native, w->text);
      // A caption that the display does not draw has to be repainted here to show the new text.
      if ((w->style & WS_CAPTION) == WS_CAPTION && !HasDisplayFrame(w->style) && ReallyVisible(w))
        w->ncpaint_pending = true;
      return TRUE;
    }
    case WM_GETTEXT:
      return CopyText(w, wparam, lparam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_SYSCOMMAND:
      // The low four bits of a system command carry extra detail, here the hit code or edge, and
      // are masked off before comparing.
      switch (wparam & 0xFFF0) {
        case SC_CLOSE:
          if (w->cls && (w->cls->wc.style & CS_NOCLOSE)) return 0;
          if (w->style & WS_DISABLED) return 0;
          // Goes through WM_CLOSE, not straight to DestroyWindow, so that the window's procedure
          // can refuse or ask first.
          Send(w, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
        case SC_MOVE:
        case SC_SIZE: {
          // Undoes the coding of WM_NCLBUTTONDOWN, which numbers the edges from 1. HTTOP is 12 and
          // HTLEFT 10, so it travels as 3 and comes back as 3 + 10 - 1 = 12.
          int hit = (wparam & 0xFFF0) == SC_MOVE ? HTCAPTION : static_cast<int>(wparam & 0x0F) + HTLEFT - 1;
          TrackMoveSize(w, hit, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
          return 0;
        }
        case SC_KEYMENU:
          return 0;  // no system menu bar here
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is held. The command goes to the top-level window, so Alt+F4 works
      // with the focus in a child.
      if (wparam == VK_F4 && (lparam & (1 << 29))) {
        Window* top = NotifyTop(w);
        Send(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      if (wparam == VK_MENU || wparam == VK_F10) Send(NotifyTop(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      if (wparam == ' ' || (lparam & (1 << 29))) Send(NotifyTop(w), WM_SYSCOMMAND, SC_KEYMENU, wparam);
      return 0;
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent != Desktop()) {
        // The parent is asked first, and any nonzero answer of its own overrides the default.
        LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wparam, lparam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      // A parent that returns TRUE has set the cursor, and the child must not replace it.
      if ((w->style & WS_CHILD) && w->parent != Desktop())
        if (Send(w->parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
      // Hit codes are signed: HTERROR is negative and would not match if the word were left
      // unsigned.
      int hit = static_cast<short>(LOWORD(lparam));
      if (hit == HTCLIENT) {
        if (w->cls && w->cls->wc.hCursor) {
          SetCursor(w->cls->wc.hCursor);
          return TRUE;
        }
        // A class without a cursor leaves the present one alone, for programs that set it
        // themselves.
        return FALSE;
      }
      if (hit == HTERROR) {
        // The high word is the mouse message that caused this, so the beep comes with a button
        // press and not with mere movement.
        UINT m = HIWORD(lparam);
        if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN) MessageBeep(0);
        return FALSE;
      }
      if (HCURSOR c = SizingCursor(hit)) {
        SetCursor(c);
        return TRUE;
      }
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
        State& s = S();
        // Focus that is already inside the window stays where it is; otherwise activation would
        // pull it away from a child control.
        if (!s.focus || !IsDescendant(w, s.focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_NCLBUTTONDOWN: {
      int hit = static_cast<int>(wparam);
      if (IsTopLevel(w) && HasDisplayFrame(w->style)) return 0;  // the display's frame moves it
      if ((w->style & WS_MAXIMIZE) && hit != HTCLOSE) return 0;   // a maximized window stays put
      if (hit == HTCAPTION) {
        Send(w, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lparam);
      } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME)) {
        // Edges are numbered from 1 to 8 to fit the low four bits of the command.
        Send(w, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lparam);
      } else if (hit == HTCLOSE) {
        Send(w, WM_SYSCOMMAND, SC_CLOSE, lparam);
      }
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (wparam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        Send(w, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lparam);
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // The message climbs one parent at a time until a procedure handles it or a window that is
      // not a child is reached.
      if ((w->style & WS_CHILD) && w->parent != Desktop()) return Send(w->parent, msg, wparam, lparam);
      return 0;
    case WM_IME_COMPOSITION:
      if (lparam & GCS_RESULTSTR) {
        // One message goes out per UTF-16 unit, so a character outside the basic plane arrives as
        // two.
        for (char16_t c : S().ime_result) Send(w, WM_IME_CHAR, c, 1);
      }
      return 0;
    case WM_IME_CHAR:
      // Posted, not sent, so the character reaches the window through its message loop like a
      // typed one.
      Post(hwnd, WM_CHAR, wparam, lparam);
      return 0;
    case WM_INPUTLANGCHANGE: {
      // Every child hears of the new keyboard layout.
      std::vector<HWND> kids;
      // Handles are copied first because a child's handler may add or remove windows and so change
      // the list being walked.
      for (Window* c : w->children) kids.push_back(c->hwnd);
      for (HWND k : kids) SendMessageW(k, WM_INPUTLANGCHANGE, wparam, lparam);
      return 1;
    }
    case WM_SHOWWINDOW:
      // Sent by the owner's minimizing and restoring: the popup follows.
      if (lparam && w->owner && !(w->style & WS_CHILD)) {
        // Acts only when the popup's state differs from the wanted one. Showing does not activate,
        // so a restored owner keeps the activation.
        bool visible = (w->style & WS_VISIBLE) != 0;
        if (wparam && !visible) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        else if (!wparam && visible) ShowWindow(hwnd, SW_HIDE);
      }
      return 0;
    case WM_CANCELMODE:
      // Another window's capture is not touched.
      if (S().capture == w) ReleaseCaptureInternal(nullptr);
      return 0;
    case WM_SETICON: {
      // The window's own icon; the display shows the large one (or the class's again).
      HICON& slot = wparam == ICON_BIG ? w->icon_big : w->icon_small;
      // The old icon goes back to the sender and is not destroyed here. Any kind other than
      // ICON_BIG uses the small slot.
      const HICON old = slot;
      slot = reinterpret_cast<HICON>(lparam);
      if (wparam == ICON_BIG && IsTopLevel(w)) ShowWindowIcon(w);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
      // The window's own icon comes before the class's, and the result is null if neither has one.
      const HICON big = w->icon_big ? w->icon_big : w->cls ? w->cls->wc.hIcon : nullptr;
      const HICON small = w->icon_small ? w->icon_small : w->cls ? w->cls->wc.hIconSm : nullptr;
      if (wparam == ICON_BIG) return reinterpret_cast<LRESULT>(big);
      if (wparam == ICON_SMALL) return reinterpret_cast<LRESULT>(small);
      return reinterpret_cast<LRESULT>(small ? small : big);  // ICON_SMALL2
    }
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
      // Zero is a null brush: no colours are set in the DC and none are suggested to the control.
      return 0;
  }
  return 0;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Calls the procedure directly, so a subclassing procedure can pass a message on to the one it
  // replaced; a null procedure gives 0.
  return proc ? proc(hwnd, msg, wparam, lparam) : 0;
}
