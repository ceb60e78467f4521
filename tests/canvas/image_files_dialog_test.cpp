// The image open and save dialogs through the file dialogs' test queue, with the settings in
// the test's own folder: filters, preselected entries, the entry-to-type map, the remembered
// folders and types, and names without an extension.
#include <unistd.h>

#include <filesystem>

#include "foundation/settings.h"
#include "image_files_test_util.h"
#include "platform/comdlg/testing.h"
#include "platform/kernel/code_pages.h"

namespace {

namespace dt = tavelo::platform::comdlg::testing;
using namespace image_files_test;

class Owner : public ZWin {
 public:
  Owner() {
    SetKind(kKindTopLevel);
    SetLayoutRect(0, 0, 99, 99);
  }
};

class ImageFileDialogs : public ui_test::UiTest {
 protected:
  void SetUp() override {
    // The code page is read when the display starts: a Japanese test sets it first.
    if (japanese) setenv("TAVELO_ACP", "932", 1);
    tavelo::platform::ResetAcpForTesting();
    ResetUiLanguageCache();
    UiTest::SetUp();
    InitSettingsPaths(ZStr());
    std::filesystem::remove(ui_test::SettingsFolder() + "/olvenco/tests_canvas.ini");
    dt::ResetFileDialogs();
    ASSERT_TRUE(owner.CreateDefault(nullptr, 0));
    folder = kit_test::ScratchFolder() + "/dialogs";
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    unsetenv("TAVELO_ACP");
    tavelo::platform::ResetAcpForTesting();
    ResetUiLanguageCache();
    UiTest::TearDown();
  }
  static std::string Setting(const char* key) {
    ZStr value;
    ReadSetting("[Default]", key, value, "(none)");
    return StrToUtf8(value);
  }
  static std::u16string Entry(size_t n) { return dt::FileDialogs().back().filter_descriptions.at(n - 1); }
  bool japanese = false;
  Owner owner;
  std::string folder;
};

class JapaneseImageFileDialogs : public ImageFileDialogs {
 public:
  JapaneseImageFileDialogs() { japanese = true; }
};

TEST_F(ImageFileDialogs, ImportOffersEveryTypeAndRemembersTheChoice) {
  ZImageIoRequest request(&owner);
  dt::QueueFileDialogAnswer({{folder + "/flower.PNG"}, 4, 0});
  ASSERT_TRUE(request.ChooseImportFile(ZStr()));
  const dt::FileDialogRecord& shown = dt::FileDialogs().back();
  EXPECT_FALSE(shown.save);
  ASSERT_EQ(shown.filter_descriptions.size(), 11u);
  EXPECT_EQ(Entry(1), u"Image Files(*.bmp;*.jpg;*.png;*.gif;*.tif;*.ico;*.tga;*.pcx;*.jp2)");
  EXPECT_EQ(Entry(2), u"Bitmap (*.bmp)");
  EXPECT_EQ(Entry(10), u"Jpeg-2000 (*.jp2)");
  EXPECT_EQ(Entry(11), u"All file(*.*)");
  EXPECT_EQ(shown.filter_index, 1);
  EXPECT_EQ(shown.folder, std::filesystem::current_path().string());  // "./"
  EXPECT_EQ(StrToUtf8(request.path), folder + "/flower.PNG");
  EXPECT_EQ(request.fileType, kImageTypePng);  // the extension in lower case
  EXPECT_EQ(Setting("DIB_LastImportFormat"), "3");
  EXPECT_EQ(Setting("DIB_LastImportFilterIndex"), "4");
  EXPECT_EQ(Setting("DIB_LastImportDir"), folder + "/");

  // The next dialog opens where the last one ended, on its filter.
  ZStr path;
  int32_t type = 0;
  dt::QueueFileDialogAnswer({{folder + "/scan.tiff"}, 0, 0});
  ASSERT_TRUE(RunImageImportDialog(&owner, ZStr(), path, &type));
  EXPECT_EQ(dt::FileDialogs().back().folder, folder);
  EXPECT_EQ(dt::FileDialogs().back().filter_index, 4);
  EXPECT_EQ(type, kImageTypeTiff);
  // Cancelled: false, nothing remembered.
  dt::QueueFileDialogAnswer({{}, 0, 0});
  EXPECT_FALSE(RunImageImportDialog(&owner, Path(folder), path, &type));
  EXPECT_EQ(Setting("DIB_LastImportFormat"), "5");
}

TEST_F(JapaneseImageFileDialogs, FilterTexts) {
  ZStr path;
  int32_t type = 0;
  dt::QueueFileDialogAnswer({{}, 0, 0});
  EXPECT_FALSE(RunImageImportDialog(&owner, ZStr(), path, &type));
  EXPECT_EQ(Entry(1), u"画像ファイル(*.bmp;*.jpg;*.png;*.gif;*.tif;*.ico;*.tga;*.pcx;*.jp2)");
  EXPECT_EQ(Entry(2), u"ビットマップ (*.bmp)");
  EXPECT_EQ(Entry(7), u"アイコン (*.ico)");
  EXPECT_EQ(Entry(3), u"Jpeg (*.jpg)");
  EXPECT_EQ(Entry(11), u"すべてのファイル(*.*)");
}

TEST_F(ImageFileDialogs, ExportMapsTheChosenEntryToItsOwnType) {
  // 24 bits: no GIF, so the fourth entry is TIFF; JPEG preselected; no extension typed.
  ZImageIoRequest request(&owner);
  dt::QueueFileDialogAnswer({{folder + "/chart"}, 4, 0});
  ASSERT_TRUE(request.ChooseExportFile(ZStr("chart")));
  const dt::FileDialogRecord& shown = dt::FileDialogs().back();
  EXPECT_TRUE(shown.save);
  EXPECT_EQ(shown.name, "chart");
  EXPECT_EQ(shown.filter_descriptions,
            (std::vector<std::u16string>{u"Bitmap (*.bmp)", u"Jpeg (*.jpg)", u"PNG (*.png)", u"TIFF (*.tif)",
                                         u"Icon (*.ico)", u"TGA (*.tga)", u"PCX (*.pcx)", u"Jpeg-2000 (*.jp2)"}));
  EXPECT_EQ(shown.filter_index, 2);
  EXPECT_EQ(request.fileType, kImageTypeTiff);
  EXPECT_EQ(StrToUtf8(request.path), folder + "/chart.tif");
  EXPECT_EQ(Setting("DIB_LastExportFormat"), "5");
  EXPECT_EQ(Setting("DIB_LastExportDir"), folder + "/");

  // 8 bits: GIF is the fourth entry; the remembered TIFF is preselected at its own entry.
  request.bitsPerPixel = 8;
  dt::QueueFileDialogAnswer({{folder + "/chart"}, 4, 0});
  ASSERT_TRUE(request.ChooseExportFile(ZStr()));
  EXPECT_EQ(Entry(4), u"GIF (*.gif)");
  EXPECT_EQ(dt::FileDialogs().back().filter_index, 5);
  EXPECT_EQ(dt::FileDialogs().back().folder, folder);
  EXPECT_EQ(request.fileType, kImageTypeGif);
  EXPECT_EQ(StrToUtf8(request.path), folder + "/chart.gif");

  // A typed extension decides, as typed; an entry out of range means JPEG.
  struct Case { const char* name; int index; int32_t type; const char* path; const char* remembered; };
  for (const Case c : {Case{"a.png", 1, kImageTypePng, "a.png", "3"}, Case{"a.PNG", 1, kImageTypeNone, "a.PNG", "0"},
                       Case{"b", 99, kImageTypeJpeg, "b.jpg", "2"}}) {
    int32_t type = 0;
    ZStr path;
    dt::QueueFileDialogAnswer({{folder + "/" + c.name}, c.index, 0});
    ASSERT_TRUE(RunImageExportDialog(&owner, ZStr(), &request, path, &type)) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(StrToUtf8(path), folder + "/" + c.path);
    EXPECT_EQ(Setting("DIB_LastExportFormat"), c.remembered);
  }
  // A save of type 0 takes the type from the extension in lower case.
  ZDIB picture;
  MakeBitmap(&picture, 8, 6, 6);
  ASSERT_TRUE(request.Save(kImageTypeNone, &picture, Path(folder + "/a.PNG")));
  ZDIB back;
  ASSERT_TRUE(LoadImageFile(&back, Path(folder + "/a.PNG"), kImageTypePng, nullptr));
}

}  // namespace
