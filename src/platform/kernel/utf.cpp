/*
 * Converts between UTF-8 and UTF-16 in a text form and a path form, and copies results into caller
 * buffers. Both forms run through ToUtf16 and ToUtf8, which work one code point at a time; only
 * the treatment of invalid input differs. Text conversion replaces what is malformed, while path
 * conversion carries invalid bytes through UTF-16 and back unchanged. PathFromWide also turns
 * backslashes into slashes. The functions keep no state between calls.
 */
#include "platform/kernel/utf.h"

#include <cstring>

namespace tavelo::platform {
namespace {

// Decodes one UTF-8 sequence at text[i]; returns the code point or -1 for an invalid sequence,
// advancing i past the maximal invalid prefix (one byte at least) as the Unicode standard
// recommends for replacement.
long DecodeUtf8(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int need;
  long cp;
  // Bounds for the next continuation byte. Only the second byte of a sequence may have narrower
  // ones, which rule out overlong forms, surrogates and values above U+10FFFF; the loop then
  // resets them. In E0 80 the 80 lies below A0, so only E0 is consumed and 80 is judged on its
  // own.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    ++i;
    return -1;
  }
  size_t k = i + 1;
  for (int n = 0; n < need; ++n, ++k) {
    if (k >= text.size()) {
      i = k;
      return -1;
    }
    unsigned char b = byte(k);
    if (b < lo || b > hi) {
      // The offending byte is not consumed, since it may start a valid sequence.
      i = k;
      return -1;
    }
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  i = k;
  return cp;
}

void AppendUtf16(std::u16string& out, long cp) {
  if (cp >= 0x10000) {
    // Each half carries 10 bits: U+1F600 leaves F600, which splits into D83D and DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Shared by text and path conversion; `raw_bytes` selects the path form, where invalid bytes
// become U+DC80+byte and those surrogates turn back into the bytes.
std::u16string ToUtf16(std::string_view text, bool raw_bytes, bool* valid) {
  std::u16string out;
  out.reserve(text.size());
  bool ok = true;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    long cp = DecodeUtf8(text, i);
    if (cp >= 0) {
      AppendUtf16(out, cp);
      continue;
    }
    ok = false;
    if (raw_bytes) {
      // The bytes of an invalid prefix are all 0x80 or above, so they land in U+DC80..U+DCFF: FF
      // becomes U+DCFF.
      for (size_t k = start; k < i; ++k)
        out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(text[k])));
    } else {
      out.push_back(u'\uFFFD');
    }
  }
  if (valid) *valid = ok;
  return out;
}

std::string ToUtf8(std::u16string_view text, bool raw_bytes, bool* valid) {
  std::string out;
  out.reserve(text.size());
  bool ok = true;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned long u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      // The low half was consumed together with the high one.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      ok = false;
      // Surrogates outside the byte range become U+FFFD even in a path.
      if (raw_bytes && u >= 0xDC80 && u <= 0xDCFF)
        out.push_back(static_cast<char>(u - 0xDC00));
      else
        AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  if (valid) *valid = ok;
  return out;
}

}  // namespace

size_t WideLength(const WCHAR* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

std::u16string Utf8ToUtf16(std::string_view utf8, bool* valid) { return ToUtf16(utf8, false, valid); }

std::string Utf16ToUtf8(std::u16string_view utf16, bool* valid) { return ToUtf8(utf16, false, valid); }

std::string PathFromWide(std::u16string_view path) {
  std::string out = ToUtf8(path, true, nullptr);
  // Replacing byte by byte is sound: in UTF-8 the value of a backslash does not occur inside a
  // longer sequence, and restored raw bytes are 0x80 or above.
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string PathFromWide(const WCHAR* path) {
  // A null path has length 0 and gives an empty string.
  return PathFromWide(std::u16string_view(path, WideLength(path)));
}

std::u16string PathToWide(std::string_view path) { return ToUtf16(path, true, nullptr); }

DWORD CopyOutWide(std::u16string_view text, WCHAR* buffer, DWORD size) {
  // A result below `size` means success: "abc" returns 4 with size 3 and writes nothing, but
  // returns 3 with size 4.
  if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

DWORD CopyOutNarrow(std::string_view text, CHAR* buffer, DWORD size) {
  if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

}  // namespace tavelo::platform
