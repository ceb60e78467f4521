// libFuzzer target: any bytes as the chart file's INF, CTBL (at every format version that
// changes its records) and BACKSTH entries. Each reader must refuse or read cleanly: no read
// past the bytes, no allocation the bytes cannot pay for, and a record read back the same way
// once written again.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "chart/chart_file_format.h"
#include "chart/chart_password.h"

namespace {

struct Setup {
  Setup() {
    // Old scrambled passwords are hashed on reading: at the lowest cost, so runs stay fast.
    SetChartPasswordHashLimits(1, 8192);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const std::span<const uint8_t> bytes(data, size);

  ZStitch_Info info;
  if (ReadInfoEntry(bytes, &info) != kInfoBroken) {
    ZMem out;
    if (!WriteInfoEntry(info, out)) std::abort();
    ZStitch_Info again;
    const std::span<const uint8_t> written(out.Buffer(), static_cast<size_t>(out.Length()));
    if (ReadInfoEntry(written, &again) != kInfoComplete) std::abort();
    if (!ZStr::Equals(again.author, info.author) || !ZStr::Equals(again.password, info.password)) std::abort();
  }

  for (int32_t version : {0x10400, 0x10700, 0x12200}) {
    ZArray<ZColourRecord> rows;
    if (ReadColourTableEntry(bytes, version, &rows) && version == 0x12200) {
      ZMem out;
      if (!WriteColourTableEntry(rows, out)) std::abort();
    }
  }

  ZLArray<ZOldBackstitch> lines;
  ReadOldBackstitchEntry(bytes, &lines);
  return 0;
}
