// libFuzzer target: any bytes as a block another program put on the clipboard, read through the
// public readers. The first byte picks the format: the private "ZORVA_CF_ZSTR" block, CF_TEXT,
// CF_UNICODETEXT, CF_DIB or a DROPFILES block; the rest is the block. Nothing may crash or read
// past the block, and a private string that is accepted must be one the writers could make.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/charset.h"
#include "graphics/dib.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "window/clipboard.h"
#include "window/window_chain.h"

namespace {

class Owner : public ZWin {
 public:
  Owner() {
    SetKind(kKindTopLevel);
    SetLayoutRect(0, 0, 99, 99);
  }
};

Owner& TheOwner() {
  static Owner* owner = [] {
    tavelo::platform::testing::Reset();
    RegisterStringClipboardFormat();
    auto* o = new Owner();
    if (!o->CreateDefault(nullptr, 0)) std::abort();
    return o;
  }();
  return *owner;
}

HGLOBAL BlockOf(const uint8_t* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) std::abort();
  if (size) std::memcpy(GlobalLock(h), data, size);
  GlobalUnlock(h);
  return h;
}

// False when the clipboard refuses the block (an empty one, say): there is nothing to read.
bool Put(Owner& owner, UINT format, const uint8_t* data, size_t size) {
  if (!OpenClipboard(owner.m_hwnd)) std::abort();
  EmptyClipboard();
  HGLOBAL h = BlockOf(data, size);
  bool taken = SetClipboardData(format, h) != nullptr;
  if (!taken) GlobalFree(h);
  CloseClipboard();
  return taken;
}

// An accepted string reads back as itself: the recount of its bytes keeps bytes and count.
void ExpectWellFormed(const ZStr& s) {
  ZStr copy;
  if (s.Length() > 0) copy.AppendBytes(s.Length(), s.Buffer());
  copy.Recount();
  if (copy.Length() != s.Length() || copy.CharCount() != s.CharCount() ||
      (s.Length() > 0 && std::memcmp(copy.Buffer(), s.Buffer(), static_cast<size_t>(s.Length())) != 0))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Owner& owner = TheOwner();
  const uint8_t* block = data + 1;
  const size_t n = size - 1;
  ZStr out;
  switch (data[0] % 5) {
    case 0: {
      const auto format = static_cast<uint16_t>(GetStringClipboardFormat());
      if (!Put(owner, format, block, n)) break;
      if (ReadZStrFromClipboard(&owner, out, format)) ExpectWellFormed(out);
      if (PasteTextFromClipboardAs(&owner, out, kLangAnsi) == kPastedPrivate) ExpectWellFormed(out);
      break;
    }
    case 1:
      if (!Put(owner, CF_TEXT, block, n)) break;
      for (int language : {kLangAnsi, kLangJapanese, kLangKorean, kLangSimplifiedChinese, kLangTraditionalChinese})
        PasteTextFromClipboardAs(&owner, out, language);
      break;
    case 2:
      if (!Put(owner, CF_UNICODETEXT, block, n)) break;
      PasteTextFromClipboard(&owner, out);
      StrToUtf8(out);
      break;
    case 3: {
      if (!Put(owner, CF_DIB, block, n)) break;
      ZClipboard access;
      if (!access.Open(&owner)) std::abort();
      if (const auto* p = static_cast<const uint8_t*>(access.BeginRead(CF_DIB))) {
        ZDIB dib;
        if (dib.ReadPacked(p, static_cast<size_t>(access.ReadSize()))) {
          dib.GetColor(0, 0);
          dib.GetColor(dib.m_width - 1, dib.m_height - 1);
        }
      }
      break;
    }
    default: {
      HGLOBAL h = BlockOf(block, n);
      auto drop = reinterpret_cast<HDROP>(h);
      UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count && i < 64; ++i) {
        WCHAR wide[MAX_PATH];
        char narrow[MAX_PATH];
        UINT len = DragQueryFileW(drop, i, nullptr, 0);
        if (DragQueryFileW(drop, i, wide, MAX_PATH) > len) std::abort();
        DragQueryFileA(drop, i, narrow, MAX_PATH);
      }
      DragQueryFileW(drop, count, nullptr, 0);
      POINT point;
      DragQueryPoint(drop, &point);
      DragFinish(drop);
      break;
    }
  }
  return 0;
}
