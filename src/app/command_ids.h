// The command vocabulary of the chart editor: the ids its menus, toolbars, palettes, context
// menus and shortcuts send as WM_COMMAND, and the child ids of the main window.
#pragma once

enum : int {
  // File
  kCmdNew = 101,
  kCmdOpen = 102,
  kCmdSave = 103,
  kCmdSaveAs = 104,
  kCmdImport = 105,
  kCmdExport = 106,
  kCmdClose = 107,
  kCmdOpenInNewWindow = 108,  // no menu item sends it
  kCmdPrint = 109,
  // Bead tools (tool palette, group 100)
  kCmdToolSelect = 110,
  kCmdToolPencil = 111,
  kCmdToolLine = 112,
  kCmdToolBoxFill = 113,
  kCmdToolBrush = 114,
  kCmdToolEraser = 115,
  kCmdToolFill = 116,
  kCmdToolFrame = 117,
  kCmdToolEllipseFill = 118,
  kCmdToolEllipse = 119,
  kCmdToolPick = 120,
  kCmdToolDrag = 121,  // in both palettes
  // Line tools (back-stitch palette, group 140)
  kCmdToolLineSelect = 141,
  kCmdToolLineDraw = 142,
  kCmdDeleteLines = 143,  // no menu item sends it
  kCmdStamp = 144,
  // Edit
  kCmdUndo = 201,
  kCmdRedo = 202,
  kCmdCut = 203,
  kCmdCopy = 204,
  kCmdPaste = 205,
  kCmdClearAll = 210,
  kCmdPasteLines = 215,  // the line layer's context menu
  // View
  kCmdMesh = 306,
  kCmdMark = 307,
  kCmdRealView = 308,
  kCmdClothColour = 309,  // no menu item sends it
  kCmdCenterMark = 310,
  // Format
  kCmdFlipVertical = 401,
  kCmdFlipHorizontal = 402,
  kCmdRotateRight90 = 410,
  kCmdRotate180 = 411,
  kCmdRotateLeft90 = 412,
  kCmdCrop = 413,
  // Chart
  kCmdInformation = 601,
  kCmdChartSize = 602,
  kCmdSetupPassword = 604,
  kCmdUnlockPassword = 605,
  kCmdProcedureDirection = 612,  // Japanese menu only
  kCmdConvertPalette = 613,
  // Colour list and line-layer context commands
  kCmdChangeMark = 701,
  kCmdChangeColour = 702,
  kCmdLinePattern = 703,
  kCmdDeleteColour = 706,
  kCmdChangeLineColour = 720,
  kCmdSelectLineColour = 721,
  // Magnifications x1 .. x10 (x14, 807, has no item)
  kCmdZoom1 = 801,
  kCmdZoom14 = 807,
  // Tool, Help
  kCmdOption = 981,
  kCmdSaveColourList = 982,  // no menu item sends it
  kCmdReadMe = 990,
  // The frame's own (Exit 22001 and Version 22002 are toolkit/app_frame.h's)
  kHistorySeparatorId = 22050,
  kHistoryHeadingId = 22051,
  kHistoryFirstId = 22061,
  kHistoryLastId = 22065,
};

// Child ids of the main window.
enum : int {
  kWorkTabId = 10,
  kToolPaletteId = 190,
  kMainToolbarId = 191,
  kLinePaletteId = 192,
  kChartViewId = 200,
  kPaletteViewId = 201,
  kCurrentColourId = 202,
  kPreviewFormId = 209,  // the print preview's form: code 1 when it closed
  kColourListId = 203,   // on the "Selected" page
  kTotalsLineId = 203,   // the totals line above the tabs has the same id
  kSearchLabelId = 211,
  kSearchFieldId = 212,
  kLineStyleListId = 221,
  kBrushListId = 222,
  kStitchKindListId = 223,
  kCommentEditorId = 240,
  kRightTabId = 250,
  kOtherOptionsId = 251,
  kMainSplitterId = 252,
  kPaletteHeaderId = 253,
  kFoldButtonId = 253,  // inside the header panel
  kCommentSplitterId = 254,
  kLineOptionsId = 256,
  kRecountButtonId = 609,
};

// The buttons ShowMessageBox answers with (0: the box could not be shown).
enum : int { kMsgBoxAnswerOk = 1, kMsgBoxAnswerCancel = 2, kMsgBoxAnswerYes = 3, kMsgBoxAnswerNo = 4 };
