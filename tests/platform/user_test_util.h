// Shared helpers of the window-manager tests: a window class whose procedure logs every
// message by name, and a fresh headless display per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/win32.h"

namespace user_test {

// Looks the number up in a table built on the first call. An unlisted message gives "?", which
// LoggingProc relies on to add the number, so a new entry changes the logged text of that message.
inline const char* MessageName(UINT m) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_CANCELMODE, "WM_CANCELMODE"}, {WM_SETCURSOR, "WM_SETCURSOR"},
      {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_STYLECHANGING, "WM_STYLECHANGING"}, {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
      {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_IME_STARTCOMPOSITION, "WM_IME_STARTCOMPOSITION"},
      {WM_IME_ENDCOMPOSITION, "WM_IME_ENDCOMPOSITION"}, {WM_IME_COMPOSITION, "WM_IME_COMPOSITION"},
      {WM_IME_CHAR, "WM_IME_CHAR"}, {WM_COMMAND, "WM_COMMAND"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
      {WM_MOUSEHWHEEL, "WM_MOUSEHWHEEL"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
      {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"}, {WM_INPUTLANGCHANGE, "WM_INPUTLANGCHANGE"}, {WM_USER, "WM_USER"}, {WM_USER + 1, "WM_USER+1"},
  };
  auto it = names.find(m);
  return it == names.end() ? "?" : it->second;
}

// Every logged message as "name:MESSAGE" (plus the wParam when a test asks for it).
struct Log {
  std::vector<std::string> lines;
  // Entries stay after a window is destroyed, so its last messages still carry its name; Make
  // overwrites the entry if a handle value comes back.
  std::map<HWND, std::string> names;
  // These are left out of the log only; the handler and the default procedure still get them.
  std::vector<UINT> skip{WM_GETTEXT, WM_GETTEXTLENGTH, WM_GETICON};
  // Only the presence of a key counts, so an entry set to false also turns the wParam on.
  std::map<UINT, bool> with_wparam;
  // Per-window overrides: return true with a result to answer instead of DefWindowProcW.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler;

  // Empties the lines alone; names, filters and the handler stay in force.
  void Clear() { lines.clear(); }
  std::string NameOf(HWND h) const {
    auto it = names.find(h);
    return it == names.end() ? "?" : it->second;
  }
};

// Holds the name of the window being created, for the messages that arrive before Make knows the
// handle. Empty outside a creation by Make.
inline std::string& PendingName() {
  static std::string name;
  return name;
}

// A static inside an inline function is one object for the whole program, so the window procedure
// and the tests share this log.
inline Log& TheLog() {
  static Log log;
  return log;
}

inline LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Log& log = TheLog();
  bool skipped = false;
  for (UINT s : log.skip) skipped |= s == msg;
  if (!skipped) {
    // Only a handle without a name takes the pending one, so known windows that get messages
    // during a creation keep theirs.
    if (!log.names.count(hwnd) && !PendingName().empty()) log.names[hwnd] = PendingName();
    std::string line = log.NameOf(hwnd) + ":" + MessageName(msg);
    // Timer 7 on window p would read "p:WM_TIMER(7)".
    if (log.with_wparam.count(msg)) line += "(" + std::to_string(static_cast<long long>(wp)) + ")";
    // Keeps unlisted messages apart: number 1234 on p is logged as "p:?#1234".
    if (std::string(MessageName(msg)) == "?") line += "#" + std::to_string(msg);
    // Logged before it is handled, so messages sent while handling it follow it in the log.
    log.lines.push_back(line);
  }
  LRESULT r = 0;
  // The result counts only when the handler returns true; otherwise r is ignored and the default
  // procedure answers.
  if (log.handler && log.handler(hwnd, msg, wp, lp, &r)) return r;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Base fixture: SetUp gives each test an empty log and the "Log" class, Make creates named windows
// whose messages pass through LoggingProc, and Got returns what was logged. A derived SetUp has to
// call this one before it registers classes.
class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tavelo::platform::testing::Reset();
    // Also drops the previous test's handler, whose captured locals no longer exist.
    TheLog() = Log();
    Register(WTEXT("Log"), CS_DBLCLKS, COLOR_WINDOW + 1);
  }

  static void Register(LPCWSTR name, UINT style, int brush) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = LoggingProc;
    wc.cbWndExtra = sizeof(void*);
    // The number is a system colour index plus one, passed as a handle; 0 gives a class without a
    // background brush.
    wc.hbrBackground = brush ? reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(brush)) : nullptr;
    wc.lpszClassName = name;
    // A fatal assertion leaves only this function; the calling SetUp goes on.
    ASSERT_NE(RegisterClassExW(&wc), 0);
  }

  HWND Make(const std::string& name, DWORD style, int x, int y, int w, int h, HWND parent = nullptr,
            DWORD ex = 0, LPCWSTR cls = WTEXT("Log"), int id = 0) {
    // The log learns the name as soon as the handle exists: CreateWindowExW sends its first
    // messages before it returns, so they are named through the pending-name slot.
    PendingName() = name;
    // For a child window the menu argument is the control id, hence the cast; id 0 passes a null
    // menu.
    HWND h0 = CreateWindowExW(ex, cls, WTEXT(""), style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    // A failed creation returns null and leaves no entry in the names.
    if (h0) TheLog().names[h0] = name;
    // Emptied so that a window created by other means is logged as "?" and not under this name.
    PendingName().clear();
    return h0;
  }

  // A reference to the live log, so later messages appear in it and Clear empties it.
  std::vector<std::string>& Got() { return TheLog().lines; }
  void Clear() { TheLog().Clear(); }
};

}  // namespace user_test
