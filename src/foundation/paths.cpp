/*
 * Splits paths into folder, base name and extension, finds the module and temporary folders, and
 * wraps the Win32 file calls for names held as ZStr. FormatPathParts does the splitting for the
 * module path, search patterns and found names, driven by a ZFormatter that carries the path and
 * the wanted parts. Names reach Windows as UTF-16 through Wide, and its answers come back through
 * WideToStr. ZDirSearch holds the handle and record of one search and fills info from them;
 * PathExists and CreateDirectoryPath rest on it. ZTempFile takes ownership of a new temporary file
 * after a line written to it reads back the same.
 */
#include "foundation/paths.h"

#include <atomic>
#include <cstring>

#include "foundation/byte_buffer.h"
#include "foundation/charset.h"
#include "foundation/string_iter.h"

namespace {

// The value is the stored form, packed codes included, so it can go back to AppendChar unchanged.
struct Char {
  uint32_t value;
  uint8_t code;
  int32_t offset;  // byte offset of the unit, escapes before it excluded
  int32_t width;
};

// The characters of a string with their byte places, for the path parsers.
void Characters(const ZStr& s, Char* out, int32_t* n, int32_t max) {
  *n = 0;
  // The visitor stores first and tests the bound afterwards, so a max of 0 must be turned away
  // here or the first unit would land outside the array.
  if (max <= 0) return;
  ForEachUnit(s.Buffer(), s.Length(), [&](uint8_t code, uint32_t v, int32_t p, int w) {
    out[(*n)++] = Char{v, code, p, w};
    return *n < max;
  });
}

// Last part of a temporary name, shared by all threads, so that two calls with the same thread and
// tick still differ.
std::atomic<uint32_t> g_tempCounter{0};

void PutWide(ZStr& target, const WCHAR* text, int append) {
  ZStr s;
  WideToStr(s, text);
  if (!append) target.Clear();
  s.AppendTo(target);
}

}  // namespace

// The code test matters: a Shift-JIS pair is one unit under its own code, so a trail byte 0x5C is
// never taken for a backslash.
bool IsPathSeparator(uint32_t value, uint8_t code) {
  return code == kCodeAnsi && (value == '/' || value == '\\');
}

// Returns the characters added, 0 for a null or empty path. The path must be another string than
// target, which is cleared before the path is read. For C:\a.b\read.me.txt, nameStart is 7 and dot
// is 14: folder "C:/a.b/", base "read.me", extension ".txt" with its dot.
int FormatPathParts(ZStr& target, const ZFormatter& f, int append) {
  const ZStr* path = f.ArgPtr<const ZStr>(1);
  int parts = static_cast<int>(f.Arg(2));
  if (!append) target.Clear();
  if (!path || path == &target) return 0;
  int32_t before = target.CharCount();
  int32_t n = path->CharCount();
  if (n <= 0) return 0;
  Char* chars = new (std::nothrow) Char[static_cast<size_t>(n) + 1];
  if (!chars) return 0;
  int32_t count = 0;
  // The bound equals the array size, so the walk stays inside even if the buffer held more units
  // than CharCount says.
  Characters(*path, chars, &count, n + 1);
  // The file name starts after the last separator; its extension at its own last dot, so a
  // dot in a folder name is never taken for one.
  int32_t nameStart = 0;
  for (int32_t i = 0; i < count; ++i)
    if (IsPathSeparator(chars[i].value, chars[i].code)) nameStart = i + 1;
  // Without a dot the base runs to the end and the extension is empty. A name such as ".profile"
  // has its dot at nameStart, so it is all extension and no base.
  int32_t dot = count;
  for (int32_t i = count - 1; i >= nameStart; --i) {
    if (chars[i].code == kCodeAnsi && chars[i].value == '.') {
      dot = i;
      break;
    }
  }
  auto emit = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
      if (IsPathSeparator(chars[i].value, chars[i].code))
        target.AppendChar('/', kCodeAnsi);
      else
        target.AppendChar(chars[i].value, chars[i].code);
    }
  };
  if (parts & kPathFolder) emit(0, nameStart);
  if (parts & kPathBase) emit(nameStart, dot);
  if (parts & kPathExt) emit(dot, count);
  delete[] chars;
  return target.CharCount() - before;
}

// The formatter keeps just the address of path, which must outlive the call of the callback.
// Arguments count from 1 there: args[0] is read as argument 1.
ZFormatter MakePathPartsFormatter(const ZStr* path, int parts) {
  ZFormatter f;
  f.callback = FormatPathParts;
  f.args[0] = reinterpret_cast<intptr_t>(path);
  f.args[1] = parts;
  return f;
}

int FormatModulePath(ZStr& target, const ZFormatter& f, int append) {
  int parts = static_cast<int>(f.Arg(1));
  if (!append) target.Clear();
  WCHAR wide[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameW(nullptr, wide, MAX_PATH);
  ZStr full;
  // A path that does not fit is cut and the buffer size is returned, so MAX_PATH counts as failure
  // like 0, and the ANSI call gets a try.
  if (n > 0 && n < MAX_PATH) {
    wide[n] = 0;
    WideToStr(full, wide);
  } else {
    char narrow[MAX_PATH + 1] = {};
    DWORD m = GetModuleFileNameA(nullptr, narrow, MAX_PATH);
    if (m == 0 || m >= MAX_PATH) return 0;
    full.SetText(narrow);
  }
  // Taken after the optional clear, so the result counts what this call added, a separator from
  // EnsureTrailingBackslash included.
  int32_t before = target.CharCount();
  ZFormatter p = MakePathPartsFormatter(&full, parts);
  FormatPathParts(target, p, 1);
  if (parts == (kPathDrive | kPathFolder)) EnsureTrailingBackslash(target);
  return target.CharCount() - before;
}

ZFormatter MakeModulePathFormatter(int parts) {
  ZFormatter f;
  f.callback = FormatModulePath;
  f.args[0] = parts;
  return f;
}

// Returns the length Windows reported, not the characters appended: trimming and the added
// separator can make the two differ. 0 means failure.
int FormatTempPath(ZStr& target, const ZFormatter&, int append) {
  if (!append) target.Clear();
  WCHAR wide[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH, wide);
  ZStr folder;
  if (n > 0 && n < MAX_PATH) {
    WideToStr(folder, wide);
  } else {
    char narrow[MAX_PATH + 1] = {};
    n = GetTempPathA(MAX_PATH, narrow);
    if (n == 0 || n >= MAX_PATH) return 0;
    folder.SetText(narrow);
  }
  // Blanks go before the separator check; a trailing blank would hide an existing separator and
  // end up inside the path.
  folder.TrimBoth(' ', kCodeAnsi);
  EnsureTrailingBackslash(folder);
  folder.AppendTo(target);
  return static_cast<int>(n);
}

ZFormatter MakeTempPathFormatter() {
  ZFormatter f;
  f.callback = FormatTempPath;
  return f;
}

// Adds '/', and accepts either separator as already there. An empty string stays empty, since a
// lone separator would name the root.
void EnsureTrailingBackslash(ZStr& string) {
  if (string.IsEmpty()) return;
  ZCodedChar last = ZStr::CharAt(string, -1);
  if (IsPathSeparator(last.value, last.code)) return;
  string.AppendChar('/', kCodeAnsi);
}

// Replaces one for one, so "a:b?.txt" becomes "a_b_.txt". The two strings must be distinct
// objects; otherwise the result is just empty.
void SanitizeFileName(ZStr& out, const ZStr& name) {
  static const char kRefused[] = "\"*,/:;<>?\\|";
  out.Clear();
  if (&out == &name) return;
  ZStrIter it;
  it.InitReadOnly(name);
  for (; !it.AtEnd(); it.Next(false)) {
    ZCodedChar c = it.GetChar();
    // Zero is excluded because strchr also finds the terminator of kRefused, which would turn a
    // zero value into '_'.
    if (c.code == kCodeAnsi && c.value < 0x80 && c.value != 0 &&
        std::strchr(kRefused, static_cast<int>(c.value)))
      out.AppendChar('_', kCodeAnsi);
    else
      out.AppendChar(c.value, c.code);
  }
}

namespace {
// Holds the UTF-16 form of a path for an API call. Callers keep it in a named local so that the
// pointer from c() still has its ZUnicode behind it.
struct Wide {
  ZUnicode u;
  explicit Wide(const ZStr& s) { u.AssignStr(s); }
  const WCHAR* c() { return u.WideText(); }
};
}  // namespace

bool CopyFileNoReplace(const ZStr& source, const ZStr& target) {
  Wide s(source), t(target);
  // TRUE means fail if the target exists, so an existing file is left as it was.
  return CopyFileW(s.c(), t.c(), TRUE) != 0;
}

bool DeleteFilePath(const ZStr& path) {
  Wide p(path);
  return DeleteFileW(p.c()) != 0;
}

// Makes the last folder of the path alone; its parents must exist, and an existing folder gives
// false.
bool MakeDirectory(const ZStr& path) {
  Wide p(path);
  return CreateDirectoryW(p.c(), nullptr) != 0;
}

bool PathExists(const ZStr& path) {
  if (path.IsEmpty()) return false;
  ZDirSearch search(path, 0);
  return search.Found();
}

// Makes each missing folder from the left: "a/b/c" tries "a", "a/b", then "a/b/c". Folders made
// before a failure remain. A path of nothing but one separator gives false.
bool CreateDirectoryPath(const ZStr& path) {
  int32_t n = path.CharCount();
  if (n <= 0) return false;
  ZStrIter it;
  it.InitReadOnly(path);
  ZStr prefix;
  bool any = false;
  for (; !it.AtEnd(); it.Next(false)) {
    ZCodedChar c = it.GetChar();
    bool sep = IsPathSeparator(c.value, c.code);
    bool last = it.index == n;
    if (!sep) prefix.AppendChar(c.value, c.code);
    // The last name may have no separator after it, so the end of the path triggers the same step.
    if (sep || last) {
      if (!prefix.IsEmpty()) {
        if (!PathExists(prefix) && !MakeDirectory(prefix)) return false;
        any = true;
      }
    }
    // Added after the test, because FindFirstFileW does not accept a name with a trailing
    // separator.
    if (sep) prefix.AppendChar('/', kCodeAnsi);
  }
  return any;
}

bool FileTimeToDateTime(ZDateTime* out, const FILETIME& time) {
  *out = ZDateTime();
  FILETIME local;
  SYSTEMTIME st;
  if (!FileTimeToLocalFileTime(&time, &local)) return false;
  if (!FileTimeToSystemTime(&local, &st)) return false;
  // A FILETIME of 0 is 1 January 1601, the usual sign of a time not recorded: the value stays
  // cleared and the call still succeeds.
  if (st.wYear <= 1601) return true;
  out->year = static_cast<int16_t>(st.wYear);
  out->month = static_cast<uint8_t>(st.wMonth);
  out->day = static_cast<uint8_t>(st.wDay);
  out->hour = static_cast<int16_t>(st.wHour);
  out->minute = static_cast<uint8_t>(st.wMinute);
  out->second = static_cast<uint8_t>(st.wSecond);
  out->millisecond = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------
// ZFileInfo, ZDirSearch

void ZFileInfo::Reset() {
  creationTime = accessTime = writeTime = ZDateTime();
  name.Clear();
  shortName.Clear();
  extension.Clear();
  size = 0;
  executableType = 0;
  attributeLetters.Clear();
  attributes = 0;
  isDirectory = 0;
}

void ZFileInfo::Assign(const ZFileInfo& other) {
  if (&other == this) return;
  creationTime = other.creationTime;
  accessTime = other.accessTime;
  writeTime = other.writeTime;
  other.name.CopyTo(name);
  other.shortName.CopyTo(shortName);
  other.extension.CopyTo(extension);
  size = other.size;
  executableType = other.executableType;
  other.attributeLetters.CopyTo(attributeLetters);
  attributes = other.attributes;
  isDirectory = other.isDirectory;
}

// FindFirst already fills info, so detail has to be set before the body runs.
ZDirSearch::ZDirSearch(const ZStr& pattern, int detailLevel) : detail(detailLevel) {
  Reset();
  FindFirst(pattern);
}

ZDirSearch::~ZDirSearch() {
  if (open && findHandle && findHandle != INVALID_HANDLE_VALUE) FindClose(findHandle);
}

void ZDirSearch::Reset() {
  if (open && findHandle && findHandle != INVALID_HANDLE_VALUE) FindClose(findHandle);
  findHandle = nullptr;
  open = found = 0;
  info.Reset();
  language = GetTextLanguage();
}

bool ZDirSearch::FindFirst(const ZStr& pattern) {
  // Closes the earlier handle before findHandle is overwritten, which would leak it.
  if (open) Reset();
  // The folder part of the pattern, separators written as '/'.
  folder.Clear();
  ZFormatter parts = MakePathPartsFormatter(&pattern, kPathFolder);
  FormatPathParts(folder, parts, 0);
  if (folder.IsEmpty()) pattern.CopyTo(folder);
  Wide p(pattern);
  HANDLE h = FindFirstFileW(p.c(), &record);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) {
    open = found = 0;
    return false;
  }
  findHandle = h;
  open = found = 1;
  FillInfo();
  return true;
}

namespace {
// The program kind from the file's own header: MZ, then NE or PE at the offset it names.
uint16_t ExecutableType(const ZStr& path) {
  // Gives 0 when the file cannot be read or lacks MZ, 1 for MZ alone, 2 for NE, 3 for PE and 4 for
  // a console PE.
  ZFileB file;
  if (!file.Open(path, "r", "r")) return 0;
  uint8_t dos[64] = {};
  if (file.Read(dos, 64) != 64 || dos[0] != 'M' || dos[1] != 'Z') return 0;
  // Little-endian: bytes 80 00 00 00 give 0x80. The top byte is made unsigned first, as shifting
  // it as an int could reach the sign bit.
  uint32_t at = dos[60] | (dos[61] << 8) | (dos[62] << 16) | (static_cast<uint32_t>(dos[63]) << 24);
  uint8_t head[96] = {};
  // The bound keeps the offset positive once it is cast for Seek.
  if (at > 0x10000000 || file.Seek(static_cast<int32_t>(at), FILE_BEGIN) < 0) return 1;
  int32_t got = file.Read(head, sizeof head);
  if (got >= 2 && head[0] == 'N' && head[1] == 'E') return 2;
  if (got >= 94 && head[0] == 'P' && head[1] == 'E' && head[2] == 0 && head[3] == 0) {
    // The PE signature takes 4 bytes and the file header 20, so the optional header starts at 24
    // with the subsystem 68 bytes into it. The last byte read is 93, hence the test for 94.
    uint16_t subsystem = static_cast<uint16_t>(head[24 + 68] | (head[24 + 69] << 8));
    return subsystem == 3 ? 4 : 3;  // 3 is the console subsystem
  }
  return 1;
}
}  // namespace

// Level 0 fills the name and directory flag, level 1 adds what the search record holds, and level
// 2 adds the full path and opens each file to read its header.
void ZDirSearch::FillInfo() {
  info.Reset();
  PutWide(info.name, record.cFileName, 0);
  info.isDirectory = (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
  if (detail >= 1) {
    if (record.cAlternateFileName[0])
      PutWide(info.shortName, record.cAlternateFileName, 0);
    else
      info.name.CopyTo(info.shortName);
    if (!info.isDirectory) {
      ZFormatter ext = MakePathPartsFormatter(&info.name, kPathExt);
      FormatPathParts(info.extension, ext, 0);
      info.extension.MakeLower();
    }
    info.size = record.nFileSizeLow;
    FileTimeToDateTime(&info.creationTime, record.ftCreationTime);
    FileTimeToDateTime(&info.accessTime, record.ftLastAccessTime);
    FileTimeToDateTime(&info.writeTime, record.ftLastWriteTime);
    static const struct {
      DWORD attribute;
      char letter;
      int32_t flag;
    } kAttributes[] = {{FILE_ATTRIBUTE_READONLY, 'R', 1},
                       {FILE_ATTRIBUTE_HIDDEN, 'H', 2},
                       {FILE_ATTRIBUTE_SYSTEM, 'S', 4},
                       {FILE_ATTRIBUTE_ARCHIVE, 'A', 8}};
    // Letters and bits follow table order: a read-only file with the archive bit gives "RA" and 1
    // | 8 = 9.
    for (const auto& a : kAttributes) {
      if (record.dwFileAttributes & a.attribute) {
        info.attributeLetters.AppendChar(static_cast<uint8_t>(a.letter), kCodeAnsi);
        info.attributes |= a.flag;
      }
    }
  }
  if (detail >= 2) {
    fullPath.Clear();
    // A pattern without a folder part names the match itself.
    ZCodedChar last = ZStr::CharAt(folder, -1);
    if (IsPathSeparator(last.value, last.code)) folder.CopyTo(fullPath);
    info.name.AppendTo(fullPath);
    if (!info.isDirectory) info.executableType = ExecutableType(fullPath);
  }
}

// ---------------------------------------------------------------------------------------------
// Temporary files

bool CreateUniqueTempFile(ZStr& outPath, ZFile& file, const ZStr& prefix, int32_t* code) {
  // On success file stays open on the new, empty file, and the caller must close and delete it. On
  // failure outPath is empty. The reason goes to code, which may be null.
  int32_t result = kTempStarted;
  ZStr folder;
  FormatTempPath(folder, MakeTempPathFormatter(), 0);
  file.Close();
  outPath.Clear();
  bool ok = false;
  // Without the private temporary folder the name would be relative: nothing is made.
  if (folder.IsEmpty()) result = kTempCannotCreate;
  for (int attempt = 0; !folder.IsEmpty(); ++attempt) {
    if (attempt >= 30) {
      result = kTempNamesTaken;
      break;
    }
    LARGE_INTEGER ticks{};
    QueryPerformanceCounter(&ticks);
    uint32_t counter = g_tempCounter.fetch_add(1);
    // Several threads can fetch past 999 before one stores 0, so the name uses counter % 1000.
    if (counter >= 999) g_tempCounter.store(0);
    ZStr name;
    folder.CopyTo(name);
    name.AppendChar('~', kCodeAnsi);
    prefix.AppendTo(name);
    // Prefix "ab", thread 0x1A2C, ticks 0x5F3B and counter 12 give "~ab1A2C5F3BC.tmp".
    name.AppendFormatted(MakePrintfUIntFormatter("%X", GetCurrentThreadId()));
    name.AppendFormatted(MakePrintfUIntFormatter("%X", static_cast<uint32_t>(ticks.QuadPart)));
    name.AppendFormatted(MakePrintfUIntFormatter("%X", counter % 1000));
    name.PutText(".tmp", 1);
    // Created exclusively: an existing name, whoever made it, is never opened.
    if (file.Open(name, "x", "r")) {
      name.CopyTo(outPath);
      result = kTempCreated;
      ok = true;
      break;
    }
    // Only a taken name is worth another attempt; an error such as a denied folder would come back
    // each time.
    if (file.LastError() != ERROR_FILE_EXISTS && file.LastError() != ERROR_ALREADY_EXISTS) {
      result = kTempCannotCreate;
      break;
    }
  }
  if (code) *code = result;
  return ok;
}

ZTempFile::~ZTempFile() { Release(); }

void ZTempFile::Release() {
  // A path without ownership is forgotten but not deleted. Clearing both fields makes a second
  // call do nothing.
  if (owned && !path.IsEmpty()) DeleteFilePath(path);
  path.Clear();
  owned = 0;
}

bool ZTempFile::Create() {
  // Deletes the file of an earlier Create before path is reused, or its name would be lost.
  Release();
  ZFile file(kFileBufferedText);
  int32_t result = 0;
  if (!CreateUniqueTempFile(path, file, prefix, &result)) {
    code = result;
    path.Clear();
    return false;
  }
  // The check goes through the handle made above; the file is never reopened by its name.
  ZDateTime now;
  now.SetNow();
  ZStr text;
  text.SetFormatted(MakeDateTimeFormatter(&now));
  bool wrote = file.WriteText(text) == text.Length() && file.FlushBuffer();
  ZStr back;
  bool same = false;
  if (wrote) {
    // The position stands after the written text, so reading without this would find nothing to
    // compare.
    file.Rewind();
    file.ReadLine(back, true);
    same = ZStr::Equals(back, text);
  }
  // Closed on every path before the deletion below, since Windows normally refuses to delete a
  // file that is still open.
  bool closed = file.Close();
  if (wrote && same && closed) {
    code = 0;
    owned = 1;
    return true;
  }
  // A failed write or close reports the file's own error when it has one; text that reads back
  // differently has none and gives kTempCheckFailed.
  code = !wrote || !closed ? (file.LastError() ? file.LastError() : kTempCheckFailed) : kTempCheckFailed;
  DeleteFilePath(path);
  path.Clear();
  owned = 0;
  return false;
}

