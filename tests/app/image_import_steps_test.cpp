// The image import's steps without the main window: the split depth, the size offered to the
// dialog, the allowed-colour lists (missing, matching nothing, with comments), the reduction of a
// picture to the shipped palettes and the peyote shift of a colour plane.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "app/image_import.h"
#include "canvas/image_filters.h"
#include "canvas/palette_window.h"
#include "chart/chart_info.h"
#include "foundation/paths.h"
#include "graphics/dib.h"
#include "toolkit/controls_test_util.h"
#include "toolkit/toolkit_test_util.h"

namespace {

namespace T = tavelo::platform::testing;
using toolkit_test::Str;

std::string ShippedPack() { return std::string(TAVELO_TEST_BIN) + "/ZRV7316.DAT"; }

TEST(ImportSteps, SplitDepthTable) {
  const struct {
    int from, to, depth;
  } rows[] = {{1, 2, 1}, {3, 4, 2}, {5, 8, 3}, {9, 16, 4}, {17, 32, 5}, {33, 64, 6}, {65, 228, 7}};
  for (const auto& r : rows)
    for (int n = r.from; n <= r.to; ++n) EXPECT_EQ(ImportSplitDepth(n), r.depth) << n;
  EXPECT_EQ(ImportSplitDepth(40), 6);
}

TEST(ImportSteps, DialogSizeKeepsTheLargerSideAt2000) {
  const struct {
    int w, h, dw, dh;
  } cases[] = {{4000, 1000, 2000, 500}, {1000, 4000, 500, 2000}, {3000, 3000, 2000, 2000},
               {2000, 2000, 2000, 2000}, {2001, 3, 2000, 2},     {640, 480, 640, 480},
               {12000, 1, 2000, 0}};
  for (const auto& c : cases) {
    int32_t w = 0, h = 0;
    ImportDialogSize(c.w, c.h, &w, &h);
    EXPECT_EQ(w, c.dw) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.dh) << c.w << "x" << c.h;
  }
  EXPECT_EQ(toolkit_test::Readable(AllowedColourEntryName(20, false)), "CV_20_1");
  EXPECT_EQ(toolkit_test::Readable(AllowedColourEntryName(20, true)), "CV_20_2");
}

class ImportPaletteTest : public controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 0, 0, 600, 400));
    palette.SetPlaneDepths(0);
    ASSERT_TRUE(palette.Create(ZRect{0, 0, 300, 300}, &host, 201));
    palette.CreateGrid(1, 0, 0);
    ASSERT_TRUE(palette.LoadFromDataPack(&host, Str(ShippedPack().c_str()), kPaletteDelica, &whole));
    folder = std::string(TAVELO_TEST_BIN) + "/import_steps_" + std::to_string(::getpid());
    ASSERT_TRUE(CreateDirectoryPath(Str((folder + "/").c_str())));
  }
  void TearDown() override {
    std::remove((folder + "/list.txt").c_str());
    std::remove(folder.c_str());
    ControlTest::TearDown();
  }
  std::string WriteList(const std::string& bytes) {
    const std::string path = folder + "/list.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  std::string Name(COLORREF c) {
    for (int col = 0; col < palette.GetImageSize().w; ++col)
      for (int row = 0; row < palette.GetImageSize().h; ++row)
        if (palette.GetPixelColor(col, row) == c) {
          ZStr s;
          palette.GetCellText(s, ZPalWin::kLayerName, col, row);
          return toolkit_test::Readable(s);
        }
    return "?";
  }
  std::set<COLORREF> PaletteColours() {
    std::set<COLORREF> all;
    for (int i = 1; i <= whole.count; ++i) all.insert(whole.ColourAt(i));
    return all;
  }

  controls_test::Host host;
  ZPalWin palette;
  ZColTable whole;
  std::string folder;
};

TEST_F(ImportPaletteTest, AllowedListsReadNamesOfThePalette) {
  // Comments, all three line ends, a name the palette lacks and a blank line.
  ZColTable table;
  EXPECT_TRUE(ReadAllowedColourFile(Str(WriteList("# first\r\nDB0651\rDB0161\n\nNOPE\r\n#DB0701\nDB0201").c_str()),
                                    &palette, &table));
  ASSERT_EQ(table.count, 3);
  EXPECT_EQ(Name(table.ColourAt(1)), "DB0651");
  EXPECT_EQ(Name(table.ColourAt(2)), "DB0161");
  EXPECT_EQ(Name(table.ColourAt(3)), "DB0201");
  // Nothing that matches: opened, but no colour.
  ZColTable none;
  EXPECT_TRUE(ReadAllowedColourFile(Str(WriteList("# only\nXX1\nXX2\n").c_str()), &palette, &none));
  EXPECT_EQ(none.count, 0);
  // A missing file.
  EXPECT_FALSE(ReadAllowedColourFile(Str((folder + "/missing.txt").c_str()), &palette, &none));
}

// A 60 x 40 picture: a hue gradient across, darker downward, with a hard edge and some noise.
void PaintPhotoLike(ZDIB* image, int w, int h) {
  ASSERT_TRUE(image->Create(24, w, h));
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245 + 12345;
      const int noise = static_cast<int>((seed >> 16) % 21) - 10;
      auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
      const int shade = 255 - y * 150 / h;
      int r = clamp(x * shade / w + noise), g = clamp((w - x) * shade / w + noise), b = clamp(shade / 2 + noise);
      if (x > w / 2 && y < h / 3) r = g = b = 30;  // the edge of a dark block
      image->SetPixel24(x, y, RGB(r, g, b));
    }
}

TEST_F(ImportPaletteTest, ReductionSnapsEveryColourToThePalette) {
  struct Case {
    const char* what;
    const char* pack;  // empty: the shipped one
    bool matte;
    int colours;
  } cases[] = {{"the allowed list", "", false, 16}, {"the matte list", "", true, 8}, {"no pack", "/nowhere.DAT", false, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZDIB work;
    PaintPhotoLike(&work, 60, 40);
    ZAllowedColours allowed;
    allowed.packPath = Str(*c.pack ? c.pack : ShippedPack().c_str());
    allowed.paletteType = kPaletteDelica;
    allowed.matteOnly = c.matte;
    allowed.palette = &palette;
    allowed.paletteColours = &whole;
    ZColTable table;
    ASSERT_TRUE(ReduceImportColours(&work, c.colours, allowed, nullptr, nullptr, &table));
    ASSERT_GT(table.count, 1);
    std::set<COLORREF> inTable;
    for (int i = 1; i <= table.count; ++i) inTable.insert(table.ColourAt(i));
    EXPECT_EQ(static_cast<int>(inTable.size()), table.count) << "no colour twice";
    std::set<COLORREF> used;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) used.insert(work.GetColor(x, y));
    for (COLORREF p : used) EXPECT_TRUE(inTable.count(p)) << std::hex << p;
    const std::set<COLORREF> all = PaletteColours();
    if (*c.pack) {
      // Without the list the colours stay as the cut found them.
      int outside = 0;
      for (COLORREF p : used) outside += !all.count(p);
      EXPECT_GT(outside, 0);
    } else {
      for (COLORREF p : used) EXPECT_TRUE(all.count(p)) << std::hex << p;
      EXPECT_GT(used.size(), 3u);
    }
  }
}

TEST_F(ImportPaletteTest, AListNamingNoColourSnapsToTheWholePalette) {
  // The pack's list is what the reduction reads; a pack whose list names nothing of the palette
  // used to map every colour to black. Here: Toho Best's list against the Delica palette.
  ZDIB work;
  PaintPhotoLike(&work, 60, 40);
  ZAllowedColours allowed;
  allowed.packPath = Str(ShippedPack().c_str());
  allowed.paletteType = kPaletteTohoBest;
  allowed.palette = &palette;  // Delica: no Toho name matches
  allowed.paletteColours = &whole;
  ZColTable table;
  ASSERT_TRUE(ReduceImportColours(&work, 16, allowed, nullptr, nullptr, &table));
  const std::set<COLORREF> all = PaletteColours();
  std::set<COLORREF> used;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) used.insert(work.GetColor(x, y));
  EXPECT_GT(used.size(), 3u);
  for (COLORREF p : used) EXPECT_TRUE(all.count(p)) << std::hex << p;
  EXPECT_FALSE(used.count(0)) << "not black";
}

// The plane of a 3 x 3-bead chart as rows of bead letters, one letter a unit.
std::string Units(const ZDIB& plane) {
  std::string s;
  for (int y = 0; y < plane.m_height; ++y) {
    for (int x = 0; x < plane.m_width; ++x) s += static_cast<char>(plane.GetPixel(x, y));
    s += '\n';
  }
  return s;
}

TEST(ImportSteps, PeyoteShiftMovesOddBeadsByOneUnit) {
  ZDIB plane;
  ASSERT_TRUE(plane.Create(24, 6, 6));
  const char beads[3][4] = {"abc", "def", "ghi"};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) plane.SetPixel(y, static_cast<uint32_t>(beads[y / 2][x / 2]), x);
  ZDIB v;
  ASSERT_TRUE(v.CopyFrom(plane));
  ShiftPeyoteBeads(&v, 1, 2);
  // The first unit row of the odd column keeps what was there (cleared by the caller).
  EXPECT_EQ(Units(v), "aabbcc\n"
                      "aabbcc\n"
                      "ddbbff\n"
                      "ddeeff\n"
                      "ggeeii\n"
                      "gghhii\n");
  ZDIB h;
  ASSERT_TRUE(h.CopyFrom(plane));
  ShiftPeyoteBeads(&h, 2, 2);
  EXPECT_EQ(Units(h), "aabbcc\n"
                      "aabbcc\n"
                      "dddeef\n"
                      "dddeef\n"
                      "gghhii\n"
                      "gghhii\n");
  ZDIB square;
  ASSERT_TRUE(square.CopyFrom(plane));
  ShiftPeyoteBeads(&square, 0, 2);
  EXPECT_EQ(Units(square), Units(plane));
}

}  // namespace
