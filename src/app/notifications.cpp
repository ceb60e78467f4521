// The children's reports to the main window: presses on the toolbars and palettes, the menu
// bar's choices, the work tabs, the comment editor's selection, the palette panel and its
// search field, the recount button, and the splitters and the fold button, which lay the window
// out again.
#include "app/command_ids.h"
#include "app/main_window.h"
#include "canvas/canvas.h"
#include "canvas/paint_box.h"
#include "toolkit/button.h"
#include "toolkit/list_box.h"
#include "toolkit/menu.h"

namespace {

// The size of a brush text: the digits of characters 2 to 4 as a decimal number.
int BrushSizeFromText(const ZStr& text) {
  int size = 0;
  for (int i = 2; i <= 4; ++i) {
    const ZCodedChar c = ZStr::CharAt(text, i);
    if (c.code != kCodeAnsi || c.value < '0' || c.value > '9') break;
    size = size * 10 + static_cast<int>(c.value - '0');
  }
  return size;
}

}  // namespace

void ZMyWin::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  // The frame first: Exit and Version, the progress display.
  ZAppFrame_W::OnCommand(id, code, sender);
  // Each report is known by its id and its code together: 201 to 203 are children's ids and
  // command ids at once, and a command reaches the executor only through its sender's report.
  const bool editable = IsEditable();
  const int page = m_workTab.m_tabBar.m_currentTab;
  switch (id) {
    case kCommentEditorId:
      if (page == 3) m_editLink.OnEditNotify(code);
      return;
    case kWorkTabId:
      if (code == kCodeChosen) OnWorkTabChanged();
      return;
    case kToolPaletteId:
    case kLinePaletteId:
      if (code == kCodeClick) {
        const int pressed = ToolBarOf(id)->LastCommand();
        if (pressed > 0) ExecuteCommand(pressed);
      }
      return;
    case kMainToolbarId:
      if (code == kCodeClick && m_mainToolBar.LastCommand() > 0) RouteMenuCommand(m_mainToolBar.LastCommand());
      return;
    case kPreviewFormId:
      if (code == kCodeClick) OnPreviewClosed();
      return;
    case kSearchFieldId:
      if (editable) HandlePaletteNotification(id, code);
      return;
    case kLineStyleListId:
    case kBrushListId:
    case kStitchKindListId:
      if (editable && code == kCodeRowChosen) OnStitchListNotification(id);
      return;
    case kColourListId:
      if (!editable) return;
      if (code == kCodeRowChosen) RefreshCurrentColour(true);
      else if (code == kCodeListCommand) OnColourListCommand(m_colourList.ChosenCommand());
      return;
    case kMenuBarId:
      if (code == kMenuCloseClicked) {
        ExecuteCommand(kCmdClose);
      } else if (code == kMenuTrackingEnded) {
        const int chosen = m_menuBar.CurrentCommand();
        // Exit and Version are the frame's own.
        if (chosen > 0 && chosen != kCloseCommand && chosen != kAboutCommand) RouteMenuCommand(chosen);
      } else if (code == kMenuTrackingStarts && editable) {
        if (page == 3) m_editLink.Refresh();
        else UpdatePasteState();
      }
      return;
    case kChartViewId:
      if (editable) OnChartViewNotification(code);
      return;
    case kPaletteViewId:
      if (editable) HandlePaletteNotification(id, code);
      return;
    case kRecountButtonId:
      if (editable) Recount();
      return;
    case kCommentSplitterId:
      OnCommentSplitter();
      return;
    case kMainSplitterId:
      OnMainSplitter(false);
      return;
    case kFoldButtonId:
      // The header panel passes its fold button's click on under its own id.
      if (code == kCodeClick) OnMainSplitter(true);
      return;
    default:
      return;
  }
}

void ZMyWin::OnStitchListNotification(uint16_t id) {
  switch (id) {
    case kLineStyleListId:
      // The row's text is the pattern of '1' and '0'.
      if (ZListBoxItem* row = m_lineStyles.GetCurrentItem()) m_chart.SetLinePattern(RowTextField(row->m_rowText, 1));
      return;
    case kBrushListId:
      OnBrushChosen();
      return;
    default:
      ApplyStitchTypeList();
      return;
  }
}

void ZMyWin::OnBrushChosen() {
  // 1. "R001" to "|004": a shape letter and a size of three digits.
  ZListBoxItem* row = m_brushes.GetCurrentItem();
  if (!row) return;
  const ZStr text = RowTextField(row->m_rowText, 1);
  if (text.CharCount() < 4) return;
  // 2, 3. SetBrushSize limits the size to 1 .. 4, size 1 is always the square, and the
  // brush and the eraser take the same footprint.
  const int size = BrushSizeFromText(text);
  m_chart.SetBrushSize(size, FootprintShapeFromText(text));
}

void ZMyWin::OnWorkTabChanged() {
  const int page = m_workTab.m_tabBar.m_currentTab;
  const bool comment = page == 3;
  // 1, 2. The comment pane below the chart on the "Comment" page only.
  if (comment) {
    m_comment.Show();
    m_commentSplitter.Show();
    m_chart.SetLayoutRect(76, 0, 2, m_commentHeight + 2);
  } else {
    m_comment.Hide();
    m_commentSplitter.Hide();
    m_chart.SetLayoutRect(76, 0, 2, 2);
  }
  m_chart.Show();
  LayoutChildren();
  // 3. The Edit commands follow the editor there; elsewhere the page's tool comes back.
  if (comment) {
    m_editLink.Refresh();
    SetMenuState(1, kCmdClearAll, false);
    m_comment.Focus();
    m_chart.SetTool(kToolHand, 0);
  } else {
    UpdatePasteState();
    SetMenuState(1, kCmdClearAll, IsEditable());
    SelectTool(0);
  }
  // 4.
  ShowToolPanels();
}

void ZMyWin::OnCommentSplitter() {
  const int32_t d = m_commentSplitter.GetDragDelta();
  int32_t h = m_commentHeight - d;
  if (h < 47) h = 47;
  const ZRect work = m_mainSplitter.GetInnerRect();
  const int32_t most = (work.bottom - work.top + 1) - 35;
  if (h > most) h = most;
  m_commentHeight = h;
  m_comment.SetLayoutRect(76, h - 6, 2, 2);
  m_commentSplitter.SetLayoutRect(76, h - 2, 0, h - 6);
  m_chart.SetLayoutRect(76, 0, 2, h + 2);
  LayoutChildren();
}

void ZMyWin::OnMainSplitter(bool fold) {
  const ZRect inner = GetInnerRect();
  const int32_t w = inner.right - inner.left + 1;
  int32_t o = 0;
  int glyph = 0x1001;
  if (!fold) {
    o = m_rightPanelWidth - m_mainSplitter.GetDragDelta();
    if (o > w - 100) o = w - 100;
    if (o < 100) o = 100;
  } else if (m_rightPanelWidth == 99) {
    o = m_unfoldedWidth;
  } else {
    m_unfoldedWidth = m_rightPanelWidth;
    o = 99;
    glyph = 0x1000;
  }
  m_foldButton.SetGlyph(glyph, m_foldButton.m_glyphOptions, m_foldButton.m_glyphSize, m_foldButton.m_backgroundKind);
  m_foldButton.Redraw();
  m_mainSplitter.SetLayoutRect(o, 0, o - 5, 0);
  m_paletteHeader.SetLayoutRect(o - 3, 0, 0, 22);
  m_workTab.SetLayoutRect(0, 0, o + 2, 0);
  m_currentColour.SetLayoutRect(o - 7, 24, 0, 44);
  m_totals.SetLayoutRect(o - 7, 46, 19, 66);
  m_rightTab.SetLayoutRect(o - 7, 68, 2, 2);
  m_rightPanelWidth = o;
  LayoutChildren();
}
