// Painting: the status line, the rows with the selection, line-end and end-of-text marks, the
// margins, and the horizontal range that follows the widest row. Every pass draws into an
// off-screen bitmap of the client size and copies the painted band to the window.
#include <algorithm>
#include <new>

#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/offscreen.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/text_editor.h"

namespace {

// UI colour slots.
enum : int {
  kSlotText = 84,
  kSlotBackground = 83,
  kSlotInvalid = 12,
  kSlotSelectedText = 87,
  kSlotSelectedBack = 86,
  kSlotStatusText = 82,
  kSlotStatusBack = 81,
  kSlotRule = 62,
  kSlotEndMark = 85,
};

constexpr COLORREF kDisabledText = 0xC0C0C0;
constexpr int kStatusFaceSet = 3;
constexpr int kStatusFontHeight = 12;
constexpr int kMarkBoxWidth = 8;

// COLORREF keeps red in the low byte, so CR is red and LF is blue; CR+LF gets the dark grey of the
// default.
COLORREF LineEndColour(int kind) {
  switch (kind) {
    case kEndCr: return 0x0000FF;
    case kEndLf: return 0xFF0000;
    default: return 0x404040;
  }
}

ZStr& EndMarkText() {
  static ZStr mark("[EOF]");
  return mark;
}

// Null means that there is no label, and StatusLineText then prints the character's number.
const char* CharLabel(const ZCodedChar& c) {
  if (c.code != kCodeControl) return nullptr;
  switch (c.value) {
    case kEditTabMark: return " [:TAB:]";
    case kEditCrMark: return " [:CR:]";
    case kEditLfMark: return " [:LF:]";
    case kEditCrLfMark: return " [:CR+LF:]";
    case kEditEndOfText: return " [:EOF:]";
    default: return nullptr;
  }
}

}  // namespace

void DrawFieldFrame(ZWin* window, ZDC* dc, int left, int top, int right, int bottom, bool enabledLook) {
  window->DrawBorder(dc, left, top, right, bottom);
  if (window->m_borderKind != ZSEdit::kBorderKind) return;
  // A focus frame takes the outer two pixels, so the edit frame moves inside it.
  const int inset = window->m_focusFrame ? 2 : 0;
  DrawEditFrame(dc, left + inset, top + inset, right - inset, bottom - inset, enabledLook);
}

void DrawEditFrame(ZDC* dc, int left, int top, int right, int bottom, bool enabledLook) {
  if (!dc) return;
  dc->SelectObject(GetUiPen(63));
  dc->FrameRect(left, top, right, bottom);
  // Drawn after the full frame, so the left and top edges take the second pen while the right and
  // bottom ones keep the first.
  if (enabledLook) {
    dc->SelectObject(GetUiPen(33));
    dc->DrawVLine(top, bottom, left);
    dc->DrawHLine(left, right, top);
  }
  dc->SelectObject(GetUiPen(64));
  dc->FrameRect(left + 1, top + 1, right - 1, bottom - 1);
}

void ZSEdit::FillRunBackground(ZDC* dc, const ZRect& rect, ZBrush* brush) {
  // ZRect edges are inclusive, so an empty area has right = left - 1 and is skipped here. Callers
  // rely on that and pass such areas without a test of their own.
  if (!dc || !brush || rect.right < rect.left || rect.bottom < rect.top) return;
  if (dc->Gdiplus() || !dc->Hdc()) {
    dc->SelectObject(brush);
    dc->FillRect(rect);
    return;
  }
  // One brush fill: the pixels of ZDC::FillRect without making its edge pen.
  const RECT box{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  ::FillRect(dc->Hdc(), &box, brush->Brush());
}

void ZSEdit::DrawTextRun(ZDC* dc, const ZRect& rect, int x, int baseline, const ZStrRange& text,
                         COLORREF colour, ZBrush* brush, ZTextContext* context) {
  // The background goes down first, as the text is drawn over it.
  if (text.charCount <= 0) return;
  FillRunBackground(dc, rect, brush);
  ::SetTextColor(dc->Hdc(), colour);
  DrawStyledText(dc, x, baseline, text, context, true);
}

// Kept between passes and owned through m_paint. The three contexts draw into the same image but
// are separate, so each keeps its own face and height.
struct ZSEdit::PaintBuffer {
  ZOffscreen image;
  ZTextContext rows{nullptr};
  ZTextContext status{nullptr};
  ZTextContext marks{nullptr};
  int width = 0;
  int height = 0;
};

// Reuses the buffer when it is large enough both ways. A 400 by 300 buffer serves a request for
// 300 by 200, while 300 by 350 replaces it with one of exactly that size. Null means no buffer,
// and Paint then draws nothing.
ZSEdit::PaintBuffer* ZSEdit::EnsurePaintBuffer(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  if (m_paint && m_paint->width >= width && m_paint->height >= height) return m_paint;
  // The old bitmap goes before the new one is made, so the two never exist together. It also
  // leaves m_paint null if a later step fails.
  ReleasePaintBuffer();
  auto* buffer = new (std::nothrow) PaintBuffer();
  if (!buffer) return nullptr;
  ZClientDC client(this);
  if (!buffer->image.Begin(&client, width, height)) {
    delete buffer;
    return nullptr;
  }
  for (ZTextContext* context : {&buffer->rows, &buffer->status, &buffer->marks}) context->m_dc = buffer->image.Dc();
  buffer->width = width;
  buffer->height = height;
  buffer->status.m_faceSetNumber = kStatusFaceSet;
  buffer->status.SetPixelHeight(kStatusFontHeight);
  buffer->marks.m_faceName = ZStr("Courier New");
  m_paint = buffer;
  return buffer;
}

void ZSEdit::ReleasePaintBuffer() {
  delete m_paint;
  // Cleared because EnsurePaintBuffer tests the pointer before reusing it.
  m_paint = nullptr;
}

// The value of first selects the pass: -1 paints just the status line, 0 paints everything, and a
// positive value paints the screen rows first to last, where last = 0 means that one row. The
// status line, if there is one, is redrawn in each case.
void ZSEdit::Paint(ZDC* dc, int left, int top, int right, int bottom, const RECT&, int first, int last) {
  if (!dc || !dc->Hdc()) return;
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  PaintBuffer* buffer = EnsurePaintBuffer(width, height);
  if (!buffer) return;
  // The caret's saved pixels would be stale after the pass: it comes back afterwards.
  const bool blinking = m_caret.IsBlinking();
  if (blinking) m_caret.Hide();
  if (m_multiLine && m_statusLine) {
    PaintStatusLine(*buffer, width);
    // A pass over every row copies the status line with them.
    if (first != 0) buffer->image.Dc()->BlitTo(dc, left, top, 0, 0, width - 1, std::min(height, static_cast<int>(m_topMargin)) - 1, SRCCOPY);
  }
  if (first != -1) {
    if (first > 0 && last == 0) last = first;
    if (first > last) std::swap(first, last);
    PaintTextRows(*buffer, dc, width, height, first, last);
  }
  if (blinking) m_caret.Show();
}

ZStr ZSEdit::StatusLineText() {
  // Both states of a flag have the same number of characters, so the fields after it keep their
  // character positions.
  ZStr text(m_modified ? "* " : "  ");
  text.PutText(m_macroRecording ? "Rec " : "    ", 1);
  int32_t column = 0, line = 0;
  // Line and column are those of the whole line, not of the row, and the total below is likewise
  // m_lineCount and not the number of rows.
  GetCaretPos(&column, &line);
  text.AppendFormatted(MakePrintfIntFormatter("%4d :", column));
  text.AppendFormatted(MakePrintfIntFormatter("%d", line));
  text.AppendFormatted(MakePrintfIntFormatter("/%d ", m_rows.m_lineCount));
  text.AppendFormatted(MakePrintfIntFormatter(" (%d) ", line));
  text.PutText(m_insertMode ? "INS" : "OVR", 1);
  const ZCodedChar c = GetCharAtCaret();
  // Tried in this order: a label for the known control marks, the unpacked code for character sets
  // with flags, and the bare value in hex for the rest.
  if (const char* label = CharLabel(c)) {
    text.PutText(label, 1);
  } else if (GetCharsetFlags(c.code) != 0) {
    text.AppendFormatted(MakePrintfUIntFormatter(" [U+%04X]", UnpackUnit(c.value, c.code)));
  } else {
    text.AppendFormatted(MakePrintfUIntFormatter(" [%X]", c.value));
  }
  text.PutText(" ", 1);
  ZStr name;
  name.SetCharsetName(c.code);
  name.AppendTo(text);
  text.PutText(" [", 1);
  // The low word of a keyboard layout handle is its language identifier; thread 0 means the
  // calling thread.
  GetLanguageName(LOWORD(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0))), name);
  name.AppendTo(text);
  text.PutText("]", 1);
  return text;
}

void ZSEdit::PaintStatusLine(PaintBuffer& buffer, int width) {
  ZDC* target = buffer.image.Dc();
  const ZStr text = StatusLineText();
  // With a top margin of 20 the fill covers y = 0 to 18, the rule is drawn at 19 and the rows
  // begin at 20.
  FillRunBackground(target, ZRect{0, 0, width - 1, m_topMargin - 2}, GetUiBrush(kSlotStatusBack));
  ::SetTextColor(target->Hdc(), GetUiColor(kSlotStatusText));
  DrawStyledText(target, 2, m_topMargin - 2 - m_textOffset, text, &buffer.status, true);
  target->SelectObject(GetUiPen(kSlotRule));
  target->DrawHLine(0, width, m_topMargin - 1);
}

// Measures every row in view but draws only those asked for, then copies the painted band to the
// window. Rows left out are still measured because the range of the horizontal bar follows the
// widest row in view.
void ZSEdit::PaintTextRows(PaintBuffer& buffer, ZDC* dc, int width, int height, int first, int last) {
  ZDC* target = buffer.image.Dc();
  const bool enabled = m_hwnd && IsWindowEnabled(m_hwnd);
  const COLORREF textColour = enabled ? GetUiColor(kSlotText) : kDisabledText;
  ZBrush* background = GetUiBrush(enabled && m_invalid ? kSlotInvalid : kSlotBackground);
  ZBrush* selectedBack = GetUiBrush(kSlotSelectedBack);
  const COLORREF selectedText = GetUiColor(kSlotSelectedText);
  const bool everything = first == 0;

  ZTextContext& context = buffer.rows;
  context.m_faceSetNumber = m_faceSet;
  if (context.m_pixelHeight != m_fontHeight) context.SetPixelHeight(m_fontHeight);
  ZTextContext& marks = buffer.marks;
  if (marks.m_pixelHeight != m_fontHeight) marks.SetPixelHeight(m_fontHeight);

  // With a status line this strip has already been painted by PaintStatusLine, and a fill here
  // would wipe it.
  if (everything && !(m_multiLine && m_statusLine)) {
    FillRunBackground(target, ZRect{0, 0, width - 1, m_topMargin - 1}, background);
  }

  int32_t sc = 0, sr = 0, ec = 0, er = 0;
  const bool selection = GetSelectionRange(&sc, &sr, &ec, &er);
  // One row more than m_visibleRows, because UpdateMetrics does not count a last row showing a
  // third of its height or less, and that strip still has to be drawn.
  const int considered = m_multiLine ? m_visibleRows + 1 : 1;
  const int x0 = m_leftMargin + m_hOffset;
  const int textRight = width - m_rightMargin;
  m_widestRow = 0;
  ZListNode* node = m_multiLine ? NodeAtNumber(m_topRow) : nullptr;
  int paintedTop = -1, paintedBottom = -1;
  for (int s = 1; s <= considered; ++s) {
    const int32_t r = m_topRow + s - 1;
    const ZSEditLineData* row = m_multiLine ? ZSEditRows::RowOf(node) : nullptr;
    if (m_multiLine && !row) break;
    const ZStr& text = row ? row->text : m_texts.caption;
    const int rowTop = m_topMargin + (s - 1) * m_rowHeight;
    const int rowBottom = rowTop + m_rowHeight - 1;
    const int baseline = rowTop + m_rowHeight - m_textOffset - 1 - (m_multiLine ? m_lineGap : 0);
    const int32_t length = text.CharCount();
    // A reference to the shared scratch vector: nothing called while this row is drawn may measure
    // through PrefixWidth or XToColumn.
    std::vector<int32_t>& w = m_widthScratch;
    PrefixWidths(text, length, w);
    const int32_t textWidth = w.back();
    const bool lastRow = m_multiLine && !node->next;
    int32_t rowWidth = textWidth;
    const bool asked = everything || (s >= first && s <= last);
    // The selected columns of this row: [a, b).
    int32_t a = 0, b = 0;
    // For a selection from row 2, column 3 to row 4, column 5, row 2 gets [3, length + 1), row 3
    // the full [1, length + 1) and row 4 [1, 5). With kSelectRows, only the mark on the row
    // decides.
    if (selection) {
      if (row && (row->marks & ZSEditLineData::kInLineSelection)) {
        a = 1, b = length + 1;
      } else if (m_selKind != kSelectRows && r >= sr && r <= er) {
        a = r == sr ? sc : 1;
        b = r == er ? ec : length + 1;
      }
    }
    if (asked) {
      // Columns start at 1 and the widths at index 0, so column c begins at w[c - 1]. The clamp
      // keeps the index inside the vector's length + 1 entries.
      const auto xAt = [&](int32_t column) { return x0 + w[static_cast<size_t>(std::clamp(column, 1, length + 1) - 1)]; };
      auto run = [&](int32_t from, int32_t to, bool selected) {
        if (to <= from) return;
        // The right edge is one pixel before the next column, so neighbouring runs touch without
        // overlapping.
        const ZRect box{xAt(from), rowTop, xAt(to) - 1, rowBottom};
        if (m_maskChars) {
          ZStr stars;
          for (int32_t i = from; i < to; ++i) stars.AppendChar('*', kCodeAnsi);
          DrawTextRun(target, box, box.left, baseline, stars.WholeRange(), selected ? selectedText : textColour,
                      selected ? selectedBack : background, &context);
        } else {
          DrawTextRun(target, box, box.left, baseline, text.Mid(from, to - from), selected ? selectedText : textColour,
                      selected ? selectedBack : background, &context);
        }
      };
      // Up to three runs: before, inside and after the selection. Those without characters return
      // at once.
      if (b > a) {
        run(1, a, false);
        run(a, b, true);
        run(b, length + 1, false);
      } else {
        run(1, length + 1, false);
      }
      // Clears the rest of the row; the line-end and end-of-text marks are drawn on top, so this
      // has to come first.
      FillRunBackground(target, ZRect{x0 + textWidth, rowTop, textRight, rowBottom}, background);
      if (m_lineEndMarks && row && row->HasLineEnd()) {
        const int xEnd = x0 + textWidth + 1;
        // The line end of the last selected row is not shown as selected, which agrees with
        // GetSelectedText: it adds no marker after that row.
        const bool inside = selection && r != er &&
                            ((row->marks & ZSEditLineData::kInLineSelection) || (m_selKind != kSelectRows && r >= sr && r < er));
        FillRunBackground(target, ZRect{xEnd, rowTop, xEnd + kMarkBoxWidth - 1, rowBottom}, inside ? selectedBack : background);
        ZPen pen(1, LineEndColour(row->EndKind()));
        target->SelectObject(pen);
        target->DrawLineEndMark(1, xEnd, baseline);
      }
    }
    if (m_endMark && lastRow) {
      const int xEnd = x0 + textWidth + 1;
      if (asked) {
        target->FillEndMarkBox(background, xEnd, baseline);
        ::SetTextColor(target->Hdc(), GetUiColor(kSlotEndMark));
        DrawStyledText(target, xEnd, baseline, EndMarkText(), &marks, true);
      } else {
        // Not drawn in this pass, but its width is needed for rowWidth below.
        MeasureStyledText(target, EndMarkText(), &marks);
      }
      rowWidth += marks.m_metrics.advance + 1;
    }
    m_widestRow = std::max(m_widestRow, rowWidth);
    if (asked) {
      if (paintedTop < 0) paintedTop = rowTop;
      paintedBottom = rowBottom;
    }
    if (node) node = node->next;
    if (!m_multiLine) break;
  }
  if (everything) {
    // The first y below the rows drawn: with 5 rows of 16 from top row 1 and a margin of 20 it is
    // 100.
    const int below = m_topMargin + (m_multiLine ? std::min<int>(considered, m_rows.Count() - m_topRow + 1) : 1) * m_rowHeight;
    FillRunBackground(target, ZRect{0, below, width - 1, height - 1}, background);
    paintedTop = 0;
    paintedBottom = height - 1;
  }
  // None of the rows asked for exists, so there is nothing to copy, and the bar keeps its range.
  if (paintedTop < 0) return;
  // The margins are filled after the rows because text shifted by a negative m_hOffset, or a long
  // row, has run into them. The rule follows, as it lies on the last pixel column of the left
  // margin.
  FillRunBackground(target, ZRect{width - m_rightMargin, m_topMargin, width - 1, height - 1}, background);
  FillRunBackground(target, ZRect{0, m_topMargin, m_leftMargin - 1, height - 1}, background);
  if (m_multiLine) {
    target->SelectObject(GetUiPen(kSlotRule));
    target->DrawVLine(m_topMargin, height - 1, m_leftMargin - 1);
  }
  if (!everything) paintedTop = std::max(paintedTop, static_cast<int>(m_topMargin));
  // The last row may reach below the client area, so the band is cut at the height.
  target->BlitTo(dc, 0, paintedTop, 0, paintedTop, width - 1, std::min(paintedBottom, height - 1), SRCCOPY);
  // No test for the bar is needed, as SetBarRange ignores a null one.
  SetBarRange(m_horizontalBar, m_widestRow, 0, width - m_rightMargin - m_leftMargin - 15);
}
