// A paint box (or vector layer) in a host window: presses, drags and releases at image pixels,
// the labels the canvas carried when it sent 430, and the three planes as pictures.
#pragma once

#include <string>
#include <vector>

#include "canvas/paint_box.h"
#include "canvas_test_host.h"
#include "foundation/charset.h"

namespace paint_box_test {

using canvas_test::Mouse;

constexpr uint32_t kInk = 0x0000FF, kPaper = 0xFFFFFF;
constexpr int L = ZMouseEvent::kLeftButton, R = ZMouseEvent::kRightButton;

class PaintBoxTest : public canvas_test::CanvasTest {
 protected:
  // The canvas at (0, 0) of a host (ruler mode 0): `zoom` screen pixels per image pixel, three
  // planes (plane 0 ink on paper, plane 1 primary 5, plane 2 primary 9, both 0 when empty).
  template <class Box = ZPBox>
  Box* MakeBox(int imageW, int imageH, int cellSize = 1, double zoom = 4, int layout = 0) {
    auto made = std::make_unique<Box>();
    Box* box = made.get();
    made->SetPlaneValues(0, kInk, kPaper);
    made->SetPlaneValues(1, 5, 0);
    made->SetPlaneValues(2, 9, 0);
    MakeCanvasOf(std::move(made), 400, 300, 0, imageW, imageH, zoom, cellSize, true);
    if (layout) canvas->SetOffsetLayout(layout);
    m_zoom = zoom;
    host->onCode = [this](int code) {
      if (code == kCanvasModified) labels.push_back(StrToUtf8(canvas->m_actionLabel));
    };
    return box;
  }
  // The client point of the middle of image pixel (x, y).
  int X(int x) const { return static_cast<int>(x * m_zoom + m_zoom / 2); }
  int Y(int y) const { return static_cast<int>(y * m_zoom + m_zoom / 2); }
  uint16_t Bit(int button) const { return button == R ? ZMouseEvent::kRight : ZMouseEvent::kLeft; }

  void Down(int x, int y, int button = L, uint16_t modifiers = 0) {
    m_held |= Bit(button);
    canvas->OnMouseDown(Mouse(button, X(x), Y(y), m_held, modifiers));
  }
  void Move(int x, int y, uint16_t modifiers = 0) {
    canvas->OnMouseMove(Mouse(ZMouseEvent::kNoButton, X(x), Y(y), m_held, modifiers));
  }
  // A move to a client point (outside the image, say).
  void MoveClient(int cx, int cy) {
    canvas->OnMouseMove(Mouse(ZMouseEvent::kNoButton, cx, cy, m_held, 0));
  }
  void Up(int x, int y, int button = L, uint16_t modifiers = 0) {
    m_held &= static_cast<uint16_t>(~Bit(button));
    canvas->OnMouseUp(Mouse(button, X(x), Y(y), m_held, modifiers));
  }
  void UpClient(int cx, int cy, int button = L) {
    m_held &= static_cast<uint16_t>(~Bit(button));
    canvas->OnMouseUp(Mouse(button, cx, cy, m_held, 0));
  }
  void Click(int x, int y, int button = L) {
    Down(x, y, button);
    Up(x, y, button);
  }
  void Key(int code, uint16_t modifiers = 0) {
    ZKeyPart key;
    key.keyCode = code;
    key.modifiers = modifiers;
    bool handled = false;
    canvas->OnKeyDown(key, &handled);
  }

  ZDIB* Plane(int i) { return canvas->GetImage()->PixelPlane(i); }
  // Plane 0 as ink '#', paper '.', anything else '?'.
  std::string Ink(int x0, int y0, int x1, int y1) {
    std::string s;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const uint32_t v = Plane(0)->GetPixel(x, y);
        s += v == kInk ? '#' : v == kPaper ? '.' : '?';
      }
      s += '\n';
    }
    return s;
  }
  // Planes 1 and 2 as digits.
  std::string Values(int plane, int x0, int y0, int x1, int y1) {
    return canvas_test::Picture(Plane(plane), x0, y0, x1, y1);
  }
  // The labels heard with 430 so far, then cleared.
  std::vector<std::string> Labels() {
    std::vector<std::string> got;
    got.swap(labels);
    return got;
  }

  std::vector<std::string> labels;
  double m_zoom = 4;
  uint16_t m_held = 0;
};

}  // namespace paint_box_test
