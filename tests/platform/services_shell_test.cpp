// The shell: documents opened through the opener on PATH with the path as one argument, file
// information, and the desktop folder and allocator objects.
#include <unistd.h>

#include <cstring>

#include "platform/shell/spawn.h"
#include "services_test_util.h"

using namespace services_test;

// Runs each test from inside its own folder, so that relative names and relative PATH entries lead
// to files the test has made.
class Shell : public ServicesTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, because dir_ is used below.
    ServicesTest::SetUp();
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    cwd_ = buf;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // Goes back before the base fixture cleans up, so the process is not left standing in the
    // test's folder.
    ASSERT_EQ(chdir(cwd_.c_str()), 0);
    ServicesTest::TearDown();
  }
  // Waits for the started opener, so that its record can be read straight afterwards. The handle
  // is returned as a number because ShellExecute reports success as a value above 32 and errors as
  // smaller ones.
  intptr_t Open(const char* file, const char* directory = nullptr, const char* params = nullptr) {
    HINSTANCE h = ShellExecuteA(nullptr, "open", file, params, directory, SW_SHOWNORMAL);
    tavelo::platform::shell::WaitForStartedPrograms();
    return reinterpret_cast<intptr_t>(h);
  }
  std::string cwd_;
};

TEST_F(Shell, OpenPassesTheDocumentAsOneAbsoluteArgument) {
  FakeProgram("xdg-open", "opened");
  struct Case {
    const char* what;
    std::string file;       // as passed
    const char* directory;  // or null
    std::string expected;   // the one argument the opener sees
  };
  const std::string odd = "a b \"c\";d $(x) `y`.txt";
  WriteText(odd, "x");
  WriteText("readme_e.txt", "x");
  WriteText("-n.txt", "x");
  mkdir(Path("docs").c_str(), 0700);
  WriteText("docs/readme_j.txt", "x");
  // The file name "-n.txt" becomes an absolute path, so the opener cannot take it for an option.
  // In the last case the backslash turns into a slash and the path starts at the given folder.
  const Case cases[] = {
      {"spaces, quotes, a semicolon and shell syntax", Path(odd), nullptr, Path(odd)},
      {"relative to the current folder", "readme_e.txt", nullptr, Path("readme_e.txt")},
      {"a name like an option", "-n.txt", nullptr, Path("-n.txt")},
      {"relative to the given folder, with a backslash", "docs\\readme_j.txt", dir_.c_str(), Path("docs/readme_j.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(Open(c.file.c_str(), c.directory), 32);
    // The comparison with a list of one also fails if the path was split at its spaces.
    EXPECT_EQ(Lines("opened"), std::vector<std::string>{c.expected});
  }
  // The wide form does the same.
  HINSTANCE h = ShellExecuteW(nullptr, WTEXT("open"), reinterpret_cast<LPCWSTR>(W(Path(odd)).c_str()), nullptr, nullptr,
                              SW_SHOWNORMAL);
  tavelo::platform::shell::WaitForStartedPrograms();
  EXPECT_GT(reinterpret_cast<intptr_t>(h), 32);
  EXPECT_EQ(Lines("opened"), std::vector<std::string>{Path(odd)});
}

TEST_F(Shell, OpenFailures) {
  FakeProgram("xdg-open", "opened");
  WriteText("there.txt", "x");
  EXPECT_EQ(Open("missing.txt"), SE_ERR_FNF);
  // Here the folder is missing too, which has its own code, unlike a missing file in an existing
  // folder.
  EXPECT_EQ(Open("no-folder/missing.txt"), SE_ERR_PNF);
  EXPECT_EQ(ShellExecuteA(nullptr, "print", "there.txt", nullptr, nullptr, SW_SHOWNORMAL),
            reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC));
  EXPECT_LE(Open("there.txt", nullptr, "--evil"), 32);  // no parameter line reaches the opener
  // None of the four calls above may have started the opener.
  EXPECT_EQ(ReadText("opened"), "<missing>");
  // An opener only in the current folder (a relative PATH entry) is never run.
  unlink(Path("bin/xdg-open").c_str());
  FakeProgram("../xdg-open", "planted");
  setenv("PATH", (std::string(".:") + Path("bin")).c_str(), 1);
  // The leading ".." puts the planted program beside bin, in the current folder, so only the "."
  // entry of PATH could find it.
  EXPECT_EQ(Open("there.txt"), SE_ERR_NOASSOC);
  EXPECT_EQ(ReadText("planted"), "<missing>");
}

TEST_F(Shell, FileInformation) {
  // Executable headers: MZ, then PE (GUI with its subsystem version, or console) or NE.
  auto exe = [&](const std::string& name, const std::string& sig, uint16_t subsystem, uint8_t major, uint8_t minor) {
    std::string bytes(512, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    if (!sig.empty()) {
      // Offset 60 of the MZ header holds the position of the newer header, here 0x80.
      bytes[60] = static_cast<char>(0x80);
      std::memcpy(&bytes[0x80], sig.data(), sig.size());
      if (sig[0] == 'P') {
        // The optional header follows the 4-byte signature and the 20-byte file header, hence 24.
        // In it, the subsystem is at 68 and its version at 48 and 50.
        bytes[0x80 + 24 + 68] = static_cast<char>(subsystem);
        bytes[0x80 + 24 + 48] = static_cast<char>(major);
        bytes[0x80 + 24 + 50] = static_cast<char>(minor);
      } else {
        bytes[0x80 + 0x3F] = static_cast<char>(major);
        bytes[0x80 + 0x3E] = static_cast<char>(minor);
      }
    }
    WriteText(name, bytes);
  };
  // The length is given because the signature contains nulls, where a plain literal would end.
  exe("gui.exe", std::string("PE\0\0", 4), 2, 4, 0);
  exe("console.exe", std::string("PE\0\0", 4), 3, 6, 0);
  exe("old.exe", "NE", 0, 3, 10);
  exe("dos.com", "", 0, 0, 0);
  WriteText("text.txt", "hello");
  struct Case {
    const char* file;
    DWORD_PTR expected;
  };
  // The low word is the signature, the high word the version: "PE" with 4.0 gives 0x04004550, and
  // "NE" with 3.10 gives 0x030A454E. A console program has a zero high word although its header
  // says 6.0.
  const Case cases[] = {
      {"gui.exe", 0x04004550}, {"console.exe", 0x4550}, {"old.exe", 0x030A454E},
      {"dos.com", 0x5A4D},     {"text.txt", 0},         {"missing.exe", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(SHGetFileInfoA(Path(c.file).c_str(), 0, nullptr, 0, SHGFI_EXETYPE), c.expected);
  }
  SHFILEINFOA info;
  EXPECT_EQ(SHGetFileInfoA(Path("text.txt").c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME), 1u);
  EXPECT_STREQ(info.szDisplayName, "text.txt");
  EXPECT_EQ(SHGetFileInfoA(Path("missing.txt").c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
}

TEST(ShellObjects, DesktopFolderAndAllocatorCountReferences) {
  IShellFolder* folder = nullptr;
  ASSERT_EQ(SHGetDesktopFolder(&folder), S_OK);
  EXPECT_EQ(folder->AddRef(), 2u);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(folder->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // The query had added a third reference, and this gives it back.
  EXPECT_EQ(unknown->Release(), 2u);
  // Starts as a non-null value to show that the failed query clears it.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(folder->QueryInterface(IID_IDropTarget, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(folder->Release(), 1u);
  EXPECT_EQ(folder->Release(), 0u);  // freed (the leak checker would see it otherwise)

  IMalloc* malloc = nullptr;
  EXPECT_EQ(CoGetMalloc(0, &malloc), E_INVALIDARG);
  ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &malloc), S_OK);
  void* block = malloc->Alloc(10);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(malloc->GetSize(block), 10u);
  EXPECT_EQ(malloc->DidAlloc(block), 1);
  EXPECT_EQ(malloc->DidAlloc(nullptr), -1);
  // Realloc may move the block, so the old pointer must not be used afterwards.
  block = malloc->Realloc(block, 100);
  EXPECT_EQ(malloc->GetSize(block), 100u);
  malloc->Free(block);
  // The allocator is still referenced after the caller's release, unlike the folder above.
  EXPECT_GE(malloc->Release(), 1u);
}

// An empty or relative PATH entry names the current folder: a helper planted there is never run.
TEST_F(Shell, TheDocumentsHelperIsNeverTakenFromTheCurrentFolder) {
  mkdir(Path("planted").c_str(), 0700);
  mkdir(Path("rel").c_str(), 0700);
  // Leaves the file "ran" as a trace and answers with the planted folder, so a wrongly chosen
  // helper would show in both checks.
  const std::string script = "#!/bin/sh\n: > '" + Path("ran") + "'\necho '" + Path("planted") + "'\n";
  for (const char* place : {"xdg-user-dir", "rel/xdg-user-dir"}) {
    WriteText(place, script);
    chmod(Path(place).c_str(), 0755);
  }
  // An empty entry at the start, empty ones at the end, a relative folder and the dot.
  for (const std::string& path : {":" + Path("bin"), Path("bin") + "::", std::string("rel"), std::string(".")}) {
    SCOPED_TRACE(path);
    setenv("PATH", path.c_str(), 1);
    char folder[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PERSONAL, FALSE));
    EXPECT_EQ(std::string(folder), Path("home"));
    EXPECT_EQ(ReadText("ran"), "<missing>");
  }
}

// A helper's answer has one time limit in all, however it spends it.
TEST(ShellPrograms, AnAnswerHasOneTimeLimit) {
  namespace S = tavelo::platform::shell;
  // The first program never ends and keeps sending, so a limit that started again with each byte
  // would never run out. The second shows that the end of the output is not the end of the wait.
  const std::vector<std::string> slow[] = {
      {"/bin/sh", "-c", "while :; do printf a; sleep 0.05; done"},  // trickles, one byte at a time
      {"/bin/sh", "-c", "exec >/dev/null; sleep 5"},                // closes its output and stays
      {"/bin/sh", "-c", "sleep 5; :"},                               // says nothing
  };
  for (const auto& argv : slow) {
    SCOPED_TRACE(argv[2]);
    std::string out;
    EXPECT_EQ(S::RunAndCapture(argv, &out, 1 << 20, 200), -1);
  }
  std::string out;
  // A program that ends in time gives its exit status, and its output is kept even if that status
  // is not zero.
  EXPECT_EQ(S::RunAndCapture({"/bin/sh", "-c", "printf ok; exit 3"}, &out, 1 << 20, 5000), 3);
  EXPECT_EQ(out, "ok");
}
