// Printer DCs, documents and pages: device capabilities from paper, orientation and margins, GDI
// and GDI+ as vector PDF with real text, the document calls and their failures, "Print to PDF".
#include <dirent.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <sstream>

#include "platform/comdlg/testing.h"
#include "platform/gdiplus.h"
#include "platform/kernel/file_object.h"
#include "spool_test_util.h"

using namespace spool_test;
namespace CT = tavelo::platform::comdlg::testing;
using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

class SpoolDocuments : public SpoolTest {};

int SpoolFiles() {
  int n = 0;
  if (DIR* d = opendir(tavelo::platform::PrivateTempFolder().c_str())) {
    while (dirent* e = readdir(d)) n += std::strncmp(e->d_name, "spool-", 6) == 0;
    closedir(d);
  }
  return n;
}

HFONT Font(const char16_t* face, int height, BYTE charset = DEFAULT_CHARSET) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfCharSet = charset;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

void Text(HDC dc, int x, int y, const std::u16string& s) {
  TextOutW(dc, x, y, reinterpret_cast<LPCWSTR>(s.data()), static_cast<int>(s.size()));
}

struct CapsCase {
  const char* printer;
  short paper;
  short orientation;
  int physical_w, physical_h, offset_x, offset_y, horzres, vertres;
};

// 600 dpi; A4 is 210 x 297 mm, the Office A4 borders 4.23, 5, 6 and 8 mm (left, top, right,
// bottom), its Letter 6.35 mm all round. Landscape reads the sheet turned to the right: the
// portrait left border is on top.
const CapsCase kCaps[] = {
    {"Office", DMPAPER_A4, DMORIENT_PORTRAIT, 4960, 7015, 100, 118, 4960 - 142 - 100, 7015 - 189 - 118},
    {"Office", DMPAPER_A4, DMORIENT_LANDSCAPE, 7015, 4960, 189, 100, 7015 - 118 - 189, 4960 - 142 - 100},
    {"Office", DMPAPER_LETTER, DMORIENT_PORTRAIT, 5100, 6600, 150, 150, 4800, 6300},
    {"Mono", DMPAPER_A4, DMORIENT_PORTRAIT, 4960, 7015, 0, 0, 4960, 7015},
};

TEST_F(SpoolDocuments, DeviceCapsFollowPaperOrientationAndMargins) {
  for (const CapsCase& c : kCaps) {
    SCOPED_TRACE(std::string(c.printer) + " paper " + std::to_string(c.paper) + " orientation " +
                 std::to_string(c.orientation));
    HDC dc = PrinterDc(c.printer, c.paper, c.orientation);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.physical_w);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.physical_h);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offset_x);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), c.offset_y);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzres);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertres);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), static_cast<int>(std::lround(c.horzres * 25.4 / 600)));
    // Device 0,0 is the printable corner: the clip is the printable area.
    RECT clip{};
    EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
    EXPECT_EQ(clip.right, c.horzres);
    EXPECT_EQ(clip.bottom, c.vertres);
    EXPECT_TRUE(DeleteDC(dc));
  }
}

TEST_F(SpoolDocuments, APageOfLinesTextAndABitmapIsVectorPdfWithRealText) {
  HDC dc = PrinterDc("Office");
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(Start(dc, u"Vector page"), 0);
  ASSERT_GT(StartPage(dc), 0);
  HPEN pen = CreatePen(PS_SOLID, 12, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  MoveToEx(dc, 0, 30, nullptr);
  EXPECT_TRUE(LineTo(dc, 2400, 30));  // four inches
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ old_brush = SelectObject(dc, red);
  EXPECT_TRUE(Rectangle(dc, 100, 200, 700, 800));
  SelectObject(dc, blue);
  EXPECT_TRUE(Ellipse(dc, 900, 200, 1500, 800));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  const POINT triangle[] = {{1700, 800}, {2000, 200}, {2300, 800}};
  EXPECT_TRUE(Polygon(dc, triangle, 3));
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  SetBkMode(dc, TRANSPARENT);
  HFONT latin = Font(u"Arial", -100), japanese = Font(u"MS Gothic", -100, SHIFTJIS_CHARSET);
  HGDIOBJ old_font = SelectObject(dc, latin);
  Text(dc, 100, 1000, u"Bead Chart 42");
  SelectObject(dc, japanese);
  Text(dc, 100, 1200, u"\u30d3\u30fc\u30ba\u7e54\u308a\u306e\u56f3\u6848");
  SelectObject(dc, old_font);
  // A 4 x 4 bitmap stretched over 800 x 800 device pixels keeps its 16 pixels.
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 4;
  bmi.bmiHeader.biHeight = -4;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  uint32_t bits[16];
  for (int i = 0; i < 16; ++i) bits[i] = ((i + i / 4) % 2) ? 0x00FFCC00 : 0x00008040;
  EXPECT_EQ(StretchDIBits(dc, 100, 1400, 800, 800, 0, 0, 4, 4, bits, &bmi, DIB_RGB_COLORS, SRCCOPY), 800);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteObject(pen);
  DeleteObject(red);
  DeleteObject(blue);
  DeleteObject(latin);
  DeleteObject(japanese);
  DeleteDC(dc);

  ASSERT_EQ(ST::Jobs().size(), 1u);
  const ST::RecordedJob& job = ST::Jobs()[0];
  EXPECT_EQ(job.printer, "Office");
  EXPECT_EQ(job.title, u"Vector page");
  EXPECT_EQ(job.pages, 1);
  const std::string pdf = SavePdf(job.pdf, "page.pdf");
  const std::string info = Poppler("pdfinfo", {pdf});
  EXPECT_EQ(InfoLine(info, "Pages:"), "1");
  EXPECT_EQ(InfoLine(info, "Page size:"), "595.276 x 841.89 pts (A4)");
  EXPECT_EQ(InfoLine(info, "Title:"), "Vector page");
  const std::string text = Poppler("pdftotext", {"-enc", "UTF-8", pdf, "-"});
  EXPECT_NE(text.find("Bead Chart 42"), std::string::npos) << text;
  EXPECT_NE(text.find("ビーズ織りの図案"), std::string::npos) << text;
  // Lines, shapes and text are vector drawing: the one image is the bitmap, at its own size.
  const std::string images = Poppler("pdfimages", {"-list", pdf});
  std::vector<std::vector<std::string>> rows;
  for (size_t at = 0, end; (end = images.find('\n', at)) != std::string::npos; at = end + 1) {
    std::istringstream line(images.substr(at, end - at));
    rows.emplace_back(std::istream_iterator<std::string>(line), std::istream_iterator<std::string>());
  }
  ASSERT_EQ(rows.size(), 3u) << images;  // two heading lines and the image
  ASSERT_GE(rows[2].size(), 5u) << images;
  EXPECT_EQ(rows[2][2], "image");
  EXPECT_EQ(rows[2][3] + "x" + rows[2][4], "4x4");
  ExpectReference(Render(pdf, 1, 40), "spool/vector_page.png");
}

// What GetTextExtentPoint32 measures is what the page shows: the glyphs are placed by the
// measured advances.
TEST_F(SpoolDocuments, TextIsAsWideOnThePageAsMeasured) {
  HDC dc = PrinterDc("Mono");
  ASSERT_GT(Start(dc, u"Widths"), 0);
  ASSERT_GT(StartPage(dc), 0);
  HFONT font = Font(u"Times New Roman", -150);
  SelectObject(dc, font);
  const std::u16string line = u"Wavy_Peyote_Stitch";
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(line.data()), static_cast<int>(line.size()), &size));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(size.cy, tm.tmHeight);
  EXPECT_NEAR(tm.tmAscent + tm.tmDescent, 150 * 1.15, 20);  // the em plus the face's leading
  Text(dc, 0, 0, line);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  ASSERT_EQ(ST::Jobs().size(), 1u);
  const std::string bbox = Poppler("pdftotext", {"-bbox", SavePdf(ST::Jobs()[0].pdf, "w.pdf"), "-"});
  // <word xMin="..." yMin="..." xMax="..." yMax="...">Wavy_Peyote_Stitch</word>
  auto attribute = [&](const char* name) {
    const size_t at = bbox.find(std::string(name) + "=\"");
    return at == std::string::npos ? -1.0 : std::stod(bbox.substr(at + std::strlen(name) + 2));
  };
  ASSERT_NE(bbox.find(">Wavy_Peyote_Stitch</word>"), std::string::npos) << bbox;
  const double drawn_points = attribute("xMax") - attribute("xMin");
  EXPECT_NEAR(drawn_points, size.cx * 72.0 / 600, 0.25);
  EXPECT_NEAR(attribute("xMin"), 0, 0.25);
}

// The world transform of a page printer: units of 0.01 mm from the paper's corner, through the
// printable corner's offset, so that a point lands on its millimetre whatever the border.
TEST_F(SpoolDocuments, GdiplusWorldUnitsOfHundredthsOfAMillimetreLandOnThePaper) {
  for (const char* printer : {"Office", "Mono"}) {
    SCOPED_TRACE(printer);
    ST::ClearJobs();
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    HDC dc = PrinterDc(printer);
    ASSERT_GT(Start(dc, u"World"), 0);
    ASSERT_GT(StartPage(dc), 0);
    const double pw = GetDeviceCaps(dc, PHYSICALWIDTH), ph = GetDeviceCaps(dc, PHYSICALHEIGHT);
    const double paper_w = pw / 600 * 25.4, paper_h = ph / 600 * 25.4;
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
    GdipSetPageUnit(g, UnitPixel);
    GdipTranslateWorldTransform(g, static_cast<REAL>(-GetDeviceCaps(dc, PHYSICALOFFSETX)),
                                static_cast<REAL>(-GetDeviceCaps(dc, PHYSICALOFFSETY)), MatrixOrderPrepend);
    GdipScaleWorldTransform(g, static_cast<REAL>(pw / (paper_w * 100)), static_cast<REAL>(ph / (paper_h * 100)),
                            MatrixOrderPrepend);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xFFFF0000, &brush);
    // A 10 mm square 20 mm from the left and 30 mm from the top of the paper.
    EXPECT_EQ(GdipFillRectangle(g, brush, 2000, 3000, 1000, 1000), Ok);
    GpPen* pen = nullptr;
    GdipCreatePen1(0xFF000000, 0, UnitWorld, &pen);  // thinner than a device pixel
    EXPECT_EQ(GdipDrawLine(g, pen, 2000, 5000, 12000, 5000), Ok);
    GdipDeletePen(pen);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(g);
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    GdiplusShutdown(token);
    ASSERT_EQ(ST::Jobs().size(), 1u);
    // 254 dpi: ten pixels a millimetre from the paper's corner.
    const Picture p = Render(SavePdf(ST::Jobs()[0].pdf, "world.pdf"), 1, 254, 1300, 600);
    const bool mono = std::string(printer) == "Mono";
    const uint32_t red = mono ? 0x4C4C4C : 0xFF0000;  // grey 76 on a monochrome printer
    EXPECT_EQ(p.At(201, 301), red);
    EXPECT_EQ(p.At(298, 398), red);
    EXPECT_EQ(p.At(198, 301), 0xFFFFFFu);
    EXPECT_EQ(p.At(201, 298), 0xFFFFFFu);
    EXPECT_EQ(p.At(302, 350), 0xFFFFFFu);
    // The hairline is one device pixel (0.04 mm): a faint row at 50 mm, nothing beside it.
    EXPECT_NE(p.At(600, 500), 0xFFFFFFu);
    EXPECT_EQ(p.At(600, 502), 0xFFFFFFu);
    EXPECT_EQ(p.At(600, 497), 0xFFFFFFu);
  }
}

// GDI's clip and GDI+'s clip each hold for their own drawing on the one page, in call order.
TEST_F(SpoolDocuments, GdiAndGdiplusClipsHoldOnTheSharedPage) {
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  HDC dc = PrinterDc("Mono");  // no border: device pixels from the paper's corner
  ASSERT_GT(Start(dc, u"Clips"), 0);
  ASSERT_GT(StartPage(dc), 0);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  GdipSetPageUnit(g, UnitPixel);  // a printer's default unit is 1/100 inch
  GpSolidFill* grey = nullptr;
  GdipCreateSolidFill(0xFF808080, &grey);
  // GDI+ keeps to the left inch, GDI to the top inch; 600 dpi device pixels.
  GdipSetClipRectI(g, 0, 0, 600, 2400, CombineModeReplace);
  EXPECT_EQ(GdipFillRectangleI(g, grey, 0, 0, 2400, 1200), Ok);
  IntersectClipRect(dc, 0, 0, 2400, 600);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT all{0, 1200, 2400, 2400};
  EXPECT_TRUE(FillRect(dc, &all, black));  // below the GDI clip: nothing
  RECT top{1200, 0, 2400, 1200};
  EXPECT_TRUE(FillRect(dc, &top, black));  // its top half
  EXPECT_EQ(GdipFillRectangleI(g, grey, 0, 1800, 2400, 600), Ok);  // GDI+ still to its inch
  GdipDeleteBrush(grey);
  GdipDeleteGraphics(g);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  GdiplusShutdown(token);
  // 10 pixels an inch.
  const Picture p = Render(SavePdf(ST::Jobs().at(0).pdf, "clips.pdf"), 1, 10, 40, 40);
  EXPECT_EQ(p.At(3, 3), 0x808080u);
  EXPECT_EQ(p.At(15, 3), 0xFFFFFFu);  // GDI+ clipped to the left inch
  EXPECT_EQ(p.At(25, 3), 0x000000u);  // GDI inside its clip
  EXPECT_EQ(p.At(25, 15), 0xFFFFFFu);  // and not below it
  EXPECT_EQ(p.At(25, 25), 0xFFFFFFu);
  EXPECT_EQ(p.At(3, 35), 0x808080u);
  EXPECT_EQ(p.At(25, 35), 0xFFFFFFu);
}

TEST_F(SpoolDocuments, AbortDocAndDeletingTheDcLeaveNoJobAndNoFile) {
  const int before = SpoolFiles();
  HDC dc = PrinterDc("Office");
  ASSERT_GT(Start(dc, u"Abandoned"), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(SpoolFiles(), before + 1);
  EXPECT_TRUE(Rectangle(dc, 0, 0, 100, 100));
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_EQ(SpoolFiles(), before);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);  // nothing open any more
  EXPECT_FALSE(Rectangle(dc, 0, 0, 100, 100));  // no page to draw on
  // A DC deleted in the middle of a document takes it with it.
  ASSERT_GT(Start(dc, u"Deleted"), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(SpoolFiles(), before);
  EXPECT_TRUE(ST::Jobs().empty());
}

struct FailCase {
  const char* name;
  ST::FailPoint point;
  int nth;
  int pages_started;  // before the refusal
  int pages_delivered;  // by the EndDoc that follows; 0 for no job at all
};

// A page that could not start ends the run with the pages before it; a page the printer
// refused to take spoils the document.
const FailCase kFailures[] = {
    {"start of the document", ST::FailPoint::kStartDoc, 1, 0, 0},
    {"second page", ST::FailPoint::kStartPage, 2, 1, 1},
    {"end of the first page", ST::FailPoint::kEndPage, 1, 1, 0},
    {"end of the document", ST::FailPoint::kEndDoc, 1, 3, 0},
};

TEST_F(SpoolDocuments, APrinterRefusingACallEndsTheRun) {
  for (const FailCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    ST::ClearJobs();
    const int before = SpoolFiles();
    ST::FailOn(c.point, c.nth);
    HDC dc = PrinterDc("Office");
    int result = Start(dc, u"Refused");
    int started = 0;
    bool refused = result <= 0;
    for (int page = 0; page < 3 && !refused; ++page) {
      if (StartPage(dc) <= 0) {
        refused = true;
        break;
      }
      ++started;
      if (EndPage(dc) <= 0) refused = true;
    }
    if (!refused) refused = EndDoc(dc) <= 0;
    EXPECT_TRUE(refused);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
    EXPECT_EQ(started, c.pages_started);
    if (c.point == ST::FailPoint::kStartPage) {
      EXPECT_GT(EndDoc(dc), 0);
    } else if (c.point == ST::FailPoint::kEndPage) {
      EXPECT_EQ(EndDoc(dc), SP_ERROR);
    }
    DeleteDC(dc);
    if (c.pages_delivered > 0) {
      ASSERT_EQ(ST::Jobs().size(), 1u);
      EXPECT_EQ(ST::Jobs()[0].pages, c.pages_delivered);
    } else {
      EXPECT_TRUE(ST::Jobs().empty());
    }
    EXPECT_EQ(SpoolFiles(), before);
  }
}

TEST_F(SpoolDocuments, DocumentCallsKeepTheirOrder) {
  HDC dc = PrinterDc("Office");
  DOCINFOW old_size{};
  old_size.cbSize = 20;  // the size of the 32-bit structure
  old_size.lpszDocName = WTEXT("Short");
  EXPECT_EQ(StartDocW(dc, &old_size), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));
  const int first = Start(dc, u"Two sizes");
  ASSERT_GT(first, 0);
  EXPECT_EQ(Start(dc, u"Nested"), SP_ERROR);
  ASSERT_GT(StartPage(dc), 0);
  DEVMODEW landscape{};
  landscape.dmSize = sizeof landscape;
  landscape.dmFields = DM_ORIENTATION;
  landscape.dmOrientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(ResetDCW(dc, &landscape), nullptr);  // not inside a page
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_EQ(ResetDCW(dc, &landscape), dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 7015);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);  // ends the open page first
  DeleteDC(dc);
  ASSERT_EQ(ST::Jobs().size(), 1u);
  EXPECT_EQ(ST::Jobs()[0].id, first);
  EXPECT_EQ(ST::Jobs()[0].pages, 2);
  const std::string info = Poppler("pdfinfo", {"-f", "1", "-l", "2", SavePdf(ST::Jobs()[0].pdf, "two.pdf")});
  EXPECT_NE(info.find("Page    1 size:  595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  841.89 x 595.276 pts (A4)"), std::string::npos) << info;
  // The job is told to print at real size on the chosen paper.
  const auto& options = ST::Jobs()[0].options;
  auto option = [&](const std::string& name) {
    for (const auto& [n, v] : options)
      if (n == name) return v;
    return std::string("<none>");
  };
  EXPECT_EQ(option("media"), "iso_a4_210x297mm");
  EXPECT_EQ(option("print-color-mode"), "color");
  EXPECT_EQ(option("print-scaling"), "none");
}

TEST_F(SpoolDocuments, PrintToPdfAsksForTheFileAndACancelEndsTheJob) {
  CT::ResetFileDialogs();
  HDC dc = PrinterDc("Print to PDF");
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);  // no unprintable border
  CT::QueueFileDialogAnswer(CT::FileDialogAnswer{});  // Cancel
  EXPECT_EQ(Start(dc, u"My chart"), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
  ASSERT_EQ(CT::FileDialogs().size(), 1u);
  EXPECT_TRUE(CT::FileDialogs()[0].save);
  EXPECT_EQ(CT::FileDialogs()[0].name, "My chart.pdf");
  CT::QueueFileDialogAnswer(CT::FileDialogAnswer{{Path("chart.pdf")}, 0, 0});
  ASSERT_GT(Start(dc, u"My chart"), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  // With an output named no dialog is shown.
  ASSERT_GT(Start(dc, u"Named", W(Path("named.pdf"))), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(CT::FileDialogs().size(), 2u);
  for (const char* file : {"chart.pdf", "named.pdf"}) {
    const std::string info = Poppler("pdfinfo", {Path(file)});
    EXPECT_EQ(InfoLine(info, "Pages:"), "1") << file;
  }
  EXPECT_TRUE(ST::Jobs().empty());
}

// Colour fills, text and bitmaps print grey on a monochrome printer (red is grey 76).
TEST_F(SpoolDocuments, AMonochromePrinterPrintsGreys) {
  HDC dc = PrinterDc("Mono");
  ASSERT_GT(Start(dc, u"Greys"), 0);
  ASSERT_GT(StartPage(dc), 0);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{0, 0, 600, 600};
  EXPECT_TRUE(FillRect(dc, &r, red));
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 1;
  bmi.bmiHeader.biHeight = 1;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  const uint32_t green = 0x0000FF00;
  EXPECT_EQ(StretchDIBits(dc, 600, 0, 600, 600, 0, 0, 1, 1, &green, &bmi, DIB_RGB_COLORS, SRCCOPY), 600);
  // Raster operations that would read the page are not offered.
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 10, 10, 0, 0, 1, 1, &green, &bmi, DIB_RGB_COLORS, SRCINVERT), 0);
  EXPECT_FALSE(PatBlt(dc, 0, 0, 10, 10, DSTINVERT));
  SetROP2(dc, R2_XORPEN);
  EXPECT_FALSE(Rectangle(dc, 0, 0, 10, 10));
  EndPage(dc);
  EndDoc(dc);
  DeleteObject(red);
  DeleteDC(dc);
  const Picture p = Render(SavePdf(ST::Jobs().at(0).pdf, "grey.pdf"), 1, 72);
  EXPECT_EQ(p.At(30, 30), 0x4C4C4Cu);
  EXPECT_EQ(p.At(100, 30), 0x969696u);  // green: 0.587 x 255
}

}  // namespace
