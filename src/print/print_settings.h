// The "[Print]" section of the settings file, opened once for a group of reads or writes and
// saved once when the object goes (a margin keystroke writes five keys in one save).
#pragma once

#include <string>

#include "foundation/settings.h"

class ZPrintSettings {
 public:
  ZPrintSettings();
  ~ZPrintSettings();

  // True with the value when the key is there.
  bool Get(const char* key, std::string* value);
  // The value as a decimal number, `fallback` when it is absent, empty or not a number.
  int32_t GetInt(const char* key, int32_t fallback);
  void Set(const char* key, const std::string& value);
  void SetFlag(const char* key, bool on) { Set(key, on ? "1" : "0"); }

  ZPrintSettings(const ZPrintSettings&) = delete;
  ZPrintSettings& operator=(const ZPrintSettings&) = delete;

 private:
  ZIniFile m_ini;
};
