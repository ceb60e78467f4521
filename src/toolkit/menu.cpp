// ZMenu: construction, the item lists and the search by command id, the bar's set-up, the
// popup stack, placement, layout and hit testing.
#include "toolkit/menu.h"

#include <algorithm>

#include "graphics/memory_dc.h"
#include "toolkit/menu_levels.h"
#include "window/layout.h"

namespace F = ZMenuItemFlag;

namespace {

const WCHAR kBarClass[] = {'Z', 'M', 'E', 'N', 'U', 0};
const WCHAR kPopupClass[] = {'Z', 'M', 'E', 'N', 'U', '_', 'P', 'O', 'P', 'U', 'P', 0};

// CanBeHot refuses an item with any of these bits. HitTest refuses only Inert, so it can return a
// disabled item that still must not become hot.
constexpr uint32_t kNeverHot = F::Inert | F::Disabled | F::Hidden | F::LevelMark;

}  // namespace

namespace menu_levels {

// Every menu shares this one stack, built at the first call. Slots are used from 1, and count is
// the next free slot, one more than the number of open levels.
PopupStack& Stack() {
  static PopupStack stack;
  return stack;
}

}  // namespace menu_levels

using menu_levels::PopupStack;
using menu_levels::Stack;

ZMenu::ZMenu() {
  // A menu never takes the focus or the activation: the frame keeps both while it tracks.
  SetTakesFocus(false);
  m_mouseFlags &= ~kMouseDoubleClicks;
}

// Everything that could still lead to this menu is cut here: the hook, its stack slots and the
// root pointers of other levels. Only a menu without a root deletes the item list, because levels
// merely borrow it.
ZMenu::~ZMenu() {
  PopupStack& stack = Stack();
  if (stack.hooked == this) menu_levels::RemoveHook();
  for (int i = 1; i <= kMaxLevels; ++i)
    if (stack.levels[i] == this) stack.levels[i] = nullptr;
  if (m_modalSignal) *m_modalSignal = true;
  // Levels that this one opened point back at it.
  for (int i = 1; i <= kMaxLevels; ++i)
    if (ZMenu* level = stack.levels[i]; level && level->m_root == this) level->m_root = nullptr;
  if (m_menus && !m_root) delete m_menus;
}

// The style bit must be set before the window is created, as PushPopupLevel does.
const WCHAR* ZMenu::GetClassName() { return (m_style & kStylePopupClass) ? kPopupClass : kBarClass; }

void ZMenu::GetStyle(DWORD* style, DWORD* exStyle) { ZWin2::GetStyle(style, exStyle); }

void ZMenu::OnCreate(bool* cancel) {
  ZWidget::OnCreate(cancel);
  if (IsBar() && (m_style & kStyleCloseButton)) CreateCloseButton();
}

// The close glyph on a flat face at the bar's right end, 16 pixels square, following the
// parent's right edge.
void ZMenu::CreateCloseButton() {
  // The bar's height is its layout's: its window still has the parent's size here.
  const int height = m_layout.bottom - m_layout.top + 1 - m_insetTop - m_insetBottom;
  const int side = 16;
  const int top = std::max(0, (height - side) / 2);
  m_closeButton.SetGlyph(ZDButton::kGlyphClose, 0, 7, ZDButton::kBackFlat);
  m_closeButton.SetSubText(m_closeTooltip);
  m_closeButton.SetTakesFocus(false);
  m_closeButton.SetAnchors(kAnchorLeftFromRight | kAnchorRightFromRight);
  // Left and right are both distances from the parent's right edge: 18 and 3 enclose 16 pixels,
  // both ends included. A bar 24 high gives top 4; one lower than 16 gives top 0.
  m_closeButton.CreateInRect(this, 1, ZRect{side + 2, top, 3, top + side - 1});
}

bool ZMenu::OverCloseButton(int x, int y) {
  if (!m_closeButton.m_hwnd || !IsWindowVisible(m_closeButton.m_hwnd)) return false;
  const ZRect r = m_closeButton.GetRectInParent();
  // The point comes in inner coordinates while the button's rectangle is in the bar's own, so the
  // insets are added first.
  const int cx = x + m_insetLeft, cy = y + m_insetTop;
  return cx >= r.left && cx <= r.right && cy >= r.top && cy <= r.bottom;
}

// ---- Descriptions and items ----

void ZMenu::ParseDescription(const ZStr& description) {
  if (!m_menus) m_menus = new (std::nothrow) ZMenuList();
  if (!m_menus) return;
  ParseMenuDescription(*m_menus, description);
}

// A popup level reads its root's list, so a state set through any level changes the same items.
// The result is null until a description has been parsed, and callers must check for that.
ZMenuList* ZMenu::Menus() const {
  const ZMenu* root = m_root ? m_root : this;
  return root->m_menus;
}

// Value 0 disables under kind 1 and hides under kind 3, while a nonzero value checks under kinds 2
// and 4. False means the item was not found; an unknown kind changes nothing and still returns
// true. Nothing is laid out or repainted here.
bool ZMenu::SetItemState(int place, int kind, int id, int value, const ZStr& text) {
  ZMenuList* menus = Menus();
  ZMenuItemData* item = menus ? FindMenuItemById(*menus, place, id) : nullptr;
  if (!item) return false;
  switch (kind) {
    case 1: item->flags = value == 0 ? (item->flags | F::Disabled) : (item->flags & ~F::Disabled); break;
    case 2: item->flags = value != 0 ? (item->flags | F::Checked) : (item->flags & ~F::Checked); break;
    case 3: item->flags = value != 0 ? (item->flags & ~F::Hidden) : (item->flags | F::Hidden); break;
    case 4: item->flags = value != 0 ? (item->flags | F::RadioChecked) : (item->flags & ~F::RadioChecked); break;
    case 10: item->label = text; break;
    case 11: item->help = text; break;
    // Unlike kind 10, which leaves the stored mnemonic alone, this one derives it again from the
    // new label.
    case 12:
      item->label = text;
      MarkMnemonic(item->label, &item->mnemonic);
      break;
    default: break;
  }
  return true;
}

// Returns -1 for a missing item as well as for an unknown kind. Kind 1 answers 1 for a disabled
// item, the opposite sense to the value SetItemState takes.
int ZMenu::QueryItem(int place, int kind, int id, ZStr* out) {
  ZMenuList* menus = Menus();
  const ZMenuItemData* item = menus ? FindMenuItemById(*menus, place, id) : nullptr;
  if (!item) return -1;
  switch (kind) {
    case 1: return (item->flags & F::Disabled) ? 1 : 0;
    case 2: return (item->flags & F::Checked) ? 1 : 0;
    case 3: return (item->flags & F::Hidden) ? 0 : 1;
    case 4: return (item->flags & F::RadioChecked) ? 1 : 0;
    case 10:
      if (out) *out = item->label;
      return 1;
    case 11:
      if (out) *out = item->help;
      return 1;
    default: return -1;
  }
}

ZMenuItemData* ZMenu::ShownItem(int index) const {
  const ZMenuList* menus = Menus();
  if (!menus || index < 1 || index > m_lastItem) return nullptr;
  const ZMenuItemArray* menu = menus->GetAt(m_shownMenu);
  return menu ? menu->GetAt(index) : nullptr;
}

bool ZMenu::CanBeHot(const ZMenuItemData* item) { return item && !(item->flags & kNeverHot); }

int32_t ZMenu::FindMenuByNumber(int number) const {
  const ZMenuList* menus = Menus();
  return menus ? ::FindMenuByNumber(*menus, number) : 0;
}

// The range is emptied before the search, so after an unknown number ShownItem gives null for
// every index. m_shownMenu holds the menu's place in the list, not its number.
bool ZMenu::SelectMenu(int number) {
  m_firstItem = 1;
  m_lastItem = 0;
  m_hotItem = 0;
  const int32_t place = FindMenuByNumber(number);
  if (!place) return false;
  m_shownMenu = place;
  m_lastItem = Menus()->GetAt(place)->Count();
  return true;
}

// ---- The bar ----

void ZMenu::InitMenuBar() {
  // The description must be parsed before this call, since menu 1 is selected from the list and
  // then measured.
  m_style = static_cast<uint16_t>((m_style & ~(kStyleKindMask | kStyleLayoutMask)) | kKindBar);
  m_root = nullptr;
  SetKind(kKindChild);
  SetDock(kDockTop);
  SetAnchors(kAnchorRightFromRight);
  SetBorder(15);
  SelectMenu(1);
  Layout();
}

// ---- Popup levels ----

ZMenu* ZMenu::PushPopupLevel(ZWin0* owner, int* level) {
  PopupStack& stack = Stack();
  *level = -1;
  // A count equal to kMaxLevels still names the last usable slot, so only a greater one is
  // refused.
  if (stack.count > kMaxLevels) return nullptr;
  auto* menu = new (std::nothrow) ZMenu();
  if (!menu) return nullptr;
  menu->m_style |= kStylePopupClass;
  // The window stays unseen at its provisional rectangle until it has been placed and sized.
  menu->m_flags &= ~kFlagVisibleAtCreation;
  menu->SetKind(kKindPopup);
  menu->SetLayoutRect(10, 10, 59, 109);
  const int next = stack.count;
  if (!menu->CreateDefault(owner, next)) {
    delete menu;
    return nullptr;
  }
  stack.levels[next] = menu;
  stack.count = next + 1;
  *level = next;
  return menu;
}

void ZMenu::CloseLevelsFrom(int level) {
  PopupStack& stack = Stack();
  if (level < 1) level = 1;
  // The deepest level goes first, so a submenu is gone before the menu that opened it. With count
  // 4 and level 2, slots 3 and 2 are closed and count becomes 2.
  for (int i = stack.count - 1; i >= level; --i) {
    ZMenu* menu = stack.levels[i];
    stack.levels[i] = nullptr;
    if (!menu) continue;
    // Whoever opened it forgets it.
    if (auto* opener = dynamic_cast<ZMenu*>(menu->m_parent); opener && opener->m_openChild == menu)
      opener->m_openChild = nullptr;
    menu->Hide();
    delete menu;
  }
  if (level < stack.count) stack.count = level;
}

int ZMenu::OpenLevelCount() { return Stack().count - 1; }

bool ZMenu::PlacePopup(int level, ZMenu* root, int number, int x, int y) {
  m_level = level;
  m_style = static_cast<uint16_t>((m_style & ~(kStyleKindMask | kStyleLayoutMask)) | kKindPopupLevel | kStyleVertical);
  // A level that is its own root keeps null here and uses its own list. This must be settled
  // before SelectMenu, which looks the number up through Menus().
  m_root = root == this ? nullptr : root;
  SetBorder(0);
  MoveTo(x, y);
  if (!SelectMenu(number)) return false;
  Layout();
  // Inside the work area: moved left or up by what passes its edge.
  if (m_hwnd) {
    ZScreenAndWorkArea area;
    GetScreenAndWorkArea(&area);
    const RECT& work = area.workArea;
    RECT r;
    GetWindowRect(m_hwnd, &r);
    int left = r.left, top = r.top;
    if (r.right > work.right) left -= r.right - work.right;
    if (r.bottom > work.bottom) top -= r.bottom - work.bottom;
    // The left and top limits come last, so a popup larger than the work area keeps its top left
    // corner in view. With a work area from 0 to 1920, a popup 200 wide at 1800 moves to 1720.
    left = std::max<int>(left, work.left);
    top = std::max<int>(top, work.top);
    if (left != r.left || top != r.top)
      SetWindowPos(m_hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

// The level is shown only once placed, and without activation. If the menu number is unknown it
// stays hidden and does not start tracking.
void ZMenu::OpenSubmenuLevel(int level, ZMenu* root, int number, int x, int y) {
  m_style |= kStyleSubmenu;
  m_firstMove = 1;
  if (!PlacePopup(level, root, number, x, y)) return;
  if (m_hwnd) ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
  m_style |= kStyleTracking;
}

// ---- Layout and hit testing ----

ZRect ZMenu::BarItemsArea() {
  ZRect area = GetInnerRect();
  if (!m_hwnd) area = ZRect{0, 0, 0, 0};
  // The button's left edge is converted to inner coordinates, and one free pixel remains between
  // the items and the button.
  if (m_closeButton.m_hwnd) area.right = m_closeButton.GetRectInParent().left - m_insetLeft - 2;
  return area;
}

void ZMenu::Layout() {
  ZMenuItemArray* menu = Menus() ? Menus()->GetAt(m_shownMenu) : nullptr;
  if (!menu) return;
  ZMemDC measure;
  if (!measure.CreateCompatible(nullptr)) return;
  const int widest = DrawItems(&measure, true);
  // A bar keeps the size its docking gives it; only popup levels are fitted to their items.
  if (!IsPopupLevel()) return;
  int sum = 0;
  for (int i = 1; i <= menu->Count(); ++i)
    if (const ZMenuItemData* item = menu->GetAt(i); item && !(item->flags & F::Hidden)) sum += item->height;
  const int width = widest + m_insetLeft + m_insetRight + 41;
  // The 8 pixels are 4 above the first row, where ForEachItemRect starts, and 4 below the last.
  // Three rows of 22 without insets give 74.
  const int height = sum + m_insetTop + m_insetBottom + 8;
  if (m_hwnd) SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// GetItemRect and HitTest both take their geometry from this walk, so they agree on it. Hidden
// items take no room, and the visitor returns false to stop.
void ZMenu::ForEachItemRect(const std::function<bool(int, const ZMenuItemData&, const ZRect&)>& visit) {
  const ZRect inner = GetInnerRect();
  const ZRect area = BarItemsArea();
  int next = IsPopupLevel() ? 4 : 8;
  for (int i = m_firstItem; i <= m_lastItem; ++i) {
    const ZMenuItemData* item = ShownItem(i);
    if (!item || (item->flags & F::Hidden)) continue;
    ZRect r;
    if (IsPopupLevel()) {
      r = ZRect{inner.left, next, inner.right, next + item->height - 1};
      next += item->height;
    } else if (item->flags & F::RightAligned) {
      // A right-aligned item leaves the running position alone, so the items after it continue
      // from the left.
      r = ZRect{area.right - item->width + 1, area.top, area.right, area.bottom};
    } else {
      // Edges are inclusive: widths 50 and 60 give cells 8 to 57 and 58 to 117.
      r = ZRect{next, area.top, next + item->width - 1, area.bottom};
      next += item->width;
    }
    if (!visit(i, *item, r)) return;
  }
}

bool ZMenu::GetItemRect(int index, ZRect* rect) {
  bool found = false;
  ForEachItemRect([&](int i, const ZMenuItemData&, const ZRect& r) {
    if (i != index) return true;
    *rect = r;
    found = true;
    return false;
  });
  return found;
}

int ZMenu::HitTest(int x, int y, ZRect* rect) {
  const ZRect inner = GetInnerRect();
  if (x < inner.left || x > inner.right || y < inner.top || y > inner.bottom) return 0;
  int hit = 0;
  ForEachItemRect([&](int i, const ZMenuItemData& item, const ZRect& r) {
    // A row takes the points above its bottom; a cell those strictly between its edges.
    if (IsPopupLevel() ? y > r.bottom : !(x > r.left && x < r.right)) return true;
    // An inert item ends the search but leaves the result 0 and the caller's rectangle untouched.
    if (!(item.flags & F::Inert)) {
      hit = i;
      if (rect) *rect = r;
    }
    return false;
  });
  return hit;
}

// Call this before the bar's window is created, because OnCreate reads the style bit to decide
// whether to make the button.
void ZMenu::SetCloseButton(const ZStr& tooltip) {
  m_style |= kStyleCloseButton;
  // The bar lays out its child: the button follows the bar's right edge.
  m_flags |= kFlagOwnChildList;
  m_closeTooltip = tooltip;
}
