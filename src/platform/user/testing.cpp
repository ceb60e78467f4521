// The headless test interface.
#include "platform/testing.h"

#include <zlib.h>

#include <cstdio>
#include <deque>

#include "platform/display/headless/headless_backend.h"
#include "platform/user/core.h"

namespace tavelo::platform::testing {

using display::HeadlessBackend;
using display::InputEvent;

// Puts a headless display in place when the current one is of another kind or absent, so each
// helper works without prior setup.
static HeadlessBackend& H() {
  HeadlessBackend* h = display::Headless();
  if (!h) {
    display::Install(std::make_unique<HeadlessBackend>());
    h = display::Headless();
  }
  return *h;
}

void ResetModalAnswers();  // testing_answers.cpp

// Leaves any display that is already installed alone, whatever its kind, whereas H() insists on a
// headless one.
void InstallHeadlessDisplay() {
  if (!display::Installed()) display::Install(std::make_unique<HeadlessBackend>());
}

// The old state is torn down while its display is still installed; only then does a new backend
// take over.
void Reset() {
  SetProgramStart(std::string(), {});
  user::ResetAll();
  ResetModalAnswers();
  display::Install(std::make_unique<HeadlessBackend>());
}

// Only queues the event. Windows see it once the message loop runs, for example through
// RunUntilIdle.
static void Push(InputEvent e) { H().Push(e); }

void MovePointer(int x, int y) {
  InputEvent e;
  e.kind = InputEvent::kPointerMove;
  e.point = POINT{x, y};
  Push(e);
}

void PressButton(int button, int x, int y) {
  InputEvent e;
  e.kind = InputEvent::kButtonDown;
  e.button = button;
  e.point = POINT{x, y};
  Push(e);
}

void ReleaseButton(int button, int x, int y) {
  InputEvent e;
  e.kind = InputEvent::kButtonUp;
  e.button = button;
  e.point = POINT{x, y};
  Push(e);
}

// Both events are queued before either is handled. Note that the button comes last here but first
// in the two calls below.
void Click(int x, int y, int button) {
  PressButton(button, x, y);
  ReleaseButton(button, x, y);
}

void Wheel(int x, int y, int delta, bool horizontal) {
  InputEvent e;
  e.kind = InputEvent::kWheel;
  e.point = POINT{x, y};
  e.wheel_delta = delta;
  e.horizontal = horizontal;
  Push(e);
}

void LeavePointer(int x, int y) {
  InputEvent e;
  e.kind = InputEvent::kPointerLeave;
  e.point = POINT{x, y};
  Push(e);
}

void PressKey(UINT vk, const std::u16string& text) {
  InputEvent e;
  e.kind = InputEvent::kKeyDown;
  e.vk = vk;
  e.extended = user::IsExtendedKey(vk);  // the dedicated keys, as a keyboard sends them
  e.text = text;
  // A key has no position of its own, so the event carries the current pointer position.
  e.point = H().PointerPos();
  Push(e);
}

void ReleaseKey(UINT vk) {
  InputEvent e;
  e.kind = InputEvent::kKeyUp;
  e.vk = vk;
  e.extended = user::IsExtendedKey(vk);
  e.point = H().PointerPos();
  Push(e);
}

void TypeKey(UINT vk) {
  PressKey(vk);
  ReleaseKey(vk);
}

// Shared by typed text and the IME steps; cursor matters only to ImeCompose, and the others leave
// it at 0.
static void PushText(InputEvent::Kind kind, const std::u16string& text, int cursor = 0) {
  InputEvent e;
  e.kind = kind;
  e.text = text;
  e.cursor = cursor;
  e.point = H().PointerPos();
  Push(e);
}

void TypeText(const std::u16string& text) { PushText(InputEvent::kText, text); }
void ImeStart() { PushText(InputEvent::kImeStart, u""); }
void ImeCompose(const std::u16string& text, int cursor) { PushText(InputEvent::kImeUpdate, text, cursor); }
void ImeCommit(const std::u16string& text) { PushText(InputEvent::kImeCommit, text); }
void ImeEnd() { PushText(InputEvent::kImeEnd, u""); }

// The event has no fields of its own for these: vk carries the language id and scan the character
// set.
void ChangeInputLanguage(WORD lang_id, BYTE charset) {
  InputEvent e;
  e.kind = InputEvent::kInputLanguage;
  e.vk = lang_id;
  e.scan = charset;
  e.point = H().PointerPos();
  Push(e);
}

// Unlike the other input helpers this one is synchronous: it pumps the events itself and returns
// the effect the drop target answered.
DWORD InjectDrag(DragStep step, int x, int y, DWORD key_state, const std::vector<std::string>& paths,
                 DWORD allowed) {
  InputEvent e;
  e.kind = step == DragStep::kEnter  ? InputEvent::kDragEnter
           : step == DragStep::kOver ? InputEvent::kDragOver
           : step == DragStep::kDrop ? InputEvent::kDrop
                                     : InputEvent::kDragLeave;
  e.point = POINT{x, y};
  e.key_state = key_state;
  e.effects = allowed;
  e.paths = paths;
  // Clears the previous answer, so a step that no target handles does not return the effect of an
  // earlier one.
  H().AnswerDrop(0);
  Push(e);
  // The same path as a display's drag: the loop collects it and calls the drop target.
  user::PumpDisplayEvents();
  return H().DropAnswer();
}

void RequestClose(HWND hwnd) {
  user::Window* w = user::FromHandle(hwnd);
  // Close requests come from the display, so a window without a native counterpart, such as a
  // child, is silently skipped.
  if (!w || !w->native) return;
  InputEvent e;
  e.kind = InputEvent::kCloseRequest;
  e.window = w->native;
  e.point = H().PointerPos();
  Push(e);
}

void ConfigureWindow(HWND hwnd, const RECT& window_rect) {
  user::Window* w = user::FromHandle(hwnd);
  if (!w || !w->native) return;
  InputEvent e;
  e.kind = InputEvent::kConfigure;
  e.window = w->native;
  e.rect = window_rect;
  e.point = H().PointerPos();
  Push(e);
}

// Returns the number of messages dispatched. The limit ends runs that would never go idle, such as
// a window that never validates its update region and so gets WM_PAINT again and again.
int RunUntilIdle(int limit) {
  // Makes sure a headless display exists before the queue asks for one.
  H();
  int count = 0;
  MSG m;
  while (count < limit && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // The peek has already removed the quit message, so it is posted again with the same code;
      // it is not counted.
      PostQuitMessage(static_cast<int>(m.wParam));  // left for the loop that owns it
      break;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
    ++count;
  }
  return count;
}

// Timers that become due are delivered by the message loop, so a loop has to run afterwards for
// them to fire.
void AdvanceClock(DWORD ms) { H().Advance(ms); }
DWORD Now() { return H().Now(); }
void WhenIdle(std::function<void()> action) { H().WhenIdle(std::move(action)); }
bool Stalled() { return H().Stalled(); }

// A child resolves to its top-level window and an overlay to its owner's, since those hold the
// surface. The surface stays owned by the window, so the pointer must not outlive it.
const Surface* WindowSurface(HWND hwnd) {
  user::Window* w = user::FromHandle(hwnd);
  if (!w) return nullptr;
  user::Window* host = user::SurfaceHost(w);
  return host ? host->surface.get() : nullptr;
}

// Takes client coordinates and shifts them into the shared surface: with the client area at 10,30
// the point 2,3 reads 12,33. The 0 for a missing window looks the same as a pixel of value 0.
uint32_t PixelAt(HWND hwnd, int x, int y) {
  user::Window* w = user::FromHandle(hwnd);
  const Surface* s = WindowSurface(hwnd);
  if (!w || !s) return 0;
  RECT c = user::ClientRectInTop(w);
  return s->Get(c.left + x, c.top + y);
}

// Builds the compressed image in memory before opening the file, so a failed compression leaves no
// file behind.
bool SaveSurfacePng(const Surface& surface, const std::string& path) {
  const int w = surface.Width(), h = surface.Height();
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> raw;
  // Each row takes one filter byte plus three bytes a pixel: 10 by 4 pixels need 4 * 31 = 124
  // bytes.
  raw.reserve(static_cast<size_t>(h) * (1 + 3 * static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y) {
    // Filter type 0 stores the row unchanged.
    raw.push_back(0);
    const uint32_t* row = surface.Row(y);
    for (int x = 0; x < w; ++x) {
      // Red, green and blue come from the lower 24 bits; the top byte is dropped, as the image has
      // no alpha.
      raw.push_back(static_cast<uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  // packed_size goes in as the buffer's capacity and comes out as the bytes used, hence the resize
  // below.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) return false;
  packed.resize(packed_size);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto be32 = [](std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x >> 24));
    v.push_back(static_cast<uint8_t>(x >> 16));
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
  };
  // The length counts the data alone, while the checksum also covers the four type letters.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    be32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    std::fwrite(out.data(), 1, out.size(), f);
  };
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::fwrite(kSignature, 1, 8, f);
  std::vector<uint8_t> ihdr;
  be32(ihdr, static_cast<uint32_t>(w));
  be32(ihdr, static_cast<uint32_t>(h));
  // 8 bits a channel, colour type 2 (RGB), then the standard compression and filter methods and no
  // interlacing.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", packed);
  chunk("IEND", {});
  bool ok = std::ferror(f) == 0;
  // fclose is called first so that the file is closed in any case; it can also fail itself when
  // the last buffered bytes cannot be written.
  return std::fclose(f) == 0 && ok;
}

bool SavePng(HWND hwnd, const std::string& path) {
  const Surface* s = WindowSurface(hwnd);
  return s && SaveSurfacePng(*s, path);
}

// Returns a copy of the handles, so the caller may destroy windows while walking it.
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  for (user::Window* w : user::Desktop()->children) out.push_back(w->hwnd);
  return out;
}

void SetForeignClipboard(UINT format, const std::string& name, const std::vector<uint8_t>& bytes) {
  H().SetForeignClipboard({display::ClipboardItem{format, name, bytes}});
}


uintptr_t CursorShape() { return H().CursorShape(); }
bool PointerGrabbed() { return H().Grab() != 0; }
POINT ImeSpot() { return H().ImeSpot(); }

}  // namespace tavelo::platform::testing
