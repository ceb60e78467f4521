// A canvas in a top-level host window on the headless display. The host is the canvas's notify
// target and records the codes it hears; operations called directly deliver sent codes at once
// and posted codes only when the loop runs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas_test_util.h"
#include "ui_test_support.h"

namespace canvas_test {

namespace T = tavelo::platform::testing;

constexpr int kCanvasId = 7;

class Host : public ZWin {
 public:
  Host(int width, int height) {
    SetKind(kKindTopLevel);
    SetLayoutRect(0, 0, width - 1, height - 1);
  }
  void OnCommand(uint16_t id, uint16_t code, HWND) override {
    if (id != kCanvasId) return;
    codes.push_back(code);
    if (onCode) onCode(code);
  }
  // Called with every code as it arrives (what the canvas looks like at that moment).
  std::function<void(int)> onCode;
  // Creates the window and grows it by its frame, so that its client area has the size asked.
  bool CreateWithClient(int width, int height) {
    if (!CreateDefault(nullptr, 0)) return false;
    RECT window, client;
    GetWindowRect(m_hwnd, &window);
    GetClientRect(m_hwnd, &client);
    const int fw = (window.right - window.left) - client.right, fh = (window.bottom - window.top) - client.bottom;
    MoveWindow(m_hwnd, window.left, window.top, width + fw, height + fh, TRUE);
    return true;
  }
  std::vector<int> codes;
};

// A mouse event of the canvas: the event's button, the buttons held, the modifiers.
inline ZMouseEvent Mouse(int button, int x, int y, uint16_t held = 0, uint16_t modifiers = 0) {
  ZMouseEvent e;
  e.x = x;
  e.y = y;
  e.modifiers = modifiers;
  e.buttons = held;
  e.SetEventButton(button);
  return e;
}

class CanvasTest : public ui_test::UiTest {
 protected:
  // A canvas filling a host of the given size, set up with the ruler mode and planes, holding
  // a new image of w x h pixels at the zoom, history reset.
  void MakeCanvas(int hostW, int hostH, int rulerMode, int imageW, int imageH, double zoom,
                  int cellSize = 1, bool planes = true) {
    MakeCanvasOf(std::make_unique<ZDBase>(), hostW, hostH, rulerMode, imageW, imageH, zoom,
                 cellSize, planes);
  }
  // The same for a canvas of a deriving class.
  void MakeCanvasOf(std::unique_ptr<ZDBase> made, int hostW, int hostH, int rulerMode, int imageW,
                    int imageH, double zoom, int cellSize = 1, bool planes = true) {
    host = std::make_unique<Host>(hostW, hostH);
    ASSERT_TRUE(host->CreateWithClient(hostW, hostH));
    canvas = std::move(made);
    canvas->m_scrollUnit = static_cast<int16_t>(cellSize);
    ASSERT_TRUE(canvas->Create(ZRect{0, 0, hostW - 1, hostH - 1}, host.get(), kCanvasId));
    ASSERT_TRUE(canvas->Setup(rulerMode));
    if (planes) canvas->SetPlaneDepths(8);
    canvas->SetClipboardFormatName(ZStr("ZORVA_CF_7316"));
    canvas->SetZoom(zoom);
    canvas->NewImage(imageW, imageH, 24);
    canvas->SetZoom(zoom);
    T::RunUntilIdle();
    host->codes.clear();
  }
  void TearDown() override {
    canvas.reset();
    host.reset();
    UiTest::TearDown();
  }
  // Codes heard so far (sent ones, when nothing ran the loop), then cleared.
  std::vector<int> Sent() {
    std::vector<int> got;
    got.swap(host->codes);
    return got;
  }
  // Runs the loop: what it delivers (the posted codes).
  std::vector<int> Posted() {
    host->codes.clear();
    T::RunUntilIdle();
    return Sent();
  }
  uint32_t Pixel(int x, int y) { return T::PixelAt(canvas->Handle(), x, y); }
  // Every pixel (x, y) of the image: colour RGB(x, y, blue), plane 1 x + 1, plane 2 y + 1 (for
  // the planes present); the backup follows.
  void PaintPattern(int blue) {
    ZADIB* image = canvas->GetImage();
    const ZSize size = image->GetSize();
    for (int y = 0; y < size.h; ++y)
      for (int x = 0; x < size.w; ++x) {
        image->PixelPlane(0)->SetPixel(y, RGB(x, y, blue), x);
        if (ZDIB* p = image->PixelPlane(1)) p->SetPixel(y, static_cast<uint32_t>(x + 1), x);
        if (ZDIB* p = image->PixelPlane(2)) p->SetPixel(y, static_cast<uint32_t>(y + 1), x);
      }
    canvas->SaveBackup();
    host->codes.clear();
  }
  // A made selection of the range-selection tool from corner to corner (cell origins).
  void Select(int x0, int y0, int x1, int y1) {
    canvas->SetTool(kToolRangeSelect, 0);
    canvas->m_corner0 = ZPoint{x0, y0};
    canvas->m_corner1 = ZPoint{x1, y1};
    canvas->m_selectionState = kSelectionMade;
    canvas->SetMarqueeState(1);
    Posted();
  }
  void Save(const std::string& path) { T::SavePng(canvas->Handle(), path); }

  std::unique_ptr<Host> host;
  std::unique_ptr<ZDBase> canvas;
};

}  // namespace canvas_test
