// The description texts of the main window's menus, toolbars, tool palettes and context menus,
// in the toolkit's menu and toolbar languages (toolkit/menu_description.h, toolkit/toolbar.h).
// Each comes in English and Japanese and is chosen by the user-interface language when it is
// asked for; the ids are app/command_ids.h's.
#pragma once

#include "foundation/mixed_string.h"

// The menu bar (menu 1) and its menus File 2, Edit 3, View 4, Format 5, Chart 6, Tool 8, Help 9.
ZStr MainMenuDescription();
// The main toolbar (191).
ZStr MainToolbarDescription();
// The tool palette (190), radio group 100.
ZStr ToolPaletteDescription();
// The back-stitch palette (192), radio group 140 and the Stamp toggle.
ZStr LinePaletteDescription();
// The chart view's context menus: 1 and 2 the bead layer without and with a selection, 3 and 4
// the line layer without and with selected lines.
ZStr ChartViewMenuDescription();
// The used-colour list's context menu.
ZStr ColourListMenuDescription();
// The tooltip of the menu bar's close button.
ZStr CloseButtonTooltip();
// The About box: product title, program id, version and date, the maker.
ZStr AboutText();
