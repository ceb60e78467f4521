// Painting of the editor by pixel probes, and the reference picture of the editors together.
#include <cairo.h>

#include <algorithm>

#include "editor_fixture.h"
#include "graphics/device_context.h"
#include "platform/surface.h"
#include "toolkit/line_edit.h"
#include "toolkit/spin_edit.h"

using namespace editor_test;

namespace {

// The surface pixel of a COLORREF.
uint32_t Px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kSelectedBack = 0xADD7FF;  // slot 86
constexpr uint32_t kInvalidBack = 0xFFB4B4;   // slot 12
constexpr uint32_t kRule = 0x808080;          // slot 62

class EditorPaint : public EditorTest {
 protected:
  // How often a pixel value occurs in a client rectangle of the editor.
  int Count(uint32_t value, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) n += T::PixelAt(editor.m_hwnd, x, y) == value;
    return n;
  }
  int RowTop(int screenRow) { return editor.m_insetTop + editor.m_topMargin + (screenRow - 1) * editor.m_rowHeight; }
  int RowBottom(int screenRow) { return RowTop(screenRow) + editor.m_rowHeight - 1; }
  // Client x of a column of a row.
  int XOf(int row, int32_t column) {
    return editor.m_insetLeft + editor.m_leftMargin + editor.ColumnToX(editor.m_rows.RowAt(row)->text, column);
  }
  std::vector<uint32_t> Band(int top, int bottom) {
    std::vector<uint32_t> px;
    for (int y = top; y <= bottom; ++y)
      for (int x = 0; x < 300; ++x) px.push_back(T::PixelAt(editor.m_hwnd, x, y));
    return px;
  }
};

}  // namespace

TEST_F(EditorPaint, TheStatusLineSaysWhereTheCaretIs) {
  std::string text;
  for (int i = 1; i < 10; ++i) text += "row" + std::to_string(i) + "<CRLF>";
  Make(kEditModeText, text + "laā");
  editor.m_modified = true;
  editor.SetCaretPos(5, 3);
  std::string want = "*     ";  // modified, not recording
  want += "   5 :3/10  (3) INS [:CR+LF:] ";
  ZStr control;
  control.SetCharsetName(kCodeControl);
  want += Utf8(control);
  ZStr language;
  GetLanguageName(LOWORD(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0))), language);
  want += " [" + Utf8(language) + "]";
  EXPECT_EQ(Utf8(editor.StatusLineText()), want);

  editor.SetCaretPos(3, 10);
  Keys("Ins");
  editor.StartMacro();
  EXPECT_EQ(Utf8(editor.StatusLineText()).substr(0, 36), "* Rec    3 :10/10  (10) OVR [U+0101]");
  T::ChangeInputLanguage(0x0411, SHIFTJIS_CHARSET);
  T::RunUntilIdle();
  EXPECT_NE(Utf8(editor.StatusLineText()).find("[Japanese]"), std::string::npos);
  // The band above the rows and its rule.
  const int rule = editor.m_insetTop + editor.m_topMargin - 1;
  EXPECT_EQ(Count(kRule, editor.m_insetLeft, rule, 300, rule), 300 - editor.m_insetLeft + 1);
  EXPECT_EQ(T::PixelAt(editor.m_hwnd, 300, editor.m_insetTop + 1), kWhite);
}

TEST_F(EditorPaint, SelectionsMarksAndTheEndOfText) {
  Make(kEditModeText, "abc<CR>def<LF>ghi<CRLF>jkl");
  editor.SetCaretPos(2, 1);
  Keys("S+Down S+Down");  // (2, 1) to (2, 3)
  editor.HideCaret();
  struct Probe {
    int row;
    int32_t fromColumn, toColumn;
    bool selected;
  } probes[] = {{1, 1, 2, false}, {1, 2, 4, true}, {2, 1, 4, true}, {3, 1, 2, true}, {3, 2, 4, false}, {4, 1, 4, false}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.row) + ":" + std::to_string(p.fromColumn));
    const int n = Count(kSelectedBack, XOf(p.row, p.fromColumn), RowTop(p.row), XOf(p.row, p.toColumn) - 1, RowBottom(p.row));
    EXPECT_EQ(n > 0, p.selected);
  }
  // Line-end marks beside the text: CR red, LF blue, CR LF dark grey; the boxes of rows 1 and
  // 2 lie inside the selection, that of row 3 (its end row) does not.
  struct Mark {
    int row;
    uint32_t pen;
    bool selectedBox;
  } marks[] = {{1, 0xFF0000, true}, {2, 0x0000FF, true}, {3, 0x404040, false}};
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.row);
    const int x = XOf(m.row, 4) + 1;
    EXPECT_GT(Count(m.pen, x, RowTop(m.row), x + 7, RowBottom(m.row)), 3);
    EXPECT_EQ(Count(kSelectedBack, x, RowTop(m.row), x + 7, RowBottom(m.row)) > 0, m.selectedBox);
  }
  // "[EOF]" in the end-mark colour after the last row's text.
  EXPECT_GT(Count(Px(0xFF0000), XOf(4, 4), RowTop(4), XOf(4, 4) + 50, RowBottom(4)), 10);
  // The rule between the left margin and the text.
  EXPECT_EQ(T::PixelAt(editor.m_hwnd, editor.m_insetLeft + editor.m_leftMargin - 1, RowTop(2)), kRule);
}

TEST_F(EditorPaint, InvalidAndDisabledLooks) {
  Make(kEditModeText, "text");
  const int y = RowTop(3);
  EXPECT_EQ(T::PixelAt(editor.m_hwnd, 100, y), kWhite);
  editor.m_invalid = true;
  editor.Refresh(kRedrawAll);
  EXPECT_EQ(T::PixelAt(editor.m_hwnd, 100, y), kInvalidBack);
  editor.m_invalid = false;
  EnableWindow(editor.m_hwnd, FALSE);
  editor.Refresh(kRedrawAll);
  int darker = 0, grey = 0;
  for (int yy = RowTop(1); yy <= RowBottom(1); ++yy)
    for (int x = XOf(1, 1); x < XOf(1, 5); ++x) {
      const uint32_t p = T::PixelAt(editor.m_hwnd, x, yy);
      darker += (p & 0xFF) < 0xC0;
      grey += p == 0xC0C0C0;
    }
  EXPECT_EQ(darker, 0) << "disabled text is light grey";
  EXPECT_GT(grey, 0);
}

TEST_F(EditorPaint, RepaintingTheCaretRowLeavesTheOtherRowsAlone) {
  Make(kEditModeText, "one<CRLF>two<CRLF>three");
  editor.HideCaret();
  {
    // Something on rows 1 and 3 that only a repaint of theirs would remove.
    ZClientDC dc(&editor);
    ZBrush magenta(RGB(255, 0, 255));
    dc.SelectObject(magenta);
    dc.FillRect(200, editor.m_topMargin + 2, 210, editor.m_topMargin + 2 * editor.m_rowHeight + 10);
  }
  const int x = editor.m_insetLeft + 205;
  editor.SetCaretPos(1, 1);
  editor.Refresh(kRedrawCaretRow);
  EXPECT_EQ(T::PixelAt(editor.m_hwnd, x, RowTop(1) + 3), kWhite) << "the caret row is painted";
  EXPECT_EQ(T::PixelAt(editor.m_hwnd, x, RowTop(2) + 3), 0xFF00FF) << "the others are not";
  EXPECT_EQ(T::PixelAt(editor.m_hwnd, x, RowTop(3) - 4), 0xFF00FF);
}

TEST_F(EditorPaint, TheCaretLeavesNoTrace) {
  Make(kEditModeText, "caret<CRLF>rows");
  editor.SetCaretPos(3, 1);
  T::RunUntilIdle();
  ASSERT_TRUE(editor.m_caret.IsBlinking());
  editor.HideCaret();
  const std::vector<uint32_t> clean = Band(0, RowBottom(2));
  editor.m_caret.Show();
  EXPECT_NE(Band(0, RowBottom(2)), clean);
  T::AdvanceClock(500);
  T::RunUntilIdle();
  EXPECT_EQ(Band(0, RowBottom(2)), clean) << "the second phase of the blink";
  editor.HideCaret();  // mid-blink
  EXPECT_EQ(Band(0, RowBottom(2)), clean);
  editor.m_caret.Show();
  Keys("Down End");  // moved while blinking (the status line changes with it)
  editor.HideCaret();
  const auto rows = static_cast<ptrdiff_t>(RowTop(1)) * 300;
  const std::vector<uint32_t> after = Band(0, RowBottom(2));
  EXPECT_EQ(std::vector<uint32_t>(after.begin() + rows, after.end()), std::vector<uint32_t>(clean.begin() + rows, clean.end()));
}

// The editors together, as a dialog shows them: a comment editor with Japanese and Latin text,
// a selection and marks, and one-line fields with their filters, a masked field and spin edits
// (one out of range). Compared with tests/fixtures/toolkit/editor/showcase.png.
TEST_F(EditorPaint, ShowcaseMatchesItsReferencePicture) {
  Make(kEditModeText, "Bead chart comment<CRLF>日本語のコメント、ビーズの色<CR>"
                      "<TAB>indented by tab<LF>second paragraph: ½ and €<CRLF>last row",
       400, 220);
  editor.SetCaretPos(6, 1);
  Keys("S+Down S+Right S+Right");
  ZLEdit integer, real, upper, masked;
  ZSpinEdit count, size;
  const struct {
    ZLEdit* field;
    int filter;
    const char* text;
    int y;
  } fields[] = {{&integer, ZLEdit::kFilterInteger, "-1250", 260},
                {&real, ZLEdit::kFilterReal, "2.5e-3", 290},
                {&upper, ZLEdit::kFilterUpper, "DELICA", 320},
                {&masked, ZLEdit::kFilterNone, "secret", 350}};
  int id = 20;
  for (const auto& f : fields) {
    f.field->SetEditMode(f.filter);
    ASSERT_TRUE(f.field->CreateField(&host, id++, 10, f.y, 180));
    f.field->SetText(StrFromUtf8(f.text), true);
  }
  masked.SetMasked(true);
  count.SetNumberRange(ZSpinEdit::kKindInteger, 12, 1, 99, 1);
  ASSERT_TRUE(count.CreateAt(&host, id++, 220, 260, 90));
  size.SetNumberRange(ZSpinEdit::kKindReal, 2.5, 0, 10, 0.5);
  ASSERT_TRUE(size.CreateAt(&host, id++, 220, 290, 90));
  size.SetCaption(ZStr("12.5"));  // out of range: light red
  editor.Focus();
  T::RunUntilIdle();
  editor.HideCaret();
  const tavelo::platform::Surface* surface = T::WindowSurface(host.m_hwnd);
  ASSERT_NE(surface, nullptr);
  const std::string path = std::string(TAVELO_FIXTURES) + "/toolkit/editor/showcase.png";
  if (ui_test::WriteFixtures()) {
    ASSERT_TRUE(T::SavePng(host.m_hwnd, path));
  }
  cairo_surface_t* reference = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS) << path;
  ASSERT_EQ(cairo_image_surface_get_width(reference), surface->Width());
  ASSERT_EQ(cairo_image_surface_get_height(reference), surface->Height());
  int differing = 0;
  const unsigned char* data = cairo_image_surface_get_data(reference);
  const int stride = cairo_image_surface_get_stride(reference);
  for (int y = 0; y < surface->Height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < surface->Width(); ++x) differing += (row[x] & 0xFFFFFF) != surface->Get(x, y);
  }
  cairo_surface_destroy(reference);
  EXPECT_EQ(differing, 0) << "rewrite with TAVELO_WRITE_FIXTURES=1 after a deliberate change, and look at it";
}
