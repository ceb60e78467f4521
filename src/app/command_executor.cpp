// The command executor: every command id, tested in a fixed order, with the guard it keeps
// itself. A guard never relies on the menus: an id can come from a shortcut, a palette, a
// context menu or a toolbar whose state lagged behind the document.
#include "app/command_ids.h"
#include "app/main_window.h"

namespace {

bool IsMagnification(int id) { return id >= kCmdZoom1 && id < kCmdZoom14; }
bool IsChartCommand(int id) {
  switch (id) {
    case kCmdClothColour:
    case kCmdInformation:
    case kCmdChartSize:
    case kCmdSetupPassword:
    case kCmdUnlockPassword:
    case kCmdProcedureDirection:
    case kCmdConvertPalette: return true;
    default: return false;
  }
}
// The chart commands that change an open chart: nothing in a view-only or locked chart.
bool ChartCommandNeedsEditable(int id) {
  return id == kCmdClothColour || id == kCmdChartSize || id == kCmdSetupPassword;
}

}  // namespace

void ZMyWin::ExecuteCommand(int id) {
  const bool chart = !m_noChart;
  const bool editable = IsEditable();

  // The file commands, before the tool selection. The save prompt stops a command that
  // replaces the chart when it reports a cancel (a save that failed included).
  bool cancel = false;
  switch (id) {
    case kCmdNew: {
      AskSaveChanges(&cancel);
      if (cancel) return;
      int32_t colours = 0;
      NewChart(false, &colours, 0, 0);
      return;
    }
    case kCmdOpen:
      AskSaveChanges(&cancel);
      if (!cancel) ChooseAndOpenChart(false);
      return;
    case kCmdSave:
      if (editable) SaveChart();
      return;
    case kCmdSaveAs:
      SaveChartAs();
      return;
    case kCmdImport:
      ImportCommand();
      return;
    case kCmdExport:
      ExportCommand();
      return;
    case kCmdClose:
      AskSaveChanges(&cancel);
      if (!cancel) CloseChart();
      return;
    case kCmdOpenInNewWindow:
      ChooseAndOpenChart(true);
      return;
    case kCmdPrint:
      if (chart) PrintCommand();
      return;
    default: break;
  }

  // Every other id passes the tool selection, which acts on the tool ids only.
  SelectTool(id);

  switch (id) {
    case kCmdDeleteLines:
      if (editable) m_chart.DeleteSelection();
      return;
    case kCmdStamp:
      ApplyStamp();
      return;
    case kCmdUndo:
      if (editable) Undo();
      return;
    case kCmdRedo:
      if (editable) Redo();
      return;
    case kCmdCut:
      if (editable) m_chart.CutSelection(true);
      return;
    case kCmdCopy:
      if (chart) m_chart.CopySelection(true);
      return;
    case kCmdPaste:
      if (editable) m_chart.Paste();
      return;
    case kCmdClearAll:
      if (editable) ClearAllCommand();
      return;
    case kCmdMesh:
      ToggleMesh();
      return;
    case kCmdMark:
      ToggleMarks();
      return;
    case kCmdRealView:
      ToggleRealView();
      return;
    case kCmdCenterMark:
      ToggleCentreMark();
      return;
    case kCmdFlipVertical:
      if (editable) m_chart.FlipSelection(0);
      return;
    case kCmdFlipHorizontal:
      if (editable) m_chart.FlipSelection(1);
      return;
    case kCmdRotateRight90:
      if (editable) m_chart.RotateSelection(90);
      return;
    case kCmdRotate180:
      if (editable) m_chart.RotateSelection(180);
      return;
    case kCmdRotateLeft90:
      if (editable) m_chart.RotateSelection(270);
      return;
    case kCmdCrop:
      if (editable) m_chart.CropCells(0, 0, 0, 0, true, true);
      return;
    case kCmdOption:
      OptionsCommand();
      return;
    case kCmdSaveColourList:
      SaveColourList();
      return;
    case kCmdReadMe:
      OpenReadMe();
      return;
    default: break;
  }
  if (IsMagnification(id)) {
    ChooseMagnification(id);
  } else if (IsChartCommand(id)) {
    if (!ChartCommandNeedsEditable(id) || editable) ChartCommand(id);
  }
}
