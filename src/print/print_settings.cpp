/*
 * Keeps one settings file open for the object's life: Get and Set convert between its ZStr text
 * and UTF-8, and the destructor writes changes back.
 */
#include "print/print_settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "foundation/charset.h"

namespace {

ZStr Section() { return ZStr("[Print]"); }

}  // namespace

ZPrintSettings::ZPrintSettings() { m_ini.OpenDefault(); }

ZPrintSettings::~ZPrintSettings() { m_ini.SaveIfDirty(); }

bool ZPrintSettings::Get(const char* key, std::string* value) {
  ZStr text;
  if (!m_ini.GetValue(text, Section(), ZStr(key))) return false;
  *value = StrToUtf8(text);
  return true;
}

int32_t ZPrintSettings::GetInt(const char* key, int32_t fallback) {
  std::string text;
  if (!Get(key, &text) || text.empty()) return fallback;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Trailing text is tolerated: "12abc" gives 12, while "abc" leaves end at the start and gives
  // the fallback.
  if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return fallback;
  return static_cast<int32_t>(value);
}

void ZPrintSettings::Set(const char* key, const std::string& value) {
  m_ini.SetValue(Section(), ZStr(key), StrFromUtf8(value.c_str()));
}
