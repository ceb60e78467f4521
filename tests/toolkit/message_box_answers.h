// The toolkit's message boxes in tests: answers taken from a queue and every box recorded, as
// the layer's tests do with the system's boxes. A queued answer waits until a loop would wait
// for the user; then the topmost message box (there must be one) is recorded and answered: ids
// 1 to 5 click the row button with that id, kCloseBox closes the box without a button, as
// Alt+F4 or the window manager's close button would.
//
//   message_box_answers::Queue(kIdYes);
//   frame.Close();                      // runs the save question
//   ASSERT_EQ(message_box_answers::Boxes().size(), 1u);
#pragma once

#include <string>
#include <vector>

#include "foundation/charset.h"
#include "platform/testing.h"
#include "toolkit/message_box.h"

namespace message_box_answers {

enum : int { kCloseBox = 0 };

struct Record {
  std::string caption;
  std::string text;
  std::string heading;
  int type = 0;
  int answer = 0;
  ZMsgBox* box = nullptr;  // valid only while the box is shown
};

inline std::vector<Record>& Boxes() {
  static std::vector<Record> boxes;
  return boxes;
}

// The message box on top of every other window, null when none is shown.
inline ZMsgBox* TopBox() {
  for (HWND hwnd : tavelo::platform::testing::TopLevelWindows()) {
    if (!IsWindowVisible(hwnd)) continue;
    auto* window = reinterpret_cast<ZWin0*>(GetWindowLongPtrW(hwnd, 0));
    if (auto* box = dynamic_cast<ZMsgBox*>(window)) return box;
  }
  return nullptr;
}

// The screen point in the middle of a row button.
inline POINT RowButtonPoint(ZMsgBox* box, int id) {
  for (int i = 1; i <= box->m_buttonCount; ++i) {
    ZButton* b = box->RowButton(i);
    if (b->Id() != id) continue;
    RECT r;
    GetWindowRect(b->m_hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  return POINT{-1, -1};
}

// Injects the answer; the box's own modal loop takes it.
inline void Queue(int answer) {
  namespace T = tavelo::platform::testing;
  T::WhenIdle([answer] {
    ZMsgBox* box = TopBox();
    Record r;
    r.answer = answer;
    r.box = box;
    if (box) {
      r.caption = StrToUtf8(box->m_caption);
      r.text = StrToUtf8(box->m_message);
      r.heading = StrToUtf8(box->m_row.heading);
      r.type = box->m_row.type;
    }
    Boxes().push_back(r);
    if (!box) return;
    if (answer == kCloseBox) {
      T::RequestClose(box->m_hwnd);
      return;
    }
    const POINT p = RowButtonPoint(box, answer);
    T::MovePointer(p.x, p.y);
    T::Click(p.x, p.y);
  });
}

inline void Clear() { Boxes().clear(); }

}  // namespace message_box_answers
