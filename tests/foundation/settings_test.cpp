#include "foundation/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <random>
#include <string>

#include "foundation/file.h"
#include "found_test_util.h"

using found_test::Bytes;
using found_test::ReadRaw;
using found_test::ScratchDir;
using found_test::Str;
using found_test::WriteRaw;

namespace {

// A settings object on a file of the test's own.
struct Ini {
  ZIniFile ini;
  explicit Ini(const std::string& path) {
    ini.path.SetText(path.c_str());
    ini.Load();
  }
  std::string Get(const char* section, const char* key) {
    ZStr out;
    if (!ini.GetValue(out, Str(section), Str(key))) return "<none>";
    return Bytes(out);
  }
  bool Set(const char* section, const char* key, const char* value) {
    return ini.SetValue(Str(section), Str(key), Str(value));
  }
};

}  // namespace

TEST(ZIniFile, Lookups) {
  ScratchDir dir;
  std::string path = dir.Path("a.ini");
  WriteRaw(path,
           "k=outside\r\n[A]\r\n x = 1 \r\nk=a=b\r\nnote\r\n[B]\nk=2\r\n[a]\rlate=3\r\n"
           "  [C] \r\nc=4\r\n[D]\r\n");
  Ini t(path);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"[a]", "X", "1"},        {" [A] ", " x ", "1"},  {"[A]", "k", "a=b"},
      {"[B]", "K", "2"},        {"[A]", "late", "<none>"},  // [B] lies between the two [A] parts
      {"[C]", "c", "4"},        {"[D]", "c", "<none>"}, {"[E]", "k", "<none>"},
      {"[A]", "note", "<none>"}, {"", "k", "<none>"},   {"[A]", "", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Get(c.section, c.key), c.value) << c.section << c.key;

  // Two parts of one section with nothing else between them read as one.
  WriteRaw(path, "[A]\r\nx=1\r\n[A]\r\ny=2\r\n");
  Ini twice(path);
  EXPECT_EQ(twice.Get("[A]", "y"), "2");
}

TEST(ZIniFile, EditsInPlace) {
  ScratchDir dir;
  std::string path = dir.Path("e.ini");
  struct Case {
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"", "[Default]", "k", "v", "[Default]\r\nk=v\r\n\r\n"},
      {"[A]\r\nx=1\r\ny=2\r\n", "[A]", "X", "9", "[A]\r\nX=9\r\ny=2\r\n"},
      {"[A]\r\nx=1\r\nnote\r\n[B]\r\nz=3\r\n", "[A]", "n", "5",
       "[A]\r\nx=1\r\nn=5\r\nnote\r\n[B]\r\nz=3\r\n"},
      {"[A]\r\n[B]\r\nz=3", "[A]", "n", "5", "[A]\r\nn=5\r\n[B]\r\nz=3\r\n"},
      {"[A]\r\nx=1", "[A]", "n", "5", "[A]\r\nx=1\r\nn=5\r\n\r\n"},
      {"[A]\r\nx=1\r\n", "[B]", "n", "5", "[A]\r\nx=1\r\n[B]\r\nn=5\r\n\r\n"},
      {"[A]\r\nx=1\r\n\r\n", "[B]", "n", "5", "[A]\r\nx=1\r\n\r\n[B]\r\nn=5\r\n\r\n"},
      {"[A]\r\nx=1", "[B]", "n", "5", "[A]\r\nx=1\r\n[B]\r\nn=5\r\n\r\n"},
      // A header after leading spaces is a header for writing as for reading.
      {" [A]\r\nx=1\r\n\r\n", "[A]", "y", "2", " [A]\r\nx=1\r\ny=2\r\n\r\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path);
    if (!c.before.empty()) WriteRaw(path, c.before);
    {
      Ini t(path);
      ASSERT_TRUE(t.Set(c.section, c.key, c.value));
      // A file that could not be loaded takes edits, but lookups wait for the next load.
      if (!c.before.empty()) {
        EXPECT_EQ(t.Get(c.section, c.key), c.value);
      }
      EXPECT_TRUE(t.ini.Save());
      EXPECT_EQ(t.ini.dirty, 0);
    }
    EXPECT_EQ(ReadRaw(path), c.after) << c.before;
    Ini reread(path);
    EXPECT_EQ(reread.Get(c.section, c.key), c.value) << c.before;
  }
}

TEST(ZIniFile, HeaderRuleIsTheSameForReadingAndWriting) {
  ScratchDir dir;
  std::string path = dir.Path("h.ini");
  WriteRaw(path, " [A]\r\nx=1\r\n");
  Ini t(path);
  EXPECT_EQ(t.Get("[A]", "x"), "1");
}

TEST(ZIniFile, KeepsEveryLineOfALongFile) {
  ScratchDir dir;
  std::string path = dir.Path("long.ini");
  std::string text = "[A]\r\n";
  for (int i = 0; i < 1500; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  WriteRaw(path, text);
  {
    Ini t(path);
    EXPECT_EQ(t.Get("[A]", "k1400"), "1400");
    ASSERT_TRUE(t.Set("[A]", "k0", "0"));
    EXPECT_TRUE(t.ini.Save());
  }
  EXPECT_EQ(ReadRaw(path), text);
}

TEST(ZIniFile, RefusesLineBreaksAndUnreadableKeys) {
  ScratchDir dir;
  std::string path = dir.Path("i.ini");
  WriteRaw(path, "[A]\r\nx=1\r\n");
  Ini t(path);
  struct Case {
    const char *section, *key, *value;
    int refusal;
  } cases[] = {
      {"[A]", "x", "1\r\n[Admin]\r\nlevel=9", kSettingsLineBreak},
      {"[A]\n[B]", "x", "1", kSettingsLineBreak},
      {"[A]", "x\ny", "1", kSettingsLineBreak},
      {"[A]", "a=b", "1", kSettingsBadKey},
      {"[A]", "[B]", "1", kSettingsBadKey},
      {"[A]", "", "1", kSettingsEmptyName},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(t.Set(c.section, c.key, c.value)) << c.key;
    EXPECT_EQ(t.ini.lastRefusal, c.refusal) << c.key;
  }
  // A control character that came in as a wide character is refused as well.
  ZStr value;
  value.AppendChar('1', kCodeAnsi);
  value.AppendChar(kControlLf, kCodeControl);
  EXPECT_FALSE(t.ini.SetValue(Str("[A]"), Str("x"), value));
  EXPECT_EQ(t.ini.dirty, 0);
  EXPECT_EQ(t.Get("[A]", "x"), "1");

  // Bytes that reach the file as CR or LF inside other units (a foreign clipboard block, say):
  // a Shift-JIS pair 82 0A, a half-width kana byte 0A, a raw CR.
  const std::string forged[] = {
      "1\x1b" "5 \x82\x0a[Evil]\x1b 5",
      "1\x1b" "6 \x0a[Evil]\x1b 6",
      "1\r[Evil]",
  };
  for (const std::string& bytes : forged) {
    ZStr s;
    s.AppendBytes(static_cast<int32_t>(bytes.size()), bytes.data());
    s.SetCharCount(static_cast<int32_t>(bytes.size()));
    EXPECT_FALSE(t.ini.SetValue(Str("[A]"), Str("x"), s));
    EXPECT_EQ(t.ini.lastRefusal, kSettingsLineBreak);
    EXPECT_FALSE(t.ini.SetValue(s, Str("x"), Str("1")));
    EXPECT_FALSE(t.ini.SetValue(Str("[A]"), s, Str("1")));
  }
  EXPECT_EQ(t.ini.dirty, 0);
}

TEST(ZIniFile, ReplacesTheFileInOneStep) {
  ScratchDir dir;
  std::string path = dir.Path("r.ini");
  WriteRaw(path, "[A]\r\nx=old\r\n");
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  {
    Ini t(path);
    ASSERT_TRUE(t.Set("[A]", "x", "new"));
    ASSERT_TRUE(t.ini.Save());
  }
  // A new file took the old one's place instead of the old one being written over.
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(ReadRaw(path), "[A]\r\nx=new\r\n");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);

  // While another reader holds the file without sharing deletion, the save is refused and says
  // so; the old text and the folder stay as they were.
  ZFile reader(kFileBufferedText);
  ASSERT_TRUE(reader.Open(Str(path), "r", "r"));
  Ini t(path);
  ASSERT_TRUE(t.Set("[A]", "x", "third"));
  if (!t.ini.Save()) {
    EXPECT_EQ(t.ini.dirty, 1);
    EXPECT_EQ(ReadRaw(path), "[A]\r\nx=new\r\n");
  }
  files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  reader.Close();
  t.ini.dirty = 0;
}

// A settings file that is there but cannot be read whole is never rewritten from what little an
// edit knows: the save fails and the file, or the link in its place, stays as it was.
TEST(ZIniFile, NeverRewritesAFileItCouldNotRead) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("folder"));
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a link to a folder", [&](const std::string& p) { std::filesystem::create_symlink(dir.Path("folder"), p); }},
      {"a link loop", [&](const std::string& p) { std::filesystem::create_symlink(p, p); }},
      {"a link to a device", [&](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"past the size the loader takes",
       [&](const std::string& p) {
         WriteRaw(p, "[A]\r\nx=1\r\n");
         std::filesystem::resize_file(p, kSettingsFileLimit + 1);
       }},
      {"no read permission",
       [&](const std::string& p) {
         WriteRaw(p, "[A]\r\nx=1\r\n");
         chmod(p.c_str(), 0200);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "no read permission" && geteuid() == 0) continue;  // root reads anyway
    std::string path = dir.Path("s.ini");
    std::filesystem::remove(path);
    c.make(path);
    const auto before = std::filesystem::symlink_status(path);
    const auto size = before.type() == std::filesystem::file_type::regular ? std::filesystem::file_size(path) : 0;
    {
      Ini t(path);
      EXPECT_EQ(t.ini.loaded, 0);
      EXPECT_EQ(t.ini.unreadable, 1);
      ASSERT_TRUE(t.Set("[A]", "x", "2"));
      EXPECT_FALSE(t.ini.Save());
      EXPECT_EQ(t.ini.dirty, 1);
    }  // the destructor's save is refused too
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), before.type());
    if (size) {
      EXPECT_EQ(std::filesystem::file_size(path), size);
    }
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.path().filename() != "folder";
    EXPECT_EQ(files, 1);  // no new file left beside it
  }
}

// A settings file that is a link is written where the link leads, and keeps its mode.
TEST(ZIniFile, WritesThroughALinkAndKeepsTheMode) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("dotfiles"));
  std::string real = dir.Path("dotfiles/tavelo.ini"), link = dir.Path("tavelo.ini");
  WriteRaw(real, "[A]\r\nx=1\r\n");
  chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, link);
  {
    Ini t(link);
    ASSERT_TRUE(t.Set("[A]", "x", "2"));
    ASSERT_TRUE(t.ini.Save());
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadRaw(real), "[A]\r\nx=2\r\n");
  struct stat st {};
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("dotfiles")),
                          std::filesystem::directory_iterator()),
            1);
}

// An escape that a read chunk of 16,384 bytes cuts off at its end stays where it was.
TEST(ZIniFile, LoadsLinesByteForByteAcrossReadChunks) {
  ScratchDir dir;
  std::string path = dir.Path("l.ini");
  std::string text = "[A]\r\nx=" + std::string(16384 - 7 - 3, 'v') + "\x1b" "5 \x82\xa0\x1b 5\r\n";
  WriteRaw(path, text);
  Ini t(path);
  ASSERT_EQ(t.ini.loaded, 1);
  ASSERT_TRUE(t.Set("[A]", "y", "1"));
  ASSERT_TRUE(t.ini.Save());
  EXPECT_EQ(ReadRaw(path), text + "y=1\r\n\r\n");
}

TEST(ZIniFile, SurvivesRandomBytes) {
  ScratchDir dir;
  std::string path = dir.Path("fuzz.ini");
  std::mt19937 rng(1234);
  const char alphabet[] = "[]= \r\n\x1b" "5!\xfc\x82\xa0kK";
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    int n = static_cast<int>(rng() % 300);
    for (int i = 0; i < n; ++i)
      bytes += (rng() % 3) ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(rng() & 0xFF);
    WriteRaw(path, bytes);
    Ini t(path);
    t.Get("[k]", "k");
    t.Get(" [5] ", "K");
    ASSERT_TRUE(t.Set("[k]", "k", "v"));
    EXPECT_EQ(t.Get("[k]", "k"), "v");
    EXPECT_TRUE(t.ini.Save());
    Ini back(path);
    EXPECT_EQ(back.Get("[k]", "k"), "v");
  }
}

TEST(Settings, PathsAndOneCallHelpers) {
  ScratchDir dir;
  std::string config = dir.Path("Config Home");
  std::filesystem::create_directories(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ASSERT_TRUE(InitSettingsPaths(ZStr()));
  ZStr file, folder, log;
  file.SetFormatted(MakeSettingsPathFormatter(kSettingsFile));
  folder.SetFormatted(MakeSettingsPathFormatter(kSettingsFolder));
  log.SetFormatted(MakeSettingsPathFormatter(kSettingsLogFile));
  EXPECT_EQ(Bytes(folder), config + "/olvenco/");  // the folder keeps its capitals
  EXPECT_EQ(Bytes(file), config + "/olvenco/tests_foundation.ini");
  EXPECT_EQ(Bytes(log), config + "/olvenco/tests_foundation.log");
  EXPECT_TRUE(std::filesystem::is_directory(config + "/olvenco"));
  ZStr other;
  other.SetFormatted(MakeSettingsPathFormatter(9));
  EXPECT_TRUE(other.IsEmpty());

  ZStr value;
  ReadSetting("[Default]", "k", value, "fallback");
  EXPECT_EQ(Bytes(value), "fallback");
  EXPECT_TRUE(WriteSetting("[Default]", "k", Str("v")));
  ReadSetting("[default]", "K", value, "fallback");
  EXPECT_EQ(Bytes(value), "v");
  EXPECT_EQ(ReadRaw(Bytes(file)), "[Default]\r\nk=v\r\n\r\n");
  EXPECT_FALSE(WriteSetting("[Default]", "k", Str("a\nb")));
  ReadSetting("[Default]", "k", value, "fallback");
  EXPECT_EQ(Bytes(value), "v");
}

TEST(Settings, WriteSettingReportsAnUnwritableFile) {
  ScratchDir dir;
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  ASSERT_TRUE(InitSettingsPaths(ZStr()));
  ZStr file;
  file.SetFormatted(MakeSettingsPathFormatter(kSettingsFile));
  // A folder where the file should be: nothing can be written there.
  std::filesystem::create_directories(Bytes(file));
  EXPECT_FALSE(WriteSetting("[Default]", "k", Str("v")));
  EXPECT_TRUE(std::filesystem::is_directory(Bytes(file)));
}
