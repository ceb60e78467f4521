// GetOpenFileNameW and GetSaveFileNameW: the request is read from OPENFILENAMEW, answered by an
// installed answerer (the tests'), the desktop's chooser or the built-in dialog, and written back in the documented
// form (a full path, or with OFN_ALLOWMULTISELECT the folder followed by the names).
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/comdlg/file_dialog.h"
#include "platform/comdlg/testing.h"
#include "platform/display/backend.h"
#include "platform/modal_answers.h"
#include "platform/kernel/code_pages.h"
#include "platform/kernel/utf.h"

namespace tavelo::platform::comdlg {
namespace {

// Kept per thread, so a thread reads the outcome of its own last dialog. Run clears it on entry,
// which lets a caller tell a cancelled dialog (FALSE with 0) from a failed one (FALSE with a
// code).
thread_local DWORD t_error = 0;
bool g_allow_chooser = false;


// When getcwd fails the root stands in, so the result is usable as an absolute base for Normalise.
std::string CurrentFolder() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// An absolute path without "." and ".." steps and doubled separators.
std::string Normalise(const std::string& path, const std::string& base) {
  // Works on the text alone, without looking at the disk, so symbolic links are not resolved. With
  // base "/home/a", the path "../b/./c" becomes "/home/a/../b/./c", and the steps leave
  // "/home/b/c". A ".." at the root is dropped.
  std::string full = !path.empty() && path[0] == '/' ? path : base + "/" + path;
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string part = full.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::u16string Wide(const WCHAR* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// Returns FALSE so that a caller can record the code and leave in one statement.
BOOL Fail(DWORD error) {
  t_error = error;
  return FALSE;
}

bool BuildRequest(const OPENFILENAMEW* ofn, bool save, DialogRequest* r) {
  r->save = save;
  r->owner = ofn->hwndOwner;
  r->flags = ofn->Flags;
  r->title = Wide(ofn->lpstrTitle);
  if (r->title.empty()) {
    bool ja = JapaneseUi();
    r->title = save ? (ja ? u"\u540d\u524d\u3092\u4ed8\u3051\u3066\u4fdd\u5b58" : u"Save As")
                    : (ja ? u"\u958b\u304f" : u"Open");
  }
  r->filters = ParseFilters(ofn->lpstrFilter);
  int count = static_cast<int>(r->filters.size());
  int index = static_cast<int>(ofn->nFilterIndex);
  // Filter numbers count from 1, and 0 is kept for a request without filters. With three filters,
  // an index of 0 or 7 becomes 1.
  r->filter_index = count == 0 ? 0 : (index < 1 || index > count ? 1 : index);
  if (ofn->lpstrDefExt) r->default_extension = Utf16ToUtf8(Wide(ofn->lpstrDefExt));
  std::string cwd = CurrentFolder();
  std::string initial = ofn->lpstrInitialDir ? PathFromWide(ofn->lpstrInitialDir) : std::string();
  std::string folder = initial.empty() ? cwd : Normalise(initial, cwd);
  // A proposed name with a folder in it starts the dialog there, as on Windows.
  std::string proposed;
  if (ofn->lpstrFile && ofn->nMaxFile) {
    // The scan stops at nMaxFile, so a buffer without a terminator is not read past its end.
    size_t n = 0;
    while (n < ofn->nMaxFile && ofn->lpstrFile[n]) ++n;
    proposed = PathFromWide(std::u16string_view(reinterpret_cast<const char16_t*>(ofn->lpstrFile), n));
  }
  size_t slash = proposed.rfind('/');
  if (slash != std::string::npos) {
    // The slash stays on the folder part: for "/a.txt" that gives "/", where an empty string would
    // resolve to the starting folder instead. "docs/a.txt" from "/home/u" gives "/home/u/docs" and
    // the name "a.txt". If that folder does not exist, only the name is kept.
    std::string dir = Normalise(proposed.substr(0, slash + 1), folder);
    if (IsFolder(dir)) folder = dir;
    proposed = proposed.substr(slash + 1);
  }
  if (!IsFolder(folder)) folder = cwd;
  r->folder = folder;
  r->name = proposed;
  return true;
}

// Writes the result; FNERR_BUFFERTOOSMALL (with the size needed in the first unit) when the
// caller's buffer cannot hold it.
BOOL WriteResult(OPENFILENAMEW* ofn, const DialogRequest& r, const Selection& s) {
  if (s.names.empty() || !ofn->lpstrFile) return Fail(FNERR_INVALIDFILENAME);
  std::vector<std::string> names = s.names;
  // "report" with the default extension "txt" is written as "report.txt", while "report.v2" stays
  // as it is because it already has a dot.
  if (r.save && !r.default_extension.empty() && names.size() == 1 && names[0].find('.') == std::string::npos)
    names[0] += "." + r.default_extension;
  std::u16string out;
  WORD offset = 0, extension = 0;
  std::string folder = s.folder;
  // A single name takes the full path form even when the caller allowed several.
  bool multi = (r.flags & OFN_ALLOWMULTISELECT) && names.size() > 1;
  if (multi) {
    out = PathToWide(folder);
    out.push_back(u'\0');
    // Offsets count UTF-16 units from the start of the buffer: "/tmp" and its terminator take 5,
    // so the first name starts at 5.
    offset = static_cast<WORD>(out.size());
    for (const std::string& n : names) {
      out += PathToWide(n);
      out.push_back(u'\0');
    }
    out.push_back(u'\0');  // the list ends with an empty name
  } else {
    std::string full = folder == "/" ? "/" + names[0] : folder + "/" + names[0];
    out = PathToWide(full);
    std::u16string name = PathToWide(names[0]);
    // Must be computed before the terminator is added to out. For "/tmp/a.txt" it is 10 - 5 = 5,
    // and with the dot at 1 in the name the extension starts at 5 + 1 + 1 = 7.
    offset = static_cast<WORD>(out.size() - name.size());
    size_t dot = name.rfind(u'.');
    extension = dot == std::u16string::npos ? 0 : static_cast<WORD>(offset + dot + 1);
    out.push_back(u'\0');
    // A caller that walks the buffer as a list finds its closing empty string here too.
    if (r.flags & OFN_ALLOWMULTISELECT) out.push_back(u'\0');
  }
  // The size includes the terminators, so a buffer of exactly this many units is enough. The check
  // comes before any output field is changed.
  if (out.size() > ofn->nMaxFile) {
    if (ofn->nMaxFile >= 1) ofn->lpstrFile[0] = static_cast<WCHAR>(out.size() > 0xFFFF ? 0xFFFF : out.size());
    return Fail(FNERR_BUFFERTOOSMALL);
  }
  std::memcpy(ofn->lpstrFile, out.data(), out.size() * sizeof(WCHAR));
  ofn->nFileOffset = offset;
  ofn->nFileExtension = extension;
  // A selection index of 0 means the filter is not known, and the requested one is reported.
  // Without filters both are 0 and the caller's value is left alone.
  if (s.filter_index > 0)
    ofn->nFilterIndex = static_cast<DWORD>(s.filter_index);
  else if (r.filter_index > 0)
    ofn->nFilterIndex = static_cast<DWORD>(r.filter_index);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle && !multi) {
    std::u16string title = PathToWide(names[0]);
    // The strict comparison leaves a unit for the terminator. A title that does not fit is left
    // out without failing the call, since the full path has already been delivered.
    if (title.size() < ofn->nMaxFileTitle) {
      std::memcpy(ofn->lpstrFileTitle, title.data(), title.size() * sizeof(WCHAR));
      ofn->lpstrFileTitle[title.size()] = 0;
    }
  }
  t_error = 0;
  return TRUE;
}

BOOL Run(OPENFILENAMEW* ofn, bool save) {
  t_error = 0;
  if (!ofn) return Fail(CDERR_INITIALIZATION);
  // Callers written for 32-bit Windows pass the fixed size 76 of the structure they knew.
  if (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W &&
      ofn->lStructSize != 76)
    return Fail(CDERR_STRUCTSIZE);
  // Checked before any dialog is shown, because WriteResult needs at least one unit to report the
  // size required.
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return Fail(CDERR_INITIALIZATION);
  DialogRequest r;
  BuildRequest(ofn, save, &r);
  FileDialogQuestion question;
  question.save = save;
  question.title = r.title;
  question.folder = r.folder;
  question.name = r.name;
  for (const Filter& f : r.filters) question.filter_descriptions.push_back(f.description);
  question.filter_index = r.filter_index;
  question.flags = r.flags;

  Selection s;
  Outcome outcome;
  FileDialogReply a;
  ModalAnswerer* answerer = CurrentModalAnswerer();
  // An answerer that returns false declines the question, and the call goes on to the chooser or
  // the built-in dialog.
  if (answerer && answerer->AnswerFileDialog(question, &a)) {
    if (a.error) return Fail(a.error);
    // No paths means cancelled: t_error is still 0 from the start of the call.
    if (a.paths.empty()) return FALSE;
    std::string first = a.paths[0];
    size_t slash = first.rfind('/');
    // The folder is taken from the first path alone; the others contribute only their last
    // component.
    s.folder = slash == std::string::npos || slash == 0 ? "/" : first.substr(0, slash);
    for (const std::string& p : a.paths) s.names.push_back(p.substr(p.rfind('/') + 1));
    s.filter_index = a.filter_index;
    outcome = Outcome::kChosen;
  } else {
    std::string chooser = (!display::Current().IsHeadless() || g_allow_chooser) ? FindChooser() : std::string();
    outcome = chooser.empty() ? RunBuiltinDialog(r, &s) : RunChooser(chooser, r, &s);
  }
  if (outcome == Outcome::kCancelled) return FALSE;
  if (outcome == Outcome::kFailed) return Fail(CDERR_DIALOGFAILURE);
  return WriteResult(ofn, r, s);
}

}  // namespace

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool JapaneseUi() { return PRIMARYLANGID(LangIdFromLocale(CurrentLocaleName())) == 0x11; }

// The text is pairs of terminated strings, closed by an empty one. "Text", "*.txt; *.md" and the
// empty string give one filter with the patterns "*.txt" and "*.md", the blanks around each
// trimmed.
std::vector<Filter> ParseFilters(const WCHAR* filter) {
  std::vector<Filter> out;
  if (!filter) return out;
  const char16_t* p = reinterpret_cast<const char16_t*>(filter);
  while (*p) {
    std::u16string description(p);
    p += description.size() + 1;
    if (!*p) break;  // a description without its pattern ends the list
    std::u16string patterns(p);
    p += patterns.size() + 1;
    Filter f;
    f.description = description;
    std::string list = Utf16ToUtf8(patterns);
    size_t i = 0;
    while (i <= list.size()) {
      size_t j = list.find(';', i);
      if (j == std::string::npos) j = list.size();
      std::string one = list.substr(i, j - i);
      i = j + 1;
      while (!one.empty() && one.front() == ' ') one.erase(one.begin());
      while (!one.empty() && one.back() == ' ') one.pop_back();
      if (!one.empty()) f.patterns.push_back(one);
    }
    // Added even if no pattern was left, so that positions keep agreeing with the caller's filter
    // numbers.
    out.push_back(f);
  }
  return out;
}

// Ignores case for ASCII letters only. "*.*" is handled first because it must also accept names
// without a dot, such as "README".
bool MatchesPattern(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // On a mismatch the last star takes one more character and matching resumes after it. For
      // "a.tar.gz" against "*.gz" the first dot fails at "t", and the star grows until it covers
      // "a.tar".
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchesFilter(const std::string& name, const Filter& filter) {
  for (const std::string& p : filter.patterns)
    if (MatchesPattern(name, p)) return true;
  return false;
}

namespace testing {
void AllowDesktopChooser(bool allow) { g_allow_chooser = allow; }
}  // namespace testing

}  // namespace tavelo::platform::comdlg

using namespace tavelo::platform::comdlg;

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return Run(ofn, false); }
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return Run(ofn, true); }
// Reading does not clear the code; the next dialog call on the same thread does.
DWORD WINAPI CommDlgExtendedError() { return t_error; }
