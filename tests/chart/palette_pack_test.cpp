// Palettes, cloth colours and colour maps from the data pack: the shipped pack, and small packs
// made here for the failures and the look-ups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "canvas/image_files.h"
#include "canvas/image_filters.h"
#include "canvas/palette_window.h"
#include "chart/colour_map.h"
#include "chart/palette_pack.h"
#include "foundation/doc_pack.h"
#include "foundation/paths.h"
#include "toolkit/controls_test_util.h"
#include "toolkit/message_box_answers.h"

namespace {

namespace T = tavelo::platform::testing;
namespace fs = std::filesystem;

ZStr U8(const std::string& s) {
  ZStr out;
  Utf8ToStr(out, s.c_str());
  return out;
}

std::string ShippedPack() { return std::string(TAVELO_TEST_BIN) + "/ZRV7316.DAT"; }

// The files in the program's private temporary folder.
std::vector<std::string> TempFiles() {
  // The formatter gives the folder anew on each call, so the listing follows whatever the
  // temporary folder is at that moment.
  ZStr folder;
  folder.SetFormatted(MakeTempPathFormatter());
  std::vector<std::string> names;
  // With the error code the iterator does not throw when the folder cannot be opened: it equals
  // the end, and the list stays empty.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(StrToUtf8(folder), ec)) names.push_back(e.path().string());
  return names;
}

// Gives each test a host window with a palette as its child, and a folder for the packs it writes.
// The palette is declared after the host, so it is destroyed before its parent window.
class PalettePackTest : public controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    folder = ui_test::SettingsFolder() + "/pack-test";
    fs::create_directories(folder);
    host.SetLayoutRect(10, 10, 509, 409);
    ASSERT_TRUE(host.CreateDefault(nullptr, 0));
    palette.SetPlaneDepths(0);
    ASSERT_TRUE(palette.Create(ZRect{0, 0, 399, 299}, &host, 201));
    // The palette needs an image before a definition can be loaded into it:
    // ExtractPaletteDefinition refuses a window that never got one, as the end of
    // LoadCodesAndTheirBoxes shows.
    palette.CreateGrid(1, 0, 0);
    // The list of boxes is shared by all tests in the process, so it is emptied for the counts to
    // cover this test alone.
    message_box_answers::Boxes().clear();
  }
  // Tests here preset a language; without the reset the next test could run with it.
  void TearDown() override {
    ResetUiLanguageCache();
    ControlTest::TearDown();
  }
  // A pack of the data pack's type with the given entries (name, file bytes).
  std::string MakePack(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Each call writes to the same path, so a new pack takes the place of the previous one. Load
    // what is needed from a pack before making the next.
    const std::string pack = folder + "/tiny.dat";
    int32_t code = 0;
    EXPECT_TRUE(CreateDocPack(U8(pack), ZStr("ZORVA/ZRV7316   /DAT"), &code));
    for (const auto& [name, bytes] : entries) {
      // An entry is added from a file on disk, so its bytes are first written to a file of the
      // same name. Entry names must therefore be valid file names.
      const std::string source = folder + "/" + name;
      // The stream is a temporary, closed and flushed at the end of this statement, so the bytes
      // are on disk before the entry is appended.
      std::ofstream(source, std::ios::binary) << bytes;
      EXPECT_TRUE(AppendDocPackEntry(U8(pack), U8(name), U8(source), 2, 0, &code)) << name;
    }
    return pack;
  }
  std::string folder;
  controls_test::Host host;
  ZPalWin palette;
};

TEST_F(PalettePackTest, ShippedPalettesAgreeWithTheirMaps) {
  struct Case {
    int type;
    int columns, rows;
  };
  for (const Case& c : {Case{20, 14, 16}, Case{21, 13, 12}}) {
    SCOPED_TRACE(c.type);
    ZColTable allowed;
    int32_t code = 0;
    ASSERT_TRUE(ExtractPaletteDefinition(&code, U8(ShippedPack()), c.type, &palette, &allowed));
    ASSERT_EQ(palette.Columns(), c.columns);
    ASSERT_EQ(palette.Rows(), c.rows);
    EXPECT_EQ(palette.XScale(), 13.0);  // the window's cell size
    // "C31" and "C41" are the palettes' own grids: a colour's place in the map is its cell.
    ZColourMap map;
    ASSERT_TRUE(map.LoadForPalette(U8(ShippedPack()), c.type));
    ASSERT_EQ(map.m_columns, c.columns);
    ASSERT_EQ(map.m_rows, c.rows);
    // Starts at 1 for the white that heads the table. With no kind-3 cell at all, the 14 by 16
    // palette would reach 225 and the 13 by 12 one 157.
    int allowedCount = 1;
    for (int x = 0; x < c.columns; ++x)
      for (int y = 0; y < c.rows; ++y) {
        const COLORREF colour = palette.GetPixelColor(x, y);
        EXPECT_EQ(map.m_from.GetColor(x, y), colour);
        ZPoint at;
        COLORREF mapped = 0;
        EXPECT_TRUE(map.MapNearest(colour, &mapped, &at));
        EXPECT_EQ(mapped, colour);
        // Packs both coordinates into one number, unambiguous while there are fewer than 100 rows:
        // cell (13, 15) gives 1315. The check needs each colour to stand only once in the map,
        // since a repeated one would be found at its first place.
        EXPECT_EQ(at.x * 100 + at.y, x * 100 + y);
        allowedCount += palette.GetPlane1Value(x, y) != 3;
      }
    // White first, then every cell but the kind-3 ones.
    EXPECT_EQ(allowed.Count(), allowedCount);
    EXPECT_EQ(allowed.ColourAt(1), 0xFFFFFFu);
  }
  // No other maps ship: their loading fails quietly.
  ZColourMap other;
  EXPECT_FALSE(other.LoadForPalette(U8(ShippedPack()), 2));
  EXPECT_FALSE(other.IsLoaded());
}

TEST_F(PalettePackTest, LoadCodesAndTheirBoxes) {
  const std::string good = "@VER\t1.0\n@SIZE\t1\t2\n#1\t1\t2\t3\t0\tA\n#2\t4\t5\t6\t0\tB\n@BR\n";
  // A palette's entry is named by its type number: 5 is empty, 6 can be read, and 7 is left out
  // for the case of the absent entry.
  const std::string pack = MakePack({{"PALDEF_5", ""}, {"PALDEF_6", good}});
  // A plain file where a folder is expected: with TMPDIR pointing at it, no temporary file can be
  // created beneath it.
  const std::string blocker = folder + "/not-a-folder";
  std::ofstream(blocker) << "x";
  struct Case {
    const char* name;
    std::string pack;
    int type;
    bool noTemp;
    // The load returns only a bool, so this value is not compared itself: 0 means success without
    // a box, anything else one box with the texts below.
    int32_t code;
    const char* english;
    const char* japanese;
  };
  const Case cases[] = {
      {"loads", pack, 6, false, 0, "", ""},
      {"no temporary file", pack, 6, true, 1, "Failed to create temporary file.", "一時ファイルを作成できませんでした。"},
      {"no such entry", pack, 7, false, 3, "Failed to extract data file.", "データファイルを取り出せませんでした。"},
      {"no pack", folder + "/missing.dat", 6, false, 3, "Failed to extract data file.", "データファイルを取り出せませんでした。"},
      {"an empty text", pack, 5, false, 4, "Failed to read palette.(1)", "パレットを読み込めませんでした。(1)"},
  };
  // A temporary folder of this test alone, so that other programs' files do not count.
  const char* outer = std::getenv("TMPDIR");
  // Copied before the first setenv, which may invalidate the pointer from getenv. Afterwards that
  // pointer is only tested for null.
  const std::string outerSaved = outer ? outer : "";
  const std::string ownTemp = folder + "/tmp";
  fs::create_directories(ownTemp);
  setenv("TMPDIR", ownTemp.c_str(), 1);
  // Listed after TMPDIR was switched, so that this list and the one at the end are of the same
  // folder.
  const std::vector<std::string> tempBefore = TempFiles();
  for (int language : {kUiEnglish, kUiJapanese}) {
    ResetUiLanguageCache();
    PresetUiLanguage(language);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (language == kUiJapanese ? " (Japanese)" : ""));
      message_box_answers::Boxes().clear();
      // Only the load itself sees the unusable folder. It is put back right after the call, as the
      // later cases and the final listing need the test's own folder.
      if (c.noTemp) setenv("TMPDIR", blocker.c_str(), 1);
      // The box opens inside the load, so its answer has to be queued beforehand.
      if (c.code) message_box_answers::Queue(kIdOk);
      ZColTable table;
      const bool loaded = palette.LoadFromDataPack(&host, U8(c.pack), c.type, &table);
      if (c.noTemp) setenv("TMPDIR", ownTemp.c_str(), 1);
      EXPECT_EQ(loaded, c.code == 0);
      if (c.code == 0) {
        EXPECT_TRUE(message_box_answers::Boxes().empty());
        // White and the two colours of the text.
        EXPECT_EQ(table.Count(), 3);
        continue;
      }
      // Stops the test here if no box came, since the next line takes the first one.
      ASSERT_EQ(message_box_answers::Boxes().size(), 1u);
      const auto& box = message_box_answers::Boxes()[0];
      EXPECT_EQ(box.text, language == kUiJapanese ? c.japanese : c.english);
      EXPECT_EQ(box.heading, language == kUiJapanese ? "パレットの読み込み" : "Loading Palette");
      EXPECT_EQ(box.type & 0x400, 0x400);
    }
  }
  // Every temporary file went again.
  EXPECT_EQ(TempFiles(), tempBefore);
  // A variable that was not set is removed again rather than left empty, which is a different
  // state.
  if (outer) setenv("TMPDIR", outerSaved.c_str(), 1);
  else unsetenv("TMPDIR");
  // A window without an image is left alone, the code untouched.
  ZPalWin bare;
  int32_t code = 77;
  EXPECT_FALSE(ExtractPaletteDefinition(&code, U8(pack), 6, &bare, nullptr));
  EXPECT_EQ(code, 77);
}

TEST_F(PalettePackTest, ClothColours) {
  struct Case {
    int index;
    const char* english;
    const char* japanese;
    COLORREF colour;
  };
  const Case cases[] = {
      {0, "White", "白", RGB(255, 255, 255)},       {1, "Off White", "オフホワイト", RGB(255, 250, 188)},
      {2, "Unbleached", "生成り", RGB(212, 191, 130)}, {3, "Black", "黒", RGB(61, 61, 61)},
      {4, "Red", "赤", RGB(180, 60, 60)},            {5, "Navy Blue", "紺", RGB(60, 60, 180)},
      {6, "Light Blue", "水色", RGB(210, 250, 250)}, {7, "Light Pink", "薄ピンク", RGB(255, 220, 220)},
  };
  for (int language : {kUiEnglish, kUiJapanese}) {
    ResetUiLanguageCache();
    PresetUiLanguage(language);
    for (const Case& c : cases) {
      ZStr name;
      // Starts as a value that no row of the table uses, so a call that writes nothing is noticed.
      COLORREF colour = 1;
      GetClothColour(c.index, &name, &colour);
      EXPECT_EQ(StrToUtf8(name), language == kUiJapanese ? c.japanese : c.english);
      EXPECT_EQ(colour, c.colour);
    }
  }
  // Just past the last colour, below the first and far outside: neither the name nor the colour
  // may be written.
  for (int index : {8, -1, 255}) {
    ZStr name("kept");
    COLORREF colour = 1;
    GetClothColour(index, &name, &colour);
    EXPECT_EQ(StrToUtf8(name), "kept");
    EXPECT_EQ(colour, 1u);
  }
}

// A PNG file's bytes of a 24-bit image whose rows are given.
std::string Png(const std::vector<std::vector<COLORREF>>& rows, const std::string& path) {
  // The first row sets the width, so there must be at least one row and none may be longer. PNG is
  // lossless, so the colours come back unchanged, which the exact look-up depends on.
  ZDIB image;
  EXPECT_TRUE(image.AllocStorage(24, static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) image.SetPixel(static_cast<int>(y), rows[y][x], static_cast<int>(x));
  int32_t status = 0;
  EXPECT_TRUE(SaveImageFile(&image, U8(path), kImageTypePng, &status));
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PalettePackTest, ExactAndNearestLookUps) {
  // "C11" holds old colours, "C11B" their conversions, at the same places.
  const std::string from = Png({{RGB(10, 0, 0), RGB(50, 0, 0)}, {RGB(0, 0, 0), RGB(10, 0, 0)}}, folder + "/from.png");
  // RGB(10, 0, 0) stands twice among the old colours, at (0, 0) and (1, 1), with different
  // conversions, so the result tells which place was used.
  const std::string to = Png({{RGB(11, 1, 1), RGB(51, 1, 1)}, {RGB(1, 1, 1), RGB(99, 9, 9)}}, folder + "/to.png");
  const std::string pack = MakePack({{"C11", from}, {"C11B", to}});
  ZColourMap map;
  COLORREF out = 7;
  // Without a map both look-ups fail but still write the asked colour to the output.
  EXPECT_FALSE(map.MapExact(RGB(10, 0, 0), &out));  // not loaded
  EXPECT_EQ(out, RGB(10, 0, 0));
  out = 7;
  EXPECT_FALSE(map.MapNearest(RGB(10, 0, 0), &out));
  EXPECT_EQ(out, RGB(10, 0, 0));

  ASSERT_TRUE(map.LoadForPalette(U8(pack), 1));
  EXPECT_TRUE(map.MapExact(RGB(10, 0, 0), &out));
  EXPECT_EQ(out, RGB(11, 1, 1));  // the first in row order
  // Once a map is loaded, a failed exact look-up leaves the output as it was, unlike one without a
  // map.
  out = 7;
  EXPECT_FALSE(map.MapExact(RGB(20, 0, 0), &out));
  EXPECT_EQ(out, 7u);
  // (6, 1, 1) lies as far from (11, 1, 1) as from (1, 1, 1): the first in row order wins.
  ZPoint at{-1, -1};
  EXPECT_TRUE(map.MapNearest(RGB(6, 1, 1), &out, &at));
  EXPECT_EQ(out, RGB(11, 1, 1));
  EXPECT_EQ(at.x * 10 + at.y, 0);
  // The distance is taken to the conversions, not to the old colours. (99, 9, 9) differs by 9, 9,
  // 9 and (51, 1, 1) by 39, 1, 1, so cell (1, 1) wins; among the old colours (50, 0, 0) would have
  // been nearest.
  EXPECT_TRUE(map.MapNearest(RGB(90, 0, 0), &out, &at));
  EXPECT_EQ(out, RGB(99, 9, 9));
  EXPECT_EQ(at.x * 10 + at.y, 11);
  // Asked again, the remembered answers are the same.
  EXPECT_TRUE(map.MapNearest(RGB(6, 1, 1), &out, &at));
  // The cell still held (1, 1) from the look-up before, so 0 shows that a remembered answer fills
  // in the place too.
  EXPECT_EQ(at.x * 10 + at.y, 0);
  EXPECT_TRUE(map.MapExact(RGB(10, 0, 0), &out));
  EXPECT_EQ(out, RGB(11, 1, 1));

  // A pack without the "to" entry loads nothing.
  ZColourMap half;
  EXPECT_FALSE(half.LoadForPalette(U8(MakePack({{"C11", from}})), 1));
  EXPECT_FALSE(half.IsLoaded());
}

}  // namespace
