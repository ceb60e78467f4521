// The chart information record: the fields the chart file's "INF" entry carries, the chart
// dialogs edit and the printout shows. ZStitch_InfoFB2 is its fixed 96-byte part, the chart
// settings. Byte layouts are in chart/info_entry.h.
#pragma once

#include <cstdint>

#include "foundation/date_time.h"
#include "foundation/mixed_string.h"

// Format versions and what depends on them.
inline constexpr int32_t kChartFormatVersion = 0x12200;  // written; greater ones are refused
inline constexpr int32_t kChartWriterVersion = 0x12406;  // stored for information only
inline constexpr int32_t kChartVersionTaggedComment = 0x10800;  // below: '#' marks, tagged comment
inline constexpr int32_t kChartVersionClothName = 0x10700;      // below: no cloth name, old palette
inline constexpr int32_t kChartVersionLinePatterns = 0x10500;   // below: "BACKSTH", no line patterns

inline constexpr int32_t kFb2Marker = -3;
inline constexpr int32_t kInfoEndMark = -1;

// Palette types of the chart settings.
enum : int32_t {
  kPaletteDmc = 1,
  kPaletteDanishFlower = 2,
  kPaletteAnchor = 3,
  kPaletteCosmo = 4,
  kPaletteOlympas = 5,
  kPaletteDelica = 20,
  kPaletteTohoBest = 21,
};

// Stitch layouts (the canvas's offset layouts).
enum : uint8_t {
  kLayoutSquare = 0,
  kLayoutPeyoteV = 1,  // shifted bead columns half a bead lower
  kLayoutPeyoteH = 2,  // shifted bead rows half a bead sideways
};

// Sheet types.
enum : int16_t { kSheetLinen = 0, kSheetAida = 1 };

// Bits 4 to 7 of the chart kind equal to 1 mark a bead chart; 0 there, a thread chart.
inline bool IsBeadChartKind(int16_t kind) { return ((kind >> 4) & 0xF) == 1; }

struct ZStitch_InfoFB2 {
  int32_t marker = kFb2Marker;
  int32_t paletteType = kPaletteDelica;
  int32_t paletteVersion = 0x13200;
  int32_t reserved[3] = {};
  int16_t sheetType = kSheetLinen;
  int16_t clothIndex = 0;  // 0..7 a standard cloth colour; anything else: clothColour as stored
  uint32_t clothColour = 0xFFFFFF;
  int32_t lastRowId = 0;   // information only
  int32_t totalCount = 0;  // information only
  int32_t verticalCountInt = 0;  // read only from files before 0x10700
  int32_t meshSize = 26;   // print mesh, tenths of a millimetre
  int32_t paperCode = 16;  // paper number x 16 + orientation
  int32_t separateTable = 0;
  float countH = 0.0f;     // threads per count unit
  float countV = 0.0f;     // 0: the same as countH
  int16_t chartKind = 16;
  int16_t spare = 0;
  int16_t biasCreated = 0;  // time-zone bias in minutes when the chart was made
  int16_t biasSaved = 0;    // ... at the last save
  uint8_t stitchLayout = kLayoutSquare;
  uint8_t parity = 0;
  uint8_t reservedTail[22] = {};

  // The chart-settings defaults. The last row id and the total count stay as they are.
  void Reset();
};

struct ZStitch_Info {
  ZStitch_Info();

  int32_t formatVersion = kChartFormatVersion;
  int32_t writerVersion = kChartWriterVersion;
  // The 44-byte header.
  ZDateTime created;
  ZDateTime updated;
  int16_t unitsPerBead = 2;   // written, not read
  int32_t createdWidth = 0;   // beads at creation; written, not read
  int32_t createdHeight = 0;
  int16_t countUnit = 1;      // 0 threads per centimetre, 1 counts per inch
  int32_t headerReserved[2] = {};
  int16_t threadCount = 28;   // the horizontal count truncated; the only count before 0x10700
  int16_t threadsPerStitch = 2;
  ZStr author;
  ZStr title;
  ZStr legacyComment;
  // The chart password in its stored form (chart/chart_password.h): the Argon2id string, empty
  // for none. The typed text is never kept.
  ZStr password;
  ZStr clothName;
  ZStitch_InfoFB2 fb2;
  int32_t endMark = kInfoEndMark;
};

// The paper code a new chart gets: A4 portrait (144) under the Japanese interface, Letter
// portrait (16) otherwise, as the print preview chooses for itself.
int32_t DefaultPaperCode();
