#include <gtest/gtest.h>

#include <cstring>

#include "foundation/byte_buffer.h"
#include "foundation/mixed_string.h"
#include "string_test_util.h"

TEST(ZMem, GrowsInStepsOf32AboveTheNeed) {
  struct Case {
    int32_t need, capacity;
  } cases[] = {{0, 32}, {31, 32}, {32, 64}, {63, 64}, {100, 128}};
  for (const Case& c : cases) {
    ZMem m;
    EXPECT_EQ(m.Reserve(c.need, false), c.capacity) << c.need;
    EXPECT_EQ(m.Buffer()[c.capacity + 1], 0);  // the two spare bytes exist and are zero
  }
  ZMem m;
  m.AppendBytes(3, "abc");
  m.Reserve(40, true);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.Buffer()), 3), "abc");
  m.Reserve(10, true);  // never shrinks
  EXPECT_EQ(m.Capacity(), 64);
}

// A long line read in chunks must not copy everything read so far at every chunk.
TEST(ZMem, AppendingGrowsTheRoomGeometrically) {
  ZMem m;
  const char chunk[100] = {};
  int growths = 0;
  int32_t capacity = m.Capacity();
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(m.AppendBytes(sizeof chunk, chunk), 100);
    if (m.Capacity() != capacity) ++growths;
    capacity = m.Capacity();
  }
  EXPECT_EQ(m.Length(), 2000000);
  EXPECT_LT(growths, 40);
  // Strings appended within 32 bytes keep their small first steps.
  ZMem small;
  small.AppendBytes(3, "abc");
  EXPECT_EQ(small.Capacity(), 32);
}

TEST(ZMem, FixedBufferKeepsItsBoundsAndDropsWhatPassesThem) {
  uint8_t block[10];
  ZMem m(block, sizeof block);  // two bytes kept back for the terminator
  EXPECT_EQ(m.Capacity(), 8);
  EXPECT_EQ(m.AppendBytes(6, "abcdef"), 6);
  EXPECT_EQ(m.AppendBytes(4, "ghij"), 2);
  EXPECT_EQ(m.AppendBytes(1, "k"), 0);
  m.SetLength(6);
  EXPECT_EQ(m.InsertBytes(2, 4, "XYZW"), 4);  // n < k: the tail moves, the rest is lost
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "aXYZWbcd");
  EXPECT_EQ(m.Length(), 8);
  EXPECT_EQ(m.InsertBytes(7, 5, "12345"), 2);  // n >= k: only k bytes fit
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "aXYZWb12");
}

TEST(ZMem, WritesDeletesAndBigEndianWords) {
  ZMem m;
  m.WriteBytes(6, "abcdef", 0);
  EXPECT_EQ(m.WriteBytes(3, m.Buffer(), 0), 0);  // own buffer: only the length changes
  EXPECT_EQ(m.Length(), 3);
  m.WriteBytes(5, "12345", 0);
  EXPECT_EQ(m.DeleteBytes(2, 2), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.Buffer()), m.Length()), "145");
  EXPECT_EQ(m.DeleteBytes(2, 9), 2);
  EXPECT_EQ(m.Length(), 1);
  m.WriteBytes(6, "\x01\x02\x03\x04\x05\x06", 0);
  uint32_t v = 0;
  EXPECT_EQ(m.GetBE32(3, &v), 4);  // at length - 3
  EXPECT_EQ(v, 0x03040506u);
  EXPECT_EQ(m.GetBE32(4, &v), 0);  // at length - 2
  EXPECT_EQ(m.SetBE32(0xA1B2C3D4, 1), 4);
  EXPECT_EQ(m.Buffer()[0], 0xA1);
  EXPECT_EQ(m.SetBE32(1, 4), 0);
}

TEST(ZMem, AppendingOwnBytesSurvivesReallocation) {
  ZMem m;
  m.WriteBytes(30, "0123456789012345678901234567890", 0);
  // The source lies inside the block that the append reallocates.
  EXPECT_EQ(m.AppendBytes(30, m.Buffer()), 30);
  EXPECT_EQ(std::memcmp(m.Buffer() + 30, "012345678901234567890123456789", 30), 0);
  EXPECT_EQ(m.InsertBytes(1, 10, m.Buffer() + 20), 10);
  EXPECT_EQ(std::memcmp(m.Buffer(), "01234567890123456789", 20), 0);
}

TEST(ZMem, HelpersAndWideText) {
  char buf[8];
  FillPattern(7, buf, 3, "abc");
  EXPECT_EQ(std::string(buf, 7), "abcabca");
  MoveBytes(buf, 4, buf + 2);
  EXPECT_EQ(std::string(buf, 6), "ababca");
  CopyCString(buf, "long text", 5);
  EXPECT_STREQ(buf, "long");
  CopyCString(nullptr, "x", 5);
  ZUnicode u;
  EXPECT_EQ(u.WideText()[0], 0);
  u.SetText(WTEXT("ab"));
  EXPECT_EQ(u.Length(), 4);
  EXPECT_EQ(u.WideText()[1], u'b');
  EXPECT_EQ(u.WideText()[2], 0);
}

TEST(ZStrStorage, EscapesAroundShiftJisPairs) {
  ZStr s;
  s.AppendChar('a', ' ');
  EXPECT_EQ(HexOf(s), "61");
  s.AppendChar(0x82A0, '5');
  EXPECT_EQ(HexOf(s), "61 1B 35 20 82 A0 1B 20 35");
  EXPECT_EQ(s.CharCount(), 2);
  ZStr t(s);
  t.AppendChar('b', ' ');
  EXPECT_EQ(HexOf(t), "61 1B 35 20 82 A0 1B 20 35 62");
  s.AppendChar(0x82A2, '5');
  EXPECT_EQ(HexOf(s), "61 1B 35 20 82 A0 82 A2 1B 20 35");
  EXPECT_EQ(s.CharCount(), 3);
  EXPECT_EQ(s.ColumnCount(), 5);
}

TEST(ZStrStorage, ViewsOfWholeStrings) {
  ZStr s;
  s.PutChar(0x82A0, '5', 0);
  EXPECT_EQ(HexOf(s), "1B 35 20 82 A0 1B 20 35");
  ZStrView v = s.GetView();
  EXPECT_EQ(v.beginCode, '5');
  EXPECT_EQ(v.endCode, '5');
  EXPECT_EQ(v.bytes, s.Buffer() + 3);
  EXPECT_EQ(v.byteCount, 2);
  ZStrRange r = s.WholeRange();
  EXPECT_EQ(r.offset, 3);
  EXPECT_EQ(r.byteCount, 2);
  // Copying the view onto ANSI text writes the escapes at the seam.
  ZStr t("ab");
  s.AppendTo(t);
  EXPECT_EQ(HexOf(t), "61 62 1B 35 20 82 A0 1B 20 35");
  EXPECT_EQ(t.CharCount(), 3);
  s.AppendTo(t);
  EXPECT_EQ(HexOf(t), "61 62 1B 35 20 82 A0 82 A0 1B 20 35");
}

TEST(ZStrStorage, PutCharEdgeCases) {
  ZStr s("x");
  EXPECT_EQ(s.PutChar(0, ' ', 1), 0);
  EXPECT_EQ(s.PutChar('y', 0xFF, 1), 1);  // markup: written with escapes, not counted
  EXPECT_EQ(HexOf(s), "78 1B FF 20 79 1B 20 FF");
  EXPECT_EQ(s.CharCount(), 1);
  EXPECT_EQ(s.PutChar(0x141, 0xF0, 0), 1);  // raw byte: low byte, no escape
  EXPECT_EQ(HexOf(s), "41");
  EXPECT_EQ(PackCode16(0x0101), 0xC121u);
  EXPECT_EQ(UnpackCode16(0xC121), 0x0101u);
  EXPECT_EQ(PackCode32(0x0061), 0x82802061u);
  EXPECT_EQ(PackCode32(0x4E00), 0x81804E20u);
  for (uint32_t v : {0x0u, 0x1Fu, 0x20u, 0x1F1Fu, 0xFFFFu, 0x3000u}) {
    EXPECT_EQ(UnpackCode32(PackCode32(v)), v);
  }
  EXPECT_EQ(UnpackCode32(PackCode32(0x1F600)), 0x1F600u);
}

TEST(ZStrStorage, FixedBuffersNeverOverrun) {
  ZStrInline10 s;
  EXPECT_EQ(s.Capacity(), 10);
  s.SetText("0123456789");
  EXPECT_EQ(s.Length(), 10);
  EXPECT_STREQ(s.CStr(), "0123456789");  // the terminator has its own byte
  ZStrInline10 t;
  t.SetText("abcdef");
  // Char and escapes do not all fit: nothing is written, the format stays closed.
  EXPECT_EQ(t.PutChar(0x82A0, '5', 1), 0);
  EXPECT_EQ(HexOf(t), "61 62 63 64 65 66");
  ZStr sj;
  sj.PutChar(0x82A0, '5', 0);
  ZStrInline10 u;
  u.SetText("abc");
  // The bytes of the view fit (5), the closing escape does not: refuse rather than leave '5'
  // open at the end.
  EXPECT_EQ(u.PutView(sj.GetView(), 1), 0);
  EXPECT_EQ(HexOf(u), "61 62 63");
  u.SetText("a");
  EXPECT_EQ(u.PutView(sj.GetView(), 1), 2);
  EXPECT_EQ(HexOf(u), "61 1B 35 20 82 A0 1B 20 35");
}

TEST(ZStrStorage, AppendingOwnViewAfterGrowth) {
  ZStr s;
  s.PutChar(0x82A0, '5', 0);
  s.AppendChar('a', ' ');
  for (int i = 0; i < 6; ++i) s.AppendView(s.GetView());
  EXPECT_EQ(s.CharCount(), 2 * 64);
  ZStr expected;
  for (int i = 0; i < 64; ++i) {
    expected.AppendChar(0x82A0, '5');
    expected.AppendChar('a', ' ');
  }
  EXPECT_EQ(HexOf(s), HexOf(expected));
  ZStrRange r = s.Mid(2, 3);
  s.StoreRange(r, 1);
  EXPECT_EQ(s.CharCount(), 131);
}

TEST(ZStrStorage, RecountFollowsEscapesAndClosesOpenCodes) {
  struct Case {
    const char* hex;
    const char* after;
    int count;
  } cases[] = {
      {"61 62 63", "61 62 63", 3},
      {"61 1B 35 20 82 A0", "61 1B 35 20 82 A0 1B 20 35", 2},
      {"61 1B FF 20 78 79 1B 20 FF 62", "61 1B FF 20 78 79 1B 20 FF 62", 2},
      {"61 1B 35 20 82", "61", 1},        // a cut pair is no text
      {"61 1B 35", "61", 1},              // neither is a cut escape
      {"61 00 62", "61", 1},              // a zero ends the text
      {"61 1B 35 20", "61", 1},           // an escape with nothing after it opens nothing
      // a pair with a control byte in it is no text: it could hold a line break or an escape
      {"61 1B 35 20 82 0A 1B 20 35 62", "61", 1},
      {"61 1B 35 20 82 A0 82 1B 1B 20 35", "61 1B 35 20 82 A0 1B 20 35", 2},
      // ... and dropping it leaves the code before it open, which is then closed
      {"61 1B 22 20 82 A0 1B 26 22 C0", "61 1B 22 20 82 A0 1B 20 22", 2},
  };
  for (const Case& c : cases) {
    ZStr s = StrFromHex(c.hex);
    EXPECT_EQ(HexOf(s), c.after) << c.hex;
    EXPECT_EQ(s.CharCount(), c.count) << c.hex;
  }
}

TEST(ZStrStorage, WritersRefuseMultiByteUnitsWithControlBytes) {
  ZStr s;
  s.SetText("a");
  EXPECT_EQ(s.AppendChar(0x820A, kCodeShiftJis), 0);
  EXPECT_EQ(s.AppendChar(0x0D82, kCodeShiftJis), 0);
  EXPECT_EQ(s.AppendChar(0x82A0, kCodeShiftJis), 2);
  EXPECT_EQ(HexOf(s), "61 1B 35 20 82 A0 1B 20 35");
}

TEST(ZStrStorage, ReadOnlyViewsAreNeverWritten) {
  ZStr v;
  v.ConstructTextView("abc");
  EXPECT_EQ(v.CharCount(), 3);
  EXPECT_EQ(v.AppendChar('d', ' '), 0);
  EXPECT_EQ(v.PutText("x", 0), 0);
  EXPECT_EQ(v.AppendBytes(1, "x"), 0);
  EXPECT_EQ(v.InsertBytes(1, 1, "x"), 0);
  EXPECT_EQ(v.DeleteBytes(1, 1), 0);
  v.Clear();
  EXPECT_STREQ(v.CStr(), "abc");
  ZStr copy(v);
  copy.AppendChar('d', ' ');
  EXPECT_STREQ(copy.CStr(), "abcd");
}

TEST(ZStrStorage, PlainTextEscBytesAreControls) {
  ZStr s;
  s.SetText("a\x1b" "5 b");
  // ESC in plain text is stored under the control code, never as an escape.
  EXPECT_EQ(HexOf(s), "61 1B FC 20 3B 1B 20 FC 35 20 62");
  EXPECT_EQ(s.CharCount(), 5);
  ZStrView v;
  v.SetPlainText(kLangAnsi, "x\x1b" "y");
  s.AssignView(v);
  EXPECT_EQ(HexOf(s), "78 1B FC 20 3B 1B 20 FC 79");
}

TEST(ZStrStorage, OwnBytesAsSourceOfEveryWriter) {
  // Each writer reads bytes of the very string it grows; a reallocation must not leave it
  // reading freed memory.
  ZStr s;
  s.SetText("0123456789012345678901234567\x1b");
  s.PutText(reinterpret_cast<const char*>(s.Buffer()), 1);  // plain text with an ESC byte
  EXPECT_EQ(s.CharCount(), 29 + 35);  // the raw bytes, escape included, read as plain text
  ZStr t("0123456789012345678901234567890");
  ZStrView plain{kLangJapanese, 0, t.Buffer(), t.Length(), t.Length()};
  t.AppendView(plain);
  EXPECT_EQ(t.CharCount(), 62);
  EXPECT_EQ(t.AssignPlainBytes(t), 62);
  EXPECT_EQ(t.Length(), 62);
  uint8_t tiny[1];
  ZStr none;
  none.ConstructOverBuffer(tiny, 1);  // no room even for the terminator: no buffer at all
  EXPECT_STREQ(none.CStr(), "");
  EXPECT_EQ(none.AppendChar('a', ' '), 0);
}

TEST(ZStrStorage, InlineStringsCopyIntoTheirOwnStorage) {
  ZStr big("a text longer than twenty bytes");
  ZStrInline20 small(big);  // too long: nothing is written
  EXPECT_EQ(small.Length(), 0);
  small = ZStr("short");
  EXPECT_STREQ(small.CStr(), "short");
  ZStrInline20 copy(small);
  EXPECT_NE(copy.Buffer(), small.Buffer());
  EXPECT_STREQ(copy.CStr(), "short");
  ZStr moved(std::move(copy));  // a fixed buffer is copied, never taken over
  EXPECT_TRUE(moved.IsOwned());
  EXPECT_STREQ(moved.CStr(), "short");
}

TEST(ZStrStorage, CallerBufferKeepsRoomForTheTerminators) {
  uint8_t block[10];
  ZStr s;
  s.ConstructOverBuffer(block, sizeof block);
  EXPECT_EQ(s.Capacity(), 8);
  s.SetText("0123456789");  // does not fit whole: refused
  EXPECT_EQ(s.Length(), 0);
  s.SetText("01234567");
  EXPECT_STREQ(s.CStr(), "01234567");  // the zero lands inside the caller's ten bytes
  s.Recount();
  EXPECT_EQ(s.CharCount(), 8);
}
