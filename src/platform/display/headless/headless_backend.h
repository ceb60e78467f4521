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

  uint32_t Now() override;
  SIZE ScreenSize() override { return screen_; }
  RECT WorkArea() override { return work_area_; }
  FrameExtents FrameFor(DWORD style, DWORD ex_style) override;  // classic Windows frames

  NativeId CreateTopLevel(const TopLevelDesc& desc, Surface* surface) override;
  void DestroyTopLevel(NativeId id) override;
  void ShowTopLevel(NativeId id, bool show, bool activate) override;
  void PlaceTopLevel(NativeId id, const RECT& frame_rect) override;
  void SetTitle(NativeId id, const std::u16string& title) override;
  void Present(NativeId id, const RECT& damage) override;

  bool Poll(InputEvent* event) override;
  bool Wait(int timeout_ms) override;
  void Wake() override;

  void SetCursorShape(uintptr_t cursor, const CursorPicture*) override { cursor_ = cursor; }
  POINT PointerPos() override { return pointer_; }
  void WarpPointer(POINT pt) override { pointer_ = pt; }
  void GrabPointer(NativeId id) override { grab_ = id; }
  void UngrabPointer() override { grab_ = 0; }

  void PublishClipboard(const std::vector<ClipboardItem>& items) override {
    clipboard_ = items;
    clipboard_ours_ = true;
  }
  std::vector<ClipboardItem> ReadClipboard(const std::vector<std::string>&) override {
    ++clipboard_reads_;
    return clipboard_;
  }
  std::vector<ClipboardItem> ClipboardFormats() override {
    std::vector<ClipboardItem> items = clipboard_;
    for (ClipboardItem& item : items) item.bytes.clear();
    return items;
  }
  bool ClipboardIsOurs() override { return clipboard_ours_; }
  // Another program takes the clipboard.
  void SetForeignClipboard(const std::vector<ClipboardItem>& items) {
    clipboard_ = items;
    clipboard_ours_ = false;
  }

  void SetImeSpot(NativeId, POINT screen_pt) override { ime_spot_ = screen_pt; }

  void AnswerDrop(DWORD effect) override { drop_answer_ = effect; }
  void SetIcon(NativeId id, uintptr_t icon, const CursorPicture* picture) override;
  void SetSizeHints(NativeId id, SIZE min_size, SIZE max_size) override;
  void SetSizeState(NativeId id, int state) override;
  void ActivateTopLevel(NativeId id) override { activated_ = id; }
  void MirrorProperty(NativeId id, const std::string& name, uintptr_t value, bool present) override;
  // What the window manager would have been told about a native window.
  struct NativeInfo {
    TopLevelDesc desc;       // icon_picture is not kept
    bool icon_has_picture = false;
    bool shown = false;
    SIZE min_size{0, 0}, max_size{0, 0};
    int size_state = 0;
    std::map<std::string, uintptr_t> properties;
  };
  const NativeInfo* Info(NativeId id) const;
  NativeId LastActivated() const { return activated_; }
  DWORD DropAnswer() const { return drop_answer_; }
  // The clipboard read in full, counted (a question about formats must not read it).
  int ClipboardReads() const { return clipboard_reads_; }

  // The test side.
  void Push(const InputEvent& event);
  void Advance(uint32_t ms);
  void WhenIdle(std::function<void()> action);
  bool Stalled() const override { return stalled_; }
  uintptr_t CursorShape() const { return cursor_; }
  NativeId Grab() const { return grab_; }
  POINT ImeSpot() const { return ime_spot_; }
  void SetScreen(SIZE size, RECT work_area) {
    screen_ = size;
    work_area_ = work_area;
  }
  int PresentCount() const { return presents_; }

 private:
  struct Native : NativeInfo {
    Surface* surface = nullptr;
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
  NativeId activated_ = 0;
  DWORD drop_answer_ = 0;
  int clipboard_reads_ = 0;
};

// The installed backend when it is the headless one, else null.
HeadlessBackend* Headless();

}  // namespace tavelo::platform::display
