// ZMyWin: the recount of beads and lines per used colour into the chart's colour table, the
// rebuild of plane 1 and the used-colour list from the colours of an opened or imported chart,
// and the totals line.
#include <unordered_map>
#include <vector>

#include "app/main_window.h"
#include "chart/chart_units.h"
#include "chart/colour_map.h"
#include "chart/palette_pack.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"

namespace {

enum : int { kLineCount = 5 };
constexpr int kCutLineKind = 9;
constexpr int kLastStitchKind = 11;

}  // namespace

void ZMyWin::Recount() {
  ZArray<ZStitch_ColTable_Item>& table = m_chart.m_colourTable;
  table.Clear();
  const int rows = m_colourList.RowCount();
  std::vector<int32_t> beads(static_cast<size_t>(rows) + 1, 0), lines(static_cast<size_t>(rows) + 1, 0);
  ZADIB* image = m_chart.GetImage();
  const ZDIB* colours = image ? image->PixelPlane(0) : nullptr;
  const ZDIB* marks = image ? image->PixelPlane(1) : nullptr;
  const ZSize size = m_chart.GetImageSize();
  int32_t total = 0;
  // What the last appended row carried, for the group headers after it.
  ZStitch_ColTable_Item last;
  last.markTextColour = 0;
  auto append = [&table, &last](const ZStitch_ColTable_Item& item) {
    table.Add(item);
    last = item;
  };
  // A group header keeps the mark text colour and line pattern of the row before it.
  auto appendHeader = [&append, &last](int kind) {
    ZStitch_ColTable_Item header;
    header.stitchKind = kind;
    header.colour = 0;
    header.count = -1;
    header.markTextColour = last.markTextColour;
    header.lineType = last.lineType;
    header.lineValue = last.lineValue;
    header.lineWidth = last.lineWidth;
    append(header);
  };
  if (rows > 0 && size.w > 0 && size.h > 0) {
    // Beads: one pass over the cells, counted per colour (the same counts as one pass per row).
    std::unordered_map<COLORREF, int32_t> beadsOf;
    if (colours && marks)
      for (int y = 0; y < size.h; y += kBeadUnits)
        for (int x = 0; x < size.w; x += kBeadUnits)
          if (marks->GetPixel(x, y) != 0) ++beadsOf[colours->GetColor(x, y)];
    for (int kind = 0; kind <= kLastStitchKind; ++kind) {
      if (kind == kCutLineKind) continue;
      bool headed = false;
      for (int j = 1; j <= rows; ++j) {
        const COLORREF c = m_colourList.GetRow(j)->m_colour;
        int32_t count = 0;
        if (kind == 0) {
          auto found = beadsOf.find(c);
          count = found == beadsOf.end() ? 0 : found->second;
          beads[static_cast<size_t>(j)] = count;
        } else {
          count = m_chart.CountLines(kind, c);
          lines[static_cast<size_t>(j)] += count;
        }
        total += count;
        if (count <= 0) continue;
        if (!headed) {
          appendHeader(kind);
          headed = true;
        }
        ZStitch_ColTable_Item item;
        item.stitchKind = kind;
        item.colour = c;
        item.count = count;
        int32_t tableRow = 0, type = 0, value = 0, width = 0;
        m_chart.m_markTable.FindByColour(c, &tableRow, &type, &value, &width);
        ZStitchMark mark;
        COLORREF textColour = 0;
        m_chart.m_markTable.GetEntryMark(tableRow, c, &mark, &textColour);
        item.markTextColour = textColour;
        item.markCode = mark.code;
        item.markFontKind = mark.fontKind;
        m_chart.GetColourName(c, &item.name);
        item.lineType = type;
        item.lineValue = value;
        item.lineWidth = width;
        append(item);
      }
    }
    const int32_t cuts = m_chart.CountCutLines();
    if (cuts > 0) {
      appendHeader(kCutLineKind);
      ZStitch_ColTable_Item cut;
      cut.stitchKind = kCutLineKind;
      cut.colour = 0xFF;
      cut.count = cuts;
      cut.markTextColour = last.markTextColour;
      cut.lineType = 1;
      cut.lineValue = 3;
      cut.lineWidth = 4;
      append(cut);
    }
  }
  m_chart.m_totalStitches = total;
  m_totalStitches = total;
  int32_t used = 0;
  for (int j = 1; j <= rows; ++j) {
    ZStr count;
    count.SetFormatted(MakeIntFormatter(beads[static_cast<size_t>(j)]));
    if (lines[static_cast<size_t>(j)] > 0) {
      count.AppendChar('+', kCodeAnsi);
      count.AppendFormatted(MakeIntFormatter(lines[static_cast<size_t>(j)]));
    }
    ReplaceTextLine(m_colourList.GetRow(j)->m_rowText, kLineCount, count, '\n', kCodeAnsi);
    if (beads[static_cast<size_t>(j)] > 0 || lines[static_cast<size_t>(j)] > 0) ++used;
  }
  m_chart.m_usedColours = used;
  UpdateColourStatus();
  m_colourList.Redraw();
}

void ZMyWin::RebuildColourList(ZColourMap* map) {
  ZADIB* image = m_chart.GetImage();
  ZDIB* colours = image ? image->PixelPlane(0) : nullptr;
  ZDIB* marks = image ? image->PixelPlane(1) : nullptr;
  if (!colours || !marks) return;
  const int32_t recording = m_recordColourUndo;
  m_recordColourUndo = 0;
  const COLORREF background = ChartClothColour();
  // Every index but the standard ones 0..7 marks a cloth of a palette colour, whose cells of
  // exactly that colour are beads.
  const int clothIndex = m_chart.m_info.fb2.clothIndex;
  const bool customCloth = clothIndex < 0 || clothIndex >= kClothColourCount;
  auto rowOf = [this](COLORREF c) {
    int32_t row = 0;
    m_chart.m_markTable.FindRowOfColour(c, &row);
    return row;
  };
  // What a colour becomes, worked out once: its row, and the colour its cells take.
  struct Outcome {
    int32_t row;
    COLORREF colour;
  };
  std::unordered_map<COLORREF, Outcome> outcomes;
  const ZSize size = m_chart.GetImageSize();
  for (int x = 0; x < size.w; ++x)
    for (int y = 0; y < size.h; ++y) {
      const COLORREF v = colours->GetColor(x, y);
      const uint32_t i = marks->GetPixel(x, y);
      // 1.
      if (v == background && (i == 0 || !customCloth)) {
        marks->SetPixel(y, 0, x);
        continue;
      }
      auto known = outcomes.find(v);
      if (known == outcomes.end()) {
        Outcome o{rowOf(v), v};
        // 3. A colour of the palette joins the list.
        if (o.row == 0) {
          AddColourFromPalette(v, false, false);
          o.row = rowOf(v);
        }
        // 4. Else its nearest palette colour.
        if (o.row == 0 && map) {
          COLORREF mapped = v;
          if (map->MapNearest(v, &mapped)) {
            AddColourFromPalette(mapped, false, false);
            if (const int32_t row = rowOf(mapped)) o = Outcome{row, mapped};
          }
        }
        known = outcomes.emplace(v, o).first;
      }
      const Outcome& o = known->second;
      // 2. to 5.
      if (o.row == 0) continue;
      if (o.colour != v) colours->SetPixel(y, o.colour, x);
      if (static_cast<uint32_t>(o.row) != i) marks->SetPixel(y, static_cast<uint32_t>(o.row), x);
    }
  m_recordColourUndo = recording;
}

void ZMyWin::UpdateColourStatus() {
  ZStr text = ChooseUiText(" Total ", " 合計 ");
  text.AppendFormatted(MakeIntFormatter(m_chart.m_usedColours));
  ChooseUiText(" Color", " 色").AppendTo(text);
  text.PutText(" / ", 1);
  text.AppendFormatted(MakeIntFormatter(m_chart.m_totalStitches));
  ChooseUiText(" Count", " 個").AppendTo(text);
  m_totals.SetCaption(text);
  m_totals.Redraw();
}
