// The headless display: nothing is shown, input comes from the test interface, the layer's clock
// runs only when it is advanced (or when a loop would otherwise wait for a timer), and the
// clipboard lives in the process.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/display/backend.h"

namespace tavelo::platform::display {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();

  bool IsHeadless() const override { return true; }
  uint32_t Now() override;
  SIZE ScreenSize() override { return screen_; }
  RECT WorkArea() override { return work_area_; }
  FrameExtents FrameFor(DWORD, DWORD) override { return FrameExtents{}; }

  NativeId CreateTopLevel(const TopLevelDesc& desc, Surface* surface) override;
  void DestroyTopLevel(NativeId id) override;
  void ShowTopLevel(NativeId id, bool show, bool activate) override;
  void PlaceTopLevel(NativeId id, const RECT& frame_rect) override;
  void RestackTopLevel(NativeId, NativeId) override {}
  void SetTitle(NativeId id, const std::u16string& title) override;
  void Present(NativeId id, const RECT& damage) override;

  bool Poll(InputEvent* event) override;
  bool Wait(int timeout_ms) override;
  void Wake() override;

  void SetCursorShape(uintptr_t cursor) override { cursor_ = cursor; }
  POINT PointerPos() override { return pointer_; }
  void WarpPointer(POINT pt) override { pointer_ = pt; }
  void GrabPointer(NativeId id) override { grab_ = id; }
  void UngrabPointer() override { grab_ = 0; }

  void PublishClipboard(const std::vector<ClipboardItem>& items) override {
    clipboard_ = items;
    clipboard_ours_ = true;
  }
  std::vector<ClipboardItem> ReadClipboard() override { return clipboard_; }
  bool ClipboardIsOurs() override { return clipboard_ours_; }
  // Another program takes the clipboard.
  void SetForeignClipboard(const std::vector<ClipboardItem>& items) {
    clipboard_ = items;
    clipboard_ours_ = false;
  }

  void SetImeSpot(NativeId, POINT screen_pt) override { ime_spot_ = screen_pt; }

  // The test side.
  void Push(const InputEvent& event);
  void Advance(uint32_t ms);
  void WhenIdle(std::function<void()> action);
  bool Stalled() const { return stalled_; }
  uintptr_t CursorShape() const { return cursor_; }
  NativeId Grab() const { return grab_; }
  POINT ImeSpot() const { return ime_spot_; }
  void SetScreen(SIZE size, RECT work_area) {
    screen_ = size;
    work_area_ = work_area;
  }
  int PresentCount() const { return presents_; }

 private:
  struct Native {
    TopLevelDesc desc;
    Surface* surface = nullptr;
    bool shown = false;
  };
  std::mutex mutex_;
  std::condition_variable wake_cv_;
  bool woken_ = false;
  std::deque<InputEvent> events_;
  std::deque<std::function<void()>> idle_;
  int auto_advances_ = 0;
  bool stalled_ = false;
  SIZE screen_{1024, 768};
  RECT work_area_{0, 0, 1024, 738};
  std::map<NativeId, Native> natives_;
  NativeId next_id_ = 1;
  uintptr_t cursor_ = 0;
  POINT pointer_{0, 0};
  NativeId grab_ = 0;
  POINT ime_spot_{0, 0};
  std::vector<ClipboardItem> clipboard_;
  bool clipboard_ours_ = false;
  int presents_ = 0;
};

// The installed backend when it is the headless one, else null.
HeadlessBackend* Headless();

}  // namespace tavelo::platform::display
