// ZPreview: construction, the controls, opening over the owner and going back, the settings of
// "[Print]", the margins and the command dispatch.
#include "print/print_preview.h"

#include <cmath>

#include "foundation/charset.h"
#include "graphics/gdi_objects.h"
#include "graphics/ui_colors.h"
#include "print/preview_rules.h"
#include "print/print_settings.h"
#include "toolkit/app_frame.h"
#include "window/window_registry.h"

namespace {

// With these anchors a layout coordinate is a distance from the parent's far edge, so ZRect{2, 30,
// 181, 25} with kRight | kBottom runs from (2, 30) to 181 pixels short of the right edge and 25
// short of the bottom.
constexpr int kRight = ZWin0::kAnchorRightFromRight;
constexpr int kBottom = ZWin0::kAnchorBottomFromBottom;
constexpr int kLeftFromRight = ZWin0::kAnchorLeftFromRight;

ZStr Text(const char* english, const char* japanese) { return ChooseUiText(english, japanese); }

// The anchors are set before Create, because they decide how the numbers in layout are read. The
// result of Create is passed on.
bool Place(ZWin0& child, ZWin0* parent, int id, ZRect layout, int anchors) {
  child.SetAnchors(anchors);
  return child.Create(layout, parent, id);
}

// A label whose text sits on the baseline of a 24-pixel row starting at y.
void PlaceLabel(ZStatic& label, ZWin0* parent, int x, int y, int width, const ZStr& caption) {
  // 17 is the baseline's offset within the row: a row at y = 2 has its baseline at 19, the number
  // the top row's lists are given directly.
  label.CreateAt(parent, 0, ZPoint{x, y + 17}, width, caption, 1);
}

void PlaceCheck(ZButton& box, ZWin0* parent, int id, int x, int y, int width, const ZStr& caption) {
  box.CreateAt(parent, id, ZPoint{x, y + 17}, width, caption, 1);
}

// A one-line field of that width on a 24-pixel row starting at y.
void PlaceField(ZLEdit& field, ZWin0* parent, int id, int x, int y, int width) {
  // The field works out its own rectangle from the width and the baseline, so its text lines up
  // with a label or check box placed with the same y.
  field.SetEditMode(ZLEdit::kFilterNone);
  ZRect rect;
  field.FieldRectFor(&rect, width, x, y + 17);
  field.Create(rect, parent, id);
}

std::string FieldText(ZLEdit& field) { return StrToUtf8(*field.GetCaption()); }

// Decides the defaults that depend on the language: the margin unit and the paper row when nothing
// is stored.
bool IsJapanese() { return GetUiLanguage() == kUiJapanese; }

}  // namespace

// The canvas gets the address of the preview's own job, not a copy, so both work on the same page,
// zoom and margins. The destructor has to cut this link again.
ZPreview::ZPreview() : m_tabOrder(this) {
  m_documentName.SetText("ZORVA_APP");
  m_canvas.m_job = &m_job;
}

ZPreview::~ZPreview() {
  // The canvas must not render through a job whose printer is going.
  m_canvas.m_job = nullptr;
  // Members are destroyed after this body ends, so the job's borrowed pointers are cleared while
  // the objects behind them still exist.
  m_job.ClearTarget();
  m_job.printer = nullptr;
}

// A hook that does nothing here. ApplyMargins calls it once the job has the new margins and before
// any new layout. The first call comes from CreateMarginSettings during OnCreate, when the printer
// lists and the page controls have no windows yet.
void ZPreview::OnPreviewSettingsChanged() {}

void ZPreview::OnPreCreate() {
  SetKind(kKindDialog);
  // Provisional bounds; with an owner, Open replaces them by the owner's rectangle.
  SetBounds(false, 10, 10, 409, 309);
}

void ZPreview::OnCreate(bool* cancel) {
  ZWin::OnCreate(cancel);
  if (*cancel) return;
  // 1. The program's icon and the title.
  if (m_hwnd) {
    // LR_SHARED leaves the icon to the system, so it must not be destroyed here. Sizes of 0 with
    // LR_DEFAULTSIZE give the system's icon size.
    HANDLE icon =
        LoadImageA(GetAppInstance(), MAKEINTRESOURCEA(kProgramIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
    // This changes the window class, so other windows of the same class get the icon too.
    if (icon) SetClassLongA(m_hwnd, GCL_HICON, static_cast<LONG>(reinterpret_cast<uintptr_t>(icon)));
  }
  // The title is the owner's text with the suffix added: "Report" becomes "Report: Print Preview".
  ZStr title;
  if (ZWin0* owner = OwnerWindow()) owner->GetText(title);
  Text(": Print Preview", ": 印刷プレビュー").AppendTo(title);
  SetText(title);
  // 2 - 3. The status bar, the pages, the canvas, the detail text and the settings panel; the
  // printer is opened once its lists exist (below).
  m_statusBar.m_paneCount = 1;
  m_statusBar.m_panes.ResetCapacity(1);
  m_statusBar.SetFirstPane(400, ZStr());
  if (ZStatusBarItem* pane = m_statusBar.m_panes.GetAt(1)) pane->flags |= ZStatusBarItem::kLastPane;
  m_statusBar.Create(ZRect{0, 26, 0, 0}, this, kPreviewStatusBarId);
  CreatePages();
  // 4 - 5.
  CreateMarginSettings();
  // 6 - 9.
  CreateTopRow();
  CreatePageControls();
  // 10.
  m_job.documentName = m_documentName;
  // 11.
  CollectTabOrder();
  // 2, 6 - 8, 12. The default printer (the first listed one when there is no default), its
  // papers, the stored rows, the colour mode; then paper and orientation applied.
  ZStr name;
  ZPrinterEntry entry;
  if (!GetDefaultPrinterName(name) || EnumPrinterEntry(0, &entry, true) <= 0 || !entry.isDefault) {
    ZPrinterEntry first;
    if (EnumPrinterEntry(1, &first, true) > 0) name = first.name;
  }
  // Rows are matched by m_rowText, which CreateTopRow filled with the printer's name. OpenPrinter
  // runs after the loop whether or not a row matched.
  for (int row = 1; row <= m_printers.List().RowCount(); ++row) {
    if (ZListBoxItem* item = m_printers.List().GetItem(row); item && ZStr::Equals(item->m_rowText, name)) {
      SelectRowQuietly(m_printers, row);
      break;
    }
  }
  OpenPrinter(name);
}

void ZPreview::CreatePages() {
  Place(m_tabs, this, kPreviewTabsId, ZRect{2, 30, 181, 25}, kRight | kBottom);
  m_tabs.AddPage(ZStr("PREVIEW"), Text("Preview", "プレビュー"), ZStr());
  m_tabs.AddPage(ZStr("DETAIL"), Text("Printer Detail", "プリンターの詳細"), ZStr());
  m_tabs.SelectPage(1);
  ZPanel* preview = m_tabs.GetPage(1);
  ZPanel* detail = m_tabs.GetPage(2);
  m_canvas.Setup(0);
  Place(m_canvas, preview, kPreviewCanvasId, ZRect{2, 2, 2, 2}, kRight | kBottom);
  m_detail.SetEditMode(kEditModeLog);
  // The log ends 252 pixels from the page's right edge and the settings panel starts at 250, so
  // widening the window widens the log while the panel keeps its width.
  Place(m_detail, detail, kPreviewDetailId, ZRect{0, 0, 252, 0}, kRight | kBottom);
  Place(m_settingsPanel, detail, kPreviewSettingsPanelId, ZRect{250, 0, 0, 0}, kLeftFromRight | kRight | kBottom);
}

void ZPreview::CreateMarginSettings() {
  ZPanel* panel = &m_settingsPanel;
  ZPrintSettings settings;
  // 4. The unit: "mm" selects millimetres, any other value inches; none: by the language.
  PlaceLabel(m_unitLabel, panel, 10, 8, 60, Text("Unit:", "単位:"));
  PlaceCheck(m_unitMm, panel, kPreviewUnitMmId, 70, 8, 60, ZStr("mm"));
  PlaceCheck(m_unitInch, panel, kPreviewUnitInchId, 140, 8, 70, ZStr("inch"));
  m_unitGroup.AddMember(&m_unitMm);
  m_unitGroup.AddMember(&m_unitInch);
  std::string unit;
  // The && binds before the ?:, so the language decides both when the key is absent and when its
  // value is empty.
  const bool millimetres = settings.Get("PrintMarginUnit", &unit) && !unit.empty() ? unit == "mm" : IsJapanese();
  // The unit must be selected before the margins are filled in: SetMarginFields ends in
  // ApplyMargins, which reads m_unitMm to decide whether to convert.
  m_unitGroup.SelectById(millimetres ? kPreviewUnitMmId : kPreviewUnitInchId);
  // 5. The margins, used only when all four are stored.
  PlaceLabel(m_marginsLabel, panel, 10, 44, 100, Text("Margins:", "余白:"));
  // The four fields are laid out as a cross, each 50 pixels right of its label. The rows here go
  // top, left, right, bottom, while SetMarginFields takes left, top, right, bottom.
  struct Field {
    ZStatic* label;
    ZLEdit* field;
    int id, x, y;
    const char* english;
    const char* japanese;
  } fields[] = {
      {&m_marginLabels[0], &m_marginTopField, kPreviewMarginTopId, 70, 74, "Top:", "上:"},
      {&m_marginLabels[1], &m_marginLeftField, kPreviewMarginLeftId, 10, 104, "Left:", "左:"},
      {&m_marginLabels[2], &m_marginRightField, kPreviewMarginRightId, 130, 104, "Right:", "右:"},
      {&m_marginLabels[3], &m_marginBottomField, kPreviewMarginBottomId, 70, 134, "Bottom:", "下:"},
  };
  for (const Field& f : fields) {
    PlaceLabel(*f.label, panel, f.x, f.y, 50, Text(f.english, f.japanese));
    PlaceField(*f.field, panel, f.id, f.x + 50, f.y, 56);
  }
  // X1 and Y1 hold left and top, X2 and Y2 right and bottom. The numbers are in the stored unit,
  // not in millimetres, and go back into the fields as they are.
  std::string left, top, right, bottom;
  if (settings.Get("PrintMarginX1", &left) && settings.Get("PrintMarginY1", &top) &&
      settings.Get("PrintMarginX2", &right) && settings.Get("PrintMarginY2", &bottom)) {
    SetMarginFields(LeadingNumber(left), LeadingNumber(top), LeadingNumber(right), LeadingNumber(bottom));
  } else if (millimetres) {
    SetMarginFields(15, 15, 15, 20);
  } else {
    // One inch a side, which ApplyMargins turns into 25.4 and then cuts to 25 mm.
    SetMarginFields(1, 1, 1, 1);
  }
}

void ZPreview::CreateTopRow() {
  // 6. The printers, by enumeration index.
  m_printers.SetFramedBorder();
  m_printers.CreateAt(this, kPreviewPrinterListId, 2, 19, 220);
  m_printers.CreateList();
  // An index of -1 asks for the number of printers; the printers themselves are numbered from 1,
  // and OnCreate uses index 0 for the default one.
  const int32_t count = EnumPrinterEntry(-1, nullptr, true);
  for (int32_t i = 1; i <= count; ++i) {
    ZPrinterEntry entry;
    if (EnumPrinterEntry(i, &entry, true) > 0) m_printers.List().AddTextItem(entry.name, entry.name);
  }
  m_printers.UpdateList();
  // 7. Setup, the papers and the orientations.
  m_setup.SetCaption(Text("Setup", "設定"));
  m_setup.CreateInRect(this, kPreviewSetupId, ZRect{223, 2, 282, 26});
  PlaceLabel(m_paperLabel, this, 300, 2, 50, Text("Paper:", "用紙:"));
  m_paperList.SetFramedBorder();
  m_paperList.CreateAt(this, kPreviewPaperListId, 352, 19, 180);
  m_paperList.CreateList();
  m_orientationList.SetFramedBorder();
  m_orientationList.CreateAt(this, kPreviewOrientationListId, 538, 19, 90);
  m_orientationList.CreateList();
  // The order of these rows matters, because SaveSettings stores the row number as "PaperDir". The
  // second text is the key by which the setup command finds a row from the printer's orientation
  // letter.
  m_orientationList.List().AddTextItem(Text("Portrait", "縦"), ZStr("P"));
  m_orientationList.List().AddTextItem(Text("Landscape", "横"), ZStr("L"));
  m_orientationList.List().AddTextItem(Text("Printer Setting", "プリンターの設定"), ZStr("X"));
  m_orientationList.UpdateList();
  // 8. Colour unless "Color" is "0"; the mode goes straight to the printer connection.
  PlaceCheck(m_color, this, kPreviewColorId, 635, 2, 80, Text("Color", "カラー"));
  {
    ZPrintSettings settings;
    std::string color;
    const bool checked = !(settings.Get("Color", &color) && color == "0");
    m_color.SetChecked(checked, false);
    // Set here because OnCreate opens the printer only after this row has been built.
    m_printer.SetColor(checked ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME);
  }
  // 9. Print and Back.
  m_printButton.SetCaption(Text("Print", "印刷"));
  m_printButton.SetAnchors(kLeftFromRight | kRight);
  // Both buttons hang on the right edge: Print spans 125 to 60 pixels from it, Back 50 to 2,
  // whatever the window's width.
  m_printButton.CreateInRect(this, kPreviewPrintId, ZRect{125, 2, 60, 26});
  m_backButton.SetCaption(Text("Back", "戻る"));
  m_backButton.SetAnchors(kLeftFromRight | kRight);
  m_backButton.CreateInRect(this, kPreviewBackId, ZRect{50, 2, 2, 26});
}

void ZPreview::CreatePageControls() {
  // This panel has a fixed height, from 30 to 270. The option panel below starts at 272 and
  // stretches to 25 above the bottom; Open uses the same 272 and 25 for its minimum height.
  Place(m_pagePanel, this, kPreviewPanelId, ZRect{178, 30, 2, 270}, kLeftFromRight | kRight);
  Place(m_optionPanel, this, kPreviewPanelId, ZRect{178, 272, 2, 25}, kLeftFromRight | kRight | kBottom);
  ZPanel* panel = &m_pagePanel;
  PlaceLabel(m_printPageLabel, panel, 4, 2, 150, Text("Print page:", "印刷するページ:"));
  PlaceCheck(m_allPages, panel, kPreviewAllPagesId, 4, 24, 150, Text("All", "すべて"));
  PlaceCheck(m_currentPage, panel, kPreviewCurrentPageId, 4, 46, 150, Text("Curent page", "現在のページ"));
  PlaceCheck(m_rangePages, panel, kPreviewPageRangeChoiceId, 4, 68, 70, Text("Page:", "ページ:"));
  m_pagesGroup.AddMember(&m_allPages);
  m_pagesGroup.AddMember(&m_currentPage);
  m_pagesGroup.AddMember(&m_rangePages);
  m_pagesGroup.SelectById(kPreviewAllPagesId);
  PlaceField(m_pageRange, panel, kPreviewPageRangeId, 76, 68, 96);
  // The zoom list, its label and bar; "ViewMode" picks the row.
  PlaceLabel(m_zoomLabel, panel, 4, 98, 50, Text("Zoom:", "倍率:"));
  m_zoomList.SetFramedBorder();
  m_zoomList.CreateAt(panel, kPreviewZoomListId, 56, 98 + 17, 116);
  m_zoomList.CreateList();
  m_zoomList.List().AddTextItem(Text("Specified", "指定"), ZStr("0"));
  m_zoomList.List().AddTextItem(Text("Width", "幅に合わせる"), ZStr("W"));
  m_zoomList.List().AddTextItem(Text("Whole", "全体"), ZStr("A"));
  // The fixed zooms start at row 4 because the three rows above take 1 to 3. FixedZoomOfRow counts
  // by the same numbers and "ViewMode" stores them, so a row added above would shift both.
  for (int row = 4; row <= kZoomRowCount; ++row) {
    const std::string text = std::to_string(FixedZoomOfRow(row)) + "%";
    m_zoomList.List().AddTextItem(ZStr(text.c_str()), ZStr(text.c_str()));
  }
  m_zoomList.UpdateList();
  m_zoomValue.CreateAt(panel, kPreviewZoomValueId, ZPoint{4, 128 + 17}, 46, ZStr("100%"), 1);
  m_zoomBar.Setup(ZScrollBar::kHorizontal, kZoomMin);
  m_zoomBar.SetRange(kZoomMax, kZoomMin, 1);
  m_zoomBar.m_lineStep = 5;
  m_zoomBar.m_pageStep = 20;
  Place(m_zoomBar, panel, kPreviewZoomBarId, ZRect{52, 132, 172, 148}, 0);
  // Matches the "100%" the value label was created with.
  m_zoomBar.SetPosition(100, false);
  PlaceLabel(m_pageLabel, panel, 4, 158, 50, Text("Page:", "ページ:"));
  m_pageValue.CreateAt(panel, kPreviewPageValueId, ZPoint{56, 158 + 17}, 116, ZStr("1"), 1);
  m_pageBar.Setup(ZScrollBar::kHorizontal, 1);
  // A single page until a layout supplies a real count.
  m_pageBar.SetRange(1, 1, 1);
  Place(m_pageBar, panel, kPreviewPageBarId, ZRect{4, 186, 172, 202}, 0);
  ZPrintSettings settings;
  // SaveSettings writes 0 when no row is selected, so the stored number goes through
  // StoredViewMode before it is used as a row.
  SelectRowQuietly(m_zoomList, StoredViewMode(settings.GetInt("ViewMode", kZoomRowSpecified)));
}

// Runs after the create steps, so the controls listed here have been created by the time the order
// is applied.
void ZPreview::CollectTabOrder() {
  for (ZWin0* control : std::initializer_list<ZWin0*>{
           &m_printers, &m_setup, &m_paperList, &m_orientationList, &m_printButton, &m_backButton, &m_tabs,
           &m_unitMm, &m_unitInch, &m_marginTopField, &m_marginLeftField, &m_marginRightField,
           &m_marginBottomField, &m_allPages, &m_currentPage, &m_rangePages, &m_pageRange, &m_zoomList,
           &m_zoomBar, &m_pageBar})
    m_tabOrder.AddWidget(control);
  m_tabOrder.Apply();
}

// ---- Opening and going back ----

bool ZPreview::Open() {
  // 1. Over the owner, at least 781 pixels wide.
  ZWin0* owner = OwnerWindow();
  if (owner) {
    ZRect r = owner->GetScreenRect();
    if (r.right - r.left < 780) r.right = r.left + 780;
    // Tall enough for the option panel's controls (the chart options).
    const int minimumHeight = m_optionPanelHeight > 0 ? 272 + m_optionPanelHeight + 25 : 0;
    // The rectangle's edges are inclusive. With an option panel of 100 the minimum is 272 + 100 +
    // 25 = 397, and bottom = top + 396 gives just that many pixels.
    if (r.bottom - r.top + 1 < minimumHeight) r.bottom = r.top + minimumHeight - 1;
    SetBounds(false, r.left, r.top, r.right, r.bottom);
  }
  // 2.
  if (m_hwnd) SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // The pages are laid out while the window may still be hidden; OnSize skips its zoom update
  // then, so the resizing above does not draw against an old layout.
  Paginate();
  // Shown before the owner is hidden, so that the program does not vanish from the screen in
  // between.
  Show();
  // 3.
  if (owner && m_hideOwner) owner->Hide();
  // 4.
  if (m_hwnd) SetActiveWindow(m_hwnd);
  UpdatePrinterDetail();
  return true;
}

// Undoes Open: the settings are stored, the printer is closed and the owner returns. Clearing
// m_printerReady keeps StoreJobMargins and the setup command from using the closed printer.
void ZPreview::OnHide() {
  SaveSettings();
  m_printer.Close();
  m_printerReady = false;
  if (ZWin0* owner = OwnerWindow(); owner && m_hideOwner) {
    const ZRect r = GetScreenRect();
    // The owner takes over the preview's rectangle, so moving or resizing the preview carries over
    // to it.
    owner->SetBounds(true, r.left, r.top, r.right, r.bottom);
    if (owner->m_hwnd) ShowWindow(owner->m_hwnd, owner->m_showCommand);
  }
  // Posted, not sent, so the receiver handles it after this function has returned. It arrives as a
  // WM_COMMAND with this window's id and code 1.
  if (ZWin0* target = GetNotifyTarget(); target && target->m_hwnd)
    PostMessageW(target->m_hwnd, WM_COMMAND, MAKEWPARAM(m_id, 1), reinterpret_cast<LPARAM>(m_hwnd));
}

void ZPreview::OnPaint(ZDC* dc, int, int, int, int, int updateLeft, int updateTop, int updateRight,
                       int updateBottom) {
  if (!dc) return;
  dc->SelectObject(GetUiBrush(22));
  dc->FillRect(updateLeft, updateTop, updateRight + 1, updateBottom + 1);
}

void ZPreview::OnSize(int) {
  // Zoom modes that fit the page depend on the window's size, so they are worked out again; a
  // hidden window waits until Open.
  if (IsVisible()) UpdateZoom(false);
}

// ---- Settings ----

void ZPreview::SaveSettings() {
  ZPrintSettings settings;
  // Shared by the three lookups below. Each reads it only when GetSelection succeeds and otherwise
  // stores its fallback: 0 for the zoom, 1 for paper and orientation.
  int row = 0;
  settings.Set("ViewMode", std::to_string(m_zoomList.GetSelection(&row) ? row : 0));
  settings.Set("PaperSize", std::to_string(m_paperList.GetSelection(&row) ? row : 1));
  settings.Set("PaperDir", std::to_string(m_orientationList.GetSelection(&row) ? row : 1));
  settings.SetFlag("Color", m_color.IsChecked());
}

void ZPreview::LoadPaperSettings() {
  ZPrintSettings settings;
  // A stored row outside its list (a forged or stale file) selects the first row.
  const int32_t papers = m_paperList.List().RowCount();
  const int32_t paper = settings.GetInt("PaperSize", IsJapanese() ? 9 : 1);
  // With no papers listed there is no valid row, so the selection is left alone.
  if (papers > 0) SelectRowQuietly(m_paperList, StoredRow(paper, papers, 1));
  const int32_t direction = settings.GetInt("PaperDir", kOrientationRowPortrait);
  // 3 is the number of orientation rows added in CreateTopRow and has to follow it.
  SelectRowQuietly(m_orientationList, StoredRow(direction, 3, kOrientationRowPortrait));
}

void ZPreview::SetMarginFields(double left, double top, double right, double bottom) {
  // Filling a field can report a change that leads to ApplyMargins. The flag holds that off until
  // the four fields agree; otherwise a mix of old and new values would be stored and laid out.
  m_applyingMargins = true;
  m_marginLeftField.SetCaption(ZStr(ShortestDecimal(left).c_str()));
  m_marginTopField.SetCaption(ZStr(ShortestDecimal(top).c_str()));
  m_marginRightField.SetCaption(ZStr(ShortestDecimal(right).c_str()));
  m_marginBottomField.SetCaption(ZStr(ShortestDecimal(bottom).c_str()));
  m_applyingMargins = false;
  ApplyMargins(false);
}

// Reads the four fields, stores them, converts them to millimetres and hands them to the job. With
// relayout false, as when the fields are filled during creation, no pages are laid out.
void ZPreview::ApplyMargins(bool relayout) {
  if (m_applyingMargins) return;
  // 1 - 2. The fields as they stand.
  double values[4] = {LeadingNumber(FieldText(m_marginLeftField)), LeadingNumber(FieldText(m_marginTopField)),
                      LeadingNumber(FieldText(m_marginRightField)), LeadingNumber(FieldText(m_marginBottomField))};
  {
    ZPrintSettings settings;
    // Stored as typed, before the conversion, so they mean something only together with
    // "PrintMarginUnit". For 1.5 inches "1.5" is stored, the value becomes 38.1, and the margin
    // used is 38 mm.
    settings.Set("PrintMarginX1", ShortestDecimal(values[0]));
    settings.Set("PrintMarginY1", ShortestDecimal(values[1]));
    settings.Set("PrintMarginX2", ShortestDecimal(values[2]));
    settings.Set("PrintMarginY2", ShortestDecimal(values[3]));
    // 3.
    const bool millimetres = m_unitMm.IsChecked();
    if (!millimetres)
      for (double& v : values) v *= 25.4;
    settings.Set("PrintMarginUnit", millimetres ? "mm" : "inch");
  }
  // 4. Whole millimetres.
  m_marginLeft = std::trunc(values[0]);
  m_marginTop = std::trunc(values[1]);
  m_marginRight = std::trunc(values[2]);
  m_marginBottom = std::trunc(values[3]);
  StoreJobMargins();
  // 5. A new layout goes back to page 1 and shows the new page count.
  OnPreviewSettingsChanged();
  if (relayout) Paginate();
}

// m_marginLeft and its siblings keep what the user asked for and the job gets limited copies, so a
// later, larger paper can bring the full margins back. Each side is limited on its own against the
// whole width or height.
void ZPreview::StoreJobMargins() {
  double width = 0, height = 0;
  if (m_printerReady) m_printer.GetPaperSize(&width, &height);
  m_job.marginLeft = ClampMargin(m_marginLeft, width);
  m_job.marginRight = ClampMargin(m_marginRight, width);
  m_job.marginTop = ClampMargin(m_marginTop, height);
  m_job.marginBottom = ClampMargin(m_marginBottom, height);
}

// ---- Commands ----

void ZPreview::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  ZWin::OnCommand(id, code, sender);
  switch (id) {
    case kPreviewBackId:
      if (code == kCodeClick) Close();
      break;
    case kPreviewUnitMmId:
    case kPreviewUnitInchId:
      // The figures in the fields are not converted, just read again in the new unit: 1 means 1 mm
      // under "mm" and 25 mm under "inch".
      ApplyMargins(true);
      break;
    case kPreviewMarginLeftId:
    case kPreviewMarginTopId:
    case kPreviewMarginRightId:
    case kPreviewMarginBottomId:
      // Every keystroke (2), Enter (451) and leaving the field (453).
      if (code == kCodeChanged || code == 451 || code == 453) ApplyMargins(true);
      break;
    case kPreviewPrinterListId:
      if (code == 3) {
        int row = 0;
        if (m_printers.GetSelection(&row))
          if (ZListBoxItem* item = m_printers.List().GetItem(row)) OpenPrinter(item->m_rowText);
      }
      break;
    case kPreviewPaperListId:
    case kPreviewOrientationListId:
      if (code == 3) {
        // The selection is applied first, so the detail text written below describes the printer
        // as it now stands.
        ApplyPaperSelection();
        SaveSettings();
        UpdatePrinterDetail();
      }
      break;
    case kPreviewSetupId:
      if (code == kCodeClick && m_printerReady && m_printer.ShowProperties()) {
        // The paper is looked up by its number as text, unlike "PaperSize", which stores a row
        // number.
        const std::string paper = std::to_string(m_printer.CurrentPaper());
        m_paperList.SelectText(ZStr(paper.c_str()));
        // Must come before the orientation and colour letters are taken, so that the controls show
        // what was chosen in the dialog.
        m_printer.ReadDevMode();
        m_orientationList.SelectText(m_printer.m_orientationLetter);
        m_color.SetChecked(StrToUtf8(m_printer.GetColorLetter()) == "C", true);
        SaveSettings();
        UpdatePrinterDetail();
        // The printer's paper may differ: the layout follows it.
        ApplyPaperSelection();
      }
      break;
    case kPreviewColorId:
      if (code == kCodeClick) {
        // The printer gets the new mode first; the detail text and the redrawn page then follow
        // it.
        m_printer.SetColorByLetter(ZStr(m_color.IsChecked() ? "C" : "M"));
        SaveSettings();
        UpdatePrinterDetail();
        UpdateZoom(false);
      }
      break;
    case kPreviewPrintId:
      if (code == kCodeClick) Print();
      break;
    case kPreviewZoomBarId:
      if (code == kCodeMoved) {
        // Moving the bar switches the list to the specified zoom, since the fitting rows and the
        // fixed percentages would not use the bar's value.
        m_zoomList.SelectRow(kZoomRowSpecified, true);
        UpdateZoom(false);
      }
      break;
    case kPreviewZoomListId:
      if (code == 3) UpdateZoom(false);
      break;
    case kPreviewPageBarId:
      if (code == kCodeMoved) GoToPage(m_pageBar.Position());
      break;
    case kPreviewCanvasId:
      if ((code == kCodePageBack && m_job.currentPage > 1) ||
          (code == kCodePageForward && m_job.currentPage < m_job.pageCount)) {
        // Moves the page bar and leaves GoToPage to the bar's own move command above, so bar and
        // page stay in step. The condition keeps the new position between 1 and pageCount.
        m_pageBar.SetPosition(m_job.currentPage + (code == kCodePageBack ? -1 : 1), true);
        // The new page starts at its top left corner, also when paging backwards.
        m_canvas.SetVScrollPos(0);
        m_canvas.SetHScrollPos(0);
      }
      break;
    case kPreviewPageRangeId:
      // Typing a range selects the "Page:" choice, so that the typed range is not passed over in
      // favour of "All".
      if (code == kCodeChanged) m_pagesGroup.SelectById(kPreviewPageRangeChoiceId);
      break;
    default:
      break;
  }
}
