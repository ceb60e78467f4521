/*
 * Provides memory DCs for off-screen work, the block transfers between DCs, and bitmap drawing
 * built on both. Rectangles come in with right and bottom inclusive and are converted to the
 * exclusive edges or extents that Win32 expects. ZBitmap drawing goes through a temporary ZMemDC
 * that holds the bitmap just for the blit, while a kept bitmap stays linked to its ZMemDC until
 * replaced or until the DC is destroyed.
 */
#include "graphics/memory_dc.h"

#include "graphics/palette.h"

// ---- ZMemDC -----------------------------------------------------------------------------------

ZMemDC::ZMemDC() { SetKind(kKindCreated); }

// The link is cut as well, since the bitmap is not owned and may live on; its m_keeper would
// otherwise point to a destroyed DC.
ZMemDC::~ZMemDC() {
  Release();
  KeepBitmap(nullptr);
}

bool ZMemDC::ConstructForWindow(ZWin0* window) {
  if (!window) return false;
  ZClientDC client(window);
  if (!client.m_hdc) return false;
  // The client DC is needed only as a model for this call and goes away at the end of the
  // function.
  return ConstructCompatible(&client);
}

bool ZMemDC::ConstructCompatible(ZDC* dc) {
  // The new DC is made before the old one is released, so a failure leaves the old one in place.
  HDC hdc = ::CreateCompatibleDC(dc ? dc->m_hdc : nullptr);
  if (!hdc) return false;
  // A memory DC made again deletes the one it held.
  if (m_hdc) Release();
  AdoptHdc(hdc, nullptr, kKindCreated);
  return true;
}

bool ZMemDC::CreateCompatible(ZDC* dc) {
  // A DC already held is kept as it is, even if it was made compatible with a different one.
  if (!m_hdc) ConstructCompatible(dc);
  return m_hdc != nullptr;
}

void ZMemDC::AfterDeselectAll(int releasing) {
  // On a release there is no point in selecting the bitmap again, as the DC is about to let go of
  // its HDC.
  if (releasing == 0 && m_keptBitmap) SelectObject(m_keptBitmap);
}

void ZMemDC::KeepBitmap(ZGDIOBJ* bitmap) {
  // One keeper per bitmap and one bitmap per keeper, linked both ways (see ZGDIOBJ::m_keeper).
  if (m_keptBitmap) m_keptBitmap->m_keeper = nullptr;
  // Takes the bitmap away from another keeper. If it is already ours, the line above has cleared
  // m_keeper, so this is skipped and the link is simply made again.
  if (bitmap && bitmap->m_keeper) bitmap->m_keeper->m_keptBitmap = nullptr;
  m_keptBitmap = bitmap;
  // Null only drops the link; nothing is selected, so the call also works without an HDC.
  if (!bitmap) return;
  bitmap->m_keeper = this;
  SelectObject(bitmap);
}

// ---- Transfers --------------------------------------------------------------------------------

bool ZDC::InvertRect(int left, int top, int right, int bottom) {
  if (!m_hdc) return false;
  // Win32 leaves out the right and bottom edges: columns 10 to 19 are passed as 10 to 20.
  RECT r{left, top, right + 1, bottom + 1};
  return ::InvertRect(m_hdc, &r) != FALSE;
}

// This DC is the source and `target` receives the pixels at (x, y); in StretchBlitFrom the roles
// are reversed.
bool ZDC::BlitTo(ZDC* target, int x, int y, int left, int top, int right, int bottom, DWORD rop) {
  if (!m_hdc || !target || !target->m_hdc) return false;
  return ::BitBlt(target->m_hdc, x, y, InclusiveExtent(left, right), InclusiveExtent(top, bottom),
                  m_hdc, left, top, rop) != FALSE;
}

bool ZDC::StretchBlitFrom(int left, int top, int right, int bottom, ZDC* source, int sourceLeft,
                          int sourceTop, int sourceRight, int sourceBottom, DWORD rop) {
  if (!m_hdc || !source || !source->m_hdc) return false;
  return ::StretchBlt(m_hdc, left, top, InclusiveExtent(left, right), InclusiveExtent(top, bottom),
                      source->m_hdc, sourceLeft, sourceTop,
                      InclusiveExtent(sourceLeft, sourceRight),
                      InclusiveExtent(sourceTop, sourceBottom), rop) != FALSE;
}

// Returns the area uncovered by the scroll, again with inclusive edges. Scrolling 0,0 to 99,49 up
// by 10 (dy = -10) uncovers 0,40 to 99,49. An empty result, and a failure too, is 0,0,-1,-1, whose
// extent is 0.
RECT ZDC::ScrollRect(int left, int top, int right, int bottom, int dx, int dy) {
  RECT update{0, 0, -1, -1};
  if (!m_hdc) return update;
  RECT r{left, top, right + 1, bottom + 1};
  RECT got{0, 0, 0, 0};
  // The same rectangle limits what is scrolled and clips where it lands, so pixels outside it stay
  // untouched.
  if (!::ScrollDC(m_hdc, dx, dy, &r, &r, nullptr, &got)) return update;
  return RECT{got.left, got.top, got.right - 1, got.bottom - 1};
}

void ZDC::DrawDisabledImage(COLORREF shadow, COLORREF background, COLORREF highlight, int left,
                            int top, int right, int bottom) {
  if (!m_hdc) return;
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  if (w <= 0 || h <= 0) return;
  // Both masks must be taken before the steps below repaint the image they are read from. In maskA
  // the background pixels are 1, in maskB the black ones.
  ZMemDC maskA, maskB;
  ZBitmap bitmapA, bitmapB;
  if (!maskA.CreateCompatible(this) || !maskB.CreateCompatible(this)) return;
  if (!bitmapA.CreateMonochrome(w, h) || !bitmapB.CreateMonochrome(w, h)) return;
  maskA.SelectObject(bitmapA);
  maskB.SelectObject(bitmapB);
  ::PatBlt(maskA.m_hdc, 0, 0, w, h, WHITENESS);
  ::PatBlt(maskB.m_hdc, 0, 0, w, h, WHITENESS);
  // Colour to monochrome: pixels of the DC's background colour become 1.
  ::SetBkColor(m_hdc, background);
  ::BitBlt(maskA.m_hdc, 0, 0, w, h, m_hdc, left, top, SRCCOPY);
  ::SetBkColor(m_hdc, 0);
  ::BitBlt(maskB.m_hdc, 0, 0, w, h, m_hdc, left, top, SRCCOPY);

  struct Step {
    COLORREF colour;
    ZMemDC* mask;
    int dx, dy, w, h;
    DWORD rop;
  };
  // The first operation paints the brush where the mask is 0 and the second where it is 1, leaving
  // the other pixels alone. So the area is first flattened to the background colour, then the
  // black parts appear in the highlight colour one pixel right and down, and last in the shadow
  // colour at their own place. Shadow must come last to lie on top.
  const Step steps[3] = {
      {background, &maskA, 0, 0, w, h, 0x00B8074A},
      {highlight, &maskB, 1, 1, w - 1, h - 1, 0x00E20746},
      {shadow, &maskB, 0, 0, w, h, 0x00E20746},
  };
  for (const Step& s : steps) {
    ZBrush brush(s.colour);
    // The brush is the pattern of the operation. Black text on a white background colour expands
    // mask bits 0 and 1 to all-zero and all-one pixels, which the operations need to select
    // cleanly.
    SelectObject(brush);
    ::SetTextColor(m_hdc, 0);
    ::SetBkColor(m_hdc, 0xFFFFFF);
    // The shifted copy is one pixel smaller to stay inside the area, so it vanishes for an image 1
    // pixel wide or high.
    if (s.w > 0 && s.h > 0)
      ::BitBlt(m_hdc, left + s.dx, top + s.dy, s.w, s.h, s.mask->m_hdc, 0, 0, s.rop);
  }
}

// ---- ZBitmap drawing --------------------------------------------------------------------------

namespace {

// Makes `mem` compatible with `dc`, in its map mode, holding the bitmap; false when the bitmap
// cannot be selected there (another DC holds it), where a blit would copy the empty memory DC.
bool HoldForBlit(ZMemDC* mem, ZBitmap* bitmap, ZDC* dc) {
  if (!mem->CreateCompatible(dc)) return false;
  mem->SelectObject(bitmap);
  if (mem->SlotObject(kSlotBitmap) != bitmap) return false;
  ::SetMapMode(mem->m_hdc, ::GetMapMode(dc->m_hdc));
  return true;
}

}  // namespace

bool ZBitmap::Draw(ZDC* dc, int x, int y, int left, int top, int right, int bottom) {
  if (!m_handle || !dc || !dc->m_hdc) return false;
  ZMemDC mem;
  if (!HoldForBlit(&mem, this, dc)) return false;
  return mem.BlitTo(dc, x, y, left, top, right, bottom, SRCCOPY);
}

// Image and mask are two parts of this one bitmap, drawn over the same spot. SRCERASE leaves mask
// AND NOT destination, then SRCINVERT XORs the image in: where the mask is black the image
// appears, and where mask and image are both white the destination is inverted twice and comes
// back unchanged.
bool ZBitmap::DrawMasked(ZDC* dc, int x, int y, int imageLeft, int imageTop, int imageRight,
                         int imageBottom, int maskLeft, int maskTop, int maskRight,
                         int maskBottom) {
  if (!m_handle || !dc || !dc->m_hdc) return false;
  ZMemDC mem;
  if (!HoldForBlit(&mem, this, dc)) return false;
  const bool a = mem.BlitTo(dc, x, y, maskLeft, maskTop, maskRight, maskBottom, SRCERASE);
  const bool b = mem.BlitTo(dc, x, y, imageLeft, imageTop, imageRight, imageBottom, SRCINVERT);
  return a && b;
}
