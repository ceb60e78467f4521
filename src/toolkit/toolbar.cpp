// ZToolBar: the description language, button states, pressing and hovering.
#include "toolkit/toolbar.h"

#include <algorithm>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/description_text.h"
#include "toolkit/tooltip.h"
#include "window/commands.h"
#include "window/resource_library.h"

namespace S = ZToolItemState;

namespace {

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::min(std::max(value, low), high); }

// "r", "a,r" or "a,r,s": a number beyond the strip's 16-bit fields is clamped.
void ReadIcon(ZDescChars field, ZButtonItem& item) {
  // An icon outranks the blank mark: a "-" gap that is given an icon loses BlankContent, so
  // HitTest finds it and PaintButton draws it.
  item.state = static_cast<uint16_t>((item.state | S::IconContent) & ~S::BlankContent);
  const std::vector<ZDescChars> parts = SplitDescription(field, ',');
  auto number = [&](size_t i) { return Clamp(DescriptionNumber(parts[i]), 0, ZToolBar::kMaxIconNumber); };
  if (parts.size() == 1) {
    item.iconColumn = 0;
    item.iconRow = static_cast<uint16_t>(number(0));
  } else if (parts.size() == 2 || parts.size() == 3) {
    // "3,2" gives column 2 * 3 - 1 = 5 and row 2; "0,2" would give -1, so the column stops at 0.
    // At the clamp limit, 2 * 32767 - 1 = 65533 still fits the 16-bit field.
    item.iconColumn = static_cast<uint16_t>(std::max(2 * number(0) - 1, 0));
    item.iconRow = static_cast<uint16_t>(number(1));
    if (parts.size() == 3) item.iconStrip = static_cast<uint16_t>(number(2));
  }
}

// The first character picks the kind; an unknown letter, or one that is not ANSI, leaves the item
// as it is. ParseDescription calls this after ReadIcon, so "p" also takes back an icon given in an
// earlier field, and the item is neither painted nor hit.
void ReadFlags(ZDescChars field, ZButtonItem& item) {
  if (field.empty() || field[0].code != kCodeAnsi) return;
  switch (field[0].value) {
    case 'p':
      item.state = static_cast<uint16_t>((item.state & ~(S::IconContent | S::KindMask)) | S::BlankContent | S::Passive);
      break;
    case 't': item.state = static_cast<uint16_t>((item.state & ~S::KindMask) | S::Toggle); break;
    case 'g': {
      item.state = static_cast<uint16_t>((item.state & ~S::KindMask) | S::RadioGroup);
      ZDescChars number = field.subspan(1);
      if (!number.empty() && IsAnsiChar(number[0], '!')) {
        item.state = static_cast<uint16_t>((item.state & ~S::CheckMask) | 1);
        number = number.subspan(1);
      }
      item.radioGroup = static_cast<uint16_t>(DescriptionNumber(number));
      break;
    }
    default: break;
  }
}

}  // namespace

ZToolBar::ZToolBar() {
  SetKind(kKindChild);
  SetDock(kDockTop);
  SetAnchors(kAnchorRightFromRight);
  m_mouseFlags &= static_cast<uint16_t>(~kMouseDoubleClicks);
  SetTakesFocus(false);
  m_arrowCursor = m_cursor;
}

ZToolBar::~ZToolBar() = default;

void ZToolBar::OnSize(int) {}
void ZToolBar::OnFocusLost() {}
void ZToolBar::Redraw() { RepaintNow(0, kLookNormal); }
void ZToolBar::OnCommand(uint16_t id, uint16_t code, HWND) { ForwardChildCommand(this, id, code); }

// ---- The description ----

bool ZToolBar::ParseDescription(const ZStr& description) {
  const std::vector<ZCodedChar> chars = DescriptionChars(description);
  // The layout starts at x 1, y 0 on page 0 with each call, even when the bar already holds
  // buttons, and m_pageCount then counts the pages of this description alone.
  ZToolLayoutCursor cursor;
  m_pageCount = 1;
  m_currentPage = 0;
  for (ZDescChars piece : SplitDescription(chars, ';')) {
    const std::vector<ZDescChars> fields = SplitDescription(piece, '`');
    ZButtonItem item;
    const ZDescChars first = fields[0];
    if (first.empty()) continue;
    if (DescriptionIs(first, "@>")) break;
    if (DescriptionIs(first, "@<")) {
      cursor.x = 1;
      cursor.groupItem = 1;
      continue;
    }
    if (DescriptionIs(first, ">")) {
      ++cursor.page;
      if (m_pageCount < 0xFFFF) ++m_pageCount;
      continue;
    }
    item.label = DescriptionText(first);
    item.page = static_cast<uint16_t>(cursor.page);
    int32_t width = m_defaultWidth;
    const int32_t height = std::max<int32_t>(m_defaultHeight, 1);
    if (DescriptionIs(first, "-") || DescriptionIs(first, "/")) {
      item.state |= S::BlankContent;
      // Only this item is halved, since the divisor goes back to 1 once it is placed. With the
      // default 25 by 22, "/" gets right = x + 12 and bottom = y + 21 / 2 - 1 = y + 9, where a
      // full button gets x + 25 and y + 20.
      cursor.divisor = DescriptionIs(first, "/") ? 2 : 1;
    }
    for (size_t f = 1; f < fields.size() && f <= 5; ++f) {
      const ZDescChars field = fields[f];
      if (field.empty()) continue;
      switch (f) {
        case 1:
          if (DescriptionIs(field, "-")) {
            item.state &= static_cast<uint16_t>(~S::Enabled);
            item.label.Clear();
          } else {
            item.commandId = static_cast<uint16_t>(DescriptionNumber(field));
          }
          break;
        case 2: {
          const int32_t w = DescriptionNumber(field);
          width = w < 1 ? m_defaultWidth : std::min(w, kMaxButtonWidth);
          break;
        }
        case 3: ReadIcon(field, item); break;
        case 4: item.tooltip = DescriptionText(field); break;
        case 5: ReadFlags(field, item); break;
        default: break;
      }
    }
    width = Clamp(width, 1, kMaxButtonWidth);
    const int32_t d = cursor.divisor;
    item.rect.left = cursor.x;
    item.rect.right = cursor.x + width / d;
    item.rect.top = cursor.y;
    item.rect.bottom = cursor.y + (height - 1) / d - 1;
    // Neighbours share an edge: widths of 25 give 1 to 26 and 26 to 51. HitTest excludes the
    // edges, so x = 26 belongs to neither.
    cursor.x = item.rect.right;
    m_buttons.Add(item);
    // Gaps count as items here, while markers and empty pieces do not. With 3 per row, items 3, 6
    // and 9 end a row; 0 per row turns wrapping off. The step down is the height of the item that
    // ends the row: by default 22 for a full one, 11 for "/".
    if (m_buttonsPerRow > 0 && cursor.groupItem % m_buttonsPerRow == 0) {
      cursor.y += height / d;
      cursor.x = 1;
      cursor.rowItem = 0;
    }
    ++cursor.groupItem;
    ++cursor.rowItem;
    cursor.divisor = 1;
  }
  return false;
}

// ---- States ----

int ZToolBar::FindCommand(int commandId) const {
  // Gaps carry id 0, so 0 must not be searched for. Positions count from 1, which leaves 0 free to
  // mean not found.
  if (commandId == 0) return 0;
  for (int i = 1; i <= m_buttons.Count(); ++i)
    if (m_buttons.GetAt(i)->commandId == static_cast<uint16_t>(commandId)) return i;
  return 0;
}

bool ZToolBar::SetItemState(int value, int kind, int commandId) {
  if (commandId == 0) return false;
  const int position = commandId == -1 ? (m_buttons.Count() ? 1 : 0) : FindCommand(commandId);
  ZButtonItem* item = position ? m_buttons.GetAt(position) : nullptr;
  if (!item) return false;
  switch (kind) {
    case 1:
      // Only a check clears the group's other checked button; an uncheck leaves it.
      if ((m_lookBits & kCheckHandling) && (value & S::CheckMask)) ClearRadioSiblings(position);
      item->state = static_cast<uint16_t>((item->state & ~S::CheckMask) | (value & S::CheckMask));
      break;
    case 3: item->state = static_cast<uint16_t>((value & 1) ? (item->state | S::Enabled) : (item->state & ~S::Enabled)); break;
    case 4: item->state = static_cast<uint16_t>((value & 1) ? (item->state | S::Visible) : (item->state & ~S::Visible)); break;
    default: return false;
  }
  Redraw();
  return true;
}

bool ZToolBar::PressCommand(int commandId) {
  const int position = FindCommand(commandId);
  if (!position) return false;
  m_lastCommand = static_cast<uint16_t>(commandId);
  // With check handling on, ReleaseButton flips a toggle, and the call after it sets the check
  // state to 1, so a checked toggle goes 1, 0, 1 and ends checked. Enabled and Visible are not
  // consulted.
  ReleaseButton(position, false);
  return SetItemState(1, 1, commandId);
}

int ZToolBar::ClearRadioSiblings(int position) {
  const ZButtonItem* item = m_buttons.GetAt(position);
  if (!item || item->Kind() != S::RadioGroup) return 0;
  // The search covers the buttons of all pages, so a group may span pages. It stops at the first
  // checked one, which is enough while a group has at most one other checked button.
  for (int i = 1; i <= m_buttons.Count(); ++i) {
    ZButtonItem* other = m_buttons.GetAt(i);
    if (i == position || other->Kind() != S::RadioGroup || other->radioGroup != item->radioGroup) continue;
    if (other->CheckState() != 1) continue;
    other->state &= static_cast<uint16_t>(~S::CheckMask);
    return i;
  }
  return 0;
}

void ZToolBar::ReleaseButton(int position, bool notify) {
  if (ZPopupHelp* tip = GetPopupHelp(); tip && tip->m_target) HidePopupHelp();
  if (ZButtonItem* item = m_buttons.GetAt(position); item && (m_lookBits & kCheckHandling)) {
    if (item->Kind() == S::RadioGroup) {
      ClearRadioSiblings(position);
      item->state = static_cast<uint16_t>((item->state & ~S::CheckMask) | 1);
    } else if (item->Kind() == S::Toggle) {
      item->state = static_cast<uint16_t>((item->state & ~S::CheckMask) | (item->CheckState() ? 0 : 1));
    }
  }
  RepaintNow(position, kLookHot);
  m_pressedPosition = 0;
  if (m_state & kStateCaptured) ReleaseMouse();
  // The check state and the capture are settled before the message is posted, so the receiver
  // finds both up to date.
  if (Look() != 0 && notify) PostCommandMessage(GetNotifyTarget(), kCodeClick, this, m_id);
  SetLook(kLookHot);
}

bool ZToolBar::HitTest(int x, int y, int* position, ZButtonItem** found) {
  for (int i = 1; i <= m_buttons.Count(); ++i) {
    ZButtonItem* item = m_buttons.GetAt(i);
    if (item->page != m_currentPage) continue;
    if ((item->state & S::BlankContent) && !(item->state & S::IconContent)) continue;
    const ZRect& r = item->rect;
    // Disabled and hidden buttons are hits too, so a caller that acts on the result must test
    // Enabled and Visible itself.
    if (x > r.left && x < r.right && y > r.top && y < r.bottom) {
      if (position) *position = i;
      if (found) *found = item;
      return true;
    }
  }
  return false;
}

// ---- Mouse ----

void ZToolBar::PressAt(const ZMouseEvent& e) {
  int position = 0;
  ZButtonItem* item = nullptr;
  if (!HitTest(e.x, e.y, &position, &item)) return;
  if (!(item->state & S::Enabled) || !(item->state & S::Visible)) return;
  m_pressedPosition = position;
  m_lastCommand = item->commandId;
  m_pressedRect = item->rect;
  SetLook(kLookPressed);
  // The release belongs to the bar wherever it happens.
  if (!(m_state & kStateCaptured) || GetCapture() != m_hwnd) CaptureMouse();
  RepaintNow(position, kLookPressed);
}

void ZToolBar::OnMouseDown(ZMouseEvent event) {
  PressAt(event);
  // The bar does not take the focus, so a click activates its top-level window explicitly, even
  // when it hit no button.
  if (m_parent && m_parent->m_hwnd)
    if (HWND top = GetAncestor(m_parent->m_hwnd, GA_ROOT)) SetActiveWindow(top);
}

void ZToolBar::OnMouseDoubleClick(ZMouseEvent event) { PressAt(event); }

void ZToolBar::OnMouseUp(ZMouseEvent event) {
  if (!m_pressedPosition) return;
  ReleaseButton(m_pressedPosition, true);
  // Still over the bar: the hover goes on, so that leaving it is noticed.
  const ZRect inner = GetInnerRect();
  if (m_hwnd && event.x > inner.left && event.x < inner.right && event.y > inner.top && event.y < inner.bottom) CaptureMouse();
}

void ZToolBar::OnMouseMove(ZMouseEvent event) {
  const int x = event.x, y = event.y;
  if (m_pressedPosition) {
    const ZRect& r = m_pressedRect;
    const int look = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom ? kLookPressed : kLookHot;
    if (look != Look()) {
      SetLook(look);
      RepaintNow(m_pressedPosition, look);
    }
    return;
  }
  // Capture is what lets the bar see the pointer leave: without it, moves outside the window would
  // not arrive. The flag and the real capture are both tested because another window may have
  // taken it.
  if (!(m_state & kStateCaptured) || GetCapture() != m_hwnd) CaptureMouse();
  const ZRect inner = GetInnerRect();
  if (!(x > inner.left && x < inner.right && y > inner.top && y < inner.bottom)) {
    if (m_hoveredPosition) RepaintNow(0, kLookNormal);
    ReleaseMouse();
    m_pressedPosition = 0;
    m_lastCommand = 0;
    // Forgetting the hovered id makes a return to the same button count as new, so that it lights
    // up and asks for its tip again.
    m_hoveredId = 0;
    m_hoveredPosition = 0;
    return;
  }
  int position = 0;
  ZButtonItem* item = nullptr;
  if (HitTest(x, y, &position, &item) && (!(item->state & S::Enabled) || !(item->state & S::Visible))) {
    position = 0;
    item = nullptr;
  }
  // The hand over a button that does something (the arrow while the cursor library is missing).
  m_cursor = item && item->commandId ? GetHandCursor(kHandPoint) : m_arrowCursor;
  SetCursor(m_cursor);
  const int id = item ? item->commandId : 0;
  // Moves within one button end here, without a repaint or a new tip request. The test goes by id,
  // so neighbours with the same id count as one.
  if (id == m_hoveredId) {
    SetLook(kLookNormal);
    return;
  }
  SetLook(kLookHot);
  // The whole bar is painted, so the button left behind loses its hot look in the same step.
  RepaintNow(position, position ? kLookHot : kLookNormal);
  m_hoveredPosition = position;
  m_hoveredId = id;
  // Moving onto a gap must take the old tip down as well, since the next line acts only for a
  // button with tooltip text. HidePopupHelp leaves the tooltip armed, so a request right after it
  // is served.
  if (ZPopupHelp* tip = GetPopupHelp(); tip && tip->m_target) HidePopupHelp();
  if (item && item->commandId && !item->tooltip.IsEmpty()) ShowPopupHelp(this, item->tooltip);
}
