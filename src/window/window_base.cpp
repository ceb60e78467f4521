// ZWin0: identity, kinds and styles, class registration, creation, the life-cycle messages,
// the close protocol, the child and control lists and modal runs.
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/charset.h"
#include "foundation/error_log.h"
#include "graphics/device_context.h"
#include "window/form.h"
#include "window/window_chain.h"
#include "window/window_registry.h"

namespace {

int32_t g_windowObjects = 0;
// Head of a list through all ZWin0 objects, newest first. The destructor walks it to clear
// pointers to the window that is going.
ZWin0* g_firstWindow = nullptr;
// Counts handles, not objects: Create adds one, and either WM_DESTROY or the destructor takes it
// off again.
int32_t g_windowHandles = 0;

const WCHAR kDefaultClassName[] = {'Z', 'W', 'i', 'n', 'd', 'o', 'w', 0};

// The window DCs of the graphics core read the handle, the palette flag and the insets of a
// window through these.
void InstallWindowDcHooks() {
  // Each ZWin0 constructor comes through here, so the hooks are in place before a window can be
  // created; the flag turns later calls into a plain return.
  static bool installed = false;
  if (installed) return;
  installed = true;
  ZWindowDcHooks hooks;
  hooks.windowHandle = [](ZWin0* w) { return w->m_hwnd; };
  hooks.followsPalette = [](ZWin0* w) { return (w->m_flags & ZWin0::kFlagFollowsPalette) != 0; };
  hooks.borderInsets = [](ZWin0* w, int* l, int* t, int* r, int* b) {
    *l = *t = *r = *b = 0;
    // Only ZWin1 has insets; for another kind of window the four zeros stand.
    if (auto* p = dynamic_cast<ZWin1*>(w)) *l = p->m_insetLeft, *t = p->m_insetTop, *r = p->m_insetRight, *b = p->m_insetBottom;
  };
  hooks.getDC = [](HWND h) { return GetDC(h); };
  hooks.getWindowDC = [](HWND h) { return GetWindowDC(h); };
  hooks.releaseDC = [](HWND h, HDC dc) { return ReleaseDC(h, dc); };
  hooks.beginPaint = [](HWND h, PAINTSTRUCT* ps) { return BeginPaint(h, ps); };
  hooks.endPaint = [](HWND h, const PAINTSTRUCT* ps) { return EndPaint(h, ps); };
  hooks.getClientRect = [](HWND h, RECT* r) { return GetClientRect(h, r); };
  SetWindowDcHooks(hooks);
}

}  // namespace

int32_t GetWindowObjectCount() { return g_windowObjects; }
int32_t GetWindowHandleCount() { return g_windowHandles; }

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The extra bytes at offset 0 hold the object pointer: Create stores it and the destructor
  // clears it. While it is zero, messages get the default handling.
  auto* window = reinterpret_cast<ZWin0*>(GetWindowLongPtrW(hwnd, 0));
  // Messages sent during CreateWindowExW arrive before the object is stored.
  if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
  return window->HandleMessage(ZWinMsg{hwnd, message, wParam, lParam});
}

ZWin0::ZWin0() {
  ++g_windowObjects;
  // The new window goes in at the head, so the old head must get its back link before
  // g_firstWindow changes.
  m_nextWindow = g_firstWindow;
  if (g_firstWindow) g_firstWindow->m_previousWindow = this;
  g_firstWindow = this;
  InstallWindowDcHooks();
}

ZWin0::~ZWin0() {
  // The lists are left first, while m_children, m_parent and m_owner can still be followed.
  ReleaseChildList();
  LeaveParentList();
  LeaveOwnerList();
  if (m_hwnd) {
    // The object is going: later messages of the handle take the default path.
    SetWindowLongPtrW(m_hwnd, 0, 0);
    HWND hwnd = m_hwnd;
    m_hwnd = nullptr;
    // With the object pointer cleared, WM_DESTROY no longer reaches HandleMessage, so the handle
    // is counted off here. A window destroyed earlier has a null m_hwnd and skips this block,
    // which keeps the count from dropping twice.
    if (DestroyWindow(hwnd)) --g_windowHandles;
  }
  if (m_previousWindow) m_previousWindow->m_nextWindow = m_nextWindow;
  else g_firstWindow = m_nextWindow;
  if (m_nextWindow) m_nextWindow->m_previousWindow = m_previousWindow;
  // Releasing the child list is not enough: Create sets m_parent for top-level windows and dialogs
  // without listing them in the parent. This sweep finds those pointers as well.
  for (ZWin0* w = g_firstWindow; w; w = w->m_nextWindow) {
    if (w->m_parent == this) w->m_parent = nullptr;
    if (w->m_owner == this) w->m_owner = nullptr;
  }
  // A window deleted by its owner rather than by the registry must not stay listed there or
  // held by a form.
  UnregisterWindow(this);
  RemoveSystemWindow(this);
  NotifyFormsWindowDeleted(this);
  --g_windowObjects;
}

void ZWin0::ReleaseChildList() {
  if (!m_children) return;
  // Children and controls outlive this record: they must not reach back into it.
  for (ZListNode* n = m_children->children.first; n; n = n->next) static_cast<ZWin0*>(n->element)->m_parent = nullptr;
  for (ZListNode* n = m_children->controls.first; n; n = n->next) static_cast<ZWin0*>(n->element)->m_owner = nullptr;
  // RunModal keeps a pointer to this record on its stack and the pump watches modalEnd inside it,
  // so deleting the record now would leave both reading freed memory.
  if (m_children->modalRuns > 0) {
    // A modal run of this window still pumps on the record: it ends and frees it.
    m_children->children.Clear();
    m_children->controls.Clear();
    m_children->modalEnd = true;
    m_children->windowDeleted = true;
    // RunModal cannot read m_result once the object is gone, so the result travels in the record.
    m_children->deletedResult = m_result;
  } else {
    delete m_children;
  }
  m_children = nullptr;
}

int ZWin0::GetKind() { return kLayerWin0; }
int32_t ZWin0::GetResult() { return m_result; }
int32_t ZWin0::SpareA() { return 0; }

void ZWin0::SetTakesFocus(bool on) {
  m_focusFlags = static_cast<uint16_t>(on ? (m_focusFlags | kFocusOnClick) : (m_focusFlags & ~kFocusOnClick));
}

void ZWin0::SetTakesFocusAll(bool on) {
  SetTakesFocus(on);
  if (!m_children) return;
  // Goes down through the whole tree of children; windows that are only in a controls list are not
  // reached.
  for (ZListNode* n = m_children->children.first; n; n = n->next) static_cast<ZWin0*>(n->element)->SetTakesFocusAll(on);
}

bool ZWin0::TakesFocus() { return (m_focusFlags & kFocusOnClick) != 0; }

LRESULT ZWin0::DefaultProc(const ZWinMsg& m) { return DefWindowProcW(m.hwnd, m.message, m.wParam, m.lParam); }

bool ZWin0::RegisterClass(const WCHAR* className) {
  HINSTANCE instance = GetAppInstance();
  WNDCLASSW existing{};
  // A class needs registering once per instance. Later windows of the same class stop here, so
  // EditWindowClass runs only for a registration that is really attempted.
  if (GetClassInfoW(instance, className, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.cbClsExtra = 0;
  // Room for the object pointer (a pointer is 8 bytes here, not 4).
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(20001), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  // Without a class cursor Windows does not restore one on mouse moves, so the window's own code
  // has to set it.
  wc.hCursor = nullptr;
  // Windows expects a system colour used as a class brush to be given as its index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = className;
  wc.hIconSm = nullptr;
  RecordWindowClassName(className);
  // Runs after the defaults so that an override can change them. It must leave lpszClassName
  // alone, because Create opens the window under the name it passed in.
  EditWindowClass(&wc);
  if (!RegisterClassExW(&wc)) {
    LogError("zwin0", 349, 0x1001);
    return false;
  }
  return true;
}

const WCHAR* ZWin0::GetClassName() { return nullptr; }
void ZWin0::EditWindowClass(WNDCLASSEXW*) {}
bool ZWin0::CanCreate(ZWin0*) { return true; }

void ZWin0::GetStyle(DWORD* style, DWORD* exStyle) {
  *exStyle = WS_EX_NOPARENTNOTIFY;
  // The visible flag counts only in the default branch; the other kinds get no WS_VISIBLE here.
  // Caption popups and caption children also take the default branch and become WS_CHILD windows.
  switch (WindowKind()) {
    case kKindTopLevel:
    case kKindDialog:
      *style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
      break;
    case kKindPopup:
      *style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
      break;
    default:
      *style = WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
      if (m_flags & kFlagVisibleAtCreation) *style |= WS_VISIBLE;
      break;
  }
}

int32_t ZWin0::RunModal() {
  // Without a child record there is no end flag to wait on, so the run returns 0 at once. Create
  // makes the record for windows with kFlagOwnChildList.
  if (!m_children) return 0;
  // The window may be deleted while messages are pumped. After PumpUntil only this local pointer
  // may be used until windowDeleted has been checked.
  ZWinChildren* record = m_children;
  record->modalEnd = false;
  ++record->modalRuns;
  PumpUntil(&record->modalEnd);
  --record->modalRuns;
  if (!record->windowDeleted) return m_result;
  // The window was deleted during the run: only the record is left.
  const int32_t result = record->deletedResult;
  // Runs can nest on one record. If the window dies inside the second of two runs, the inner one
  // lowers modalRuns to 1 and leaves the record; the outer one reaches 0 and frees it.
  if (record->modalRuns == 0) delete record;
  return result;
}

void ZWin0::PumpUntil(bool* flag) {
  int code = 0;
  // A quit that ends a nested run must also end the loops around it.
  if (PumpMessagesUntil(flag, &code)) PostQuitMessage(code);
}

void ZWin0::PreCreate() { OnPreCreate(); }
void ZWin0::OnCreateFrame(bool*) {}
void ZWin0::OnPreCreate() {}
void ZWin0::OnCreate(bool*) {}
void ZWin0::OnCreated() {}
void ZWin0::OnShow() {}
void ZWin0::OnHide() {}
void ZWin0::OnMove() {}
void ZWin0::OnSize(int) {}
void ZWin0::OnSizeState(int) {}
void ZWin0::OnEnabled() {}
void ZWin0::OnDisabled() {}
void ZWin0::OnGetMinMaxInfo(MINMAXINFO*) {}
void ZWin0::QueryOpen(bool*) {}
void ZWin0::QueryClose(bool*) {}
void ZWin0::OnDestroy() {}
void ZWin0::OnRawLButtonDown() {}
void ZWin0::OnRawRButtonDown() {}
void ZWin0::OnRawLButtonUp() {}
void ZWin0::OnRawMouseMove() {}

void ZWin0::OnChildFocus(ZWin0*) {
  // Each level passes itself on, so an ancestor hears which of its direct children contains the
  // focus, not which window took it.
  if (m_parent) m_parent->OnChildFocus(this);
}

bool ZWin0::HasFocus() { return m_hwnd && GetFocus() == m_hwnd; }
void ZWin0::SettleFocus() {}
int32_t ZWin0::SpareB() { return 0; }
int32_t ZWin0::OnNotify(int, int, const int32_t*) { return 0; }

// ---- Dispatch ----

LRESULT ZWin0::HandleMessage(const ZWinMsg& m) {
  // The hook sees each message first. Its result counts only when it sets handled; otherwise
  // normal handling follows.
  if (m_hook) {
    bool handled = false;
    LRESULT r = m_hook->OnMessage(m, &handled);
    if (handled) return r;
  }
  switch (m.message) {
    case WM_DESTROY:
      // Ends a modal run of this window, which would otherwise wait on a window that no longer
      // exists.
      if (m_children) m_children->modalEnd = true;
      OnDestroy();
      if (m_hwnd) --g_windowHandles;
      // Cleared only after OnDestroy, which can still use the handle. The null value tells the
      // destructor that there is nothing left to destroy or count.
      m_hwnd = nullptr;
      return 0;
    case WM_MOVE:
      ReanchorChildren();
      // The first WM_MOVE with the bit clear only arms it; children are re-anchored either way.
      if (m_state & kStateMoveArmed) OnMove();
      m_state |= kStateMoveArmed;
      return 0;
    case WM_SIZE: {
      const int previous = SizeState();
      int next = kSizeNormal;
      switch (m.wParam) {
        case SIZE_MINIMIZED: next = kSizeMinimized; break;
        case SIZE_MAXIMIZED: next = kSizeMaximized; break;
        case SIZE_RESTORED:
          // Restoring from maximized gives kSizeNormalAfterMax, and further restored sizes keep
          // it. Minimizing in between loses it: maximized, minimized, restored ends as
          // kSizeNormal.
          next = (previous == kSizeNormalAfterMax || previous == kSizeMaximized) ? kSizeNormalAfterMax : kSizeNormal;
          break;
        default: break;
      }
      // Stored before the layout and the callbacks, so that SizeState already answers the new
      // state in them.
      m_state = static_cast<uint16_t>((m_state & ~kStateSizeMask) | (next << kStateSizeShift));
      if (m.wParam == SIZE_RESTORED || m.wParam == SIZE_MAXIMIZED) LayoutChildren();
      OnSizeState(next);
      // Lets through restored, minimized and maximized (0 to 2); the notices about other windows
      // being maximized or restored (3 and 4) never reach OnSize.
      if (m.wParam <= SIZE_MAXIMIZED) {
        if ((m_state & kStateSizeArmed) && !(next == kSizeNormal && (m_state & kStateSizeGuard))) {
          // An OnSize that resizes its own window causes a nested WM_SIZE. The guard swallows it
          // when the state is kSizeNormal, which stops endless recursion. Restoring the saved bit
          // keeps a nested call from lifting the outer call's guard.
          const uint16_t guard = m_state & kStateSizeGuard;
          m_state |= kStateSizeGuard;
          OnSize(next);
          m_state = static_cast<uint16_t>((m_state & ~kStateSizeGuard) | guard);
        }
        m_state |= kStateSizeArmed;
      }
      return 0;
    }
    case WM_ENABLE:
      if (m.wParam) OnEnabled();
      else OnDisabled();
      return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION: {
      // Closing only hides the window; the handle lives on because DefaultProc is not reached.
      // Dialogs and caption children are asked and hidden without touching modalEnd, the others go
      // through Dismiss. For WM_QUERYENDSESSION, 0 refuses the end of the session and 1 agrees.
      const int kind = WindowKind();
      if (kind == kKindDialog || kind == kKindCaptionChild) {
        bool cancel = false;
        QueryClose(&cancel);
        if (cancel) return 0;
        Hide();
      } else if (!Dismiss(0)) {
        return 0;
      }
      // Must come after the hiding, or this window would still count as visible.
      if (kind == kKindTopLevel && NoTopLevelWindowVisible()) _ZrExit();
      return 1;
    }
    case WM_QUERYOPEN: {
      bool cancel = false;
      QueryOpen(&cancel);
      return cancel ? 0 : 1;
    }
    case WM_SHOWWINDOW:
      // lParam is 0 when the message comes from a ShowWindow call. Showing or hiding caused by a
      // change in the parent or another window is not reported.
      if (m.lParam == 0) {
        if (m.wParam) OnShow();
        else OnHide();
      }
      return 0;
    case WM_GETMINMAXINFO:
      if (m.lParam) OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(m.lParam));
      return 0;
    case WM_LBUTTONDOWN: OnRawLButtonDown(); return 0;
    case WM_RBUTTONDOWN: OnRawRButtonDown(); return 0;
    case WM_LBUTTONUP: OnRawLButtonUp(); return 0;
    case WM_MOUSEMOVE: OnRawMouseMove(); return 0;
  }
  return DefaultProc(m);
}

// ---- Creation and identity ----

bool ZWin0::Create(const ZRect& rect, ZWin0* parent, int id) {
  if (m_hwnd) return true;
  if (!CanCreate(parent)) return false;
  m_id = static_cast<uint16_t>(id);
  m_parent = parent;
  PreCreate();
  ZRect creation = m_layout;
  // Without this flag the rect argument is ignored and the rectangle from SetLayoutRect is used.
  // With anchors, m_layout keeps rect while the window opens over the parent's client area, or at
  // a small placeholder size.
  if (m_flags & kFlagLayoutFromCreate) {
    m_layout = rect;
    creation = rect;
    if (m_anchors) creation = (parent && parent->m_hwnd) ? parent->GetClientArea() : ZRect{0, 0, 10, 10};
  }
  const int kind = WindowKind();
  // Top-level windows and dialogs get no Windows parent, although m_parent remembers it. A
  // WS_CHILD window needs a parent that is already created, otherwise CreateWindowExW fails.
  HWND windowsParent = nullptr;
  if ((kind == kKindChild || kind == kKindPopup || kind == kKindCaptionPopup || kind == kKindCaptionChild) && parent)
    windowsParent = parent->m_hwnd;
  const WCHAR* className = GetClassName();
  if (!className) className = kDefaultClassName;
  if (!RegisterClass(className)) return false;
  DWORD style = 0, exStyle = 0;
  GetStyle(&style, &exStyle);
  const WCHAR emptyTitle[] = {0};
  // Both edges belong to the rectangle: left 10 and right 109 make a width of 100.
  const int width = std::abs(creation.right - creation.left) + 1;
  const int height = std::abs(creation.bottom - creation.top) + 1;
  HWND hwnd = CreateWindowExW(exStyle, className, emptyTitle, style, creation.left, creation.top, width, height,
                              windowsParent, nullptr, GetAppInstance(), this);
  if (!hwnd) {
    LogError("zwin0", 558, 0x1000);
    return false;
  }
  ++g_windowHandles;
  // Set before the object pointer is stored, since from then on messages reach HandleMessage and
  // may use m_hwnd.
  m_hwnd = hwnd;
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(this));
  // A top-level window created visible heard its first WM_SIZE and WM_MOVE inside
  // CreateWindowExW, before the object was known; one created hidden hears them at its first
  // show. Only those repeat the catch-up below, so only they are swallowed.
  if (kind == kKindTopLevel) {
    if (IsWindowVisible(hwnd)) m_state |= kStateSizeArmed | kStateMoveArmed;
    else m_state &= ~(kStateSizeArmed | kStateMoveArmed);
  }
  if (kind != kKindTopLevel && kind != kKindDialog && parent && parent->m_children &&
      !FindListNode(parent->m_children->children, this))
    parent->m_children->children.Add(this);
  // Made before OnCreate, so that children created there find a list to join.
  if ((m_flags & kFlagOwnChildList) && !m_children) m_children = new ZWinChildren();
  bool cancel = false;
  OnCreateFrame(&cancel);
  OnCreate(&cancel);
  if (cancel) {
    if (kind == kKindTopLevel) ZrExit();
    return false;
  }
  // The messages sent during creation went to the default path, so the first layout and the first
  // move and size reports are made by hand. Children are laid out and told first, so OnSize finds
  // them in place.
  LayoutChildren();
  NotifyChildrenCreated();
  OnMove();
  OnSizeState(kSizeNormal);
  OnSize(kSizeNormal);
  return true;
}

void ZWin0::SetKind(int kind) {
  m_flags = static_cast<uint16_t>((m_flags & ~kFlagKindMask) | (kind & kFlagKindMask));
  if (m_hwnd) {
    DWORD style = 0, exStyle = 0;
    GetStyle(&style, &exStyle);
    // The visibility is carried over from the live window, because the style from GetStyle need
    // not match what is on screen.
    if (IsWindowVisible(m_hwnd)) style |= WS_VISIBLE;
    else style &= ~WS_VISIBLE;
    SetWindowLongA(m_hwnd, GWL_STYLE, static_cast<LONG>(style));
    SetWindowLongA(m_hwnd, GWL_EXSTYLE, static_cast<LONG>(exStyle));
    // Windows caches the frame; a changed style shows only after SWP_FRAMECHANGED.
    SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (kind == kKindChild) {
    m_flags |= kFlagLayoutFromCreate;
  }
  // The flag is only added: a window that later becomes another kind keeps it.
  if (kind == kKindTopLevel || kind == kKindDialog || kind == kKindCaptionChild) m_flags |= kFlagOwnChildList;
  // The first WM_SIZE and WM_MOVE of a top-level window do not reach OnSize and OnMove; a window
  // that exists already has had them, so a later change of kind swallows nothing.
  if (kind == kKindTopLevel && !m_hwnd) m_state &= ~(kStateSizeArmed | kStateMoveArmed);
}

void ZWin0::SetLayoutRect(int left, int top, int right, int bottom) { m_layout = ZRect{left, top, right, bottom}; }

bool ZWin0::SetText(const ZStr& text) {
  if (!m_hwnd) return false;
  ZUnicode wide;
  wide.AssignStr(text);
  return SetWindowTextW(m_hwnd, wide.WideText()) != FALSE;
}

int32_t ZWin0::GetText(ZStr& out) {
  if (!m_hwnd) return 0;
  const int length = GetWindowTextLengthW(m_hwnd);
  // The buffer holds the text and its terminator, rounded up to 32 bytes.
  const size_t bytes = ((static_cast<size_t>(length) + 1) * sizeof(WCHAR) + 31) / 32 * 32;
  // For 20 characters, 21 * 2 = 42 bytes round up to 64, a buffer of 32 characters. An empty text
  // still gets 32 bytes.
  std::vector<WCHAR> buffer(bytes / sizeof(WCHAR), 0);
  const int count = GetWindowTextW(m_hwnd, buffer.data(), static_cast<int>(buffer.size()));
  AssignWideText(buffer.data(), out, GetKeyboardCharset());
  return count;
}

// ---- Close protocol and modal runs ----

void ZWin0::TraceEvent(const char* text) {
  const std::string entry = std::string(text) + "(" + std::to_string(m_id) + ")";
  AppendTrace(entry.c_str());
}

LRESULT ZWin0::Close() {
  if (!m_hwnd) return 0;
  TraceEvent("Close");
  // Sent, not posted: the close protocol has finished when this returns, with 0 for a refusal and
  // 1 for a closed window unless a hook answered instead.
  return SendMessageW(m_hwnd, WM_CLOSE, 0, 0);
}

bool ZWin0::Dismiss(int32_t result) {
  bool cancel = false;
  QueryClose(&cancel);
  // A refusal leaves everything as it was: still shown, no result stored, the modal run going on.
  if (cancel) return false;
  Hide();
  // Answers of the children are ignored, as the window is already hidden. A child must stay listed
  // during its Dismiss, because the next link is read afterwards.
  if (WindowKind() == kKindTopLevel && m_children)
    for (ZListNode* n = m_children->children.first; n; n = n->next) static_cast<ZWin0*>(n->element)->Dismiss(0);
  if (m_children) {
    // Stored before the end flag is raised: after Dismiss(5) the waiting RunModal returns 5.
    m_result = result;
    m_children->modalEnd = true;
  }
  return true;
}

void ZWin0::Hide() {
  // The parent is enabled before this window disappears. Windows cannot activate a disabled
  // window, so in the other order the activation could go to another program.
  if ((m_flags & kFlagReenableParent) && m_parent) m_parent->Enable(true);
  if (m_hwnd) ShowWindow(m_hwnd, SW_HIDE);
}

void ZWin0::Show() {
  if (m_hwnd) ShowWindow(m_hwnd, m_showCommand);
}

void ZWin0::Enable(bool on) {
  if (!m_hwnd) return;
  EnableWindow(m_hwnd, on ? TRUE : FALSE);
  if (m_children)
    for (ZListNode* n = m_children->children.first; n; n = n->next) {
      auto* child = static_cast<ZWin0*>(n->element);
      // Modal children keep their state, so a modal window stays usable while its parent is
      // disabled beneath it.
      if (!(child->m_flags & kFlagModal)) child->Enable(on);
    }
  InvalidateAndUpdate();
}

// ---- Lists ----

void ZWin0::LeaveParentList() {
  if (!m_parent || !m_parent->m_children) return;
  // Only the list entry goes; m_parent stays set, whereas LeaveOwnerList also clears m_owner.
  if (ZListNode* n = FindListNode(m_parent->m_children->children, this)) m_parent->m_children->children.Unlink(n);
}

void ZWin0::LeaveOwnerList() {
  if (m_owner && m_owner->m_children)
    if (ZListNode* n = FindListNode(m_owner->m_children->controls, this)) m_owner->m_children->controls.Unlink(n);
  m_owner = nullptr;
}

bool ZWin0::JoinOwnerList(ZWin0* owner) {
  if (owner == m_owner && owner) return true;
  // The old owner is left before the new one is checked, so a failed join ends with no owner at
  // all.
  LeaveOwnerList();
  if (!owner || !owner->m_children) return false;
  if (!owner->m_children->controls.Add(this)) return false;
  m_owner = owner;
  return true;
}

void ZWin0::AddTabOrder(const ZStr& idText) {
  if (!m_children) return;
  if (!m_children->tabOrder.IsEmpty()) m_children->tabOrder.PutText(",", 1);
  idText.AppendTo(m_children->tabOrder);
}

void ZWin0::SetTabOrder(const ZStr& list) {
  if (!m_children) return;
  list.CopyTo(m_children->tabOrder);
}

ZWin0* ZWin0::GetNotifyTarget() {
  // With this flag an owner is passed over even when the parent is null, and the caller then gets
  // null.
  if (m_focusFlags & kFocusNotifyParent) return m_parent;
  return m_owner ? m_owner : m_parent;
}

void ZWin0::NotifyChildrenCreated() {
  if (!m_children) return;
  for (ZListNode* n = m_children->children.first; n; n = n->next) {
    auto* child = static_cast<ZWin0*>(n->element);
    // Only plain children present at the end of the parent's Create are told; popups and caption
    // kinds are skipped.
    if (child->WindowKind() == kKindChild) child->OnCreated();
  }
}
