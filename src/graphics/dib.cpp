/*
 * Keeps a bitmap as one block of header, palette and, for a plain DIB, pixels; with a section the
 * pixels lie in memory that belongs to the GDI bitmap, and m_pixels points to whichever is in use.
 * Creation runs AllocStorage, then CreateSection where a section is wanted, and only then touches
 * pixels. GetPixel and SetPixel hide the depth from the copying code. Drawing blits from the
 * section through a memory DC when it can and otherwise hands the bits to GDI directly. The packed
 * form is header, palette and pixels in one run of bytes.
 */
#include "graphics/dib.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "graphics/gdi_failure.h"
#include "graphics/memory_dc.h"
#include "graphics/palette.h"

namespace {

bool IsAllowedDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Stride of a row; 64-bit so that hostile sizes cannot wrap.
int64_t StrideFor(int bits, int64_t width) {
  // Rows are padded to a multiple of four bytes. Five pixels at 24 bits take 15 bytes and get a
  // stride of 16; 33 pixels at 1 bit, the default case, get 8.
  switch (bits) {
    case 4: return (width + 7) / 8 * 4;
    case 8: return (width + 3) / 4 * 4;
    case 16: return (2 * width + 3) / 4 * 4;
    case 24: return (3 * width + 3) / 4 * 4;
    case 32: return 4 * width;
    default: return (width + 31) / 32 * 4;
  }
}

// The image bytes of a bottom-up DIB, INT_MAX + 1 for anything the header's 32-bit fields cannot
// describe (a row of a hostile width times a hostile height does not fit 64 bits either).
int64_t ImageBytes(int bits, int64_t width, int64_t height) {
  constexpr int64_t kTooLarge = int64_t{INT_MAX} + 1;
  const int64_t stride = StrideFor(bits, width);
  if (width < 0 || height <= 0) return 0;  // the callers refuse negative sizes
  // Dividing first avoids the overflow that the product could have. A stride of 120000 with 20000
  // rows is refused, because INT_MAX / 20000 is 107374.
  return stride > INT_MAX / height ? kTooLarge : stride * height;
}

constexpr uint8_t kSixteen[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// RGBQUAD stores blue first, so the arguments are turned round here and callers can keep to red,
// green, blue.
RGBQUAD Quad(int r, int g, int b) {
  return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
}

// A COLORREF has red in its low byte and a 32-bit pixel has blue there, so both functions swap the
// outer bytes: 0x00112233 becomes 0x00332211. The top byte is lost both ways.
uint32_t ToStored32(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
uint32_t FromStored32(uint32_t v) { return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF); }

// The system palette for the 256-entry default, when the screen has one that can be read.
bool SystemRampPalette(RGBQUAD* palette) {
  const ZScreenPaletteInfo info = GetScreenPaletteInfo();
  // Each failure returns before the palette is written, so FillDefaultPalette can go on to its own
  // colours.
  if (info.size <= 0 || info.reserved <= 0) return false;
  // Half of the reserved colours sit at each end of the palette. With 20 reserved, h is 10:
  // entries 0 to 9 and 246 to 255 come from the system, and the 236 between them get the grey
  // ramp.
  const int h = info.reserved / 2;
  // The two local arrays hold 128 entries each, which bounds h.
  if (h > 128 || info.size < h) return false;
  PALETTEENTRY low[128], high[128];
  if (!ReadSystemPaletteEnds(h, info.size, low, high)) return false;
  for (int i = 0; i < h; ++i) {
    palette[i] = Quad(low[i].peRed, low[i].peGreen, low[i].peBlue);
    palette[256 - h + i] = Quad(high[i].peRed, high[i].peGreen, high[i].peBlue);
  }
  int level = 0;
  for (int i = h; i < 256 - h; ++i) {
    const int v = level > 255 ? 255 : level;
    palette[i] = Quad(v, v, v);
    level = NextGreyRampLevel(level, info.reserved);
  }
  return true;
}

}  // namespace

void FillDefaultPalette(RGBQUAD* palette, int count) {
  if (!palette) return;
  if (count == 2) {
    palette[0] = Quad(0, 0, 0);
    palette[1] = Quad(255, 255, 255);
    return;
  }
  if (count == 256 && SystemRampPalette(palette)) return;
  // Any other count leaves the entries as they were; from AllocStorage only 2, 16 and 256 arrive
  // with a palette.
  if (count != 16 && count != 256) return;
  for (int i = 0; i < 16; ++i) palette[i] = Quad(kSixteen[i][0], kSixteen[i][1], kSixteen[i][2]);
  if (count == 16) return;
  double level = 0.0;
  // The 240 entries after the sixteen fixed colours form a grey ramp. The step is 256 / 240, so
  // the last one, k = 239, reaches 254.
  for (int k = 0; k < 240; ++k) {
    int v = static_cast<int>(level);
    if (v > 255) v = 255;
    palette[16 + k] = Quad(v, v, v);
    level += 1.0666666666666667;
  }
}

ZDIB::ZDIB(bool section) : ZGDIOBJ(kSlotBitmap) {
  if (section) m_dibFlags |= kFlagSection;
}

ZDIB::~ZDIB() { Release(); }

void ZDIB::Release() {
  ReleaseBase();
  FreeStorage();  // the section is gone: the pixel pointer goes with the block
  // The section and clear flags survive, so an object that is used again is created in the same
  // way as before.
  m_dibFlags &= static_cast<uint16_t>(~kFlagMonochrome);
}

void ZDIB::FreeStorage() {
  delete[] m_block;
  m_block = nullptr;
  m_palette = nullptr;
  // While a handle exists the pixels belong to the section and not to the block, so the pointer
  // outlives the block.
  if (!m_handle) m_pixels = nullptr;
  m_width = m_height = m_bits = m_paletteCount = m_stride = m_blockSize = 0;
}

int ZDIB::ComputeImageSize(int* stride) const {
  const int64_t s = StrideFor(m_bits, m_width);
  const int64_t size = s * m_height;
  // Sizes beyond int are capped at INT_MAX rather than wrapped to a negative number.
  if (stride) *stride = s > INT_MAX ? INT_MAX : static_cast<int>(s);
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

bool ZDIB::AllocStorage(int bits, int width, int height) {
  // The old storage goes before the new size is checked, so a refused size leaves the DIB empty,
  // not unchanged.
  FreeStorage();
  // An unknown depth is not an error: the image is made with 24 bits, and callers must read m_bits
  // to learn the depth they got.
  if (!IsAllowedDepth(bits)) bits = 24;
  const int64_t stride = StrideFor(bits, width);
  const int64_t image = ImageBytes(bits, width, height);
  const int count = bits < 16 ? 1 << bits : 0;
  const bool section = (m_dibFlags & kFlagSection) != 0;
  // Header, palette and pixels lie back to back. An 8-bit image of 5 by 3 needs 40 + 1024 + 24 =
  // 1088 bytes, or 1064 for a section, whose pixels GDI allocates.
  const int64_t blockSize = 40 + 4 * count + (section ? 0 : image);
  // Sizes the header's 32-bit fields cannot describe are refused.
  if (width < 0 || height < 0 || image > INT_MAX || blockSize > INT_MAX) return false;
  uint8_t* block = new (std::nothrow) uint8_t[blockSize]();
  if (!block) return false;
  m_block = block;
  m_blockSize = static_cast<int>(blockSize);
  m_bits = bits;
  m_width = width;
  m_height = height;
  m_paletteCount = count;
  m_stride = static_cast<int>(stride);
  if (bits == 1) m_dibFlags |= kFlagMonochrome;
  else m_dibFlags &= static_cast<uint16_t>(~kFlagMonochrome);
  BITMAPINFOHEADER* h = Header();
  h->biSize = 40;
  h->biWidth = width;
  // A positive height declares the rows bottom-up, and the drawing calls below count source rows
  // from the bottom for that reason.
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = static_cast<WORD>(bits);
  h->biCompression = BI_RGB;
  h->biSizeImage = static_cast<DWORD>(image);
  h->biClrUsed = static_cast<DWORD>(count);
  // The palette is a view into the block right behind the header, where GDI expects it when Info()
  // is passed; it must never be freed by itself.
  m_palette = count ? reinterpret_cast<RGBQUAD*>(m_block + 40) : nullptr;
  FillDefaultPalette(m_palette, count);
  // A section's pixels come with the section; those of an earlier one do not fit this geometry.
  m_pixels = section ? nullptr : m_block + 40 + 4 * count;
  return true;
}

bool ZDIB::CreateSection(ZDC* dc) {
  if (!m_block) return false;
  // Only the old bitmap goes; the block stays, because its header and palette describe the new
  // section.
  if (m_handle) ReleaseBase();
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(dc ? dc->m_hdc : nullptr, Info(), DIB_RGB_COLORS, &bits,
                                       nullptr, 0);
  if (!section || !bits) {
    if (section) ::DeleteObject(section);
    ReportGdiFailure("zdib", 458, 0x2003);
    return false;
  }
  TakeHandle(section, true);
  // From here on the pixels live exactly as long as the bitmap handle.
  m_pixels = static_cast<uint8_t*>(bits);
  return true;
}

bool ZDIB::CreateOnDC(ZDC* dc, int bits, int width, int height) {
  Release();
  if (width == 0 && height == 0) return false;
  if (!AllocStorage(bits, width, height)) return false;
  if (m_dibFlags & kFlagSection) {
    if (!CreateSection(dc)) {
      FreeStorage();
      return false;
    }
  }
  // Clearing has to wait for the section, since a section DIB has no pixels before it.
  if (m_dibFlags & kFlagClear) Fill(0);
  return true;
}

bool ZDIB::Create(int bits, int width, int height) {
  ZMemDC screen;
  screen.CreateCompatible(nullptr);
  return CreateOnDC(&screen, bits, width, height);
}

bool ZDIB::CopyFrom(const ZDIB& source) {
  // Copying onto itself must stop here, as the Release below would destroy the source.
  if (&source == this) return true;
  Release();
  if (!source.m_block || !source.m_pixels) return false;
  // The flags are carried over before Create, which reads them to decide on a section and on
  // clearing.
  const uint16_t keep = kFlagSection | kFlagClear;
  m_dibFlags = static_cast<uint16_t>((m_dibFlags & ~keep) | (source.m_dibFlags & keep));
  if (!Create(source.m_bits, source.m_width, source.m_height)) {
    Release();
    return false;
  }
  const int headerAndPalette = 40 + 4 * m_paletteCount;
  std::memcpy(m_block, source.m_block, headerAndPalette);
  // Depth and width are equal, so both images have the same stride and the rows can be copied in
  // one piece, padding included.
  const size_t pixels = static_cast<size_t>(m_stride) * m_height;
  std::memcpy(m_pixels, source.m_pixels, pixels);
  return true;
}

// ---- Pixels -----------------------------------------------------------------------------------

void ZDIB::SetPixel(int y, uint32_t value, int x) {
  // Points outside the image are ignored, so callers may draw across the edges. GetPixel differs:
  // it reads the nearest edge pixel instead.
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t* row = Row(y);
  switch (m_bits) {
    case 1: {
      // The leftmost pixel is the highest bit of its byte: x = 10 is mask 0x20 in byte 1.
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (value) row[x >> 3] |= bit;
      else row[x >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
    case 4: {
      // Two pixels share a byte, the even x in the high half. The other half has to be kept: x = 5
      // changes only the low four bits of byte 2.
      uint8_t& b = row[x >> 1];
      if (x & 1) b = static_cast<uint8_t>((b & 0xF0) | (value & 0x0F));
      else b = static_cast<uint8_t>((b & 0x0F) | ((value & 0x0F) << 4));
      break;
    }
    case 8: row[x] = static_cast<uint8_t>(value); break;
    case 16: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(row + 2 * x, &v, 2);
      break;
    }
    case 24:
      // The value is a COLORREF, with blue in bits 16 to 23, and the bytes in memory run blue,
      // green, red.
      row[3 * x] = static_cast<uint8_t>(value >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(value >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(value);
      break;
    case 32: {
      const uint32_t v = ToStored32(value);
      std::memcpy(row + 4 * x, &v, 4);
      break;
    }
    default: break;
  }
}

bool ZDIB::PutPixel(int y, uint32_t value, int x) {
  if (!m_pixels) return false;
  // The result tells only whether there are pixels at all; a point outside the image also returns
  // true.
  SetPixel(y, value, x);
  return true;
}

uint32_t ZDIB::GetPixel(int x, int y) const {
  if (!m_pixels || m_width <= 0 || m_height <= 0) return 0;
  // Clamping makes the edge pixels repeat outwards: x = -3 reads column 0.
  if (x < 0) x = 0;
  if (x >= m_width) x = m_width - 1;
  if (y < 0) y = 0;
  if (y >= m_height) y = m_height - 1;
  const uint8_t* row = Row(y);
  switch (m_bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: {
      uint16_t v;
      std::memcpy(&v, row + 2 * x, 2);
      return v;
    }
    case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return FromStored32(v);
    }
    default: return 0;
  }
}

int ZDIB::GetBit1(int x, int y) const { return m_bits == 1 ? static_cast<int>(GetPixel(x, y)) : 0; }

void ZDIB::SetBit1(int x, int y, int value) {
  if (m_bits == 1) SetPixel(y, value ? 1 : 0, x);
}

COLORREF ZDIB::GetPixel24(int x, int y) const { return m_bits == 24 ? GetPixel(x, y) : 0; }

void ZDIB::SetPixel24(int x, int y, COLORREF colour) {
  if (m_bits == 24) SetPixel(y, colour, x);
}

uint32_t ZDIB::PaletteColor(uint32_t index) const {
  // An index without a palette entry comes back unchanged, as does any value when there is no
  // palette.
  if (!m_palette || index >= static_cast<uint32_t>(m_paletteCount)) return index;
  const RGBQUAD& q = m_palette[index];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

COLORREF ZDIB::GetColor(int x, int y) const {
  const uint32_t v = GetPixel(x, y);
  // Up to 8 bits the pixel is an index and needs the palette; above that the stored value is
  // returned as GetPixel gives it.
  return m_bits <= 8 ? PaletteColor(v) : v;
}

void ZDIB::Fill(uint32_t value) {
  if (!m_pixels) return;
  const size_t size = static_cast<size_t>(m_stride) * m_height;
  switch (m_bits) {
    case 1: std::memset(m_pixels, value ? 0xFF : 0, size); break;
    // Multiplying by 17 puts the same four bits in both halves of the byte: 5 becomes 85, which is
    // 0x55.
    case 4: std::memset(m_pixels, static_cast<int>((value & 0xF) * 17), size); break;
    case 8: std::memset(m_pixels, static_cast<int>(value & 0xFF), size); break;
    case 16: {
      const uint16_t v = static_cast<uint16_t>(value);
      for (size_t i = 0; i + 1 < size; i += 2) std::memcpy(m_pixels + i, &v, 2);
      break;
    }
    case 24:
    case 32:
      // A three-byte pattern does not line up with the row padding, so these depths are filled
      // pixel by pixel and the padding stays untouched.
      for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) SetPixel(y, value, x);
      break;
    default: break;
  }
}

// ---- Drawing ----------------------------------------------------------------------------------

namespace {

// The target DC's plain GDI for the transfers, lent by the attachment when there is one.
struct GdiTarget {
  ZDC* dc;
  std::optional<ZTempGDIMode> temp;
  explicit GdiTarget(ZDC* target) : dc(target) {
    // The borrowed HDC lasts as long as this object, so the attachment returns to the target when
    // the drawing method ends. If borrowing fails, dc has no HDC and the callers stop on that
    // check.
    if (target && target->m_gdiplus) dc = &temp.emplace(target);
  }
};

// When the section is selected nowhere, runs `blit` with a memory DC compatible with `target`
// that holds it and returns true. A section selected in another DC cannot be selected here as
// well; then (and without a section) the caller draws the bits directly, which gives the same
// pixels, after the pending GDI work on a section is flushed.
template <typename Blit>
bool BlitFromSection(ZDIB* dib, ZDC* target, Blit blit) {
  if (!dib->m_handle || dib->m_owner) {
    if (dib->m_handle) ::GdiFlush();
    return false;
  }
  ZMemDC mem;
  if (mem.CreateCompatible(target)) {
    mem.SelectObject(dib);
    // The section has a colour table of its own, taken when it was created. CopyFrom, for one,
    // fills m_palette after that, so the current colours are handed over before each blit; the
    // call acts on the selected bitmap and so must follow SelectObject.
    if (dib->m_paletteCount) ::SetDIBColorTable(mem.m_hdc, 0, dib->m_paletteCount, dib->m_palette);
    blit(&mem);
  }
  return true;
}

}  // namespace

void ZDIB::DrawRegion(ZDC* dc, int x, int y, int left, int top, int right, int bottom) {
  if (!dc || !m_pixels || !m_block) return;
  GdiTarget target(dc);
  if (!target.dc->m_hdc) return;
  if (BlitFromSection(this, target.dc, [&](ZMemDC* mem) {
        mem->BlitTo(target.dc, x, y, left, top, right, bottom, SRCCOPY);
      }))
    return;
  // The source position below is counted from the bottom row. In an image of 100 rows, top 10 and
  // bottom 29 make 20 rows, and 100 - 20 - 10 gives 70.
  const int w = InclusiveExtent(left, right);
  const int rows = InclusiveExtent(top, bottom);
  ::SetDIBitsToDevice(target.dc->m_hdc, x, y, w, rows, left, m_height - rows - top, 0, m_height,
                      m_pixels, Info(), DIB_RGB_COLORS);
}

// The bounds are inclusive, hence the last column and row are one less than the size.
void ZDIB::Draw(ZDC* dc, int x, int y) { DrawRegion(dc, x, y, 0, 0, m_width - 1, m_height - 1); }

void ZDIB::StretchDraw(ZDC* dc, int left, int top, int right, int bottom, int sourceLeft,
                       int sourceTop, int sourceRight, int sourceBottom) {
  if (!dc || !m_pixels || !m_block) return;
  GdiTarget target(dc);
  if (!target.dc->m_hdc) return;
  if (BlitFromSection(this, target.dc, [&](ZMemDC* mem) {
        target.dc->StretchBlitFrom(left, top, right, bottom, mem, sourceLeft, sourceTop,
                                   sourceRight, sourceBottom, SRCCOPY);
      }))
    return;
  // As in DrawRegion, the source is measured from the bottom: rows 0 to 1 of an 8-row image start
  // at 8 - 2 - 0 = 6. The sizes are positive whichever corner comes first.
  const int sw = InclusiveExtent(sourceLeft, sourceRight);
  const int sh = InclusiveExtent(sourceTop, sourceBottom);
  ::StretchDIBits(target.dc->m_hdc, left, top, InclusiveExtent(left, right),
                  InclusiveExtent(top, bottom), sourceLeft, m_height - sh - sourceTop, sw, sh,
                  m_pixels, Info(), DIB_RGB_COLORS, SRCCOPY);
}

void ZDIB::CopyRegionTo(ZDIB* target, int x, int y, int left, int top, int right,
                        int bottom) const {
  if (!target || right < left || bottom < top) return;
  // At equal depth the raw values are copied, which for palette images means indices; the colours
  // agree only if the palettes do, so CropTo copies the palette first.
  const bool same = target->m_bits == m_bits;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) {
      const uint32_t v = same ? GetPixel(col, row) : GetColor(col, row);
      target->SetPixel(y + (row - top), v, x + (col - left));
    }
}

void ZDIB::CropTo(ZDIB* target, int left, int top, int right, int bottom) const {
  // The target is released before anything is read, so it cannot be the source as well.
  if (!target || target == this) return;
  target->Release();
  if (!target->AllocStorage(m_bits, right - left + 1, bottom - top + 1)) return;
  // The palette goes in before CreateSection, which builds the section's colour table from it.
  if (m_paletteCount && m_palette && target->m_palette)
    std::memcpy(target->m_palette, m_palette, 4 * m_paletteCount);
  if (target->m_dibFlags & kFlagSection) {
    ZMemDC screen;
    screen.CreateCompatible(nullptr);
    if (!target->CreateSection(&screen)) {
      target->FreeStorage();
      return;
    }
  }
  CopyRegionTo(target, 0, 0, left, top, right, bottom);
}

// ---- Packed form ------------------------------------------------------------------------------

int ZDIB::PackedSize() const {
  if (!m_block || !m_pixels) return 0;
  // A 4-bit image of 5 by 3 has a stride of 4 and packs into 40 + 64 + 12 = 116 bytes.
  return 40 + 4 * m_paletteCount + ComputeImageSize(nullptr);
}

int ZDIB::WritePacked(ZByteCursor* cursor) const {
  if (!cursor || !cursor->at) return 0;
  const int total = PackedSize();
  if (total == 0) return 0;
  // Without an end pointer there is no limit to test, and the caller must provide PackedSize
  // bytes. When the room is too small nothing is written and the cursor stays.
  if (cursor->end && cursor->end - cursor->at < total) return 0;
  const int image = ComputeImageSize(nullptr);
  std::memcpy(cursor->at, m_block, 40);
  cursor->at += 40;
  if (m_paletteCount) std::memcpy(cursor->at, m_palette, 4 * m_paletteCount);
  cursor->at += 4 * m_paletteCount;
  // The pixels are copied on their own because a section keeps them outside the block.
  std::memcpy(cursor->at, m_pixels, image);
  cursor->at += image;
  return total;
}

bool ZDIB::ReadPacked(ZByteCursor* cursor) {
  // The old image goes first, so a failed read leaves the DIB empty.
  Release();
  if (!cursor || !cursor->at || !cursor->end || cursor->end < cursor->at) return false;
  const int64_t available = cursor->end - cursor->at;
  if (available < 40) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, cursor->at, 40);
  // A longer header is accepted, but only its first 40 bytes are used and the rest is skipped.
  // Negative heights, which mean top-down rows, are refused.
  if (h.biSize < 40 || h.biPlanes != 1 || !IsAllowedDepth(h.biBitCount) ||
      h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight <= 0)
    return false;
  const int bits = h.biBitCount;
  // The colour table holds biClrUsed entries when that is set: a palette image may use fewer than
  // its depth allows (the rest keep the default colours), and 16, 24 and 32 bpp may carry an
  // optimisation table, which lies between header and pixels and is skipped. More entries than a
  // depth can index count as the full table, as the system reads them.
  const int64_t full = bits < 16 ? int64_t{1} << bits : 0;
  const int64_t table = h.biClrUsed == 0 ? full : (bits < 16 ? std::min<int64_t>(h.biClrUsed, full) : h.biClrUsed);
  const int64_t image = ImageBytes(bits, h.biWidth, h.biHeight);
  // The sum is formed in 64 bits, where the 32-bit header fields cannot make it wrap. All three
  // parts must be present before any storage is allocated.
  if (static_cast<int64_t>(h.biSize) + 4 * table + image > available) return false;
  if (!AllocStorage(bits, h.biWidth, h.biHeight)) return false;
  // The refusals above leave the cursor where it was; from here on it moves with each part.
  cursor->at += h.biSize;
  // The read entries overwrite the start of the default palette. An 8-bit image with 16 colours
  // copies 64 bytes, and entries 16 to 255 keep their defaults.
  if (full) std::memcpy(m_palette, cursor->at, static_cast<size_t>(4 * table));
  cursor->at += 4 * table;
  ZMemDC screen;
  screen.CreateCompatible(nullptr);
  // A section is made here whatever the section flag says. It moves m_pixels, so the pixels can be
  // copied only afterwards.
  if (!CreateSection(&screen)) {
    Release();
    return false;
  }
  std::memcpy(m_pixels, cursor->at, static_cast<size_t>(image));
  cursor->at += image;
  return true;
}

bool ZDIB::ReadPacked(const uint8_t* bytes, size_t size) {
  // The cursor type is shared with WritePacked and takes a writable pointer; reading does not
  // write through it. Null bytes give a null end, which is refused.
  ZByteCursor cursor{const_cast<uint8_t*>(bytes), bytes ? bytes + size : nullptr};
  return ReadPacked(&cursor);
}
