// The editor's model: the rows and the row iterator, the caret, the viewport and the selection,
// and the mapping between columns and pixels.
#include <algorithm>

#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/text_editor.h"
#include "window/window_chain.h"

namespace {

// Codes whose runs do not measure as the sum of their characters: a markup command changes
// the font of what follows, a formula is laid out as a whole.
bool MeasuresAsAWhole(const ZStr& text) {
  // The loop stops two bytes before the end, so p[i + 1] is always inside the text. A null buffer
  // or a text of fewer than three bytes gives false.
  const uint8_t* p = text.Buffer();
  const int32_t n = text.Length();
  for (int32_t i = 0; p && i + 2 < n; ++i)
    if (p[i] == kEscape && (p[i + 1] == kCodeMarkup || p[i + 1] == kCodeFormula)) return true;
  return false;
}

// Control characters and mark glyphs take their size from the font in force before them.
bool TakesFontOfPrevious(uint8_t code) { return code == kCodeControl || code == kCodeMark; }

}  // namespace

// ---- Rows and the row iterator ------------------------------------------------------------

ZStr& ZSEdit::CaretText() {
  // The caller gets the stored string itself, not a copy, so in a single-line field edits through
  // the reference go straight into the caption.
  if (!m_multiLine) return m_texts.caption;
  ZSEditLineData* row = CaretRow();
  if (row) return row->text;
  // Stands in when the list has no row for the caret. It is shared by all calls and cleared each
  // time, so text written through an earlier reference does not show up again.
  static ZStr none;
  none.Clear();
  return none;
}

// Answers from the row iterator, moving it first when its number differs from the caret's. Null
// for a single-line field and for an empty list. Callers such as GetCaretPos rely on the side
// effect: afterwards m_rowIter and m_iterRow stand on the caret's row.
ZSEditLineData* ZSEdit::CaretRow() {
  if (!m_multiLine) return nullptr;
  if (m_iterRow != CaretRowNumber() || !m_rowIter.OnNode()) SyncRowIterator(false);
  return ZSEditRows::RowOf(m_rowIter.OnNode() ? m_rowIter.node : nullptr);
}

// Row numbers start at 1, and a number outside the list gives null. With 100 rows and row 80
// asked, the last row is 20 steps away and the first 79, so the walk starts at the end; an
// iterator standing on row 75 is nearer still and needs 5 steps.
ZListNode* ZSEdit::NodeAtNumber(int32_t row) {
  const int32_t count = m_rows.Count();
  if (row < 1 || row > count) return nullptr;
  // From the nearest of the first row, the last row and the iterator's row.
  ZListNode* node = m_rows.first;
  int32_t at = 1;
  if (count - row < row - 1) {
    node = m_rows.last;
    at = count;
  }
  // This shortcut trusts that m_iterRow is the true number of m_rowIter.node. After rows are
  // inserted or removed above the iterator the pair has to be corrected, or a forced
  // SyncRowIterator done, since a stale number silently yields the wrong row.
  if (m_iterRow > 0 && m_rowIter.OnNode() && std::abs(row - m_iterRow) < std::abs(row - at)) {
    node = m_rowIter.node;
    at = m_iterRow;
  }
  while (node && at < row) {
    node = node->next;
    ++at;
  }
  while (node && at > row) {
    node = node->prev;
    --at;
  }
  return node;
}

ZSEditLineData* ZSEdit::RowAtNumber(int32_t row) { return ZSEditRows::RowOf(NodeAtNumber(row)); }

// Moves the iterator to the caret's row. With force the old position is ignored and the rows are
// counted from the first one, which is what EndLoad needs after the list has been rebuilt.
void ZSEdit::SyncRowIterator(bool force) {
  if (!m_multiLine) return;
  // The inner max keeps the upper bound at 1 for an empty list, because std::clamp requires bounds
  // in order.
  const int32_t row = std::clamp(CaretRowNumber(), 1, std::max(m_rows.Count(), 1));
  ZListNode* node = nullptr;
  if (force || m_iterRow <= 0 || !m_rowIter.OnNode()) {
    node = m_rows.first;
    for (int32_t i = 1; node && i < row; ++i) node = node->next;
  } else {
    node = NodeAtNumber(row);
  }
  StandIterator(node, row);
}

// Puts the iterator on a known node without walking, so every field that First() would otherwise
// settle is set by hand, and the old state bits are cleared. Without a node it falls back to the
// first row; in an empty list m_iterRow becomes 0, which makes the next sync count from the start.
void ZSEdit::StandIterator(ZListNode* node, int32_t row) {
  m_rowIter.list = &m_rows;
  if (!node) {
    m_rowIter.First();
    m_iterRow = m_rowIter.OnNode() ? 1 : 0;
    return;
  }
  m_rowIter.node = node;
  m_rowIter.element = node->element;
  m_rowIter.position = row;
  m_rowIter.flags = static_cast<uint16_t>(m_rowIter.flags & ~ZListIter::kStateMask);
  m_iterRow = row;
}

void ZSEdit::CaretTextChanged() {
  if (ZSEditLineData* row = CaretRow()) row->TextChanged();
}

int32_t ZSEdit::GetRowCount() const { return m_multiLine ? m_rows.Count() : 1; }

ZStr ZSEdit::GetCurrentText() { return CaretText(); }

void ZSEdit::GetRowTexts(ZList<ZStr>& out) const {
  out.Clear();
  if (!m_multiLine) {
    out.AddCopy(m_texts.caption);
    return;
  }
  for (const ZListNode* node = m_rows.first; node; node = node->next) out.AddCopy(ZSEditRows::RowOf(node)->text);
}

// Two rows count as content even when both are empty, because there is a break between them.
bool ZSEdit::IsEmpty() const {
  if (!m_multiLine) return m_texts.caption.IsEmpty();
  if (m_rows.Count() > 1) return false;
  const ZSEditLineData* row = m_rows.RowAt(1);
  return !row || row->text.IsEmpty();
}

// Reports the position in the line, not in the row: a line may be spread over several rows, and
// startColumn is where this row begins in it. With startColumn 41 and m_column 5 the column is 45.
// CaretRow has to come first, as it leaves m_rowIter on the node that LineNumberOf gets.
void ZSEdit::GetCaretPos(int32_t* column, int32_t* line) {
  if (!m_multiLine) {
    if (column) *column = m_column;
    if (line) *line = 1;
    return;
  }
  ZSEditLineData* row = CaretRow();
  if (column) *column = m_column + (row ? row->startColumn : 1) - 1;
  if (line) *line = row ? m_rows.LineNumberOf(m_rowIter.node, m_iterRow) : 0;
}

ZCodedChar ZSEdit::GetCharAtCaret() {
  const ZStr& text = CaretText();
  // Columns start at 1, so CharCount() + 1 is the place after the last character. There the row's
  // line end is reported as a control character, or the end-of-text mark if the row has none.
  if (m_column <= text.CharCount()) return ZStr::CharAt(text, m_column);
  if (!m_multiLine) return ZCodedChar{0, kCodeAnsi};
  const ZSEditLineData* row = CaretRow();
  if (row && row->HasLineEnd()) return ZCodedChar{LineEndMarker(row->EndKind()), kCodeControl};
  return ZCodedChar{kEditEndOfText, kCodeControl};
}

// ---- Measuring ----------------------------------------------------------------------------

ZTextContext* ZSEdit::MeasureContext() {
  // The DC and the context are made at first use and then kept.
  if (!m_measureContext) {
    if (!m_measureDC) m_measureDC = new ZMemDC();
    if (!m_measureDC->Hdc()) m_measureDC->ConstructCompatible(nullptr);
    m_measureContext = new ZTextContext(m_measureDC);
  }
  // Applied on each call, so a changed face set or height reaches the context. Widths already
  // cached are not affected by this; ForgetWidths drops those.
  m_measureContext->m_faceSetNumber = m_faceSet;
  if (m_measureContext->m_pixelHeight != m_fontHeight) m_measureContext->SetPixelHeight(m_fontHeight);
  return m_measureContext;
}

// Has to follow any change of face set or font height, because the cache key in CharWidth holds
// neither.
void ZSEdit::ForgetWidths() {
  m_charWidths.clear();
  m_rows.ClearLaidOut();
}

// Width of one character, cached. The key holds the value in bits 0 to 31, the code from bit 32
// and, for a control or mark, the code of fontChar from bit 40. All font characters of one code
// therefore share an entry. The fontChar passed must not itself be a control or mark; then the
// recursion below ends after one level.
int32_t ZSEdit::CharWidth(const ZCodedChar& c, const ZCodedChar& fontChar) {
  const bool contextual = TakesFontOfPrevious(c.code);
  const uint64_t key = (static_cast<uint64_t>(contextual ? fontChar.code : 0) << 40) |
                       (static_cast<uint64_t>(c.code) << 32) | c.value;
  const auto found = m_charWidths.find(key);
  if (found != m_charWidths.end()) return found->second;
  ZTextContext* context = MeasureContext();
  ZStr one;
  int32_t before = 0;
  if (contextual) {
    // A character of the font in force first: the mark takes that font's size.
    one.PutChar(fontChar.value, fontChar.code, 1);
    // The pair is measured together and the font character's own width taken off: a pair of 17
    // pixels after a character of 9 gives 8.
    before = CharWidth(fontChar, ZCodedChar{});
  }
  one.PutChar(c.value, c.code, 1);
  MeasureStyledText(m_measureDC, one, context);
  const int32_t width = context->m_metrics.advance - before;
  m_charWidths.emplace(key, width);
  return width;
}

// Fills widths so that widths[i] is the width of the first i characters, with widths[0] = 0.
// Characters of 6 and 7 pixels give 0, 6, 13. On the additive path a text shorter than n gives
// fewer entries, and the last one is then the width of the whole text.
void ZSEdit::PrefixWidths(const ZStr& text, int32_t n, std::vector<int32_t>& widths) {
  widths.assign(1, 0);
  if (n <= 0) return;
  widths.reserve(static_cast<size_t>(n) + 1);
  if (m_maskChars) {
    const int32_t star = CharWidth(ZCodedChar{'*', kCodeAnsi}, ZCodedChar{});
    for (int32_t i = 1; i <= n; ++i) widths.push_back(i * star);
    return;
  }
  ZTextContext* context = MeasureContext();
  auto exact = [&](int32_t i) {
    MeasureStyledText(m_measureDC, text.Left(i), context);
    return context->m_metrics.advance;
  };
  // Each prefix is laid out from the start here, so the work grows with the square of the length.
  if (MeasuresAsAWhole(text)) {
    for (int32_t i = 1; i <= n; ++i) widths.push_back(exact(i));
    return;
  }
  // Drawing is additive: each character adds its own width, kept per editor. Controls and
  // marks take their size from the font of the text character before them; before the first
  // one they are measured in place.
  int32_t width = 0;
  int32_t i = 0;
  ZCodedChar font{};
  ForEachUnit(text.Buffer(), text.Length(), [&](uint8_t code, uint32_t value, int32_t, int) {
    if (i >= n) return false;
    ++i;
    const ZCodedChar c{value, code};
    if (!TakesFontOfPrevious(code)) {
      width += CharWidth(c, ZCodedChar{});
      font = c;
    } else if (font.value != 0) {
      width += CharWidth(c, font);
    } else {
      // The measured prefix replaces the running sum, and the characters after it add to that.
      width = exact(i);
    }
    widths.push_back(width);
    return true;
  });
}

// Overwrites m_widthScratch, as XToColumn does. Code holding a reference to that vector, such as
// the row loop of PaintTextRows, must not call either of them, or ColumnToX, while it still needs
// its widths.
int32_t ZSEdit::PrefixWidth(const ZStr& text, int32_t n) {
  if (n <= 0) return 0;
  PrefixWidths(text, n, m_widthScratch);
  return m_widthScratch.back();
}

// The left edge of a column is the width of the characters before it: column 3 lies after two
// characters.
int32_t ZSEdit::ColumnToX(const ZStr& text, int32_t column) {
  if (column < 2) return 0;
  return PrefixWidth(text, column - 1);
}

// The reverse of ColumnToX, for an x relative to the start of the text. With three characters of
// 10 pixels, x = 14 gives column 2, x = 15 is a tie and stays at 2, x = 16 gives 3, and from 30 on
// the result is 4, the place after the last character.
int32_t ZSEdit::XToColumn(const ZStr& text, int32_t x) {
  const int32_t length = text.CharCount();
  if (x < 1 || length == 0) return 1;
  PrefixWidths(text, length, m_widthScratch);
  const std::vector<int32_t>& w = m_widthScratch;
  if (w.back() <= x) return static_cast<int32_t>(w.size());  // narrower: after the last one
  // The first i whose width of 1..i exceeds x; the nearer boundary wins, a tie goes left.
  const auto first = std::upper_bound(w.begin() + 1, w.end(), x);
  const auto i = static_cast<int32_t>(first - w.begin());
  return *first - x < x - w[static_cast<size_t>(i - 1)] ? i + 1 : i;
}

// ---- Caret, metrics, viewport -------------------------------------------------------------

void ZSEdit::ClampColumnInRow(const ZStr* text, bool measure) {
  const ZStr& t = text ? *text : CaretText();
  // A row of 5 characters allows columns up to 6. The inner max matters when the text ends before
  // m_minColumn: the bounds would be in the wrong order for std::clamp.
  m_column = std::clamp(m_column, m_minColumn, std::max(t.CharCount() + 1, m_minColumn));
  if (measure) m_caretX = ColumnToX(t, m_column);
}

// The right edge is inclusive: a left margin of 4 and a width of 200 give 203. Without a window
// the client rectangle stays zero and the width can be negative, so callers have to allow for
// that.
int32_t ZSEdit::GetTextAreaWidth(int32_t* left, int32_t* right) {
  RECT client{0, 0, 0, 0};
  if (m_hwnd) GetClientRect(m_hwnd, &client);
  int32_t width = client.right - client.left - m_insetLeft - m_insetRight - m_rightMargin - m_leftMargin;
  if (m_verticalBar && (m_frameFlags & kVerticalShown)) width -= 15;
  if (left) *left = m_leftMargin;
  if (right) *right = m_leftMargin + width - 1;
  return width;
}

void ZSEdit::UpdateMetrics() {
  m_hStep = static_cast<uint16_t>(std::max(1, GetTextAreaWidth(nullptr, nullptr) / 4));
  if (!m_multiLine) return;
  RECT client{0, 0, 0, 0};
  if (m_hwnd) GetClientRect(m_hwnd, &client);
  int32_t height = client.bottom - client.top - m_insetTop - m_insetBottom - m_topMargin - m_bottomMargin;
  if (m_horizontalBar && (m_frameFlags & kHorizontalShown)) height -= 15;
  // At least one full row is assumed however low the window is. For a height of 104 and rows of
  // 16, full is 6 and rest 8; 8 is more than a third of a row, so a partial row is shown and 7
  // rows are visible. With a height of 100 the rest of 4 is not counted.
  const int32_t full = std::max(1, height / m_rowHeight);
  const int32_t rest = height - full * m_rowHeight;
  m_fullRows = static_cast<uint16_t>(full);
  m_partialRow = height > 0 && rest > m_rowHeight / 3;
  m_visibleRows = static_cast<uint16_t>(full + (m_partialRow ? 1 : 0));
  if (m_fullRows >= m_rows.Count() && m_topRow != 1) {
    // The caret's row number is read before the view moves to the top; with m_topRow at 1 the
    // screen row and the row number are the same.
    m_screenRow = CaretRowNumber();
    m_topRow = 1;
  }
  SyncVScrollBar();
  if (m_horizontalBar) {
    m_horizontalBar->m_pageStep = m_hStep;
    // For a step below 5 the division gives 0 and the bar keeps its old line step.
    if (m_hStep / 5 > 0) m_horizontalBar->m_lineStep = m_hStep / 5;
  }
}

void ZSEdit::PlaceCaret() {
  const ZStr& text = CaretText();
  const int32_t before = ColumnToX(text, m_column);
  // m_hOffset is zero or negative, so adding it shifts the text to the left.
  const int32_t x = m_leftMargin + m_hOffset + before;
  const int32_t y = m_rowHeight * (m_screenRow - 1) + m_topMargin;
  int32_t width = 2;
  if (!m_insertMode) {
    // The width of the character under the caret.
    const int32_t under = ColumnToX(text, m_column + 1) - before;
    width = m_column <= text.CharCount() && under > 0 ? under : 2;
  }
  m_caret.SetSize(width, m_caret.m_height > 0 ? m_caret.m_height : m_rowHeight);
  m_caret.MoveTo(x, y);
  const int32_t area = GetTextAreaWidth(nullptr, nullptr);
  m_caretInView = !(x < m_leftMargin || x > m_leftMargin + area);
  if (!m_caretInView) m_caret.Hide();
  PlaceComposition();
}

void ZSEdit::PlaceComposition() {
  // The input method takes client coordinates: the border insets come first.
  if (m_hwnd && !m_maskChars)
    SetImeCompositionPos(this, m_insetLeft + m_caret.m_x + 2, m_insetTop + m_caret.m_y + m_lineGap + 2);
}

// With a top margin of 20 and rows of 16, y = 60 is screen row 3. Points above the first row give
// 1 and points below the last row give the last one; the final max covers an empty list.
int32_t ZSEdit::YToScreenRow(int32_t y) const {
  if (!m_multiLine) return 1;
  int32_t row = (y - m_topMargin) / static_cast<int32_t>(m_rowHeight) + 1;
  if (y < m_topMargin) row = 1;
  row = std::min(row, static_cast<int32_t>(m_visibleRows));
  row = std::min(row, m_rows.Count() - m_topRow + 1);
  return std::max(row, 1);
}

void ZSEdit::MoveCaretToPoint(int32_t x, int32_t y) {
  // The screen row has to be set before the sync, because CaretText below must return the row
  // under the point, not the one the caret left.
  m_screenRow = YToScreenRow(y);
  SyncRowIterator(false);
  const ZStr& text = CaretText();
  m_column = XToColumn(text, x - m_leftMargin - m_hOffset);
  ClampColumnInRow(&text, true);
  m_rememberedX = m_caretX;
  PlaceCaret();
}

// Shifts the text in whole steps of m_hStep until the caret fits, and returns how much has to be
// repainted. With a limit of 200, a step of 50, offset 0 and d = 232, one step gives -50 and 182
// fits. A shift of exactly one step is reported as a scroll, any other as a full repaint.
uint32_t ZSEdit::ScrollToCaretH() {
  const int16_t before = m_hOffset;
  if (m_column <= 1) {
    m_hOffset = 0;
  } else {
    const ZStr& text = CaretText();
    // Up to and including the character before the caret, and the caret's cell.
    const int32_t d = ColumnToX(text, m_column) + 2;
    RECT client{0, 0, 0, 0};
    if (m_hwnd) GetClientRect(m_hwnd, &client);
    const int32_t window = client.right - client.left;
    int32_t limit = window + 1 - m_rightMargin - m_leftMargin - (m_multiLine ? 8 : 0);
    limit -= (m_verticalBar && (m_frameFlags & kVerticalShown)) ? 16 : 1;
    // A step of 0 would keep the loops below from ending.
    const int32_t step = std::max<int32_t>(m_hStep, 1);
    int32_t offset = m_hOffset;
    while (d + offset > limit) offset -= step;
    while (d + offset < 0) offset += step;
    if (offset > 0) offset = 0;
    m_hOffset = static_cast<int16_t>(offset);
  }
  if (m_horizontalBar) m_horizontalBar->SetPosition(-m_hOffset, false);
  if (m_hOffset == before) return kRedrawNone;
  if (m_hOffset == before - static_cast<int32_t>(m_hStep)) return kRedrawScrolledRight;
  if (m_hOffset == before + static_cast<int32_t>(m_hStep)) return kRedrawScrolledLeft;
  return kRedrawAll;
}

void ZSEdit::SetBarRange(ZScrollBar* bar, int32_t maximum, int32_t minimum, int32_t page) {
  if (!bar) return;
  // A bar set again to the range it has would only repaint itself.
  const int64_t span = static_cast<int64_t>(std::max(maximum, minimum)) - std::min(maximum, minimum) + 1;
  // The page is compared after capping it to the span: 3 rows and a page of 10 compare as 3. The
  // span is computed in 64 bits because the difference of two 32-bit limits may not fit in 32.
  if (bar->m_maximumPassed == maximum && bar->m_minimumPassed == minimum && bar->m_page == std::min<int64_t>(page, span))
    return;
  bar->SetRange(maximum, minimum, page);
}

void ZSEdit::SyncVScrollBar() {
  if (!m_verticalBar) return;
  SetBarRange(m_verticalBar, m_multiLine ? std::max(m_rows.Count(), 1) : 1, 1, m_visibleRows);
  m_verticalBar->SetPosition(m_topRow, false);
}

// A target outside the visible rows is brought near the middle: with 20 visible rows, row 50 gives
// top row 41 and screen row 10. In a multi-line editor a column or row below 1 leaves the caret
// where it is.
uint32_t ZSEdit::SetCaretPos(int32_t column, int32_t row) {
  if (m_multiLine) {
    if (column > 0 && row > 0) {
      row = std::min(row, std::max(m_rows.Count(), 1));
      if (m_fullRows >= m_rows.Count()) {
        m_topRow = 1;
      } else if (row < m_topRow || row > m_topRow + m_visibleRows - 1) {
        m_topRow = std::max(1, row - m_visibleRows / 2 + 1);
      }
      m_screenRow = row - m_topRow + 1;
      SyncRowIterator(false);
      m_column = column;
      ClampColumnInRow(nullptr, true);
    }
  } else {
    m_column = column;
    ClampColumnInRow(nullptr, true);
  }
  m_rememberedX = m_caretX;
  PlaceCaret();
  return kRedrawAll;
}

// Scrolls only as far as needed, unlike SetCaretPos, and counts full rows only: from top row 1
// with 20 full rows, row 25 gives top row 6. The column is stored as given; nothing is clamped,
// measured or placed here.
void ZSEdit::GoTo(int32_t column, int32_t row) {
  if (!m_multiLine) {
    m_column = column;
    return;
  }
  row = std::clamp(row, 1, std::max(m_rows.Count(), 1));
  if (row < m_topRow) {
    m_topRow = row;
  } else if (row > m_topRow + m_fullRows - 1) {
    m_topRow = std::max(1, row - m_fullRows + 1);
  }
  m_screenRow = row - m_topRow + 1;
  SyncRowIterator(false);
  m_column = column;
}

// ---- Selection ----------------------------------------------------------------------------

bool ZSEdit::GetSelectionRange(int32_t* startColumn, int32_t* startRow, int32_t* endColumn, int32_t* endRow) {
  // Works on copies, so the anchor stays where the selection began. The results are in text order
  // with the end column exclusive: an anchor at row 5, column 3 and an end at row 2, column 7 give
  // 2/7 to 5/3. The outputs are filled even when the result is false.
  int32_t sc = m_anchorColumn, sr = m_anchorRow, ec = m_endColumn, er = m_endRow;
  if (m_selKind == kSelectRows) {
    if (sr > er) std::swap(sr, er);
    sc = 1;
    const ZSEditLineData* end = m_multiLine ? RowAtNumber(er) : nullptr;
    ec = (end ? end->text.CharCount() : m_texts.caption.CharCount()) + 1;
  } else if (sr > er || (sr == er && sc > ec)) {
    std::swap(sr, er);
    std::swap(sc, ec);
  }
  if (startColumn) *startColumn = sc;
  if (startRow) *startRow = sr;
  if (endColumn) *endColumn = ec;
  if (endRow) *endRow = er;
  return m_selActive && (sr != er || sc != ec);
}

bool ZSEdit::HasNonEmptySelection() { return GetSelectionRange(nullptr, nullptr, nullptr, nullptr); }

void ZSEdit::GetSelectedText(ZStr& out) {
  out.Clear();
  int32_t sc, sr, ec, er;
  if (!GetSelectionRange(&sc, &sr, &ec, &er)) return;
  if (!m_multiLine) {
    out.SetRange(m_texts.caption.Mid(sc, ec - sc), 0);
    return;
  }
  ZListNode* node = NodeAtNumber(sr);
  // Room first: the rows' bytes and a little per row.
  int32_t need = 0;
  int32_t rows = 0;
  // The 8 bytes per row leave room for a line-end marker.
  for (ZListNode* n = node; n && rows <= er - sr; n = n->next, ++rows) need += ZSEditRows::RowOf(n)->text.Length() + 8;
  if (need == 0) need = 200 * (er - sr + 1);
  // Rounded up to a multiple of 32: 70 becomes 96.
  out.Reserve((need + 31) / 32 * 32, false);
  for (int32_t r = sr; node && r <= er; ++r, node = node->next) {
    const ZSEditLineData* row = ZSEditRows::RowOf(node);
    if (r == sr && r == er) {
      out.AppendView(row->text.Mid(sc, ec - sc).ToView());
    } else if (r == sr) {
      out.AppendView(row->text.MidFrom(sc).ToView());
    } else if (r == er) {
      out.AppendView(row->text.Left(ec - 1).ToView());
    } else {
      out.AppendView(row->text.GetView());
    }
    // A row without a line end of its own runs straight into the next, so a line spread over
    // several rows is copied in one piece. The last row gets no marker, as the selection ends
    // inside it.
    if (r != er && row->HasLineEnd()) out.AppendChar(LineEndMarker(row->EndKind()), kCodeControl);
  }
}
