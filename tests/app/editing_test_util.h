// What the chart editor's command, dialog and import tests share: reference pictures under
// tests/fixtures/app/editing/, compared exactly and written again with TAVELO_WRITE_FIXTURES=1.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "toolkit/controls_test_util.h"

namespace editing_test {

// The whole client area of a window (its top-level surface from the window's origin).
inline controls_test::Picture GrabWindow(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  controls_test::Picture p;
  p.w = r.right;
  p.h = r.bottom;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.px.push_back(tavelo::platform::testing::PixelAt(hwnd, x, y));
  return p;
}

// The topmost shown top-level window of class W (a dialog a command runs), null without one.
template <class W>
W* ShownWindow() {
  for (HWND top : tavelo::platform::testing::TopLevelWindows()) {
    if (!IsWindowVisible(top)) continue;
    if (auto* w = dynamic_cast<W*>(reinterpret_cast<ZWin0*>(GetWindowLongPtrW(top, 0)))) return w;
  }
  return nullptr;
}

// The comparison of the control tests, on this folder.
inline void ExpectMatchesFixture(const controls_test::Picture& got, const std::string& name) {
  controls_test::ExpectMatchesFixture(got, name, "../app/editing");
}

}  // namespace editing_test
