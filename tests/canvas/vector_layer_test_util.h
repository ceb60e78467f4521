// The vector layer in a host window at zoom 1 (device pixels are client pixels), with the
// editing states it reports recorded, and shapes made from canvas rectangles.
#pragma once

#include <string>
#include <vector>

#include "canvas/vector_layer.h"
#include "paint_box_test_util.h"

namespace vector_layer_test {

using namespace paint_box_test;

class RecordingLayer : public ZPBoxV {
 public:
  void OnEditStateBegin(const ZStr& name) override { states.push_back("+" + StrToUtf8(name)); }
  void OnEditStateEnd(const ZStr& name) override { states.push_back("-" + StrToUtf8(name)); }
  std::vector<std::string> states;
};

class VectorLayerTest : public PaintBoxTest {
 protected:
  // Shapes draw through GDI+.
  void SetUp() override {
    PaintBoxTest::SetUp();
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override {
    PaintBoxTest::TearDown();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
  }
  ULONG_PTR m_gdiplusToken = 0;

  RecordingLayer* MakeLayer(int imageW = 200, int imageH = 120, int cellSize = 1, double zoom = 1) {
    layer = MakeBox<RecordingLayer>(imageW, imageH, cellSize, zoom);
    return layer;
  }
  // A shape of the type from (x0, y0) to (x1, y1) in shape units, added through the set.
  ZShape* Add(int32_t type, double x0, double y0, double x1, double y1) {
    auto* s = new ZShape();
    s->Setup(type, ZShapeFrame{x0, y0, x1 - x0, 0, 0, y1 - y0});
    layer->CurrentShapeSet()->Add(s);
    return s;
  }
  ZShape* Line(double x0, double y0, double x1, double y1) { return Add(kShapeLine, x0, y0, x1, y1); }
  // Pointer input at client points: a hover (no button), a press, drag steps and a release.
  void Hover(int x, int y) { canvas->OnMouseMove(Mouse(ZMouseEvent::kNoButton, x, y, 0, 0)); }
  void Press(int x, int y, uint16_t modifiers = 0, int button = L) {
    m_held |= Bit(button);
    canvas->OnMouseDown(Mouse(button, x, y, m_held, modifiers));
  }
  void Drag(int x, int y, uint16_t modifiers = 0) {
    canvas->OnMouseMove(Mouse(ZMouseEvent::kNoButton, x, y, m_held, modifiers));
  }
  void Release(int x, int y, uint16_t modifiers = 0, int button = L) {
    m_held &= static_cast<uint16_t>(~Bit(button));
    canvas->OnMouseUp(Mouse(button, x, y, m_held, modifiers));
  }
  // Hover, press, drag through the points, release at the last.
  void DragAlong(std::initializer_list<ZPoint> points, uint16_t modifiers = 0) {
    const ZPoint* p = points.begin();
    Hover(p->x, p->y);
    Press(p->x, p->y, modifiers);
    for (const ZPoint& q : points) Drag(q.x, q.y, modifiers);
    const ZPoint& last = *(points.end() - 1);
    Release(last.x, last.y, modifiers);
  }
  int Selected() {
    int n = 0;
    ForEachShape(layer->CurrentShapeSet()->m_shapes, [&](ZShape* s) { n += s->m_selected; });
    return n;
  }
  std::vector<std::string> States() {
    std::vector<std::string> got;
    got.swap(layer->states);
    return got;
  }
  int32_t UndoCount() { return layer->m_undoList.Count(); }

  RecordingLayer* layer = nullptr;
};

inline void ExpectFrame(const ZShapeFrame& f, double x, double y, double w, double h) {
  EXPECT_DOUBLE_EQ(f.x, x);
  EXPECT_DOUBLE_EQ(f.y, y);
  EXPECT_DOUBLE_EQ(f.ax, w);
  EXPECT_DOUBLE_EQ(f.by, h);
}

}  // namespace vector_layer_test
