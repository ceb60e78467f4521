/*
 * Translates clipboard contents between Windows formats and X11 selection targets, in both
 * directions. TargetsForFormat and FormatForTarget map the names, with PrivateTarget as the shared
 * spelling of registered formats. Text passes through UTF-16, where line ends are switched between
 * CRLF and LF, and bitmaps gain or lose a 14-byte file header whose pixel offset comes from
 * DibHeadersSize. The functions share nothing but constants, and report input they cannot
 * translate as an empty result, 0 or nullopt.
 */
#include "platform/display/x11/clipboard_formats.h"

#include "platform/kernel/utf.h"
#include "platform/win32.h"

namespace tavelo::platform::display::x11 {
namespace {

constexpr std::string_view kUtf8String = "UTF8_STRING";
constexpr std::string_view kTextPlainUtf8 = "text/plain;charset=utf-8";
constexpr std::string_view kImageBmp = "image/bmp";
constexpr std::string_view kPrivatePrefix = "application/x-tavelo-format-";

// Little-endian whatever the host's byte order or the alignment; the caller must have checked that
// at + 3 lies inside the buffer.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t ReadU16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The bytes of a packed DIB before its pixels: header, bit masks and colour table. Nothing when
// the header is unknown or claims more than there is.
std::optional<size_t> DibHeadersSize(const std::vector<uint8_t>& dib) {
  if (dib.size() < 12) return std::nullopt;
  const uint32_t header = ReadU32(dib, 0);
  uint64_t size = 0;
  // The oldest header has 3-byte colour entries and no count of them, so the table is full size: 8
  // bits give 12 + 256 * 3 = 780.
  if (header == 12) {
    const unsigned bits = ReadU16(dib, 10);
    size = 12 + (bits <= 8 ? (uint64_t{1} << bits) * 3 : 0);
  } else if (header == 40 || header == 52 || header == 56 || header == 108 || header == 124) {
    // The fields read below end at byte 36; a longer header that is cut short is caught by the
    // final size test.
    if (dib.size() < 40) return std::nullopt;
    const unsigned bits = ReadU16(dib, 14);
    const uint32_t compression = ReadU32(dib, 16);
    const uint32_t used = ReadU32(dib, 32);
    if (bits > 32) return std::nullopt;
    // A zero count means a full table up to 8 bits: 4 bits give 16 entries, so 40 + 64 = 104. The
    // 64-bit type keeps a huge count from wrapping before it is compared with the block's size.
    uint64_t colours = used ? used : (bits <= 8 ? uint64_t{1} << bits : 0);
    if (bits <= 8 && colours > (uint64_t{1} << bits)) return std::nullopt;
    size = header + colours * 4;
    // The longer headers hold the masks within their own size, so adding them there would count
    // them twice.
    if (header == 40 && compression == 3) size += 12;  // BI_BITFIELDS masks
    if (header == 40 && compression == 6) size += 16;  // BI_ALPHABITFIELDS masks
  } else {
    return std::nullopt;
  }
  if (size > dib.size()) return std::nullopt;
  return static_cast<size_t>(size);
}

}  // namespace

// Bytes outside the plain set, '%' among them, become %XX, so different names cannot share a
// target: "My Format" ends in "My%20Format". The loop variable is unsigned because c >> 4 indexes
// kHex, and a negative value would read outside it.
std::string PrivateTarget(std::string_view registered_name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out(kPrivatePrefix);
  for (unsigned char c : registered_name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '+' || c == '-';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::vector<std::string> TargetsForFormat(UINT format, std::string_view registered_name) {
  if (format == CF_UNICODETEXT || format == CF_TEXT)
    return {std::string(kUtf8String), std::string(kTextPlainUtf8)};
  if (format == CF_DIB) return {std::string(kImageBmp)};
  // An empty name would give the bare prefix, which FormatForTarget refuses.
  if (format >= kRegisteredFormat && format <= 0xFFFF && !registered_name.empty())
    return {PrivateTarget(registered_name)};
  return {};
}

// For a private target the result is just the marker kRegisteredFormat, and the name tells which
// format it is. The name is written on that success alone, and the pointer may be null.
UINT FormatForTarget(std::string_view target, std::string* registered_name) {
  if (target == kUtf8String || target == kTextPlainUtf8) return CF_UNICODETEXT;
  if (target == kImageBmp) return CF_DIB;
  if (target.substr(0, kPrivatePrefix.size()) != kPrivatePrefix ||
      target.size() == kPrivatePrefix.size())
    return 0;
  std::string name;
  const std::string_view enc = target.substr(kPrivatePrefix.size());
  for (size_t i = 0; i < enc.size(); ++i) {
    if (enc[i] != '%') {
      name.push_back(enc[i]);
      continue;
    }
    if (i + 2 >= enc.size()) return 0;
    auto hex = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    const int hi = hex(enc[i + 1]), lo = hex(enc[i + 2]);
    // Lower-case digits fail here, and so does %00, which would put a NUL inside the name.
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return 0;
    name.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  // "%41" decodes to "A", which encodes back as plain "A", so it is refused; otherwise several
  // targets could mean one format.
  if (PrivateTarget(name) != target) return 0;  // only the one spelling we write
  if (registered_name) *registered_name = std::move(name);
  return kRegisteredFormat;
}

std::string Utf8FromClipboardText(UINT format, const std::vector<uint8_t>& bytes) {
  std::u16string wide;
  if (format == CF_UNICODETEXT) {
    // An odd last byte is ignored, and text ends at the first NUL or at the end of the block,
    // since a terminator may be absent.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char16_t u = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
      if (u == 0) break;
      wide.push_back(u);
    }
  } else if (format == CF_TEXT) {
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    if (n > 0) {
      const char* p = reinterpret_cast<const char*>(bytes.data());
      const int len = MultiByteToWideChar(CP_ACP, 0, p, static_cast<int>(n), nullptr, 0);
      if (len > 0) {
        wide.resize(static_cast<size_t>(len));
        MultiByteToWideChar(CP_ACP, 0, p, static_cast<int>(n), reinterpret_cast<LPWSTR>(wide.data()),
                            len);
      }
    }
  } else {
    return {};
  }
  std::u16string lf;
  lf.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    // A CR goes only when an LF follows, so a lone CR survives.
    if (wide[i] == u'\r' && i + 1 < wide.size() && wide[i + 1] == u'\n') continue;
    lf.push_back(wide[i]);
  }
  return Utf16ToUtf8(lf);
}

std::vector<uint8_t> ClipboardTextFromUtf8(UINT format, std::string_view utf8) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  std::u16string crlf;
  crlf.reserve(wide.size() + wide.size() / 8);
  for (size_t i = 0; i < wide.size(); ++i) {
    // An LF already behind a CR is left as it is, so CRLF input does not turn into CR CR LF.
    if (wide[i] == u'\n' && (i == 0 || wide[i - 1] != u'\r')) crlf.push_back(u'\r');
    crlf.push_back(wide[i]);
  }
  std::vector<uint8_t> out;
  if (format == CF_UNICODETEXT) {
    out.reserve(crlf.size() * 2 + 2);
    for (char16_t u : crlf) {
      out.push_back(static_cast<uint8_t>(u & 0xFF));
      out.push_back(static_cast<uint8_t>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
  } else if (format == CF_TEXT) {
    const LPCWSTR p = reinterpret_cast<LPCWSTR>(crlf.data());
    const int n = static_cast<int>(crlf.size());
    const int len = n ? WideCharToMultiByte(CP_ACP, 0, p, n, nullptr, 0, nullptr, nullptr) : 0;
    // The extra zero byte is the terminator, which the conversion leaves untouched; empty or
    // unconvertible text becomes that single byte.
    out.resize(static_cast<size_t>(len > 0 ? len : 0) + 1, 0);
    if (len > 0)
      WideCharToMultiByte(CP_ACP, 0, p, n, reinterpret_cast<LPSTR>(out.data()), len, nullptr,
                          nullptr);
  }
  return out;
}

std::optional<std::vector<uint8_t>> BmpFromDib(const std::vector<uint8_t>& dib) {
  const std::optional<size_t> headers = DibHeadersSize(dib);
  // The file size field has 32 bits, so the block plus 14 must fit in it.
  if (!headers || dib.size() > 0xFFFFFFFFu - 14) return std::nullopt;
  std::vector<uint8_t> bmp(14, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutU32(&bmp, 2, static_cast<uint32_t>(dib.size() + 14));
  // Pixels follow the headers directly in a packed DIB: a 40-byte header without a table puts them
  // at 54.
  PutU32(&bmp, 10, static_cast<uint32_t>(*headers + 14));
  bmp.insert(bmp.end(), dib.begin(), dib.end());
  return bmp;
}

std::optional<std::vector<uint8_t>> DibFromBmp(const std::vector<uint8_t>& bmp) {
  if (bmp.size() < 14 + 12 || bmp[0] != 'B' || bmp[1] != 'M') return std::nullopt;
  std::vector<uint8_t> dib(bmp.begin() + 14, bmp.end());
  const std::optional<size_t> headers = DibHeadersSize(dib);
  if (!headers) return std::nullopt;
  const uint32_t offset = ReadU32(bmp, 10);
  // The pixels start where the file header says; a gap after the colour table is dropped so that
  // the packed DIB has its pixels right behind its headers.
  if (offset < 14 + *headers || offset > bmp.size()) return std::nullopt;
  // With 40 bytes of headers and an offset of 70, file bytes 54 to 69 are the gap left out here.
  dib.resize(*headers);
  dib.insert(dib.end(), bmp.begin() + offset, bmp.end());
  return dib;
}

}  // namespace tavelo::platform::display::x11
