// The palette choice and cloth colour dialogs.
//   ZDlg_SelPalette     which bead palette a chart is converted to: radio group 903, 130 Delica
//                       (palette type 20), 131 Toho Best (21)
//   ZDlg_SelBackColor2  the cloth colour: one of the eight standard colours (page 1, list 101)
//                       or any colour of the chart's palette (page 2, palette 102); also made
//                       without being shown, to find the name of a palette colour
#pragma once

#include <cstdint>

#include "canvas/palette_window.h"
#include "foundation/mixed_string.h"
#include "toolkit/button.h"
#include "toolkit/color_list.h"
#include "toolkit/dialog_box.h"
#include "toolkit/tab_window.h"

// Ids of the palette choice.
enum : int { kPaletteGroupId = 903, kPaletteDelicaId = 130, kPaletteTohoBestId = 131 };

// The palette grid as the panel and the colour dialogs show it, once the window is made: cells
// of 60 x 20 pixels with a 15-pixel swatch and 11-pixel names, dragged by the hand.
void UsePaletteCellLayout(ZPalWin* palette);

class ZDlg_SelPalette : public ZDialogBox {
 public:
  void GetInitialSize(int* width, int* height) override;
  void BuildLayout() override;
  void OnControlCommand(int id, int code) override;

  // The layout text in the interface language.
  static ZStr LayoutText();
  // The palette type of the chosen button: 20, 21, or 0 when none is chosen.
  int ChosenPaletteType() const;
};

// The status line of the colour choices: "Color Selected: ", the colour as a swatch glyph
// (0x2024 of the mark set in "C@RRGGBB"), " " and the name.
ZStr ColourSelectedText(COLORREF colour, const ZStr& name);

// Control ids of the cloth colour dialog.
enum : int { kClothTabsId = 100, kClothListId = 101, kClothPaletteId = 102, kClothStatusId = 109 };

class ZDlg_SelBackColor2 : public ZDlgBase {
 public:
  ZDlg_SelBackColor2();
  ~ZDlg_SelBackColor2() override;

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // Before the window is made: its creation loads the palette.
  void SetPalette(const ZStr& packPath, int paletteType);
  void Preselect(int clothIndex, COLORREF colour);
  // Selects the first palette cell of the colour (rows from the top, each from the left) and
  // returns its name, also in `name`; empty and nothing selected when no cell has the colour.
  ZStr FindColour(COLORREF colour, ZStr* name);
  void UpdateStatus();

  int32_t ClothIndex() const { return m_clothIndex; }
  COLORREF ClothColour() const { return m_clothColour; }
  const ZStr& ClothName() const { return m_clothName; }

  // ---- Members, in order ----
  ZTabWin m_tabs;
  ZListBox_Col m_standard;
  ZPalWin m_palette;
  ZStatic m_status;
  ZStr m_packPath;
  int32_t m_clothIndex = 0;
  uint32_t m_clothColour = 0;
  ZStr m_clothName;
  int32_t m_paletteType = 0;
};
