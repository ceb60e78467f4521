// The running executable: its module handle, its path (/proc/self/exe) and its command line.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/errors.h"
#include "platform/kernel/file_util.h"
#include "platform/kernel/utf.h"

namespace tavelo::platform {
namespace {

// The module handle of the executable: the classic image base, never a real address.
const HMODULE kExecutableModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));

// What a test says the program was started as (testing.h); empty: the process's own.
std::string g_programPathForTesting;

// Returns an empty string when the link cannot be read; the GetModuleFileName functions turn that
// into an error from errno.
std::string ExecutablePath() {
  if (!g_programPathForTesting.empty()) return g_programPathForTesting;
  std::string path(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    // readlink neither terminates the text nor reports truncation, so a result that fills the
    // buffer may be cut. A 256-byte path fills the first buffer and is read again with 512.
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Quotes one argument so that the Windows command-line rules read it back unchanged: quotes
// around arguments with blanks or quotes, backslashes doubled before a quote.
void AppendArgument(std::u16string& line, std::u16string_view arg) {
  if (!line.empty()) line += u' ';
  // An empty argument has to be quoted too, or it would vanish between the blanks when the line is
  // split.
  if (!arg.empty() && arg.find_first_of(u" \t\n\v\"") == std::u16string_view::npos) {
    line += arg;
    return;
  }
  line += u'"';
  size_t backslashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Doubling keeps the backslashes literal and the extra one escapes the quote: a\"b, with one
    // backslash, is written with three.
    if (c == u'"') line.append(backslashes * 2 + 1, u'\\');
    else line.append(backslashes, u'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, u'\\');
  line += u'"';
}

struct CommandLines {
  std::u16string wide;
  std::string narrow;
};

// The quoted line of the arguments (UTF-8), and its ANSI form.
CommandLines MakeCommandLines(const std::vector<std::string>& args) {
  CommandLines l;
  for (const std::string& arg : args) AppendArgument(l.wide, Utf8ToUtf16(arg));
  // The explicit length leaves the terminator out of the count; std::string keeps its own. An
  // empty line skips the call, which rejects a zero length.
  int size = l.wide.empty() ? 0
                            : WideCharToMultiByte(CP_ACP, 0, l.wide.data(), static_cast<int>(l.wide.size()),
                                                  nullptr, 0, nullptr, nullptr);
  if (size > 0) {
    l.narrow.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, l.wide.data(), static_cast<int>(l.wide.size()), l.narrow.data(), size,
                        nullptr, nullptr);
  }
  return l;
}

CommandLines* g_commandLinesForTesting = nullptr;

// The process's own lines are built once, on first use, and never freed, so the pointers handed
// out by GetCommandLineA and GetCommandLineW stay valid until exit.
CommandLines& GetCommandLines() {
  if (g_commandLinesForTesting) return *g_commandLinesForTesting;
  static CommandLines* lines = [] {
    std::string raw;
    int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      char buffer[4096];
      ssize_t n;
      while ((n = read(fd, buffer, sizeof(buffer))) > 0) raw.append(buffer, static_cast<size_t>(n));
      close(fd);
    }
    std::vector<std::string> args;
    size_t start = 0;
    // Each argument ends with a null, so two nulls in a row yield an empty argument: "a\0\0b\0"
    // gives a, an empty one and b.
    while (start < raw.size()) {
      size_t end = raw.find('\0', start);
      if (end == std::string::npos) end = raw.size();
      args.push_back(raw.substr(start, end - start));
      start = end + 1;
    }
    return new CommandLines(MakeCommandLines(args));
  }();
  return *lines;
}

bool IsOwnModule(HMODULE module) { return !module || module == kExecutableModule; }

// Compares with the file name alone, so a full path does not match. Only ASCII letters ignore
// case; other characters must be identical.
bool IsOwnName(std::u16string_view name) {
  std::u16string base = PathToWide(BaseName(ExecutablePath()));
  if (name.size() != base.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    if (up(name[i]) != up(base[i])) return false;
  }
  return true;
}

// The Win32 truncation rule of GetModuleFileName: as much as fits with a terminator, the size
// returned and ERROR_INSUFFICIENT_BUFFER.
template <class C>
DWORD CopyTruncated(std::basic_string_view<C> text, C* buffer, DWORD size) {
  if (!buffer || size == 0) return FailWith(ERROR_INSUFFICIENT_BUFFER, 0u);
  // Strictly less, to leave room for the terminator: five characters need a size of 6. With size
  // 5, four are copied and 5 is returned.
  if (text.size() < size) {
    std::memcpy(buffer, text.data(), text.size() * sizeof(C));
    buffer[text.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(text.size());
  }
  std::memcpy(buffer, text.data(), (size - 1) * sizeof(C));
  buffer[size - 1] = 0;
  return FailWith(ERROR_INSUFFICIENT_BUFFER, size);
}

}  // namespace

namespace testing {

// An empty path or empty args brings back the process's own value. Replacing the lines frees the
// previous test ones, so pointers obtained from them must no longer be used.
void SetProgramStart(const std::string& program_path, const std::vector<std::string>& args) {
  g_programPathForTesting = program_path;
  delete g_commandLinesForTesting;
  g_commandLinesForTesting = args.empty() ? nullptr : new CommandLines(MakeCommandLines(args));
}

}  // namespace testing
}  // namespace tavelo::platform

using namespace tavelo::platform;

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
  if (!lpModuleName || IsOwnName(std::u16string_view(lpModuleName, WideLength(lpModuleName))))
    return kExecutableModule;
  return FailWith<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (!lpModuleName) return kExecutableModule;
  int n = MultiByteToWideChar(CP_ACP, 0, lpModuleName, -1, nullptr, 0);
  if (n <= 0) return FailWith<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
  // The length of -1 makes n include the terminator, so the buffer needs no extra room.
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, lpModuleName, -1, wide.data(), n);
  return GetModuleHandleW(wide.c_str());
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  if (!IsOwnModule(hModule)) return FailWith(ERROR_MOD_NOT_FOUND, 0u);
  std::string path = ExecutablePath();
  // Must come right after ExecutablePath, while errno still holds the readlink failure.
  if (path.empty()) return FailWithErrno(0u);
  std::u16string wide = PathToWide(path);
  return CopyTruncated<WCHAR>(wide, lpFilename, nSize);
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (!IsOwnModule(hModule)) return FailWith(ERROR_MOD_NOT_FOUND, 0u);
  std::string path = ExecutablePath();
  if (path.empty()) return FailWithErrno(0u);
  // A path the ANSI code page cannot spell would name another file: fail instead.
  std::string narrow = NarrowForAnsi(PathToWide(path));
  if (narrow.empty()) return FailWith(ERROR_NO_UNICODE_TRANSLATION, 0u);
  return CopyTruncated<CHAR>(narrow, lpFilename, nSize);
}

// Hands out the shared buffer itself, so a caller's changes show up in later calls.
LPSTR WINAPI GetCommandLineA(void) { return GetCommandLines().narrow.data(); }

LPWSTR WINAPI GetCommandLineW(void) { return GetCommandLines().wide.data(); }

// Skips atexit handlers, static destructors and stdio flushing. A parent using waitpid sees only
// the low eight bits, so 256 reads as 0.
VOID WINAPI ExitProcess(UINT uExitCode) { std::_Exit(static_cast<int>(uExitCode)); }
