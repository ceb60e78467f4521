/*
 * Turns a typed password into an Argon2id string and later checks typed text against such a
 * string. The text goes from the ZStr into a UTF-8 std::string, the ZStr is wiped at once, and the
 * UTF-8 copy is wiped after the library call whatever its outcome. Old scrambled fields are
 * unscrambled and then hashed the same way. New hashes share two file-wide cost settings, while
 * verification takes its costs from the stored text, which is why those are held to fixed ceilings
 * first.
 */
#include "chart/chart_password.h"

#include <sodium.h>

#include <cstring>
#include <string>

#include "chart/chart_info.h"
#include "foundation/charset.h"
#include "foundation/scramble.h"

namespace {

constexpr size_t kMarkerLength = sizeof(kPasswordHashMarker) - 1;

// The costs a stored form may ask of verification: the interactive limits this program writes,
// with room to spare. A file asking for more (a forged m= of gigabytes) verifies nothing.
constexpr unsigned long long kMaxMemoryKiB = 256ull * 1024;
constexpr unsigned long long kMaxPasses = 16;

void Wipe(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

// Reads "name=digits" at p; advances past the digits.
bool ReadParameter(const char*& p, const char* end, char name, unsigned long long* value) {
  if (end - p < 3 || p[0] != name || p[1] != '=') return false;
  p += 2;
  // At most 12 digits are taken, so v stays below 10^12 and cannot overflow. After m or t a
  // thirteenth digit is left at p, where the caller's test for a comma refuses it.
  unsigned long long v = 0;
  const char* first = p;
  while (p < end && *p >= '0' && *p <= '9' && p - first < 12) v = v * 10 + static_cast<unsigned>(*p++ - '0');
  if (p == first) return false;
  *value = v;
  return true;
}

// The stored form's costs lie within what verification may spend.
bool CostsAllowed(const char* text, size_t length) {
  // The caller has already matched the marker, so this step stays inside the text. In
  // "v=19$m=65536,t=2,p=1$..." the version part, which may be absent, is passed over; then 65536,
  // 2 and 1 are read and lie within the limits.
  const char* p = text + kMarkerLength;
  const char* end = text + length;
  if (end - p >= 2 && p[0] == 'v' && p[1] == '=') {
    while (p < end && *p != '$') ++p;
    if (p == end) return false;
    ++p;
  }
  unsigned long long m = 0, t = 0, par = 0;
  if (!ReadParameter(p, end, 'm', &m) || p == end || *p++ != ',') return false;
  if (!ReadParameter(p, end, 't', &t) || p == end || *p++ != ',') return false;
  if (!ReadParameter(p, end, 'p', &par)) return false;
  return m <= kMaxMemoryKiB && t >= 1 && t <= kMaxPasses && par == 1;
}

unsigned long long g_passes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t g_memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool HashUtf8(const std::string& utf8, ZStr* stored) {
  if (!InitChartPasswords()) return false;
  char out[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str_alg(out, utf8.data(), utf8.size(), g_passes, g_memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    return false;
  stored->SetText(out);
  return true;
}

}  // namespace

bool InitChartPasswords() { return sodium_init() >= 0; }

void SetChartPasswordHashLimits(unsigned long long passes, size_t memoryBytes) {
  const bool restore = passes == 0 && memoryBytes == 0;
  g_passes = restore ? crypto_pwhash_OPSLIMIT_INTERACTIVE : passes;
  g_memory = restore ? crypto_pwhash_MEMLIMIT_INTERACTIVE : memoryBytes;
}

void WipeStr(ZStr& text) {
  // The whole capacity is overwritten, not just the current length, so the remains of a longer
  // earlier text go too. A read-only buffer is not written to, only cleared.
  if (text.Buffer() && !text.IsReadOnly() && text.Capacity() > 0)
    sodium_memzero(text.Buffer(), static_cast<size_t>(text.Capacity()));
  text.Clear();
}

bool HashChartPassword(ZStr& typed, ZStr* stored) {
  if (typed.IsEmpty()) {
    stored->Clear();
    return true;
  }
  std::string utf8 = StrToUtf8(typed);
  WipeStr(typed);
  // Hashing into a local leaves the caller's old form in place when the hash fails.
  ZStr made;
  const bool ok = HashUtf8(utf8, &made);
  Wipe(utf8);
  if (ok) *stored = made;
  return ok;
}

bool VerifyChartPassword(const ZStr& stored, ZStr& typed) {
  std::string utf8 = StrToUtf8(typed);
  WipeStr(typed);
  const size_t length = static_cast<size_t>(stored.Length());
  bool ok = false;
  // Longer than the marker, so the marker alone never verifies; shorter than the array, so the
  // zeroed tail still terminates the copy handed to the library.
  if (length > kMarkerLength && length < crypto_pwhash_STRBYTES && InitChartPasswords()) {
    char text[crypto_pwhash_STRBYTES] = {};
    std::memcpy(text, stored.Buffer(), length);
    // Each test guards the next: costs are parsed only behind a matching marker, and the expensive
    // hash runs only when they are allowed.
    ok = std::memcmp(text, kPasswordHashMarker, kMarkerLength) == 0 && CostsAllowed(text, length) &&
         crypto_pwhash_str_verify(text, utf8.data(), utf8.size()) == 0;
  }
  Wipe(utf8);
  return ok;
}

bool HasChartPassword(const ZStitch_Info& info) { return !info.password.IsEmpty(); }

void AdoptStoredPassword(std::span<const uint8_t> field, ZStr* stored) {
  stored->Clear();
  if (field.empty()) return;
  if (field.size() >= kMarkerLength && std::memcmp(field.data(), kPasswordHashMarker, kMarkerLength) == 0) {
    stored->WriteBytes(static_cast<int32_t>(field.size()), field.data(), 0);
    stored->Recount();
    return;
  }
  ZStr scrambled, plain;
  scrambled.WriteBytes(static_cast<int32_t>(field.size()), field.data(), 0);
  scrambled.SetCharCount(scrambled.Length());
  UnscrambleFrom(plain, scrambled);
  WipeStr(scrambled);
  std::string utf8 = StrToUtf8(plain);
  WipeStr(plain);
  // A hash that cannot be made leaves a form that nothing unlocks; the file keeps the old one.
  if (utf8.empty() || !HashUtf8(utf8, stored)) stored->SetText(kPasswordHashMarker);
  Wipe(utf8);
}

ZStr ChartPasswordRefusedText() {
  return ChooseUiText(
      "The password couldn't be set: the program's password library could not be started. "
      "The chart stays without a password.",
      "パスワードを設定できませんでした。パスワード処理のライブラリを開始できませんでした。"
      "図案はパスワードなしのままです。");
}
