// libFuzzer target: any bytes as the canvas's image clipboard block, read for a canvas of three
// planes and for one of colour only. A block is read or refused cleanly: no crash, no overrun,
// no allocation beyond the canvas's limit, and a read block has planes of one size.
#include <cstdint>
#include <cstdlib>

#include "canvas/image_clipboard.h"
#include "platform/testing.h"

namespace {

struct Holders {
  ZStr name;
  ZImageHolder chart, colours;
  Holders() {
    tavelo::platform::testing::Reset();  // DIB sections need a display: the headless one
    name.SetText("ZORVA_CF_7316");
    chart.m_mask = 7;
    chart.m_plane1Depth = 8;
    chart.m_plane2Depth = 8;
  }
};

void Check(const ZADIB& image) {
  const ZSize size = image.GetSize();
  for (int i = 1; i < kPlaneCount; ++i)
    if (const ZDIB* p = image.PixelPlane(i))
      if (p->m_width != size.w || p->m_height != size.h) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Holders h;
  for (ZImageHolder* holder : {&h.chart, &h.colours}) {
    ZADIB image(true);
    uint32_t transparent = 0;
    if (ReadImageClipboardBlock(data, size, h.name, *holder, &transparent, &image) == ZImageBlockResult::kRead)
      Check(image);
  }
  return 0;
}
