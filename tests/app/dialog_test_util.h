// What the chart dialogs' tests share: a visible owner window on the headless display, a modal
// run that acts once the dialog waits for the user and then presses a row button, screen
// points of controls, readable texts, and reference pictures under tests/fixtures/app/dialogs/.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "canvas/reference_picture.h"
#include "foundation/charset.h"
#include "toolkit/controls_test_util.h"
#include "toolkit/dialog_base.h"
#include "toolkit/message_box_answers.h"
#include "toolkit/toolkit_test_util.h"
#include "window/application.h"
#include "window/form.h"

namespace dialog_test {

namespace T = tavelo::platform::testing;
using toolkit_test::Readable;

inline std::string ShippedPack() { return std::string(TAVELO_TEST_BIN) + "/ZRV7316.DAT"; }

inline ZStr U8(const std::string& s) {
  ZStr out;
  Utf8ToStr(out, s.c_str());
  return out;
}

// The screen point in the middle of a window.
inline POINT Middle(ZWin0* window) {
  RECT r;
  GetWindowRect(window->m_hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The screen point of a client point of a window.
inline POINT ScreenPoint(ZWin0* window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window->m_hwnd, &p);
  return p;
}

inline void ClickScreen(POINT p) {
  T::MovePointer(p.x, p.y);
  T::Click(p.x, p.y);
  T::RunUntilIdle();
}

// The row button with the id, null when the dialog has none.
inline ZButton* RowButtonWithId(ZDlgBase* dialog, int id) {
  for (int i = 1; i <= dialog->m_buttonCount; ++i)
    if (dialog->RowButton(i)->Id() == id) return dialog->RowButton(i);
  return nullptr;
}

// Clicks the row button and leaves the click to the dialog's own loop: a loop that waits with
// nothing left to answer would end the test's run.
inline void AnswerWith(ZDlgBase* dialog, int id) {
  if (ZButton* button = RowButtonWithId(dialog, id)) {
    const POINT p = Middle(button);
    T::MovePointer(p.x, p.y);
    T::Click(p.x, p.y);
  }
}

inline bool IsOkEnabled(ZDlgBase* dialog) {
  ZButton* ok = RowButtonWithId(dialog, kIdOk);
  return ok && IsWindowEnabled(ok->m_hwnd);
}

// Runs the form's dialog modally: `inside` runs once it waits for the user, then the row button
// `answer` is clicked (0: none, `inside` ends the dialog itself). Returns the dialog's result.
inline int32_t RunModal(ZFormClass& form, const std::function<void()>& inside, int answer) {
  T::WhenIdle([&form, inside, answer] {
    T::RunUntilIdle();
    if (inside) inside();
    auto* dialog = dynamic_cast<ZDlgBase*>(form.Window());
    if (!answer || !dialog || !IsWindowVisible(dialog->m_hwnd)) return;
    AnswerWith(dialog, answer);
  });
  return form.Show();
}

// The client area of a window compared with tests/fixtures/app/dialogs/<name>.
inline void ExpectPicture(ZWin0* window, const std::string& name) {
  RECT r;
  GetClientRect(window->m_hwnd, &r);
  reference_picture::ExpectMatches(reference_picture::Shot(window->m_hwnd, 0, 0, r.right, r.bottom), "app/dialogs/" + name);
}

// The owner of the dialogs: a visible top-level window, English unless a test presets another
// language.
class DialogTest : public controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetAppNameAndMutex(ZStr("Tavelo"));
    ResetUiLanguageCache();
    PresetUiLanguage(kUiEnglish);
    message_box_answers::Clear();
    // A settings file of the test's own, empty at the start.
    toolkit_test::RemoveSettingsFile();
    owner.SetLayoutRect(20, 20, 819, 619);
    ASSERT_TRUE(owner.CreateDefault(nullptr, 0));
    T::RunUntilIdle();
  }
  void TearDown() override {
    ResetUiLanguageCache();
    message_box_answers::Clear();
    ControlTest::TearDown();
  }
  static void UseLanguage(int language) {
    ResetUiLanguageCache();
    PresetUiLanguage(language);
  }
  controls_test::Host owner;
};

}  // namespace dialog_test
