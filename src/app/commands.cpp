// How commands reach the executor (shortcuts and the router of the menu bar and the main
// toolbar), the document states with what each enables, the tool selection from the palettes,
// and the magnification table. The executor is command_executor.cpp.
#include "app/command_ids.h"
#include "app/main_window.h"
#include "canvas/paint_box.h"
#include "chart/chart_password.h"
#include "foundation/settings.h"

namespace {

// Magnifications and their commands; 807 (x14) has no item.
struct Zoom {
  int32_t magnification;
  int32_t command;
};
constexpr Zoom kZooms[] = {{1, 801}, {2, 802}, {4, 803}, {6, 804}, {8, 805}, {10, 806}, {14, 807}};

// The chart-view tool of a palette button and the options page it shows.
struct ToolButton {
  int id;
  int32_t tool;
  int page;
};
constexpr ToolButton kToolButtons[] = {
    {kCmdToolSelect, kToolRangeSelect, 1},  {kCmdToolPencil, kToolPencil, 4},
    {kCmdToolLine, kToolLine, 2},           {kCmdToolBoxFill, kToolBoxFill, 1},
    {kCmdToolBrush, kToolBrush, 3},         {kCmdToolEraser, kToolEraser, 3},
    {kCmdToolFill, kToolFloodFill, 1},      {kCmdToolFrame, kToolFrame, 2},
    {kCmdToolEllipseFill, kToolEllipseFill, 1}, {kCmdToolEllipse, kToolEllipse, 2},
    {kCmdToolPick, kToolColourPicker, 1},   {kCmdToolDrag, kToolHand, 1},
    {kCmdToolLineSelect, kToolVectorSelect, 1}, {kCmdToolLineDraw, kToolVectorSnap, 2},
};

// The shortcuts that go straight to the executor.
int ShortcutCommand(const ZKeyPart& key) {
  if (key.modifiers & ZKeyPart::kCtrl) {
    switch (key.keyCode) {
      case 'N': return kCmdNew;
      case 'O': return kCmdOpen;
      case 'P': return kCmdPrint;
      case 'S': return kCmdSave;
      case 'Y': return kCmdRedo;
      case 'Z': return kCmdUndo;
      default: return 0;
    }
  }
  if ((key.modifiers & ZKeyPart::kAlt) && key.keyCode == VK_BACK) return kCmdUndo;
  return 0;
}

}  // namespace

int32_t ReadStartMagnification(int32_t* commandId) {
  ZStr value;
  ReadSetting(ZStr("[Default]"), ZStr("NormalView_Mag"), value, ZStr());
  const int32_t stored = value.ToInt(10);
  for (const Zoom& z : kZooms)
    if (z.magnification == stored) {
      *commandId = z.command;
      return z.magnification;
    }
  *commandId = 803;
  return 4;
}

int32_t CommandMagnification(int id) {
  for (const Zoom& z : kZooms)
    if (z.command == id) return z.magnification;
  return 0;
}

int32_t MagnificationCommand(int32_t magnification) {
  for (const Zoom& z : kZooms)
    if (z.magnification == magnification) return z.command;
  return 0;
}

// ---- Shortcuts and the router ----

void ZMyWin::OnKeyDown(const ZKeyPart& key, bool* handled) {
  ZAppFrame_W::OnKeyDown(key, handled);
  const int id = ShortcutCommand(key);
  if (!id) return;
  *handled = true;
  // A shortcut obeys the document state as its menu item does (Ctrl+P with no chart open does
  // nothing); Undo and Redo are guarded by the executor.
  if (id != kCmdUndo && id != kCmdRedo && !IsMenuEnabled(id)) return;
  ExecuteCommand(id);
}

void ZMyWin::RouteMenuCommand(int id) {
  // 1. On the "Comment" page the Edit commands are the comment editor's.
  if (m_workTab.m_tabBar.m_currentTab == 3 && id >= kCmdUndo && id <= kCmdPaste) {
    m_comment.BeginCommand();
    uint32_t mask = 0;
    switch (id) {
      case kCmdUndo: mask = m_comment.Undo(); break;
      case kCmdRedo: mask = m_comment.Redo(); break;
      case kCmdCut: mask = m_comment.Cut(); break;
      case kCmdCopy: mask = m_comment.Copy(); break;
      default: mask = m_comment.Paste(); break;
    }
    m_comment.FinishCommand(mask, true);
    m_editLink.Refresh();
    return;
  }
  // 2. A paste from the menu or the toolbar lands at the view's scroll origin.
  if (id == kCmdPaste) m_chart.m_editFlags &= static_cast<uint16_t>(~kEditPasteAtContextPoint);
  // 3. A recent file, after the save prompt.
  if (id >= kHistoryFirstId && id <= kHistoryLastId) {
    ZStr path;
    if (!m_fileHistory.GetCommandPath(path, id)) return;
    bool cancel = false;
    AskSaveChanges(&cancel);
    if (!cancel) ReadChartFile(path);
    return;
  }
  // 4.
  ExecuteCommand(id);
}

// ---- Document states ----

void ZMyWin::SetChartUiState(int mode, bool keepDrag) {
  // 1.
  m_workTab.m_tabBar.SelectItem(1, true);
  // 2, 3.
  if (mode == kStateNoChart) {
    m_rememberedTool = m_rememberedLineTool = kCmdToolDrag;
    m_noChart = 1;
    m_viewOnly = 1;
    m_colourList.SetContextMenu(ZStr());
    m_comment.SetReadOnly(true);
  } else {
    m_noChart = 0;
    if (keepDrag) {
      m_rememberedTool = m_rememberedLineTool = kCmdToolDrag;
    } else {
      m_rememberedTool = kCmdToolPencil;
      m_rememberedLineTool = kCmdToolLineDraw;
    }
    const bool viewOnly = mode == kStateViewOnly;
    m_comment.SetReadOnly(viewOnly);
    m_viewOnly = viewOnly ? 1 : 0;
    m_colourList.SetContextMenu(viewOnly ? ZStr() : m_colourListMenu);
  }
  // 4. What each state allows. Save As stays off in the view-only state, where it would do
  // nothing.
  const bool open = mode != kStateNoChart;
  const bool editable = mode == kStateEditable;
  for (int id : {kCmdSave, kCmdSaveAs}) SetMenuState(1, id, editable);
  SetMenuState(1, kCmdExport, open);
  for (int id : {kCmdCut, kCmdPaste, kCmdClearAll, kCmdCrop, kCmdChartSize}) SetMenuState(1, id, editable);
  SetMenuState(1, kCmdCopy, open);
  for (int id : {kCmdPrint, kCmdInformation}) SetMenuState(1, id, true);
  SetMenuState(1, kCmdSetupPassword, editable);
  SetMenuState(1, kCmdUnlockPassword, HasChartPassword(m_chart.m_info));
  for (int id : {kCmdSave, kCmdCut, kCmdPaste}) EnableTool(kMainToolbarId, id, editable);
  EnableTool(kMainToolbarId, kCmdCopy, open);
  EnableTool(kMainToolbarId, kCmdPrint, true);
  m_recountButton.Enable(editable);
  for (int id = kCmdToolSelect; id <= kCmdToolPick; ++id)
    EnableTool(kToolPaletteId, id, editable || (mode == kStateViewOnly && id == kCmdToolSelect));
  for (int id : {kCmdToolLineSelect, kCmdToolLineDraw, kCmdStamp}) EnableTool(kLinePaletteId, id, editable);
  SelectTool(0);
}

void ZMyWin::SetNoChartUi() {
  m_rememberedTool = m_rememberedLineTool = kCmdToolDrag;
  m_noChart = 1;
  m_viewOnly = 1;
  m_colourList.SetContextMenu(ZStr());
  m_comment.SetReadOnly(true);
  for (int id : {kCmdSave, kCmdSaveAs, kCmdExport, kCmdPrint, kCmdCut, kCmdCopy, kCmdPaste, kCmdClearAll, kCmdCrop,
                 kCmdChartSize, kCmdInformation, kCmdSetupPassword, kCmdUnlockPassword})
    SetMenuState(1, id, false);
  for (int id : {kCmdSave, kCmdPrint, kCmdCut, kCmdCopy, kCmdPaste}) EnableTool(kMainToolbarId, id, false);
  for (int id = kCmdToolSelect; id <= kCmdToolPick; ++id) EnableTool(kToolPaletteId, id, false);
  for (int id : {kCmdToolLineSelect, kCmdToolLineDraw, kCmdStamp}) EnableTool(kLinePaletteId, id, false);
  m_recountButton.Enable(false);
  // Without a chart no colour can be picked either.
  m_palette.Enable(false);
}

// ---- Tools ----

bool ZMyWin::ApplyTool(int id, int page) {
  for (const ToolButton& t : kToolButtons) {
    if (t.id != id) continue;
    m_chart.SetTool(t.tool, 0);
    m_chart.DropToolTemplate();
    m_chart.Redraw();
    if (page == 1) {
      if (id) m_rememberedTool = id;
      m_otherOptions.SelectPage(t.page);
    } else if (page == 2) {
      if (id) m_rememberedLineTool = id;
      m_lineOptions.SelectPage(t.page);
      ApplyStitchTypeList();
    }
    return true;
  }
  return false;
}

void ZMyWin::SelectTool(int id) {
  // 1.
  int page = m_workTab.m_tabBar.m_currentTab;
  // 2. The remembered tools, pressed again without a notification.
  if (id == 0) {
    if (m_rememberedTool) m_toolPalette.PressCommand(m_rememberedTool);
    if (m_rememberedLineTool) m_linePalette.PressCommand(m_rememberedLineTool);
    if (page == 1) {
      id = m_rememberedTool;
      m_rememberedTool = 0;
    } else if (page == 2) {
      id = m_rememberedLineTool;
      m_rememberedLineTool = 0;
    } else {
      return;
    }
  }
  // 3, 4. The line tools belong to the "Other Stitch" page wherever they are chosen.
  if (id == kCmdToolLineSelect || id == kCmdToolLineDraw) page = 2;
  if (!ApplyTool(id, page)) return;
  // 5. The pencil paints whole beads.
  if (id == kCmdToolPencil) ApplyPaintUnit();
}

void ZMyWin::SelectStitchType(int32_t value) {
  ::SelectStitchType(m_chart, value, m_stamp != 0);
  RefreshCurrentColour(false);
}

void ZMyWin::ApplyStitchTypeList() {
  const int row = m_stitchKinds.GetCurrentRow();
  if (row > 0) SelectStitchType(row);
}

void ZMyWin::ApplyPaintUnit() { ::ApplyPaintUnit(m_chart); }
