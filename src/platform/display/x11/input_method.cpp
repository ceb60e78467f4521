/*
 * Connects X input methods to the backend's composition events. The constructor settles the
 * locale, opens an input method and picks one style; Attach then creates a context per window in
 * that style. With pre-edit callbacks, the input method calls the static Preedit functions, which
 * edit the shared Preedit text and send start and update events to the sink. The end is only
 * marked as pending there, and Settle sends it later, so Settle must be called after each batch of
 * X events. Events carry the id of the window that last gained focus.
 */
#include "platform/display/x11/input_method.h"

#include <X11/Xlocale.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwchar>

#include "platform/kernel/utf.h"

namespace tavelo::platform::display::x11 {
namespace {

// Text of an XIMText in the locale's encoding (or wide characters) as code points.
std::u32string TextOf(const XIMText* text) {
  // A null or empty text gives an empty string, which PreeditDraw uses as a plain deletion of the
  // range.
  std::u32string out;
  if (!text || text->length == 0) return out;
  if (text->encoding_is_wchar) {
    if (!text->string.wide_char) return out;
    for (unsigned i = 0; i < text->length; ++i)
      out.push_back(static_cast<char32_t>(text->string.wide_char[i]));
    return out;
  }
  const char* p = text->string.multi_byte;
  if (!p) return out;
  size_t left = std::strlen(p);
  std::mbstate_t state{};
  while (left > 0 && out.size() < text->length) {
    wchar_t wc = 0;
    const size_t n = std::mbrtowc(&wc, p, left, &state);
    // A broken or cut-off sequence costs one byte and yields one replacement character, then
    // decoding restarts at the next byte. The state must be reset because it is unspecified after
    // an encoding error and holds half a character after an incomplete one.
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      out.push_back(U'\uFFFD');
      ++p;
      --left;
      state = std::mbstate_t{};
      continue;
    }
    if (n == 0) break;
    out.push_back(static_cast<char32_t>(wc));
    p += n;
    left -= n;
  }
  return out;
}

// Also translates a position: count is an index in code points, and units receives the matching
// index in UTF-16. For U+1F600 followed by 'a', count 1 gives 2, since the first character becomes
// the pair D83D DE00. A count at or past the end gives the full length.
std::u16string ToUtf16(const std::u32string& s, size_t count, int* units) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == count && units) *units = static_cast<int>(out.size());
    char32_t c = s[i];
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c));
    }
  }
  if (count >= s.size() && units) *units = static_cast<int>(out.size());
  return out;
}

}  // namespace

InputMethod::InputMethod(Connection& connection, Sink sink)
    : c_(connection), sink_(std::move(sink)) {
  // Input methods need a locale Xlib supports; a program left in the C locale gets the
  // user's locale for character types only.
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (!ctype || !std::strcmp(ctype, "C") || !std::strcmp(ctype, "POSIX")) std::setlocale(LC_CTYPE, "");
  if (!XSupportsLocale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!XSupportsLocale()) return;
  XSetLocaleModifiers("");
  im_ = XOpenIM(c_.display(), nullptr, nullptr, nullptr);
  if (!im_) {
    // No input-method server: Xlib's own, which still composes dead keys.
    XSetLocaleModifiers("@im=none");
    im_ = XOpenIM(c_.display(), nullptr, nullptr, nullptr);
  }
  if (!im_) return;
  XIMStyles* styles = nullptr;
  // XGetIMValues returns null on success and otherwise the name of the argument that failed.
  // Closing and clearing im_ here makes Available() false and Attach a no-op.
  if (XGetIMValues(im_, XNQueryInputStyle, &styles, nullptr) || !styles) {
    XCloseIM(im_);
    im_ = nullptr;
    return;
  }
  const XIMStyle preferred[] = {XIMPreeditCallbacks | XIMStatusNothing,
                                XIMPreeditPosition | XIMStatusNothing,
                                XIMPreeditNothing | XIMStatusNothing,
                                XIMPreeditNone | XIMStatusNone};
  // The order of our list wins over the server's: if the server names XIMPreeditNothing first and
  // XIMPreeditPosition later, the position style is still chosen.
  for (XIMStyle want : preferred) {
    for (unsigned short i = 0; i < styles->count_styles && !style_; ++i)
      if (styles->supported_styles[i] == want) style_ = want;
    if (style_) break;
  }
  XFree(styles);
  if (!style_) {
    XCloseIM(im_);
    im_ = nullptr;
    return;
  }
  XIMCallback gone{reinterpret_cast<XPointer>(this), &ServerGone};
  XSetIMValues(im_, XNDestroyCallback, &gone, nullptr);
}

void InputMethod::ServerGone(XIM, XPointer client, XPointer) {
  // The input-method server went away and took its contexts with it: keys go on through
  // XLookupString, and no context is touched again.
  auto* self = reinterpret_cast<InputMethod*>(client);
  // The handles are dropped, not destroyed, since they are already gone. An open composition is
  // marked as done so that Settle still reports its end.
  self->im_ = nullptr;
  self->contexts_.clear();
  if (self->composing_) self->done_pending_ = true;
}

// Contexts belong to the input method and have to go before it. After ServerGone the map is empty
// and im_ is null, so neither call is made.
InputMethod::~InputMethod() {
  for (auto& [w, ctx] : contexts_)
    if (ctx.ic) XDestroyIC(ctx.ic);
  if (im_) XCloseIM(im_);
}

// Returns 0 both when there is no context and when the context needs no further events; ContextOf
// tells the two apart.
long InputMethod::Attach(Window window, NativeId id) {
  if (!im_) return 0;
  XIC ic = nullptr;
  if (style_ & XIMPreeditCallbacks) {
    // Xlib declares these callbacks with an XIM first argument; input contexts call them with
    // their XIC, as the callbacks of a context are documented.
    auto proc = [](void (*f)(XIC, XPointer, XPointer)) {
      return reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(f));
    };
    XPointer self = reinterpret_cast<XPointer>(this);
    XICCallback start{self, &PreeditStart};
    XIMCallback done{self, proc(&PreeditDone)};
    XIMCallback draw{self, proc(&PreeditDraw)};
    XIMCallback caret{self, proc(&PreeditCaret)};
    // The nested list holds pointers to the callback structures above, so these must stay alive
    // until XCreateIC has returned. Only the list itself is freed.
    XVaNestedList preedit =
        XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDoneCallback, &done,
                            XNPreeditDrawCallback, &draw, XNPreeditCaretCallback, &caret, nullptr);
    ic = XCreateIC(im_, XNInputStyle, style_, XNClientWindow, window, XNFocusWindow, window,
                   XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
  } else if (style_ & XIMPreeditPosition) {
    XPoint spot{0, 0};
    XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    ic = XCreateIC(im_, XNInputStyle, style_, XNClientWindow, window, XNFocusWindow, window,
                   XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
  } else {
    ic = XCreateIC(im_, XNInputStyle, style_, XNClientWindow, window, XNFocusWindow, window,
                   nullptr);
  }
  if (!ic) return 0;
  contexts_[window] = Context{ic, id};
  long mask = 0;
  XGetICValues(ic, XNFilterEvents, &mask, nullptr);
  return mask;
}

void InputMethod::Detach(Window window) {
  auto it = contexts_.find(window);
  if (it == contexts_.end()) return;
  if (it->second.id == current_) {
    current_ = 0;
    composing_ = false;
    preedit_.Clear();
  }
  XDestroyIC(it->second.ic);
  contexts_.erase(it);
}

XIC InputMethod::ContextOf(Window window) const {
  auto it = contexts_.find(window);
  return it == contexts_.end() ? nullptr : it->second.ic;
}

// Losing focus leaves current_ as it is, so composition events that arrive afterwards still name
// this window.
void InputMethod::Focus(Window window, bool in) {
  auto it = contexts_.find(window);
  if (it == contexts_.end()) return;
  if (in) {
    current_ = it->second.id;
    XSetICFocus(it->second.ic);
  } else {
    XUnsetICFocus(it->second.ic);
  }
}

// Does nothing in the other styles, where the contexts were created without a spot.
void InputMethod::SetSpot(Window window, int x, int y) {
  auto it = contexts_.find(window);
  if (it == contexts_.end() || !(style_ & XIMPreeditPosition)) return;
  XPoint spot{static_cast<short>(x), static_cast<short>(y)};
  XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  XSetICValues(it->second.ic, XNPreeditAttributes, preedit, nullptr);
  XFree(preedit);
}

// The start is clamped before the length, so size - f cannot wrap. On "abcd", first 1, length 2
// and text "X" give "aXd"; first 3 with length 5 replaces just the "d". The caret is clamped last,
// against the new length.
void Preedit::Draw(int first, int length, const std::u32string& text, int caret) {
  const size_t size = text_.size();
  const size_t f = first < 0 ? 0 : std::min<size_t>(static_cast<size_t>(first), size);
  const size_t n = length < 0 ? 0 : std::min<size_t>(static_cast<size_t>(length), size - f);
  text_.replace(f, n, text);
  caret_ = std::clamp(caret, 0, static_cast<int>(text_.size()));
}

// Directions without a case, such as moves by word, leave the caret where it is and return its
// present position.
int Preedit::MoveCaret(int direction, int position) {
  const int size = static_cast<int>(text_.size());
  switch (direction) {
    case XIMForwardChar: caret_ = std::min(size, caret_ + 1); break;
    case XIMBackwardChar: caret_ = std::max(0, caret_ - 1); break;
    case XIMLineStart: caret_ = 0; break;
    case XIMLineEnd: caret_ = size; break;
    case XIMAbsolutePosition: caret_ = std::clamp(position, 0, size); break;
    default: break;
  }
  return caret_;
}

std::u16string Preedit::Text(int* cursor) const {
  return ToUtf16(text_, static_cast<size_t>(caret_), cursor);
}

void InputMethod::EmitUpdate() {
  InputEvent e;
  e.kind = InputEvent::kImeUpdate;
  e.window = current_;
  e.text = preedit_.Text(&e.cursor);
  sink_(e);
}

int InputMethod::PreeditStart(XIC, XPointer client, XPointer) {
  auto* self = reinterpret_cast<InputMethod*>(client);
  self->preedit_.Clear();
  // A pending end means the sink has not been told of it yet, so cancelling it joins both
  // pre-edits into one composition without a second start event.
  if (self->done_pending_) {
    self->done_pending_ = false;  // a new composition follows at once: keep it open
  } else if (!self->composing_) {
    self->composing_ = true;
    InputEvent e;
    e.kind = InputEvent::kImeStart;
    e.window = self->current_;
    self->sink_(e);
  }
  return -1;  // no limit on the pre-edit length
}

void InputMethod::PreeditDone(XIC, XPointer client, XPointer) {
  auto* self = reinterpret_cast<InputMethod*>(client);
  // The commit often follows the end of the pre-edit; the end waits for it (see Settle).
  if (self->composing_) self->done_pending_ = true;
}

// The state is cleared before the sink runs, so a handler that asks Composing() already gets
// false.
void InputMethod::Settle() {
  if (!done_pending_) return;
  done_pending_ = false;
  composing_ = false;
  preedit_.Clear();
  InputEvent e;
  e.kind = InputEvent::kImeEnd;
  e.window = current_;
  sink_(e);
}

void InputMethod::PreeditDraw(XIC, XPointer client, XPointer data) {
  auto* self = reinterpret_cast<InputMethod*>(client);
  const auto* d = reinterpret_cast<const XIMPreeditDrawCallbackStruct*>(data);
  if (!d) return;
  self->preedit_.Draw(d->chg_first, d->chg_length, TextOf(d->text), d->caret);
  // Some text may be drawn without a start callback; the start event is sent here so that no
  // update comes before it.
  if (!self->composing_) {
    self->composing_ = true;
    InputEvent e;
    e.kind = InputEvent::kImeStart;
    e.window = self->current_;
    self->sink_(e);
  }
  self->EmitUpdate();
}

void InputMethod::PreeditCaret(XIC, XPointer client, XPointer data) {
  auto* self = reinterpret_cast<InputMethod*>(client);
  auto* d = reinterpret_cast<XIMPreeditCaretCallbackStruct*>(data);
  if (!d) return;
  // The input method expects the resulting position back in the same structure, also for relative
  // moves.
  d->position = self->preedit_.MoveCaret(d->direction, d->position);
  self->EmitUpdate();
}

}  // namespace tavelo::platform::display::x11
