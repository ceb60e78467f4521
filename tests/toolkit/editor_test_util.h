// What the editor tests share: a host window on the headless display, screen points of a
// window's client points, and the WM_COMMAND notifications a host receives.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/charset.h"
#include "ui_test_support.h"
#include "window/window_chain.h"

namespace editor_test {

namespace T = tavelo::platform::testing;

// A top-level window that logs the notifications of its children ("id:code").
class Host : public ZWin {
 public:
  Host() { SetKind(kKindTopLevel); }
  void OnCommand(uint16_t id, uint16_t code, HWND) override { notes.push_back({id, code}); }
  std::vector<std::pair<int, int>> notes;
  std::vector<int> Codes() const {
    std::vector<int> c;
    for (const auto& n : notes) c.push_back(n.second);
    return c;
  }
  int CountOf(int code) const {
    int n = 0;
    for (const auto& note : notes) n += note.second == code;
    return n;
  }
};

// The host at (0, 0), visible.
inline bool MakeHost(Host& host, int width, int height) {
  host.SetLayoutRect(0, 0, width - 1, height - 1);
  return host.CreateDefault(nullptr, 0);
}

// Screen point of a window's client point (inside its border).
inline POINT ScreenPoint(ZWin1* w, int x, int y) {
  POINT p{x + w->m_insetLeft, y + w->m_insetTop};
  ClientToScreen(w->m_hwnd, &p);
  return p;
}

inline std::string Utf8(const ZStr& s) { return StrToUtf8(s); }

}  // namespace editor_test
