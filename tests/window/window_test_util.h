// Recording windows of the window-chain tests on a fresh headless display: every operation of
// interest appends a line to one shared log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/charset.h"
#include "graphics/device_context.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "window/commands.h"
#include "window/form.h"
#include "window/widget.h"
#include "window/window_chain.h"
#include "window/window_registry.h"

namespace window_test {

namespace T = tavelo::platform::testing;

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

inline std::string KeyText(const char* what, const ZKeyPart& k) {
  return std::string(what) + "(" + std::to_string(k.keyCode) + "," + std::to_string(k.modifiers) + ")";
}

inline std::string MouseText(const char* what, const ZMouseEvent& e) {
  return std::string(what) + "(" + std::to_string(e.x) + "," + std::to_string(e.y) + " b" + std::to_string(e.buttons & 7) +
         " e" + std::to_string(e.EventButton()) + " m" + std::to_string(e.modifiers) + " w" + std::to_string(e.wheel) + ")";
}

// A window of any layer of the chain that records what reaches it. `kind` is applied in
// OnPreCreate; `name` prefixes the log lines when set.
template <class Base>
class Recorder : public Base {
 public:
  explicit Recorder(int kind = -1, std::string name = "") : m_kindToSet(kind), m_logName(std::move(name)) {}

  void Note(const std::string& line) { Log().push_back(m_logName.empty() ? line : m_logName + ":" + line); }

  void OnPreCreate() override {
    if (m_kindToSet >= 0) this->SetKind(m_kindToSet);
    Note("OnPreCreate");
  }
  void OnCreate(bool* cancel) override {
    Base::OnCreate(cancel);
    Note("OnCreate");
    if (m_cancelCreate) *cancel = true;
  }
  void OnCreated() override { Note("OnCreated"); }
  void OnMove() override { Note("OnMove"); }
  void OnSize(int s) override { Note("OnSize(" + std::to_string(s) + ")"); }
  void OnSizeState(int s) override { Note("OnSizeState(" + std::to_string(s) + ")"); }
  void QueryClose(bool* cancel) override {
    Note("QueryClose");
    if (m_refuseClose) *cancel = true;
  }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnMouseDown(ZMouseEvent e) override { Note(MouseText("Down", e)); }
  void OnMouseUp(ZMouseEvent e) override { Note(MouseText("Up", e)); }
  void OnMouseDoubleClick(ZMouseEvent e) override { Note(MouseText("Double", e)); }
  void OnMouseWheel(ZMouseEvent e) override { Note(MouseText("Wheel", e)); }
  void OnKeyDown(const ZKeyPart& k, bool* handled) override {
    Note(KeyText("KeyDown", k));
    if (m_handleKeys) *handled = true;
  }
  void OnKeyUp(const ZKeyPart& k, bool* handled) override {
    Note(KeyText("KeyUp", k));
    if (m_handleKeys) *handled = true;
  }
  void OnChar(ZCodedChar c, ZStr* text, bool* handled) override {
    // A text comes with the charset code of its first character.
    const std::string code = text->IsEmpty() ? "" : "@" + std::to_string(ZStr::CharAt(*text, 1).code);
    Note("Char(" + std::to_string(c.value) + "," + StrToUtf8(*text) + code + ")");
    if (m_handleKeys) *handled = true;
  }
  void OnImeEvent(int phase) override {
    if (m_logIme) Note("Ime(" + std::to_string(phase) + ")");
  }
  void OnTimer(UINT_PTR id) override { Note("Timer(" + std::to_string(id) + ")"); }
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override {
    Note("Command(" + std::to_string(id) + "," + std::to_string(code) + ")");
    m_lastSender = sender;
    if (id == m_modalCommand && m_modalForm) m_modalResult = m_modalForm->Show();
  }
  void OnPaint(ZDC* dc, int l, int t, int r, int b, int, int, int, int) override {
    Note("Paint(" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b) + ")");
    if (m_paintColour != CLR_INVALID) {
      // Fills far past the inner area: the clip keeps it inside.
      HBRUSH brush = CreateSolidBrush(m_paintColour);
      RECT all{-50, -50, 500, 500};
      FillRect(dc->Hdc(), &all, brush);
      DeleteObject(brush);
    }
  }

  int m_kindToSet;
  std::string m_logName;
  bool m_cancelCreate = false;
  bool m_refuseClose = false;
  bool m_handleKeys = false;
  bool m_logIme = false;
  COLORREF m_paintColour = CLR_INVALID;
  HWND m_lastSender = nullptr;
  // A command that shows a form modally from inside this window's handler.
  uint16_t m_modalCommand = 0;
  ZFormClass* m_modalForm = nullptr;
  int32_t m_modalResult = -100;
};

using RecWin = Recorder<ZWin>;
using RecWidget = Recorder<ZWidget>;

// A plain top-level window of 100 by 100 pixels: the owner that clipboard and dialog calls need.
class OwnerWindow : public ZWin {
 public:
  OwnerWindow() {
    SetKind(kKindTopLevel);
    SetLayoutRect(0, 0, 99, 99);
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    T::Reset();
    Log().clear();
    CreateWindowRegistry();
    CreateTraceLog();
  }
  void TearDown() override {
    DeleteWindowRegistry();
    FreeTraceLog();
  }

  // A top-level window at (x, y) of the given size, visible.
  template <class W>
  static bool MakeTop(W& w, int x, int y, int width, int height) {
    w.SetLayoutRect(x, y, x + width - 1, y + height - 1);
    return w.CreateDefault(nullptr, 0);
  }
  // Dispatches what is waiting, then hands over the log.
  std::vector<std::string> Take() {
    T::RunUntilIdle();
    std::vector<std::string> got;
    got.swap(Log());
    return got;
  }
  static bool HasTrace(const char* entry) {
    const ZStr* t = GetTraceLog();
    return t && StrToUtf8(*t).find(entry) != std::string::npos;
  }
};

}  // namespace window_test
