// The contract between the code that produces pages (preview rendering, the print run) and a
// page printer: ZPrintJob travels with every request, ZPrintBody turns a request's phase into a
// layout or drawing call, and ZPrintDC draws one page in millimetres, the same on paper and in
// the preview. Geometry goes through GDI+ in world units of 0.01 mm from the paper's corner;
// text is placed in device pixels converted from millimetres here.
#pragma once

#include <cstdint>

#include "canvas/shape.h"
#include "foundation/mixed_string.h"
#include "graphics/device_context.h"
#include "graphics/text_context.h"
#include "platform/gdiplus.h"
#include "window/window_chain.h"

class ZDIB;
class ZPrintBody;
class ZPrinter;

// Request phases.
enum : int32_t {
  kPrintPhaseLayout = 0,
  kPrintPhaseBeginPage = 1,
  kPrintPhasePreview = 10,
  kPrintPhasePrinter = 11,
};

// Results of a print run.
enum : int32_t { kPrintStatusOk = 0, kPrintStatusNoDocument = 2, kPrintStatusNoPage = 3 };

struct ZPrintJob {
  ZPrintJob();

  // The printer's paper rectangle shrunk by the margins; zeros without a printer.
  void GetMarginRect(ZRealRect* rect) const;
  // The dc and graphics of a request mean something only during it.
  void ClearTarget() {
    dc = nullptr;
    graphics = nullptr;
  }

  int32_t phase = kPrintPhaseLayout;
  ZDC* dc = nullptr;
  ZGdiplusMode* graphics = nullptr;
  ZPrinter* printer = nullptr;
  int32_t zoom = 100;
  ZPrintBody* body = nullptr;
  ZStr documentName;
  int32_t currentPage = 1;
  int32_t pagesAcross = 1;
  int32_t pagesDown = 1;
  int32_t pageCount = 0;
  ZStr pageRange;
  int32_t status = kPrintStatusOk;
  double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  int32_t previewPageWidth = 0, previewPageHeight = 0;      // preview pixels
  double previewPaperWidth = 0, previewPaperHeight = 0;     // 0.01 mm
  int32_t previewOriginX = 0, previewOriginY = 0;           // preview pixels
};

// The base of page printers; a window that is never shown.
class ZPrintBody : public ZWin {
 public:
  // Phase 0 lays out (a page count left at 0 becomes across x down), phase 1 begins the
  // current page, the others draw it; false without a job, a printer or, for pages, a dc. The
  // job's dc and graphics are cleared when the request ends.
  virtual bool PrintPage(ZPrintJob* job);
  virtual bool LayoutPages(ZGdiplusMode* graphics, ZPrinter* printer, ZPrintJob* job);
  virtual bool BeginPage(ZGdiplusMode* graphics, ZDC* dc, ZPrinter* printer, ZPrintJob* job);
  virtual bool DrawPage(ZGdiplusMode* graphics, ZDC* dc, ZPrinter* printer, ZPrintJob* job);
};

// A GDI+ solid brush of the colour, opaque; the caller deletes it.
Gdiplus::GpSolidFill* MakeGdipSolidBrush(COLORREF colour);

// The drawing context of one page, built at the start of a DrawPage and gone at its end. All
// lengths are millimetres; s (the scale) is world units per millimetre.
class ZPrintDC {
 public:
  explicit ZPrintDC(ZPrintJob* job);
  ~ZPrintDC();

  void GetMarginRect(ZRealRect* rect) const;
  bool IsColor() const;
  void DrawLine(double x0, double y0, double x1, double y1);
  void FrameRect(double x0, double y0, double x1, double y1);
  void FillRect(double x0, double y0, double x1, double y1);
  void ToDeviceRect(double x0, double y0, double x1, double y1, int32_t* left, int32_t* top,
                    int32_t* right, int32_t* bottom) const;
  ZRect ToDeviceRect(double x0, double y0, double x1, double y1) const;
  void SetFontPoints(double points);
  void SetFontHeight(double height);
  // The text with its baseline starting at (x, y).
  void DrawText(const ZStr& text, double x, double y);
  // Flags as DrawStyledTextInRect: low nibble horizontal, high nibble vertical.
  void DrawTextInRect(const ZStr& text, int flags, double x0, double y0, double x1, double y1);
  void MeasureText(const ZStr& text, double* width, double* height);
  void SetMarkCell(double width, double height);
  // A vector mark glyph: a mark code (0x21..0x7B) or its glyph code (0x2000 | code).
  void DrawMark(int code, double x, double y);
  double CenterX(double width) const;
  void DrawBitmap(ZDIB* bitmap, double x0, double y0, double x1, double y1);
  // Type 0..3: pointing left, right, up, down, apex at (x, y).
  void FillArrowHead(int type, double x, double y, double size);
  // Corner 1..4: top-left, top-right, bottom-left, bottom-right.
  void FillCornerTriangle(int corner, double x0, double y0, double x1, double y1);
  // A GDI+ pen of width x s world units, opaque; the caller deletes it.
  Gdiplus::GpPen* MakePen(double width, COLORREF colour) const;

  // Millimetres to world units, truncated.
  int32_t ToWorld(double mm) const;
  // Millimetres to the device pixel where text is placed.
  POINT TextPoint(double x, double y) const;

  ZGdiplusMode* m_graphics = nullptr;
  ZDC* m_dc = nullptr;
  ZPrinter* m_printer = nullptr;
  ZPrintJob* m_job = nullptr;
  ZTextContext m_text;
  int32_t m_scale = 100;
  uint8_t m_preview = 0;
  uint8_t* m_scratch = nullptr;
  int32_t m_scratchCount = 0;

  ZPrintDC(const ZPrintDC&) = delete;
  ZPrintDC& operator=(const ZPrintDC&) = delete;

 private:
  // Pixels per 0.01 mm of the preview (the horizontal ratio serves both axes).
  double PreviewRatio() const;
  void StorePixelHeight(int32_t pixels);
};

// A clip for one drawing step, removed at the latest when the record goes out of scope.
class ZPrintClip {
 public:
  explicit ZPrintClip(ZDC* dc) : m_dc(dc) {}
  ~ZPrintClip() { Reset(); }
  // The rectangle in world units (inclusive).
  void Set(const ZRect& rect);
  void Reset();

  ZDC* m_dc = nullptr;
  HRGN m_region = nullptr;

 private:
  bool m_gdiplusSet = false;

 public:
  ZPrintClip(const ZPrintClip&) = delete;
  ZPrintClip& operator=(const ZPrintClip&) = delete;
};
