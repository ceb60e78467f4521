// One decoded fixture of each of the nine types in a row on the headless display, its
// round-tripped copy (saved and loaded again with the same type) beneath, compared with the
// reference sheet. With TAVELO_WRITE_FIXTURES=1 the fixtures and the sheet are written again.
#include <cmath>

#include "graphics/device_context.h"
#include "image_files_test_util.h"

namespace {

using namespace image_files_test;
namespace T = tavelo::platform::testing;

constexpr int kWidth = 48, kHeight = 32, kScale = 2, kGap = 8;
const char* const kExtensions[kImageTypeCount] = {".bmp", ".jpg", ".png", ".gif", ".tif",
                                                  ".ico", ".tga", ".pcx", ".jp2"};

// A picture with something to see: a colour wheel of 64 hues behind a ring of bead-like dots,
// as an 8-bit palette image (the JPEG gets its colours).
void MakeShowcase(ZDIB* dib) {
  ASSERT_TRUE(dib->Create(8, kWidth, kHeight));
  for (int i = 0; i < 256; ++i) {
    const double h = (i % 64) / 64.0 * 6.0;
    const double light = i < 64 ? 1.0 : i < 128 ? 0.75 : i < 192 ? 0.5 : 0.25;
    auto channel = [&](double offset) {
      const double d = std::fabs(std::fmod(h + offset, 6.0) - 3.0) - 1.0;
      return static_cast<BYTE>(255 * light * std::clamp(d, 0.0, 1.0));
    };
    dib->m_palette[i] = RGBQUAD{channel(4), channel(2), channel(0), 0};
  }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double dx = x - kWidth / 2.0 + 0.5, dy = y - kHeight / 2.0 + 0.5;
      const int hue = static_cast<int>((std::atan2(dy, dx) / (2 * M_PI) + 0.5) * 64) % 64;
      const double r = std::sqrt(dx * dx + dy * dy);
      const bool bead = std::fabs(r - 11) < 2.5 && (static_cast<int>(std::atan2(dy, dx) * 16 / M_PI + 16) % 2 == 0);
      dib->SetPixel(y, static_cast<uint32_t>(hue + (bead ? 192 : r < 6 ? 64 : 0)), x);
    }
}

class Sheet : public ZWin {
 public:
  Sheet() {
    SetKind(kKindPopup);  // no caption or frame: the whole window is the sheet
    SetLayoutRect(0, 0, kGap + kImageTypeCount * (kWidth * kScale + kGap) - 1, kGap + 2 * (kHeight * kScale + kGap) - 1);
  }
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) override {
    RECT all{left, top, right + 1, bottom + 1};
    ::FillRect(dc->m_hdc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    for (int t = 0; t < kImageTypeCount; ++t)
      for (int row = 0; row < 2; ++row) {
        ZDIB& dib = row ? copies[t] : decoded[t];
        const int x = kGap + t * (kWidth * kScale + kGap), y = kGap + row * (kHeight * kScale + kGap);
        dib.StretchDraw(dc, ZRect{x, y, x + kWidth * kScale - 1, y + kHeight * kScale - 1},
                        ZRect{0, 0, dib.m_width - 1, dib.m_height - 1});
      }
  }
  ZDIB decoded[kImageTypeCount];
  ZDIB copies[kImageTypeCount];
};

class ImageFilesShowcase : public ui_test::UiTest {};

TEST_F(ImageFilesShowcase, NineTypesDecodedAndRoundTripped) {
  if (ui_test::WriteFixtures()) {
    ZDIB palette;
    MakeShowcase(&palette);
    ZDIB colour;
    ASSERT_TRUE(colour.Create(24, kWidth, kHeight));
    palette.CopyRegionTo(&colour, 0, 0, ZRect{0, 0, kWidth - 1, kHeight - 1});
    for (int t = 1; t <= kImageTypeCount; ++t)
      ASSERT_TRUE(SaveImageFile(t == kImageTypeJpeg ? &colour : &palette, Path(Fixture(std::string("showcase") + kExtensions[t - 1])), t, nullptr));
  }
  Sheet sheet;
  for (int t = 1; t <= kImageTypeCount; ++t) {
    SCOPED_TRACE(kExtensions[t - 1]);
    int32_t status = 0;
    ASSERT_TRUE(LoadImageFile(&sheet.decoded[t - 1], Path(Fixture(std::string("showcase") + kExtensions[t - 1])), 0, &status));
    const std::string copy = kit_test::ScratchFolder() + "/copy" + kExtensions[t - 1];
    ASSERT_TRUE(SaveImageFile(&sheet.decoded[t - 1], Path(copy), t, &status));
    ASSERT_TRUE(LoadImageFile(&sheet.copies[t - 1], Path(copy), t, &status));
    ExpectSameBitmap(sheet.decoded[t - 1], sheet.copies[t - 1], t == kImageTypeJpeg ? 64 : 0);  // sharp edges: chroma is halved
  }
  ASSERT_TRUE(sheet.CreateDefault(nullptr, 0));
  sheet.Show();
  T::RunUntilIdle();
  const std::string reference = Fixture("showcase_sheet.png");
  if (ui_test::WriteFixtures()) {
    ASSERT_TRUE(T::SavePng(sheet.m_hwnd, reference));
  }
  // The reference is read by the kit and compared pixel for pixel.
  kit_test::Image expected;
  ASSERT_EQ(imagekit::Decode(kit_test::ReadBytes(reference), imagekit::kPng, &expected), imagekit::Result::kOk);
  const tavelo::platform::Surface* surface = T::WindowSurface(sheet.m_hwnd);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(expected.Width(), surface->Width());
  ASSERT_EQ(expected.Height(), surface->Height());
  int differing = 0;
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (kit_test::ColourAt(expected, x, y) != (surface->Row(y)[x] & 0xFFFFFF)) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace
