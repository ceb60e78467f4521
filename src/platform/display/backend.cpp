#include "platform/display/backend.h"

#include <atomic>
#include <mutex>

#include "platform/display/headless/headless_backend.h"

namespace tavelo::platform::display {

namespace {
// PostMessage may reach Current() from any thread, so the first use is made under a lock.
std::mutex g_mutex;
std::unique_ptr<Backend> g_owned;
std::atomic<Backend*> g_current{nullptr};
}  // namespace

Backend& Current() {
  Backend* b = g_current.load(std::memory_order_acquire);
  if (b) return *b;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_owned) {
    g_owned = std::make_unique<HeadlessBackend>();
    g_current.store(g_owned.get(), std::memory_order_release);
  }
  return *g_owned;
}

bool Installed() { return g_current.load(std::memory_order_acquire) != nullptr; }

void Install(std::unique_ptr<Backend> backend) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_current.store(backend.get(), std::memory_order_release);
  g_owned = std::move(backend);
}

}  // namespace tavelo::platform::display
