// Drawing speed of the raster engine: BitBlt SRCCOPY of a full-HD surface against memcpy of the
// same bytes, FillRect, StretchBlt x 8 of a 200 x 200 DIB, TextOutW of a 60-character line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/win32.h"

namespace {

namespace gdi = tavelo::platform::gdi;

// Times single drawing calls on full-size targets, with a plain memcpy of a full-HD frame as the
// yardstick. Mem supplies an off-screen DC with its bitmap for the sources and targets, while the
// BitBlt case draws into a surface DC. Setup and release stay outside the timed loops, and
// ClobberMemory after a call keeps the compiler from dropping writes whose result is not read.
constexpr int kW = 1920, kH = 1080;

struct Mem {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  // The bitmap is made compatible with the screen DC because a new memory DC holds a 1 x 1
  // monochrome bitmap, and one made from it would be monochrome too. The screen DC is not needed
  // after that.
  Mem(int w, int h) {
    HDC s = gdi::CreateScreenDC();
    dc = CreateCompatibleDC(s);
    bm = CreateCompatibleBitmap(s, w, h);
    DeleteDC(s);
    old = SelectObject(dc, bm);
  }
  // The old bitmap goes back first, since a bitmap should not be deleted while it is selected into
  // a DC.
  ~Mem() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

void BM_MemcpyFullHd(benchmark::State& state) {
  // Both buffers are filled here, so their pages are already touched when timing starts. Each
  // holds 1920 x 1080 x 4 = 8,294,400 bytes.
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()) * 4);
}
BENCHMARK(BM_MemcpyFullHd);

void BM_BitBltSrcCopyFullHd(benchmark::State& state) {
  Mem src(kW, kH);
  tavelo::platform::Surface surface(kW, kH);
  // The DC draws into the local surface, so it is released at the end of the function, before the
  // surface is destroyed. The region covers the whole surface.
  HDC dst = gdi::CreateSurfaceDC(&surface, POINT{0, 0},
                                 tavelo::platform::Region(RECT{0, 0, kW, kH}));
  for (auto _ : state) {
    BitBlt(dst, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kW) * kH * 4);
  // The ratio to memcpy of the same bytes, measured in the same run (target: at most 1.5).
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH, 1), b(a.size());
  // Both loops make the same number of passes, so the count cancels out in the ratio: 60 ms of
  // blits against 40 ms of copies gives 1.5.
  const int reps = 50;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) {
    BitBlt(dst, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  auto t1 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  auto t2 = std::chrono::steady_clock::now();
  state.counters["ratio_to_memcpy"] =
      std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count();
  gdi::ReleaseSurfaceDC(dst);
}
BENCHMARK(BM_BitBltSrcCopyFullHd);

void BM_FillRectFullHd(benchmark::State& state) {
  Mem m(kW, kH);
  HBRUSH b = CreateSolidBrush(RGB(12, 34, 56));
  // FillRect leaves out the right and bottom edges, so this covers exactly 1920 x 1080 pixels.
  RECT r{0, 0, kW, kH};
  for (auto _ : state) {
    FillRect(m.dc, &r, b);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kW) * kH * 4);
  DeleteObject(b);
}
BENCHMARK(BM_FillRectFullHd);

void BM_StretchBlt8x(benchmark::State& state) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 200;
  info.bmiHeader.biHeight = 200;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC sdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(sdc, dib);
  Mem dst(1600, 1600);
  // The mode is set on the target because StretchBlt takes it from the destination DC. The
  // argument runs the same enlargement, 200 to 1600 pixels a side, once per mode.
  SetStretchBltMode(dst.dc, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    StretchBlt(dst.dc, 0, 0, 1600, 1600, sdc, 0, 0, 200, 200, SRCCOPY);
    benchmark::ClobberMemory();
  }
  SelectObject(sdc, old);
  DeleteDC(sdc);
  DeleteObject(dib);
}
BENCHMARK(BM_StretchBlt8x)->Arg(COLORONCOLOR)->Arg(HALFTONE)->Unit(benchmark::kMillisecond);

void BM_TextOutW60(benchmark::State& state) {
  Mem m(800, 40);
  LOGFONTW lf{};
  // A negative height asks for a character height of 12 units, without the internal leading a
  // positive value would include.
  lf.lfHeight = -12;
  const char16_t face[] = u"Arial";
  // The loop stops before the terminator; the zeroed structure already supplies it.
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  HFONT f = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(m.dc, f);
  // Without a background fill, the measured work is drawing the glyphs themselves.
  SetBkMode(m.dc, TRANSPARENT);
  const char16_t* line = u"The quick brown fox jumps over the lazy dog; beads 0123456789";
  TextOutW(m.dc, 0, 20, line, 60);  // warm the glyph cache
  for (auto _ : state) {
    TextOutW(m.dc, 0, 20, line, 60);
    benchmark::ClobberMemory();
  }
  // Deselects the font before deleting it; the destructor of m then restores the bitmap and frees
  // the DC.
  SelectObject(m.dc, old);
  DeleteObject(f);
}
BENCHMARK(BM_TextOutW60);

}  // namespace

BENCHMARK_MAIN();
