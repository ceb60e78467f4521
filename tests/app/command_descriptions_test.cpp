// The menu, toolbar, palette and context-menu descriptions in both languages, parsed by the
// toolkit and checked against the command table: ids, options, groups, icons, shortcut texts,
// separators and headings; the English texts as they stand, the Japanese ones translated.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_descriptions.h"
#include "app_test_util.h"
#include "toolkit/file_history.h"
#include "toolkit/menu.h"
#include "toolkit/menu_description.h"
#include "toolkit/toolbar.h"
#include "ui_test_support.h"

namespace {

namespace F = ZMenuItemFlag;
namespace S = ZToolItemState;
using app_test::Readable;
using app_test::UiLanguage;

// "{u+}N{u-}ew" back to "&New".
std::string LabelText(const ZStr& label) {
  // Readable turns the label's mnemonic markers into plain text, so they can be searched for here.
  // The two loops end because neither the "&" nor the erasure puts a marker back.
  std::string s = Readable(label);
  for (size_t at; (at = s.find("{u+}")) != std::string::npos;) s.replace(at, 4, "&");
  for (size_t at; (at = s.find("{u-}")) != std::string::npos;) s.erase(at, 4);
  return s;
}

// One item as the command table writes it; with `texts` false the labels and help texts are
// left out ("?" marks a help text), so that both languages can be compared.
std::string Describe(const ZMenuItemData& item, bool texts) {
  // The kind of item is settled by early returns before anything else, and their order counts: a
  // heading that also carries Inert is still written as a heading, with its "$". An ordinary item
  // falls through and collects its parts in a fixed order. "&New...|Ctrl+N #101 ?Create new chart"
  // becomes "|Ctrl+N #101 ?" when texts is false.
  std::string s;
  const std::string id = item.commandId ? " #" + std::to_string(item.commandId) : "";
  // For a level mark the command id holds the menu's number: "@<2" opens menu 2, and a mark with
  // another label is written as ">" and its number, as in ">0".
  if (item.flags & F::LevelMark) return (LabelText(item.label) == "@<" ? "@<" : ">") + std::to_string(item.commandId);
  // A heading keeps its words in the shortcut field, not in the label, so that field has to be
  // dropped with the other texts when two languages are compared.
  if (item.flags & F::Title) return "$" + (texts ? Readable(item.shortcut) : std::string()) + id;
  if (item.flags & F::Inert) return LabelText(item.label) + id;
  s = texts ? LabelText(item.label) : "";
  // The shortcut text is written whatever `texts` says, so a shortcut that differs between the
  // languages makes the comparison fail.
  if (!item.shortcut.IsEmpty()) s += "|" + Readable(item.shortcut);
  s += id;
  // The number is that of the menu the item opens: "&File #100 >2" leads to the items listed after
  // "@<2".
  if (item.submenu) s += " >" + std::to_string(item.submenu);
  if (item.flags & F::Disabled) s += " !dis";
  // A check box shows its state both ways, !chk1 or !chk0, while a radio item gets a mark just
  // when it is unchecked. A checked radio item therefore reads like a plain one.
  if ((item.flags & F::CheckBox) && (item.flags & F::Checked)) s += " !chk1";
  if ((item.flags & F::CheckBox) && !(item.flags & F::Checked)) s += " !chk0";
  if ((item.flags & F::Radio) && !(item.flags & F::RadioChecked)) s += " !rchk0";
  if (!item.help.IsEmpty()) s += texts ? " ?" + Readable(item.help) : " ?";
  return s;
}

// Flattens the parsed menus into one list in parse order. The level marks stay in as entries, so a
// menu that starts or ends in the wrong place shows up as a difference. Menus and items both count
// from 1.
std::vector<std::string> DescribeMenus(const ZStr& description, bool texts) {
  ZMenuList menus;
  ParseMenuDescription(menus, description);
  std::vector<std::string> out;
  for (int32_t m = 1; m <= menus.Count(); ++m)
    for (int32_t i = 1; i <= menus.GetAt(m)->Count(); ++i) out.push_back(Describe(*menus.GetAt(m)->GetAt(i), texts));
  return out;
}

// The English main menu, item by item.
const std::vector<std::string> kEnglishMenu = {
    "@<1", "&File #100 >2", "&Edit #200 >3", "&Chart #600 >6", "&View #300 >4", "For&mat #400 >5",
    "&Tool #800 >8", "&Help #900 >9", ">0",
    // File
    "@<2", "$Input/Output of chart", "&New...|Ctrl+N #101 ?Create new chart", "&Open...|Ctrl+O #102 ?Load a chart",
    "/", "&Save...|Ctrl+S #103 ?Save the current editing chart", "Save &As... #104 ?Save as defferent filename",
    "&Close #107 ?Close the chart", "-", "$Data exchange", "&Import... #105", "&Export... #106", "-", "$Print",
    "&Preview/Print|Ctrl+P #109", "-", "$Application", "E&xit #22001 ?Exit the program", "- #22050",
    "$Recently Used Files #22051", "File1 #22061", "File2 #22062", "File3 #22063", "File4 #22064",
    "File5 #22065", ">0",
    // Edit
    "@<3", "&Undo|Ctrl+Z #201 !dis", "&Redo #202 !dis", "-", "Cu&t|Ctrl+X #203 !dis", "&Copy|Ctrl+C #204 !dis",
    "&Paste|Ctrl+V #205 !dis", "-", "Clear &All #210", "-", "Crop to selection(&C) #413", ">0",
    // View
    "@<4", "$View magnitude", "x&1 #801 !rchk0", "x&2 #802 !rchk0", "x&4 #803 !rchk0", "x6 #804 !rchk0",
    "x8 #805 !rchk0", "x10 #806 !rchk0", "-", "&Mesh #306 !chk1", "Mar&k #307 !chk1", "Center Mark #310 !chk1",
    "-", "&Real view #308 !chk0", ">0",
    // Format
    "@<5", "$Modification", "Invert vertical(&V) #401 !dis", "Invert horizontal(&H) #402 !dis", "/",
    "Rotate Right 90(&R) #410 !dis", "Rotate Left 90(&L) #412 !dis", "Rotate Right 180(&I) #411 !dis", ">0",
    // Chart
    "@<6", "Information(&I)... #601", "Chart &Size... #602 !dis ?Change a chart size", "Convert Palette... #613",
    "-", "Setup Password... #604 !dis", "Unlock Password... #605", ">0",
    // Tool, Help
    "@<8", "&Option... #981", ">0", "@<9", "Read me #990", "-", "Version... #22002", ">0"};

// Compares with the texts on, so a changed label, mnemonic, help text, id or state fails here, as
// does a different order of items.
TEST(CommandDescriptions, EnglishMenuIsTheCommandTable) {
  UiLanguage english(kUiEnglish);
  EXPECT_EQ(DescribeMenus(MainMenuDescription(), true), kEnglishMenu);
}

// Works in two passes: the text-free English list is edited into what the Japanese menu should
// give and compared as a whole, then the Japanese items are parsed again to look at their words.
TEST(CommandDescriptions, JapaneseMenuHasTheSameCommandsTranslated) {
  // The English structure with the Japanese menu's own: help texts on 601, 604, 605 and 22002,
  // 605 disabled, and the bead-procedure item 612 after its separator.
  std::vector<std::string> expected;
  {
    // The block ends the English language object before the Japanese one is made below; `expected`
    // is declared outside it so that the list outlives it.
    UiLanguage english(kUiEnglish);
    expected = DescribeMenus(MainMenuDescription(), false);
  }
  // Finds an entry by its whole text-free form, which starts with a space because the label is
  // gone. The id makes the entries looked up here distinct, unlike "-", which occurs many times. A
  // missing entry is reported as a failure and index 0 is returned, so the test runs on.
  auto at = [&](const std::string& item) {
    for (size_t i = 0; i < expected.size(); ++i)
      if (expected[i] == item) return i;
    ADD_FAILURE() << item;
    return size_t{0};
  };
  expected[at(" #601")] = " #601 ?";
  expected[at(" #604 !dis")] = " #604 !dis ?";
  expected[at(" #605")] = " #605 !dis ?";
  expected[at(" #22002")] = " #22002 ?";
  // The pair goes in front of 613, giving 601, 602, "-", 612, 613. Each lookup searches the list
  // afresh, so the shift of the later entries does no harm.
  expected.insert(expected.begin() + static_cast<long>(at(" #613")), {"-", " #612 !chk1"});

  UiLanguage japanese(kUiJapanese);
  EXPECT_EQ(DescribeMenus(MainMenuDescription(), false), expected);
  // Every label, heading and help text is Japanese, except the magnifications and the history's
  // placeholders; the shortcut texts are the English ones.
  ZMenuList menus;
  ParseMenuDescription(menus, MainMenuDescription());
  for (int32_t m = 1; m <= menus.Count(); ++m)
    for (int32_t i = 1; i <= menus.GetAt(m)->Count(); ++i) {
      const ZMenuItemData& item = *menus.GetAt(m)->GetAt(i);
      if (item.flags & (F::LevelMark)) continue;
      const std::string text = (item.flags & F::Title) ? Readable(item.shortcut) : LabelText(item.label);
      // Separators have no words to translate. Headings are let through even when they are inert,
      // because their text has been taken from the shortcut field above.
      if ((item.flags & F::Inert) && !(item.flags & F::Title)) continue;
      const bool plain = (item.commandId >= 801 && item.commandId <= 806) ||
                         (item.commandId >= 22061 && item.commandId <= 22065);
      // One byte of 0x80 or more is enough to count as translated, so a Japanese label may still
      // contain a Latin mnemonic. An empty text stays ascii and fails unless its id is one of the
      // plain ones. The comparison works both ways: a magnification with Japanese text fails too.
      bool ascii = true;
      for (unsigned char c : text) ascii = ascii && c < 0x80;
      EXPECT_EQ(ascii, plain) << text;
      if (!item.help.IsEmpty()) {
        // Looks at the first byte alone, so a Japanese help text has to begin with a non-ASCII
        // character.
        EXPECT_GE(static_cast<unsigned char>(Readable(item.help)[0]), 0x80u) << text;
      }
    }
}

// A toolbar button as the table writes it: id, width (0 the default), icon column, row and
// strip, group ("g100") or toggle ("t"), and the tooltip with `texts`.
std::string DescribeButton(const ZButtonItem& b, int defaultWidth, bool texts) {
  // Blank items carry no command: they come out as their label, "/" or "-", or as "sep" when the
  // label is empty.
  if (b.state & S::BlankContent) return LabelText(b.label).empty() ? "sep" : LabelText(b.label);
  std::string s = (texts ? LabelText(b.label) : std::string()) + " #" + std::to_string(b.commandId);
  // The width is taken from the parsed rectangle and written just when it departs from the bar's
  // default, as in "x1 #801 w14".
  const int width = b.rect.right - b.rect.left;
  if (width != defaultWidth) s += " w" + std::to_string(width);
  s += " i" + std::to_string(b.iconColumn) + "," + std::to_string(b.iconRow) + "," + std::to_string(b.iconStrip);
  if (b.state & S::RadioGroup) s += " g" + std::to_string(b.radioGroup);
  if (b.state & S::Toggle) s += " t";
  if (texts && !b.tooltip.IsEmpty()) s += " ?" + Readable(b.tooltip);
  if (!texts && !b.tooltip.IsEmpty()) s += " ?";
  return s;
}

// The bar is parsed without being created as a window. Its default width is read after parsing,
// when the buttons are described. Buttons count from 1.
std::vector<std::string> DescribeBar(const ZStr& description, bool texts) {
  ZToolBar bar;
  bar.ParseDescription(description);
  std::vector<std::string> out;
  for (int i = 1; i <= bar.ButtonCount(); ++i) out.push_back(DescribeButton(*bar.ItemAt(i), bar.m_defaultWidth, texts));
  return out;
}

// Holds the function and not its result, because the description has to be asked for again under
// each language.
struct BarCase {
  const char* name;
  ZStr (*description)();
  std::vector<std::string> english;
};

TEST(CommandDescriptions, ToolbarsAndPalettesInBothLanguages) {
  // Icons "a,r,s" name image column 2a - 1; a plain "r" names row r of strip 1.
  const BarCase cases[] = {
      {"main toolbar",
       MainToolbarDescription,
       {"New #101 i0,1,1 ?New chart", "Open #102 i0,4,1 ?Open a file", "Save #103 i0,7,1 ?Save the file", "/",
        "Print #109 i0,27,1 ?Preview/Print", "/", "Cut #203 i1,15,2 ?Cut", "Copy #204 i1,16,2 ?Copy",
        "Paste #205 i1,17,2 ?Paste", "/", "Undo #201 i1,13,2 ?Undo", "Redo #202 i1,14,2 ?Redo", "-",
        "x1 #801 w14 i1,8,2 g800 ?View size x1", "x2 #802 w14 i1,8,2 g800 ?View size x2",
        "x4 #803 w14 i1,9,2 g800 ?View size x4", "x6 #804 w16 i1,9,2 g800 ?View size x6",
        "x8 #805 w16 i1,10,2 g800 ?View size x8", "x10 #806 w18 i1,11,2 g800 ?View size x10", "/",
        "mark #307 i1,1,2 t ?Show Mark", "mesh #306 i1,2,2 t ?Show Mesh", "/", "real5 #308 i1,3,2 t ?Real View"}},
      {"tool palette",
       ToolPaletteDescription,
       {"Select #110 i0,8,1 g100 ?Reginal selection", "Drag #121 i0,25,1 g100", "Pick #120 i0,18,1 g100 ?pick color",
        "Eraser #115 i0,20,1 g100 ?Eraser", "Pencil #111 i0,9,1 g100 ?set pixel", "Brush #114 i0,19,1 g100 ?Bursh",
        "Fill #116 i0,21,1 g100 ?Floodfill", "Line #112 i0,10,1 g100 ?Line", "BoxFill #113 i0,11,1 g100 ?Box Fill",
        "Frame #117 i0,22,1 g100 ?Frame", "EllipseFill #118 i0,24,1 g100 ?Ellipse Fill",
        "Ellipse #119 i0,23,1 g100 ?Ellipse"}},
      {"back-stitch palette",
       LinePaletteDescription,
       {"Select #141 i0,14,1 g140 ?Selection of Back Stitch", "Drag #121 i0,25,1 g140",
        "V-Line #142 i0,15,1 g140 ?Back Stitch", "-", "Stamp #144 i0,26,1 t ?Stamp"}},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> shape;
    {
      // The full texts are checked in English, and the text-free form is kept in `shape` for the
      // Japanese bar to match in ids, widths, icons, groups, toggles and in which buttons have a
      // tooltip.
      UiLanguage english(kUiEnglish);
      EXPECT_EQ(DescribeBar(c.description(), true), c.english);
      shape = DescribeBar(c.description(), false);
    }
    UiLanguage japanese(kUiJapanese);
    EXPECT_EQ(DescribeBar(c.description(), false), shape);
    ZToolBar bar;
    bar.ParseDescription(c.description());
    for (int i = 1; i <= bar.ButtonCount(); ++i) {
      const ZButtonItem& b = *bar.ItemAt(i);
      // Blank items and buttons without a tooltip, such as Drag #121, are passed over; this also
      // keeps the [0] below from reading an empty string.
      if ((b.state & S::BlankContent) || b.tooltip.IsEmpty()) continue;
      EXPECT_GE(static_cast<unsigned char>(Readable(b.tooltip)[0]), 0x80u) << b.commandId;
    }
  }
}

TEST(CommandDescriptions, ContextMenus) {
  {
    UiLanguage english(kUiEnglish);
    // Menu 1 runs into menu 2 without its ">".
    EXPECT_EQ(DescribeMenus(ChartViewMenuDescription(), true),
              (std::vector<std::string>{"@<1", "Paste #205", "@<2", "Cut #203", "Copy #204", "-", "Flip vertical #401",
                                        "Flip horizontal #402", "/", "Rotate Right 90 #410", "Rotate Left 90 #412",
                                        "Rotate Right 180 #411", ">0", "@<3", "Paste #215", ">0", "@<4", "Cut #203",
                                        "Copy #204", "-", "Select the Color #721", "Change Color #720", ">0"}));
    EXPECT_EQ(DescribeMenus(ColourListMenuDescription(), true),
              (std::vector<std::string>{"@<1", "Change Mark #701", "Change Color #702", "-", "LinePattern #703", "-",
                                        "Delete #706", ">0"}));
  }
  // For the context menus the Japanese side is compared in structure alone: ids, separators,
  // states and level marks. Whether the labels are translated is not checked here.
  std::vector<std::string> chart, list;
  {
    UiLanguage english(kUiEnglish);
    chart = DescribeMenus(ChartViewMenuDescription(), false);
    list = DescribeMenus(ColourListMenuDescription(), false);
  }
  UiLanguage japanese(kUiJapanese);
  EXPECT_EQ(DescribeMenus(ChartViewMenuDescription(), false), chart);
  EXPECT_EQ(DescribeMenus(ColourListMenuDescription(), false), list);
}

class FileMenuHistory : public ui_test::UiTest {};

// Follows the history's part of the File menu from empty to overfull and checks which items are
// shown and what their labels say.
TEST_F(FileMenuHistory, ShowsOnlyTheListedFiles) {
  UiLanguage english(kUiEnglish);
  ZMenu menu;
  menu.ParseDescription(MainMenuDescription());
  ZFileHistory history;
  // The history works on the menu through this pointer, so the menu is declared first and is
  // destroyed last.
  history.menu = &menu;
  history.maxCount = 5;
  history.paths.ResetCapacity(5);
  history.Clear();
  // Gives one digit for each id: the separator 22050, the heading 22051, then the five file
  // entries.
  auto shown = [&] {
    std::string s;
    for (int id : {22050, 22051, 22061, 22062, 22063, 22064, 22065}) s += std::to_string(menu.QueryItem(1, 3, id, nullptr));
    return s;
  };
  // Empty: the separator and the heading go with the five entries.
  EXPECT_EQ(shown(), "0000000");
  // Six paths go into a history of five, so the oldest, /c/1.tvcht, drops out. The newest comes
  // first: entry 1 is file 6 and entry 5 is file 2.
  for (const char* p : {"/c/1.tvcht", "/c/2.tvcht", "/c/3.tvcht", "/c/4.tvcht", "/c/5.tvcht", "/c/6.tvcht"})
    history.AddPath(app_test::Str(p));
  EXPECT_EQ(shown(), "1111111");
  ZStr label;
  // With 10 in place of the 3 used above, QueryItem fills in the label. The placeholder "File1"
  // has given way to the entry's number as mnemonic, followed by the path.
  menu.QueryItem(1, 10, 22061, &label);
  EXPECT_EQ(Readable(label), "{u+}1{u-} /c/6.tvcht");
  menu.QueryItem(1, 10, 22065, &label);
  EXPECT_EQ(Readable(label), "{u+}5{u-} /c/2.tvcht");
  history.Clear();
}

}  // namespace
