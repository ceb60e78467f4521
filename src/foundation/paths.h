// Paths, directories and temporary files. Paths are ZStr values handed to the wide Win32 calls;
// '/' separates folders, and path parsing also reads '\' as a separator (names typed or stored
// with it) but always writes '/'. There are no drive letters and no server names.
#pragma once

#include <cstdint>

#include "foundation/date_time.h"
#include "foundation/file.h"
#include "foundation/formatter.h"
#include "foundation/mixed_string.h"
#include "platform/win32.h"

// Part flags of FormatPathParts.
enum : int {
  kPathDrive = 1,   // always empty here: there are no drives
  kPathFolder = 2,  // up to and including the last separator
  kPathBase = 4,    // after the last separator up to the last dot of the file name
  kPathExt = 8,     // from that dot, dot included
  kPathAll = 15,
};

inline constexpr char kPathSeparator = '/';
bool IsPathSeparator(uint32_t value, uint8_t code);

// Formatter callbacks and builders.
int FormatModulePath(ZStr& target, const ZFormatter& f, int append);  // arg 1: part flags
int FormatTempPath(ZStr& target, const ZFormatter& f, int append);
int FormatPathParts(ZStr& target, const ZFormatter& f, int append);  // arg 1: path, arg 2: flags
ZFormatter MakeModulePathFormatter(int parts);
ZFormatter MakeTempPathFormatter();
ZFormatter MakePathPartsFormatter(const ZStr* path, int parts);

bool CopyFileNoReplace(const ZStr& source, const ZStr& target);
bool DeleteFilePath(const ZStr& path);
bool MakeDirectory(const ZStr& path);
// Creates every missing folder of the path; a trailing separator is allowed.
bool CreateDirectoryPath(const ZStr& path);
// Appends '/' unless the string is empty or already ends with a separator.
void EnsureTrailingBackslash(ZStr& string);
// The name with each of " * , / : ; < > ? \ | replaced by '_'.
void SanitizeFileName(ZStr& out, const ZStr& name);
bool PathExists(const ZStr& path);
bool FileTimeToDateTime(ZDateTime* out, const FILETIME& time);

class ZFileInfo {
 public:
  ZFileInfo() = default;
  virtual ~ZFileInfo() = default;
  virtual void Reset();
  virtual void Assign(const ZFileInfo& other);

  ZDateTime creationTime, accessTime, writeTime;
  ZStr name;
  ZStr shortName;
  ZStr extension;
  uint32_t size = 0;
  uint16_t executableType = 0;  // 0 none, 1 DOS, 2 16-bit Windows, 3 Windows program, 4 console
  ZStrInline<7> attributeLetters;
  int32_t attributes = 0;  // 1 read-only, 2 hidden, 4 system, 8 archive
  int32_t isDirectory = 0;
};

class ZDirSearch {
 public:
  ZDirSearch() = default;
  ZDirSearch(const ZStr& pattern, int detail);
  ~ZDirSearch();
  ZDirSearch(const ZDirSearch&) = delete;
  ZDirSearch& operator=(const ZDirSearch&) = delete;

  void Reset();
  bool FindFirst(const ZStr& pattern);
  void FillInfo();
  bool Found() const { return found != 0; }

  uint8_t open = 0;
  uint8_t found = 0;
  HANDLE findHandle = nullptr;
  WIN32_FIND_DATAW record{};
  ZFileInfo info;
  ZStr folder;
  ZStr fullPath;
  int32_t language = 0;
  int32_t detail = 0;
};

// Result codes of the temporary files.
enum : int32_t {
  kTempCreated = 0,
  kTempCheckFailed = -1,
  kTempStarted = -10,
  kTempCannotCreate = -11,
  kTempNamesTaken = -12,
};

// Writing a file whole without ever leaving a half-written one under its name: the new content
// goes to a file of its own beside it (created exclusively, open for writing in `file`, its
// name in `temp`), which then takes the name in one step. False: nothing was created (temp
// emptied) or nothing was replaced (both files as they were). A private file (the settings)
// is readable by its owner only; any other gets the permissions of an ordinary document.
bool CreateSiblingFile(const ZStr& path, ZFile& file, ZStr& temp, bool privateFile);
bool ReplaceFileWith(const ZStr& temp, const ZStr& path);

// Makes a new file of a unique name in the temporary folder, created exclusively and left open
// (read and write) in `file`, so nobody can slip another file in under that name.
bool CreateUniqueTempFile(ZStr& outPath, ZFile& file, const ZStr& prefix, int32_t* code);

class ZTempFile {
 public:
  ZTempFile() = default;
  ~ZTempFile();
  ZTempFile(const ZTempFile&) = delete;
  ZTempFile& operator=(const ZTempFile&) = delete;

  bool Create();
  void Release();

  int32_t code = 0;
  ZStr path;
  uint8_t owned = 0;
  ZStr prefix;
};
