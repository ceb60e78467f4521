// Grey-level PNG pictures for the mark glyph reference sheets: written once when the glyphs
// change on purpose, read back by the tests. Only the simple form written here is read.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace mark_png {

struct Grey {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // row by row
};

inline void PutBE32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline uint32_t GetBE32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

inline void Chunk(std::string& out, const char* type, const std::string& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  PutBE32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                            static_cast<uInt>(body.size()))));
}

// A PNG of 8-bit samples (colour type 0 grey, 2 RGB) from rows that each start with filter
// byte 0.
inline bool WriteRows(const std::string& path, int w, int h, char colourType, const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(size);
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  PutBE32(ihdr, static_cast<uint32_t>(w));
  PutBE32(ihdr, static_cast<uint32_t>(h));
  ihdr += '\x08';
  ihdr += colourType;
  ihdr += std::string("\x00\x00\x00", 3);  // no interlace
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", "");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

// The rows of a PNG that WriteRows wrote with this colour type and `channels` samples a pixel;
// false for any other form, or a row filtered otherwise.
inline bool ReadRows(const std::string& path, char colourType, int channels, int* w, int* h,
                     std::string* raw) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  if (s.size() < 33 || s.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return false;
  std::string packed;
  for (size_t at = 8; at + 12 <= s.size();) {
    const uint32_t len = GetBE32(s, at);
    if (at + 12 + len > s.size()) return false;
    const std::string type = s.substr(at + 4, 4);
    if (type == "IHDR") {
      *w = static_cast<int>(GetBE32(s, at + 8));
      *h = static_cast<int>(GetBE32(s, at + 12));
      if (s[at + 16] != 8 || s[at + 17] != colourType) return false;
    } else if (type == "IDAT") {
      packed += s.substr(at + 8, len);
    }
    at += 12 + len;
  }
  if (*w <= 0 || *h <= 0 || *w > 10000 || *h > 10000) return false;
  const size_t row = static_cast<size_t>(*w) * channels + 1;
  raw->assign(row * *h, '\0');
  uLongf size = static_cast<uLongf>(raw->size());
  if (uncompress(reinterpret_cast<Bytef*>(raw->data()), &size,
                 reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      size != raw->size())
    return false;
  for (int y = 0; y < *h; ++y)
    if ((*raw)[y * row] != 0) return false;  // only filter 0 is written
  return true;
}

inline bool Write(const std::string& path, const Grey& g) {
  std::string raw;
  for (int y = 0; y < g.h; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(&g.px[static_cast<size_t>(y) * g.w]), g.w);
  }
  return WriteRows(path, g.w, g.h, '\x00', raw);
}

inline bool Read(const std::string& path, Grey* g) {
  std::string raw;
  if (!ReadRows(path, '\x00', 1, &g->w, &g->h, &raw)) return false;
  g->px.resize(static_cast<size_t>(g->w) * g->h);
  for (int y = 0; y < g->h; ++y)
    for (int x = 0; x < g->w; ++x)
      g->px[static_cast<size_t>(y) * g->w + x] =
          static_cast<uint8_t>(raw[static_cast<size_t>(y) * (g->w + 1) + 1 + x]);
  return true;
}

}  // namespace mark_png
