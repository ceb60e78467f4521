// The printer settings dialog: one modal window drawn with GDI. The paper list, the orientation
// and colour choices and OK and Cancel; Tab moves between them, the arrows choose, Enter and Esc
// end it, and the mouse does the same.
#include "platform/spool/settings_dialog.h"

#include <algorithm>

#include "platform/modal_answers.h"
#include "platform/spool/devmode.h"
#include "platform/spool/testing.h"
#include "platform/user/modal_window.h"

namespace tavelo::platform::spool {
namespace {

using testing::Part;

// Client-area pixels; RunModal adds the frame around them. Painting, mouse hits and RowHeight
// share kRow.
constexpr int kWidth = 380, kHeight = 262, kRow = 16;
// Painting, OnClick and PartRect read these same rectangles, so a control that moves here moves
// for all three.
const RECT kPapers{8, 26, 220, 222}, kPortrait{232, 26, 372, 44}, kLandscape{232, 46, 372, 64},
    kColor{232, 94, 372, 112}, kMonochrome{232, 114, 372, 132}, kOk{206, 232, 286, 254},
    kCancel{292, 232, 372, 254};

// The order is the Tab order, and OnKey does arithmetic on the values, so they must run from 0
// without gaps and kFocusCount must match.
enum class Focus { kPapers, kOrientation, kColor, kOk, kCancel };
constexpr int kFocusCount = 5;

// Lives on the stack of RunSettingsDialog. The window keeps a bare pointer to it, so it has to
// outlast the modal loop.
struct Dialog {
  const Printer* printer = nullptr;
  int paper = 0;  // row of the paper list
  int first = 0;  // first row shown
  bool landscape = false;
  bool color = true;
  Focus focus = Focus::kPapers;
  // The modal loop watches this flag through a pointer; ok then tells whether the choices count.
  bool done = false;
  bool ok = false;
  HWND hwnd = nullptr;
};

// The dialog now shown, kept for SettingsDialog. RunModal saves and restores the previous value,
// so nested dialogs unwind properly.
Dialog* g_dialog = nullptr;

const char16_t* Text(const char16_t* en, const char16_t* ja) { return JapaneseUi() ? ja : en; }

// Whole rows inside the list less two pixels at each edge: (222 - 26 - 4) / 16 = 12.
int VisibleRows() { return (kPapers.bottom - kPapers.top - 4) / kRow; }

// Selects a row, held to the ends of the list, and scrolls just far enough to show it. With rows 0
// to 11 in view, choosing row 12 makes row 1 the first. The printer must have at least one paper,
// or the clamp has no valid range.
void ChoosePaper(Dialog& d, int row) {
  const int count = static_cast<int>(d.printer->media.size());
  d.paper = std::clamp(row, 0, count - 1);
  if (d.paper < d.first) d.first = d.paper;
  if (d.paper >= d.first + VisibleRows()) d.first = d.paper - VisibleRows() + 1;
}

// Only sets the flags; the window stays until the loop in RunModal sees done.
void End(Dialog& d, bool ok) {
  d.ok = ok;
  d.done = true;
}

void OnKey(Dialog& d, UINT vk) {
  // The high bit of the state means the key is down, which makes the short negative.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case VK_ESCAPE: End(d, false); return;
    // Enter accepts from every control except Cancel.
    case VK_RETURN: End(d, d.focus != Focus::kCancel); return;
    case VK_TAB: {
      // Going back is a step of four modulo five, which avoids a negative remainder: from the
      // paper list, 0 + 4 lands on Cancel.
      const int step = shift ? kFocusCount - 1 : 1;
      d.focus = static_cast<Focus>((static_cast<int>(d.focus) + step) % kFocusCount);
      // One more step in the same direction is enough, as the controls on both sides of the colour
      // pair can take the focus.
      if (d.focus == Focus::kColor && !d.printer->color)  // nothing to choose there
        d.focus = static_cast<Focus>((static_cast<int>(d.focus) + step) % kFocusCount);
      return;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      // The sign is the direction and the size is one row or a page: Up gives -1 and Page Down
      // gives 12.
      const int step = (vk == VK_UP || vk == VK_PRIOR ? -1 : 1) * (vk == VK_PRIOR || vk == VK_NEXT ? VisibleRows() : 1);
      if (d.focus == Focus::kPapers) ChoosePaper(d, d.paper + step);
      // An arrow picks a side of the pair instead of toggling: up or Page Up takes the upper
      // choice, down or Page Down the lower. Pressing it again changes nothing.
      if (d.focus == Focus::kOrientation) d.landscape = step > 0;
      if (d.focus == Focus::kColor) d.color = step < 0;
      return;
    }
    case VK_SPACE:
      if (d.focus == Focus::kOk) End(d, true);
      if (d.focus == Focus::kCancel) End(d, false);
      return;
  }
}

RECT RectOf(Part p) {
  switch (p) {
    case Part::kPapers: return kPapers;
    case Part::kPortrait: return kPortrait;
    case Part::kLandscape: return kLandscape;
    case Part::kColor: return kColor;
    case Part::kMonochrome: return kMonochrome;
    case Part::kOk: return kOk;
    case Part::kCancel: return kCancel;
  }
  return kPapers;
}

void OnClick(Dialog& d, POINT pt) {
  auto in = [&](const RECT& r) { return PtInRect(&r, pt) != FALSE; };
  if (in(kPapers)) {
    d.focus = Focus::kPapers;
    // The list starts two pixels below its frame: y = 60 gives (60 - 26 - 2) / 16 = 2. The top two
    // pixels divide to 0 and count as the first row, while the bottom two give 12 and are refused
    // below.
    const int row = (pt.y - kPapers.top - 2) / kRow;
    // Clicks in the blank space under a short list move the focus but keep the paper.
    if (row >= 0 && row < VisibleRows() && d.first + row < static_cast<int>(d.printer->media.size()))
      ChoosePaper(d, d.first + row);
  } else if (in(kPortrait) || in(kLandscape)) {
    d.focus = Focus::kOrientation;
    d.landscape = in(kLandscape);
  } else if (d.printer->color && (in(kColor) || in(kMonochrome))) {
    d.focus = Focus::kColor;
    d.color = in(kColor);
  } else if (in(kOk)) {
    End(d, true);
  } else if (in(kCancel)) {
    End(d, false);
  }
}

void DrawText(HDC dc, int x, int y, const std::u16string& s) {
  TextOutW(dc, x, y, reinterpret_cast<LPCWSTR>(s.data()), static_cast<int>(s.size()));
}

// FillRect and FrameRect accept a system colour index plus one in place of a brush handle; the one
// keeps index 0 from looking like null. There is nothing to delete.
HBRUSH SysBrush(int index) { return reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(index + 1)); }

// The fill comes first, since it covers the edge pixels that the border is then drawn on.
void Frame(HDC dc, const RECT& rc, int fill) {
  FillRect(dc, &rc, SysBrush(fill));
  FrameRect(dc, &rc, SysBrush(COLOR_WINDOWFRAME));
}

void FocusFrame(HDC dc, const RECT& rc) {
  RECT f{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
  DrawFocusRect(dc, &f);
}

// A choice of a pair: a ring, filled when chosen, and its label.
void Radio(HDC dc, const RECT& rc, const std::u16string& label, bool chosen, bool enabled) {
  // The text colour is left set on return, so Paint sets it again before drawing the buttons.
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  const int cy = (rc.top + rc.bottom) / 2;
  // Stock brushes are not deleted, but the old brush goes back into the DC before returning.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Ellipse(dc, rc.left + 2, cy - 6, rc.left + 14, cy + 6);
  if (chosen) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, rc.left + 5, cy - 3, rc.left + 11, cy + 3);
  }
  SelectObject(dc, old_brush);
  DrawText(dc, rc.left + 20, rc.top + 2, label);
}

void Button(HDC dc, const RECT& rc, const std::u16string& label, bool focused) {
  Frame(dc, rc, COLOR_BTNFACE);
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(label.data()), static_cast<int>(label.size()), &size);
  DrawText(dc, rc.left + (rc.right - rc.left - size.cx) / 2, rc.top + (rc.bottom - rc.top - size.cy) / 2, label);
  if (focused) FocusFrame(dc, rc);
}

// Draws the whole window from the Dialog state and changes none of it. BeginPaint and EndPaint
// must stay paired, as they mark the area as painted; without them WM_PAINT would keep coming.
void Paint(HWND hwnd, const Dialog& d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawText(dc, kPapers.left, 8, Text(u"Paper:", u"\u7528\u7d19:"));
  DrawText(dc, kPortrait.left, 8, Text(u"Orientation:", u"\u5370\u5237\u306e\u5411\u304d:"));
  DrawText(dc, kColor.left, 76, Text(u"Color:", u"\u30ab\u30e9\u30fc:"));

  Frame(dc, kPapers, COLOR_WINDOW);
  // One pixel inside the frame, so a long paper name is cut off before it reaches the border.
  HRGN clip = CreateRectRgn(kPapers.left + 1, kPapers.top + 1, kPapers.right - 1, kPapers.bottom - 1);
  SelectClipRgn(dc, clip);
  const auto& media = d.printer->media;
  // Stops at the last visible row or the last paper, whichever comes first.
  for (int i = 0; i < VisibleRows() && d.first + i < static_cast<int>(media.size()); ++i) {
    const int index = d.first + i;
    const RECT row{kPapers.left + 1, kPapers.top + 2 + i * kRow, kPapers.right - 1, kPapers.top + 2 + (i + 1) * kRow};
    const bool chosen = index == d.paper;
    if (chosen) FillRect(dc, &row, SysBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawText(dc, row.left + 3, row.top + 1, media[static_cast<size_t>(index)].name);
    if (chosen && d.focus == Focus::kPapers) DrawFocusRect(dc, &row);
  }
  // Lifts the clip so that the controls outside the list can be drawn. The DC works on a copy of
  // the region, so the handle can be deleted.
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);

  Radio(dc, kPortrait, Text(u"Portrait", u"\u7e26"), !d.landscape, true);
  Radio(dc, kLandscape, Text(u"Landscape", u"\u6a2a"), d.landscape, true);
  // The focus frame follows the chosen side of the pair, which is the one the arrows move.
  if (d.focus == Focus::kOrientation) FocusFrame(dc, d.landscape ? kLandscape : kPortrait);
  const bool offered = d.printer->color;
  Radio(dc, kColor, Text(u"Color", u"\u30ab\u30e9\u30fc"), d.color, offered);
  Radio(dc, kMonochrome, Text(u"Monochrome", u"\u30e2\u30ce\u30af\u30ed"), !d.color, offered);
  if (d.focus == Focus::kColor) FocusFrame(dc, d.color ? kColor : kMonochrome);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  Button(dc, kOk, u"OK", d.focus == Focus::kOk);
  Button(dc, kCancel, Text(u"Cancel", u"\u30ad\u30e3\u30f3\u30bb\u30eb"), d.focus == Focus::kCancel);
  SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The slot is empty until RunModal fills it after CreateWindowExW returns, so messages sent
  // during creation take the default path.
  auto* d = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, 0));
  if (!d) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *d);
      return 0;
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, SysBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_KEYDOWN:
      OnKey(*d, static_cast<UINT>(wp));
      break;
    case WM_LBUTTONDOWN:
      // Brings the keyboard to this window, so that keys work after a click.
      SetFocus(hwnd);
      OnClick(*d, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      break;
    case WM_CLOSE:
      End(*d, false);
      // Returning here keeps DefWindowProcW from destroying the window; the modal loop ends
      // through done instead.
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
  // Keys and clicks arrive here through break, and the whole window is redrawn as any of them may
  // have changed the state.
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// Registers the window class on the first call; later calls find it and return.
void EnsureClass() {
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(nullptr, WTEXT("TaveloPrinterSettings"), &wc)) return;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DialogProc;
  // Room for the Dialog pointer that DialogProc reads at offset 0.
  wc.cbWndExtra = sizeof(void*);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = WTEXT("TaveloPrinterSettings");
  RegisterClassExW(&wc);
}

// Shows the dialog and runs its loop until it ends; false when it could not be shown.
bool RunModal(Dialog& d, HWND owner_window) {
  EnsureClass();
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, kWidth, kHeight};
  // Grows the rectangle by caption and borders, so that the client area comes out at kWidth by
  // kHeight, which the control rectangles assume.
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  HWND owner = owner_window;
  // The owner is passed by address, and the window and the loop use whatever value it holds
  // afterwards.
  const POINT at = user::PlaceModal(&owner, w, h);
  const std::u16string title =
      std::u16string(Text(u"Printer Settings - ", u"\u30d7\u30ea\u30f3\u30bf\u30fc\u306e\u8a2d\u5b9a - ")) +
      d.printer->name;
  HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME, WTEXT("TaveloPrinterSettings"),
                              reinterpret_cast<LPCWSTR>(title.c_str()), style, at.x, at.y, w, h, owner,
                              nullptr, nullptr, nullptr);
  if (!hwnd) return false;
  d.hwnd = hwnd;
  // Must come before the loop runs, or DialogProc would treat every message as one for an empty
  // window.
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(&d));
  Dialog* outer = g_dialog;
  g_dialog = &d;
  user::RunModalWindow(hwnd, owner, &d.done);  // ended otherwise, d.ok stays false: Cancel
  g_dialog = outer;
  return true;
}

// A paper the printer does not offer falls back to the row of its default paper.
int RowOfPaper(const Printer& p, short paper) {
  for (size_t i = 0; i < p.media.size(); ++i)
    if (p.media[i].paper == paper) return static_cast<int>(i);
  return static_cast<int>(p.default_media);
}

}  // namespace

// Asks the installed answerer first and shows the window when there is none or it declines. Both
// ways edit a copy and merge it into devmode on OK, so Cancel, or a window that could not be
// created, leaves the caller's settings untouched.
LONG RunSettingsDialog(HWND owner, const Printer& printer, DEVMODEW* devmode) {
  PrintSettingsQuestion q;
  q.printer = printer.name;
  for (const Media& m : printer.media) {
    q.papers.push_back(m.name);
    q.paper_numbers.push_back(m.paper);
  }
  q.paper = devmode->dmPaperSize;
  q.orientation = devmode->dmOrientation;
  q.color = devmode->dmColor;
  q.color_offered = printer.color;
  DEVMODEW chosen = *devmode;
  // Marks the three members this dialog sets as the ones to take from the copy.
  chosen.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_COLOR;
  if (ModalAnswerer* answerer = CurrentModalAnswerer()) {
    PrintSettingsReply reply;
    if (answerer->AnswerPrintSettings(q, &reply)) {
      if (!reply.ok) return IDCANCEL;
      // A zero in the reply means no choice, and the current value stays; the same holds for
      // orientation and colour.
      if (reply.paper) chosen.dmPaperSize = reply.paper;
      if (reply.orientation) chosen.dmOrientation = reply.orientation;
      if (reply.color) chosen.dmColor = reply.color;
      MergeDevMode(printer, &chosen, devmode);
      return IDOK;
    }
  }
  Dialog d;
  d.printer = &printer;
  d.landscape = devmode->dmOrientation == DMORIENT_LANDSCAPE;
  // Every value except monochrome starts the dialog on colour.
  d.color = devmode->dmColor != DMCOLOR_MONOCHROME;
  // A custom size has no row: the list starts on the default paper, and the size stays unless
  // the user picks another paper.
  const bool custom = devmode->dmPaperSize == DMPAPER_USER;
  // Going through ChoosePaper also scrolls the list, so the starting row is in view when the
  // window opens.
  ChoosePaper(d, custom ? static_cast<int>(printer.default_media) : RowOfPaper(printer, devmode->dmPaperSize));
  const int first_row = d.paper;
  if (!RunModal(d, owner) || !d.ok) return IDCANCEL;
  // Compares the final row with the starting one, so moving away and back still keeps a custom
  // size: chosen then holds the DMPAPER_USER it was copied with.
  if (!custom || d.paper != first_row) chosen.dmPaperSize = printer.media[static_cast<size_t>(d.paper)].paper;
  chosen.dmOrientation = d.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  chosen.dmColor = d.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  MergeDevMode(printer, &chosen, devmode);
  return IDOK;
}

namespace testing {
// Null while no dialog is shown; with nested dialogs it is the innermost.
HWND SettingsDialog() { return g_dialog ? g_dialog->hwnd : nullptr; }
RECT PartRect(Part part) { return RectOf(part); }
int RowHeight() { return kRow; }
}  // namespace testing

}  // namespace tavelo::platform::spool
