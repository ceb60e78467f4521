// libFuzzer target: any bytes as a palette definition text (UTF-8). Reading it must not crash or
// run wild, and what a palette window writes must read back into the same colours, kinds and
// texts, and write the same text again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "canvas/palette_window.h"
#include "foundation/charset.h"
#include "platform/testing.h"

namespace {

struct Windows {
  ZPalWin first;
  ZPalWin second;
};

Windows& TheWindows() {
  static Windows* windows = [] {
    tavelo::platform::testing::Reset();
    auto* w = new Windows();
    // The second keeps the numbers the first writes.
    w->first.SetPlaneDepths(16);
    w->second.SetPlaneDepths(16);
    // An empty text leaves the grid as it is: the default one to begin with.
    w->first.CreateGrid(0, 0, 0);
    return w;
  }();
  return *windows;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Windows& w = TheWindows();
  ZStr text;
  Utf8ToStr(text, std::string(reinterpret_cast<const char*>(data), size).c_str());
  w.first.ParseDefinition(text);
  ZStr written;
  Check(w.first.WriteDefinition(written));
  Check(w.second.ParseDefinition(written));
  const ZSize a = w.first.GetImageSize(), b = w.second.GetImageSize();
  Check(a.w == b.w && a.h == b.h);
  ZStr t1, t2;
  for (int c = 0; c < a.w; ++c)
    for (int r = 0; r < a.h; ++r) {
      for (int plane = 0; plane < 3; ++plane) {
        const ZDIB* p1 = w.first.GetImage()->PixelPlane(plane);
        const ZDIB* p2 = w.second.GetImage()->PixelPlane(plane);
        // Cells numbered 0 are written with their running number.
        if (plane == 2 && p1->GetPixel(c, r) == 0) continue;
        Check(p1->GetColor(c, r) == p2->GetColor(c, r));
      }
      for (int layer = 0; layer < 3; ++layer) {
        w.first.GetCellText(t1, layer, c, r);
        w.second.GetCellText(t2, layer, c, r);
        Check(StrToUtf8(t1) == StrToUtf8(t2));
      }
    }
  ZStr again;
  w.second.WriteDefinition(again);
  Check(StrToUtf8(again) == StrToUtf8(written));
  return 0;
}
