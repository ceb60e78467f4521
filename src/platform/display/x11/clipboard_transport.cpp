/*
 * Carries clipboard items between memory and the X11 CLIPBOARD selection, in both directions. As
 * owner, Publish keeps the items and claims the selection, HandleEvent passes other clients'
 * requests to ServeRequest and Serve, and large data leaves piece by piece through
 * ContinueOutgoing. As requestor, Read and AvailableFormats go through Convert, which blocks in
 * WaitEvent while requests are still answered. owned_ decides the side a call takes: items_ when
 * true, the other owner or the cached format lists when false. Events have to reach HandleEvent
 * for ownership, the cache and outgoing transfers to stay current.
 */
#include "platform/display/x11/clipboard_transport.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <time.h>

#include <algorithm>

#include "platform/display/x11/clipboard_formats.h"
#include "platform/win32.h"

namespace tavelo::platform::display::x11 {
namespace {

// Deadlines are built on the monotonic clock, so setting the system time neither cuts a wait short
// nor prolongs it.
int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct NotifyMatch {
  Window window;
  Atom target;
};

// The property is left out of the match: a refusal carries None there, and it has to end the wait
// as well.
bool IsSelectionNotify(const XEvent& e, const void* arg) {
  const auto* m = static_cast<const NotifyMatch*>(arg);
  return e.type == SelectionNotify && e.xselection.requestor == m->window &&
         e.xselection.target == m->target;
}

struct PropertyMatch {
  Window window;
  Atom property;
};

// Deleting a property raises PropertyNotify too. Without the state test, Convert would wake on its
// own deletions.
bool IsNewValue(const XEvent& e, const void* arg) {
  const auto* m = static_cast<const PropertyMatch*>(arg);
  return e.type == PropertyNotify && e.xproperty.window == m->window &&
         e.xproperty.atom == m->property && e.xproperty.state == PropertyNewValue;
}

// Property data in bytes as Xlib hands it out: 32-bit items arrive as longs.
size_t ItemBytes(int format) { return format == 32 ? sizeof(long) : static_cast<size_t>(format / 8); }

}  // namespace

ClipboardTransport::ClipboardTransport(Connection& connection, std::function<bool(Window)> is_own_window)
    : c_(connection), is_own_window_(std::move(is_own_window)) {
  // Two unmapped helper windows keep answers apart: Convert waits on window_, while the TARGETS
  // answer after an owner change arrives on watch_window_, so neither can be taken for the other.
  // PropertyChangeMask brings the notices that drive incoming INCR pieces.
  Display* d = c_.display();
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(d, c_.root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                          CopyFromParent, CWEventMask, &a);
  watch_window_ = XCreateWindow(d, c_.root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, CWEventMask, &a);
  // Xlib returns 0 here when the server lacks big requests. Both limits count 4-byte units, so
  // using the number as bytes gives the quarter: 65535 units are 262140 bytes, and the chunk
  // becomes 65535 bytes.
  long max = XExtendedMaxRequestSize(d);
  if (max == 0) max = XMaxRequestSize(d);
  // A quarter of the largest request, and never more than a megabyte at a time.
  chunk_ = std::min<size_t>(static_cast<size_t>(max), size_t{1} << 20);
  if (c_.HasXFixes())
    XFixesSelectSelectionInput(d, watch_window_, c_.atoms().clipboard,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
}

// The server drops the selection when its owner window is destroyed, so HandOver has to run before
// this. The connection must still be open here.
ClipboardTransport::~ClipboardTransport() {
  Display* d = c_.display();
  XDestroyWindow(d, window_);
  XDestroyWindow(d, watch_window_);
}

// Without a callback, just the two helper windows count as our own.
bool ClipboardTransport::IsOwnWindow(Window w) const {
  return w == window_ || w == watch_window_ || (is_own_window_ && is_own_window_(w));
}

// An atom keeps its name while the server runs, so each name costs one round trip at most. Map
// nodes do not move, so the returned reference survives later insertions.
const std::string& ClipboardTransport::NameOf(Atom atom) {
  auto it = names_.find(atom);
  if (it != names_.end()) return it->second;
  return names_[atom] = c_.AtomName(atom);
}

void ClipboardTransport::Publish(const std::vector<ClipboardItem>& items, Time time) {
  Display* d = c_.display();
  items_ = items;
  if (items_.empty()) {
    // The server is asked first because owned_ may lag behind: another client can have taken the
    // selection while its SelectionClear still sits in our queue.
    if (owned_ && XGetSelectionOwner(d, c_.atoms().clipboard) == window_)
      XSetSelectionOwner(d, c_.atoms().clipboard, None, time);
    owned_ = false;
    cache_valid_ = true;
    cached_formats_.clear();
    cached_names_.clear();
    return;
  }
  XSetSelectionOwner(d, c_.atoms().clipboard, window_, time);
  // XSetSelectionOwner reports no failure; the server silently ignores a time older than the last
  // ownership change. Reading the owner back shows whether the claim took effect.
  owned_ = XGetSelectionOwner(d, c_.atoms().clipboard) == window_;
  if (!owned_ && time != CurrentTime) {
    // Another program copied after our last input event: a copy the program makes on its own
    // must still take the clipboard, as it would on Windows.
    time = CurrentTime;
    XSetSelectionOwner(d, c_.atoms().clipboard, window_, time);
    owned_ = XGetSelectionOwner(d, c_.atoms().clipboard) == window_;
  }
  // ServeRequest compares requests with this time and TIMESTAMP reports it, so it must be the time
  // of the claim that succeeded.
  owned_time_ = time;
  cache_valid_ = true;
  cached_formats_.clear();
  cached_names_.clear();
  for (const ClipboardItem& item : items_) {
    // Registered formats share the number 0xC000 and are told apart by the name at the same index:
    // an item 0xC012 named "Foo" is listed as 0xC000 with "Foo". Both lists must grow together.
    cached_formats_.push_back(item.format >= kRegisteredFormat ? kRegisteredFormat : item.format);
    cached_names_.push_back(item.format >= kRegisteredFormat ? item.name : std::string());
  }
  XFlush(d);
}

std::vector<Atom> ClipboardTransport::OfferedTargets() const {
  std::vector<Atom> targets = {c_.atoms().targets, c_.atoms().timestamp, c_.atoms().multiple};
  for (const ClipboardItem& item : items_)
    for (const std::string& name : TargetsForFormat(item.format, item.name)) {
      const Atom a = c_.Intern(name.c_str());
      // Two items may map to the same target name; the requestor sees it once, at its first
      // position.
      if (std::find(targets.begin(), targets.end(), a) == targets.end()) targets.push_back(a);
    }
  return targets;
}

// Finds the item behind a target and converts it to the selection's form. On false, *data is
// untouched and the request is to be refused.
bool ClipboardTransport::DataFor(Atom target, std::string* data) {
  std::string registered;
  const UINT format = FormatForTarget(NameOf(target), &registered);
  auto find = [&](UINT f) -> const ClipboardItem* {
    for (const ClipboardItem& item : items_)
      if (item.format == f) return &item;
    return nullptr;
  };
  if (format == CF_UNICODETEXT) {
    // Unicode text is preferred because the ANSI code page may lack characters. The item's own
    // format goes to the converter, which must know which of the two encodings it reads.
    const ClipboardItem* item = find(CF_UNICODETEXT);
    if (!item) item = find(CF_TEXT);
    if (!item) return false;
    *data = Utf8FromClipboardText(item->format, item->bytes);
    return true;
  }
  if (format == CF_DIB) {
    const ClipboardItem* item = find(CF_DIB);
    if (!item) return false;
    auto bmp = BmpFromDib(item->bytes);
    // A DIB whose header does not fit its bytes is refused, although image/bmp may have been
    // offered: OfferedTargets does not look at the bytes.
    if (!bmp) return false;
    data->assign(bmp->begin(), bmp->end());
    return true;
  }
  if (format == kRegisteredFormat) {
    // The target carries a name and no number, so the match is by exact name among the items from
    // 0xC000 upwards.
    for (const ClipboardItem& item : items_)
      if (item.format >= kRegisteredFormat && item.name == registered) {
        data->assign(item.bytes.begin(), item.bytes.end());
        return true;
      }
  }
  return false;
}

// Writes the answer for one target into the requestor's property, or returns false for a refusal.
// It sends no SelectionNotify; ServeRequest does that once the property is in place, and calls
// this once per pair for MULTIPLE.
bool ClipboardTransport::Serve(Window requestor, Atom target, Atom property) {
  Display* d = c_.display();
  const Atoms& at = c_.atoms();
  // A requestor that asks again on the same property has given up the earlier transfer.
  for (auto it = outgoing_.begin(); it != outgoing_.end();)
    it = it->requestor == requestor && it->property == property ? outgoing_.erase(it) : it + 1;
  if (target == at.targets) {
    std::vector<Atom> targets = OfferedTargets();
    XChangeProperty(d, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets.data()),
                    static_cast<int>(targets.size()));
    return true;
  }
  if (target == at.timestamp) {
    // Xlib expects format-32 data as an array of long, whatever the size of long.
    const long t = static_cast<long>(owned_time_);
    XChangeProperty(d, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&t), 1);
    return true;
  }
  std::string data;
  if (!DataFor(target, &data)) return false;
  if (data.size() > chunk_) {
    // Too large for one request: announce the size and send pieces as the requestor deletes.
    c_.Trap();
    // Deletions drive the transfer; the requestor's end ends it.
    XSelectInput(d, requestor, PropertyChangeMask | StructureNotifyMask);
    // The event mask is selected before the INCR value is written, so the requestor's first
    // deletion cannot slip by unseen. That deletion asks for the first piece.
    const long size = static_cast<long>(data.size());
    XChangeProperty(d, requestor, property, at.incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    if (c_.Untrap()) return false;
    // A requestor that never reads on would hold its data for ever; the oldest goes first.
    if (outgoing_.size() >= 16) outgoing_.pop_front();
    // The transfer owns its converted copy, so a later Publish or the loss of the selection does
    // not alter data already under way.
    outgoing_.push_back(Outgoing{requestor, property, target, std::move(data), 0});
    return true;
  }
  XChangeProperty(d, requestor, property, target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
  return true;
}

void ClipboardTransport::ServeRequest(const XSelectionRequestEvent& r) {
  // Only another client asks for the clipboard: a request that names one of our own windows is
  // forged, and serving it would write our data there and take over that window's events.
  if (IsOwnWindow(r.requestor)) return;
  Display* d = c_.display();
  const Atoms& at = c_.atoms();
  // Past the window test, a reply goes out in every case; a property left at None tells the
  // requestor it was refused, which spares it waiting for a timeout.
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  const Atom property = r.property != None ? r.property : r.target;  // obsolete requestors
  // A request dated before our claim was meant for the previous owner: with owned_time_ 5000, a
  // request at 4990 is refused. CurrentTime on either side carries no date, so the comparison is
  // skipped.
  const bool ours = owned_ && r.selection == at.clipboard && r.owner == window_ &&
                    (r.time == CurrentTime || owned_time_ == CurrentTime || r.time >= owned_time_);
  c_.Trap();
  if (ours && r.target == at.multiple) {
    // Pairs of (target, property) on the requestor; refused pairs get None as their target.
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* raw = nullptr;
    // MULTIPLE needs a real property because the pair list is read from it; the fallback to the
    // target name does not apply. Up to 1024 items, which is 512 pairs, are read, and an odd count
    // is refused.
    if (r.property != None &&
        XGetWindowProperty(d, r.requestor, r.property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &n, &after, &raw) == Success &&
        raw && format == 32 && n % 2 == 0) {
      std::vector<Atom> pairs(reinterpret_cast<Atom*>(raw), reinterpret_cast<Atom*>(raw) + n);
      // A nested MULTIPLE and a pair without a property are refused before Serve sees them. With
      // just text held, (UTF8_STRING, A), (image/bmp, B) goes back as (UTF8_STRING, A), (None, B).
      for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i + 1] == None || pairs[i] == at.multiple ||
            !Serve(r.requestor, pairs[i], pairs[i + 1]))
          pairs[i] = None;
      XChangeProperty(d, r.requestor, r.property, type, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(pairs.data()),
                      static_cast<int>(pairs.size()));
      // The request as a whole succeeds even if pairs were refused; the rewritten list tells the
      // requestor which ones.
      reply.property = r.property;
    }
    if (raw) XFree(raw);
  } else if (ours && Serve(r.requestor, r.target, property)) {
    reply.property = property;
  }
  // Sent after the properties are written, since the requestor reads them as soon as this arrives.
  // An empty event mask delivers it to the client that created the window.
  XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  c_.Untrap();
}

// Sends one piece for each deletion by the requestor. With a chunk of 16, 40 bytes go out as 16,
// 16, 8 and then 0 bytes.
void ClipboardTransport::ContinueOutgoing(Window requestor, Atom property) {
  Display* d = c_.display();
  for (auto it = outgoing_.begin(); it != outgoing_.end(); ++it) {
    if (it->requestor != requestor || it->property != property) continue;
    // Once offset has reached the size this is 0, which makes the closing piece without a separate
    // state.
    const size_t n = std::min(chunk_, it->data.size() - it->offset);
    c_.Trap();
    XChangeProperty(d, requestor, property, it->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(it->data.data() + it->offset),
                    static_cast<int>(n));
    const bool gone = c_.Untrap();
    it->offset += n;
    // The zero-length piece ends the transfer; a requestor that vanished ends it too.
    if (n == 0 || gone) {
      c_.Trap();
      XSelectInput(d, requestor, NoEventMask);
      c_.Untrap();
      outgoing_.erase(it);
    }
    // Serve keeps one transfer per requestor and property, so the search can stop. It has to: the
    // erase above invalidates the iterator.
    return;
  }
}

// Waits for the first event that matches and removes it from the queue; other events stay for the
// main loop, apart from SelectionRequests. The queue is checked before the time, so an answer
// already there is found even with a timeout of 0.
bool ClipboardTransport::WaitEvent(XEvent* out, int timeout_ms,
                                   bool (*match)(const XEvent&, const void*), const void* arg) {
  Display* d = c_.display();
  struct Pred {
    bool (*match)(const XEvent&, const void*);
    const void* arg;
  } pred{match, arg};
  // Xlib runs this with the display locked, so a match function must not call Xlib itself.
  auto check = [](Display*, XEvent* e, XPointer p) -> Bool {
    const Pred* pr = reinterpret_cast<const Pred*>(p);
    return pr->match(*e, pr->arg) ? True : False;
  };
  const int64_t deadline = MonotonicMs() + timeout_ms;
  XFlush(d);
  for (;;) {
    if (XCheckIfEvent(d, out, check, reinterpret_cast<XPointer>(&pred))) return true;
    // Requests for our own selection must still be answered while we wait.
    XEvent other;
    // Loss-of-ownership notices stay queued, so owned_ and items_ do not change during a wait.
    auto is_request = [](Display*, XEvent* e, XPointer) -> Bool {
      return e->type == SelectionRequest ? True : False;
    };
    while (XCheckIfEvent(d, &other, is_request, nullptr)) HandleEvent(other);
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) return false;
    // poll sees the socket, not events Xlib has already read into its queue; the 50 ms cap makes
    // the loop look there again even when the socket stays silent.
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 50)));
  }
}

// Asks for one target, waits for the notice, then collects the value, whole or in INCR pieces. It
// returns false on refusal, timeout or a value above kMaxTransfer, and *data may then hold stale
// or partial bytes. *type receives the type of the data, not INCR.
bool ClipboardTransport::Convert(Atom target, std::string* data, Atom* type, int64_t deadline) {
  Display* d = c_.display();
  const Atoms& at = c_.atoms();
  // Each answer within its own limit, and all of them by the deadline.
  auto wait_ms = [&] { return static_cast<int>(std::clamp<int64_t>(deadline - MonotonicMs(), 0, answer_ms_)); };
  // A value left by an abandoned transfer would otherwise be read as this answer.
  XDeleteProperty(d, window_, at.clip_property);
  XConvertSelection(d, at.clipboard, target, at.clip_property, window_, CurrentTime);
  XEvent e;
  NotifyMatch m{window_, target};
  if (!WaitEvent(&e, wait_ms(), IsSelectionNotify, &m) || e.xselection.property == None)
    return false;
  data->clear();
  bool incr = false;
  for (;;) {
    Atom actual = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* raw = nullptr;
    // Read everything there is in one go, deleting it: an INCR owner sends its next piece then.
    if (XGetWindowProperty(d, window_, at.clip_property, 0, 0x1FFFFFFF, True, AnyPropertyType,
                           &actual, &format, &n, &after, &raw) != Success) {
      return false;
    }
    // For format 32 this counts longs: 3 atoms take 24 bytes where long has 8, which is why
    // callers divide by sizeof(long).
    const size_t bytes = raw ? n * ItemBytes(format) : 0;
    if (!incr && actual == at.incr) {
      // The INCR value announces a size and holds no data, so it is dropped. Reading it has
      // already deleted it, which tells the owner to begin.
      incr = true;
      if (raw) XFree(raw);
    } else if (incr && actual == None) {
      // Each notice is read as "look again": the notice of the INCR value itself, or of a piece
      // already taken, finds nothing, and the wait goes on for the next piece.
      if (raw) XFree(raw);
    } else {
      if (type) *type = actual;
      // Checked before appending and against the sum of all pieces, so many small pieces cannot
      // pass the cap either.
      if (data->size() + bytes > kMaxTransfer) {
        if (raw) XFree(raw);
        return false;
      }
      if (raw) data->append(reinterpret_cast<const char*>(raw), bytes);
      if (raw) XFree(raw);
      // A plain value is complete after one read. The closing INCR piece is empty but has a type,
      // which tells it from the absent property handled above.
      if (!incr || bytes == 0) return true;
    }
    PropertyMatch pm{window_, at.clip_property};
    if (!WaitEvent(&e, wait_ms(), IsNewValue, &pm)) return false;
  }
}

std::vector<ClipboardItem> ClipboardTransport::Read(const std::vector<std::string>& registered_names) {
  // Asking ourselves would not work: ServeRequest drops requests from our own windows without a
  // reply, so Convert would run into its timeout.
  if (owned_) return items_;
  // One deadline is shared by all conversions below. Once it has passed, their waits shrink to 0
  // and the remaining formats are skipped.
  const int64_t deadline = MonotonicMs() + read_ms_;
  auto wanted = [&](const std::string& name) {
    auto upper = [](std::string s) {
      for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
      return s;
    };
    for (const std::string& n : registered_names)
      if (upper(n) == upper(name)) return true;
    return false;
  };
  std::vector<ClipboardItem> items;
  std::string raw;
  Atom type = None;
  if (!Convert(c_.atoms().targets, &raw, &type, deadline) || type != XA_ATOM) return items;
  std::vector<Atom> targets(raw.size() / sizeof(long));
  for (size_t i = 0; i < targets.size(); ++i)
    targets[i] = static_cast<Atom>(reinterpret_cast<const long*>(raw.data())[i]);
  // The list is fresh from the owner, so the cache takes it over too.
  CacheTargets(targets);
  // The best target per format: the order of TargetsForFormat, so UTF8_STRING before text/plain.
  Atom text = None, text_rank = 99, bmp = None;
  std::vector<std::pair<Atom, std::string>> registered;
  const std::vector<std::string> text_targets = TargetsForFormat(CF_UNICODETEXT, "");
  for (Atom t : targets) {
    std::string name;
    const std::string& target_name = NameOf(t);
    const UINT f = FormatForTarget(target_name, &name);
    if (f == CF_UNICODETEXT) {
      // The rank is the index in text_targets and the lowest wins, whatever order the owner lists
      // them in: ranks 2, 0, 1 leave the target of rank 0.
      const Atom rank = static_cast<Atom>(
          std::find(text_targets.begin(), text_targets.end(), target_name) - text_targets.begin());
      if (rank < text_rank) text = t, text_rank = rank;
    } else if (f == CF_DIB) {
      bmp = t;
    } else if (f == kRegisteredFormat && wanted(name) && registered.size() < kMaxPrivateTargets) {
      registered.emplace_back(t, name);
    }
  }
  std::string data;
  if (text != None && Convert(text, &data, nullptr, deadline)) {
    // CF_TEXT is made from it on request, as for text the program set itself.
    items.push_back(ClipboardItem{CF_UNICODETEXT, "", ClipboardTextFromUtf8(CF_UNICODETEXT, data)});
  }
  if (bmp != None && Convert(bmp, &data, nullptr, deadline)) {
    std::vector<uint8_t> bytes(data.begin(), data.end());
    // A bitmap that does not parse is left out; the other formats are still returned.
    if (auto dib = DibFromBmp(bytes)) items.push_back(ClipboardItem{CF_DIB, "", std::move(*dib)});
  }
  // These items carry 0xC000 and the name as the owner spells it, which can differ in case from
  // the caller's.
  for (const auto& [atom, name] : registered)
    if (Convert(atom, &data, nullptr, deadline))
      items.push_back(
          ClipboardItem{kRegisteredFormat, name, std::vector<uint8_t>(data.begin(), data.end())});
  return items;
}

// Turns a target list into formats without duplicates, in order of first appearance. One text
// target yields both text formats, so UTF8_STRING and text/plain together give CF_UNICODETEXT and
// CF_TEXT once each.
void ClipboardTransport::CacheTargets(const std::vector<Atom>& targets) {
  cached_formats_.clear();
  cached_names_.clear();
  auto add = [&](UINT f, const std::string& name) {
    // The name is compared as well, since all registered formats share one number.
    for (size_t i = 0; i < cached_formats_.size(); ++i)
      if (cached_formats_[i] == f && cached_names_[i] == name) return;
    cached_formats_.push_back(f);
    cached_names_.push_back(name);
  };
  for (Atom t : targets) {
    std::string name;
    const UINT f = FormatForTarget(NameOf(t), &name);
    if (f == CF_UNICODETEXT) {
      add(CF_UNICODETEXT, "");
      add(CF_TEXT, "");
    } else if (f != 0) {
      add(f, name);
    }
  }
  cache_valid_ = true;
}

void ClipboardTransport::HandOver(int timeout_ms) {
  if (!owned_ || items_.empty()) return;
  Display* d = c_.display();
  const Atom manager = c_.Intern("CLIPBOARD_MANAGER");
  // Without a manager nobody would answer, and the program's end would be held up for the whole
  // timeout.
  if (XGetSelectionOwner(d, manager) == None) return;
  const Atom save = c_.Intern("SAVE_TARGETS");
  // No property: the manager saves every target; it asks us for them while we wait.
  XConvertSelection(d, manager, save, None, window_, CurrentTime);
  XEvent e;
  NotifyMatch m{window_, save};
  // The result is ignored: saved, refused or timed out, the program goes on to end.
  WaitEvent(&e, timeout_ms, IsSelectionNotify, &m);
}

// Our own items come first, then the cache, and the owner is asked when the cache is invalid or,
// lacking XFixes, cannot be relied on to follow owner changes.
std::vector<UINT> ClipboardTransport::AvailableFormats(std::vector<std::string>* names) {
  if (owned_) {
    cached_formats_.clear();
    cached_names_.clear();
    for (const ClipboardItem& item : items_) {
      cached_formats_.push_back(item.format >= kRegisteredFormat ? kRegisteredFormat : item.format);
      cached_names_.push_back(item.format >= kRegisteredFormat ? item.name : std::string());
    }
  } else if (!cache_valid_ || !c_.HasXFixes()) {
    {
      std::string raw;
      Atom type = None;
      if (Convert(c_.atoms().targets, &raw, &type, MonotonicMs() + 1000) && type == XA_ATOM) {
        std::vector<Atom> targets(raw.size() / sizeof(long));
        for (size_t i = 0; i < targets.size(); ++i)
          targets[i] = static_cast<Atom>(reinterpret_cast<const long*>(raw.data())[i]);
        CacheTargets(targets);
      } else {
        cached_formats_.clear();
        cached_names_.clear();
        // With XFixes the failure is remembered as an empty list until the next owner change, so a
        // silent owner costs this wait once rather than on every call.
        cache_valid_ = c_.HasXFixes();
      }
    }
  }
  if (names) *names = cached_names_;
  return cached_formats_;
}

bool ClipboardTransport::HandleEvent(const XEvent& e) {
  Display* d = c_.display();
  const Atoms& at = c_.atoms();
  if (c_.HasXFixes() && e.type == c_.XFixesEventBase() + XFixesSelectionNotify) {
    const auto& n = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
    if (n.selection != at.clipboard) return false;
    if (n.owner == window_) return true;  // our own Publish has set the cache
    // Another client has taken over or the selection was cleared; the items must go, or Read would
    // keep returning them.
    if (owned_) {
      owned_ = false;
      items_.clear();
    }
    cached_formats_.clear();
    cached_names_.clear();
    // No owner means a clipboard known to be empty. With an owner, the lists stay invalid until
    // its TARGETS answer arrives.
    cache_valid_ = n.owner == None;
    if (n.owner != None) {
      // This request does not block: the answer comes back as a SelectionNotify on watch_window_,
      // handled below.
      XDeleteProperty(d, watch_window_, at.watch_property);
      XConvertSelection(d, at.clipboard, at.targets, at.watch_property, watch_window_,
                        n.selection_timestamp);
    }
    return true;
  }
  switch (e.type) {
    case SelectionRequest:
      if (e.xselectionrequest.owner != window_) return false;
      ServeRequest(e.xselectionrequest);
      return true;
    case SelectionClear:
      if (e.xselectionclear.window != window_ || e.xselectionclear.selection != at.clipboard)
        return false;
      owned_ = false;
      items_.clear();
      // Without XFixes this is the sole notice of a new owner; with it, the branch above looks
      // after the cache.
      if (!c_.HasXFixes()) cache_valid_ = false;
      return true;
    case SelectionNotify:
      // Answers on window_ belong to Convert, which takes them from the queue itself.
      if (e.xselection.requestor != watch_window_) return false;
      if (e.xselection.property != None) {
        std::vector<long> atoms;
        if (c_.ReadLongs(watch_window_, at.watch_property, XA_ATOM, &atoms)) {
          std::vector<Atom> targets(atoms.begin(), atoms.end());
          CacheTargets(targets);
        }
        XDeleteProperty(d, watch_window_, at.watch_property);
      }
      // A refusal or an unreadable list counts as an answer too: the cached lists stay as they are
      // and the owner is not asked again.
      cache_valid_ = true;
      return true;
    case PropertyNotify:
      if (e.xproperty.state == PropertyDelete) {
        for (const Outgoing& o : outgoing_)
          if (o.requestor == e.xproperty.window && o.property == e.xproperty.atom) {
            // ContinueOutgoing may erase from outgoing_, so the loop must be left right after it.
            ContinueOutgoing(e.xproperty.window, e.xproperty.atom);
            return true;
          }
      }
      return e.xproperty.window == window_ || e.xproperty.window == watch_window_;
    case DestroyNotify:
      // A destroyed requestor deletes nothing more, so its transfers would keep their data. The
      // result is false so that other code can still see the event.
      for (auto it = outgoing_.begin(); it != outgoing_.end();)
        it = it->requestor == e.xdestroywindow.window ? outgoing_.erase(it) : it + 1;
      return false;
    default:
      return false;
  }
}

}  // namespace tavelo::platform::display::x11
