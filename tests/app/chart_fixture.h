// A chart view for the application's tests: a ZStitch child of a host window, set up with the
// three planes as the main window sets it up, and files read back with libpng and libjpeg
// directly.
#pragma once

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "canvas/rgb_png.h"
#include "chart/chart_view_util.h"
#include "chart/stitch.h"

namespace chart_fixture {

using chart_view_test::PutBead;

// A chart of w x h beads in the layout, every bead empty (cloth white, row 0).
inline std::unique_ptr<ZStitch> MakeChart(ZWin0* host, int id, int w, int h, int layout = 0, int parity = 0) {
  auto view = std::make_unique<ZStitch>();
  EXPECT_TRUE(view->Create(ZRect{0, 0, 299, 199}, host, id));
  EXPECT_TRUE(view->Setup(2));
  view->SetPlaneDepths(8);
  view->SetOffsetLayout(layout);
  view->SetLayoutParity(parity);
  view->m_vectorScale = 0.01;
  view->NewImage(kBeadUnits * w, kBeadUnits * h, 24);
  return view;
}

// A PNG file as 0x00RRGGBB pixels; an empty image when it does not read.
inline rgb_png::Image ReadPngFile(const std::string& path) {
  rgb_png::Image out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return out;
  out.w = static_cast<int>(image.width);
  out.h = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) out.px.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return out;
}

// A JPEG file as 0x00RRGGBB pixels; an empty image when it is no JPEG file.
inline rgb_png::Image ReadJpegFile(const std::string& path) {
  rgb_png::Image out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  unsigned char magic[2] = {};
  const bool jpeg = std::fread(magic, 1, 2, f) == 2 && magic[0] == 0xFF && magic[1] == 0xD8;
  std::rewind(f);
  if (!jpeg) {
    std::fclose(f);
    return out;
  }
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.w = static_cast<int>(cinfo.output_width);
  out.h = static_cast<int>(cinfo.output_height);
  std::vector<uint8_t> row(static_cast<size_t>(out.w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW p = row.data();
    jpeg_read_scanlines(&cinfo, &p, 1);
    for (int x = 0; x < out.w; ++x) out.px.push_back(row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return out;
}

// 0x00RRGGBB of a Windows colour value.
inline uint32_t Rgb(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

}  // namespace chart_fixture
