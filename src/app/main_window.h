// ZMyWin, the chart editor's one main window, on the toolkit's application frame: the work
// tabs with the chart view, the tool palettes and their option pages, the comment editor and
// the splitters; the right-hand panel with the current colour, the totals line, the recount
// button, the palette and the used-colour list; the main menu and toolbar; the document state
// every command reads.
//
// Files: main_window.cpp (members, pre-create, teardown), main_window_create.cpp (the window's
// creation, caption, magnification, layout, tool panels, activation), commands.cpp (shortcuts,
// routing, document states, tool selection), command_executor.cpp (the command table),
// file_commands.cpp (New, Open, Import, Preview/Print, Read me), view_commands.cpp (edit, format
// and view commands), image_import_run.cpp (the import), notifications.cpp and
// chart_notifications.cpp (the children's reports), command_call_points.cpp (the commands whose
// dialogs live with the chart commands), chart_render.cpp (the chart drawn into an image), chart_file_io.cpp (writing and
// reading chart files), document.cpp (new, blank and closed charts, the save prompt, saving),
// current_colour_ops.cpp (drawing colour, palette look-ups, the palette search and loading, the
// cloth colour), colour_operations.cpp (the used-colour list's edits), colour_recount.cpp
// (recount, rebuild, totals), colour_history.cpp (step names, Undo and Redo, the Undo and Paste
// states).
#pragma once

#include <cstdint>

#include "app/current_colour.h"
#include "app/stitch_palette.h"
#include "canvas/image_filters.h"
#include "chart/stitch.h"
#include "foundation/mixed_string.h"
#include "toolkit/app_frame.h"
#include "toolkit/button.h"
#include "toolkit/color_list.h"
#include "toolkit/edit_command_link.h"
#include "toolkit/file_history.h"
#include "toolkit/glyph_button.h"
#include "toolkit/icon_strip.h"
#include "toolkit/line_edit.h"
#include "toolkit/list_box.h"
#include "toolkit/panel.h"
#include "toolkit/splitter.h"
#include "toolkit/tab_window.h"
#include "toolkit/text_editor.h"
#include "toolkit/toolbar.h"
#include "toolkit/undo.h"

class ZColourMap;
class ZDIB;
class ZMenu;

// Rebuilds the text with line n replaced by the new line, which is followed by the separator;
// the lines before it stay, each followed by the separator, and the text after the old line n
// follows unchanged. True.
bool ReplaceTextLine(ZStr& text, int n, const ZStr& newLine, uint32_t separatorValue, uint8_t separatorCode);
// Finds the first cell (columns from the left, each from the top) whose name is the name
// exactly: its colour (0 when none).
bool FindPaletteColourByName(ZPalWin* palette, const ZStr& name, COLORREF* colour);
// The same scan; the cell found is selected and centred. False as well when the palette
// refuses to select that cell.
bool SelectPaletteCellByName(ZPalWin* palette, const ZStr& name);

// The magnification of "[Default]" NormalView_Mag and its command id (801 .. 807); x4 (803)
// when the stored value is none of the table's.
int32_t ReadStartMagnification(int32_t* commandId);
// The command id of a magnification, 0 for none of the table's.
int32_t MagnificationCommand(int32_t magnification);
// The magnification of a command id (801 .. 807), 0 for another id.
int32_t CommandMagnification(int id);

// The zoom of a magnification: m across, and down m times the horizontal count over the
// vertical one when both are set (a vertical count of 0 is the horizontal one).
void MagnificationZoom(const ZStitch_InfoFB2& settings, int32_t magnification, double* zoomX, double* zoomY);

// The print preview's mesh size in millimetres from the stored tenths: 2.6 for a size below 1
// or above 10.
double PreviewMeshSize(int32_t storedTenths);

// The error box of a temporary file that could not be made: "System Error", the code, a name.
void ShowTempFileError(int32_t code, const ZStr& name);

class ZMyWin : public ZAppFrame_W {
 public:
  // Document states (SetChartUiState).
  enum : int { kStateNoChart = 0, kStateEditable = 1, kStateViewOnly = 2 };

  ZMyWin();
  // The members go in the reverse order of their declaration, then the application frame.
  ~ZMyWin() override;

  // ---- Window operations ----
  // Top-level kind, bounds 10, 10, 609, 544, the document state reset, the data pack path; a
  // missing pack is reported once and the creation then cancelled.
  void OnPreCreate() override;
  // Builds every child in 24 steps with the splash progress; cancels when the pack is missing,
  // the bead image cannot be extracted or the palette cannot be loaded.
  void OnCreate(bool* cancel) override;
  // The frame's arrangement of document windows is not used.
  void OnSize(int sizeState) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnActivate(int state) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  // The frame's document operations: a file named on the command line or dropped (the first
  // of the '\n'-joined names), the automatic save, the save prompt before closing.
  bool OpenDocument(const ZStr& paths, int flag, int dropped) override;
  bool AutoSave(const ZStr& path) override;
  void QuerySaveChanges(bool* cancel) override;

  const ZStr& DataPackPath() const { return m_dataPackPath; }

  // ---- Caption, magnification, layout, tool panels ----
  void UpdateTitle(bool readOnly);
  void SetMagnification(int32_t magnification);
  void SetStitchLayout(int layout);
  void ShowToolPanels();

  // ---- Menu and toolbar states (kind: 1 enabled, 2 checked, 4 radio-checked) ----
  void SetMenuState(int kind, int id, bool on);
  void SetMenuRadio(int id, bool on) { SetMenuState(4, id, on); }
  void SetMenuCheck(int id, bool on) { SetMenuState(2, id, on); }
  bool IsMenuEnabled(int id);
  bool IsMenuChecked(int id);
  // A button of the main toolbar (191), the tool palette (190) or the back-stitch palette (192).
  ZToolBar* ToolBarOf(int barId);
  void SetToolCheck(int barId, int id, bool on);
  bool GetToolCheck(int barId, int id);
  void EnableTool(int barId, int id, bool on);

  // ---- Routing, document states, tools (commands.cpp) ----
  void RouteMenuCommand(int id);
  // Every command of the menus, toolbars, palettes, context menus and shortcuts; each guards
  // itself by the document state, whatever the menus show (command_executor.cpp).
  void ExecuteCommand(int id);
  void SetChartUiState(int mode, bool keepDrag);
  void SetNoChartUi();
  void SelectTool(int id);
  bool IsEditable() const { return !m_noChart && !m_viewOnly; }

  // ---- The stitch-type selector and the paint unit, on the chart view ----
  void SelectStitchType(int32_t value);
  void ApplyStitchTypeList();
  void ApplyPaintUnit();

  // ---- Rendering and chart files ----
  // The whole chart at a magnification (0 or less keeps the current one) into a 24-bit image;
  // false, the view as it was, when the image cannot be made.
  bool RenderChartImage(ZDIB* target, int32_t magnification, bool realView, bool keepDecorations);
  // False when nothing was attempted or a reported failure left the file unsaved.
  bool WriteChartFile(const ZStr& path);
  bool ReadChartFile(const ZStr& path);

  // ---- Document operations ----
  // The New Chart dialog (Import mode with the image size) and, after OK, a blank chart of
  // the chosen size, layout and palette; the import's colour count goes to `colourCount`
  // (0 when cancelled). False on Cancel: the chart and the settings stay as they were.
  bool NewChart(bool import, int32_t* colourCount, int32_t imageWidth, int32_t imageHeight);
  // The open dialog, then the file read here or, with `newWindow`, handed to a new process of
  // this program. False when no file was chosen or the new process could not be started.
  bool ChooseAndOpenChart(bool newWindow);
  void ResetChartInfo(int32_t unitsPerBead, int32_t width, int32_t height);
  void MakeBlankChart(int32_t width, int32_t height);
  void RefreshAfterLoad(bool keepDrag, bool editable, bool viewOnly);
  void CloseChart();
  void AskSaveChanges(bool* cancel);
  bool SaveChart();
  bool SaveChartAs();

  // ---- File commands (file_commands.cpp) ----
  // Import (105): the image chosen, then ImportImage.
  void ImportCommand();
  // Reads the image and makes a new chart of its colours (image_import_run.cpp). The chart
  // stays as it was when the file cannot be read or the dialog is cancelled.
  void ImportImage(const ZStr& path, int32_t type);
  // The allowed-colour list at `path` by the palette panel's names: true when the file could
  // be opened, whether or not a name matched.
  bool ReadAllowedColours(const ZStr& path, ZColTable* table);
  // Preview/Print (109) up to the preview's creation: recount, sort, comment, the finished
  // image, the preview's settings; 109 stays disabled until the preview closes.
  void PrintCommand();
  // The preview closed (209, code 1): its mesh size in millimetres, paper code and "Separate
  // Table" box back into the chart information (not marked modified), the finished image
  // dropped, 109 enabled again.
  void StorePreviewSettings(double meshMillimetres, int32_t paperCode, bool separateTable);
  // Read me (990): the interface language's read-me file in the program folder.
  void OpenReadMe();
  // The read-me's absolute path.
  ZStr ReadMePath();

  // ---- Edit, format and view commands (view_commands.cpp) ----
  void ClearAllCommand();
  void ToggleMesh();
  void ToggleMarks();
  void ToggleRealView();
  void ToggleCentreMark();
  void ChooseMagnification(int id);
  void ApplyStamp();

  // ---- Commands whose dialogs live with the chart commands (command_call_points.cpp) ----
  // Export (106), Option (981), the chart commands (309, 601, 602, 604, 605, 612, 613), Save
  // Colour List (982) and the print preview's window.
  void ExportCommand();
  void OptionsCommand();
  void ChartCommand(int id);
  void SaveColourList();
  // Opens the print preview for the chart; false when it could not be opened.
  bool OpenPrintPreview();
  // The preview form's report that it closed (209, code 1): StorePreviewSettings with its
  // settings, the form closed.
  void OnPreviewClosed();
  // The colour-list and line-layer dialogs: true after OK with the choice.
  bool ChooseMark(int32_t* markNumber);
  bool ChooseColour(COLORREF current, bool preselect, COLORREF* colour, ZStr* name);
  bool ChooseLinePattern(int32_t index, int32_t* row);
  // After Change Color's dialog (702): the current row's colour replaced by, or combined into,
  // the chosen one.
  void ApplyChangedColour(COLORREF colour, const ZStr& name);
  // After the line colour's dialog (720): the selected lines take the colour.
  void ApplyLineColour(COLORREF colour);
  // The context commands of the line layer (200, code 412) and of the used-colour list (203).
  void OnLineLayerCommand(int32_t command);
  void OnColourListCommand(int32_t command);

  // ---- Current colour, palette panel and cloth colour ----
  void SetDrawingColour(int32_t row, COLORREF colour, const ZStr& name, int32_t lineType, int32_t lineValue,
                        int32_t lineWidth);
  void UsePaletteSelection();
  int RefreshCurrentColour(bool select);
  bool FindPaletteCellOfColour(int* column, int* row, COLORREF colour, ZStr* name);
  bool FindAndSelectPaletteCell(COLORREF colour, ZStr* name, bool select);
  bool SearchPalette(const ZStr& text);
  bool LoadPalette(int paletteType);
  COLORREF ChartClothColour();
  void SetupClothColour(const ZStr& name);
  // The palette's notifications as OnCommand passes them on for an editable chart: a cell
  // picked (201, code 11) makes it the drawing colour, a double click (201, code 12) lists it;
  // the search field's text changed (212: the one-line edit sends 2 on every change and 451
  // only on Enter, and both search) selects the cell found. True when handled.
  bool HandlePaletteNotification(uint16_t id, uint16_t code);

  // ---- The used-colour list and the colour operations ----
  bool GetCurrentRowColour(COLORREF* colour);
  bool SelectRowOfColour(COLORREF colour);
  void RenumberColourRows();
  void AddColour(COLORREF colour, const ZStr& name, bool relayout, bool continued, int32_t* markRow);
  void AddPaletteSelection(bool relayout, bool continued);
  void ListDrawingColour(bool relayout, bool continued);
  void AddColourFromPalette(COLORREF colour, bool relayout, bool continued);
  void ChangeCurrentMark(int32_t code, uint8_t fontKind);
  void ChangeCurrentColour(COLORREF colour, const ZStr& name);
  void CombineCurrentColour(COLORREF target);
  void DeleteColour(COLORREF colour);
  void DeleteCurrentColour();
  void ChangeCurrentLinePattern(int32_t pattern);
  void Recount();
  void RebuildColourList(ZColourMap* map);
  void UpdateColourStatus();
  void UpdateUndoUi();
  void UpdatePasteState();
  void Undo();
  void Redo();
  // The frame's menu bar.
  ZMenu* MenuBar() { return &m_menuBar; }

  // ---- Members, in order ----
  ZTabWin m_workTab;                 // id 10: "Beads", "Other Stitch", "Comment" on one page
  ZStitch m_chart;                   // id 200
  int32_t m_rightPanelWidth = 215;   // 99 when folded
  int32_t m_unfoldedWidth = 215;
  ZSepWin m_mainSplitter;            // id 252
  ZPanel m_paletteHeader;            // id 253
  ZDButton m_foldButton;             // id 253 inside the header
  ZSEdit m_comment;                  // id 240
  ZSepWin m_commentSplitter;         // id 254
  int32_t m_commentHeight = 200;     // at least 47
  ZEditCommandLink m_editLink;
  ZTabWin m_rightTab;                // id 250: "Palette", "Selected"
  ZStatic m_totals;                  // id 203: colour and stitch totals
  ZCurColWin m_currentColour;        // id 202
  ZButton m_recountButton;           // id 609
  ZStitchPal m_palette;              // id 201
  ZStatic m_searchLabel;             // id 211
  ZLEdit m_searchField;              // id 212: palette search text
  ZTabWin m_otherOptions;            // id 251: pages of the bead tools, no tab bar
  ZListBox_LineStyle m_lineStyles;   // id 221
  ZListBox_BrushStyle m_brushes;     // id 222
  ZColTable m_allowedColours;        // colours an import may use: the palette's
  ZToolBar m_toolPalette;            // id 190
  ZTabWin m_lineOptions;             // id 256: pages of the line tools, no tab bar
  ZToolBar m_linePalette;            // id 192
  ZListBox m_stitchKinds;            // id 223
  ZToolBar m_paintUnitBar;           // never created: no paint-unit button is ever pressed
  ZToolBar m_mainToolBar;            // id 191
  ZIconStrip m_iconStrips;           // two slots, shared by the menu and every toolbar
  ZListBox_Col m_colourList;         // id 203 on the "Selected" page
  int32_t m_magnification = 4;
  ZStr m_currentColourName;

  // Document state (the members the chart editor reads and the pre-create step resets).
  int32_t m_nextColourItemId = 1;
  ZStr m_documentPath;
  int32_t m_savedMesh = 0;           // menu states kept while the real view is on
  int32_t m_savedCentreMark = 0;
  uint8_t m_noChart = 0;
  ZStr m_colourListMenu;             // attached to the list only while the chart is editable
  ZStr m_dataPackPath;
  uint8_t m_stamp = 1;               // the back-stitch "Stamp" button
  uint8_t m_viewOnly = 0;
  ZFileHistory m_fileHistory;
  int32_t m_recordColourUndo = 1;
  uint8_t m_matteOnly = 0;           // "To matte color" of the last New or Import
  int32_t m_totalStitches = 0;
  // Names of the undo steps ("IMG:", "CLT:", "MKT:"), with the current step's name.
  ZUndoTextList m_stepNames;

  // The recording of a step that touches several histories (the line layer's Change Color too).
  // Pushes a step name when recording, continued or not.
  void PushStepName(const char* name, bool continued);
  bool Recording() const { return m_recordColourUndo != 0; }
  // The mark-table and colour-list snapshots of a recorded step.
  void RecordMarkTable();
  void RecordColourList();

 private:
  void ResetDocumentState();
  // Shows the missing-pack box and remembers that the creation must not go on.
  void ReportMissingDataPack(const ZStr& programFolder);

  // Creation steps (main_window_create.cpp).
  bool CreateBars();
  void CreateWorkArea();
  void CreateOptionPages();
  void CreateRightPanel();
  bool LoadBeadImage();
  void CreateColourList();
  void ApplyStartSettings();
  // Children placed again after a tab change, a splitter drag or a fold (notifications.cpp).
  void OnWorkTabChanged();
  void OnCommentSplitter();
  void OnMainSplitter(bool fold);
  void OnBrushChosen();
  void OnChartViewNotification(uint16_t code);
  void OnStitchListNotification(uint16_t id);
  // The menu items and buttons that follow the chart view's cell or line selection.
  void EnableSelectionCommands(bool cells, bool on);
  // The pasted block's colours brought into the chart's list and palette (code 454).
  void FitPastedColours();
  void CheckToolButton(int32_t tool);
  // The chart view's tool of a palette button; 0 for an id of no tool.
  bool ApplyTool(int id, int page);

  // Steps the history a step name's prefix names back or forward; false for another prefix.
  bool StepNamedHistory(const ZStr& name, bool redo);

  // RenderChartImage at any zoom (the thumbnail is drawn near its own size).
  bool RenderChartZoomed(ZDIB* target, double zoomX, double zoomY, int32_t magnification, bool realView,
                         bool keepDecorations);
  // The thumbnail of the chart; false when it could not be drawn.
  bool MakeThumbnail(ZDIB* thumbnail);

  bool m_dataPackMissing = false;
  // Each palette's remembered tool (121 Drag while no chart is open).
  int32_t m_rememberedTool = 121;
  int32_t m_rememberedLineTool = 121;
};
