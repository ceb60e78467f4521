// ZScrollBar: range and position, layout of the parts, the mouse, keys and auto-repeat. The
// painting is in scroll_bar_paint.cpp.
#include "toolkit/scroll_bar.h"

#include <algorithm>

#include "foundation/formatter.h"
#include "graphics/device_context.h"
#include "toolkit/button.h"
#include "toolkit/group.h"
#include "toolkit/tooltip.h"
#include "toolkit/window_alive.h"
#include "window/commands.h"
#include "window/resource_library.h"

namespace {

// Edges are inclusive, so right < left marks a part that isn't there: it holds no point and the
// painter skips it.
constexpr ZRect kEmpty{0, 0, -1, -1};
// In part order with the track left out, so entries 6 to 8 belong to parts 7 to 9. HintForPart
// relies on this order.
constexpr const char* kHintKeys[ZScrollBar::kHintCount] = {"PREVLINE", "PREVPAGE",  "TOP",       "NEXTLINE", "NEXTPAGE",
                                                           "BOTTOM",   "PREVPAGE2", "NEXTPAGE2", "TRACKING"};
constexpr int kRepeatTimerId = 0;

int ArrowPairs(uint16_t style) {
  return ((style & ZScrollBar::kStyleLineArrows) ? 1 : 0) + ((style & ZScrollBar::kStylePageArrows) ? 1 : 0) +
         ((style & ZScrollBar::kStyleEndArrows) ? 1 : 0);
}

// A null instance asks Windows for its shared system cursor, which must not be destroyed.
HCURSOR ArrowCursor() { return LoadCursorW(nullptr, IDC_ARROW); }

}  // namespace

ZScrollBar::ZScrollBar() {
  for (ZRect& r : m_parts) r = kEmpty;
}

// A tick calls OnTimer on this object, so the timer has to stop before the members go.
ZScrollBar::~ZScrollBar() { m_repeatTimer.Stop(); }

void ZScrollBar::Setup(int orientation, int32_t start) {
  m_orientation = static_cast<int16_t>(orientation == kHorizontal ? kHorizontal : kVertical);
  m_style = 0x11;
  m_mouseFlags &= static_cast<uint16_t>(~kMouseDoubleClicks);
  m_widgetState &= static_cast<uint16_t>(~kTooltipOn);
  // The bar sets its cursors itself.
  m_cursor = nullptr;
  m_buttonSize = 16;
  m_page = 10;
  m_position = Clamp(start);
  m_valueScale = 1.0;
  m_valueFormat.SetText("%f");
  m_pressedPart = kPartNone;
  m_parkedPart = kPartNone;
  // The sum is made in 64 bits and capped, so a start close to INT32_MAX can't wrap. The page is
  // already set because it decides the upper limit: start 0 with page 10 gives range 0..49 and
  // limits 0..40.
  SetRangeKeepPage(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(start) + 49, INT32_MAX)), start);
  m_lineStep = 1;
  m_pageStep = 5;
}

// ---- Range and position -----------------------------------------------------------------------

int32_t ZScrollBar::Clamp(int64_t position) const {
  // Takes 64 bits so that callers can add a step to a position near the 32-bit ends before cutting
  // it. The lower limit is applied last and wins if the two ever cross.
  if (position > m_upperLimit) position = m_upperLimit;
  if (position < m_lowerLimit) position = m_lowerLimit;
  return static_cast<int32_t>(position);
}

void ZScrollBar::SetRangeKeepPage(int32_t maximum, int32_t minimum) {
  m_maximumPassed = maximum;
  m_minimumPassed = minimum;
  m_rangeMin = std::min(maximum, minimum);
  m_rangeMax = std::max(maximum, minimum);
  // With the page no larger than the span, the upper limit below can't fall under the lower one. A
  // page equal to the span makes both limits equal and the bar can't move.
  if (m_page > Span()) m_page = static_cast<int32_t>(Span());
  m_lowerLimit = m_rangeMin;
  // The last position is the one whose page ends at the range end: range 1..100 with page 10 gives
  // 91, which covers 91..100.
  m_upperLimit = static_cast<int32_t>(static_cast<int64_t>(m_rangeMax) + 1 - m_page);
  m_position = Clamp(m_position);
  LayoutParts();
  Redraw();
}

void ZScrollBar::SetRange(int32_t maximum, int32_t minimum, int32_t page) {
  const int64_t span = static_cast<int64_t>(std::max(maximum, minimum)) - std::min(maximum, minimum) + 1;
  // The page goes in first because SetRangeKeepPage derives the upper limit and the thumb from it.
  // The steps come from the span, not the page: a span of 1000 gives 50 and 10, a span of 30 gives
  // 1 and 1.
  m_page = static_cast<int32_t>(std::min<int64_t>(page, span));
  SetRangeKeepPage(maximum, minimum);
  m_pageStep = static_cast<int32_t>(std::max<int64_t>(1, span / 20));
  m_lineStep = static_cast<int32_t>(std::max<int64_t>(1, span / 100));
}

bool ZScrollBar::Send(int code) {
  // The handler may delete the bar, so the handle is read before the message goes out. After a
  // false result the caller must not touch a member again.
  const HWND hwnd = m_hwnd;
  SendCommandMessage(GetNotifyTarget(), code, this, m_id);
  return IsWindowStillThere(hwnd, this);
}

bool ZScrollBar::SetPosition(int32_t position, bool notify) {
  m_previousPosition = m_position;
  // The parts are laid out even when the position turns out unchanged. With limits 0..40 and the
  // bar at 40, a request for 50 is cut to 40, counts as no move and reports 411.
  m_position = Clamp(position);
  LayoutParts();
  if (m_position == m_previousPosition) {
    if (notify) Send(m_position == m_lowerLimit ? kCodeAtStart : kCodeAtEnd);
    return false;
  }
  Redraw();
  // The second message goes out only if the bar outlived the first.
  if (notify && Send(kCodeMoved)) Send(kCodeChanged);
  return true;
}

bool ZScrollBar::ScrollBy(int32_t delta) {
  // Sends nothing to the notify target, and the result is true even if the limits allowed no move.
  SetPosition(Clamp(static_cast<int64_t>(m_position) + delta), false);
  return true;
}

void ZScrollBar::StepTo(int64_t position, int code) {
  // Unlike SetPosition it leaves m_previousPosition alone, so during a held press OnMouseUp can
  // still compare with the position at the press. A step against a limit moves nothing and sends
  // nothing.
  const int32_t before = m_position;
  m_position = Clamp(position);
  LayoutParts();
  if (m_position == before) return;
  Redraw();
  if (Send(code)) Send(kCodeChanged);
}

// These four widen before adding, so a large step near the 32-bit ends is clamped instead of
// wrapping.
void ZScrollBar::LineBack() { StepTo(static_cast<int64_t>(m_position) - m_lineStep, kCodeLineBack); }
void ZScrollBar::LineForward() { StepTo(static_cast<int64_t>(m_position) + m_lineStep, kCodeLineForward); }
void ZScrollBar::PageBack() { StepTo(static_cast<int64_t>(m_position) - m_pageStep, kCodePageBack); }
void ZScrollBar::PageForward() { StepTo(static_cast<int64_t>(m_position) + m_pageStep, kCodePageForward); }
void ZScrollBar::ToStart() { StepTo(m_lowerLimit, kCodeToStart); }
void ZScrollBar::ToEnd() { StepTo(m_upperLimit, kCodeToEnd); }

int32_t ZScrollBar::GetValue() {
  // Positions always grow from m_rangeMin, while the value runs from the minimum as passed. With
  // minimum 100 and maximum 1, position 1 is value 100 and position 11 is value 90.
  const int64_t direction = m_minimumPassed < m_maximumPassed ? 1 : -1;
  return static_cast<int32_t>(m_minimumPassed + direction * (static_cast<int64_t>(m_position) - m_rangeMin));
}

bool ZScrollBar::SetValue(int32_t value, int notify) {
  const int64_t direction = m_minimumPassed < m_maximumPassed ? 1 : -1;
  // The reverse mapping of GetValue: with minimum 100 and maximum 1, value 90 gives (90 - 100) *
  // -1 + 1 = 11.
  const int64_t position = (static_cast<int64_t>(value) - m_minimumPassed) * direction + m_rangeMin;
  return SetPosition(Clamp(position), notify != 0);
}

// ---- Hints and the value tip ------------------------------------------------------------------

void ZScrollBar::SetSubText(const ZStr& text) { SetHints(text); }

void ZScrollBar::SetHints(const ZStr& text) {
  // The array is made once and kept, so a later call replaces only the hints it names.
  if (!m_hints) m_hints.reset(new ZStr[kHintCount]);
  const int32_t n = text.CharCount();
  int32_t start = 1;
  // The extra round at n + 1 closes the last item, which needs no ';' after it. In
  // "TOP=Start;BOTTOM=End" the ';' at 10 cuts out characters 1..9, '=' is found at 4, the key is
  // the 3 characters before it and the hint starts at 5.
  for (int32_t i = 1; i <= n + 1; ++i) {
    if (i <= n) {
      const ZCodedChar c = ZStr::CharAt(text, i);
      // Both the code and the value must match, so a character of another code with the same value
      // doesn't split the text.
      if (c.code != kCodeAnsi || c.value != ';') continue;
    }
    const ZStr item(text.Mid(start, i - start));
    start = i + 1;
    const int32_t equals = item.FindChar('=', kCodeAnsi);
    // An item without '=' is dropped, and so is one whose key matches no entry below.
    if (equals == 0) continue;
    const ZStr key(item.Left(equals - 1));
    for (int k = 0; k < kHintCount; ++k) {
      if (ZStr::CompareText(kHintKeys[k], key) != 0) continue;
      m_hints[k].StoreRange(item.MidFrom(equals + 1), 0);
      break;
    }
  }
}

const ZStr* ZScrollBar::HintForPart(int part) const {
  // The track is refused because part - 1 would otherwise mix it up with a neighbour's text; parts
  // 7, 8 and 9 map to 6, 7 and 8.
  if (!m_hints || part < 0 || part == kPartTrack || part >= kPartCount) return nullptr;
  // The track parts and the thumb show the three texts after the arrows' six.
  const int index = part < kPartTrack ? part : part - 1;
  const ZStr* hint = &m_hints[index];
  return hint->IsEmpty() ? nullptr : hint;
}

void ZScrollBar::ShowValueTip() {
  if (!(m_widgetState & kTooltipOn)) return;
  HidePopupHelp();
  ZStr text;
  // The scale affects only this text, not the reported value. With the defaults from Setup, value
  // 5 reads "5.000000".
  text.SetFormatted(MakePrintfRealFormatter(m_valueFormat.CStr(), GetValue() * m_valueScale));
  const ZRect bar = GetScreenRect();
  if (IsHorizontal()) ShowPopupHelpAt(this, text, kTipBottomLeft, true, bar.left + m_pointerCoord, bar.top - 1);
  else ShowPopupHelpAt(this, text, kTipTopRight, true, bar.left - 1, bar.top + m_pointerCoord);
}

// ---- Layout -----------------------------------------------------------------------------------

int32_t ZScrollBar::Length() const {
  const ZRect inner = const_cast<ZScrollBar*>(this)->GetInnerRect();
  return IsHorizontal() ? inner.Width() : inner.Height();
}

ZRect ZScrollBar::AlongRect(int32_t from, int32_t to) const {
  // Callers pass a reversed pair for a part that has no room and get the empty rectangle; from ==
  // to is one pixel. Across the bar a part fills the whole inner rectangle.
  if (to < from) return kEmpty;
  const ZRect inner = const_cast<ZScrollBar*>(this)->GetInnerRect();
  return IsHorizontal() ? ZRect{from, 0, to, inner.bottom} : ZRect{0, from, inner.right, to};
}

int32_t ZScrollBar::PositionToPixel(int32_t position) const {
  if (m_thumbLength <= 0) return 0;
  const int64_t room = static_cast<int64_t>(m_trackLength) - m_thumbLength + 1;
  // A bar too short for its arrows and the smallest thumb keeps the thumb at the track start.
  if (room <= 0) return m_trackStart;
  // The number of positions from the lower to the upper limit. Range 0..4 with page 1 has 5; with
  // a track of 200 pixels from 0 and a thumb of 40, room is 161 and position 4 lands on 161 * 4 /
  // 5 = 128.
  const int64_t divisor = static_cast<int64_t>(m_rangeMax) - m_page - m_rangeMin + 2;
  if (divisor <= 0) return m_trackStart;
  return static_cast<int32_t>(m_trackStart + room * (static_cast<int64_t>(position) - m_rangeMin) / divisor);
}

int32_t ZScrollBar::PixelToPosition(int32_t pixel) const {
  if (m_thumbLength <= 0) return 0;
  const int64_t divisor = static_cast<int64_t>(m_trackLength) - m_thumbLength + 1;
  if (divisor <= 0) return m_position;
  const int64_t range = static_cast<int64_t>(m_rangeMax) - m_page - m_rangeMin + 2;
  // Pixels before or behind the track are clamped, so dragging past an end holds the limit. With 5
  // positions and 161 pixels of room, pixel 100 gives 500 / 161 = 3.
  return Clamp(m_rangeMin + range * (static_cast<int64_t>(pixel) - m_trackStart) / divisor);
}

void ZScrollBar::LayoutParts() {
  // The order matters: PositionToPixel reads the track start, track length and thumb length, so
  // these are set before the slack and the thumb start. Whoever changes m_position must call this
  // again, or painting and hit tests use the old thumb.
  const int32_t start = 0;
  const int32_t end = Length() - 1;
  const int pairs = ArrowPairs(m_style);
  // One pair of 16-pixel buttons on a bar 233 pixels long takes 32: the arrows get 200..232 and
  // the track 0..199, or 0..32 and 33..232 with the arrows at the start.
  const int32_t region = 2 * pairs * m_buttonSize;
  if (m_style & kStyleArrowsAtStart) {
    m_arrowStart = start;
    m_arrowEnd = start + region;
    m_trackStart = start + region + 1;
    m_trackEnd = end;
  } else {
    m_arrowStart = end - region;
    m_arrowEnd = end;
    m_trackStart = start;
    m_trackEnd = end - region - 1;
  }
  m_trackLength = end - start - region;
  const int64_t span = Span();
  const int64_t thumb = span > 0 ? static_cast<int64_t>(m_page) * m_trackLength / span : 0;
  m_thumbLength = thumb < m_minThumb ? m_minThumb : static_cast<int32_t>(thumb);
  // Division leaves a gap behind the thumb at the last position. With thumb 40 starting at 128 and
  // the track ending at 199 it is 31; LayoutTrack adds it to the thumb at every position, so the
  // last one reaches the track end.
  const int32_t slack = m_trackEnd - (PositionToPixel(m_upperLimit) + m_thumbLength);
  m_thumbSlack = slack > 0 ? slack : 0;
  m_thumbStart = PositionToPixel(m_position);
  // Arrow pairs one after another from the region start: pair 1, 2, 3 as configured.
  int32_t s = m_arrowStart;
  for (int pair = 0; pair < 3; ++pair) {
    ZRect& back = m_parts[pair];
    ZRect& forward = m_parts[pair + 3];
    if (!(m_style & (1 << pair))) {
      back = forward = kEmpty;
      continue;
    }
    back = AlongRect(s, s + m_buttonSize - 1);
    // The forward button is one pixel longer than the back one, 216..232 after 200..215. With
    // three pairs these extra pixels exceed the region, so the last button is cut at m_arrowEnd.
    forward = AlongRect(s + m_buttonSize, std::min(s + 2 * m_buttonSize, m_arrowEnd));
    s += 2 * m_buttonSize + 1;
  }
  LayoutTrack();
}

void ZScrollBar::LayoutTrack() {
  // With the thumb at the track start the end lies before the start and this area becomes empty.
  m_parts[kPartPageBackArea] = AlongRect(m_trackStart, m_thumbStart - 1);
  const int32_t thumbEnd = std::min(m_thumbStart + m_thumbLength + m_thumbSlack, m_trackEnd);
  m_parts[kPartThumb] = AlongRect(m_thumbStart, thumbEnd);
  m_parts[kPartPageForwardArea] = AlongRect(thumbEnd + 1, m_trackEnd);
  const bool forwardEmpty = thumbEnd + 1 > m_trackEnd;
  m_parts[kPartTrack] = AlongRect(m_trackStart, forwardEmpty ? thumbEnd : m_trackEnd);
}

int ZScrollBar::HitTest(ZPoint point, int32_t* along) const {
  if (along) *along = IsHorizontal() ? point.x : point.y;
  for (int part = 0; part < kPartCount; ++part) {
    // The track lies under the thumb and both page areas and comes before them in index order, so
    // it would take their hits.
    if (part == kPartTrack) continue;
    if (m_parts[part].Contains(point.x, point.y)) return part;
  }
  return kPartNone;
}

// ---- Window operations ------------------------------------------------------------------------

void ZScrollBar::OnCreate(bool* cancel) {
  ZWidget::OnCreate(cancel);
  // The parts depend on the inner rectangle, so a layout made by Setup before the window existed
  // is repeated here.
  LayoutParts();
}

void ZScrollBar::OnSize(int) { LayoutParts(); }

void ZScrollBar::OnPaint(ZDC* dc, int, int, int, int, int, int, int, int) { Paint(dc); }

void ZScrollBar::Redraw() {
  // Without a window there is nothing to paint, which lets Setup and the range calls run before
  // creation. The flag keeps a nested call from starting a second paint.
  if ((m_paintFlags & kPaintRunning) || !m_hwnd) return;
  m_paintFlags |= kPaintRunning;
  {
    ZClientDC dc(this);
    if (dc.Hdc()) Paint(&dc);
  }
  m_paintFlags &= static_cast<uint16_t>(~kPaintRunning);
}

void ZScrollBar::OnFocusGained() { Redraw(); }
void ZScrollBar::OnFocusLost() { Redraw(); }
// Commands sent to the bar end here.
void ZScrollBar::OnCommand(uint16_t, uint16_t, HWND) {}

void ZScrollBar::OnKeyDown(const ZKeyPart& key, bool* handled) {
  const bool horizontal = IsHorizontal();
  switch (key.keyCode) {
    case VK_PRIOR: PageBack(); break;
    case VK_NEXT: PageForward(); break;
    case VK_HOME: ToStart(); break;
    case VK_END: ToEnd(); break;
    // An arrow key across the bar's direction moves nothing but still counts as handled; only keys
    // not listed leave *handled alone.
    case VK_LEFT: if (horizontal) LineBack(); break;
    case VK_RIGHT: if (horizontal) LineForward(); break;
    case VK_UP: if (!horizontal) LineBack(); break;
    case VK_DOWN: if (!horizontal) LineForward(); break;
    default: return;
  }
  *handled = true;
}

void ZScrollBar::OnMouseWheel(ZMouseEvent e) {
  // One line step per wheel event, however large the turn.
  if (e.wheel > 0) LineBack();
  else if (e.wheel < 0) LineForward();
}

// ---- Mouse ------------------------------------------------------------------------------------

void ZScrollBar::OnMouseDown(ZMouseEvent e) {
  if (IsLeftPress(e) && CanScroll()) {
    const HWND hwnd = m_hwnd;
    // OnMouseUp compares with this to decide whether the whole press moved the bar.
    m_previousPosition = m_position;
    if (TakesFocus()) Focus();
    // Taking the focus can run code that deletes the bar.
    if (!IsWindowStillThere(hwnd, this)) return;
    if (!IsPressed()) {
      int32_t along = 0;
      m_parkedPart = kPartNone;
      m_pressedPart = static_cast<int16_t>(HitTest(ZPoint{e.x, e.y}, &along));
      m_widgetState |= kPressed;
      // The distance from thumb start to pointer is kept through a drag, so the thumb doesn't jump
      // to the pointer.
      m_grabOffset = along - m_thumbStart;
      // The thumb start that would centre the thumb on the pointer, where paging in a page area
      // ends.
      m_pageTarget = along - m_thumbLength / 2;
      m_pointerCoord = along;
      Redraw();
      if (GetCapture() != m_hwnd) CaptureMouse();
      if (m_pressedPart != kPartThumb) {
        // The first action happens on the press, the next after 400 ms, then every 100 ms.
        m_repeatCount = 0;
        OnTimer(kRepeatTimerId);
        if (!IsWindowStillThere(hwnd, this)) return;
        m_repeatTimer.SetUp(this, kRepeatTimerId, 100);
        m_repeatTimer.Start();
      }
    }
  }
  // Also reached for other buttons and for a bar that can't scroll. It comes last because the
  // handler may delete the bar.
  Send(kCodeBarPressed);
}

void ZScrollBar::RunPressedPart() {
  switch (m_pressedPart) {
    case kPartLineBack: LineBack(); break;
    case kPartPageBack: PageBack(); break;
    case kPartToStart: ToStart(); break;
    case kPartLineForward: LineForward(); break;
    case kPartPageForward: PageForward(); break;
    case kPartToEnd: ToEnd(); break;
    case kPartPageBackArea:
      // With the pointer at 100 and a thumb of 40 the target is 80, and paging goes on until the
      // thumb starts below it. Near an end the thumb may never get past its target; StepTo then
      // finds no move and sends nothing.
      if (m_thumbStart < m_pageTarget) m_repeatTimer.Stop();
      else PageBack();
      break;
    case kPartPageForwardArea:
      if (m_thumbStart > m_pageTarget) m_repeatTimer.Stop();
      else PageForward();
      break;
    default: break;
  }
}

void ZScrollBar::OnTimer(UINT_PTR) {
  const HWND hwnd = m_hwnd;
  // The press itself runs with count 0 and leaves 1. Three ticks only count up to 4, the fourth
  // acts, and from then on each tick does.
  if (m_repeatCount >= 1 && m_repeatCount <= 3) {
    ++m_repeatCount;
  } else {
    // Holding the count here keeps the 16-bit counter from overflowing during a long press.
    if (m_repeatCount > 3) m_repeatCount = 4;
    RunPressedPart();
    if (!IsWindowStillThere(hwnd, this)) return;
    ++m_repeatCount;
  }
  ShowValueTip();
}

void ZScrollBar::SetHoverCursor(int part, bool leftDown) {
  HCURSOR cursor = ArrowCursor();
  if (IsEnabled() && CanScroll()) {
    if (IsPressed() && m_pressedPart == kPartThumb) cursor = GetHandCursor(kHandGrasp);
    else if (IsPressed()) return;  // a press on another part leaves the cursor alone
    else if (part == kPartThumb) cursor = GetHandCursor(leftDown ? kHandGrasp : kHandOpen);
    else if (part != kPartNone) cursor = GetHandCursor(kHandPoint);
  }
  SetCursor(cursor);
}

void ZScrollBar::OnMouseMove(ZMouseEvent e) {
  const ZPoint point{e.x, e.y};
  const bool leftDown = (e.buttons & ZMouseEvent::kLeft) != 0;
  int32_t along = 0;
  const int part = HitTest(point, &along);
  SetHoverCursor(part, leftDown);
  if (leftDown && IsPressed()) {
    if (m_pressedPart == kPartThumb) {
      if (m_trackLength - m_thumbLength + 1 <= 0) return;  // no room to drag on a bar this short
      const int32_t before = m_position;
      const int32_t position = PixelToPosition(along - m_grabOffset);
      // Small moves inside the same position send nothing.
      if (position == before) return;
      m_position = position;
      LayoutParts();
      // The value tip follows the thumb here, not the pointer.
      m_pointerCoord = m_thumbStart;
      ShowValueTip();
      Redraw();
      if (Send(position < before ? kCodeDraggedBack : kCodeDraggedForward)) Send(kCodeChanged);
      return;
    }
    // Sliding straight onto another part changes nothing: the part first pressed goes on
    // repeating.
    if (part == kPartNone && m_parkedPart == kPartNone && m_pressedPart != kPartNone) {
      // Pointer off every part: the repeat pauses until it comes back over the same part.
      m_repeatTimer.Stop();
      m_parkedPart = m_pressedPart;
      m_pressedPart = kPartNone;
      Redraw();
    } else if (m_parkedPart != kPartNone && part == m_parkedPart) {
      m_pressedPart = m_parkedPart;
      m_parkedPart = kPartNone;
      Redraw();
      m_repeatTimer.Start();
    }
    return;
  }
  if (leftDown || (e.buttons & ZMouseEvent::kRight)) return;
  FollowHover(this, part != kPartNone);
  Redraw();
  // With no button down m_pressedPart holds the part under the pointer, so a hint is looked up
  // only when that part changes. Code that needs a real press must also ask IsPressed.
  if (part == m_pressedPart) return;
  m_pressedPart = static_cast<int16_t>(part);
  if (!(m_widgetState & kTooltipOn) || !m_hints) {
    HidePopupHelp();
    return;
  }
  const ZStr* hint = HintForPart(part);
  if (!hint) return;
  ZStr text;
  // Caption "Volume" and hint "Top" show as "Volume : Top".
  if (!m_texts.caption.IsEmpty()) {
    m_texts.caption.CopyTo(text);
    text.PutText(" : ", 1);
  }
  hint->AppendTo(text);
  const ZRect bar = GetScreenRect();
  if (IsHorizontal()) ShowPopupHelpAt(this, text, kTipBottomLeft, false, bar.left + e.x, bar.top - 1);
  else ShowPopupHelpAt(this, text, kTipTopRight, false, bar.left - 1, bar.top + e.y);
}

void ZScrollBar::OnMouseUp(ZMouseEvent) {
  if (!IsPressed()) return;
  m_repeatTimer.Stop();
  m_repeatCount = 0;
  // Cleared before the repaint, so the part is drawn released.
  m_widgetState &= static_cast<uint16_t>(~kPressed);
  ReleaseMouse();
  Redraw();
  // Reports the press as a whole, after the codes its steps or drags have already sent.
  if (m_position != m_previousPosition && Send(kCodeMoved)) Send(kCodeChanged);
}
