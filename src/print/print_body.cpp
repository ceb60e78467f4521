/*
 * Carries a print job from its phase to the drawing calls. ZPrintBody::PrintPage picks layout,
 * page start or drawing by the job's phase, and drawing code wraps the job in a ZPrintDC, which
 * takes millimetres. Lines, shapes and marks go out in world units, whereas text is placed and
 * sized in device pixels worked out separately for preview and printer. The job's dc and graphics
 * must be set before each drawing request and before a ZPrintDC is made, because its constructor
 * copies them and PrintPage clears the target at the end. ZPrintClip limits drawing to a rectangle
 * until it is reset.
 */
#include "print/print_body.h"

#include <cmath>

#include "graphics/dib.h"
#include "graphics/mark_glyphs.h"
#include "graphics/styled_text.h"
#include "print/printer.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// ---- ZPrintJob --------------------------------------------------------------------------------

ZPrintJob::ZPrintJob() { documentName.SetText("ZRV_PRINT"); }

// The paper moved inwards by the four margins, in millimetres: a paper of (0, 0)-(210, 297) with
// margins of 10 gives (10, 10)-(200, 287). Without a printer the rectangle is empty.
void ZPrintJob::GetMarginRect(ZRealRect* rect) const {
  if (!printer) {
    *rect = ZRealRect{};
    return;
  }
  ZRealRect paper;
  printer->GetPaperRect(&paper);
  *rect = ZRealRect{paper.x0 + marginLeft, paper.y0 + marginTop, paper.x1 - marginRight,
                    paper.y1 - marginBottom};
}

// ---- ZPrintBody -------------------------------------------------------------------------------

bool ZPrintBody::PrintPage(ZPrintJob* job) {
  if (!job) return false;
  bool ok = false;
  if (!job->printer) {
    // Nothing to lay out or draw for.
  } else if (job->phase == kPrintPhaseLayout) {
    ok = LayoutPages(job->graphics, job->printer, job);
    // Fills in a count the layout did not give: 3 across and 2 down make 6. A positive count is
    // kept, so a LayoutPages that relies on the product must leave pageCount at 0 or less.
    if (job->pageCount <= 0) job->pageCount = job->pagesAcross * job->pagesDown;
  } else if (job->dc) {
    // A phase other than layout and page start, the preview among them, draws the page. Without a
    // dc neither call is made and the result is false.
    ok = job->phase == kPrintPhaseBeginPage ? BeginPage(job->graphics, job->dc, job->printer, job)
                                            : DrawPage(job->graphics, job->dc, job->printer, job);
  }
  // The target belongs to this request only: a later one must not draw on a page since ended.
  job->ClearTarget();
  return ok;
}

// The defaults differ on purpose: layout and drawing report failure until a body supplies them,
// while a body with nothing to prepare for a page still begins it successfully.
bool ZPrintBody::LayoutPages(ZGdiplusMode*, ZPrinter*, ZPrintJob*) { return false; }
bool ZPrintBody::BeginPage(ZGdiplusMode*, ZDC*, ZPrinter*, ZPrintJob*) { return true; }
bool ZPrintBody::DrawPage(ZGdiplusMode*, ZDC*, ZPrinter*, ZPrintJob*) { return false; }

// ---- Pens and brushes -------------------------------------------------------------------------

GpSolidFill* MakeGdipSolidBrush(COLORREF colour) {
  // The caller owns the brush and frees it with GdipDeleteBrush; null means GDI+ did not make one.
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(ArgbFromColorref(colour), &brush) != Ok) return nullptr;
  return brush;
}

// ---- ZPrintDC ---------------------------------------------------------------------------------

ZPrintDC::ZPrintDC(ZPrintJob* job)
    : m_graphics(job ? job->graphics : nullptr),
      m_dc(job ? job->dc : nullptr),
      m_printer(job ? job->printer : nullptr),
      m_job(job),
      m_text(job ? job->dc : nullptr) {
  // World units per millimetre, read once. DrawPaper sets m_scale1 to 100 before the body draws,
  // and a later change of it would not reach this object.
  m_scale = m_dc ? TruncateToInt(m_dc->m_scale1) : 100;
  m_preview = job && job->phase == kPrintPhasePreview ? 1 : 0;
}

ZPrintDC::~ZPrintDC() {
  delete[] m_scratch;
  m_scratch = nullptr;
  m_scratchCount = 0;
}

// Cuts towards zero: at a scale of 100, 12.345 mm becomes 1234.
int32_t ZPrintDC::ToWorld(double mm) const { return TruncateToInt(mm * m_scale); }

void ZPrintDC::GetMarginRect(ZRealRect* rect) const {
  if (m_job) m_job->GetMarginRect(rect);
  else *rect = ZRealRect{};
}

// Compares the printer's colour letter with "C"; no printer counts as no colour.
bool ZPrintDC::IsColor() const {
  if (!m_printer) return false;
  ZStr c("C");
  return ZStr::Equals(m_printer->GetColorLetter(), c);
}

void ZPrintDC::DrawLine(double x0, double y0, double x1, double y1) {
  if (!m_dc) return;
  // Passed on as real numbers, unlike the corners of frames and fills, which are cut to whole
  // units.
  m_dc->DrawLineReal(x0 * m_scale, y0 * m_scale, x1 * m_scale, y1 * m_scale);
}

void ZPrintDC::FrameRect(double x0, double y0, double x1, double y1) {
  if (!m_dc) return;
  m_dc->FrameRect(ToWorld(x0), ToWorld(y0), ToWorld(x1), ToWorld(y1));
}

void ZPrintDC::FillRect(double x0, double y0, double x1, double y1) {
  if (!m_dc) return;
  m_dc->FillRect(ToWorld(x0), ToWorld(y0), ToWorld(x1), ToWorld(y1));
}

void ZPrintDC::ToDeviceRect(double x0, double y0, double x1, double y1, int32_t* left,
                            int32_t* top, int32_t* right, int32_t* bottom) const {
  *left = ToWorld(x0);
  *top = ToWorld(y0);
  *right = ToWorld(x1);
  *bottom = ToWorld(y1);
}

ZRect ZPrintDC::ToDeviceRect(double x0, double y0, double x1, double y1) const {
  ZRect r;
  ToDeviceRect(x0, y0, x1, y1, &r.left, &r.top, &r.right, &r.bottom);
  return r;
}

// Preview pixels per world unit, from the sizes DrawPaper stores in the job: a page 791 pixels
// wide on a paper of 21000 units gives about 0.0377.
double ZPrintDC::PreviewRatio() const {
  return m_job ? SafeRatio(m_job->previewPageWidth, m_job->previewPaperWidth) : 0.0;
}

POINT ZPrintDC::TextPoint(double x, double y) const {
  const int32_t wx = ToWorld(x), wy = ToWorld(y);
  // m_preview is set only when there is a job, so m_job needs no check here. The page's origin is
  // added by hand because the result is in pixels: 100 mm is 10000 units, 376 pixels at the ratio
  // above, and 386 with an origin of 10.
  if (m_preview) {
    const double r = PreviewRatio();
    return POINT{TruncateToInt(wx * r) + m_job->previewOriginX, TruncateToInt(wy * r) + m_job->previewOriginY};
  }
  if (!m_printer) return POINT{0, 0};
  return m_printer->MmToDevice(wx, wy);
}

void ZPrintDC::StorePixelHeight(int32_t pixels) {
  // The text context resizes its mark painter's square cell with the height.
  m_text.SetPixelHeight(pixels);
}

void ZPrintDC::SetFontPoints(double points) {
  if (m_preview) {
    // Points become world units through 72 to the inch and 25.4 mm to the inch: 10 points at a
    // scale of 100 are 352.8 units, or 13 pixels at a ratio of 0.0377.
    StorePixelHeight(TruncateToInt(PreviewRatio() * (points * m_scale / 72.0 * 25.4)));
  } else if (m_printer) {
    // The printer is given the points multiplied by the scale, so 10.5 points go in as 1050 and
    // keep their fraction.
    StorePixelHeight(m_printer->PointsToDevice(TruncateToInt(points * m_scale)));
  }
}

void ZPrintDC::SetFontHeight(double height) {
  if (m_preview) {
    StorePixelHeight(TruncateToInt(PreviewRatio() * (height * m_scale)));
  } else if (m_printer) {
    double w = 0, h = 0;
    m_printer->GetPaperSize(&w, &h);
    // Device pixels per millimetre times the height in millimetres; the 0.01 undoes a scale of
    // 100. With 4960 pixels on 210 mm, a height of 5 gives 118.
    StorePixelHeight(TruncateToInt(SafeRatio(m_printer->m_metrics.physicalWidth, w) * (ToWorld(height) * 0.01)));
  }
}

void ZPrintDC::DrawText(const ZStr& text, double x, double y) {
  if (!m_dc) return;
  const POINT p = TextPoint(x, y);
  DrawStyledText(m_dc, p.x, p.y, text, &m_text, true);
}

void ZPrintDC::DrawTextInRect(const ZStr& text, int flags, double x0, double y0, double x1, double y1) {
  if (!m_dc) return;
  const POINT a = TextPoint(x0, y0);
  const POINT b = TextPoint(x1, y1);
  DrawStyledTextInRect(m_dc, &m_text, flags, RECT{a.x, a.y, b.x, b.y}, text);
}

void ZPrintDC::MeasureText(const ZStr& text, double* width, double* height) {
  *width = 0;
  *height = 0;
  if (!m_dc) return;
  // The measured box is left in m_text, in pixels, and read from there.
  MeasureStyledText(m_dc, text, &m_text);
  // Both edges belong to the text: 10 to 19 is 10 pixels wide.
  const int wpx = std::abs(m_text.m_right - m_text.m_left) + 1;
  const int hpx = std::abs(m_text.m_bottom - m_text.m_top) + 1;
  if (m_preview) {
    // The inverse of PreviewRatio, world units per pixel; dividing by the scale then gives
    // millimetres. At 21000 units on 791 pixels, 100 pixels come to about 26.5 mm.
    const double back = m_job ? SafeRatio(m_job->previewPaperWidth, m_job->previewPageWidth) : 0.0;
    *width = SafeRatio(back * wpx, m_scale);
    *height = SafeRatio(back * hpx, m_scale);
  } else if (m_printer) {
    double w = 0, h = 0;
    m_printer->GetPaperSize(&w, &h);
    // The printer's way back: pixels to millimetres, cut to hundredths before the scale is divided
    // out.
    const double mmPerPixel = SafeRatio(w, m_printer->m_metrics.physicalWidth);
    *width = SafeRatio(TruncateToInt(mmPerPixel * wpx * 100.0), m_scale);
    *height = SafeRatio(TruncateToInt(mmPerPixel * hpx * 100.0), m_scale);
  }
}

// Call this after choosing the font size, because setting a pixel height resizes the same cell.
// Without a painter nothing happens.
void ZPrintDC::SetMarkCell(double width, double height) {
  if (!m_text.m_painter) return;
  m_text.m_painter->SetCellSize(ToWorld(width), ToWorld(height));
}

void ZPrintDC::DrawMark(int code, double x, double y) {
  if (!m_text.m_painter) return;
  // Callers pass the glyph code (0x2000 | mark code); a bare mark code means the same glyph.
  const int glyph = (code & 0xFF00) == 0 ? (code | 0x2000) : code;
  m_text.m_painter->DrawGlyph(glyph, ToWorld(x), ToWorld(y));
}

// The left edge that centres something of this width between the margins. On a paper from 0 to 210
// with margins of 20 and 10, a width of 60 gives 20 + (180 - 60) / 2 = 80; a width beyond 180
// starts left of the margin.
double ZPrintDC::CenterX(double width) const {
  // With no paper to centre on, the middle is taken as 0.
  if (!m_printer) return -width / 2.0;
  ZRealRect paper;
  m_printer->GetPaperRect(&paper);
  const double left = paper.x0 + (m_job ? m_job->marginLeft : 0.0);
  const double right = paper.x1 - (m_job ? m_job->marginRight : 0.0);
  return left + (std::fabs(right - left) - width) / 2.0;
}

void ZPrintDC::DrawBitmap(ZDIB* bitmap, double x0, double y0, double x1, double y1) {
  if (!bitmap || !m_graphics || !m_graphics->Graphics()) return;
  GpBitmap* image = nullptr;
  if (!m_graphics->Check(GdipCreateBitmapFromHBITMAP(static_cast<HBITMAP>(bitmap->Handle()), nullptr, &image)) ||
      !image)
    return;
  // The whole bitmap is stretched to the target. The corner is x0, y0 even when x1 or y1 is
  // smaller, since the size uses absolute differences.
  m_graphics->Check(GdipDrawImageRectRectI(m_graphics->Graphics(), image, ToWorld(x0), ToWorld(y0),
                                           ToWorld(std::fabs(x1 - x0)), ToWorld(std::fabs(y1 - y0)), 0, 0,
                                           bitmap->m_width, bitmap->m_height, UnitPixel, nullptr,
                                           nullptr, nullptr));
  // Frees the GDI+ image made here; the ZDIB stays with the caller.
  GdipDisposeImage(image);
}

void ZPrintDC::FillArrowHead(int type, double x, double y, double size) {
  if (!m_dc) return;
  m_dc->FillArrowHead(ToWorld(size), type, ToWorld(x), ToWorld(y));
}

void ZPrintDC::FillCornerTriangle(int corner, double x0, double y0, double x1, double y1) {
  if (!m_dc) return;
  m_dc->FillCornerTriangle(corner, ToWorld(x0), ToWorld(y0), ToWorld(x1), ToWorld(y1));
}

// The width is in millimetres and becomes world units, so the line scales with the page: 0.5 mm is
// 50 units at a scale of 100. The caller frees the pen with GdipDeletePen; null means it was not
// made.
GpPen* ZPrintDC::MakePen(double width, COLORREF colour) const {
  GpPen* pen = nullptr;
  if (GdipCreatePen1(ArgbFromColorref(colour), static_cast<REAL>(width * m_scale), UnitWorld, &pen) != Ok)
    return nullptr;
  return pen;
}

// ---- ZPrintClip -------------------------------------------------------------------------------

void ZPrintClip::Set(const ZRect& rect) {
  if (!m_dc) return;
  if (ZGdiplusMode* g = m_dc->Gdiplus(); g && g->Graphics()) {
    // GDI+ takes a width and a height, so 1 is added to count both edges: 10 to 19 is 10 wide.
    // Replace mode drops an earlier clip instead of intersecting with it.
    g->Check(GdipSetClipRectI(g->Graphics(), rect.left, rect.top, std::abs(rect.right - rect.left) + 1,
                              std::abs(rect.bottom - rect.top) + 1, CombineModeReplace));
    m_gdiplusSet = true;
    return;
  }
  if (!m_dc->Hdc()) return;
  // The region is owned here, so a second Set releases the earlier one before making its own.
  if (m_region) {
    SelectClipRgn(m_dc->Hdc(), nullptr);
    DeleteObject(m_region);
  }
  m_region = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
  if (m_region) SelectClipRgn(m_dc->Hdc(), m_region);
}

// Undoes whichever kind of clip Set made, or both if the dc changed mode in between. The flag and
// the region are cleared, so a second call does nothing.
void ZPrintClip::Reset() {
  if (!m_dc) return;
  if (m_gdiplusSet) {
    if (ZGdiplusMode* g = m_dc->Gdiplus(); g && g->Graphics()) g->Check(GdipResetClip(g->Graphics()));
    // Cleared even when the GDI+ graphics is gone, as there is then no clip left to reset.
    m_gdiplusSet = false;
  }
  if (m_region) {
    if (m_dc->Hdc()) SelectClipRgn(m_dc->Hdc(), nullptr);
    DeleteObject(m_region);
    m_region = nullptr;
  }
}
