// The display backend: what the window manager needs from a display. The user module keeps the
// whole window tree, the queue and the routing rules; a backend only shows top-level surfaces,
// delivers raw input in screen coordinates and carries the clipboard and the input method.
// Two backends exist: headless (tests, no screen) and X11.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/region.h"
#include "platform/surface.h"
#include "platform/win32/types.h"

namespace tavelo::platform::display {

// A native top-level window of the backend; 0 is none.
typedef uint64_t NativeId;

// The picture of a cursor or icon from the program's resources as its file stores it (a DIB with
// its AND mask, or PNG), with its size and hot spot: what a display makes a cursor or an icon of
// its own from.
struct CursorPicture {
  POINT hot_spot{0, 0};
  SIZE size{0, 0};
  std::vector<uint8_t> image;
};

struct TopLevelDesc {
  RECT frame_rect{0, 0, 0, 0};  // the window rectangle on the screen, frame included
  bool popup = false;           // placed in screen coordinates, no decorations (override-redirect)
  bool framed = true;           // a caption or sizing frame: the window manager decorates it
  bool tool_window = false;
  bool topmost = false;
  NativeId owner = 0;
  std::u16string title;
  uintptr_t icon = 0;           // the window's icon (an HICON of the layer), 0 for none
  const CursorPicture* icon_picture = nullptr;  // its picture; valid during CreateTopLevel
};

// Insets of the window manager's frame around a top-level client area.
struct FrameExtents {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Raw input, screen coordinates, as the display delivers it. The user module turns it into
// window messages at the moment the queue hands it out, as Windows does.
struct InputEvent {
  enum Kind {
    kPointerMove,
    kButtonDown,
    kButtonUp,
    kWheel,
    kKeyDown,
    kKeyUp,
    kText,            // committed text with no key (an input method without pre-edit)
    kImeStart,
    kImeUpdate,       // pre-edit text and cursor
    kImeCommit,       // result text
    kImeEnd,
    kCloseRequest,    // the window manager's close button
    kFocusIn,         // the display activated a top-level
    kFocusOut,
    kConfigure,       // the window manager moved or sized a top-level (frame_rect)
    kExpose,          // a region of a top-level must be shown again (rect in surface pixels)
    kInputLanguage,   // the keyboard layout changed: vk holds the new language id
    kPointerLeave,    // the pointer left the program's windows (point: where it went)
    kSizeState,       // the window manager minimised, maximised or restored a top-level
                      // (vk: SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED)
    kDragEnter,       // a file drag from another program: enter, over, leave and drop, with
    kDragOver,        // the screen point, key_state, the effects the source allows and, when
    kDragLeave,       // the display knows them, the local paths (always with kDrop)
    kDrop,
  };
  Kind kind = kPointerMove;
  NativeId window = 0;
  POINT point{0, 0};      // screen position of the pointer
  int button = 0;         // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
  int wheel_delta = 0;    // multiples of WHEEL_DELTA
  bool horizontal = false;
  UINT vk = 0;            // Windows virtual-key code (generic VK_SHIFT, VK_CONTROL, VK_MENU)
  UINT scan = 0;          // scan code; 0 means take it from the virtual key
  bool extended = false;
  bool repeat = false;
  std::u16string text;    // kText, kImeUpdate, kImeCommit; for key downs the character the
                          // display's keyboard layout gives (empty: the layer's own US mapping)
  int cursor = 0;         // kImeUpdate cursor position in UTF-16 units
  RECT rect{0, 0, 0, 0};  // kConfigure, kExpose
  uint32_t time = 0;      // clock time of the event; 0 means now
  DWORD key_state = 0;    // drags: MK_ flags
  DWORD effects = 0;      // drags: the DROPEFFECT_ values the source allows (0: copy)
  std::vector<std::string> paths;  // drags: UTF-8 absolute paths
};

// A clipboard snapshot: every format that was set, as bytes (blocks are copied in and out).
struct ClipboardItem {
  UINT format = 0;
  std::string name;  // registered formats carry their name so another process can map them
  std::vector<uint8_t> bytes;
};

// Every entry has a default: what a display with no screen, no input, no window manager and no
// other program does (the null display, which Current() answers while none is installed). A
// backend overrides only what it does.
class Backend {
 public:
  virtual ~Backend() = default;

  // True for a display nobody looks at: the tests' headless display and the null display.
  virtual bool IsHeadless() const { return true; }

  // Time in milliseconds on the layer's one clock (platform/kernel/clock.h): timers, message
  // times and GetTickCount all read it; the headless display switches it to manual.
  virtual uint32_t Now();

  // Screen.
  virtual SIZE ScreenSize() { return SIZE{1024, 768}; }
  virtual RECT WorkArea() {
    const SIZE s = ScreenSize();
    return RECT{0, 0, s.cx, s.cy};
  }
  // The window manager's frame around a top-level window of a style with a caption or a sizing
  // frame; none by default.
  virtual FrameExtents FrameFor(DWORD /*style*/, DWORD /*ex_style*/) { return FrameExtents{}; }

  // Top-level surfaces. The surface stays owned by the user module and outlives the native
  // window; present copies out of it. A display without native windows answers 0.
  virtual NativeId CreateTopLevel(const TopLevelDesc& /*desc*/, Surface* /*surface*/) { return 0; }
  virtual void DestroyTopLevel(NativeId /*id*/) {}
  virtual void ShowTopLevel(NativeId /*id*/, bool /*show*/, bool /*activate*/) {}
  virtual void PlaceTopLevel(NativeId /*id*/, const RECT& /*frame_rect*/) {}
  // Puts `id` directly below `below` in the stacking order; on top when `below` is 0.
  virtual void RestackTopLevel(NativeId /*id*/, NativeId /*below*/) {}
  virtual void SetTitle(NativeId /*id*/, const std::u16string& /*title*/) {}
  virtual void Present(NativeId /*id*/, const RECT& /*damage*/) {}

  // Input. Poll takes one waiting event; Wait blocks up to timeout_ms (negative: no limit)
  // until an event or a Wake, and answers false when nothing can ever come (a headless run with
  // no script left). Wake is the one call any thread may make. By default nothing comes but a
  // Wake, and a wait without a limit gives up after a second without one.
  virtual bool Poll(InputEvent* /*event*/) { return false; }
  virtual bool Wait(int timeout_ms);
  virtual void Wake();
  // True once a wait found that nothing could ever come, so a modal loop can tell that from a
  // quit the program posted.
  virtual bool Stalled() const { return false; }

  // Pointer: shape (a system cursor id such as 32512, 0 for none, or the handle of a cursor
  // from the program's resources with its picture), position, and a grab that is held only
  // while a button is down in a captured window.
  virtual void SetCursorShape(uintptr_t /*cursor*/, const CursorPicture* /*picture*/) {}
  virtual POINT PointerPos() { return POINT{0, 0}; }
  virtual void WarpPointer(POINT /*pt*/) {}
  virtual void GrabPointer(NativeId /*id*/) {}
  virtual void UngrabPointer() {}

  // Clipboard transport: publish what the program set; read what the clipboard holds now: the
  // standard formats, and the registered formats of these names (the ones the program knows;
  // another program's other private formats are not read). Without another program the
  // clipboard is always the program's own.
  virtual void PublishClipboard(const std::vector<ClipboardItem>& /*items*/) {}
  virtual std::vector<ClipboardItem> ReadClipboard(const std::vector<std::string>& /*registered_names*/) {
    return {};
  }
  // True while the clipboard still holds what this process published last.
  virtual bool ClipboardIsOurs() { return true; }
  // The formats the clipboard offers now, without their bytes (format and name only); a display
  // that can ask for the list alone overrides this cheaper form.
  virtual std::vector<ClipboardItem> ClipboardFormats() {
    std::vector<ClipboardItem> items = ReadClipboard({});
    for (ClipboardItem& item : items) item.bytes.clear();
    return items;
  }

  // Input method: where the pre-edit goes (client point of the focus window, on the screen).
  virtual void SetImeSpot(NativeId /*id*/, POINT /*screen_pt*/) {}
  // The language id of the keyboard layout in use; 0 when the display does not know (the locale
  // decides then). A change later arrives as a kInputLanguage event.
  virtual WORD KeyboardLanguage() { return 0; }

  // File drags: the effect the program answered to the last enter, over or drop.
  virtual void AnswerDrop(DWORD /*effect*/) {}

  // What the window manager is told about a top-level beyond its place: the icon (null picture:
  // a system icon or none), the tracking sizes (window sizes, frame included), the size state
  // the program chose (SIZE_RESTORED, SIZE_MINIMIZED, SIZE_MAXIMIZED), an activation of a
  // window already shown, and a window property mirrored so that another process can find the
  // window.
  virtual void SetIcon(NativeId /*id*/, uintptr_t /*icon*/, const CursorPicture* /*picture*/) {}
  virtual void SetSizeHints(NativeId /*id*/, SIZE /*min_size*/, SIZE /*max_size*/) {}
  virtual void SetSizeState(NativeId /*id*/, int /*state*/) {}
  virtual void ActivateTopLevel(NativeId /*id*/) {}
  virtual void MirrorProperty(NativeId /*id*/, const std::string& /*name*/, uintptr_t /*value*/,
                              bool /*present*/) {}

 private:
  // The default Wait and Wake.
  std::mutex wake_mutex_;
  std::condition_variable wake_cv_;
  bool woken_ = false;
};

// The one registration point: the backend in use, the null display while none is installed.
Backend& Current();
// Installs a backend (the previous one is dropped; null goes back to the null display); used by
// the layer's start-up (platform/display/startup.h) and the test interface.
void Install(std::unique_ptr<Backend> backend);
// True while a backend is installed.
bool Installed();


}  // namespace tavelo::platform::display
