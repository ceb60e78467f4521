// The chart file as a whole (entries in chart/chart_file_format.h): the writer that builds the
// packed-document container and puts it in the target's place, and the reader that takes a
// container apart, every entry through the bounded byte readers and the plane checks. Neither
// knows a window: the main window hands the writer what it shows and applies what the reader
// gives back.
//
// Saving, in steps:
//   1. the entry file (a private temporary file) is made; without it nothing is attempted
//   2. a target that exists and is read-only: code 3001, nothing is written
//   3. the pack is made exclusively (mode 0600) beside the target (beside the file a symbolic
//      link leads to), and every entry is written to the entry file and appended to it:
//      INF, THUMBNAIL, ATTR, IMG, ATTR2, CTBL, BACKSTH2 (gzip), COMMENT (gzip, user value 1)
//   4. the pack is flushed to the disk
//   5. over an existing target: a copy named after it with ".bak_" and the hexadecimal version
//      of the file the chart came from, when that version is an older one and no such copy
//      exists; then the copy ".bak", written under a temporary name and renamed over the old one
//   6. the pack is renamed over the target (which keeps its permission bits) and the folder is
//      flushed
// A failure before step 6 leaves the target and its ".bak" as they were; the temporary files
// are deleted on every path.
#pragma once

#include <cstdint>

#include "chart/chart_file_format.h"
#include "chart/chart_info.h"
#include "foundation/byte_buffer.h"
#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "graphics/dib.h"

class ZShapeSet;

// The target a path names: kept when it ends in ".tvcht" in any letter case, otherwise its
// folder and base name with ".tvcht" (the extension it had is dropped).
ZStr ChartFileTarget(const ZStr& path);
// True when the path names an existing file with the read-only attribute.
bool IsReadOnlyFile(const ZStr& path);

// ---- Writing ----

// Result codes of a save: the first step that failed.
enum : int32_t {
  kChartSaveOk = 0,
  kChartSaveCreatePack = 1001,
  kChartSaveOpenInfo = 1002,
  kChartSaveAppendInfo = 1003,
  kChartSaveAppendThumbnail = 1004,
  kChartSaveWriteThumbnail = 1005,
  kChartSaveAppendIndex = 1006,
  kChartSaveWriteIndex = 1007,
  kChartSaveAppendColour = 1008,
  kChartSaveWriteColour = 1009,
  kChartSaveAppendSplit = 1010,
  kChartSaveWriteSplit = 1011,
  kChartSaveAppendTable = 1012,
  kChartSaveOpenTable = 1013,
  kChartSaveWriteLines = 1014,
  kChartSaveAppendLines = 1015,
  kChartSaveAppendComment = 1016,
  kChartSaveWriteComment = 1017,
  kChartSaveReplace = 2001,   // the backup or the pack could not take its place
  kChartSaveReadOnly = 3001,  // the target exists and is read-only
};

// What a save writes. The record is written as it stands (the caller sets the versions, the
// save time and the counts first); null planes are not written.
struct ZChartFileParts {
  const ZStitch_Info* info = nullptr;
  const ZDIB* thumbnail = nullptr;    // 24 bits
  const ZDIB* indexPlane = nullptr;   // "ATTR", 8 bits
  const ZDIB* colourPlane = nullptr;  // "IMG", 24 bits
  const ZDIB* splitPlane = nullptr;   // "ATTR2", 8 bits
  const ZArray<ZColourRecord>* colours = nullptr;
  const ZShapeSet* lines = nullptr;   // null writes an empty shape file
  const ZMem* comment = nullptr;      // the comment's ZSTR_TEXT file bytes
};

struct ZChartSaveResult {
  bool attempted = false;   // false: the entry file could not be made (tempCode says why)
  int32_t tempCode = 0;
  int32_t code = kChartSaveOk;
  uint32_t lastError = 0;   // the system's error code of the failed step, 0 when none
  ZStr target;              // the file written: the caller's path with its links resolved
};

// Saves the parts to `target` (a path ChartFileTarget gave). `sourceVersion` is the format
// version of the file the chart was read from (kChartFormatVersion for a chart of this
// program's); `versionBackup` false (an automatic save) makes no version copy. True when the
// file now holds the chart.
bool SaveChartFile(const ZStr& target, const ZChartFileParts& parts, int32_t sourceVersion,
                   bool versionBackup, ZChartSaveResult* result);

// The thumbnail of a chart whose render at magnification 2 is w x h pixels: the longer side
// brought down to 320 when it is longer, the other in proportion (truncated), never below 1.
ZSize ChartThumbnailSize(int32_t renderWidth, int32_t renderHeight);

// The failure message for the status bar and the box: the text of the code, then " RC=" and
// the code, " LE=" and the error, both in lower-case hexadecimal.
ZStr ChartSaveFailureText(int32_t code, uint32_t lastError);

// A test seam: called with the name of every step of a save just before it is taken.
void SetChartSaveStepHook(void (*hook)(const char* step));

// ---- Reading ----

// Whether the file is a chart container: the older type id is tried first, then the current
// one. `code` is the container check's code.
bool IsChartFile(const ZStr& path, int32_t* code);

struct ZChartFileData {
  ZStitch_Info info;
  bool hasInfo = false;
  bool hasSettings = false;      // the record held its ZStitch_InfoFB2 part
  bool newer = false;            // a format version above this program's
  bool hasColours = false;
  ZArray<ZColourRecord> colours; // every record with its position (mark code 0 included)
  bool hasColourPlane = false;
  ZDIB colourPlane;              // 24 bits, a chart size (even, at most 4000 units a side)
  ZDIB indexPlane;               // 8 bits of the colour plane's size, 0 where missing
  ZDIB splitPlane;
  ZShapeSet* lines = nullptr;    // the caller's set, which receives the lines
  bool hasComment = false;
  ZMem comment;                  // the COMMENT entry's bytes (a ZSTR_TEXT file)
  // One line per missing or broken part, each ended by '\n', in the interface language.
  ZStr errors;
  bool broken = false;           // a part is missing or broken: the chart is not to be shown
  int32_t tempCode = 0;          // no temporary file could be made (nothing was read)
};

// Reads a chart file (one IsChartFile accepted) into `data`; `data->lines` receives the lines
// when it is given. False when the file is broken or nothing could be read; `errors` then says
// what (the three newer-version lines for a file of a newer program).
bool ReadChartFile(const ZStr& path, ZChartFileData* data);

// How the comment of a file of a format version is read: the language of plain text and
// whether the old tagged form is decoded.
void ChartCommentReading(int32_t formatVersion, int* language, bool* convert);
