/*
 * Turns the text of a file drop into local paths and back. Reading takes the list line by line and
 * gives each URI to PathFromUri, which checks scheme and host before PercentDecode restores the
 * path's bytes; a line that fails is skipped and the rest still count. Writing escapes byte by
 * byte, so an absolute path without a NUL reads back unchanged.
 */
#include "platform/display/x11/uri_list.h"

namespace tavelo::platform::display::x11 {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes; false on a broken escape or a NUL, escaped or not (a NUL would split one
// dropped path into two names of the drop list).
bool PercentDecode(std::string_view in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\0') return false;
    if (in[i] != '%') {
      out->push_back(in[i]);
      continue;
    }
    // Both digits must lie inside the text: "a%41" passes at i = 1, since 3 is less than 4, while
    // "a%4" fails.
    if (i + 2 >= in.size()) return false;
    const int hi = HexValue(in[i + 1]);
    const int lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0') return false;
    out->push_back(c);
    // Steps over the digits, so nothing is decoded twice: "%2541" gives "%41".
    i += 2;
  }
  return true;
}

// Folds ASCII letters only, so the locale has no influence.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool PathFromUri(std::string_view uri, std::string_view host_name, std::string* path) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size() || !EqualsNoCase(uri.substr(0, kScheme.size()), kScheme))
    return false;
  std::string_view rest = uri.substr(kScheme.size());
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !EqualsNoCase(host, "localhost") &&
      (host_name.empty() || !EqualsNoCase(host, host_name)))
    return false;
  std::string_view encoded = rest.substr(slash);
  // A query or fragment has no meaning for a local file.
  if (encoded.find_first_of("?#") != std::string_view::npos) return false;
  return PercentDecode(encoded, path) && !path->empty() && (*path)[0] == '/';
}

}  // namespace

std::vector<std::string> PathsFromUriList(std::string_view list, std::string_view host_name) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(start, end - start);
    // Without a final LF this lands past the end of the list and stops the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Some sources end the list with a NUL.
    while (!line.empty() && line.back() == '\0') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    std::string path;
    if (PathFromUri(line, host_name, &path)) paths.push_back(std::move(path));
  }
  return paths;
}

std::string UriListFromPaths(const std::vector<std::string>& paths) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const std::string& path : paths) {
    out += "file://";
    // The byte must be unsigned: as a signed char, 0xE3 would be negative and index outside kHex.
    // '%', '?' and '#' are escaped too, or PathFromUri would misread or refuse them.
    for (unsigned char c : path) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                         c == '~' || c == '/';
      if (plain) {
        out.push_back(static_cast<char>(c));
      } else {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      }
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace tavelo::platform::display::x11
