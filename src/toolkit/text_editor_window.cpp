// The editor as a window: construction and edit modes, the command bracket and repainting,
// keyboard, focus, input method, mouse and scroll-bar events, the clipboard and the frame.
#include <algorithm>
#include <cstring>

#include "foundation/charset.h"
#include "graphics/text_context.h"
#include "toolkit/menu.h"
#include "toolkit/outside_text.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/text_editor.h"
#include "toolkit/tooltip.h"
#include "window/clipboard.h"
#include "window/commands.h"
#include "window/resource_library.h"

namespace {


const char kContextMenuEnglish[] = "@<`1;Cut`22012;Copy`22013;Paste`22014;Delete`22017;>;";
const char kContextMenuJapanese[] = "@<`1;切り取り`22012;コピー`22013;貼り付け`22014;削除`22017;>;";

bool IsBarMove(uint16_t code) { return code >= 401 && code <= 409; }

}  // namespace

// ---- Construction and modes ---------------------------------------------------------------

ZSEdit::ZSEdit() {
  m_undo.m_limit = ZUndoHistory::kDefaultLimit;
  m_mutex = CreateMutexA(nullptr, FALSE, nullptr);
  // Without the library or its cursor, the system arrow stands in. LR_SHARED leaves the cursor to
  // the system, so the destructor does not destroy it.
  if (HMODULE library = GetResourceLibrary()) {
    m_arrowCursor = static_cast<HCURSOR>(
        LoadImageA(reinterpret_cast<HINSTANCE>(library), "IDC_ARROW_R", IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  }
  if (!m_arrowCursor) m_arrowCursor = LoadCursorW(nullptr, IDC_ARROW);
  m_ibeamCursor = LoadCursorW(nullptr, IDC_IBEAM);
  m_cursor = m_ibeamCursor;
  SetBorder(kBorderKind);
  SetTakesFocus(true);
  // A new editor is a single-line field until another mode is set.
  SetEditMode(kEditModeField);
  m_contextMenu = ChooseUiText(kContextMenuEnglish, kContextMenuJapanese);
  EnsureEditKeyMap();
}

ZSEdit::~ZSEdit() {
  m_undo.Clear();
  m_macro.Clear();
  // Masked text is overwritten in memory before its storage is given up.
  if (m_maskChars) WipeCaption();
  m_scrollTimer.Stop();
  m_caret.Hide();
  if (m_mutex) CloseHandle(m_mutex);
  delete m_measureContext;
  delete m_measureDC;
  ReleasePaintBuffer();
}

// Sets common defaults first, then what differs in the mode. It also empties the text, both the
// rows and the caption way, and clears the modified flags, so the mode has to be chosen before the
// text is set.
void ZSEdit::SetEditMode(int mode) {
  m_editMode = static_cast<uint8_t>(mode);
  m_fontHeight = 14;
  m_faceSet = 3;
  m_statusLine = false;
  m_selectAllOnFocus = false;
  m_modified = false;
  m_changed = false;
  m_typingReplaces = true;
  m_multiLine = true;
  m_lineEndMarks = false;
  m_endMark = false;
  m_editsRefused = false;
  m_recording = true;
  // Field rows are 17 high; in the other modes the gap between lines is added, so a gap of 2 gives
  // 20.
  m_rowHeight = static_cast<uint16_t>(mode == kEditModeField ? 17 : m_lineGap + 18);
  m_textOffset = static_cast<uint16_t>(mode == kEditModeField ? 3 : 4);
  switch (mode) {
    case kEditModeText:
      m_statusLine = true;
      m_lineEndMarks = true;
      m_endMark = true;
      m_frameStyle = 1;
      break;
    case kEditModeField:
      m_multiLine = false;
      m_selectAllOnFocus = true;
      m_frameStyle = 1;
      break;
    case kEditModeLog:
      // This refuses typed characters in OnChar; InsertText does not test the flag and can still
      // append to the log.
      m_editsRefused = true;
      m_typingReplaces = false;
      m_recording = false;
      break;
    default:
      break;
  }
  if (m_multiLine) {
    m_leftMargin = 10;
    m_rows.ResetToOneRow(&m_rowIter);
    m_iterRow = 1;
    // The larger margin leaves room for the status line above the first row.
    m_topMargin = static_cast<uint16_t>(m_statusLine ? 21 : 2);
    m_focusFrame = 0;
  } else {
    m_leftMargin = 2;
    WipeCaption();
    m_topMargin = 2;
    m_focusFrame = 1;
  }
  ForgetWidths();
  PlaceCaret();
  SetBorder(m_borderKind);
}

bool ZSEdit::CreateField(ZWin0* parent, int id, int x, int y, int width) {
  ZRect rect;
  FieldRectFor(&rect, width, x, y);
  return Create(rect, parent, id);
}

// Works out the window rectangle from the text position y, using the metrics SetEditMode has set.
// In field mode, with border insets of 2 and y = 100, top is 100 + 3 - 17 - 2 - 2 = 82 and bottom
// is 100 + 2 + 3 + 1 = 106. Right is an inclusive edge, hence the - 1.
void ZSEdit::FieldRectFor(ZRect* rect, int width, int x, int y) {
  int l, t, r, b;
  GetBorderInsets(m_borderKind, m_focusFrame != 0, &l, &t, &r, &b);
  rect->left = x;
  rect->right = x + width - 1;
  rect->top = y + m_textOffset - m_rowHeight - m_topMargin - t;
  rect->bottom = y + b + m_textOffset + 1;
}

void ZSEdit::OnCreate(bool* cancel) {
  ZFrame::OnCreate(cancel);
  // The timer is only prepared here; AutoScrollTo starts it during a drag.
  m_scrollTimer.SetUp(this, kAutoScrollTimer, kAutoScrollFastMs);
  m_caret.Attach(this);
  ResetView();
}

// Returns caret and scrolling to the start and forgets the undo steps, but leaves the text alone.
// SetText relies on this when it is told not to replace.
void ZSEdit::ResetView() {
  m_hOffset = 0;
  m_column = m_minColumn = 1;
  m_screenRow = m_topRow = 1;
  m_insertMode = true;
  m_modified = m_changed = false;
  m_caret.SetSize(2, m_rowHeight);
  m_caret.MoveTo(m_leftMargin, m_topMargin);
  // Recorded steps name rows and columns of the text they were made in, so they cannot outlive a
  // change of text.
  m_undo.Clear();
  m_undo.m_limit = kUndoLimit;
  if (m_multiLine) {
    // The editor keeps both bars and sets their ranges itself; the status line spans the
    // whole width above the vertical bar.
    m_frameFlags &= static_cast<uint16_t>(~kRefitOnResize);
    m_marginTop = m_statusLine ? m_topMargin : 0;
    int32_t left = 0, right = 0;
    const int32_t width = GetTextAreaWidth(&left, &right);
    // The lower limit of 1 keeps the extent positive while the window has no usable width yet.
    SetExtent(std::max(width, 1), std::max<int32_t>(m_rowHeight, 1), 1.0, 1.0, 3, 0, 0, 0, 0);
    if (m_verticalBar) m_verticalBar->SetRange(0, 0, 1);
    StandIterator(m_rows.first, 1);
    // Numbered on demand: a long text is not walked for it.
    m_rows.RenumberFrom(1);
  }
  PlaceCaret();
}

void ZSEdit::OnSize(int sizeState) {
  ZFrame::OnSize(sizeState);
  UpdateMetrics();
}

void ZSEdit::OnShow() {
  ZFrame::OnShow();
  ShowCaretIfAllowed();
}

// ---- Text ---------------------------------------------------------------------------------

void ZSEdit::WipeCaption() {
  // Zeroes the whole capacity, not just the current length, so that the remains of a longer
  // earlier text go too. A read-only buffer is not written to, only let go by Clear.
  ZStr& s = m_texts.caption;
  if (s.Buffer() && s.Capacity() > 0 && !s.IsReadOnly()) std::memset(s.Buffer(), 0, static_cast<size_t>(s.Capacity()));
  s.Clear();
}

// With replace false the text stays, while view, selection, undo steps and modified flags are
// still reset.
uint32_t ZSEdit::SetText(const ZStr& text, bool replace) {
  m_modified = m_changed = false;
  if (replace) {
    if (m_multiLine) {
      m_rows.ResetToOneRow(&m_rowIter);
      if (ZSEditLineData* row = m_rows.RowAt(1)) row->text = text;
    } else {
      if (m_maskChars) WipeCaption();
      m_texts.caption = text;
    }
  }
  ResetView();
  // Rows count from 1, so 0 matches no row and the iterator's old place is not taken for a current
  // one.
  m_iterRow = 0;
  SyncRowIterator(true);
  HideCaret();
  m_lastAction = kActionNone;
  ClearSelection();
  FinishCommand(kRedrawAll);
  UpdateMetrics();
  return kRedrawAll;
}

// Clear(false) does not empty the editor; it only resets the view, as SetText does.
void ZSEdit::Clear(bool replace) { SetText(ZStr(), replace); }

// Hands out the live text, not a copy. With several rows this is the first row alone. The shared
// fallback is emptied on each use, so nothing a former caller wrote into it shows up.
ZStr* ZSEdit::GetCaption() {
  if (!m_multiLine) return &m_texts.caption;
  if (ZSEditLineData* row = m_rows.RowAt(1)) return &row->text;
  static ZStr none;
  none.Clear();
  return &none;
}

void ZSEdit::SetCaption(const ZStr& text) { SetText(text, true); }

bool ZSEdit::IsInvalid() { return m_invalid; }

void ZSEdit::ClearModified() {
  // m_changed is left alone, so a pending change notice is still sent when the focus goes.
  m_modified = false;
  Refresh(kRedrawStatus);
}

uint32_t ZSEdit::InsertText(const ZStr& text) {
  HideCaret();
  m_lastAction = kActionNone;
  uint32_t mask = kRedrawNone;
  // A log grows at its end, wherever the caret or a selection was.
  if (m_editMode == kEditModeLog) {
    mask |= MoveToBottom();
    mask |= ClearSelection();
  }
  mask |= InsertTextAtCaret(text) | kRedrawCaretRow;
  FinishCommand(mask);
  return mask;
}

// ---- Clipboard ----------------------------------------------------------------------------

uint32_t ZSEdit::Copy() {
  // A private field never gives its text to the clipboard. Copying changes nothing on screen,
  // hence the empty mask here and below.
  if (!m_selActive || m_private) return kRedrawNone;
  ZStr text;
  GetSelectedText(text);
  if (CopyTextToClipboard(this, text)) Notify(kEditNotifyCopied);
  return kRedrawNone;
}

uint32_t ZSEdit::Cut() {
  // An empty selection cuts nothing and changes nothing.
  if (!m_selActive || m_private || !HasNonEmptySelection()) return kRedrawNone;
  // The copy has to come before Delete, which removes the selected text.
  Copy();
  m_modified = m_changed = true;
  const uint32_t mask = Delete();
  // Set after Delete so that FinishCommand sees a change and a field sends its notice.
  m_lastAction = kActionChanged;
  return mask;
}

uint32_t ZSEdit::Paste() {
  ZStr text;
  PasteTextFromClipboard(this, text);
  // Any program can write the private format: its text is shown, never obeyed.
  StripActiveRuns(text);
  if (text.IsEmpty()) return kRedrawNone;
  const bool paused = m_macroPaused;
  // While paused, RecordMacroText drops the inserted text, so clipboard contents do not end up in
  // the macro. The former state is put back in case the macro was paused already.
  m_macroPaused = true;
  const uint32_t mask = InsertTextAtCaret(text);
  m_macroPaused = paused;
  return mask;
}

void ZSEdit::SetReadOnly(bool on) {
  if (on) {
    m_readOnly = true;
    m_editableLook = false;
    // m_editableLook is already false here, so CanShowCaret keeps the caret from coming back.
    HideCaret();
  } else {
    m_editableLook = true;
    m_readOnly = false;
  }
  Refresh(kRedrawAll);
  // The frame is drawn differently when read-only, and Refresh covers just the inside.
  RedrawFrame();
}

void ZSEdit::HideCaret() { m_caret.Hide(); }

// During undo, redo and macros m_redrawOn is false, so the caret stays hidden until drawing is
// back on.
bool ZSEdit::CanShowCaret() {
  return HasFocus() && m_editableLook && !m_buttonMode && m_caretInView && !m_composing && m_redrawOn;
}

void ZSEdit::ShowCaretIfAllowed() {
  if (CanShowCaret()) m_caret.Show();
}

void ZSEdit::Notify(int code) {
  // Before the window exists there is nobody to tell, so text can be set early without notices.
  if (m_hwnd) SendCommandMessage(GetNotifyTarget(), code, this, m_id);
}

// ---- Command bracket and repainting -------------------------------------------------------

void ZSEdit::BeginCommand() {
  // Opens the bracket that FinishCommand closes. The caret is hidden while rows are repainted, and
  // the last action is reset so that the closing notices speak of this command only.
  HideCaret();
  m_lastAction = kActionNone;
}

void ZSEdit::NotifySelection() {
  // Silent during a drag, which would otherwise send a notice for each move; OnMouseUp ends the
  // drag first and then calls this once.
  if (!m_dragging && HasNonEmptySelection()) Notify(kEditNotifySelection);
}

// Closes the bracket. Scrolling comes first because it can add to the mask and moves the place of
// the caret; painting follows. An empty mask skips the painting but still sends notices and shows
// the caret. With drawing off nothing happens, notices included.
void ZSEdit::FinishCommand(uint32_t mask, bool scrollHorizontally) {
  if (!m_redrawOn) return;
  if (mask) {
    SyncVScrollBar();
    if (scrollHorizontally) mask |= ScrollToCaretH();
    PlaceCaret();
    Refresh(mask);
  }
  NotifySelection();
  ShowCaretIfAllowed();
  // A field reports each change at once; a multi-line editor waits until it loses the focus.
  if (!m_multiLine && m_lastAction == kActionChanged) Notify(kEditNotifyChanged);
  if (m_lastAction == kActionEnter) Notify(kEditNotifyEnter);
}

// Takes the first matching case, widest first, and paints only that one.
void ZSEdit::Refresh(uint32_t mask) {
  if (!IsVisible() || !m_redrawOn || mask == 0) return;
  if (mask & kRedrawAll) {
    m_widestRow = 0;
    Redraw();
    return;
  }
  if (mask & kRedrawSelection) {
    // Turns text rows into screen rows and limits them to the visible ones. With row 10 on top, an
    // anchor in row 12 gives 3, while one in row 5 gives -4 and becomes 1.
    const int a = std::clamp(m_anchorRow - m_topRow + 1, 1, static_cast<int>(m_visibleRows));
    const int b = std::clamp(m_endRow - m_topRow + 1, 1, static_cast<int>(m_visibleRows));
    PaintRows(a, b);
  } else if (mask & kRedrawTwoRows) {
    PaintRows(std::max(1, m_screenRow - 1), m_screenRow);
  } else if (mask & kRedrawCaretRow) {
    PaintRows(m_screenRow, m_screenRow);
  } else if (mask & kRedrawStatus) {
    // Row -1 asks for the status line alone, whereas Redraw passes 0 for a full paint.
    PaintRows(-1, -1);
  }
}

void ZSEdit::PaintRows(int first, int last) {
  if (!m_hwnd) return;
  ZClientDC dc(this);
  const ZRect inner = GetInnerRect();
  // ZRect edges are inclusive, but RECT excludes right and bottom, hence the + 1.
  const RECT all{inner.left, inner.top, inner.right + 1, inner.bottom + 1};
  Paint(&dc, inner.left, inner.top, inner.right, inner.bottom, all, first, last);
}

void ZSEdit::Redraw() { PaintRows(0, 0); }

void ZSEdit::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
                     int updateRight, int updateBottom) {
  const RECT update{updateLeft, updateTop, updateRight, updateBottom};
  Paint(dc, left, top, right, bottom, update, 0, 0);
}

void ZSEdit::DrawFrame(ZDC* dc, int left, int top, int right, int bottom) {
  DrawFieldFrame(this, dc, left, top, right, bottom, m_frameStyle == 1 && IsEnabled() && !m_readOnly);
}

// ---- Keyboard, focus, input method --------------------------------------------------------

void ZSEdit::OnKeyDown(const ZKeyPart& key, bool* handled) {
  HidePopupHelp();
  if (m_buttonMode) return;
  BeginCommand();
  const uint32_t mask = HandleKey(key, handled);
  FinishCommand(mask, true);
}

void ZSEdit::OnChar(ZCodedChar character, ZStr* text, bool* handled) {
  HidePopupHelp();
  // Returns without setting handled, so the caller can see that the character was not taken.
  if (m_buttonMode || m_readOnly || m_editsRefused) return;
  // A masked field takes no composition: its text would show in the pre-edit.
  if (character.value == 0 && m_maskChars) return;
  *handled = true;
  BeginCommand();
  // Value 0 means that the input came as a string in text, not as one character.
  const uint32_t mask = character.value != 0 ? InsertAtCaret(character.value, character.code, nullptr, true, true)
                                             : InsertAtCaret(0, kCodeAnsi, text, true, true);
  FinishCommand(mask, true);
}

void ZSEdit::OnFocusGained() {
  ZFrame::OnFocusGained();
  if (m_buttonMode) return;
  ShowCaretIfAllowed();
  if (m_editMode == kEditModeField) {
    if (m_selectAllOnFocus) {
      BeginCommand();
      FinishCommand(SelectAll(), true);
    }
    // A press clears it before the focus comes: a click does not select all, Tab does.
    m_selectAllOnFocus = true;
  }
  // Counts changes from here on, so OnFocusLost reports only what was changed while the editor had
  // the focus.
  m_changed = false;
  Notify(kEditNotifyFocusGained);
}

void ZSEdit::OnFocusLost() {
  ZFrame::OnFocusLost();
  if (m_buttonMode) return;
  // A field drops its selection and goes back to the start of its text, so the beginning shows
  // while it is inactive.
  if (m_editMode == kEditModeField) {
    BeginCommand();
    uint32_t mask = ClearSelection();
    m_column = 1;
    mask |= MoveHome();
    FinishCommand(mask, true);
  }
  HideCaret();
  if (m_changed) Notify(kEditNotifyChanged);
  Notify(kEditNotifyFocusLost);
}

void ZSEdit::OnImeEvent(int phase) {
  if (m_maskChars) return;
  switch (phase) {
    case kImeStarted:
      HideCaret();
      // Keeps ShowCaretIfAllowed from showing the editor's caret during the composition; the end
      // phase must clear it before asking for the caret.
      m_composing = true;
      SetImeCompositionFont(m_fontHeight, GetScriptFaceName(m_faceSet, 32), this);
      PlaceComposition();
      break;
    case kImeEnded:
      m_composing = false;
      ShowCaretIfAllowed();
      break;
    case kImeCursor:
    case kImeNoMoveCaret:
      PlaceComposition();
      break;
    default:
      break;
  }
}

void ZSEdit::OnInputLanguageChange() { Refresh(kRedrawStatus); }

// ---- Mouse --------------------------------------------------------------------------------

void ZSEdit::OnMouseDown(ZMouseEvent event) {
  HidePopupHelp();
  // Must come before Focus, which leads to OnFocusGained, where the flag is read.
  m_selectAllOnFocus = false;
  if (TakesFocus()) Focus();
  if (m_buttonMode) {
    SendCommandMessage(GetNotifyTarget(), kEditNotifyButtonPress, this, m_id);
    return;
  }
  // A read-only editor takes the focus, but gets no caret, selection or menu from the mouse.
  if (m_readOnly) return;
  if (event.EventButton() == ZMouseEvent::kRightButton) {
    RunContextMenu(event);
    return;
  }
  if (event.EventButton() != ZMouseEvent::kLeftButton) return;
  BeginCommand();
  MoveCaretToPoint(event.x, event.y);
  // Moves outside the window are needed for auto-scrolling; OnMouseUp releases the capture.
  CaptureMouse();
  m_dragging = true;
  uint32_t mask = ClearSelection() | kRedrawStatus;
  const bool margin = m_multiLine && event.x < m_leftMargin;
  if (m_multiLine) {
    // A click on the partly shown last row brings it into view.
    if (m_partialRow && m_screenRow == m_visibleRows && m_topRow + m_fullRows <= m_rows.Count()) {
      ++m_topRow;
      --m_screenRow;
      mask |= kRedrawScrolledDown | kRedrawStatus;
    }
    // A press in the left margin selects whole rows. The kind is set after ClearSelection and
    // before the new selection begins, and extending it below selects the row without any drag.
    if (margin) m_selKind = kSelectRows;
  }
  mask |= BeginSelection();
  if (margin) mask |= ExtendSelection() | kRedrawCaretRow;
  FinishCommand(mask, true);
}

// Works out on which sides the pointer has left the inner area and keeps the timer running while
// it is outside. Distance comes from the horizontal side if both apply: 10 below and 40 to the
// right counts as 40, which is above 29 and scrolls fast.
void ZSEdit::AutoScrollTo(const ZMouseEvent& event) {
  const ZRect inner = GetInnerRect();
  m_scrollDirections = 0;
  int distance = 0;
  if (m_multiLine) {
    if (event.y < inner.top) {
      m_scrollDirections |= kScrollUp;
      distance = inner.top - event.y;
    } else if (event.y > inner.bottom) {
      m_scrollDirections |= kScrollDown;
      distance = event.y - inner.bottom;
    }
  }
  if (event.x < inner.left) {
    m_scrollDirections |= kScrollLeft;
    distance = inner.left - event.x;
  } else if (event.x > inner.right) {
    m_scrollDirections |= kScrollRight;
    distance = event.x - inner.right;
  }
  if (!m_scrollDirections) {
    m_scrollTimer.Stop();
    return;
  }
  // Scrolls once right away instead of waiting for the first interval.
  OnTimer(kAutoScrollTimer);
  m_scrollTimer.SetUp(this, kAutoScrollTimer, distance > 29 ? kAutoScrollFastMs : kAutoScrollSlowMs);
  m_scrollTimer.Start();
}

void ZSEdit::OnMouseMove(ZMouseEvent event) {
  if (m_buttonMode || m_readOnly) m_cursor = LoadCursorW(nullptr, IDC_ARROW);
  else m_cursor = m_multiLine && event.x < m_leftMargin ? m_arrowCursor : m_ibeamCursor;
  if (m_buttonMode || m_readOnly || !m_dragging) return;
  // Windows sends no cursor request while the mouse is captured, so the cursor is set by hand
  // during a drag.
  SetCursor(m_cursor);
  BeginCommand();
  MoveCaretToPoint(event.x, event.y);
  FinishCommand(ExtendSelection() | kRedrawCaretRow, true);
  AutoScrollTo(event);
}

void ZSEdit::OnTimer(UINT_PTR id) {
  if (id != static_cast<UINT_PTR>(kAutoScrollTimer)) {
    ZFrame::OnTimer(id);
    return;
  }
  // A tick can still arrive after the button is up; it must not move the caret.
  if (!m_dragging) {
    m_scrollTimer.Stop();
    return;
  }
  BeginCommand();
  uint32_t mask = kRedrawNone;
  if (m_scrollDirections & kScrollUp) mask |= ScrollUpOne();
  if (m_scrollDirections & kScrollDown) mask |= ScrollDownOne();
  if (m_scrollDirections & kScrollLeft) mask |= StepColumnLeft();
  if (m_scrollDirections & kScrollRight) mask |= StepColumnRight();
  // The caret has moved by now, so this carries the selection along to it.
  mask |= ExtendSelection();
  FinishCommand(mask, true);
}

void ZSEdit::OnMouseUp(ZMouseEvent) {
  if (!m_dragging) return;
  m_scrollTimer.Stop();
  // Cleared before NotifySelection, which says nothing during a drag.
  m_dragging = false;
  NotifySelection();
  ReleaseMouse();
}

void ZSEdit::OnMouseDoubleClick(ZMouseEvent event) {
  if (m_buttonMode || m_readOnly || event.EventButton() != ZMouseEvent::kLeftButton) return;
  BeginCommand();
  FinishCommand(SelectWord(), true);
}

// Moves one row per event, whatever the size of the turn, and also works when read-only.
void ZSEdit::OnMouseWheel(ZMouseEvent event) {
  HideCaret();
  m_lastAction = kActionNone;
  uint32_t mask = kRedrawNone;
  if (event.wheel > 0) mask = ScrollUpOne();
  else if (event.wheel < 0) mask = ScrollDownOne();
  FinishCommand(mask, true);
}

uint32_t ZSEdit::ScrollUpOne() {
  if (!m_multiLine || m_topRow <= 1) return kRedrawNone;
  --m_topRow;
  // The caret keeps its screen row and so lands in another text row. Its column is found again
  // from the remembered x, which keeps it upright over shorter rows.
  m_column = XToColumn(CaretText(), m_rememberedX);
  ClampColumnInRow(nullptr, true);
  return kRedrawAll;
}

uint32_t ZSEdit::ScrollDownOne() {
  // The last possible top row fills the window to its end: with 100 rows and 20 visible, scrolling
  // stops at 81.
  if (!m_multiLine || m_topRow >= m_rows.Count() - m_visibleRows + 1) return kRedrawNone;
  ++m_topRow;
  m_column = XToColumn(CaretText(), m_rememberedX);
  ClampColumnInRow(nullptr, true);
  return kRedrawAll;
}

uint32_t ZSEdit::StepColumnLeft() {
  // The column may leave the row for a moment; the clamp brings it back.
  --m_column;
  ClampColumnInRow(nullptr, true);
  return kRedrawCaretRow;
}

uint32_t ZSEdit::StepColumnRight() {
  ++m_column;
  ClampColumnInRow(nullptr, true);
  return kRedrawCaretRow;
}

uint32_t ZSEdit::SetTopRow(int32_t row) {
  if (!m_multiLine) return kRedrawNone;
  const int32_t count = std::max(m_rows.Count(), 1);
  // With fewer rows than fit, the top row can only be 1: 5 rows and 20 visible give -14, raised to
  // 1. A caret on screen row 8 is then moved to 5 below.
  m_topRow = std::clamp(row, 1, std::max(1, count - m_visibleRows + 1));
  // The caret keeps its screen row, within the rows there are.
  m_screenRow = std::clamp(m_screenRow, 1, count - m_topRow + 1);
  m_column = XToColumn(CaretText(), m_rememberedX);
  ClampColumnInRow(nullptr, true);
  return kRedrawAll;
}

// ---- Scroll bars --------------------------------------------------------------------------

void ZSEdit::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  ZFrame::OnCommand(id, code, sender);
  if (!m_multiLine || !IsBarMove(code)) return;
  uint32_t mask = kRedrawNone;
  // The three excluded codes match neither branch for this bar and end in the return below.
  if (id == kHorizontalBarId && m_horizontalBar && code != 405 && code != 406 && code != 407) {
    // The offset is the negated bar position: 40 on the bar gives -40.
    m_hOffset = static_cast<int16_t>(-m_horizontalBar->Position());
    mask = kRedrawAll;
  } else if (id == kVerticalBarId && m_verticalBar) {
    mask = SetTopRow(m_verticalBar->Position());
  } else {
    return;
  }
  BeginCommand();
  // False keeps FinishCommand from scrolling back to the caret, which would undo the move of the
  // bar.
  FinishCommand(mask, false);
  FinishCommand(ClearSelection(), false);
  Focus();
}

// ---- Right-button menu --------------------------------------------------------------------

void ZSEdit::RunContextMenu(const ZMouseEvent& event) {
  ZContextMenu record;
  // Nothing was opened, so there is nothing to close.
  if (!ZContextMenu::Open(this, &record, m_contextMenu, 1, event.x, event.y)) return;
  HideCaret();
  const uint16_t privateFormat = GetStringClipboardFormat();
  // Format 0 means the private format is not available and must not be asked for.
  const bool clipboardText = ClipboardHasFormat(CF_TEXT) || ClipboardHasFormat(CF_UNICODETEXT) ||
                             (privateFormat != 0 && ClipboardHasFormat(privateFormat));
  const bool selection = HasNonEmptySelection();
  const bool edits = !m_editsRefused;
  if (ZMenu* menu = record.menu) {
    const ZStr none;
    // A masked field gives nothing of its text away.
    menu->SetItemState(1, 1, kEditMenuCut, selection && edits && !m_private, none);
    menu->SetItemState(1, 1, kEditMenuCopy, selection && !m_private, none);
    menu->SetItemState(1, 1, kEditMenuPaste, clipboardText && edits, none);
    // Deleting reveals nothing, so unlike cut and copy it stays available in a private field.
    menu->SetItemState(1, 1, kEditMenuDelete, selection && edits, none);
  }
  const int chosen = ZContextMenu::Track(&record);
  // Opened only after the menu is gone, so the last action belongs to the chosen command.
  BeginCommand();
  uint32_t mask = kRedrawNone;
  switch (chosen) {
    case kEditMenuCut: mask = Cut(); break;
    case kEditMenuCopy: mask = Copy(); break;
    case kEditMenuPaste: mask = Paste(); break;
    case kEditMenuDelete: mask = Delete(); break;
    default: break;
  }
  // Runs even when the menu was dismissed, because the caret hidden above has to come back.
  FinishCommand(mask, true);
  ZContextMenu::Close(&record);
}
