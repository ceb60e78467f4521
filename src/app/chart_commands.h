// The chart commands of the main window, as the command executor runs them, and the dialogs of
// the used-colour list's and the line layer's colour commands:
//   601 Information            ShowChartInformation
//   602 Chart Size             ChangeChartSize
//   309 Cloth Colour           ChangeClothColour
//   604, 605 Setup / Unlock Password
//   612 bead procedure direction
//   613 Convert Palette
//   106 Export, 981 Option (their dialogs' own files)
//   701 Change Mark, 702 Change Color, 703 LinePattern (used-colour list), 720 Change Color
//   (selected lines): ZMyWin::ChooseMark, ChooseColour, ChooseLinePattern
// Commands that change the chart act only on an editable chart (no-chart and view-only flags
// both clear).
#pragma once

#include <cstdint>

#include "app/command_ids.h"
#include "foundation/mixed_string.h"

class ZMyWin;
class ZPalWin;
struct ZStitch_Info;

// ---- Information (601) ----

// A count as the information box writes it: at most 7 significant digits, no trailing zeros.
ZStr FormatCountValue(double value);
// The information box of a chart that is not editable: seven lines (eight in Japanese, with the
// palette), each label in bold.
ZStr ChartInformationText(const ZStitch_Info& info, int colourCount);
// The entries of the information dialog that its OK stores.
struct ZChartInformationEntries {
  ZStr author;
  ZStr title;
  double horizontal = 0;
  bool rect = false;  // "Rect": a vertical count of its own
  double vertical = 0;
  int unit = 0;       // 0 threads per centimetre (105), 1 counts per inch (106)
};
// The dialog's OK: the texts, the horizontal count raised to 1.0, the vertical one stored as 0
// when it is the horizontal one or "Rect" is cleared, threads per stitch 1, the unit; the cloth
// name and the sheet type stay.
void ApplyChartInformation(ZStitch_Info* info, const ZChartInformationEntries& entries);
void ShowChartInformation(ZMyWin& window);

// ---- Size, cloth, password, direction, palette ----

void ChangeChartSize(ZMyWin& window);
void ChangeClothColour(ZMyWin& window);
// Setup Password on an editable chart; Unlock Password only in the locked state.
void SetupPassword(ZMyWin& window);
void UnlockPassword(ZMyWin& window);
void ToggleProcedureDirection(ZMyWin& window);
// Convert Palette acts on a thread chart opened locked without a password, and leaves it an
// editable bead chart (view-only when its file is read-only) under a ".tvcht" path, modified.
bool CanConvertPalette(const ZMyWin& window);
// The path with ".tvcht" in place of its extension; one ending in ".tvcht" of any letter case
// stays as it is.
ZStr ConvertedChartPath(const ZStr& path);
void ConvertPalette(ZMyWin& window);

// ---- The colour dialogs ----

// The colour dialog's palette before it is shown: cells of the current colour get plane-1
// value 1 (red frame, not selectable), cells of every other used colour 2 (blue frame).
void FlagPaletteCells(ZPalWin* palette, ZMyWin& window, uint32_t currentColour);

// The executor's branches of this file, of Export (106) and of Option (981); false for another
// id.
bool RunChartCommand(ZMyWin& window, int id);
