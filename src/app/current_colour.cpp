// ZCurColWin: the drawing colour and the cloth colour as swatches with their names.
#include "app/current_colour.h"

#include <cstdlib>

#include "graphics/device_context.h"
#include "graphics/gdi_objects.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"

ZCurColWin::ZCurColWin() {
  SetKind(kKindChild);
  SetBorder(3);
}

ZCurColWin::~ZCurColWin() = default;

void ZCurColWin::SetFirstColour(COLORREF colour, const ZStr& name) {
  m_firstColour = colour;
  m_firstName = name;
  Redraw();
}

void ZCurColWin::SetSecondColour(COLORREF colour, const ZStr& name) {
  m_secondColour = colour;
  m_secondName = name;
  Redraw();
}

void ZCurColWin::Paint(ZDC* dc, int left, int top, int right, int bottom) {
  if (!dc) return;
  // Redraw paints over the old picture without an erase, so this fill is what removes the previous
  // names and swatches.
  dc->FillItemBackNormal(left, top, right, bottom);
  // The bottom edge counts as inside: top 0 and bottom 19 give a height of 20 and a swatch from 3
  // to 15.
  const int height = std::abs(bottom - top) + 1;
  const int swatchTop = top + 3, swatchBottom = top + height - 5;
  struct Swatch {
    int16_t flag;
    int x;
    COLORREF colour;
    const ZStr* name;
  };
  // The entries point at the name members, so the names are not copied on each paint.
  const Swatch swatches[] = {{kShowFirst, left + 3, m_firstColour, &m_firstName},
                             {kShowSecond, left + 85, m_secondColour, &m_secondName}};
  ZPen frame(1, 0x404040);
  for (const Swatch& s : swatches) {
    if (m_showFlags & s.flag) {
      ZBrush fill(s.colour);
      dc->SelectObject(&fill);
      dc->FillRect(s.x, swatchTop, s.x + 20, swatchBottom);
      dc->SelectObject(&frame);
      dc->FrameCoords(s.x, swatchTop, s.x + 20, swatchBottom);
    }
    // The show flag governs only the swatch; a name is drawn whenever it is not empty.
    if (!s.name->IsEmpty()) {
      ZTextContext context(dc);
      DrawStyledText(dc, s.x + 23, swatchBottom, *s.name, &context, true);
    }
  }
}

void ZCurColWin::Redraw() {
  // Before the window exists the setters only store their values, and a later OnPaint shows them.
  if (!m_hwnd) return;
  ZClientDC dc(this);
  const ZRect inner = GetInnerRect();
  Paint(&dc, inner.left, inner.top, inner.right, inner.bottom);
}

// The update rectangle is ignored and the whole display is drawn.
void ZCurColWin::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  Paint(dc, left, top, right, bottom);
}
