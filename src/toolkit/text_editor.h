// ZSEdit, the library's own text editor: the chart comment editor (mode 10), the print
// preview's append-only log (mode 30) and, as ZLEdit, every one-line field (mode 11).
//
//   text_editor_model.cpp     rows, caret, viewport, selection, columns and pixels
//   text_editor_window.cpp    construction, modes, events, notifications, clipboard, frame
//   text_editor_commands.cpp  the key handler, the command dispatcher, movements, selection
//   text_editor_edit.cpp      insertion, line breaking, deletion
//   text_editor_paint.cpp     rows, marks, status line
//   text_editor_undo.cpp      undo and redo steps, key macros
//   text_editor_file.cpp      ZSTR_TEXT save and load (codec in zstr_text.h)
//
// Positions are 1-based: columns count characters (1..length + 1), rows are places in the row
// list, the caret row is top row + screen row - 1. Every operation that changes the view
// returns a redraw mask (kRedraw...); ZSEdit::FinishCommand repaints by it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "graphics/memory_dc.h"
#include "graphics/palette.h"
#include "toolkit/caret.h"
#include "toolkit/edit_keys.h"
#include "toolkit/edit_rows.h"
#include "toolkit/frame.h"
#include "toolkit/undo.h"
#include "window/timer.h"

class ZBrush;
class ZDC;
class ZScrollBar;
class ZTextContext;

// Redraw masks.
enum : uint32_t {
  kRedrawNone = 0,
  kRedrawCaretRow = 0x10,
  kRedrawTwoRows = 0x20,   // the caret row and the one above
  kRedrawSelection = 0x40,
  kRedrawStatus = 0x80,
  kRedrawAll = 0x100,
  // Which single-step scroll happened (no handling needed).
  kRedrawScrolledLeft = 0x301,
  kRedrawScrolledRight = 0x302,
  kRedrawScrolledDown = 0x304,
  kRedrawScrolledUp = 0x308,
};

// Edit modes.
enum : int { kEditModeText = 10, kEditModeField = 11, kEditModeLog = 30 };

// Notification codes of the editor.
enum : int {
  kEditNotifyChanged = 2,
  kEditNotifyEnter = 451,
  kEditNotifyFocusGained = 452,
  kEditNotifyFocusLost = 453,
  kEditNotifyButtonPress = 454,
  kEditNotifySelection = 455,
  kEditNotifySelectionDropped = 456,
  kEditNotifyCopied = 457,
  kEditNotifyMacroStarted = 461,
  kEditNotifyMacroStopped = 462,
};

// Context-menu commands.
enum : int { kEditMenuCut = 22012, kEditMenuCopy = 22013, kEditMenuPaste = 22014, kEditMenuDelete = 22017 };

// Step kinds of the undo history and of key macros.
enum : uint16_t {
  kStepInserted = 1,
  kStepDeleted = 2,
  kStepLineBreak = 3,
  kMacroChar = 29,
  kMacroText = 30,
};

// One editor change, or one key-macro entry.
struct ZSEditStep {
  int32_t column = 0;  // caret column; in a macro command, the extend flag
  int32_t row = 0;
  int32_t value = 0;   // the character of a character step, 0 for a text step
  uint8_t code = kCodeAnsi;
  uint16_t kind = 0;
  ZStr* text = nullptr;  // owned: the text of a text step

  ZSEditStep() = default;
  ~ZSEditStep() { delete text; }
  ZSEditStep(const ZSEditStep&) = delete;
  ZSEditStep& operator=(const ZSEditStep&) = delete;

  // Column, row and kind.
  void Assign(const ZSEditStep& other);
  void SetChar(int32_t v, uint8_t c);
  void SetText(const ZStr* t);
};

class ZVarItem_ZSEdit : public ZVarItem {
 public:
  int32_t GetTypeId() const override;
  ZSEditStep m_step;
};

// The record {character, charset} that FilterChar may change.
struct ZEditInput {
  uint32_t value = 0;
  uint8_t code = kCodeAnsi;
};

// The edit-field frame of the editor, the spin edit and the combo box: outer rectangle with UI
// pen 63, the enabled look's left and top edge with 33, the inner rectangle with 64.
void DrawEditFrame(ZDC* dc, int left, int top, int right, int bottom, bool enabledLook);
// The frame of a field-like window: its border, and with the edit-field border kind (12) the
// edit-field frame inside the focus frame.
void DrawFieldFrame(ZWin* window, ZDC* dc, int left, int top, int right, int bottom, bool enabledLook);

class ZSEdit : public ZFrame {
 public:
  enum : int { kSelectNone = 0, kSelectStream = 1, kSelectRows = 2 };
  enum : int { kActionNone = 0, kActionChanged = 1, kActionEnter = 2 };
  enum : uint8_t { kScrollUp = 1, kScrollDown = 2, kScrollLeft = 4, kScrollRight = 8 };
  static constexpr int kAutoScrollTimer = 2;
  static constexpr int kAutoScrollFastMs = 70;
  static constexpr int kAutoScrollSlowMs = 210;
  static constexpr int kUndoLimit = 1000;
  static constexpr int kMacroLimit = 9000;
  static constexpr int kBorderKind = 12;

  ZSEdit();
  ~ZSEdit() override;

  // ---- Virtual operations it introduces, in slot order ----
  virtual void SetEditMode(int mode);
  virtual bool CreateField(ZWin0* parent, int id, int x, int y, int width);
  virtual void FillRunBackground(ZDC* dc, const ZRect& rect, ZBrush* brush);
  virtual void DrawTextRun(ZDC* dc, const ZRect& rect, int x, int baseline, const ZStrRange& text,
                           COLORREF colour, ZBrush* brush, ZTextContext* context);
  virtual void PreTranslateEditKey(const ZKeyPart& key, bool* handled);
  virtual void OnKeyHook(const ZKeyPart& key);
  virtual void FilterChar(ZEditInput* input, const ZStr* text, bool* reject);
  virtual void OnCharHook(const ZEditInput& input, const ZStr* text);

  // ---- Overrides of the window chain ----
  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void DrawFrame(ZDC* dc, int left, int top, int right, int bottom) override;
  void OnCreate(bool* cancel) override;
  void OnShow() override;
  void OnSize(int sizeState) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseDoubleClick(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnMouseWheel(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnImeEvent(int phase) override;
  void OnChar(ZCodedChar character, ZStr* text, bool* handled) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnInputLanguageChange() override;
  void OnTimer(UINT_PTR id) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  ZStr* GetCaption() override;
  void SetCaption(const ZStr& text) override;
  bool IsInvalid() override;

  // ---- Model (rows, caret, selection) ----
  int32_t GetRowCount() const;
  ZStr GetCurrentText();
  // The rows' texts in order (the one-line content alone): what a printout of the text lists.
  void GetRowTexts(ZList<ZStr>& out) const;
  bool IsEmpty() const;
  void GetCaretPos(int32_t* column, int32_t* line);
  uint32_t SetCaretPos(int32_t column, int32_t row);
  ZCodedChar GetCharAtCaret();
  bool GetSelectionRange(int32_t* startColumn, int32_t* startRow, int32_t* endColumn, int32_t* endRow);
  void GetSelectedText(ZStr& out);
  int32_t ColumnToX(const ZStr& text, int32_t column);
  int32_t XToColumn(const ZStr& text, int32_t x);
  int32_t YToScreenRow(int32_t y) const;
  void MoveCaretToPoint(int32_t x, int32_t y);
  void ClampColumnInRow(const ZStr* text, bool measure);
  void PlaceCaret();
  // The input method's composition window at the caret.
  void PlaceComposition();
  void UpdateMetrics();
  int32_t GetTextAreaWidth(int32_t* left, int32_t* right);
  void SyncVScrollBar();
  // SetRange of a bar, unless it has that range already.
  static void SetBarRange(ZScrollBar* bar, int32_t maximum, int32_t minimum, int32_t page);
  uint32_t ScrollToCaretH();
  void SyncRowIterator(bool force);

  // ---- Window ----
  void FieldRectFor(ZRect* rect, int width, int x, int y);
  uint32_t SetText(const ZStr& text, bool replace);
  void Clear(bool replace);
  uint32_t InsertText(const ZStr& text);
  uint32_t Cut();
  uint32_t Copy();
  uint32_t Paste();
  void SetReadOnly(bool on);
  void HideCaret();
  void BeginCommand();
  void FinishCommand(uint32_t mask, bool scrollHorizontally = true);
  void Refresh(uint32_t mask);
  void PaintRows(int first, int last);
  void ResetView();
  void RunContextMenu(const ZMouseEvent& event);
  void NotifySelection();
  uint32_t ScrollUpOne();
  uint32_t ScrollDownOne();
  uint32_t StepColumnLeft();
  uint32_t StepColumnRight();
  uint32_t SetTopRow(int32_t row);
  // The modified mark ("* "), which the chart commands read and clear.
  bool IsModified() const { return m_modified; }
  void ClearModified();
  bool IsReadOnly() const { return m_readOnly; }

  // ---- Commands ----
  uint32_t HandleKey(const ZKeyPart& key, bool* handled);
  uint32_t RunCommand(int command, bool extend);
  uint32_t MoveLeft();
  uint32_t MoveRight();
  uint32_t MoveHome();
  uint32_t MoveEnd();
  uint32_t MoveUp();
  uint32_t MoveDown();
  uint32_t PageUp();
  uint32_t PageDown();
  uint32_t MoveToTop();
  uint32_t MoveToBottom();
  uint32_t MoveWordLeft();
  uint32_t MoveWordRight();
  uint32_t MoveWordStart();
  uint32_t MoveWordEnd();
  uint32_t MoveLineStart();
  uint32_t MoveLineEnd();
  uint32_t BeginSelection();
  uint32_t ExtendSelection();
  uint32_t ClearSelection();
  uint32_t SelectAll();
  uint32_t SelectWord();
  void MarkLineSelection(bool on);

  // ---- Editing ----
  uint32_t InsertAtCaret(uint32_t value, uint8_t code, const ZStr* text, bool rewrap, bool measure);
  uint32_t InsertChar(uint32_t value, uint8_t code);
  uint32_t InsertCharReplacing(uint32_t value, uint8_t code);
  uint32_t InsertTextAtCaret(const ZStr& text);
  uint32_t BreakLine(bool replaying, uint32_t value, uint8_t code);
  uint32_t AutoIndent();
  uint32_t Delete();
  uint32_t Backspace();
  uint32_t DeleteRange(int32_t startColumn, int32_t startRow, int32_t endColumn, int32_t endRow);
  uint32_t JoinWithNextRow();
  uint32_t DeleteRowText();

  // ---- Painting ----
  // first and last are screen rows: both 0 every row, -1 the status line only.
  void Paint(ZDC* dc, int left, int top, int right, int bottom, const RECT& update, int first, int last);
  // "* " or blanks, "Rec " or blanks, column, line, count, INS or OVR, the character at the
  // caret, its charset and the keyboard's language.
  ZStr StatusLineText();

  // ---- Undo, redo, key macros ----
  void RecordCharStep(uint16_t kind, uint32_t value, uint8_t code);
  void RecordCharStepAt(uint16_t kind, uint32_t value, uint8_t code, int32_t column, int32_t row);
  void RecordTextStep(uint16_t kind, const ZStr& text);
  void RecordTextStepAt(const ZStr& text, uint16_t kind, int32_t column, int32_t row);
  static bool PushStep(ZUndoHistory& list, const ZSEditStep& step);
  void CloseUndoGroup();
  bool CanUndo() const;
  bool CanRedo() const;
  uint32_t Undo();
  uint32_t Redo();
  uint32_t StartMacro();
  uint32_t ToggleMacroRecording();
  uint32_t PlayMacro();
  void RecordMacroCommand(int command, bool extend);
  void RecordMacroChar(uint32_t value, uint8_t code);
  void RecordMacroText(const ZStr& text);
  bool IsRecordingMacro() const { return m_macroRecording; }

  // ---- Files ----
  bool SaveTextFile(const ZStr& path);
  bool LoadTextFile(const ZStr& path, int32_t* lineCount, int language, bool convert);
  void BeginLoad();
  void AppendLoadedRow(ZStr& text, int endKind);
  void EndLoad();

  // ---- Fields ----
  // Model.
  bool m_multiLine = true;
  ZSEditRows m_rows;
  ZListIter m_rowIter;
  int32_t m_iterRow = 0;  // row number the iterator stands on, 0 when unknown
  int32_t m_screenRow = 1;
  int32_t m_topRow = 1;
  int32_t m_column = 1;
  int32_t m_minColumn = 1;
  int32_t m_caretX = 0;
  int32_t m_rememberedX = 0;
  bool m_selActive = false;
  int32_t m_anchorColumn = 0, m_anchorRow = 0, m_endColumn = 0, m_endRow = 0;
  int m_selKind = kSelectNone;
  uint16_t m_rowHeight = 17;
  uint16_t m_textOffset = 3;
  uint16_t m_leftMargin = 2;
  uint16_t m_rightMargin = 2;
  uint16_t m_topMargin = 0;
  uint16_t m_bottomMargin = 2;
  uint16_t m_lineGap = 1;
  uint16_t m_hStep = 10;
  int16_t m_hOffset = 0;
  uint16_t m_visibleRows = 1;
  uint16_t m_fullRows = 1;
  int32_t m_fontHeight = 16;
  int m_faceSet = 2;
  bool m_partialRow = false;
  bool m_caretInView = false;

  // Window.
  uint8_t m_editMode = 0;
  bool m_readOnly = false;
  bool m_editableLook = true;
  bool m_buttonMode = false;
  bool m_modified = false;
  bool m_changed = false;
  bool m_invalid = false;
  bool m_composing = false;
  bool m_insertMode = true;
  bool m_typingReplaces = true;
  bool m_editsRefused = false;
  bool m_statusLine = false;
  bool m_lineEndMarks = false;
  bool m_endMark = false;
  bool m_selectAllOnFocus = false;
  bool m_redrawOn = true;
  bool m_autoIndent = true;
  uint8_t m_frameStyle = 0;
  int m_lastAction = kActionNone;
  int m_defaultEndKind = kEndCrLf;
  ZTimer m_scrollTimer;
  uint8_t m_scrollDirections = 0;
  bool m_dragging = false;
  HCURSOR m_arrowCursor = nullptr;
  HCURSOR m_ibeamCursor = nullptr;
  HANDLE m_mutex = nullptr;
  ZCaret m_caret;
  ZStr m_contextMenu;
  ZUndoHistory m_undo;
  ZUndoHistory m_macro;
  int32_t m_widestRow = 0;

  // Undo and macros.
  bool m_recording = true;
  int32_t m_groupDepth = 0;
  bool m_macroRecording = false;
  bool m_macroPaused = false;
  uint32_t m_lastTyped = 0;
  // Whether the last InsertAtCaret got past the filter.
  bool m_lastInsertAccepted = false;

 protected:
  // Every character measures and paints as '*' (the masked field).
  bool m_maskChars = false;
  // Nothing of the text goes to the undo history, a key macro or the clipboard.
  bool m_private = false;
  // Set while undo and redo replay their steps.
  bool m_replaying = false;

  // The text of the caret row, or the one-line content.
  ZStr& CaretText();
  ZSEditLineData* CaretRow();
  ZSEditLineData* RowAtNumber(int32_t row);
  ZListNode* NodeAtNumber(int32_t row);
  // The row iterator on a node whose row number is known.
  void StandIterator(ZListNode* node, int32_t row);
  int32_t CaretRowNumber() const { return m_topRow + m_screenRow - 1; }
  // The caret text changed (its widths are stale).
  void CaretTextChanged();
  // The caret at (column, row) with the view following: the row comes into view when needed.
  void GoTo(int32_t column, int32_t row);
  bool HasNonEmptySelection();
  // The caret is shown when focused, editable, in view and no composition runs.
  void ShowCaretIfAllowed();
  void Notify(int code);
  // The measuring DC and text context, made on first use.
  ZTextContext* MeasureContext();
  // Width of characters 1..n of a text (the mask applied).
  int32_t PrefixWidth(const ZStr& text, int32_t n);
  // The font changed: measured widths are stale.
  void ForgetWidths();
  // Overwrites and empties the one-line content (masked fields leave nothing behind).
  void WipeCaption();

 private:
  class Replay;
  // The off-screen bitmap of the client size and the text contexts of painting, kept between
  // passes (a context keeps the fonts it made).
  struct PaintBuffer;
  // A line end of inserted text: CR or LF of the default charset or a line-end marker; while
  // undo and redo replay steps, only markers (their texts hold a row's CR as a character).
  bool EndsLine(const ZCodedChar& c) const;
  // The width of a character, kept per editor; a control or mark character after a text
  // character of the font in force.
  int32_t CharWidth(const ZCodedChar& c, const ZCodedChar& fontChar);
  // widths[i]: characters 1..i, for i = 0..n (fewer when the text is shorter).
  void PrefixWidths(const ZStr& text, int32_t n, std::vector<int32_t>& widths);
  void PaintStatusLine(PaintBuffer& buffer, int width);
  void PaintTextRows(PaintBuffer& buffer, ZDC* dc, int width, int height, int first, int last);
  uint32_t InsertPieces(const ZStr& text, ZStr* inserted);
  uint32_t ReplayStep(const ZSEditStep& step, bool forward);
  uint32_t SelectCharacters(int32_t n);
  // The end of every movement: column clamped, selection extended, remembered x.
  uint32_t FinishMove(bool vertical);
  void AutoScrollTo(const ZMouseEvent& event);
  bool CanShowCaret();
  // The paint buffer for a client of that size; null when it cannot be made.
  PaintBuffer* EnsurePaintBuffer(int width, int height);
  void ReleasePaintBuffer();

  ZMemDC* m_measureDC = nullptr;
  ZTextContext* m_measureContext = nullptr;
  std::unordered_map<uint64_t, int32_t> m_charWidths;
  std::vector<int32_t> m_widthScratch;
  PaintBuffer* m_paint = nullptr;
};
