// The chart editor's main window. For now a plain top-level window with its pre-create step:
// default bounds, the document state reset, and the data pack check that ends the program when
// the pack is missing; the members the colour operations work on (the chart view, the palette
// panel, the current-colour display, the totals line, the used-colour list, the main toolbar,
// the allowed colours and the step-name list) and those operations. The application frame and
// the placing of the children come with the frame and the chart editor.
//
// Files: main_window.cpp (creation), current_colour_ops.cpp (drawing colour, palette look-ups,
// the palette search and loading, the cloth colour), colour_operations.cpp (the used-colour
// list's edits), colour_recount.cpp (recount, rebuild, totals), colour_history.cpp (step names,
// Undo and Redo, the Undo and Paste states).
#pragma once

#include <cstdint>

#include "app/current_colour.h"
#include "app/stitch_palette.h"
#include "canvas/image_filters.h"
#include "chart/stitch.h"
#include "foundation/mixed_string.h"
#include "toolkit/button.h"
#include "toolkit/color_list.h"
#include "toolkit/file_history.h"
#include "toolkit/line_edit.h"
#include "toolkit/toolbar.h"
#include "toolkit/undo.h"
#include "window/window_chain.h"

class ZColourMap;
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

class ZMyWin : public ZWin {
 public:
  // The chart view reads the used-colour list (colour names).
  ZMyWin();
  ~ZMyWin() override;

  // Top-level kind, bounds 10, 10, 609, 544, the document state reset, the data pack path; a
  // missing pack is reported once and the creation then cancelled.
  void OnPreCreate() override;
  // Cancels when the pack is missing (the program then ends); otherwise the caption.
  void OnCreate(bool* cancel) override;

  const ZStr& DataPackPath() const { return m_dataPackPath; }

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
  // The palette's notifications as the window's command handling passes them on: a cell picked
  // (201, code 11) and the search field's text changed (212, code 2 on every change, 451 on
  // Enter) make the palette's selection the drawing colour. True when handled.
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
  // The frame's menu bar; null until the window stands on the application frame.
  ZMenu* MenuBar() const { return m_menuBar; }
  void SetMenuBar(ZMenu* menu) { m_menuBar = menu; }

  // ---- Members of the chart editor the operations above work on (their order in the full
  // window: chart view, totals line, current colour, palette panel, search field, allowed
  // colours, main
  // toolbar, used-colour list, current colour name; then the document state) ----
  ZStitch m_chart;                // id 200
  ZStatic m_totals;               // id 203: colour and stitch totals
  ZCurColWin m_currentColour;     // id 202
  ZStitchPal m_palette;           // id 201
  ZLEdit m_searchField;           // id 212: palette search text
  ZColTable m_allowedColours;     // colours an import may use: the palette's
  ZToolBar m_mainToolBar;         // id 191
  ZListBox_Col m_colourList;      // id 203 on the "Selected" page
  ZStr m_currentColourName;

  // Document state (the members the chart editor reads and the pre-create step resets).
  int32_t m_nextColourItemId = 1;
  ZStr m_documentPath;
  uint8_t m_noChart = 0;
  ZStr m_dataPackPath;
  uint8_t m_viewOnly = 0;
  int32_t m_recordColourUndo = 1;
  int32_t m_totalStitches = 0;
  // Names of the undo steps ("IMG:", "CLT:", "MKT:"), with the current step's name.
  ZUndoTextList m_stepNames;
  // The five recent files under "[FileHist]" (the Options dialog clears them).
  ZFileHistory m_fileHistory;

 private:
  void ResetDocumentState();
  // Shows the missing-pack box and remembers that the creation must not go on.
  void ReportMissingDataPack(const ZStr& programFolder);

  // Steps the history a step name's prefix names back or forward; false for another prefix.
  bool StepNamedHistory(const ZStr& name, bool redo);
  // Pushes a step name when recording, continued or not.
  void PushStepName(const char* name, bool continued);
  bool Recording() const { return m_recordColourUndo != 0; }
  // The mark-table and colour-list snapshots of a recorded step.
  void RecordMarkTable();
  void RecordColourList();

  bool m_dataPackMissing = false;
  ZMenu* m_menuBar = nullptr;
};
