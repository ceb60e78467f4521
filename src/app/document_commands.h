// The document commands' own pieces: the New Chart dialog with the chart defaults kept under
// "[Image]" in the settings file, the file-name rules of Save As, the chart file type's
// registration. ZMyWin's operations on them (NewChart, ChooseAndOpenChart, SaveChartAs) live in
// document_commands.cpp too.
//
// "[Image]" keys, as stored and repaired before the dialog sees them (an integer value is the
// text's leading decimal number):
//   LastSize_W "20", LastSize_H "30", LastSize_RW "8", LastSize_RH "10"   outside 1..2000
//   CTPI_H "7" outside 1..1000, CTPI_V "6" outside 0..1000 (0: the same as CTPI_H)
//   UNIT "0" outside 0..1; Colors "32" outside 1..228 (offered as 214 at most)
// A value without a leading number (missing, empty, "abc") is repaired too.
//   Author, Palette, StitchType, Delica_MatteOnly as stored; ClothName and SheetType written
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"

class ZWin0;

// What a confirmed New Chart or Import dialog chose.
struct ZNewChartChoice {
  int32_t width = 0;   // beads, 1..2000
  int32_t height = 0;
  int32_t paletteType = 20;
  bool matteOnly = false;  // "To matte color" (Delica in import mode only)
  uint8_t stitchLayout = 0;
  ZStr title;
  ZStr author;
  float countH = 0.0f;
  float countV = 0.0f;  // 0: the same as countH
  int16_t countUnit = 0;  // 0 per centimetre, 1 per inch
};

// The dialog's largest chart, across and down.
inline constexpr int32_t kNewChartMaxSize = 2000;
// The count fields of an import start at most from this many beads.
inline constexpr int32_t kImportStartSize = 300;

// Reads and repairs the "[Image]" defaults, runs the New Chart dialog (Import mode with the
// image's size) modally over the owner and, after OK, stores the choices back and fills the
// choice. The colour count gets the stored "Colors" as read and, after an import's OK, the
// dialog's count within 16..228. False on Cancel: nothing is written.
bool RunNewChartDialog(ZWin0* owner, bool import, int32_t imageWidth, int32_t imageHeight, int32_t* colourCount,
                       ZNewChartChoice* choice);

// The name Save As offers for a chart without a path: the title with " * , / : ; < > ? \ |
// replaced by '_'.
ZStr SuggestedChartFileName(const ZStr& title);
// The chosen name with ".tvcht" appended unless its extension, lower-cased, is ".tvcht".
ZStr WithChartExtension(const ZStr& path);

// The chart extension for this program, described as "Tavelo for Bead Weaving File" (Japanese
// under the Japanese interface). The registration's result.
bool RegisterChartFileType();
