// XIM: one input context per top-level window. With an input method that hands its pre-edit to
// the client, the pre-edit becomes composition events; with one that draws it itself, the spot
// follows ImmSetCompositionWindow. Committed text arrives through Xutf8LookupString.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <string>

#include "platform/display/backend.h"
#include "platform/display/x11/connection.h"

namespace tavelo::platform::display::x11 {

// The pre-edit text as the input method edits it: ranges replaced in code points, a caret moved
// by position or by direction, read out in UTF-16 with the caret in UTF-16 units.
class Preedit {
 public:
  void Clear() {
    text_.clear();
    caret_ = 0;
  }
  // Replaces length code points from first (both clamped) and places the caret.
  void Draw(int first, int length, const std::u32string& text, int caret);
  // direction is an XIMCaretDirection; position is used by XIMAbsolutePosition. Returns the caret.
  int MoveCaret(int direction, int position);
  std::u16string Text(int* cursor) const;

 private:
  std::u32string text_;
  int caret_ = 0;
};

class InputMethod {
 public:
  using Sink = std::function<void(const InputEvent&)>;
  InputMethod(Connection& connection, Sink sink);
  ~InputMethod();
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  bool Available() const { return im_ != nullptr; }
  // Creates the window's context; answers the events the context needs on top of ours.
  long Attach(Window window, NativeId id);
  void Detach(Window window);
  XIC ContextOf(Window window) const;
  void Focus(Window window, bool in);
  // The pre-edit spot in window coordinates (over-the-spot input methods).
  void SetSpot(Window window, int x, int y);

  // Composition state, for the key handler: whether a commit ends a composition.
  bool Composing() const { return composing_; }
  // Called once the waiting X events are handled: ends a composition whose pre-edit is done.
  void Settle();

 private:
  struct Context {
    XIC ic = nullptr;
    NativeId id = 0;
  };
  static void ServerGone(XIM, XPointer client, XPointer);
  static int PreeditStart(XIC, XPointer client, XPointer);
  static void PreeditDone(XIC, XPointer client, XPointer);
  static void PreeditDraw(XIC, XPointer client, XPointer data);
  static void PreeditCaret(XIC, XPointer client, XPointer data);
  void EmitUpdate();

  Connection& c_;
  Sink sink_;
  XIM im_ = nullptr;
  XIMStyle style_ = 0;
  std::map<Window, Context> contexts_;
  NativeId current_ = 0;
  bool composing_ = false;
  bool done_pending_ = false;
  Preedit preedit_;
};

}  // namespace tavelo::platform::display::x11
