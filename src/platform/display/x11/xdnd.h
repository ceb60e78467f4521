// The receiving side of the XDND drag-and-drop protocol (version 5) as a state machine with no
// display: the backend decodes client messages into calls and carries out what they answer.
// Only drags that offer text/uri-list are accepted; the program sees enter, over, leave and drop
// with the point, the key state and, on drop, the local paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

namespace tavelo::platform::display::x11 {

constexpr int kXdndVersion = 5;

// DROPEFFECT values, as IDropTarget uses them.
constexpr DWORD kDropNone = 0, kDropCopy = 1, kDropMove = 2, kDropLink = 4;

struct DropEvent {
  enum Kind { kEnter, kOver, kLeave, kDrop } kind = kEnter;
  uint64_t window = 0;      // the native window under the pointer
  POINT point{0, 0};        // screen position
  DWORD key_state = 0;      // MK_ flags
  DWORD allowed = 0;        // the effect the source proposes (kDropCopy, ...)
  std::vector<std::string> paths;  // kDrop only
};

// The atoms the machine compares and answers with, filled in by the backend.
struct XdndAtoms {
  unsigned long uri_list = 0;
  unsigned long action_copy = 0, action_move = 0, action_link = 0;
};

class XdndTarget {
 public:
  explicit XdndTarget(const XdndAtoms& atoms) : atoms_(atoms) {}

  // What the backend must do after a call. Every field is optional.
  struct Reply {
    unsigned long source = 0;       // where status and finished go
    bool send_status = false;       // XdndStatus with accept and action
    bool accept = false;
    unsigned long action = 0;
    bool send_finished = false;     // XdndFinished with accept and action
    bool request_data = false;      // convert XdndSelection to text/uri-list at data_time
    unsigned long data_time = 0;
    std::optional<DropEvent> event;
  };

  // XdndEnter. types are the three types of the message or, when the source set the "more
  // than three" bit, the XdndTypeList property the backend read.
  Reply Enter(unsigned long source, uint64_t window, int version,
              const std::vector<unsigned long>& types);
  // XdndPosition: root point, the source's time stamp and proposed action; key_state from the
  // pointer's state mask at that moment.
  Reply Position(unsigned long source, POINT root, unsigned long time, unsigned long action,
                 DWORD key_state);
  Reply Leave(unsigned long source);
  Reply Drop(unsigned long source, unsigned long time);
  // The selection's data after request_data (nothing: the conversion failed).
  Reply Data(const std::optional<std::string>& uri_list, std::string_view host_name);

  // The program's answer to the last enter or over; sent with the next status.
  void SetEffect(DWORD effect) { effect_ = effect; }

  bool Active() const { return state_ != kIdle; }
  unsigned long Source() const { return source_; }
  uint64_t Window() const { return window_; }

 private:
  enum State { kIdle, kEntered, kOver, kAwaitingData };
  DWORD EffectOf(unsigned long action) const;
  unsigned long ActionOf(DWORD effect) const;
  DropEvent MakeEvent(DropEvent::Kind kind) const;
  void Reset();

  XdndAtoms atoms_;
  State state_ = kIdle;
  unsigned long source_ = 0;
  uint64_t window_ = 0;
  bool offers_uris_ = false;
  POINT point_{0, 0};
  DWORD key_state_ = 0;
  DWORD allowed_ = 0;
  DWORD effect_ = kDropNone;
};

}  // namespace tavelo::platform::display::x11
