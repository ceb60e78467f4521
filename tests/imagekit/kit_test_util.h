// Helpers of the image kit tests: synthetic pictures of every depth, pixel comparison through
// the palette, files in a scratch folder, and ImageMagick's convert as the independent decoder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imagekit/codec.h"
#include "imagekit/image.h"
#include "scratch_folder.h"

namespace kit_test {

using imagekit::Image;
using imagekit::PaletteEntry;

// A picture of the given depth: palette images cycle through every index with a palette that
// is scrambled and holds duplicates, 24-bit ones a gradient with a little noise.
inline Image MakePicture(int width, int height, int bits, unsigned seed = 7) {
  Image image;
  EXPECT_TRUE(image.Create(width, height, bits));
  unsigned state = seed;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  if (bits < 24) {
    const int n = 1 << bits;
    for (int i = 0; i < n; ++i) {
      // Entries 0 and n-1 are the same colour, so no encoder may merge them away.
      const int j = (i == n - 1) ? 0 : (i * 37 + 11) % 251;
      image.Palette()[static_cast<size_t>(i)] =
          PaletteEntry{static_cast<uint8_t>(j), static_cast<uint8_t>(255 - j),
                       static_cast<uint8_t>((j * 7) & 255), 0};
    }
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int v = static_cast<int>((x + 3 * y + next() % 3) % n);
        uint8_t* row = image.Row(y);
        if (bits == 8) row[x] = static_cast<uint8_t>(v);
        else if (bits == 4) row[x / 2] = static_cast<uint8_t>(x & 1 ? (row[x / 2] & 0xF0) | v : (row[x / 2] & 0x0F) | (v << 4));
        else if (v) row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x & 7)));
      }
  } else {
    for (int y = 0; y < height; ++y) {
      uint8_t* row = image.Row(y);
      for (int x = 0; x < width; ++x) {
        // Smooth ramps (no wrap-around edges) with a little noise, as in a photo.
        row[3 * x] = static_cast<uint8_t>(std::min<unsigned>(255, x * 247 / std::max(1, width - 1) + next() % 9));
        row[3 * x + 1] = static_cast<uint8_t>(std::min<unsigned>(255, y * 247 / std::max(1, height - 1) + next() % 9));
        row[3 * x + 2] = static_cast<uint8_t>(std::min<unsigned>(255, (x + y) * 247 / std::max(1, width + height - 2) + next() % 9));
      }
    }
  }
  return image;
}

// A grey 8-bit picture: palette (i, i, i), index = level.
inline Image MakeGreyPicture(int width, int height) {
  Image image;
  EXPECT_TRUE(image.Create(width, height, 8));
  for (int i = 0; i < 256; ++i)
    image.Palette()[static_cast<size_t>(i)] =
        PaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.Row(y)[x] = static_cast<uint8_t>(std::min(255, x * 255 / std::max(1, width - 1) + y * 3));
  return image;
}

inline int IndexOf(const Image& image, int x, int y) {
  const uint8_t* row = image.Row(y);
  switch (image.Bits()) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return x & 1 ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    default: return row[x];
  }
}

// 0xRRGGBB of a pixel, the palette looked up.
inline uint32_t ColourAt(const Image& image, int x, int y) {
  if (image.Bits() == 24) {
    const uint8_t* p = image.Row(y) + 3 * x;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
  const PaletteEntry e = image.Palette()[static_cast<size_t>(IndexOf(image, x, y))];
  return (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
}

// Same geometry, depth, palette and raw pixel bytes (the padding included).
inline void ExpectSameImage(const Image& a, const Image& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  ASSERT_EQ(a.Bits(), b.Bits());
  EXPECT_EQ(a.Palette(), b.Palette());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Bits() == 24 ? ColourAt(a, x, y) != ColourAt(b, x, y) : IndexOf(a, x, y) != IndexOf(b, x, y)) {
        ADD_FAILURE() << "pixel " << x << "," << y << " differs";
        return;
      }
}

inline std::string& ScratchFolderPath() {
  static std::string folder;
  return folder;
}
inline ::testing::Environment* const g_scratch = ::testing::AddGlobalTestEnvironment(
    new test_support::ScratchFolderEnvironment("tavelo-kit-test-", &ScratchFolderPath()));

// A folder of this test process, removed after the last test.
inline const std::string& ScratchFolder() { return ScratchFolderPath(); }

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// An RGB picture as another decoder sees it.
struct Rgb {
  int width = 0, height = 0;
  std::vector<uint32_t> px;  // 0xRRGGBB, top row first
};

// ImageMagick's convert turns the file into a binary PPM; empty when it cannot.
inline Rgb DecodeWithConvert(const std::string& path, const std::string& prefix = "") {
  const std::string ppm = path + ".ppm";
  const std::string command = "convert '" + prefix + path + "[0]' -auto-orient -depth 8 'ppm:" + ppm + "' 2>/dev/null";
  Rgb out;
  if (std::system(command.c_str()) != 0) return out;
  const std::vector<uint8_t> bytes = ReadBytes(ppm);
  std::remove(ppm.c_str());
  // "P6" w h maxval, then bytes.
  size_t at = 0;
  auto token = [&]() {
    while (at < bytes.size() && (isspace(bytes[at]) || bytes[at] == '#')) {
      if (bytes[at] == '#') while (at < bytes.size() && bytes[at] != '\n') ++at;
      else ++at;
    }
    std::string t;
    while (at < bytes.size() && !isspace(bytes[at])) t += static_cast<char>(bytes[at++]);
    return t;
  };
  if (token() != "P6") return out;
  const int w = std::stoi(token()), h = std::stoi(token());
  if (std::stoi(token()) != 255) return out;
  ++at;
  if (bytes.size() < at + static_cast<size_t>(w) * h * 3) return out;
  out.width = w;
  out.height = h;
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    const uint8_t* p = &bytes[at + 3 * i];
    out.px.push_back((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
  }
  return out;
}

// Every pixel of the image as the other decoder saw it, within `tolerance` per channel.
inline void ExpectSameColours(const Image& image, const Rgb& other, int tolerance = 0) {
  ASSERT_EQ(other.width, image.Width());
  ASSERT_EQ(other.height, image.Height());
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const uint32_t a = ColourAt(image, x, y), b = other.px[static_cast<size_t>(y) * other.width + x];
      for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d > tolerance || d < -tolerance) {
          ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " ours " << a << " theirs " << b;
          return;
        }
      }
    }
}

// A store that counts its calls, as a bitmap's pixel block would be handed out.
class CountingStore : public imagekit::PixelStore {
 public:
  uint8_t* Allocate(const imagekit::ImageHeader& header) override {
    ++calls;
    last = header;
    block.assign(header.bytes, 0);
    return block.data();
  }
  int calls = 0;
  imagekit::ImageHeader last;
  std::vector<uint8_t> block;
};

}  // namespace kit_test
