// The test interface of the headless display: inject input, run the loop until it is idle,
// advance the clock, read window pixels, script what happens when a modal loop waits, and
// answer message boxes. Every call installs the headless display when no display is installed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/win32.h"

namespace tavelo::platform::testing {

// Starts from nothing: no windows, classes, timers, hooks or queued input; a fresh headless
// display with the layer's clock on manual; the program started as it really was.
void Reset();
// Installs the headless display unless a display is installed (the program's start-up does
// this for TAVELO_DISPLAY=headless).
void InstallHeadlessDisplay();

// The program as if started from another file with other arguments (UTF-8, the program first):
// GetModuleFileName and GetCommandLine answer them. Empty values give the real ones back.
void SetProgramStart(const std::string& program_path, const std::vector<std::string>& args);

// Pointer input in screen coordinates. Buttons are VK_LBUTTON, VK_RBUTTON, VK_MBUTTON.
void MovePointer(int x, int y);
void PressButton(int button, int x, int y);
void ReleaseButton(int button, int x, int y);
void Click(int x, int y, int button = VK_LBUTTON);
void Wheel(int x, int y, int delta, bool horizontal = false);
// The pointer leaves the program's windows for (x, y) on the screen, as the display reports it.
void LeavePointer(int x, int y);

// Keys by virtual-key code (generic VK_SHIFT, VK_CONTROL, VK_MENU). `text` is what a display
// keyboard layout gives for the key; empty uses the layer's own US mapping.
void PressKey(UINT vk, const std::u16string& text = u"");
void ReleaseKey(UINT vk);
void TypeKey(UINT vk);  // press and release
// Committed text without keys.
void TypeText(const std::u16string& text);

// The input method: a composition that starts, changes and commits.
void ImeStart();
void ImeCompose(const std::u16string& text, int cursor);
void ImeCommit(const std::u16string& text);
void ImeEnd();

// The user switches the keyboard layout (a language id such as 0x0411) with its charset.
void ChangeInputLanguage(WORD lang_id, BYTE charset);

// A file drag from another program at a screen point, as the display delivers it (enter, over,
// leave, drop; the paths with the enter, or with the drop), handed to the drop target through
// the message loop. Returns the effect answered to the display (0 for a leave).
enum class DragStep { kEnter, kOver, kLeave, kDrop };
DWORD InjectDrag(DragStep step, int x, int y, DWORD key_state = 0,
                 const std::vector<std::string>& paths = {},
                 DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);

// The display's close button on a top-level window.
void RequestClose(HWND hwnd);
// The window manager moved or sized a top-level window (the user dragged its frame); the rectangle
// is the window rectangle on the screen, frame included.
void ConfigureWindow(HWND hwnd, const RECT& window_rect);

// Dispatches every message that is waiting (posted, input, paint, due timers) until none is
// left; returns how many were dispatched. Stops after `limit` so a window that never validates
// cannot hang a test.
int RunUntilIdle(int limit = 100000);

// The clock of timers, message times and GetTickCount.
void AdvanceClock(DWORD ms);
DWORD Now();

// Runs when a loop would wait for the user (GetMessage, WaitMessage, modal loops), in order.
void WhenIdle(std::function<void()> action);
// True after a loop waited with no script left; the loop then got WM_QUIT with -1.
bool Stalled();

// Pixels of a window, 0x00RRGGBB: the surface it draws on and a pixel in client coordinates.
const Surface* WindowSurface(HWND hwnd);
uint32_t PixelAt(HWND hwnd, int x, int y);
bool SavePng(HWND hwnd, const std::string& path);
bool SaveSurfacePng(const Surface& surface, const std::string& path);

// The top-level windows, topmost first.
std::vector<HWND> TopLevelWindows();

// Message boxes: answers are taken in order (IDOK, IDYES, ...); with none queued a box is
// answered with its default button. Every box shown is recorded.
void QueueMessageBoxAnswer(int id);
struct MessageBoxRecord {
  std::u16string caption;
  std::u16string text;
  UINT type = 0;
  int result = 0;
};
const std::vector<MessageBoxRecord>& MessageBoxes();

// Another program puts text on the clipboard (as UTF-16 CF_UNICODETEXT with its terminator,
// or, with a name, as a registered format holding the bytes).
void SetForeignClipboard(UINT format, const std::string& name, const std::vector<uint8_t>& bytes);

// The cursor shape the display was last asked for (a system cursor number such as 32512).
uintptr_t CursorShape();
// Whether the display holds a pointer grab, and where the input method's spot is.
bool PointerGrabbed();
POINT ImeSpot();

}  // namespace tavelo::platform::testing
