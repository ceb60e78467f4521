// The print job, the phase dispatch of page printers and the millimetre helpers of a page.
#include "print/print_body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/charset.h"
#include "print/printer.h"
#include "print_test_util.h"

namespace {

// A page printer that records which operation a request reached.
class RecordingBody : public ZPrintBody {
 public:
  bool LayoutPages(ZGdiplusMode*, ZPrinter*, ZPrintJob* job) override {
    calls += "L";
    job->pagesAcross = 3;
    job->pagesDown = 2;
    return true;
  }
  bool BeginPage(ZGdiplusMode*, ZDC*, ZPrinter*, ZPrintJob*) override {
    calls += "B";
    return true;
  }
  bool DrawPage(ZGdiplusMode*, ZDC*, ZPrinter*, ZPrintJob*) override {
    calls += "D";
    return true;
  }
  std::string calls;
};

TEST(PrintBody, PhaseDispatch) {
  ZPrinter printer;
  ZDC dc;
  struct Case {
    int32_t phase;
    bool withPrinter, withDc;
    bool result;
    const char* calls;
  } cases[] = {
      {kPrintPhaseLayout, true, false, true, "L"},  // a layout needs no dc
      {kPrintPhaseLayout, false, true, false, ""},
      {kPrintPhaseBeginPage, true, true, true, "B"},
      {kPrintPhaseBeginPage, true, false, false, ""},
      {kPrintPhasePreview, true, true, true, "D"},
      {kPrintPhasePrinter, true, true, true, "D"},
      {kPrintPhasePrinter, true, false, false, ""},
  };
  for (const Case& c : cases) {
    RecordingBody body;
    ZPrintJob job;
    job.phase = c.phase;
    job.printer = c.withPrinter ? &printer : nullptr;
    job.dc = c.withDc ? &dc : nullptr;
    EXPECT_EQ(body.PrintPage(&job), c.result) << c.phase;
    EXPECT_EQ(body.calls, c.calls) << c.phase;
    EXPECT_EQ(job.dc, nullptr) << "the request's target is cleared at its end";
  }
  RecordingBody body;
  EXPECT_FALSE(body.PrintPage(nullptr));
  // The layout left the page count at 0: across x down.
  ZPrintJob job;
  job.printer = &printer;
  ASSERT_TRUE(body.PrintPage(&job));
  EXPECT_EQ(job.pageCount, 6);
}

TEST(PrintJob, Defaults) {
  ZPrintJob job;
  EXPECT_EQ(job.phase, 0);
  EXPECT_EQ(job.zoom, 100);
  EXPECT_EQ(StrToUtf8(job.documentName), "ZRV_PRINT");
  EXPECT_EQ(job.currentPage, 1);
  EXPECT_EQ(job.pagesAcross * job.pagesDown, 1);
  EXPECT_EQ(job.pageCount, 0);
  ZRealRect r{1, 2, 3, 4};
  job.GetMarginRect(&r);  // no printer: zeros
  EXPECT_EQ(r.x0 + r.y0 + r.x1 + r.y1, 0.0);
}

class PrintDcTest : public print_test::PrintTest {
 protected:
  // An A4 printer page of "Mono" (no border) with margins 15, 15, 15, 20.
  void OpenA4() {
    ASSERT_TRUE(printer_.Open(nullptr, ZStr("Mono")));
    ASSERT_TRUE(printer_.SetPaper(DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0));
    job_.printer = &printer_;
    job_.dc = &printer_.m_dc;
    job_.marginLeft = job_.marginTop = job_.marginRight = 15;
    job_.marginBottom = 20;
    job_.phase = kPrintPhasePrinter;
  }
  ZPrinter printer_;
  ZPrintJob job_;
};

TEST_F(PrintDcTest, MarginsCentringAndTruncation) {
  OpenA4();
  printer_.m_dc.m_scale1 = 100.0;
  ZPrintDC pdc(&job_);
  EXPECT_EQ(pdc.m_scale, 100);
  EXPECT_EQ(pdc.m_preview, 0);
  EXPECT_NEAR(pdc.CenterX(100), 55.0, 0.02);  // 210 mm is 4960 pixels at 600 dpi
  ZRealRect r;
  pdc.GetMarginRect(&r);
  EXPECT_NEAR(r.x0, 15, 1e-9);
  EXPECT_NEAR(r.y1, 277, 0.05);
  // 10.006 mm starts at world 1000, not 1001; a negative length truncates toward zero.
  const ZRect d = pdc.ToDeviceRect(10.006, 10.0, 20.0099, -0.019);
  EXPECT_EQ(d.left, 1000);
  EXPECT_EQ(d.top, 1000);
  EXPECT_EQ(d.right, 2000);
  EXPECT_EQ(d.bottom, -1);
  EXPECT_FALSE(pdc.IsColor());  // "Mono"
  ZPrintJob none;
  ZPrintDC alone(&none);
  EXPECT_DOUBLE_EQ(alone.CenterX(100), -50.0);
}

TEST(PrintDc, PreviewTextPlacement) {
  // A4 at zoom 100: 791 pixels for 21000 world units, paper corner at (10, 10).
  ZDC dc;
  dc.m_scale1 = 100.0;
  ZPrintJob job;
  job.phase = kPrintPhasePreview;
  job.dc = &dc;
  job.previewPageWidth = 791;
  job.previewPaperWidth = 21000;
  job.previewOriginX = job.previewOriginY = 10;
  ZPrintDC pdc(&job);
  EXPECT_EQ(pdc.m_preview, 1);
  const POINT p = pdc.TextPoint(10.0, 20.0);
  EXPECT_EQ(p.x, 47);
  EXPECT_EQ(p.y, 85);
  pdc.SetFontHeight(2.0);
  EXPECT_EQ(pdc.m_text.m_pixelHeight, static_cast<int>(791.0 / 21000 * 200));
}

// A printer without metrics (closed) and a preview without geometry give zeros, never a wild
// integer from an infinite ratio.
TEST(PrintDc, NoMetricsGiveZeros) {
  ZPrinter closed;
  ZDC dc;
  dc.m_scale1 = 100.0;
  for (int32_t phase : {kPrintPhasePreview, kPrintPhasePrinter}) {
    ZPrintJob job;
    job.phase = phase;
    job.dc = &dc;
    job.printer = &closed;
    ZPrintDC pdc(&job);
    const POINT p = pdc.TextPoint(10.0, 20.0);
    EXPECT_EQ(p.x, 0) << phase;
    EXPECT_EQ(p.y, 0) << phase;
    pdc.SetFontPoints(9.0);
    EXPECT_EQ(pdc.m_text.m_pixelHeight, 0) << phase;
    pdc.SetFontHeight(2.0);
    EXPECT_EQ(pdc.m_text.m_pixelHeight, 0) << phase;
  }
  EXPECT_EQ(closed.PointsToDevice(900), 0);
}

TEST_F(PrintDcTest, ClipResetWithoutSetChangesNothing) {
  OpenA4();
  ASSERT_TRUE(printer_.StartDoc(ZStr("clip")));
  ASSERT_TRUE(printer_.StartPage());
  ZGdiplusMode* g = printer_.PageGraphics();
  ASSERT_NE(g, nullptr);
  // An outer clip of someone else's stays when a clip that was never set is reset.
  ASSERT_EQ(Gdiplus::DllExports::GdipSetClipRectI(g->Graphics(), 0, 0, 1000, 1000, Gdiplus::CombineModeReplace),
            Gdiplus::Ok);
  {
    ZPrintClip clip(&printer_.m_dc);
    clip.Reset();
  }
  Gdiplus::GpRect bounds{};
  ASSERT_EQ(Gdiplus::DllExports::GdipGetClipBoundsI(g->Graphics(), &bounds), Gdiplus::Ok);
  const int outer = bounds.Width;  // 10 mm
  EXPECT_GT(outer, 200);
  {
    ZPrintClip clip(&printer_.m_dc);
    clip.Set(ZRect{100, 100, 199, 299});
    ASSERT_EQ(Gdiplus::DllExports::GdipGetClipBoundsI(g->Graphics(), &bounds), Gdiplus::Ok);
    EXPECT_NEAR(bounds.Width, outer / 10, 1);
    EXPECT_NEAR(bounds.Height, outer / 5, 1);
  }
  printer_.EndDoc();
}

}  // namespace
