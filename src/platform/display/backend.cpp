#include "platform/display/backend.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/kernel/clock.h"

namespace tavelo::platform::display {

uint32_t Backend::Now() { return static_cast<uint32_t>(ClockMilliseconds()); }

bool Backend::Wait(int timeout_ms) {
  std::unique_lock<std::mutex> lock(wake_mutex_);
  const bool woken = wake_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms >= 0 ? timeout_ms : 1000),
                                       [&] { return woken_; });
  woken_ = false;
  return woken || timeout_ms >= 0;
}

void Backend::Wake() {
  std::lock_guard<std::mutex> lock(wake_mutex_);
  woken_ = true;
  wake_cv_.notify_all();
}

namespace {
// PostMessage may reach Current() from any thread while the program's start-up installs the
// display, so the pointer is atomic and installing is done under a lock.
std::mutex g_mutex;
std::unique_ptr<Backend> g_owned;
std::atomic<Backend*> g_current{nullptr};

Backend& NullDisplay() {
  static auto* null_display = new Backend();  // lives for the run: threads may still wake it
  return *null_display;
}
}  // namespace

Backend& Current() {
  Backend* b = g_current.load(std::memory_order_acquire);
  return b ? *b : NullDisplay();
}

bool Installed() { return g_current.load(std::memory_order_acquire) != nullptr; }

void Install(std::unique_ptr<Backend> backend) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_current.store(backend.get(), std::memory_order_release);
  g_owned = std::move(backend);
}

}  // namespace tavelo::platform::display
