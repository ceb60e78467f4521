// ZPreview: the printer and its papers, the paper code exchanged with the chart, the printer's
// detail text and what the window shows while no printer opens.
#include <cstdio>
#include <string>

#include "foundation/charset.h"
#include "print/preview_rules.h"
#include "print/print_preview.h"

namespace {

ZStr Text(const char* english, const char* japanese) { return ChooseUiText(english, japanese); }

// "%3.2f" of a real number.
std::string Real(double value) {
  // snprintf cuts a longer text to this size instead of running past it.
  char text[64];
  std::snprintf(text, sizeof text, "%3.2f", value);
  return text;
}

// Why no printer opened: the printer lookup's own answer tells a missing print service from a
// machine without printers.
ZStr NoPrinterText() {
  // Cleared first, so that an error left by some earlier call is not taken for the lookup's
  // answer.
  SetLastError(0);
  EnumPrinterEntry(-1, nullptr, true);
  // Read before any text is built, since other calls may change the thread's last error.
  const DWORD lookup = GetLastError();
  ZStr text = Text("The printer could not be opened.\n", "プリンターを開けませんでした。\n");
  if (lookup == RPC_S_SERVER_UNAVAILABLE)
    Text("No print service answers: printing on paper needs a running CUPS server.",
         "印刷サービスが応答しません。用紙への印刷には CUPS サーバーが動いている必要があります。")
        .AppendTo(text);
  else if (lookup == ERROR_PRINTER_NOT_FOUND)
    Text("No printer is installed.", "プリンターがインストールされていません。").AppendTo(text);
  else
    Text("Choose another printer.", "ほかのプリンターを選んでください。").AppendTo(text);
  return text;
}

}  // namespace

// The order matters. The paper list is filled before a paper can be applied from it, and the
// reason for a missing printer is set before the canvas and the detail text show it. The result
// tells whether the printer opened; the window is brought up to date either way.
bool ZPreview::OpenPrinter(const ZStr& name) {
  // The printer opened while the window is made has no owner; a chosen one has this window.
  m_printerReady = m_printer.Open(IsVisible() ? this : nullptr, name);
  FillPaperList();
  LoadPaperSettings();
  ShowNoPrinterState();
  ApplyPaperSelection();
  UpdatePrinterDetail();
  // ApplyPaperSelection lays out only when a paper and an orientation are chosen, and without a
  // printer the paper list is empty. This call then brings the page bar, the "0/0" label and the
  // canvas in line.
  if (!m_printerReady) Paginate();
  return m_printerReady;
}

void ZPreview::ShowNoPrinterState() {
  if (m_printerReady) {
    m_noPrinterText.Clear();
  } else {
    m_noPrinterText = NoPrinterText();
    m_job.pageCount = 0;
  }
  // An empty text merely replaces the stored message. Any other also drops the page image, so the
  // previous printer's page does not stay on view.
  m_canvas.SetMessage(m_noPrinterText);
  m_printButton.Enable(m_printerReady);
  m_setup.Enable(m_printerReady);
}

void ZPreview::FillPaperList() {
  // A printer that did not open offers no paper.
  if (m_printerReady) m_printer.EnumPapers(m_papers);
  else m_papers.Clear();
  // Rows are added in the order of m_papers, and FindPaperRow counts on that order to turn a paper
  // into a row.
  m_paperList.List().Clear(true);
  for (ZListNode* node = m_papers.first; node; node = node->next) {
    const auto* paper = static_cast<const ZPrinterPaperInfo*>(node->element);
    // The row's key carries the paper number, which ApplyPaperSelection reads back as a decimal
    // number.
    const std::string key = std::to_string(paper->paper);
    m_paperList.List().AddTextItem(paper->name, ZStr(key.c_str()));
  }
  m_paperList.UpdateList();
  // The field shows the chosen paper, none before one is chosen.
  m_paperList.TakeSelection(false);
  if (m_papers.Count() == 0) m_paperList.m_field.SetCaption(ZStr());
}

// Rows count from 1. With papers 9, 8 and 11, paper 8 gives row 2; a paper not in the list gives
// row 1, and so does an empty list.
int32_t ZPreview::FindPaperRow(int32_t paper) {
  int32_t row = 1;
  for (ZListNode* node = m_papers.first; node; node = node->next, ++row)
    if (static_cast<const ZPrinterPaperInfo*>(node->element)->paper == paper) return row;
  return 1;
}

void ZPreview::ApplyPaperSelection() {
  int paperRow = 0, orientationRow = 0;
  // With nothing chosen in either list, the printer keeps its paper and the pages keep their
  // layout.
  if (!m_paperList.GetSelection(&paperRow) || !m_orientationList.GetSelection(&orientationRow)) return;
  ZListBoxItem* paper = m_paperList.List().GetItem(paperRow);
  ZListBoxItem* orientation = m_orientationList.List().GetItem(orientationRow);
  if (!paper || !orientation) return;
  ApplyPaper(paper->m_keyText.ToInt(10), orientation->m_keyText);
}

void ZPreview::ApplyPaper(int32_t paper, const ZStr& orientationLetter) {
  // Set before Paginate, whose last step works out the zoom from the paper size the printer then
  // reports.
  m_printer.SetPaperWithLetter(orientationLetter, paper);
  // The new paper's layout (Paginate asks the page printer for it) and the margins it allows.
  Paginate();
}

// The counterpart of SetPaperCode: paper 9 with the landscape row gives 9 x 16 + 1 = 145.
void ZPreview::GetPaperCode(int32_t* code) {
  int row = 0;
  // Row 0 adds nothing to the code, which then reads back as portrait.
  if (!m_orientationList.GetSelection(&row)) row = 0;
  *code = PaperCodeOf(m_printer.CurrentPaper(), row, GetUiLanguage() == kUiJapanese);
}

void ZPreview::SetPaperCode(int32_t code) {
  // FindPaperRow answers 1 even for an empty list, so the rows are checked first. The code 145
  // looks for paper 9 here and selects orientation row 2 below.
  if (m_paperList.List().RowCount() > 0) m_paperList.SelectRow(FindPaperRow(PaperOfCode(code)), true);
  m_orientationList.SelectRow(OrientationRowOfCode(code), true);
}

// Replaces the whole detail text. It is put together in UTF-8 and converted once at the end;
// without a printer, the reason stands above the figures.
void ZPreview::UpdatePrinterDetail() {
  m_detail.Clear(true);
  std::string text;
  if (!m_printerReady) {
    text = StrToUtf8(m_noPrinterText) + "\n\n";
  }
  const ZPageMetrics& m = m_printer.m_metrics;
  const bool japanese = GetUiLanguage() == kUiJapanese;
  // The device mode's orientation takes precedence; the printer's own field serves when there is
  // no device mode. A value other than landscape is shown as "P".
  const int32_t orientation = m_printer.HasDevMode() ? m_printer.m_devMode->dmOrientation : m_printer.m_orientation;
  const char* letter = orientation == DMORIENT_LANDSCAPE ? "L" : "P";
  const std::string paperW = Real(m.paper.Width()), paperH = Real(m.paper.Height());
  const std::string rect = "(" + Real(m.printable.x0) + ", " + Real(m.printable.y0) + ")-(" + Real(m.printable.x1) +
                           ", " + Real(m.printable.y1) + ") mm\n";
  const std::string dpi = "(" + std::to_string(m_printer.m_dpiX) + "," + std::to_string(m_printer.m_dpiY) + ")";
  // A mode other than colour is shown as "M".
  const char* colour = m_printer.CurrentColorMode() == DMCOLOR_COLOR ? "C" : "M";
  if (japanese) {
    text += "用紙の種類 = " + std::to_string(m_printer.CurrentPaper()) + "\n";
    text += std::string("用紙の向き = ") + letter + " (P:縦 L:横)\n";
    text += "用紙サイズ (幅 x 高さ) = " + paperW + " mm x " + paperH + " mm\n";
    text += "印刷可能範囲:\n " + rect;
    text += "印刷できない余白:\n 左: " + Real(m.unprintable.x0) + " mm\n 上: " + Real(m.unprintable.y0) +
            " mm\n 右: " + Real(m.unprintable.x1) + " mm\n 下: " + Real(m.unprintable.y1) + " mm\n";
    text += "DPI(X,Y) = " + dpi + " dpi\n";
    text += std::string("カラー = ") + colour + " (M:モノクロ C:カラー)\n";
  } else {
    text += "Paper Type = " + std::to_string(m_printer.CurrentPaper()) + "\n";
    text += std::string("Paper Orientation = ") + letter + " (P:Portrait L:Landscape)\n";
    text += "Paper Size (W x H) = " + paperW + " mm x " + paperH + " mm\n";
    text += "DrawableRect:\n " + rect;
    text += "Unprintable Margins:\n Left: " + Real(m.unprintable.x0) + " mm\n Top: " + Real(m.unprintable.y0) +
            " mm\n Right: " + Real(m.unprintable.x1) + " mm\n Bottom: " + Real(m.unprintable.y1) + " mm\n";
    text += "DPI(X,Y) = " + dpi + " dpi\n";
    text += std::string("Color = ") + colour + " (M:mono C:Color)\n";
  }
  m_detail.InsertText(StrFromUtf8(text.c_str()));
  m_detail.Redraw();
}
