// The placement pass of the dialog layout language, without windows: texts and the controls
// they place (kind, id, rectangle, group), the body, the dialog's own statements, the spacing
// of each kind, edits and bars, headers and colours, and the texts that end early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/charset.h"
#include "toolkit/dialog_layout_plan.h"
#include "toolkit_test_util.h"
#include "ui_test_support.h"

using toolkit_test::Readable;
using toolkit_test::Str;

namespace {

const char* KindName(ZLayoutKind kind) {
  switch (kind) {
    case ZLayoutKind::kLabel: return "LABEL";
    case ZLayoutKind::kText: return "TEXT";
    case ZLayoutKind::kHeader: return "HEADER";
    case ZLayoutKind::kButton: return "BUTTON";
    case ZLayoutKind::kCheckBox: return "CHECKBOX";
    case ZLayoutKind::kRadioButton: return "RADIO";
    case ZLayoutKind::kSpinEdit: return "SPIN";
    case ZLayoutKind::kLineEdit: return "EDIT";
    case ZLayoutKind::kScrollBar: return "SCBAR";
  }
  return "?";
}

std::string RectText(const ZRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// "KIND id left,top-right,bottom" and " g<n>" for a grouped control.
std::string Describe(const ZLayoutItem& item) {
  std::string s = std::string(KindName(item.kind)) + " " + std::to_string(item.id) + " " + RectText(item.rect);
  if (item.group) s += " g" + std::to_string(item.group);
  return s;
}

// Six pixels a character: what the dialog would measure, made predictable.
ZLayoutPlan Plan(const char* text) {
  ZLayoutPlan plan;
  PlanDialogLayout(Str(text), [](const ZStr& s) { return 6 * s.CharCount(); }, &plan);
  return plan;
}

std::vector<std::string> Items(const ZLayoutPlan& plan) {
  std::vector<std::string> out;
  for (const ZLayoutItem& item : plan.items) out.push_back(Describe(item));
  return out;
}

using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  const char* text;
  Lines items;
  const char* body;
};

class LayoutPlanTest : public ui_test::UiTest {};

}  // namespace

TEST_F(LayoutPlanTest, TextsPlaceTheirControls) {
  const Case cases[] = {
      // The label ends at the tab column, the button starts 10 pixels right of it.
      {"label then button", "@BODY;LABEL`Name:;BUTTON`Set`101;",
       {"LABEL 0 70,37-120,62", "BUTTON 101 130,37-168,62"}, "9,36-179,63"},
      // Without the final ';' the last statement still runs.
      {"no final semicolon", "TEXT`A`1;TEXT`B`2", {"TEXT 1 20,37-36,62", "TEXT 2 41,37-57,62"}, "9,36-63,63"},
      {"empty statement ends", "TEXT`A`1;;TEXT`B`2;", {"TEXT 1 20,37-36,62"}, "9,36-42,63"},
      {"unknown keyword", "TEXT`A`1;FOO`wide text`9`80;TEXT`B`2;", {"TEXT 1 20,37-36,62", "TEXT 2 41,37-57,62"},
       "9,36-63,63"},
      {"keywords are case-sensitive", "text`A`1;TEXT`B`2;", {"TEXT 2 20,37-36,62"}, "9,36-42,63"},
      {"next line after three", "BUTTON`A`1;BUTTON`B`2;BUTTON`C`3;@BR;BUTTON`D`4;",
       {"BUTTON 1 20,37-46,62", "BUTTON 2 56,37-82,62", "BUTTON 3 92,37-118,62", "BUTTON 4 20,67-46,92"},
       "9,36-129,93"},
      {"narrow line", "TEXT`A`1;@BR2;TEXT`B`2;", {"TEXT 1 20,37-36,62", "TEXT 2 20,63-36,88"}, "9,36-42,89"},
      {"empty label only moves x", "LABEL;TEXT`A`1;", {"TEXT 1 130,37-146,62"}, "9,36-152,63"},
      {"tab column set", "@SETTAB`200;LABEL`Ab;CHECKBOX`C`7`0`R;",
       {"LABEL 0 168,37-200,62", "CHECKBOX 7 164,37-200,62"}, "9,36-211,63"},
      {"width given", "BUTTON`Go`5`60;", {"BUTTON 5 20,37-100,62"}, "9,36-111,63"},
      {"gaps and columns", "-`3;TEXT`A`1;TAB;TEXT`B`2;COL;TEXT`C`3;<;TEXT`D`4;",
       {"TEXT 1 50,37-66,62", "TEXT 2 120,37-136,62", "TEXT 3 130,37-146,62", "TEXT 4 20,37-36,62"},
       "9,36-152,63"},
      {"header at the left", "TEXT`Before`1;HEADER`Title`5;", {"TEXT 1 20,37-66,62", "HEADER 5 10,37-50,62"},
       "9,36-72,63"},
      {"group of radio buttons", "{`900;RADIOBUTTON`A`10;RADIOBUTTON`B`11;}`11;RADIOBUTTON`C`12;",
       {"RADIO 10 20,37-56,62 g1", "RADIO 11 66,37-102,62 g1", "RADIO 12 112,37-148,62"}, "9,36-159,63"},
      {"a label joins an open group", "{`1;LABEL`L:;RADIOBUTTON`A`10;",
       {"LABEL 0 88,37-120,62 g1", "RADIO 10 130,37-166,62 g1"}, "9,36-177,63"},
      {"bar", "SCBAR`0,100,30`200`100;", {"SCBAR 200 20,43-139,56"}, "9,36-151,63"},
  };
  for (const Case& c : cases) {
    const ZLayoutPlan plan = Plan(c.text);
    EXPECT_EQ(Items(plan), c.items) << c.name;
    EXPECT_EQ(RectText(plan.body), c.body) << c.name;
  }
}

TEST_F(LayoutPlanTest, EditsTakeKindTypeAndNumbers) {
  const ZLayoutPlan plan = Plan("EDIT`S,R,1.5,0,10`120`50;EDIT`S,I,8,1,2000`121;EDIT``150`300;"
                                "EDIT`E,I`151`40;EDIT`E,R,1,2,3,4,5`152`40;");
  ASSERT_EQ(plan.items.size(), 5u);
  const ZLayoutItem& real = plan.items[0];
  EXPECT_EQ(real.kind, ZLayoutKind::kSpinEdit);
  EXPECT_EQ(real.numberKind, 4);
  EXPECT_DOUBLE_EQ(real.value, 1.5);
  EXPECT_DOUBLE_EQ(real.minimum, 0);
  EXPECT_DOUBLE_EQ(real.maximum, 10);
  EXPECT_EQ(real.width, 60);
  const ZLayoutItem& integer = plan.items[1];
  EXPECT_EQ(integer.kind, ZLayoutKind::kSpinEdit);
  EXPECT_EQ(integer.numberKind, 2);
  EXPECT_DOUBLE_EQ(integer.maximum, 2000);
  // No width: the spec text measured ("S,I,8,1,2000", 12 characters) and 10 more.
  EXPECT_EQ(integer.width, 82);
  const ZLayoutItem& plain = plan.items[2];
  EXPECT_EQ(plain.kind, ZLayoutKind::kLineEdit);
  EXPECT_EQ(plain.filter, 0);
  EXPECT_EQ(plain.rect.right - plain.rect.left + 1, 310);
  EXPECT_EQ(plain.rect.left, plan.items[1].rect.right + 11);
  EXPECT_EQ(plan.items[3].filter, 2);
  EXPECT_EQ(plan.items[4].filter, 4);
  // Every edit stands on the baseline like the labels beside it.
  for (const ZLayoutItem& item : plan.items) {
    EXPECT_LT(item.rect.top, 55);
    EXPECT_GT(item.rect.bottom, 55);
    EXPECT_EQ(item.rect.top, plan.items[0].rect.top);
  }
  EXPECT_EQ(plan.items[0].rect.left, 20);
}

TEST_F(LayoutPlanTest, BarReadsItsThreeNumbers) {
  const ZLayoutPlan plan = Plan("SCBAR`-5,25,7,99`3;");
  ASSERT_EQ(plan.items.size(), 1u);
  EXPECT_EQ(plan.items[0].barMinimum, -5);
  EXPECT_EQ(plan.items[0].barMaximum, 25);
  EXPECT_EQ(plan.items[0].barPosition, 7);
  EXPECT_TRUE(plan.items[0].focusable);
}

TEST_F(LayoutPlanTest, HeaderAndTextColours) {
  const ZLayoutPlan plan = Plan("HEADER`Title`5;TEXT`X`FF8000;TEXT`Y`130;TEXT`Z`12345g;TEXT`W`a0B0c0;");
  ASSERT_EQ(plan.items.size(), 5u);
  EXPECT_EQ(Readable(plan.items[0].caption), "{b+u+H014}Title");
  EXPECT_FALSE(plan.items[0].hasColour);
  // Six hexadecimal digits are a colour; the id is still read as a number (a letter first: 0).
  EXPECT_TRUE(plan.items[1].hasColour);
  EXPECT_EQ(plan.items[1].colour, RGB(0xFF, 0x80, 0x00));
  EXPECT_EQ(plan.items[1].id, 0);
  // A decimal id tints nothing.
  EXPECT_FALSE(plan.items[2].hasColour);
  EXPECT_EQ(plan.items[2].id, 130);
  EXPECT_FALSE(plan.items[3].hasColour);
  EXPECT_EQ(plan.items[3].id, 12345);
  EXPECT_TRUE(plan.items[4].hasColour);
  EXPECT_EQ(plan.items[4].colour, RGB(0xA0, 0xB0, 0xC0));
}

TEST_F(LayoutPlanTest, DialogStatements) {
  ZLayoutPlan plan = Plan("@TITLE`Options;@TABORDER`101,102;@FIRST`150;{`903;RADIOBUTTON`A`130;"
                          "RADIOBUTTON`B`131;}`131;{`904;{`905;}`0;");
  EXPECT_EQ(Readable(plan.title), "Options");
  EXPECT_EQ(Readable(plan.tabOrder), "101,102");
  EXPECT_EQ(plan.firstFocus, 150);
  EXPECT_TRUE(plan.type.IsEmpty());
  ASSERT_EQ(plan.groups.size(), 3u);
  EXPECT_EQ(plan.groups[0].id, 903);
  EXPECT_EQ(plan.groups[0].checkedId, 131);
  // A group still open is replaced by the next one; "}" with 0 checks nothing.
  EXPECT_EQ(plan.groups[1].checkedId, 0);
  EXPECT_EQ(plan.groups[2].id, 905);
  EXPECT_EQ(plan.groups[2].checkedId, 0);
  EXPECT_EQ(RectText(plan.body), "9,36-113,63");
  // Dialog statements move nothing: the body is the start position's.
  plan = Plan("@TYPE`OKCANCEL;@TITLE`A long title;@FIRST`5;{`1;}`0;");
  EXPECT_EQ(Readable(plan.type), "OKCANCEL");
  EXPECT_EQ(RectText(plan.body), "9,36-21,63");
  plan = Plan("");
  EXPECT_TRUE(plan.items.empty());
  EXPECT_EQ(RectText(plan.body), "9,36-1,63");
}
