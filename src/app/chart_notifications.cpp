// The chart view's reports to the main window (id 200), with what follows from them: the
// selection commands, the context commands of both layers, the step names, the palette buttons
// of the current tool and the colours of a pasted block; and the used-colour list's context
// commands (id 203, code 4).
#include <cmath>

#include "app/command_ids.h"
#include "app/main_window.h"
#include "canvas/canvas.h"
#include "canvas/paint_box.h"
#include "toolkit/menu.h"
#include "window/clipboard.h"

namespace {

// The palette button of each chart-view tool; the hand has one in both palettes.
struct ToolButtonOfTool {
  // One row pairs a tool with one palette button, so a tool found in two palettes takes two rows
  // with the same tool value.
  int32_t tool;
  int barId;
  int button;
};
// The order matters only among rows of the same tool: ToolPaletteButton numbers them from 0 as
// they stand here. A tool without a row gets no button checked.
constexpr ToolButtonOfTool kToolButtonsOfTools[] = {
    {kToolHand, kToolPaletteId, kCmdToolDrag},          {kToolHand, kLinePaletteId, kCmdToolDrag},
    {kToolRangeSelect, kToolPaletteId, kCmdToolSelect}, {kToolColourPicker, kToolPaletteId, kCmdToolPick},
    {kToolPencil, kToolPaletteId, kCmdToolPencil},      {kToolBrush, kToolPaletteId, kCmdToolBrush},
    {kToolEraser, kToolPaletteId, kCmdToolEraser},      {kToolLine, kToolPaletteId, kCmdToolLine},
    {kToolBoxFill, kToolPaletteId, kCmdToolBoxFill},    {kToolFrame, kToolPaletteId, kCmdToolFrame},
    {kToolFloodFill, kToolPaletteId, kCmdToolFill},     {kToolEllipseFill, kToolPaletteId, kCmdToolEllipseFill},
    {kToolEllipse, kToolPaletteId, kCmdToolEllipse},    {kToolVectorSelect, kLinePaletteId, kCmdToolLineSelect},
    {kToolVectorSnap, kLinePaletteId, kCmdToolLineDraw},
};

// The commands that need a cell selection besides Cut and Copy.
constexpr int kCellSelectionCommands[] = {kCmdCrop, kCmdFlipVertical, kCmdFlipHorizontal,
                                          kCmdRotateRight90, kCmdRotate180, kCmdRotateLeft90};

// Straight-line distance in RGB space. Black to white gives the largest value, the square root of
// 3 * 255 * 255, about 441.7.
double ColourDistance(COLORREF a, COLORREF b) {
  const double r = static_cast<double>(GetRValue(a)) - GetRValue(b);
  const double g = static_cast<double>(GetGValue(a)) - GetGValue(b);
  const double bl = static_cast<double>(GetBValue(a)) - GetBValue(b);
  return std::sqrt(r * r + g * g + bl * bl);
}

}  // namespace

// Finds the nth button of a tool, nth counting from 0, so that a caller can raise nth until the
// answer is false. On false the two outputs keep what they held.
bool ToolPaletteButton(int32_t tool, int* barId, int* button, int nth) {
  for (const ToolButtonOfTool& t : kToolButtonsOfTools) {
    // nth drops only on rows of the wanted tool, because the first test short-circuits. For the
    // hand with nth 1, its first row is passed over and nth becomes 0, so the second row is the
    // answer.
    if (t.tool != tool || nth-- > 0) continue;
    *barId = t.barId;
    *button = t.button;
    return true;
  }
  return false;
}

// Searches every pixel of the palette image. Without palette pixels the colour comes back
// unchanged, so the result is a palette colour only when there is a palette.
COLORREF NearestPaletteColour(const ZDIB* palette, COLORREF colour) {
  // Rows from the top, each from the left; only a strictly nearer colour wins, so the first of
  // equally near ones stays.
  double best = 999.9;
  COLORREF nearest = colour;
  if (!palette || !palette->HasPixels()) return nearest;
  for (int y = 0; y < palette->m_height; ++y)
    for (int x = 0; x < palette->m_width; ++x) {
      const COLORREF candidate = palette->GetColor(x, y);
      const double d = ColourDistance(candidate, colour);
      // The starting 999.9 lies above the largest possible distance, so the first pixel looked at
      // is always taken.
      if (d < best) {
        best = d;
        nearest = candidate;
      }
    }
  return nearest;
}

// Checks the tool's button in each palette that has one; the loop ends at the first nth without a
// row. The hand is checked in both palettes this way.
void ZMyWin::CheckToolButton(int32_t tool) {
  int barId = 0, button = 0;
  for (int nth = 0; ToolPaletteButton(tool, &barId, &button, nth); ++nth) SetToolCheck(barId, button, true);
}

// Cut and Copy serve both layers and follow either kind of selection. The crop, flip and rotate
// items change only when cells is true, so a line selection leaves their state alone.
void ZMyWin::EnableSelectionCommands(bool cells, bool on) {
  for (int id : {kCmdCut, kCmdCopy}) {
    SetMenuState(1, id, on);
    EnableTool(kMainToolbarId, id, on);
  }
  if (cells)
    for (int id : kCellSelectionCommands) SetMenuState(1, id, on);
}

void ZMyWin::OnChartViewNotification(uint16_t code) {
  switch (code) {
    case kCanvasLeftDown:
      // The drawing colour gets its row before it is painted.
      ListDrawingColour(true, true);
      return;
    case kCanvasPicked: {
      uint32_t colour = 0, value1 = 0, value2 = 0;
      m_chart.GetCursorImagePoint();
      // The row changes only if the values under the cursor could be read; the current colour is
      // refreshed either way.
      if (m_chart.GetValuesAtCursor(&colour, &value1, &value2)) SelectRowOfColour(colour);
      RefreshCurrentColour(true);
      return;
    }
    case kCanvasSelected:
    case kCanvasSelectionEnded:
      // Both codes share this call, and the comparison turns the commands on for a new selection
      // and off for an ended one.
      EnableSelectionCommands(true, code == kCanvasSelected);
      return;
    case kCanvasShapesSelected:
    case kCanvasShapesSelectionEnded:
      EnableSelectionCommands(false, code == kCanvasShapesSelected);
      return;
    case kCanvasCopied:
      UpdatePasteState();
      return;
    case kCanvasContextCommand:
      // Set before the command runs, since ExecuteCommand is handed only the id.
      m_chart.m_editFlags |= kEditPasteAtContextPoint;
      ExecuteCommand(m_chart.m_chosenCommand);
      return;
    case kCanvasContextMenuOpening:
    case kCanvasVectorContextMenuOpening: {
      // A clipboard format of 0 means there is none to ask for, so the paste items are then
      // disabled without a query.
      const bool paste = m_chart.m_clipboardFormat != 0 && ClipboardHasFormat(m_chart.m_clipboardFormat);
      if (ZMenu* menu = m_chart.m_contextMenu.menu)
        for (int id : {kCmdPaste, kCmdPasteLines})
          menu->SetItemState(m_chart.m_contextMenu.number, 1, id, paste ? 1 : 0, ZStr());
      return;
    }
    case kCanvasVectorContextCommand:
      OnLineLayerCommand(m_chart.m_chosenCommand);
      return;
    case kCanvasModified: {
      // A step name is pushed only while undo is recording, so that names match recorded steps;
      // the undo controls are updated in both cases.
      if (Recording()) {
        ZStr name("IMG:");
        m_chart.m_actionLabel.AppendTo(name);
        m_stepNames.PushText(name, 0);
      }
      UpdateUndoUi();
      return;
    }
    case kCanvasToolChanged:
      CheckToolButton(m_chart.GetTool());
      return;
    case kCanvasPasted:
      if (m_chart.m_lastPasteKind == 'D') FitPastedColours();
      return;
    default:
      return;
  }
}

// Gives the cells of the pasted block their mark table rows: plane 0 holds the colours, plane 1
// receives the row numbers. Colours missing from the used-colour list are added on the way, after
// being replaced by a palette colour where needed.
void ZMyWin::FitPastedColours() {
  // 1.
  ZADIB* floating = m_chart.GetFloatingImage();
  ZDIB* colours = floating ? floating->PixelPlane(0) : nullptr;
  ZDIB* rows = floating ? floating->PixelPlane(1) : nullptr;
  if (!colours || !rows) return;
  const ZADIB* paletteImage = m_palette.GetImage();
  const ZDIB* palette = paletteImage ? paletteImage->PixelPlane(0) : nullptr;
  const COLORREF cloth = m_chart.BackgroundValue(0);
  auto rowOf = [this](COLORREF colour, int32_t* row) { return m_chart.m_markTable.FindRowOfColour(colour, row); };
  // 2.
  for (int y = 0; y < colours->m_height; ++y)
    for (int x = 0; x < colours->m_width; ++x) {
      const COLORREF c = colours->GetColor(x, y);
      // Cloth-coloured, black and white cells are passed over, so they add no colour and keep
      // their plane 1 value.
      if (c == cloth || c == 0 || c == 0xFFFFFF) continue;
      int32_t row = 0;
      // 3.
      if (rowOf(c, &row)) {
        // SetPixel takes y first and x last, with the value between them, unlike GetColor(x, y).
        rows->SetPixel(y, static_cast<uint32_t>(row), x);
        continue;
      }
      // 4. A palette colour joins the list as it is.
      if (ImageContainsColor(palette, c)) {
        AddColourFromPalette(c, false, false);
        // Looked up again because the row exists only after the add. Later cells of this colour
        // find it in step 3.
        if (rowOf(c, &row)) rows->SetPixel(y, static_cast<uint32_t>(row), x);
        continue;
      }
      // 5. Any other colour becomes its nearest palette colour wherever the block has it.
      const COLORREF n = NearestPaletteColour(palette, c);
      // The sweep covers the whole block, so later cells that held c already read as n when the
      // outer loops reach them. The plane 1 value is written for the present cell only.
      for (int yy = 0; yy < colours->m_height; ++yy)
        for (int xx = 0; xx < colours->m_width; ++xx)
          if (colours->GetColor(xx, yy) == c) colours->SetPixel24(xx, yy, n);
      AddColourFromPalette(n, false, false);
      if (rowOf(n, &row)) rows->SetPixel(y, static_cast<uint32_t>(row), x);
    }
}

// ---- The line layer's context commands ----

void ZMyWin::OnLineLayerCommand(int32_t command) {
  switch (command) {
    case kCmdPasteLines:
      m_chart.m_editFlags |= kEditPasteAtContextPoint;
      // The line layer's own paste id is turned into the general Paste command, with the context
      // point flag set first.
      ExecuteCommand(kCmdPaste);
      return;
    case kCmdCut:
    case kCmdCopy:
      m_chart.m_editFlags |= kEditPasteAtContextPoint;
      ExecuteCommand(command);
      return;
    case kCmdSelectLineColour: {
      COLORREF colour = 0;
      if (m_chart.GetSelectedShapeColor(&colour)) SelectRowOfColour(colour);
      RefreshCurrentColour(true);
      return;
    }
    case kCmdChangeLineColour: {
      COLORREF colour = 0;
      ZStr name;
      if (ChooseColour(0, false, &colour, &name)) ApplyLineColour(colour);
      return;
    }
    default:
      return;
  }
}

// Recolours the selected lines as one user action that touches the lines, the mark table and the
// used-colour list. The colour is added to the list before the lines take it.
void ZMyWin::ApplyLineColour(COLORREF colour) {
  // 2 to 5.
  if (Recording()) m_chart.SetShapeUndoGroup(false);
  AddColourFromPalette(colour, true, true);
  m_chart.SetSelectedShapesColor(colour);
  if (Recording()) {
    // Each of the three changed stores is recorded and gets its own step name; the last name is
    // pushed with false, the two before it with true.
    m_chart.MarkShapesModified();
    RecordMarkTable();
    RecordColourList();
    PushStepName("MKT:SetClor", true);
    PushStepName("CLT:SetClor", true);
    PushStepName("IMG:VColReplace", false);
    UpdateUndoUi();
  }
  m_chart.SetModified(true);
}

// ---- The used-colour list's context commands ----

void ZMyWin::OnColourListCommand(int32_t command) {
  switch (command) {
    case kCmdChangeMark: {
      int32_t number = 0;
      if (ChooseMark(&number)) {
        const ZStitchMark mark = GetBuiltInMark(number);
        ChangeCurrentMark(mark.code, mark.fontKind);
        m_chart.SetModified(true);
      }
      break;
    }
    case kCmdChangeColour: {
      COLORREF current = 0;
      GetCurrentRowColour(&current);
      COLORREF colour = 0;
      ZStr name;
      if (ChooseColour(current, true, &colour, &name)) ApplyChangedColour(colour, name);
      break;
    }
    case kCmdLinePattern: {
      int32_t index = 0;
      COLORREF current = 0;
      int32_t markRow = 0, type = 0, value = 0, width = 0;
      // The index stays 0 when there is no current row or its colour is not in the mark table;
      // otherwise the dialog starts from the row's present pattern.
      if (GetCurrentRowColour(&current) && m_chart.m_markTable.FindByColour(current, &markRow, &type, &value, &width))
        index = FindLinePattern(type, value, width);
      int32_t row = 0;
      if (ChooseLinePattern(index, &row)) ChangeCurrentLinePattern(row);
      break;
    }
    case kCmdDeleteColour:
      DeleteCurrentColour();
      m_chart.SetModified(true);
      break;
    default:
      break;
  }
  // Whatever was chosen and answered.
  RefreshCurrentColour(true);
}

void ZMyWin::ApplyChangedColour(COLORREF colour, const ZStr& name) {
  COLORREF old = 0;
  // Read before the change, because afterwards the current row may hold another colour.
  const bool hadOld = GetCurrentRowColour(&old);
  // A colour the chart does not use takes the row over; a used one absorbs the row's cells.
  if (m_chart.GetColourUsage(colour) == 0) ChangeCurrentColour(colour, name);
  else CombineCurrentColour(colour);
  // If the chart still uses the old colour after the change, it gets a row again, so that no used
  // colour is left without one.
  if (hadOld && m_chart.GetColourUsage(old) != 0) AddColourFromPalette(old, true, false);
  m_chart.SetModified(true);
}
