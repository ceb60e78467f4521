// The choice dialogs of the used-colour list's context commands and of the line layer:
//   ZDlg_SelColor    a new colour from the chart's bead palette (palette 201, search field
//                    103, status 109); also the new colour of the selected lines
//   ZDlg_SelMark     a new mark among the built-in marks no colour carries yet (list 201)
//   ZDlg_SelLinePat  the line pattern of a colour's back-stitch lines (list 201, 15 rows)
// Each is a hand-built ZDlgBase with OK and Cancel, centred on its owner.
#pragma once

#include <cstdint>

#include "canvas/line_pattern_list.h"
#include "canvas/palette_window.h"
#include "foundation/mixed_string.h"
#include "toolkit/button.h"
#include "toolkit/dialog_base.h"
#include "toolkit/line_edit.h"
#include "toolkit/list_box.h"

class ZStitch_MarkTable;

enum : int {
  kSelColorPromptId = 101,
  kSelColorLegendId = 102,
  kSelColorSearchId = 103,
  kSelColorStatusId = 109,
  kSelColorPaletteId = 201,
  kSelListPromptId = 100,
  kSelListId = 201,
};

class ZDlg_SelColor : public ZDlgBase {
 public:
  ZDlg_SelColor();
  ~ZDlg_SelColor() override;

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // The source's palette copied in; with the preselect flag the first cell, column by column,
  // that is neither the current colour nor white is selected. OK is disabled until a cell is.
  void LoadPalette(ZPalWin& source);
  void UpdateStatus();
  // Whether a cell was chosen: preselected, picked or found by the search.
  bool HasChoice() const { return m_cellChosen; }

  // ---- Members, in order ----
  ZStatic m_prompt;
  ZStatic m_legend;
  ZStatic m_status;
  ZPalWin m_palette;
  uint32_t m_currentColour = 0;
  bool m_preselect = true;
  ZStatic m_searchLabel;
  ZLEdit m_search;

 private:
  // OK follows whether a cell is chosen: a search that found nothing in a palette without a
  // choice must not confirm the cell the canvas happens to hold.
  void SetChosen(bool chosen);

  bool m_cellChosen = false;
};

class ZDlg_SelMark : public ZDlgBase {
 public:
  ZDlg_SelMark();
  ~ZDlg_SelMark() override;

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  // Rows "n" LF glyph markup for the built-in marks 1..228 the table does not use yet.
  void FillMarks();
  // The built-in mark number of the current row, 0 without one.
  int ChosenMarkNumber();

  // ---- Members, in order ----
  ZStatic m_prompt;
  ZListBox m_list;
  ZStitch_MarkTable* m_markTable = nullptr;
};

class ZDlg_SelLinePat : public ZDlgBase {
 public:
  ZDlg_SelLinePat();
  ~ZDlg_SelLinePat() override;

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  // The 15 rows of the line-pattern table; row index + 1 becomes current (notified).
  void FillPatterns(int index);

  // The text of a pattern entry: "PT:%08d:%02d" for type 1, "BS:%d" for types 0 and 2.
  static ZStr PatternText(int type, int value, int width);

  // ---- Members, in order ----
  ZStatic m_prompt;
  ZListBox_LinePat m_list;
};
