/*
 * Builds, places and paints the button row of a dialog and turns clicks and keys into the id that
 * ends it. CreateButtonRow chooses the set, creates the buttons and stores the row's top and the
 * default and cancel ids, which painting, MoveFocus and OnKeyDown read later. Enter on a row
 * button and Esc both become a command with code 1, and OnCommand dismisses the dialog with its
 * id. SetHeading has to come before CreateButtonRow, which reads the alignment just once.
 */
#include "toolkit/dialog_base.h"

#include <algorithm>

#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "window/commands.h"
#include "window/layout.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr uint32_t kGlyphYes = 0x2070;  // the check glyph of the library symbol set
constexpr uint32_t kGlyphNo = 0x206F;   // the cross glyph

struct RowButtonSpec {
  int id;
  const char* english;
  const char* japanese;
};

// The words of a button, the English and Japanese twins; a word after the first keeps its
// leading space.
const RowButtonSpec kOk{kIdOk, "OK", "OK"};
const RowButtonSpec kCancel{kIdCancel, " Cancel", " \xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB"};
const RowButtonSpec kYes{kIdYes, "Yes", "\xE3\x81\xAF\xE3\x81\x84"};
const RowButtonSpec kNo{kIdNo, " No", " \xE3\x81\x84\xE3\x81\x84\xE3\x81\x88"};

ZStr Word(const RowButtonSpec& spec, bool japanese) {
  return japanese ? StrFromUtf8(spec.japanese) : ZStr(spec.english);
}

// "C02" or "C09", the mark glyph, "0", then the word with one leading space.
ZStr MarkedCaption(const RowButtonSpec& spec, bool japanese) {
  // OK and Yes get the check glyph and "C02"; the other words get the cross and "C09".
  const bool positive = spec.id == kIdOk || spec.id == kIdYes;
  ZStr caption;
  ZStrView command;
  command.SetCommand(positive ? "C02" : "C09");
  caption.AppendView(command);
  caption.AppendChar(positive ? kGlyphYes : kGlyphNo, kCodeMark);
  command.SetCommand("0");
  caption.AppendView(command);
  ZStr word = Word(spec, japanese);
  // Positions in a string count from 1. " Cancel" and " No" bring their own space, so only "OK"
  // and "Yes" gain one here and no caption gets two.
  if (word.IsEmpty() || ZStr::CharAt(word, 1).value != ' ' || ZStr::CharAt(word, 1).code != kCodeAnsi)
    caption.AppendChar(' ', kCodeAnsi);
  word.AppendTo(caption);
  return caption;
}

// The plain words of the three-button set: English as they are, Japanese with a leading space.
ZStr PlainCaption(const RowButtonSpec& spec, bool japanese) {
  if (japanese) {
    ZStr word = Word(spec, true);
    if (ZStr::CharAt(word, 1).value == ' ') return word;
    ZStr spaced(" ");
    word.AppendTo(spaced);
    return spaced;
  }
  ZStr word(spec.english);
  word.TrimChar(' ', kCodeAnsi, 1);
  return word;
}

void Rule(ZDC* dc, int left, int right, int y) {
  ZBrush grey(kGrey);
  dc->SelectObject(grey);
  dc->FillRect(left, y, right, y + 1);
}

}  // namespace

// Half the difference in size goes on each side: an owner from 100 to 900 and a window 300 wide
// give x = 100 + (800 - 300) / 2 = 350, to which dx is added. Without a window handle nothing
// happens.
void CenterWindowOnOwner(ZWin0* owner, ZWin0* window, int dx, int dy) {
  if (!window || !window->m_hwnd) return;
  ZScreenAndWorkArea area;
  GetScreenAndWorkArea(&area);
  const RECT work = area.workArea;
  RECT reference = work;
  if (owner && owner->m_hwnd) GetWindowRect(owner->m_hwnd, &reference);
  RECT own;
  GetWindowRect(window->m_hwnd, &own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  int x = dx + (reference.right - reference.left - w) / 2 + reference.left;
  int y = dy + (reference.bottom - reference.top - h) / 2 + reference.top;
  // The far edges are clamped before the near ones, so a window too large for the work area keeps
  // its left and top edges inside. A width of 1200 in an area from 0 to 1000 gives x = -200 here,
  // and the next step brings it back to 0.
  if (x + w > work.right) x = work.right - w;
  if (y + h > work.bottom) y = work.bottom - h;
  // Inside the work area, its origin counted (a panel along the top keeps the caption reachable).
  x = std::max<int>(x, work.left);
  y = std::max<int>(y, work.top);
  // The right and bottom given to SetBounds are the last pixels inside, hence the - 1.
  window->SetBounds(true, x, y, x + w - 1, y + h - 1);
}

ZDlgBase::ZDlgBase() : m_tabOrder(this) {
  m_language = GetUiLanguage();
  m_mouseFlags &= static_cast<uint16_t>(~kMouseDoubleClicks);
}

ZDlgBase::~ZDlgBase() = default;

void ZDlgBase::OnPreCreate() {
  SetKind(kKindCaptionPopup);
  m_flags |= kFlagModal | kFlagOwnChildList;
  // Alt+F4 is the dialog's own: it must not travel on to the owner frame.
  m_keyFlags |= kKeyKeepAlt;
}

void ZDlgBase::SetHeading(const ZStr& text) {
  m_row.heading = text;
  m_row.bandHeight = 28;
  // Only the alignment bits are replaced, so kRowArrowKeys survives a change of heading.
  m_rowFlags = static_cast<uint16_t>((m_rowFlags & ~kRowAlignMask) | kRowRight);
}

// With the default margins the body starts 28 pixels from the left and 24 from the top, or 52
// under a heading band. Its bottom lies 54 pixels plus the caption and dialog frame heights above
// the client bottom: 63 for the row, its gaps and the fixed 20, less the 9 of bodyBottomTerm.
ZRect ZDlgBase::GetBodyRect() {
  const ZRect c = GetClientArea();
  const ZDlgRowLayout& r = m_row;
  const int frame = GetSystemMetrics(SM_CYSIZE) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
  return ZRect{c.left + r.leftMargin + 6, c.top + r.topMargin + r.bandHeight - 2, c.right - r.rightMargin,
               c.bottom + r.bodyBottomTerm - (frame + r.bottomMargin + r.rowGap + r.buttonHeight + r.ruleGap + 20)};
}

void ZDlgBase::CreateButtonRow() {
  const ZRect c = GetClientArea();
  ZDlgRowLayout& row = m_row;
  // The client bottom is the last pixel inside, so 1 is added first: a bottom of 199 gives 200 - 3
  // - 4 - 28 = 165 with the default sizes. The position is worked out once, so the window must
  // already have its final size.
  const int y = (c.bottom + 1) - row.bottomMargin - row.rowGap - row.buttonHeight;
  row.rowTop = static_cast<int16_t>(y);
  const bool japanese = m_language == kUiJapanese;
  const RowButtonSpec* specs[3] = {};
  int set = row.type & 0xFF;
  switch (set) {
    case 1: specs[0] = &kOk, specs[1] = &kCancel, m_buttonCount = 2, row.defaultId = kIdOk, row.cancelId = kIdCancel; break;
    case 2: specs[0] = &kYes, specs[1] = &kNo, m_buttonCount = 2, row.defaultId = kIdYes, row.cancelId = 0; break;
    case 3:
      specs[0] = &kYes, specs[1] = &kNo, specs[2] = &kCancel, m_buttonCount = 3;
      row.defaultId = kIdYes, row.cancelId = kIdCancel;
      break;
    default: set = 0, specs[0] = &kOk, m_buttonCount = 1, row.defaultId = kIdOk, row.cancelId = kIdOk; break;
  }
  const int w = row.buttonWidth;
  int x[3] = {};
  if ((m_rowFlags & kRowAlignMask) == kRowRight) {
    // Each button takes its width plus 10. With a client right of 399 and two buttons of 98, the
    // first starts at 399 - 196 - 20 = 183 and the second at 291, ending at 388.
    x[0] = c.right - m_buttonCount * w - (m_buttonCount * 10);
    for (int i = 1; i < m_buttonCount; ++i) x[i] = x[i - 1] + w + 10;
  } else {
    // Two buttons stand 20 pixels apart around the centre, three stand 10 apart around the middle
    // one. In a client area 400 wide the centre is 200, so two buttons of 98 start at 92 and 210,
    // and three at 43, 151 and 259.
    const int centre = (c.right - c.left + 1) / 2;
    if (m_buttonCount == 1) x[0] = centre - w / 2;
    if (m_buttonCount == 2) x[0] = centre - w - 10, x[1] = centre + 10;
    if (m_buttonCount == 3) x[1] = centre - w / 2, x[0] = x[1] - w - 10, x[2] = x[1] + w + 10;
  }
  ZStr ids;
  for (int i = 0; i < m_buttonCount; ++i) {
    ZButton& b = m_rowButtons[i];
    b.m_buttonStyle |= ZButton::kStyleDefaultFrameFocused;
    b.SetCaption(set == 3 ? PlainCaption(*specs[i], japanese) : MarkedCaption(*specs[i], japanese));
    if (i == 0) b.m_texts.SetText(2, Word(*specs[0], japanese));
    b.CreateInRect(this, specs[i]->id, ZRect{x[i], y, x[i] + w - 1, y + row.buttonHeight - 1});
    m_tabOrder.AddWidget(&b);
    if (!ids.IsEmpty()) ids.PutText(",", 1);
    ZStr(MakeIntFormatter(specs[i]->id)).AppendTo(ids);
  }
  // The list follows the order on screen, "3,4,2" for Yes, No and Cancel, and joins any tab order
  // the dialog has already set.
  AddTabOrder(ids);
}

// Looks for the button by its id, since not every set has an OK; with Yes and No the call changes
// nothing.
void ZDlgBase::EnableOkButton(bool enable) {
  for (int i = 1; i <= m_buttonCount; ++i)
    if (RowButton(i)->Id() == kIdOk) {
      RowButton(i)->Enable(enable);
      return;
    }
}

void ZDlgBase::OnCommand(uint16_t id, uint16_t code, HWND) {
  // Other codes and ids pass through without ending the dialog, so a subclass can call this first
  // and then handle its own controls.
  if (code == 1 && id >= 1 && id <= 5) Dismiss(id);
}

void ZDlgBase::OnActivate(int) {
  if (m_buttonCount > 0) FocusRowButton(1);
}

int ZDlgBase::FocusedRowButton() {
  for (int i = 1; i <= m_buttonCount; ++i)
    if (RowButton(i)->m_hwnd && GetFocus() == RowButton(i)->m_hwnd) return i;
  return 0;
}

void ZDlgBase::FocusRowButton(int index) {
  if (ZButton* b = RowButton(index)) b->Focus();
}

// The base moves the focus first, because the frame of the default button depends on where the
// focus lands. While the focus is on the row, the focused button shows the frame by its own style;
// elsewhere the default button shows it permanently.
bool ZDlgBase::MoveFocus(int direction) {
  const bool moved = ZWin::MoveFocus(direction);
  ZButton* marked = nullptr;
  for (int i = 1; i <= m_buttonCount && !marked; ++i)
    if (RowButton(i)->Id() == m_row.defaultId) marked = RowButton(i);
  // If no row button has the default id, the first one is marked instead.
  if (!marked && m_buttonCount > 0) marked = RowButton(1);
  if (!marked) return moved;
  const HWND focus = GetFocus();
  int focusId = 0;
  if (focus) focusId = GetDlgCtrlID(focus);
  // The id test also counts a focused control outside the row whose id is 1 to 5.
  const bool onRow = FocusedRowButton() != 0 || (focusId >= 1 && focusId <= 5);
  const uint16_t before = marked->m_buttonStyle;
  if (onRow) marked->m_buttonStyle &= static_cast<uint16_t>(~ZButton::kStyleDefaultFrameAlways);
  else marked->m_buttonStyle |= ZButton::kStyleDefaultFrameAlways;
  // Repaints only after a real change of style, so tabbing between body controls does not redraw
  // the button.
  if (before != marked->m_buttonStyle) marked->RepaintNow(ZPoint{0, 0});
  return moved;
}

void ZDlgBase::OnKeyUp(const ZKeyPart&, bool*) {}

void ZDlgBase::OnKeyDown(const ZKeyPart& key, bool* handled) {
  const int focused = FocusedRowButton();
  switch (key.keyCode) {
    case VK_LEFT:
    case VK_RIGHT: {
      // Returning with handled untouched leaves the arrow key to others when the focus is not on
      // the row.
      if (!(m_rowFlags & kRowArrowKeys) || m_buttonCount < 2 || !focused) return;
      const int n = m_buttonCount;
      // Wraps at both ends, counting from 1. With three buttons, Right from 3 gives 3 % 3 + 1 = 1,
      // and Left from 1 gives (1 + 3 - 2) % 3 + 1 = 3.
      const int next = key.keyCode == VK_RIGHT ? focused % n + 1 : (focused + n - 2) % n + 1;
      FocusRowButton(next);
      *handled = true;
      return;
    }
    case VK_RETURN:
      for (int i = 1; i <= m_buttonCount; ++i) {
        ZButton* b = RowButton(i);
        // Enter presses only the enabled row button that has the focus; with the focus in the body
        // it is left unhandled, even though a default button is marked.
        if (b->IsEnabled() && i == focused) {
          *handled = true;
          SendCommandMessage(this, 1, b, b->Id());
          return;
        }
      }
      return;
    case VK_ESCAPE:
      if (m_row.cancelId != 0) {
        *handled = true;
        // Posted, not sent, so this key handler has returned before the command is dispatched and
        // the dialog dismissed.
        PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(m_row.cancelId, 1), reinterpret_cast<LPARAM>(m_hwnd));
      }
      return;
    case VK_F4:
      // Alt+F4 closes the dialog itself, through its close query.
      if (key.modifiers & ZKeyPart::kAlt) {
        *handled = true;
        Close();
      }
      return;
    default: return;
  }
}

// ---- Painting ----

void ZDlgBase::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  dc->SelectObject(GetUiBrush(22));
  dc->FillRect(left, top, right, bottom);
  PaintFrame(dc, left, top, right, bottom);
}

void ZDlgBase::PaintFrame(ZDC* dc, int left, int top, int right, int bottom) {
  ZPen frame(1, m_row.frameColour), white(1, kWhite);
  if (m_row.bandHeight > 0) {
    ZTextContext text(dc);
    text.m_zoomNum = 14;
    text.m_zoomDen = 10;
    // The styled heading is put together in a local string, so m_row.heading stays plain however
    // often the dialog is painted.
    ZStr heading;
    ZStrView command;
    command.SetCommand("b+");
    heading.AppendView(command);
    m_row.heading.AppendTo(heading);
    command.SetCommand("0");
    heading.AppendView(command);
    ::SetTextColor(dc->Hdc(), GetUiColor(50));
    DrawStyledText(dc, left + 7, m_row.bandHeight - 4, heading, &text, true);
    Rule(dc, left + 7, right - 6, m_row.bandHeight);
  }
  // Before CreateButtonRow has run, rowTop is still 0 and the line would land above the window, so
  // the button count is tested first.
  if (m_buttonCount > 0) Rule(dc, left + 6, right - 6, m_row.rowTop - m_row.ruleGap);
  // The border is four pixels deep: an outer edge, two solid rings in the frame colour and an
  // inner edge with the two pens exchanged.
  dc->Draw3DFrame(&white, &frame, left, top, right, bottom);
  dc->SelectObject(frame);
  dc->FrameRect(left + 1, top + 1, right - 1, bottom - 1);
  dc->FrameRect(left + 2, top + 2, right - 2, bottom - 2);
  dc->Draw3DFrame(&frame, &white, left + 3, top + 3, right - 3, bottom - 3);
}
