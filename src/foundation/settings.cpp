#include "foundation/settings.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/byte_buffer.h"
#include "foundation/charset.h"
#include "foundation/file_replacement.h"
#include "foundation/paths.h"

namespace {

struct SettingsPaths {
  ZStr folder, file, log, documents;
};
SettingsPaths* g_paths = nullptr;
std::mutex g_pathsLock;

// A character of a stored line: (code, value) with the code in force.
struct Unit {
  uint8_t code;
  uint32_t value;
  int32_t begin, end;  // bytes of the unit (escape before it excluded)
};

// Walks the units of one line's bytes; escapes change the code in force.
void UnitsInto(std::string_view line, std::vector<Unit>& units) {
  units.clear();
  ForEachUnit(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()),
              [&](uint8_t code, uint32_t v, int32_t p, int w) {
                units.push_back(Unit{code, v, p, p + w});
                return true;
              });
}

std::vector<Unit> Units(std::string_view line) {
  std::vector<Unit> units;
  UnitsInto(line, units);
  return units;
}

// The header test on the bytes alone: a line starts under ' ', so the first byte that is not a
// space is either '[' itself or something else (an escape included).
bool IsHeaderLine(std::string_view line) {
  for (char c : line) {
    if (c == ' ') continue;
    return c == '[';
  }
  return false;
}

uint32_t UpperValue(uint32_t value, uint8_t code) {
  bool packed = GetCharsetFlags(code) != 0;
  uint32_t v = packed ? UnpackUnit(value, code) : value;
  if ((v >= 'a' && v <= 'z') || (v >= 0xE0 && v <= 0xFE && v != 0xF7)) v -= 0x20;
  return packed ? PackUnit(v, code) : v;
}

bool IsSpace(const Unit& u) { return u.code == kCodeAnsi && u.value == ' '; }
bool Is(const Unit& u, char c) { return u.code == kCodeAnsi && u.value == static_cast<uint8_t>(c); }

// The comparison form of a name: trimmed of spaces, upper-cased, one (code, value) per unit.
using Name = std::vector<uint64_t>;
Name NameOf(const std::vector<Unit>& u, size_t from, size_t to) {
  while (from < to && IsSpace(u[from])) ++from;
  while (to > from && IsSpace(u[to - 1])) --to;
  Name n;
  for (size_t i = from; i < to; ++i)
    n.push_back((static_cast<uint64_t>(u[i].code) << 32) | UpperValue(u[i].value, u[i].code));
  return n;
}

std::string BytesOf(const ZStr& s) {
  return std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()));
}

Name NameOf(const ZStr& s) {
  std::vector<Unit> u = Units(BytesOf(s));
  return NameOf(u, 0, u.size());
}

// One header rule for reading and writing: the first character after leading spaces is '['.
bool IsHeader(const std::vector<Unit>& u) {
  for (const Unit& x : u) {
    if (IsSpace(x)) continue;
    return Is(x, '[');
  }
  return false;
}

// The position of the first '=' among the units, or -1.
long FindEquals(const std::vector<Unit>& u) {
  for (size_t i = 0; i < u.size(); ++i)
    if (Is(u[i], '=')) return static_cast<long>(i);
  return -1;
}

std::vector<std::string_view> LineViews(const ZStr& text) {
  std::vector<std::string_view> lines;
  if (text.Length() <= 0) return lines;
  std::string_view all(reinterpret_cast<const char*>(text.Buffer()), static_cast<size_t>(text.Length()));
  size_t start = 0;
  for (;;) {
    size_t lf = all.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(all.substr(start));
      break;
    }
    lines.push_back(all.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

std::vector<std::string> SplitLines(const ZStr& text) {
  std::vector<std::string> lines;
  if (text.Length() <= 0) return lines;
  std::string all = BytesOf(text);
  size_t start = 0;
  for (;;) {
    size_t lf = all.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back(all.substr(start));
      break;
    }
    lines.push_back(all.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

void JoinLines(const std::vector<std::string>& lines, ZStr& text) {
  std::string all;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) all += '\n';
    all += lines[i];
  }
  text.Clear();
  ZStrView view;
  view.bytes = reinterpret_cast<const uint8_t*>(all.data());
  view.byteCount = static_cast<int32_t>(all.size());
  view.charCount = 0;
  text.PutView(view, 0);
  // The bytes stay exactly as read: a recount could close an escape a damaged line left open.
  text.SetCharCount(text.Length());
}

bool HoldsLineBreak(const ZStr& s) {
  // The file is split at CR and LF bytes whatever unit holds them (a byte of a pair, a half-width
  // kana byte, a raw byte), so every stored byte counts, not only the ANSI characters.
  const std::string bytes = BytesOf(s);
  if (bytes.find_first_of("\r\n") != std::string::npos) return true;
  for (const Unit& u : Units(bytes)) {
    if (u.code == kCodeControl &&
        (u.value == kControlLf || u.value == kControlCr || u.value == kControlCrLf))
      return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Settings paths

bool InitSettingsPaths(const ZStr& company) {
  std::lock_guard<std::mutex> lock(g_pathsLock);
  if (g_paths) return true;
  auto* paths = new (std::nothrow) SettingsPaths;
  if (!paths) return false;
  ZStr name;
  if (company.IsEmpty())
    name.SetText("olvenco");
  else
    company.CopyTo(name);
  // "company\product" gives two folder levels, written with '/'.
  name.ReplaceChar('\\', kCodeAnsi, '/', kCodeAnsi);

  ZStr programFolder;
  FormatModulePath(programFolder, MakeModulePathFormatter(kPathDrive | kPathFolder), 0);

  WCHAR wide[MAX_PATH + 1] = {};
  bool placed = false;
  if (SHGetSpecialFolderPathW(nullptr, wide, CSIDL_APPDATA, FALSE)) {
    ZStr candidate;
    WideToStr(candidate, wide);
    EnsureTrailingBackslash(candidate);
    name.AppendTo(candidate);
    if (PathExists(candidate) || CreateDirectoryPath(candidate)) {
      candidate.CopyTo(paths->folder);
      placed = true;
    }
  }
  if (!placed) programFolder.CopyTo(paths->folder);
  EnsureTrailingBackslash(paths->folder);

  std::fill(wide, wide + MAX_PATH + 1, 0);
  if (SHGetSpecialFolderPathW(nullptr, wide, CSIDL_PERSONAL, FALSE))
    WideToStr(paths->documents, wide);
  else
    programFolder.CopyTo(paths->documents);
  EnsureTrailingBackslash(paths->documents);

  // Only the file name is lower-cased: folder names keep their case on this file system.
  ZStr base;
  FormatModulePath(base, MakeModulePathFormatter(kPathBase), 0);
  base.MakeLower();
  paths->folder.CopyTo(paths->file);
  base.AppendTo(paths->file);
  paths->file.PutText(".ini", 1);
  paths->folder.CopyTo(paths->log);
  base.AppendTo(paths->log);
  paths->log.PutText(".log", 1);
  g_paths = paths;
  return true;
}

int FormatSettingsPath(ZStr& target, const ZFormatter& f, int append) {
  if (!append) target.Clear();
  if (!g_paths) return 0;
  const ZStr* p = nullptr;
  switch (static_cast<int>(f.Arg(1))) {
    case kSettingsFile: p = &g_paths->file; break;
    case kSettingsLogFile: p = &g_paths->log; break;
    case kSettingsFolder: p = &g_paths->folder; break;
    case kSettingsDocuments: p = &g_paths->documents; break;
    default: return 0;
  }
  p->AppendTo(target);
  return p->CharCount();
}

ZFormatter MakeSettingsPathFormatter(int type) {
  ZFormatter f;
  f.callback = FormatSettingsPath;
  f.args[0] = type;
  return f;
}

// ---------------------------------------------------------------------------------------------
// ZIniFile

ZIniFile::~ZIniFile() { Destroy(); }

void ZIniFile::Destroy() {
  SaveIfDirty();
  workLine.Clear();
  path.Clear();
  text.Clear();
}

void ZIniFile::OpenDefault() {
  path.Clear();
  path.AppendFormatted(MakeSettingsPathFormatter(kSettingsFile));
  lineSeparator = ZCodedChar{10, kCodeAnsi};
  Load();
}

void ZIniFile::Load() {
  loaded = 0;
  unreadable = 0;
  text.Clear();
  if (path.IsEmpty()) return;
  if (!Open(path, "r", "r")) {
    // Only a file that is not there may be made anew; one that is there but closed to us is
    // never written over with what little the edit knows.
    if (LastError() != ERROR_FILE_NOT_FOUND && LastError() != ERROR_PATH_NOT_FOUND) unreadable = 1;
    return;
  }
  DWORD high = 0;
  DWORD low = GetFileSize(Handle(), &high);
  const uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
  // A device or a pipe in its place would never end; neither is a settings file.
  if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || size > kSettingsFileLimit ||
      GetFileType(Handle()) != FILE_TYPE_DISK) {
    Close();
    unreadable = 1;
    return;
  }
  // Every line is kept, however long the file; the bytes taken must add up to the file.
  std::vector<std::string> lines;
  uint64_t taken = 0;
  bool failed = false;
  int lineEnd = 0;
  while (ReadLineEx(workLine, &lineEnd, true) >= 0) {
    lines.push_back(BytesOf(workLine));
    taken += static_cast<uint64_t>(workLine.Length()) + (lineEnd == kLineEndCrLf ? 2 : (lineEnd ? 1 : 0));
    if (HasError()) failed = true;
  }
  if (HasError()) failed = true;
  Close();
  if (failed || taken != size) {
    unreadable = 1;
    return;
  }
  JoinLines(lines, text);
  loaded = 1;
}

bool ZIniFile::GetValue(ZStr& out, const ZStr& section, const ZStr& key) {
  if (!loaded || section.IsEmpty() || key.IsEmpty()) return false;
  Name wantSection = NameOf(section), wantKey = NameOf(key);
  bool inside = false;
  std::vector<Unit> u;
  for (std::string_view line : LineViews(text)) {
    bool header = IsHeaderLine(line);
    if (!header && !inside) continue;  // lines before the section never match
    UnitsInto(line, u);
    if (header) {
      if (NameOf(u, 0, u.size()) == wantSection)
        inside = true;
      else if (inside)
        return false;
      continue;
    }
    long eq = FindEquals(u);
    if (eq < 0) continue;
    if (NameOf(u, 0, static_cast<size_t>(eq)) != wantKey) continue;
    // The value: everything after the first '=', trimmed of spaces.
    size_t from = static_cast<size_t>(eq) + 1, to = u.size();
    while (from < to && IsSpace(u[from])) ++from;
    while (to > from && IsSpace(u[to - 1])) --to;
    out.Clear();
    if (from < to) {
      // Copy the bytes with the code in force at the first unit.
      ZStrView view;
      view.beginCode = u[from].code;
      view.endCode = u[to - 1].code;
      view.bytes = reinterpret_cast<const uint8_t*>(line.data()) + u[from].begin;
      view.byteCount = u[to - 1].end - u[from].begin;
      view.charCount = static_cast<int32_t>(to - from);
      out.PutView(view, 0);
      out.Recount();
    }
    return true;
  }
  return false;
}

bool ZIniFile::SetValue(const ZStr& section, const ZStr& key, const ZStr& value) {
  lastRefusal = kSettingsOk;
  if (section.IsEmpty() || key.IsEmpty()) {
    lastRefusal = kSettingsEmptyName;
    return false;
  }
  // A line break in any part would start a line of its own in the file.
  if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) {
    lastRefusal = kSettingsLineBreak;
    return false;
  }
  {
    std::vector<Unit> k = Units(BytesOf(key));
    if (FindEquals(k) >= 0 || IsHeader(k)) {
      lastRefusal = kSettingsBadKey;
      return false;
    }
  }
  Name wantSection = NameOf(section), wantKey = NameOf(key);
  std::string pair = BytesOf(key) + "=" + BytesOf(value);
  std::vector<std::string> lines = SplitLines(text);
  bool inside = false;
  long anchor = -1;
  bool done = false;
  for (size_t i = 0; i < lines.size() && !done; ++i) {
    std::vector<Unit> u = Units(lines[i]);
    if (IsHeader(u)) {
      if (NameOf(u, 0, u.size()) == wantSection) {
        inside = true;
        anchor = static_cast<long>(i);
      } else if (inside) {
        lines.insert(lines.begin() + anchor + 1, pair);
        done = true;
      }
      continue;
    }
    if (!inside) continue;
    long eq = FindEquals(u);
    if (eq < 0) continue;
    if (NameOf(u, 0, static_cast<size_t>(eq)) == wantKey) {
      lines[i] = pair;
      done = true;
    } else {
      anchor = static_cast<long>(i);
    }
  }
  if (!done) {
    if (inside) {
      if (anchor == static_cast<long>(lines.size()) - 1) {
        lines.push_back(pair);
        lines.emplace_back();
      } else {
        lines.insert(lines.begin() + anchor + 1, pair);
      }
    } else {
      lines.push_back(BytesOf(section));
      lines.push_back(pair);
      lines.emplace_back();
    }
  }
  JoinLines(lines, text);
  dirty = 1;
  return true;
}

bool ZIniFile::Save() {
  if (path.IsEmpty() || unreadable) return false;
  // The new text replaces the old file in one step once it is whole: a failed write leaves the
  // old settings as they were.
  ZFileReplacement replacement;
  if (!replacement.Begin(path, *this)) return false;
  bool ok = true;
  std::vector<std::string> lines = SplitLines(text);
  ZStr line;
  for (const std::string& l : lines) {
    ZStrView view;
    view.bytes = reinterpret_cast<const uint8_t*>(l.data());
    view.byteCount = static_cast<int32_t>(l.size());
    view.charCount = 0;
    line.PutView(view, 0);
    if (WriteLine(line) < 0) ok = false;
  }
  if (!replacement.Finish(*this, ok)) return false;
  dirty = 0;
  return true;
}

bool ZIniFile::SaveIfDirty() { return dirty ? Save() : true; }

// ---------------------------------------------------------------------------------------------
// One-call helpers

bool ReadSetting(const ZStr& section, const ZStr& key, ZStr& out, const ZStr& fallback) {
  ZIniFile ini;
  ini.OpenDefault();
  ZStr value;
  if (ini.GetValue(value, section, key))
    value.CopyTo(out);
  else if (&fallback != &out)
    fallback.CopyTo(out);
  return true;
}

bool ReadSetting(const char* section, const char* key, ZStr& out, const char* fallback) {
  ZStr s, k, d;
  s.SetText(section ? section : "");
  k.SetText(key ? key : "");
  d.SetText(fallback ? fallback : "");
  return ReadSetting(s, k, out, d);
}

bool WriteSetting(const ZStr& section, const ZStr& key, const ZStr& value) {
  ZIniFile ini;
  ini.OpenDefault();
  if (!ini.SetValue(section, key, value)) return false;
  return ini.Save();
}

bool WriteSetting(const char* section, const char* key, const ZStr& value) {
  ZStr s, k;
  s.SetText(section ? section : "");
  k.SetText(key ? key : "");
  return WriteSetting(s, k, value);
}
