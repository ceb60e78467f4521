// Fonts and text: substitution, metrics, extents, alignment, code pages, rotation, Symbol.
#include <gtest/gtest.h>

#include <string>

#include "gdi_test_util.h"
#include "platform/gdi/font.h"

using gdi_test::MemDC;

namespace {

LOGFONTW Font(const char16_t* face, LONG height, BYTE charset = ANSI_CHARSET, LONG esc = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfCharSet = charset;
  lf.lfEscapement = lf.lfOrientation = esc;
  lf.lfWeight = FW_NORMAL;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

// Selects a font for the life of the object.
struct WithFont {
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  WithFont(HDC d, const LOGFONTW& lf) : dc(d), font(CreateFontIndirectW(&lf)) {
    old = SelectObject(dc, font);
  }
  ~WithFont() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

// The bounding box of every pixel that is not white.
RECT InkBox(HDC dc, int w, int h) {
  RECT r{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

std::string Pixels(HDC dc, int w, int h) {
  std::string s;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s += std::to_string(GetPixel(dc, x, y)) + ",";
  return s;
}

}  // namespace

TEST(GdiText, FaceNamesAreSubstitutedByInstalledFamilies) {
  const struct {
    const char16_t* face;
    BYTE charset;
    const char* family;
  } cases[] = {
      {u"Arial", ANSI_CHARSET, "Liberation Sans"},
      {u"Times New Roman", ANSI_CHARSET, "Liberation Serif"},
      {u"Courier New", ANSI_CHARSET, "Liberation Mono"},
      {u"MS Gothic", SHIFTJIS_CHARSET, "IPAGothic"},
      {u"ＭＳ ゴシック", SHIFTJIS_CHARSET, "IPAGothic"},
      {u"MS Mincho", SHIFTJIS_CHARSET, "IPAMincho"},
      {u"MS UI Gothic", SHIFTJIS_CHARSET, "IPAPGothic"},
      {u"Meiryo UI", DEFAULT_CHARSET, "IPAPGothic"},
      {u"Segoe UI", ANSI_CHARSET, "DejaVu Sans"},
      {u"Tahoma", ANSI_CHARSET, "DejaVu Sans"},
      {u"No Such Face", ANSI_CHARSET, "DejaVu Sans"},
      {u"Palatino Linotype", ANSI_CHARSET, "DejaVu Serif"},
      {u"SimSun", GB2312_CHARSET, "IPAMincho"},
      {u"GulimChe", HANGUL_CHARSET, "NanumGothicCoding"},
      {u"BatangChe", HANGUL_CHARSET, "NanumMyeongjo"},
      {u"Levenim MT ", ANSI_CHARSET, "DejaVu Sans"},
  };
  for (const auto& c : cases) {
    auto face = tavelo::platform::gdi::RealiseFont(Font(c.face, -12, c.charset));
    EXPECT_EQ(face->family, c.family);
  }
}

// Metrics come from the font's Windows metrics: ascent and descent are usWinAscent and
// usWinDescent scaled to the em height (-lfHeight) and rounded; the internal leading is the
// cell height less the em height. A positive lfHeight asks for the cell height.
TEST(GdiText, MetricsForLatinAndJapaneseFonts) {
  MemDC m(4, 4);
  const struct {
    const char16_t* face;
    LONG height;
    BYTE charset;
    LONG tm_height, ascent, descent, internal;
  } cases[] = {
      // Liberation Sans: 2048 units, win ascent 1854, descent 434.
      {u"Arial", -12, ANSI_CHARSET, 14, 11, 3, 2},
      {u"Arial", -100, ANSI_CHARSET, 112, 91, 21, 12},
      {u"Arial", 16, ANSI_CHARSET, 16, 13, 3, 2},
      // IPA Gothic: most of its cell above the baseline.
      {u"MS Gothic", -12, SHIFTJIS_CHARSET, 13, 11, 2, 1},
  };
  for (const auto& c : cases) {
    WithFont f(m.dc, Font(c.face, c.height, c.charset));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(m.dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.tm_height) << c.height;
    EXPECT_EQ(tm.tmAscent, c.ascent) << c.height;
    EXPECT_EQ(tm.tmDescent, c.descent) << c.height;
    EXPECT_EQ(tm.tmInternalLeading, c.internal) << c.height;
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmCharSet, c.charset);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
  }
  // Courier New is fixed pitch: the documented inverted bit is clear.
  WithFont f(m.dc, Font(u"Courier New", -12));
  TEXTMETRICW tm{};
  GetTextMetricsW(m.dc, &tm);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
}

// A range that ends at the top of the UINT range fills exactly its own entries: the loop must not
// wrap around past the last value and write on.
TEST(GdiText, CharacterWidthsUpToTheLastCodeValueStayInTheBuffer) {
  MemDC m(4, 4);
  WithFont f(m.dc, Font(u"Arial", -12));
  INT widths[4] = {-1, -1, -1, -1};
  ASSERT_TRUE(GetCharWidth32W(m.dc, 0xFFFFFFFEu, 0xFFFFFFFFu, widths + 1));
  EXPECT_EQ(widths[0], -1);
  EXPECT_EQ(widths[3], -1);
  ABC abc[4]{};
  abc[3].abcA = 12345;
  ASSERT_TRUE(GetCharABCWidthsW(m.dc, 0xFFFFFFFDu, 0xFFFFFFFFu, abc));
  EXPECT_EQ(abc[3].abcA, 12345);
}

TEST(GdiText, ExtentsAreTheSumOfCharacterWidths) {
  MemDC m(4, 4);
  {
    WithFont f(m.dc, Font(u"Arial", -12));
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32W(m.dc, u"HIJKL", 5, &s));
    INT w[5];
    ASSERT_TRUE(GetCharWidth32W(m.dc, 'H', 'L', w));
    EXPECT_EQ(s.cx, w[0] + w[1] + w[2] + w[3] + w[4]);
    // Liberation Sans shares Arial's advance widths.
    EXPECT_EQ(w[0], 9);
    EXPECT_EQ(w[1], 3);
    TEXTMETRICW tm{};
    GetTextMetricsW(m.dc, &tm);
    EXPECT_EQ(s.cy, tm.tmHeight);
    SIZE a{};
    ASSERT_TRUE(GetTextExtentPointA(m.dc, "HIJKL", 5, &a));
    EXPECT_EQ(a.cx, s.cx);
    ABC abc{};
    ASSERT_TRUE(GetCharABCWidthsW(m.dc, 'H', 'H', &abc));
    EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, w[0]);
    SIZE empty{};
    ASSERT_TRUE(GetTextExtentPoint32W(m.dc, u"", 0, &empty));
    EXPECT_EQ(empty.cx, 0);
  }
  {
    // Full-width Japanese characters are one em wide in the gothic face.
    WithFont f(m.dc, Font(u"MS Gothic", -12, SHIFTJIS_CHARSET));
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32W(m.dc, u"日本語", 3, &s));
    EXPECT_EQ(s.cx, 36);
  }
}

// The reference point is the top, the baseline or the bottom of the cell, and the left end,
// the centre or the right end of the text, as the alignment says.
TEST(GdiText, AlignmentMovesTheReferencePoint) {
  const LOGFONTW lf = Font(u"Arial", -20);
  MemDC ref(80, 40);
  WithFont rf(ref.dc, lf);
  SetBkMode(ref.dc, TRANSPARENT);
  TEXTMETRICW tm{};
  GetTextMetricsW(ref.dc, &tm);
  SIZE ext{};
  GetTextExtentPoint32W(ref.dc, u"Hg", 2, &ext);
  SetTextAlign(ref.dc, TA_LEFT | TA_TOP);
  TextOutW(ref.dc, 10, 5, u"Hg", 2);
  const std::string want = Pixels(ref.dc, 80, 40);
  // The cap of 'H' sits on the baseline: its lowest ink row is just above it.
  const RECT ink = InkBox(ref.dc, 80, 40);
  EXPECT_GT(ink.bottom, 5 + tm.tmAscent);  // 'g' descends below the baseline
  const struct {
    UINT align;
    int x, y;
  } cases[] = {
      {TA_LEFT | TA_BASELINE, 10, 5 + tm.tmAscent},
      {TA_LEFT | TA_BOTTOM, 10, 5 + tm.tmHeight},
      {TA_RIGHT | TA_TOP, 10 + ext.cx, 5},
      {TA_RIGHT | TA_BASELINE, 10 + ext.cx, 5 + tm.tmAscent},
  };
  for (const auto& c : cases) {
    MemDC m(80, 40);
    WithFont f(m.dc, lf);
    SetBkMode(m.dc, TRANSPARENT);
    SetTextAlign(m.dc, c.align);
    TextOutW(m.dc, c.x, c.y, u"Hg", 2);
    EXPECT_EQ(Pixels(m.dc, 80, 40), want) << c.align;
  }
  // TA_CENTER puts the middle of the text at the reference point.
  MemDC l(80, 40), c(80, 40);
  WithFont lf1(l.dc, lf), cf1(c.dc, lf);
  SIZE hh{};
  GetTextExtentPoint32W(l.dc, u"HH", 2, &hh);  // two equal advances: an even width
  SetTextAlign(l.dc, TA_LEFT | TA_TOP);
  SetTextAlign(c.dc, TA_CENTER | TA_TOP);
  TextOutW(l.dc, 10, 5, u"HH", 2);
  TextOutW(c.dc, 10 + hh.cx / 2, 5, u"HH", 2);
  EXPECT_EQ(Pixels(c.dc, 80, 40), Pixels(l.dc, 80, 40));
  // Opaque text fills its cell with the background colour.
  MemDC o(80, 40);
  WithFont of(o.dc, lf);
  SetBkColor(o.dc, RGB(0, 0, 255));
  TextOutW(o.dc, 10, 5, u"Hg", 2);
  EXPECT_EQ(GetPixel(o.dc, 10, 5), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(o.dc, 10 + ext.cx - 1, 5 + tm.tmHeight - 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(o.dc, 10 + ext.cx, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(o.dc, 10, 5 + tm.tmHeight), RGB(255, 255, 255));
}

// Narrow text is decoded through the code page of the font's charset: Shift-JIS bytes of a
// SHIFTJIS_CHARSET font draw the same pixels as the UTF-16 text.
TEST(GdiText, TextOutAUnderShiftJis) {
  const LOGFONTW lf = Font(u"MS Gothic", -16, SHIFTJIS_CHARSET);
  const char sjis[] = "\x93\xfa\x96\x7b\x8c\xea" "A";  // 日本語A
  MemDC a(80, 20), w(80, 20);
  WithFont fa(a.dc, lf), fw(w.dc, lf);
  SetTextAlign(a.dc, TA_TOP);
  SetTextAlign(w.dc, TA_TOP);
  ASSERT_TRUE(TextOutA(a.dc, 0, 0, sjis, 7));
  ASSERT_TRUE(TextOutW(w.dc, 0, 0, u"日本語A", 4));
  EXPECT_EQ(Pixels(a.dc, 80, 20), Pixels(w.dc, 80, 20));
  EXPECT_NE(InkBox(a.dc, 80, 20).right, -1);
  SIZE sa{}, sw{};
  GetTextExtentPoint32A(a.dc, sjis, 7, &sa);
  GetTextExtentPoint32W(w.dc, u"日本語A", 4, &sw);
  EXPECT_EQ(sa.cx, sw.cx);
  // Korean text under its code page draws real glyphs, not missing-glyph boxes.
  MemDC k(80, 20), box(80, 20);
  WithFont fk(k.dc, Font(u"GulimChe", -16, HANGUL_CHARSET));
  WithFont fb(box.dc, Font(u"GulimChe", -16, HANGUL_CHARSET));
  SetTextAlign(k.dc, TA_TOP);
  SetTextAlign(box.dc, TA_TOP);
  TextOutA(k.dc, 0, 0, "\xc7\xd1", 2);  // 한 in code page 949
  TextOutW(box.dc, 0, 0, u"\xE000", 1);  // a private-use code: the missing glyph
  EXPECT_NE(InkBox(k.dc, 80, 20).right, -1);
  EXPECT_NE(Pixels(k.dc, 80, 20), Pixels(box.dc, 80, 20));
  // A cut-off double-byte sequence does not read past the count.
  SIZE cut{};
  EXPECT_TRUE(GetTextExtentPoint32A(a.dc, sjis, 1, &cut));
}

// An escapement of 900 turns the baseline to point up: the text rises from the reference point
// and its ascent lies to the left.
TEST(GdiText, RotatedLine) {
  MemDC m(40, 120);
  WithFont f(m.dc, Font(u"Arial", -16, ANSI_CHARSET, 900));
  SetBkMode(m.dc, TRANSPARENT);
  SetTextAlign(m.dc, TA_BASELINE | TA_LEFT);
  TextOutW(m.dc, 30, 110, u"HHHHHH", 6);
  const RECT ink = InkBox(m.dc, 40, 120);
  ASSERT_GT(ink.right, ink.left);
  EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left));
  EXPECT_LE(ink.right, 31);
  EXPECT_LE(ink.bottom, 111);
  MemDC flat(120, 40);
  WithFont ff(flat.dc, Font(u"Arial", -16));
  SetBkMode(flat.dc, TRANSPARENT);
  SetTextAlign(flat.dc, TA_BASELINE | TA_LEFT);
  TextOutW(flat.dc, 10, 30, u"HHHHHH", 6);
  const RECT fi = InkBox(flat.dc, 120, 40);
  EXPECT_NEAR(ink.bottom - ink.top, fi.right - fi.left, 2);
}

// The Symbol font's codes are shown as their Unicode equivalents.
TEST(GdiText, SymbolMapping) {
  namespace gdi = tavelo::platform::gdi;
  const struct {
    uint32_t code, unicode;
  } table[] = {{0x61, 0x3B1}, {0xF061, 0x3B1}, {0x44, 0x394}, {0xA5, 0x221E},
               {0xB0, 0xB0},  {0x20, 0x20},    {0xD6, 0x221A}, {0x3000, 0x3000}};
  for (const auto& t : table) EXPECT_EQ(gdi::SymbolToUnicode(t.code), t.unicode) << t.code;
  MemDC sym(40, 30), uni(40, 30);
  WithFont fs(sym.dc, Font(u"Symbol", -20, SYMBOL_CHARSET));
  WithFont fu(uni.dc, Font(u"DejaVu Sans", -20));
  SetTextAlign(sym.dc, TA_TOP);
  SetTextAlign(uni.dc, TA_TOP);
  TextOutW(sym.dc, 2, 2, u"ab", 2);
  TextOutW(uni.dc, 2, 2, u"αβ", 2);
  EXPECT_EQ(Pixels(sym.dc, 40, 30), Pixels(uni.dc, 40, 30));
  MemDC narrow(40, 30);
  WithFont fn(narrow.dc, Font(u"Symbol", -20, SYMBOL_CHARSET));
  SetTextAlign(narrow.dc, TA_TOP);
  TextOutA(narrow.dc, 2, 2, "ab", 2);
  EXPECT_EQ(Pixels(narrow.dc, 40, 30), Pixels(uni.dc, 40, 30));
}

TEST(GdiText, GlyphsAreAntialiasedInTheTextColour) {
  MemDC m(40, 30);
  WithFont f(m.dc, Font(u"Arial", -20));
  SetBkMode(m.dc, TRANSPARENT);
  SetTextColor(m.dc, RGB(200, 0, 0));
  SetTextAlign(m.dc, TA_TOP);
  TextOutW(m.dc, 2, 2, u"O", 1);
  bool full = false, partial = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const COLORREF c = GetPixel(m.dc, x, y);
      if (c == RGB(200, 0, 0)) full = true;
      if (c != RGB(200, 0, 0) && c != RGB(255, 255, 255)) {
        partial = true;
        EXPECT_GE(GetRValue(c), 200);  // a blend between the text colour and white
        EXPECT_EQ(GetGValue(c), GetBValue(c));
      }
    }
  EXPECT_TRUE(full);
  EXPECT_TRUE(partial);
  // Without anti-aliasing there are only the two colours.
  LOGFONTW lf = Font(u"Arial", -20);
  lf.lfQuality = NONANTIALIASED_QUALITY;
  MemDC n(40, 30);
  WithFont nf(n.dc, lf);
  SetTextAlign(n.dc, TA_TOP);
  TextOutW(n.dc, 2, 2, u"O", 1);
  int ink = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const COLORREF c = GetPixel(n.dc, x, y);
      EXPECT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << x << "," << y;
      ink += c == RGB(0, 0, 0);
    }
  EXPECT_GT(ink, 20);
  // ExtTextOut with ETO_CLIPPED draws nothing outside its rectangle.
  MemDC c(40, 30);
  WithFont cf(c.dc, Font(u"Arial", -20));
  SetTextAlign(c.dc, TA_TOP);
  RECT r{0, 0, 8, 30};
  ExtTextOutW(c.dc, 2, 2, ETO_CLIPPED, &r, u"WWW", 3, nullptr);
  EXPECT_LE(InkBox(c.dc, 40, 30).right, 8);
}

TEST(GdiText, UnderlineStrikeOutAndOpaqueRectangle) {
  LOGFONTW lf = Font(u"Arial", -20);
  MemDC plain(60, 30), under(60, 30);
  WithFont fp(plain.dc, lf);
  lf.lfUnderline = 1;
  WithFont fu(under.dc, lf);
  for (HDC dc : {plain.dc, under.dc}) {
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 2, 2, u"ab", 2);
  }
  TEXTMETRICW tm{};
  GetTextMetricsW(under.dc, &tm);
  EXPECT_TRUE(tm.tmUnderlined);
  // The underline runs below the baseline across the whole text.
  SIZE ext{};
  GetTextExtentPoint32W(under.dc, u"ab", 2, &ext);
  int rows_with_line = 0;
  for (int y = 2 + tm.tmAscent; y < 2 + tm.tmHeight; ++y) {
    bool full = true;
    for (int x = 2; x < 2 + ext.cx; ++x) full = full && GetPixel(under.dc, x, y) != RGB(255, 255, 255);
    rows_with_line += full;
  }
  EXPECT_GE(rows_with_line, 1);
  EXPECT_NE(Pixels(plain.dc, 60, 30), Pixels(under.dc, 60, 30));
  // ETO_OPAQUE fills the given rectangle with the background colour, whatever the mode.
  MemDC o(60, 30);
  WithFont fo(o.dc, Font(u"Arial", -12));
  SetBkMode(o.dc, TRANSPARENT);
  SetBkColor(o.dc, RGB(0, 255, 0));
  RECT r{0, 0, 50, 20};
  ExtTextOutW(o.dc, 2, 2, ETO_OPAQUE, &r, u"", 0, nullptr);
  EXPECT_EQ(GetPixel(o.dc, 49, 19), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(o.dc, 50, 19), RGB(255, 255, 255));
}

TEST(GdiText, BoldIsHeavierThanRegular) {
  LOGFONTW lf = Font(u"Arial", -20);
  MemDC a(80, 30), b(80, 30);
  WithFont fa(a.dc, lf);
  lf.lfWeight = FW_BOLD;
  WithFont fb(b.dc, lf);
  auto ink = [](HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 2, 2, u"IIII", 4);
    long sum = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) sum += 255 - GetRValue(GetPixel(dc, x, y));
    return sum;
  };
  EXPECT_GT(ink(b.dc), ink(a.dc) * 5 / 4);
  TEXTMETRICW tm{};
  GetTextMetricsW(b.dc, &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

TEST(GdiText, OutlandishSizesAreBounded) {
  MemDC m(20, 20);
  for (LONG h : {LONG(-2147483647 - 1), LONG(2147483647), LONG(0)}) {
    LOGFONTW lf = Font(u"Arial", h);
    lf.lfWidth = 2147483647;
    WithFont f(m.dc, lf);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(m.dc, &tm));
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_LE(tm.tmHeight, 8192);
  }
}
