// One-line fields: the input filters, the notifications of mode 11 and the masked field.
#include "toolkit/line_edit.h"

#include "editor_fixture.h"

using namespace editor_test;

namespace {

class LineEditTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 400, 200));
  }
  void MakeField(ZLEdit& f, int filter, int id, int y) {
    f.SetEditMode(filter);
    ASSERT_TRUE(f.CreateField(&host, id, 10, y, 200));
  }
  // Pixels of a field's text area.
  std::vector<uint32_t> TextPixels(ZLEdit& f) {
    std::vector<uint32_t> px;
    for (int y = 4; y < 16; ++y)
      for (int x = 4; x < 60; ++x) px.push_back(T::PixelAt(f.m_hwnd, x, y));
    return px;
  }
  Host host;
  ZLEdit field;
};

struct FilterCase {
  int filter;
  const char* text;
  int column;
  const char* typed;
  const char* result;
};

}  // namespace

TEST_F(LineEditTest, FiltersAcceptOrRefuseEachCharacter) {
  MakeField(field, ZLEdit::kFilterNone, 7, 30);
  field.Focus();
  T::RunUntilIdle();
  const FilterCase cases[] = {
      {ZLEdit::kFilterInteger, "", 1, "-12", "-12"},
      {ZLEdit::kFilterInteger, "-12", 4, "-", "-12"},      // a second minus anywhere
      {ZLEdit::kFilterInteger, "12", 2, "-", "12"},        // a minus after a digit
      {ZLEdit::kFilterInteger, "12", 1, "+", "+12"},       // a sign at the start
      {ZLEdit::kFilterInteger, "-12", 1, "+", "-12"},      // not before another sign
      {ZLEdit::kFilterInteger, "12", 3, "a.e", "12"},      // letters and points
      {ZLEdit::kFilterInteger, "1e", 3, "-", "1e-"},       // a sign after e, in both filters
      {ZLEdit::kFilterReal, "", 1, "1.5e-3", "1.5e-3"},
      {ZLEdit::kFilterReal, "1.5", 4, ".", "1.5"},         // a second point
      {ZLEdit::kFilterReal, "1e5", 4, "e", "1e5"},         // a second e
      {ZLEdit::kFilterReal, "1", 2, "E", "1e"},            // a capital E goes in small
      {ZLEdit::kFilterReal, "1e", 3, "E", "1e"},
      {ZLEdit::kFilterUpper, "", 1, "abc", "ABC"},
      {ZLEdit::kFilterUpper, "", 1, "é1-", "É1-"},
      {ZLEdit::kFilterLower, "", 1, "AbC", "abc"},
      {ZLEdit::kFilterNone, "", 1, "aB-.", "aB-."},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.filter) + " '" + c.text + "' + '" + c.typed + "'");
    field.SetEditMode(c.filter);
    field.SetText(StrFromUtf8(c.text), true);
    field.SetCaretPos(c.column, 1);
    Keys(std::string("type:") + c.typed);
    EXPECT_EQ(Rows(field), c.result);
  }
  // A pasted number goes into no number field; a case filter keeps a pasted text's case.
  ASSERT_TRUE(CopyTextToClipboard(&host, ZStr("42ab")));
  field.SetEditMode(ZLEdit::kFilterInteger);
  field.SetText(ZStr(), true);
  Keys("C+V");
  EXPECT_EQ(Rows(field), "");
  EXPECT_FALSE(field.m_modified);
  field.SetEditMode(ZLEdit::kFilterUpper);
  field.SetText(ZStr(), true);
  Keys("C+V");
  EXPECT_EQ(Rows(field), "42ab");
}

TEST_F(LineEditTest, TabSelectsAllAClickDoesNotAndChangesAreReported) {
  ZLEdit other;
  MakeField(field, ZLEdit::kFilterNone, 7, 30);
  MakeField(other, ZLEdit::kFilterNone, 8, 70);
  field.SetText(ZStr("hello"), true);
  other.Focus();
  T::RunUntilIdle();
  // Focus by program (as Tab does): everything selected.
  field.Focus();
  T::RunUntilIdle();
  EXPECT_EQ(Selected(field), "hello");
  other.Focus();
  T::RunUntilIdle();
  EXPECT_EQ(Selected(field), "") << "focus loss drops the selection";
  // A click: the caret at the point, nothing selected.
  const POINT p = ScreenPoint(&field, field.m_leftMargin + field.ColumnToX(*field.GetCaption(), 3), 8);
  T::Click(p.x, p.y);
  T::RunUntilIdle();
  EXPECT_TRUE(field.HasFocus());
  EXPECT_EQ(Selected(field), "");
  EXPECT_EQ(Caret(field), "3,1");

  host.notes.clear();
  Keys("type:x type:y Left Enter");
  // 2 after every keystroke that changed the text, 451 for Enter, none for a move.
  EXPECT_EQ(host.Codes(), (std::vector<int>{2, 2, 451}));
  host.notes.clear();
  other.Focus();
  T::RunUntilIdle();
  EXPECT_EQ(host.CountOf(2), 1) << "once more on the focus loss";
  EXPECT_EQ(host.CountOf(453), 1);
  Keys("Tab");
  EXPECT_EQ(Rows(other), "") << "Tab is no edit command of a field";
}

TEST_F(LineEditTest, AMaskedFieldShowsStarsAndGivesNothingAway) {
  ZLEdit plain;
  MakeField(field, ZLEdit::kFilterNone, 7, 30);
  MakeField(plain, ZLEdit::kFilterNone, 8, 70);
  field.SetMasked(true);
  field.Focus();
  T::RunUntilIdle();
  field.StartMacro();
  Keys("type:s type:3 type:c");
  EXPECT_EQ(Rows(field), "s3c");
  plain.SetText(ZStr("***"), true);
  T::RunUntilIdle();
  field.HideCaret();
  EXPECT_EQ(TextPixels(field), TextPixels(plain)) << "every character is drawn as a star";
  EXPECT_EQ(Caret(field), "4,1");
  EXPECT_EQ(field.ColumnToX(*field.GetCaption(), 4), plain.ColumnToX(*plain.GetCaption(), 4));

  ASSERT_TRUE(CopyTextToClipboard(&host, ZStr("before")));
  Keys("C+A C+C");
  Keys("C+A C+X");
  ZStr clip;
  ASSERT_TRUE(PasteTextFromClipboard(&host, clip));
  EXPECT_EQ(Utf8(clip), "before") << "Copy and Cut do nothing";
  EXPECT_EQ(Rows(field), "s3c");
  EXPECT_FALSE(field.CanUndo());
  Keys("C+Z");
  EXPECT_EQ(Rows(field), "s3c");
  EXPECT_EQ(field.m_macro.Count(), 0) << "no macro step";

  // The input method's text does not go in.
  T::ImeStart();
  T::ImeCompose(u"ひみつ", 3);
  T::ImeCommit(u"ひみつ");
  T::ImeEnd();
  T::RunUntilIdle();
  EXPECT_EQ(Rows(field), "s3c");

  // Clearing overwrites the bytes where the text was.
  ZStr* text = field.GetCaption();
  const uint8_t* bytes = text->Buffer();
  const int32_t capacity = text->Capacity();
  field.Clear(true);
  ASSERT_EQ(field.GetCaption()->Buffer(), bytes);
  EXPECT_EQ(std::count(bytes, bytes + capacity, uint8_t{0}), capacity);
}
