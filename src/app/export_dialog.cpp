// ZDlg_Export, the one-pixel-a-bead image and the Export command.
#include "app/export_dialog.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "canvas/image_files.h"
#include "canvas/image_planes.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "graphics/dib.h"
#include "graphics/ui_colors.h"
#include "toolkit/message_box.h"
#include "window/form.h"

namespace {

constexpr int kSplitBeadSlot = 70;

ZStr ExportHeading() { return ChooseUiText("Export", "エクスポート"); }

}  // namespace

// ---- ZDlg_Export -------------------------------------------------------------------------------

void ZDlg_Export::GetInitialSize(int* width, int* height) {
  *width = 450;
  *height = 300;
}

ZStr ZDlg_Export::LayoutText() {
  ZStr text("@TYPE`OKCANCEL;@SETTAB`100;@TITLE`");
  ExportHeading().AppendTo(text);
  text.PutText(";@BODY;{`901;LABEL`", 1);
  ChooseUiText("Output:", "出力:").AppendTo(text);
  text.PutText(";TEXT`", 1);
  ChooseUiText("Raw Image mode will export only beads mesh part.",
               "生画像モードはビーズのマス目だけを書き出します (線などの描画は書き出されません)。")
      .AppendTo(text);
  text.PutText(";@BR;LABEL;RADIOBUTTON`", 1);
  ChooseUiText("Raw Image (1 Stitch = 2x2 Pixels)", "生画像 (1目 = 2x2ピクセル)").AppendTo(text);
  text.PutText("`101;@BR;LABEL;RADIOBUTTON`", 1);
  ChooseUiText("Raw Image (1 Stitch = 1 Pixel)", "生画像 (1目 = 1ピクセル)").AppendTo(text);
  text.PutText("`103;@BR2;LABEL;TEXT`;@BR;LABEL;RADIOBUTTON`", 1);
  ChooseUiText("Current View", "現在の表示").AppendTo(text);
  text.PutText("`102;}`102;@BR2;LABEL;TEXT`;@BR;@TABORDER`101,102;@FIRST`102;", 1);
  return text;
}

void ZDlg_Export::BuildLayout() {
  ParseLayout(LayoutText());
  m_choice = kExportCurrentView;
  FitToLayout();
}

void ZDlg_Export::OnControlCommand(int id, int code) {
  if (code != kCodeClick) return;
  switch (id) {
    case kExportRaw2x2Id: m_choice = kExportRaw2x2; break;
    case kExportCurrentViewId: m_choice = kExportCurrentView; break;
    case kExportRaw1x1Id: m_choice = kExportRaw1x1; break;
    default: break;
  }
}

// ---- The image of one pixel a bead ------------------------------------------------------------

bool MakeBeadPixelImage(const ZADIB& chart, int layout, int parity, ZDIB* out) {
  const ZDIB* colours = chart.PixelPlane(0);
  const ZDIB* rows = chart.PixelPlane(1);
  if (!colours || !rows || !out) return false;
  const ZSize units = chart.GetSize();
  const int width = units.w / 2, height = units.h / 2;
  if (width <= 0 || height <= 0 || !out->Create(24, width, height)) return false;
  const COLORREF split = GetUiColor(kSplitBeadSlot);
  auto shifted = [parity](int index) { return index % 2 != parity; };
  for (int by = 0; by < height; ++by) {
    for (int bx = 0; bx < width; ++bx) {
      // The bead's top-left unit; a shifted bead cut by the image's edge keeps the units inside.
      const int ux = 2 * bx + (layout == 2 && shifted(by) ? 1 : 0);
      const int uy = 2 * by + (layout == 1 && shifted(bx) ? 1 : 0);
      const int ux1 = std::min(ux + 1, units.w - 1), uy1 = std::min(uy + 1, units.h - 1);
      const uint32_t row = rows->GetPixel(ux, uy);
      const bool whole = rows->GetPixel(ux1, uy) == row && rows->GetPixel(ux, uy1) == row &&
                         rows->GetPixel(ux1, uy1) == row;
      out->SetPixel24(bx, by, whole ? colours->GetColor(ux, uy) : split);
    }
  }
  return true;
}

// ---- The command -------------------------------------------------------------------------------

void RunExportCommand(ZWin0* owner, const ZExportSource& source) {
  if (!source.chart) return;
  // 1. The choice.
  int32_t choice = 0;
  {
    ZForm<ZDlg_Export> form;
    if (!form.Create(owner, 11) || form.Show() != kIdOk) return;
    choice = form.Get()->m_choice;
  }
  // 2. The file, the document's base name proposed.
  ZStr name;
  FormatPathParts(name, MakePathPartsFormatter(&source.documentPath, kPathBase), 0);
  ZImageIoRequest request(owner);
  request.bitsPerPixel = 24;
  if (!request.ChooseExportFile(name)) return;
  const ZStr path = request.path;
  // 3. An existing file is replaced only when the user says so.
  if (PathExists(path)) {
    ZStr question = ChooseUiText("The file already exists. Do you want to overwrite?",
                                 "同じ名前のファイルがあります。上書きしますか?");
    question.AppendChar('\n', kCodeAnsi);
    ChooseUiText("File name=", "ファイル名=").AppendTo(question);
    path.AppendTo(question);
    question.PutText("  ", 1);
    if (ShowMessageBox(nullptr, kMsgBoxYesNo, question, ExportHeading()) != kIdYes) return;
  }
  // 4. The image of the choice.
  ZADIB* chart = source.chart->GetImage();
  ZDIB made;
  const ZDIB* image = nullptr;
  switch (choice) {
    case kExportRaw2x2:
      image = chart ? chart->PixelPlane(0) : nullptr;
      break;
    case kExportRaw1x1:
      if (chart && MakeBeadPixelImage(*chart, source.chart->m_offsetLayout, source.chart->m_layoutParity, &made))
        image = &made;
      break;
    default:
      if (source.renderView && source.renderView(&made)) {
        image = &made;
      } else {
        ShowMessageBox(nullptr, kMsgBoxError,
                       ChooseUiText("The chart is too large to export as it is shown.\n"
                                    "Choose a smaller magnification, or one of the raw images.",
                                    "表示どおりに書き出すには図案が大きすぎます。\n"
                                    "拡大率を小さくするか、生画像を選んでください。"),
                       ExportHeading());
        return;
      }
      break;
  }
  // 5. The write; a failed one leaves no file and an older one as it was.
  if (image && request.Save(request.fileType, image, path)) return;
  ZStr text = ChooseUiText("I'm sorry I couldn't write the file.", "ファイルを書き込めませんでした。");
  text.PutText("\nRC=", 1);
  text.AppendFormatted(MakeIntFormatter(image ? request.status : kImageIoCannotMakeBitmap));
  text.AppendChar('\n', kCodeAnsi);
  ChooseUiText("File name: [", "ファイル名: [").AppendTo(text);
  path.AppendTo(text);
  text.PutText("]", 1);
  ShowMessageBox(nullptr, kMsgBoxError, text, ExportHeading());
}
