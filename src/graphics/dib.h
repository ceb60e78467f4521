// ZDIB, the pixel store of the library: a device-independent bitmap of 1, 4, 8, 16, 24 or 32
// bits per pixel whose pixels are read and written directly, held in one heap block (header,
// palette, pixels) or in a DIB section so that it can also be selected into a memory DC. Rows
// are bottom-up and padded to 4 bytes; 24 and 32 bpp values are COLORREF at the interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/geometry.h"
#include "graphics/gdi_objects.h"
#include "platform/win32.h"

class ZDC;

// A moving cursor over a byte run for the packed form. `end` bounds reading (null: unbounded
// for writing).
struct ZByteCursor {
  uint8_t* at = nullptr;
  const uint8_t* end = nullptr;
};

class ZDIB : public ZGDIOBJ {
 public:
  enum : uint16_t {
    kFlagMonochrome = 0x0001,
    kFlagSection = 0x0002,
    kFlagClear = 0x0004,
  };

  explicit ZDIB(bool section = false);
  ~ZDIB() override;
  // Deselects and deletes the section, frees the block and zeroes the geometry.
  void Release() override;
  // Frees the block and zeroes the geometry, leaving any section handle alone.
  void FreeStorage();

  // Image size in bytes and the row stride (a depth outside the six counts as 1 bit).
  int ComputeImageSize(int* stride) const;
  // Bits outside {1, 4, 8, 16, 24, 32} become 24; header, default palette and (without the
  // section flag) the zeroed pixels in one block.
  bool AllocStorage(int bits, int width, int height);
  bool CreateOnDC(ZDC* dc, int bits, int width, int height);
  // CreateOnDC with a temporary DC of the screen.
  bool Create(int bits, int width, int height);
  // CreateDIBSection from the stored header and palette; a failure is reported (zdib, 458,
  // 0x2003).
  bool CreateSection(ZDC* dc);
  bool CopyFrom(const ZDIB& source);

  // Argument order (y, value, x). Positions outside the image are ignored.
  void SetPixel(int y, uint32_t value, int x);
  // The same, false without pixels.
  bool PutPixel(int y, uint32_t value, int x);
  // Clamped into the image; 0 without pixels. A palette index, a 16-bit value or a COLORREF.
  uint32_t GetPixel(int x, int y) const;
  int GetBit1(int x, int y) const;
  void SetBit1(int x, int y, int value);
  COLORREF GetPixel24(int x, int y) const;
  void SetPixel24(int x, int y, COLORREF colour);
  // GetPixel with the palette looked up for 1, 4 and 8 bpp.
  COLORREF GetColor(int x, int y) const;
  // The palette entry as COLORREF; an index outside the palette returns the index itself.
  uint32_t PaletteColor(uint32_t index) const;
  void Fill(uint32_t value);

  void DrawRegion(ZDC* dc, int x, int y, int left, int top, int right, int bottom);
  void Draw(ZDC* dc, int x, int y);
  void StretchDraw(ZDC* dc, int left, int top, int right, int bottom, int sourceLeft,
                   int sourceTop, int sourceRight, int sourceBottom);
  void DrawRegion(ZDC* dc, int x, int y, const ZRect& s) { DrawRegion(dc, x, y, s.left, s.top, s.right, s.bottom); }
  void StretchDraw(ZDC* dc, const ZRect& d, const ZRect& s) {
    StretchDraw(dc, d.left, d.top, d.right, d.bottom, s.left, s.top, s.right, s.bottom);
  }
  void CopyRegionTo(ZDIB* target, int x, int y, const ZRect& s) const {
    CopyRegionTo(target, x, y, s.left, s.top, s.right, s.bottom);
  }
  void CropTo(ZDIB* target, const ZRect& s) const { CropTo(target, s.left, s.top, s.right, s.bottom); }
  void CopyRegionTo(ZDIB* target, int x, int y, int left, int top, int right, int bottom) const;
  void CropTo(ZDIB* target, int left, int top, int right, int bottom) const;

  // Header, palette and pixels; returns the bytes written.
  int WritePacked(ZByteCursor* cursor) const;
  // The packed size WritePacked produces.
  int PackedSize() const;
  // Reads a packed DIB into a DIB section. Refuses (false, the bitmap left empty) a header
  // whose size is below 40, whose planes are not 1, whose depth is not one of the six, whose
  // compression is not BI_RGB, whose width or height is not positive, or whose header, palette
  // and pixels do not fit in the bytes between the cursor and its end. The colour table has
  // biClrUsed entries when that is set (at most what the depth indexes).
  bool ReadPacked(ZByteCursor* cursor);
  // Convenience over a byte run of `size` bytes.
  bool ReadPacked(const uint8_t* bytes, size_t size);

  bool HasPixels() const { return m_pixels != nullptr; }
  BITMAPINFOHEADER* Header() const { return reinterpret_cast<BITMAPINFOHEADER*>(m_block); }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(m_block); }
  // Start of stored row y of the image (row height-1-y in memory).
  uint8_t* Row(int y) const { return m_pixels + static_cast<ptrdiff_t>(m_height - 1 - y) * m_stride; }

  uint8_t* m_block = nullptr;
  uint8_t* m_pixels = nullptr;
  RGBQUAD* m_palette = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_blockSize = 0;
  int m_bits = 0;
  int m_paletteCount = 0;
  int m_stride = 0;
  uint16_t m_dibFlags = 0;
};

// The default palette colours of a new storage: 2, 16 or 256 entries.
void FillDefaultPalette(RGBQUAD* palette, int count);
