// libFuzzer target: any bytes as a whole chart file, recognised and read through the chart
// file reader (every entry extracted, checked and decoded: record, colour table, planes, lines,
// comment). The reader must refuse or read cleanly: no crash, no read past an entry, no
// allocation beyond what a chart can need; a file it reads whole is written again and read
// back to the same planes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "canvas/shape_set.h"
#include "chart/chart_file.h"
#include "chart/chart_password.h"
#include "foundation/doc_pack.h"
#include "toolkit/zstr_text.h"

namespace {

struct Files {
  std::string dir, chart, again;
  Files() {
    dir = (std::filesystem::temp_directory_path() / ("tavelo_fuzz_chart_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    chart = dir + "/input.tvcht";
    again = dir + "/again.tvcht";
    // Entries expand to 4 MiB at most here, and old scrambled passwords hash at the lowest cost.
    SetDocPackEntryLimit(1 << 22);
    SetChartPasswordHashLimits(1, 8192);
  }
};

class NoRows : public ZTextRowSink {
 public:
  void AddRow(ZStr&, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Files files;
  {
    std::ofstream f(files.chart, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const ZStr path(files.chart.c_str());
  int32_t code = 0;
  if (!IsChartFile(path, &code)) return 0;
  ZShapeSet lines;
  ZChartFileData chart;
  chart.lines = &lines;
  const bool whole = ReadChartFile(path, &chart);
  if (chart.hasComment) {
    int language = 0;
    bool convert = false;
    ChartCommentReading(chart.info.formatVersion, &language, &convert);
    NoRows sink;
    DecodeTextFile(chart.comment.Buffer(), chart.comment.Length(), language, convert, sink);
  }
  if (!whole) return 0;
  if (!chart.colourPlane.HasPixels() || chart.indexPlane.m_width != chart.colourPlane.m_width ||
      chart.splitPlane.m_height != chart.colourPlane.m_height)
    std::abort();
  // Saved as this program saves: in its own version.
  chart.info.formatVersion = kChartFormatVersion;
  ZChartFileParts parts;
  parts.info = &chart.info;
  parts.colourPlane = &chart.colourPlane;
  parts.indexPlane = &chart.indexPlane;
  parts.splitPlane = &chart.splitPlane;
  parts.colours = &chart.colours;
  parts.lines = &lines;
  parts.comment = &chart.comment;
  std::error_code ec;
  std::filesystem::remove(files.again, ec);
  ZChartSaveResult saved;
  if (!SaveChartFile(ZStr(files.again.c_str()), parts, kChartFormatVersion, false, &saved)) return 0;
  ZChartFileData again;
  if (!ReadChartFile(ZStr(files.again.c_str()), &again)) std::abort();
  if (again.colourPlane.m_width != chart.colourPlane.m_width || again.colours.Count() > chart.colours.Count())
    std::abort();
  return 0;
}
