// A window's pixels compared exactly with a reference picture under tests/fixtures/ (the
// canvas's under canvas/), written first when TAVELO_WRITE_FIXTURES=1 asks for the references
// again.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "rgb_png.h"
#include "ui_test_support.h"

namespace canvas_test {

// `folder` is relative to tests/fixtures.
inline void ExpectMatchesReferenceIn(const std::string& folder, HWND hwnd, int width, int height,
                                     const std::string& name) {
  rgb_png::Image shot;
  shot.w = width;
  shot.h = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) shot.px.push_back(tavelo::platform::testing::PixelAt(hwnd, x, y));
  const std::string path = std::string(TAVELO_FIXTURES) + "/" + folder + "/" + name;
  if (ui_test::WriteFixtures()) {
    ASSERT_TRUE(rgb_png::Write(path, shot));
  }
  rgb_png::Image reference;
  ASSERT_TRUE(rgb_png::Read(path, &reference)) << path;
  ASSERT_EQ(reference.w, shot.w);
  ASSERT_EQ(reference.h, shot.h);
  int differ = 0;
  for (size_t i = 0; i < shot.px.size(); ++i) differ += shot.px[i] != reference.px[i];
  EXPECT_EQ(differ, 0) << name;
}

inline void ExpectMatchesReference(HWND hwnd, int width, int height, const std::string& name) {
  ExpectMatchesReferenceIn("canvas", hwnd, width, height, name);
}

}  // namespace canvas_test
