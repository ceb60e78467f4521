// The program's resources as the editor loads them: every tool cursor with its hot spot from the
// resource library, the arrow for a missing one, the program icon and the toolbar strips.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/user/resources.h"
#include "ui_test_support.h"
#include "window/resource_library.h"

namespace {

class Resources : public ui_test::UiTest {};

TEST_F(Resources, ToolCursorsLoadWithTheHotSpotAtTheTip) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  EXPECT_EQ(LoadResourceCursor("IDC_PENCIL"), arrow);  // nothing loaded yet
  ASSERT_TRUE(LoadResourceLibrary());
  struct Case {
    const char* name;
    POINT hot;
  } cases[] = {
      {"IDC_RANGE_SEL", {8, 8}},       {"IDC_PICKPIXEL", {1, 30}},      {"IDC_PENCIL", {1, 30}},
      {"IDC_BRUSH", {1, 30}},          {"IDC_ERASER", {4, 27}},         {"IDC_PENCIL_LINE", {8, 8}},
      {"IDC_PENCIL_BOXFILL", {8, 8}},  {"IDC_PENCIL_FRAME", {8, 8}},    {"IDC_FILL", {9, 26}},
      {"IDC_PENCIL_ELLIPSEFILL", {8, 8}}, {"IDC_PENCIL_ELLIPSE", {8, 8}}, {"IDC_PENCIL_V_LINE", {8, 8}},
      {"IDC_PENCIL_V_FRAME", {8, 8}},  {"IDC_HAND_OPEN", {14, 14}},     {"IDC_HAND_GRASP", {14, 14}},
      {"IDC_HAND_POINT", {9, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HCURSOR cursor = LoadResourceCursor(c.name);
    ASSERT_NE(cursor, arrow);
    EXPECT_EQ(LoadResourceCursor(c.name), cursor);  // shared
    const tavelo::platform::display::CursorPicture* picture = tavelo::platform::user::CursorPictureOf(cursor);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->hot_spot.x, c.hot.x);
    EXPECT_EQ(picture->hot_spot.y, c.hot.y);
    EXPECT_EQ(picture->size.cx, 32);
    EXPECT_EQ(picture->size.cy, 32);
  }
  EXPECT_EQ(GetHandCursor(kHandGrasp), LoadResourceCursor("IDC_HAND_GRASP"));
  EXPECT_EQ(LoadResourceCursor("IDC_NO_SUCH_TOOL"), arrow);
  EXPECT_EQ(LoadResourceCursor(nullptr), arrow);
}

// The icon and the strips are drawn with the toolbars; until their files are in resources/
// there is nothing to load.
TEST_F(Resources, ProgramIconAndToolbarStrips) {
  const std::filesystem::path resources = std::filesystem::path(TAVELO_SOURCE_DIR) / "resources";
  const bool icon = std::filesystem::exists(resources / "20001.ico");
  const bool strips = std::filesystem::exists(resources / "idb_bitmap1.bmp") &&
                      std::filesystem::exists(resources / "idb_bitmap2.bmp");
  if (!icon && !strips) GTEST_SKIP() << "resources/ has no program icon or toolbar strips yet";
  ASSERT_TRUE(LoadResourceLibrary());
  const HINSTANCE module = reinterpret_cast<HINSTANCE>(GetResourceLibrary());
  if (icon) {
    EXPECT_NE(LoadImageA(GetModuleHandleW(nullptr), MAKEINTRESOURCEA(20001), IMAGE_ICON, 0, 0,
                         LR_DEFAULTSIZE | LR_SHARED),
              nullptr);
  }
  if (strips) {
    for (const char* name : {"IDB_BITMAP1", "IDB_BITMAP2"}) {
      HBITMAP bitmap = LoadBitmapA(module, name);
      EXPECT_NE(bitmap, nullptr) << name;
      if (bitmap) DeleteObject(bitmap);
    }
  }
}

}  // namespace
