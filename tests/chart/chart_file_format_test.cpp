// The byte functions of the chart file's entries: INF, CTBL and BACKSTH, on hand-built bytes.
#include <gtest/gtest.h>

#include "chart/chart_file_format.h"
#include "entry_bytes_util.h"
#include "foundation/charset.h"
#include "graphics/dib.h"

namespace {

using entry_test::Bytes;
using entry_test::Cut;
using entry_test::LE32At;
using entry_test::ToVector;

// Serialises the record and returns the bytes for checks by offset. A failed write is reported
// through EXPECT, as ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> InfoBytes(const ZStitch_Info& info) {
  ZMem out;
  EXPECT_TRUE(WriteInfoEntry(info, out));
  return ToVector(out);
}

// Versions and header of a hand-built INF entry.
Bytes InfoStart(int32_t version) {
  Bytes b;
  // 4 + 4 + 40 + 2 + 2 = 52 bytes, so whatever a test appends begins with the length field of the
  // author text at offset 52.
  b.I32(version).I32(0x12406).Zeros(40).I16(28).I16(2);
  return b;
}

// Copies by length and converts nothing, so Shift-JIS texts are compared byte for byte.
std::string Plain(const ZStr& s) { return std::string(reinterpret_cast<const char*>(s.Buffer()), s.Length()); }

TEST(InfoEntry, EmptyTextsAreFiveZeroFieldsIn172Bytes) {
  const ZStitch_Info info;
  const std::vector<uint8_t> v = InfoBytes(info);
  // 52 bytes of header, five 4-byte lengths up to 72, the marker -3, 92 bytes of settings up to
  // 168 and the closing -1 make 172.
  ASSERT_EQ(v.size(), 172u);
  EXPECT_EQ(LE32At(v, 0), 0x12200);
  EXPECT_EQ(LE32At(v, 4), 0x12406);
  for (size_t at : {52u, 56u, 60u, 64u, 68u}) EXPECT_EQ(LE32At(v, at), 0) << at;
  EXPECT_EQ(LE32At(v, 72), -3);
  EXPECT_EQ(LE32At(v, 168), -1);

  ZStitch_Info back;
  // The old author has to disappear: a zero length clears the text and does not leave the previous
  // one standing.
  back.author.SetText("old");
  ASSERT_EQ(ReadInfoEntry(v, &back), kInfoComplete);
  EXPECT_TRUE(back.author.IsEmpty());
  EXPECT_TRUE(back.title.IsEmpty());
  EXPECT_TRUE(back.legacyComment.IsEmpty());
  EXPECT_TRUE(back.password.IsEmpty());
  EXPECT_TRUE(back.clothName.IsEmpty());
}

// The fields get mostly different values, so that two swapped offsets are noticed. Checking the
// raw bytes as well as the read-back matters, because a writer and reader that share the same
// wrong offset would still agree with each other.
TEST(InfoEntry, FieldsLieAtTheirOffsetsAndReadBack) {
  ZStitch_Info info;
  info.created = ZDateTime{2024, 5, 17, 13, 45, 30, 250};
  info.updated = ZDateTime{2025, 1, 2, 3, 4, 5, 6};
  info.createdWidth = 120;
  info.createdHeight = 80;
  info.countUnit = 0;
  info.threadCount = 11;
  info.threadsPerStitch = 3;
  info.fb2.paletteType = kPaletteTohoBest;
  info.fb2.sheetType = kSheetAida;
  info.fb2.clothIndex = 255;
  info.fb2.clothColour = 0x123456;
  info.fb2.lastRowId = 41;
  info.fb2.totalCount = 9000;
  info.fb2.meshSize = 30;
  info.fb2.paperCode = 144;
  info.fb2.separateTable = 1;
  info.fb2.countH = 11.5f;
  info.fb2.countV = 12.25f;
  info.fb2.chartKind = 17;
  info.fb2.biasCreated = -540;
  info.fb2.biasSaved = 60;
  info.fb2.stitchLayout = kLayoutPeyoteV;
  info.fb2.parity = 1;
  info.fb2.reserved[1] = 77;  // written as 0
  const std::vector<uint8_t> v = InfoBytes(info);
  ASSERT_EQ(v.size(), 172u);
  EXPECT_EQ(v[8] | (v[9] << 8), 2024);
  EXPECT_EQ(v[10], 5);
  EXPECT_EQ(v[11], 17);
  EXPECT_EQ(v[18] | (v[19] << 8), 2025);
  EXPECT_EQ(v[28], 2);  // units per bead
  // A 32-bit field at offset 30, not a multiple of 4: the fields follow one another without
  // alignment padding, so the layout cannot be taken from an ordinary aligned struct.
  EXPECT_EQ(LE32At(v, 30), 120);
  EXPECT_EQ(LE32At(v, 34), 80);
  EXPECT_EQ(v[48], 11);
  EXPECT_EQ(v[50], 3);
  // Offsets from here on are relative to the marker -3 at 72, which takes the first four bytes
  // itself. The texts are empty in this test; any text would push the settings further back.
  const size_t s = 72;
  EXPECT_EQ(LE32At(v, s + 4), kPaletteTohoBest);
  EXPECT_EQ(LE32At(v, s + 16), 0);
  EXPECT_EQ(v[s + 24], 1);
  EXPECT_EQ(LE32At(v, s + 28), 0x123456);
  EXPECT_EQ(LE32At(v, s + 48), 144);
  EXPECT_EQ(v[s + 64], 17);
  // The bias is a signed 16-bit value: -540 is stored as E4 FD, which reads as 64996 until it is
  // cast to int16_t.
  EXPECT_EQ(static_cast<int16_t>(v[s + 68] | (v[s + 69] << 8)), -540);
  EXPECT_EQ(v[s + 72], kLayoutPeyoteV);
  EXPECT_EQ(v[s + 73], 1);

  ZStitch_Info back;
  ASSERT_EQ(ReadInfoEntry(v, &back), kInfoComplete);
  EXPECT_EQ(back.created.minute, 45);
  EXPECT_EQ(back.created.millisecond, 250);
  EXPECT_EQ(back.updated.second, 5);
  EXPECT_EQ(back.countUnit, 0);
  EXPECT_EQ(back.threadsPerStitch, 3);
  EXPECT_EQ(back.fb2.clothColour, 0x123456u);
  // 11.5 and 12.25 are exact in binary floating point, so plain equality holds after the round
  // trip.
  EXPECT_EQ(back.fb2.countH, 11.5f);
  EXPECT_EQ(back.fb2.countV, 12.25f);
  EXPECT_EQ(back.fb2.biasSaved, 60);
  EXPECT_EQ(back.fb2.parity, 1);
  EXPECT_EQ(back.fb2.reserved[1], 0);
}

TEST(InfoEntry, ShiftJisAuthorAndTitleRoundTrip) {
  ZStitch_Info info;
  const uint8_t nihon[] = {0x93, 0xFA, 0x96, 0x7B};  // 日本
  PutShiftJisBytes(info.author, nihon, 4);
  info.title.SetText("Roses ");
  PutShiftJisBytes(info.title, nihon, 4);
  info.clothName.SetText("Linen");
  const std::vector<uint8_t> v = InfoBytes(info);
  // The stored length counts bytes, 4 here, not the 2 characters they form.
  EXPECT_EQ(LE32At(v, 52), info.author.Length());

  ZStitch_Info back;
  ASSERT_EQ(ReadInfoEntry(v, &back), kInfoComplete);
  EXPECT_EQ(Plain(back.author), Plain(info.author));
  EXPECT_EQ(back.author.CharCount(), 2);
  EXPECT_EQ(Plain(back.title), Plain(info.title));
  EXPECT_EQ(Plain(back.clothName), "Linen");
}

TEST(InfoEntry, MinusOneAfterTheTitleEndsTheRecord) {
  Bytes b = InfoStart(0x12200);
  // The -1 stands where the length of the third text is expected. Reading stops there, although a
  // text and complete settings follow.
  b.Text("Ann").Text("Tulips").I32(-1).Text("never read").Settings();
  ZStitch_Info back;
  // Set beforehand to show that a record without settings gets the defaults and does not keep what
  // the caller had.
  back.fb2.paletteType = 5;
  ASSERT_EQ(ReadInfoEntry(b.v, &back), kInfoWithoutSettings);
  EXPECT_EQ(Plain(back.author), "Ann");
  EXPECT_EQ(Plain(back.title), "Tulips");
  EXPECT_TRUE(back.legacyComment.IsEmpty());
  EXPECT_TRUE(back.password.IsEmpty());
  EXPECT_TRUE(back.clothName.IsEmpty());
  EXPECT_EQ(back.fb2.paletteType, kPaletteDelica);  // the defaults
}

TEST(InfoEntry, VersionsBefore10700HaveNoClothName) {
  Bytes b = InfoStart(0x10600);
  // Four texts, then the settings directly. A reader that expected a cloth name here would take
  // the settings marker for its length and read everything after it from the wrong place.
  b.Text("a").Text("t").Text("c").I32(0).Settings(21).I32(-1);
  ZStitch_Info back;
  ASSERT_EQ(ReadInfoEntry(b.v, &back), kInfoComplete);
  EXPECT_EQ(back.formatVersion, 0x10600);
  EXPECT_EQ(Plain(back.legacyComment), "c");
  EXPECT_TRUE(back.clothName.IsEmpty());
  EXPECT_EQ(back.fb2.paletteType, kPaletteTohoBest);
}

TEST(InfoEntry, AnOldVersionIsWrittenWithoutItsClothName) {
  ZStitch_Info info;
  info.formatVersion = 0x10600;
  info.author.SetText("a");
  info.clothName.SetText("never stored");
  const std::vector<uint8_t> v = InfoBytes(info);
  // The cloth name's 4-byte length field is left out and the author adds one byte, which gives
  // 169.
  EXPECT_EQ(v.size(), 172u - 4 + 1);
  ZStitch_Info back;
  ASSERT_EQ(ReadInfoEntry(v, &back), kInfoComplete);
  EXPECT_EQ(Plain(back.author), "a");
  EXPECT_TRUE(back.clothName.IsEmpty());
}

TEST(InfoEntry, TextsOfZeroOrLessReadEmptyAndARecordWithoutMarkerIsMissing) {
  Bytes b = InfoStart(0x12200);
  // The record has its full length and closing -1, but its marker is -4 instead of -3, so the
  // settings count as absent. That is not a broken entry: the texts before it are kept.
  b.Text("a").I32(-7).I32(0).I32(0).Text("cloth").I32(-4).Zeros(92).I32(-1);
  ZStitch_Info back;
  ASSERT_EQ(ReadInfoEntry(b.v, &back), kInfoWithoutSettings);
  EXPECT_EQ(Plain(back.author), "a");
  EXPECT_TRUE(back.title.IsEmpty());
  EXPECT_EQ(Plain(back.clothName), "cloth");

  // Nothing at all after the texts: no record either.
  Bytes c = InfoStart(0x12200);
  c.Text("a").Text("b").I32(0).I32(0).I32(0);
  EXPECT_EQ(ReadInfoEntry(c.v, &back), kInfoWithoutSettings);
}

// The reader must not touch the caller's record until the whole entry has proved readable, so a
// failure halfway through the texts or settings still leaves the old author in place.
TEST(InfoEntry, BrokenEntriesLeaveTheRecordAsItWas) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  Bytes longText = InfoStart(0x12200);
  longText.I32(1000).Raw("abc");
  Bytes hugeText = InfoStart(0x12200);
  // The length has to be compared with the bytes that remain. Adding it to the read position, 56
  // at this point, would overflow a signed 32-bit integer and could slip past a check against the
  // end.
  hugeText.I32(0x7FFFFFFF).Raw("abc");
  Bytes shortSettings = InfoStart(0x12200);
  // The marker is right but 40 of the 92 settings bytes follow, which makes the entry broken
  // rather than one without settings.
  shortSettings.I32(0).I32(0).I32(0).I32(0).I32(0).I32(-3).Zeros(40);
  Bytes noCount = InfoStart(0x12200);
  // One byte where the title's 4-byte length should be.
  noCount.I32(0).U8(1);
  const Case cases[] = {
      {"empty", {}},
      {"versions cut", Cut(InfoStart(0x12200).v, 6)},
      {"header cut", Cut(InfoStart(0x12200).v, 51)},
      {"text beyond the entry", longText.v},
      {"text of 2^31 - 1 bytes", hugeText.v},
      {"settings cut short", shortSettings.v},
      {"a count cut short", noCount.v},
  };
  for (const Case& c : cases) {
    ZStitch_Info info;
    info.author.SetText("kept");
    EXPECT_EQ(ReadInfoEntry(c.bytes, &info), kInfoBroken) << c.what;
    EXPECT_EQ(Plain(info.author), "kept") << c.what;
  }
}

TEST(InfoEntry, EveryCutOfAWholeEntryReadsWithinItsBytes) {
  ZStitch_Info info;
  info.author.SetText("Ann");
  info.title.SetText("Tulips");
  info.clothName.SetText("Aida");
  const std::vector<uint8_t> whole = InfoBytes(info);
  for (size_t n = 0; n <= whole.size(); ++n) {
    const std::vector<uint8_t> part = Cut(whole, n);
    ZStitch_Info back;
    const int result = ReadInfoEntry(part, &back);
    // The last four bytes are the closing -1, and the entry counts as complete without them.
    // Shorter cuts may be broken or lack settings: a cut right after the texts, at 52 + 20 + 13 =
    // 85 bytes, ends where the marker should stand. So the test rules out just kInfoComplete.
    if (n >= whole.size() - 4) EXPECT_EQ(result, kInfoComplete) << n;
    else EXPECT_NE(result, kInfoComplete) << n;
  }
}

// ---- CTBL ----

ZColourRecord Row(uint32_t colour, int32_t code, uint8_t kind, const char* name, int32_t row) {
  ZColourRecord r;
  r.colour = colour;
  r.markCode = code;
  r.fontKind = kind;
  r.name.SetText(name);
  r.markRow = row;
  r.lineType = 2;
  // Repeats the row number, so a record can still be recognised after its position has changed.
  r.lineValue = row;
  r.lineWidth = 0;
  return r;
}

TEST(ColourTableEntry, OnlyMarkedRowsAreWrittenAndReadBackByPosition) {
  ZArray<ZColourRecord> rows;
  rows.Add(Row(0x0000FF, 0x2023, 0xFD, "DB0723", 1));
  rows.Add(Row(0x00FF00, 0, ' ', "DB0274", 2));  // no mark
  rows.Add(Row(0xFF0000, 'a', ' ', "DB0730", 3));
  rows.Add(Row(0x808080, 0x266A, '_', "", 4));
  rows.Add(Row(0x404040, 0x61, 'b', "DB0010", 5));
  ZMem out;
  ASSERT_TRUE(WriteColourTableEntry(rows, out));
  const std::vector<uint8_t> v = ToVector(out);
  EXPECT_EQ(LE32At(v, 0), 4);
  // A 4-byte count, then 30 fixed bytes per record: colour 4, code 4, kind 1, zero 1, name length
  // 4, mark row 4 and three line fields of 4. The names come on top, and the empty one adds
  // nothing.
  EXPECT_EQ(v.size(), 4u + 4 * 30 + 6 + 6 + 0 + 6);
  EXPECT_EQ(LE32At(v, 4), 0x0000FF);
  EXPECT_EQ(LE32At(v, 8), 0x2023);
  EXPECT_EQ(v[12], 0xFD);
  EXPECT_EQ(v[13], 0);
  EXPECT_EQ(LE32At(v, 14), 6);

  ZArray<ZColourRecord> back;
  ASSERT_TRUE(ReadColourTableEntry(v, 0x12200, &back));
  ASSERT_EQ(back.Count(), 4);
  EXPECT_EQ(back.GetAt(2)->colour, 0xFF0000u);
  // Positions are numbered anew from 1 when read. The third row moves up to 2 because the unmarked
  // second row was not stored, while its other fields stay as written.
  EXPECT_EQ(back.GetAt(2)->position, 2);
  EXPECT_EQ(Plain(back.GetAt(2)->name), "DB0730");
  EXPECT_EQ(back.GetAt(3)->markCode, 0x266A);
  EXPECT_EQ(back.GetAt(3)->fontKind, '_');
  EXPECT_EQ(back.GetAt(4)->lineValue, 5);
}

TEST(ColourTableEntry, MarkKindsAndRecordSizesFollowTheVersion) {
  // One 0xFD record with code 0x41 and one '#' record, with or without line patterns.
  const auto entry = [](bool patterns) {
    Bytes b;
    b.I32(2);
    b.I32(0x112233).I32(0x41).U8(0xFD).U8(0).Text("abc").I32(1);
    if (patterns) b.I32(1).I32(3).I32(4);
    b.I32(0x445566).I32(0x62).U8('#').U8(0).Text("").I32(2);
    if (patterns) b.I32(0).I32(0).I32(0);
    return b.v;
  };
  struct Case {
    int32_t version;
    uint8_t secondKind;
    int32_t firstPattern;
  };
  // Line patterns exist from 0x10500 on; before that a record is 12 bytes shorter and its pattern
  // reads as 0. The kind '#' is kept from 0x10800 on and read as 'b' in the earlier versions tried
  // here.
  for (const Case& c : {Case{0x10400, 'b', 0}, Case{0x10700, 'b', 1}, Case{0x10800, '#', 1}}) {
    ZArray<ZColourRecord> rows;
    ASSERT_TRUE(ReadColourTableEntry(entry(c.version >= 0x10500), c.version, &rows)) << std::hex << c.version;
    ASSERT_EQ(rows.Count(), 2);
    // A glyph code below 0x2000 is moved up by it, 0x41 to 0x2041. A code such as 0x2023 in the
    // test above is already in that range and stays unchanged.
    EXPECT_EQ(rows.GetAt(1)->markCode, 0x2041);
    EXPECT_EQ(rows.GetAt(1)->lineType, c.firstPattern);
    EXPECT_EQ(rows.GetAt(2)->fontKind, c.secondKind) << std::hex << c.version;
  }
}

TEST(ColourTableEntry, HostileCountsAndLengthsAreRefused) {
  Bytes oneGood;
  oneGood.I32(1).I32(1).I32('a').U8(' ').U8(0).Text("nm").I32(1).I32(0).I32(0).I32(0);
  Bytes negativeName;
  // Enough bytes follow for the rest of the record, so it is the negative length itself that is
  // refused. The INF texts differ: there a negative length reads as an empty text.
  negativeName.I32(1).I32(1).I32('a').U8(' ').U8(0).I32(-5).Zeros(40);
  Bytes longName;
  // The 16 bytes left would just hold the four fields after the name, but not the 20 bytes of the
  // name as well.
  longName.I32(1).I32(1).I32('a').U8(' ').U8(0).I32(20).Zeros(16);
  Bytes hugeCount;
  hugeCount.I32(0x7FFFFFFF).Zeros(60);
  const std::vector<uint8_t> cases[] = {{}, negativeName.v, longName.v, hugeCount.v, Cut(oneGood.v, 20)};
  for (const auto& c : cases) {
    ZArray<ZColourRecord> rows;
    rows.Add(Row(1, 1, ' ', "x", 1));
    EXPECT_FALSE(ReadColourTableEntry(c, 0x12200, &rows));
    // A refused entry leaves the list empty, without the row it held before and without records
    // read up to the failure.
    EXPECT_EQ(rows.Count(), 0);
  }
  // Bytes after the last record are ignored; every cut reads within the bytes.
  oneGood.Raw("trailing");
  ZArray<ZColourRecord> rows;
  EXPECT_TRUE(ReadColourTableEntry(oneGood.v, 0x12200, &rows));
  // The entry proper is 4 + 30 + 2 = 36 bytes, so any shorter cut has lost part of its single
  // record.
  for (size_t n = 0; n < 36; ++n) EXPECT_FALSE(ReadColourTableEntry(Cut(oneGood.v, n), 0x12200, &rows)) << n;
}

// ---- BACKSTH ----

TEST(OldBackstitchEntry, ADeletedRecordIsItsFlagAlone) {
  Bytes b;
  // The count of 2 includes the deleted record. Flag 1 marks it and nothing else is stored for it;
  // flag 0 is followed by a colour and four coordinates: 4 + 4 + 4 + 4 + 16 = 32 bytes.
  b.I32(2).I32(1).I32(0).I32(0x0000FF).I32(10).I32(20).I32(30).I32(40);
  ASSERT_EQ(b.v.size(), 32u);
  ZLArray<ZOldBackstitch> lines;
  ASSERT_TRUE(ReadOldBackstitchEntry(b.v, &lines));
  ASSERT_EQ(lines.Count(), 1);
  const ZOldBackstitch& l = *lines.At(1);
  EXPECT_EQ(l.colour, 0x0000FFu);
  // Stored coordinates are multiplied by 100 to get shape units, so 10 becomes 1000.
  EXPECT_DOUBLE_EQ(l.x0, 1000);
  EXPECT_DOUBLE_EQ(l.y0, 2000);
  EXPECT_DOUBLE_EQ(l.x1, 3000);
  EXPECT_DOUBLE_EQ(l.y1, 4000);

  for (size_t n = 0; n < b.v.size(); ++n) {
    EXPECT_FALSE(ReadOldBackstitchEntry(Cut(b.v, n), &lines)) << n;
    // Also empties the list filled by the successful read above.
    EXPECT_EQ(lines.Count(), 0);
  }
  Bytes huge;
  // Even at the smallest record size of 4 bytes this count needs 2^32 bytes, which wraps to 0 in
  // 32-bit arithmetic and would seem to fit.
  huge.I32(0x40000000).I32(1).I32(1);
  EXPECT_FALSE(ReadOldBackstitchEntry(huge.v, &lines));
}

// ---- Planes ----

TEST(ChartPlanes, SizesAreEvenAndAtMost4000Units) {
  struct Case {
    int32_t w, h;
    bool ok;
  };
  for (const Case& c : {Case{20, 20, true}, Case{2, 4000, true}, Case{4000, 4000, true}, Case{21, 20, false},
                        Case{20, 3, false}, Case{0, 20, false}, Case{-2, 20, false}, Case{4002, 2, false}})
    EXPECT_EQ(IsChartPlaneSize(c.w, c.h), c.ok) << c.w << " x " << c.h;

  Bytes png;
  // The strings are built with an explicit length because they contain zero bytes, at which a
  // plain C string would end.
  png.Raw(std::string("\x89PNG\r\n\x1a\n", 8)).Raw(std::string("\0\0\0\x0dIHDR", 8));
  // Width and height are big-endian, unlike the chart's own entries: 00 00 0F A0 is 4000 and 00 00
  // 00 14 is 20. They end at byte 24, so a cut at 23 cannot be read.
  png.Raw(std::string("\0\0\x0f\xa0\0\0\0\x14", 8));
  int32_t w = 0, h = 0;
  ASSERT_TRUE(ReadPngSize(png.v, &w, &h));
  EXPECT_EQ(w, 4000);
  EXPECT_EQ(h, 20);
  EXPECT_FALSE(ReadPngSize(Cut(png.v, 23), &w, &h));
  png.v[1] = 'Q';
  EXPECT_FALSE(ReadPngSize(png.v, &w, &h));

  ZDIB image, plane, odd;
  ASSERT_TRUE(image.AllocStorage(24, 20, 20));
  ASSERT_TRUE(plane.AllocStorage(8, 20, 20));
  ASSERT_TRUE(odd.AllocStorage(8, 20, 18));
  // Only the dimensions have to agree; the 8-bit plane fits the 24-bit image. Two missing rows or
  // an empty bitmap are enough to refuse it.
  EXPECT_TRUE(PlaneFitsImage(plane, image));
  EXPECT_FALSE(PlaneFitsImage(odd, image));
  EXPECT_FALSE(PlaneFitsImage(ZDIB(), image));
}

}  // namespace
