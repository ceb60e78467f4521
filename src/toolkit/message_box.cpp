/*
 * Sizes, paints and runs the message window. ShowMessageBox fills a ZMsgBox, hands it to a form
 * and turns the form's result into a button id. OnCreate measures the lines of the message to size
 * the window, and OnPaint walks the same lines with the same spacing, so a change to one needs the
 * same change in the other. Message, caption and type have to be set before the form is created,
 * because OnCreate reads them.
 */
#include "toolkit/message_box.h"

#include <algorithm>
#include <vector>

#include "foundation/charset.h"
#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/description_text.h"
#include "window/application.h"
#include "window/form.h"

namespace {

// The lines of a message, split at '\n'; a message without characters has none.
std::vector<ZStr> LinesOf(const ZStr& message) {
  std::vector<ZStr> lines;
  if (message.IsEmpty()) return lines;
  const std::vector<ZCodedChar> chars = DescriptionChars(message);
  for (ZDescChars line : SplitLines(chars)) lines.push_back(DescriptionText(line));
  return lines;
}

}  // namespace

COLORREF MessageBoxFrameColour(int type) {
  // The error look wins when both bits are set. A COLORREF keeps red in its lowest byte, so
  // 0x000080 is dark red.
  if (type & kMsgBoxError) return 0x000080;
  if (type & kMsgBoxWarning) return 0x008080;
  return 0x800000;
}

ZMsgBox::ZMsgBox() { m_rowFlags |= kRowArrowKeys; }

ZMsgBox::~ZMsgBox() = default;

void ZMsgBox::OnCreate(bool*) {
  SetText(m_caption);
  int width = 340;
  int sum = m_row.topMargin;
  {
    ZClientDC dc(this);
    ZTextContext text(&dc);
    for (const ZStr& line : LinesOf(m_message)) {
      MeasureStyledText(&dc, line, &text);
      const ZTextMetrics m = text.m_metrics;
      width = std::max(width, m.advance + m_row.leftMargin + m_row.rightMargin);
      // An ascent of 12, a descent of 4 and the spacing of 5 add 21 a line, so three lines add 63.
      sum += (m.ascent + m.descent) + m_lineSpacing;
    }
  }
  const int height = GetSystemMetrics(SM_CYSIZE) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 20 + m_row.bottomMargin +
                     m_row.rowGap + m_row.buttonHeight + m_row.ruleGap + sum;
  // The bounds are inclusive: a width of 340 ends at 339.
  SetBounds(false, 0, 0, width - 1, height - 1);
  CenterWindowOnOwner(m_parent, this, 0, 0);
  CreateButtonRow();
  m_row.frameColour = MessageBoxFrameColour(m_row.type);
}

void ZMsgBox::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  dc->SelectObject(GetUiBrush(22));
  dc->FillRect(left, top, right, bottom);
  const ZRect body = GetBodyRect();
  int y = body.top;
  ZTextContext text(dc);
  ::SetTextColor(dc->Hdc(), GetUiColor(50));
  for (const ZStr& line : LinesOf(m_message)) {
    if (line == ZStr("-")) {
      ZBrush grey(RGB(128, 128, 128));
      dc->SelectObject(grey);
      dc->FillRect(body.left, y, body.right, y + 1);
    } else {
      DrawStyledText(dc, body.left, y, line, &text, true);
    }
    y += (text.m_metrics.ascent + text.m_metrics.descent) + m_lineSpacing;
  }
  PaintFrame(dc, left, top, right, bottom);
}

int ShowMessageBox(ZWin0* owner, int type, const ZStr& text, const ZStr& heading) {
  auto* box = new (std::nothrow) ZMsgBox();
  if (!box) return 0;
  box->m_message = text;
  box->m_caption = GetAppName();
  box->SetHeading(heading);
  box->m_row.type = type;
  box->m_language = GetUiLanguage();
  ZFormClass form;
  if (!form.Create(kMessageBoxForm, owner, box)) {
    // A window that failed to be made is still ours to delete (the form let go of it).
    if (!form.Window()) delete box;
    return 0;
  }
  int result = form.Show();
  if (form.Window()) form.Close();
  // Closed without a row button: in the sets with a Cancel it was a cancel, never a "No" that
  // would throw the work away.
  const int set = type & 0xFF;
  // Type 0x201 has set 1, so a result of 0 becomes kIdCancel; type 0x202 has set 2 and keeps the
  // 0.
  if (result == 0 && (set == kMsgBoxOkCancel || set == kMsgBoxYesNoCancel)) result = kIdCancel;
  return result;
}
