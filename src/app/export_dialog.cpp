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

// The text is assembled piece by piece because each caption comes from ChooseUiText in the
// interface's language. The control numbers are written as literals here and must equal the
// enumerators kExportGroupId, kExportRaw2x2Id, kExportCurrentViewId and kExportRaw1x1Id, since
// OnControlCommand compares clicks with those.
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
  // Set by hand to match the button the layout text preselects, 102. OnControlCommand changes the
  // choice only on a click, so OK without touching a button returns this value; a new default has
  // to be changed in both places.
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
  // Two units make one bead in each direction, so an odd last unit is dropped: 7 units across give
  // 3 beads.
  const int width = units.w / 2, height = units.h / 2;
  if (width <= 0 || height <= 0 || !out->Create(24, width, height)) return false;
  const COLORREF split = GetUiColor(kSplitBeadSlot);
  // Blue, green, red: the byte order of a 24-bit bitmap row, so the direct path can copy these
  // bytes as it copies a chart pixel.
  const uint8_t splitBytes[3] = {GetBValue(split), GetGValue(split), GetRValue(split)};
  // With parity 0 the odd columns or rows are shifted, with parity 1 the even ones.
  auto shifted = [parity](int index) { return index % 2 != parity; };
  // The planes as the chart view makes them (colours of 24 bits, rows of 8) are read straight
  // from their rows; any other depth through the pixel calls.
  const bool direct = colours->m_bits == 24 && rows->m_bits == 8;
  for (int by = 0; by < height; ++by) {
    // Unit rows of the bead row, for unshifted (0) and, in Peyote(V), shifted columns (1); a
    // shifted bead cut by the image's edge keeps the units inside.
    int top[2], bottom[2];
    for (int s = 0; s < 2; ++s) {
      top[s] = 2 * by + (layout == 1 ? s : 0);
      // Only the last shifted bead is cut. With 8 unit rows, bead row 3 unshifted reads rows 6 and
      // 7; shifted it starts at 7, its lower row 8 is clamped to 7, and the bead is judged by that
      // one row.
      top[s] = std::min(top[s], units.h - 1);
      bottom[s] = std::min(top[s] + 1, units.h - 1);
    }
    // Peyote(H) shifts whole rows, so the offset is fixed for the bead row, while Peyote(V) picks
    // its shift for each column inside the loop.
    const int dx = layout == 2 && shifted(by) ? 1 : 0;
    uint8_t* target = out->Row(by);
    for (int bx = 0; bx < width; ++bx) {
      const int s = layout == 1 && shifted(bx) ? 1 : 0;
      // The same clamp across: with 10 units, bead 4 shifted by one has both of its columns at 9.
      const int ux = std::min(2 * bx + dx, units.w - 1), ux1 = std::min(ux + 1, units.w - 1);
      uint8_t* pixel = target + 3 * bx;
      if (direct) {
        const uint8_t* upper = rows->Row(top[s]);
        const uint8_t* lower = rows->Row(bottom[s]);
        const uint8_t v = upper[ux];
        // A bead is whole when plane 1 agrees in all four units; colours are not compared, so two
        // marks of equal colour still count as split. A whole bead takes the colour of its upper
        // left unit.
        const uint8_t* from = upper[ux1] == v && lower[ux] == v && lower[ux1] == v ? colours->Row(top[s]) + 3 * ux : splitBytes;
        pixel[0] = from[0], pixel[1] = from[1], pixel[2] = from[2];
        continue;
      }
      // The same test through the pixel calls; a change to the rule must be made in both branches,
      // or the result would depend on the planes' depth.
      const uint32_t v = rows->GetPixel(ux, top[s]);
      const bool whole = rows->GetPixel(ux1, top[s]) == v && rows->GetPixel(ux, bottom[s]) == v &&
                         rows->GetPixel(ux1, bottom[s]) == v;
      out->SetPixel24(bx, by, whole ? colours->GetColor(ux, top[s]) : split);
    }
  }
  return true;
}

// ---- The command -------------------------------------------------------------------------------

ZExportSource ExportSourceOf(ZDBase* chart) {
  // The document path and renderView stay unset for the caller to fill. The image is a borrowed
  // pointer, and a null chart leaves it null, which makes RunExportCommand return without a
  // dialog.
  ZExportSource source;
  if (!chart) return source;
  source.image = chart->GetImage();
  source.layout = chart->m_offsetLayout;
  source.parity = chart->m_layoutParity;
  return source;
}

int32_t WriteChartExport(const ZExportSource& source, int32_t choice, const ZStr& path, int32_t type) {
  // Declared outside the switch because image may point to it until the save is done. The 2 x 2
  // choice needs no bitmap of its own: plane 0 already has two pixels a bead each way.
  ZDIB made;
  const ZDIB* image = nullptr;
  switch (choice) {
    case kExportRaw2x2:
      image = source.image ? source.image->PixelPlane(0) : nullptr;
      break;
    case kExportRaw1x1:
      if (source.image && MakeBeadPixelImage(*source.image, source.layout, source.parity, &made)) image = &made;
      break;
    default:
      // Any choice other than the two raw ones lands here, and a source without renderView gets
      // the same answer as a view that is too large.
      if (!source.renderView || !source.renderView(&made)) return kExportViewTooLarge;
      image = &made;
      break;
  }
  // Reached by a raw choice without an image or its planes, or when the bead bitmap could not be
  // created.
  if (!image) return kImageIoCannotMakeBitmap;
  // The image files' save writes beside the file and renames: a failure leaves no partial file
  // and an older file as it was.
  ZImageIoRequest request;
  request.Save(type, image, path);
  return request.status;
}

void RunExportCommand(ZWin0* owner, const ZExportSource& source) {
  // Applies to the current view as well, although that choice draws through renderView and not
  // from the image.
  if (!source.image) return;
  // 1. The choice.
  int32_t choice = 0;
  {
    ZForm<ZDlg_Export> form;
    if (!form.Create(owner, 11) || form.Show() != kIdOk) return;
    // Read while the form still exists; the block ends the dialog's life before the file dialog
    // opens.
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
    // Any answer but Yes ends the command with nothing written, and the user is not asked for
    // another name.
    if (ShowMessageBox(nullptr, kMsgBoxYesNo, question, ExportHeading()) != kIdYes) return;
  }
  // 4. The image of the choice, written.
  const int32_t status = WriteChartExport(source, choice, path, request.fileType);
  if (status == kImageIoDone) return;
  // Told apart before the general failure, which would show this status only as "RC=1" and not say
  // what to choose instead.
  if (status == kExportViewTooLarge) {
    ShowMessageBox(nullptr, kMsgBoxError,
                   ChooseUiText("The chart is too large to export as it is shown.\n"
                                "Choose a smaller magnification, or one of the raw images.",
                                "表示どおりに書き出すには図案が大きすぎます。\n"
                                "拡大率を小さくするか、生画像を選んでください。"),
                   ExportHeading());
    return;
  }
  // 5. The failure.
  ZStr text = ChooseUiText("I'm sorry I couldn't write the file.", "ファイルを書き込めませんでした。");
  text.PutText("\nRC=", 1);
  text.AppendFormatted(MakeIntFormatter(status));
  text.AppendChar('\n', kCodeAnsi);
  ChooseUiText("File name: [", "ファイル名: [").AppendTo(text);
  path.AppendTo(text);
  text.PutText("]", 1);
  ShowMessageBox(nullptr, kMsgBoxError, text, ExportHeading());
}
