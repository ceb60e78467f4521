// Styled text: the format-command language, the run walk with glyph and control runs, and the
// alignment in a rectangle, measured and drawn on memory DCs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/mixed_string.h"
#include "graphics/mark_glyphs.h"
#include "graphics/styled_text.h"
#include "graphics_test_util.h"

namespace {

using gtest_graphics::Canvas;
using gtest_graphics::GdiplusFixture;

// Builds a styled string piece by piece.
struct Styled {
  ZStr s;
  // Each builder appends to the same string and returns the object, so a mixed run sequence reads
  // left to right in one chained statement.
  Styled& Text(const char* text) {
    s.PutText(text, 1);
    return *this;
  }
  // The letters go in through a ZStrView marked as a command, so they are run as formatting;
  // passed to Text they would be added as ordinary characters.
  Styled& Command(const char* text) {
    ZStrView v;
    v.SetCommand(text);
    s.AppendView(v);
    return *this;
  }
  // A glyph takes two bytes, high byte first: 0x2024 is stored as 0x20, 0x24.
  Styled& Glyph(int code) {
    s.AppendChar(static_cast<uint32_t>(code), kCodeMark);
    return *this;
  }
  // A control character is given as its number plus 0x20: tab, 9, is 0x29 and character 1 is 0x21.
  Styled& Control(uint8_t value) {
    s.AppendChar(value, kCodeControl);
    return *this;
  }
  Styled& Unicode(uint32_t value, uint8_t code) {
    s.AppendChar(PackUnit(value, code), code);
    return *this;
  }
};

// The size comes from Length, so the copy does not depend on a terminating zero.
std::string Text(const ZStr& s) {
  return std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()));
}

// Only the pointer type changes and the length is lost, so the parsers are always given a count
// beside it.
const uint8_t* Bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

class StyledTextTest : public GdiplusFixture {};

// ParseMarkupColour returns the characters it consumed, or 0 for no colour. COLORREF holds red in
// the low byte, so "#12345" gives red 0x12, green 0x34 and, with the missing sixth digit read as
// 0, blue 0x50: 0x503412. Two-digit forms are a hex palette index: "0C" is 12, while "10" is 16
// and is refused.
TEST_F(StyledTextTest, ArgumentParsers) {
  struct ColourCase {
    const char* text;
    int used;
    COLORREF colour;
  } colours[] = {
      {"#FF0000", 7, 0x0000FF}, {"@00ff80", 7, 0x80FF00}, {"#12345", 6, 0x503412},
      {"#1234", 0, 0xABCDEF},   {"09", 2, 0x0000FF},      {"0C", 2, 0xFF0000},
      {"10", 0, 0xABCDEF},      {"0", 1, 0x000000},       {"0Z", 2, 0x000000},
      {"F", 0, 0xABCDEF},
  };
  for (const ColourCase& c : colours) {
    // A starting value that no successful case produces, so the refused texts also show that the
    // output is left untouched.
    COLORREF colour = 0xABCDEF;
    const int n = static_cast<int>(std::char_traits<char>::length(c.text));
    EXPECT_EQ(ParseMarkupColour(Bytes(c.text), n, &colour), c.used) << c.text;
    EXPECT_EQ(colour, c.colour) << c.text;
  }
  // Three positions are weighted 100, 10 and 1. The leading digit may be a letter, so "A00" is 10
  // * 100; an unreadable digit counts as 0, giving 209 for "2x9", and so does a missing one,
  // giving 120 for "12".
  EXPECT_EQ(ParseMarkupNumber(Bytes("012"), 3), 12);
  EXPECT_EQ(ParseMarkupNumber(Bytes("A00"), 3), 1000);
  EXPECT_EQ(ParseMarkupNumber(Bytes("2x9"), 3), 209);
  EXPECT_EQ(ParseMarkupNumber(Bytes("12"), 2), 120);
  // A COLORREF with 1 in its top byte is a palette index, not an RGB value; the table must hold
  // plain colours.
  for (int i = 0; i < 16; ++i) EXPECT_NE(GetMarkupColour(i) >> 24, 1u);
  EXPECT_EQ(GetMarkupColour(8), RGB(192, 192, 192));
  EXPECT_EQ(GetMarkupColour(13), RGB(255, 0, 255));
}

// The result is the number of bytes consumed, closing bracket included: "<Meiryo UI>" takes 11 and
// leaves the "h" for the next command. A name may open with either bracket, and some single
// letters stand for a whole face.
TEST_F(StyledTextTest, FaceArgument) {
  Canvas canvas(4, 4);
  ZTextContext context(&canvas.dc);
  struct Case {
    const char* text;
    int available;
    int used;
    const char* face;
  } cases[] = {
      {"<Meiryo UI>h", 12, 11, "Meiryo UI"},
      {"[Arial>", 7, 7, "Arial"},
      {"A", 1, 1, "Arial"},
      {"Wx", 2, 1, "Wingdings"},
      {"S", 1, 1, "Symbol"},
      {"x", 1, 0, ""},
      // The name stops at the end of the run, whatever follows it in memory.
      {"<Ari al>", 4, 4, "Ari"},
      // At most 31 characters are kept; the rest of the name is still consumed.
      {"<ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789>", 38, 38, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
  };
  for (const Case& c : cases) {
    // Starting from a name shows that an unknown letter such as "x" consumes nothing yet still
    // clears the face.
    context.m_faceName.SetText("old");
    EXPECT_EQ(ParseMarkupFont(Bytes(c.text), c.available, &context), c.used) << c.text;
    EXPECT_EQ(Text(context.m_faceName), c.face) << c.text;
  }
}

// Lower-case h takes points and upper-case H pixels: at 96 dpi h012 is 12 * 96 / 72 = 16 pixels,
// while H030 is 30. H000 returns to the starting 12. A style letter without a sign switches the
// style on, unknown letters are skipped, and a C or H with an incomplete argument changes nothing.
TEST_F(StyledTextTest, FormatCommands) {
  struct Case {
    const char* commands;
    int style;
    COLORREF text;
    int bkMode;
    const char* face;
    int pixelHeight;
  } cases[] = {
      {"C#FF0000b+", kStyleBold, 0x0000FF, TRANSPARENT, "", 12},
      {"C09", 0, 0x0000FF, TRANSPARENT, "", 12},
      // "C10" reads no colour (index 16): '1' is skipped and '0' is the reset command.
      {"b+TOC10", 0, 0x000000, TRANSPARENT, "", 12},
      {"F<Meiryo UI>h012", 0, 0xFF0000, TRANSPARENT, "Meiryo UI", 16},
      {"TOb", kStyleBold, 0xFF0000, OPAQUE, "", 12},
      {"TTi+", kStyleItalic, 0xFF0000, TRANSPARENT, "", 12},
      {"H030H000", 0, 0xFF0000, TRANSPARENT, "", 12},
      {"H030", 0, 0xFF0000, TRANSPARENT, "", 30},
      {"u+i+e+P+b", 0x1F, 0xFF0000, TRANSPARENT, "", 12},
      {"b+u+b-", kStyleUnderline, 0xFF0000, TRANSPARENT, "", 12},
      {"FAC", 0, 0xFF0000, TRANSPARENT, "Arial", 12},
      {"H1", 0, 0xFF0000, TRANSPARENT, "", 12},
      {"xyzC", 0, 0xFF0000, TRANSPARENT, "", 12},
  };
  for (const Case& c : cases) {
    // Commands alter the DC's text colour and background mode as well as the context, so each case
    // needs a fresh canvas and contexts.
    Canvas canvas(4, 4);
    ::SetTextColor(canvas.dc.m_hdc, 0xFF0000);
    ZTextContext reference(&canvas.dc);
    ZTextContext context(&canvas.dc);
    RunFormatCommands(Bytes(c.commands), static_cast<int>(std::char_traits<char>::length(c.commands)),
                      &canvas.dc, &context, &reference);
    EXPECT_EQ(context.m_style, c.style) << c.commands;
    EXPECT_EQ(::GetTextColor(canvas.dc.m_hdc), c.text) << c.commands;
    EXPECT_EQ(::GetBkMode(canvas.dc.m_hdc), c.bkMode) << c.commands;
    EXPECT_EQ(Text(context.m_faceName), c.face) << c.commands;
    EXPECT_EQ(context.m_pixelHeight, c.pixelHeight) << c.commands;
  }
}

// The result is the position just past the 0x0E that closes the current level, or 0 if there is
// none within the count. 0x0F opens a nested level, so in the second case the 0x0E at index 3
// closes only that one and the 0x0E at index 5 gives 6. A zero byte also ends the search: at index
// 1 it gives 2.
TEST_F(StyledTextTest, MarkupClose) {
  struct Case {
    // The literals are split after \x0f because b and c are hex digits and would otherwise be
    // absorbed into the escape.
    const char* bytes;
    int count;
    int position;
  } cases[] = {
      {"ab\x0e", 3, 3},       {"a\x0f" "b\x0e" "c\x0e", 6, 6}, {"abc", 3, 0},
      {"a\0b\x0e", 4, 2},     {"\x0f\x0e", 2, 0},              {"ab\x0e", 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindMarkupClose(Bytes(c.bytes), c.count), c.position) << c.count;
}

TEST_F(StyledTextTest, ColourBoldAndUnderlineMeasuredAndDrawn) {
  Canvas canvas(200, 50);
  ZTextContext context(&canvas.dc);
  // Set 0 maps class 32 to Arial, where the default set 3 maps it to Segoe UI. Both widths
  // compared below use this setting.
  context.m_faceSetNumber = 0;
  Styled plain;
  plain.Command("H030").Text("Label");
  MeasureStyledText(&canvas.dc, plain.s, &context);
  const int plainWidth = context.m_metrics.advance;
  EXPECT_GT(plainWidth, 10);
  EXPECT_GT(context.m_metrics.ascent, 5);
  // Measuring places the origin and baseline at 0, and the right edge is inclusive: an advance of
  // 60 would give a right of 59.
  EXPECT_EQ(context.m_left, 0);
  EXPECT_EQ(context.m_right, plainWidth - 1);
  EXPECT_EQ(context.m_top, -context.m_metrics.ascent);

  Styled red;
  red.Command("H030C#FF0000b+").Text("Label");
  MeasureStyledText(&canvas.dc, red.s, &context);
  const int boldWidth = context.m_metrics.advance;
  EXPECT_GT(boldWidth, plainWidth);
  ::SetTextColor(canvas.dc.m_hdc, 0);
  DrawStyledText(&canvas.dc, 5, 35, red.s, &context, true);
  // Drawing must advance exactly as far as measuring did, or text laid out from measurements would
  // drift.
  EXPECT_EQ(context.m_metrics.advance, boldWidth);
  EXPECT_EQ(context.m_originX, 5);
  EXPECT_EQ(context.m_baseline, 35);
  // A floor rather than an exact count, because the number of fully red pixels depends on the font
  // and its antialiasing.
  EXPECT_GT(canvas.Count(0x0000FF), 20);
  EXPECT_EQ(canvas.Count(0x000000), 0);
  // Markup belongs to the call: the caller's context keeps its style.
  EXPECT_EQ(context.m_style, 0);

  Canvas under(200, 40);
  Styled underlined;
  underlined.Command("u+").Text("____ Label");
  // The 0 command cancels the underline before the same text is drawn, so the two canvases should
  // differ only by the line.
  Styled reset;
  reset.Command("u+0").Text("____ Label");
  ZTextContext c2(&under.dc);
  DrawStyledText(&under.dc, 5, 25, underlined.s, &c2, true);
  // Rows from 26 lie below the baseline at 25, and "Label" has no descenders. Starting at x 40
  // keeps clear of the underscores: four of them from x 5 would each have to be almost 9 pixels
  // wide to reach it.
  int belowWithLine = 0;
  for (int y = 26; y < 40; ++y)
    for (int x = 40; x < 100; ++x) belowWithLine += under.At(x, y) != 0xFFFFFF;
  Canvas none(200, 40);
  ZTextContext c3(&none.dc);
  DrawStyledText(&none.dc, 5, 25, reset.s, &c3, true);
  int belowReset = 0;
  for (int y = 26; y < 40; ++y)
    for (int x = 40; x < 100; ++x) belowReset += none.At(x, y) != 0xFFFFFF;
  EXPECT_GT(belowWithLine, belowReset);
}

TEST_F(StyledTextTest, FaceCommandChangesTheFont) {
  Canvas canvas(4, 4);
  ZTextContext context(&canvas.dc);
  Styled sans, mono;
  sans.Command("FA").Text("iiiiiiii");
  mono.Command("FC").Text("iiiiiiii");
  MeasureStyledText(&canvas.dc, sans.s, &context);
  const int a = context.m_metrics.advance;
  MeasureStyledText(&canvas.dc, mono.s, &context);
  EXPECT_GT(context.m_metrics.advance, a);  // i is as wide as any letter in a monospace face
  Styled tall;
  tall.Command("H030").Text("A");
  MeasureStyledText(&canvas.dc, tall.s, &context);
  EXPECT_GT(context.m_metrics.ascent, 20);
}

// Text of a Unicode class keeps the text colour the caller (or the markup) set; it used to be
// forced to black.
TEST_F(StyledTextTest, UnicodeRunsKeepTheTextColour) {
  for (bool gdiplus : {false, true}) {
    Canvas canvas(100, 30);
    // Declared after the canvas, so the attachment is released before the DC it refers to.
    std::unique_ptr<ZGdiplusMode> mode;
    if (gdiplus) mode = std::make_unique<ZGdiplusMode>(&canvas.dc);
    ::SetTextColor(canvas.dc.m_hdc, 0x0000FF);
    ZTextContext context(&canvas.dc);
    Styled greek;
    greek.Unicode(0x03A9, 0x24).Unicode(0x0394, 0x24).Unicode(0x03A3, 0x24);
    DrawStyledText(&canvas.dc, 4, 22, greek.s, &context, true);
    EXPECT_GT(context.m_metrics.advance, 10) << gdiplus;
    // Only exact black and exact red are counted; blended edge pixels fall in neither group.
    int black = 0, red = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 100; ++x) {
        const COLORREF c = canvas.At(x, y);
        black += c == 0;
        red += c == 0x0000FF;
      }
    EXPECT_EQ(black, 0) << gdiplus;
    EXPECT_GT(red, 10) << gdiplus;
  }
}

TEST_F(StyledTextTest, GlyphRuns) {
  Canvas canvas(100, 40);
  ZTextContext context(&canvas.dc);
  Styled two;
  two.Glyph(0x2024).Glyph(0x2024);
  ASSERT_EQ(two.s.WholeRange().byteCount, 4);
  ASSERT_EQ(two.s.WholeRange().beginCode, kCodeMark);
  DrawStyledText(&canvas.dc, 10, 30, two.s, &context, true);
  ASSERT_NE(context.m_painter, nullptr);  // made on first use and kept by the caller
  // The cell size is read from the painter because it follows the font height. Without spacing or
  // inset each glyph fills its cell: a cell of 13 would give an advance of 26 and 2 * 169 = 338
  // black pixels.
  const int cell = context.m_painter->m_width;
  EXPECT_EQ(cell % 2, 1);
  EXPECT_EQ(context.m_metrics.advance, 2 * cell);
  EXPECT_EQ(canvas.Count(0), 2 * cell * cell);
  // The squares sit on the baseline: the last row of ink is the row above it.
  EXPECT_EQ(canvas.At(10, 29), 0u);
  EXPECT_EQ(canvas.At(10, 30), 0xFFFFFFu);

  // Spacing and inset.
  Canvas spaced(100, 40);
  ZTextContext sc(&spaced.dc);
  sc.m_glyphSpacing = 3;
  sc.m_glyphInset = 1;
  DrawStyledText(&spaced.dc, 10, 30, two.s, &sc, true);
  // Spacing is added once per glyph, the last one included, so two glyphs gain 6 pixels rather
  // than 3.
  EXPECT_EQ(sc.m_metrics.advance, 2 * (cell + 3));
  EXPECT_EQ(spaced.At(13, 29), 0xFFFFFFu);  // the inset margin
}

// A glyph run of an odd byte count: the half glyph at its end is never read.
TEST_F(StyledTextTest, OddGlyphRunStaysInsideTheRun) {
  Canvas canvas(100, 40);
  ZTextContext context(&canvas.dc);
  // The heap block is exactly as long as the run, so a read of a fourth byte would leave the
  // allocation.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[3]{0x20, 0x24, 0x20});
  DrawStyledBytes(&canvas.dc, 10, 30, bytes.get(), 3, kCodeMark, &context, true);
  const int cell = context.m_painter->m_width;
  // The half glyph still takes a full cell of width, but only the complete one leaves ink.
  EXPECT_EQ(context.m_metrics.advance, 2 * cell);
  EXPECT_EQ(canvas.Count(0), cell * cell);
}

TEST_F(StyledTextTest, ControlMarks) {
  Canvas canvas(200, 40);
  ZTextContext context(&canvas.dc);
  Styled tab;
  tab.Control(0x29);
  MeasureStyledText(&canvas.dc, tab.s, &context);
  // The mark box is the height of the current font.
  ZTextContext probe(&canvas.dc);
  Styled letter;
  letter.Text("A");
  MeasureStyledText(&canvas.dc, letter.s, &probe);
  const int h = probe.m_metrics.ascent + probe.m_metrics.descent;
  // The halving comes first and rounds down: a height of 15 gives 3 * 7 = 21, not 22.
  EXPECT_EQ(context.m_metrics.advance, 3 * (h / 2));
  DrawStyledText(&canvas.dc, 10, 30, tab.s, &context, true);
  EXPECT_GT(canvas.Count(0x808080), 5);
  EXPECT_EQ(canvas.CountNot(0xFFFFFF), canvas.Count(0x808080));

  Canvas crlf(200, 40);
  ZTextContext cc(&crlf.dc);
  Styled pair;
  pair.Control(kControlCrLf).Control(kControlLf).Control(kControlCr);
  DrawStyledText(&crlf.dc, 10, 30, pair.s, &cc, true);
  // These three marks together are as wide as the single tab above.
  EXPECT_EQ(cc.m_metrics.advance, 3 * (h / 2));
  EXPECT_GT(crlf.Count(0x404040), 3);
  EXPECT_GT(crlf.Count(0xFF0000), 3);
  EXPECT_GT(crlf.Count(0x0000FF), 3);

  Canvas hex(200, 40);
  ZTextContext hc(&hex.dc);
  Styled other;
  other.Control(0x21);  // control character 1: a box with "01"
  DrawStyledText(&hex.dc, 10, 30, other.s, &hc, true);
  EXPECT_GT(hc.m_metrics.advance, 8);
  // The box reaches from the baseline up by the font's ascent. The probe's ascent applies here
  // because both contexts keep their default font.
  EXPECT_EQ(hex.At(10, 30 - probe.m_metrics.ascent), 0u);  // the box's corner
}

TEST_F(StyledTextTest, EmbossedLeavesGreyText) {
  Canvas canvas(100, 30);
  ZTextContext context(&canvas.dc);
  Styled e;
  e.Command("e").Text("Emboss");
  DrawStyledText(&canvas.dc, 5, 20, e.s, &context, true);
  // Unlike the style, the grey stays on the DC after the call, so whoever draws next must set
  // their own text colour.
  EXPECT_EQ(::GetTextColor(canvas.dc.m_hdc), 0x808080u);
  EXPECT_GT(canvas.Count(0x808080), 5);
}

TEST_F(StyledTextTest, TextInRect) {
  Styled label;
  label.Text("Label");
  // The edges are inclusive, so this box is 100 wide and 30 high, not 99 by 29.
  const RECT box{10, 10, 109, 39};
  struct Case {
    // The low four bits align horizontally: 0 centre, 1 left, 2 right. The next four align
    // vertically: 0 centre, 1 top, 2 bottom. So 0x21 is bottom left and 0x12 top right.
    int flags;
    bool centreX, rightX;
  } cases[] = {{0x00, true, false}, {0x21, false, false}, {0x12, false, true}};
  Canvas probe(4, 4);
  ZTextContext measure(&probe.dc);
  MeasureStyledText(&probe.dc, label.s, &measure);
  const ZTextMetrics m = measure.m_metrics;
  for (const Case& c : cases) {
    Canvas canvas(120, 50);
    ZTextContext context(&canvas.dc);
    POINT origin{};
    const POINT used = DrawStyledTextInRect(&origin, &canvas.dc, &context, c.flags, box, label.s, 0, 0);
    EXPECT_EQ(used.x, origin.x);
    const int expectX = 10 + (c.centreX ? (100 - m.advance) / 2 : c.rightX ? 100 - m.advance : 0);
    EXPECT_EQ(used.x, expectX) << c.flags;
    const int high = (c.flags >> 4) & 0xF;
    // The returned y is the baseline, not the top of the text. With an ascent of 11, a descent of
    // 3 and no external leading, centring gives 10 + 19 / 2 + 11 = 30, top 21 and bottom 37.
    const int expectY = 10 + (high == 0   ? (30 - m.ascent) / 2 - m.externalLeading + m.ascent
                              : high == 1 ? m.ascent
                                          : 30 - m.descent);
    EXPECT_EQ(used.y, expectY) << c.flags;
    EXPECT_EQ(context.m_originX, used.x);
    EXPECT_GT(canvas.CountNot(0xFFFFFF), 10);
    const POINT shortForm = DrawStyledTextInRect(&canvas.dc, &context, c.flags, box, label.s);
    EXPECT_EQ(shortForm.x, used.x);
    EXPECT_EQ(shortForm.y, used.y);
  }
  // Too wide: cut, three dots; 0x8000 draws it whole.
  Styled wide;
  wide.Text("A label much wider than its box");
  const RECT small{0, 0, 59, 29};
  Canvas cut(200, 40);
  ZTextContext cc(&cut.dc);
  DrawStyledTextInRect(nullptr, &cut.dc, &cc, 0x01, small, wide.s, 0, 0);
  int right = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (cut.At(x, y) != 0xFFFFFF) right = std::max(right, x);
  EXPECT_LT(right, 60);
  Canvas whole(200, 40);
  ZTextContext wc(&whole.dc);
  // The low bits repeat the alignment of the cut call, so 0x8000 alone accounts for the difference
  // in width.
  DrawStyledTextInRect(nullptr, &whole.dc, &wc, 0x8001, small, wide.s, 0, 0);
  int wholeRight = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (whole.At(x, y) != 0xFFFFFF) wholeRight = std::max(wholeRight, x);
  EXPECT_GT(wholeRight, 100);
  // Nothing for an empty text or box.
  ZStr empty;
  // Flags 0 would centre the text in the box; an empty one gets (0, 0) instead of an aligned
  // position.
  const POINT none = DrawStyledTextInRect(nullptr, &whole.dc, &wc, 0, small, empty, 0, 0);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}

}  // namespace
namespace {

// On a GDI+ attached DC the text runs are drawn with GDI between the GDI+ drawing, glyphs and
// marks on the GDI+ path, all in the colour the markup set.
TEST_F(StyledTextTest, MixedRunsOnAnAttachedDc) {
  Canvas canvas(160, 30);
  ZGdiplusMode mode(&canvas.dc);
  ZTextContext context(&canvas.dc);
  Styled s;
  s.Command("C09").Text("Red").Glyph(0x2024).Control(0x29).Text("end");
  // The plain DC supplies the expected advance: switching between GDI and GDI+ within one string
  // must not shift the layout.
  Canvas plain(160, 30);
  ZTextContext pc(&plain.dc);
  MeasureStyledText(&plain.dc, s.s, &pc);
  DrawStyledText(&canvas.dc, 4, 22, s.s, &context, true);
  EXPECT_EQ(context.m_metrics.advance, pc.m_metrics.advance);
  EXPECT_GT(canvas.Count(0x0000FF), 30);
  // Black is the DC's default text colour, so a single black pixel would mean that a run ignored
  // the markup.
  EXPECT_EQ(canvas.Count(0x000000), 0);
}

}  // namespace
