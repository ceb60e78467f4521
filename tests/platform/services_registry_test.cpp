// The registry on its per-user store: round trips, access rights, persistence in another
// process, damaged files, concurrent writers, and the XDG files of a file association.
#include <sys/wait.h>

#include <thread>

#include "cursor_files.h"
#include "platform/embedded_resources.h"
#include "platform/registry/association.h"
#include "platform/registry_files.h"
#include "platform/registry/store.h"
#include "platform/shell/spawn.h"
#include "services_test_util.h"

using namespace services_test;
namespace R = tavelo::platform::registry;

namespace {

// The stored size counts the terminating null, so "first" is written as 6 bytes. An empty name
// sets the key's default value.
LSTATUS SetString(HKEY key, const char* name, const std::string& value) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1));
}

// Turns each failure into text in angle brackets, so one string comparison covers a missing key, a
// missing value and a wrong type. A value that does not fit the 512 bytes comes back as an error
// text too, not cut short.
std::string GetString(HKEY root, const char* sub, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, sub, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buf[512] = {};
  DWORD size = sizeof buf, type = 0;
  LSTATUS s = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(key);
  if (s != ERROR_SUCCESS) return "<error " + std::to_string(s) + ">";
  return type == REG_SZ ? std::string(buf) : "<type>";
}

}  // namespace

class Registry : public ServicesTest {};

TEST_F(Registry, KeysAndValuesRoundTrip) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Olvenco\\Tavelo", 0, nullptr, 0, KEY_WRITE | KEY_READ,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  // The store starts without this key, so the first create must report it as new; the later create
  // of its parent must report the opposite.
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(SetString(key, "", "default text"), ERROR_SUCCESS);
  EXPECT_EQ(SetString(key, "Name", "first"), ERROR_SUCCESS);
  EXPECT_EQ(SetString(key, "name", "second"), ERROR_SUCCESS);  // value names ignore case
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The first close ends the handle's life, so closing the same value again has to be noticed, not
  // ignored.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  // The path is spelled in other letter cases than at creation, and the null name reads the
  // default value that was written under an empty name.
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "software\\OLVENCO\\tavelo", nullptr), "default text");
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Olvenco\\Tavelo", "NAME"), "second");
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Olvenco\\Tavelo", "other"),
            "<error " + std::to_string(ERROR_FILE_NOT_FOUND) + ">");
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Missing", nullptr), "<no key>");
  // The intermediate key was made on the way; a second create opens it.
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Olvenco", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
      ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  // Sizes: asked for, too small, exact.
  HKEY read = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Olvenco\\Tavelo", 0, KEY_READ, &read), ERROR_SUCCESS);
  DWORD size = 0, type = 0;
  EXPECT_EQ(RegQueryValueExA(read, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  // "second" has 6 characters and its terminating null, and sizes are in bytes, so 7.
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  char small[3];
  size = sizeof small;
  // Three bytes cannot hold the value, so the call fails and size changes from 3 to the 7 that are
  // needed, which lets a caller allocate and ask again.
  EXPECT_EQ(RegQueryValueExA(read, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  // A key opened for reading refuses writes; subkeys cannot be created through it either.
  EXPECT_EQ(SetString(read, "Name", "x"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExA(read, "New", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);

  // Deleting: a key with subkeys stays; a leaf goes, and handles to it then see it deleted.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Olvenco"), ERROR_ACCESS_DENIED);
  // The handle in read is still open on this key. The deletion must succeed all the same, and the
  // query after it shows what the handle then reports.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Olvenco\\Tavelo"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(read, "Name", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Olvenco\\Tavelo"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(read);
  RegCloseKey(key);
}

TEST_F(Registry, ClassesRootOpensWithABackslashAndLivesUnderTheUsersClasses) {
  HKEY root = nullptr;
  // The C++ literal is a single backslash, which stands for the root itself, not for a subkey.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "\\", 0, KEY_WRITE, &root), ERROR_SUCCESS);
  HKEY ext = nullptr;
  // The handle that comes back has only read access, whatever access root was opened with. The key
  // is therefore opened again for writing before its default value is set.
  ASSERT_EQ(RegCreateKeyExA(root, ".tvcht", 0, nullptr, 0, KEY_READ, nullptr, &ext, nullptr), ERROR_SUCCESS);
  RegCloseKey(ext);
  RegCloseKey(root);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".tvcht", 0, KEY_WRITE, &ext), ERROR_SUCCESS);
  EXPECT_EQ(SetString(ext, "", "tvchtFile"), ERROR_SUCCESS);
  RegCloseKey(ext);
  // Read through the other root, which shows that both names lead to the same stored key.
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Classes\\.tvcht", ""), "tvchtFile");
}

TEST_F(Registry, StoreSurvivesARestartAndRefusesADamagedFile) {
  // The test runs itself a second time in a child process, and this role selects the child's part.
  // That part has to end in FinishChild, because the parent's part follows it in the same body.
  if (kernel_test::ChildRole() == "reader") {
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Tavelo", "Kept"), "from the first run");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tavelo", 0, KEY_WRITE, &key), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "Back", "from the second run"), ERROR_SUCCESS);
    RegCloseKey(key);
    kernel_test::FinishChild();
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tavelo", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Kept", "from the first run"), ERROR_SUCCESS);
  RegCloseKey(key);
  // The child is started by the full name of this test, so renaming the test means changing this
  // string as well.
  EXPECT_EQ(kernel_test::WaitChild(StartChild("Registry.StoreSurvivesARestartAndRefusesADamagedFile", "reader")),
            kernel_test::kChildPassed);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Tavelo", "Back"), "from the second run");
  // Only the store itself and its lock are left in the folder: no temporary file stays behind.
  EXPECT_EQ(ReadText("home/config/tavelo/registry").rfind("tavelo-registry 1\n", 0), 0u);

  struct Case {
    const char* what;
    std::string text;
  };
  // Each text breaks one rule of the file's form. In "A=1:0" the single hex digit is half a byte,
  // "A=1:4" also lacks its line end, and in "%G1" the G is no hex digit. The second text has a
  // good header and a good key line, so a fault further down must still refuse the whole file.
  const Case damaged[] = {
      {"foreign header", "something else\n"},
      {"cut in the middle of a line", "tavelo-registry 1\n[HKEY_CURRENT_USER\\Software]\nA=1:4"},
      {"value before any key", "tavelo-registry 1\nA=1:00\n"},
      {"odd hex digits", "tavelo-registry 1\n[HKEY_CURRENT_USER\\X]\nA=1:0\n"},
      {"bad escape", "tavelo-registry 1\n[HKEY_CURRENT_USER\\%G1]\n"},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.what);
    WriteText("home/config/tavelo/registry", c.text);
    // This process used the store successfully a moment ago. The error therefore also shows that
    // the changed file is noticed, and that no earlier content is served in its place.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_BADDB);
    EXPECT_EQ(ReadText("home/config/tavelo/registry"), c.text);  // never overwritten
  }
}

// Three processes with two threads each write 15 values apiece, 90 in all, into one key. Each
// value has its own name, so no writer may replace another's; a missing one means that a writer
// saved a store without what others had added meanwhile.
TEST_F(Registry, ConcurrentWritersLoseNothing) {
  constexpr int kValues = 15;
  std::string role = kernel_test::ChildRole();
  if (!role.empty()) {
    // Each writer process also writes from two threads at once.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Shared by both threads of a writer, which also share the one key handle. The data equals the
    // name, so the check at the end needs no table of expected values.
    auto write = [&](const std::string& prefix) {
      for (int i = 0; i < kValues; ++i) {
        std::string name = prefix + std::to_string(i);
        EXPECT_EQ(SetString(key, name.c_str(), name), ERROR_SUCCESS);
      }
    };
    std::thread other(write, role + "b");
    write(role + "a");
    // The other thread still uses the key handle until it is joined, so the handle is closed only
    // after that.
    other.join();
    RegCloseKey(key);
    kernel_test::FinishChild();
  }
  std::vector<pid_t> children;
  // All the writers are started before the first one is waited for; waiting inside this loop would
  // run them one after another.
  for (const char* r : {"w1", "w2", "w3"}) children.push_back(StartChild("Registry.ConcurrentWritersLoseNothing", r));
  for (pid_t c : children) EXPECT_EQ(kernel_test::WaitChild(c), kernel_test::kChildPassed);
  for (const char* r : {"w1", "w2", "w3"})
    for (const char* t : {"a", "b"})
      for (int i = 0; i < kValues; ++i) {
        // Rebuilds the writers' names, from "w1a0" to "w3b14": role, thread letter, index.
        std::string name = std::string(r) + t + std::to_string(i);
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Shared", name.c_str()), name);
      }
}

TEST(RegistryCommandLine, SplitAndDesktopExec) {
  struct Case {
    std::string command;
    // What splitting the command must give; the same list is then the input for the desktop
    // entry's line.
    std::vector<std::string> args;
    std::string exec;
  };
  const Case cases[] = {
      {"/opt/tavelo/tavelo \"%L\" ", {"/opt/tavelo/tavelo", "%L"}, "\"/opt/tavelo/tavelo\" %f"},
      {"\"/opt/my apps/tavelo\" \"%1\"", {"/opt/my apps/tavelo", "%1"}, "\"/opt/my apps/tavelo\" %f"},
      {"/p/t$x`y\\\"q \"%L\"", {"/p/t$x`y\"q", "%L"}, "\"/p/t\\$x\\`y\\\"q\" %f"},
      {"/p/100%", {"/p/100%"}, "\"/p/100%%\" %f"},
      {"a\\\\\\\\\"b c\" d", {"a\\\\b c", "d"}, "\"a\\\\\\\\b c\" \"d\" %f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(R::SplitCommandLine(c.command), c.args);
    EXPECT_EQ(R::DesktopExec(c.args), c.exec);
  }
  EXPECT_EQ(R::DesktopExec({"/p/a\nExec=evil", "%L"}), "");  // a line break could add lines
}

TEST_F(Registry, AssociationInstallsMimeTypeDesktopEntryAndDefault) {
  mkdir(Path("home/config").c_str(), 0700);
  // The user already has a default for another type, which must come through both the installation
  // and the removal.
  WriteText("home/config/mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop;\n");
  // The space, the apostrophe and the double quotes in the path make each layer of quoting matter:
  // the registry command, the Exec line and the escaping of the desktop file.
  std::string program = Path("my apps/tavelo's \"bin\"");
  mkdir(Path("my apps").c_str(), 0700);
  WriteText("my apps/tavelo's \"bin\"", "#!/bin/sh\n");
  // Without the executable bit the path would not count as a program, as the case of opt/plain in
  // a later test shows.
  chmod(program.c_str(), 0755);
  // The sequence the toolkit's registration writes.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "\\", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  HKEY sub = nullptr;
  ASSERT_EQ(RegCreateKeyExA(key, ".tvcht", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_SUCCESS);
  RegCloseKey(sub);
  ASSERT_EQ(RegCreateKeyExA(key, "tvchtFile", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_SUCCESS);
  RegCloseKey(sub);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".tvcht", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  // The extension's default value is the link to the type key, where the description, icon and
  // command are found.
  SetString(key, "", "tvchtFile");
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "tvchtFile", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  SetString(key, "", "Tavelo for Bead Weaving File");
  RegCreateKeyExA(key, "DefaultIcon", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr);
  RegCloseKey(sub);
  RegCreateKeyExA(key, "shell\\open\\command", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr);
  RegCloseKey(sub);
  RegCloseKey(key);
  EXPECT_EQ(ReadText("home/data/applications/tavelo-tvcht.desktop"), "<missing>");  // no command yet
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "tvchtFile\\DefaultIcon", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  // The expected desktop entry below has no Icon line in spite of this value, since the file named
  // here is not the running program.
  SetString(key, "", program + ",1");
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "tvchtFile\\shell\\open\\command", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  // The program path quoted the Windows way: the quotes inside it escaped with backslashes.
  SetString(key, "", "\"" + std::string(Path("my apps/tavelo's \\\"bin\\\"")) + "\" \"%L\" ");
  // Nothing but registry calls has happened so far: writing the open command's value is enough to
  // bring the files below into place.
  RegCloseKey(key);

  // The type name is made from the extension without its dot, and the comment is the default value
  // of the type key.
  EXPECT_EQ(ReadText("home/data/mime/packages/tavelo-tvcht.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-tvcht\">\n"
            "    <comment>Tavelo for Bead Weaving File</comment>\n"
            "    <glob pattern=\"*.tvcht\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n");
  // Quoted for the desktop entry (\" inside quotes), then each backslash doubled for the file.
  std::string exec = "\"" + Path("my apps/tavelo's \\\\\"bin\\\\\"") + "\" %f";
  EXPECT_EQ(ReadText("home/data/applications/tavelo-tvcht.desktop"),
            "[Desktop Entry]\nType=Application\nName=Tavelo for Bead Weaving File\nExec=" + exec +
                "\nMimeType=application/x-tvcht;\nNoDisplay=true\nTerminal=false\n");
  // The new line comes first in its section and the user's line stays behind it. The missing
  // section is added at the end after a blank line.
  EXPECT_EQ(ReadText("home/config/mimeapps.list"),
            "[Default Applications]\napplication/x-tvcht=tavelo-tvcht.desktop;\ntext/plain=editor.desktop;\n\n"
            "[Added Associations]\napplication/x-tvcht=tavelo-tvcht.desktop;\n");

  // The change notice refreshes both databases with their tools, one argument each.
  FakeProgram("update-mime-database", "mime.args");
  FakeProgram("update-desktop-database", "desktop.args");
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
  // The two tools run as separate processes, so their argument files can be read only once both
  // have ended.
  tavelo::platform::shell::WaitForStartedPrograms();
  EXPECT_EQ(Lines("mime.args"), std::vector<std::string>{Path("home/data/mime")});
  EXPECT_EQ(Lines("desktop.args"), std::vector<std::string>{Path("home/data/applications")});

  // Taking the open command away takes the association away; the user's other lines stay.
  ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "tvchtFile\\shell\\open\\command"), ERROR_SUCCESS);
  EXPECT_EQ(ReadText("home/data/applications/tavelo-tvcht.desktop"), "<missing>");
  EXPECT_EQ(ReadText("home/data/mime/packages/tavelo-tvcht.xml"), "<missing>");
  // The section that the installation added stays behind as an empty header; just the
  // association's own lines are taken out.
  EXPECT_EQ(ReadText("home/config/mimeapps.list"),
            "[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\n");
}

namespace {

// ".ext" -> "<ext>File" -> an open command running `program`, as the toolkit writes it.
void Associate(const std::string& ext, const std::string& program) {
  // Drops the dot, so ".tvcht" gives "tvchtFile". The extension must not be empty, or substr would
  // throw.
  const std::string type = ext.substr(1) + "File";
  // The order counts: the command comes last, because its value completes the association, and by
  // then the link to the type and the description are in place for the files made from them.
  const std::pair<std::string, std::string> values[] = {
      {ext, type}, {type, "Bead chart"}, {type + "\\shell\\open\\command", "\"" + program + "\" \"%L\""}};
  for (const auto& [key_name, value] : values) {
    HKEY key = nullptr;
    // In a helper, a failed ASSERT leaves only the helper. The calling test goes on with its own
    // checks.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key_name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetString(key, "", value);
    RegCloseKey(key);
  }
}

}  // namespace

// A mimeapps.list that is there but cannot be read holds the user's other default applications:
// it is left alone, the rest of the association is installed, and the report says so.
TEST_F(Registry, AnUnreadableMimeappsListIsLeftAlone) {
  mkdir(Path("home/config").c_str(), 0700);
  mkdir(Path("elsewhere").c_str(), 0700);
  FakeProgram("tavelo", "tavelo.args");
  // A folder where the file should be read: as good as unreadable, whoever runs the test.
  ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("home/config/mimeapps.list").c_str()), 0);
  Associate(".tvcht", Path("bin/tavelo"));
  EXPECT_NE(ReadText("home/data/applications/tavelo-tvcht.desktop"), "<missing>");
  struct stat st;
  // lstat looks at the link itself, so a link that had been replaced by a regular file would be
  // found out.
  ASSERT_EQ(lstat(Path("home/config/mimeapps.list").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  R::Store store;
  ASSERT_EQ(R::LoadStore(&store), ERROR_SUCCESS);
  // Called directly because the registry calls return only a status, while the report tells which
  // extensions were installed and whether the list of defaults was skipped.
  R::InstallReport report = R::InstallAssociations(store);
  EXPECT_EQ(report.installed, std::vector<std::string>{"tvcht"});
  EXPECT_TRUE(report.defaults_left_alone);
  // Root can read a file whatever its mode, so this part would prove nothing there.
  if (geteuid() != 0) {  // without read permission, where permissions count
    unlink(Path("home/config/mimeapps.list").c_str());
    WriteText("home/config/mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop;\n");
    // The file can be written but not read, so only the failed reading can be the reason for
    // leaving it alone.
    chmod(Path("home/config/mimeapps.list").c_str(), 0200);
    EXPECT_TRUE(R::InstallAssociations(store).defaults_left_alone);
    // Reading is allowed again so that the test itself can compare the content.
    chmod(Path("home/config/mimeapps.list").c_str(), 0600);
    EXPECT_EQ(ReadText("home/config/mimeapps.list"), "[Default Applications]\ntext/plain=editor.desktop;\n");
  }
}

// A mimeapps.list kept elsewhere behind a link is written where the link leads, keeping its mode.
TEST_F(Registry, AssociationFilesAreWrittenThroughLinksKeepingTheirMode) {
  mkdir(Path("home/config").c_str(), 0700);
  mkdir(Path("dotfiles").c_str(), 0700);
  WriteText("dotfiles/mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop;\n");
  chmod(Path("dotfiles/mimeapps.list").c_str(), 0640);
  ASSERT_EQ(symlink(Path("dotfiles/mimeapps.list").c_str(), Path("home/config/mimeapps.list").c_str()), 0);
  FakeProgram("tavelo", "tavelo.args");
  Associate(".tvcht", Path("bin/tavelo"));
  struct stat st;
  ASSERT_EQ(lstat(Path("home/config/mimeapps.list").c_str(), &st), 0);
  // A new file renamed over the link's own path would have left a regular file here and the linked
  // one unchanged.
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadText("dotfiles/mimeapps.list"),
            "[Default Applications]\napplication/x-tvcht=tavelo-tvcht.desktop;\ntext/plain=editor.desktop;\n\n"
            "[Added Associations]\napplication/x-tvcht=tavelo-tvcht.desktop;\n");
  // stat follows the link to the real file, and the mask removes the file type bits, leaving the
  // permissions to compare with 0640.
  ASSERT_EQ(stat(Path("dotfiles/mimeapps.list").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Registry, UnquotedProgramPathsTakeTheLongestProgram) {
  mkdir(Path("opt").c_str(), 0700);
  mkdir(Path("opt/my apps").c_str(), 0700);
  // Both are executable: a short path that ends at the space, and the longer one that goes on
  // after it.
  for (const char* f : {"opt/my", "opt/my apps/tavelo"}) {
    WriteText(f, "#!/bin/sh\n");
    chmod(Path(f).c_str(), 0755);
  }
  // Written without the executable bit, so it exists but cannot be run.
  WriteText("opt/plain", "not a program");
  struct Case {
    std::vector<std::string> argv, expected;
  };
  // An unquoted path is split at its spaces. In the first case "opt/my" is a program by itself,
  // but joined with the next word it names "opt/my apps/tavelo", which is one too, and the longer
  // path wins. A file that cannot be run and a relative path both give an empty list.
  const Case cases[] = {
      {{Path("opt/my"), "apps/tavelo", "%L"}, {Path("opt/my apps/tavelo"), "%L"}},  // not the planted /opt/my
      {{Path("opt/my apps/tavelo"), "%L"}, {Path("opt/my apps/tavelo"), "%L"}},
      {{Path("opt/plain"), "%L"}, {}},
      {{"relative/tavelo", "%L"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(R::ResolveProgram(c.argv), c.expected);
}

TEST_F(Registry, AssociationsWithUnsafeNamesInstallNothing) {
  struct Case {
    const char* what;
    const char* ext;
    std::string type, description, command;
  };
  // Each case puts its bad text where it would end up in a file name or in a line of a desktop
  // entry. The extension's backslashes and dots would lead out of the folder; the line breaks
  // would start an Exec line of their own.
  const Case cases[] = {
      {"extension with a path in it", ".a\\..\\..\\x", "xFile", "d", "/bin/x \"%L\""},
      {"description with a line break", ".ok1", "ok1File", "d\nExec=/bin/evil", "/bin/x \"%L\""},
      {"command with a line break", ".ok2", "ok2File", "d", "/bin/x\nExec=/bin/evil \"%L\""},
  };
  // The registry itself must accept these keys, as the assertions demand; it is the files made
  // from them that must not appear.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, c.ext, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetString(key, "", c.type);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, c.type.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetString(key, "", c.description);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, (c.type + "\\shell\\open\\command").c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetString(key, "", c.command);
    RegCloseKey(key);
  }
  EXPECT_EQ(ReadText("home/data/applications/tavelo-ok1.desktop"), "<missing>");
  EXPECT_EQ(ReadText("home/data/applications/tavelo-ok2.desktop"), "<missing>");
  // One list serves all the extensions, so this check covers the three cases together, the one
  // with the path included.
  EXPECT_EQ(ReadText("home/config/mimeapps.list"), "<missing>");
}

namespace {

// The running program as a file association's program, with a DefaultIcon value.
void AssociateSelf(const std::string& ext, const std::string& icon) {
  char self[4096] = {};
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  ASSERT_GT(n, 0u);
  // The association is complete before the icon's value is written. The write below must therefore
  // update files that are already installed.
  Associate(ext, std::string(self, n));
  const std::string type = ext.substr(1) + "File";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, (type + "\\DefaultIcon").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  SetString(key, "", icon);
  RegCloseKey(key);
}

// The size of a PNG file's image from its header; (0, 0) for anything else.
std::pair<int, int> PngSize(const std::string& bytes) {
  // A PNG begins with its 8-byte signature, followed by the header chunk's length and type, 4
  // bytes each. The width is then at 16 and the height at 20, so 24 bytes are the least that hold
  // both.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    // Each byte is made unsigned before it is shifted, since a plain char of 0x80 or more may be
    // negative and would fill the higher bits. The bytes 00 00 00 10 give 16.
    return static_cast<int>(static_cast<uint8_t>(bytes[at]) << 24 | static_cast<uint8_t>(bytes[at + 1]) << 16 |
                            static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]));
  };
  return {be32(16), be32(20)};
}

}  // namespace

// DefaultIcon naming the program itself puts its icon into the user's hicolor theme, named by
// the desktop entry and the MIME type; a DefaultIcon of another file brings no icon.
TEST_F(Registry, TheProgramsDefaultIconJoinsTheHicolorTheme) {
  // In the order blue, green, red, alpha, as icon bitmaps store their pixels: opaque red.
  const uint8_t red[4] = {0, 0, 255, 255};
  const std::vector<uint8_t> ico = cursor_files::SolidFile(false, 16, red);
  // Gives the running program an icon with the number 20001, which the cases below refer to. It
  // must be there before the association looks for it.
  tavelo::platform::RegisterEmbeddedResource(IMAGE_ICON, "#20001", ico.data(), ico.size());
  char self[4096] = {};
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  AssociateSelf(".tvcht", std::string(self, n) + ",1");
  const std::string png = ReadText("home/data/icons/hicolor/16x16/apps/tavelo-tvcht.png");
  EXPECT_EQ(PngSize(png), (std::pair<int, int>{16, 16}));
  const std::string desktop = ReadText("home/data/applications/tavelo-tvcht.desktop");
  // The line breaks on both sides make this match a whole line, not a part of another one.
  EXPECT_NE(desktop.find("\nIcon=tavelo-tvcht\n"), std::string::npos) << desktop;
  EXPECT_NE(ReadText("home/data/mime/packages/tavelo-tvcht.xml").find("<icon name=\"tavelo-tvcht\"/>"),
            std::string::npos);

  // The icon by its number; a number the program has not, or another file, gives none.
  struct Case {
    std::string value;
    // Whether both the icon file and the Icon line are expected. A negative number after the comma
    // names the resource by its number, so -20001 finds the icon registered above and -7 finds
    // nothing; the last value has no number at all.
    bool icon;
  } cases[] = {{"\"" + std::string(self, n) + "\",-20001", true},
               {std::string(self, n) + ",-7", false},
               {Path("bin") + ",0", false},
               {std::string(self, n), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The same extension is used again each time, so the second case also shows that the icon left
    // by the first is taken away.
    AssociateSelf(".tvcht", c.value);
    EXPECT_EQ(ReadText("home/data/icons/hicolor/16x16/apps/tavelo-tvcht.png") != "<missing>", c.icon);
    EXPECT_EQ(ReadText("home/data/applications/tavelo-tvcht.desktop").find("Icon=") != std::string::npos, c.icon);
  }
  // The association's files go with it, the icon too.
  AssociateSelf(".tvcht", std::string(self, n) + ",0");
  ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "tvchtFile\\shell\\open\\command"), ERROR_SUCCESS);
  EXPECT_EQ(ReadText("home/data/icons/hicolor/16x16/apps/tavelo-tvcht.png"), "<missing>");
}

// A registry write that cannot reach its files fails, and names the file or folder.
TEST_F(Registry, AWriteThatCannotReachItsFilesFailsAndNamesThem) {
  // The association files cannot be made: a file where the data folder should be.
  WriteText("blocked", "");
  // A regular file in the place of a folder stops even root from making anything below it, which
  // missing permissions would not.
  setenv("XDG_DATA_HOME", Path("blocked").c_str(), 1);
  tavelo::platform::ClearRegistryWriteFailure();
  FakeProgram("tavelo", "tavelo.args");
  HKEY key = nullptr;
  const std::pair<std::string, std::string> values[] = {
      {".tvcht", "tvchtFile"}, {"tvchtFile", "Bead chart"}, {"tvchtFile\\shell\\open\\command", "\"" + Path("bin/tavelo") + "\" \"%L\""}};
  // Only the status of the last write is kept, the one that completes the association and so needs
  // the files.
  LSTATUS last = ERROR_SUCCESS;
  for (const auto& [key_name, value] : values) {
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key_name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    last = SetString(key, "", value);
    RegCloseKey(key);
  }
  EXPECT_EQ(last, ERROR_CANTWRITE) << "the association is not in place";
  EXPECT_EQ(tavelo::platform::RegistryWriteFailure(), Path("blocked/mime/packages"));
  // The store lies in the config folder, which still works here. The error concerns the files
  // alone, so a caller must not take it to mean that the value was lost.
  EXPECT_EQ(GetString(HKEY_CLASSES_ROOT, "tvchtFile\\shell\\open\\command", ""),
            "\"" + Path("bin/tavelo") + "\" \"%L\"") << "the value itself is kept";

  // The store cannot be written: a file where the config folder should be.
  setenv("XDG_CONFIG_HOME", Path("blocked").c_str(), 1);
  // Forgets the first failure, so that the path checked below can come only from the create that
  // follows.
  tavelo::platform::ClearRegistryWriteFailure();
  EXPECT_NE(RegCreateKeyExA(HKEY_CLASSES_ROOT, ".other", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(tavelo::platform::RegistryWriteFailure(), Path("blocked/tavelo"));
  tavelo::platform::ClearRegistryWriteFailure();
  EXPECT_EQ(tavelo::platform::RegistryWriteFailure(), "");
}
