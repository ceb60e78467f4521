// Working menus with the pointer on the headless display: the screen points of a bar's cells
// and of a popup level's rows, and the moves and clicks that the loop has handled on return.
#pragma once

#include "platform/testing.h"
#include "toolkit/menu.h"

namespace menu_test {

namespace T = tavelo::platform::testing;

// The screen point of a client point of a window.
inline POINT OnScreen(ZWin0* w, int x, int y) {
  POINT p{x, y};
  ClientToScreen(w->m_hwnd, &p);
  return p;
}

// A bar cell's middle.
inline POINT CellPoint(ZMenu& bar, int index) {
  ZRect r;
  bar.GetItemRect(index, &r);
  return OnScreen(&bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A popup row, 30 pixels into the level.
inline POINT RowPoint(ZMenu* level, int index) {
  ZRect r;
  level->GetItemRect(index, &r);
  return OnScreen(level, 30, (r.top + r.bottom) / 2);
}

inline void MovePointerTo(POINT p) {
  T::MovePointer(p.x, p.y);
  T::RunUntilIdle();
}

inline void ClickScreen(POINT p) {
  T::MovePointer(p.x, p.y);
  T::Click(p.x, p.y);
  T::RunUntilIdle();
}

// Clicks a bar cell; the popup level it opened, null when none.
inline ZMenu* OpenBarMenu(ZMenu& bar, int index) {
  ClickScreen(CellPoint(bar, index));
  return bar.OpenChild();
}

}  // namespace menu_test
