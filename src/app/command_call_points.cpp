// Where the executor reaches the commands whose dialogs live beside the chart commands
// (chart_commands.cpp): export, options and the Chart menu; and the colour-list file and the
// print preview, which do nothing until printing is linked in (a preview counts as not opened,
// so Print comes back at once).
#include "app/chart_commands.h"
#include "app/command_ids.h"
#include "app/main_window.h"

void ZMyWin::ExportCommand() { RunChartCommand(*this, kCmdExport); }

void ZMyWin::OptionsCommand() { RunChartCommand(*this, kCmdOption); }

// Cloth Colour (309), Information (601, the New Chart dialog in its information mode for an
// editable chart), Chart Size (602), Setup and Unlock Password (604, 605), the procedure
// direction (612) and Convert Palette (613).
void ZMyWin::ChartCommand(int id) { RunChartCommand(*this, id); }

void ZMyWin::SaveColourList() {}

bool ZMyWin::OpenPrintPreview() { return false; }

void ZMyWin::OnPreviewClosed() {}

