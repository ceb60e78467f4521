/*
 * Shows one start-up window per process and paints it whole through a bitmap kept in memory.
 * ShowSplash makes the holder and window on first use, SetSplashProgress stores the percent and
 * repaints at once, and CloseSplash ends both. Redraw and OnPaint lead to the same Paint, which
 * composes in the back buffer that OnCreate makes and then copies it to the target. Until that
 * buffer exists, painting does nothing.
 */
#include "toolkit/splash.h"

#include <algorithm>

#include "foundation/charset.h"
#include "graphics/device_context.h"
#include "graphics/gdi_objects.h"
#include "graphics/memory_dc.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "toolkit/dialog_base.h"
#include "window/window_registry.h"

namespace {

ZForm<ZSplash>* g_splash = nullptr;

// COLORREF keeps blue in the high byte, so 0xFFFAFA is a near-white blue and 0xFF8080 a light
// blue, not a pink.
constexpr COLORREF kBackground = 0xFFFAFA;
constexpr COLORREF kText = 0x3C3C3C;
constexpr COLORREF kBarFilled = 0xFF8080;
constexpr COLORREF kBarEmpty = 0xC0C0C0;
constexpr int kBarTop = 199, kBarBottom = 203, kBarLength = 100;

// A format command run followed by a text.
ZStr Commanded(const char* command, const ZStr& text) {
  ZStr out;
  ZStrView view;
  view.SetCommand(command);
  out.AppendView(view);
  text.AppendTo(out);
  return out;
}

void Line(ZDC* dc, ZTextContext* context, double points, int left, int top, int right, int bottom, const ZStr& text) {
  // The context is shared by all the lines, so the size is set before each draw; otherwise a line
  // would take the size of the one before.
  context->SetPointSize(points);
  DrawStyledTextInRect(dc, context, 0, RECT{left, top, right, bottom}, text);
}

}  // namespace

ZSplash::ZSplash() {
  m_state &= static_cast<uint16_t>(~kStateErase);
  m_flags |= kFlagFollowsPalette;
}

ZSplash::~ZSplash() = default;

void ZSplash::OnPreCreate() {
  SetKind(kKindPopup);
  // Both corners are inclusive: 10 to 409 gives 400 columns and 10 to 239 gives 230 rows. The
  // position is provisional, since OnCreate centres the window.
  SetBounds(false, 10, 10, 409, 239);
}

void ZSplash::OnCreate(bool*) {
  CenterWindowOnOwner(nullptr, this, 0, 0);
  const ZRect inner = GetInnerRect();
  ZClientDC dc(this);
  m_backBuffer.Release();
  m_backBuffer.CreateOnDC(&dc, 24, inner.right - inner.left + 1, inner.bottom - inner.top + 1);
}

void ZSplash::Redraw() {
  if (!m_hwnd) return;
  ZClientDC dc(this);
  if (!dc.Hdc()) return;
  const ZRect inner = GetInnerRect();
  Paint(&dc, 0, 0, inner.right, inner.bottom);
}

void ZSplash::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  Paint(dc, left, top, right, bottom);
}

void ZSplash::Paint(ZDC* target, int l, int t, int r, int b) {
  if (!m_backBuffer.HasPixels()) return;
  {
    ZMemDC mem;
    if (!mem.ConstructCompatible(target)) return;
    mem.KeepBitmap(&m_backBuffer);
    ZDC* dc = &mem;
    // 1. The background, 2. three frames that leave the right and bottom edges stepped.
    ZBrush background(kBackground);
    dc->SelectObject(background);
    dc->FillRect(l, t, r, b);
    const COLORREF frames[] = {0xC0C0C0, 0x808080, 0x404040};
    // The frames share their left and top edges, where the last colour covers the others. On the
    // right and bottom each ends one pixel further in, so 0xC0C0C0, 0x808080 and 0x404040 stay
    // visible from the outside inwards.
    for (int i = 0; i < 3; ++i) {
      ZPen frame(1, frames[i]);
      dc->SelectObject(frame);
      dc->FrameRect(l, t, r - i, b - i);
    }
    // 3. The lines, centred in their bands.
    ZTextContext context(dc);
    ::SetTextColor(dc->Hdc(), kText);
    const int left = l + 5, right = r - 5;
    const ZStr by = ChooseUiText("By", "制作");
    const ZStr loading = ChooseUiText("  Loading...", "  読み込み中...");
    Line(dc, &context, m_line1Size, left, 30, right, 56, m_line1);
    Line(dc, &context, m_line2Size, left, 60, right, 86, Commanded("FC", m_line2));
    Line(dc, &context, m_line3Size, left, 101, right, 127, Commanded("FC", by));
    Line(dc, &context, m_line3Size, left, 127, right, 153, Commanded("FC", m_line3));
    Line(dc, &context, 10.0, left, 173, right, 199, Commanded("b+", loading));
    // 4. The bar: the first `progress` of its hundred pixels filled, the rest grey.
    const int width = right - left + 1;
    const int x0 = left + (width - kBarLength) / 2;
    const int x1 = x0 + kBarLength - 1;
    // With l = 0 and r = 399 the bar runs from 150 to 249. At 30 percent filledEnd is 179 and grey
    // starts at 180; at 0 it is 149, so nothing is filled, and at 100 it is 249, so no grey is
    // drawn.
    const int filledEnd = x0 + std::clamp(m_progress, 0, 100) - 1;
    if (filledEnd >= x0) {
      ZBrush filled(kBarFilled);
      dc->SelectObject(filled);
      dc->FillRect(x0, kBarTop, filledEnd, kBarBottom);
    }
    if (filledEnd < x1) {
      ZBrush empty(kBarEmpty);
      dc->SelectObject(empty);
      dc->FillRect(filledEnd + 1, kBarTop, x1, kBarBottom);
    }
  }
  // 5. The whole buffer 1:1 (once no memory DC holds it).
  m_backBuffer.DrawRegion(target, 0, 0, 0, 0, m_backBuffer.m_width - 1, m_backBuffer.m_height - 1);
}

ZForm<ZSplash>* GetSplashForm() { return g_splash; }

void ShowSplash(const ZStr& caption, const ZStr& line1, const ZStr& line2, const ZStr& line3) {
  if (!g_splash) {
    g_splash = new (std::nothrow) ZForm<ZSplash>();
    if (!g_splash) return;
  }
  if (!g_splash->Window() && !g_splash->Create(nullptr, 0)) return;
  ZSplash* splash = g_splash->Get();
  // The texts go in before Show, so that the first visible paint already has them.
  line1.CopyTo(splash->m_line1);
  line2.CopyTo(splash->m_line2);
  line3.CopyTo(splash->m_line3);
  splash->SetText(caption);
  g_splash->Show();
  // Queued messages are handled here so that the window can paint while the caller is busy
  // starting up. Their handlers run before this returns, and g_splash is not touched afterwards.
  PumpPendingMessages();
}

void SetSplashProgress(int percent) {
  if (!g_splash || !g_splash->Window()) return;
  ZSplash* splash = g_splash->Get();
  splash->m_progress = std::clamp(percent, 0, 100);
  splash->Redraw();
  PumpPendingMessages();
}

void CloseSplash() {
  if (!g_splash) return;
  g_splash->Close();
  delete g_splash;
  g_splash = nullptr;
}
