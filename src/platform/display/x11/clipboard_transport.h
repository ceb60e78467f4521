// The CLIPBOARD selection: owner (TARGETS, TIMESTAMP, MULTIPLE, each format's targets, large
// data through INCR) and requestor (TARGETS, then the best target per format, INCR received),
// with the formats on offer cached from owner changes (XFixes) so they are known at once.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/x11/connection.h"

namespace tavelo::platform::display::x11 {

class ClipboardTransport {
 public:
  // `is_own_window` tells the program's other windows (the backend's top-levels) from other
  // clients' windows.
  explicit ClipboardTransport(Connection& connection, std::function<bool(Window)> is_own_window = nullptr);
  ~ClipboardTransport();
  ClipboardTransport(const ClipboardTransport&) = delete;
  ClipboardTransport& operator=(const ClipboardTransport&) = delete;

  // Takes the selection with these items (an empty list gives it up). time: the server time of
  // the user action that copied, or CurrentTime.
  void Publish(const std::vector<ClipboardItem>& items, Time time);
  // What the clipboard holds now; our own items when we own it. Of another owner's registered
  // formats only those named in `registered_names` (without regard to ASCII case) are read,
  // and at most kMaxPrivateTargets of them. Waits for the owner at most the answer limit for
  // each answer and the read limit for all of them, and gives up with what it has.
  std::vector<ClipboardItem> Read(const std::vector<std::string>& registered_names);
  static constexpr size_t kMaxPrivateTargets = 16;
  void SetReadLimits(int answer_ms, int read_ms) {
    answer_ms_ = answer_ms;
    read_ms_ = read_ms;
  }
  // The formats on offer, without asking the owner when XFixes keeps the cache current.
  // Registered formats appear as kRegisteredFormat with their name in *names (same index).
  std::vector<UINT> AvailableFormats(std::vector<std::string>* names);
  bool Owns() const { return owned_; }
  // Before the program ends: a clipboard manager, when one runs, takes a copy of what we own,
  // so that a copy outlives the program as it does on Windows. Waits at most timeout_ms.
  void HandOver(int timeout_ms = 2000);

  // Takes the events that belong to the clipboard; true when it took this one.
  bool HandleEvent(const XEvent& event);

  // Transfers larger than this go through INCR in pieces of this size (bytes).
  void SetChunkSize(size_t bytes) { chunk_ = bytes < 16 ? 16 : bytes; }
  // Data received is capped; larger offers are refused rather than exhausting memory.
  static constexpr size_t kMaxTransfer = size_t{256} << 20;

 private:
  struct Outgoing {
    Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    std::string data;
    size_t offset = 0;
  };
  std::vector<Atom> OfferedTargets() const;
  bool DataFor(Atom target, std::string* data);
  bool Serve(Window requestor, Atom target, Atom property);
  void ServeRequest(const XSelectionRequestEvent& request);
  void ContinueOutgoing(Window requestor, Atom property);
  // Asks the owner for one target; every wait ends by `deadline` (monotonic milliseconds).
  bool Convert(Atom target, std::string* data, Atom* type, int64_t deadline);
  bool WaitEvent(XEvent* out, int timeout_ms, bool (*match)(const XEvent&, const void*),
                 const void* arg);
  void CacheTargets(const std::vector<Atom>& targets);
  const std::string& NameOf(Atom atom);

  bool IsOwnWindow(Window w) const;

  Connection& c_;
  std::function<bool(Window)> is_own_window_;
  Window window_ = 0;        // owner and synchronous requestor
  Window watch_window_ = 0;  // receives the TARGETS asked for on every owner change
  bool owned_ = false;
  Time owned_time_ = CurrentTime;
  std::vector<ClipboardItem> items_;
  std::deque<Outgoing> outgoing_;
  size_t chunk_ = 0;
  bool cache_valid_ = false;
  std::vector<UINT> cached_formats_;
  std::vector<std::string> cached_names_;
  std::map<Atom, std::string> names_;
  int answer_ms_ = 2000;  // for each answer of the owner
  int read_ms_ = 5000;    // for a whole read: a slow owner cannot hold the program for longer
};

}  // namespace tavelo::platform::display::x11
