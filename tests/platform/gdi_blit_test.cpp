// Block transfers: raster operations, monochrome conversions, stretching, DIBs, ScrollDC.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "gdi_test_util.h"

using gdi_test::MemDC;
using gdi_test::Picture;
using gdi_test::Rows;

namespace {

struct Info {
  BITMAPINFOHEADER h{};
  RGBQUAD colors[256]{};
};

Info MakeInfo(int w, int h, int bpp) {
  Info i;
  i.h.biSize = sizeof(BITMAPINFOHEADER);
  i.h.biWidth = w;
  i.h.biHeight = h;
  i.h.biPlanes = 1;
  i.h.biBitCount = static_cast<WORD>(bpp);
  i.h.biCompression = BI_RGB;
  return i;
}

}  // namespace

// Each operation against its documented boolean formula, on one pixel of each operand.
TEST(GdiBlit, TernaryRasterOperations) {
  const COLORREF P = RGB(0xF0, 0xAA, 0x0F), S = RGB(0xCC, 0x55, 0x33), D = RGB(0xAA, 0x33, 0xF0);
  const auto n = [](COLORREF c) { return ~c & 0xFFFFFF; };
  const struct {
    DWORD rop;
    COLORREF want;
  } cases[] = {
      {SRCCOPY, S},
      {SRCAND, S & D},
      {SRCPAINT, S | D},
      {SRCINVERT, S ^ D},
      {SRCERASE, S & n(D)},
      {NOTSRCCOPY, n(S)},
      {NOTSRCERASE, n(S | D)},
      {MERGECOPY, P & S},
      {MERGEPAINT, n(S) | D},
      {PATCOPY, P},
      {PATPAINT, P | n(S) | D},
      {PATINVERT, P ^ D},
      {DSTINVERT, n(D)},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
      {0x00B8074A, (S & D) | (n(S) & P)},  // source bit ? destination : brush
      {0x00E20746, (S & P) | (n(S) & D)},  // source bit ? brush : destination
      {0x00960089, P ^ S ^ D},
  };
  MemDC src(2, 1, S);
  for (const auto& c : cases) {
    MemDC dst(2, 1, D);
    HBRUSH brush = CreateSolidBrush(P);
    HGDIOBJ old = SelectObject(dst.dc, brush);
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop)) << std::hex << c.rop;
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), c.want) << std::hex << c.rop;
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), D);
    SelectObject(dst.dc, old);
    DeleteObject(brush);
  }
  // PatBlt takes the operations without a source and refuses the others.
  MemDC d(1, 1, D);
  EXPECT_TRUE(PatBlt(d.dc, 0, 0, 1, 1, DSTINVERT));
  EXPECT_EQ(GetPixel(d.dc, 0, 0), n(D));
  EXPECT_FALSE(PatBlt(d.dc, 0, 0, 1, 1, SRCCOPY));
}

// Colour to monochrome: pixels of the source DC's background colour become 1 (white), all
// others 0. Monochrome to colour: 0 takes the destination's text colour, 1 its background.
TEST(GdiBlit, MonochromeConversions) {
  MemDC colour(4, 1, RGB(10, 20, 30));
  SetPixel(colour.dc, 1, 0, RGB(255, 255, 255));
  SetPixel(colour.dc, 2, 0, RGB(0, 0, 0));
  HDC mono = CreateCompatibleDC(colour.dc);
  HBITMAP bits = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mono, bits);
  SetBkColor(colour.dc, RGB(10, 20, 30));
  BitBlt(mono, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mono, 1, 0), RGB(0, 0, 0));  // white, but not the background colour
  EXPECT_EQ(GetPixel(mono, 2, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mono, 3, 0), RGB(255, 255, 255));

  MemDC out(4, 1, RGB(0, 0, 255));
  SetTextColor(out.dc, RGB(200, 0, 0));
  SetBkColor(out.dc, RGB(0, 200, 0));
  BitBlt(out.dc, 0, 0, 4, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(out.dc, 0, 0), RGB(0, 200, 0));
  EXPECT_EQ(GetPixel(out.dc, 1, 0), RGB(200, 0, 0));
  // The masked draw idiom: the mask with SRCAND, then the image with SRCPAINT.
  MemDC bg(4, 1, RGB(0, 0, 255));
  SetTextColor(bg.dc, RGB(0, 0, 0));
  SetBkColor(bg.dc, RGB(255, 255, 255));
  BitBlt(bg.dc, 0, 0, 4, 1, mono, 0, 0, SRCAND);
  EXPECT_EQ(GetPixel(bg.dc, 0, 0), RGB(0, 0, 255));  // mask 1 keeps the background
  EXPECT_EQ(GetPixel(bg.dc, 1, 0), RGB(0, 0, 0));
  SelectObject(mono, old);
  DeleteObject(bits);
  DeleteDC(mono);
}

// The etched look of a disabled image, built from the two masked operations.
TEST(GdiBlit, DisabledImageEtching) {
  MemDC img(3, 3, RGB(192, 192, 192));
  SetPixel(img.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(img.dc, 1, 1, RGB(0, 0, 255));
  HDC mdc = CreateCompatibleDC(img.dc);
  HBITMAP mask = CreateBitmap(3, 3, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mdc, mask);
  PatBlt(mdc, 0, 0, 3, 3, WHITENESS);
  SetBkColor(img.dc, RGB(0, 0, 0));
  BitBlt(mdc, 0, 0, 3, 3, img.dc, 0, 0, SRCCOPY);  // black pixels become 1
  SetTextColor(img.dc, RGB(0, 0, 0));
  SetBkColor(img.dc, RGB(255, 255, 255));
  HBRUSH hl = CreateSolidBrush(RGB(255, 255, 255));
  HGDIOBJ ob = SelectObject(img.dc, hl);
  BitBlt(img.dc, 1, 1, 2, 2, mdc, 0, 0, 0x00E20746);
  SelectObject(img.dc, ob);
  DeleteObject(hl);
  EXPECT_EQ(GetPixel(img.dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(img.dc, 1, 1), RGB(255, 255, 255));  // highlight one pixel lower right
  EXPECT_EQ(GetPixel(img.dc, 2, 2), RGB(192, 192, 192));
  SelectObject(mdc, old);
  DeleteObject(mask);
  DeleteDC(mdc);
}

TEST(GdiBlit, BitBltOverlappingAndOutsideSource) {
  MemDC m(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(m.dc, x, 0, RGB(x, 0, 0));
  BitBlt(m.dc, 1, 0, 4, 1, m.dc, 0, 0, SRCCOPY);  // to the right over itself
  const int want[6] = {0, 0, 1, 2, 3, 5};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(GetPixel(m.dc, x, 0), RGB(want[x], 0, 0)) << x;
  MemDC small(2, 1, RGB(9, 9, 9));
  MemDC dst(4, 1);
  BitBlt(dst.dc, 0, 0, 4, 1, small.dc, -1, 0, SRCCOPY);  // columns without source stay
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(9, 9, 9));
  EXPECT_EQ(GetPixel(dst.dc, 3, 0), RGB(255, 255, 255));
}

TEST(GdiBlit, StretchColorOnColorAndHalftone) {
  MemDC src(2, 2);
  SetPixel(src.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(src.dc, 1, 1, RGB(0, 0, 0));
  MemDC big(4, 4);
  SetStretchBltMode(big.dc, COLORONCOLOR);
  StretchBlt(big.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(Picture(big.dc, 4, 4), Rows({"##..", "##..", "..##", "..##"}));
  // A negative width mirrors.
  MemDC flip(4, 4);
  StretchBlt(flip.dc, 4, 0, -4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(Picture(flip.dc, 4, 4), Rows({"..##", "..##", "##..", "##.."}));
  // Shrinking with HALFTONE averages; COLORONCOLOR picks pixels.
  MemDC one(1, 1);
  SetStretchBltMode(one.dc, HALFTONE);
  StretchBlt(one.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(GetPixel(one.dc, 0, 0), RGB(128, 128, 128));
  SetStretchBltMode(one.dc, COLORONCOLOR);
  StretchBlt(one.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY);
  const COLORREF picked = GetPixel(one.dc, 0, 0);
  EXPECT_TRUE(picked == RGB(0, 0, 0) || picked == RGB(255, 255, 255));
}

namespace {

// A 32-bit bottom-up DIB of w x h pixels whose red channel numbers them: pixel (x, y) holds
// RGB(x + y * w, 0, 0).
struct NumberedDib {
  BITMAPINFO bmi{};
  std::vector<uint32_t> px;
  NumberedDib(int w, int h) : px(static_cast<size_t>(w * h)) {
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = h;  // bottom-up: memory row 0 is the bottom row
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[static_cast<size_t>((h - 1 - y) * w + x)] = static_cast<uint32_t>(x + y * w) << 16;
  }
};

// The numbers a row (or column) of the destination shows.
std::vector<int> NumbersAlong(HDC dc, int n, bool vertical) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(GetRValue(GetPixel(dc, vertical ? 0 : i, vertical ? i : 0)));
  return out;
}

}  // namespace

// The canvas zooms both ways: every destination pixel shows the source pixel whose centre is
// nearest to its own, through StretchBlt and StretchDIBits alike, along both axes.
TEST(GdiBlit, StretchedCopiesAtEnlargingAndShrinkingFactors) {
  struct Case {
    int dst;
    std::vector<int> shows;  // of the six source pixels 0..5
  };
  const Case cases[] = {
      {12, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},  // x2
      {18, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5}},  // x3
      {9, {0, 1, 1, 2, 3, 3, 4, 5, 5}},  // x1.5
      {7, {0, 1, 2, 3, 3, 4, 5}},        // x7/6
      {6, {0, 1, 2, 3, 4, 5}},           // x1
      {5, {0, 1, 3, 4, 5}},              // x5/6
      {4, {0, 2, 3, 5}},                 // x2/3
      {3, {1, 3, 5}},                    // x1/2
      {2, {1, 4}},                       // x1/3
      {1, {3}},                          // x1/6
  };
  MemDC row_src(6, 1), col_src(1, 6);
  for (int i = 0; i < 6; ++i) {
    SetPixel(row_src.dc, i, 0, RGB(i, 0, 0));
    SetPixel(col_src.dc, 0, i, RGB(i, 0, 0));
  }
  const NumberedDib row_dib(6, 1), col_dib(1, 6);
  for (const Case& c : cases) {
    for (bool vertical : {false, true}) {
      SCOPED_TRACE(std::to_string(c.dst) + (vertical ? " rows" : " columns"));
      const int w = vertical ? 1 : c.dst, h = vertical ? c.dst : 1;
      MemDC blt(w, h), dib(w, h);
      SetStretchBltMode(blt.dc, COLORONCOLOR);
      SetStretchBltMode(dib.dc, COLORONCOLOR);
      StretchBlt(blt.dc, 0, 0, w, h, vertical ? col_src.dc : row_src.dc, 0, 0, vertical ? 1 : 6, vertical ? 6 : 1,
                 SRCCOPY);
      const NumberedDib& d = vertical ? col_dib : row_dib;
      EXPECT_EQ(StretchDIBits(dib.dc, 0, 0, w, h, 0, 0, vertical ? 1 : 6, vertical ? 6 : 1, d.px.data(), &d.bmi,
                              DIB_RGB_COLORS, SRCCOPY),
                h);
      EXPECT_EQ(NumbersAlong(blt.dc, c.dst, vertical), c.shows);
      EXPECT_EQ(NumbersAlong(dib.dc, c.dst, vertical), c.shows);
    }
  }
}

// A sign that differs between the source and the destination size mirrors that axis; the same
// sign on both does not.
TEST(GdiBlit, MirroredCopiesInEachDirection) {
  // Source 2 x 2: 0 1 / 2 3. Destination 4 x 4, each source pixel twice in each direction.
  struct Case {
    const char* what;
    int x, y, w, h;      // destination
    int sx, sy, sw, sh;  // source
    std::vector<int> corners;  // top-left, top-right, bottom-left, bottom-right
  };
  const Case cases[] = {
      {"as it is", 0, 0, 4, 4, 0, 0, 2, 2, {0, 1, 2, 3}},
      {"destination width negative", 4, 0, -4, 4, 0, 0, 2, 2, {1, 0, 3, 2}},
      {"destination height negative", 0, 4, 4, -4, 0, 0, 2, 2, {2, 3, 0, 1}},
      {"both destination sizes negative", 4, 4, -4, -4, 0, 0, 2, 2, {3, 2, 1, 0}},
      {"source width negative", 0, 0, 4, 4, 2, 0, -2, 2, {1, 0, 3, 2}},
      {"source height negative", 0, 0, 4, 4, 0, 2, 2, -2, {2, 3, 0, 1}},
      {"both widths negative", 4, 0, -4, 4, 2, 0, -2, 2, {0, 1, 2, 3}},
  };
  MemDC src(2, 2);
  for (int i = 0; i < 4; ++i) SetPixel(src.dc, i % 2, i / 2, RGB(i, 0, 0));
  const NumberedDib dib_src(2, 2);
  auto corners = [](HDC dc) {
    std::vector<int> out;
    for (POINT p : {POINT{0, 0}, POINT{3, 0}, POINT{0, 3}, POINT{3, 3}}) out.push_back(GetRValue(GetPixel(dc, p.x, p.y)));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemDC blt(4, 4), dib(4, 4);
    StretchBlt(blt.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
    EXPECT_EQ(corners(blt.dc), c.corners);
    // StretchDIBits counts the source y of a bottom-up DIB from its bottom row.
    const int dib_sy = 2 - c.sy - c.sh;
    StretchDIBits(dib.dc, c.x, c.y, c.w, c.h, c.sx, dib_sy, c.sw, c.sh, dib_src.px.data(), &dib_src.bmi,
                  DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(corners(dib.dc), c.corners);
  }
}

// Shrinking leaves pixels out; the stretch mode decides what becomes of them: BLACKONWHITE ANDs
// them into the kept one (the default: black lines survive), WHITEONBLACK ORs them,
// COLORONCOLOR drops them and HALFTONE averages the area.
TEST(GdiBlit, ShrinkingCombinesWhatItLeavesOutByTheStretchMode) {
  const COLORREF a = RGB(0xF0, 0x0F, 0x33), b = RGB(0x3C, 0xC3, 0x0F);
  struct Case {
    int mode;
    COLORREF expected;
  };
  const Case cases[] = {
      {BLACKONWHITE, RGB(0xF0 & 0x3C, 0x0F & 0xC3, 0x33 & 0x0F)},
      {WHITEONBLACK, RGB(0xF0 | 0x3C, 0x0F | 0xC3, 0x33 | 0x0F)},
      {COLORONCOLOR, b},
      {HALFTONE, RGB((0xF0 + 0x3C + 1) / 2, (0x0F + 0xC3 + 1) / 2, (0x33 + 0x0F) / 2)},
  };
  MemDC src(4, 2);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) SetPixel(src.dc, x, y, (x + y) % 2 ? b : a);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Across: 4 -> 2 columns, one row.
    MemDC across(2, 1);
    SetStretchBltMode(across.dc, c.mode);
    StretchBlt(across.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(GetPixel(across.dc, 0, 0), c.expected);
    EXPECT_EQ(GetPixel(across.dc, 1, 0), c.expected);
    // Down: 2 -> 1 rows, one column.
    MemDC down(1, 1);
    SetStretchBltMode(down.dc, c.mode);
    StretchBlt(down.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 2, SRCCOPY);
    EXPECT_EQ(GetPixel(down.dc, 0, 0), c.expected);
  }
  // Black lines one pixel wide survive a halving under the default mode and not under
  // COLORONCOLOR, whichever pixel of each pair the line is on.
  MemDC lines(8, 1);
  for (int x : {1, 4}) SetPixel(lines.dc, x, 0, RGB(0, 0, 0));
  MemDC kept(4, 1), dropped(4, 1);
  EXPECT_EQ(GetStretchBltMode(kept.dc), BLACKONWHITE);
  StretchBlt(kept.dc, 0, 0, 4, 1, lines.dc, 0, 0, 8, 1, SRCCOPY);
  SetStretchBltMode(dropped.dc, COLORONCOLOR);
  StretchBlt(dropped.dc, 0, 0, 4, 1, lines.dc, 0, 0, 8, 1, SRCCOPY);
  EXPECT_EQ(Picture(kept.dc, 4, 1), "#.#.\n");
  EXPECT_EQ(Picture(dropped.dc, 4, 1), "#...\n");
}

// A DIB section's bits are the pixels: drawing reaches them at every depth and orientation,
// and writing them is seen by GetPixel. Bottom-up sections keep the top row last in memory.
TEST(GdiBlit, DibSectionFormatsAndOrientations) {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    for (bool top_down : {false, true}) {
      Info info = MakeInfo(8, 3, bpp);
      if (top_down) info.h.biHeight = -3;
      if (bpp <= 8) {
        info.colors[0] = RGBQUAD{0, 0, 0, 0};
        info.colors[1] = RGBQUAD{0, 0, 255, 0};  // red
        info.colors[2] = RGBQUAD{255, 0, 0, 0};  // blue (unused at 1 bit)
      }
      void* bits = nullptr;
      HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                     DIB_RGB_COLORS, &bits, nullptr, 0);
      ASSERT_NE(dib, nullptr) << bpp;
      ASSERT_NE(bits, nullptr);
      DIBSECTION ds{};
      ASSERT_EQ(GetObjectW(dib, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
      EXPECT_EQ(ds.dsBm.bmBits, bits);
      const int stride = ((8 * bpp + 31) / 32) * 4;
      EXPECT_EQ(ds.dsBm.bmWidthBytes, stride);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, dib);
      SetPixel(dc, 1, 0, red);
      const uint8_t* row0 = static_cast<uint8_t*>(bits) + (top_down ? 0 : 2 * stride);
      switch (bpp) {
        case 1: EXPECT_EQ(row0[0], 0x40) << top_down; break;
        case 4: EXPECT_EQ(row0[0], 0x01) << top_down; break;
        case 8: EXPECT_EQ(row0[1], 1) << top_down; break;
        case 16: EXPECT_EQ(row0[2] | (row0[3] << 8), 0x7C00) << top_down; break;
        case 24: EXPECT_EQ(row0[5], 255) << top_down; break;  // blue, green, red
        case 32: EXPECT_EQ(row0[6], 255) << top_down; break;
      }
      EXPECT_EQ(GetPixel(dc, 1, 0), red) << bpp;
      // Writing the bits directly is seen by GDI: the bottom row of the picture.
      uint8_t* row2 = static_cast<uint8_t*>(bits) + (top_down ? 2 * stride : 0);
      const COLORREF want = bpp == 1 ? red : blue;
      switch (bpp) {
        case 1: row2[0] = 0x80; break;
        case 4: row2[0] = 0x20; break;
        case 8: row2[0] = 2; break;
        case 16: row2[0] = 0x1F; break;
        case 24: row2[0] = 255; break;
        case 32: row2[0] = 255; break;
      }
      EXPECT_EQ(GetPixel(dc, 0, 2), want) << bpp << " " << top_down;
      // A brush fill hits the bits of every depth.
      RECT r{0, 1, 8, 2};
      HBRUSH b = CreateSolidBrush(red);
      FillRect(dc, &r, b);
      DeleteObject(b);
      EXPECT_EQ(GetPixel(dc, 7, 1), red) << bpp;
      SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(dib);
    }
  }
}

TEST(GdiBlit, DibColorTableAndGetDIBits) {
  Info info = MakeInfo(2, 2, 8);
  info.colors[3] = RGBQUAD{1, 2, 3, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                 &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  static_cast<uint8_t*>(bits)[0] = 3;  // bottom-left pixel
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(3, 2, 1));
  RGBQUAD q{9, 8, 7, 0};
  EXPECT_EQ(SetDIBColorTable(dc, 3, 1, &q), 1u);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(7, 8, 9));
  RGBQUAD back[2]{};
  EXPECT_EQ(GetDIBColorTable(dc, 2, 2, back), 2u);
  EXPECT_EQ(back[1].rgbRed, 7);
  SelectObject(dc, old);
  // GetDIBits gives 32-bit rows bottom-up.
  Info out = MakeInfo(2, 2, 32);
  uint32_t px[4] = {};
  EXPECT_EQ(GetDIBits(dc, dib, 0, 2, px, reinterpret_cast<BITMAPINFO*>(&out), DIB_RGB_COLORS), 2);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x070809u);
  DeleteDC(dc);
  DeleteObject(dib);
}

// Bottom-up DIB memory: the source y of SetDIBitsToDevice and StretchDIBits counts from the
// bottom of the image.
TEST(GdiBlit, DibTransfersToDevice) {
  Info info = MakeInfo(2, 3, 32);
  // Memory order: bottom row first.
  const uint32_t px[6] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006};
  MemDC m(4, 4);
  EXPECT_EQ(SetDIBitsToDevice(m.dc, 0, 0, 2, 3, 0, 0, 0, 3, px,
                              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            3);
  EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(0, 0, 5));
  EXPECT_EQ(GetPixel(m.dc, 1, 2), RGB(0, 0, 2));
  // The lowest row only: source y 0 from the bottom, one row high.
  MemDC one(2, 1);
  SetDIBitsToDevice(one.dc, 0, 0, 2, 1, 0, 0, 0, 3, px, reinterpret_cast<BITMAPINFO*>(&info),
                    DIB_RGB_COLORS);
  EXPECT_EQ(GetPixel(one.dc, 0, 0), RGB(0, 0, 1));
  MemDC big(4, 6);
  EXPECT_EQ(StretchDIBits(big.dc, 0, 0, 4, 6, 0, 0, 2, 3, px,
                          reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY),
            6);
  EXPECT_EQ(GetPixel(big.dc, 0, 0), RGB(0, 0, 5));
  EXPECT_EQ(GetPixel(big.dc, 3, 5), RGB(0, 0, 2));
  // A header that lies about its size is refused, not read past.
  Info bad = MakeInfo(2, 3, 7);
  EXPECT_EQ(StretchDIBits(big.dc, 0, 0, 4, 6, 0, 0, 2, 3, px,
                          reinterpret_cast<BITMAPINFO*>(&bad), DIB_RGB_COLORS, SRCCOPY),
            0);
}

// A damaged header whose height is INT_MIN is refused by every DIB transfer, and the picture
// is left alone.
TEST(GdiBlit, DibHeightWithoutMagnitudeIsRefused) {
  Info info = MakeInfo(2, 3, 32);
  info.h.biHeight = INT_MIN;
  const auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
  const uint32_t px[6] = {};
  MemDC m(4, 4);
  EXPECT_EQ(SetDIBitsToDevice(m.dc, 0, 0, 2, 3, 0, 0, 0, 3, px, bmi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 4, 4, 0, 0, 2, 3, px, bmi, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(SetDIBits(m.dc, m.bm, 0, 3, px, bmi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(255, 255, 255));
}

TEST(GdiBlit, ScrollDCMovesPixelsAndReportsUpdate) {
  MemDC m(100, 100);
  SetPixel(m.dc, 5, 0, RGB(0, 0, 0));
  RECT r{0, 0, 100, 100}, upd{};
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_TRUE(ScrollDC(m.dc, 0, 10, &r, &r, rgn, &upd));
  EXPECT_EQ(upd.left, 0);
  EXPECT_EQ(upd.top, 0);
  EXPECT_EQ(upd.right, 100);
  EXPECT_EQ(upd.bottom, 10);
  EXPECT_EQ(GetPixel(m.dc, 5, 10), RGB(0, 0, 0));
  EXPECT_TRUE(PtInRegion(rgn, 50, 9));
  EXPECT_FALSE(PtInRegion(rgn, 50, 10));
  // Scrolling left under a clip region: pixels whose source was not visible need repainting.
  MemDC c(10, 1);
  for (int x = 0; x < 10; ++x) SetPixel(c.dc, x, 0, RGB(x, 0, 0));
  ExcludeClipRect(c.dc, 6, 0, 7, 1);
  RECT all{0, 0, 10, 1};
  ScrollDC(c.dc, -2, 0, &all, &all, rgn, &upd);
  EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(2, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 5, 0), RGB(7, 0, 0));
  EXPECT_TRUE(PtInRegion(rgn, 4, 0));   // its source (6) was clipped
  EXPECT_TRUE(PtInRegion(rgn, 8, 0));   // uncovered
  EXPECT_FALSE(PtInRegion(rgn, 3, 0));
  // Without a clip rectangle the scrolled pixels may land outside the scroll rectangle.
  MemDC n(10, 1);
  for (int x = 0; x < 10; ++x) SetPixel(n.dc, x, 0, RGB(x, 0, 0));
  RECT part{0, 0, 5, 1};
  ScrollDC(n.dc, 3, 0, &part, nullptr, rgn, &upd);
  EXPECT_EQ(GetPixel(n.dc, 7, 0), RGB(4, 0, 0));
  EXPECT_EQ(GetPixel(n.dc, 8, 0), RGB(8, 0, 0));
  EXPECT_EQ(upd.left, 0);
  EXPECT_EQ(upd.right, 3);
  DeleteObject(rgn);
}

TEST(GdiBlit, PatternAndHatchBrushes) {
  HBITMAP pat = CreateBitmap(2, 2, 1, 1, nullptr);
  HDC pdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(pdc, pat);
  PatBlt(pdc, 0, 0, 2, 2, WHITENESS);
  SetPixel(pdc, 0, 0, RGB(0, 0, 0));
  SelectObject(pdc, old);
  DeleteDC(pdc);
  HBRUSH brush = CreatePatternBrush(pat);
  DeleteObject(pat);  // the brush keeps its own copy
  MemDC m(4, 2);
  SetTextColor(m.dc, RGB(255, 0, 0));
  SetBkColor(m.dc, RGB(0, 255, 0));
  RECT r{0, 0, 4, 2};
  FillRect(m.dc, &r, brush);
  EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(255, 0, 0));  // 0 bit: text colour
  EXPECT_EQ(GetPixel(m.dc, 1, 0), RGB(0, 255, 0));  // 1 bit: background colour
  EXPECT_EQ(GetPixel(m.dc, 2, 0), RGB(255, 0, 0));
  DeleteObject(brush);
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
  MemDC h(8, 8);
  SetBkMode(h.dc, TRANSPARENT);
  RECT all{0, 0, 8, 8};
  FillRect(h.dc, &all, hatch);
  int ink = 0;
  for (int y = 0; y < 8; ++y) ink += GetPixel(h.dc, 3, y) == RGB(0, 0, 0);
  EXPECT_EQ(ink, 1);
  EXPECT_EQ(GetPixel(h.dc, 3, 0), RGB(255, 255, 255));  // transparent background kept
  DeleteObject(hatch);
}

// Every DIB depth converts to and from true colour through BitBlt and StretchBlt.
TEST(GdiBlit, BlitsBetweenDepths) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    Info info = MakeInfo(4, 2, bpp);
    info.colors[0] = RGBQUAD{255, 255, 255, 0};
    info.colors[1] = RGBQUAD{0, 0, 255, 0};  // red
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    RECT all{0, 0, 4, 2};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MemDC colour(8, 4, RGB(0, 255, 0));
    SetPixel(colour.dc, 1, 0, RGB(255, 0, 0));
    // Into the DIB and back out again.
    BitBlt(dc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0)) << bpp;
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 255, 255)) << bpp;
    MemDC out(8, 4);
    BitBlt(out.dc, 0, 0, 4, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(out.dc, 1, 0), RGB(255, 0, 0)) << bpp;
    EXPECT_EQ(GetPixel(out.dc, 3, 1), RGB(255, 255, 255)) << bpp;
    for (int mode : {COLORONCOLOR, HALFTONE}) {
      MemDC big(8, 4);
      SetStretchBltMode(big.dc, mode);
      StretchBlt(big.dc, 0, 0, 8, 4, dc, 0, 0, 4, 2, SRCCOPY);
      EXPECT_EQ(GetPixel(big.dc, 2, 0), RGB(255, 0, 0)) << bpp << " " << mode;
      EXPECT_EQ(GetPixel(big.dc, 3, 1), RGB(255, 0, 0)) << bpp << " " << mode;
      EXPECT_EQ(GetPixel(big.dc, 7, 3), RGB(255, 255, 255)) << bpp << " " << mode;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}
