// A palette window in a host on the headless display, and small palette texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "canvas/palette_window.h"
#include "canvas_test_host.h"
#include "foundation/charset.h"

namespace palette_test {

namespace T = tavelo::platform::testing;
using canvas_test::Host;

inline ZStr U8(const std::string& utf8) {
  ZStr s;
  Utf8ToStr(s, utf8.c_str());
  return s;
}

inline std::string Text(const ZStr& s) { return StrToUtf8(s); }

// A cell line: "#index", colour, kind, name, second text, swatch.
inline std::string Cell(int index, int r, int g, int b, const std::string& kind, const std::string& name,
                        const std::string& second = "", const std::string& swatch = "") {
  // Empty texts keep their tabs, so a line has eight fields whatever is passed: Cell(3, 70, 80,
  // 90, "3", "A3") ends in "A3", two tabs and the line feed.
  return "#" + std::to_string(index) + "\t" + std::to_string(r) + "\t" + std::to_string(g) + "\t" +
         std::to_string(b) + "\t" + kind + "\t" + name + "\t" + second + "\t" + swatch + "\n";
}

class PaletteTest : public ui_test::UiTest {
 protected:
  // A palette window filling a host; plane 2 when `plane2Depth` is not 0.
  void MakePalette(int plane2Depth = 0, int width = 420, int height = 300) {
    // This assignment destroys a former host, so a test that calls MakePalette again resets
    // palette first.
    host = std::make_unique<Host>(width, height);
    // A failed ASSERT leaves only this helper; the test itself runs on, with palette possibly
    // still null.
    ASSERT_TRUE(host->CreateWithClient(width, height));
    palette = std::make_unique<ZPalWin>();
    palette->SetPlaneDepths(plane2Depth);
    // The rectangle's right and bottom are inclusive: 420 by 300 gives 0, 0, 419, 299.
    ASSERT_TRUE(palette->Create(ZRect{0, 0, width - 1, height - 1}, host.get(), canvas_test::kCanvasId));
    palette->CreateGrid(0, 0, 0);
    T::RunUntilIdle();
  }
  void TearDown() override {
    // The palette goes before the host it was created in, and both before the base fixture's own
    // clean-up.
    palette.reset();
    host.reset();
    UiTest::TearDown();
  }
  std::string Name(int column, int row, int layer = ZPalWin::kLayerName) {
    ZStr s;
    palette->GetCellText(s, layer, column, row);
    return Text(s);
  }
  // A grid cell is one pixel in each plane, column as x and row as y.
  COLORREF Colour(int column, int row) { return palette->GetImage()->PixelPlane(0)->GetColor(column, row); }
  uint32_t Kind(int column, int row) { return palette->GetImage()->PixelPlane(1)->GetPixel(column, row); }

  std::unique_ptr<Host> host;
  std::unique_ptr<ZPalWin> palette;
};

}  // namespace palette_test
