/*
 * Supplies the behaviour that controls share: texts, a checked state with its look, and
 * notifications posted to the notify target. Caption and second text both go through
 * ZWidgetTexts::SetText, which also takes the mnemonic key from the caption and hands it to the
 * owner set in the constructor. Uncheck goes through the virtual SetChecked, so a control that
 * overrides SetChecked changes both.
 */
#include "window/widget.h"

#include "window/commands.h"

void ZWidgetTexts::SetText(int index, const ZStr& text) {
  switch (index) {
    case 0: {
      text.CopyTo(caption);
      const int32_t n = caption.CharCount();
      // Positions count from 1 and only the first '&' matters: in "E&xit" it is found at 2 and 'X'
      // is stored. An '&' at the very end stores 0.
      for (int32_t i = 1; i <= n; ++i) {
        const ZCodedChar c = ZStr::CharAt(caption, i);
        if (c.code != kCodeAnsi || c.value != '&') continue;
        uint8_t key = 0;
        if (i < n) {
          ZCodedChar upper;
          ToUpperCodedChar(&upper, ZStr::CharAt(caption, i + 1));
          key = static_cast<uint8_t>(upper.value & 0xFF);
        }
        if (owner) owner->m_mnemonic = key;
        break;
      }
      break;
    }
    case 1: text.CopyTo(subText); break;
    case 2: text.CopyTo(thirdText); break;
    default: break;
  }
}

ZWidget::ZWidget() {
  m_texts.owner = this;
  // A control does not settle the focus through a tab order of its own, and paints its whole
  // area (WM_ERASEBKGND erases nothing).
  m_keyFlags &= ~kKeySettleFocus;
  m_state &= ~kStateErase;
  SetKind(kKindChild);
}

ZWidget::~ZWidget() = default;

int ZWidget::GetKind() { return kLayerWin; }

void ZWidget::OnCreate(bool*) { m_flags |= kFlagFollowsPalette; }

void ZWidget::SetChecked(bool on, bool redraw) {
  m_widgetState = static_cast<uint16_t>(on ? (m_widgetState | kChecked) : (m_widgetState & ~kChecked));
  const int look = on ? kLookChecked : kLookNormal;
  // The look field is replaced as a whole, so a pressed look is dropped too. Checking the initial
  // state 0x0060 gives 0x0070 and then, with 2 << 1, 0x0074.
  m_widgetState = static_cast<uint16_t>((m_widgetState & ~kLookMask) | (look << kLookShift));
  if (redraw) InvalidateAndUpdate();
}

void ZWidget::Uncheck(bool redraw) { SetChecked(false, redraw); }
ZStr* ZWidget::GetCaption() { return &m_texts.caption; }
void ZWidget::SetCaption(const ZStr& text) { m_texts.SetText(0, text); }
ZStr* ZWidget::GetSubText() { return &m_texts.subText; }
void ZWidget::SetSubText(const ZStr& text) { m_texts.SetText(1, text); }
bool ZWidget::SetValue(int32_t, int) { return true; }
int32_t ZWidget::GetValue() { return 0; }
bool ZWidget::IsInvalid() { return false; }

bool ZWidget::PostNotify(int code) { return PostCommandMessage(GetNotifyTarget(), code, this, m_id); }
