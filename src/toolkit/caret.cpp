/*
 * Show, the timer ticks and Hide form one cycle: Show saves the pixels and inverts them, a tick
 * inverts them again, and Hide stops the timer before restoring them. The flags tie the steps
 * together, as Redraw works only with kDrawn and kSaved both set. Moving and resizing a blinking
 * caret run between Hide and Show, because the restore needs the old rectangle. Attach comes
 * first, since drawing needs an editor.
 */
#include "toolkit/caret.h"

#include <algorithm>

#include "graphics/device_context.h"
#include "graphics/memory_dc.h"

ZCaret::ZCaret() = default;

ZCaret::~ZCaret() {
  m_saveUnder.Release();
  m_blinkTimer.Stop();
}

bool ZCaret::CanDraw() const {
  return m_editor && m_editor->m_hwnd && m_editor->IsVisible() && !(m_caretFlags & kPainting);
}

// A width of 70 is drawn as 50; a negative one becomes 0, which the drawing steps skip.
int ZCaret::DrawWidth() const { return std::clamp(m_width, 0, kMaxSize); }
int ZCaret::DrawHeight() const { return std::clamp(m_height, 0, kMaxSize); }

bool ZCaret::Attach(ZWin* editor) {
  if (!editor || !editor->m_hwnd) return false;
  if (!m_hwnd) {
    SetKind(kKindPopup);
    m_flags &= ~kFlagVisibleAtCreation;  // never shown
    SetLayoutRect(0, 0, 9, 9);
    if (!Create(ZRect{0, 0, 9, 9}, editor, 1)) return false;
  }
  m_editor = editor;
  {
    ZClientDC dc(editor);
    // Attaching again keeps the hidden window but makes the bitmap anew, to match the DC of the
    // new editor.
    m_saveUnder.Release();
    m_saveUnder.CreateCompatible(&dc, kMaxSize, kMaxSize);
  }
  m_blinkTimer.SetUp(this, m_id, kBlinkMs);
  m_caretFlags &= ~(kSaved | kBlinking | kDrawn);
  return true;
}

void ZCaret::MoveTo(int x, int y) {
  if (x == m_x && y == m_y) return;
  const bool blinking = IsBlinking();
  if (blinking) Hide();
  m_x = x;
  m_y = y;
  if (blinking) Show();
}

void ZCaret::SetSize(int width, int height) {
  if (width == m_width && height == m_height) return;
  const bool blinking = IsBlinking();
  if (blinking) Hide();
  m_width = width;
  m_height = height;
  if (blinking) Show();
}

void ZCaret::Show() {
  if (IsBlinking()) return;
  m_caretFlags &= ~kSaved;
  // Has to precede the timer start: without force, SaveUnder refuses while the timer runs.
  SaveUnderNow(false);
  m_blinkTimer.Start();
  m_caretFlags |= kDrawn | kBlinking;
  Redraw();
}

void ZCaret::Hide() {
  if (!IsBlinking()) return;
  m_blinkTimer.Stop();
  Erase();
  m_caretFlags &= ~(kDrawn | kBlinking);
}

void ZCaret::OnTimer(UINT_PTR) {
  // Show could not save if the editor was hidden, for example. The tick tries again, with force
  // because the timer is running.
  if (!(m_caretFlags & kSaved)) SaveUnderNow(true);
  Redraw();
}

void ZCaret::Redraw() {
  if (!CanDraw()) return;
  if ((m_caretFlags & (kDrawn | kSaved)) != (kDrawn | kSaved)) return;
  if (DrawWidth() <= 0 || DrawHeight() <= 0) return;
  m_caretFlags |= kPainting;
  ZClientDC dc(m_editor);
  // Corners are inclusive: x 10 and width 2 invert columns 10 and 11.
  dc.InvertRect(m_x, m_y, m_x + DrawWidth() - 1, m_y + DrawHeight() - 1);
  m_caretFlags &= ~kPainting;
}

void ZCaret::SaveUnder(ZDC* dc, bool force) {
  if (!dc || !dc->m_hdc || !m_saveUnder.Handle()) return;
  if (m_blinkTimer.running && !force) return;
  if (DrawWidth() <= 0 || DrawHeight() <= 0) return;
  ZMemDC mem;
  if (!mem.CreateCompatible(dc)) return;
  mem.SelectObject(m_saveUnder);
  // Without the bitmap selected, the copy would miss the save-under image.
  if (mem.SlotObject(kSlotBitmap) != &m_saveUnder) return;
  if (dc->BlitTo(&mem, 0, 0, m_x, m_y, m_x + DrawWidth() - 1, m_y + DrawHeight() - 1, SRCCOPY))
    m_caretFlags |= kSaved;
}

void ZCaret::SaveUnderNow(bool force) {
  if (!CanDraw()) return;
  ZClientDC dc(m_editor);
  SaveUnder(&dc, force);
}

void ZCaret::RestoreUnder(ZDC* dc) {
  if (!(m_caretFlags & kSaved)) return;
  if (dc && DrawWidth() > 0 && DrawHeight() > 0)
    m_saveUnder.Draw(dc, m_x, m_y, 0, 0, DrawWidth() - 1, DrawHeight() - 1);
  m_caretFlags &= ~kSaved;
}

void ZCaret::Erase() {
  if (!CanDraw()) {
    // The copy is dropped, so that outdated pixels are not put back later.
    m_caretFlags &= ~kSaved;
    return;
  }
  ZClientDC dc(m_editor);
  RestoreUnder(&dc);
}
