// The window class chain ZWin0 <- ZWin1 <- ZWin2 <- ZWin3 <- ZWin4 <- ZWin. One window
// procedure finds the object of a handle and hands every message to its HandleMessage; each
// layer turns the messages it knows into virtual operations and passes the rest down:
//   ZWin0  identity, kinds and styles, creation, life cycle, the close protocol, child and
//          control lists, tab order, modal runs, geometry and child layout (layout.cpp)
//   ZWin1  paint layer: border insets, WM_PAINT as OnPaint with the origin inside the border
//   ZWin2  mouse layer: ZMouseEvent relative to the inner area
//   ZWin3  keyboard layer: ZKeyEvent pipeline, mnemonics, Tab order, focus, input method
//   ZWin4  commands and timers (part of ZWin's dispatch)
//   ZWin   drawn borders, focus frame, accent marks, OnCommand and OnTimer
// A close request never destroys a window: it is asked, hidden, and a modal run waiting on it
// ends. Windows are destroyed by their forms or by the main loop (window_registry.h).
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "platform/win32.h"
#include "window/events.h"

class ZDC;
class ZWin0;
class ZWin3;

// A message filter in front of a window's dispatch; a hook that wants to chain keeps and calls
// the next one itself.
class ZWinMsgHook {
 public:
  virtual ~ZWinMsgHook() = default;
  virtual LRESULT OnMessage(const ZWinMsg& message, bool* handled) = 0;
};

// The child-list record of windows that own children (flag 0x200).
struct ZWinChildren {
  ZLList<ZWin0*> children;  // windows whose parent is this one, in creation order
  ZLList<ZWin0*> controls;  // windows whose owner is this one (tab order and mnemonics)
  ZStr tabOrder;            // control ids in decimal separated by ','
  bool modalEnd = false;
  int32_t tabPosition = 1;  // 1-based
  // Modal runs of the window still pumping on modalEnd. A window deleted under them leaves the
  // record to the last run, with the result it had (windowDeleted, deletedResult).
  int32_t modalRuns = 0;
  bool windowDeleted = false;
  int32_t deletedResult = 0;
};

// The window procedure of every window class of the chain.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Diagnostics: live window objects and live window handles.
int32_t GetWindowObjectCount();
int32_t GetWindowHandleCount();

class ZWin0 {
 public:
  // Window kinds (low four bits of the flags word).
  enum : int {
    kKindTopLevel = 0,
    kKindChild = 1,
    kKindPopup = 2,
    kKindCaptionPopup = 3,
    kKindDialog = 4,
    kKindCaptionChild = 5,
  };
  // Flags word.
  enum : uint16_t {
    kFlagKindMask = 0x000F,
    kFlagVisibleAtCreation = 0x0020,
    kFlagPopupScreenCoords = 0x0040,
    kFlagModal = 0x0080,
    kFlagLayoutFromCreate = 0x0100,
    kFlagOwnChildList = 0x0200,
    kFlagReenableParent = 0x0400,
    kFlagFollowsPalette = 0x0800,
    kFlagDockShift = 12,
    kFlagDockMask = 0xF000,
  };
  enum : int { kDockNone = 0, kDockFill = 1, kDockTop = 2, kDockBottom = 3, kDockLeft = 4, kDockRight = 5 };
  // State word.
  enum : uint16_t {
    kStateErase = 0x0001,
    kStateFixedBorder = 0x0002,
    kStateCaptured = 0x0008,
    kStateSizeArmed = 0x0010,
    kStateMoveArmed = 0x0020,
    kStateSizeGuard = 0x0040,
    kStateTransparent = 0x0080,
    kStateSizeShift = 8,
    kStateSizeMask = 0x0700,
  };
  enum : int { kSizeNormal = 0, kSizeNormalAfterMax = 1, kSizeMinimized = 2, kSizeMaximized = 3 };
  // Anchor bits.
  enum : int32_t {
    kAnchorLeftFromRight = 0x02,
    kAnchorTopFromBottom = 0x04,
    kAnchorRightFromRight = 0x08,
    kAnchorBottomFromBottom = 0x10,
    kAnchorKeepWidth = 0x20,
    kAnchorKeepHeight = 0x40,
    kAnchorOnMove = 0x80,
  };
  // Focus flags.
  enum : uint16_t { kFocusAccepts = 0x01, kFocusOnClick = 0x02, kFocusNotifyParent = 0x04 };
  // GetKind of the layers.
  enum : int { kLayerWin0 = 256, kLayerWin2 = 258, kLayerWin3 = 259, kLayerWin = 512 };

  ZWin0();

  // ---- Virtual operations, in slot order ----
  virtual int GetKind();
  virtual ~ZWin0();
  virtual int32_t GetResult();
  virtual int32_t SpareA();
  virtual void SetTakesFocus(bool on);
  virtual void SetTakesFocusAll(bool on);
  virtual bool TakesFocus();
  virtual LRESULT DefaultProc(const ZWinMsg& message);
  virtual LRESULT HandleMessage(const ZWinMsg& message);
  virtual bool RegisterClass(const WCHAR* className);
  // Null means "ZWindow".
  virtual const WCHAR* GetClassName();
  virtual void EditWindowClass(WNDCLASSEXW* windowClass);
  virtual bool CanCreate(ZWin0* parent);
  virtual void GetStyle(DWORD* style, DWORD* exStyle);
  virtual int32_t RunModal();
  virtual void PumpUntil(bool* flag);
  virtual void PreCreate();
  virtual void OnCreateFrame(bool* cancel);
  virtual void OnPreCreate();
  virtual void OnCreate(bool* cancel);
  virtual void OnCreated();
  virtual void OnShow();
  virtual void OnHide();
  virtual void OnMove();
  virtual void OnSize(int sizeState);
  virtual void OnSizeState(int sizeState);
  virtual void OnEnabled();
  virtual void OnDisabled();
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual void QueryOpen(bool* cancel);
  virtual void QueryClose(bool* cancel);
  virtual void OnDestroy();
  virtual void OnRawLButtonDown();
  virtual void OnRawRButtonDown();
  virtual void OnRawLButtonUp();
  virtual void OnRawMouseMove();
  virtual void OnChildFocus(ZWin0* window);
  virtual bool HasFocus();
  virtual void SettleFocus();
  virtual int32_t SpareB();
  virtual int32_t OnNotify(int id, int code, const int32_t values[8]);

  // ---- Creation and identity ----
  bool Create(const ZRect& rect, ZWin0* parent, int id);
  bool CreateDefault(ZWin0* parent, int id) { return Create(ZRect{0, 0, 0, 0}, parent, id); }
  int WindowKind() const { return m_flags & kFlagKindMask; }
  void SetKind(int kind);
  void SetLayoutRect(int left, int top, int right, int bottom);
  bool SetText(const ZStr& text);
  int32_t GetText(ZStr& out);
  void SetDock(int dock) {
    m_flags = static_cast<uint16_t>((m_flags & ~kFlagDockMask) | ((dock << kFlagDockShift) & kFlagDockMask));
  }
  int Dock() const { return (m_flags & kFlagDockMask) >> kFlagDockShift; }
  void SetAnchors(int32_t anchors) { m_anchors = anchors; }
  int SizeState() const { return (m_state & kStateSizeMask) >> kStateSizeShift; }
  HWND Handle() const { return m_hwnd; }
  int Id() const { return m_id; }
  ZWin0* Parent() const { return m_parent; }
  ZWin0* Owner() const { return m_owner; }

  // ---- Close protocol and modal runs ----
  // Sends WM_CLOSE and answers its result (0 without a handle).
  LRESULT Close();
  bool Dismiss(int32_t result);
  void Hide();
  void Show();
  void Enable(bool on);
  void TraceEvent(const char* text);

  // ---- Lists ----
  void LeaveParentList();
  void LeaveOwnerList();
  // Joins the owner's controls list (the owner needs a child list); the tab-order builder of the
  // toolkit fills the lists with it.
  bool JoinOwnerList(ZWin0* owner);
  void AddTabOrder(const ZStr& idText);
  void SetTabOrder(const ZStr& list);
  ZWin0* GetNotifyTarget();
  void NotifyChildrenCreated();

  // ---- Geometry and child layout (layout.cpp). Rectangles are inclusive. ----
  void SetBounds(bool redraw, int left, int top, int right, int bottom);
  void MoveTo(int x, int y);
  void Resize(int width, int height);
  void BringToTop();
  ZRect GetScreenRect();
  ZRect GetRectInParent();
  ZRect GetClientArea();
  ZPoint GetScreenOrigin();
  ZSize GetWindowSize();
  ZPoint PointFromScreen(ZPoint p);
  ZPoint PointToScreen(ZPoint p);
  bool IsVisible();
  bool IsEnabled();
  bool IsMaximized();
  void CaptureMouse();
  void ReleaseMouse();
  void Focus();
  void InvalidateAndUpdate();
  void KeepInWorkArea();
  void LayoutChildren();
  ZRect ApplyAnchors(int containerRight, int containerBottom);
  void ReanchorChildren();

  // ---- Fields, in order ----
  HWND m_hwnd = nullptr;
  ZWin0* m_parent = nullptr;
  ZWin0* m_owner = nullptr;
  uint16_t m_id = 0;
  ZStr m_name;
  int32_t m_result = 0;
  uint16_t m_flags = static_cast<uint16_t>(kKindChild) | kFlagVisibleAtCreation;
  uint16_t m_state = kStateErase | kStateSizeArmed | kStateMoveArmed;
  ZRect m_layout;
  int32_t m_anchors = 0;
  uint8_t m_mnemonic = 0;
  ZWinChildren* m_children = nullptr;
  ZWinMsgHook* m_hook = nullptr;
  uint16_t m_focusFlags = kFocusAccepts | kFocusOnClick;
  int32_t m_showCommand = SW_SHOWNORMAL;

  ZWin0(const ZWin0&) = delete;
  ZWin0& operator=(const ZWin0&) = delete;

 protected:
  // Forgets the children and controls that still point at this window (it is going away).
  void ReleaseChildList();

 private:
  // Every live window object, so that windows whose parent or owner goes away (dialogs are not
  // in their parent's children list) forget it.
  ZWin0* m_nextWindow = nullptr;
  ZWin0* m_previousWindow = nullptr;
};

// ---- Paint layer ----
class ZWin1 : public ZWin0 {
 public:
  // Added virtual operations, in slot order.
  virtual void OnPaintBegin(ZDC* dc);
  virtual void OnPaintEnd(ZDC* dc);
  virtual void Redraw();
  // Inner rectangle (inclusive, origin at the inner area) and the paint request's rectangle as
  // Windows reports it (client coordinates, right and bottom exclusive).
  virtual void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft,
                       int updateTop, int updateRight, int updateBottom);
  virtual void DrawFrame(ZDC* dc, int left, int top, int right, int bottom);
  virtual void OnEraseBackground(bool* handled);
  virtual void OnQueryNewPalette();
  virtual void OnPaletteChanged();
  virtual void OnSysColorChange();

  // The paint layer's handler (called by ZWin2's dispatch).
  LRESULT HandlePaintMessage(const ZWinMsg& message);
  ZRect GetInnerRect();
  void RedrawFrame();

  int32_t m_insetLeft = 0;
  int32_t m_insetTop = 0;
  int32_t m_insetRight = 0;
  int32_t m_insetBottom = 0;

 protected:
  ZWin1() = default;
};

HCURSOR SetArrowCursor();
HCURSOR SetWaitCursor();

// ---- Mouse layer ----
class ZWin2 : public ZWin1 {
 public:
  enum : uint16_t { kMouseDoubleClicks = 0x01 };

  ZWin2();

  // Added virtual operations, in slot order.
  virtual bool MakeMouseEvent(const ZWinMsg& message, ZMouseEvent* event);
  virtual void OnMouseDown(ZMouseEvent event);
  virtual void OnMouseDoubleClick(ZMouseEvent event);
  virtual void OnMouseMove(ZMouseEvent event);
  virtual void OnMouseWheel(ZMouseEvent event);
  virtual void OnMouseUp(ZMouseEvent event);
  virtual void OnCaptureLost();
  virtual void OnChildMouseDown(ZMouseEvent event);
  virtual void OnMouseActivate(bool* activate);
  // x and y relative to the window rectangle's top-left corner.
  virtual LRESULT OnNcMouseDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int x, int y);
  virtual LRESULT OnNcMouseMove(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int x, int y);
  virtual LRESULT OnNcMouseUp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int x, int y);

  int GetKind() override;
  LRESULT HandleMessage(const ZWinMsg& message) override;
  void GetStyle(DWORD* style, DWORD* exStyle) override;
  void SettleFocus() override;

  HCURSOR m_cursor = nullptr;
  uint16_t m_mouseFlags = kMouseDoubleClicks;
  ZMouseEvent m_lastMouse;
};

// ---- Keyboard layer ----
uint8_t GetKeyboardCharsetCache();
int32_t NormalizeVirtualKey(int32_t virtualKey);
bool SetImeCompositionPos(ZWin0* window, int x, int y);
bool GetImeResultString(ZWin0* window, ZStr& out);
bool SetImeCompositionFont(int height, const ZStr& face, ZWin0* window);

class ZWin3 : public ZWin2 {
 public:
  enum : uint16_t {
    kKeySettleFocus = 0x01,
    kKeyNoWrap = 0x02,
    kKeySystemKeys = 0x04,
    kKeyHandledDefault = 0x08,
    kKeyAltMnemonics = 0x10,
    kKeyTabNavigation = 0x20,
    kKeyKeepAlt = 0x40,
    kKeyHasFocus = 0x80,
  };
  enum : uint16_t {
    kPendingAlt = 0x01,
    kPendingShift = 0x02,
    kPendingCtrl = 0x04,
    kPendingMask = 0x07,
    kComposing = 0x08,
    kShiftAloneReported = 0x20,
    kCtrlAloneReported = 0x40,
  };
  enum : int { kImeStarted = 1, kImeEnded = 2, kImeResult = 3, kImeCleared = 4, kImeCursor = 5, kImeNoMoveCaret = 6 };

  ZWin3();
  // A window that goes away gives up the keyboard grab.
  ~ZWin3() override;

  // Added virtual operations, in slot order.
  virtual void OnKeyEvent(ZKeyEvent event);
  virtual void TranslateKey(const ZWinMsg& message);
  virtual bool OnShortcut(ZWin0* source, const ZKeyPart& key, int down);
  virtual void PassTabToParent();
  virtual void OnKeyCommon(const ZKeyPart& key, bool* handled);
  virtual void OnImeEvent(int phase);
  virtual void OnChar(ZCodedChar character, ZStr* text, bool* handled);
  virtual void OnKeyDown(const ZKeyPart& key, bool* handled);
  virtual void OnKeyUp(const ZKeyPart& key, bool* handled);
  virtual void OnFocusGained();
  virtual void OnFocusLost();
  virtual void OnActivate(int state);
  virtual void OnDeactivate();
  virtual void OnFocusMoved(int oldId, int newId);
  virtual void OnInputLanguageChange();
  virtual bool MoveFocus(int direction);
  virtual bool FocusMnemonic(int32_t keyCode);
  virtual void SyncTabPosition(ZWin0* child);

  int GetKind() override;
  LRESULT HandleMessage(const ZWinMsg& message) override;
  bool HasFocus() override;
  void SettleFocus() override;

  // While set, every window's TranslateKey hands its message to this window (menus tracking).
  static ZWin3* s_keyboardGrab;

  uint16_t m_keyFlags = kKeySettleFocus | kKeySystemKeys | kKeyAltMnemonics | kKeyTabNavigation;
  uint16_t m_tabId = 0;
  uint8_t m_keyCharset = 0x20;
  uint16_t m_keyState = 0;

 private:
  void ForwardKeyEvent(const ZKeyEvent& event);
};

// ---- Commands and timers ----
class ZWin4 : public ZWin3 {
 protected:
  ZWin4() = default;
};

// Border insets of a border kind, plus 2 on every side with the focus frame.
void GetBorderInsets(int kind, bool focusFrame, int* left, int* top, int* right, int* bottom);
// The focused look of the focus frame: outlines of colours 28 and 29.
void DrawFocusedFrame(ZDC* dc, int left, int top, int right, int bottom);

class ZWin : public ZWin4 {
 public:
  // Accent-mark slots, in order.
  enum : int {
    kMarkBottomFromRight = 0,
    kMarkBottomFromLeft,
    kMarkTopFromRight,
    kMarkTopFromLeft,
    kMarkRightFromBottom,
    kMarkLeftFromBottom,
    kMarkRightFromTop,
    kMarkLeftFromTop,
  };

  ZWin();

  // Added virtual operations, in slot order.
  virtual void OnTimer(UINT_PTR id);
  virtual void OnCommand(uint16_t id, uint16_t code, HWND sender);
  virtual ZWin* GetContentWindow();
  virtual ZWin0* GetParentWindow();
  virtual void PaintCaption(int part, int button, int hover);
  virtual void DrawCaptionText(ZDC* dc, const ZRect& rect, int x, int y, COLORREF colour);
  virtual int HitTestCaptionButton(int x, int y);

  int GetKind() override;
  LRESULT HandleMessage(const ZWinMsg& message) override;
  void DrawFrame(ZDC* dc, int left, int top, int right, int bottom) override;
  void OnQueryNewPalette() override;
  void OnPaletteChanged() override;
  void OnSysColorChange() override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnSizeState(int sizeState) override;
  LRESULT OnNcMouseDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int x, int y) override;
  LRESULT OnNcMouseMove(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int x, int y) override;
  LRESULT OnNcMouseUp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int x, int y) override;

  void SetBorder(int kind);
  void DrawBorder(ZDC* dc, int left, int top, int right, int bottom);
  void RedrawFocusFrame();

  uint16_t m_borderKind = 0;
  uint8_t m_accentMarks[8] = {};
  uint8_t m_focusFrame = 0;
  void* m_captionRecord = nullptr;
  uint16_t m_captionFlags = 0;
};
