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
constexpr Option kOptions[] = {
    {"!dis", F::Disabled},   {"!uv", F::Hidden},
    {"!chk", F::Checked | F::CheckBox},          {"!chk1", F::Checked | F::CheckBox},
    {"!chk0", F::CheckBox},  {"!rchk", F::RadioChecked | F::Radio},
    {"!rchk1", F::RadioChecked | F::Radio},      {"!rchk0", F::Radio},
    {"!R", F::RightAligned}, {"!close", F::CloseItem},
};

// "column,row,strip" in its three forms; more than three parts set nothing.
void ReadIcon(ZDescChars field, ZMenuItemData& item) {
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
  for (size_t f = 2; f < fields.size() && f < 9; ++f) {
    bool option = false;
    for (const Option& o : kOptions)
      if (DescriptionIs(fields[f], o.keyword)) {
        item.flags |= o.bits;
        option = true;
        break;
      }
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
  if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) byte -= 0x20;
  return byte;
}

void MarkMnemonic(ZStr& label, uint8_t* mnemonic) {
  if (mnemonic) *mnemonic = 0;
  const std::vector<ZCodedChar> chars = DescriptionChars(label);
  size_t amp = 0;
  while (amp < chars.size() && !IsAnsiChar(chars[amp], '&')) ++amp;
  if (amp == chars.size()) return;
  const ZDescChars all(chars);
  ZStr out = DescriptionText(all.first(amp));
  const ZDescChars rest = all.subspan(amp + 1);
  if (rest.empty() || IsAnsiChar(rest[0], '&')) {
    // "&&" shows one '&'; a trailing '&' is only dropped.
    DescriptionText(rest).AppendTo(out);
  } else {
    if (mnemonic) *mnemonic = MnemonicKeyOf(rest[0]);
    ZStrView command;
    command.SetCommand("u+");
    out.AppendView(command);
    out.AppendChar(rest[0].value, rest[0].code);
    command.SetCommand("u-");
    out.AppendView(command);
    DescriptionText(rest.subspan(1)).AppendTo(out);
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
      current = menus.AddNew();
      if (!current) return;
      item.flags = F::LevelMark | F::Hidden;
    } else if (DescriptionIs(whole, ">")) {
      item.flags = F::LevelMark | F::Hidden;
    }
    if (!current) return;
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
    ReadFields(fields, item);
    current->Add(item);
  }
}

int32_t FindMenuByNumber(const ZMenuList& menus, int number) {
  for (int32_t place = 1; place <= menus.Count(); ++place) {
    const ZMenuItemArray* menu = menus.GetAt(place);
    const ZMenuItemData* mark = menu ? menu->GetAt(1) : nullptr;
    if (mark && static_cast<uint16_t>(mark->commandId) == static_cast<uint16_t>(number)) return place;
  }
  return 0;
}

ZMenuItemData* FindMenuItemById(const ZMenuList& menus, int32_t place, int id) {
  const int32_t count = menus.Count();
  if (place < 1 || place > count) return nullptr;
  // The place of every menu number (the first menu that carries it), looked up once.
  std::unordered_map<uint16_t, int32_t> placeOf;
  placeOf.reserve(static_cast<size_t>(count));
  for (int32_t p = 1; p <= count; ++p) {
    const ZMenuItemArray* menu = menus.GetAt(p);
    if (const ZMenuItemData* mark = menu ? menu->GetAt(1) : nullptr) placeOf.emplace(static_cast<uint16_t>(mark->commandId), p);
  }
  // Depth first without recursion: a stack of (menu place, next item index).
  std::vector<bool> entered(static_cast<size_t>(count) + 1, false);
  std::vector<std::pair<int32_t, int32_t>> stack{{place, 1}};
  entered[static_cast<size_t>(place)] = true;
  const auto wanted = static_cast<uint16_t>(id);
  while (!stack.empty()) {
    auto& [menuPlace, index] = stack.back();
    const ZMenuItemArray* menu = menus.GetAt(menuPlace);
    if (!menu || index > menu->Count()) {
      stack.pop_back();
      // Back in the parent: its item that opened the submenu is compared now.
      if (!stack.empty()) {
        auto& [parentPlace, parentIndex] = stack.back();
        ZMenuItemData* opener = menus.GetAt(parentPlace)->GetAt(parentIndex);
        ++parentIndex;
        if (opener && static_cast<uint16_t>(opener->commandId) == wanted) return opener;
      }
      continue;
    }
    ZMenuItemData* item = menu->GetAt(index);
    if (item && item->submenu > 1) {
      const auto found = placeOf.find(static_cast<uint16_t>(item->submenu));
      const int32_t sub = found == placeOf.end() ? 0 : found->second;
      if (sub > 0 && !entered[static_cast<size_t>(sub)]) {
        entered[static_cast<size_t>(sub)] = true;
        stack.emplace_back(sub, 1);
        continue;
      }
    }
    ++index;
    if (item && static_cast<uint16_t>(item->commandId) == wanted) return item;
  }
  return nullptr;
}
