// The core of an image import against ImageMagick: a 3464 x 3464 (12-megapixel) photo-like
// 24-bit BMP made here (shaded shapes, gradients, edges, noise; BMP, so that decoding weighs
// little on either side) becomes a 200 x 200 picture of at most 32 colours of the Delica
// palette.
//   ours:   LoadImageFile, Resize, ReduceColors (5 levels), MapTable to the palette colours
//           (CollectPaletteColors), RemoveDuplicates, MapToTable
//   theirs: convert IN -resize 200x200 -colors 32 -remap palette.png OUT.bmp, and the same with
//           +dither; palette.png holds the same colours; started with an argument vector
// After the benchmarks it prints the time ratio (ours / theirs; the goal is 1/3 or less) and the
// mean CIEDE2000 error of every result against one reference, the 200 x 200 area average of the
// source in double precision (the goal: ours no worse).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_files.h"
#include "bench_timing.h"
#include "canvas/image_files.h"
#include "canvas/image_filters.h"
#include "canvas/palette_window.h"
#include "chart/palette_pack.h"
#include "graphics/dib.h"
#include "photo_like.h"
#include "platform/testing.h"

namespace {

constexpr int kSide = 3464, kTarget = 200, kLevels = 5;

using bench_files::Path;

struct Data {
  bench_files::ScratchDir dir{"tavelo_import_bench"};
  std::string bmp = dir.File("photo.bmp"), paletteFile = dir.File("palette.png"), out = dir.File("theirs.bmp"),
              outPlain = dir.File("theirs_plain.bmp");
  ZColTable allowed;
  std::vector<double> reference;  // r, g, b per pixel of the 200 x 200 area average
  Data() {
    tavelo::platform::testing::Reset();
    ZDIB photo;
    photo_like::MakePhotoFile(&photo, kSide, kSide, bmp, kImageTypeBmp);
    // The Delica colours as the import allows them.
    ZPalWin palette;
    photo_like::LoadDelica(&palette, &allowed, paletteFile);
    // The reference: every target pixel the exact mean of the source area it covers.
    reference.assign(3 * kTarget * kTarget, 0.0);
    const double scale = static_cast<double>(kSide) / kTarget;
    std::vector<double> rowSums(3 * kTarget);
    for (int ty = 0; ty < kTarget; ++ty) {
      std::fill(rowSums.begin(), rowSums.end(), 0.0);
      const double y0 = ty * scale, y1 = (ty + 1) * scale;
      for (int sy = static_cast<int>(y0); sy < kSide && sy < y1; ++sy) {
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        const uint8_t* row = photo.Row(sy);
        for (int tx = 0; tx < kTarget; ++tx) {
          const double x0 = tx * scale, x1 = (tx + 1) * scale;
          for (int sx = static_cast<int>(x0); sx < kSide && sx < x1; ++sx) {
            const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
            rowSums[3 * tx] += w * row[3 * sx + 2];
            rowSums[3 * tx + 1] += w * row[3 * sx + 1];
            rowSums[3 * tx + 2] += w * row[3 * sx];
          }
        }
      }
      for (int i = 0; i < 3 * kTarget; ++i) reference[3 * kTarget * ty + i] = rowSums[i] / (scale * scale);
    }
  }
};

Data& D() {
  static Data d;
  return d;
}

// Ours, start to end; the result is a 200 x 200 24-bit bitmap.
bool ImportOurs(ZDIB* result) {
  Data& d = D();
  ZDIB source;
  int32_t status = 0;
  if (!LoadImageFile(&source, Path(d.bmp), kImageTypeBmp, &status)) return false;
  result->AllocStorage(24, kTarget, kTarget);
  ZImageFilter_Resize resize(nullptr);
  resize.ApplyScaled(result, 0, 0, kTarget - 1, kTarget - 1, &source, 0, 0, source.m_width - 1, source.m_height - 1);
  ZImageFilter_DivC cut(nullptr);
  ZColTable table;
  if (!cut.ReduceColors(result, nullptr, kLevels, &table)) return false;
  ZImageFilter_ReplaceC::MapTable(&table, &d.allowed);
  table.RemoveDuplicates();
  ZImageFilter_ReplaceC map(nullptr);
  return ZImageFilter_ReplaceC::MapToTable(&map, result, result, &table);
}

// convert with an argument vector, no shell.
bool Convert(bool dither, const std::string& out) {
  Data& d = D();
  std::vector<std::string> args = {"convert", d.bmp, "-resize", "200x200"};
  if (!dither) args.push_back("+dither");
  for (const char* a : {"-colors", "32", "-remap"}) args.push_back(a);
  args.push_back(d.paletteFile);
  args.push_back(out);
  return photo_like::RunProgram(args);
}

void BM_ImportOurs(benchmark::State& state) {
  D();
  for (auto _ : state) {
    ZDIB result;
    if (!ImportOurs(&result)) state.SkipWithError("import failed");
  }
}

void BM_ImportConvert(benchmark::State& state) {
  D();
  for (auto _ : state)
    if (!Convert(true, D().out)) state.SkipWithError("convert failed");
}

void BM_ImportConvertNoDither(benchmark::State& state) {
  D();
  for (auto _ : state)
    if (!Convert(false, D().outPlain)) state.SkipWithError("convert failed");
}

BENCHMARK(BM_ImportOurs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportConvert)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportConvertNoDither)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

using bench_timing::Best;

// sRGB 0..255 to CIELAB (D65).
void ToLab(double r, double g, double b, double lab[3]) {
  auto linear = [](double v) {
    v /= 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double R = linear(r), G = linear(g), B = linear(b);
  const double X = (0.4124564 * R + 0.3575761 * G + 0.1804375 * B) / 0.95047;
  const double Y = 0.2126729 * R + 0.7151522 * G + 0.0721750 * B;
  const double Z = (0.0193339 * R + 0.1191920 * G + 0.9503041 * B) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  lab[0] = 116 * f(Y) - 16;
  lab[1] = 500 * (f(X) - f(Y));
  lab[2] = 200 * (f(Y) - f(Z));
}

double Ciede2000(const double a[3], const double b[3]) {
  constexpr double kPi = 3.14159265358979323846;
  auto deg = [&](double r) { return r * 180 / kPi; };
  auto rad = [&](double d) { return d * kPi / 180; };
  const double c1 = std::hypot(a[1], a[2]), c2 = std::hypot(b[1], b[2]);
  const double cm = (c1 + c2) / 2, cm7 = std::pow(cm, 7);
  const double gfac = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
  const double a1 = (1 + gfac) * a[1], a2 = (1 + gfac) * b[1];
  const double C1 = std::hypot(a1, a[2]), C2 = std::hypot(a2, b[2]);
  auto hue = [&](double x, double y) {
    if (x == 0 && y == 0) return 0.0;
    double h = deg(std::atan2(y, x));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(a1, a[2]), h2 = hue(a2, b[2]);
  const double dL = b[0] - a[0], dC = C2 - C1;
  double dh = 0;
  if (C1 * C2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(C1 * C2) * std::sin(rad(dh / 2));
  const double Lm = (a[0] + b[0]) / 2, Cm = (C1 + C2) / 2;
  double hm = h1 + h2;
  if (C1 * C2 != 0) {
    if (std::fabs(h1 - h2) <= 180) hm = (h1 + h2) / 2;
    else hm = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double T = 1 - 0.17 * std::cos(rad(hm - 30)) + 0.24 * std::cos(rad(2 * hm)) +
                   0.32 * std::cos(rad(3 * hm + 6)) - 0.20 * std::cos(rad(4 * hm - 63));
  const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  const double Cm7 = std::pow(Cm, 7);
  const double Rc = 2 * std::sqrt(Cm7 / (Cm7 + std::pow(25.0, 7)));
  const double Sl = 1 + 0.015 * (Lm - 50) * (Lm - 50) / std::sqrt(20 + (Lm - 50) * (Lm - 50));
  const double Sc = 1 + 0.045 * Cm, Sh = 1 + 0.015 * Cm * T;
  const double Rt = -std::sin(rad(2 * dTheta)) * Rc;
  const double l = dL / Sl, c = dC / Sc, h = dH / Sh;
  return std::sqrt(l * l + c * c + h * h + Rt * c * h);
}

double MeanError(const ZDIB& result) {
  const Data& d = D();
  if (result.m_width != kTarget || result.m_height != kTarget) return -1;
  double sum = 0;
  for (int y = 0; y < kTarget; ++y)
    for (int x = 0; x < kTarget; ++x) {
      const double* ref = &d.reference[3 * (kTarget * y + x)];
      const COLORREF c = result.GetColor(x, y);
      double want[3], got[3];
      ToLab(ref[0], ref[1], ref[2], want);
      ToLab(GetRValue(c), GetGValue(c), GetBValue(c), got);
      sum += Ciede2000(want, got);
    }
  return sum / (kTarget * kTarget);
}

double MeanErrorOfFile(const std::string& path) {
  ZDIB image;
  int32_t status = 0;
  if (!LoadImageFile(&image, Path(path), kImageTypeBmp, &status)) return -1;
  return MeanError(image);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Data& d = D();
  ZDIB ours;
  const double tOurs = Best([&] { ImportOurs(&ours); });
  const double tTheirs = Best([&] { Convert(true, d.out); });
  const double tPlain = Best([&] { Convert(false, d.outPlain); });
  std::printf("ratio import core / convert: %.3f (%.0f ms / %.0f ms; goal 0.333 or less)\n", tOurs / tTheirs,
              tOurs * 1000, tTheirs * 1000);
  std::printf("ratio import core / convert +dither: %.3f (%.0f ms / %.0f ms; goal 0.333 or less)\n", tOurs / tPlain,
              tOurs * 1000, tPlain * 1000);
  std::printf("mean CIEDE2000 against the area average: ours %.3f, convert %.3f, convert +dither %.3f\n",
              MeanError(ours), MeanErrorOfFile(d.out), MeanErrorOfFile(d.outPlain));
  benchmark::Shutdown();
  return 0;
}
