// The main window's creation, in its 24 steps with the splash progress, and its own small
// operations: caption, magnification, stitch layout, tool panels and activation.
//
// Rectangles are inclusive; R and B are the parent's client width and height minus 1. A child
// anchored right keeps its right edge at R minus the value, one anchored bottom likewise with B.
#include <new>

#include "app/command_descriptions.h"
#include "app/command_ids.h"
#include "app/main_window.h"
#include "app/palette_dialogs.h"
#include "app/product.h"
#include "canvas/image_files.h"
#include "canvas/paint_box.h"
#include "foundation/charset.h"
#include "foundation/doc_pack.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "toolkit/message_box.h"
#include "toolkit/splash.h"
#include "window/application.h"

namespace {

constexpr int kRight = ZWin0::kAnchorRightFromRight;
constexpr int kBottom = ZWin0::kAnchorBottomFromBottom;
constexpr int kLeftFromRight = ZWin0::kAnchorLeftFromRight;
constexpr int kTopFromBottom = ZWin0::kAnchorTopFromBottom;

// A child with its layout rectangle and anchors.
bool Place(ZWin0& child, ZWin0* parent, int id, ZRect layout, int anchors) {
  child.SetAnchors(anchors);
  return child.Create(layout, parent, id);
}

ZStr Text(const char* english, const char* japanese) { return ChooseUiText(english, japanese); }

}  // namespace

void ZMyWin::OnCreate(bool* cancel) {
  // Nothing of the window may follow the missing-pack box: a cancelled top-level window ends
  // the application (ZrExit) and its object goes with the form.
  if (m_dataPackMissing) {
    *cancel = true;
    return;
  }
  // 1. The frame: status text, main frame window, drop target, status pane.
  ZAppFrame_W::OnCreate(cancel);
  if (*cancel) return;
  SetSplashProgress(10);
  // 2.
  m_aboutText = AboutText();
  // 3.
  m_commentHeight = 200;
  SetText(ZStr(kAppName));
  // 4. Two strips of 24 x 24 cells, shared by the menu and every toolbar.
  m_iconStrips.SetSlotCount(2);
  m_iconStrips.LoadStrip("IDB_BITMAP1", 1, 24);
  m_iconStrips.LoadStrip("IDB_BITMAP2", 2, 24);
  SetSplashProgress(20);
  // 5 - 7.
  if (!CreateBars()) {
    *cancel = true;
    return;
  }
  // 8 - 10.
  CreateWorkArea();
  SetSplashProgress(40);
  // 11 - 13.
  CreateOptionPages();
  SetSplashProgress(50);
  // 14 - 17.
  CreateRightPanel();
  SetSplashProgress(60);
  // 18. The bead sprites.
  if (!LoadBeadImage()) {
    *cancel = true;
    return;
  }
  SetSplashProgress(70);
  // 19. The default palette; its loader reports a failure itself.
  if (!LoadPalette(kPaletteDelica)) {
    *cancel = true;
    return;
  }
  // 20.
  CreateColourList();
  // 21 - 23.
  ApplyStartSettings();
  SetSplashProgress(80);
  // 24. An empty 10 x 10 chart's information, then the no-chart state.
  ResetChartInfo(kBeadUnits, 10, 10);
  RefreshAfterLoad(true, true, true);
  SetNoChartUi();
  SetSplashProgress(100);
}

bool ZMyWin::CreateBars() {
  // 5. The main menu, its close button, the recent files.
  m_menuBar.ParseDescription(MainMenuDescription());
  m_menuBar.SetCloseButton(CloseButtonTooltip());
  m_menuBar.m_iconStrip = &m_iconStrips;
  m_menuBar.InitMenuBar();
  if (!m_menuBar.Create(ZRect{0, 0, 0, 21}, this, kMenuBarId)) return false;
  m_fileHistory.menu = &m_menuBar;
  m_fileHistory.maxCount = 5;
  m_fileHistory.paths.ResetCapacity(5);
  m_fileHistory.Load();
  m_fileHistory.UpdateMenu();
  // 6. The main toolbar: rows 26 to 55 across the window.
  m_mainToolBar.m_defaultWidth = m_mainToolBar.m_defaultHeight = 28;
  m_mainToolBar.ParseDescription(MainToolbarDescription());
  m_mainToolBar.m_iconStrip = &m_iconStrips;
  m_mainToolBar.SetDock(kDockTop);
  if (!Place(m_mainToolBar, this, kMainToolbarId, ZRect{0, 26, 0, 55}, kRight)) return false;
  // 7. The Edit commands follow the comment editor while the "Comment" page is shown.
  m_editLink.editor = &m_comment;
  m_editLink.menu = &m_menuBar;
  m_editLink.toolbar = &m_mainToolBar;
  m_editLink.undoId = kCmdUndo;
  m_editLink.redoId = kCmdRedo;
  m_editLink.cutId = kCmdCut;
  m_editLink.copyId = kCmdCopy;
  m_editLink.pasteId = kCmdPaste;
  m_editLink.deleteId = 0;
  m_editLink.Reset();
  return true;
}

void ZMyWin::CreateWorkArea() {
  ZWin* content = GetContentWindow();
  // 8. Three tabs over one shared page; the tabs start above the chart view.
  m_workTab.SetStyle(true, false);
  m_workTab.m_tabBar.m_leftInset = 73;
  Place(m_workTab, content, kWorkTabId, ZRect{2, 0, 218, 0}, kRight | kBottom);
  m_workTab.AddPage(ZStr("CROSS"), Text("Beads", "ビーズ"), ZStr());
  m_workTab.AddPage(ZStr("OTHER"), Text("Other Stitch", "その他のステッチ"), ZStr());
  m_workTab.AddPage(ZStr("COMMENT"), Text("Comment", "コメント"), ZStr());
  ZPanel* page = m_workTab.GetPage(1);
  // 9. The two tool palettes, two buttons a row; the back-stitch one hidden with Stamp on.
  m_toolPalette.m_defaultWidth = m_toolPalette.m_defaultHeight = 28;
  m_toolPalette.m_buttonsPerRow = 2;
  m_toolPalette.ParseDescription(ToolPaletteDescription());
  m_toolPalette.m_iconStrip = &m_iconStrips;
  m_toolPalette.SetDock(kDockLeft);
  Place(m_toolPalette, page, kToolPaletteId, ZRect{2, 2, 74, 225}, 0);
  m_linePalette.m_defaultWidth = m_linePalette.m_defaultHeight = 28;
  m_linePalette.m_buttonsPerRow = 2;
  m_linePalette.ParseDescription(LinePaletteDescription());
  m_linePalette.m_iconStrip = &m_iconStrips;
  m_linePalette.SetDock(kDockLeft);
  Place(m_linePalette, page, kLinePaletteId, ZRect{2, 2, 74, 90}, 0);
  m_linePalette.SetItemState(1, 1, kCmdStamp);
  m_stamp = 1;
  m_linePalette.Hide();
  m_rememberedTool = m_rememberedLineTool = kCmdToolDrag;
  m_workTab.m_tabBar.SelectItem(1, false);
  m_workTab.SelectPage(1);
  // 10. The chart view.
  m_chart.SetBorder(1);
  m_chart.SetPlaneDepths(8);
  m_chart.m_displayFlags |= kDisplayEditingKeys | kDisplayClickNotify;
  Place(m_chart, page, kChartViewId, ZRect{76, 0, 2, 2}, kRight | kBottom);
  m_chart.Setup(2);
  m_chart.SetContextMenu(ChartViewMenuDescription(), 1, 2);
  m_chart.m_vectorMenuNumbers[0] = 3;
  m_chart.m_vectorMenuNumbers[1] = 4;
  m_chart.m_vectorScale = 0.01;
  m_chart.SetSnapSteps(50, -1);
}

void ZMyWin::CreateOptionPages() {
  ZPanel* page = m_workTab.GetPage(1);
  // 11. The bead tools' options: none, line styles, brushes, stitch types (empty).
  m_otherOptions.SetStyle(false, true);
  m_otherOptions.SetDock(kDockLeft);
  Place(m_otherOptions, page, kOtherOptionsId, ZRect{0, 226, 74, 26}, kBottom);
  for (const char* key : {"NONE", "LINESTYLE", "BRUSHTYPE", "STITCHTYPE"}) m_otherOptions.AddNamedPage(ZStr(key), ZStr());
  m_otherOptions.SelectPage(1);
  Place(m_lineStyles, m_otherOptions.GetPage(2), kLineStyleListId, ZRect{1, 1, 1, 150}, kRight);
  for (const char* pattern : {"11111111", "10101010", "11001100"}) m_lineStyles.AddTextItem(ZStr(pattern), ZStr());
  m_lineStyles.SelectItem(1, 0, false);
  m_brushes.SetRowHeight(25);
  m_brushes.m_pictureColumn = 1;
  Place(m_brushes, m_otherOptions.GetPage(3), kBrushListId, ZRect{1, 1, 70, 150}, 0);
  for (const char* brush : {"R001", "R002", "R003", "R004", "E002", "E003", "E004", "/002", "/003", "/004", "\\002",
                            "\\003", "\\004", "-002", "-003", "-004", "|002", "|003", "|004"})
    m_brushes.AddTextItem(ZStr(brush), ZStr());
  m_brushes.SelectItem(2, 0, false);
  // 12. The line tools' options, hidden: none, the kinds of special stitch.
  m_lineOptions.SetStyle(false, true);
  m_lineOptions.SetDock(kDockLeft);
  m_lineOptions.m_flags &= static_cast<uint16_t>(~kFlagVisibleAtCreation);
  Place(m_lineOptions, page, kLineOptionsId, ZRect{0, 91, 74, 26}, kBottom);
  for (const char* key : {"A", "BACKSTITCHTYPE"}) m_lineOptions.AddNamedPage(ZStr(key), ZStr());
  m_lineOptions.SelectPage(1);
  Place(m_stitchKinds, m_lineOptions.GetPage(2), kStitchKindListId, ZRect{1, 1, 1, 150}, kRight);
  m_stitchKinds.AddTextItem(Text("Line", "線"), ZStr());
  m_stitchKinds.SelectItem(1, 0, false);
  SelectStitchType(1);
  // 13. The comment editor and its splitter, hidden; the editor read-only. The comment is a
  // text of many lines (the editor starts as a one-line field).
  m_comment.SetEditMode(kEditModeText);
  m_comment.SetBorder(1);
  m_comment.m_flags &= static_cast<uint16_t>(~kFlagVisibleAtCreation);
  Place(m_comment, page, kCommentEditorId, ZRect{76, m_commentHeight - 6, 2, 2}, kTopFromBottom | kRight | kBottom);
  m_comment.SetReadOnly(true);
  m_commentSplitter.SetOrientation(false, true);
  m_commentSplitter.m_flags &= static_cast<uint16_t>(~kFlagVisibleAtCreation);
  Place(m_commentSplitter, page, kCommentSplitterId, ZRect{76, m_commentHeight - 2, 0, m_commentHeight - 6},
        kTopFromBottom | kRight | kBottom);
}

void ZMyWin::CreateRightPanel() {
  ZWin* content = GetContentWindow();
  const int o = m_rightPanelWidth;
  // 14. The splitter between the work area and the right panel.
  m_mainSplitter.SetOrientation(true, true);
  Place(m_mainSplitter, content, kMainSplitterId, ZRect{o, 0, o - 5, 0}, kLeftFromRight | kRight | kBottom);
  // 15. The header strip with the fold button.
  Place(m_paletteHeader, content, kPaletteHeaderId, ZRect{o - 3, 0, 0, 22}, kLeftFromRight | kRight);
  m_foldButton.SetGlyph(0x1001, 0, 7, ZDButton::kBackFace);
  m_foldButton.SetSubText(Text("Expand/fold the palette", "パレットを広げる/たたむ"));
  Place(m_foldButton, &m_paletteHeader, kFoldButtonId, ZRect{21, 2, 3, 2}, kLeftFromRight | kRight | kBottom);
  // 16. The current colours, the totals and the recount button.
  Place(m_currentColour, content, kCurrentColourId, ZRect{o - 7, 24, 0, 44}, kLeftFromRight | kRight);
  Place(m_totals, content, kTotalsLineId, ZRect{o - 7, 46, 19, 66}, kLeftFromRight | kRight);
  m_recountButton.SetCaption(ZStr("!"));
  m_recountButton.SetSubText(Text("Recount Stitch", "ステッチを数え直す"));
  Place(m_recountButton, content, kRecountButtonId, ZRect{18, 46, 0, 66}, kLeftFromRight | kRight);
  // 17. The "Palette" and "Selected" pages; the palette disabled until a chart is open.
  m_rightTab.SetStyle(true, true);
  Place(m_rightTab, content, kRightTabId, ZRect{o - 7, 68, 2, 2}, kLeftFromRight | kRight | kBottom);
  m_rightTab.AddPage(ZStr("PALETTE"), Text("Palette", "パレット"), ZStr());
  m_rightTab.AddPage(ZStr("SELCOLLIST"), Text("Selected", "使用色"), ZStr());
  m_rightTab.SelectPage(1);
  ZPanel* palettePage = m_rightTab.GetPage(1);
  m_searchLabel.SetCaption(Text("Search", "検索"));
  Place(m_searchLabel, palettePage, kSearchLabelId, ZRect{2, 2, 51, 26}, 0);
  Place(m_searchField, palettePage, kSearchFieldId, ZRect{52, 2, 111, 26}, 0);
  m_palette.SetPlaneDepths(0);
  Place(m_palette, palettePage, kPaletteViewId, ZRect{2, 29, 2, 5}, kRight | kBottom);
  UsePaletteCellLayout(&m_palette);
  m_palette.Enable(false);
}

bool ZMyWin::LoadBeadImage() {
  ZTempFile temp;
  if (!temp.Create()) {
    ZStr name(ChooseUiText("Data file name: [", "データファイル名: ["));
    m_dataPackPath.AppendTo(name);
    name.PutText("]\n", 1);
    ChooseUiText("Temp dir name: [", "一時フォルダー名: [").AppendTo(name);
    name.AppendFormatted(MakeTempPathFormatter());
    name.PutText("]", 1);
    ShowTempFileError(temp.code, name);
    return false;
  }
  uint16_t user = 0;
  int32_t code = 0;
  if (!ExtractDocPackEntry(temp.path, &user, m_dataPackPath, ZStr("RIMG"), &code)) {
    ZStr text = ChooseUiText("Failed to read a system image data.", "システムの画像データを読めませんでした。");
    text.PutText("\nRC=", 1);
    text.AppendFormatted(MakeIntFormatter(code));
    text.PutText("\n", 1);
    ChooseUiText("Data file name: [", "データファイル名: [").AppendTo(text);
    m_dataPackPath.AppendTo(text);
    text.PutText("]\n", 1);
    ChooseUiText("Temp file name: [", "一時ファイル名: [").AppendTo(text);
    temp.path.AppendTo(text);
    text.PutText("]", 1);
    ShowMessageBox(nullptr, kMsgBoxError, text, Text("Loading Data", "データの読み込み"));
    return false;
  }
  // A sheet that does not decode leaves the sprites empty: the chart still draws its colours.
  int32_t status = 0;
  LoadImageFile(&m_chart.m_beadSprite, temp.path, kImageTypePng, &status);
  return true;
}

void ZMyWin::CreateColourList() {
  // 20. The used-colour list on the "Selected" page.
  Place(m_colourList, m_rightTab.GetPage(2), kColourListId, ZRect{2, 2, 2, 35}, kRight | kBottom);
  m_colourList.CreateHeader(5);
  const ZStr titles[] = {ZStr("#"), Text("Col", "色"), Text("Mark", "記号"), Text("Code", "番号"), Text("Ct", "数")};
  const int widths[] = {0, 30, 35, 55, 55}, alignments[] = {2, 1, 0, 2, 2};
  for (int c = 0; c < 5; ++c) m_colourList.SetColumn(alignments[c], c + 1, titles[c], widths[c]);
  for (int c : {2, 4, 5}) m_colourList.SetColumnClickable(c);
  m_colourList.SetColumnKind(1, ZLBClass::kColumnNumeric);
  m_colourList.SetColumnKind(2, ZLBClass::kColumnColour);
  m_colourList.SetColumnKind(4, ZLBClass::kColumnNumeric);
  m_colourList.SetColumnKind(5, ZLBClass::kColumnNumeric);
  m_colourListMenu = ColourListMenuDescription();
  m_colourList.SetContextMenu(m_colourListMenu);
}

void ZMyWin::ApplyStartSettings() {
  // 21. The pencil with the grid; the start magnification on menu and toolbar.
  m_chart.SetTool(kToolPencil, 0);
  m_chart.ShowGrid(true);
  int32_t zoomCommand = 0;
  m_magnification = ReadStartMagnification(&zoomCommand);
  SetMenuRadio(zoomCommand, true);
  SetToolCheck(kMainToolbarId, zoomCommand, true);
  SetToolCheck(kToolPaletteId, kCmdToolPencil, true);
  for (int id : {kCmdCut, kCmdCopy, kCmdPaste, kCmdUndo, kCmdRedo}) EnableTool(kMainToolbarId, id, false);
  SetToolCheck(kMainToolbarId, kCmdMesh, true);
  SetToolCheck(kMainToolbarId, kCmdMark, true);
  // 22. The settings: bead chart, centre mark, the procedure direction.
  m_chart.m_chartViewFlags |= kStitchBeadLook;
  ZStr value;
  ReadSetting(ZStr("[Default]"), ZStr("CenterMark"), value, ZStr());
  const bool centre = ZStr::CompareText("1", value) == 0;
  if (centre) m_chart.m_editFlags |= kEditCentreMark;
  else m_chart.m_editFlags &= static_cast<uint16_t>(~kEditCentreMark);
  SetMenuCheck(kCmdCenterMark, centre);
  ReadSetting(ZStr("[Default]"), ZStr("BeadsProcedureDirection"), value, ZStr());
  SetMenuCheck(kCmdProcedureDirection, ZStr::CompareText("1", value) == 0);
  SetMenuState(1, kCmdConvertPalette, false);
  // 23. The magnification, white cloth, the clipboard format.
  SetMagnification(m_magnification);
  m_chart.SetPlaneValues(0, m_chart.m_values[0].primary, 0xFFFFFF);
  m_chart.m_info.fb2.clothColour = 0xFFFFFF;
  m_chart.m_info.fb2.clothIndex = 0;
  SetupClothColour(ZStr());
  m_chart.SetClipboardFormatName(ZStr("ZORVA_CF_7316"));
}

// ---- Caption, magnification, layout, tool panels ----

void ZMyWin::UpdateTitle(bool readOnly) {
  ZStr title(kAppName);
  if (!m_documentPath.IsEmpty()) {
    title.PutText(" : ", 1);
    m_documentPath.AppendTo(title);
    if (readOnly) Text(" (readonly)", " (読み取り専用)").AppendTo(title);
  }
  SetText(title);
}

void MagnificationZoom(const ZStitch_InfoFB2& fb2, int32_t magnification, double* zoomX, double* zoomY) {
  *zoomX = magnification;
  *zoomY = fb2.countH > 0 && fb2.countV > 0 ? *zoomX * fb2.countH / fb2.countV : *zoomX;
}

void ZMyWin::SetMagnification(int32_t magnification) {
  double x = 0, y = 0;
  MagnificationZoom(m_chart.m_info.fb2, magnification, &x, &y);
  m_chart.m_magnification = magnification;
  m_chart.SetZoomXY(x, y);
}

void ZMyWin::SetStitchLayout(int layout) {
  // 0 clears the offset flag, the layout and the parity.
  if (layout >= 0 && layout <= 2) m_chart.SetOffsetLayout(layout);
}

void ZMyWin::ShowToolPanels() {
  const int page = m_workTab.m_tabBar.m_currentTab;
  auto show = [](ZWin0& w, bool on) {
    if (on) w.Show();
    else w.Hide();
  };
  show(m_toolPalette, page == 1);
  show(m_otherOptions, page == 1);
  show(m_linePalette, page == 2);
  show(m_lineOptions, page == 2);
}

void ZMyWin::OnActivate(int state) {
  ZAppFrame_W::OnActivate(state);
  // On the "Comment" page the keyboard stays with the editor: Delete there edits the comment,
  // never the chart.
  if (m_workTab.m_tabBar.m_currentTab == 3) {
    m_editLink.Refresh();
    if (m_comment.m_hwnd && m_comment.IsVisible()) m_comment.Focus();
    return;
  }
  UpdatePasteState();
  if (m_chart.m_hwnd) m_chart.Focus();
}

// ---- Menu and toolbar states ----

void ZMyWin::SetMenuState(int kind, int id, bool on) { m_menuBar.SetItemState(1, kind, id, on ? 1 : 0, ZStr()); }

bool ZMyWin::IsMenuEnabled(int id) { return m_menuBar.QueryItem(1, 1, id, nullptr) == 0; }

bool ZMyWin::IsMenuChecked(int id) { return m_menuBar.QueryItem(1, 2, id, nullptr) == 1; }

ZToolBar* ZMyWin::ToolBarOf(int barId) {
  switch (barId) {
    case kMainToolbarId: return &m_mainToolBar;
    case kToolPaletteId: return &m_toolPalette;
    case kLinePaletteId: return &m_linePalette;
    default: return nullptr;
  }
}

void ZMyWin::SetToolCheck(int barId, int id, bool on) {
  if (ZToolBar* bar = ToolBarOf(barId)) bar->SetItemState(on ? 1 : 0, 1, id);
}

bool ZMyWin::GetToolCheck(int barId, int id) {
  ZToolBar* bar = ToolBarOf(barId);
  const int position = bar ? bar->FindCommand(id) : 0;
  return position && bar->ItemAt(position)->CheckState() != 0;
}

void ZMyWin::EnableTool(int barId, int id, bool on) {
  if (ZToolBar* bar = ToolBarOf(barId)) bar->SetItemState(on ? 1 : 0, 3, id);
}
