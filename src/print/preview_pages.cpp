// ZPreview: the layout, page changes, the zoom, rendering the current page into the canvas, and
// printing the chosen pages with the report of what did not go through.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/charset.h"
#include "graphics/gdi_objects.h"
#include "graphics/memory_dc.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "print/page_range.h"
#include "print/preview_rules.h"
#include "print/print_preview.h"
#include "print/print_run.h"
#include "toolkit/message_box.h"

using namespace Gdiplus::DllExports;

namespace {

ZStr Text(const char* english, const char* japanese) { return ChooseUiText(english, japanese); }

ZStr Utf8(const std::string& text) { return StrFromUtf8(text.c_str()); }

// The paper of the job's printer in millimetres.
void PaperSize(const ZPrintJob& job, double* width, double* height) {
  *width = *height = 0;
  if (job.printer) job.printer->GetPaperSize(width, height);
}

}  // namespace

// A printer with a paper of some size and a page printer: something to lay out and draw.
bool CanLayOut(const ZPrintJob& job) {
  if (!job.printer || !job.body) return false;
  double width = 0, height = 0;
  PaperSize(job, &width, &height);
  return width > 0 && height > 0;
}

// ---- The canvas ----

ZPreview_Image::~ZPreview_Image() = default;

void ZPreview_Image::SetMessage(const ZStr& text) {
  m_message = text;
  if (!m_message.IsEmpty()) ShowSurroundOnly(m_message);
}

void ZPreview_Image::ShowSurroundOnly(const ZStr& message) {
  m_message = message;
  CreateImage(0, 0, 24);
  if (m_hwnd) {
    RefreshForNewImage(true);
    InvalidateAndUpdate();
  }
}

void ZPreview_Image::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
                             int updateRight, int updateBottom) {
  const ZSize size = GetImageSize();
  if (size.w > 0 && size.h > 0) {
    ZImgView::OnPaint(dc, left, top, right, bottom, updateLeft, updateTop, updateRight, updateBottom);
    return;
  }
  // No page: the surround with the reason, in the middle.
  if (!dc) return;
  dc->SelectObject(GetUiBrush(70));
  dc->FillRect(left, top, right + 1, bottom + 1);
  if (m_message.IsEmpty()) return;
  ZTextContext context(dc);
  context.SetPixelHeight(14);
  ::SetTextColor(dc->Hdc(), RGB(0x20, 0x20, 0x20));
  // One centred row a line, the block in the middle.
  std::vector<std::string> lines;
  const std::string text = StrToUtf8(m_message);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  constexpr int kRow = 22;
  int y = (top + bottom) / 2 - static_cast<int>(lines.size()) * kRow / 2;
  for (const std::string& line : lines) {
    DrawStyledTextInRect(dc, &context, 0x00, RECT{left + 10, y, right - 10, y + kRow - 1}, Utf8(line));
    y += kRow;
  }
}

bool ZPreview_Image::RenderPage() {
  // 1.
  if (!m_job || !m_job->printer) return false;
  ZPrintJob& job = *m_job;
  double paperW = 0, paperH = 0;
  PaperSize(job, &paperW, &paperH);
  // A paper of size 0 (no metrics) is never laid out or drawn.
  if (!(paperW > 0 && paperH > 0)) {
    ShowSurroundOnly(m_message);
    return false;
  }
  // 2.
  if (job.body) {
    job.phase = kPrintPhaseBeginPage;
    job.body->PrintPage(&job);
  }
  // 3.
  const int32_t pageW = PreviewPixels(paperW, job.zoom), pageH = PreviewPixels(paperH, job.zoom);
  // 4. A new image only when the size changes; no memory for it shows the surround and why.
  const ZSize size = GetImageSize();
  // A bitmap beyond what a canvas takes (a large paper at a high zoom) counts as no memory.
  const bool tooLarge = static_cast<int64_t>(pageW + 20) * (pageH + 20) > kMaxCanvasPixels;
  if (tooLarge || size.w != pageW + 20 || size.h != pageH + 20) {
    // 32 bits, the form GDI+ draws on directly (a 24-bit page would be copied for it and read
    // back after every text and mark).
    if (tooLarge || !CreateImage(pageW + 20, pageH + 20, 32)) {
      ShowSurroundOnly(Text("There is not enough memory to show the page at this zoom.\nChoose a smaller zoom.",
                            "この倍率でページを表示するためのメモリーが足りません。\n小さい倍率を選んでください。"));
      return false;
    }
  }
  ZADIB* image = GetImage();
  ZDIB* plane = image ? image->PixelPlane(0) : nullptr;
  bool drawn = false;
  ZMemDC dc;
  if (plane && dc.CreateCompatible(nullptr)) {
    // 5. The surround.
    dc.KeepBitmap(plane);
    dc.SelectObject(GetUiBrush(70));
    dc.FillRect(0, 0, pageW + 20, pageH + 20);
    if (job.body) drawn = DrawPaper(&dc, pageW, pageH, paperW, paperH);
    dc.KeepBitmap(nullptr);
  }
  // 7.
  m_message.Clear();
  RefreshForNewImage(true);
  InvalidateAndUpdate();
  return drawn;
}

bool ZPreview_Image::DrawPaper(ZMemDC* dc, int32_t pageW, int32_t pageH, double paperW, double paperH) {
  ZPrintJob& job = *m_job;
  // 6.1 - 6.2. The paper.
  SetZoom(1.0);
  ZBrush white(RGB(255, 255, 255));
  dc->SelectObject(white);
  dc->FillRect(10, 10, pageW + 10, pageH + 10);
  ZPen edge(1, RGB(0x40, 0x40, 0x40));
  dc->SelectObject(edge);
  dc->FrameRect(10, 10, pageW + 9, pageH + 9);
  bool drawn = false;
  {
    // 6.3. World units of 0.01 mm of paper.
    ZGdiplusMode graphics(dc);
    Gdiplus::GpGraphics* g = graphics.Graphics();
    if (!g) return false;
    graphics.Check(GdipSetPageUnit(g, Gdiplus::UnitPixel));
    graphics.Check(GdipTranslateWorldTransform(g, 10, 10, Gdiplus::MatrixOrderPrepend));
    graphics.Check(GdipScaleWorldTransform(g, static_cast<float>(pageW / (paperW * 100)),
                                           static_cast<float>(pageH / (paperH * 100)), Gdiplus::MatrixOrderPrepend));
    dc->m_scale1 = 100.0;
    dc->m_scale2 = 0.1;
    // 6.4.
    job.previewPageWidth = pageW;
    job.previewPageHeight = pageH;
    job.previewPaperWidth = paperW * 100;
    job.previewPaperHeight = paperH * 100;
    job.previewOriginX = job.previewOriginY = 10;
    // 6.5. The printable area (light red) and the margins (light blue).
    ZRealRect printable, margins;
    job.printer->GetPrintableRect(&printable);
    job.GetMarginRect(&margins);
    for (const auto& [rect, argb] : {std::pair{printable, 0xFFFFC8C8u}, std::pair{margins, 0xFFC8C8FFu}}) {
      Gdiplus::GpPen* pen = nullptr;
      if (!graphics.Check(GdipCreatePen1(argb, 0.1f, Gdiplus::UnitWorld, &pen))) continue;
      graphics.Check(GdipDrawRectangle(g, pen, static_cast<float>(rect.x0 * 100), static_cast<float>(rect.y0 * 100),
                                       static_cast<float>(rect.Width() * 100), static_cast<float>(rect.Height() * 100)));
      GdipDeletePen(pen);
    }
    // 6.6. The page printer draws the page in preview mode.
    job.dc = dc;
    job.graphics = &graphics;
    job.phase = kPrintPhasePreview;
    drawn = job.body->PrintPage(&job);
    job.ClearTarget();
  }
  // 6.7.
  dc->m_scale1 = dc->m_scale2 = 1.0;
  return drawn;
}

// ---- Layout, pages and zoom ----

void ZPreview::Paginate() {
  // 1. The page printer lays the pages out for this paper and these margins.
  StoreJobMargins();
  if (CanLayOut(m_job) && m_printerReady) {
    m_job.phase = kPrintPhaseLayout;
    m_job.body->PrintPage(&m_job);
    m_job.ClearTarget();
  } else {
    m_job.pageCount = 0;
  }
  // 2 - 3.
  ShowPageCount();
  GoToPage(1);
}

void ZPreview::ShowPageCount() {
  const int32_t count = m_job.pageCount > 0 ? m_job.pageCount : 1;
  m_pageBar.SetRange(count, 1, 1);
  m_pageBar.SetPosition(1, false);
}

void ZPreview::GoToPage(int32_t page) {
  // 1 - 2.
  m_job.currentPage = page;
  const std::string label =
      std::to_string(m_job.pageCount > 0 ? page : 0) + "/" + std::to_string(m_job.pageCount);
  m_pageValue.SetCaption(Utf8(label));
  m_pageValue.Redraw();
  // 3.
  UpdateZoom(false);
}

int32_t ZPreview::ZoomOfControls() {
  int row = 0;
  if (!m_zoomList.GetSelection(&row)) row = 0;
  double paperW = 0, paperH = 0;
  if (m_printerReady) m_printer.GetPaperSize(&paperW, &paperH);
  // The canvas's client area without its border.
  const ZRect client = m_canvas.GetClientArea();
  int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
  GetBorderInsets(m_canvas.m_borderKind, m_canvas.m_focusFrame != 0, &insetLeft, &insetTop, &insetRight,
                  &insetBottom);
  const int width = client.right - client.left + 1 - insetLeft - insetRight;
  const int height = client.bottom - client.top + 1 - insetTop - insetBottom;
  m_zoomBar.Enable(row != kZoomRowWidth && row != kZoomRowWhole);
  return ZoomForRow(row, width, height, paperW, paperH, m_zoomBar.Position());
}

void ZPreview::UpdateZoom(bool relayout) {
  // 1 - 6.
  const int32_t zoom = ZoomOfControls();
  // 7.
  m_zoomBar.SetPosition(zoom, false);
  m_zoomValue.SetCaption(Utf8(std::to_string(zoom) + "%"));
  m_zoomValue.Redraw();
  m_job.zoom = zoom;
  // 8.
  if (relayout && CanLayOut(m_job) && m_printerReady) {
    m_job.phase = kPrintPhaseLayout;
    m_job.body->PrintPage(&m_job);
    m_job.ClearTarget();
  }
  // 9.
  if (m_printerReady) m_canvas.RenderPage();
  else m_canvas.SetMessage(m_noPrinterText);
}

// ---- Printing ----

void ZPreview::Print() {
  if (!m_printerReady || !m_job.printer || !m_job.body) return;
  // 1.
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  (void)previous;
  // 2.
  if (m_currentPage.IsChecked()) m_job.pageRange.SetText(std::to_string(m_pageBar.Position()).c_str());
  else if (m_rangePages.IsChecked()) m_job.pageRange = *m_pageRange.GetCaption();
  else m_job.pageRange.Clear();
  // 3 - 4. The status bar names the page in hand.
  const ZStr printing = Text("Printing...", "印刷中...");
  ZStr message = printing;
  message.PutText(" : ", 1);
  m_job.pageRange.AppendTo(message);
  m_statusBar.SetMessage(message);
  const ZPrintRunReport report = m_job.Run([&](int32_t page) {
    ZStr text = printing;
    text.PutText(" : ", 1);
    m_job.pageRange.AppendTo(text);
    Text("  (page ", "  (ページ ").AppendTo(text);
    text.PutText(std::to_string(page).c_str(), 1);
    text.PutText(")", 1);
    m_statusBar.SetMessage(text);
  });
  // 5.
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  m_statusBar.SetMessage(ZStr());
  m_statusBar.ShowPanes();
  // The page printer drew the printer's pages: the preview draws its own again.
  UpdateZoom(false);
  if (!report.Complete() && !report.Cancelled()) ShowMessageBox(this, kMsgBoxError, PrintReportText(report), Text("Print", "印刷"));
}

ZStr PrintReportText(const ZPrintRunReport& report) {
  std::string text;
  const bool japanese = GetUiLanguage() == kUiJapanese;
  switch (report.status) {
    case kPrintStatusNoPages:
      return Text("The page range selects no page: nothing was printed.",
                  "ページの範囲に当てはまるページがありません。何も印刷していません。");
    case kPrintStatusNoPrinter:
      return Text("There is no printer to print on.", "印刷するプリンターがありません。");
    case kPrintStatusNoDocument:
      text = japanese ? "印刷サービスが印刷を受け付けませんでした。" : "The print service refused to start the printout.";
      break;
    case kPrintStatusNoPage:
      text = japanese ? "印刷サービスがページ " + std::to_string(report.failedPage) + " を始められませんでした。"
                      : "The print service refused to start page " + std::to_string(report.failedPage) + ".";
      break;
    case kPrintStatusPageNotDrawn:
      text = japanese ? "ページ " + std::to_string(report.failedPage) + " を描けませんでした。"
                      : "Page " + std::to_string(report.failedPage) + " could not be drawn.";
      break;
    case kPrintStatusPageNotEnded:
      text = japanese ? "印刷サービスがページ " + std::to_string(report.failedPage) + " を受け付けませんでした。"
                      : "The print service refused page " + std::to_string(report.failedPage) + ".";
      break;
    case kPrintStatusNotSent:
      text = japanese ? "印刷サービスが印刷データを受け付けませんでした。"
                      : "The print service refused the printout when it was sent.";
      break;
    default:
      break;
  }
  if (report.lastError != 0) text += (japanese ? " (エラー " : " (error ") + std::to_string(report.lastError) + ")";
  if (!report.notPrinted.empty()) {
    text += japanese ? "\n印刷されなかったページ: " : "\nPages not printed: ";
    text += FormatPageList(report.notPrinted);
  }
  return Utf8(text);
}
