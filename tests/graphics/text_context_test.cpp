// The text render context: face sets, charsets by class, LOGFONTW construction, sizes and zoom,
// the control-mark pens, and the plain narrow and wide output of ZDC.
#include <gtest/gtest.h>

#include <string>

#include "foundation/mixed_string.h"
#include "graphics/mark_glyphs.h"
#include "graphics/text_context.h"
#include "graphics_test_util.h"

namespace {

using gtest_graphics::Canvas;
using gtest_graphics::GdiplusFixture;

std::string FaceOf(const LOGFONTW& lf) {
  std::string s;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) s += static_cast<char>(lf.lfFaceName[i]);
  return s;
}

std::string Text(const ZStr& s) {
  return std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()));
}

class TextContextTest : public GdiplusFixture {};

TEST_F(TextContextTest, FaceTableCoversEveryClassOfEverySet) {
  struct Case {
    int set, code;
    const char* face;
  } cases[] = {
      {0, 32, "Arial"}, {1, 32, "Times New Roman"}, {2, 39, "Courier New"}, {3, 36, "Segoe UI"},
      {1, 35, "Code2000"}, {0, 37, "Tahoma"}, {2, 41, "Doulos SIL"}, {0, 46, "Levenim MT "},
      {2, 46, "Rod"}, {3, 53, "Meiryo UI"}, {1, 53, "MS Mincho"}, {0, 57, "GulimChe"},
      {1, 60, "MingLiu"}, {3, 62, "SimHei"}, {0, 66, "Estrangelo Edessa "}, {1, 68, "Mangal"},
      {2, 71, "Shruti"}, {3, 70, "Arial Unicode MS"}, {1, 74, "Gautami"}, {2, 76, "Kartika"},
      {1, 78, "JG LaoTimes"}, {2, 79, "Tibetan Machine Uni"}, {0, 86, "Tagalog Stylized"},
      {1, 90, "Khmer OS"}, {3, 92, "JG Aksara Bali"}, {0, 95, "Lucida Sans Unicode"},
      {2, 98, "Symbol"}, {0, 84, "Code2000"}, {3, 97, "Code2000"}, {1, 72, "Code2000"},
      // Out-of-range set numbers use set 3, out-of-range codes use 32.
      {7, 32, "Segoe UI"}, {-1, 53, "Meiryo UI"}, {1, 0x99, "Times New Roman"}, {0, 20, "Arial"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(GetScriptFaceName(c.set, c.code)), c.face) << c.set << " " << c.code;
  for (int set = 0; set < kFaceSets; ++set)
    for (int code = kFaceCodeFirst; code <= kFaceCodeLast; ++code)
      EXPECT_FALSE(GetScriptFaceName(set, code).IsEmpty()) << set << " " << code;
}

TEST_F(TextContextTest, LogFontByClass) {
  Canvas canvas(8, 8);
  ZTextContext context(&canvas.dc);
  struct Case {
    int set, code, style;
    const char* face;
    int charset, italic;
  } cases[] = {
      {3, 0x35, 0, "Meiryo UI", SHIFTJIS_CHARSET, 0},
      {1, 0x35, 0, "MS Mincho", SHIFTJIS_CHARSET, 0},
      {0, 0x30, 0, "Traditional Arabic", DEFAULT_CHARSET, 0},
      {3, 0x30, 0, "Traditional Arabic", DEFAULT_CHARSET, 0},
      {0, 0x99, 0, "Arial", ANSI_CHARSET, 0},
      {0, 0x99, kStyleItalicOwnCharset, "Arial", ANSI_CHARSET, 1},
      {0, 0x20, kStyleItalicOwnCharset, "Arial", ANSI_CHARSET, 0},
      {2, 0x39, 0, "BatangChe", HANGUL_CHARSET, 0},
      {0, 0x3B, 0, "Arial Unicode MS", CHINESEBIG5_CHARSET, 0},
      {1, 0x3D, 0, "SimSun", GB2312_CHARSET, 0},
      {3, 0x62, 0, "Symbol", SYMBOL_CHARSET, 0},
      {0, 0x70, 0, "Arial", DEFAULT_CHARSET, 0},  // a Unicode class above 98 takes the face of 32
      {0, 0xFA, 0, "Arial", DEFAULT_CHARSET, 0},
  };
  for (const Case& c : cases) {
    context.m_faceSetNumber = c.set;
    context.m_style = c.style;
    LOGFONTW lf;
    context.BuildLogFont(c.code, &lf);
    EXPECT_EQ(FaceOf(lf), c.face) << std::hex << c.code;
    EXPECT_EQ(lf.lfCharSet, c.charset) << std::hex << c.code;
    EXPECT_EQ(lf.lfItalic, c.italic) << std::hex << c.code;
    EXPECT_EQ(lf.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
  }
  // An explicit face set wins over the number.
  ZFaceSet serif;
  serif.Load(1);
  context.m_faceSet = &serif;
  context.m_faceSetNumber = 0;
  LOGFONTW lf;
  context.BuildLogFont(0x20, &lf);
  EXPECT_EQ(FaceOf(lf), "Times New Roman");
}

TEST_F(TextContextTest, PointSizeAndZoom) {
  Canvas canvas(8, 8);
  ZTextContext screen(&canvas.dc);
  EXPECT_EQ(screen.m_pointSize, 9.0);
  EXPECT_EQ(screen.m_pixelHeight, 9 * screen.m_resY / 72);
  ASSERT_EQ(screen.m_resY, 96);
  EXPECT_EQ(screen.m_pixelHeight, 12);
  screen.m_zoomNum = 3.0;
  screen.m_zoomDen = 2.0;
  LOGFONTW lf;
  screen.BuildStyledLogFont(0x20, &lf, true);
  EXPECT_EQ(lf.lfHeight, -18);
  screen.m_style = kStyleBold | kStyleUnderline;
  screen.m_angle = 900;
  screen.BuildStyledLogFont(0x20, &lf, true);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOrientation, 900);
  // SetPointSize leaves the stored size alone; Reset goes back to it.
  screen.SetPointSize(24.0);
  EXPECT_EQ(screen.m_pixelHeight, 32);
  EXPECT_EQ(screen.m_pointSize, 9.0);
  screen.Reset();
  EXPECT_EQ(screen.m_pixelHeight, 12);
  EXPECT_EQ(screen.m_zoomNum, 1.0);
  EXPECT_EQ(screen.m_style, 0);
  EXPECT_EQ(screen.m_angle, 0);
  EXPECT_EQ(screen.m_faceSetNumber, 3);

  canvas.dc.m_unitMode = 1;  // 0.01 mm units
  ZTextContext paper(&canvas.dc);
  EXPECT_EQ(paper.m_pixelHeight, 317);
  ZTextContext none(nullptr);
  none.SetPointSize(11.0);
  EXPECT_EQ(none.m_pixelHeight, 11);
}

TEST_F(TextContextTest, PainterFollowsTheZoomedHeight) {
  Canvas canvas(8, 8);
  ZTextContext context(&canvas.dc);
  context.m_zoomNum = 2.0;
  context.EnsureMarkPainter();
  ASSERT_NE(context.m_painter, nullptr);
  EXPECT_EQ(context.m_painter->m_width, 24);
  context.SetPixelHeight(20);
  EXPECT_EQ(context.m_painter->m_width, 40);
  // A copy borrows the painter and pens and never deletes them.
  context.EnsureControlPens();
  {
    ZTextContext copy(&canvas.dc);
    copy.CopyAll(context);
    EXPECT_EQ(copy.m_painter, context.m_painter);
    EXPECT_EQ(copy.m_pens, context.m_pens);
    EXPECT_EQ(copy.m_ownsPainter, 0);
    ZTextContext from(&canvas.dc);
    from.m_style = kStyleBold;
    from.CopyFrom(context);
    EXPECT_EQ(from.m_painter, context.m_painter);
    EXPECT_EQ(from.m_style, kStyleBold);  // not copied
    EXPECT_EQ(from.m_pixelHeight, 20);
  }
  EXPECT_EQ(context.m_painter->m_width, 40);
}

TEST_F(TextContextTest, LongFaceNamesAreCut) {
  LOGFONTW lf;
  InitLogFont(&lf);
  SetLogFontFace(ZStr("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), &lf);
  EXPECT_EQ(FaceOf(lf), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  SetLogFontFace(ZStr(""), &lf);
  EXPECT_EQ(FaceOf(lf), "Arial");
}

// The control-mark pens: every GDI+ twin has its GDI pen's colour; the second one used to be
// light grey although its GDI pen is 0x404040.
TEST_F(TextContextTest, ControlMarkPensAndTheirTwins) {
  Canvas canvas(8, 8);
  ::SetTextColor(canvas.dc.m_hdc, 0x123456);
  ZControlMarkSet set(&canvas.dc);
  const COLORREF gdi[] = {0xC0C0C0, 0x404040, 0x123456, 0x0000FF, 0xFF0000, 0x404040, 0x808080};
  const Gdiplus::ARGB argb[] = {0xFFC0C0C0, 0xFF404040, 0xFF563412, 0xFFFF0000,
                                0xFF0000FF, 0xFF404040, 0xFF808080};
  for (int i = 0; i < ZControlMarkSet::kPens; ++i) {
    EXPECT_EQ(set.m_pens[i].m_colour, gdi[i]) << i;
    Gdiplus::ARGB colour = 0;
    ASSERT_EQ(Gdiplus::DllExports::GdipGetPenColor(set.m_gdipPens[i], &colour), Gdiplus::Ok);
    EXPECT_EQ(colour, argb[i]) << i;
  }
  EXPECT_EQ(set.m_brush.m_colour, 0x123456u);
  // On an attached DC the text-colour twins become the current pen and brush.
  ZGdiplusMode mode(&canvas.dc);
  ZControlMarkSet attached(&canvas.dc);
  EXPECT_EQ(mode.m_pen, attached.m_gdipPens[ZControlMarkSet::kText]);
  EXPECT_EQ(mode.m_brush, attached.m_gdipBrush);
}

TEST_F(TextContextTest, NarrowTextSkipsEscapes) {
  Canvas canvas(120, 30);
  ZFont font(ZStr("Arial"), 16);
  canvas.dc.SelectObject(font);
  const char bytes[] = {'a', 'b', 0x1B, 'x', 'y', 'c', 'd'};
  ZStrRange range;
  range.SetRawText(bytes, sizeof bytes);
  const int width = canvas.dc.TextOutNarrow(2, 20, range);
  SIZE ab{}, cd{};
  ::GetTextExtentPointA(canvas.dc.m_hdc, "ab", 2, &ab);
  ::GetTextExtentPointA(canvas.dc.m_hdc, "cd", 2, &cd);
  EXPECT_EQ(width, ab.cx + cd.cx);
  const SIZE measured = canvas.dc.MeasureNarrowText(range);
  EXPECT_EQ(measured.cx, width);
  EXPECT_GT(measured.cy, 0);
  // "ab" and "cd" side by side, with nothing of the escape's code letters.
  Canvas plain(120, 30);
  ZFont font2(ZStr("Arial"), 16);
  plain.dc.SelectObject(font2);
  ::TextOutA(plain.dc.m_hdc, 2, 20, "ab", 2);
  ::TextOutA(plain.dc.m_hdc, 2 + ab.cx, 20, "cd", 2);
  EXPECT_EQ(canvas.Picture(), plain.Picture());
  ZStrRange empty;
  EXPECT_EQ(canvas.dc.TextOutNarrow(0, 0, empty), 0);
}

TEST_F(TextContextTest, WideTextOnBothPaths) {
  Canvas canvas(80, 30);
  ZFont font(ZStr("Arial"), 16);
  canvas.dc.SelectObject(font);
  ZUnicode text;
  text.SetText(WTEXT("Wide"));
  const SIZE gdi = canvas.dc.MeasureWideText(text);
  EXPECT_GT(gdi.cx, 20);
  canvas.dc.DrawWideText(text, 2, 20);
  EXPECT_GT(canvas.CountNot(0xFFFFFF), 0);
  ZUnicode empty;
  EXPECT_EQ(canvas.dc.MeasureWideText(empty).cx, 0);
  // GDI+: the attachment's font and brush, the layout box at (x, y).
  Canvas plus(80, 30);
  ZGdiplusMode mode(&plus.dc);
  Gdiplus::GpFontFamily* family = nullptr;
  Gdiplus::GpFont* gpFont = nullptr;
  ASSERT_EQ(Gdiplus::DllExports::GdipCreateFontFamilyFromName(WTEXT("Arial"), nullptr, &family),
            Gdiplus::Ok);
  ASSERT_EQ(Gdiplus::DllExports::GdipCreateFont(family, 16, 0, Gdiplus::UnitPixel, &gpFont),
            Gdiplus::Ok);
  gtest_graphics::GdipTools tools(0);
  tools.Use(mode);
  mode.m_font = gpFont;
  const SIZE measured = plus.dc.MeasureWideText(text);
  EXPECT_GT(measured.cx, 20);
  EXPECT_GT(measured.cy, 10);
  plus.dc.DrawWideText(text, 2, 2);
  mode.m_font = nullptr;
  Gdiplus::DllExports::GdipDeleteFont(gpFont);
  Gdiplus::DllExports::GdipDeleteFontFamily(family);
  // Text drawn from the top of its box: ink in the first rows below y = 2.
  bool inkNearTop = false;
  for (int y = 2; y < 10; ++y)
    for (int x = 0; x < 80; ++x) inkNearTop |= plus.At(x, y) != 0xFFFFFF;
  EXPECT_TRUE(inkNearTop);
}

}  // namespace

namespace {

// Pens and brushes that a GDI+ attachment was handed are taken back from it when their owner
// goes, so that the attachment never draws with a deleted pen.
TEST_F(TextContextTest, AttachmentLetsGoOfDeletedPens) {
  Canvas canvas(40, 40);
  ZGdiplusMode mode(&canvas.dc);
  {
    ZTextContext context(&canvas.dc);
    context.EnsureControlPens();
    EXPECT_NE(mode.m_pen, nullptr);
    context.EnsureMarkPainter();
    context.m_painter->SetCellSize(16, 16);
    context.m_painter->DrawGlyph(0x2024, 2, 2);
    EXPECT_EQ(mode.m_pen, context.m_painter->m_gdipThin);
  }
  EXPECT_EQ(mode.m_pen, nullptr);
  EXPECT_EQ(mode.m_brush, nullptr);
  canvas.dc.DrawLine(0, 0, 10, 10);  // no pen: nothing drawn, nothing used after it was freed
}

TEST_F(TextContextTest, FormatStringRunsOverTheContext) {
  Canvas canvas(4, 4);
  ZTextContext reference(&canvas.dc);
  ZTextContext context(&canvas.dc);
  ZTextContext::ApplyFormatString(ZStr("b+H020C0C"), &canvas.dc, &context, &reference);
  EXPECT_EQ(context.m_style, kStyleBold);
  EXPECT_EQ(context.m_pixelHeight, 20);
  EXPECT_EQ(::GetTextColor(canvas.dc.m_hdc), 0xFF0000u);
}

}  // namespace
