// The clipboard. Blocks set by the program are kept as the HGLOBALs it handed over (the
// clipboard owns them until it is emptied) and published to the display's clipboard when it is
// closed; what another program put there is read from the display into new blocks. Text is
// converted between CF_UNICODETEXT and CF_TEXT/CF_OEMTEXT on request, as Windows does.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/core.h"

namespace tavelo::platform::user {

namespace {
// Keeps one shared clipboard state behind the Win32 clipboard calls and trades it with the
// display's clipboard. OpenClipboard reads in the display's contents when they are not ours,
// EmptyClipboard must run before SetClipboardData is accepted, and CloseClipboard drops converted
// blocks and publishes the rest if something changed. GetClipboardData looks for a stored entry
// first and otherwise converts text and stores the result as a synthesized entry. That flag keeps
// conversions out of what is published or listed as stored content, while registered names let
// private formats match across programs that number them differently.
struct Entry {
  UINT format;
  HGLOBAL block;
  bool synthesized;
};

// The opener is the window of the current open/close pair; the owner is the one that last emptied
// the clipboard and stays on after closing. SetClipboardData is gated by emptied_by_opener, and
// changed decides whether closing publishes. Registered formats count up from 0xC000.
struct Clipboard {
  bool open = false;
  HWND opener = nullptr;
  HWND owner = nullptr;
  bool emptied_by_opener = false;
  bool changed = false;
  std::vector<Entry> entries;
  std::vector<std::pair<std::string, UINT>> names;  // registered formats
  UINT next_format = 0xC000;
};

Clipboard& C() {
  // Allocated once and never deleted, so no destructor runs at exit and late callers still find a
  // live object.
  static auto* c = new Clipboard();
  return *c;
}

// Folds ASCII letters only; the bytes of a multi-byte UTF-8 character pass through unchanged.
// Format names are compared in this form, which makes them case-insensitive.
std::string Upper(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  return s;
}

// An empty result means the format is not a registered one; Publish then sends an empty name, and
// on the reading side an empty name means that the number itself counts.
std::string NameOf(UINT format) {
  for (auto& [n, f] : C().names)
    if (f == format) return n;
  return std::string();
}

// The number of a format the program registered, 0 for any other name: another program's
// private formats are neither read nor registered here (it could fill the table with them).
UINT KnownFormat(const std::string& name) {
  const std::string key = Upper(name);
  for (auto& [n, f] : C().names)
    if (Upper(n) == key) return f;
  return 0;
}

std::vector<std::string> KnownNames() {
  std::vector<std::string> names;
  for (auto& [n, f] : C().names) names.push_back(n);
  return names;
}

// Frees converted blocks as well as stored ones, so every handle GetClipboardData has returned is
// dead afterwards.
void FreeAll() {
  for (Entry& e : C().entries) GlobalFree(e.block);
  C().entries.clear();
}

// The pointer leads into the entry vector and is good only until an entry is added or erased.
// Synthesized entries are found too.
Entry* Find(UINT format) {
  for (Entry& e : C().entries)
    if (e.format == format) return &e;
  return nullptr;
}

std::vector<uint8_t> BytesOf(HGLOBAL h) {
  std::vector<uint8_t> out;
  // The length is that of the whole block, so bytes after a text terminator are included; a block
  // that is empty or cannot be locked gives an empty vector.
  SIZE_T n = GlobalSize(h);
  void* p = GlobalLock(h);
  if (p && n) out.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
  if (p) GlobalUnlock(h);
  return out;
}

HGLOBAL BlockOf(const void* data, size_t n) {
  // At least one byte is requested, because a movable block of size zero is created discarded and
  // has no memory to lock.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  if (p && n) std::memcpy(p, data, n);
  GlobalUnlock(h);
  return h;
}

// Reads the display's clipboard when someone else changed it.
void LoadFromDisplay() {
  Clipboard& c = C();
  // While the clipboard is ours the entries are already the truth, and reading them back would
  // replace the program's own blocks.
  if (Display().ClipboardIsOurs()) return;
  FreeAll();
  for (const display::ClipboardItem& item : Display().ReadClipboard(KnownNames())) {
    UINT format = item.format;
    // A named format's number belongs to the program that wrote it, so the name is mapped to the
    // number registered here.
    if (!item.name.empty()) format = KnownFormat(item.name);
    if (!format) continue;
    std::vector<uint8_t> bytes = item.bytes;
    // Text from another program always ends in a terminator here, so that no reader runs past
    // the block looking for one.
    if (format == CF_UNICODETEXT) {
      // An odd last byte is cut off, then a zero unit is added unless one is already there: 5
      // bytes become 4, and 6 if the second unit is not zero. Empty data becomes a lone
      // terminator.
      bytes.resize(bytes.size() & ~static_cast<size_t>(1));
      if (bytes.size() < 2 || bytes[bytes.size() - 1] || bytes[bytes.size() - 2]) bytes.insert(bytes.end(), {0, 0});
    } else if (format == CF_TEXT || format == CF_OEMTEXT) {
      if (bytes.empty() || bytes.back()) bytes.push_back(0);
    }
    if (HGLOBAL h = BlockOf(bytes.data(), bytes.size())) c.entries.push_back(Entry{format, h, false});
  }
}

void Publish() {
  Clipboard& c = C();
  std::vector<display::ClipboardItem> items;
  for (const Entry& e : c.entries) {
    if (e.synthesized || !e.block) continue;
    items.push_back(display::ClipboardItem{e.format, NameOf(e.format), BytesOf(e.block)});
  }
  // Runs with an empty list too, so that emptying the clipboard without setting anything also
  // reaches the display.
  Display().PublishClipboard(items);
}

// A text format made from another one; the source stops at its first terminator and never runs
// past its block.
HGLOBAL Convert(UINT want) {
  if (want == CF_UNICODETEXT) {
    Entry* src = Find(CF_TEXT);
    if (!src) src = Find(CF_OEMTEXT);
    if (!src || !src->block) return nullptr;
    std::vector<uint8_t> bytes = BytesOf(src->block);
    // Without a terminator the search stops at the end of the block, and the whole block counts as
    // text.
    size_t len = std::find(bytes.begin(), bytes.end(), 0) - bytes.begin();
    std::u16string wide(len + 1, u'\0');
    // A zero length is kept away from MultiByteToWideChar, which treats it as an error. One unit
    // per byte is room enough: "abc" plus its terminator has len 3 and ends as 4 units, 8 bytes.
    int n = len ? MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(len),
                                      reinterpret_cast<LPWSTR>(wide.data()), static_cast<int>(len))
                : 0;
    if (n < 0) n = 0;
    wide.resize(static_cast<size_t>(n));
    wide.push_back(u'\0');
    return BlockOf(wide.data(), wide.size() * sizeof(char16_t));
  }
  if (want == CF_TEXT || want == CF_OEMTEXT) {
    Entry* src = Find(CF_UNICODETEXT);
    if (!src) src = Find(want == CF_TEXT ? CF_OEMTEXT : CF_TEXT);
    if (!src || !src->block) return nullptr;
    std::vector<uint8_t> bytes = BytesOf(src->block);
    // With no Unicode source, CF_TEXT and CF_OEMTEXT stand in for each other byte for byte, cut at
    // the terminator.
    if (src->format != CF_UNICODETEXT) {
      size_t len = std::find(bytes.begin(), bytes.end(), 0) - bytes.begin();
      bytes.resize(len);
      bytes.push_back(0);
      return BlockOf(bytes.data(), bytes.size());
    }
    size_t units = bytes.size() / 2;
    std::u16string wide(units, u'\0');
    std::memcpy(wide.data(), bytes.data(), units * 2);
    wide.resize(std::find(wide.begin(), wide.end(), u'\0') - wide.begin());
    // The first call only measures. The length is passed explicitly, so the count leaves out the
    // terminator, which is added by hand below.
    int need = wide.empty() ? 0
                            : WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()),
                                                  static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(need > 0 ? need : 0), '\0');
    if (need > 0)
      WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()), static_cast<int>(wide.size()),
                          narrow.data(), need, nullptr, nullptr);
    narrow.push_back('\0');
    return BlockOf(narrow.data(), narrow.size());
  }
  return nullptr;
}

// Must stay in step with the sources Convert looks for, as GetClipboardData and
// EnumClipboardFormats rely on its answer.
bool Convertible(UINT format) {
  if (format == CF_UNICODETEXT) return Find(CF_TEXT) || Find(CF_OEMTEXT);
  if (format == CF_TEXT || format == CF_OEMTEXT)
    return Find(CF_UNICODETEXT) || Find(CF_TEXT) || Find(CF_OEMTEXT);
  return false;
}
}  // namespace

void ResetClipboard() {
  FreeAll();
  Clipboard& c = C();
  c.open = false;
  c.opener = c.owner = nullptr;
  c.names.clear();
  // Numbering starts over, so format numbers handed out earlier no longer mean anything.
  c.next_format = 0xC000;
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

UINT WINAPI RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name) return 0;
  Clipboard& c = C();
  std::string key = Upper(name);
  for (auto& [n, f] : c.names)
    if (Upper(n) == key) return f;
  // The counter is wider than 16 bits, so it can stand at 0x10000 to mark the range as used up
  // instead of wrapping.
  if (c.next_format > 0xFFFF) return 0;
  c.names.emplace_back(name, c.next_format);
  return c.next_format++;
}

UINT WINAPI RegisterClipboardFormatW(LPCWSTR name) {
  if (!name) return 0;
  // The name goes through UTF-8 into the same table as the A call, so both give one number for one
  // name. An empty name measures as 0 and is refused.
  std::u16string wide(reinterpret_cast<const char16_t*>(name));
  int need = WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (need <= 0) return 0;
  std::string utf8(static_cast<size_t>(need), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(wide.size()), utf8.data(), need, nullptr, nullptr);
  return RegisterClipboardFormatA(utf8.c_str());
}

BOOL WINAPI OpenClipboard(HWND owner) {
  Clipboard& c = C();
  if (c.open) return FailWith(ERROR_ACCESS_DENIED, FALSE);  // another window has it open
  // Checked before any state changes, so a failed open leaves the clipboard closed. A null window
  // is accepted.
  if (owner && !WindowOrError(owner)) return FALSE;
  c.open = true;
  c.opener = owner;
  c.emptied_by_opener = false;
  c.changed = false;
  LoadFromDisplay();
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  Clipboard& c = C();
  if (!c.open) return FailWith(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
  // Blocks made for a conversion live until the clipboard is closed.
  for (auto it = c.entries.begin(); it != c.entries.end();) {
    if (it->synthesized) {
      // A handle got from a text conversion is therefore valid only until this point, whereas
      // stored blocks survive closing.
      GlobalFree(it->block);
      it = c.entries.erase(it);
    } else {
      ++it;
    }
  }
  if (c.changed) Publish();
  c.open = false;
  c.opener = nullptr;
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  Clipboard& c = C();
  if (!c.open) return FailWith(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
  // The old owner is told while its blocks still exist. An opener that already owns the clipboard
  // gets no message.
  if (c.owner && c.owner != c.opener)
    if (Window* w = FromHandle(c.owner)) Send(w, WM_DESTROYCLIPBOARD, 0, 0);
  FreeAll();
  c.owner = c.opener;
  c.emptied_by_opener = true;
  c.changed = true;
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = C();
  if (!c.open || !c.emptied_by_opener) return FailWith(ERROR_CLIPBOARD_NOT_OPEN, HANDLE{nullptr});
  if (format == 0) return FailWith(ERROR_INVALID_PARAMETER, HANDLE{nullptr});
  if (!data) return nullptr;  // delayed rendering is not offered
  // Refusals return before the block is stored, so the caller still owns it; once stored it
  // belongs to the clipboard.
  if (GlobalSize(data) == 0) return nullptr;
  if (Entry* e = Find(format)) {
    // Setting the same handle again must not free the block that is being kept.
    if (e->block != data) GlobalFree(e->block);
    e->block = data;
    e->synthesized = false;
  } else {
    c.entries.push_back(Entry{format, data, false});
  }
  c.changed = true;
  return data;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  Clipboard& c = C();
  if (!c.open) return FailWith(ERROR_CLIPBOARD_NOT_OPEN, HANDLE{nullptr});
  if (Entry* e = Find(format)) return e->block;
  if (!Convertible(format)) return nullptr;
  HGLOBAL h = Convert(format);
  // Storing the result makes a second request return the same handle, and gives CloseClipboard the
  // block to free.
  if (h) c.entries.push_back(Entry{format, h, true});
  return h;
}

// What the clipboard offers while it is closed: ours from the blocks, another program's from
// the display's list alone (no data is transferred for a question).
static std::vector<UINT> OfferedFormats() {
  std::vector<UINT> list;
  if (C().open || Display().ClipboardIsOurs()) {
    for (const Entry& e : C().entries)
      if (!e.synthesized) list.push_back(e.format);
    return list;
  }
  for (const tavelo::platform::display::ClipboardItem& item : Display().ClipboardFormats()) {
    // Uses the same name mapping as LoadFromDisplay, so a format offered here is one that opening
    // would accept.
    UINT f = item.name.empty() ? item.format : KnownFormat(item.name);
    if (f) list.push_back(f);
  }
  return list;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  std::vector<UINT> list = OfferedFormats();
  auto has = [&](UINT f) { return std::find(list.begin(), list.end(), f) != list.end(); };
  if (has(format)) return TRUE;
  if (format == CF_UNICODETEXT) return has(CF_TEXT) || has(CF_OEMTEXT);
  if (format == CF_TEXT || format == CF_OEMTEXT) return has(CF_UNICODETEXT) || has(CF_TEXT) || has(CF_OEMTEXT);
  return FALSE;
}

UINT WINAPI EnumClipboardFormats(UINT format) {
  Clipboard& c = C();
  if (!c.open) return 0;
  // The list is rebuilt on each call, stored formats first and then the convertible ones. Leaving
  // synthesized entries out of the first part keeps the order steady when the caller fetches
  // converted text in mid-walk. With only CF_UNICODETEXT stored, the walk gives CF_UNICODETEXT,
  // CF_TEXT, CF_OEMTEXT and then 0.
  std::vector<UINT> list;
  for (const Entry& e : c.entries)
    if (!e.synthesized) list.push_back(e.format);
  for (UINT extra : {static_cast<UINT>(CF_UNICODETEXT), static_cast<UINT>(CF_TEXT), static_cast<UINT>(CF_OEMTEXT)})
    if (std::find(list.begin(), list.end(), extra) == list.end() && Convertible(extra)) list.push_back(extra);
  if (format == 0) return list.empty() ? 0 : list.front();
  auto it = std::find(list.begin(), list.end(), format);
  if (it == list.end() || it + 1 == list.end()) return 0;
  return *(it + 1);
}

int WINAPI CountClipboardFormats() { return static_cast<int>(OfferedFormats().size()); }

HWND WINAPI GetClipboardOwner() { return C().owner; }
