// Colour filters: median cut against a plain reference, distinct colours, nearest colours,
// mapping, duplicates, palette colours, value replacement and the colour test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filter_test_util.h"

namespace {

using filter_test::Colours;
using filter_test::MakeImage;
using filter_test::MakeTable;

// Checks the median cut filter by running it next to a slow recursive version of the same rules
// and comparing the whole tables, entry by entry. MedianCut drives the real filter,
// ReferenceMedianCut gathers the pixels and ReferenceSplit recurses, so both must agree on
// rounding, ties and box order, not just on the set of colours. The remaining tests feed small
// hand-made images and tables to the other colour functions and compare with results worked out by
// hand. Every test builds its own images and tables, so none depends on another.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The median cut as written: every box looks at all of its parent's members (no partitioning),
// with the same exact variances.
void ReferenceSplit(const std::vector<COLORREF>& parent, const int lo[3], const int hi[3], int depth,
                    int levels, std::vector<COLORREF>& out) {
  std::vector<COLORREF> members;
  // Filtering the parent's members, not the whole image, matters: the box bounds of an empty
  // parent may include a pixel that went to another branch, and it must not come back.
  for (COLORREF p : parent) {
    bool inside = true;
    for (int c = 0; c < 3; ++c) {
      // A COLORREF holds red in its low byte, so channel 0 is red, 1 green and 2 blue. Both bounds
      // are inclusive.
      const int v = (p >> (8 * c)) & 0xFF;
      inside = inside && v >= lo[c] && v <= hi[c];
    }
    if (inside) members.push_back(p);
  }
  const int64_t n = static_cast<int64_t>(members.size());
  int smallest[3], largest[3], mean[3];
  __int128 spread[3];
  for (int c = 0; c < 3; ++c) {
    // Starting from the opposite bounds lets the first member replace both. With no members they
    // stay swapped, but their sum is still lo + hi, which the centre below needs.
    smallest[c] = hi[c];
    largest[c] = lo[c];
    int64_t sum = 0, squares = 0;
    for (COLORREF p : members) {
      const int v = (p >> (8 * c)) & 0xFF;
      sum += v;
      squares += int64_t{v} * v;
      smallest[c] = std::min(smallest[c], v);
      largest[c] = std::max(largest[c], v);
    }
    // The mean is rounded down; an empty box takes the centre of its bounds instead. Bounds 30 and
    // 29 give 59 / 2 = 29.
    mean[c] = std::min(255, n ? static_cast<int>(sum / n) : (smallest[c] + largest[c]) / 2);
    // This is the variance times n squared. As n is the same for all three channels, the order is
    // that of the variances, with no rounding; 128 bits keep the products from overflowing.
    spread[c] = n ? static_cast<__int128>(n) * squares - static_cast<__int128>(sum) * sum : 0;
  }
  // Red or green must be strictly wider than both others to be chosen. Any tie for the widest
  // falls to blue, even one between red and green with blue the narrowest.
  int s = 2;
  if (spread[1] < spread[0] && spread[0] > spread[2])
    s = 0;
  else if (spread[1] > spread[0] && spread[1] > spread[2])
    s = 1;
  if (depth >= levels) {
    out.push_back(RGB(mean[0], mean[1], mean[2]));
    return;
  }
  // Children start from the range the members really cover, not from the box they were given, so
  // later centres of empty boxes depend on this shrinking.
  int lo1[3], hi1[3], lo2[3], hi2[3];
  for (int c = 0; c < 3; ++c) {
    lo1[c] = lo2[c] = smallest[c];
    hi1[c] = hi2[c] = largest[c];
  }
  // Values below the mean go to the lower box, the mean itself to the upper. With a mean of 0 the
  // lower box becomes 0 to 0 rather than ending at -1, so pixels of value 0 land in both boxes.
  hi1[s] = std::max(mean[s] - 1, 0);
  lo2[s] = mean[s];
  // Lower before upper fixes the order of the output, which the comparisons rely on. Empty boxes
  // recurse too, so there are always 2 to the power of levels entries.
  ReferenceSplit(members, lo1, hi1, depth + 1, levels, out);
  ReferenceSplit(members, lo2, hi2, depth + 1, levels, out);
}

// With levels 0 the result is one entry, the mean of the image.
std::vector<COLORREF> ReferenceMedianCut(const ZDIB& image, int levels) {
  std::vector<COLORREF> pixels, out;
  for (int y = 0; y < image.m_height; ++y)
    for (int x = 0; x < image.m_width; ++x) pixels.push_back(image.GetColor(x, y));
  const int lo[3] = {0, 0, 0}, hi[3] = {255, 255, 255};
  ReferenceSplit(pixels, lo, hi, 0, levels, out);
  return out;
}

std::vector<COLORREF> MedianCut(const ZDIB& image, int levels) {
  ZImageFilter_DivC cut(nullptr);
  ZColTable table;
  // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
  EXPECT_TRUE(cut.ReduceColors(&image, nullptr, levels, &table));
  EXPECT_EQ(table.Count(), 1 << levels);
  return Colours(table);
}

TEST(FilterMedianCut, SinglePixelWithoutBlueFillsEveryBoxWithItsColour) {
  ZDIB image;
  MakeImage(&image, 24, 1, 1, [](int, int) { return RGB(90, 140, 0); });
  // Blue has mean 0 at each split, so both halves keep the pixel and no box is ever empty.
  for (int levels = 0; levels <= 4; ++levels)
    EXPECT_EQ(MedianCut(image, levels), std::vector<COLORREF>(size_t{1} << levels, RGB(90, 140, 0)))
        << levels;
}

TEST(FilterMedianCut, SinglePixelWithBlueOnceAmongEmptyBoxes) {
  ZDIB image;
  // The spreads are all 0, so blue is split at 30: the pixel goes up each time and the lower box
  // ends at 29.
  MakeImage(&image, 24, 1, 1, [](int, int) { return RGB(10, 20, 30); });
  // The empty lower box of the blue split takes its centre, and so on down.
  EXPECT_EQ(MedianCut(image, 2),
            (std::vector<COLORREF>{RGB(10, 20, 28), RGB(10, 20, 29), RGB(10, 20, 29), RGB(10, 20, 30)}));
  for (int levels = 1; levels <= 5; ++levels) {
    const std::vector<COLORREF> table = MedianCut(image, levels);
    EXPECT_EQ(std::count(table.begin(), table.end(), RGB(10, 20, 30)), 1) << levels;
    EXPECT_EQ(table, ReferenceMedianCut(image, levels)) << levels;
  }
}

TEST(FilterMedianCut, RedAndBlueTieSplitsBlue) {
  // Equal spreads of red and blue: a tie with red goes to blue, lower half first.
  ZDIB image;
  // Red and blue each have sum 1020 and squares 260100 over 8 pixels, a spread of 1040400. Blue
  // splits at 127, and the red pixels, with blue 0, form the lower box.
  MakeImage(&image, 24, 4, 2, [](int x, int) { return x % 2 ? kBlue : kRed; });
  EXPECT_EQ(MedianCut(image, 1), (std::vector<COLORREF>{kRed, kBlue}));
  // With green the widest, green is split.
  ZDIB greens;
  // Green runs 0, 80, 160, 240 with mean 120, giving halves of mean 40 and 200. Blue means 100.5
  // and 102.5 are rounded down.
  MakeImage(&greens, 24, 4, 1, [](int x, int) { return RGB(100, x * 80, 100 + x); });
  EXPECT_EQ(MedianCut(greens, 1), (std::vector<COLORREF>{RGB(100, 40, 100), RGB(100, 200, 102)}));
}

TEST(FilterMedianCut, AgreesWithThePlainReference) {
  ZDIB gradient, noisy, flat;
  MakeImage(&gradient, 24, 64, 48, [](int x, int y) { return RGB(x * 4, y * 5, (x + y) * 2); });
  // A fixed seed gives the same noise on each run.
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  // Few distinct values per channel, so that boxes run empty and values of 0 split in two.
  MakeImage(&noisy, 24, 37, 23, [&](int, int) { return RGB(next() % 3 * 60, next() % 2, next() % 4 * 85); });
  // Blue's mean is 5 / 25 = 0, so the lower box holds the 20 black pixels and the upper one all
  // 25.
  MakeImage(&flat, 24, 5, 5, [](int x, int) { return x < 4 ? RGB(0, 0, 0) : RGB(0, 0, 1); });
  for (const ZDIB* image : {&gradient, &noisy, &flat})
    for (int levels = 0; levels <= 7; ++levels)
      EXPECT_EQ(MedianCut(*image, levels), ReferenceMedianCut(*image, levels)) << levels;
}

TEST(FilterMedianCut, RefusesOtherDepthsAndEmptyImages) {
  ZImageFilter_DivC cut(nullptr);
  ZColTable table;
  // The table starts filled so that a count of 0 shows it was cleared.
  MakeTable(&table, {kRed});
  ZDIB eight, empty;
  MakeImage(&eight, 8, 2, 2, [](int, int) { return 1u; });
  EXPECT_FALSE(cut.ReduceColors(&eight, nullptr, 2, &table));
  EXPECT_EQ(table.Count(), 0);  // emptied all the same
  EXPECT_EQ(cut.m_error, 0);
  EXPECT_FALSE(cut.ReduceColors(&empty, nullptr, 2, &table));
  EXPECT_EQ(cut.m_error, 0);  // no depth at all: not a 24-bit image
}

TEST(FilterPickColors, AddsOnlyColoursFartherThan80) {
  ZImageFilter_PickCol pick(nullptr);
  ZColTable table;
  ZDIB image;
  // 80 away exactly is near enough; 81 is not.
  MakeImage(&image, 24, 4, 1, [](int x, int) {
    static const COLORREF row[] = {RGB(10, 10, 10), RGB(90, 10, 10), RGB(10, 10, 91), RGB(50, 10, 60)};
    return row[x];
  });
  // The table grows during the scan: the second pixel is turned down because of the first, which
  // was itself only just added.
  EXPECT_TRUE(ZImageFilter_PickCol::PickColors(&table, &pick, &image));
  EXPECT_EQ(Colours(table), (std::vector<COLORREF>{RGB(10, 10, 10), RGB(10, 10, 91)}));

  // Colours all near a table colour leave the table as it was.
  MakeTable(&table, {RGB(0, 0, 0), kWhite});
  // The farthest pixel, (40, 40, 30), is about 64 from black in a straight line, though its
  // channel differences add up to 110. Summing the channels would add it.
  MakeImage(&image, 24, 3, 3, [](int x, int y) { return RGB(x * 20, y * 20, 30); });
  EXPECT_TRUE(ZImageFilter_PickCol::PickColors(&table, &pick, &image));
  EXPECT_EQ(Colours(table), (std::vector<COLORREF>{RGB(0, 0, 0), kWhite}));

  ZDIB empty;
  EXPECT_FALSE(ZImageFilter_PickCol::PickColors(&table, &pick, &empty));
  EXPECT_EQ(pick.m_error, 1);
}

TEST(FilterNearestColour, FirstOfEquallyNearWins) {
  ZColTable table;
  // Starts as neither black nor a table colour, so the check for 0 proves that an empty table
  // still writes the result.
  COLORREF found = 1;
  // Results are positions counted from 1; 0 means that the table is empty.
  EXPECT_EQ(FindNearestColor(kRed, &found, &table), 0);
  EXPECT_EQ(found, 0u);
  MakeTable(&table, {RGB(0, 0, 0), RGB(20, 0, 0), RGB(0, 20, 0), RGB(30, 30, 30)});
  EXPECT_EQ(FindNearestColor(RGB(10, 10, 0), &found, &table), 1);  // 200 to each of the first three
  EXPECT_EQ(found, RGB(0, 0, 0));
  EXPECT_EQ(FindNearestColor(RGB(18, 1, 0), &found, &table), 2);
  EXPECT_EQ(found, RGB(20, 0, 0));
  EXPECT_EQ(FindNearestColor(RGB(255, 255, 255), &found, &table), 4);
}

TEST(FilterNearestColour, MapsImagesAndTables) {
  ZColTable palette;
  MakeTable(&palette, {kWhite, kRed, kBlue});
  ZDIB image;
  // Column 0 is (200, 30 y, 0), nearest to red; columns 1 and 2 have blue 100 and 200, and even
  // 100 is nearer to blue than to white or red.
  MakeImage(&image, 24, 3, 2, [](int x, int y) { return RGB(200 * (x == 0), y * 30, 100 * x); });
  ZImageFilter_ReplaceC map(nullptr);
  ASSERT_TRUE(ZImageFilter_ReplaceC::MapToTable(&map, &image, &image, &palette));  // in place
  EXPECT_EQ(filter_test::Row(image, 0), (std::vector<COLORREF>{kRed, kBlue, kBlue}));
  EXPECT_EQ(filter_test::Row(image, 1), (std::vector<COLORREF>{kRed, kBlue, kBlue}));
  ZDIB empty;
  EXPECT_FALSE(ZImageFilter_ReplaceC::MapToTable(&map, &empty, &image, &palette));
  EXPECT_EQ(map.m_error, 1);

  ZColTable table, none;
  MakeTable(&table, {RGB(250, 240, 240), RGB(10, 0, 200)});
  ZImageFilter_ReplaceC::MapTable(&table, &palette);
  EXPECT_EQ(Colours(table), (std::vector<COLORREF>{kWhite, kBlue}));
  // Mapping to an empty table keeps the number of entries and turns each one black.
  ZImageFilter_ReplaceC::MapTable(&table, &none);
  EXPECT_EQ(Colours(table), (std::vector<COLORREF>{0, 0}));
}

TEST(FilterColourTable, RemoveDuplicatesKeepsTheFirstOfEach) {
  ZColTable table;
  MakeTable(&table, {kWhite, kRed, kWhite, kRed});
  EXPECT_TRUE(table.RemoveDuplicates());
  EXPECT_EQ(Colours(table), (std::vector<COLORREF>{kWhite, kRed}));
  // The near-red (1, 0, 0) must stay: only exact repeats go.
  MakeTable(&table, {kBlue, kRed, kBlue, RGB(1, 0, 0), kBlue, kRed});
  table.RemoveDuplicates();
  EXPECT_EQ(Colours(table), (std::vector<COLORREF>{kBlue, kRed, RGB(1, 0, 0)}));
}

TEST(FilterColourTable, PaletteColoursColumnByColumnWithoutWhiteAndKind3) {
  ZDIB colours, kinds;
  // A 10 x 11 palette: cell (c, r) has red c and green r; three cells are white, two of kind 3.
  MakeImage(&colours, 24, 10, 11, [](int c, int r) { return (c + r) % 9 == 8 ? kWhite : RGB(c, r, 7); });
  MakeImage(&kinds, 8, 10, 11, [](int c, int r) { return (c == 2 && r < 2) ? 3u : 1u; });
  ZColTable table;
  // The old red entry must vanish, as the result is rebuilt with white in front.
  MakeTable(&table, {kRed});
  EXPECT_TRUE(CollectPaletteColors(&table, &colours, &kinds));
  std::vector<COLORREF> expected{kWhite};
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 11; ++r)
      if ((c + r) % 9 != 8 && !(c == 2 && r < 2)) expected.push_back(RGB(c, r, 7));
  EXPECT_EQ(Colours(table), expected);
  // Without a kind plane every cell but the white ones counts.
  CollectPaletteColors(&table, &colours, nullptr);
  // White cells are the nine with c + r = 8 and the three with c + r = 17. The two kind 3 cells
  // now count, giving 99.
  EXPECT_EQ(table.Count(), 1 + 110 - 12);
}

TEST(FilterColourTable, ValueReplacementAndColourTest) {
  ZDIB index;
  MakeImage(&index, 8, 4, 3, [](int x, int y) { return static_cast<uint32_t>((x + y) % 3); });
  ZImageFilter_Replace replace(nullptr);
  replace.m_from = 2;
  replace.m_to = 7;
  EXPECT_TRUE(replace.ApplyInPlace(&index));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(index.GetPixel(x, y), (x + y) % 3 == 2 ? 7u : uint32_t((x + y) % 3));

  ZDIB image, empty, four;
  // Red sits only in the very last pixel, so the search has to reach the last row and column.
  MakeImage(&image, 24, 5, 4, [](int x, int y) { return x == 4 && y == 3 ? kRed : kWhite; });
  EXPECT_TRUE(ImageContainsColor(&image, kRed));
  EXPECT_FALSE(ImageContainsColor(&image, kBlue));
  // Asks for black, value 0, which an image without pixels must not seem to contain.
  EXPECT_FALSE(ImageContainsColor(&empty, 0));
  // Palette images compare their palette colours.
  MakeImage(&four, 4, 3, 3, [](int, int) { return 9u; });
  EXPECT_TRUE(ImageContainsColor(&four, four.PaletteColor(9)));

  // Scaling by 255 cuts off the fraction: 127.5 becomes 127.
  EXPECT_EQ(ColorFromUnitRGB(1.0, 0.5, 0.0), RGB(255, 127, 0));
  EXPECT_EQ(ColorFromUnitRGB(0.999, 1.5, -0.01), RGB(254, 126, 254));  // 382 and -2 keep their low bytes
}

}  // namespace
