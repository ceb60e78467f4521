// The text of the chart pages: header, information block, colour table, comment, Beads
// Procedure table and page number. Texts that come from the chart file are shown as text only:
// their markup and formula runs are dropped before the page's own markup goes around them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "canvas/line_styles.h"
#include "canvas/palette_window.h"
#include "canvas/shape_draw.h"
#include "chart/chart_units.h"
#include "chart/mark_table.h"
#include "chart/stitch.h"
#include "chart/stitch_templates.h"
#include "foundation/charset.h"
#include "foundation/color_math.h"
#include "foundation/string_iter.h"
#include "print/chart_printer.h"
#include "print/page_pens.h"
#include "print/printer.h"
#include "toolkit/outside_text.h"

namespace {

// Both colours have three equal channels, so they read the same in COLORREF's blue-green-red order
// and in red-green-blue order.
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kGrey = 0x808080;

// Line-sample lengths in world units (0.01 mm): dashes of 0.6 mm and decorations every 1.0 mm
// of 0.5 mm width print as visible dashes on a 4 mm swatch.
constexpr double kSampleDash = 60.0;
constexpr double kSampleStep = 100.0;
constexpr double kSampleDecorationWidth = 50.0;

// The command enters as a view set as a command, whereas PutText adds characters to be shown. Page
// markup has to be appended this way, and after ChartText has cleaned the chart's own text, or it
// would be stripped as well.
void AppendMarkup(ZStr& text, const char* command) {
  ZStrView view;
  view.SetCommand(command);
  text.AppendView(view);
}

// The longest int32_t, -2147483648, takes 11 characters and the terminator, so 16 bytes are
// enough.
void AppendInt(ZStr& text, int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  text.PutText(digits, 1);
}

// The format must consume exactly one double. Output beyond 63 characters is cut by snprintf, not
// written past the buffer.
void AppendReal(ZStr& text, const char* format, double value) {
  char digits[64];
  std::snprintf(digits, sizeof digits, format, value);
  text.PutText(digits, 1);
}

// A chart-file text, shown and never obeyed.
ZStr ChartText(const ZStr& text) {
  // StripActiveRuns changes its argument in place, so it works on a copy and the chart keeps its
  // own text with markup.
  ZStr out(text);
  StripActiveRuns(out);
  return out;
}

// The year is padded to four digits, so an unset year of 0 gives "0000", a value DrawHeader tests
// for.
ZStr YearText(const ZDateTime& date) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", date.year);
  return ZStr(digits);
}

// Sets face set, colour and size together, because mark drawing changes the text colour and the
// font size between two texts. Without a device context only the colour is skipped.
void UseTextFont(ZPrintDC* pdc, int set, double points, COLORREF colour) {
  pdc->m_text.m_faceSetNumber = set;
  if (pdc->m_dc) SetTextColor(pdc->m_dc->Hdc(), colour);
  pdc->SetFontPoints(points);
}

}  // namespace

void ZPrintDEZ::DrawHeader(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double* y) {
  ZPagePens pens(pdc);
  const ZStitch_Info& info = m_chartView->m_info;
  *y += s->titleOffset;
  pens.UsePen(0.2, kBlack);
  UseTextFont(pdc, 0, s->titleFont, kBlack);
  ZStr title;
  AppendMarkup(title, "b+");
  const ZStr chartTitle = ChartText(info.title);
  if (chartTitle.IsEmpty()) ChooseUiText("Untitled", "無題").AppendTo(title);
  else chartTitle.AppendTo(title);
  AppendMarkup(title, "b-u-");
  double w = 0, h = 0;
  // Measured with the bold markup in place, so that centring and rule fit the text as drawn. The
  // rule runs 2 mm past the title at both ends: a title 50 mm wide gets 54 mm.
  pdc->MeasureText(title, &w, &h);
  const double x = pdc->CenterX(w);
  pdc->DrawText(title, x, *y);
  pdc->DrawLine(x - 2.0, *y + 0.8, x + w + 2.0, *y + 0.8);

  *y += s->subtitleOffset;
  pdc->SetFontPoints(s->textFont);
  const ZStr author = ChartText(info.author);
  if (author.IsEmpty()) return;
  ZStr line = ChooseUiText("Copyright", "著作権");
  line.PutText(" (C) ", 1);
  const ZStr created = YearText(info.created);
  created.AppendTo(line);
  // A second year is added only when it is set and differs: 2015 and 2019 give "2015-2019", 2015
  // twice gives "2015".
  if (info.updated.year != 0) {
    const ZStr updated = YearText(info.updated);
    if (!(updated == created) && !(updated == ZStr("0000"))) {
      line.PutText("-", 1);
      updated.AppendTo(line);
    }
  }
  line.PutText(" ", 1);
  author.AppendTo(line);
  pdc->MeasureText(line, &w, &h);
  pdc->DrawText(line, pdc->CenterX(w), *y);
}

// The incoming x and y are overwritten: they return the left edge and the start height for the
// colour table. The finished size and the cell counts are stored in members on the way. For a
// table below the grid, tileOnPaper must already be set, because the block hangs from its lower
// edge.
void ZPrintDEZ::DrawInfo(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double* x, double* y) {
  const ZStitch_Info& info = m_chartView->m_info;
  UseTextFont(pdc, 0, s->textFont, kBlack);
  // The image has two units per cell in each direction, so 200 x 150 units are 100 x 75 cells; an
  // odd last unit is dropped.
  const int32_t w = s->imageWidth / 2, h = s->imageHeight / 2;
  CountsToCentimetres(info, w, h, &m_finishedWidth, &m_finishedHeight);
  m_widthInCells = w;
  m_heightInCells = h;

  // A slot left empty is skipped below without using up a row. A bead chart leaves the two cloth
  // slots empty, so its three lines still print without a gap.
  ZStr lines[5];
  // Count: width and height in stitches or beads; the Japanese twin puts its count words after
  // the numbers.
  auto countLine = [&](ZStr heading, ZStr afterWidth, ZStr afterHeight) {
    ZStr& count = lines[0];
    count = heading;
    AppendInt(count, w);
    afterWidth.AppendTo(count);
    count.PutText("x", 1);
    ChooseUiText(" ", " 縦 ").AppendTo(count);
    AppendInt(count, h);
    afterHeight.AppendTo(count);
  };
  if (s->chartKind == 0)
    countLine(ChooseUiText("Stitch Count: ", "目数: 横 "), ChooseUiText("w ", " 目 "), ChooseUiText("h", " 目"));
  else if (s->chartKind == 1)
    countLine(ChooseUiText("Count: ", "ビーズ数: 横 "), ChooseUiText("w ", " 個 "), ChooseUiText("h", " 段"));
  ZStr& size = lines[1];
  size = ChooseUiText("Finished Size: ", "仕上がりサイズ: ");
  AppendReal(size, "%3.2f", m_finishedWidth);
  size.PutText(" cm x ", 1);
  AppendReal(size, "%3.2f", m_finishedHeight);
  size.PutText(" cm (", 1);
  // A positive vertical count means that both are shown with letters, as in "(W: 14.00 H: 16.00
  // ct./inch)". Otherwise the horizontal count stands alone without a letter.
  const double countH = info.fb2.countH, countV = info.fb2.countV;
  if (countV > 0) size.PutText("W: ", 1);
  AppendReal(size, "%2.2f", countH);
  size.PutText(" ", 1);
  if (countV > 0) {
    size.PutText("H: ", 1);
    AppendReal(size, "%2.2f", countV);
  }
  if (info.countUnit != 0) size.PutText(" ct./inch)", 1);
  else ChooseUiText(" linen thread/cm)", " 本(リネン糸)/cm)").AppendTo(size);
  if (s->chartKind == 0) {
    ZStr& cloth = lines[2];
    cloth = ChooseUiText("Cloth: ", "布: ");
    const ZStr name = ChartText(info.clothName);
    if (!name.IsEmpty()) name.AppendTo(cloth);
    else if (info.fb2.sheetType == kSheetLinen) ChooseUiText("Linen", "リネン").AppendTo(cloth);
    else if (info.fb2.sheetType == kSheetAida) ChooseUiText("Aida", "アイーダ").AppendTo(cloth);
    lines[3] = ChooseUiText("Cloth's Color: ", "布の色: ");
    ChartText(m_chartView->m_clothColourName).AppendTo(lines[3]);
  }
  ZStr& colours = lines[4];
  colours = ChooseUiText("# of colors: ", "色数: ");
  AppendInt(colours, m_usedColours);
  ChooseUiText(" Colors", " 色").AppendTo(colours);

  // Width of the whole table, used to right-align it at the margin or to centre it. Two columns of
  // 43.5 mm make 87 mm, unless tableBesideWidth is larger.
  const double blockWidth = std::max(m_tableColumns * s->tableColumnWidth, s->tableBesideWidth);
  if (m_tablePlacement == kTableBesideGrid) {
    ZRealRect margins;
    pdc->GetMarginRect(&margins);
    *x = margins.x1 - blockWidth;
    *y = s->gridArea.y0;
  } else if (m_tablePlacement == kTableOwnPage) {
    *x = pdc->CenterX(blockWidth);
    *y = s->gridArea.y0;
  } else {
    *x = pdc->CenterX(blockWidth);
    *y = s->tileOnPaper.y1 + s->tableHeadingHeight;
  }
  // The limit of 5 protects the array should informationLines be set higher. Text starts 10 mm
  // left of the table edge, and one blank line follows the block. From y = 215, five lines at a
  // pitch of 4 mm leave y at 239.
  for (int i = 0; i < s->informationLines && i < 5; ++i) {
    if (lines[i].IsEmpty()) continue;
    pdc->DrawText(lines[i], *x - 10.0, *y);
    *y += s->informationLinePitch;
  }
  *y += s->informationLinePitch;
}

// Draws this page's rows down one column and then the next. y comes in as the heading's baseline
// and returns as the bottom of the last item's row, whichever column that is in; a page without
// rows returns the top of the row area. Without a colour list or rows, y is unchanged.
void ZPrintDEZ::DrawColourTable(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double* y, double x) {
  ZStitch& view = *m_chartView;
  if (!view.m_colourList || m_tableRows < 1) return;
  int32_t first = 0, last = 0;
  TableRowsOfPage(s->currentPage, &first, &last);
  // Continuation pages have their own column length, since the information page shares its height
  // with the information block.
  const double rowsPerColumn = s->currentPage == m_informationPage ? m_rowsPerColumn : m_tableRowsPerColumnNext;
  const bool bead = s->chartKind == 1;
  const bool fill = (m_printFlags & kPrintFill) != 0;
  const bool mark = (m_printFlags & kPrintMark) != 0;

  ZPagePens pens(pdc);
  UseTextFont(pdc, 0, s->tableFont, kBlack);
  ZStr heading = ChooseUiText("Color Table", "使用色一覧");
  heading.PutText(" (", 1);
  ZStr brand;
  FormatPaletteName(0, view.m_info.fb2.paletteType, &brand);
  brand.AppendTo(heading);
  heading.PutText(")", 1);
  pdc->DrawText(heading, x, *y);
  *y += 1.0;
  pens.UsePen(0.2, kBlack);
  pens.UseBrush(kBlack);
  pdc->DrawLine(x, *y, x + m_tableColumns * s->tableColumnWidth, *y);
  *y += 1.0;
  const double top = *y;

  Gdiplus::GpPen* frame = pens.Pen(0.1, s->gridLineColour);
  ZShape work;
  ZShapeView shapeView;
  shapeView.Set(0, 0, 0, 0, 0, 0, 0, 0, pdc->m_scale, pdc->m_scale, 1.0, 1.0, 10.0);
  shapeView.flags = 0;

  int c = 0, r = 0;
  double rowTop = top;
  // The row range counts from 0 but GetAt counts from 1. A null item is passed over without
  // advancing the row, so it leaves no gap.
  for (int32_t i = first; i < last; ++i) {
    const ZStitch_ColTable_Item* item = view.m_colourTable.GetAt(i + 1);
    if (!item) continue;
    // With a pitch of 5 mm, x = 20, column 1 and row 3, X is 20 + 43.5 + 1.2 = 64.7 and Y is top +
    // 15. The swatch is then a 4 mm square from (64.7, top + 15.5) to (68.7, top + 19.5).
    rowTop = top + r * s->tableRowPitch;
    const double X = x + c * s->tableColumnWidth + 1.2;
    const double Y = rowTop;
    const ZRealRect swatch{X, Y + 0.5, X + s->tableRowPitch - 1.0, Y + s->tableRowPitch - 0.5};
    const double mi = s->markInset;
    const ZRealRect t{swatch.x0 + mi, swatch.y0 + mi, swatch.x1 - mi, swatch.y1 - mi};
    // A count of -1 marks a group heading: the stitch kind's name is printed in bold instead of
    // swatch, name and count. It takes up a row like a colour does.
    if (item->count == -1) {
      UseTextFont(pdc, 0, s->textFont, kBlack);
      ZStr text;
      AppendMarkup(text, "b+");
      GetStitchKindName(item->stitchKind, bead).AppendTo(text);
      AppendMarkup(text, "0");
      pdc->DrawText(text, X, Y + 4.0);
    } else {
      COLORREF colour = item->colour;
      if (item->stitchKind == kStitchBeads) {
        // The contrast is taken from the true colour, before it may be turned into grey. Without
        // fill the mark stands on bare paper and is black.
        COLORREF markColour = ContrastColor(colour);
        if (!s->colorPrinter) colour = ColorToGray(colour);
        if (!fill) markColour = kBlack;
        if (fill) {
          int col = 0, row = 0;
          // Colour bands need a palette cell found by the item's name, a band text that is not
          // empty, and a colour printer. If one of these is missing, the swatch gets a solid fill.
          ZStr bands;
          const bool cell = m_paletteWindow && m_paletteWindow->FindCellByText(item->name, &col, &row) &&
                            m_paletteWindow->GetCellText(bands, 2, col, row);
          if (cell && !bands.IsEmpty() && s->colorPrinter) {
            const ZRect d = pdc->ToDeviceRect(swatch.x0, swatch.y0, swatch.x1, swatch.y1);
            DrawColorBandsInt(pdc->m_dc, bands, d.left, d.top, d.right, d.bottom);
          } else {
            pens.UseBrush(colour);
            pdc->FillRect(swatch.x0, swatch.y0, swatch.x1, swatch.y1);
          }
        }
        if (mark && pdc->m_dc) {
          SetTextColor(pdc->m_dc->Hdc(), markColour);
          // A glyph is scaled to the inner square and placed by its top-left corner, whereas a
          // character is placed by its baseline, hence t.y1. The character's height is 0.5 mm less
          // than the square's.
          if (item->markFontKind == kMarkFontGlyph) {
            pdc->SetMarkCell(t.Width(), t.Height());
            pdc->DrawMark(item->markCode | 0x2000, t.x0, t.y0);
          } else {
            const ZCodedChar ch = MarkCharacter(item->markCode, item->markFontKind);
            ZStr text;
            text.AppendChar(ch.value, ch.code);
            pdc->SetFontHeight(t.Height() - 0.5);
            pdc->DrawText(text, t.x0 + 0.02, t.y1 - 0.02);
          }
        }
        // Framed after the fill, which would otherwise cover the inner half of the line.
        pens.UsePen(frame);
        pdc->FrameRect(swatch.x0, swatch.y0, swatch.x1, swatch.y1);
      } else {
        // A line kind: its sample inside the swatch.
        const COLORREF k = s->colorPrinter && fill ? colour : kBlack;
        const int kind = item->stitchKind;
        if (kind == kStitchBackstitch || kind == kStitchStraight) {
          pens.UsePen(0.5, k);
          // The sample is a step: down to mid-height, across, then down again, so that the line
          // style shows in both directions.
          const double m = t.y0 + t.Height() * 0.5, e = t.x1 + 0.25;
          const double seg[3][4] = {{t.x0, t.y0, t.x0, m}, {t.x0, m, e, m}, {e, m, e, t.y1}};
          for (const auto& g : seg) {
            const ZRect d = pdc->ToDeviceRect(g[0], g[1], g[2], g[3]);
            // A plain line takes millimetres and the current pen; the masked and decorated ones
            // take device coordinates, which is why d is computed. Another line type draws nothing
            // here.
            if (item->lineType == 0) pdc->DrawLine(g[0], g[1], g[2], g[3]);
            else if (item->lineType == 1)
              DrawMaskedLine(pdc->m_dc, static_cast<uint32_t>(item->lineValue), item->lineWidth, d.left, d.top, d.right,
                             d.bottom, kSampleDash);
            else if (item->lineType == 2)
              DrawDecoratedLine(pdc->m_dc, k, item->lineValue, kSampleDecorationWidth, d.left, d.top, d.right,
                                d.bottom, kSampleStep);
          }
        } else if (kind == kStitchCutLine) {
          pens.UsePen(0.3, k);
          const ZRect d = pdc->ToDeviceRect(t.x0, t.y0, t.x1, t.y1);
          DrawMaskedLine(pdc->m_dc, static_cast<uint32_t>(item->lineValue), item->lineWidth, d.left, d.top, d.right,
                         d.bottom, kSampleDash);
        } else {
          pens.UsePen(0.3, k);
          pens.UseBrush(k);
          // Indexed by stitch kind, giving the two arguments of BuildStitchPoints; kind 10, for
          // instance, gives 8 and 10. A kind outside 0 to 11 uses the first entry.
          static constexpr int32_t kTemplate[12][2] = {{0, 0}, {0, 0}, {2, 0}, {1, 0}, {3, 0}, {4, 0},
                                                       {5, 0}, {6, 0}, {7, 0}, {0, 0}, {8, 10}, {0, 0}};
          const int32_t* tv = kind >= 0 && kind < 12 ? kTemplate[kind] : kTemplate[0];
          ZShapeFrame shapeFrame;
          ZShapeFrame::FromRealRect(&shapeFrame, t);
          work.Setup(4, shapeFrame);
          // The point array must exist before BuildStitchPoints writes into it. The same shape
          // object serves every row and is cleared after the loop.
          work.EnsurePoints();
          BuildStitchPoints(work.m_points, tv[0], tv[1]);
          work.m_lineColour = k;
          work.m_fillColour = k;
          if (pdc->m_dc) work.Draw(pdc->m_dc, shapeView);
        }
      }
      // Name and count.
      UseTextFont(pdc, 0, s->tableFont, kBlack);
      pdc->DrawText(ChartText(item->name), X + 4.0 + 2.25, Y + 4.1);
      ZStr countText("(");
      AppendInt(countText, item->count);
      countText.PutText(" ct)", 1);
      pdc->DrawText(countText, X + 19.25, Y + 4.1);
    }
    // With 12 rows per column, the 12th item moves on to the next column, and the 13th is drawn at
    // its top.
    if (++r >= rowsPerColumn) {
      ++c;
      r = 0;
    }
  }
  work.Clear();
  *y = (last > first ? rowTop : top - s->tableRowPitch) + s->tableRowPitch;
}

// Works in two passes: the first collects and measures the page's lines, the second draws them,
// since the block can be centred only once its widest line is known.
void ZPrintDEZ::DrawComment(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double y) {
  const ZList<ZStr>& comment = m_chartValues.commentLines;
  const int32_t perPage = std::max(m_commentLinesPerPage, 1);
  const int32_t first = (s->currentPage - m_firstCommentPage) * perPage + 1;
  UseTextFont(pdc, 0, s->tableFont, kBlack);
  std::vector<ZStr> lines;
  double widest = 0, w = 0, h = 0;
  for (int32_t i = first; i < first + perPage && i <= comment.Count(); ++i) {
    const ZStr* line = comment.GetAt(i);
    if (!line) continue;
    lines.push_back(ChartText(*line));
    pdc->MeasureText(lines.back(), &w, &h);
    widest = std::max(widest, w);
  }
  const ZStr heading = ChooseUiText("Comment", "コメント");
  pdc->MeasureText(heading, &w, &h);
  widest = std::max(widest, w + 2.0);
  ZRealRect margins;
  pdc->GetMarginRect(&margins);
  const double l = margins.x0 + 3.0, r = margins.x1 - 3.0;
  // With margins at 10 and 200 the usable span is 13 to 197; a block 100 mm wide starts at 13 +
  // (184 - 100) / 2 = 55.
  const double g = l + ((r - l) - widest) * 0.5;

  ZPagePens pens(pdc);
  UseTextFont(pdc, 0, s->textFont, kBlack);
  pdc->DrawText(heading, g + 1.0, y + 5.0);
  pens.UsePen(0.2, kBlack);
  pdc->DrawLine(g, y + 6.0, g + widest, y + 6.0);
  UseTextFont(pdc, 0, s->commentFont, kBlack);
  double at = y + 7.0 + s->commentLinePitch;
  for (const ZStr& line : lines) {
    pdc->DrawText(line, g, at);
    at += s->commentLinePitch;
  }
}

// m_procedureLines must be set before the call, as it is used without a test. Each entry is one
// row: fields separated by line feeds, the first non-empty one the row's header and the others its
// runs.
void ZPrintDEZ::DrawProcedure(ZPrintDC* pdc, ZPrintDEZ_Settings* s) {
  const ZList<ZStr>& entries = *m_procedureLines;
  const int32_t n = std::max(m_runsPerProcedureLine, 1);
  // The header column is two 8 mm slots wide, followed by one slot per run. Ten runs give R = 20 +
  // 8 * 12 = 116. The 36.0 used below is left + 16, so the two must change together.
  const double left = 20.0, R = left + 8.0 * (n + 2);
  ZPagePens pens(pdc);
  // These pens belong to the ZPagePens object, which deletes them on return, so they must not be
  // deleted or kept here.
  Gdiplus::GpPen* rule = pens.Pen(0.2, kBlack);
  Gdiplus::GpPen* grey = pens.Pen(0.15, kGrey);
  Gdiplus::GpPen* thin = pens.Pen(0.15, kBlack);
  pens.UseBrush(kBlack);
  const int32_t perPage = std::max(m_procedureLinesPerPage, 1);
  const int32_t first = (s->currentPage - m_firstProcedurePage) * perPage + 1;

  double y = s->gridArea.y0 + 5.0;
  UseTextFont(pdc, 0, s->textFont, kBlack);
  pdc->DrawText(ChooseUiText("Beads Procedure", "ビーズ手順"), left, y);
  y += 1.0;
  pens.UsePen(rule);
  pdc->DrawLine(left, y, R, y);
  y += 1.0;
  bool ruleTopSet = false;
  double ruleTop = 0;

  UseTextFont(pdc, 2, s->procedureFont, kBlack);
  // Starts empty on each page, so the first row of a page shows its header even if the page before
  // ended with the same one.
  ZStr previous;
  for (int32_t i = first; i < first + perPage && i <= entries.Count(); ++i) {
    const ZStr* entry = entries.GetAt(i);
    if (!entry) continue;
    double x = left;
    ZStrSplitter fields;
    fields.Init(*entry, '\n', kCodeAnsi);
    const int32_t count = fields.Count();
    bool header = true;
    for (int32_t f = 1; f <= count; ++f) {
      ZStr field(fields.GetField(f));
      if (field.IsEmpty()) continue;
      if (header) {
        header = false;
        // A header is printed, with a rule above it, only where it changes. A repeated one is left
        // blank, but y advances by the same amount.
        if (field.Compare(previous, 0) != 0) {
          previous = field;
          pens.UsePen(grey);
          pdc->DrawLine(left, y, R, y);
          if (!ruleTopSet) {
            ruleTop = y;
            ruleTopSet = true;
          }
          y += s->procedureLineHeight;
          pdc->m_text.m_faceSetNumber = 2;
          pdc->SetFontPoints(s->procedureFont);
          pdc->DrawText(field, left, y);
        } else {
          y += s->procedureLineHeight;
        }
        x = 36.0;
        continue;
      }
      // A run: its mark and its count.
      const ZCodedChar markChar = ZStr::CharAt(field, 1);
      const ZStr countText(field.MidFrom(2));
      pens.UsePen(thin);
      pdc->m_text.m_faceSetNumber = 2;
      // Set again for each run, because a character mark in the run before changes the font
      // height.
      pdc->SetFontPoints(s->procedureFont);
      // A leading ANSI space means a run without a mark, whose count is circled instead. Both
      // branches advance x by 8 mm in total (4 + 4 or 2 + 6), which keeps the runs aligned with
      // the column rules.
      if (!(markChar.value == ' ' && markChar.code == kCodeAnsi)) {
        pdc->DrawText(countText, x, y);
        x += 4.0;
        if (markChar.code == kCodeMark) {
          pdc->SetMarkCell(s->procedureMarkSize, s->procedureMarkSize);
          pdc->DrawMark(static_cast<int>(markChar.value) | 0x2000, x + 1.0, y - 1.5);
        } else {
          ZStr markText;
          markText.AppendChar(markChar.value, markChar.code);
          pdc->SetFontHeight(s->procedureMarkSize * 1.4);
          pdc->DrawText(markText, x + 1.02, y);
        }
        x += 4.0;
      } else {
        x += 2.0;
        // With the default line height and gap the ellipse is 4.4 mm wide and 2.9 mm high, from y
        // - 2.3 to y + 0.6.
        const ZRect d = pdc->ToDeviceRect(x - 0.2, y - s->procedureLineHeight + 0.2, x + 4.2,
                                          y + s->procedureLineGap - 0.2);
        if (pdc->m_dc) pdc->m_dc->FrameEllipse(d.left, d.top, d.right, d.bottom);
        pdc->DrawText(countText, x - 0.5, y);
        x += 6.0;
      }
    }
    // Line height and gap make 3.3 mm per row by default. The rule below starts at 36, leaving the
    // header column open across rows that share a header.
    y += s->procedureLineGap;
    pens.UsePen(grey);
    pdc->DrawLine(36.0, y, R, y);
  }
  pens.UsePen(grey);
  pdc->DrawLine(left, y, R, y);
  // The column rules, from the first row's rule down (none when no row was drawn).
  if (ruleTopSet) {
    for (int k = 0; k <= n + 2; ++k) {
      // Slot border 1 falls inside the double-width header column. For ten runs the rules stand at
      // 20, 36, 44 and so on up to 116, which is R.
      if (k == 1) continue;
      const double rx = left + 8.0 * k;
      pdc->DrawLine(rx, ruleTop, rx, y);
    }
  }
  pens.UsePen(rule);
  pdc->DrawLine(left, y + 1.0, R, y + 1.0);
}

// Prints for example "3 / 12", centred, from the page values in the settings, which must be filled
// in first.
void ZPrintDEZ::DrawPageNumber(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double y) {
  UseTextFont(pdc, 0, s->textFont, kBlack);
  ZStr text;
  AppendInt(text, s->currentPage);
  text.PutText(" / ", 1);
  AppendInt(text, s->pageCount);
  double w = 0, h = 0;
  pdc->MeasureText(text, &w, &h);
  pdc->DrawText(text, pdc->CenterX(w), y);
}
