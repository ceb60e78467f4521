/*
 * Runs one shared tooltip for the process as a small state machine driven by a tick count. A
 * request passes TakeRequest, which decides by that count whether it is served; SetTarget then
 * stores window and text, and the timer does the rest. OnTimer shows and moves the tip, counts its
 * ticks and hides it on expiry or when the pointer leaves. The globals own both windows, which
 * EnsurePopupHelp makes before a request is looked at, so a null g_help afterwards means that this
 * failed.
 */
#include "toolkit/tooltip.h"

#include <new>

#include "graphics/cleanup_chain.h"
#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "window/window_registry.h"

namespace {

ZPopupHelp* g_help = nullptr;
ZPopupParent* g_parent = nullptr;
bool g_made = false;
ZCleanupLink g_cleanup;

constexpr WCHAR kClassName[] = WTEXT("ZRPopHelp");

// Popups that never take the focus and start hidden.
void PrepareTipWindow(ZWin0* window) {
  window->SetKind(ZWin0::kKindPopup);
  window->m_focusFlags &= static_cast<uint16_t>(~(ZWin0::kFocusAccepts | ZWin0::kFocusOnClick));
  window->m_flags &= static_cast<uint16_t>(~ZWin0::kFlagVisibleAtCreation);
}

void FreeWindows() {
  // The tip was created with the parent window as its parent, so it is deleted first, while that
  // window still exists.
  delete g_help;
  delete g_parent;
  g_help = nullptr;
  g_parent = nullptr;
}

bool SameTarget(const ZPopupHelp* help, const ZWin0* window) {
  // Comparing the handle as well keeps a new window object at a reused address from passing for
  // the old target.
  return help->m_target == window && help->m_targetHandle == window->m_hwnd;
}

// Steps shared by both requests: a tip that shows for the same window with another text is
// re-armed; answers whether the request is served (tick count 1), after arming a held-back tip.
bool TakeRequest(ZPopupHelp* help, ZWin0* window, const ZStr& text, bool* reArmed) {
  *reArmed = false;
  // While a tip is up, a repeated request with the same text changes nothing, and one from another
  // window is refused until the tip is hidden. Only new text for the same window sets the count
  // back to 1 and is served.
  if (help->m_tickCount > 1 && SameTarget(help, window) && !ZStr::Equals(help->m_text, text)) {
    help->m_tickCount = 1;
    *reArmed = true;
  }
  if (help->m_tickCount == 0) {
    help->m_tickCount = 1;
    return false;
  }
  return help->m_tickCount == 1;
}

void SetTarget(ZPopupHelp* help, ZWin0* window, const ZStr& text) {
  help->m_timer.Stop();
  // The old tip is hidden before the text changes, so it is not seen resizing. The timer stays
  // stopped; the caller starts it.
  help->Dismiss(0);
  help->m_target = window;
  help->m_targetHandle = window->m_hwnd;
  help->SetText(text);
  help->m_tickCount = 1;
}

}  // namespace

void ZPopupParent::OnPreCreate() { PrepareTipWindow(this); }

ZPopupHelp::ZPopupHelp() = default;
ZPopupHelp::~ZPopupHelp() { m_timer.Stop(); }

const WCHAR* ZPopupHelp::GetClassName() { return kClassName; }
void ZPopupHelp::OnPreCreate() { PrepareTipWindow(this); }

void ZPopupHelp::OnCreate(bool*) {
  m_cursor = static_cast<HCURSOR>(LoadImageA(nullptr, MAKEINTRESOURCEA(32512), IMAGE_CURSOR, 0, 0,
                                             LR_DEFAULTSIZE | LR_SHARED));
  m_timer.SetUp(this, 0, 400);
  m_flags |= kFlagPopupScreenCoords;
  m_tickCount = 0;
}

void ZPopupHelp::SetText(const ZStr& text) {
  text.CopyTo(m_text);
  if (!m_hwnd) return;
  ZClientDC dc(this);
  ZTextContext context(&dc);
  // This pass serves to measure: the extents are read from the context afterwards, and OnPaint
  // passes true instead. Both edges count, so left 0 and right 59 make 60, and the window becomes
  // 68 wide.
  DrawStyledText(&dc, 0, 0, m_text, &context, false);
  m_textDescent = static_cast<int16_t>(context.m_metrics.descent);
  const int width = context.m_right - context.m_left + 1;
  const int height = context.m_bottom - context.m_top + 1;
  Resize(width + 8, height + 4);
}

void ZPopupHelp::PlaceAt(int x, int y) {
  const ZSize size = GetWindowSize();
  // The size must already be that of the new text. For a bottom right anchor at (200, 100), an 80
  // by 20 tip moves to (120, 80).
  if (m_anchorMode == kTipTopRight || m_anchorMode == kTipBottomRight) x -= size.w;
  if (m_anchorMode == kTipBottomLeft || m_anchorMode == kTipBottomRight) y -= size.h;
  MoveTo(x, y);
  KeepInWorkArea();
  BringToTop();
}

void ZPopupHelp::Hide() {
  // Without a target the tick count is left alone, so an armed tooltip stays armed.
  if (!m_target) return;
  m_timer.Stop();
  Dismiss(0);
  m_target = nullptr;
  m_targetHandle = nullptr;
  m_text.Clear();
  m_tickCount = 0;
}

bool ZPopupHelp::TargetIsGone() const { return !m_targetHandle || !IsWindow(m_targetHandle); }

void ZPopupHelp::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  if (ZBrush* brush = GetUiBrush(25)) dc->SelectObject(brush);
  dc->FillRect(left, top, right, bottom);
  if (ZPen* pen = GetUiPen(60)) dc->SelectObject(pen);
  dc->FrameRect(left, top, right, bottom);
  ::SetTextColor(dc->Hdc(), RGB(0, 0, 0));
  ZTextContext context(dc);
  DrawStyledText(dc, 4, bottom - m_textDescent - 2, m_text, &context, true);
}

void ZPopupHelp::OnTimer(UINT_PTR) {
  if (!m_target) return;
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  // Read through the handle: a destroyed target counts as left.
  RECT r{0, 0, 0, 0};
  const bool inside = !TargetIsGone() && GetWindowRect(m_targetHandle, &r) && cursor.x >= r.left &&
                      cursor.x <= r.right - 1 && cursor.y >= r.top && cursor.y <= r.bottom - 1;
  if (!inside) {
    Hide();
    // Hide sets the count to 0, which would hold back the next request. After the pointer left,
    // the next control should get its tip without that, so the count goes to 1; expiry below keeps
    // the 0.
    m_tickCount = 1;
    return;
  }
  const int c = m_tickCount;
  // From 1, nine ticks raise the count to 10 and the tenth hides the tip: at 400 ms each, it
  // appears after 0.4 seconds and goes after 4.
  if (c >= 10) {
    Hide();
  } else if (c > 0 && m_follow) {
    if (m_fixedPoint) PlaceAt(m_fixedX, m_fixedY);
    else PlaceAt(cursor.x + 2, cursor.y + 20);
    m_tickCount = static_cast<int16_t>(c + 1);
    if (m_hwnd) ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
  } else {
    m_tickCount = static_cast<int16_t>(c + 1);
  }
}

// ---- The process-wide tooltip -----------------------------------------------------------------

bool EnsurePopupHelp() {
  if (g_made) return true;
  g_parent = new (std::nothrow) ZPopupParent();
  g_help = new (std::nothrow) ZPopupHelp();
  const ZRect rect{0, 0, 9, 9};
  bool made = g_parent && g_help;
  if (made) {
    g_parent->SetLayoutRect(rect.left, rect.top, rect.right, rect.bottom);
    made = g_parent->Create(rect, nullptr, 1);
  }
  if (made) {
    AddSystemWindow(g_parent);
    g_help->SetKind(ZWin0::kKindPopup);
    g_help->SetLayoutRect(rect.left, rect.top, rect.right, rect.bottom);
    made = g_help->Create(rect, g_parent, 1);
  }
  if (!made) {
    // Nothing half made stays behind: the next request starts again.
    FreeWindows();
    return true;
  }
  AddSystemWindow(g_help);
  g_cleanup.Install(&ReleasePopupHelp);
  g_made = true;
  return true;
}

void ReleasePopupHelp(ZApp* app) {
  g_cleanup.Run(app, [] { FreeWindows(); });
  g_made = false;
}

ZPopupHelp* GetPopupHelp() { return g_help; }

void ShowPopupHelp(ZWin0* window, const ZStr& text) {
  EnsurePopupHelp();
  ZPopupHelp* help = g_help;
  if (!help || !window || text.CharCount() == 0) return;
  bool reArmed = false;
  if (!TakeRequest(help, window, text, &reArmed)) return;
  help->m_anchorMode = kTipTopLeft;
  SetTarget(help, window, text);
  help->m_follow = 1;
  help->m_fixedPoint = 0;
  help->m_timer.Start();
}

void ShowPopupHelpAt(ZWin0* window, const ZStr& text, int anchor, bool atOnce, int x, int y) {
  EnsurePopupHelp();
  ZPopupHelp* help = g_help;
  if (!help || !window || text.CharCount() == 0) return;
  bool reArmed = false;
  if (!TakeRequest(help, window, text, &reArmed)) return;
  // A changed text of the same window shows at once.
  if (reArmed) atOnce = true;
  help->m_anchorMode = static_cast<int16_t>(anchor);
  SetTarget(help, window, text);
  // The timer also runs for a tip shown at once, because its ticks are what hide it. With m_follow
  // at 0 they count without moving it.
  help->m_timer.Start();
  if (atOnce) {
    help->PlaceAt(x, y);
    help->m_follow = 0;
    if (help->m_hwnd) {
      ShowWindow(help->m_hwnd, SW_SHOWNOACTIVATE);
      UpdateWindow(help->m_hwnd);
    }
  } else {
    help->m_fixedX = x;
    help->m_fixedY = y;
    help->m_fixedPoint = 1;
    help->m_follow = 1;
  }
}

bool HidePopupHelp() {
  EnsurePopupHelp();
  if (g_help && g_help->m_target) {
    g_help->Hide();
    g_help->m_tickCount = 1;
  }
  return true;
}
