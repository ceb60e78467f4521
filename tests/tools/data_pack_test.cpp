// The data pack builder: reproducible packs whose entries extract to the checked sources, the
// authored palettes and lists, and the sources it refuses.
#include <zlib.h>

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "build_data_pack/colour_list.h"
#include "build_data_pack/pack_builder.h"
#include "build_data_pack/palette_text.h"
#include "foundation/doc_pack.h"
#include "foundation/mixed_string.h"
#include "tools_test_util.h"

namespace {

using namespace tools_test;

ZStr PathText(const fs::path& p) { return StrFromUtf8(p.string().c_str()); }

// A refused palette is reported as a non-fatal failure, since a function that returns a value
// can't use ASSERT. The caller then goes on with whatever the reader left in the palette, so later
// failures in the same test may just follow from this one.
tools::PaletteText Palette(const char* file) {
  tools::PaletteText palette;
  std::string error;
  EXPECT_TRUE(tools::ReadPaletteText(ReadText(DataDir() / "palettes" / file), file, &palette, &error)) << error;
  return palette;
}

// The literal "palette" is the name the reader puts into its messages for the palette, not a path.
// As in Palette, a failure is recorded and the test goes on with the names read so far.
std::vector<std::string> List(const char* file, const tools::PaletteText& palette) {
  std::vector<std::string> names;
  std::string error;
  EXPECT_TRUE(tools::ReadColourList(ReadText(DataDir() / "lists" / file), file, palette, "palette", &names, &error))
      << error;
  return names;
}

// Low byte first: the bytes 34 12 give 0x1234. Nothing checks the range, so the caller must make
// sure that at + 1 lies inside the vector.
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
// The high half is widened to unsigned before the shift; as an int, a half of 0x8000 or more would
// be shifted into the sign bit.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | static_cast<uint32_t>(Le16(b, at + 2)) << 16; }

struct PackEntry {
  std::string name;
  uint16_t flags, user;
};

// The entries of a pack as the file holds them, in order.
std::vector<PackEntry> WalkPack(const std::vector<uint8_t>& pack) {
  std::vector<PackEntry> entries;
  // The entries start after a 48-byte pack header. Each one has 26 fixed bytes (flags at 0, user
  // at 2, stored size at 4, name length at 24), then its name, then its stored data. The condition
  // covers the fixed bytes alone, so the name length must fit the pack.
  for (size_t at = 48; at + 26 <= pack.size();) {
    const uint32_t stored = Le32(pack, at + 4);
    const uint16_t nameLength = Le16(pack, at + 24);
    entries.push_back({std::string(pack.begin() + at + 26, pack.begin() + at + 26 + nameLength), Le16(pack, at),
                       Le16(pack, at + 2)});
    // The stored size counts neither the fixed bytes nor the name. An entry "C31" with 100 stored
    // bytes at 48 puts the next one at 48 + 26 + 3 + 100 = 177.
    at += 26 + nameLength + stored;
  }
  return entries;
}

class DataPack : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so tests don't see one another's packs.
  Scratch scratch_{"data-pack"};
  // The path comes back even when the build failed; the failure is recorded here and the reads
  // that follow will fail too. Tests that need two packs side by side must pass different names.
  fs::path Build(const char* name) {
    const fs::path out = scratch_.Path() / name;
    std::string error;
    EXPECT_TRUE(tools::BuildDataPack(DataDir().string(), out.string(), &error)) << error;
    return out;
  }
  // Unpacks one entry to "<entry>.out" in the scratch directory and returns its bytes. These files
  // stay beside the packs, so a test that counts the directory's files must not call this first.
  std::vector<uint8_t> Extract(const fs::path& pack, const char* entry) {
    const fs::path target = scratch_.Path() / (std::string(entry) + ".out");
    // Starts at a value other than the expected 0, so the check below fails if the call leaves it
    // unset.
    uint16_t user = 7;
    int32_t code = -1;
    EXPECT_TRUE(ExtractDocPackEntry(PathText(target), &user, PathText(pack), ZStr(entry), &code)) << entry;
    EXPECT_EQ(code, kDocPackOk) << entry;
    EXPECT_EQ(user, 0) << entry;
    return ReadBytes(target);
  }
};

// Byte equality means that nothing which differs between runs, such as a time or the output's
// name, may get into a pack. The third comparison uses the pack lying beside the test binary, so
// that one must be rebuilt whenever the data changes.
TEST_F(DataPack, TwoBuildsGiveTheSameBytesAsTheBuildsOwn) {
  const std::vector<uint8_t> first = ReadBytes(Build("first.dat"));
  const std::vector<uint8_t> second = ReadBytes(Build("second.dat"));
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(first == ReadBytes(fs::path(TAVELO_TEST_BIN) / "ZRV7316.DAT")) << "the build's pack is out of date";
  // Only the pack is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.Path()), fs::directory_iterator()), 2);
}

TEST_F(DataPack, EveryEntryExtractsToItsSource) {
  const fs::path pack = Build("ZRV7316.DAT");
  const std::vector<uint8_t> bytes = ReadBytes(pack);
  // Fatal, because the next check reads bytes 24 to 43 directly.
  ASSERT_GT(bytes.size(), 48u);
  // Twenty bytes without a terminator; three blanks pad the name before "/DAT".
  EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 44), "ZORVA/ZRV7316   /DAT");
  EXPECT_TRUE(IsDocPack(PathText(pack), ZStr(tools::kDataPackTypeId), nullptr));
  const std::vector<PackEntry> entries = WalkPack(bytes);
  // Order counts here, since the entries are compared by position. The five texts carry flags 2,
  // the two maps and the sheet 0.
  const std::vector<std::pair<std::string, uint16_t>> expected = {
      {"PALDEF_20", 2}, {"PALDEF_21", 2}, {"CV_20_1", 2}, {"CV_20_2", 2},
      {"CV_21_1", 2},   {"C31", 0},       {"C41", 0},     {"RIMG", 0}};
  // Must stop the test on a mismatch: the loop indexes expected by the position in entries.
  ASSERT_EQ(entries.size(), expected.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i].first);
    EXPECT_EQ(entries[i].flags, expected[i].second) << entries[i].name;
    EXPECT_EQ(entries[i].user, 0) << entries[i].name;
  }
  // These entries must hold the source files byte for byte, comments and line ends included. The
  // images are left out because they are compared by their decoded pixels.
  const std::map<std::string, fs::path> texts = {{"PALDEF_20", "palettes/delica.txt"},
                                                 {"PALDEF_21", "palettes/toho_best.txt"},
                                                 {"CV_20_1", "lists/cv_20_1.txt"},
                                                 {"CV_20_2", "lists/cv_20_2.txt"},
                                                 {"CV_21_1", "lists/cv_21_1.txt"}};
  for (const auto& [entry, file] : texts)
    EXPECT_TRUE(Extract(pack, entry.c_str()) == ReadBytes(DataDir() / file)) << entry;

  // The maps are the palettes' grids, cell for cell.
  for (const auto& [entry, file] : std::map<std::string, const char*>{{"C31", "delica.txt"}, {"C41", "toho_best.txt"}}) {
    SCOPED_TRACE(entry);
    const tools::PaletteText palette = Palette(file);
    tools::PngImage map;
    tools::PngHeader header;
    std::string error;
    // This and the three checks after it are fatal because the loop below computes pixel offsets
    // from the palette's cells; a smaller map or fewer channels would send it past the end of the
    // pixels.
    ASSERT_TRUE(tools::DecodePng(Extract(pack, entry.c_str()), &map, &header, &error)) << error;
    ASSERT_EQ(map.channels, 3);
    ASSERT_EQ(map.width, palette.columns);
    ASSERT_EQ(map.height, palette.rows);
    for (const tools::PaletteCell& cell : palette.cells) {
      // Rows and columns count from 0, with three bytes to a pixel. In a map 10 columns wide,
      // column 2 of row 1 is pixel 12 and starts at byte 36.
      const uint8_t* px = &map.pixels[(static_cast<size_t>(cell.row) * map.width + cell.column) * 3];
      EXPECT_EQ(px[0], cell.red);
      EXPECT_EQ(px[1], cell.green);
      EXPECT_EQ(px[2], cell.blue);
    }
  }

  // The sheet keeps its raw greys.
  tools::PngImage sheet, source;
  tools::PngHeader header;
  std::string error;
  ASSERT_TRUE(tools::DecodePng(Extract(pack, "RIMG"), &sheet, &header, &error)) << error;
  // The header has to be checked before the source is read, because that read fills the same
  // variable. PNG colour type 0 is plain grey, without palette or alpha.
  EXPECT_EQ(header.bitDepth, 8);
  EXPECT_EQ(header.colourType, 0);
  ASSERT_TRUE(tools::ReadPngFile((DataDir() / "sprites" / "rimg.png").string(), &source, &header, &error));
  // Compares samples and not files, so the sheet may be compressed differently in the pack.
  EXPECT_TRUE(sheet.pixels == source.pixels);
  // Written afresh: no gamma, profile, text or time chunk.
  const std::vector<uint8_t> png = Extract(pack, "C31");
  // Looks for the four letters anywhere in the file, not just where a chunk starts. The end chunk
  // + 4 leaves out the literal's terminating zero.
  for (const char* chunk : {"gAMA", "iCCP", "sRGB", "cHRM", "tIME", "tEXt"})
    EXPECT_EQ(std::search(png.begin(), png.end(), chunk, chunk + 4), png.end()) << chunk;
}

bool IsDelicaCode(const std::string& s) {
  // The length check leaves exactly four digits after the prefix: "DB0010" passes, "DB10" and
  // "DB00100" don't. Calling rfind with position 0 tests the start of the string alone.
  return s.size() == 6 && s.rfind("DB", 0) == 0 && s.find_first_not_of("0123456789", 2) == std::string::npos;
}
// A number without leading zero, with the finish letter "F" or without.
bool IsTohoCode(const std::string& s) {
  // At most one F is dropped: "401F" becomes "401" and passes, "F" becomes empty and "FF" becomes
  // "F", and both fail.
  const std::string digits = !s.empty() && s.back() == 'F' ? s.substr(0, s.size() - 1) : s;
  return !digits.empty() && digits[0] != '0' && digits.find_first_not_of("0123456789") == std::string::npos;
}

// The rules of the authored palettes beyond the format the reader checks.
TEST(AuthoredPalettes, FamiliesLightToDarkWithCatalogueCodes) {
  struct Case {
    const char* file;
    size_t atLeast;
    bool (*isCode)(const std::string&);
  } cases[] = {{"delica.txt", 200, IsDelicaCode}, {"toho_best.txt", 150, IsTohoCode}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const tools::PaletteText palette = Palette(c.file);
    EXPECT_GE(palette.cells.size(), c.atLeast);
    // The grid has no gaps, which lets the loop below ask for a cell at each column and row.
    EXPECT_EQ(palette.cells.size(), static_cast<size_t>(palette.columns * palette.rows));
    // A column is one family. Rows start at 1 because each cell is compared with the one above it;
    // the first cell of the next column may be lighter again.
    for (int col = 0; col < palette.columns; ++col)
      for (int row = 1; row < palette.rows; ++row) {
        // The weights add up to 256, so the shift brings the sum back to 0..255. For 200, 40, 40
        // it is 22560 >> 8 = 88, for 150, 30, 30 it is 66. Neighbours of equal luma are allowed.
        auto luma = [](const tools::PaletteCell& p) { return (77 * p.red + 151 * p.green + 28 * p.blue) >> 8; };
        EXPECT_GE(luma(palette.At(col, row - 1)), luma(palette.At(col, row))) << palette.At(col, row).name;
      }
    for (const tools::PaletteCell& cell : palette.cells) {
      EXPECT_TRUE(c.isCode(cell.name)) << cell.name;
      const std::string& text = cell.secondText;
      // " AB " needs a blank on both sides, so letters inside a longer word don't count; "AB /"
      // also takes a text that opens with AB.
      const bool twoTone = text.find("Lined") != std::string::npos || text.find(" AB ") != std::string::npos ||
                           text.find("AB /") != std::string::npos || text.find("Rainbow") != std::string::npos;
      // Holds in both directions: a two-tone text needs a swatch, and a plain one must not have
      // any.
      EXPECT_EQ(twoTone, !cell.swatch.empty()) << cell.name << " " << text;
      // Not the same set as the two-tone colours. "Lined" calls for a swatch and bars the colour
      // from import, "Rainbow" calls for a swatch alone, and "Metallic" or "Galvanized" bars the
      // import alone.
      const bool misleading = text.find("Metallic") != std::string::npos ||
                              text.find("Galvanized") != std::string::npos || text.find("Lined") != std::string::npos;
      EXPECT_EQ(cell.kind, misleading ? tools::kKindNotForImport : tools::kKindOrdinary) << cell.name << " " << text;
    }
  }
  // A first start selects the Toho cell "1".
  EXPECT_NE(Palette("toho_best.txt").Find("1"), nullptr);
}

// The lists are compared as vectors, so they must name the colours in the order of the palette's
// cells. Adding, moving or re-marking a cell in a palette therefore means editing its lists as
// well.
TEST(AuthoredLists, EveryImportableColourAndTheMatteOnes) {
  const tools::PaletteText delica = Palette("delica.txt"), toho = Palette("toho_best.txt");
  // The finish must open the second text: "Matte Red" counts, a text with "Matte" further on does
  // not.
  auto importable = [](const tools::PaletteText& p, bool matteOnly) {
    std::vector<std::string> names;
    for (const tools::PaletteCell& cell : p.cells)
      if (cell.kind == tools::kKindOrdinary &&
          (!matteOnly || cell.secondText.rfind("Matte", 0) == 0 || cell.secondText.rfind("Frosted", 0) == 0))
        names.push_back(cell.name);
    return names;
  };
  const std::vector<std::string> all = List("cv_20_1.txt", delica), matte = List("cv_20_2.txt", delica);
  EXPECT_EQ(all, importable(delica, false));
  EXPECT_EQ(matte, importable(delica, true));
  // Two empty lists would be equal above, so this makes sure that there is something to compare.
  EXPECT_FALSE(matte.empty());
  const std::set<std::string> allSet(all.begin(), all.end());
  for (const std::string& name : matte) EXPECT_TRUE(allSet.count(name)) << name;
  EXPECT_EQ(List("cv_21_1.txt", toho), importable(toho, false));
}

// ---- Sources the builder refuses, naming the file and the line.

const char kGoodPalette[] =
    "@VER\t1.0\n@SIZE\t1\t2\n; 1\n"
    "#1\t200\t40\t40\t0\tA1\tOpaque Red / 不透明 赤\t\n"
    "#2\t150\t30\t30\t3\tA2\tSilver-Lined Red / 銀引き 赤\t3,140,20,20,230,200,200,140,20,20\n"
    "@BR\n";

// Changes the first match alone, so a pattern must be long enough to hit the intended line. A
// pattern that isn't found is reported here; otherwise the case would hand the reader the good
// text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(PaletteRefusals, MalformedTextsAreRefusedAtTheirLine) {
  const std::string good = kGoodPalette;
  tools::PaletteText palette;
  std::string error;
  // The unchanged text must pass first; only then does a refusal below come from the one change
  // its case makes.
  ASSERT_TRUE(tools::ReadPaletteText(good, "p.txt", &palette, &error)) << error;
  ASSERT_EQ(palette.cells.size(), 2u);
  EXPECT_EQ(palette.Find("A2")->kind, 3);
  struct Case {
    std::string text;
    // The start of the expected message. Some cases stop after the line number and leave the
    // wording open.
    const char* where;
  } cases[] = {
      {Replace(good, "@VER\t1.0", "@VER\t2.0"), "p.txt:1:"},
      {Replace(good, "@SIZE\t1\t2", "@SIZE\t1"), "p.txt:2:"},
      {Replace(good, "@SIZE\t1\t2", "@SIZE\t0\t2"), "p.txt:2:"},
      {Replace(good, "; 1", ";1"), "p.txt:3:"},
      {Replace(good, "\tA1\tOpaque Red / 不透明 赤\t", "\tA1\tOpaque Red / 不透明 赤"), "p.txt:4: a cell line has 8"},
      {Replace(good, "#1\t", "#2\t"), "p.txt:4: the index"},
      {Replace(good, "\t200\t40", "\t256\t40"), "p.txt:4: red, green and blue"},
      {Replace(good, "\t200\t40", "\t-1\t40"), "p.txt:4: red, green and blue"},
      {Replace(good, "\t0\tA1", "\t1\tA1"), "p.txt:4: the kind"},
      {Replace(good, "\t0\tA1", "\t2\tA1"), "p.txt:4: the kind"},
      {Replace(good, "\tA1\t", "\t\t"), "p.txt:4: the name"},
      {Replace(good, "\tA1\t", "\t-\t"), "p.txt:4: the name"},
      {Replace(good, "\tA1\t", "\tA 1\t"), "p.txt:4: the name"},
      {Replace(good, "Opaque Red / 不透明 赤", "Opaque Red"), "p.txt:4: the second text"},
      {Replace(good, "Opaque Red / 不透明 赤", "Opaque Red / Rouge"), "p.txt:4: the second text"},
      {Replace(good, "Opaque Red / 不透明 赤", "Opaque Red / \xE8\xB5"), "p.txt:4: the second text"},
      {Replace(good, "3,140,20,20,230,200,200,140,20,20", "3,140,20,20"), "p.txt:5: a swatch"},
      {Replace(good, "3,140,20,20,230,200,200,140,20,20", "1,140,20,20"), "p.txt:5: a swatch"},
      {Replace(good, "\t200\t40\t40\t", "\t255\t255\t255\t"), "p.txt:4: white"},
      {Replace(good, "\t200\t40\t40\t", "\t0\t0\t0\t"), "p.txt:4: black"},
      {Replace(good, "\tA2\t", "\tA1\t"), "p.txt:5: the name A1 is used twice (first on line 4)"},
      {Replace(good, "\t150\t30\t30\t", "\t200\t40\t40\t"), "p.txt:5: the colour 200 40 40 is used twice (first by A1)"},
      {Replace(good, "@SIZE\t1\t2", "@SIZE\t1\t3"), "p.txt:6: column 1 has 2 cells, the size says 3"},
      {Replace(good, "@SIZE\t1\t2", "@SIZE\t2\t2"), "p.txt:7:"},
      {Replace(good, "@BR\n", ""), "p.txt:6:"},
      {good + "; 2\n", "p.txt:7: nothing follows"},
      {good.substr(0, good.size() - 1), "p.txt:6: the last line ends in LF"},
      {Replace(good, "@VER\t1.0\n", "@VER\t1.0\r\n"), "p.txt:1: lines end in LF alone"},
      {"", "p.txt:1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Emptied so that the message of the case before can't satisfy this one.
    error.clear();
    EXPECT_FALSE(tools::ReadPaletteText(c.text, "p.txt", &palette, &error));
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
  }
}

// In the good palette A1 has kind 0 and may be listed, while A2 has kind 3 and may not. The cases
// also fix that names are case-sensitive, so "a1" is unknown, and that a repeated name is reported
// at its second place.
TEST(ColourListRefusals, NamesMustBeImportableColoursOfThePalette) {
  tools::PaletteText palette;
  std::string error;
  ASSERT_TRUE(tools::ReadPaletteText(kGoodPalette, "p.txt", &palette, &error)) << error;
  std::vector<std::string> names;
  // Comment lines may also follow the names, and they add nothing to the result.
  ASSERT_TRUE(tools::ReadColourList("# reds\nA1\n# end\n", "l.txt", palette, "p.txt", &names, &error)) << error;
  EXPECT_EQ(names, std::vector<std::string>{"A1"});
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {"A1\n", "l.txt:1: the list starts with a '#' comment"},
      {"# reds\nB9\n", "l.txt:2: \"B9\" is not a colour of p.txt"},
      {"# reds\nA2\n", "l.txt:2: A2 is a colour imports leave out (kind 3 on p.txt:5)"},
      {"# reds\nA1\nA1\n", "l.txt:3: A1 is listed twice (first on line 2)"},
      {"# reds\n\nA1\n", "l.txt:2: an empty line"},
      {"# reds\r\nA1\n", "l.txt:1: lines end in LF alone"},
      {"# reds\nA1", "l.txt:2: the last line ends in LF"},
      {"# reds\na1\n", "l.txt:2: \"a1\" is not a colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    error.clear();
    EXPECT_FALSE(tools::ReadColourList(c.text, "l.txt", palette, "p.txt", &names, &error));
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
  }
}

// A PNG of zero samples of any depth and colour type, written by hand.
std::vector<uint8_t> BlankPng(int width, int height, int depth, int colourType) {
  // PNG stores its numbers high byte first: 164 becomes 00 00 00 A4.
  auto be32 = [](std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // A chunk is length, type, data and CRC. The length counts the data alone, while the CRC covers
  // type and data, which is why these two are joined before it is computed.
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  // Samples per pixel: three for RGB (2), two for grey with alpha (4), four for RGBA (6), and one
  // for grey (0) and palette indices (3).
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  // Each row starts with a filter byte, and its samples are packed and rounded up to whole bytes.
  // 164 grey samples of 4 bits take 1 + (656 + 7) / 8 = 83 bytes.
  const size_t row = 1 + (static_cast<size_t>(width) * channels * depth + 7) / 8;
  const std::string raw(row * height, '\0');
  // On entry to compress2 size is the room available, on return the bytes used. The string is cut
  // to that afterwards, or the IDAT chunk would end in unused bytes.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  std::string out("\x89PNG\r\n\x1a\n", 8), ihdr;
  be32(ihdr, static_cast<uint32_t>(width));
  be32(ihdr, static_cast<uint32_t>(height));
  ihdr += static_cast<char>(depth);
  ihdr += static_cast<char>(colourType);
  // Compression, filter and interlace method, all 0, bring IHDR to its fixed 13 bytes.
  ihdr += std::string(3, '\0');
  chunk(out, "IHDR", ihdr);
  // An indexed image needs its palette before IDAT. One entry is enough, since the samples are all
  // index 0.
  if (colourType == 3) chunk(out, "PLTE", std::string(3, '\0'));
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", "");
  return std::vector<uint8_t>(out.begin(), out.end());
}

TEST(SpriteSheetRefusals, OnlyAnEightBitGreySheetOfTheFullSize) {
  tools::PngImage sheet;
  std::string error;
  // Exactly the smallest size passes, and so does a larger sheet; the cases below go one pixel
  // under it in width and in height.
  EXPECT_TRUE(tools::ReadSpriteSheet(BlankPng(164, 112, 8, 0), "s.png", &sheet, &error)) << error;
  EXPECT_TRUE(tools::ReadSpriteSheet(BlankPng(200, 120, 8, 0), "s.png", &sheet, &error)) << error;
  struct Case {
    std::vector<uint8_t> png;
    const char* why;
  } cases[] = {
      {BlankPng(164, 112, 16, 0), "s.png: the sprite sheet is an 8-bit grey PNG (this one has 16-bit samples of PNG colour type 0)"},
      {BlankPng(164, 112, 8, 2), "s.png: the sprite sheet is an 8-bit grey PNG (this one has 8-bit samples of PNG colour type 2)"},
      {BlankPng(164, 112, 8, 3), "s.png: the sprite sheet is an 8-bit grey PNG (this one has 8-bit samples of PNG colour type 3)"},
      {BlankPng(164, 112, 4, 0), "s.png: the sprite sheet is an 8-bit grey PNG (this one has 4-bit samples"},
      {BlankPng(163, 112, 8, 0), "s.png: the sprite sheet is at least 164 x 112, this one 163 x 112"},
      {BlankPng(164, 111, 8, 0), "s.png: the sprite sheet is at least 164 x 112, this one 164 x 111"},
      {std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, "s.png: the sprite sheet is an 8-bit grey PNG (not a PNG file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    error.clear();
    EXPECT_FALSE(tools::ReadSpriteSheet(c.png, "s.png", &sheet, &error));
    EXPECT_EQ(error.rfind(c.why, 0), 0u) << error;
  }
}

// A faulty source fails the whole build and leaves no pack, not even a partial one.
TEST(DataPackRefusals, AFaultySourceLeavesNoPack) {
  Scratch scratch("data-pack-fault");
  const fs::path data = scratch.Path() / "data";
  // The fault goes into a copy, so the real data directory stays as it is for the other tests.
  fs::copy(DataDir(), data, fs::copy_options::recursive);
  std::string list = ReadText(data / "lists" / "cv_20_2.txt");
  // Becomes a line of its own only because the list already ends in LF, as the list reader
  // demands.
  list += "DB9999\n";
  ASSERT_TRUE(tools::WriteFileBytes((data / "lists" / "cv_20_2.txt").string(), std::vector<uint8_t>(list.begin(), list.end())));
  const fs::path out = scratch.Path() / "ZRV7316.DAT";
  std::string error;
  EXPECT_FALSE(tools::BuildDataPack(data.string(), out.string(), &error));
  // The bad name stands on the last line and every line ends in LF, so the number of LFs is its
  // line number.
  const int line = static_cast<int>(std::count(list.begin(), list.end(), '\n'));
  EXPECT_EQ(error, (data / "lists" / "cv_20_2.txt").string() + ":" + std::to_string(line) +
                       ": \"DB9999\" is not a colour of " + (data / "palettes" / "delica.txt").string());
  EXPECT_FALSE(fs::exists(out));
  // With the copied sources gone, whatever remains in the directory was left by the build, so a
  // temporary file under another name would be noticed too.
  fs::remove_all(data);
  EXPECT_TRUE(fs::is_empty(scratch.Path()));
}

}  // namespace
