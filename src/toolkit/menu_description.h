// The menu description language: items separated by ';', fields by the back quote (0x60).
// ParseMenuDescription turns a description into numbered menus of ZMenuItemData records; the
// menu windows (menu.h) lay them out, draw and track them, and the search by command id below
// serves ZMenu::SetItemState and ZMenu::QueryItem.
//
//   item     label[|shortcut] ` id ` field 3 ... ` field 9
//   label    "@<" starts menu <id>, ">" ends its rows, "@>" ends the description,
//            "-" a full separator, "/" a separator from the text column, "{" "}" group marks,
//            "$" a title row (its text after '|'); '&' marks the mnemonic, "&&" shows one '&'
//   fields   options "!dis" "!uv" "!chk" "!chk1" "!chk0" "!rchk" "!rchk1" "!rchk0" "!R"
//            "!close"; every other field is the next positional one: submenu number, help
//            text, icon ("row", "column,row" or "column,row,strip")
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/mixed_string.h"

namespace ZMenuItemFlag {
enum : uint32_t {
  Inert = 0x1,          // "-", "/", "{", "}", "$": never highlighted, never chosen
  Disabled = 0x2,       // "!dis"
  Hidden = 0x4,         // "!uv", and every level mark
  Checked = 0x8,        // "!chk", "!chk1"
  CheckBox = 0x10,      // "!chk", "!chk1", "!chk0"
  RadioChecked = 0x20,  // "!rchk", "!rchk1"
  Radio = 0x40,         // "!rchk", "!rchk1", "!rchk0"
  Title = 0x80,         // "$"
  GroupBegin = 0x100,   // "{" (stored, read by nobody)
  GroupEnd = 0x200,     // "}" (stored, read by nobody)
  HasIcon = 0x400,      // the third positional field
  RightAligned = 0x800, // "!R"
  CloseItem = 0x1000,   // "!close" (stored, no effect)
  LevelMark = 0x8000,   // "@<" and ">", stored with Hidden
};
}  // namespace ZMenuItemFlag

struct ZMenuItemData {
  int32_t height = 0;         // row height in a vertical menu: 21, 8 for "-" and "/", 2 for "}"
  int32_t width = 0;          // cell width in the bar; Layout sets text width + 12
  uint32_t flags = 0;         // ZMenuItemFlag bits
  int16_t commandId = 0;      // WM_COMMAND id; the menu number for a level mark
  int16_t submenu = 0;        // number of the menu that opens from this item, 0 none
  int16_t separatorKind = 0;  // 0 "-", 1 "/"
  uint8_t mnemonic = 0;       // upper-cased, 0 none
  ZStr label;                 // with the mnemonic wrapped in underline markup
  ZStr shortcut;              // text after '|'; a title's text
  ZStr help;                  // status-line text
  int16_t iconColumn = 0;     // 0 and 1 both mean the first column
  int16_t iconRow = 0;
  int16_t iconStrip = 1;

  // Every number 0, the texts empty, icon strip 1.
  void Reset();
  void CopyTo(ZMenuItemData& target) const;
};

using ZMenuItemArray = ZArray<ZMenuItemData>;
// The menus of a description in parse order; a menu is found by the number of its level mark.
using ZMenuList = ZArray<ZMenuItemArray>;

template <>
struct ZElementTraits<ZMenuItemData> {
  static ZMenuItemData* Make() { return new (std::nothrow) ZMenuItemData(); }
  static void Copy(ZMenuItemData* target, const ZMenuItemData* source) { source->CopyTo(*target); }
};

template <>
struct ZElementTraits<ZMenuItemArray> {
  static ZMenuItemArray* Make() { return new (std::nothrow) ZMenuItemArray(); }
  static void Copy(ZMenuItemArray* target, const ZMenuItemArray* source) {
    target->Clear();
    for (int32_t i = 1; i <= source->Count(); ++i) target->Add(source->GetAt(i));
  }
};

// Appends the menus of a description to the list (parsing stops at an empty label, "@>" or an
// item before any "@<", keeping what came before).
void ParseMenuDescription(ZMenuList& menus, const ZStr& description);

// Removes the first '&' of the label; unless it starts "&&" or ends the label, the character
// after it becomes the mnemonic (upper-cased) and is wrapped in the "u+" / "u-" markup. A
// trailing '&' is dropped and gives no mnemonic.
void MarkMnemonic(ZStr& label, uint8_t* mnemonic);

// The mnemonic a character is: the upper case of its low byte (a-z and the Latin-1 small
// letters).
uint8_t MnemonicKeyOf(const ZCodedChar& c);

// 1-based place of the first menu whose level mark carries the number (16-bit compare), 0 when
// none.
int32_t FindMenuByNumber(const ZMenuList& menus, int number);

// The first item with the command id in the menu at a place, depth first: before an item is
// compared, the menu its submenu number (above 1) names is searched. Each menu is entered once,
// so submenus that form a cycle or share a menu end the search. Null when none.
ZMenuItemData* FindMenuItemById(const ZMenuList& menus, int32_t place, int id);
