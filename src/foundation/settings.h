// The settings file: one text file of "[Section]" header lines and key=value lines in the user's
// settings folder ($XDG_CONFIG_HOME/olvenco/, else ~/.config/olvenco/), read whole and rewritten
// whole on every access. Section and key names match without regard to case and surrounding
// spaces.
#pragma once

#include <cstdint>

#include "foundation/file.h"
#include "foundation/formatter.h"
#include "foundation/mixed_string.h"

// Path types of FormatSettingsPath.
enum : int {
  kSettingsFile = 1,
  kSettingsLogFile = 2,
  kSettingsFolder = 4,
  kSettingsDocuments = 5,
};

// Fixes the settings paths for the whole run (the first call decides; an empty company name is
// "olvenco"). False only when the paths cannot be stored.
bool InitSettingsPaths(const ZStr& company);
// Argument 1: the path type. Appends nothing before InitSettingsPaths or for another type.
int FormatSettingsPath(ZStr& target, const ZFormatter& f, int append);
ZFormatter MakeSettingsPathFormatter(int type);

// Why SetValue refused an edit.
enum : int {
  kSettingsOk = 0,
  kSettingsEmptyName = 1,    // the section or the key is empty
  kSettingsLineBreak = 2,    // the section, key or value holds CR or LF
  kSettingsBadKey = 3,       // the key holds '=' or starts with '[' and could not be read back
};

// The largest settings file the loader takes; a larger one counts as unreadable.
inline constexpr uint64_t kSettingsFileLimit = uint64_t{64} << 20;

class ZIniFile : public ZFile {
 public:
  ZIniFile() : ZFile(kFileBufferedText) {}
  ~ZIniFile() override;

  void OpenDefault();
  void Load();
  bool GetValue(ZStr& out, const ZStr& section, const ZStr& key);
  bool SetValue(const ZStr& section, const ZStr& key, const ZStr& value);
  // Replaces the file on disk with the text (its mode kept, a link to it followed); false (still
  // dirty) when it could not be written or the file was there but could not be read whole.
  bool Save();
  bool SaveIfDirty();
  void Destroy();

  // Why the last SetValue was refused (kSettingsOk when it was not).
  int lastRefusal = kSettingsOk;

  ZStr text;
  uint8_t loaded = 0;
  uint8_t dirty = 0;
  // Set by Load when the file is there but could not be read whole (no permission, a read
  // error, past kSettingsFileLimit): such a file is never rewritten.
  uint8_t unreadable = 0;
  ZStr path;
  ZCodedChar lineSeparator{10, kCodeAnsi};
  ZStr workLine;
};

// One value from the settings file; out gets the default when there is none. Always true.
bool ReadSetting(const ZStr& section, const ZStr& key, ZStr& out, const ZStr& fallback);
bool ReadSetting(const char* section, const char* key, ZStr& out, const char* fallback);
// Writes one value and rewrites the file; true only when the file on disk now holds it.
bool WriteSetting(const ZStr& section, const ZStr& key, const ZStr& value);
bool WriteSetting(const char* section, const char* key, const ZStr& value);
