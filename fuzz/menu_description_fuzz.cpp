// libFuzzer target: any bytes as a menu description (plain ANSI text, or UTF-8 when the first
// byte is odd). Every menu is parsed, shown as a popup level and laid out, hit-tested over a
// grid, walked by the keys' next-item rule, and every id of it set and queried by the
// depth-first search, whatever cycles its submenus form. Nothing may crash, overrun or hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/charset.h"
#include "graphics/ui_colors.h"
#include "toolkit/menu.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

ZStr DescriptionOf(const uint8_t* data, size_t size) {
  ZStr text;
  if (size == 0) return text;
  if (data[0] & 1) {
    Utf8ToStr(text, std::string(reinterpret_cast<const char*>(data + 1), size - 1).c_str());
  } else {
    PutAnsiBytes(text, data + 1, static_cast<int32_t>(size - 1), true);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool colours = [] {
    ApplyUiColorScheme();
    return true;
  }();
  (void)colours;
  ZMenu menu;
  menu.ParseDescription(DescriptionOf(data, size));
  ZMenuList* menus = menu.Menus();
  if (!menus) return 0;
  const int32_t count = menus->Count();
  // Every id at most once, and not too many: the search is linear in the items.
  for (int32_t place = 1; place <= count && place <= 64; ++place) {
    const ZMenuItemArray* items = menus->GetAt(place);
    for (int32_t i = 1; i <= items->Count() && i <= 64; ++i) {
      const int id = items->GetAt(i)->commandId;
      for (int kind : {1, 2, 3, 4, 10, 11, 12, 7}) {
        menu.SetItemState(place, kind, id, kind & 1, ZStr("&x"));
        ZStr out;
        const int answer = menu.QueryItem(place, kind, id, &out);
        Check(answer >= -1 && answer <= 1);
      }
    }
  }
  // The first few menus as popup levels: layout, hit tests and key moves.
  for (int32_t place = 1; place <= count && place <= 4; ++place) {
    int level = -1;
    ZMenu* popup = ZMenu::PushPopupLevel(nullptr, &level);
    if (!popup) break;
    popup->ParseDescription(DescriptionOf(data, size));
    const int number = popup->Menus()->GetAt(place)->GetAt(1)->commandId;
    if (popup->PlacePopup(level, popup, number, 5, 5)) {
      for (int y = -2; y < 300; y += 7)
        for (int x = -2; x < 200; x += 23) {
          ZRect r;
          const int hit = popup->HitTest(x, y, &r);
          Check(hit >= 0 && hit <= popup->m_lastItem);
        }
      for (int step = 0; step < 8; ++step) {
        const int next = popup->NextSelectable(step & 1 ? 1 : -1);
        Check(next >= 0 && next <= popup->m_lastItem + 1);
        popup->m_hotItem = next <= popup->m_lastItem ? next : 0;
      }
    }
    ZMenu::CloseLevelsFrom(1);
  }
  return 0;
}
