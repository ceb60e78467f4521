#include "platform/display/headless/headless_backend.h"

#include <chrono>

#include "platform/kernel/clock.h"
#include "platform/win32.h"

namespace tavelo::platform::display {

// The headless display runs the layer's one clock by hand.
HeadlessBackend::HeadlessBackend() { SetManualClock(true); }

uint32_t HeadlessBackend::Now() { return static_cast<uint32_t>(ClockMilliseconds()); }

void HeadlessBackend::Advance(uint32_t ms) { AdvanceClock(ms); }

// The headless window manager decorates as the classic Windows desktop does at 96 dpi: a sizing
// frame of 4 pixels or a dialog frame of 3, and a caption of 19 (15 for tool windows) above.
FrameExtents HeadlessBackend::FrameFor(DWORD style, DWORD ex_style) {
  const int border = (style & WS_THICKFRAME) ? 4 : 3;
  FrameExtents f{border, border, border, border};
  if ((style & WS_CAPTION) == WS_CAPTION) f.top += (ex_style & WS_EX_TOOLWINDOW) ? 15 : 19;
  return f;
}

NativeId HeadlessBackend::CreateTopLevel(const TopLevelDesc& desc, Surface* surface) {
  NativeId id = next_id_++;
  Native n;
  n.desc = desc;
  n.desc.icon_picture = nullptr;
  n.icon_has_picture = desc.icon_picture && !desc.icon_picture->image.empty();
  n.surface = surface;
  natives_[id] = n;
  return id;
}

void HeadlessBackend::SetIcon(NativeId id, uintptr_t icon, const CursorPicture* picture) {
  auto it = natives_.find(id);
  if (it == natives_.end()) return;
  it->second.desc.icon = icon;
  it->second.icon_has_picture = picture && !picture->image.empty();
}

void HeadlessBackend::SetSizeHints(NativeId id, SIZE min_size, SIZE max_size) {
  auto it = natives_.find(id);
  if (it == natives_.end()) return;
  it->second.min_size = min_size;
  it->second.max_size = max_size;
}

void HeadlessBackend::SetSizeState(NativeId id, int state) {
  auto it = natives_.find(id);
  if (it != natives_.end()) it->second.size_state = state;
}

void HeadlessBackend::MirrorProperty(NativeId id, const std::string& name, uintptr_t value,
                                     bool present) {
  auto it = natives_.find(id);
  if (it == natives_.end()) return;
  if (present)
    it->second.properties[name] = value;
  else
    it->second.properties.erase(name);
}

const HeadlessBackend::NativeInfo* HeadlessBackend::Info(NativeId id) const {
  auto it = natives_.find(id);
  return it == natives_.end() ? nullptr : &it->second;
}

void HeadlessBackend::DestroyTopLevel(NativeId id) { natives_.erase(id); }

void HeadlessBackend::ShowTopLevel(NativeId id, bool show, bool) {
  auto it = natives_.find(id);
  if (it != natives_.end()) it->second.shown = show;
}

void HeadlessBackend::PlaceTopLevel(NativeId id, const RECT& frame_rect) {
  auto it = natives_.find(id);
  if (it != natives_.end()) it->second.desc.frame_rect = frame_rect;
}

void HeadlessBackend::SetTitle(NativeId id, const std::u16string& title) {
  auto it = natives_.find(id);
  if (it != natives_.end()) it->second.desc.title = title;
}

void HeadlessBackend::Present(NativeId id, const RECT&) {
  if (natives_.count(id)) ++presents_;
}

void HeadlessBackend::Push(const InputEvent& event) {
  std::lock_guard<std::mutex> lock(mutex_);
  InputEvent e = event;
  if (e.time == 0) e.time = static_cast<uint32_t>(ClockMilliseconds());
  if (e.kind == InputEvent::kPointerMove || e.kind == InputEvent::kPointerLeave ||
      e.kind == InputEvent::kButtonDown || e.kind == InputEvent::kButtonUp)
    pointer_ = e.point;
  events_.push_back(std::move(e));
  stalled_ = false;
}

bool HeadlessBackend::Poll(InputEvent* event) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (events_.empty()) return false;
  *event = std::move(events_.front());
  events_.pop_front();
  return true;
}

void HeadlessBackend::WhenIdle(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(mutex_);
  idle_.push_back(std::move(action));
  stalled_ = false;
}

void HeadlessBackend::Wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  woken_ = true;
  wake_cv_.notify_all();
}

bool HeadlessBackend::Wait(int timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (woken_ || !events_.empty()) {
    woken_ = false;
    return true;
  }
  // A scripted step runs when the program would otherwise wait for the user.
  if (!idle_.empty()) {
    auto action = std::move(idle_.front());
    idle_.pop_front();
    auto_advances_ = 0;
    lock.unlock();
    action();
    return true;
  }
  // A loop waiting only for a timer gets it at once: the clock jumps to the due time. The cap
  // stops a repeating timer from spinning a test that has nothing else to do.
  if (timeout_ms >= 0 && auto_advances_ < 10000) {
    ++auto_advances_;
    lock.unlock();
    AdvanceClock(static_cast<ULONGLONG>(timeout_ms));
    return true;
  }
  // Another thread may still post; give it a moment of real time, then report the stall.
  if (wake_cv_.wait_for(lock, std::chrono::milliseconds(1000), [&] { return woken_; })) {
    woken_ = false;
    return true;
  }
  stalled_ = true;
  return false;
}

HeadlessBackend* Headless() { return dynamic_cast<HeadlessBackend*>(&Current()); }

}  // namespace tavelo::platform::display
