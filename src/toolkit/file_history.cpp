/*
 * Keeps a list of recent paths in step in three places: the slots in memory, the ini section and
 * the menu items. AddPath and Clear change the slots, then call Save and UpdateMenu; Load fills
 * the slots but leaves the menu alone. GetCommandPath turns a chosen menu item back into the path
 * in its slot. maxCount has to be set first, as it bounds the slots, the keys and the command ids.
 */
#include "toolkit/file_history.h"

#include <utility>
#include <vector>

#include "foundation/formatter.h"
#include "foundation/settings.h"
#include "toolkit/description_text.h"
#include "toolkit/menu.h"

namespace {

const char kSection[] = "[FileHist]";

// The number is padded to two digits: 7 gives "File_07".
ZStr KeyOf(int32_t n) { return ZStr(MakePrintfIntFormatter("File_%02d", n)); }

// A long path as "/.../" and its file name (there are no drive letters here).
ZStr ShortForm(const ZStr& path) {
  if (path.CharCount() <= 30) return path;
  const std::vector<ZCodedChar> chars = DescriptionChars(path);
  // Ends up just past the last separator, or at 0 when there is none.
  // "/home/user/documents/letters/may.txt" has 36 characters and becomes "/.../may.txt".
  size_t name = 0;
  for (size_t i = 0; i < chars.size(); ++i)
    if (IsAnsiChar(chars[i], '/') || IsAnsiChar(chars[i], '\\')) name = i + 1;
  ZStr out("/.../");
  DescriptionText(ZDescChars(chars).subspan(name)).AppendTo(out);
  return out;
}

}  // namespace

// ---- ZArrayCursor ----

void ZArrayCursor::Seek(int32_t at, ZArray<ZStr>* target) {
  array = target;
  index = at;
  element = target && at >= 1 && at <= target->Capacity() ? target->GetAt(at) : nullptr;
}

void ZArrayCursor::CopyText(ZStr& out) const {
  if (element) element->CopyTo(out);
  else out.Clear();
}

// ---- ZFileHistory ----

void ZFileHistory::EnsureSlots() {
  if (maxCount > 0 && paths.Capacity() < maxCount) paths.ResetCapacity(maxCount);
}

const ZStr* ZFileHistory::SlotAt(int32_t index) const { return index >= 1 && index <= maxCount ? paths.GetAt(index) : nullptr; }

void ZFileHistory::Load() {
  EnsureSlots();
  const ZStr empty;
  for (int32_t i = 1; i <= maxCount; ++i) paths.SetAt(i, &empty);
  ZIniFile ini;
  ini.OpenDefault();
  // Counts apart from n so that gaps close: values under keys 1 and 3 land in slots 1 and 2.
  int32_t next = 1;
  for (int32_t n = 1; n <= maxCount; ++n) {
    ZStr value;
    if (!ini.GetValue(value, ZStr(kSection), KeyOf(n)) || value.IsEmpty()) continue;
    paths.SetAt(next++, &value);
  }
}

void ZFileHistory::Save() {
  ZIniFile ini;
  ini.OpenDefault();
  int32_t key = 1;
  for (int32_t i = 1; i <= maxCount; ++i) {
    const ZStr* path = SlotAt(i);
    if (path && !path->IsEmpty()) ini.SetValue(ZStr(kSection), KeyOf(key++), *path);
  }
  // Continues from the key after the last path: with maxCount 5 and two paths, keys 3 to 5 are
  // emptied.
  for (; key <= maxCount; ++key) ini.SetValue(ZStr(kSection), KeyOf(key), ZStr());
}

void ZFileHistory::Clear() {
  EnsureSlots();
  const ZStr empty;
  for (int32_t i = 1; i <= maxCount; ++i) paths.SetAt(i, &empty);
  Save();
  UpdateMenu();
}

void ZFileHistory::AddPath(const ZStr& path) {
  if (path.IsEmpty() || HoldsLineBreak(path) || maxCount < 1) return;
  EnsureSlots();
  int32_t found = 0;
  for (int32_t i = 1; i <= maxCount && !found; ++i)
    if (const ZStr* slot = SlotAt(i); slot && slot->Compare(path, 0) == 0 && !slot->IsEmpty()) found = i;
  if (found) {
    // Only the two places change: the path in slot i and the old first one trade.
    ZStr first = SlotAt(1) ? *SlotAt(1) : ZStr();
    // With a, b, c in the slots, adding c again gives c, b, a: the old first path goes to slot 3
    // and b stays.
    paths.SetAt(found, &first);
  } else {
    // Runs from the bottom up so that each path is copied before its slot is overwritten. With
    // three slots holding a, b, c, adding d gives d, a, b.
    for (int32_t j = maxCount; j >= 2; --j) {
      ZStr moved = SlotAt(j - 1) ? *SlotAt(j - 1) : ZStr();
      paths.SetAt(j, &moved);
    }
  }
  paths.SetAt(1, &path);
  Save();
  UpdateMenu();
}

bool ZFileHistory::GetCommandPath(ZStr& out, int commandId) {
  out.Clear();
  if (commandId < kFileHistoryFirstId || commandId > kFileHistoryFirstId - 1 + maxCount) return false;
  // Id 22063 minus 22060 gives slot 3, the reverse of the numbering in UpdateMenu.
  if (const ZStr* slot = SlotAt(commandId - (kFileHistoryFirstId - 1))) slot->CopyTo(out);
  return !out.IsEmpty();
}

void ZFileHistory::UpdateMenu() {
  if (!menu) return;
  const int place = menu->m_shownMenu ? menu->m_shownMenu : 1;
  bool shown = false;
  for (int32_t i = 1; i <= maxCount; ++i) {
    const int id = kFileHistoryFirstId - 1 + i;
    ZStr path = SlotAt(i) ? *SlotAt(i) : ZStr();
    path.TrimBoth(' ', kCodeAnsi);
    if (path.IsEmpty()) {
      menu->SetItemState(place, 3, id, 0, ZStr());
      continue;
    }
    shown = true;
    menu->SetItemState(place, 3, id, 1, ZStr());
    // The ampersand makes the digit after it the item's access key, as in "&1 /.../may.txt".
    ZStr label("&");
    label.AppendFormatted(MakeIntFormatter(i));
    label.AppendChar(' ', kCodeAnsi);
    ShortForm(path).AppendTo(label);
    menu->SetItemState(place, 12, id, 0, label);
    // The whole path goes along too, because the label may hold only the shortened form.
    menu->SetItemState(place, 11, id, 0, path);
  }
  menu->SetItemState(place, 3, kFileHistorySeparatorId, shown ? 1 : 0, ZStr());
  menu->SetItemState(place, 3, kFileHistoryTitleId, shown ? 1 : 0, ZStr());
}
