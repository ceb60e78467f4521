/*
 * Pins down how text moves between the stored string form and UTF-16, UTF-8, plain bytes and
 * tagged bytes under different Windows code pages. In a stored string an escape marks a change of
 * charset: ESC, the new charset code, then the previous one. The expected hex dumps spell these
 * escapes out. RunAsCodePage changes a setting that outlives the call, so tests that depend on it
 * choose a code page first and the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/string_iter.h"
#include "string_test_util.h"

namespace {
// Every case chooses its code page and goes back to the locale's at the end.
class Charset : public ::testing::Test {
 protected:
  // gtest runs this even when a fatal ASSERT has ended the test early, so a chosen code page
  // cannot leak into the next test.
  void TearDown() override { RunAsCodePage(0); }
};

std::vector<ZCodedChar> Chars(const ZStr& s) {
  std::vector<ZCodedChar> out;
  ZStrIter it;
  it.InitReadOnly(s);
  for (it.First(true); !it.AtEnd(); it.Next(true)) out.push_back(it.GetChar());
  return out;
}

// Allows two units per character, since a CR LF or a surrogate pair is one character but two
// units, and one more for the terminator. An empty string thus still gets a buffer of one.
std::u16string Wide(const ZStr& s) {
  std::vector<WCHAR> buf(static_cast<size_t>(s.CharCount()) * 2 + 1);
  int32_t n = StrToWide(buf.data(), s, static_cast<int32_t>(buf.size()));
  return std::u16string(buf.data(), static_cast<size_t>(n));
}

ZStr FromWide(const std::u16string& w) {
  ZStr s;
  WideToStr(s, w.c_str());
  return s;
}
}  // namespace

TEST_F(Charset, LocaleFollowsTheCodePage) {
  struct Case {
    UINT acp;
    int text, ui;
    uint8_t ansi;
  } cases[] = {{932, 512, 1, '5'},   {1252, 256, 2, ' '},  {949, 513, 2, '9'}, {936, 514, 2, '='},
               {950, 515, 2, ';'},   {1250, 256, 2, '!'},  {1251, 256, 2, '\''}, {1253, 256, 2, '$'},
               {1254, 256, 2, '!'},  {1255, 256, 2, '.'},  {1256, 256, 2, '0'}, {1257, 256, 2, '!'},
               {1258, 256, 2, '"'},  {874, 256, 2, '4'}};
  for (const Case& c : cases) {
    RunAsCodePage(c.acp);
    EXPECT_EQ(GetTextLanguage(), c.text) << c.acp;
    EXPECT_EQ(GetUiLanguage(), c.ui) << c.acp;
    EXPECT_EQ(GetAnsiCharset(), c.ansi) << c.acp;
  }
}

TEST_F(Charset, PresetUiLanguageWinsOverTheCodePage) {
  RunAsCodePage(932);
  PresetUiLanguage(kUiEnglish);
  EXPECT_EQ(GetUiLanguage(), kUiEnglish);
  EXPECT_STREQ(ChooseUiText("Yes", "はい").CStr(), "Yes");
  PresetUiLanguage(3);  // no language: the preset stays
  EXPECT_EQ(GetUiLanguage(), kUiEnglish);
  RunAsCodePage(1252);
  PresetUiLanguage(kUiJapanese);
  EXPECT_EQ(GetUiLanguage(), kUiJapanese);
  // The code page is the same as before, yet the Japanese preset is gone: RunAsCodePage drops a
  // preset.
  RunAsCodePage(1252);
  EXPECT_EQ(GetUiLanguage(), kUiEnglish);
}

TEST_F(Charset, Tables) {
  ZStr name;
  GetLanguageName(0x0411, name);
  EXPECT_STREQ(name.CStr(), "Japanese");
  GetLanguageName(0x500A, name);
  EXPECT_STREQ(name.CStr(), "Spanish (Puerto Rico)");
  GetLanguageName(0x0000, name);
  EXPECT_STREQ(name.CStr(), "");
  // The whole language id counts, not just its low byte: 0x0C04 and 0x1004 are both Chinese (0x04)
  // but give ';' and '='.
  struct Lang {
    uint32_t id;
    uint8_t code;
  } langs[] = {{0x0409, ' '}, {0x0405, '!'}, {0x0419, '\''}, {0x0429, '0'}, {0x0C04, ';'},
               {0x1004, '='}, {0x0457, 'D'}, {0x042A, '"'}, {0x0411, '5'}, {0x042B, '*'},
               {0x0437, ','}, {0x0000, 0xFA}, {0x0417, 0xFA}};
  for (const Lang& l : langs) EXPECT_EQ(CharsetOfLangId(l.id), l.code) << std::hex << l.id;
  EXPECT_TRUE(IsWgl4Symbol(0x0192));
  EXPECT_TRUE(IsWgl4Symbol(0x266B));
  EXPECT_TRUE(IsWgl4Symbol(0x03B1));
  // U+03A2 is an unassigned gap among the Greek capitals, so a plain range test over the block
  // would wrongly accept it.
  EXPECT_FALSE(IsWgl4Symbol(0x03A2));
  EXPECT_FALSE(IsWgl4Symbol(0x0041));
  EXPECT_TRUE(IsCjkCodePoint(0x4E00));
  EXPECT_FALSE(IsCjkCodePoint(0x9FB0));
  name.SetCharsetName('5');
  EXPECT_STREQ(name.CStr(), "Japanese Kanji");
  name.SetCharsetName('7');
  EXPECT_STREQ(name.CStr(), "Jananese (UC4)");
  name.SetCharsetName(0x63);
  EXPECT_STREQ(name.CStr(), "(63)");
  struct Width {
    uint8_t code;
    int width, flags;
  } widths[] = {{' ', 1, 0}, {'#', 4, 2}, {'5', 2, 0}, {'6', 1, 0}, {'m', 4, 2}, {'c', 2, 2},
                {'t', 1, 0}, {0xF1, 4, 0}, {0xF8, 4, 4}, {0xFC, 1, 0}, {0xFD, 2, 0}, {0x05, 1, 0}};
  for (const Width& w : widths) {
    EXPECT_EQ(GetCharsetWidth(w.code), w.width) << int(w.code);
    EXPECT_EQ(GetCharsetFlags(w.code), w.flags) << int(w.code);
  }
  ZTagCharset t = TagToCharset('%');
  EXPECT_EQ(t.code, '!');
  EXPECT_EQ(t.codePage, 1250u);
  EXPECT_EQ(TagToCharset(0xFB).code, 0xF8);
  EXPECT_EQ(TagToCharset('q').code, ' ');
}

TEST_F(Charset, EncodeWideCharRules) {
  RunAsCodePage(1252);
  // Control characters move up by 0x20 under code 0xFC: LF 0x0A becomes 0x2A. The preferred code
  // decides between charsets that share a character, so U+4E00 is 0x88EA under '5', 0xD2BB under
  // '=' and packed under '@' when ' ' is preferred. It does not move 'A', which stays in ' ' even
  // when '!' is preferred.
  struct Case {
    uint32_t u;
    uint8_t preferred;
    uint8_t code;
    uint32_t value;
  } cases[] = {
      {'\n', ' ', 0xFC, 0x2A},
      {0x07, ' ', 0xFC, 0x27},
      {0x0301, ' ', 0xFA, PackCode16(0x0301)},
      {0x0301, '$', '$', PackCode16(0x0301)},
      {0x0301, '#', '#', PackCode32(0x0301)},  // a 4-byte preferred code gets the 4-byte form
      {0xFF76, ' ', '6', 0xB6},
      {0x3042, ' ', '5', 0x82A0},
      {0x3094, ' ', 'p', PackCode16(0x3094)},
      {0x03B1, ' ', '$', 0x83B1},
      {0x1F00, '%', '%', PackCode16(0x1F00)},
      {0x0370, ' ', '&', PackCode16(0x0370)},
      {0x0416, ' ', '\'', PackCode16(0x0416)},
      {0x0416, '(', '(', PackCode16(0x0416)},
      {0x05D0, ' ', '.', PackCode16(0x05D0)},
      {0x0627, ' ', '0', PackCode16(0x0627)},
      {0x0627, '3', '3', PackCode32(0x0627)},
      {'A', '!', ' ', 'A'},
      {0xE9, ' ', ' ', 0xE9},
      {0x0101, ' ', '!', PackCode16(0x0101)},
      {0x0101, '"', '"', PackCode16(0x0101)},
      {0x0180, ' ', '#', PackCode32(0x0180)},
      {0x0250, ' ', ')', PackCode16(0x0250)},
      {0x10D0, ' ', ',', PackCode16(0x10D0)},
      {0xAC00, ' ', '9', 0xB0A1},
      {0x4E00, ' ', '@', PackCode32(0x4E00)},
      {0x4E00, '5', '5', 0x88EA},
      {0x4E00, '=', '=', 0xD2BB},
      {0x2013, ' ', '_', PackCode16(0x2013)},
      {0x0E01, ' ', 0xFA, PackCode16(0x0E01)},
      {0x0905, ' ', 'D', PackCode16(0x0905)},
      {0xA000, ' ', 0xF7, PackCode32(0xA000)},
  };
  for (const Case& c : cases) {
    ZCodedChar got = EncodeWideChar(c.u, c.preferred);
    EXPECT_EQ(got.code, c.code) << std::hex << c.u << " pref " << int(c.preferred);
    EXPECT_EQ(got.value, c.value) << std::hex << c.u << " pref " << int(c.preferred);
  }
}

TEST_F(Charset, WideRoundTripsUnder932And1252) {
  // One text holds a CR LF, a lone CR and a lone LF, because the three must come back distinct.
  const std::u16string texts[] = {
      u"A\u3042", u"caf\u00e9 \u20ac", u"\u65e5\u672c\u8a9e\uff76", u"\u0391\u03b1\u0416\u05d0",
      u"\uac00\u4e00", u"line\r\nnext\rlast\n", u"\U0001F600 ok", u"\u0e01\u0e32 \u05e9 \u0627",
      u"\u4e2d\u6587 \u7e41\u9ad4", u"\u00c0\u00ff\u0151\u0103\u1ea0",
  };
  for (UINT acp : {932u, 1252u, 1250u, 1251u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 874u, 936u,
                   949u, 950u}) {
    RunAsCodePage(acp);
    for (const std::u16string& t : texts) {
      ZStr s = FromWide(t);
      EXPECT_EQ(Wide(s), t) << acp << " " << StrToUtf8(s);
    }
  }
  RunAsCodePage(932);
  ZStr s = FromWide(u"A\u3042");
  // 41 is the A, 1B 35 20 switches from ' ' (0x20) to '5' (0x35), 82 A0 is the character, and 1B
  // 20 35 switches back, so the finished string ends in ' '.
  EXPECT_EQ(HexOf(s), "41 1B 35 20 82 A0 1B 20 35");
}

TEST_F(Charset, CrLfIsOneCharacter) {
  RunAsCodePage(1252);
  ZStr s = FromWide(u"a\r\nb");
  EXPECT_EQ(s.CharCount(), 3);
  // The single value 0x40 under 0xFC stands for the whole CR LF, which is why 3 characters give 4
  // bytes and 4 wide units.
  EXPECT_EQ(Chars(s)[1], (ZCodedChar{0x40, 0xFC}));
  EXPECT_EQ(Wide(s), u"a\r\nb");
  uint8_t bytes[8];
  EXPECT_EQ(CopyStrToBytes(s, bytes, sizeof bytes), 4);
  EXPECT_EQ(HexOf(bytes, 4), "61 0D 0A 62");
  ZMem plain;
  EXPECT_EQ(plain.AssignPlainBytes(s), 4);
  EXPECT_EQ(HexOf(plain.Buffer(), plain.Length()), "61 0D 0A 62");
}

TEST_F(Charset, PlainBytesByLanguage) {
  // In the 512 case the half-width byte B1 belongs to '6', and the escape 1B 36 35 goes there
  // straight from '5' without passing through ' '. Line feeds differ by language: 256 and 512 keep
  // 0A as it is, while 0 stores it as 2A under 0xFC. A tab under 256 does move to 0xFC, as 29.
  struct Case {
    int language;
    const char* bytes;
    const char* stored;
  } cases[] = {
      {512, "\x41\x82\xA0\xB1\x0A", "41 1B 35 20 82 A0 1B 36 35 B1 1B 20 36 0A"},
      {256, "a\tb\n", "61 1B FC 20 29 1B 20 FC 62 0A"},
      {0, "a\n", "61 1B FC 20 2A 1B 20 FC"},
      {513, "\xB0\xA1x", "1B 39 20 B0 A1 1B 20 39 78"},
      {514, "\xD2\xBB", "1B 3D 20 D2 BB 1B 20 3D"},
      {515, "\xA4\x40", "1B 3B 20 A4 40 1B 20 3B"},
  };
  for (const Case& c : cases) {
    ZStrView v;
    v.SetPlainText(c.language, c.bytes);
    ZStr s;
    s.AssignView(v);
    EXPECT_EQ(HexOf(s), c.stored) << c.language;
    uint8_t back[32];
    int32_t n = CopyStrToBytes(s, back, sizeof back);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), static_cast<size_t>(n)), c.bytes);
  }
}

TEST_F(Charset, LeadByteAtTheEndStaysInsideTheInput) {
  // The byte after the input is not zero here, as it would be after a C string: a lead byte
  // that took it along would show up as a pair.
  const uint8_t bytes[] = {'a', 0x82, 0xA0};
  for (int language : {512, 513, 514, 515}) {
    ZStr s;
    ZStrView v{language, 0, bytes, 2, 2};
    s.AssignView(v);
    // The lead byte without its partner stays a single byte in ' ', with no escape, and counts as
    // a character of its own.
    EXPECT_EQ(HexOf(s), "61 82") << language;
    EXPECT_EQ(s.CharCount(), 2);
  }
}

TEST_F(Charset, AnsiBytesDecodeThroughTheCodePage) {
  // 0x80 is the euro sign in 1252 and a Cyrillic letter in 1251, never U+0080.
  struct Case {
    UINT acp;
    char16_t expected;
  } cases[] = {{1252, u'\u20ac'}, {1251, u'\u0402'}, {1250, u'\u20ac'}};
  for (const Case& c : cases) {
    RunAsCodePage(c.acp);
    ZStrView v;
    v.SetPlainText(kLangAnsi, "\x80");
    ZStr s;
    s.AssignView(v);
    EXPECT_EQ(Wide(s), std::u16string(1, c.expected)) << c.acp;
  }
}

TEST_F(Charset, LatinOneUnderCentralEuropeanCodePages) {
  // With the preferred codes '!' and '"' a Latin-1 letter was kept as a bare value under a
  // packed code; it is plain text (or packed Latin where the code page lacks it).
  for (UINT acp : {1250u, 1254u, 1257u, 1258u}) {
    RunAsCodePage(acp);
    for (char16_t u : {u'A', u'\u00e9', u'\u00c3', u'\u00d7'}) {
      ZCodedChar c = EncodeWideChar(u, GetAnsiCharset());
      // Two results are right: a plain value in ' ', or packed Latin under '!', even for 1258,
      // where the preferred code is '"'. A bare 0xC3 under '!' would fail the 0x8000 check, since
      // packed values lie at or above it.
      if (c.code != ' ') {
        EXPECT_EQ(c.code, '!') << acp;
        EXPECT_EQ(UnpackCode16(c.value), u);
        EXPECT_GE(c.value, 0x8000u);
      }
      ZStr s = FromWide(std::u16string(1, u));
      EXPECT_EQ(Wide(s), std::u16string(1, u)) << acp << " " << int(u);
    }
  }
}

TEST_F(Charset, SurrogatePairsAreOneCodePoint) {
  RunAsCodePage(1252);
  ZStr s = FromWide(u"a\U0001F600b");
  ASSERT_EQ(s.CharCount(), 3);
  EXPECT_EQ(Chars(s)[1].code, 0xF8);
  EXPECT_EQ(UnpackCode32(Chars(s)[1].value), 0x1F600u);
  EXPECT_EQ(Wide(s), u"a\U0001F600b");
  // Packing must avoid zero bytes, which would end the text early for a reader of a C string.
  // Written plainly, 0x0001F600 would contain two of them.
  for (uint8_t b : std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.Length())) EXPECT_NE(b, 0);
  // A lone surrogate becomes the replacement character.
  std::u16string lone = {u'x', static_cast<char16_t>(0xD800), u'y'};
  ZStr t = FromWide(lone);
  EXPECT_EQ(t.CharCount(), 3);
  EXPECT_EQ(Wide(t), u"x\uFFFDy");
}

TEST_F(Charset, WideBufferIsSizedFromTheConvertedLength) {
  RunAsCodePage(1252);
  std::u16string crlf;
  for (int i = 0; i < 40; ++i) crlf += u"\r\n";
  ZStr s = FromWide(crlf);
  EXPECT_EQ(s.CharCount(), 40);
  ZUnicode u;
  // Sizing the buffer by CharCount would give room for only half of this text.
  EXPECT_EQ(u.AssignStr(s), 80);  // 40 characters, 80 units
  EXPECT_EQ(std::u16string(u.WideText()), crlf);
  // A small fixed buffer stops whole: never half a CR LF, always terminated.
  WCHAR small[4];
  // The capacity includes the terminator: 3 units hold one CR LF and the zero. The 4 bytes further
  // down also hold just one pair, as a second would need 5.
  EXPECT_EQ(StrToWide(small, s, 3), 2);
  EXPECT_EQ(small[2], 0);
  uint8_t bytes[4];
  EXPECT_EQ(CopyStrToBytes(s, bytes, 4), 2);
  EXPECT_EQ(bytes[2], 0);
  ZStr back;
  u.CopyToStr(back);
  EXPECT_EQ(back.CharCount(), 40);
}

TEST_F(Charset, TaggedTextAndUtf8Literals) {
  RunAsCodePage(1252);
  // ASCII, then Shift-JIS pairs, then a 1251 byte decoded through its code page.
  const uint8_t tagged[] = {'a', 0x1B, '"', 0, 0x82, 0xA0, 0x1B, '&', 0, 0xC0, 0x1B, 0x01, 0, 'z'};
  ZMem src;
  src.WriteBytes(sizeof tagged, tagged, 0);
  ZStr out;
  DecodeTaggedText(src, out);
  EXPECT_EQ(Wide(out), u"a\u3042\u0410z");
  EXPECT_EQ(out.CharCount(), 4);
  RunAsCodePage(932);
  ZStr jp = StrFromUtf8("開く (\xe3\x81\x82)");
  EXPECT_EQ(jp.CharCount(), 6);
  EXPECT_EQ(Chars(jp)[0], (ZCodedChar{0x8A4A, '5'}));
  EXPECT_EQ(Wide(jp), u"\u958b\u304f (\u3042)");
}

TEST_F(Charset, Utf8BothWays) {
  RunAsCodePage(1252);
  const char* texts[] = {"plain", "caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x98\x80!", "a\r\nb"};
  for (const char* t : texts) EXPECT_EQ(StrToUtf8(StrFromUtf8(t)), t);
  // 0xFF can never start a sequence and 0xC3 lacks its second byte; each becomes a U+FFFD of its
  // own.
  EXPECT_EQ(StrToUtf8(StrFromUtf8("bad \xff\xc3")), "bad \xef\xbf\xbd\xef\xbf\xbd");
}

TEST_F(Charset, KeyboardCharsetFollowsTheKeyboardLanguage) {
  struct Case {
    const char* locale;
    uint8_t code;
  } cases[] = {{"ja_JP.UTF-8", '5'}, {"ru_RU.UTF-8", '\''}, {"en_US.UTF-8", ' '}, {"ko_KR.UTF-8", '9'}};
  for (const Case& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(GetKeyboardCharset(), c.code) << c.locale;
  }
  // The variable belongs to the whole process, so later tests would otherwise run under ko_KR. The
  // loop uses EXPECT, not ASSERT, so this line is reached after a mismatch too.
  unsetenv("LC_ALL");
}

TEST_F(Charset, UiTextPairsFollowTheUiLanguage) {
  RunAsCodePage(932);
  ZStr jp = ChooseUiText("Open", "開く");
  // One escape opens '5' for both characters, so 8A 4A and 82 AD follow each other directly.
  EXPECT_EQ(HexOf(jp), "1B 35 20 8A 4A 82 AD 1B 20 35");
  RunAsCodePage(1252);
  EXPECT_STREQ(ChooseUiText("Open", "開く").CStr(), "Open");
}
