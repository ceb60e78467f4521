// The layer's own file dialog, for desktops without a chooser: one modal window drawn with GDI,
// with the folder list, the files of the current filter, the name field, the filter choice and
// OK and Cancel. Everything works from the keyboard (Tab between the parts, arrows in lists and
// in the filter, Space marks files for a multiple selection, Enter and Esc) and by mouse.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/comdlg/file_dialog.h"
#include "platform/comdlg/testing.h"
#include "platform/kernel/utf.h"
#include "platform/user/modal_window.h"

namespace tavelo::platform::comdlg {
namespace {

using testing::Part;

// Size of the client area and height of a list row. The rectangles below are client coordinates,
// used for painting and for hit testing alike.
constexpr int kWidth = 500, kHeight = 304, kRow = 16;
const RECT kFolders{8, 28, 168, 228}, kFiles{176, 28, 492, 228}, kName{96, 240, 400, 260}, kFilter{96, 270, 400, 290},
    kOk{410, 240, 492, 262}, kCancel{410, 270, 492, 292};

// Everything one open dialog knows. It lives on the stack of RunBuiltinDialog; the window
// procedure reaches it through a pointer kept in the window, and the handlers change it and leave
// the drawing to the next paint.
struct Dialog {
  const DialogRequest* request = nullptr;
  std::string folder;
  std::vector<std::string> folders;  // ".." first unless at the root
  std::vector<std::string> files;
  // Always as long as files; List rebuilds both together.
  std::vector<bool> marked;  // files marked for a multiple selection
  // file_sel is the row the keyboard is on, with -1 for none. In a multiple selection it is
  // independent of the marks.
  int folder_sel = 0, file_sel = -1;
  int filter = 0;  // 0-based; -1 without filters
  std::u16string name;
  Part focus = Part::kName;
  // Ends the modal loop, which is given its address. Accept and Cancel set it.
  bool done = false;
  Outcome outcome = Outcome::kCancelled;
  Selection result;
  HWND hwnd = nullptr;
};

// The innermost open dialog, read by the testing functions at the end.
Dialog* g_dialog = nullptr;

bool Multi(const Dialog& d) { return !d.request->save && (d.request->flags & OFN_ALLOWMULTISELECT); }

std::string Join(const std::string& folder, const std::string& name) {
  // The root already ends in a slash, so adding another would give "//name".
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool LessNoCase(const std::string& a, const std::string& b) {
  // Folds ASCII letters only; the bytes of other UTF-8 characters compare by value.
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
    return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
  });
}

// Reloads both lists for the current folder and filter, and drops marks and selection. The name
// field is left alone. If the folder cannot be opened, the lists stay empty except for "..", which
// still offers a way out.
void List(Dialog& d) {
  d.folders.clear();
  d.files.clear();
  if (d.folder != "/") d.folders.push_back("..");
  bool hidden = d.request->flags & OFN_FORCESHOWHIDDEN;
  if (DIR* dir = opendir(d.folder.c_str())) {
    std::vector<std::string> subs;
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      if (n == "." || n == ".." || (!hidden && n[0] == '.')) continue;
      // Folders are listed whatever the filter says, so that one can always move through them.
      if (IsFolder(Join(d.folder, n))) {
        subs.push_back(n);
      } else if (d.filter < 0 || MatchesFilter(n, d.request->filters[static_cast<size_t>(d.filter)])) {
        d.files.push_back(n);
      }
    }
    closedir(dir);
    // Sorted apart from d.folders, which keeps ".." at the top.
    std::sort(subs.begin(), subs.end(), LessNoCase);
    std::sort(d.files.begin(), d.files.end(), LessNoCase);
    d.folders.insert(d.folders.end(), subs.begin(), subs.end());
  }
  d.marked.assign(d.files.size(), false);
  d.folder_sel = 0;
  d.file_sel = -1;
}

// Callers pass an element of d.folders, and List clears that vector, so sub must not be used after
// the call to List.
void Enter(Dialog& d, const std::string& sub) {
  if (sub == "..") {
    // Going up from "/home/docs" cuts at 5 and gives "/home"; from "/home" the slash is at 0 and
    // the result is "/" instead of an empty string.
    size_t slash = d.folder.rfind('/');
    d.folder = slash == 0 ? "/" : d.folder.substr(0, slash);
  } else {
    d.folder = Join(d.folder, sub);
  }
  List(d);
}

// Builds the text of the name field from the marks, in list order. One name stands bare; two
// become "a.txt" "b.txt" with the quotes, the form TypedNames splits again.
std::u16string MarkedNames(const Dialog& d) {
  std::u16string out;
  int count = 0;
  for (size_t i = 0; i < d.files.size(); ++i)
    if (d.marked[i]) ++count;
  for (size_t i = 0; i < d.files.size(); ++i) {
    if (!d.marked[i]) continue;
    if (!out.empty()) out += u" ";
    out += count > 1 ? u"\"" + PathToWide(d.files[i]) + u"\"" : PathToWide(d.files[i]);
  }
  return out;
}

// Moves to a file and rewrites the name field from the marks, replacing anything typed there. An
// index outside the list does nothing, which covers Space in an empty list. Toggling counts only
// in a multiple selection; otherwise the file becomes the only one marked.
void SelectFile(Dialog& d, int index, bool toggle) {
  if (index < 0 || index >= static_cast<int>(d.files.size())) return;
  d.file_sel = index;
  if (Multi(d) && toggle) {
    d.marked[static_cast<size_t>(index)] = !d.marked[static_cast<size_t>(index)];
  } else {
    std::fill(d.marked.begin(), d.marked.end(), false);
    d.marked[static_cast<size_t>(index)] = true;
  }
  d.name = MarkedNames(d);
}

// The names typed: several in double quotes with a multiple selection, else one.
std::vector<std::string> TypedNames(const Dialog& d) {
  std::vector<std::string> out;
  std::u16string t = d.name;
  if (Multi(d) && t.find(u'"') != std::u16string::npos) {
    // Takes what stands between pairs of quotes and ignores the rest. An empty pair is skipped and
    // a quote without a partner ends the search, so the result can be empty.
    size_t i = 0;
    while ((i = t.find(u'"', i)) != std::u16string::npos) {
      size_t j = t.find(u'"', i + 1);
      if (j == std::u16string::npos) break;
      if (j > i + 1) out.push_back(PathFromWide(t.substr(i + 1, j - i - 1)));
      i = j + 1;
    }
    return out;
  }
  while (!t.empty() && t.back() == u' ') t.pop_back();
  while (!t.empty() && t.front() == u' ') t.erase(t.begin());
  if (!t.empty()) out.push_back(PathFromWide(t));
  return out;
}

int Ask(const Dialog& d, const std::u16string& en, const std::u16string& ja, UINT type) {
  std::u16string text = JapaneseUi() ? ja : en;
  return MessageBoxW(d.hwnd, reinterpret_cast<LPCWSTR>(text.c_str()),
                     reinterpret_cast<LPCWSTR>(d.request->title.c_str()), type);
}

// Turns the name field into a result, or opens a folder, or reports a problem. The dialog closes
// only if control reaches the end; every earlier return leaves it open for another try.
void Accept(Dialog& d) {
  std::vector<std::string> names = TypedNames(d);
  if (names.empty()) {
    if (d.focus == Part::kFolders && d.folder_sel < static_cast<int>(d.folders.size()))
      Enter(d, d.folders[static_cast<size_t>(d.folder_sel)]);
    return;
  }
  std::string folder = d.folder;
  // Only a single name may carry a path, absolute or relative to the current folder. Several names
  // are all looked up in the current folder.
  if (names.size() == 1) {
    std::string path = names[0][0] == '/' ? names[0] : Join(d.folder, names[0]);
    if (IsFolder(path)) {  // a folder typed in is opened, as on Windows
      // The trailing slash is dropped, except for the root itself, because Join and Enter expect a
      // folder without one.
      d.folder = path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
      d.name.clear();
      List(d);
      return;
    }
    // Splits the path again: "docs/a.txt" typed in "/home" gives the folder "/home/docs" and the
    // name "a.txt".
    size_t slash = path.rfind('/');
    folder = slash == 0 ? "/" : path.substr(0, slash);
    names[0] = path.substr(slash + 1);
    // Happens when the text ends in a slash but names no existing folder.
    if (names[0].empty()) return;
  }
  const DialogRequest& r = *d.request;
  if (!IsFolder(folder)) {
    Ask(d, u"The path does not exist.\nCheck the path and try again.",
        u"\u30d1\u30b9\u304c\u5b58\u5728\u3057\u307e\u305b\u3093\u3002\n\u30d1\u30b9\u3092\u78ba\u8a8d\u3057\u3066"
        u"\u3082\u3046\u4e00\u5ea6\u3084\u308a\u76f4\u3057\u3066\u304f\u3060\u3055\u3044\u3002",
        MB_OK | MB_ICONWARNING);
    return;
  }
  // Every name must pass before anything is stored in the result, so a refusal halfway leaves no
  // partial selection.
  for (std::string& n : names) {
    std::string full = Join(folder, n);
    if (!r.save && (r.flags & OFN_FILEMUSTEXIST) && !PathExists(full)) {
      std::u16string w = PathToWide(n);
      Ask(d, w + u"\nFile not found.\nCheck the file name and try again.",
          w + u"\n\u30d5\u30a1\u30a4\u30eb\u304c\u898b\u3064\u304b\u308a\u307e\u305b\u3093\u3002\n\u30d5\u30a1\u30a4"
              u"\u30eb\u540d\u3092\u78ba\u8a8d\u3057\u3066\u3082\u3046\u4e00\u5ea6\u3084\u308a\u76f4\u3057\u3066\u304f"
              u"\u3060\u3055\u3044\u3002",
          MB_OK | MB_ICONWARNING);
      return;
    }
    if (r.save && (r.flags & OFN_OVERWRITEPROMPT)) {
      // The default extension is added for this check only. With the extension "txt", "report" is
      // looked up as "report.txt", but the name returned is still "report".
      std::string checked = n;
      if (!r.default_extension.empty() && checked.find('.') == std::string::npos) checked += "." + r.default_extension;
      if (PathExists(Join(folder, checked))) {
        std::u16string w = PathToWide(checked);
        if (Ask(d, w + u" already exists.\nDo you want to replace it?",
                w + u" \u306f\u65e2\u306b\u5b58\u5728\u3057\u307e\u3059\u3002\n\u4e0a\u66f8\u304d\u3057\u307e\u3059"
                    u"\u304b?",
                MB_YESNO | MB_ICONWARNING) != IDYES)
          return;
      }
    }
  }
  d.result.folder = folder;
  d.result.names = names;
  // Back to counting from 1; without filters, -1 becomes 0.
  d.result.filter_index = d.filter + 1;
  d.outcome = Outcome::kChosen;
  d.done = true;
}

void Cancel(Dialog& d) {
  d.outcome = Outcome::kCancelled;
  d.done = true;
}

// The Tab order, and also the list OnClick searches. Each part must appear once, and MoveFocus has
// the length 6 written into it.
const Part kOrder[] = {Part::kName, Part::kFilter, Part::kFolders, Part::kFiles, Part::kOk, Part::kCancel};

void MoveFocus(Dialog& d, bool back) {
  int i = 0;
  while (kOrder[i] != d.focus) ++i;
  // Adding 5 modulo 6 is a step back: from kName at 0 it leads to kCancel at 5.
  d.focus = kOrder[(i + (back ? 5 : 1)) % 6];
}

void ChangeFilter(Dialog& d, int step) {
  int count = static_cast<int>(d.request->filters.size());
  if (count == 0) return;
  // Adding count keeps the sum from going negative: with 3 filters, stepping back from 0 gives (0
  // - 1 + 3) % 3 = 2.
  d.filter = (d.filter + step + count) % count;
  List(d);
}

// Handles the keys that act on the dialog. Text for the name field arrives separately through
// OnChar.
void OnKey(Dialog& d, UINT vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case VK_ESCAPE:
      Cancel(d);
      return;
    case VK_TAB:
      MoveFocus(d, shift);
      return;
    case VK_RETURN:
      if (d.focus == Part::kCancel)
        Cancel(d);
      else if (d.focus == Part::kFolders && !d.folders.empty())
        Enter(d, d.folders[static_cast<size_t>(d.folder_sel)]);
      else
        Accept(d);
      return;
    case VK_BACK:
      if (d.focus == Part::kName && !d.name.empty()) d.name.pop_back();
      return;
    case VK_UP:
    case VK_DOWN: {
      int step = vk == VK_UP ? -1 : 1;
      if (d.focus == Part::kFilter) {
        ChangeFilter(d, step);
      } else if (d.focus == Part::kFolders) {
        // The inner max keeps the upper bound at 0 for an empty list, since std::clamp must not
        // get an upper bound below the lower one.
        d.folder_sel = std::clamp(d.folder_sel + step, 0, std::max(0, static_cast<int>(d.folders.size()) - 1));
      } else if (d.focus == Part::kFiles && !d.files.empty()) {
        // From the initial -1 either arrow lands on row 0.
        int next = std::clamp(d.file_sel + step, 0, static_cast<int>(d.files.size()) - 1);
        if (Multi(d)) {
          d.file_sel = next;  // Space marks; moving alone keeps the marks
          // While nothing is marked, the row moved to is marked, so the first arrow key already
          // fills in a name. After that a mark exists and further arrows move only the focus row.
          if (std::none_of(d.marked.begin(), d.marked.end(), [](bool m) { return m; })) SelectFile(d, next, false);
        } else {
          SelectFile(d, next, false);
        }
      }
      return;
    }
    // Has no case for the name field, where a space comes in as a character through OnChar.
    case VK_SPACE:
      if (d.focus == Part::kFiles)
        SelectFile(d, d.file_sel < 0 ? 0 : d.file_sel, true);
      else if (d.focus == Part::kOk)
        Accept(d);
      else if (d.focus == Part::kCancel)
        Cancel(d);
      return;
  }
}

void OnChar(Dialog& d, char16_t c) {
  // Tab, Enter, Esc and Backspace also produce character messages after their key has been
  // handled. Without this test, a Tab that moves the focus to the name field would leave its
  // character there.
  if (d.focus != Part::kName || c < 0x20 || c == 0x7F) return;
  d.name.push_back(c);
}

RECT RectOf(Part p) {
  switch (p) {
    case Part::kName:
      return kName;
    case Part::kFilter:
      return kFilter;
    case Part::kFolders:
      return kFolders;
    case Part::kFiles:
      return kFiles;
    case Part::kOk:
      return kOk;
    case Part::kCancel:
      return kCancel;
  }
  return kName;
}

// Mirrors the 2-pixel inset of PaintList. In a list whose top is 28, y = 62 gives (62 - 28 - 2) /
// 16 = row 2.
int RowAt(const RECT& list, POINT pt) { return (pt.y - list.top - 2) / kRow; }

// Gives the focus to the part under the pointer and then acts on it. A single click opens a
// folder, while a file needs a double click to be accepted; clicks outside the parts do nothing.
void OnClick(Dialog& d, POINT pt, bool ctrl, bool twice) {
  for (Part p : kOrder) {
    RECT rc = RectOf(p);
    if (!PtInRect(&rc, pt)) continue;
    d.focus = p;
    switch (p) {
      case Part::kFilter:
        ChangeFilter(d, 1);
        break;
      case Part::kOk:
        Accept(d);
        break;
      case Part::kCancel:
        Cancel(d);
        break;
      case Part::kFolders: {
        int row = RowAt(rc, pt);
        if (row >= 0 && row < static_cast<int>(d.folders.size())) {
          d.folder_sel = row;
          Enter(d, d.folders[static_cast<size_t>(row)]);
        }
        break;
      }
      case Part::kFiles: {
        int row = RowAt(rc, pt);
        if (row >= 0 && row < static_cast<int>(d.files.size())) {
          SelectFile(d, row, ctrl);
          // The first click of the pair has already arrived as a plain click and selected the row.
          if (twice) Accept(d);
        }
        break;
      }
      case Part::kName:
        break;
    }
    return;
  }
}

void Text(HDC dc, int x, int y, const std::u16string& s) {
  TextOutW(dc, x, y, reinterpret_cast<LPCWSTR>(s.data()), static_cast<int>(s.size()));
}

void Box(HDC dc, const RECT& rc, int color) {
  // GDI accepts a system colour index plus one in place of a brush handle, so no brush has to be
  // created or freed.
  FillRect(dc, &rc, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(color + 1)));
  FrameRect(dc, &rc, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOWFRAME + 1)));
}

void PaintList(HDC dc, const Dialog& d, const RECT& rc, const std::vector<std::string>& items, int sel,
               const std::vector<bool>* marks, bool folders) {
  Box(dc, rc, COLOR_WINDOW);
  // Keeps long names from running over the border and into the neighbouring part.
  HRGN clip = CreateRectRgn(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
  SelectClipRgn(dc, clip);
  // For the 200-pixel lists this is (200 - 4) / 16 = 12 whole rows.
  int rows = (rc.bottom - rc.top - 4) / kRow;
  for (int i = 0; i < static_cast<int>(items.size()) && i < rows; ++i) {
    RECT row{rc.left + 1, rc.top + 2 + i * kRow, rc.right - 1, rc.top + 2 + (i + 1) * kRow};
    // With marks given, the highlight shows the marked files and sel shows only in the focus
    // rectangle; without them, sel is highlighted itself.
    bool hot = marks ? (*marks)[static_cast<size_t>(i)] : i == sel;
    if (hot) FillRect(dc, &row, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_HIGHLIGHT + 1)));
    SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    std::u16string label = PathToWide(items[static_cast<size_t>(i)]);
    if (folders) label = u"[" + label + u"]";
    Text(dc, row.left + 3, row.top + 1, label);
    if (i == sel && d.focus == (folders ? Part::kFolders : Part::kFiles)) DrawFocusRect(dc, &row);
  }
  SelectClipRgn(dc, nullptr);
  // Selecting a clip region makes a copy, so this one is still ours to delete.
  DeleteObject(clip);
  // The last row may have left the highlight colour set, and later text relies on the normal one.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
}

void PaintButton(HDC dc, const Dialog& d, Part p, const std::u16string& label) {
  RECT rc = RectOf(p);
  Box(dc, rc, COLOR_BTNFACE);
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(label.data()), static_cast<int>(label.size()), &size);
  Text(dc, rc.left + (rc.right - rc.left - size.cx) / 2, rc.top + (rc.bottom - rc.top - size.cy) / 2, label);
  if (d.focus == p) {
    RECT f{rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3};
    DrawFocusRect(dc, &f);
  }
}

// Draws the whole client area from the dialog's state and changes none of it.
void Paint(HWND hwnd, const Dialog& d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  bool ja = JapaneseUi();
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  Text(dc, 8, 8, (ja ? u"\u5834\u6240: " : u"Look in: ") + PathToWide(d.folder));
  PaintList(dc, d, kFolders, d.folders, d.folder_sel, nullptr, true);
  PaintList(dc, d, kFiles, d.files, d.file_sel, &d.marked, false);
  Text(dc, 8, kName.top + 3, ja ? u"\u30d5\u30a1\u30a4\u30eb\u540d:" : u"File name:");
  Text(dc, 8, kFilter.top + 3, ja ? u"\u30d5\u30a1\u30a4\u30eb\u306e\u7a2e\u985e:" : u"Files of type:");
  Box(dc, kName, COLOR_WINDOW);
  Text(dc, kName.left + 3, kName.top + 3, d.name);
  if (d.focus == Part::kName) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(d.name.data()), static_cast<int>(d.name.size()), &size);
    // A bar one pixel wide behind the last character, the only place where typing and Backspace
    // take effect.
    RECT caret{kName.left + 3 + size.cx, kName.top + 3, kName.left + 4 + size.cx, kName.bottom - 3};
    FillRect(dc, &caret, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOWTEXT + 1)));
  }
  Box(dc, kFilter, COLOR_WINDOW);
  if (d.filter >= 0)
    Text(dc, kFilter.left + 3, kFilter.top + 3, d.request->filters[static_cast<size_t>(d.filter)].description);
  if (d.focus == Part::kFilter) {
    RECT f{kFilter.left + 2, kFilter.top + 2, kFilter.right - 2, kFilter.bottom - 2};
    DrawFocusRect(dc, &f);
  }
  std::u16string ok = d.request->save ? (ja ? u"\u4fdd\u5b58" : u"Save") : (ja ? u"\u958b\u304f" : u"Open");
  PaintButton(dc, d, Part::kOk, ok);
  PaintButton(dc, d, Part::kCancel, ja ? u"\u30ad\u30e3\u30f3\u30bb\u30eb" : u"Cancel");
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Dialog* d = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, 0));
  // Messages sent while the window is being created arrive before RunBuiltinDialog has stored the
  // pointer, and get the default treatment.
  if (!d) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *d);
      // Must not reach the InvalidateRect below, or each paint would ask for the next one.
      return 0;
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1)));
      return 1;
    }
    case WM_KEYDOWN:
      OnKey(*d, static_cast<UINT>(wp));
      break;
    case WM_CHAR:
      OnChar(*d, static_cast<char16_t>(wp));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      OnClick(*d, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, (wp & MK_CONTROL) != 0, msg == WM_LBUTTONDBLCLK);
      break;
    case WM_CLOSE:
      // The default handling would destroy the window at once; setting done lets the modal loop
      // finish instead.
      Cancel(*d);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
  // Any key, character or click may have changed the state, so the whole window is redrawn.
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// Registers the window class on first use; later calls find it and return.
void EnsureClass() {
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(nullptr, WTEXT("TaveloFileDialog"), &wc)) return;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof wc;
  // Without this style Windows sends no double-click messages, and OnClick would never see twice
  // set.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DialogProc;
  // Room for the Dialog pointer at offset 0, zero until it is stored.
  wc.cbWndExtra = sizeof(void*);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = WTEXT("TaveloFileDialog");
  RegisterClassExW(&wc);
}

}  // namespace

// Runs the dialog to its end and returns how it was closed. The selection is written even after a
// cancel, so callers should go by the outcome.
Outcome RunBuiltinDialog(const DialogRequest& request, Selection* selection) {
  EnsureClass();
  Dialog d;
  d.request = &request;
  d.folder = request.folder.empty() ? "/" : request.folder;
  // The request counts filters from 1. When there are filters the index must lie between 1 and
  // their number, because List uses it without a check.
  d.filter = request.filters.empty() ? -1 : request.filter_index - 1;
  d.name = PathToWide(request.name);
  List(d);

  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT frame{0, 0, kWidth, kHeight};
  // Grows the size by caption and border so that the client area is exactly kWidth by kHeight, as
  // the part rectangles assume.
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  HWND owner = request.owner;
  const POINT at = user::PlaceModal(&owner, w, h);
  HWND hwnd =
      CreateWindowExW(WS_EX_DLGMODALFRAME, WTEXT("TaveloFileDialog"), reinterpret_cast<LPCWSTR>(request.title.c_str()),
                      style, at.x, at.y, w, h, owner, nullptr, nullptr, nullptr);
  if (!hwnd) return Outcome::kFailed;
  d.hwnd = hwnd;
  // Points at a local variable, so the window must not handle messages after this function
  // returns.
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(&d));
  // Saved and put back so that a dialog opened while another is running does not lose the outer
  // one.
  Dialog* outer = g_dialog;
  g_dialog = &d;
  // A loop that ends with false counts as a cancel, whatever outcome was set before.
  if (!user::RunModalWindow(hwnd, owner, &d.done)) d.outcome = Outcome::kCancelled;
  g_dialog = outer;
  *selection = d.result;
  return d.outcome;
}

namespace testing {
// Null when no dialog is open.
HWND BuiltinDialog() { return g_dialog ? g_dialog->hwnd : nullptr; }
RECT PartRect(Part part) { return RectOf(part); }
int RowHeight() { return kRow; }
}  // namespace testing

}  // namespace tavelo::platform::comdlg
