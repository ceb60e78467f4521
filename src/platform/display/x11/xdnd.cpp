/*
 * Answers each step of a drag with a Reply and, where the program should hear of it, a DropEvent.
 * A drag passes from idle through Enter and Position to Drop, which asks for the data, and Data,
 * which ends it. Messages from another source than the one that entered, or out of turn, get an
 * empty reply and change nothing, except that a new Enter always starts over. Events must be built
 * before Reset, which clears the window they carry.
 */
#include "platform/display/x11/xdnd.h"

#include "platform/display/x11/uri_list.h"

namespace tavelo::platform::display::x11 {

DWORD XdndTarget::EffectOf(unsigned long action) const {
  if (action == atoms_.action_move) return kDropMove;
  if (action == atoms_.action_link) return kDropLink;
  return kDropCopy;  // copy, ask and private all end as a copy of the files
}

// When several bits are set, copy wins over move and move over link: 3 gives the copy action.
unsigned long XdndTarget::ActionOf(DWORD effect) const {
  if (effect & kDropCopy) return atoms_.action_copy;
  if (effect & kDropMove) return atoms_.action_move;
  if (effect & kDropLink) return atoms_.action_link;
  return 0;
}

DropEvent XdndTarget::MakeEvent(DropEvent::Kind kind) const {
  DropEvent e;
  e.kind = kind;
  e.window = window_;
  e.point = point_;
  e.key_state = key_state_;
  e.allowed = allowed_;
  return e;
}

// The point, key state and proposed effect stay behind; the next accepted Position overwrites them
// before they are used.
void XdndTarget::Reset() {
  state_ = kIdle;
  source_ = 0;
  window_ = 0;
  offers_uris_ = false;
  effect_ = kDropNone;
}

XdndTarget::Reply XdndTarget::Enter(unsigned long source, uint64_t window, int version,
                                    const std::vector<unsigned long>& types) {
  Reply r;
  // A new enter replaces a drag whose leave was lost; the program hears that one leave.
  if (state_ == kOver || state_ == kAwaitingData) r.event = MakeEvent(DropEvent::kLeave);
  Reset();
  // Other versions leave the machine idle, so the rest of that drag is ignored.
  if (version < 3 || version > kXdndVersion) return r;
  state_ = kEntered;
  source_ = source;
  window_ = window;
  for (unsigned long t : types)
    if (t == atoms_.uri_list && t != 0) offers_uris_ = true;
  return r;
}

XdndTarget::Reply XdndTarget::Position(unsigned long source, POINT root, unsigned long,
                                       unsigned long action, DWORD key_state) {
  Reply r;
  r.source = source_;
  // After a drop the agreed effect must stay as it is until Data uses it, so late positions are
  // ignored.
  if (state_ == kIdle || state_ == kAwaitingData || source != source_) return r;
  point_ = root;
  key_state_ = key_state;
  allowed_ = EffectOf(action);
  if (offers_uris_) {
    const bool first = state_ == kEntered;
    state_ = kOver;
    // Until the program has answered the first enter, offer what the source proposes.
    if (first) effect_ = allowed_;
    r.event = MakeEvent(first ? DropEvent::kEnter : DropEvent::kOver);
  }
  r.send_status = true;
  // The effect is the program's answer to an earlier event, as the one made here has not been
  // delivered yet. A proposed move (2) against an answer of copy (1) shares no bit and is refused.
  r.accept = offers_uris_ && (effect_ & allowed_) != 0;
  r.action = r.accept ? ActionOf(effect_ & allowed_) : 0;
  return r;
}

XdndTarget::Reply XdndTarget::Leave(unsigned long source) {
  Reply r;
  r.source = source_;
  if (state_ == kIdle || source != source_) return r;
  if (state_ == kOver || state_ == kAwaitingData) r.event = MakeEvent(DropEvent::kLeave);
  Reset();
  return r;
}

XdndTarget::Reply XdndTarget::Drop(unsigned long source, unsigned long time) {
  Reply r;
  r.source = source_;
  if (state_ == kIdle || source != source_) return r;
  if (state_ != kOver || (effect_ & allowed_) == 0) {
    // Nothing we accepted: finish at once, refused, and let the program forget the drag.
    r.send_finished = true;
    r.accept = false;
    if (state_ == kOver) r.event = MakeEvent(DropEvent::kLeave);
    Reset();
    return r;
  }
  state_ = kAwaitingData;
  r.request_data = true;
  r.data_time = time;
  return r;
}

XdndTarget::Reply XdndTarget::Data(const std::optional<std::string>& uri_list,
                                   std::string_view host_name) {
  Reply r;
  r.source = source_;
  if (state_ != kAwaitingData) return r;
  r.send_finished = true;
  std::vector<std::string> paths;
  if (uri_list) paths = PathsFromUriList(*uri_list, host_name);
  if (paths.empty()) {
    r.accept = false;
    r.event = MakeEvent(DropEvent::kLeave);
  } else {
    r.accept = true;
    r.action = ActionOf(effect_ & allowed_);
    r.event = MakeEvent(DropEvent::kDrop);
    r.event->paths = std::move(paths);
  }
  Reset();
  return r;
}

}  // namespace tavelo::platform::display::x11
