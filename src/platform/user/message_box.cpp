// MessageBox: the layer's own small modal window. It needs nothing but the window manager and
// GDI, registers its classes on first use, and so works before any other window exists and
// after every other module has shut down. An installed answerer (platform/modal_answers.h) may
// answer it; else the keys and clicks do, or, when the display says nothing can ever happen,
// the default button.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/kernel/code_pages.h"
#include "platform/modal_answers.h"
#include "platform/user/core.h"

namespace tavelo::platform::user {

namespace {

// Puts up a modal box made of a popup window and child button windows, and runs a message loop
// until there is an answer. RunMessageBox keeps the Box on its stack, lays it out, and stores its
// address in the window's extra bytes, where BoxProc finds it. Keys go to HandleKey before they
// are dispatched, and a click on a button sends WM_COMMAND to BoxProc; both routes set result and
// done, which ends the loop. An installed answerer can fill in result before the loop starts. The
// address must leave the window before the Box goes out of scope.
constexpr int kMargin = 12;
constexpr int kIcon = 32;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kButtonGap = 6;

// The primary language is the low ten bits of the language id, so 0x0411 gives 0x11 whatever the
// region.
bool Japanese() { return PRIMARYLANGID(LangIdFromLocale(CurrentLocaleName())) == 0x11; }

struct Button {
  int id;
  std::u16string label;  // with '&' before the mnemonic
};

struct Box {
  UINT type = 0;
  std::vector<std::u16string> lines;
  std::vector<Button> buttons;
  int default_index = 0;
  int result = 0;
  bool done = false;
  int icon = 0;  // MB_ICON* value
  int text_x = kMargin;
  int line_height = 13;
  HWND hwnd = nullptr;
};

Box* g_box = nullptr;  // the box whose loop runs innermost

std::u16string Label(int id) {
  bool ja = Japanese();
  switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return ja ? u"\u30ad\u30e3\u30f3\u30bb\u30eb" : u"Cancel";
    case IDYES: return ja ? u"\u306f\u3044(&Y)" : u"&Yes";
    case IDNO: return ja ? u"\u3044\u3044\u3048(&N)" : u"&No";
    case IDABORT: return ja ? u"\u4e2d\u6b62(&A)" : u"&Abort";
    case IDRETRY: return ja ? u"\u518d\u8a66\u884c(&R)" : u"&Retry";
    case IDIGNORE: return ja ? u"\u7121\u8996(&I)" : u"&Ignore";
  }
  return u"";
}

// The order is both the order on screen, left to right, and the one the default button is counted
// in. A type without a case gets a lone OK.
std::vector<int> ButtonIds(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
  }
  return {IDOK};
}

std::u16string Plain(const std::u16string& label) {
  std::u16string out;
  for (char16_t c : label)
    if (c != u'&') out.push_back(c);
  return out;
}

// Returned as a capital, because HandleKey compares it with a virtual key, and letter keys have
// the codes of capitals. An '&' at the end of the label has nothing after it and gives 0.
char16_t Mnemonic(const std::u16string& label) {
  for (size_t i = 0; i + 1 < label.size(); ++i)
    if (label[i] == u'&') {
      char16_t c = label[i + 1];
      return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    }
  return 0;
}

int TextWidth(HDC dc, const std::u16string& s) {
  SIZE size{0, 0};
  if (!s.empty()) GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(s.data()), static_cast<int>(s.size()), &size);
  return size.cx;
}

// Greedy wrapping at spaces; a run too wide for a line, and text without spaces (Japanese),
// breaks between characters.
std::vector<std::u16string> Wrap(HDC dc, const std::u16string& text, int width) {
  // At least one line comes back: empty text gives one empty line, and text ending in a newline
  // gives an empty line at the end.
  std::vector<std::u16string> lines;
  std::u16string para;
  auto flush_para = [&]() {
    std::u16string line;
    size_t i = 0;
    while (i < para.size()) {
      // A token is a run of spaces, a run of other characters below 0x2E80, or one single
      // character from 0x2E80 up. Each takes at least one character, so the loop ends. "ab  cd"
      // splits into "ab", two spaces and "cd".
      size_t j = i;
      if (para[i] == u' ') {
        while (j < para.size() && para[j] == u' ') ++j;
      } else if (para[i] < 0x2E80) {
        while (j < para.size() && para[j] != u' ' && para[j] < 0x2E80) ++j;
      } else {
        j = i + 1;
      }
      std::u16string token = para.substr(i, j - i);
      i = j;
      // An empty line comes in here whatever the width, so that a token wider than the line is
      // split below and no empty line is pushed ahead of it.
      if (TextWidth(dc, line + token) <= width || line.empty()) {
        if (line.empty() && token[0] == u' ') continue;
        if (line.empty() && TextWidth(dc, token) > width) {
          for (char16_t c : token) {
            // Testing for an empty line first lets at least one character onto each line, even if
            // it alone is wider than the limit.
            if (!line.empty() && TextWidth(dc, line + c) > width) {
              lines.push_back(line);
              line.clear();
            }
            line.push_back(c);
          }
          continue;
        }
        line += token;
      } else {
        while (!line.empty() && line.back() == u' ') line.pop_back();
        lines.push_back(line);
        // Spaces that overflow the line vanish at the break instead of starting the next one.
        line = token[0] == u' ' ? std::u16string() : token;
      }
    }
    while (!line.empty() && line.back() == u' ') line.pop_back();
    lines.push_back(line);
    para.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') continue;
    if (text[i] == u'\n') {
      flush_para();
      continue;
    }
    para.push_back(text[i] == u'\t' ? u' ' : text[i]);
  }
  flush_para();
  return lines;
}

void DrawIcon(HDC dc, int icon, int x, int y) {
  if (!icon) return;
  COLORREF fill = icon == MB_ICONERROR ? RGB(255, 0, 0) : icon == MB_ICONWARNING ? RGB(255, 255, 0) : RGB(255, 255, 255);
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN edge = CreatePen(PS_SOLID, 1, icon == MB_ICONERROR ? RGB(128, 0, 0) : icon == MB_ICONWARNING ? RGB(0, 0, 0) : RGB(0, 0, 255));
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, edge);
  if (icon == MB_ICONWARNING) {
    POINT tri[3] = {{x + 16, y + 1}, {x + 31, y + 30}, {x + 1, y + 30}};
    Polygon(dc, tri, 3);
  } else {
    Ellipse(dc, x + 1, y + 1, x + 31, y + 31);
  }
  HBRUSH mark = CreateSolidBrush(icon == MB_ICONERROR ? RGB(255, 255, 255) : icon == MB_ICONWARNING ? RGB(0, 0, 0) : RGB(0, 0, 255));
  if (icon == MB_ICONERROR) {
    HPEN cross = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    SelectObject(dc, cross);
    MoveToEx(dc, x + 10, y + 10, nullptr);
    LineTo(dc, x + 22, y + 22);
    MoveToEx(dc, x + 22, y + 10, nullptr);
    LineTo(dc, x + 10, y + 22);
    // The cross pen has to leave the device context before it is deleted, since a GDI object must
    // not be deleted while selected.
    SelectObject(dc, edge);
    DeleteObject(cross);
  } else if (icon == MB_ICONWARNING) {
    RECT bar{x + 15, y + 10, x + 18, y + 22}, dot{x + 15, y + 24, x + 18, y + 27};
    FillRect(dc, &bar, mark);
    FillRect(dc, &dot, mark);
  } else if (icon == MB_ICONINFORMATION) {
    RECT dot{x + 15, y + 7, x + 18, y + 10}, bar{x + 15, y + 13, x + 18, y + 25};
    FillRect(dc, &dot, mark);
    FillRect(dc, &bar, mark);
  } else {
    // The question mark: a hook of three bars and a dot.
    RECT top{x + 11, y + 7, x + 21, y + 10}, right{x + 19, y + 9, x + 22, y + 15}, stem{x + 15, y + 14, x + 18, y + 20},
        dot{x + 15, y + 22, x + 18, y + 25}, mid{x + 16, y + 14, x + 21, y + 16};
    for (const RECT& r : {top, right, stem, dot, mid}) FillRect(dc, &r, mark);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(mark);
  DeleteObject(brush);
  DeleteObject(edge);
}

void Fill(HDC dc, int l, int t, int r, int b, int color) {
  RECT rc{l, t, r, b};
  // FillRect takes a system colour index plus 1 in place of a brush, so there is no brush to
  // create or delete.
  FillRect(dc, &rc, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(color + 1)));
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      bool pressed = GetPropA(hwnd, "pressed") != nullptr;
      bool is_default = GetPropA(hwnd, "default") != nullptr;
      Fill(dc, 0, 0, rc.right, rc.bottom, COLOR_BTNFACE);
      int o = 0;
      if (is_default || GetFocus() == hwnd) {
        FrameRect(dc, &rc, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOWFRAME + 1)));
        o = 1;
      }
      int l = o, t = o, r = rc.right - o, b = rc.bottom - o;
      Fill(dc, l, t, r, t + 1, pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
      Fill(dc, l, t, l + 1, b, pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
      Fill(dc, l, b - 1, r, b, pressed ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW);
      Fill(dc, r - 1, t, r, b, pressed ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW);
      WCHAR text[64] = {};
      GetWindowTextW(hwnd, text, 64);
      std::u16string plain = Plain(text);
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(plain.data()), static_cast<int>(plain.size()), &size);
      int shift = pressed ? 1 : 0;
      // Centres the text in the face and moves it one pixel down and right while pressed: 25
      // pixels of text in a width of 75 start at 25, or at 26.
      TextOutW(dc, (rc.right - size.cx) / 2 + shift, (rc.bottom - size.cy) / 2 + shift,
               reinterpret_cast<LPCWSTR>(plain.data()), static_cast<int>(plain.size()));
      SelectObject(dc, old);
      if (GetFocus() == hwnd) {
        RECT focus{4, 4, rc.right - 4, rc.bottom - 4};
        DrawFocusRect(dc, &focus);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // With the capture, the button gets the mouse-up even when the pointer has left it; without
      // it the pressed look could stay.
      SetCapture(hwnd);
      SetPropA(hwnd, "pressed", reinterpret_cast<HANDLE>(1));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      // Removing the property also tells whether the press began on this button; a release without
      // one gives no answer.
      bool was = RemovePropA(hwnd, "pressed") != nullptr;
      if (GetCapture() == hwnd) ReleaseCapture();
      InvalidateRect(hwnd, nullptr, FALSE);
      RECT rc;
      GetClientRect(hwnd, &rc);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // A release outside the button cancels the click. The command is sent, not posted, so
      // BoxProc has set the answer before this call returns and the loop stops without waiting for
      // another message.
      if (was && PtInRect(&rc, p))
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), 0), reinterpret_cast<LPARAM>(hwnd));
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_NCDESTROY:
      RemovePropA(hwnd, "pressed");
      RemovePropA(hwnd, "default");
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Null until RunMessageBox stores the address, so messages sent during creation find no box; null
// again just before RunMessageBox destroys the window.
Box* BoxOf(HWND hwnd) { return reinterpret_cast<Box*>(GetWindowLongPtrW(hwnd, 0)); }

// Gives 0 when the box has several buttons and none is Cancel, as with MB_YESNO; Esc and a close
// request then do nothing. No button id is 0.
int CancelAnswer(const Box& box) {
  for (const Button& b : box.buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  if (box.buttons.size() == 1) return box.buttons[0].id;  // a lone OK also answers Esc
  return 0;
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Box* box = BoxOf(hwnd);
  switch (msg) {
    case WM_PAINT: {
      if (!box) break;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      DrawIcon(dc, box->icon, kMargin, kMargin);
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      int text_h = static_cast<int>(box->lines.size()) * box->line_height;
      // Text shorter than the icon is centred beside it: one line of 13 pixels starts at 12 + (32
      // - 13) / 2 = 21, while three lines start at the margin.
      int y = kMargin + (box->icon && text_h < kIcon ? (kIcon - text_h) / 2 : 0);
      for (const std::u16string& line : box->lines) {
        TextOutW(dc, box->text_x, y, reinterpret_cast<LPCWSTR>(line.data()), static_cast<int>(line.size()));
        y += box->line_height;
      }
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND:
      if (box && !box->done) {
        box->result = LOWORD(wp);
        box->done = true;
      }
      return 0;
    case WM_CLOSE:
      if (box && !box->done) {
        if (int a = CancelAnswer(*box)) {
          box->result = a;
          box->done = true;
        }
      }
      return 0;  // never destroyed by a close request
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void EnsureClasses() {
  WNDCLASSEXW wc{};
  if (!GetClassInfoExW(nullptr, WTEXT("#32770"), &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = BoxProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WTEXT("#32770");
    RegisterClassExW(&wc);
  }
  if (!GetClassInfoExW(nullptr, WTEXT("TaveloBoxButton"), &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ButtonProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WTEXT("TaveloBoxButton");
    RegisterClassExW(&wc);
  }
}

// Keys of the box: Enter presses the focused (else the default) button, Esc cancels, Tab and
// the arrows move between buttons, a mnemonic letter presses its button.
bool HandleKey(Box& box, const MSG& m, const std::vector<HWND>& buttons) {
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN && m.message != WM_CHAR && m.message != WM_SYSCHAR)
    return false;
  // The loop also receives messages for other windows of the thread; those keys are left to normal
  // dispatch.
  if (m.hwnd != box.hwnd && !IsChild(box.hwnd, m.hwnd)) return false;
  if (m.message == WM_CHAR || m.message == WM_SYSCHAR) return true;  // keys did the work
  UINT vk = static_cast<UINT>(m.wParam);
  int focus = -1;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (GetFocus() == buttons[i]) focus = static_cast<int>(i);
  auto press = [&](int id) {
    box.result = id;
    box.done = true;
  };
  if (vk == VK_RETURN) {
    press(box.buttons[focus >= 0 ? focus : box.default_index].id);
  } else if (vk == VK_ESCAPE) {
    if (int a = CancelAnswer(box)) press(a);
  } else if (vk == VK_TAB || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) {
    int n = static_cast<int>(buttons.size());
    bool back = vk == VK_LEFT || vk == VK_UP || (vk == VK_TAB && GetKeyState(VK_SHIFT) < 0);
    // Wraps round at both ends. Going back adds n - 1 instead of taking 1 away, so the value can't
    // fall below 0: from the first of three, (0 + 2) % 3 = 2.
    int next = ((focus < 0 ? box.default_index : focus) + (back ? n - 1 : 1)) % n;
    SetFocus(buttons[static_cast<size_t>(next)]);
  } else {
    // Both plain and Alt keys arrive here, so the letter works with or without Alt. The first test
    // passes over labels without a mnemonic.
    for (const Button& b : box.buttons)
      if (Mnemonic(b.label) && Mnemonic(b.label) == vk) press(b.id);
  }
  // True means the message is used up, even if the key did nothing, so the loop neither translates
  // nor dispatches it.
  return true;
}

}  // namespace

int RunMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption_in, UINT type) {
  EnsureClasses();
  Box box;
  box.type = type;
  UINT icon = type & MB_ICONMASK;
  box.icon = icon == MB_ICONERROR || icon == MB_ICONWARNING || icon == MB_ICONINFORMATION || icon == MB_ICONQUESTION
                 ? static_cast<int>(icon)
                 : 0;
  for (int id : ButtonIds(type)) box.buttons.push_back(Button{id, Label(id)});
  // MB_DEFBUTTON2 is 0x100, which shifts down to index 1. An index past the last button falls back
  // to the first: MB_DEFBUTTON4 gives 3, and in a box with two buttons that becomes 0.
  int def = static_cast<int>((type & MB_DEFMASK) >> 8);
  box.default_index = def < static_cast<int>(box.buttons.size()) ? def : 0;
  std::u16string caption = caption_in;
  if (caption.empty()) caption = Japanese() ? u"\u30a8\u30e9\u30fc" : u"Error";

  // Measure with the dialog font.
  HDC mdc = CreateCompatibleDC(nullptr);
  // BoxProc paints with the same font; another one here would make the widths and line height
  // wrong for the drawn text.
  HGDIOBJ old = SelectObject(mdc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(mdc, &tm);
  box.line_height = tm.tmHeight > 0 ? tm.tmHeight : 13;
  SIZE screen = Display().ScreenSize();
  // Room for the text, between 200 and 420 pixels: a screen 640 wide gives 640 * 5 / 8 - 36 - 32 =
  // 332, and one 1024 wide gives 572, held to 420.
  int max_text = std::clamp<int>(screen.cx * 5 / 8 - 3 * kMargin - kIcon, 200, 420);
  box.lines = Wrap(mdc, text, max_text);
  int text_w = 0;
  for (const std::u16string& l : box.lines) text_w = std::max(text_w, TextWidth(mdc, l));
  SelectObject(mdc, old);
  DeleteDC(mdc);

  box.text_x = box.icon ? kMargin + kIcon + kMargin : kMargin;
  int text_h = static_cast<int>(box.lines.size()) * box.line_height;
  int body_h = std::max(text_h, box.icon ? kIcon : 0);
  int n = static_cast<int>(box.buttons.size());
  int buttons_w = n * kButtonW + (n - 1) * kButtonGap;
  // The wider of text and button row decides. Three buttons take 3 * 75 + 2 * 6 = 237, so the
  // client area is then at least 261 wide.
  int client_w = std::max(box.text_x + text_w + kMargin, buttons_w + 2 * kMargin);
  int client_h = kMargin + body_h + kMargin + kButtonH + kMargin;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT frame{0, 0, client_w, client_h};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;

  Window* owner_w = FromHandle(owner);
  // The owner may be a child window; its top-level window is the one that is disabled and later
  // activated again.
  HWND owner_top = owner_w ? TopLevelOf(owner_w)->hwnd : nullptr;
  RECT around = Display().WorkArea();
  if (owner_top && IsWindowVisible(owner_top)) GetWindowRect(owner_top, &around);
  int x = around.left + ((around.right - around.left) - w) / 2;
  int y = around.top + ((around.bottom - around.top) - h) / 2;

  HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | ((type & MB_TOPMOST) ? WS_EX_TOPMOST : 0), WTEXT("#32770"),
                              reinterpret_cast<LPCWSTR>(caption.c_str()), style, x, y, w, h, owner_top, nullptr,
                              nullptr, nullptr);
  const MessageBoxQuestion question{caption, text, type};
  ModalAnswerer* answerer = CurrentModalAnswerer();
  if (!hwnd) {
    if (answerer) answerer->MessageBoxEnded(question, 0);
    return 0;
  }
  box.hwnd = hwnd;
  // Must come before the window is shown, as BoxProc paints nothing of its own without the
  // address.
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(&box));
  std::vector<HWND> buttons;
  int bx = (client_w - buttons_w) / 2, by = client_h - kMargin - kButtonH;
  for (int i = 0; i < n; ++i) {
    // The button id goes in as the child id, which ButtonProc reads back with GetDlgCtrlID and
    // sends to BoxProc.
    HWND b = CreateWindowExW(0, WTEXT("TaveloBoxButton"), reinterpret_cast<LPCWSTR>(box.buttons[i].label.c_str()),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP, bx + i * (kButtonW + kButtonGap), by, kButtonW,
                             kButtonH, hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(box.buttons[i].id)),
                             nullptr, nullptr);
    if (i == box.default_index) SetPropA(b, "default", reinterpret_cast<HANDLE>(1));
    buttons.push_back(b);
  }
  // Remembers whether this box did the disabling. An owner already disabled, for instance by an
  // outer box, must stay so when this one ends.
  bool owner_was_enabled = owner_top && IsWindowEnabled(owner_top);
  if (owner_was_enabled) EnableWindow(owner_top, FALSE);
  ShowWindow(hwnd, SW_SHOW);
  if (!buttons.empty()) SetFocus(buttons[static_cast<size_t>(box.default_index)]);
  UpdateWindow(hwnd);

  Box* outer = g_box;
  g_box = &box;
  // Asked only once the box has been shown; if it answers, the loop below is not entered.
  if (answerer && answerer->AnswerMessageBox(question, &box.result)) box.done = true;
  while (!box.done) {
    if (!IsWindow(hwnd)) {
      // Destroyed with its owner: nothing is left to answer it, so it ends as cancelled.
      box.result = CancelAnswer(box) ? CancelAnswer(box) : box.buttons[static_cast<size_t>(box.default_index)].id;
      break;
    }
    MSG m;
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      // GetMessageW gives 0 for two reasons: the display can deliver nothing more, which picks the
      // default button, or a quit message came, which counts as cancelled if the box has a cancel
      // answer.
      if (Display().Stalled()) {
        box.result = box.buttons[static_cast<size_t>(box.default_index)].id;
      } else {
        PostQuitMessage(static_cast<int>(m.wParam));  // left for the loop that owns it
        box.result = CancelAnswer(box) ? CancelAnswer(box) : box.buttons[static_cast<size_t>(box.default_index)].id;
      }
      break;
    }
    if (HandleKey(box, m, buttons)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  g_box = outer;
  // The owner is enabled again before the box goes, so that it takes the activation back.
  if (owner_was_enabled && IsWindow(owner_top)) EnableWindow(owner_top, TRUE);
  if (IsWindow(hwnd)) {
    // The Box lies on this function's stack. Clearing the address first lets messages sent during
    // destruction find null instead of a box that is about to go.
    SetWindowLongPtrW(hwnd, 0, 0);
    DestroyWindow(hwnd);
  }
  if (owner_was_enabled && IsWindow(owner_top)) SetActiveWindow(owner_top);
  // Looked up afresh, because messages handled in the loop may have changed which answerer is
  // installed.
  if ((answerer = CurrentModalAnswerer())) answerer->MessageBoxEnded(question, box.result);
  return box.result;
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  // Null text and a null caption become empty strings; RunMessageBox then puts its default title
  // in place of the empty caption.
  std::u16string t = text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
  std::u16string c = caption ? std::u16string(reinterpret_cast<const char16_t*>(caption)) : std::u16string();
  return RunMessageBox(owner, t, c, type);
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return RunMessageBox(owner, WidenAnsi(text), caption ? WidenAnsi(caption) : std::u16string(), type);
}
