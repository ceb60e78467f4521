// ZPalWin, the palette window: a grid of colour cells on the image canvas, one image pixel per
// cell magnified to the cell size, with the cell texts in text layers beside the image, and the
// palette definition text it reads and writes.
//
// Cells: a grid of C columns and R rows; cell (c, r), 0-based, has the number c R + r + 1
// (column-major). Plane 0 holds the cell's colour, plane 1 its mark kind (0 none, 1 red frame
// with a cross and not selectable, 2 blue frame, 3 grey frame with a cross, 4 no frame), plane 2
// (when the window has one) its index number from the definition text. Layer 0 holds the name
// (the catalogue code), layer 1 a second text, layer 2 the swatch text.
//
// Definition text: lines separated by LF, fields by TAB.
//   @VER TAB 1.0
//   @SIZE TAB columns TAB rows
//   per column from the left: @BR before every column but the first, "; " column number, then
//   one cell line per row from the top; a last @BR after the last column.
//   cell line: "#" index, red, green, blue (decimal), kind (0 to 4), name, second text, swatch
// Swatch text: "n,r,g,b,r,g,b,..." with n bands from the top.
// Reading skips line 1, reads at most 10000 lines, takes colours modulo 256 and kinds "1" to
// "4" only (others leave plane 1 as it is), ignores cell lines beyond the grid's rows or columns,
// and treats a size of more than 65536 cells (or a negative one) as none: the default grid of 10
// x 11 without texts. Files are read as UTF-8.
#pragma once

#include <cstdint>

#include "canvas/canvas.h"
#include "foundation/containers.h"
#include "foundation/mixed_string.h"

class ZColTable;
class ZDC;

class ZPalWin : public ZImgView {
 public:
  // Flags.
  enum : uint16_t {
    kHideUnnamed = 0x0001,  // a cell named "" or "-" shows no name and cannot be selected
    kDefinitionLoaded = 0x0002,
    kHasSwatches = 0x0004,
  };
  enum : int { kLayerName = 0, kLayerSecond = 1, kLayerSwatch = 2, kMaxLayers = 4 };
  enum : int { kDefaultColumns = 10, kDefaultRows = 11, kMaxCells = 65536, kMaxDefinitionLines = 10000 };

  ZPalWin();
  ~ZPalWin() override;

  // ---- Grid and layers ----
  // Sets the canvas up for a palette of columns x rows cells (0 of either: 10 x 11), white and
  // without kinds, single-cell selection. Answers false.
  bool CreateGrid(int paletteKind, int columns, int rows);
  void CreateTextLayers(int cellCount);
  void FreeTextLayers();
  // The zoom becomes the cell size. 1.
  int ApplyCellSize();

  // ---- The selected cell and texts ----
  COLORREF GetSelectedColor();
  bool GetSelectedCellText(ZStr& out);
  bool GetLayerText(int cell, int layer, ZStr& out);
  bool GetCellText(ZStr& out, int layer, int column, int row);
  bool FindCellByText(const ZStr& text, int* column, int* row);
  // The number of the cell at (column, row), 0 outside the grid.
  int CellNumber(int column, int row);
  int Columns();
  int Rows();

  // ---- Definition text ----
  bool ParseDefinition(const ZStr& text);
  bool LoadDefinitionFile(const ZStr& path);
  bool WriteDefinition(ZStr& out);
  // Palette `paletteType` from the data pack, its allowed colours into the table when one is
  // given; a failure shows its error box over the owner. Defined with the data pack's other
  // readers (chart/palette_pack.cpp).
  bool LoadFromDataPack(ZWin0* owner, const ZStr& packPath, int paletteType, ZColTable* table);

  // ---- Canvas operations, in slot order ----
  void DrawOverlay(ZDC* dc, const ZRect& dest, const ZRect& source) override;
  void FormatStatus(ZStr& out) override;
  void ToolSetCursor(int tool, const ZMouseEvent& e) override;
  bool IsCellSelectable(int x, int y) override;
  void CropCells(int column0, int row0, int column1, int row1, bool refreshScroll,
                 bool useSelection) override;

  // ---- Members, in order ----
  ZStr m_statusText;
  ZStr m_definitionText;
  int32_t m_layerCount = kMaxLayers;
  ZArray<ZStr>* m_textLayers[kMaxLayers] = {};
  int32_t m_describedCell = 0;
  int16_t m_cellWidth = 13;
  int16_t m_cellHeight = 13;
  uint16_t m_palFlags = kHideUnnamed;
  int16_t m_swatchWidth = 5;
  int16_t m_textHeight = 8;
  int16_t m_paletteKind = 0;

 private:
  // Whether a name hides its cell: empty or "-" while kHideUnnamed is set.
  bool HidesName(const ZStr& name) const;
  ZDIB* PlaneOf(int plane);
};

// Paints a swatch text into a rectangle: n bands (n below 1 counts as 1, more bands than the
// rectangle has pixel rows count as that many) of truncate(height) / n pixels from the top.
void DrawColorBands(ZDC* dc, const ZStr& swatch, double x0, double y0, double x1, double y1);
void DrawColorBandsInt(ZDC* dc, const ZStr& swatch, int x0, int y0, int x1, int y1);
