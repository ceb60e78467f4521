// The tool cursors: the committed files are the generator's, each has its hot spot on the drawn
// tip, and a reference sheet shows them all.
#include "draw_tool_cursors/tool_cursors.h"

#include <gtest/gtest.h>

#include <cctype>

#include "tools_test_util.h"

namespace {

using namespace tools_test;

// "IDC_FILL" becomes "idc_fill.cur". The cast matters because tolower is undefined for negative
// values, which a plain char can hold.
std::string FileName(const std::string& name) {
  std::string file;
  for (char c : name) file += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return file + ".cur";
}

TEST(ToolCursors, TheCommittedFilesAreTheGeneratorsDrawings) {
  const std::vector<tools::ToolCursor> cursors = tools::DrawToolCursors();
  std::vector<std::string> names;
  for (const tools::ToolCursor& c : cursors) names.push_back(c.name);
  // The order is checked as well as the names, so a new cursor has to be entered here at its
  // place.
  EXPECT_EQ(names, (std::vector<std::string>{"IDC_RANGE_SEL", "IDC_PICKPIXEL", "IDC_PENCIL", "IDC_BRUSH",
                                             "IDC_ERASER", "IDC_PENCIL_LINE", "IDC_PENCIL_BOXFILL",
                                             "IDC_PENCIL_FRAME", "IDC_FILL", "IDC_PENCIL_ELLIPSEFILL",
                                             "IDC_PENCIL_ELLIPSE", "IDC_PENCIL_V_LINE", "IDC_PENCIL_V_FRAME"}));
  for (const tools::ToolCursor& c : cursors) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = tools::EncodeCursorFile(c);
    // Directory header, directory entry, bitmap header, two colours of four bytes, and two one-bit
    // masks of 32 rows with 4 bytes each: 326 bytes in all.
    EXPECT_EQ(file.size(), 6u + 16 + 40 + 8 + 128 + 128);
    EXPECT_TRUE(ReadBytes(SourceDir() / "resources" / FileName(c.name)) == file)
        << "resources/" << FileName(c.name) << " is not what draw_tool_cursors draws; run it again";
  }
}

TEST(ToolCursors, TheHotSpotIsOnTheDrawnTip) {
  for (const tools::ToolCursor& c : tools::DrawToolCursors()) {
    SCOPED_TRACE(c.name);
    // The size and range checks are fatal because the hot spot is used as an index right after
    // them.
    ASSERT_EQ(c.pixels.size(), static_cast<size_t>(tools::kCursorSide * tools::kCursorSide));
    ASSERT_GE(c.hotX, 0);
    ASSERT_LT(c.hotX, tools::kCursorSide);
    ASSERT_GE(c.hotY, 0);
    ASSERT_LT(c.hotY, tools::kCursorSide);
    EXPECT_NE(c.pixels[static_cast<size_t>(c.hotY) * tools::kCursorSide + c.hotX], tools::kClear);
    // Both colours: a black figure with white in it or around it, readable on any chart.
    int black = 0, white = 0;
    // Each comparison adds 0 or 1; the comma makes both sums the body of the loop.
    for (uint8_t p : c.pixels) black += p == tools::kBlack, white += p == tools::kWhite;
    EXPECT_GT(black, 20);
    EXPECT_GT(white, 20);
  }
}

// The cursors four times enlarged on a light and a dark ground, the hot spots in red.
TEST(ToolCursors, Reference) {
  const std::vector<tools::ToolCursor> cursors = tools::DrawToolCursors();
  // The 8 extra pixels leave a margin of 4 on each side of an enlarged cursor.
  constexpr int kScale = 4, kCell = tools::kCursorSide * kScale + 8;
  tools::PngImage sheet;
  sheet.width = static_cast<int>(cursors.size()) * kCell;
  sheet.height = 2 * kCell;
  sheet.channels = 3;
  // Mid grey fills the margins, so they differ from both grounds.
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 128);
  for (size_t k = 0; k < cursors.size(); ++k)
    for (int ground = 0; ground < 2; ++ground)
      for (int y = 0; y < tools::kCursorSide * kScale; ++y)
        for (int x = 0; x < tools::kCursorSide * kScale; ++x) {
          const tools::ToolCursor& c = cursors[k];
          // Integer division repeats each cursor pixel: x from 0 to 3 gives cx 0, 4 to 7 gives 1.
          const int cx = x / kScale, cy = y / kScale;
          const uint8_t p = c.pixels[static_cast<size_t>(cy) * tools::kCursorSide + cx];
          uint8_t rgb[3];
          const uint8_t back = ground ? 40 : 230;
          // Clear pixels take the ground's grey, 230 in the upper row and 40 in the lower.
          for (uint8_t& v : rgb) v = p == tools::kBlack ? 0 : p == tools::kWhite ? 255 : back;
          // Comes after the colouring so that red replaces the tip's own colour.
          if (cx == c.hotX && cy == c.hotY) rgb[0] = 255, rgb[1] = 0, rgb[2] = 0;
          // Cursors run across and grounds down. Cursor 1 on the dark ground starts at column
          // kCell + 4 and row kCell + 4.
          uint8_t* out = &sheet.pixels[(static_cast<size_t>(ground * kCell + 4 + y) * sheet.width +
                                        static_cast<size_t>(k) * kCell + 4 + x) * 3];
          out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2];
        }
  ExpectReference(sheet, "cursors/tool_cursors.png");
}

}  // namespace
