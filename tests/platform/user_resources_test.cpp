// Resources: cursors, icons and bitmaps from embedded files, through the resource-only module.
#include "platform/embedded_resources.h"
#include "platform/user/resources.h"

#include "user_test_util.h"

using namespace user_test;
using tavelo::platform::RegisterEmbeddedResource;
using tavelo::platform::user::CursorPictureOf;

namespace {
// Appends the low byte first, as these file formats need: 0x0102 becomes 02 01. Bits above the low
// 16 are dropped.
void Put16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// A directory of one 32 x 32 entry with a placeholder image.
std::vector<uint8_t> CursorFile(bool cursor, unsigned hx, unsigned hy) {
  // A 6-byte header and one 16-byte entry make 22 bytes; 40 zero bytes then stand for the image,
  // 62 in all.
  std::vector<uint8_t> f;
  Put16(f, 0);
  // The type field: 2 marks a cursor file, 1 an icon file.
  Put16(f, cursor ? 2 : 1);
  Put16(f, 1);
  f.insert(f.end(), {32, 32, 0, 0});
  // In a cursor entry these two fields are the hot spot; in an icon entry the same bytes hold the
  // planes and the bit count.
  Put16(f, hx);
  Put16(f, hy);
  Put32(f, 40);
  Put32(f, 22);
  f.resize(22 + 40, 0);
  return f;
}

// A 2 x 2 24-bit bottom-up bitmap: red, green on the top row; blue, white below.
std::vector<uint8_t> BitmapFile() {
  std::vector<uint8_t> f = {'B', 'M'};
  // Total size: file header, info header and pixels, 14 + 40 + 16 = 70 bytes.
  Put32(f, 14 + 40 + 16);
  Put32(f, 0);
  Put32(f, 14 + 40);
  Put32(f, 40);
  Put32(f, 2);
  // A positive height means the rows are stored bottom-up, so the lower row is written first.
  Put32(f, 2);
  Put16(f, 1);
  Put16(f, 24);
  // The fields so far fill 16 bytes of the info header, and six zero words complete its 40.
  for (int i = 0; i < 6; ++i) Put32(f, 0);
  // Two pixels take 6 bytes, and two zeros pad the row to a multiple of 4.
  f.insert(f.end(), {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0});  // bottom row: blue, white (B, G, R)
  f.insert(f.end(), {0, 0, 0xFF, 0, 0xFF, 0, 0, 0});        // top row: red, green
  return f;
}
}  // namespace

class UserResources : public UserTest {};

TEST_F(UserResources, CursorsIconsAndBitmapsFromTheResourceModule) {
  // Has to run before the registrations below, after which the same call returns a module.
  EXPECT_EQ(LoadLibraryA("ZRV0900.DLL"), nullptr);  // nothing embedded, no file: no module
  auto cur = CursorFile(true, 5, 7);
  auto ico = CursorFile(false, 1, 1);
  auto bmp = BitmapFile();
  RegisterEmbeddedResource(IMAGE_CURSOR, "IDC_HAND_OPEN", cur.data(), cur.size());
  RegisterEmbeddedResource(IMAGE_ICON, "#20001", ico.data(), ico.size());
  RegisterEmbeddedResource(IMAGE_BITMAP, "TOOLBAR", bmp.data(), bmp.size());
  // 30 bytes hold the whole 22-byte directory but only 8 of the 40 image bytes it announces.
  std::vector<uint8_t> cut(cur.begin(), cur.begin() + 30);
  RegisterEmbeddedResource(IMAGE_CURSOR, "BROKEN", cut.data(), cut.size());

  HMODULE mod = LoadLibraryA("ZRV0900.DLL");
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(LoadLibraryA("../ZRV0900.DLL"), nullptr);  // never a path
  // Asked for in lower case although registered in upper case: the lookup ignores case.
  HANDLE hand = LoadImageA(mod, "idc_hand_open", IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
  ASSERT_NE(hand, nullptr);
  // LR_SHARED gives back the handle already loaded, not a second copy.
  EXPECT_EQ(LoadImageA(mod, "IDC_HAND_OPEN", IMAGE_CURSOR, 0, 0, LR_SHARED), hand);
  const auto* picture = CursorPictureOf(hand);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->hot_spot.x, 5);
  EXPECT_EQ(picture->hot_spot.y, 7);
  EXPECT_EQ(picture->size.cx, 32);
  EXPECT_TRUE(DestroyCursor(static_cast<HCURSOR>(hand)));  // shared: stays
  EXPECT_TRUE(CursorPictureOf(hand));
  EXPECT_EQ(LoadImageA(mod, "BROKEN", IMAGE_CURSOR, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageA(mod, "IDC_HAND_GRASP", IMAGE_CURSOR, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageA(mod, "C:/x.cur", IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE), nullptr);
  // A numeric id finds the resource registered under "#" and its decimal number.
  HANDLE icon = LoadImageA(mod, MAKEINTRESOURCEA(20001), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
  EXPECT_NE(icon, nullptr);

  HBITMAP bm = LoadBitmapA(mod, "TOOLBAR");
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  // Red is in the last row of the file but at the top here, so this checks the bottom-up order as
  // well as the B, G, R order.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bm);
  EXPECT_TRUE(FreeLibrary(mod));
}

// Bitmaps of the program's embedded .bmp files through every call that loads them by name, and
// the documented errors for what is not there.
TEST_F(UserResources, BitmapsFromEmbeddedResources) {
  auto bmp = BitmapFile();
  RegisterEmbeddedResource(IMAGE_BITMAP, "IDB_BITMAP1", bmp.data(), bmp.size());
  const HINSTANCE module = GetModuleHandleW(nullptr);
  const HBITMAP loaded[] = {
      LoadBitmapW(module, WTEXT("IDB_BITMAP1")),
      LoadBitmapA(module, "idb_bitmap1"),
      static_cast<HBITMAP>(LoadImageW(module, WTEXT("IDB_BITMAP1"), IMAGE_BITMAP, 0, 0, 0)),
      static_cast<HBITMAP>(LoadImageA(module, "IDB_BITMAP1", IMAGE_BITMAP, 0, 0, 0)),
  };
  for (HBITMAP bm : loaded) {
    ASSERT_NE(bm, nullptr);
    BITMAP info{};
    // GetObjectW returns the number of bytes it stored, so a full BITMAP proves the handle is a
    // bitmap.
    ASSERT_EQ(GetObjectW(bm, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
  // Cleared so that the code read below can only come from the failed load.
  SetLastError(0);
  EXPECT_EQ(LoadBitmapW(module, WTEXT("IDB_BITMAP2")), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // 40 bytes end inside the info header: 14 of file header and 26 of the 40 that follow.
  std::vector<uint8_t> cut(bmp.begin(), bmp.begin() + 40);
  RegisterEmbeddedResource(IMAGE_BITMAP, "CUT", cut.data(), cut.size());
  EXPECT_EQ(LoadBitmapW(module, WTEXT("CUT")), nullptr);
}
