// The resource library: the hand cursors embedded from resources/, and its release by the
// cleanup chain.
#include <gtest/gtest.h>

#include "graphics/cleanup_chain.h"
#include "platform/testing.h"
#include "platform/user/resources.h"
#include "window/resource_library.h"

namespace pt = tavelo::platform::testing;

// Asks for cursors before the load, while the library is loaded and after the cleanup chain;
// without the library the answer must be the system arrow.
TEST(EntryResources, HandCursorsComeFromTheResourceLibrary) {
  pt::Reset();
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  EXPECT_EQ(GetHandCursor(kHandOpen), arrow);  // nothing loaded yet
  ASSERT_TRUE(LoadResourceLibrary());
  EXPECT_TRUE(LoadResourceLibrary());
  EXPECT_NE(GetResourceLibrary(), nullptr);
  struct Case {
    int which;
    POINT hot;
  } cases[] = {{kHandOpen, {14, 14}}, {kHandGrasp, {14, 14}}, {kHandPoint, {9, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    HCURSOR cursor = GetHandCursor(c.which);
    // Rules out the arrow fallback before the picture is read; kHandPoint, for example, must then
    // have its hot spot at 9,2.
    EXPECT_NE(cursor, arrow);
    const auto* picture = tavelo::platform::user::CursorPictureOf(cursor);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->hot_spot.x, c.hot.x);
    EXPECT_EQ(picture->hot_spot.y, c.hot.y);
    EXPECT_EQ(picture->size.cx, 32);
    EXPECT_EQ(picture->size.cy, 32);
  }
  // 7 is none of the three cases above, and gets the arrow even while the library is loaded.
  EXPECT_EQ(GetHandCursor(7), arrow);
  RunCleanupChain(nullptr);
  EXPECT_EQ(GetResourceLibrary(), nullptr);
  EXPECT_EQ(GetHandCursor(kHandPoint), arrow);
}
