// The palette definition text: reading, writing and reading again, the edge cases of the
// format, texts that try to break it, definition files, and the shipped palettes.
#include <gtest/gtest.h>

#include <fstream>

#include "palette_test_util.h"
#include <filesystem>

namespace {

using namespace palette_test;

const std::string kHead = "@VER\t1.0\n";

// Two columns of three rows, with index numbers out of order, kinds, texts and a swatch.
std::string SmallPalette() {
  return kHead + "@SIZE\t2\t3\n; 1\n" + Cell(7, 10, 20, 30, "0", "A1", "first", "") +
         Cell(3, 40, 50, 60, "2", "A2", "second", "2,255,0,0,0,0,255") + Cell(9, 70, 80, 90, "3", "A3") +
         "@BR\n; 2\n" + Cell(1, 1, 2, 3, "1", "B1", "x") + Cell(2, 4, 5, 6, "4", "-") +
         Cell(4, 7, 8, 9, "0", "", "only second") + "@BR\n";
}

TEST_F(PaletteTest, ReadsCellsColumnByColumn) {
  MakePalette(16);
  ASSERT_TRUE(palette->ParseDefinition(U8(SmallPalette())));
  EXPECT_EQ(palette->Columns(), 2);
  EXPECT_EQ(palette->Rows(), 3);
  EXPECT_EQ(Colour(0, 1), RGB(40, 50, 60));
  EXPECT_EQ(Colour(1, 2), RGB(7, 8, 9));
  EXPECT_EQ(Kind(0, 1), 2u);
  EXPECT_EQ(Kind(1, 0), 1u);
  EXPECT_EQ(Kind(1, 1), 4u);
  EXPECT_EQ(palette->GetImage()->PixelPlane(2)->GetPixel(0, 0), 7u);
  EXPECT_EQ(Name(0, 2), "A3");
  EXPECT_EQ(Name(1, 2, ZPalWin::kLayerSecond), "only second");
  EXPECT_EQ(Name(0, 1, ZPalWin::kLayerSwatch), "2,255,0,0,0,0,255");
  EXPECT_TRUE(palette->m_palFlags & ZPalWin::kHasSwatches);
  EXPECT_TRUE(palette->m_palFlags & ZPalWin::kDefinitionLoaded);
  int c = -1, r = -1;
  EXPECT_TRUE(palette->FindCellByText(U8("B1"), &c, &r));
  EXPECT_EQ(c * 10 + r, 10);
  EXPECT_FALSE(palette->FindCellByText(U8("b1"), &c, &r));  // exact
  EXPECT_EQ(c * 10 + r, 0);
}

TEST_F(PaletteTest, WritingAndReadingAgainKeepsEverything) {
  for (int depth : {16, 0}) {
    SCOPED_TRACE(depth);
    MakePalette(depth);
    ASSERT_TRUE(palette->ParseDefinition(U8(SmallPalette())));
    ZStr written;
    ASSERT_TRUE(palette->WriteDefinition(written));
    // With a plane 2 the numbers stay; without one the cells are numbered 1, 2, 3 ... in
    // column order.
    const std::string expected =
        depth ? SmallPalette()
              : kHead + "@SIZE\t2\t3\n; 1\n" + Cell(1, 10, 20, 30, "0", "A1", "first", "") +
                    Cell(2, 40, 50, 60, "2", "A2", "second", "2,255,0,0,0,0,255") + Cell(3, 70, 80, 90, "3", "A3") +
                    "@BR\n; 2\n" + Cell(4, 1, 2, 3, "1", "B1", "x") + Cell(5, 4, 5, 6, "4", "-") +
                    Cell(6, 7, 8, 9, "0", "", "only second") + "@BR\n";
    EXPECT_EQ(Text(written), expected);

    ZPalWin again;
    again.SetPlaneDepths(depth);
    ASSERT_TRUE(again.ParseDefinition(written));
    ZStr second;
    again.WriteDefinition(second);
    EXPECT_EQ(Text(second), Text(written));
    palette.reset();
  }
}

TEST_F(PaletteTest, EdgeCasesOfTheFormat) {
  MakePalette();
  // Zero columns: the default grid, but text layers without room.
  ASSERT_TRUE(palette->ParseDefinition(U8(kHead + "@SIZE\t0\t3\n" + Cell(1, 9, 9, 9, "2", "X", "Y"))));
  EXPECT_EQ(palette->Columns(), 10);
  EXPECT_EQ(palette->Rows(), 11);
  EXPECT_EQ(Name(0, 0), "");
  EXPECT_EQ(Colour(0, 0), RGB(9, 9, 9));

  // Kinds: only "1" to "4" write plane 1; a new grid has kind 0 everywhere.
  std::string kinds = kHead + "@SIZE\t1\t8\n";
  for (const char* k : {"0", "1", "2", "3", "4", "5", "01", "x"}) kinds += Cell(1, 0, 0, 1, k, "n");
  ASSERT_TRUE(palette->ParseDefinition(U8(kinds)));
  std::string got;
  for (int r = 0; r < 8; ++r) got += std::to_string(Kind(0, r));
  EXPECT_EQ(got, "01234000");

  // Missing fields read as empty; colours modulo 256; comments and blank lines skipped; the
  // first line is never read.
  ASSERT_TRUE(palette->ParseDefinition(
      U8("@SIZE\t9\t9\n@SIZE\t1\t3\n\n; comment\n#5\t256\t-1\t1000\n#6\n;\t1\t2\t3\n#7\t1\t2\t3\t1\tname\n")));
  EXPECT_EQ(palette->Columns(), 1);
  EXPECT_EQ(Colour(0, 0), RGB(0, 255, 232));
  EXPECT_EQ(Colour(0, 1), RGB(0, 0, 0));
  EXPECT_EQ(Name(0, 2), "name");
  EXPECT_FALSE(palette->m_palFlags & ZPalWin::kHasSwatches);

  // An empty text leaves the grid and clears the loaded flag.
  EXPECT_FALSE(palette->ParseDefinition(ZStr()));
  EXPECT_EQ(palette->Rows(), 3);
  EXPECT_FALSE(palette->m_palFlags & ZPalWin::kDefinitionLoaded);
}

TEST_F(PaletteTest, LinesBeyondTheGridAreDropped) {
  MakePalette();
  // Column 1 has five cell lines for three rows: the fourth and fifth used to become the first
  // and second cells of column 2, and a third column does not exist at all.
  ASSERT_TRUE(palette->ParseDefinition(U8(kHead + "@SIZE\t2\t3\n" + Cell(1, 1, 1, 1, "0", "a") +
                                          Cell(2, 2, 2, 2, "0", "b") + Cell(3, 3, 3, 3, "0", "c") +
                                          Cell(4, 4, 4, 4, "2", "spill") + Cell(8, 8, 8, 8, "2", "spill2") + "@BR\n" + Cell(5, 5, 5, 5, "0", "d") +
                                          "@BR\n" + Cell(6, 6, 6, 6, "0", "gone") + "@BR\n")));
  EXPECT_EQ(Name(1, 0), "d");
  EXPECT_EQ(Colour(1, 0), RGB(5, 5, 5));
  EXPECT_EQ(Kind(1, 0), 0u);
  EXPECT_EQ(Name(1, 1), "");
  int c, r;
  EXPECT_FALSE(palette->FindCellByText(U8("spill"), &c, &r));
  EXPECT_FALSE(palette->FindCellByText(U8("spill2"), &c, &r));
  EXPECT_FALSE(palette->FindCellByText(U8("gone"), &c, &r));
}

TEST_F(PaletteTest, HostileTexts) {
  MakePalette(16);
  std::string manyBreaks = kHead + "@SIZE\t2\t2\n";
  for (int i = 0; i < 20000; ++i) manyBreaks += "@BR\n";
  manyBreaks += Cell(1, 1, 1, 1, "0", "late");
  std::string longLine = kHead + "@SIZE\t1\t1\n#1\t1\t2\t3\t0\t" + std::string(100000, 'x') + "\n";
  struct Case {
    const char* name;
    std::string text;
    int columns, rows;
    std::string firstName;
  };
  const Case cases[] = {
      {"a size of more than 65536 cells", kHead + "@SIZE\t300\t300\n" + Cell(1, 1, 1, 1, "0", "n"), 10, 11, ""},
      {"a negative count", kHead + "@SIZE\t-4\t5\n" + Cell(1, 1, 1, 1, "0", "n"), 10, 11, ""},
      {"a count beyond any integer", kHead + "@SIZE\t99999999999999999999999\t1\n", 10, 11, ""},
      {"exactly 65536 cells", kHead + "@SIZE\t256\t256\n" + Cell(1, 1, 1, 1, "0", "n"), 256, 256, "n"},
      {"one line", "@VER\t1.0", 10, 11, ""},
      {"only line feeds", "\n\n\n\n", 10, 11, ""},
      {"only tabs", kHead + "\t\t\t\n\t\t\t\t\t\t\t\t\t\t\n", 10, 11, ""},
      {"a lone hash", kHead + "@SIZE\t1\t1\n#\n", 1, 1, ""},
      {"breaks past the line limit", manyBreaks, 2, 2, ""},
      {"a long name", longLine, 1, 1, std::string(100000, 'x')},
      {"numbers everywhere", kHead + "@SIZE\t1\t1\n#99999999999999\t99999999999999999999\t+7\t- 3\t4\n", 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    palette->ParseDefinition(U8(c.text));
    EXPECT_EQ(palette->Columns(), c.columns);
    EXPECT_EQ(palette->Rows(), c.rows);
    EXPECT_EQ(Name(0, 0), c.firstName);
    ZStr written;
    EXPECT_TRUE(palette->WriteDefinition(written));
  }
}

TEST_F(PaletteTest, DefinitionFiles) {
  MakePalette();
  const std::string folder = ui_test::SettingsFolder() + "/palette-text";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/palette.txt";
  // Comment lines are dropped, CR LF ends lines too, and the text is UTF-8.
  std::ofstream(path, std::ios::binary) << "@VER\t1.0\r\n@SIZE\t1\t2\r\n; 1\r\n#1\t1\t2\t3\t0\tDB0001\tMatte / \xE3\x83\x9E\xE3\x83\x83\xE3\x83\x88\r\n#2\t4\t5\t6\t0\tDB0002\r\n@BR\r\n";
  ASSERT_TRUE(palette->LoadDefinitionFile(U8(path)));
  EXPECT_EQ(Name(0, 0), "DB0001");
  EXPECT_EQ(Name(0, 0, ZPalWin::kLayerSecond), "Matte / \xE3\x83\x9E\xE3\x83\x83\xE3\x83\x88");
  EXPECT_EQ(Colour(0, 1), RGB(4, 5, 6));

  // A file that cannot be opened changes nothing.
  EXPECT_FALSE(palette->LoadDefinitionFile(U8(folder + "/missing.txt")));
  EXPECT_EQ(Name(0, 1), "DB0002");
}

TEST_F(PaletteTest, TheShippedPalettesRead) {
  MakePalette();
  struct Case {
    const char* file;
    int columns, rows;
  };
  for (const Case& c : {Case{"delica.txt", 14, 16}, Case{"toho_best.txt", 13, 12}}) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(palette->LoadDefinitionFile(U8(std::string(TAVELO_SOURCE_DIR) + "/data/palettes/" + c.file)));
    EXPECT_EQ(palette->Columns(), c.columns);
    EXPECT_EQ(palette->Rows(), c.rows);
    int named = 0;
    for (int x = 0; x < c.columns; ++x)
      for (int y = 0; y < c.rows; ++y) named += !Name(x, y).empty();
    EXPECT_EQ(named, c.columns * c.rows);
    EXPECT_TRUE(palette->m_palFlags & ZPalWin::kHasSwatches);
  }
  int c = 0, r = 0;
  EXPECT_TRUE(palette->FindCellByText(U8("1"), &c, &r));  // the colour a first start selects
}

}  // namespace
