// Pictures of windows on the headless display compared exactly with reference images under
// tests/fixtures, which TAVELO_WRITE_FIXTURES=1 writes again.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "canvas/rgb_png.h"
#include "platform/testing.h"
#include "ui_test_support.h"

namespace reference_picture {

// The w x h pixels of a window's client area from (x0, y0).
inline rgb_png::Image Shot(HWND hwnd, int x0, int y0, int w, int h) {
  rgb_png::Image shot;
  shot.w = w;
  shot.h = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) shot.px.push_back(tavelo::platform::testing::PixelAt(hwnd, x0 + x, y0 + y));
  return shot;
}

// `name` is the path under tests/fixtures.
inline void ExpectMatches(const rgb_png::Image& shot, const std::string& name) {
  const std::string path = std::string(TAVELO_FIXTURES) + "/" + name;
  if (ui_test::WriteFixtures()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(rgb_png::Write(path, shot)) << path;
  }
  rgb_png::Image reference;
  ASSERT_TRUE(rgb_png::Read(path, &reference)) << "missing reference image " << path;
  ASSERT_EQ(reference.w, shot.w) << name;
  ASSERT_EQ(reference.h, shot.h) << name;
  int differ = 0;
  for (size_t i = 0; i < shot.px.size(); ++i) differ += shot.px[i] != reference.px[i];
  EXPECT_EQ(differ, 0) << name << ": pixels differ from the reference";
}

}  // namespace reference_picture

namespace canvas_test {

// A canvas picture: the window's top-left width x height pixels against tests/fixtures/canvas/`name`.
inline void ExpectMatchesReference(HWND hwnd, int width, int height, const std::string& name) {
  reference_picture::ExpectMatches(reference_picture::Shot(hwnd, 0, 0, width, height), "canvas/" + name);
}

}  // namespace canvas_test
