// The import on the main window: photo-like PNG and JPEG images (gradients, edges and noise,
// made here) in each layout become charts of palette colours only, with counts that add up;
// the status texts and progress codes as reported; a close request during the import waits
// for its end; hostile and unreadable files give the "Import" box and leave the chart alone;
// a colour of the palette without a name stays out of the list.
#include <zlib.h>

#include <cstring>
#include <set>

#include "app/commands_test_util.h"
#include "canvas/image_files.h"
#include "window/window_chain.h"

namespace {

using commands_test::CommandsTest;
using commands_test::Planes;
namespace T = tavelo::platform::testing;
namespace A = message_box_answers;

// A picture with a sky gradient, a hard-edged disc and a noisy ground.
void MakePhoto(ZDIB* image, int w, int h) {
  ASSERT_TRUE(image->Create(24, w, h));
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>((seed >> 16) % 24) - 12;
      int r = 40 + 180 * x / w, g = 90 + 120 * y / h, b = 220 - 150 * y / h;
      const int dx = x - w / 3, dy = y - h / 3;
      if (dx * dx + dy * dy < (h / 4) * (h / 4)) r = 230, g = 200, b = 30;  // the sun
      if (y > h * 2 / 3) r = 60 + noise * 2, g = 120 + noise * 3, b = 40 + noise;  // the ground
      auto clamp = [](int v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); };
      image->SetPixel24(x, y, RGB(clamp(r), clamp(g), clamp(b)));
    }
}

// The main window that records what it is told about the import's progress: (code, status
// text) pairs, before it shows them.
class RecordingWin : public ZMyWin {
 public:
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override {
    if (id == kProgressNotifyId) {
      reports.emplace_back(code, app_test::Readable(m_statusText));
      if (onReport) onReport(code);
    }
    ZMyWin::OnCommand(id, code, sender);
  }
  std::vector<std::pair<int, std::string>> reports;
  std::function<void(int)> onReport;
};

class ImportRunTest : public CommandsTest {
 protected:
  std::string WritePhoto(const std::string& name, int32_t type) {
    ZDIB photo;
    MakePhoto(&photo, 96, 72);
    const std::string path = Path(name);
    int32_t status = 0;
    EXPECT_TRUE(SaveImageFile(&photo, ZStr(path.c_str()), type, &status)) << status;
    return path;
  }
  // The Import dialog answered with a chart of 32 x 24 beads, `colours` colours, a layout.
  static void AnswerImport(int layout, int colours = 16) {
    AnswerNewChart([layout, colours](ZDlg_NewImage* d) {
      d->m_layout.SetControlText(kNewChartWidthCountId, app_test::Str("32"));
      d->m_layout.SetControlText(kNewChartHeightCountId, app_test::Str("24"));
      d->m_layout.SetControlText(kNewChartColoursId, app_test::Str(std::to_string(colours).c_str()));
      d->m_layout.SelectRadio(kNewChartLayoutGroupId, layout);
    });
  }
  // Every listed colour is a named palette colour, every bead has one of them, and the counts
  // add up to the chart's beads (a peyote shift cuts the last bead of each shifted line).
  void ExpectPaletteChart() {
    std::set<COLORREF> listed;
    ASSERT_GT(w->m_colourList.RowCount(), 1);
    EXPECT_LE(w->m_colourList.RowCount(), 16 + 4);
    for (int i = 1; i <= w->m_colourList.RowCount(); ++i) {
      const ZLBItem_Col* row = w->m_colourList.GetRow(i);
      int column = 0, cell = 0;
      ZStr name;
      EXPECT_TRUE(w->FindPaletteCellOfColour(&column, &cell, row->m_colour, &name)) << std::hex << row->m_colour;
      EXPECT_FALSE(name.IsEmpty());
      EXPECT_NE(app_test::Readable(name), "???");
      listed.insert(row->m_colour);
    }
    const ZDIB* colours = w->m_chart.GetImage()->PixelPlane(0);
    const ZDIB* rows = w->m_chart.GetImage()->PixelPlane(1);
    int32_t units = 0;
    for (int y = 0; y < rows->m_height; ++y)
      for (int x = 0; x < rows->m_width; ++x) {
        if (rows->GetPixel(x, y) == 0) continue;
        ++units;
        EXPECT_EQ(listed.count(colours->GetColor(x, y)), 1u) << x << "," << y;
      }
    int32_t counted = 0;
    for (int32_t i = 1; i <= w->m_chart.m_colourTable.Count(); ++i)
      if (w->m_chart.m_colourTable.GetAt(i)->count > 0) counted += w->m_chart.m_colourTable.GetAt(i)->count;
    EXPECT_EQ(counted, w->m_chart.m_totalStitches);
    EXPECT_GE(counted, 32 * 24 - 16);
    EXPECT_LE(counted, 32 * 24);
    EXPECT_GE(units, 4 * (32 * 24 - 16));
    EXPECT_TRUE(w->m_chart.IsModified());
    EXPECT_TRUE(w->m_documentPath.IsEmpty());
    EXPECT_TRUE(w->IsEditable());
  }
};

TEST_F(ImportRunTest, PhotosBecomeChartsOfPaletteColoursInEachLayout) {
  Open();
  const struct {
    const char* file;
    int32_t type;
    int layout;
    const char* reference;
  } cases[] = {
      {"square.png", kImageTypePng, kNewChartSquareId, "editing/import_png_square"},
      {"peyote_v.png", kImageTypePng, kNewChartPeyoteVId, "editing/import_png_peyote_v"},
      {"peyote_h.png", kImageTypePng, kNewChartPeyoteHId, "editing/import_png_peyote_h"},
      {"square.jpg", kImageTypeJpeg, kNewChartSquareId, "editing/import_jpeg_square"},
      {"peyote_v.jpg", kImageTypeJpeg, kNewChartPeyoteVId, "editing/import_jpeg_peyote_v"},
      {"peyote_h.jpg", kImageTypeJpeg, kNewChartPeyoteHId, "editing/import_jpeg_peyote_h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = WritePhoto(c.file, c.type);
    AnswerImport(c.layout);
    w->ImportImage(ZStr(path.c_str()), c.type);
    T::RunUntilIdle();
    EXPECT_TRUE(A::Boxes().empty());
    EXPECT_EQ(w->m_chart.GetImageSize().w, 64);
    EXPECT_EQ(w->m_chart.GetImageSize().h, 48);
    EXPECT_EQ(w->m_chart.m_info.fb2.stitchLayout, c.layout - kNewChartSquareId);
    ExpectPaletteChart();
    ExpectMatchesReference(*w, c.reference);
    w->m_chart.SetModified(false);
  }
}

TEST_F(ImportRunTest, TheStatusBarFollowsTheStepsAndACloseRequestWaitsForTheEnd) {
  Open<RecordingWin>();
  auto& recorder = *static_cast<RecordingWin*>(w);
  const std::string path = WritePhoto("photo.png", kImageTypePng);
  bool asked = false, shot = false;
  recorder.onReport = [&](int code) {
    // The display's close button, pressed while the colours are being reduced.
    if (code == 20 && !asked) {
      asked = true;
      T::RequestClose(w->Handle());
    }
    // The status bar's progress as the windows were repainted after the last report.
    if (code == 40 && asked && !shot) {
      shot = true;
      ExpectMatchesReference(*w, "editing/import_progress");
    }
  };
  AnswerImport(kNewChartSquareId);
  // The close request asks about the new, changed chart only after the import: Cancel.
  A::Queue(kIdCancel);
  w->ImportImage(ZStr(path.c_str()), kImageTypePng);
  T::RunUntilIdle();
  ASSERT_TRUE(asked);
  EXPECT_TRUE(shot);
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading, "File Save");
  ExpectPaletteChart();
  EXPECT_TRUE(IsWindow(w->Handle()));

  // The import's own steps in order, each with its text (the filters report their own
  // percentages in between).
  std::vector<std::pair<int, std::string>> steps;
  for (const auto& r : recorder.reports)
    if (r.first == 0 || r.first == 10 || r.first == 20 || r.first == 30 || r.first == 40 || r.first == 50 ||
        r.first == 70 || r.first == 80 || r.first == 100)
      if (steps.empty() || steps.back() != r) steps.push_back(r);
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "Loading..."},          {10, "Decreasing Colors ..."}, {20, "Decreasing Colors ..."},
      {30, "Decreasing Colors ..."}, {40, "Decreasing Colors ..."}, {50, "Converting ..."},
      {70, "Converting ..."},     {80, "Converting ..."},        {100, "Converting ..."},
  };
  std::vector<std::pair<int, std::string>> own;
  for (const auto& e : expected)
    for (const auto& s : steps)
      if (s == e) {
        own.push_back(s);
        break;
      }
  EXPECT_EQ(own, expected);
  // The panes come back at the end.
  EXPECT_EQ(w->m_statusBar.m_paneGroup, 1);
}

template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// A PNG whose header asks for an image far beyond the size cap, with correct checksums.
std::string HugePng() {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
    return s;
  };
  std::string ihdr = "IHDR" + be32(100000) + be32(100000) + std::string("\x08\x02\x00\x00\x00", 5);
  png += be32(13) + ihdr + be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), 17)));
  return png;
}

TEST_F(ImportRunTest, UnreadableAndHostileImagesLeaveTheChartAsItWas) {
  const std::string chart = WriteChart("rose.tvcht", 12, 10, 0, 0);
  Open();
  ASSERT_TRUE(w->ReadChartFile(ZStr(chart.c_str())));
  const std::vector<uint32_t> before = Planes(w->m_chart);
  const int rows = w->m_colourList.RowCount();
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"empty.png", ""},
      {"huge.png", HugePng()},
      {"truncated.png", HugePng().substr(0, 20)},
      {"garbage.jpg", Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00garbage")},
      // A header claiming 2^31 - 1 by 1 pixels.
      {"bad.bmp", Bytes("BM\xFF\xFF\xFF\x7F\0\0\0\0\x36\0\0\0\x28\0\0\0\xFF\xFF\xFF\x7F\x01\0\0\0\x01\0\x18\0")},
      {"missing.png", std::string()},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = Path(f.name);
    if (std::string(f.name) != "missing.png") {
      FILE* out = fopen(path.c_str(), "wb");
      fwrite(f.bytes.data(), 1, f.bytes.size(), out);
      fclose(out);
    }
    A::Clear();
    A::Queue(kIdOk);
    w->ImportImage(ZStr(path.c_str()), 0);
    T::RunUntilIdle();
    ASSERT_EQ(A::Boxes().size(), 1u);
    EXPECT_EQ(A::Boxes()[0].heading, "Import");
    EXPECT_EQ(A::Boxes()[0].text, "I'm sorry I couldn't read the file.");
    EXPECT_EQ(Planes(w->m_chart), before);
    EXPECT_EQ(w->m_colourList.RowCount(), rows);
    EXPECT_EQ(app_test::Readable(w->m_documentPath), chart);
  }
  // A cancelled dialog leaves it too.
  const std::string photo = WritePhoto("photo.png", kImageTypePng);
  AnswerNewChart(nullptr, kIdCancel);
  w->ImportImage(ZStr(photo.c_str()), kImageTypePng);
  EXPECT_EQ(Planes(w->m_chart), before);
  EXPECT_EQ(app_test::Readable(w->m_documentPath), chart);
}

}  // namespace

namespace {

TEST_F(ImportRunTest, APaletteColourWithoutANameStaysOutOfTheListAfterTheRebuild) {
  Open<RecordingWin>();
  auto& recorder = *static_cast<RecordingWin*>(w);
  // A picture of one allowed palette colour.
  int column = 0, row = 0;
  ASSERT_TRUE(w->m_palette.FindCellByText(app_test::Str("DB0161"), &column, &row));
  const COLORREF colour = w->m_palette.GetPixelColor(column, row);
  ZDIB picture;
  ASSERT_TRUE(picture.Create(24, 40, 30));
  picture.Fill(colour);
  const std::string path = Path("one.png");
  int32_t status = 0;
  ASSERT_TRUE(SaveImageFile(&picture, ZStr(path.c_str()), kImageTypePng, &status));
  // The cell loses its name once the colours are chosen, before they become list rows.
  recorder.onReport = [&](int code) {
    if (code != 40) return;
    ZStr* name = w->m_palette.m_textLayers[ZPalWin::kLayerName]->GetAt(w->m_palette.CellNumber(column, row));
    ASSERT_NE(name, nullptr);
    name->Clear();
  };
  AnswerImport(kNewChartSquareId, 4);
  w->ImportImage(ZStr(path.c_str()), kImageTypePng);
  T::RunUntilIdle();
  // The beads have the colour; the list does not.
  EXPECT_TRUE(ImageContainsColor(w->m_chart.GetImage()->PixelPlane(0), colour));
  for (int i = 1; i <= w->m_colourList.RowCount(); ++i) EXPECT_NE(w->m_colourList.GetRow(i)->m_colour, colour);
  w->m_chart.SetModified(false);
}

}  // namespace
