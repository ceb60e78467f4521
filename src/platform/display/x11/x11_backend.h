// The X11 display: one native window per top-level window, surfaces presented with shared
// memory or XPutImage, input from the server (keys through the keysym table, XIM text and
// composition, pointer buttons and wheel), the CLIPBOARD selection and XDND file drops.
#pragma once

#include <X11/Xlib.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/x11/clipboard_transport.h"
#include "platform/display/x11/connection.h"
#include "platform/display/x11/input_method.h"
#include "platform/display/x11/keymap.h"
#include "platform/display/x11/presenter.h"
#include "platform/display/x11/xdnd.h"

namespace tavelo::platform::display::x11 {

class X11Backend : public Backend {
 public:
  // Opens the display (null: $DISPLAY); null with *error set when it cannot.
  static std::unique_ptr<X11Backend> Open(const char* display_name, std::string* error);
  ~X11Backend() override;

  bool IsHeadless() const override { return false; }
  uint32_t Now() override;
  SIZE ScreenSize() override { return c_->ScreenSize(); }
  RECT WorkArea() override { return c_->WorkArea(); }
  FrameExtents FrameFor(DWORD style, DWORD ex_style) override;

  NativeId CreateTopLevel(const TopLevelDesc& desc, Surface* surface) override;
  void DestroyTopLevel(NativeId id) override;
  void ShowTopLevel(NativeId id, bool show, bool activate) override;
  void PlaceTopLevel(NativeId id, const RECT& frame_rect) override;
  void RestackTopLevel(NativeId id, NativeId below) override;
  void SetTitle(NativeId id, const std::u16string& title) override;
  void Present(NativeId id, const RECT& damage) override;

  bool Poll(InputEvent* event) override;
  bool Wait(int timeout_ms) override;
  void Wake() override;

  void SetCursorShape(uintptr_t cursor, const CursorPicture* picture) override;
  POINT PointerPos() override;
  void WarpPointer(POINT pt) override;
  void GrabPointer(NativeId id) override;
  void UngrabPointer() override;

  void PublishClipboard(const std::vector<ClipboardItem>& items) override;
  std::vector<ClipboardItem> ReadClipboard(const std::vector<std::string>& registered_names) override;
  bool ClipboardIsOurs() override { return clipboard_->Owns(); }

  void SetImeSpot(NativeId id, POINT screen_pt) override;
  WORD KeyboardLanguage() override;  // the active XKB group's layout

  std::vector<ClipboardItem> ClipboardFormats() override;

  // The program's answer to the last enter or over, sent with the next status.
  void AnswerDrop(DWORD effect) override { xdnd_.SetEffect(effect); }
  // The class icon as _NET_WM_ICON, min/max tracking sizes as size hints, the size state
  // (iconified, _NET_WM_STATE maximised), activation, and a window property mirrored as an X11
  // property of the same name (a CARDINAL) so that another process can find the window.
  void SetIcon(NativeId id, uintptr_t icon, const CursorPicture* picture) override;
  void SetSizeHints(NativeId id, SIZE min_size, SIZE max_size) override;
  void SetSizeState(NativeId id, int state) override;
  void ActivateTopLevel(NativeId id) override;
  void MirrorProperty(NativeId id, const std::string& name, uintptr_t value, bool present) override;
  // The icon from pixels (0x00RRGGBB, opaque), or ARGB rows as _NET_WM_ICON takes them.
  void SetIcon(NativeId id, const Surface& icon);
  void SetIconPixels(NativeId id, int width, int height, const std::vector<uint32_t>& argb);
  // The formats on the clipboard now, answered from the cache that owner changes keep.
  std::vector<UINT> AvailableClipboardFormats(std::vector<std::string>* names);

  Connection& connection() { return *c_; }
  ClipboardTransport& clipboard() { return *clipboard_; }
  bool UsingShm(NativeId id) const;

 private:
  struct Native {
    Window window = 0;
    Colormap colormap = 0;
    Surface* surface = nullptr;
    TopLevelDesc desc;
    std::unique_ptr<Presenter> presenter;
    RECT client{0, 0, 0, 0};  // on the screen, as we last asked or heard
    FrameExtents ext;
    bool mapped = false;
    bool want_focus = false;
    int size_state = 0;  // SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED, as last known
    SIZE min_size{0, 0}, max_size{0, 0};  // tracking sizes, 0: none
  };
  explicit X11Backend(std::unique_ptr<Connection> connection);
  Native* Find(NativeId id);
  Native* FindWindow(Window w);
  void Push(const InputEvent& e) { queue_.push_back(e); }
  void ProcessPending();
  void Dispatch(XEvent& e);
  void OnKey(XKeyEvent& k, bool press);
  void OnButton(const XButtonEvent& b, bool press);
  void OnClientMessage(const XClientMessageEvent& m);
  void OnConfigure(Native& n);
  void OnFrameExtents(Native& n);
  void OnActiveWindow();
  void OnWindowState(Native& n);
  void WriteNormalHints(const Native& n);
  void SetActive(NativeId id);
  void ApplyDrop(Native* n, const XdndTarget::Reply& reply);
  void RequestFocus(Native& n);
  Cursor CursorFor(uintptr_t shape, const CursorPicture* picture = nullptr);
  RECT FrameOf(const Native& n) const;
  std::optional<FrameExtents> ReadFrameExtents(Window w);
  void PushConfigure(const Native& n);

  void OnKeyboardGroup(int group);
  InputLanguage LanguageOfGroup(int group);

  std::unique_ptr<Connection> c_;
  int xkb_event_base_ = -1;
  WORD keyboard_language_ = 0;  // 0: a layout not in the table
  bool keyboard_language_known_ = false;
  std::unique_ptr<ClipboardTransport> clipboard_;
  std::unique_ptr<InputMethod> ime_;
  XdndTarget xdnd_;
  std::string host_name_;
  int wake_fd_ = -1;
  std::deque<InputEvent> queue_;
  std::map<Window, Native> natives_;
  std::set<unsigned> keys_down_;
  NativeId active_ = 0;
  Time last_user_time_ = CurrentTime;
  FrameExtents extents_;
  bool extents_known_ = false;
  uintptr_t cursor_shape_ = 32512;
  std::map<uintptr_t, Cursor> cursors_;
};

// Program start: installs the X11 display when $DISPLAY names one that opens. Otherwise false,
// with the reason for standard error in English and in Japanese.
bool InstallX11Display(std::string* reason_en, std::string* reason_ja);

}  // namespace tavelo::platform::display::x11
