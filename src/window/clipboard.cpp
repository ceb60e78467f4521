// The clipboard access and text in three formats.
#include "window/clipboard.h"

#include <cstring>

#include "foundation/byte_buffer.h"
#include "foundation/charset.h"
#include "graphics/cleanup_chain.h"
#include "window/window_chain.h"

namespace {

// 0 until registration succeeds; copy and paste skip the private format while it is 0.
uint16_t g_stringFormat = 0;

// A private block holds the byte length at offset 0, the character count at offset 4, both
// little-endian, and the string bytes from offset 8. Five one-byte characters make a block of 13
// bytes.
constexpr int32_t kZStrHeader = 8;

// The bytes are joined unsigned, so a high top byte is not shifted into a sign bit. FF FF FF FF
// reads as -1, which the reader's range check refuses.
int32_t ReadLe32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void WriteLe32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

// Copies a block whole into a new one of the access (false when it could not be made).
bool WriteBlock(ZClipboard& access, uint16_t format, const void* bytes, int32_t size) {
  auto* p = static_cast<uint8_t*>(access.BeginWrite(size, format));
  if (!p) return false;
  std::memcpy(p, bytes, static_cast<size_t>(size));
  return access.EndWrite();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ZClipboard

bool ZClipboard::Open(ZWin0* owner) {
  // Lets one object be opened repeatedly. m_owner is set only while this object holds the
  // clipboard open, and the other methods rely on that.
  Close();
  if (!owner || !owner->m_hwnd) return false;
  if (!OpenClipboard(owner->m_hwnd)) return false;
  m_owner = owner;
  return true;
}

// Ownership depends on the lock state: a block being read belongs to the clipboard and is only
// unlocked, while an unfinished written block is freed as well. The state must therefore be reset
// last.
void ZClipboard::ReleaseBlock() {
  if (m_block && m_lock != kUnlocked) GlobalUnlock(m_block);
  // A block still locked for writing was never handed over: it is ours to free.
  if (m_block && m_lock == kLockedForWriting) GlobalFree(m_block);
  m_block = nullptr;
  m_lock = kUnlocked;
}

// The block goes first, since a handle from GetClipboardData must not be used once the clipboard
// is closed. Without an owner CloseClipboard is skipped, so a repeated Close does no harm.
void ZClipboard::Close() {
  ReleaseBlock();
  if (m_owner) CloseClipboard();
  m_format = 0;
  m_owner = nullptr;
}

// The caller fills the returned memory and then calls EndWrite. Starting another read or write
// before that discards the unfinished block.
void* ZClipboard::BeginWrite(int32_t size, uint16_t format) {
  if (!m_owner || size <= 0) return nullptr;
  ReleaseBlock();
  // SetClipboardData requires movable memory.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<SIZE_T>(size));
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  m_block = block;
  m_lock = kLockedForWriting;
  m_format = format;
  return p;
}

bool ZClipboard::EndWrite() {
  if (!m_block || m_lock != kLockedForWriting) return false;
  HGLOBAL block = m_block;
  GlobalUnlock(block);
  // The fields are cleared before the handover, so a later ReleaseBlock cannot free memory that
  // the system owns after a successful SetClipboardData.
  m_block = nullptr;
  m_lock = kUnlocked;
  if (SetClipboardData(m_format, block)) return true;
  GlobalFree(block);  // refused: still ours
  return false;
}

// The pointer is valid only until EndRead, Close or the next BeginRead or BeginWrite, so callers
// copy the data out before any of these.
void* ZClipboard::BeginRead(uint16_t format) {
  if (!m_owner) return nullptr;
  ReleaseBlock();
  HGLOBAL block = GetClipboardData(format);
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) return nullptr;
  m_block = block;
  m_lock = kLockedForReading;
  m_format = format;
  return p;
}

void ZClipboard::EndRead() {
  if (m_block && m_lock == kLockedForReading) {
    GlobalUnlock(m_block);
    m_block = nullptr;
    m_lock = kUnlocked;
  }
}

// GlobalSize may report more than was asked for at allocation. The result is an upper bound for
// reading, not the length of the content.
int32_t ZClipboard::ReadSize() const {
  if (!m_block || m_lock != kLockedForReading) return 0;
  const SIZE_T size = GlobalSize(m_block);
  return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);
}

bool ZClipboard::WriteZStr(const ZStr& string, uint16_t format) {
  // ReadZStrFromClipboard refuses a count of 0, so an empty string is not written at all.
  if (string.CharCount() <= 0) return false;
  const int32_t n = string.Length();
  auto* p = static_cast<uint8_t*>(BeginWrite(n + kZStrHeader, format));
  if (!p) return false;
  WriteLe32(p, n);
  WriteLe32(p + 4, string.CharCount());
  std::memcpy(p + kZStrHeader, string.Buffer(), static_cast<size_t>(n));
  return EndWrite();
}

// ---------------------------------------------------------------------------------------------
// Formats

bool RegisterStringClipboardFormat() {
  // Windows gives the same id for the same name throughout a session, so separate processes agree
  // on the format. After a failure the id stays 0 and the next call tries again.
  if (!g_stringFormat) g_stringFormat = static_cast<uint16_t>(RegisterClipboardFormatA("ZORVA_CF_ZSTR"));
  return g_stringFormat != 0;
}

uint16_t GetStringClipboardFormat() { return g_stringFormat; }

bool ClipboardHasFormat(UINT format) { return format && IsClipboardFormatAvailable(format); }

bool ReadZStrFromClipboard(ZWin0* owner, ZStr& out, uint16_t format) {
  if (!ClipboardHasFormat(format)) return false;
  ZClipboard access;
  if (!access.Open(owner)) return false;
  const auto* p = static_cast<const uint8_t*>(access.BeginRead(format));
  const int32_t size = access.ReadSize();
  if (!p || size < kZStrHeader) return false;
  const int32_t n = ReadLe32(p);
  const int32_t count = ReadLe32(p + 4);
  // The header must describe the block it heads: another program may have put anything here.
  if (n <= 0 || n > size - kZStrHeader || count <= 0 || count > n) return false;
  ZStr text;
  if (text.Reserve(n, false) < n || !text.Buffer()) return false;
  std::memcpy(text.Buffer(), p + kZStrHeader, static_cast<size_t>(n));
  // Recount works on the string's own length, so the length has to be set before the check below.
  text.SetLength(n);
  // The bytes must make the very string the header claims: no cut escape or unit, no zero, the
  // same character count.
  if (text.Recount() != count || text.Length() != n) return false;
  access.Close();
  // The caller's string is first touched here; every earlier failure leaves it as it was.
  out = std::move(text);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Copy and paste

bool CopyTextToClipboard(ZWin0* owner, const ZStr& string) {
  if (!owner || string.CharCount() <= 0) return false;
  ZClipboard access;
  if (!access.Open(owner)) return false;
  // Must come before the first write: it removes the old contents and makes the owner window the
  // clipboard owner. The formats then follow from richest to plainest, the order in which other
  // programs find them listed.
  EmptyClipboard();
  if (g_stringFormat) access.WriteZStr(string, g_stringFormat);

  ZUnicode wide;
  wide.AssignStr(string);
  const int32_t units = wide.Units();
  // The 2 extra bytes carry the terminating zero unit: 3 units make 8 bytes.
  const bool unicode = WriteBlock(access, CF_UNICODETEXT, wide.WideText(), units * 2 + 2);

  // Sized from the converted bytes: a line break is one character but CR LF.
  ZMem bytes;
  bytes.AssignPlainBytes(string);
  bool ansi = false;
  // The byte for the terminator also keeps the size above 0, which BeginWrite would refuse.
  if (auto* p = static_cast<uint8_t*>(access.BeginWrite(bytes.Length() + 1, CF_TEXT))) {
    if (bytes.Length() > 0) std::memcpy(p, bytes.Buffer(), static_cast<size_t>(bytes.Length()));
    p[bytes.Length()] = 0;
    ansi = access.EndWrite();
  }
  access.Close();
  // The private format does not count: success means that at least one format other programs can
  // read was placed.
  return unicode || ansi;
}

// Takes the richest format present and answers which one it was. Only a bad private block falls
// through to the next format; if Unicode text is offered but cannot be read, CF_TEXT is not tried.
// An empty text still counts as pasted.
int PasteTextFromClipboardAs(ZWin0* owner, ZStr& out, int language) {
  out.Clear();
  if (g_stringFormat && ClipboardHasFormat(g_stringFormat)) {
    if (ReadZStrFromClipboard(owner, out, g_stringFormat)) return kPastedPrivate;
    // A private block that does not hold what it claims is passed over for the plain texts.
    out.Clear();
  }
  ZClipboard access;
  if (ClipboardHasFormat(CF_UNICODETEXT)) {
    if (!access.Open(owner)) return kPastedNothing;
    const auto* p = static_cast<const WCHAR*>(access.BeginRead(CF_UNICODETEXT));
    if (!p) return kPastedNothing;
    // Only up to the terminator, and never past the block.
    const int32_t room = access.ReadSize() / 2;
    // Halving the size drops an odd last byte: 7 bytes leave room for 3 units.
    int32_t units = 0;
    while (units < room && p[units] != 0) ++units;
    AssignWideTextN(p, units, out, GetAnsiCharset());
    return kPastedUnicode;
  }
  if (ClipboardHasFormat(CF_TEXT)) {
    if (!access.Open(owner)) return kPastedNothing;
    const auto* p = static_cast<const uint8_t*>(access.BeginRead(CF_TEXT));
    if (!p) return kPastedNothing;
    const int32_t room = access.ReadSize();
    int32_t n = 0;
    while (n < room && p[n] != 0) ++n;
    // The language matters only here, where the bytes do not tell their own charset.
    PutLanguageBytes(out, p, n, language);
    return kPastedAnsi;
  }
  return kPastedNothing;
}

bool PasteTextFromClipboard(ZWin0* owner, ZStr& out) {
  return PasteTextFromClipboardAs(owner, out, GetTextLanguage()) != kPastedNothing;
}

// ---------------------------------------------------------------------------------------------
// OLE start-up

namespace {
bool g_oleStarted = false;
IMalloc* g_shellMalloc = nullptr;
IShellFolder* g_desktopFolder = nullptr;
ZCleanupHook g_oleSavedHead = nullptr;
bool g_oleHookInstalled = false;
}  // namespace

// Answers true even when OleInitialize fails; IsOleStarted tells the difference. A later call then
// tries again but keeps a desktop folder it already has.
bool StartOle() {
  if (g_oleStarted) return true;
  bool initialisedHere = false;
  // S_FALSE (OLE already running on this thread) also owes an OleUninitialize: both count.
  if (SUCCEEDED(OleInitialize(nullptr))) {
    if (CoGetMalloc(1, &g_shellMalloc) != S_OK) g_shellMalloc = nullptr;
    g_oleStarted = true;
    initialisedHere = true;
  }
  if (!g_desktopFolder && SHGetDesktopFolder(&g_desktopFolder) != S_OK) g_desktopFolder = nullptr;
  RegisterStringClipboardFormat();
  if (initialisedHere && !g_oleHookInstalled) {
    // StopOle becomes the head of the cleanup chain and has to call the saved head itself, or the
    // earlier hooks would be lost.
    g_oleSavedHead = InstallCleanupHook(&StopOle);
    g_oleHookInstalled = true;
  }
  return true;
}

void StopOle(ZApp* app) {
  if (g_oleHookInstalled) {
    // The earlier hooks run while OLE is still up. The COM interfaces are likewise released before
    // OleUninitialize, since they must not be used after it.
    if (g_oleSavedHead) g_oleSavedHead(app);
    if (g_shellMalloc) g_shellMalloc->Release();
    g_shellMalloc = nullptr;
    if (g_desktopFolder) g_desktopFolder->Release();
    g_desktopFolder = nullptr;
    if (g_oleStarted) OleUninitialize();
    g_oleStarted = false;
  }
  // With the flags cleared a second call does nothing, and StartOle can start OLE and install the
  // hook anew.
  g_oleHookInstalled = false;
  g_oleSavedHead = nullptr;
}

bool IsOleStarted() { return g_oleStarted; }
