// Image files on a 12-megapixel (4000 x 3000) photo-like picture, as PNG and as JPEG at quality
// 90, and on a 4000 x 4000 8-bit palette chart plane as PNG: LoadImageFile and SaveImageFile
// against libpng and libjpeg called directly with the same settings into a plain buffer, and
// decoding against ImageMagick's `convert <file> null:`. Both sides read the file whole, and
// both write theirs and flush it to the disk. After the benchmarks the ratios are printed
// (ours / theirs: 1.0 is as fast, 1.1 the goal).
#include <benchmark/benchmark.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench_files.h"
#include "bench_timing.h"
#include "canvas/image_files.h"
#include "graphics/dib.h"

namespace {

// Data makes the three input files and the two bitmaps to save once, on the first call of D(), and
// all later work shares them. Each benchmark hands a small function returning success to Run,
// which makes sure the data exists before the clock starts. The direct libpng and libjpeg
// functions build the same kind of bottom-up, 4-byte aligned BGR or index rows, so that the work
// is comparable. The ratios don't come from the benchmark table: main times each pair again with
// Best.
constexpr int kWidth = 4000, kHeight = 3000, kPlaneSide = 4000;

using bench_files::Path;
using bench_files::WriteFlushed;

// Gives an empty vector when the file can't be opened; there is no separate error result.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Data {
  // Must stay the first member, since the paths below are initialised from it.
  bench_files::ScratchDir dir{"tavelo_image_bench"};
  std::string png = dir.File("photo.png"), jpg = dir.File("photo.jpg"), plane = dir.File("plane.png"),
              out = dir.File("out");
  ZDIB photo, chart;
  Data() {
    // Photo-like: smooth gradients, a few soft discs and some sensor noise.
    photo.Create(24, kWidth, kHeight);
    // The fixed seed gives the same picture, and so the same compression work, in every run.
    std::mt19937 rng(3);
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* row = photo.Row(y);
      for (int x = 0; x < kWidth; ++x) {
        // One value from -3 to 3 per pixel, shared by the three channels, so the noise changes
        // brightness rather than hue.
        const int noise = static_cast<int>(rng() % 7) - 3;
        // A single disc of radius 600 around (1200, 1400); it raises green by 40 and lowers red by
        // 40.
        const int disc = ((x - 1200) * (x - 1200) + (y - 1400) * (y - 1400)) < 600 * 600 ? 40 : 0;
        // The bytes go in as blue, green, red. Without noise the pixel (2000, 1500), outside the
        // disc, is 120, 90, 120. The clamp matters at the top edge, where green is 0 and the noise
        // may take it below.
        row[3 * x] = static_cast<uint8_t>(std::clamp(x * 200 / kWidth + 20 + noise, 0, 255));
        row[3 * x + 1] = static_cast<uint8_t>(std::clamp(y * 180 / kHeight + disc + noise, 0, 255));
        row[3 * x + 2] = static_cast<uint8_t>(std::clamp((x + y) * 120 / (kWidth + kHeight) + 60 - disc + noise, 0, 255));
      }
    }
    // A chart plane: mark-table rows in runs of beads (2 x 2 units), zero where there is none.
    chart.Create(8, kPlaneSide, kPlaneSide);
    // A bead is 2 x 2 pixels and a run 7 beads wide and 5 high; each diagonal where the bead's
    // column plus row divides by 11 is zero. At x = 30, y = 20 the bead is (15, 10): 2 * 13 + 2 *
    // 7 = 40. At x = 24 it is (12, 10), whose sum 22 gives 0. Values stay below 229 and fit a
    // byte.
    for (int y = 0; y < kPlaneSide; ++y)
      for (int x = 0; x < kPlaneSide; ++x)
        chart.SetPixel(y, static_cast<uint32_t>(((x / 2 / 7) * 13 + (y / 2 / 5) * 7) % 229 * ((x / 2 + y / 2) % 11 != 0)), x);
    SaveImageFile(&photo, Path(png), kImageTypePng, nullptr);
    SaveImageFile(&photo, Path(jpg), kImageTypeJpeg, nullptr);
    SaveImageFile(&chart, Path(plane), kImageTypePng, nullptr);
  }
};

// Built on the first call; later calls return the same object, so they cost next to nothing inside
// a timed loop.
Data& D() {
  static Data data;
  return data;
}

// ---- ours

bool LoadOurs(const std::string& path) {
  // A new bitmap for every call, so that its allocation is part of the time, as the new vectors
  // are on the direct side.
  ZDIB dib;
  return LoadImageFile(&dib, Path(path), 0, nullptr);
}
// The direct writers add ".direct.png" or ".direct.jpg" to the same base path, so the two sides
// never write to one file.
bool SaveOurs(const ZDIB& dib, const char* extension) {
  return SaveImageFile(&dib, Path(D().out + extension), 0, nullptr);
}

// ---- libpng directly: the file read whole, decoded from memory into a plain buffer

bool PngDecodeDirect(const std::vector<uint8_t>& file, std::vector<uint8_t>* pixels, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping here with a nonzero value. png and info are set before this
  // point and not changed until they are destroyed, so they are still valid after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  bench_files::PngMemoryInput input{file.data(), file.size(), 0};
  png_set_read_fn(png, &input, bench_files::PngReadFromMemory);
  png_read_info(png, info);
  // Only RGB needs the swap to the DIB's byte order; palette images keep their index bytes.
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB) png_set_bgr(png);
  // Brings the row size up to date with the transformations asked for above, so it must come
  // before png_get_rowbytes.
  png_read_update_info(png, info);
  // Rounds up to a multiple of 4 as DIB rows are: 12000 bytes stay 12000, while 12003 would become
  // 12004.
  const size_t rowBytes = (png_get_rowbytes(png, info) + 3) / 4 * 4;
  const png_uint_32 height = png_get_image_height(png, info);
  pixels->resize(rowBytes * height);
  rows->resize(height);
  // The picture's top row goes to the end of the buffer: with 3000 rows, y = 0 points at row 2999.
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = pixels->data() + rowBytes * (height - 1 - y);
  png_read_image(png, rows->data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool LoadPngDirect(const std::string& path) {
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  return PngDecodeDirect(ReadFile(path), &pixels, &rows);
}

bool SavePngDirect(const ZDIB& dib) { return bench_files::WritePngFlushed(dib, D().out + ".direct.png"); }

// ---- libjpeg directly

bool LoadJpegDirect(const std::string& path) {
  const std::vector<uint8_t> file = ReadFile(path);
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The standard handler ends the process on a fatal error, so this function returns true whenever
  // it returns.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Set after the header is read, which fills in the defaults, and before decoding starts. The
  // decoder then writes blue, green, red itself and needs no second pass.
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const size_t stride = (static_cast<size_t>(cinfo.output_width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> pixels(stride * cinfo.output_height);
  JSAMPROW rows[16];
  // libjpeg may deliver fewer rows than asked for, so each round starts again from
  // output_scanline. With 3000 rows and first = 2992, n is 8 and the pointers run from buffer row
  // 7 down to row 0.
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION n = std::min<JDIMENSION>(16, cinfo.output_height - first);
    for (JDIMENSION i = 0; i < n; ++i) rows[i] = pixels.data() + stride * (cinfo.output_height - 1 - first - i);
    jpeg_read_scanlines(&cinfo, rows, n);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool SaveJpegDirect(const ZDIB& dib) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // With a null pointer libjpeg allocates the buffer and enlarges it as needed; data and size are
  // final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &data, &size);
  cinfo.image_width = static_cast<JDIMENSION>(dib.m_width);
  cinfo.image_height = static_cast<JDIMENSION>(dib.m_height);
  cinfo.input_components = 3;
  // Must precede jpeg_set_defaults, which chooses the file's colour space from it. The quality
  // follows because the defaults would overwrite it.
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = dib.Row(static_cast<int>(cinfo.next_scanline));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  const bool ok = WriteFlushed(D().out + ".direct.jpg", std::vector<uint8_t>(data, data + size));
  jpeg_destroy_compress(&cinfo);
  // jpeg_destroy_compress leaves the memory destination's buffer to the caller.
  std::free(data);
  return ok;
}

// True when the command exits with 0. The time includes starting a shell and the program, and
// error output is dropped.
bool ConvertNull(const std::string& path) {
  return std::system(("convert '" + path + "' null: 2>/dev/null").c_str()) == 0;
}

template <typename Work>
void Run(benchmark::State& state, Work work) {
  // Builds the shared data outside the timed loop; otherwise the first benchmark would pay for
  // making the pictures.
  D();
  for (auto _ : state)
    if (!work()) state.SkipWithError("failed");
}

void BM_LoadPng(benchmark::State& s) { Run(s, [] { return LoadOurs(D().png); }); }
void BM_LoadPngLibpng(benchmark::State& s) { Run(s, [] { return LoadPngDirect(D().png); }); }
void BM_LoadPngConvert(benchmark::State& s) { Run(s, [] { return ConvertNull(D().png); }); }
void BM_SavePng(benchmark::State& s) { Run(s, [] { return SaveOurs(D().photo, ".png"); }); }
void BM_SavePngLibpng(benchmark::State& s) { Run(s, [] { return SavePngDirect(D().photo); }); }
void BM_LoadJpeg(benchmark::State& s) { Run(s, [] { return LoadOurs(D().jpg); }); }
void BM_LoadJpegLibjpeg(benchmark::State& s) { Run(s, [] { return LoadJpegDirect(D().jpg); }); }
void BM_LoadJpegConvert(benchmark::State& s) { Run(s, [] { return ConvertNull(D().jpg); }); }
void BM_SaveJpeg(benchmark::State& s) { Run(s, [] { return SaveOurs(D().photo, ".jpg"); }); }
void BM_SaveJpegLibjpeg(benchmark::State& s) { Run(s, [] { return SaveJpegDirect(D().photo); }); }
void BM_LoadPlanePng(benchmark::State& s) { Run(s, [] { return LoadOurs(D().plane); }); }
void BM_LoadPlaneLibpng(benchmark::State& s) { Run(s, [] { return LoadPngDirect(D().plane); }); }
void BM_SavePlanePng(benchmark::State& s) { Run(s, [] { return SaveOurs(D().chart, ".png"); }); }
void BM_SavePlaneLibpng(benchmark::State& s) { Run(s, [] { return SavePngDirect(D().chart); }); }

// Real time is needed because convert works in a child process and a flush waits for the disk,
// neither of which shows in this process's CPU time.
#define IMAGE_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()
IMAGE_BENCH(BM_LoadPng);
IMAGE_BENCH(BM_LoadPngLibpng);
IMAGE_BENCH(BM_LoadPngConvert);
IMAGE_BENCH(BM_SavePng);
IMAGE_BENCH(BM_SavePngLibpng);
IMAGE_BENCH(BM_LoadJpeg);
IMAGE_BENCH(BM_LoadJpegLibjpeg);
IMAGE_BENCH(BM_LoadJpegConvert);
IMAGE_BENCH(BM_SaveJpeg);
IMAGE_BENCH(BM_SaveJpegLibjpeg);
IMAGE_BENCH(BM_LoadPlanePng);
IMAGE_BENCH(BM_LoadPlaneLibpng);
IMAGE_BENCH(BM_SavePlanePng);
IMAGE_BENCH(BM_SavePlaneLibpng);

using bench_timing::Best;

// Takes seconds and prints milliseconds: 0.11 and 0.10 give 1.100 (110 ms / 100 ms).
void Ratio(const char* what, double ours, double theirs) {
  std::printf("ratio %s: %.3f (%.0f ms / %.0f ms)\n", what, ours / theirs, ours * 1000, theirs * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Also builds the data when a filter has left no benchmark to run, so the ratios below are still
  // measured.
  const Data& d = D();
  Ratio("LoadImageFile PNG / libpng", Best([&] { return LoadOurs(d.png); }), Best([&] { return LoadPngDirect(d.png); }));
  Ratio("SaveImageFile PNG / libpng", Best([&] { return SaveOurs(d.photo, ".png"); }), Best([&] { return SavePngDirect(d.photo); }));
  Ratio("LoadImageFile JPEG / libjpeg", Best([&] { return LoadOurs(d.jpg); }), Best([&] { return LoadJpegDirect(d.jpg); }));
  Ratio("SaveImageFile JPEG / libjpeg", Best([&] { return SaveOurs(d.photo, ".jpg"); }), Best([&] { return SaveJpegDirect(d.photo); }));
  Ratio("LoadImageFile PNG / convert null:", Best([&] { return LoadOurs(d.png); }), Best([&] { return ConvertNull(d.png); }));
  Ratio("LoadImageFile JPEG / convert null:", Best([&] { return LoadOurs(d.jpg); }), Best([&] { return ConvertNull(d.jpg); }));
  Ratio("chart plane 4000 x 4000 load / libpng", Best([&] { return LoadOurs(d.plane); }), Best([&] { return LoadPngDirect(d.plane); }));
  Ratio("chart plane 4000 x 4000 save / libpng", Best([&] { return SaveOurs(d.chart, ".png"); }), Best([&] { return SavePngDirect(d.chart); }));
  benchmark::Shutdown();
  return 0;
}
