// The registry key record and the chart file association, on the layer's per-user store in a
// scratch home: the keys and values read back, the XDG files they install, a second run that
// changes nothing, the exact root names, a program path with blanks, and stores that refuse
// to be written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "toolkit/file_association.h"
#include "ui_test_support.h"

namespace {

namespace T = tavelo::platform::testing;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The default value of a key under HKEY_CLASSES_ROOT.
std::string DefaultValue(const char* subkey) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer, type = 0;
  const LSTATUS status = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return "<no value>";
  if (type != REG_SZ || size == 0 || buffer[size - 1] != '\0') return "<not a string>";
  return std::string(buffer, size - 1);
}

class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : m_name(name) {
    const char* v = std::getenv(name);
    m_had = v != nullptr;
    if (v) m_value = v;
  }
  ~SavedVariable() {
    if (m_had) setenv(m_name, m_value.c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  const char* m_name;
  bool m_had = false;
  std::string m_value;
};

class FileAssociationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    T::Reset();
    m_dir = fs::temp_directory_path() / ("tavelo-assoc-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "home");
    setenv("HOME", (m_dir / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_dir / "home/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_dir / "home/data").c_str(), 1);
    // No helper program of the desktop runs from here.
    fs::create_directories(m_dir / "bin");
    setenv("PATH", (m_dir / "bin").c_str(), 1);
    // A program whose path has blanks in it, and a planted "my" in the way.
    fs::create_directories(m_dir / "my programs");
    m_program = (m_dir / "my programs" / "tavelo editor").string();
    MakeExecutable(m_program);
    MakeExecutable((m_dir / "my").string());
  }
  void TearDown() override {
    T::SetProgramStart("", {});
    std::error_code ec;
    fs::permissions(m_dir / "home/config/tavelo", fs::perms::owner_all, ec);
    fs::remove_all(m_dir, ec);
  }
  static void MakeExecutable(const std::string& path) {
    std::ofstream(path) << "#!/bin/sh\nexit 0\n";
    chmod(path.c_str(), 0755);
  }
  fs::path Data(const char* name) const { return m_dir / "home/data" / name; }
  fs::path Store() const { return m_dir / "home/config/tavelo"; }

  fs::path m_dir;
  std::string m_program;
  SavedVariable m_home{"HOME"}, m_config{"XDG_CONFIG_HOME"}, m_data{"XDG_DATA_HOME"}, m_path{"PATH"};
};

}  // namespace

TEST_F(FileAssociationTest, WritesTheFourKeysAndTheDesktopFiles) {
  ASSERT_TRUE(RegisterFileAssociation(ZStr(m_program.c_str()), ZStr("tvcht"), ZStr("Tavelo Chart")));
  EXPECT_EQ(DefaultValue(".tvcht"), "tvchtFile");
  EXPECT_EQ(DefaultValue("tvchtFile"), "Tavelo Chart");
  EXPECT_EQ(DefaultValue("tvchtFile\\DefaultIcon"), m_program + ",1");
  // The program quoted: its blanks can never make "my" the program.
  EXPECT_EQ(DefaultValue("tvchtFile\\shell\\open\\command"), "\"" + m_program + "\" \"%L\"");
  // Per user: the classes are kept under the current user's software key.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\.tvcht", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string mime = ReadFile(Data("mime/packages/tavelo-tvcht.xml"));
  EXPECT_NE(mime.find("*.tvcht"), std::string::npos) << mime;
  EXPECT_NE(mime.find("Tavelo Chart"), std::string::npos) << mime;
  const std::string desktop = ReadFile(Data("applications/tavelo-tvcht.desktop"));
  EXPECT_NE(desktop.find("Exec=\"" + m_program + "\" %f"), std::string::npos) << desktop;

  // A second run finds every key and replaces the values with the same ones.
  ASSERT_TRUE(RegisterFileAssociation(ZStr(m_program.c_str()), ZStr("tvcht"), ZStr("Tavelo Chart")));
  EXPECT_EQ(DefaultValue("tvchtFile\\shell\\open\\command"), "\"" + m_program + "\" \"%L\"");
  EXPECT_EQ(ReadFile(Data("applications/tavelo-tvcht.desktop")), desktop);
  EXPECT_EQ(ReadFile(Data("mime/packages/tavelo-tvcht.xml")), mime);
}

TEST_F(FileAssociationTest, AnEmptyProgramPathNamesTheRunningProgram) {
  T::SetProgramStart(m_program, {m_program});
  ASSERT_TRUE(RegisterFileAssociation(ZStr(), ZStr("tvcht"), ZStr("Tavelo Chart")));
  EXPECT_EQ(DefaultValue("tvchtFile\\DefaultIcon"), m_program + ",1");
  EXPECT_EQ(DefaultValue("tvchtFile\\shell\\open\\command"), "\"" + m_program + "\" \"%L\"");
}

TEST_F(FileAssociationTest, KeyRecordOpensOnlyUnderExactRootNames) {
  ZRegKey key;
  EXPECT_EQ(key.m_value.Capacity(), 320 + 32 - 320 % 32);
  EXPECT_FALSE(key.Open(ZStr("\\"), 'w', "hkey_classes_root"));
  EXPECT_EQ(key.Key(), nullptr);
  EXPECT_FALSE(key.WriteValue(ZStr()));
  EXPECT_FALSE(key.CreateSubkey(ZStr("x")));
  // The root itself, by the subkey of one backslash.
  ASSERT_TRUE(key.Open(ZStr("\\"), 'w', "HKEY_CURRENT_USER"));
  EXPECT_TRUE(key.CreateSubkey(ZStr("Software\\Olvenco")));
  ASSERT_TRUE(key.Open(ZStr("Software\\Olvenco"), 'w', "HKEY_CURRENT_USER"));
  EXPECT_TRUE(key.SetString(ZStr("value"), ZStr("Name")));
  EXPECT_EQ(key.m_valueSize, 6);
  // A key opened for reading takes no value; the Windows code is kept.
  ASSERT_TRUE(key.Open(ZStr("Software\\Olvenco"), 'r', "HKEY_CURRENT_USER"));
  EXPECT_EQ(key.LastError(), 0);
  EXPECT_FALSE(key.SetString(ZStr("other"), ZStr("Name")));
  EXPECT_EQ(key.LastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(key.Open(ZStr("Software\\Missing"), 'r', "HKEY_CURRENT_USER"));
  EXPECT_EQ(key.LastError(), ERROR_FILE_NOT_FOUND);
  // The association refuses the lower-case root the same way: nothing is written.
  EXPECT_FALSE(ZRegKey().Open(ZStr(".tvcht"), 'w', "hkey_classes_root"));
}

TEST_F(FileAssociationTest, AStoreThatCannotBeWrittenAnswersFalse) {
  // The writers' lock is a folder: no change can be made, by root neither.
  fs::create_directories(Store() / "registry.lock");
  EXPECT_FALSE(RegisterFileAssociation(ZStr(m_program.c_str()), ZStr("tvcht"), ZStr("Tavelo Chart")));
  EXPECT_EQ(DefaultValue(".tvcht"), "<no key>");
}

TEST_F(FileAssociationTest, AValueThatCannotBeWrittenAnswersFalse) {
  ASSERT_TRUE(RegisterFileAssociation(ZStr(m_program.c_str()), ZStr("tvcht"), ZStr("Old")));
  // Every key is there and opens; only the values cannot be replaced now.
  fs::remove(Store() / "registry.lock");
  fs::create_directories(Store() / "registry.lock");
  EXPECT_FALSE(RegisterFileAssociation(ZStr(m_program.c_str()), ZStr("tvcht"), ZStr("New")));
  EXPECT_EQ(DefaultValue("tvchtFile"), "Old");
}
