// What the control tests share: GDI+ and the hand cursors on top of the UI test base, a host
// window that records the notifications of its children, pointer and key helpers in client
// coordinates, and reference images compared exactly.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "foundation/charset.h"
#include "graphics/mark_png.h"
#include "graphics/cleanup_chain.h"
#include "platform/gdiplus.h"
#include "ui_test_support.h"
#include "window/resource_library.h"
#include "window/window_chain.h"

namespace controls_test {

namespace T = tavelo::platform::testing;

using Notes = std::vector<std::pair<int, int>>;  // (id, code)

// A top-level window that logs the WM_COMMAND notifications it receives.
class Host : public ZWin {
 public:
  Host() {
    SetKind(kKindTopLevel);
    m_flags |= kFlagOwnChildList;
  }
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override {
    notes.push_back({id, code});
    senders.push_back(sender);
  }
  std::vector<int> Codes() const {
    std::vector<int> c;
    for (const auto& n : notes) c.push_back(n.second);
    return c;
  }
  Notes Take() {
    Notes out;
    out.swap(notes);
    senders.clear();
    return out;
  }
  Notes notes;
  std::vector<HWND> senders;
};

class ControlTest : public ui_test::UiTest {
 public:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr), Gdiplus::Ok);
    UiTest::SetUp();
    // A fresh display forgets the embedded resources: the hand cursors come back with them.
    RegisterEmbeddedResources();
    ASSERT_TRUE(LoadResourceLibrary());
  }
  void TearDown() override {
    // The tooltip, the resource library and the colour table are made again by the next test.
    RunCleanupChain(nullptr);
    UiTest::TearDown();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
  }

  // The host at (x, y) on the screen, visible.
  static bool MakeHost(Host& host, int x, int y, int width, int height) {
    host.SetLayoutRect(x, y, x + width - 1, y + height - 1);
    return host.CreateDefault(nullptr, 0);
  }

  // Screen point of a client point (inside the border) of a window.
  static POINT At(ZWin1* w, int x, int y) {
    POINT p{x + w->m_insetLeft, y + w->m_insetTop};
    ClientToScreen(w->m_hwnd, &p);
    return p;
  }
  static void MoveTo(ZWin1* w, int x, int y) {
    const POINT p = At(w, x, y);
    T::MovePointer(p.x, p.y);
    T::RunUntilIdle();
  }
  static void PressAt(ZWin1* w, int x, int y) {
    MoveTo(w, x, y);
    const POINT p = At(w, x, y);
    T::PressButton(VK_LBUTTON, p.x, p.y);
    T::RunUntilIdle();
  }
  static void ReleaseAt(ZWin1* w, int x, int y) {
    MoveTo(w, x, y);
    const POINT p = At(w, x, y);
    T::ReleaseButton(VK_LBUTTON, p.x, p.y);
    T::RunUntilIdle();
  }
  // Releases the left button where the pointer is.
  static void ReleaseHere() {
    POINT q{0, 0};
    GetCursorPos(&q);
    T::ReleaseButton(VK_LBUTTON, q.x, q.y);
    T::RunUntilIdle();
  }
  static void ClickAt(ZWin1* w, int x, int y) {
    PressAt(w, x, y);
    ReleaseAt(w, x, y);
  }
  // Moves the held pointer (the left button stays down).
  static void DragTo(ZWin1* w, int x, int y) { MoveTo(w, x, y); }
  static void Key(UINT vk) {
    T::TypeKey(vk);
    T::RunUntilIdle();
  }
  // Advances the clock in steps of `step` ms, dispatching after each.
  static void Tick(int ms, int step = 100) {
    for (int t = 0; t < ms; t += step) {
      T::AdvanceClock(static_cast<DWORD>(step));
      T::RunUntilIdle();
    }
  }
  // Pixel of a window's client point, 0x00RRGGBB.
  static uint32_t Pixel(ZWin1* w, int x, int y) { return T::PixelAt(w->m_hwnd, x + w->m_insetLeft, y + w->m_insetTop); }

  ULONG_PTR m_gdiplusToken = 0;
};

// The display's shape of a hand cursor (a cursor of the program is shown by its handle) and of
// the system arrow.
inline uintptr_t HandShape(int which) { return reinterpret_cast<uintptr_t>(GetHandCursor(which)); }
constexpr uintptr_t kArrowShape = 32512;

// COLORREF (0x00BBGGRR) as a surface pixel (0x00RRGGBB).
inline uint32_t Rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

inline ZStr Str(const char* utf8) { return StrFromUtf8(utf8); }

// ---- Reference images ------------------------------------------------------------------------

// A part of a surface, 0x00RRGGBB row by row.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  bool operator==(const Picture& o) const { return w == o.w && h == o.h && px == o.px; }
};

inline Picture Grab(HWND top, int left, int topY, int width, int height) {
  Picture p;
  p.w = width;
  p.h = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.px.push_back(T::PixelAt(top, left + x, topY + y));
  return p;
}

// 8-bit RGB, no interlace, every row with filter 0: the form the mark glyph sheets write.
inline bool WritePng(const std::string& path, const Picture& p) {
  std::string raw;
  for (int y = 0; y < p.h; ++y) {
    raw += '\0';
    for (int x = 0; x < p.w; ++x) {
      const uint32_t v = p.px[static_cast<size_t>(y) * p.w + x];
      raw += static_cast<char>((v >> 16) & 0xFF);
      raw += static_cast<char>((v >> 8) & 0xFF);
      raw += static_cast<char>(v & 0xFF);
    }
  }
  return mark_png::WriteRows(path, p.w, p.h, '\x02', raw);
}

inline bool ReadPng(const std::string& path, Picture* p) {
  std::string raw;
  if (!mark_png::ReadRows(path, '\x02', 3, &p->w, &p->h, &raw)) return false;
  p->px.clear();
  for (int y = 0; y < p->h; ++y) {
    const size_t row = static_cast<size_t>(y) * (1 + 3 * static_cast<size_t>(p->w));
    for (int x = 0; x < p->w; ++x) {
      const size_t at = row + 1 + 3 * static_cast<size_t>(x);
      p->px.push_back((static_cast<uint32_t>(static_cast<uint8_t>(raw[at])) << 16) |
                      (static_cast<uint32_t>(static_cast<uint8_t>(raw[at + 1])) << 8) |
                      static_cast<uint8_t>(raw[at + 2]));
    }
  }
  return true;
}

// Compares with tests/fixtures/toolkit/<folder>/<name>.png, or writes it with
// TAVELO_WRITE_FIXTURES=1.
inline void ExpectMatchesFixture(const Picture& got, const std::string& name, const std::string& folder = "controls") {
  const std::string path = std::string(TAVELO_FIXTURES) + "/toolkit/" + folder + "/" + name + ".png";
  if (ui_test::WriteFixtures()) {
    ASSERT_TRUE(WritePng(path, got)) << path;
    return;
  }
  Picture want;
  ASSERT_TRUE(ReadPng(path, &want)) << "missing reference image " << path;
  ASSERT_EQ(got.w, want.w);
  ASSERT_EQ(got.h, want.h);
  int differing = 0;
  for (size_t i = 0; i < got.px.size(); ++i) differing += got.px[i] != want.px[i];
  EXPECT_EQ(differing, 0) << name << ": pixels differ from the reference";
}

}  // namespace controls_test
