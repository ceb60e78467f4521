// Chart files written and read back: every part in the three layouts, the entries as the
// container holds them (byte for byte), and the target names and thumbnail sizes.
#include <gtest/gtest.h>

#include "chart/chart_file.h"
#include "chart_file_util.h"
#include "entry_bytes_util.h"

namespace {

using namespace chart_file_test;

struct Layout {
  uint8_t layout;
  uint8_t parity;
  int beadsW, beadsH;
};

TEST(ChartFileRoundTrip, EveryPartInEveryLayout) {
  for (const Layout& l : {Layout{0, 0, 10, 10}, Layout{1, 1, 7, 5}, Layout{2, 0, 3, 8}}) {
    SCOPED_TRACE(static_cast<int>(l.layout));
    Scratch scratch;
    SampleChart chart(l.beadsW, l.beadsH, l.layout, l.parity);
    const std::string path = scratch.Path("chart.tvcht");
    ZChartSaveResult saved;
    ASSERT_TRUE(SaveChartFile(ZStr(path.c_str()), chart.Parts(), kChartFormatVersion, true, &saved));
    EXPECT_EQ(saved.code, kChartSaveOk);
    // Nothing is left beside the chart: no pack, no backup of a file that was not there.
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"chart.tvcht"});

    int32_t code = -1;
    ASSERT_TRUE(IsChartFile(ZStr(path.c_str()), &code));
    ZShapeSet lines;
    ZChartFileData data;
    data.lines = &lines;
    ASSERT_TRUE(ReadChartFile(ZStr(path.c_str()), &data)) << Utf8(data.errors);
    EXPECT_TRUE(data.errors.IsEmpty());
    EXPECT_TRUE(data.hasSettings);
    // The record, with the reader's rule of one thread per stitch.
    EXPECT_EQ(Utf8(data.info.author), "作者 Ann");
    EXPECT_EQ(Utf8(data.info.title), "薔薇の図案");
    EXPECT_EQ(Utf8(data.info.clothName), "Linen");
    EXPECT_EQ(data.info.fb2.stitchLayout, l.layout);
    EXPECT_EQ(data.info.fb2.parity, l.parity);
    EXPECT_EQ(data.info.fb2.countH, 11.5f);
    EXPECT_EQ(data.info.threadsPerStitch, 1);
    // The planes, 2 x 2 units a bead.
    EXPECT_EQ(data.colourPlane.m_width, 2 * l.beadsW);
    EXPECT_EQ(data.colourPlane.m_height, 2 * l.beadsH);
    EXPECT_TRUE(SamePixels(data.colourPlane, chart.colour));
    EXPECT_TRUE(SamePixels(data.indexPlane, chart.index));
    EXPECT_TRUE(SamePixels(data.splitPlane, chart.split));
    // The colours with their marks of every font kind, names and line patterns.
    ASSERT_EQ(data.colours.Count(), 4);
    for (int32_t i = 1; i <= 4; ++i) {
      const ZColourRecord& a = *data.colours.GetAt(i);
      const ZColourRecord& b = *chart.colours.GetAt(i);
      EXPECT_EQ(a.colour, b.colour);
      EXPECT_EQ(a.markCode, b.markCode);
      EXPECT_EQ(a.fontKind, b.fontKind);
      EXPECT_EQ(Utf8(a.name), Utf8(b.name));
      EXPECT_EQ(a.lineType, b.lineType);
      EXPECT_EQ(a.lineValue, b.lineValue);
      EXPECT_EQ(a.lineWidth, b.lineWidth);
      EXPECT_EQ(a.position, i);
    }
    // The lines of several kinds.
    ASSERT_EQ(lines.Count(), 3);
    for (int32_t i = 1; i <= 3; ++i) {
      const ZShape& a = *lines.At(i);
      const ZShape& b = *chart.lines.At(i);
      EXPECT_EQ(a.m_kind, b.m_kind);
      EXPECT_EQ(a.m_lineColour, b.m_lineColour);
      EXPECT_EQ(a.m_frame.x, b.m_frame.x);
      EXPECT_EQ(a.m_frame.ax, b.m_frame.ax);
      EXPECT_EQ(a.m_frame.by, b.m_frame.by);
    }
    // The comment comes back as the bytes of its text file.
    ASSERT_TRUE(data.hasComment);
    EXPECT_EQ(entry_test::ToVector(data.comment), entry_test::ToVector(chart.comment));
  }
}

TEST(ChartFileRoundTrip, EntriesAsTheContainerHoldsThem) {
  Scratch scratch;
  SampleChart chart(4, 3, 0, 0);
  // Five empty texts: the information record is 172 bytes.
  chart.info.author.Clear();
  chart.info.title.Clear();
  chart.info.clothName.Clear();
  // A row without a mark is not written.
  chart.colours.GetAt(2)->markCode = 0;
  const std::string path = scratch.Path("chart.tvcht");
  ZChartSaveResult saved;
  ASSERT_TRUE(SaveChartFile(ZStr(path.c_str()), chart.Parts(), kChartFormatVersion, true, &saved));

  const std::vector<uint8_t> inf = EntryBytes(path, "INF", scratch);
  ASSERT_EQ(inf.size(), 172u);
  ZMem expected;
  ASSERT_TRUE(WriteInfoEntry(chart.info, expected));
  EXPECT_EQ(inf, entry_test::ToVector(expected));
  EXPECT_EQ(entry_test::LE32At(inf, 0), 0x12200);
  EXPECT_EQ(entry_test::LE32At(inf, 4), 0x12406);
  for (size_t at = 52; at < 72; at += 4) EXPECT_EQ(entry_test::LE32At(inf, at), 0) << at;
  EXPECT_EQ(entry_test::LE32At(inf, 72), -3);
  EXPECT_EQ(entry_test::LE32At(inf, 168), -1);

  // Three records of the colour with its 6-byte mark, name, mark row and line pattern.
  entry_test::Bytes ctbl;
  ctbl.I32(3);
  for (int32_t i : {1, 3, 4}) {
    const ZColourRecord& r = *chart.colours.GetAt(i);
    ctbl.I32(static_cast<int32_t>(r.colour)).I32(r.markCode).U8(r.fontKind).U8(0);
    ctbl.I32(r.name.Length()).Raw(std::string(reinterpret_cast<const char*>(r.name.Buffer()), r.name.Length()));
    ctbl.I32(r.markRow).I32(r.lineType).I32(r.lineValue).I32(r.lineWidth);
  }
  EXPECT_EQ(EntryBytes(path, "CTBL", scratch), ctbl.v);
  // The shape file's header and the comment's text file.
  const std::vector<uint8_t> lines = EntryBytes(path, "BACKSTH2", scratch);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(entry_test::LE32At(lines, 0), 0x10100);
  EXPECT_EQ(EntryBytes(path, "COMMENT", scratch), entry_test::ToVector(chart.comment));
  // The planes and the thumbnail are PNG files.
  for (const char* name : {"THUMBNAIL", "ATTR", "IMG", "ATTR2"}) {
    const std::vector<uint8_t> png = EntryBytes(path, name, scratch);
    ASSERT_GE(png.size(), 8u) << name;
    EXPECT_EQ(png[1], 'P') << name;
  }
}

TEST(ChartFileRoundTrip, EntryOrderFlagsAndUserValues) {
  Scratch scratch;
  SampleChart chart(2, 2, 0, 0);
  const std::string path = scratch.Path("c.tvcht");
  ZChartSaveResult saved;
  ASSERT_TRUE(SaveChartFile(ZStr(path.c_str()), chart.Parts(), kChartFormatVersion, true, &saved));
  // Walk the container: name, flags and user value of each entry in order.
  const std::vector<uint8_t> file = FileBytes(path);
  std::vector<std::string> seen;
  size_t at = 48;
  while (at + 26 <= file.size()) {
    const int flags = file[at] | (file[at + 1] << 8);
    const int user = file[at + 2] | (file[at + 3] << 8);
    const auto stored = static_cast<size_t>(entry_test::LE32At(file, at + 4));
    const size_t nameLength = file[at + 24] | (file[at + 25] << 8);
    const std::string name(file.begin() + static_cast<long>(at + 26), file.begin() + static_cast<long>(at + 26 + nameLength));
    seen.push_back(name + ":" + std::to_string(flags) + ":" + std::to_string(user));
    at += 26 + nameLength + stored;
  }
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(seen, (std::vector<std::string>{"INF:0:0", "THUMBNAIL:0:0", "ATTR:0:0", "IMG:0:0", "ATTR2:0:0",
                                            "CTBL:0:0", "BACKSTH2:2:0", "COMMENT:2:1"}));
}

TEST(ChartFileNames, TargetsAndThumbnails) {
  struct Case {
    const char* path;
    const char* target;
  } cases[] = {
      {"/c/rose", "/c/rose.tvcht"},       {"/c/rose.tvcht", "/c/rose.tvcht"},
      {"/c/A.TVCHT", "/c/A.TVCHT"},       {"/c/a.Tvcht", "/c/a.Tvcht"},
      {"/c/rose.png", "/c/rose.tvcht"},   {"/c/my.chart.txt", "/c/my.chart.tvcht"},
      {"/c.d/rose", "/c.d/rose.tvcht"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(ChartFileTarget(Str(c.path))), c.target) << c.path;
  struct Size {
    int w, h, tw, th;
  } sizes[] = {
      {800, 400, 320, 160}, {300, 200, 300, 200}, {400, 800, 160, 320}, {320, 320, 320, 320},
      {4000, 2, 320, 1},    {2, 4000, 1, 320},    {8000, 8000, 320, 320}, {0, 0, 1, 1},
  };
  for (const Size& s : sizes) {
    const ZSize t = ChartThumbnailSize(s.w, s.h);
    EXPECT_EQ(t.w, s.tw) << s.w << " x " << s.h;
    EXPECT_EQ(t.h, s.th) << s.w << " x " << s.h;
  }
}

}  // namespace
