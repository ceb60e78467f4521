#include "platform/display/backend.h"

#include "platform/display/headless/headless_backend.h"

namespace tavelo::platform::display {

namespace {
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

Backend& Current() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<HeadlessBackend>();
  return *slot;
}

void Install(std::unique_ptr<Backend> backend) { Slot() = std::move(backend); }

}  // namespace tavelo::platform::display
