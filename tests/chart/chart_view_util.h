// A chart view in a host window on the headless display, set up as the main window sets it up,
// with the shipped sprite sheet; a small sample chart; reference images compared exactly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "canvas/canvas_test_host.h"
#include "canvas/image_files.h"
#include "canvas/reference_picture.h"
#include "canvas/rgb_png.h"
#include "chart/stitch.h"
#include "foundation/doc_pack.h"
#include "platform/gdiplus.h"
#include "ui_test_support.h"

namespace chart_view_test {

namespace T = tavelo::platform::testing;
namespace fs = std::filesystem;

constexpr int kViewId = 9;

using canvas_test::Host;

// The sheet "RIMG" of the pack the build writes beside the tests.
inline bool LoadShippedSprites(ZDIB* sheet) {
  const fs::path dir = fs::temp_directory_path() / ("tavelo-chart-rimg-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string target = (dir / "RIMG").string();
  const std::string pack = std::string(TAVELO_TEST_BIN) + "/ZRV7316.DAT";
  uint16_t user = 0;
  int32_t code = 0, status = 0;
  const bool ok = ExtractDocPackEntry(ZStr(target.c_str()), &user, ZStr(pack.c_str()), ZStr("RIMG"), &code) &&
                  LoadImageFile(sheet, ZStr(target.c_str()), kImageTypePng, &status);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return ok && sheet->m_bits == 8;
}

// The units a bead (column c, row r) is stored on in the view's layout.
inline ZPoint BeadOrigin(const ZStitch& view, int c, int r) {
  ZPoint p{kBeadUnits * c, kBeadUnits * r};
  if (view.m_offsetLayout == 1 && c % 2 != view.m_layoutParity) ++p.y;
  if (view.m_offsetLayout == 2 && r % 2 != view.m_layoutParity) ++p.x;
  return p;
}

// Puts a bead of a colour and mark-table row; `split` goes on its top-left unit.
inline void PutBead(ZStitch& view, int c, int r, COLORREF colour, uint32_t row, uint32_t split = 0) {
  ZADIB* image = view.GetImage();
  const ZPoint o = BeadOrigin(view, c, r);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      image->Plane(0)->SetPixel(o.y + j, colour, o.x + i);
      image->Plane(1)->SetPixel(o.y + j, row, o.x + i);
      image->Plane(2)->SetPixel(o.y + j, (i == 0 && j == 0) ? split : 0, o.x + i);
    }
}

class ChartViewTest : public ui_test::UiTest {
 protected:
  // Lines draw through GDI+, as the program starts it.
  void SetUp() override {
    UiTest::SetUp();
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr), Gdiplus::Ok);
  }
  // A view of a chart of beadsW x beadsH beads filling a host, as the main window sets it up:
  // rulers, planes 1 and 2, cell size 2, the layout, the zoom from the magnification.
  void MakeView(int beadsW, int beadsH, int layout, int parity, int magnification, double zoom,
                uint16_t flags, int hostW = 0, int hostH = 0) {
    if (hostW == 0) hostW = kRulerWidth + static_cast<int>(kBeadUnits * beadsW * zoom) + 1;
    if (hostH == 0) hostH = kRulerTopMargin + static_cast<int>(kBeadUnits * beadsH * zoom) + 1;
    view.reset();
    host.reset();
    host = std::make_unique<Host>(hostW, hostH);
    ASSERT_TRUE(host->CreateWithClient(hostW, hostH));
    view = std::make_unique<ZStitch>();
    ASSERT_TRUE(view->Create(ZRect{0, 0, hostW - 1, hostH - 1}, host.get(), kViewId));
    ASSERT_TRUE(view->Setup(2));
    view->SetPlaneDepths(8);
    view->SetOffsetLayout(layout);
    view->SetLayoutParity(parity);
    view->m_vectorScale = 0.01;  // as the main window sets it: shape units of 0.01 image pixels
    view->m_chartViewFlags = flags;
    view->m_magnification = magnification;
    view->SetZoom(zoom);
    view->NewImage(kBeadUnits * beadsW, kBeadUnits * beadsH, 24);
    view->SetZoom(zoom);
    T::RunUntilIdle();
  }
  void TearDown() override {
    view.reset();
    host.reset();
    UiTest::TearDown();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
  }
  ULONG_PTR m_gdiplusToken = 0;
  rgb_png::Image Shot() {
    view->Redraw();
    T::RunUntilIdle();
    RECT client;
    GetClientRect(view->Handle(), &client);
    return reference_picture::Shot(view->Handle(), 0, 0, client.right, client.bottom);
  }
  void CompareWithReference(const std::string& name) {
    reference_picture::ExpectMatches(Shot(), "chart/" + name + ".png");
  }

  std::unique_ptr<Host> host;
  std::unique_ptr<ZStitch> view;
};

}  // namespace chart_view_test
