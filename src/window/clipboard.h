// The clipboard: an access object over locked global-memory blocks, the private text format
// "ZORVA_CF_ZSTR" that keeps a string with its charsets, copying and pasting text in the private
// format, CF_UNICODETEXT and CF_TEXT, and OLE start-up for drag and drop.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZApp;
class ZWin0;

// One access to the clipboard, opened and closed within one operation.
class ZClipboard {
 public:
  enum : uint8_t { kUnlocked = 0, kLockedForReading = 1, kLockedForWriting = 2 };

  ZClipboard() = default;
  ~ZClipboard() { Close(); }

  // Closes an access still open, then opens the clipboard for the owner. False without an owner.
  bool Open(ZWin0* owner);
  void Close();
  // A shareable block of `size` bytes locked for writing in `format`; null when it cannot be made
  // or the access is not open.
  void* BeginWrite(int32_t size, uint16_t format);
  // Hands the block to the clipboard, which owns it from then on; true when it was accepted.
  bool EndWrite();
  // The clipboard's block of the format, locked for reading (never freed by the access).
  void* BeginRead(uint16_t format);
  void EndRead();
  // Bytes of the block locked for reading (0 without one).
  int32_t ReadSize() const;
  // The string in the private layout (byte length, character count, bytes); false for a string
  // without characters.
  bool WriteZStr(const ZStr& string, uint16_t format);

  HGLOBAL m_block = nullptr;
  uint16_t m_format = 0;
  ZWin0* m_owner = nullptr;  // set while the clipboard is open
  uint8_t m_lock = kUnlocked;

  ZClipboard(const ZClipboard&) = delete;
  ZClipboard& operator=(const ZClipboard&) = delete;

 private:
  // Unlocks the block of the access, frees one never handed over, and forgets it.
  void ReleaseBlock();
};

// Registers "ZORVA_CF_ZSTR" once; true when its number is held.
bool RegisterStringClipboardFormat();
// The private format's number, 0 until registered.
uint16_t GetStringClipboardFormat();
bool ClipboardHasFormat(UINT format);

// A string in the private layout. The block is checked first: a length or count that does not
// fit the block, or bytes that do not make the string they claim to, are refused (false).
bool ReadZStrFromClipboard(ZWin0* owner, ZStr& out, uint16_t format);

// The text in the private format, as CF_UNICODETEXT and as CF_TEXT. False without an owner or
// characters, or when neither text block was taken.
bool CopyTextToClipboard(ZWin0* owner, const ZStr& string);
// Results of PasteTextFromClipboardAs: where the text came from.
enum : int { kPastedNothing = 0, kPastedPrivate = 1, kPastedUnicode = 2, kPastedAnsi = 4 };
// The private format first, then CF_UNICODETEXT, then CF_TEXT as plain bytes of the language.
int PasteTextFromClipboardAs(ZWin0* owner, ZStr& out, int language);
// PasteTextFromClipboardAs in the text language of the ANSI code page; true when text came.
bool PasteTextFromClipboard(ZWin0* owner, ZStr& out);

// Once per run: OLE for drag and drop, the shell allocator and desktop folder, the private
// clipboard format. Always true.
bool StartOle();
// Cleanup hook of StartOle.
void StopOle(ZApp* app);
bool IsOleStarted();
