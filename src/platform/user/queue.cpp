// The message queue: sent messages are direct calls; GetMessage and PeekMessage hand out posted
// messages, then the quit message, then input, then WM_PAINT, then due timers.
#include <algorithm>

#include "platform/user/core.h"

namespace tavelo::platform::user {

// Runs the window procedure on the caller's stack and hands back its result. A null window or one
// without a procedure gives 0, so callers may pass a failed lookup straight in. w is not touched
// after the call, because the procedure may destroy its own window.
LRESULT Send(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
  if (!w || !w->proc) return 0;
  State& s = S();
  ++s.send_depth;
  LRESULT r = w->proc(w->hwnd, msg, wp, lp);
  --s.send_depth;
  return r;
}

// Unregisters the handle and purges its queued messages under one lock. A checked Post from
// another thread therefore either gets in before and is purged here, or comes later and fails.
void ForgetWindowMessages(HWND hwnd) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.post_mutex);
  s.live.erase(hwnd);
  s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                 s.posted.end());
}

// With check set, a non-null handle must be in the live set, which post_mutex guards; a null
// handle passes and makes a message without a window.
static bool Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool check) {
  State& s = S();
  display::Backend& d = Display();
  {
    std::lock_guard<std::mutex> lock(s.post_mutex);
    if (check && hwnd && !s.live.count(hwnd))
      return FailWith(ERROR_INVALID_WINDOW_HANDLE, false);
    // Time and point stay zero here; Retrieve fills them in when the message is handed out.
    MSG m{hwnd, msg, wp, lp, 0, {0, 0}};
    s.posted.push_back(m);
  }
  // Waking comes after the lock is released, so the woken thread can take the mutex at once.
  d.Wake();
  return true;
}

void Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { Post(hwnd, msg, wp, lp, false); }

// 0 and 0 mean no filter. A zero max with a non-zero min leaves the range open above: min 0x100,
// max 0 accepts 0x100 and everything higher.
static bool InRange(UINT msg, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  if (max == 0) max = 0xFFFFFFFF;
  return msg >= min && msg <= max;
}

// A null filter accepts every target, -1 only messages without a window, and a handle that window
// and its descendants.
static bool HwndMatches(HWND filter, HWND target) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return target == nullptr;
  return target == filter || IsChild(filter, target);
}

// Takes the oldest match; messages that the filter skips keep their place in the queue.
static bool TakePosted(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.post_mutex);
  for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
    if (!HwndMatches(filter, it->hwnd) || !InRange(it->message, min, max)) continue;
    *out = *it;
    // Erasing invalidates the iterator, hence the copy before it and the return right after.
    if (remove) s.posted.erase(it);
    return true;
  }
  return false;
}

// There is no remove flag because nothing is queued: the message is made from window state, and
// comes again for as long as FindPaintWindow finds a window.
static bool TakePaint(MSG* out, HWND filter, UINT min, UINT max) {
  if (!InRange(WM_PAINT, min, max)) return false;
  Window* root = Desktop();
  if (filter && filter != reinterpret_cast<HWND>(-1)) {
    root = FromHandle(filter);
    if (!root) return false;
  }
  Window* w = nullptr;
  if (root == Desktop()) {
    for (Window* top : root->children)
      if ((w = FindPaintWindow(top))) break;
  } else {
    w = FindPaintWindow(root);
  }
  if (!w) return false;
  *out = MSG{w->hwnd, WM_PAINT, 0, 0, 0, {0, 0}};
  return true;
}

// Of the timers already due, the one with the earliest due time wins, so a fast timer cannot
// starve a slower one.
static bool TakeTimer(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  if (!InRange(WM_TIMER, min, max)) return false;
  State& s = S();
  uint32_t now = Display().Now();
  Timer* best = nullptr;
  for (Timer& t : s.timers) {
    if (!HwndMatches(filter, t.hwnd)) continue;
    // The signed difference survives the clock wrapping: due 0xFFFFFFFB and now 5 give 10, so the
    // timer counts as due.
    if (static_cast<int32_t>(now - t.due) < 0) continue;
    if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
  }
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), 0, {0, 0}};
  if (remove) best->due = now + best->interval;  // late ticks are not caught up
  return true;
}

// Milliseconds until the next timer is due; -1 without timers.
static int NextTimerWait() {
  State& s = S();
  if (s.timers.empty()) return -1;
  uint32_t now = Display().Now();
  int best = -1;
  for (const Timer& t : s.timers) {
    int32_t left = static_cast<int32_t>(t.due - now);
    // An overdue timer means a wait of 0; a negative value would be taken for the "no timers"
    // result.
    if (left < 0) left = 0;
    if (best < 0 || left < best) best = left;
  }
  return best;
}

// Asks the sources in order of priority and stops at the first that has a message. Without
// PM_REMOVE the message stays available for the next call.
static bool Retrieve(MSG* msg, HWND filter, UINT min, UINT max, UINT flags) {
  State& s = S();
  bool remove = (flags & PM_REMOVE) != 0;
  PumpDisplayEvents();
  MSG m{};
  bool got = TakePosted(&m, filter, min, max, remove);
  // The quit message ignores both filters, and is held back only while a matching posted message
  // remains.
  if (!got && s.quit_pending) {
    m = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0, 0, {0, 0}};
    if (remove) s.quit_pending = false;
    got = true;
  }
  if (!got) got = TakeInputMessage(&m, filter, min, max, remove);
  if (!got) got = TakePaint(&m, filter, min, max);
  if (!got) got = TakeTimer(&m, filter, min, max, remove);
  if (!got) return false;
  // A zero time or a point of 0,0 means that the source did not stamp the message.
  if (m.time == 0) m.time = Display().Now();
  if (m.pt.x == 0 && m.pt.y == 0) m.pt = s.pointer;
  // Only a removed message changes what GetMessageTime and GetMessagePos report; a peek leaves
  // them alone.
  if (remove) {
    s.msg_time = m.time;
    s.msg_pos = m.pt;
  }
  *msg = m;
  return true;
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg) return -1;
  for (;;) {
    if (Retrieve(msg, hwnd, filter_min, filter_max, PM_REMOVE)) return msg->message != WM_QUIT;
    PresentAll();
    // The wait ends by the next timer's due time at the latest. Waking promises nothing about the
    // filter, so the loop looks again.
    if (!Display().Wait(NextTimerWait())) {
      // Nothing can ever arrive (a headless run with its script used up): end the loop the
      // way a quit would, so that no caller hangs.
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(-1), 0, Display().Now(), S().pointer};
      return FALSE;
    }
  }
}

// Never waits. Unlike GetMessageW it returns TRUE for WM_QUIT too, so callers have to test the
// message themselves.
BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  if (!msg) return FALSE;
  if (Retrieve(msg, hwnd, filter_min, filter_max, remove)) return TRUE;
  PresentAll();
  return FALSE;
}

BOOL WINAPI WaitMessage() {
  MSG m;
  if (Retrieve(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  PresentAll();
  return Display().Wait(NextTimerWait()) ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // Only a timer that exists may run its procedure.
    bool known = false;
    // The timer may have been killed or given another procedure after its message was retrieved.
    for (const Timer& t : S().timers)
      if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc) known = true;
    if (!known) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, Display().Now());
    return 0;
  }
  Window* w = FromHandle(msg->hwnd);
  if (!w) return 0;
  LRESULT r = Send(w, msg->message, msg->wParam, msg->lParam);
  // The handle is looked up again because the procedure may have destroyed the window during
  // WM_PAINT.
  if (msg->message == WM_PAINT && (w = FromHandle(msg->hwnd))) {
    // Frame and background still owed are delivered even when the procedure did not paint.
    if (w->ncpaint_pending && w->update.IsEmpty()) {
      w->ncpaint_pending = false;
      Send(w, WM_NCPAINT, 1, 0);
    }
  }
  return r;
}

LRESULT WINAPI SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (hwnd == HWND_BROADCAST) {
    // Handles are copied first, since a procedure may create or destroy top-level windows during
    // the loop. One that is gone by its turn looks up as null, and Send ignores it.
    std::vector<HWND> tops;
    for (Window* t : Desktop()->children) tops.push_back(t->hwnd);
    for (HWND h : tops) Send(FromHandle(h), msg, wparam, lparam);
    return 0;
  }
  return Send(WindowOrError(hwnd), msg, wparam, lparam);
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return SendMessageW(hwnd, msg, wparam, lparam);
}

BOOL WINAPI PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Posting runs no window procedure, so the child list can be walked directly here.
  if (hwnd == HWND_BROADCAST) {
    for (Window* t : Desktop()->children) Post(t->hwnd, msg, wparam, lparam);
    return TRUE;
  }
  return Post(hwnd, msg, wparam, lparam, true) ? TRUE : FALSE;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return PostMessageW(hwnd, msg, wparam, lparam);
}

// The thread id is ignored: the message joins the one shared queue with a null window.
BOOL WINAPI PostThreadMessageW(DWORD, UINT msg, WPARAM wparam, LPARAM lparam) {
  return Post(nullptr, msg, wparam, lparam, false) ? TRUE : FALSE;
}

// Sets a flag instead of queueing, so messages posted later can still come out first. A second
// call replaces the exit code.
VOID WINAPI PostQuitMessage(int exit_code) {
  State& s = S();
  s.quit_pending = true;
  s.quit_code = exit_code;
}

LONG WINAPI GetMessageTime() { return static_cast<LONG>(S().msg_time); }

// x goes in the low word and y in the high word. A negative x of -5 is stored as 0xFFFB, so
// readers must sign-extend each half.
DWORD WINAPI GetMessagePos() {
  POINT p = S().msg_pos;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

BOOL WINAPI InSendMessage() { return FALSE; }

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  State& s = S();
  if (hwnd && !WindowOrError(hwnd)) return 0;
  if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
  if (elapse > USER_TIMER_MAXIMUM) elapse = USER_TIMER_MAXIMUM;
  uint32_t due = Display().Now() + elapse;
  // A timer without a window keeps the caller's id only when it names an existing one; otherwise
  // it gets a fresh id. An id of 0 never matches.
  if (!hwnd) {
    bool exists = false;
    for (const Timer& t : s.timers)
      if (!t.hwnd && t.id == id && id) exists = true;
    if (!exists) id = s.next_timer_id++;
  }
  // Restarting in place keeps one entry for each window and id, which KillTimer relies on when it
  // erases a single match.
  for (Timer& t : s.timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = elapse;
      t.due = due;
      t.proc = proc;
      return id ? id : 1;
    }
  s.timers.push_back(Timer{hwnd, id, elapse, due, proc});
  return id ? id : 1;  // a window's timer 0 still gives a non-zero result
}

// A tick that is due but not yet retrieved vanishes too, since WM_TIMER is made from the entry
// itself.
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  State& s = S();
  auto it = std::find_if(s.timers.begin(), s.timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == s.timers.end()) return FALSE;
  s.timers.erase(it);
  return TRUE;
}
