// Image export: the choice dialog, the one-pixel-a-bead image in the three layouts, and the
// command writing PNG and JPEG files (read back with libpng and libjpeg), the overwrite
// question, a refused disk, and a current view too large to render.
#include "app/export_dialog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "canvas/image_planes.h"
#include "chart_fixture.h"
#include "dialog_test_util.h"
#include "graphics/dib.h"
#include "platform/comdlg/testing.h"

namespace {

using namespace dialog_test;
using chart_fixture::PutBead;
using chart_fixture::Rgb;
namespace fs = std::filesystem;
namespace Dialogs = tavelo::platform::comdlg::testing;
namespace Boxes = message_box_answers;

// The grey of a bead whose units do not share one row, written as 0xRRGGBB like the pixels read
// back from files.
constexpr uint32_t kSplitGrey = 0x8C8C8C;
// COLORREF keeps red in the low byte: kRed is 0x0A0AC8, and Rgb turns it into 0xC80A0A.
// Comparisons with file pixels need that step.
constexpr COLORREF kRed = RGB(200, 10, 10), kBlue = RGB(10, 20, 220), kGreen = RGB(0, 150, 0);

// ---- The dialog ----

TEST_F(DialogTest, ExportChoices) {
  // The radio buttons clicked in order, the button that closes the dialog, and the result and
  // choice expected afterwards. Cancel still leaves the clicked choice in m_choice, so a caller
  // must look at the result first.
  struct Case {
    const char* what;
    std::vector<int> clicks;
    int answer;
    int result, choice;
  } cases[] = {
      {"OK at once", {}, kIdOk, kIdOk, kExportCurrentView},
      {"1 x 1", {kExportRaw1x1Id}, kIdOk, kIdOk, kExportRaw1x1},
      {"1 x 1 then the current view", {kExportRaw1x1Id, kExportCurrentViewId}, kIdOk, kIdOk, kExportCurrentView},
      {"2 x 2", {kExportRaw2x2Id}, kIdOk, kIdOk, kExportRaw2x2},
      {"Cancel", {kExportRaw2x2Id}, kIdCancel, kIdCancel, kExportRaw2x2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each case, so that no choice is carried over from the one before.
    ZForm<ZDlg_Export> form;
    ASSERT_TRUE(form.Create(&owner, 11));
    ZDlg_Export* d = form.Get();
    EXPECT_EQ(d->m_choice, kExportCurrentView);
    EXPECT_EQ(Readable(d->m_row.heading), "Export");
    // The function runs while the dialog is up, and the answer closes it afterwards; checks on
    // live controls belong inside.
    const int32_t result = RunModal(form, [&] {
      EXPECT_EQ(d->m_layout.GetRadioSelection(kExportGroupId), kExportCurrentViewId);
      for (int id : c.clicks) ClickScreen(Middle(d->m_layout.FindControl(id)));
      if (std::string(c.what) == "OK at once") ExpectPicture(d, "export_dialog.png");
    }, c.answer);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(d->m_choice, c.choice);
  }
  // An object on which Create was not called: this is the value from construction alone.
  ZDlg_Export fresh;
  EXPECT_EQ(fresh.m_choice, 0);
}

TEST_F(DialogTest, ExportLayoutTextsInBothLanguages) {
  const std::string english = Readable(ZDlg_Export::LayoutText());
  // Compared as a whole, since the control ids in the text are what the clicks and the tab order
  // depend on.
  EXPECT_EQ(english,
            "@TYPE`OKCANCEL;@SETTAB`100;@TITLE`Export;@BODY;{`901;LABEL`Output:;TEXT`Raw Image mode will export only "
            "beads mesh part.;@BR;LABEL;RADIOBUTTON`Raw Image (1 Stitch = 2x2 Pixels)`101;@BR;LABEL;RADIOBUTTON`Raw "
            "Image (1 Stitch = 1 Pixel)`103;@BR2;LABEL;TEXT`;@BR;LABEL;RADIOBUTTON`Current View`102;}`102;@BR2;"
            "LABEL;TEXT`;@BR;@TABORDER`101,102;@FIRST`102;");
  // Must come before LayoutText and before Create, as both take their texts from the language set
  // at that moment.
  UseLanguage(kUiJapanese);
  const std::string japanese = Readable(ZDlg_Export::LayoutText());
  EXPECT_NE(japanese.find("@TITLE`エクスポート;"), std::string::npos) << japanese;
  EXPECT_NE(japanese.find("描画は書き出されません"), std::string::npos) << japanese;
  ZForm<ZDlg_Export> form;
  ASSERT_TRUE(form.Create(&owner, 11));
  RunModal(form, [&] { ExpectPicture(form.Get(), "export_dialog_japanese.png"); }, kIdCancel);
}

// ---- One pixel a bead ----

class ExportTest : public DialogTest {
 protected:
  // The process id keeps test programs running side by side apart. The counter is static because
  // each test gets a new fixture, where a plain member would start again.
  void SetUp() override {
    DialogTest::SetUp();
    static int made = 0;
    folder = (fs::temp_directory_path() / ("tavelo-export-" + std::to_string(::getpid()) + "-" + std::to_string(++made))).string();
    fs::create_directories(folder);
    Dialogs::ResetFileDialogs();
  }
  // The chart goes first: it was made with the base fixture's owner window, which has to outlive
  // it. The error code keeps a failed removal from throwing.
  void TearDown() override {
    chart.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
    DialogTest::TearDown();
  }
  void MakeChart(int w, int h, int layout = 0, int parity = 0) { chart = chart_fixture::MakeChart(&owner, 200, w, h, layout, parity); }
  // 3 x 2 beads: red, blue, a split bead; green, empty, red.
  void MakeSample(int layout) {
    MakeChart(3, 2, layout, 0);
    // The last argument is the colour row, and equal colours share one: red 1, blue 2, green 3.
    // Bead 1, 1 is left out and stays empty.
    PutBead(*chart, 0, 0, kRed, 1);
    PutBead(*chart, 1, 0, kBlue, 2);
    PutBead(*chart, 2, 0, kGreen, 3);
    PutBead(*chart, 0, 1, kGreen, 3);
    PutBead(*chart, 2, 1, kRed, 1);
    // The split bead: one unit of another colour row.
    const ZPoint o = chart_view_test::BeadOrigin(*chart, 2, 0);
    // One of the bead's four units gets row 1 while the others keep 3. The colour plane is
    // untouched, so a raw 2 x 2 image still shows the bead in green.
    chart->GetImage()->Plane(1)->SetPixel(o.y + 1, 1, o.x + 1);
  }
  // The command's real source with two parts replaced: the path, from which the file name is
  // proposed, and the renderer, which gives a 7 x 5 image of one colour. That size fits neither
  // raw image of the sample, so a mix-up shows. The renderer captures the fixture and must not
  // outlive it.
  ZExportSource Source() {
    ZExportSource s = ExportSourceOf(chart.get());
    s.documentPath = U8(folder + "/Roses.tvcht");
    s.renderView = [this](ZDIB* out) {
      // Counted before the refusal, so a render that is turned down counts as well.
      ++renders;
      if (!renderFits) return false;
      if (!out->Create(24, 7, 5)) return false;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) out->SetPixel24(x, y, RGB(0x12, 0x34, 0x56));
      return true;
    };
    return s;
  }
  // Runs the command: the choice clicked in the dialog, the file from the file-dialog queue,
  // then the message boxes answered in order.
  void Export(int choiceId, const std::string& file, std::vector<int> boxes = {}) {
    // Must be set up before RunExportCommand, which does not return while its dialog is open; the
    // function then runs from the dialog's own loop.
    T::WhenIdle([choiceId, boxes] {
      T::RunUntilIdle();
      // Finds the dialog among all top-level windows: window data slot 0 holds the window object,
      // and the cast picks out the export dialog.
      for (HWND hwnd : T::TopLevelWindows())
        if (IsWindowVisible(hwnd))
          if (auto* d = dynamic_cast<ZDlg_Export*>(reinterpret_cast<ZWin0*>(GetWindowLongPtrW(hwnd, 0)))) {
            ClickScreen(Middle(d->m_layout.FindControl(choiceId)));
            AnswerWith(d, kIdOk);
          }
      // Answers for the boxes that come after the dialog, in the order they will be asked.
      for (int answer : boxes) Boxes::Queue(answer);
    });
    Dialogs::QueueFileDialogAnswer({{folder + "/" + file}, 0, 0});
    RunExportCommand(&owner, Source());
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string folder;
  std::unique_ptr<ZStitch> chart;
  bool renderFits = true;
  int renders = 0;
};

TEST_F(ExportTest, OnePixelABeadInEveryLayout) {
  for (int layout : {0, 1, 2}) {
    SCOPED_TRACE(layout);
    MakeSample(layout);
    ZDIB out;
    // One pixel for a block of 2 x 2 units, so 3 x 2 beads give 3 x 2 pixels. The layout is passed
    // in because in the shifted ones the beads' blocks do not line up in a plain grid.
    ASSERT_TRUE(MakeBeadPixelImage(*chart->GetImage(), layout, 0, &out));
    ASSERT_EQ(out.m_width, 3);
    ASSERT_EQ(out.m_height, 2);
    // Whole beads keep their colour in every layout, shifted ones too; the split bead is grey;
    // the empty bead is the cloth.
    EXPECT_EQ(out.GetColor(0, 0), kRed);
    EXPECT_EQ(out.GetColor(1, 0), kBlue);
    EXPECT_EQ(Rgb(out.GetColor(2, 0)), kSplitGrey);
    EXPECT_EQ(out.GetColor(0, 1), kGreen);
    EXPECT_EQ(out.GetColor(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(out.GetColor(2, 1), kRed);
  }
  ZADIB empty;
  ZDIB out;
  // An image without planes must be refused and not read.
  EXPECT_FALSE(MakeBeadPixelImage(empty, 0, 0, &out));
}

TEST_F(ExportTest, EachChoiceAsPng) {
  MakeSample(0);
  const ZDIB* plane0 = chart->GetImage()->PixelPlane(0);
  Export(kExportRaw2x2Id, "raw2.png");
  const rgb_png::Image raw2 = chart_fixture::ReadPngFile(Path("raw2.png"));
  // 3 x 2 beads at two pixels a side make 6 x 4.
  ASSERT_EQ(raw2.w, 6);
  ASSERT_EQ(raw2.h, 4);
  // Differences are counted, so a wrong image gives one failure and not up to 24.
  int differ = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) differ += raw2.px[y * 6 + x] != Rgb(plane0->GetColor(x, y));
  EXPECT_EQ(differ, 0) << "the raw 2 x 2 image is plane 0";

  Export(kExportRaw1x1Id, "raw1.png");
  const rgb_png::Image raw1 = chart_fixture::ReadPngFile(Path("raw1.png"));
  ASSERT_EQ(raw1.w, 3);
  ASSERT_EQ(raw1.h, 2);
  // Row by row from the top: red, blue and the split bead, then green, the empty bead as white
  // cloth, and red.
  EXPECT_EQ(raw1.px, (std::vector<uint32_t>{Rgb(kRed), Rgb(kBlue), kSplitGrey, Rgb(kGreen), 0xFFFFFF, Rgb(kRed)}));

  Export(kExportCurrentViewId, "view.png");
  const rgb_png::Image view = chart_fixture::ReadPngFile(Path("view.png"));
  EXPECT_EQ(view.w, 7);
  EXPECT_EQ(view.h, 5);
  EXPECT_EQ(view.px.front(), 0x123456u);
  // Still 1 after three exports: the raw images are made from the planes without rendering the
  // view.
  EXPECT_EQ(renders, 1);
  // The file dialog proposed the document's base name.
  ASSERT_FALSE(Dialogs::FileDialogs().empty());
  EXPECT_EQ(Dialogs::FileDialogs()[0].name, "Roses");
}

TEST_F(ExportTest, EachChoiceAsJpeg) {
  // Quarters of one colour each, 8 x 8 beads: whole blocks for the JPEG coder.
  MakeChart(16, 16);
  const COLORREF quarters[4] = {kRed, kBlue, kGreen, RGB(250, 240, 20)};
  // The quarter is (r / 8) * 2 + c / 8: row 9, column 3 gives 2, which is green. The colour row is
  // one more, as row 0 means an empty cell.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) PutBead(*chart, c, r, quarters[(r / 8) * 2 + c / 8], (r / 8) * 2 + c / 8 + 1);
  // Each channel within a few steps of the bead's colour in the middle of each quarter.
  auto near = [](uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 8) return false;
    return true;
  };
  for (const auto& [choice, side] : {std::pair{kExportRaw2x2Id, 32}, std::pair{kExportRaw1x1Id, 16}}) {
    SCOPED_TRACE(side);
    const std::string name = "chart" + std::to_string(side) + ".jpg";
    Export(choice, name);
    const rgb_png::Image image = chart_fixture::ReadJpegFile(Path(name));
    ASSERT_EQ(image.w, side);
    ASSERT_EQ(image.h, side);
    for (int q = 0; q < 4; ++q) {
      // The middle of quarter q, away from the edges where JPEG mixes neighbouring colours. For
      // side 32 and q = 3 it is 8 + 16 = 24 both ways, for side 16 it is 4 + 8 = 12.
      const int x = side / 4 + (q % 2) * side / 2, y = side / 4 + (q / 2) * side / 2;
      EXPECT_TRUE(near(image.px[y * side + x], Rgb(quarters[q]))) << q << std::hex << " " << image.px[y * side + x];
    }
  }
  Export(kExportCurrentViewId, "view.jpg");
  const rgb_png::Image view = chart_fixture::ReadJpegFile(Path("view.jpg"));
  EXPECT_EQ(view.w, 7);
  EXPECT_TRUE(near(view.px.front(), 0x123456)) << std::hex << view.px.front();
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyOnYes) {
  MakeSample(0);
  std::ofstream(Path("old.png")) << "old picture";
  Export(kExportRaw2x2Id, "old.png", {kIdNo});
  ASSERT_EQ(Boxes::Boxes().size(), 1u);
  EXPECT_EQ(Boxes::Boxes()[0].text, "The file already exists. Do you want to overwrite?\nFile name=" + Path("old.png") + "  ");
  EXPECT_EQ(Boxes::Boxes()[0].heading, "Export");
  EXPECT_EQ(ReadBytes(Path("old.png")), "old picture") << "No writes nothing";
  // Drops the recorded question of the first run before the second one asks again.
  Boxes::Clear();
  Export(kExportRaw2x2Id, "old.png", {kIdYes});
  // A readable PNG 6 pixels wide shows that the text was replaced by the exported picture.
  EXPECT_EQ(chart_fixture::ReadPngFile(Path("old.png")).w, 6);
}

TEST_F(ExportTest, ARefusedDiskLeavesTheOldFile) {
  // 200 x 200 beads make a bitmap of 400 x 400 pixels, far beyond the limit set below.
  MakeChart(200, 200);
  std::ofstream(Path("kept.bmp")) << "old picture";
  // The disk takes no more than 100 bytes a file: the write fails part way.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {}, previous {};
  // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error that the command can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit small = saved;
  // Lowers the soft limit alone. The hard limit stays, so the old value can be set again without
  // special rights.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Yes to the overwrite question, then OK on the failure message.
  Export(kExportRaw2x2Id, "kept.bmp", {kIdYes, kIdOk});
  // Limit and signal handling are restored before any check: a failing ASSERT returns at once and
  // would leave both in force for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  ASSERT_EQ(Boxes::Boxes().size(), 2u);
  const std::string text = Boxes::Boxes()[1].text;
  EXPECT_EQ(text.rfind("I'm sorry I couldn't write the file.\nRC=", 0), 0u) << text;
  EXPECT_NE(text.find("\nFile name: [" + Path("kept.bmp") + "]"), std::string::npos) << text;
  EXPECT_EQ(Boxes::Boxes()[1].type & kMsgBoxError, kMsgBoxError);
  EXPECT_EQ(ReadBytes(Path("kept.bmp")), "old picture");
  int files = 0;
  // Counts the regular files in the folder; the old picture must be the single one.
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "no partial file is left beside it";
}

TEST_F(ExportTest, ACurrentViewTooLargeToRenderIsExplained) {
  MakeSample(0);
  // The renderer now returns false, which the command has to turn into its own message and no
  // file.
  renderFits = false;
  Export(kExportCurrentViewId, "view.png", {kIdOk});
  ASSERT_EQ(Boxes::Boxes().size(), 1u);
  EXPECT_EQ(Boxes::Boxes()[0].text,
            "The chart is too large to export as it is shown.\nChoose a smaller magnification, or one of the raw images.");
  EXPECT_FALSE(fs::exists(Path("view.png")));
}

TEST_F(ExportTest, CancelWritesNothing) {
  MakeSample(0);
  // The dialog is answered with Cancel from inside its loop. No file answer is queued, since the
  // command must stop before asking for one.
  T::WhenIdle([] {
    T::RunUntilIdle();
    for (HWND hwnd : T::TopLevelWindows())
      if (IsWindowVisible(hwnd))
        if (auto* d = dynamic_cast<ZDlg_Export*>(reinterpret_cast<ZWin0*>(GetWindowLongPtrW(hwnd, 0))))
          AnswerWith(d, kIdCancel);
  });
  RunExportCommand(&owner, Source());
  EXPECT_TRUE(Dialogs::FileDialogs().empty()) << "no file is asked for";
  // A cancelled file dialog writes nothing either.
  T::WhenIdle([] {
    T::RunUntilIdle();
    for (HWND hwnd : T::TopLevelWindows())
      if (IsWindowVisible(hwnd))
        if (auto* d = dynamic_cast<ZDlg_Export*>(reinterpret_cast<ZWin0*>(GetWindowLongPtrW(hwnd, 0))))
          AnswerWith(d, kIdOk);
  });
  // An answer without a path stands for a cancelled file dialog. This time the export dialog was
  // accepted, so the command does get that far.
  Dialogs::QueueFileDialogAnswer({{}, 0, 0});
  RunExportCommand(&owner, Source());
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
