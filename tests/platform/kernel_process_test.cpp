// CreateProcessW and CommandLineToArgvW: the documented splitting of a command line, a program
// started with exactly the arguments its line spells (blanks, quotes, backslashes and a leading
// '-' included), its handle signalled with its exit code, and the refusals (a relative module,
// a missing one, a suspended start).
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel_test_util.h"
#include "platform/kernel/process.h"
#include "platform/kernel/utf.h"
#include "platform/win32.h"

namespace {

using kernel_test::W;
using tavelo::platform::SplitCommandLine;
using tavelo::platform::Utf16ToUtf8;

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  for (const std::u16string& a : SplitCommandLine(W(line))) out.push_back(Utf16ToUtf8(a));
  return out;
}

TEST(KernelProcess, CommandLineSplitting) {
  using V = std::vector<std::string>;
  const struct {
    const char* line;
    V args;
  } cases[] = {
      {"", V{}},
      {"prog", V{"prog"}},
      {"\"C:\\a b\\p.exe\" x", V{"C:\\a b\\p.exe", "x"}},
      {"prog a\\b", V{"prog", "a\\b"}},
      {"prog \"a b\" c", V{"prog", "a b", "c"}},
      {"prog a\\\\\\\"b", V{"prog", "a\\\"b"}},       // 2n + 1 backslashes and a quote
      {"prog \"a\\\\\" b", V{"prog", "a\\", "b"}},    // 2n backslashes close the quote
      {"prog a\"b c\"d", V{"prog", "ab cd"}},          // a quoted part inside an argument
      {"prog \"a\"\"b\"", V{"prog", "a\"b"}},          // "" inside quotes
      {"prog \"\"", V{"prog", ""}},
      {"prog\t  a  \t b ", V{"prog", "a", "b"}},
      {"prog \"unclosed arg", V{"prog", "unclosed arg"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.args) << c.line;
}

TEST(KernelProcess, CommandLineToArgvWGivesOneBlock) {
  int n = 0;
  LPWSTR* args = CommandLineToArgvW(reinterpret_cast<LPCWSTR>(u"p \"x y\" -z"), &n);
  ASSERT_NE(args, nullptr);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(Utf16ToUtf8(reinterpret_cast<const char16_t*>(args[1])), "x y");
  EXPECT_EQ(args[3], nullptr);
  EXPECT_EQ(LocalFree(args), nullptr);
  EXPECT_EQ(CommandLineToArgvW(reinterpret_cast<LPCWSTR>(u"p"), nullptr), nullptr);
}

class KernelProcessStart : public kernel_test::ScratchDir {
 protected:
  // A program that writes each argument it got on a line of its own, between brackets.
  std::string Recorder() {
    const std::string program = Path("recorder");
    WriteText("recorder", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + Path("args") +
                              "'\nexit 7\n");
    chmod(program.c_str(), 0755);
    return program;
  }
  // Starts it and waits for its end; its exit code.
  DWORD Run(const std::u16string* module, std::u16string line) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::u16string buffer = line;
    if (!CreateProcessW(module ? reinterpret_cast<LPCWSTR>(module->c_str()) : nullptr,
                        reinterpret_cast<LPWSTR>(buffer.data()), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
      return 0xFFFFFFFF;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_NE(pi.dwProcessId, 0u);
    return code;
  }
};

TEST_F(KernelProcessStart, ProgramGetsExactlyTheArgumentsOfItsLine) {
  const std::u16string program = W(Recorder());
  // What a caller quotes: a path with blanks, quotes, a backslash, a leading '-', ';' and '$'.
  std::u16string line = u"\"" + program + u"\" \"/d/my \\\"owl\\\" -Ljpn $(x);.tvcht\" -two\\\\ \"\"";
  EXPECT_EQ(Run(&program, line), 7u);
  EXPECT_EQ(ReadText("args"), "[/d/my \"owl\" -Ljpn $(x);.tvcht]\n[-two\\\\]\n[]\n");
  // Without an application name the line's first argument is the module.
  EXPECT_EQ(Run(nullptr, u"\"" + program + u"\" one"), 7u);
  EXPECT_EQ(ReadText("args"), "[one]\n");
}

TEST_F(KernelProcessStart, ModulesAreNeverSearchedFor) {
  Recorder();
  const std::u16string relative = u"recorder";
  EXPECT_EQ(Run(&relative, u"recorder x"), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Run(nullptr, u"sh -c true"), 0xFFFFFFFFu);
  const std::u16string missing = WPath("missing");
  EXPECT_EQ(Run(&missing, u"x"), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  const std::u16string folder = W(dir_);
  EXPECT_EQ(Run(&folder, u"x"), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A suspended start is not offered.
  const std::u16string program = W(Recorder());
  std::u16string line = u"x";
  PROCESS_INFORMATION pi{};
  EXPECT_FALSE(CreateProcessW(reinterpret_cast<LPCWSTR>(program.c_str()), reinterpret_cast<LPWSTR>(line.data()),
                              nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ReadText("args"), "<missing>");
}

}  // namespace
