// The file history in a settings file of its own: loading, saving, adding, and the labels and
// help texts of its menu items.
#include <string>

#include "app_descriptions.h"
#include "toolkit/file_history.h"
#include "toolkit/menu.h"
#include "toolkit_test_util.h"
#include "ui_test_support.h"

using namespace toolkit_test;

namespace {

class FileHistoryTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RemoveSettingsFile();
    menu.ParseDescription(Str(app_descriptions::kMainMenu));
    menu.InitMenuBar();
    history.menu = &menu;
    history.maxCount = 5;
    history.paths.ResetCapacity(5);
  }
  static void Store(const char* key, const char* value) { ASSERT_TRUE(WriteSetting("[FileHist]", key, ZStr(value))); }
  // The paths of the slots joined by '|'.
  std::string Slots() {
    std::string s;
    for (int i = 1; i <= 5; ++i) {
      ZArrayCursor c;
      c.Seek(i, &history.paths);
      ZStr text;
      c.CopyText(text);
      s += (i > 1 ? "|" : "") + StrToUtf8(text);
    }
    return s;
  }
  std::string Keys() {
    std::string s;
    for (int i = 1; i <= 6; ++i) s += (i > 1 ? "|" : "") + ReadSettingText("[FileHist]", ("File_0" + std::to_string(i)).c_str());
    return s;
  }
  void Add(const char* path) { history.AddPath(Str(path)); }
  std::string Label(int id) {
    ZStr label;
    if (menu.QueryItem(1, 10, id, &label) != 1) return "<none>";
    return Readable(label);
  }
  std::string Help(int id) {
    ZStr help;
    menu.QueryItem(1, 11, id, &help);
    return Readable(help);
  }
  // The shown state of the history's items: 22050, 22051, 22061 ... 22065.
  std::string Shown() {
    std::string s;
    for (int id : {22050, 22051, 22061, 22062, 22063, 22064, 22065}) s += std::to_string(menu.QueryItem(1, 3, id, nullptr));
    return s;
  }

  ZMenu menu;
  ZFileHistory history;
};

TEST_F(FileHistoryTest, LoadSkipsEmptyKeysAndSaveCompacts) {
  Store("File_01", "");
  Store("File_02", "/a/b.tvcht");
  Store("File_04", "/c/d.tvcht");
  history.Load();
  EXPECT_EQ(Slots(), "/a/b.tvcht|/c/d.tvcht|||");
  history.Save();
  // The keys after the last path are emptied: none of the old values stays behind.
  EXPECT_EQ(Keys(), "/a/b.tvcht|/c/d.tvcht||||<none>");
  history.Load();
  EXPECT_EQ(Slots(), "/a/b.tvcht|/c/d.tvcht|||");
}

TEST_F(FileHistoryTest, AddingMovesSwapsAndDrops) {
  for (const char* p : {"/A", "/B", "/C", "/D"}) Add(p);
  EXPECT_EQ(Slots(), "/D|/C|/B|/A|");
  // A path found in slot 3 trades places with slot 1 only.
  Add("/B");
  EXPECT_EQ(Slots(), "/B|/C|/D|/A|");
  // A path that is first already changes nothing, but is saved again.
  RemoveSettingsFile();
  Add("/B");
  EXPECT_EQ(Slots(), "/B|/C|/D|/A|");
  EXPECT_EQ(Keys(), "/B|/C|/D|/A||<none>");
  Add("/E");
  Add("/F");
  EXPECT_EQ(Slots(), "/F|/E|/B|/C|/D");
  // Case counts; empty paths and paths holding line breaks do nothing.
  Add("/f");
  EXPECT_EQ(Slots(), "/f|/F|/E|/B|/C");
  Add("");
  Add("/x\ny");
  Add("/x\rFile_01=/evil");
  EXPECT_EQ(Slots(), "/f|/F|/E|/B|/C");
  history.Load();
  EXPECT_EQ(Slots(), "/f|/F|/E|/B|/C");
}

TEST_F(FileHistoryTest, TheMenuShowsWhatIsListed) {
  history.Load();
  history.UpdateMenu();
  EXPECT_EQ(Shown(), "0000000");
  Add("/home/ann/charts/rose.tvcht");
  Add("/home/ann/charts/a-much-longer-name.tvcht");
  EXPECT_EQ(Shown(), "1111000");
  EXPECT_EQ(Label(22061), "{u+}1{u-} /.../a-much-longer-name.tvcht");
  EXPECT_EQ(Help(22061), "/home/ann/charts/a-much-longer-name.tvcht");
  EXPECT_EQ(Label(22062), "{u+}2{u-} /home/ann/charts/rose.tvcht");
  // Exactly 30 characters are shown whole, 31 are shortened.
  Add("/123456789/123456789/123456789");
  EXPECT_EQ(Label(22061), "{u+}1{u-} /123456789/123456789/123456789");
  Add("/123456789/123456789/12345678/x");
  EXPECT_EQ(Label(22061), "{u+}1{u-} /.../x");
  // Blanks around a path do not count; a '&' in a path is shown as it is.
  Add("  /tmp/R&D.tvcht ");
  EXPECT_EQ(Label(22061), "{u+}1{u-} /tmp/R&D.tvcht");
  history.Clear();
  EXPECT_EQ(Shown(), "0000000");
  EXPECT_EQ(Keys(), "|||||<none>");
}

TEST_F(FileHistoryTest, CommandPaths) {
  Add("/one");
  Add("/two");
  ZStr out("stale");
  EXPECT_TRUE(history.GetCommandPath(out, 22061));
  EXPECT_EQ(StrToUtf8(out), "/two");
  EXPECT_TRUE(history.GetCommandPath(out, 22062));
  EXPECT_EQ(StrToUtf8(out), "/one");
  EXPECT_FALSE(history.GetCommandPath(out, 22063));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(history.GetCommandPath(out, 22066));
  EXPECT_FALSE(history.GetCommandPath(out, 22060));
}

TEST(ArrayCursor, SeekAndCopy) {
  ZArray<ZStr> strings;
  strings.ResetCapacity(3);
  ZStr two("two");
  strings.SetAt(2, &two);
  ZArrayCursor c;
  ZStr out("x");
  for (int at : {0, 1, 4}) {
    c.Seek(at, &strings);
    EXPECT_EQ(c.element, nullptr) << at;
    c.CopyText(out);
    EXPECT_TRUE(out.IsEmpty());
  }
  c.Seek(2, &strings);
  c.CopyText(out);
  EXPECT_EQ(StrToUtf8(out), "two");
  EXPECT_EQ(c.index, 2);
}

}  // namespace
