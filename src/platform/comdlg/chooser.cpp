// The desktop's file chooser: zenity or kdialog, started with an argument vector (never through
// a shell); the chosen paths are read from its output, one a line.
#include <atomic>
#include <thread>

#include "platform/comdlg/file_dialog.h"
#include "platform/display/backend.h"
#include "platform/kernel/utf.h"
#include "platform/shell/spawn.h"

namespace tavelo::platform::comdlg {
namespace {

std::string Base(const std::string& program) { return program.substr(program.rfind('/') + 1); }

std::string StartPath(const DialogRequest& r) {
  std::string folder = r.folder == "/" ? "/" : r.folder + "/";
  return folder + r.name;
}

// A text for a chooser's filter syntax: the separators of that syntax and line breaks become spaces.
std::string Clean(const std::u16string& text) {
  std::string s = Utf16ToUtf8(text);
  for (char& c : s)
    if (c == '|' || c == '\n' || c == '\r' || c == '(' || c == ')') c = ' ';
  return s;
}

// The request's filters, the current one first (the choosers open on their first filter).
std::vector<const Filter*> Ordered(const DialogRequest& r) {
  std::vector<const Filter*> out;
  if (r.filter_index >= 1 && r.filter_index <= static_cast<int>(r.filters.size()))
    out.push_back(&r.filters[static_cast<size_t>(r.filter_index - 1)]);
  for (size_t i = 0; i < r.filters.size(); ++i)
    if (static_cast<int>(i) + 1 != r.filter_index) out.push_back(&r.filters[i]);
  return out;
}

std::string Patterns(const Filter& f) {
  std::string out;
  for (const std::string& p : f.patterns) {
    if (p.find_first_of(" |\n\r") != std::string::npos) continue;
    if (!out.empty()) out += " ";
    out += p;
  }
  return out;
}

}  // namespace

std::string FindChooser() {
  std::string z = shell::FindOnPath("zenity");
  return z.empty() ? shell::FindOnPath("kdialog") : z;
}

std::vector<std::string> ChooserArguments(const std::string& program, const DialogRequest& r) {
  std::vector<std::string> a{program};
  bool multi = !r.save && (r.flags & OFN_ALLOWMULTISELECT);
  std::string title = Utf16ToUtf8(r.title);
  if (Base(program) == "kdialog") {
    a.push_back("--title");
    a.push_back(title);
    a.push_back(r.save ? "--getsavefilename" : "--getopenfilename");
    a.push_back(StartPath(r));
    std::string filter;
    for (const Filter* f : Ordered(r)) {
      std::string pats = Patterns(*f);
      if (pats.empty()) continue;
      if (!filter.empty()) filter += "\n";
      filter += pats + "|" + Clean(f->description);
    }
    a.push_back(filter);
    if (multi) {
      a.push_back("--multiple");
      a.push_back("--separate-output");
    }
    return a;
  }
  a.push_back("--file-selection");
  a.push_back("--title=" + title);
  if (r.save) {
    a.push_back("--save");
    if (r.flags & OFN_OVERWRITEPROMPT) a.push_back("--confirm-overwrite");
  }
  if (multi) {
    a.push_back("--multiple");
    a.push_back("--separator=\n");
  }
  a.push_back("--filename=" + StartPath(r));
  for (const Filter* f : Ordered(r)) {
    std::string pats = Patterns(*f);
    if (!pats.empty()) a.push_back("--file-filter=" + Clean(f->description) + " | " + pats);
  }
  return a;
}

bool ParseChooserOutput(const std::string& output, const DialogRequest& r, Selection* s) {
  s->names.clear();
  s->folder.clear();
  s->filter_index = 0;
  size_t i = 0;
  while (i < output.size()) {
    size_t j = output.find('\n', i);
    if (j == std::string::npos) j = output.size();
    std::string line = output.substr(i, j - i);
    i = j + 1;
    if (line.empty()) continue;
    if (line[0] != '/') return false;
    size_t slash = line.rfind('/');
    std::string folder = slash == 0 ? "/" : line.substr(0, slash);
    std::string name = line.substr(slash + 1);
    if (name.empty()) return false;
    if (s->names.empty())
      s->folder = folder;
    else if (folder != s->folder)
      return false;
    s->names.push_back(name);
  }
  if (s->names.empty()) return false;
  // A name with a line break in it reads as several lines: more than the selection allows is no
  // answer at all, never the first line (which may name another, existing file).
  if (!(r.flags & OFN_ALLOWMULTISELECT) && s->names.size() > 1) return false;
  // And the answer must be one the dialog would take: its folder is there, and with
  // OFN_FILEMUSTEXIST each file is.
  if (!IsFolder(s->folder)) return false;
  for (const std::string& name : s->names) {
    std::string full = s->folder == "/" ? "/" + name : s->folder + "/" + name;
    if (!r.save && (r.flags & OFN_FILEMUSTEXIST) && !PathExists(full)) return false;
  }
  // The choosers do not say which filter was in use: the current one when the file matches it,
  // else the first that does.
  const std::string& first = s->names[0];
  int current = r.filter_index;
  if (current >= 1 && current <= static_cast<int>(r.filters.size()) &&
      MatchesFilter(first, r.filters[static_cast<size_t>(current - 1)]))
    return true;
  for (size_t k = 0; k < r.filters.size(); ++k)
    if (MatchesFilter(first, r.filters[k])) {
      s->filter_index = static_cast<int>(k) + 1;
      break;
    }
  return true;
}

Outcome RunChooser(const std::string& program, const DialogRequest& r, Selection* s) {
  // The chooser runs on a thread of its own while this one keeps the program's windows painted
  // and its owner disabled, as a modal dialog does.
  std::string output;
  int status = -1;
  std::atomic<bool> done{false};
  DWORD ui_thread = GetCurrentThreadId();
  std::vector<std::string> argv = ChooserArguments(program, r);
  std::thread worker([&] {
    status = shell::RunAndCapture(argv, &output);
    done = true;
    PostThreadMessageW(ui_thread, WM_NULL, 0, 0);
  });
  HWND owner = r.owner && IsWindow(r.owner) ? GetAncestor(r.owner, GA_ROOT) : nullptr;
  bool owner_enabled = owner && IsWindowEnabled(owner);
  if (owner_enabled) EnableWindow(owner, FALSE);
  bool quit = false;
  int quit_code = 0;
  while (!done && !quit) {
    MSG m;
    if (GetMessageW(&m, nullptr, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
      continue;
    }
    if (!display::Current().Stalled()) {  // a real quit is handed on once the chooser has ended
      quit = true;
      quit_code = static_cast<int>(m.wParam);
    }
  }
  worker.join();
  if (quit) PostQuitMessage(quit_code);
  if (owner_enabled && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  if (status < 0) return RunBuiltinDialog(r, s);  // it could not run: our own dialog instead
  if (status == 1) return Outcome::kCancelled;
  if (status != 0) return Outcome::kFailed;
  return ParseChooserOutput(output, r, s) ? Outcome::kChosen : Outcome::kFailed;
}

}  // namespace tavelo::platform::comdlg
