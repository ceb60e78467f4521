// Clipboard formats on the CLIPBOARD selection: target names and the conversion of text and
// images between the Windows and the X11 forms.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/x11/clipboard_formats.h"
#include "platform/win32.h"

using namespace tavelo::platform::display::x11;

namespace {

TEST(X11Clipboard, TargetNames) {
  using V = std::vector<std::string>;
  EXPECT_EQ(TargetsForFormat(CF_UNICODETEXT, ""), (V{"UTF8_STRING", "text/plain;charset=utf-8"}));
  EXPECT_EQ(TargetsForFormat(CF_TEXT, ""), (V{"UTF8_STRING", "text/plain;charset=utf-8"}));
  EXPECT_EQ(TargetsForFormat(CF_DIB, ""), V{"image/bmp"});
  EXPECT_EQ(TargetsForFormat(CF_BITMAP, ""), V{});
  EXPECT_EQ(TargetsForFormat(0xC123, ""), V{});

  struct Case {
    const char* target;
    UINT format;
    const char* name;
  } cases[] = {
      {"UTF8_STRING", CF_UNICODETEXT, ""},
      {"text/plain;charset=utf-8", CF_UNICODETEXT, ""},
      {"image/bmp", CF_DIB, ""},
      {"STRING", 0, ""},
      {"TARGETS", 0, ""},
      {"application/x-tavelo-format-", 0, ""},
      {"application/x-tavelo-format-Bead%20Chart", 0xC000, "Bead Chart"},
      {"application/x-tavelo-format-Bead%2", 0, ""},
      {"application/x-tavelo-format-a%00", 0, ""},
      {"application/x-tavelo-format-%41", 0, ""},  // 'A' is never escaped
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(FormatForTarget(c.target, &name), c.format) << c.target;
    EXPECT_EQ(name, c.name) << c.target;
  }
  for (const char* reg : {"Tavelo Chart", "a/b;c=d", "x", "名前"}) {
    const std::vector<std::string> t = TargetsForFormat(0xC001, reg);
    ASSERT_EQ(t.size(), 1u);
    std::string name;
    EXPECT_EQ(FormatForTarget(t[0], &name), 0xC000u) << reg;
    EXPECT_EQ(name, reg);
  }
  EXPECT_NE(PrivateTarget("a b"), PrivateTarget("a_b"));
}

std::vector<uint8_t> Bytes(const char16_t* s) {
  std::vector<uint8_t> b;
  for (; *s; ++s) {
    b.push_back(static_cast<uint8_t>(*s & 0xFF));
    b.push_back(static_cast<uint8_t>(*s >> 8));
  }
  b.push_back(0);
  b.push_back(0);
  return b;
}

TEST(X11Clipboard, TextConversion) {
  EXPECT_EQ(Utf8FromClipboardText(CF_UNICODETEXT, Bytes(u"ab\r\ncé\r\n")), "ab\ncé\n");
  EXPECT_EQ(ClipboardTextFromUtf8(CF_UNICODETEXT, "ab\ncé\r\n"), Bytes(u"ab\r\ncé\r\n"));
  // Text stops at the first NUL; an odd trailing byte and a missing terminator are no fault.
  std::vector<uint8_t> odd = {'x', 0, 0, 0, 'y', 0};
  EXPECT_EQ(Utf8FromClipboardText(CF_UNICODETEXT, odd), "x");
  EXPECT_EQ(Utf8FromClipboardText(CF_UNICODETEXT, {'x', 0, 'y'}), "x");
  EXPECT_EQ(Utf8FromClipboardText(CF_UNICODETEXT, {}), "");
  // Invalid UTF-8 from another program becomes replacement characters, not a failure.
  EXPECT_EQ(ClipboardTextFromUtf8(CF_UNICODETEXT, "a\xff"), Bytes(u"a\xfffd"));
  // CF_TEXT goes through the ANSI code page.
  setenv("TAVELO_ACP", "1252", 1);
  const std::vector<uint8_t> ansi = {'c', 0xE9, '\r', '\n', 0};
  EXPECT_EQ(Utf8FromClipboardText(CF_TEXT, ansi), "cé\n");
  EXPECT_EQ(ClipboardTextFromUtf8(CF_TEXT, "cé\n"), ansi);
  EXPECT_EQ(ClipboardTextFromUtf8(CF_TEXT, ""), std::vector<uint8_t>{0});
}

// A packed DIB: 40-byte header, bit count, colours used, then the rest.
std::vector<uint8_t> Dib(uint16_t bits, uint32_t compression, uint32_t colours_used,
                         size_t after_header) {
  std::vector<uint8_t> d(40 + after_header, 0x5A);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, 2);
  put32(8, 2);
  d[12] = 1;
  d[13] = 0;
  d[14] = static_cast<uint8_t>(bits);
  d[15] = static_cast<uint8_t>(bits >> 8);
  put32(16, compression);
  put32(32, colours_used);
  return d;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(X11Clipboard, DibAndBmp) {
  struct Case {
    const char* what;
    std::vector<uint8_t> dib;
    uint32_t pixel_offset;  // 0: refused
  } cases[] = {
      {"32 bits", Dib(32, 0, 0, 16), 14 + 40},
      {"bit fields", Dib(32, 3, 0, 12 + 16), 14 + 40 + 12},
      {"8 bits, full table", Dib(8, 0, 0, 256 * 4 + 8), 14 + 40 + 1024},
      {"8 bits, two colours", Dib(8, 0, 2, 8 + 8), 14 + 40 + 8},
      {"table past the end", Dib(8, 0, 0, 100), 0},
      {"more colours than bits allow", Dib(1, 0, 3, 64), 0},
      {"truncated header", Dib(24, 0, 0, 0), 0},
  };
  cases[6].dib.resize(30);
  for (const Case& c : cases) {
    const auto bmp = BmpFromDib(c.dib);
    ASSERT_EQ(bmp.has_value(), c.pixel_offset != 0) << c.what;
    if (!bmp) continue;
    EXPECT_EQ((*bmp)[0], 'B');
    EXPECT_EQ(U32(*bmp, 2), c.dib.size() + 14) << c.what;
    EXPECT_EQ(U32(*bmp, 10), c.pixel_offset) << c.what;
    EXPECT_EQ(DibFromBmp(*bmp), c.dib) << c.what;
  }
  // A file with a gap before its pixels gives a packed DIB without the gap.
  std::vector<uint8_t> dib = Dib(32, 0, 0, 16);
  std::vector<uint8_t> bmp = *BmpFromDib(dib);
  bmp.insert(bmp.begin() + 54, 6, 0xEE);
  bmp[10] = 54 + 6;
  EXPECT_EQ(DibFromBmp(bmp), dib);
  // Offsets that point outside the file or into the headers are refused.
  for (uint8_t off : {uint8_t{20}, uint8_t{200}}) {
    std::vector<uint8_t> bad = *BmpFromDib(dib);
    bad[10] = off;
    EXPECT_FALSE(DibFromBmp(bad).has_value()) << int(off);
  }
  EXPECT_FALSE(DibFromBmp({'B', 'M'}).has_value());
}

}  // namespace
