/*
 * Runs the path and temporary file helpers against the real file system and compares the bytes,
 * flags and codes they give back. Text cases go through a table and a ZStr; cases that need files
 * build them in a ScratchDir, which cleans up when the test ends. Some checks build on earlier
 * ones in the same test, as when a copy is made, refused a second time, read and then deleted. One
 * test changes TMPDIR for the whole process and must put it back before the next test runs.
 */
#include "foundation/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "found_test_util.h"

using found_test::Bytes;
using found_test::ReadRaw;
using found_test::ScratchDir;
using found_test::Str;
using found_test::WriteRaw;

TEST(Paths, Parts) {
  // The parts are bit flags and can be joined: kPathBase | kPathExt gives "rose.tvcht". Only the
  // last dot starts the extension, so "a.b.c" splits into "a.b" and ".c", and ".hidden" has an
  // empty base.
  struct Case {
    const char* path;
    int parts;
    const char* out;
  } cases[] = {
      {"/home/u/My.Charts/rose.tvcht", kPathFolder, "/home/u/My.Charts/"},
      {"/home/u/My.Charts/rose.tvcht", kPathBase, "rose"},
      {"/home/u/My.Charts/rose.tvcht", kPathExt, ".tvcht"},
      {"/home/u/My.Charts/rose.tvcht", kPathBase | kPathExt, "rose.tvcht"},
      {"/home/u/My.Charts/rose.tvcht", kPathAll, "/home/u/My.Charts/rose.tvcht"},
      {"/home/u/My.Charts/rose.tvcht", kPathDrive, ""},
      // A dot in a folder name is no extension.
      {"/home/u/My.Charts/rose", kPathExt, ""},
      {"/home/u/My.Charts/rose", kPathBase, "rose"},
      // Backslashes are read as separators and written as '/'.
      {"charts\\old\\a.b.c", kPathFolder, "charts/old/"},
      {"charts\\old\\a.b.c", kPathBase, "a.b"},
      {"charts\\old\\a.b.c", kPathExt, ".c"},
      {"noext", kPathBase, "noext"},
      {".hidden", kPathBase, ""},
      {"", kPathAll, ""},
  };
  for (const Case& c : cases) {
    ZStr path = Str(c.path), out;
    out.SetFormatted(MakePathPartsFormatter(&path, c.parts));
    EXPECT_EQ(Bytes(out), c.out) << c.path << " parts " << c.parts;
  }
}

TEST(Paths, SanitizeAndTrailingSeparator) {
  ZStr out;
  SanitizeFileName(out, Str("a:b/c?.txt"));
  EXPECT_EQ(Bytes(out), "a_b_c_.txt");
  // Each of the first eleven characters turns into one underscore, while '=' and '.' stay, so the
  // length remains 13.
  SanitizeFileName(out, Str("\"*,/:;<>?\\|=."));
  EXPECT_EQ(Bytes(out), "___________=.");

  // An empty path stays empty, since an added separator would turn it into the root folder. A
  // backslash at the end already counts as a separator, but the one that gets added is '/'.
  struct Case {
    const char *in, *out;
  } cases[] = {{"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}, {"a\\", "a\\"}};
  for (const Case& c : cases) {
    ZStr s = Str(c.in);
    EnsureTrailingBackslash(s);
    EXPECT_EQ(Bytes(s), c.out);
  }
}

TEST(Paths, DirectoriesAndSearch) {
  ScratchDir dir;
  // Neither "one" nor "two.d" exists yet, so the call has to make the parents too.
  std::string deep = dir.Path("one/two.d/three");
  EXPECT_TRUE(CreateDirectoryPath(Str(deep)));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(CreateDirectoryPath(Str(deep)));  // already there
  EXPECT_TRUE(CreateDirectoryPath(Str(dir.Path("four/five/"))));  // a trailing separator is fine
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("four/five")));
  WriteRaw(dir.Path("file"), "x");
  // "file" is a regular file, so no folder can be made below it.
  EXPECT_FALSE(CreateDirectoryPath(Str(dir.Path("file/sub"))));

  EXPECT_TRUE(PathExists(Str(deep)));
  EXPECT_FALSE(PathExists(Str(dir.Path("nothing"))));
  EXPECT_FALSE(PathExists(ZStr()));

  WriteRaw(dir.Path("one/b.TXT"), "12345");
  WriteRaw(dir.Path("one/a.txt"), "1");
  ZDirSearch search(Str(dir.Path("one/b.*")), 2);
  ASSERT_TRUE(search.Found());
  EXPECT_EQ(Bytes(search.info.name), "b.TXT");
  // The extension comes back in lower case, while the name keeps the case it has on disk.
  EXPECT_EQ(Bytes(search.info.extension), ".txt");
  EXPECT_EQ(search.info.size, 5u);
  EXPECT_EQ(search.info.isDirectory, 0);
  EXPECT_EQ(Bytes(search.fullPath), dir.Path("one/b.TXT"));
  EXPECT_GT(search.info.writeTime.year, 2000);

  ZDirSearch folder(Str(dir.Path("one")), 1);
  ASSERT_TRUE(folder.Found());
  EXPECT_EQ(Bytes(folder.info.name), "one");
  EXPECT_EQ(folder.info.isDirectory, 1);
  EXPECT_TRUE(folder.info.extension.IsEmpty());

  EXPECT_TRUE(CopyFileNoReplace(Str(dir.Path("one/a.txt")), Str(dir.Path("copy.txt"))));
  // The target exists by now, so the copy is refused. Reading "1" and not "12345" afterwards shows
  // that the first copy was left alone.
  EXPECT_FALSE(CopyFileNoReplace(Str(dir.Path("one/b.TXT")), Str(dir.Path("copy.txt"))));
  EXPECT_EQ(ReadRaw(dir.Path("copy.txt")), "1");
  EXPECT_TRUE(DeleteFilePath(Str(dir.Path("copy.txt"))));
  // The file is already gone, and deleting a missing file counts as a failure.
  EXPECT_FALSE(DeleteFilePath(Str(dir.Path("copy.txt"))));
}

TEST(Paths, ProgramAndTemporaryFolders) {
  ZStr module, folder, temp;
  module.SetFormatted(MakeModulePathFormatter(kPathBase));
  // This is the name of the test program itself, so renaming the build target breaks the check.
  EXPECT_EQ(Bytes(module), "tests_foundation");
  folder.SetFormatted(MakeModulePathFormatter(kPathDrive | kPathFolder));
  EXPECT_EQ(Bytes(folder).back(), '/');
  temp.SetFormatted(MakeTempPathFormatter());
  ASSERT_FALSE(temp.IsEmpty());
  EXPECT_EQ(Bytes(temp).back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(Bytes(temp)));
}

TEST(TempFiles, UniqueExclusiveAndPrivate) {
  std::set<std::string> names;
  for (int i = 0; i < 40; ++i) {
    ZStr path;
    ZFile file(kFileBufferedText);
    int32_t code = 99;
    ASSERT_TRUE(CreateUniqueTempFile(path, file, Str("t"), &code));
    EXPECT_EQ(code, kTempCreated);
    // The file comes back open: it is used through this handle, never reopened by name.
    EXPECT_TRUE(file.IsOpen());
    std::string name = Bytes(path);
    // insert() reports false for a name seen before. Each file is deleted at the end of its round,
    // so names have to differ even from those that are free again.
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_NE(name.find("/~t"), std::string::npos);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    auto perms = std::filesystem::status(name).permissions();
    // Masking leaves just the group and other bits: mode 0600 passes, 0640 would not.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    file.Close();
    EXPECT_TRUE(DeleteFilePath(path));
  }

  std::string kept;
  {
    ZTempFile t;
    ASSERT_TRUE(t.Create());
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.owned, 1);
    kept = Bytes(t.path);
    EXPECT_EQ(ReadRaw(kept).size(), 19u);  // the check text "YYYY/MM/DD hh:mm:ss"
    // Release deletes the file and empties the path, after which the same object can create
    // another. That second file is left for the destructor, checked after the block.
    t.Release();
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_TRUE(t.path.IsEmpty());
    ASSERT_TRUE(t.Create());
    kept = Bytes(t.path);
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TempFiles, NoneWithoutThePrivateFolder) {
  // TMPDIR names a file: no private folder can be made under it, and no file is made in the
  // current folder instead.
  ScratchDir dir;
  const std::string blocker = dir.Path("not-a-folder");
  std::ofstream(blocker) << "x";
  const char* old = std::getenv("TMPDIR");
  // The text is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", blocker.c_str(), 1);
  // The entries of the current folder are counted before and after, so a file dropped there as a
  // fallback would show up.
  const auto before = std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
  ZStr path;
  ZFile file(kFileBufferedText);
  int32_t code = 0;
  EXPECT_FALSE(CreateUniqueTempFile(path, file, Str("t"), &code));
  EXPECT_EQ(code, kTempCannotCreate);
  EXPECT_TRUE(path.IsEmpty());
  ZTempFile t;
  EXPECT_FALSE(t.Create());
  EXPECT_EQ(t.code, kTempCannotCreate);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), before);
  // Later ScratchDir objects ask temp_directory_path(), which reads TMPDIR and throws if it names
  // something other than a folder.
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(Paths, ExecutableTypeFromTheFileHeader) {
  ScratchDir dir;
  // Builds the smallest header the cases need: "MZ", the offset of the new header and, if a
  // signature is given, that signature with its subsystem. With a null signature the offset still
  // points at 0x80, where there are only zeros.
  auto image = [](const char* signature, uint16_t subsystem) {
    std::string b(256, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    b[60] = static_cast<char>(0x80);  // the new header at 0x80
    if (signature) {
      // The count is fixed at 4 because the signature ends in zero bytes, which a string copy
      // would drop.
      std::memcpy(&b[0x80], signature, 4);
      // The subsystem field lies 68 bytes into the optional header, which follows the 4 signature
      // bytes and the 20 byte file header. That is index 220, inside the 256 bytes; the high byte
      // stays zero.
      b[0x80 + 24 + 68] = static_cast<char>(subsystem & 0xFF);
    }
    return b;
  };
  // A PE file of subsystem 2 gives type 3 and one of subsystem 3 gives type 4. NE gives 2, a bare
  // MZ header 1, and a file without MZ 0.
  struct Case {
    std::string bytes;
    uint16_t type;
  } cases[] = {
      {image("PE\0\0", 2), 3}, {image("PE\0\0", 3), 4}, {image("NE\0\0", 0), 2},
      {image(nullptr, 0), 1},   {"plain text file", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = dir.Path("prog" + std::to_string(n++) + ".exe");
    WriteRaw(path, c.bytes);
    ZDirSearch search(Str(path), 2);
    ASSERT_TRUE(search.Found());
    // n has already moved on, so a failure in the first case prints 1.
    EXPECT_EQ(search.info.executableType, c.type) << n;
  }
}
