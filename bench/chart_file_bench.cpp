// Saving and opening a 500 x 500-bead chart (40 colours, 200 lines, a comment) through the
// chart library, against libpng and zlib at level 6 doing the same planes and entries directly
// in one file of their own (encoding the planes and the thumbnail, compressing the line and
// comment entries, writing and flushing the file; and back: decoding the three planes and
// inflating the two entries). After the benchmarks the ratios are printed: library time /
// direct time (goal at most 1.5). Then the peak memory a save of a 2000 x 2000-bead chart adds
// to the chart in memory, measured in a child process, against the size of its planes (goal
// below it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_files.h"
#include "bench_timing.h"
#include "canvas/shape.h"
#include "canvas/shape_set.h"
#include "chart/chart_file.h"
#include "foundation/doc_pack.h"
#include "toolkit/edit_rows.h"
#include "toolkit/zstr_text.h"

namespace {

namespace fs = std::filesystem;

// A chart as the main window hands it to the writer: beads in patches of colour, each colour
// marked, lines across it and a comment of a few lines.
struct Chart {
  ZStitch_Info info;
  ZDIB thumbnail, colour, index, split;
  ZArray<ZColourRecord> colours;
  ZShapeSet lines;
  ZMem comment;

  Chart(int beads, int colourCount, int lineCount) {
    // A fixed seed gives the same chart on each run, so times and file sizes can be compared
    // between runs.
    std::mt19937 random(11);
    std::vector<uint32_t> palette;
    for (int i = 0; i < colourCount; ++i) {
      palette.push_back(random() & 0xFFFFFF);
      ZColourRecord* r = colours.AddNew();
      r->colour = palette.back();
      // The letters repeat after 26 colours and the font kind changes there, so colour 0 is 'A'
      // with ' ' and colour 26 is 'A' with 'b'. The pairs stay distinct up to 52 colours.
      r->markCode = 'A' + i % 26;
      r->fontKind = i < 26 ? ' ' : 'b';
      r->name.SetText(("DB" + std::to_string(1000 + i)).c_str());
      // Rows count from 1. The index plane below stores the same row + 1 for each bead, so the two
      // must change together.
      r->markRow = i + 1;
    }
    // A bead is 2 x 2 pixels in each plane, so 500 beads give planes of 1000 x 1000.
    const int units = 2 * beads;
    colour.Create(24, units, units);
    index.Create(8, units, units);
    split.Create(8, units, units);
    // The bead loop writes every pixel of the other two planes but none of this one, so it is
    // filled here.
    split.Fill(0);
    // Patches of 6 x 4 beads, some beads of another colour.
    for (int r = 0; r < beads; ++r)
      for (int c = 0; c < beads; ++c) {
        // The divisions are whole, which keeps the row constant within a patch: c = 13, r = 9
        // gives 2 * 7 + 2 * 3 = 20, and so does every bead of columns 12 to 17 and rows 8 to 11.
        int row = static_cast<int>((c / 6 * 7 + r / 4 * 3) % colourCount);
        // About one bead in eight draws a row from the whole palette, which breaks up the even
        // patches the compressors would otherwise see.
        if (random() % 8 == 0) row = static_cast<int>(random() % colourCount);
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 2; ++i) {
            colour.SetPixel(2 * r + j, palette[row], 2 * c + i);
            index.SetPixel(2 * r + j, static_cast<uint32_t>(row + 1), 2 * c + i);
          }
      }
    const ZSize t = ChartThumbnailSize(2 * units, 2 * units);
    thumbnail.Create(24, t.w, t.h);
    // Each thumbnail pixel takes one pixel of the colour plane, without averaging. As x stays
    // below t.w, x * units / t.w stays below units. SetPixel is given the row first and the column
    // last, GetPixel the column first.
    for (int y = 0; y < t.h; ++y)
      for (int x = 0; x < t.w; ++x)
        thumbnail.SetPixel(y, colour.GetPixel(x * units / t.w, y * units / t.h), x);
    for (int i = 0; i < lineCount; ++i) {
      auto* line = new ZShape();
      ZShapeFrame frame;
      // The start lies anywhere in a square of units * 100 a side, and each end up to 1999 further
      // on both axes. The braces below evaluate from left to right, so the order of the draws, and
      // with it the chart, is fixed.
      const double x0 = random() % (units * 100), y0 = random() % (units * 100);
      ZShapeFrame::FromRealRect(&frame, ZRealRect{x0, y0, x0 + random() % 2000, y0 + random() % 2000});
      line->Setup(kShapeLine, frame);
      // The kinds run from 1 to 9 in turn, assigned after Setup so that this value is the one that
      // stands.
      line->m_kind = 1 + i % 9;
      line->m_lineColour = palette[i % colourCount];
      lines.Add(line);
    }
    ZSEditRows rows;
    for (int i = 0; i < 12; ++i) {
      ZSEditLineData* row = rows.AppendRow();
      row->text.SetText(("Row " + std::to_string(i + 1) + ": start from the left edge, two beads of each.").c_str());
      row->SetLineEnd(kEndCrLf);
    }
    EncodeZStrText(rows, comment);
  }

  // The parts only point at this chart's members, so the chart must outlive them and stay where it
  // is.
  ZChartFileParts Parts() const {
    ZChartFileParts parts;
    parts.info = &info;
    parts.thumbnail = &thumbnail;
    parts.colourPlane = &colour;
    parts.indexPlane = &index;
    parts.splitPlane = &split;
    parts.colours = &colours;
    parts.lines = &lines;
    parts.comment = &comment;
    return parts;
  }
  // The three planes have the same height, so one serves for all; the thumbnail is not counted.
  // For 2000 beads that is 4000 rows of 12000 + 4000 + 4000 bytes, or 80,000,000 before any row
  // padding.
  size_t PlaneBytes() const {
    return static_cast<size_t>(colour.m_stride + index.m_stride + split.m_stride) * static_cast<size_t>(colour.m_height);
  }
};

// The order of the members matters: the folder is made before the file names that need it, and it
// is destroyed last, taking the files with it.
struct Fixture {
  bench_files::ScratchDir dir{"tavelo_chart_file_bench"};
  std::string target = dir.File("rose.tvcht"), direct = dir.File("rose.direct");
  Chart chart{500, 40, 200};
  // The entries the direct path writes as they are: the record, the colour table, the lines.
  std::vector<uint8_t> info, table, shapes;

  // The save has to come first, because Entry reads from the saved file. Taking the entries out
  // once here keeps that work out of the direct path's times.
  Fixture() {
    ZChartSaveResult result;
    SaveChartFile(ZStr(target.c_str()), chart.Parts(), kChartFormatVersion, true, &result);
    info = Entry("INF");
    table = Entry("CTBL");
    shapes = Entry("BACKSTH2");
  }
  // The entry goes through a scratch file, which is removed whether or not the extraction worked.
  // A failed extraction gives an empty vector.
  std::vector<uint8_t> Entry(const char* name) const {
    const std::string out = dir.File("entry");
    uint16_t user = 0;
    int32_t code = 0;
    std::vector<uint8_t> bytes;
    if (ExtractDocPackEntry(ZStr(out.c_str()), &user, ZStr(target.c_str()), ZStr(name), &code)) {
      std::ifstream in(out, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove(out);
    return bytes;
  }
};

// The fixture is built on the first call and destroyed at normal exit, which removes the scratch
// folder.
Fixture& Data() {
  static Fixture f;
  return f;
}

// ---- The library ----

bool LibrarySave() {
  Fixture& f = Data();
  // With the old file gone, each call writes a new one instead of replacing one. The removal is
  // part of the measured time.
  fs::remove(f.target);
  ZChartSaveResult result;
  return SaveChartFile(ZStr(f.target.c_str()), f.chart.Parts(), kChartFormatVersion, true, &result);
}

bool LibraryOpen() {
  Fixture& f = Data();
  ZShapeSet lines;
  ZChartFileData data;
  data.lines = &lines;
  // The count must match the number of lines the fixture gives its chart; a file that opens with
  // lines missing counts as a failure.
  return ReadChartFile(ZStr(f.target.c_str()), &data) && lines.Count() == 200;
}

// ---- libpng and zlib directly ----

void FlushNothing(png_structp) {}

// The image as a PNG: 24 bits as RGB, 8 bits with a palette of 256 greys.
bool EncodePng(const ZDIB& image, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) return false;
  // An error inside libpng jumps back to this point. The output may then hold part of a PNG, so it
  // is of use only when the function returns true.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // Given no flush function, libpng would fall back on its stdio one, which takes the io pointer
  // for a FILE; here that pointer is a vector.
  png_set_write_fn(png, out, bench_files::PngWriteToVector, FlushNothing);
  const bool indexed = image.m_bits == 8;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.m_width), static_cast<png_uint_32>(image.m_height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color greys[256];
  for (int i = 0; i < 256; ++i) greys[i] = png_color{static_cast<png_byte>(i), static_cast<png_byte>(i), static_cast<png_byte>(i)};
  if (indexed) png_set_PLTE(png, info, greys, 256);
  png_write_info(png, info);
  // The bitmap's rows hold blue first and PNG wants red first. libpng swaps them as it writes each
  // row, so the image itself is left unchanged.
  if (!indexed) png_set_bgr(png);
  for (int y = 0; y < image.m_height; ++y) png_write_row(png, image.Row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The PNG's pixels, rows of its own width.
bool DecodePng(const uint8_t* bytes, size_t size, std::vector<uint8_t>* pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) return false;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  bench_files::PngMemoryInput in{bytes, size, 0};
  png_set_read_fn(png, &in, bench_files::PngReadFromMemory);
  png_read_info(png, info);
  // The swap acts on RGB rows only, so the index bytes of a palette image come through as they
  // are.
  png_set_bgr(png);
  // This has to follow the transformations and precede the row size, which then describes the rows
  // as delivered: 3000 bytes for 1000 RGB pixels, 1000 for 1000 indexes.
  png_read_update_info(png, info);
  const size_t row = png_get_rowbytes(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  pixels->resize(row * height);
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels->data() + row * y, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// gzip at level 6.
bool Gzip(const std::vector<uint8_t>& in, std::vector<uint8_t>* out) {
  z_stream z{};
  // 31 is the largest window, 15, plus 16, which asks zlib for a gzip header and trailer instead
  // of its own.
  if (deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // The buffer is sized for the worst case, so a single deflate call with Z_FINISH can complete;
  // it is cut to the real length afterwards.
  out->resize(deflateBound(&z, in.size()) + 32);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out->data();
  z.avail_out = static_cast<uInt>(out->size());
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  out->resize(z.total_out);
  deflateEnd(&z);
  return done;
}

bool Gunzip(const uint8_t* bytes, size_t size, std::vector<uint8_t>* out) {
  z_stream z{};
  if (inflateInit2(&z, 31) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = static_cast<uInt>(size);
  out->clear();
  uint8_t chunk[65536];
  int rc = Z_OK;
  // The unpacked size is not known beforehand, so the output grows by chunks: 150,000 bytes arrive
  // as 65,536, 65,536 and 18,928. Input that stops short ends the loop with Z_BUF_ERROR, and the
  // result is false.
  while (rc == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out->insert(out->end(), chunk, chunk + (sizeof chunk - z.avail_out));
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

// The direct file: each part as a 32-bit length and its bytes, in the library's order.
bool DirectSave() {
  Fixture& f = Data();
  const Chart& c = f.chart;
  // DirectOpen picks the parts by these positions: 0 record, 1 thumbnail, 2 index, 3 colour, 4
  // split, 5 colour table, 6 lines, 7 comment. Parts 0 and 5 are stored uncompressed.
  std::vector<std::vector<uint8_t>> parts(8);
  parts[0] = f.info;
  std::vector<uint8_t> comment(c.comment.Buffer(), c.comment.Buffer() + c.comment.Length());
  if (!EncodePng(c.thumbnail, &parts[1]) || !EncodePng(c.index, &parts[2]) || !EncodePng(c.colour, &parts[3]) ||
      !EncodePng(c.split, &parts[4]) || !Gzip(f.shapes, &parts[6]) || !Gzip(comment, &parts[7]))
    return false;
  parts[5] = f.table;
  const int fd = ::open(f.direct.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (const std::vector<uint8_t>& p : parts) {
    const uint32_t n = static_cast<uint32_t>(p.size());
    // After the first failure nothing more is written, and a short write counts as a failure.
    ok = ok && ::write(fd, &n, 4) == 4 && ::write(fd, p.data(), p.size()) == static_cast<ssize_t>(p.size());
  }
  ok = ok && ::fsync(fd) == 0;
  // The close stands before ok so that it runs even after a failed write.
  return ::close(fd) == 0 && ok;
}

bool DirectOpen() {
  Fixture& f = Data();
  std::ifstream in(f.direct, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<size_t, size_t>> spans;
  // Each step goes from one length to the next: a first part of 100 bytes gives the span (4, 100),
  // and the next length is at 104.
  for (size_t at = 0; at + 4 <= file.size();) {
    uint32_t n = 0;
    std::memcpy(&n, file.data() + at, 4);
    spans.emplace_back(at + 4, n);
    at += 4 + n;
  }
  if (spans.size() != 8) return false;
  std::vector<uint8_t> index, colour, split, shapes, comment;
  // The record, thumbnail and colour table are read with the file but not decoded.
  return DecodePng(file.data() + spans[2].first, spans[2].second, &index) &&
         DecodePng(file.data() + spans[3].first, spans[3].second, &colour) &&
         DecodePng(file.data() + spans[4].first, spans[4].second, &split) &&
         Gunzip(file.data() + spans[6].first, spans[6].second, &shapes) &&
         Gunzip(file.data() + spans[7].first, spans[7].second, &comment);
}

void Run(benchmark::State& state, bool (*work)(), bool (*prepare)() = nullptr) {
  // This builds the fixture before the timed loop, so the first benchmark does not pay for it.
  Data();
  if (prepare && !prepare()) state.SkipWithError("preparation failed");
  for (auto _ : state)
    if (!work()) state.SkipWithError("failed");
}

void BM_LibrarySave(benchmark::State& s) { Run(s, LibrarySave); }
void BM_DirectSave(benchmark::State& s) { Run(s, DirectSave); }
// The open benchmarks write their own file first, so they also work when a filter leaves out the
// save benchmarks.
void BM_LibraryOpen(benchmark::State& s) { Run(s, LibraryOpen, LibrarySave); }
void BM_DirectOpen(benchmark::State& s) { Run(s, DirectOpen, DirectSave); }

BENCHMARK(BM_LibrarySave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectOpen)->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in kB.
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  // The field is given with its colon. For "VmRSS:", a tab and "5120 kB", the text after the tab
  // is parsed up to the space, giving 5120. A missing field or an unreadable file gives -1.
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
  return -1;
}

// The peak resident memory a save of a 2000 x 2000-bead chart adds, in a child of its own so
// that nothing before counts; and the bytes of the chart's planes. False when not measured.
bool SavePeak(long* extraBytes, size_t* planeBytes) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(pipeEnds[0]);
    // The -1 stands for "not measured" until both readings and the save have succeeded.
    long result[2] = {-1, 0};
    {
      Chart chart(2000, 40, 200);
      // The fixture here is the copy inherited from the parent, which main has already built.
      // Built first in the child, it would make a folder that _exit never removes.
      const std::string target = Data().dir.File("large.tvcht");
      // The peak starts again from what the process holds now.
      std::ofstream("/proc/self/clear_refs") << "5";
      // The chart is already in memory at this point, so the subtraction below leaves only what
      // the save adds.
      const long before = StatusKb("VmRSS:");
      ZChartSaveResult saved;
      const bool ok = SaveChartFile(ZStr(target.c_str()), chart.Parts(), kChartFormatVersion, true, &saved);
      const long peak = StatusKb("VmHWM:");
      // The readings are in kB: 120,000 before and a peak of 150,000 give 30,720,000 bytes.
      if (ok && before > 0 && peak > 0) result[0] = (peak - before) * 1024;
      result[1] = static_cast<long>(chart.PlaneBytes());
      fs::remove(target);
    }
    // _exit runs no static destructors and flushes no stdio buffers. A normal exit would remove
    // the scratch folder the parent still holds, and could print the parent's buffered lines a
    // second time.
    const ssize_t written = ::write(pipeEnds[1], result, sizeof result);
    ::_exit(written == sizeof result ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  long result[2] = {-1, 0};
  // The parent has closed its own write end, so if the child dies without an answer the read
  // returns 0 instead of waiting for ever.
  const bool read = ::read(pipeEnds[0], result, sizeof result) == sizeof result;
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  *extraBytes = result[0];
  *planeBytes = static_cast<size_t>(result[1]);
  return read && result[0] >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The saves are timed before the opens because they write the files that the opens and the size
  // report below need, even when a filter ran no benchmark.
  const double save = bench_timing::SecondsPer([] { LibrarySave(); }, 3);
  const double directSave = bench_timing::SecondsPer([] { DirectSave(); }, 3);
  const double open = bench_timing::SecondsPer([] { LibraryOpen(); }, 3);
  const double directOpen = bench_timing::SecondsPer([] { DirectOpen(); }, 3);
  std::printf("ratio save 500 x 500 beads / libpng + zlib 6: %.3f (%.1f ms / %.1f ms), goal at most 1.5\n",
              save / directSave, save * 1000, directSave * 1000);
  std::printf("ratio open 500 x 500 beads / libpng + zlib: %.3f (%.1f ms / %.1f ms), goal at most 1.5\n",
              open / directOpen, open * 1000, directOpen * 1000);
  std::printf("file size: chart %ju bytes, direct %ju bytes\n", static_cast<uintmax_t>(fs::file_size(Data().target)),
              static_cast<uintmax_t>(fs::file_size(Data().direct)));
  long extra = 0;
  size_t planes = 0;
  if (SavePeak(&extra, &planes))
    std::printf("peak extra memory of saving 2000 x 2000 beads: %.1f MB, planes %.1f MB (ratio %.3f), goal below 1\n",
                extra / 1048576.0, planes / 1048576.0, static_cast<double>(extra) / static_cast<double>(planes));
  else
    std::printf("peak extra memory of saving 2000 x 2000 beads: not measured\n");
  benchmark::Shutdown();
  return 0;
}
