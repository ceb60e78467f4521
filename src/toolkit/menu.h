// ZMenu, the owner-drawn menu: the horizontal menu bar of a frame (menu number 1), the vertical
// popup levels that open from its items (at most four at once), and context menus opened at a
// point (ZContextMenu). It does not use the Windows menu functions: the items come from a menu
// description (menu_description.h), and while a menu tracks, a thread mouse hook watches clicks
// and moves over all levels and the keys go to the deepest open level.
//
// Notifications (WM_COMMAND, the menu window's id as control id) to the notification target:
//   410 tracking ended: CurrentCommand() is the chosen id, 0 when cancelled
//   411 the hot item changed (a submenu level passes it to its parent level): CurrentCommand()
//       is its id, GetHotItemHelp() its help text
//   412 tracking starts (to the parent window)
//   413 the close button was clicked
// Codes between the levels and from the hook: 401 choose item n (n in the id part; 0 cancels),
// 402 a mouse message reached the level's own window, 403/407 move back, 404/408 move forward,
// 405 choose the hot item, 406 track the pointer at the cursor position.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/geometry.h"
#include "toolkit/glyph_button.h"
#include "toolkit/menu_description.h"
#include "window/widget.h"

class ZDC;
class ZIconStrip;

// Notification codes of a menu.
enum : uint16_t {
  kMenuChooseItem = 401,
  kMenuOwnMessage = 402,
  kMenuBack = 403,
  kMenuForward = 404,
  kMenuChooseHot = 405,
  kMenuTrackCursor = 406,
  kMenuBackKey = 407,
  kMenuForwardKey = 408,
  kMenuTrackingEnded = 410,
  kMenuHotChanged = 411,
  kMenuTrackingStarts = 412,
  kMenuCloseClicked = 413,
};

class ZMenu : public ZWidget {
 public:
  // Style bits.
  enum : uint16_t {
    kStyleKindMask = 0x0003,  // 0 menu bar, 1 popup level
    kStyleLayoutMask = 0x001C,
    kStyleVertical = 0x0008,  // layout 2 (bits 2-4); set at construction
    kStyleTracking = 0x0020,  // the mouse hook is installed for this menu
    kStyleSubmenu = 0x0040,   // choices and notifications go to the level that opened it
    kStyleKeyboard = 0x0080,
    kStyleCloseButton = 0x0400,
    kStylePopupClass = 0x0800,
  };
  enum : int { kKindBar = 0, kKindPopupLevel = 1 };
  static constexpr int kMaxLevels = 4;

  ZMenu();
  ~ZMenu() override;

  const WCHAR* GetClassName() override;
  void GetStyle(DWORD* style, DWORD* exStyle) override;
  void OnCreate(bool* cancel) override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop, int updateRight,
               int updateBottom) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnChar(ZCodedChar character, ZStr* text, bool* handled) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnKeyUp(const ZKeyPart& key, bool* handled) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // ---- Descriptions and items ----
  // Appends the menus of a description to this menu's list (made on the first parse).
  void ParseDescription(const ZStr& description);
  // Kind 1 enabled (value 0 disables), 2 checked, 3 shown, 4 radio-checked, 10 label, 11 help
  // text, 12 label with its mnemonic; other kinds change nothing. The item is searched depth
  // first from the menu at the 1-based place of the root's list (1 for the bar); false when the
  // id is found nowhere. Nothing is redrawn.
  bool SetItemState(int place, int kind, int id, int value, const ZStr& text);
  // Kind 1 disabled, 2 checked, 3 shown, 4 radio-checked (1 or 0); 10 and 11 copy the label or
  // the help text and give 1; -1 for another kind or an id found nowhere.
  int QueryItem(int place, int kind, int id, ZStr* out);
  // The menus of the root, null before the first parse.
  ZMenuList* Menus() const;

  // ---- The bar ----
  // Horizontal bar of menu 1, docked at the top of its parent with one line below it; called
  // once after ParseDescription and before creation.
  void InitMenuBar();
  // Before creation: a close button (glyph 12, child 1) at the bar's right end that reports 413,
  // with its tooltip.
  void SetCloseButton(const ZStr& tooltip);
  // The lone Alt key: cancels while tracking, else highlights the first top item by keyboard.
  void ToggleKeyboardMode();

  bool SelectMenu(int number);
  int32_t FindMenuByNumber(int number) const;
  // Item heights and widths from their texts; a popup level takes its size from them.
  void Layout();
  // The item under a point of the inner area and its rectangle (inclusive); 0 when none or the
  // item is inert.
  int HitTest(int x, int y, ZRect* rect);
  // The rectangle of the item at an index; false for an index outside the menu or a hidden item.
  bool GetItemRect(int index, ZRect* rect);
  // Draws (or with `measure` only measures, setting the widths) the items; the widest text.
  int DrawItems(ZDC* dc, bool measure);

  // ---- Tracking ----
  void BeginTracking();
  void EndTracking();
  void SetHotItem(int index, bool open, bool choose);
  void MoveHot(int direction, bool open);
  // The next item a key move reaches (direction 1 forward, -1 back), over first + 1 .. last.
  int NextSelectable(int direction);
  void ChooseItem(int index);
  void ChooseHot();
  void FollowPointer(int x, int y);
  // Posts 401 with 0 to the menu that holds the mouse hook (a frame that loses the activation).
  static void CancelTracking();
  // The menu that holds the mouse hook, null when none tracks.
  static ZMenu* TrackingMenu();

  // ---- Popup levels ----
  // A new popup level under the owner, or null (level -1) when four are open.
  static ZMenu* PushPopupLevel(ZWin0* owner, int* level);
  // Hides, destroys and deletes the levels from `level` (1 when below 1) up; the level count
  // becomes `level`.
  static void CloseLevelsFrom(int level);
  static int OpenLevelCount();
  // Places a popup level of menu `number` at (x, y) of its owner's client area, kept inside the
  // work area; false when the number names no menu.
  bool PlacePopup(int level, ZMenu* root, int number, int x, int y);
  void OpenSubmenuLevel(int level, ZMenu* root, int number, int x, int y);

  // ---- Reading ----
  uint16_t CurrentCommand() const { return m_currentCommand; }
  // The help text of the root's last highlighted item, null when none.
  const ZStr* GetHotItemHelp();
  int HotItem() const { return m_hotItem; }
  bool IsTracking() const { return (m_style & kStyleTracking) != 0; }
  bool IsPopupLevel() const { return (m_style & kStyleKindMask) == kKindPopupLevel; }
  ZMenu* Root() { return m_root ? m_root : this; }
  ZMenu* OpenChild() const { return m_openChild; }
  // The item at an index of the shown menu, null outside it.
  ZMenuItemData* ShownItem(int index) const;

  // ---- Fields, in order ----
  bool m_modalDone = false;
  int32_t m_hotItem = 0;
  int32_t m_firstItem = 1;
  int32_t m_lastItem = 0;
  int32_t m_lastPlace = 0;  // root: the menu and the item highlighted last in any level
  int32_t m_lastIndex = 0;
  int32_t m_firstMove = 0;
  int32_t m_level = 0;
  uint16_t m_style = kStyleVertical;
  ZMenu* m_openChild = nullptr;
  ZMenu* m_root = nullptr;
  uint16_t m_currentCommand = 0;
  int32_t m_shownMenu = 0;
  ZIconStrip* m_iconStrip = nullptr;
  ZDButton m_closeButton;  // child 1, made at creation with the close-button style
  ZStr m_closeTooltip;
  ZMenuList* m_menus = nullptr;

 private:
  // An item that may be highlighted: none of Inert, Disabled, Hidden, LevelMark.
  static bool CanBeHot(const ZMenuItemData* item);
  // Calls visit(index, item, rectangle) for every visible item of the shown menu in order,
  // until it returns false.
  void ForEachItemRect(const std::function<bool(int, const ZMenuItemData&, const ZRect&)>& visit);
  bool IsBar() const { return (m_style & kStyleKindMask) == kKindBar; }
  // Chooses without marking the item as highlighted: a choice passed up from a lower level.
  void FinishChoice(int index);
  void NotifyHotItem(int id);
  void SendToLevel(ZMenu* level, uint16_t code, uint16_t id);
  ZMenu* ParentLevel() const;
  ZMenu* DeepestLevel();
  void HandleKey(const ZKeyPart& key, bool* handled);
  void RedrawNow();
  ZRect BarItemsArea();
  void CreateCloseButton();
  bool OverCloseButton(int x, int y);

  // Set when a context menu's run ends (by a choice or by the menu going away).
  bool* m_modalSignal = nullptr;
  friend struct ZContextMenu;
};

// A caller's record of one context menu: the popup (made on first use), the menu number, the
// owner, the point (owner client coordinates plus its border insets) and the popup level.
struct ZContextMenu {
  ZMenu* menu = nullptr;
  int number = 0;
  ZWin0* owner = nullptr;
  int x = 0;
  int y = 0;
  int level = 0;

  // Refused while any menu tracks; parses the description into a new popup level the first
  // time; false when the number names no menu or no level can be opened.
  static bool Open(ZWin0* owner, ZContextMenu* record, const ZStr& description, int number, int x, int y);
  // Shows the menu, tracks it until a choice or a cancel, closes it; the chosen id, 0 when
  // cancelled.
  static int Track(ZContextMenu* record);
  static void Close(ZContextMenu* record);
  // Open, Track and Close; 0 when it could not open.
  static int Run(ZWin0* owner, const ZStr& description, int number, int x, int y);

 private:
  // Whether the popup is still one of the open levels (it goes when its owner goes).
  static bool Contains(const ZMenu* menu);
};
