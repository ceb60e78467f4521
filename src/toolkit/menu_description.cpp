/*
 * Turns menu description text into numbered menus of item records and finds records again by menu
 * number or command id. ParseMenuDescription cuts the text into items and fields, picks the item's
 * kind from its first field, then lets MarkMnemonic and ReadFields complete the record before
 * adding it to the current menu. Both searches rely on the parser storing a menu's "@<" mark as
 * its first record. The only state kept between calls is the caller's list, whose places and item
 * indexes start at 1.
 */
#include "toolkit/menu_description.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/description_text.h"

namespace F = ZMenuItemFlag;

void ZMenuItemData::Reset() {
  height = width = 0;
  flags = 0;
  commandId = submenu = separatorKind = 0;
  mnemonic = 0;
  label.Clear();
  shortcut.Clear();
  help.Clear();
  iconColumn = iconRow = 0;
  iconStrip = 1;
}

void ZMenuItemData::CopyTo(ZMenuItemData& target) const {
  if (&target == this) return;
  target = *this;
}

namespace {

struct Option {
  const char* keyword;
  uint32_t bits;
};
// A checkable row needs two facts: "!chk0" sets CheckBox without Checked, a box that is currently
// off, while "!chk" and "!chk1" set both.
constexpr Option kOptions[] = {
    {"!dis", F::Disabled},   {"!uv", F::Hidden},
    {"!chk", F::Checked | F::CheckBox},          {"!chk1", F::Checked | F::CheckBox},
    {"!chk0", F::CheckBox},  {"!rchk", F::RadioChecked | F::Radio},
    {"!rchk1", F::RadioChecked | F::Radio},      {"!rchk0", F::Radio},
    {"!R", F::RightAligned}, {"!close", F::CloseItem},
};

// "column,row,strip" in its three forms; more than three parts set nothing.
void ReadIcon(ZDescChars field, ZMenuItemData& item) {
  // The flag is set before the parts are counted. "5" gives column 0, row 5; "2,5" gives column 2,
  // row 5; "2,5,3" also selects strip 3, which otherwise stays 1 from Reset.
  item.flags |= F::HasIcon;
  const std::vector<ZDescChars> parts = SplitDescription(field, ',');
  if (parts.size() == 1) {
    item.iconColumn = 0;
    item.iconRow = static_cast<int16_t>(DescriptionNumber(parts[0]));
  } else if (parts.size() == 2 || parts.size() == 3) {
    item.iconColumn = static_cast<int16_t>(DescriptionNumber(parts[0]));
    item.iconRow = static_cast<int16_t>(DescriptionNumber(parts[1]));
    if (parts.size() == 3) item.iconStrip = static_cast<int16_t>(DescriptionNumber(parts[2]));
  }
}

// Fields 3 to 9: options by keyword, the rest positional.
void ReadFields(const std::vector<ZDescChars>& fields, ZMenuItemData& item) {
  int positional = 0;
  // Fields 0 and 1 hold the label and the id, already read by the parser.
  for (size_t f = 2; f < fields.size() && f < 9; ++f) {
    bool option = false;
    for (const Option& o : kOptions)
      if (DescriptionIs(fields[f], o.keyword)) {
        item.flags |= o.bits;
        option = true;
        break;
      }
    // An option takes no position, so options may stand anywhere: "!chk", "12", "!dis", "Save it"
    // gives submenu 12 and that help text. A field matching no keyword does use up a position.
    if (option) continue;
    switch (++positional) {
      case 1: item.submenu = static_cast<int16_t>(DescriptionNumber(fields[f])); break;
      case 2: item.help = DescriptionText(fields[f]); break;
      case 3: ReadIcon(fields[f], item); break;
      default: break;
    }
  }
}

}  // namespace

uint8_t MnemonicKeyOf(const ZCodedChar& c) {
  auto byte = static_cast<uint8_t>(UnpackUnit(c.value, c.code) & 0xFF);
  // Latin-1 small letters lie 0x20 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the
  // division sign and 0xFF has no capital in Latin-1, so both stay as they are.
  if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) byte -= 0x20;
  return byte;
}

// Positions are 1-based. "Sa&ve" has the '&' at 3: "Sa" is copied, 'v' is wrapped in markup and
// gives mnemonic 'V', then "e" follows. "A&&B" becomes "A&B" without a mnemonic. Later '&'
// characters stay as text.
void MarkMnemonic(ZStr& label, uint8_t* mnemonic) {
  if (mnemonic) *mnemonic = 0;
  const int32_t amp = label.FindChar('&', kCodeAnsi);
  if (amp == 0) return;
  const int32_t count = label.CharCount();
  ZStr out;
  if (amp > 1) out.StoreRange(label.Mid(1, amp - 1), 1);
  // The zero character stands in when '&' is last, so nothing is read past the end.
  const ZCodedChar next = amp < count ? ZStr::CharAt(label, amp + 1) : ZCodedChar{0, kCodeAnsi};
  if (amp == count || IsAnsiChar(next, '&')) {
    // "&&" shows one '&'; a trailing '&' is only dropped.
    if (amp < count) out.StoreRange(label.MidFrom(amp + 1), 1);
  } else {
    if (mnemonic) *mnemonic = MnemonicKeyOf(next);
    ZStrView command;
    command.SetCommand("u+");
    out.AppendView(command);
    out.StoreRange(label.Mid(amp + 1, 1), 1);
    command.SetCommand("u-");
    out.AppendView(command);
    if (amp + 1 < count) out.StoreRange(label.MidFrom(amp + 2), 1);
  }
  label = std::move(out);
}

void ParseMenuDescription(ZMenuList& menus, const ZStr& description) {
  const std::vector<ZCodedChar> chars = DescriptionChars(description);
  ZMenuItemArray* current = nullptr;
  for (ZDescChars piece : SplitDescription(chars, ';')) {
    const std::vector<ZDescChars> fields = SplitDescription(piece, '`');
    ZMenuItemData item;
    item.Reset();
    item.height = 21;
    // Read before the kind is known, because a level mark carries its menu number in this field.
    if (fields.size() >= 2) item.commandId = static_cast<int16_t>(DescriptionNumber(fields[1]));
    const ZDescChars whole = fields[0];
    if (whole.empty() || DescriptionIs(whole, "@>")) return;
    if (DescriptionIs(whole, "-")) {
      item.flags = F::Inert;
      item.height = 8;
      item.width = 8;
      item.separatorKind = 0;
    } else if (DescriptionIs(whole, "/")) {
      item.flags = F::Inert;
      item.height = 8;
      item.width = 7;
      item.separatorKind = 1;
    } else if (DescriptionIs(whole, "@<")) {
      // Later items go to this menu until the next "@<"; a ">" does not reset it. The mark itself
      // is added below as item 1.
      current = menus.AddNew();
      if (!current) return;
      item.flags = F::LevelMark | F::Hidden;
    } else if (DescriptionIs(whole, ">")) {
      item.flags = F::LevelMark | F::Hidden;
    }
    if (!current) return;
    // The kinds below are tested on the part before '|', so "$|File" is a title whose text "File"
    // lands in shortcut.
    size_t bar = 0;
    while (bar < whole.size() && !IsAnsiChar(whole[bar], '|')) ++bar;
    const ZDescChars labelChars = whole.first(bar);
    item.label = DescriptionText(labelChars);
    if (bar < whole.size()) item.shortcut = DescriptionText(whole.subspan(bar + 1));
    if (DescriptionIs(labelChars, "{")) {
      item.flags |= F::GroupBegin | F::Inert;
    } else if (DescriptionIs(labelChars, "}")) {
      item.flags |= F::GroupEnd | F::Inert;
      item.height = item.width = 2;
    } else if (DescriptionIs(labelChars, "$")) {
      item.flags |= F::Title | F::Inert;
    }
    MarkMnemonic(item.label, &item.mnemonic);
    // Must follow the kind tests: they assign flags outright, while the options are OR-ed in.
    ReadFields(fields, item);
    current->Add(item);
  }
}

int32_t FindMenuByNumber(const ZMenuList& menus, int number) {
  for (int32_t place = 1; place <= menus.Count(); ++place) {
    const ZMenuItemArray* menu = menus.GetAt(place);
    const ZMenuItemData* mark = menu ? menu->GetAt(1) : nullptr;
    // Ids are stored signed, so 40000 is held as -25536; casting both sides to 16 bits makes them
    // match.
    if (mark && static_cast<uint16_t>(mark->commandId) == static_cast<uint16_t>(number)) return place;
  }
  return 0;
}

ZMenuItemData* FindMenuItemById(const ZMenuList& menus, int32_t place, int id) {
  const int32_t count = menus.Count();
  if (place < 1 || place > count) return nullptr;
  // The usual lists have a handful of menus: their bookkeeping lives on the stack, and a
  // number is found by walking the list. Long lists look numbers up in a table made once.
  constexpr int32_t kSmall = 64;
  const bool small = count <= kSmall;
  std::unordered_map<uint16_t, int32_t> placeOf;
  if (!small) {
    placeOf.reserve(static_cast<size_t>(count));
    for (int32_t p = 1; p <= count; ++p) {
      const ZMenuItemArray* menu = menus.GetAt(p);
      // emplace keeps the first place of a duplicated number, the same answer FindMenuByNumber
      // gives for short lists.
      if (const ZMenuItemData* mark = menu ? menu->GetAt(1) : nullptr) placeOf.emplace(static_cast<uint16_t>(mark->commandId), p);
    }
  }
  auto placeOfNumber = [&](int16_t number) -> int32_t {
    if (small) return FindMenuByNumber(menus, number);
    const auto found = placeOf.find(static_cast<uint16_t>(number));
    return found == placeOf.end() ? 0 : found->second;
  };
  // Each menu is entered once; the stack holds (menu place, next item index) of the path.
  uint8_t enteredSmall[kSmall + 1] = {};
  // One slot per menu is enough, since a menu enters the path at most once; slot 0 of the entered
  // table is unused.
  std::pair<int32_t, int32_t> pathSmall[kSmall + 1];
  std::vector<uint8_t> enteredLarge;
  std::vector<std::pair<int32_t, int32_t>> pathLarge;
  if (!small) {
    enteredLarge.assign(static_cast<size_t>(count) + 1, 0);
    // Sized up front so that the raw pointers and the references taken in the loop stay valid.
    pathLarge.resize(static_cast<size_t>(count) + 1);
  }
  uint8_t* entered = small ? enteredSmall : enteredLarge.data();
  std::pair<int32_t, int32_t>* path = small ? pathSmall : pathLarge.data();
  int32_t depth = 0;
  path[depth++] = {place, 1};
  entered[place] = 1;
  const auto wanted = static_cast<uint16_t>(id);
  while (depth > 0) {
    auto& [menuPlace, index] = path[depth - 1];
    const ZMenuItemArray* menu = menus.GetAt(menuPlace);
    if (!menu || index > menu->Count()) {
      --depth;
      // Back in the parent: its item that opened the submenu is compared now.
      if (depth > 0) {
        auto& [parentPlace, parentIndex] = path[depth - 1];
        // The parent's index was left on the opener when the search went down. With item 10
        // opening a menu that holds 30, a search for 10 first runs through that menu, then returns
        // the opener here.
        ZMenuItemData* opener = menus.GetAt(parentPlace)->GetAt(parentIndex);
        ++parentIndex;
        if (opener && static_cast<uint16_t>(opener->commandId) == wanted) return opener;
      }
      continue;
    }
    ZMenuItemData* item = menu->GetAt(index);
    if (item && item->submenu > 1) {
      const int32_t sub = placeOfNumber(item->submenu);
      // An unknown or already entered submenu is not followed; the item is then compared at once
      // like a plain one.
      if (sub > 0 && !entered[sub]) {
        entered[sub] = 1;
        path[depth++] = {sub, 1};
        continue;
      }
    }
    ++index;
    if (item && static_cast<uint16_t>(item->commandId) == wanted) return item;
  }
  return nullptr;
}
