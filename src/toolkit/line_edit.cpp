#include "toolkit/line_edit.h"

namespace {

// Room kept for a masked text, so that typing it never moves it to a new block (the old one
// would keep the characters).
constexpr int32_t kMaskedRoom = 256;

bool IsAnsi(const ZEditInput& c, uint32_t value) { return c.code == kCodeAnsi && c.value == value; }

}  // namespace

ZLEdit::ZLEdit() { SetEditMode(kFilterNone); }

ZLEdit::~ZLEdit() = default;

void ZLEdit::SetEditMode(int filter) {
  ZSEdit::SetEditMode(kEditModeField);
  switch (filter) {
    case kFilterInteger:
    case kFilterReal:
    case kFilterUpper:
    case kFilterLower:
      m_filter = filter;
      break;
    default:
      m_filter = kFilterNone;
  }
  m_faceSet = 2;
  m_fontHeight = 12;
  ForgetWidths();
}

void ZLEdit::FilterChar(ZEditInput* input, const ZStr* text, bool* reject) {
  switch (m_filter) {
    case kFilterInteger:
    case kFilterReal: {
      // A text (value 0) is refused: nothing is pasted into a number field.
      const ZEditInput c = *input;
      if (c.code == kCodeAnsi && c.value >= '0' && c.value <= '9') return;
      const ZStr& content = m_texts.caption;
      if (IsAnsi(c, '+') || IsAnsi(c, '-')) {
        const ZCodedChar before = m_column > 1 ? ZStr::CharAt(content, m_column - 1) : ZCodedChar{0, kCodeAnsi};
        const ZCodedChar at = m_column <= content.CharCount() ? ZStr::CharAt(content, m_column) : ZCodedChar{0, kCodeAnsi};
        const bool afterStartOrE = before.value == 0 || (before.code == kCodeAnsi && (before.value == 'e' || before.value == 'E'));
        const bool atSign = at.code == kCodeAnsi && (at.value == '+' || at.value == '-');
        if (afterStartOrE && !atSign) return;
      } else if (m_filter == kFilterReal && (IsAnsi(c, '.') || IsAnsi(c, 'e') || IsAnsi(c, 'E'))) {
        if (c.value == 'E') input->value = 'e';
        if (content.FindChar(input->value, kCodeAnsi) == 0) return;
      }
      *reject = true;
      return;
    }
    case kFilterUpper:
    case kFilterLower: {
      if (text) return;  // a text keeps its case
      ZCodedChar in{input->value, input->code}, out;
      if (m_filter == kFilterUpper) ToUpperCodedChar(&out, in);
      else ToLowerCodedChar(&out, in);
      input->value = out.value;
      input->code = out.code;
      return;
    }
    default:
      return;
  }
}

void ZLEdit::SetMasked(bool on) {
  m_maskChars = on;
  m_private = on;
  if (on) {
    m_undo.Clear();
    ZStr& content = m_texts.caption;
    if (content.Capacity() < kMaskedRoom) {
      // The text moves to a block big enough for it; the old block is wiped first.
      ZStr kept(content);
      WipeCaption();
      content.Reserve(kMaskedRoom, false);
      content = kept;
      if (kept.Buffer()) std::fill(kept.Buffer(), kept.Buffer() + kept.Capacity(), uint8_t{0});
    }
  }
  ForgetWidths();
  if (m_hwnd) {
    BeginCommand();
    FinishCommand(kRedrawAll, true);
  }
}
