// Where the executor and the notifications reach the commands whose dialogs live beside the
// chart commands: export, options, the Chart menu and the colour, mark and line-pattern
// choices (the colour-list file and the print preview are colour_list_command.cpp and
// print_command.cpp). Until those are linked in, each does nothing (a
// choice counts as cancelled, a preview as not opened), so every caller already takes the
// path it takes after a Cancel.
#include "app/main_window.h"

void ZMyWin::ExportCommand() {}

void ZMyWin::OptionsCommand() {}

// Cloth Colour (309), Information (601, the New Chart dialog in its information mode for an
// editable chart), Chart Size (602), Setup and Unlock Password (604, 605), the procedure
// direction (612) and Convert Palette (613).
void ZMyWin::ChartCommand(int) {}

bool ZMyWin::ChooseMark(int32_t*) { return false; }

bool ZMyWin::ChooseColour(COLORREF, bool, COLORREF*, ZStr*) { return false; }

bool ZMyWin::ChooseLinePattern(int32_t, int32_t*) { return false; }
