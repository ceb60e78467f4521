// The window manager's own state: classes, the window tree, the queues, focus and capture.
// One user-interface thread owns all of it; only the posted-message queue is shared with other
// threads (PostMessage), under its mutex.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/kernel/errors.h"
#include "platform/region.h"
#include "platform/surface.h"
#include "platform/win32.h"

namespace tavelo::platform::user {

// Failing calls set the documented last error in one line: return FailWith(ERROR_..., FALSE).
using tavelo::platform::FailWith;

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  HINSTANCE instance = nullptr;
  WNDCLASSEXW wc{};  // lpszClassName points into name
  std::vector<uint8_t> class_extra;
};

struct Window {
  HWND hwnd = nullptr;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  Window* parent = nullptr;  // the desktop for top-level windows
  Window* owner = nullptr;
  std::vector<Window*> children;  // Z order, topmost first
  RECT window_rect{0, 0, 0, 0};  // in the parent's client coordinates (screen for top-levels)
  RECT client_rect{0, 0, 0, 0};  // the same coordinates
  std::u16string text;
  UINT_PTR id = 0;
  LONG_PTR user_data = 0;
  std::vector<uint8_t> extra;
  std::map<std::string, HANDLE> props;

  // Painting: the update region in client coordinates, and what BeginPaint still owes.
  Region update;
  bool erase_pending = false;
  bool ncpaint_pending = false;
  bool internal_paint = false;

  // Top-level windows own the surface that they and all their children draw into.
  std::unique_ptr<Surface> surface;
  display::NativeId native = 0;

  bool destroying = false;
  // An overlapped top-level window hears its first WM_SIZE and WM_MOVE from its first
  // ShowWindow, not from CreateWindowExW.
  bool first_size_owed = false;
  bool size_state_changed = false;  // minimized, maximized or restored: WM_SIZE is owed
  bool hidden_with_owner = false;   // hidden because its owner was minimized
  RECT normal_rect{0, 0, 0, 0};  // restored placement, parent client coordinates
  POINT max_pos{-1, -1};
  POINT min_pos{-1, -1};
  bool restore_to_maximized = false;
  HIMC imc = nullptr;
  HICON icon_big = nullptr, icon_small = nullptr;  // WM_SETICON: the window's own icons
};

// Reads the window of a handle; null for a stale or foreign handle. The layer's own checks
// ("is it still there") use this; a call that names a window uses WindowOrError, which also
// sets the last error ERROR_INVALID_WINDOW_HANDLE, as Windows does.
Window* FromHandle(HWND hwnd);
Window* WindowOrError(HWND hwnd);
Window* Desktop();
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);
// Screen position of the client and window origins.
POINT ClientOrigin(const Window* w);
POINT WindowOrigin(const Window* w);
RECT WindowRectScreen(const Window* w);
RECT ClientRectScreen(const Window* w);
// Rectangles in the coordinates of the top-level's surface (its window origin is 0, 0).
RECT WindowRectInTop(Window* w);
RECT ClientRectInTop(Window* w);
// Visible: the window and every ancestor are shown.
bool ReallyVisible(const Window* w);
bool IsDescendant(const Window* ancestor, const Window* w);
// A transparent owned popup has no surface of its own: it draws on the surface beneath it.
bool IsOverlay(const Window* w);
Window* SurfaceHost(Window* w);

// Non-client insets for a style: what the layer or the display's frame takes around the client.
RECT NonClientInsets(DWORD style, DWORD ex_style);
bool HasDisplayFrame(DWORD style);

// The queue.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  uint32_t due;
  TIMERPROC proc;
};

struct Hook {
  HHOOK handle;
  int id;
  HOOKPROC proc;
  bool removed = false;
};

struct State {
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::unique_ptr<Window> desktop;
  std::vector<std::unique_ptr<WindowClass>> classes;
  uintptr_t next_handle = 0x10010;
  ATOM next_atom = 0xC100;

  std::mutex post_mutex;
  std::deque<MSG> posted;
  std::set<HWND> live;  // handles PostMessage may address, under post_mutex
  bool quit_pending = false;
  int quit_code = 0;
  std::deque<display::InputEvent> input;
  std::deque<MSG> ready;  // input already turned into messages, not yet removed
  bool alt_alone = false;
  std::vector<Timer> timers;
  UINT_PTR next_timer_id = 0x7F00;

  DWORD msg_time = 0;
  POINT msg_pos{0, 0};
  int send_depth = 0;

  Window* focus = nullptr;
  Window* active = nullptr;
  bool app_active = false;
  Window* capture = nullptr;
  HCURSOR cursor = nullptr;
  int cursor_count = 0;

  // Mouse state for double clicks and routing.
  UINT last_click_button = 0;
  uint32_t last_click_time = 0;
  POINT last_click_pos{0, 0};
  HWND last_click_hwnd = nullptr;
  bool last_was_double = false;
  Window* last_mouse_window = nullptr;
  POINT pointer{0, 0};

  // Keyboard: the state as the queue has handed keys out, and as the keys really are.
  BYTE key_state[256] = {};
  BYTE async_state[256] = {};
  // The character a display layout gave for the key message handed out last.
  std::u16string pending_text;
  DWORD pending_text_time = 0;
  UINT pending_text_vk = 0;

  std::vector<std::unique_ptr<Hook>> hooks;
  int hook_depth = 0;
  uintptr_t next_hook = 0x4000;

  // The keyboard layout's language the user switched to (0: none yet).
  WORD input_language = 0;

  // Input method.
  std::u16string ime_comp;
  std::u16string ime_result;
  int ime_cursor = 0;
  COMPOSITIONFORM ime_form{};
};

State& S();
display::Backend& Display();

// Messages.
LRESULT Send(Window* w, UINT msg, WPARAM wp, LPARAM lp);
void Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Drops everything addressed to a window that is going away.
void ForgetWindowMessages(HWND hwnd);

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

// Geometry and state changes shared between files.
void SetWindowPosInternal(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags);
// Internal WINDOWPOS flags: what DefWindowProc reads to decide on WM_MOVE and WM_SIZE.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;
// Sizable and overlapped windows are asked for their tracking sizes (WM_GETMINMAXINFO).
bool SendsMinMax(DWORD style);
MINMAXINFO QueryMinMax(Window* w);
// Puts a window into its parent's Z order after `after` (or HWND_TOP, HWND_BOTTOM, ...),
// topmost windows staying above the others.
void InsertInZOrder(Window* w, HWND after);
// SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED as the style says.
int SizeStateOf(const Window* w);
// WM_SIZE (with the size state) and WM_MOVE of the client area as it is; false when the window
// went away meanwhile.
bool SendSizeAndMove(Window* w);
void ActivateWindow(Window* w, int how);  // how: WA_ACTIVE or WA_CLICKACTIVE; null deactivates
void SetFocusInternal(Window* w);
void FocusOrActivationLost(Window* gone);
void ReleaseCaptureInternal(Window* new_capture);
// The window manager minimised, maximised or restored a top-level (SIZE_* state).
void ApplyDisplaySizeState(Window* top, int state);

// Painting.
void InvalidateInternal(Window* w, const Region* client_region, UINT flags);
// Snapshot of who owns which pixels of a top-level; the difference after a change is exposed.
class Exposure {
 public:
  explicit Exposure(Window* top);
  void Finish();

 private:
  struct Entry {
    RECT window_in_top;
    RECT client_in_top;
    Region owned;
  };
  static void Collect(Window* w, const Region& avail, std::map<Window*, Entry>* out);
  Window* top_;
  std::map<Window*, Entry> before_;
};
Region VisibleRegion(Window* w, bool whole_window, bool clip_children, bool clip_siblings);
Window* FindPaintWindow(Window* root);
void PresentAll();
void ResizeSurface(Window* top);

// Input.
bool TakeInputMessage(MSG* msg, HWND filter, UINT min, UINT max, bool remove);
void PumpDisplayEvents();
void CallMouseHooksSeen(const MSG& msg, UINT hit);
UINT HitTest(Window* w, POINT screen);

// Keyboard helpers.
UINT ScanCodeOf(UINT vk);
bool IsExtendedKey(UINT vk);
char16_t CharOfKey(UINT vk, bool shift, bool caps, bool ctrl, bool numlock);

// DC access: implemented by the drawing side.
HDC OpenWindowDC(Window* w, bool whole_window, const Region* limit_in_client);
int CloseWindowDC(HDC dc);
void ReleaseWindowDCs(Window* w);
void RefreshWindowDCs();
Window* WindowOfDC(HDC dc);
void FillWithBrush(HDC dc, const RECT& client_rect, HBRUSH brush);

// The icon a top-level window shows: its own (WM_SETICON), else its class's; and telling the
// display about it.
HICON WindowIcon(const Window* w);
void ShowWindowIcon(Window* w);

// Text of the A calls: bytes in the ANSI code page, as UTF-16.
std::u16string WidenAnsi(LPCSTR text);

// Clears every window, class, queue and hook (tests and shut-down).
void ResetAll();

}  // namespace tavelo::platform::user
