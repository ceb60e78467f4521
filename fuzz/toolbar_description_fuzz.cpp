// libFuzzer target: any bytes as a toolbar description (plain ANSI text, or UTF-8 when the
// first byte is odd), with the bar's default size and buttons per row from the next bytes.
// The buttons are laid out, hit-tested over a grid, set and queried by every id they carry,
// pressed by program and painted. Nothing may crash, overflow or overrun.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/charset.h"
#include "graphics/ui_colors.h"
#include "toolkit/toolbar.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

class Host : public ZWin {
 public:
  void OnPreCreate() override { SetKind(kKindTopLevel); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Host* host = [] {
    ApplyUiColorScheme();
    auto* h = new Host();
    h->SetLayoutRect(0, 0, 639, 199);
    h->CreateDefault(nullptr, 0);
    return h;
  }();
  if (size < 4) return 0;
  ZStr text;
  if (data[0] & 1) Utf8ToStr(text, std::string(reinterpret_cast<const char*>(data + 4), size - 4).c_str());
  else PutAnsiBytes(text, data + 4, static_cast<int32_t>(size - 4), true);
  ZToolBar bar;
  bar.m_defaultWidth = static_cast<int16_t>(data[1] % 64);
  bar.m_defaultHeight = static_cast<int16_t>(data[2] % 64);
  bar.m_buttonsPerRow = static_cast<int16_t>(data[3] % 5);
  bar.ParseDescription(text);
  for (int i = 1; i <= bar.ButtonCount(); ++i) {
    const ZButtonItem* b = bar.ItemAt(i);
    Check(b->rect.right >= b->rect.left);
  }
  for (int y = -1; y < 200; y += 5)
    for (int x = -1; x < 700; x += 11) {
      int position = 0;
      ZButtonItem* item = nullptr;
      if (bar.HitTest(x, y, &position, &item)) Check(position >= 1 && position <= bar.ButtonCount() && item);
    }
  for (int i = 1; i <= bar.ButtonCount() && i <= 64; ++i) {
    const int id = bar.ItemAt(i)->commandId;
    Check(bar.FindCommand(id) >= (id ? 1 : 0));
    for (int kind = 0; kind <= 5; ++kind) bar.SetItemState(i & 7, kind, id);
    bar.ClearRadioSiblings(i);
    bar.PressCommand(id);
  }
  bar.SetItemState(0, 3, -1);
  if (bar.Create(ZRect{0, 0, 0, 59}, host, 191)) {
    bar.RepaintNow(1, ZToolBar::kLookPressed);
    bar.RepaintNow(bar.ButtonCount(), ZToolBar::kLookHot);
  }
  return 0;
}
