// Chart files of older versions and damaged ones, made entry by entry: what the reader takes
// from them and the lines it reports, never reading past what a file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "canvas/shape_stream.h"
#include "chart/chart_file.h"
#include "chart_file_util.h"
#include "entry_bytes_util.h"

namespace {

using namespace chart_file_test;

struct Layout {
  const char* name;
  uint8_t layout;
  uint8_t parity;
};
using entry_test::Bytes;

// The information record of an older version, as such a file holds it: no cloth name before
// 0x10700, integer thread counts 14 (horizontal, in the header) and 12 (vertical, in FB2).
std::vector<uint8_t> OldInfo(int32_t version, bool withSettings = true) {
  Bytes b;
  b.I32(version).I32(0x10400);
  b.Zeros(20).I16(2).I32(5).I32(5).I16(1).I32(0).I32(0).I16(14).I16(2);
  b.Text("Ann").Text("Old title").Text("Legacy comment").Text("");
  if (version >= kChartVersionClothName) b.Text("Cloth");
  if (withSettings) {
    b.I32(-3).I32(20).I32(0x13200).Zeros(12).I16(0).I16(0).I32(0xFFFFFF).I32(0).I32(0).I32(12);
    b.Zeros(96 - 44);
  }
  b.I32(-1);
  return b.v;
}

// A colour table of two records, the first marked '#' (the old Symbol kind), the second 0xFD
// with a code below 0x2000; line patterns from 0x10500 on.
std::vector<uint8_t> OldTable(int32_t version) {
  Bytes b;
  b.I32(2);
  b.I32(0x0000FF).I32(0x41).U8('#').U8(0).Text("Red").I32(1);
  if (version >= kChartVersionLinePatterns) b.I32(0).I32(0).I32(0);
  b.I32(0x00FF00).I32(0x41).U8(0xFD).U8(0).Text("Green").I32(2);
  if (version >= kChartVersionLinePatterns) b.I32(0).I32(0).I32(0);
  return b.v;
}

class ChartFileOld : public ::testing::Test {
 protected:
  ChartFileOld() : chart(3, 2, 0, 0) {}
  // A whole file of the current version, entry by entry.
  std::vector<PackEntry> Current() {
    ZMem inf, table;
    EXPECT_TRUE(WriteInfoEntry(chart.info, inf));
    EXPECT_TRUE(WriteColourTableEntry(chart.colours, table));
    const std::string shapes = scratch.Path("shapes.tmp");
    EXPECT_GT(ZShapeSet::SaveToFile(ZStr(shapes.c_str()), chart.lines), 0);
    return {{"INF", entry_test::ToVector(inf)},
            {"ATTR", PngBytes(chart.index, scratch)},
            {"IMG", PngBytes(chart.colour, scratch)},
            {"ATTR2", PngBytes(chart.split, scratch)},
            {"CTBL", entry_test::ToVector(table)},
            {"BACKSTH2", FileBytes(shapes), kDocPackCompressed},
            {"COMMENT", entry_test::ToVector(chart.comment), kDocPackCompressed, 1}};
  }
  static void Remove(std::vector<PackEntry>& entries, const std::string& name) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const PackEntry& e) { return e.name == name; }),
                  entries.end());
  }
  static void Replace(std::vector<PackEntry>& entries, const std::string& name, std::vector<uint8_t> bytes) {
    for (PackEntry& e : entries)
      if (e.name == name) e.bytes = std::move(bytes);
  }
  // Reads a file of those entries; the lines go to `lines`.
  bool Read(const std::vector<PackEntry>& entries, const char* typeId = kChartTypeId) {
    path = scratch.Path("old.tvcht");
    std::filesystem::remove(path);
    EXPECT_TRUE(BuildPack(path, typeId, entries, scratch));
    data = std::make_unique<ZChartFileData>();
    lines = std::make_unique<ZShapeSet>();
    data->lines = lines.get();
    const std::vector<uint8_t> before = FileBytes(path);
    const bool ok = ReadChartFile(ZStr(path.c_str()), data.get());
    EXPECT_EQ(FileBytes(path), before) << "the reader changed the file";
    return ok;
  }
  std::string Errors() const { return Utf8(data->errors); }

  Scratch scratch;
  SampleChart chart;
  std::string path;
  std::unique_ptr<ZChartFileData> data;
  std::unique_ptr<ZShapeSet> lines;
};

TEST_F(ChartFileOld, Version10400ReadsBackstitchRecordsAndOldCounts) {
  std::vector<PackEntry> entries = Current();
  Replace(entries, "INF", OldInfo(0x10400));
  Replace(entries, "CTBL", OldTable(0x10400));
  Remove(entries, "BACKSTH2");
  Remove(entries, "COMMENT");
  // Two records, the first deleted (its flag alone): 4 + 4 + 24 bytes.
  Bytes backstitch;
  backstitch.I32(2).I32(1).I32(0).I32(0x0000FF).I32(10).I32(20).I32(30).I32(40);
  ASSERT_EQ(backstitch.v.size(), 32u);
  entries.push_back({"BACKSTH", backstitch.v});
  ASSERT_TRUE(Read(entries)) << Errors();
  EXPECT_EQ(data->info.formatVersion, 0x10400);
  EXPECT_EQ(Utf8(data->info.author), "Ann");
  EXPECT_EQ(Utf8(data->info.legacyComment), "Legacy comment");
  EXPECT_TRUE(data->info.clothName.IsEmpty());
  EXPECT_EQ(data->info.fb2.countH, 14.0f);
  EXPECT_EQ(data->info.fb2.countV, 12.0f);
  // '#' is the Symbol kind before 0x10800; a glyph code gets bit 0x2000.
  ASSERT_EQ(data->colours.Count(), 2);
  EXPECT_EQ(data->colours.GetAt(1)->fontKind, 'b');
  EXPECT_EQ(data->colours.GetAt(2)->markCode, 0x2041);
  ASSERT_EQ(lines->Count(), 1);
  const ZRealRect corners = lines->At(1)->m_frame.Corners();
  EXPECT_EQ(corners.x0, 1000);
  EXPECT_EQ(corners.y0, 2000);
  EXPECT_EQ(corners.x1, 3000);
  EXPECT_EQ(corners.y1, 4000);
  EXPECT_EQ(lines->At(1)->m_kind, 1);
  EXPECT_EQ(lines->At(1)->m_lineColour, 0x0000FFu);
  // Without "COMMENT" the record's legacy comment is the chart's comment.
  EXPECT_FALSE(data->hasComment);
  int language = 0;
  bool convert = false;
  ChartCommentReading(data->info.formatVersion, &language, &convert);
  EXPECT_EQ(language, kLangJapanese);
  EXPECT_TRUE(convert);
}

TEST_F(ChartFileOld, Version10600HasNoClothNameAnd10800KeepsHashMarks) {
  std::vector<PackEntry> entries = Current();
  Replace(entries, "INF", OldInfo(0x10600));
  Replace(entries, "CTBL", OldTable(0x10600));
  ASSERT_TRUE(Read(entries)) << Errors();
  // The i32 after the password is the -3 of the settings.
  EXPECT_TRUE(data->hasSettings);
  EXPECT_EQ(data->info.fb2.paletteType, 20);
  EXPECT_EQ(data->colours.GetAt(1)->fontKind, 'b');

  Replace(entries, "INF", OldInfo(0x10800));
  Replace(entries, "CTBL", OldTable(0x10800));
  ASSERT_TRUE(Read(entries)) << Errors();
  EXPECT_EQ(Utf8(data->info.clothName), "Cloth");
  EXPECT_EQ(data->colours.GetAt(1)->fontKind, '#');
  int language = 0;
  bool convert = true;
  ChartCommentReading(data->info.formatVersion, &language, &convert);
  EXPECT_FALSE(convert);
}

TEST_F(ChartFileOld, ANewerVersionGivesItsThreeLinesOnly) {
  std::vector<PackEntry> entries = Current();
  chart.info.formatVersion = 0x12201;
  ZMem inf;
  ASSERT_TRUE(WriteInfoEntry(chart.info, inf));
  Replace(entries, "INF", entry_test::ToVector(inf));
  EXPECT_FALSE(Read(entries));
  EXPECT_TRUE(data->newer);
  EXPECT_TRUE(data->broken);
  EXPECT_EQ(Errors(),
            "I'm sorry but this file was created with newer version of Tavelo.\n"
            "Please use the latest version of Tavelo to read the file.\nThank you.\n");
  EXPECT_FALSE(data->hasColourPlane);
}

TEST_F(ChartFileOld, MissingEntriesAsThePartsSay) {
  struct Case {
    const char* removed;
    const char* errors;
    bool imageRead;
  } cases[] = {
      {"INF", "No INF Block.\n", false},
      {"CTBL", "No PAL Block.\n", true},
      {"IMG", "No IMG Block.\n", false},
      // Missing side planes and lines are no fault: empty planes, no lines.
      {"ATTR", "", true},
      {"ATTR2", "", true},
      {"BACKSTH2", "", true},
      {"COMMENT", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    std::vector<PackEntry> entries = Current();
    Remove(entries, c.removed);
    EXPECT_EQ(Read(entries), std::string(c.errors).empty());
    EXPECT_EQ(Errors(), c.errors);
    EXPECT_EQ(data->hasColourPlane, c.imageRead);
    if (c.imageRead) {
      // A missing side plane is an empty one of the image's size.
      EXPECT_EQ(data->indexPlane.m_width, data->colourPlane.m_width);
      EXPECT_EQ(data->splitPlane.m_height, data->colourPlane.m_height);
    }
    // Without the image neither lines nor comment are read.
    if (std::string(c.removed) == "IMG") {
      EXPECT_EQ(lines->Count(), 0);
      EXPECT_FALSE(data->hasComment);
    }
  }
}

TEST_F(ChartFileOld, RecordsCutShortOrWithoutSettings) {
  // n = -1 after the title: author and title, default settings, "No FB2 Block.".
  Bytes inf;
  inf.I32(0x12200).I32(0x12406).Zeros(44).Text("Ann").Text("Title").I32(-1);
  std::vector<PackEntry> entries = Current();
  Replace(entries, "INF", inf.v);
  EXPECT_FALSE(Read(entries));
  EXPECT_EQ(Errors(), "No FB2 Block.\n");
  EXPECT_EQ(Utf8(data->info.title), "Title");
  EXPECT_FALSE(data->hasSettings);
  EXPECT_EQ(data->info.fb2.paletteType, 20);
  // Thread count 0 became 28 counts per inch.
  EXPECT_EQ(data->info.threadCount, 28);
  EXPECT_EQ(data->info.countUnit, 1);

  // A record cut inside its header is no record at all.
  Replace(entries, "INF", entry_test::Cut(inf.v, 30));
  EXPECT_FALSE(Read(entries));
  EXPECT_EQ(Errors(), "No INF Block.\n");
}

TEST_F(ChartFileOld, BrokenEntriesAreReportedInsteadOfVanishing) {
  std::vector<uint8_t> cutTable = entry_test::Cut(Current()[4].bytes, 30);
  Bytes hugeTable;
  hugeTable.I32(0x7FFFFFFF).I32(1);
  Bytes hugeOld;
  hugeOld.I32(0x40000000).I32(0);
  std::vector<uint8_t> notPng(64, 0x42);
  std::vector<uint8_t> cutLines = Current()[5].bytes;
  cutLines.resize(cutLines.size() - 100);
  std::vector<uint8_t> badHeader = Current()[5].bytes;
  badHeader[0] ^= 0xFF;
  struct Case {
    const char* entry;
    std::vector<uint8_t> bytes;
    const char* errors;
  } cases[] = {
      {"CTBL", cutTable, "The CTBL block is broken.\n"},
      {"CTBL", hugeTable.v, "The CTBL block is broken.\n"},
      {"ATTR", notPng, "The ATTR block is broken.\n"},
      {"ATTR2", notPng, "The ATTR2 block is broken.\n"},
      {"IMG", notPng, "The IMG block is broken.\n"},
      {"BACKSTH2", cutLines, "The BACKSTH2 block is broken.\n"},
      {"BACKSTH2", badHeader, "The BACKSTH2 block is broken.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::vector<PackEntry> entries = Current();
    Replace(entries, c.entry, c.bytes);
    EXPECT_FALSE(Read(entries));
    EXPECT_EQ(Errors(), c.errors);
  }
  // A count of old lines beyond the entry's bytes.
  std::vector<PackEntry> entries = Current();
  Replace(entries, "INF", OldInfo(0x10400));
  Replace(entries, "CTBL", OldTable(0x10400));
  Remove(entries, "BACKSTH2");
  entries.push_back({"BACKSTH", hugeOld.v});
  EXPECT_FALSE(Read(entries));
  EXPECT_EQ(Errors(), "The BACKSTH block is broken.\n");
}

TEST_F(ChartFileOld, ACorruptCompressedCommentIsReported) {
  ASSERT_TRUE(Read(Current())) << Errors();
  // The gzip stream of "COMMENT" damaged in place: sizes and names stay, the data does not inflate.
  std::vector<uint8_t> file = FileBytes(path);
  const std::string name = "COMMENT";
  auto at = std::search(file.begin(), file.end(), name.begin(), name.end());
  ASSERT_NE(at, file.end());
  for (auto p = at + static_cast<long>(name.size()) + 10; p < file.end(); ++p) *p = 0x5A;
  PutFile(path, file);
  data = std::make_unique<ZChartFileData>();
  EXPECT_FALSE(ReadChartFile(ZStr(path.c_str()), data.get()));
  EXPECT_EQ(Errors(), "The COMMENT block is broken.\n");
}

TEST_F(ChartFileOld, PlanesOfTheWrongSize) {
  // A side plane of another size than the image becomes an empty one of the right size.
  ZDIB small;
  small.Create(8, 2, 2);
  small.Fill(7);
  std::vector<PackEntry> entries = Current();
  Replace(entries, "ATTR", PngBytes(small, scratch));
  ASSERT_TRUE(Read(entries)) << Errors();
  EXPECT_EQ(data->indexPlane.m_width, 6);
  EXPECT_EQ(data->indexPlane.GetPixel(0, 0), 0u);
  // The split plane has the same check now.
  Replace(entries, "ATTR", PngBytes(chart.index, scratch));
  Replace(entries, "ATTR2", PngBytes(small, scratch));
  ASSERT_TRUE(Read(entries)) << Errors();
  EXPECT_EQ(data->splitPlane.m_height, 4);
  EXPECT_EQ(data->splitPlane.GetPixel(0, 0), 0u);
  // An image of an odd size, or beyond 4000 units, is no chart; the large one is not decoded.
  ZDIB odd;
  odd.Create(24, 5, 4);
  odd.Fill(0xFFFFFF);
  entries = Current();
  Replace(entries, "IMG", PngBytes(odd, scratch));
  EXPECT_FALSE(Read(entries));
  EXPECT_EQ(Errors(), "The IMG block is broken.\n");
  std::vector<uint8_t> huge = PngBytes(chart.colour, scratch);
  const uint8_t width[4] = {0x00, 0x00, 0x0F, 0xA2};  // 4002
  std::memcpy(huge.data() + 16, width, 4);
  Replace(entries, "IMG", huge);
  EXPECT_FALSE(Read(entries));
  EXPECT_EQ(Errors(), "The IMG block is broken.\n");
}

TEST_F(ChartFileOld, TypeIds) {
  ASSERT_TRUE(Read(Current(), kChartTypeIdOld)) << Errors();
  int32_t code = -1;
  EXPECT_TRUE(IsChartFile(ZStr(path.c_str()), &code));
  std::filesystem::remove(path);
  ASSERT_TRUE(BuildPack(path, "ZORVA/ZRV7310   /APP", Current(), scratch));
  EXPECT_FALSE(IsChartFile(ZStr(path.c_str()), &code));
  PutFile(path, std::vector<uint8_t>(100, 'x'));
  EXPECT_FALSE(IsChartFile(ZStr(path.c_str()), &code));
}

// The fuzz target's seeds: charts of each layout and the older and damaged files above,
// written again with TAVELO_WRITE_FIXTURES=1.
TEST_F(ChartFileOld, FuzzSeeds) {
  const char* write = std::getenv("TAVELO_WRITE_FIXTURES");
  if (!write || std::string(write) != "1") GTEST_SKIP() << "seeds are written with TAVELO_WRITE_FIXTURES=1";
  const std::filesystem::path dir = std::filesystem::path(TAVELO_SOURCE_DIR) / "fuzz/seeds/chart_file";
  std::filesystem::create_directories(dir);
  for (const Layout& l : {Layout{"square", 0, 0}, Layout{"peyote_v", 1, 1}, Layout{"peyote_h", 2, 0}}) {
    SampleChart sample(6, 5, l.layout, l.parity);
    ZChartSaveResult saved;
    const std::string target = (dir / (std::string(l.name) + ".tvcht")).string();
    std::filesystem::remove(target);
    ASSERT_TRUE(SaveChartFile(ZStr(target.c_str()), sample.Parts(), kChartFormatVersion, false, &saved));
  }
  auto put = [&](const char* name, const std::vector<PackEntry>& entries, const char* typeId = kChartTypeId) {
    const std::string target = (dir / name).string();
    std::filesystem::remove(target);
    ASSERT_TRUE(BuildPack(target, typeId, entries, scratch));
  };
  std::vector<PackEntry> old = Current();
  Replace(old, "INF", OldInfo(0x10400));
  Replace(old, "CTBL", OldTable(0x10400));
  Remove(old, "BACKSTH2");
  Remove(old, "COMMENT");
  Bytes backstitch;
  backstitch.I32(2).I32(1).I32(0).I32(0x0000FF).I32(10).I32(20).I32(30).I32(40);
  old.push_back({"BACKSTH", backstitch.v});
  put("version_10400.tvcht", old, kChartTypeIdOld);
  std::vector<PackEntry> v10600 = Current();
  Replace(v10600, "INF", OldInfo(0x10600));
  Replace(v10600, "CTBL", OldTable(0x10600));
  put("version_10600.tvcht", v10600);
  chart.info.formatVersion = 0x12201;
  ZMem newer;
  ASSERT_TRUE(WriteInfoEntry(chart.info, newer));
  std::vector<PackEntry> n = Current();
  Replace(n, "INF", entry_test::ToVector(newer));
  put("version_12201.tvcht", n);
  std::vector<PackEntry> noImage = Current();
  Remove(noImage, "IMG");
  put("no_img.tvcht", noImage);
}

}  // namespace
