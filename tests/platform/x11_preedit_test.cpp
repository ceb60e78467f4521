// The input method's pre-edit as the program sees it: ranges replaced, the caret moved, and the
// caret counted in UTF-16 units when characters outside the BMP are in the text.
#include <gtest/gtest.h>

#include "platform/display/x11/input_method.h"

using tavelo::platform::display::x11::Preedit;

namespace {

TEST(X11Preedit, DrawCaretAndUtf16Cursor) {
  Preedit p;
  int cursor = -1;
  p.Draw(0, 0, U"かな", 2);
  EXPECT_EQ(p.Text(&cursor), u"かな");
  EXPECT_EQ(cursor, 2);
  p.Draw(1, 1, U"𠀋じ", 3);  // replace the second character; U+2000B is two UTF-16 units
  EXPECT_EQ(p.Text(&cursor), u"か𠀋じ");
  EXPECT_EQ(cursor, 4);
  p.MoveCaret(XIMBackwardChar, 0);
  p.Text(&cursor);
  EXPECT_EQ(cursor, 3);
  p.MoveCaret(XIMLineStart, 0);
  p.Text(&cursor);
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(p.MoveCaret(XIMAbsolutePosition, 99), 3) << "clamped to the text";
  // Ranges past the end, negative starts and deletions without text are clamped, not trusted.
  p.Draw(2, 50, U"", -4);
  EXPECT_EQ(p.Text(&cursor), u"か𠀋");
  EXPECT_EQ(cursor, 0);
  p.Draw(-3, 1, U"カ", 9);
  EXPECT_EQ(p.Text(&cursor), u"カ𠀋");
  EXPECT_EQ(cursor, 3);
  p.Clear();
  EXPECT_EQ(p.Text(&cursor), u"");
  EXPECT_EQ(cursor, 0);
}

}  // namespace
