/*
 * Builds the panel of chart options in the print preview and carries each change to the page
 * printer attached to the job. OnCreate makes the controls and loads stored choices into them,
 * OnShow then copies the state of most of them to the printer, and OnCommand handles later clicks
 * and bar movements. The shared state is the printer's flag word and its half mesh size, which the
 * page layout and drawing read. A change that can alter the page count or tiling ends in Paginate,
 * while one that alters just the drawing ends in UpdateZoom.
 */
#include "print/chart_preview.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "chart/chart_units.h"
#include "chart/stitch.h"
#include "foundation/charset.h"
#include "print/print_settings.h"

namespace {

ZStr Text(const char* english, const char* japanese) { return ChooseUiText(english, japanese); }

// Two decimals whatever the size, so 2.6 becomes "2.60"; snprintf cuts anything longer than the
// buffer.
std::string MeshText(double size) {
  char text[64];
  std::snprintf(text, sizeof text, "%0.02f", size);
  return text;
}

// A box that was never created has no window handle. This is how the two optional boxes are told
// from the others.
bool IsShown(ZWin0& box) { return box.Handle() != nullptr; }

}  // namespace

ZPreviewDEZ::ZPreviewDEZ() = default;

ZPreviewDEZ::~ZPreviewDEZ() = default;

// The cast gives null both when the job has no body and when the body is another kind of printer,
// so callers need just one test.
ZPrintDEZ* ZPreviewDEZ::PagePrinter() const { return dynamic_cast<ZPrintDEZ*>(m_job.body); }

void ZPreviewDEZ::OnPreviewSettingsChanged() {}

void ZPreviewDEZ::OnCreate(bool* cancel) {
  // 1.
  ZPreview::OnCreate(cancel);
  // After a cancelled creation no option control is made.
  if (*cancel) return;
  // 2. The CUPS job is named after the program.
  m_job.documentName.SetText("Tavelo");
  // 3 - 5.
  CreateOptions();
}

void ZPreviewDEZ::CreateOptions() {
  ZPanel* panel = OptionPanel();
  ZPrintSettings settings;
  // A key that was never saved reads as empty text, so the comparison used further down sets the
  // default: == "1" starts a box off, != "0" starts it on.
  auto stored = [&settings](const char* key) {
    std::string value;
    return settings.Get(key, &value) ? value : std::string();
  };
  // The slot starts at y and the box is placed 17 lower; the right edge is turned into an extent
  // from the left edge 4. For "Fill", y 2 and right 113 give the point (4, 19) and 109.
  auto place = [panel](ZButton& box, int id, int y, int right, const ZStr& caption) {
    box.CreateAt(panel, id, ZPoint{4, y + 17}, right - 4, caption, 1);
  };
  // 3. Top to bottom, each box checked from its setting.
  place(m_fill, kChartOptionFillId, 2, 113, Text("Fill", "塗りつぶし"));
  m_fill.SetChecked(stored("Fill") == "1", false);
  place(m_fillBack, kChartOptionFillBackId, 30, 113, Text("Fill Background", "背景を塗る"));
  m_fillBack.SetChecked(stored("FillBack") == "1", false);
  place(m_mesh, kChartOptionMeshId, 58, 113, Text("Mesh", "方眼"));
  m_mesh.SetChecked(stored("Mesh") != "0", false);
  place(m_mark, kChartOptionMarkId, 86, 113, Text("Mark", "記号"));
  m_mark.SetChecked(stored("Mark") != "0", false);
  m_unit.SetCaption(Text("Unit", "単位"));
  m_unit.Create(ZRect{4, 114, 103, 183}, panel, kChartOptionUnitId);
  m_cm.CreateAt(&m_unit, kChartOptionCmId, ZPoint{8, 26 + 17}, 80, ZStr("cm"), 1);
  m_inch.CreateAt(&m_unit, kChartOptionInchId, ZPoint{8, 48 + 17}, 80, ZStr("inch"), 1);
  m_unitGroup.AddMember(&m_cm);
  m_unitGroup.AddMember(&m_inch);
  // The unit has no stored setting: the group starts at cm whenever the panel is built.
  m_unitGroup.SelectById(kChartOptionCmId);
  place(m_finishedImage, kChartOptionFinishedImageId, 189, 128, Text("Finished Image", "完成イメージ"));
  place(m_separateTable, kChartOptionSeparateTableId, 215, 128, Text("Separate Table", "色表を別ページに"));
  // From here the rows move. Each optional box takes 30 units, so the mesh label sits at 241 with
  // neither box, 271 with one and 301 with both.
  int y = 241;
  if (m_showBeadsTable) {
    place(m_beadsTable, kChartOptionBeadsTableId, y, 128, Text("Beads Table", "ビーズの手順表"));
    m_beadsTable.SetChecked(stored("BeadsTable") == "1", false);
    y += 30;
  }
  if (m_showEmptyCell) {
    place(m_emptyCell, kChartOptionEmptyCellId, y, 128, Text("Empty Cell No Grid", "空きマスに罫線なし"));
    m_emptyCell.SetChecked(stored("EmptyCellNoGridLine") == "1", false);
    y += 30;
  }
  m_meshLabel.CreateInRect(panel, 0, ZRect{4, y, 128, y + 13});
  m_meshLabel.SetCaption(Text("Mesh Size:", "方眼の大きさ:"));
  y += 16;
  m_meshValue.CreateInRect(panel, 0, ZRect{4, y, 43, y + 13});
  // 4.
  m_meshSize = 2.6;
  // The bar holds whole tenths of a millimetre, because its positions are integers: position 26
  // times the scale 0.1 stands for 2.6.
  m_meshBar.Setup(ZScrollBar::kHorizontal, 1);
  m_meshBar.SetRange(300, 1, 1);
  m_meshBar.m_lineStep = 1;
  m_meshBar.m_pageStep = 10;
  m_meshBar.m_valueFormat.SetText("%0.02f");
  m_meshBar.m_valueScale = 0.1;
  m_meshBar.Create(ZRect{46, y, 130, y + 13}, panel, kChartOptionMeshBarId);
  m_meshBar.SetPosition(static_cast<int32_t>(std::trunc(2.6 * 10)), false);
  m_meshValue.SetCaption(ZStr(MeshText(m_meshSize).c_str()));
  y += 23;
  m_realSize.SetCaption(Text("Real Size:", "実寸:"));
  m_realSize.CreateInRect(panel, kChartOptionRealSizeId, ZRect{4, y, 83, y + 23});
  // Depends on the optional rows: 241 + 16 + 23 + 28 = 308 without them, and 30 more for each one
  // shown.
  m_optionPanelHeight = y + 24 + 4;
  // 5. The option boxes in their order on the panel, then the bar and the button; they join
  // the window's own list.
  for (ZWin0* control : std::initializer_list<ZWin0*>{&m_fill, &m_fillBack, &m_mesh, &m_mark, &m_cm, &m_inch,
                                                      &m_finishedImage, &m_separateTable, &m_beadsTable,
                                                      &m_emptyCell, &m_meshBar, &m_realSize})
    if (IsShown(*control)) {
      control->JoinOwnerList(this);
      // The tab order takes the control id as text, for example "301" for the fill box.
      const std::string id = std::to_string(control->Id());
      AddTabOrder(ZStr(id.c_str()));
    }
}

// Brings the printer into line with boxes that were filled from the settings. The bar's position
// 26 likewise becomes a mesh of 2.6 and a half mesh of 1.3.
void ZPreviewDEZ::OnShow() {
  ZPreview::OnShow();
  if (!PagePrinter()) return;
  ApplyFill();
  ApplyFillBack();
  ApplyMesh();
  ApplyMark();
  ApplyMeshFromScrollBar();
  ApplyBeadsTable();
  ApplyEmptyCell();
}

// ---- Appliers ----

void ZPreviewDEZ::ApplyOption(ZCheckBox& box, const char* key, uint16_t flag) {
  ZPrintDEZ* printer = PagePrinter();
  if (!printer) return;
  // The handle is tested first, so a box that was never created is not asked for its state.
  const bool on = IsShown(box) && box.IsChecked();
  ZPrintSettings settings;
  settings.SetFlag(key, on);
  // The flags are widened to int for the operation and ~flag sets the upper bits, hence the cast
  // back to 16 bits. Other options' bits stay as they were.
  printer->m_printFlags = static_cast<uint16_t>(on ? printer->m_printFlags | flag : printer->m_printFlags & ~flag);
}

// These appliers store and flag the choice but redraw nothing; the caller follows with UpdateZoom
// or Paginate.
void ZPreviewDEZ::ApplyFill() { ApplyOption(m_fill, "Fill", kPrintFill); }
void ZPreviewDEZ::ApplyFillBack() { ApplyOption(m_fillBack, "FillBack", kPrintFillBack); }
void ZPreviewDEZ::ApplyMesh() { ApplyOption(m_mesh, "Mesh", kPrintMesh); }
void ZPreviewDEZ::ApplyMark() { ApplyOption(m_mark, "Mark", kPrintMark); }
void ZPreviewDEZ::ApplyBeadsTable() { ApplyOption(m_beadsTable, "BeadsTable", kPrintBeadsTable); }
void ZPreviewDEZ::ApplyEmptyCell() { ApplyOption(m_emptyCell, "EmptyCellNoGridLine", kPrintEmptyCellNoGridLine); }
void ZPreviewDEZ::ApplyFinishedImage() { ApplyOption(m_finishedImage, "FinishedImage", kPrintFinishedImage); }

// Shows the size and passes half of it on, since the printer measures in image units and a mesh is
// two units wide: 2.6 gives 1.3. The pages keep their old tiling until the next layout.
void ZPreviewDEZ::SetMeshSize(double size, bool move) {
  ZPrintDEZ* printer = PagePrinter();
  if (!printer) return;
  // 1 - 4.
  m_meshSize = size;
  // The bar loses what lies below a tenth while the field and the printer keep it: 1.79 puts the
  // bar at 17 and shows "1.79". Callers pass false when the size came from the bar itself.
  if (move) m_meshBar.SetPosition(static_cast<int32_t>(std::floor(size * 10)), false);
  m_meshValue.SetCaption(ZStr(MeshText(size).c_str()));
  m_meshValue.Redraw();
  printer->m_halfMeshSize = size / 2;
}

void ZPreviewDEZ::ApplyMeshFromScrollBar() { SetMeshSize(m_meshBar.Position() * 0.1, false); }

// Sets box and flag together but saves no setting and starts no new layout.
void ZPreviewDEZ::SetSeparateTable(bool on) {
  ZPrintDEZ* printer = PagePrinter();
  if (!printer) return;
  m_separateTable.SetChecked(on, true);
  printer->m_printFlags =
      static_cast<uint16_t>(on ? printer->m_printFlags | kPrintSeparateTable : printer->m_printFlags & ~kPrintSeparateTable);
}

void ZPreviewDEZ::ClearFinishedImage() {
  ZPrintDEZ* printer = PagePrinter();
  if (!printer) return;
  m_finishedImage.SetChecked(false, true);
  printer->m_printFlags = static_cast<uint16_t>(printer->m_printFlags & ~kPrintFinishedImage);
}

// The printer gets the pointer, not a copy, so the list must live as long as the printer may lay
// out or draw with it.
void ZPreviewDEZ::SetBeadsProcedure(ZList<ZStr>* lines) {
  ZPrintDEZ* printer = PagePrinter();
  if (!printer) return;
  printer->m_procedureLines = lines;
  ApplyBeadsTable();
}

// OnCommand calls this after it has found a page printer, so the pointer is used without a test.
void ZPreviewDEZ::ApplyRealSize() {
  ZPrintDEZ* printer = PagePrinter();
  // The chart shown now, not the information page drawn last (it may be an earlier chart's).
  if (!printer->m_chartView) return;
  const ZStitch& chart = *printer->m_chartView;
  const ZSize size = const_cast<ZStitch&>(chart).GetImageSize();
  // The image size counts two units to a stitch.
  const int32_t columns = size.w / 2, rows = size.h / 2;
  // The width is divided by the columns below, so a chart without columns stops here.
  if (columns <= 0) return;
  double width = 0, height = 0;
  CountsToCentimetres(chart.m_info, columns, rows, &width, &height);
  // Centimetres to millimetres, then shared among the columns: 18 cm over 100 columns gives a mesh
  // of 1.8. The height plays no part.
  SetMeshSize(width * 10 / columns, true);
  ApplyFinishedImage();
  // A new layout shows page 1 drawn again.
  Paginate();
}

// ---- Commands ----

void ZPreviewDEZ::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  ZPreview::OnCommand(id, code, sender);
  ZPrintDEZ* printer = PagePrinter();
  if (!printer) return;
  switch (id) {
    case kChartOptionFillId:
    case kChartOptionFillBackId:
    case kChartOptionMeshId:
    case kChartOptionMarkId:
      // None of these four flags enters the page layout, so the pages are drawn again without
      // being counted again.
      if (code != kCodeClick) break;
      if (id == kChartOptionFillId) ApplyFill();
      else if (id == kChartOptionFillBackId) ApplyFillBack();
      else if (id == kChartOptionMeshId) ApplyMesh();
      else ApplyMark();
      UpdateZoom(false);
      break;
    // Bits 0xE are cleared before the inch flag is added, so choosing cm leaves all three clear.
    case kChartOptionCmId:
    case kChartOptionInchId:
      if (code != kCodeClick) break;
      // The unit changes no size on the pages or here.
      printer->m_printFlags = static_cast<uint16_t>((printer->m_printFlags & ~0xE) |
                                                    (id == kChartOptionInchId ? kPrintInch : 0));
      UpdateZoom(false);
      break;
    case kChartOptionSeparateTableId:
      if (code != kCodeClick) break;
      printer->m_printFlags = static_cast<uint16_t>(m_separateTable.IsChecked()
                                                        ? printer->m_printFlags | kPrintSeparateTable
                                                        : printer->m_printFlags & ~kPrintSeparateTable);
      Paginate();
      break;
    case kChartOptionMeshBarId:
      if (code != kCodeMoved) break;
      ApplyMeshFromScrollBar();
      Paginate();
      break;
    // The first two can add or remove pages, which calls for a new layout; the empty cell box
    // takes the same path.
    case kChartOptionBeadsTableId:
    case kChartOptionFinishedImageId:
    case kChartOptionEmptyCellId:
      if (code != kCodeClick) break;
      if (id == kChartOptionBeadsTableId) ApplyBeadsTable();
      else if (id == kChartOptionFinishedImageId) ApplyFinishedImage();
      else ApplyEmptyCell();
      Paginate();
      break;
    case kChartOptionRealSizeId:
      if (code == kCodeClick) ApplyRealSize();
      break;
    default:
      break;
  }
}
