// What the import benchmarks share: a photo-like 24-bit picture made here (a sky gradient,
// shaded discs with hard edges, stripes of ground, a white box, noise), the Delica palette of
// the data pack, and a program started with an argument vector and waited for.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_files.h"
#include "canvas/image_files.h"
#include "canvas/image_filters.h"
#include "canvas/palette_window.h"
#include "chart/palette_pack.h"
#include "foundation/charset.h"
#include "graphics/dib.h"

extern char** environ;

namespace photo_like {

// The picture at width x height; its shapes are placed as on a 3464-pixel square.
inline void MakePhoto(ZDIB* photo, int width, int height) {
  photo->AllocStorage(24, width, height);
  std::mt19937 rng(11);
  std::normal_distribution<double> noise(0.0, 6.0);
  const double sx = width / 3464.0, sy = height / 3464.0, sr = std::min(sx, sy);
  struct Disc {
    double x, y, r;
    double red, green, blue;
  };
  const Disc discs[] = {{900, 1100, 520, 200, 60, 50}, {2400, 900, 380, 240, 200, 40},
                        {1700, 2500, 700, 40, 110, 170}, {2900, 2800, 300, 120, 30, 140}};
  for (int y = 0; y < height; ++y) {
    uint8_t* row = photo->Row(y);
    for (int x = 0; x < width; ++x) {
      const double fy = static_cast<double>(y) / height, fx = static_cast<double>(x) / width;
      double r = 90 + 120 * fy, g = 140 + 60 * fy, b = 230 - 80 * fy + 20 * fx;
      if (y > height * 2 / 3) {  // ground: stripes of grass and soil
        const double s = 0.5 + 0.5 * std::sin(x / sx * 0.01 + y / sy * 0.004);
        r = 70 + 60 * s, g = 120 - 30 * s, b = 40 + 10 * s;
      }
      for (const Disc& d : discs) {
        const double dx = x - d.x * sx, dy = y - d.y * sy, q = (dx * dx + dy * dy) / (d.r * sr * d.r * sr);
        if (q < 1) {
          const double shade = 0.55 + 0.45 * (1 - q) - 0.25 * (dx + dy) / (2 * d.r * sr);
          r = d.red * shade, g = d.green * shade, b = d.blue * shade;
        }
      }
      if (x > 300 * sx && x < 800 * sx && y > 2700 * sy && y < 3300 * sy) r = 250, g = 250, b = 245;  // a white box
      const double n = noise(rng);
      row[3 * x + 2] = static_cast<uint8_t>(std::clamp(r + n, 0.0, 255.0));
      row[3 * x + 1] = static_cast<uint8_t>(std::clamp(g + n, 0.0, 255.0));
      row[3 * x] = static_cast<uint8_t>(std::clamp(b + n, 0.0, 255.0));
    }
  }
}

// The picture at width x height, saved as `file` of the image type.
inline void MakePhotoFile(ZDIB* photo, int width, int height, const std::string& file, int32_t type) {
  MakePhoto(photo, width, height);
  int32_t status = 0;
  if (!SaveImageFile(photo, bench_files::Path(file), type, &status))
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
}

// The data pack beside the benchmark's program.
inline std::string DataPackPath() {
  char path[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/') + 1) + "ZRV7316.DAT";
}

// The Delica palette from the data pack into `palette` (names included) and its colours into
// `colours`, as the import allows them; the colours also as a one-row PNG at `pngPath` for
// convert's -remap.
inline bool LoadDelica(ZPalWin* palette, ZColTable* colours, const std::string& pngPath) {
  ZStr pack, png;
  Utf8ToStr(pack, DataPackPath().c_str());
  Utf8ToStr(png, pngPath.c_str());
  palette->SetPlaneDepths(0);
  palette->CreateGrid(1, 0, 0);
  int32_t code = 0;
  if (!ExtractPaletteDefinition(&code, pack, kPaletteDelica, palette, colours)) {
    std::fprintf(stderr, "cannot read the Delica palette from %s (%d)\n", DataPackPath().c_str(), code);
    return false;
  }
  ZDIB strip;
  strip.AllocStorage(24, colours->Count(), 1);
  for (int i = 1; i <= colours->Count(); ++i) strip.SetPixel(0, colours->ColourAt(i), i - 1);
  int32_t status = 0;
  return SaveImageFile(&strip, png, kImageTypePng, &status);
}

// The program named by args[0] (found on PATH) with exactly these arguments, no shell; true
// when it ended with 0.
inline bool RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace photo_like
