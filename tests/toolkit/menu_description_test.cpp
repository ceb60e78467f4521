// The menu description language: items, fields, options, mnemonics, where parsing stops, and
// the depth-first search by command id.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/menu_description.h"
#include "toolkit_test_util.h"

using namespace toolkit_test;
namespace F = ZMenuItemFlag;

namespace {

// One description with one menu (number 1) and the item under test as its second item.
struct ItemCase {
  const char* item;
  const char* label;
  const char* shortcut;
  const char* help;
  uint32_t flags;
  int id, submenu, mnemonic, height, width;
  int iconColumn, iconRow, iconStrip;
};

const ItemCase kItems[] = {
    {"&New...|Ctrl+N`101``Create new chart", "{u+}N{u-}ew...", "Ctrl+N", "Create new chart", 0, 101, 0, 'N', 21, 0, 0, 0, 1},
    {"$|Input/Output of chart", "$", "Input/Output of chart", "", F::Title | F::Inert, 0, 0, 0, 21, 0, 0, 0, 1},
    {"Invert vertical(&V)`401`!dis", "Invert vertical({u+}V{u-})", "", "", F::Disabled, 401, 0, 'V', 21, 0, 0, 0, 1},
    {"&&Save`103", "&Save", "", "", 0, 103, 0, 0, 21, 0, 0, 0, 1},
    {"A&b&c`1", "A{u+}b{u-}&c", "", "", 0, 1, 0, 'B', 21, 0, 0, 0, 1},
    // A trailing '&' is dropped and marks nothing.
    {"Save&`1", "Save", "", "", 0, 1, 0, 0, 21, 0, 0, 0, 1},
    {"&file`1", "{u+}f{u-}ile", "", "", 0, 1, 0, 'F', 21, 0, 0, 0, 1},
    {"\xC3\xA9t&\xC3\xA9`1", "\xC3\xA9t{u+}\xC3\xA9{u-}", "", "", 0, 1, 0, 0xC9, 21, 0, 0, 0, 1},
    {"X`5`!chk0`7`help`3,4", "X", "", "help", F::CheckBox | F::HasIcon, 5, 7, 0, 21, 0, 3, 4, 1},
    {"X`5``text", "X", "", "text", 0, 5, 0, 0, 21, 0, 0, 0, 1},
    {"X`5`!dis`7`text", "X", "", "text", F::Disabled, 5, 7, 0, 21, 0, 0, 0, 1},
    {"X`5```9", "X", "", "", F::HasIcon, 5, 0, 0, 21, 0, 0, 9, 1},
    {"X`5```2,3,2", "X", "", "", F::HasIcon, 5, 0, 0, 21, 0, 2, 3, 2},
    {"X`5```1,2,3,4", "X", "", "", F::HasIcon, 5, 0, 0, 21, 0, 0, 0, 1},
    {"X`5`!chk`!rchk0`!uv`!R`!close", "X", "", "", F::Checked | F::CheckBox | F::Radio | F::Hidden | F::RightAligned | F::CloseItem, 5, 0, 0, 21, 0, 0, 0, 1},
    {"X`5`!chk1`!rchk1", "X", "", "", F::Checked | F::CheckBox | F::RadioChecked | F::Radio, 5, 0, 0, 21, 0, 0, 0, 1},
    // Options are matched exactly (these are the submenu, help and icon fields), and fields
    // after the ninth are not read.
    {"X`5`!DIS` !dis`a`b`c`d`e`!dis", "X", "", " !dis", F::HasIcon, 5, 0, 0, 21, 0, 0, 0, 1},
    {"-`22050", "-", "", "", F::Inert, 22050, 0, 0, 8, 8, 0, 0, 1},
    {"/", "/", "", "", F::Inert, 0, 0, 0, 8, 7, 0, 0, 1},
    {"{", "{", "", "", F::GroupBegin | F::Inert, 0, 0, 0, 21, 0, 0, 0, 1},
    {"}", "}", "", "", F::GroupEnd | F::Inert, 0, 0, 0, 2, 2, 0, 0, 1},
    {"Go`abc", "Go", "", "", 0, 0, 0, 0, 21, 0, 0, 0, 1},
    {"Go` -12x", "Go", "", "", 0, -12, 0, 0, 21, 0, 0, 0, 1},
    {"Go`70000", "Go", "", "", 0, 70000 - 65536, 0, 0, 21, 0, 0, 0, 1},
};

TEST(MenuDescription, ItemFieldsOptionsAndMnemonics) {
  for (const ItemCase& c : kItems) {
    SCOPED_TRACE(c.item);
    ZMenuList menus;
    ParseMenuDescription(menus, Str((std::string("@<`1;") + c.item + ";>").c_str()));
    ASSERT_EQ(menus.Count(), 1);
    const ZMenuItemArray* menu = menus.GetAt(1);
    ASSERT_EQ(menu->Count(), 3);
    const ZMenuItemData& item = *menu->GetAt(2);
    EXPECT_EQ(Readable(item.label), c.label);
    EXPECT_EQ(Readable(item.shortcut), c.shortcut);
    EXPECT_EQ(Readable(item.help), c.help);
    EXPECT_EQ(item.flags, c.flags);
    EXPECT_EQ(item.commandId, c.id);
    EXPECT_EQ(item.submenu, c.submenu);
    EXPECT_EQ(item.mnemonic, c.mnemonic);
    EXPECT_EQ(item.height, c.height);
    EXPECT_EQ(item.width, c.width);
    EXPECT_EQ(item.iconColumn, c.iconColumn);
    EXPECT_EQ(item.iconRow, c.iconRow);
    EXPECT_EQ(item.iconStrip, c.iconStrip);
  }
}

// Description -> the menus as "number:items" joined by spaces.
struct StopCase {
  const char* description;
  const char* menus;
};

std::string MenuShape(const ZMenuList& menus) {
  std::string shape;
  for (int32_t p = 1; p <= menus.Count(); ++p) {
    const ZMenuItemArray* m = menus.GetAt(p);
    if (!shape.empty()) shape += ' ';
    shape += std::to_string(m->GetAt(1)->commandId) + ":" + std::to_string(m->Count());
  }
  return shape;
}

TEST(MenuDescription, WhereParsingStops) {
  const StopCase cases[] = {
      {"@<`1;Cut`22012;Copy`22013;Paste`22014;Delete`22017;>;", "1:6"},
      // An empty piece ends the description; so does an item before the first "@<".
      {"@<`1;A`1;;B`2;>", "1:2"},
      {"A`1;@<`1;B`2;>", ""},
      {"-;@<`1;B`2;>", ""},
      {"@<`1;A`1;@>;B`2", "1:2"},
      {"", ""},
      // A menu written without its closing ">" ends where the next begins.
      {"@<`1;Paste`205;@<`2;Cut`203;>;@>", "1:2 2:3"},
      {"@<`4;A`1;>;@<`9;B`2;>;@>", "4:3 9:3"},
  };
  for (const StopCase& c : cases) {
    ZMenuList menus;
    ParseMenuDescription(menus, Str(c.description));
    EXPECT_EQ(MenuShape(menus), c.menus) << c.description;
  }
}

TEST(MenuDescription, LevelMarksCarryTheMenuNumberAndHide) {
  ZMenuList menus;
  ParseMenuDescription(menus, Str("@<`3;A`1;>"));
  const ZMenuItemArray* menu = menus.GetAt(1);
  EXPECT_EQ(menu->GetAt(1)->flags, 0x8004u);
  EXPECT_EQ(menu->GetAt(1)->commandId, 3);
  EXPECT_EQ(menu->GetAt(3)->flags, 0x8004u);
  EXPECT_EQ(FindMenuByNumber(menus, 3), 1);
  EXPECT_EQ(FindMenuByNumber(menus, 4), 0);
}

TEST(MenuDescription, ASecondParseAppendsAndLookupsFindTheFirst) {
  ZMenuList menus;
  const ZStr text = Str("@<`1;File`100`2;>;@<`2;Open`102;>;@>");
  ParseMenuDescription(menus, text);
  ParseMenuDescription(menus, text);
  EXPECT_EQ(MenuShape(menus), "1:3 2:3 1:3 2:3");
  EXPECT_EQ(FindMenuByNumber(menus, 2), 2);
  EXPECT_EQ(FindMenuItemById(menus, 1, 102), menus.GetAt(2)->GetAt(2));
}

TEST(MenuDescription, TheSearchIsDepthFirstInItemOrder) {
  ZMenuList menus;
  // Id 7 is in the submenu of the bar's first item and again as the bar's third item.
  ParseMenuDescription(menus, Str("@<`1;File`100`2;Two`7;Seven`7;>;@<`2;Deep`300`3;>;@<`3;Item`7;>"));
  EXPECT_EQ(FindMenuItemById(menus, 1, 7), menus.GetAt(3)->GetAt(2));
  // The item that opens a submenu is compared after its submenu.
  EXPECT_EQ(FindMenuItemById(menus, 1, 100), menus.GetAt(1)->GetAt(2));
  EXPECT_EQ(FindMenuItemById(menus, 1, 300), menus.GetAt(2)->GetAt(2));
  EXPECT_EQ(FindMenuItemById(menus, 1, 999), nullptr);
  EXPECT_EQ(FindMenuItemById(menus, 0, 7), nullptr);
  EXPECT_EQ(FindMenuItemById(menus, 4, 7), nullptr);
}

TEST(MenuDescription, SubmenusInACycleEndTheSearch) {
  const char* cycles[] = {
      "@<`1;A`10`2;>;@<`2;B`20`3;>;@<`3;C`30`2;>",  // 2 -> 3 -> 2
      "@<`1;A`10`1;>",                                 // a menu that names itself
      "@<`1;A`10`2;B`11`2;>;@<`2;C`20`2;D`21`1;>",   // shared and self-naming
  };
  for (const char* text : cycles) {
    ZMenuList menus;
    ParseMenuDescription(menus, Str(text));
    EXPECT_EQ(FindMenuItemById(menus, 1, 99), nullptr) << text;
    EXPECT_NE(FindMenuItemById(menus, 1, 10), nullptr) << text;
  }
  // A long chain is searched without running out of stack.
  std::string chain;
  // (Item ids differ from the menu numbers, whose level marks the search would meet first.)
  for (int n = 1; n <= 12000; ++n)
    chain += "@<`" + std::to_string(n) + ";X`" + std::to_string(20000 + n) + "`" + std::to_string(n + 1) + ";>;";
  ZMenuList menus;
  ParseMenuDescription(menus, Str(chain.c_str()));
  ASSERT_EQ(menus.Count(), 12000);
  EXPECT_EQ(FindMenuItemById(menus, 1, 31999), menus.GetAt(11999)->GetAt(2));
}

TEST(MenuDescription, MarkMnemonicOnItsOwn) {
  struct Case {
    const char* in;
    const char* out;
    int mnemonic;
  } cases[] = {{"&1 C:/a.tvcht", "{u+}1{u-} C:/a.tvcht", '1'}, {"&", "", 0}, {"a&&", "a&", 0}, {"plain", "plain", 0}};
  for (const Case& c : cases) {
    ZStr label = Str(c.in);
    uint8_t m = 99;
    MarkMnemonic(label, &m);
    EXPECT_EQ(Readable(label), c.out) << c.in;
    EXPECT_EQ(m, c.mnemonic) << c.in;
  }
}

}  // namespace
