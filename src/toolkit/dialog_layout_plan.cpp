/*
 * Reads a layout text statement by statement and works out where each control goes.
 * PlanDialogLayout splits the text at ';' and hands each piece to a Planner, whose cursor carries
 * x, y, the tab column and the open group from one statement to the next, so the order of
 * statements decides every place. A control statement is turned into one item, and LayoutItemRect
 * derives its rectangle from kind, point, width and alignment. Finish comes last, because the body
 * rectangle depends on how far the cursor travelled.
 */
#include "toolkit/dialog_layout_plan.h"

#include <algorithm>
#include <cstring>

#include "toolkit/description_text.h"
#include "toolkit/line_edit.h"
#include "window/widget.h"

namespace {

// The text a header puts before its own: bold, underlined, 14 points.
constexpr char kHeaderCommands[] = "b+u+H014";
constexpr int kHeaderX = 10;
// Places and widths stay within a million pixels either way, so that no sum of them can
// overflow, whatever numbers a text holds.
constexpr int64_t kCoordinateLimit = 1 << 20;

// The 64-bit argument lets callers add or multiply first and clamp afterwards: 2,000,000,000 * 10
// would overflow 32 bits, but here it simply becomes 1,048,576.
int32_t Limited(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

enum class Statement { kEnd, kCursor, kDialog, kControl, kTab, kUnknown };

struct Fields {
  std::vector<ZDescChars> parts;
  // Fields count from 1, so n must not be 0. A field the statement leaves out reads as empty,
  // which spares the callers any length check.
  ZDescChars Get(size_t n) const { return n <= parts.size() && n <= 5 ? parts[n - 1] : ZDescChars{}; }
};

int HexDigit(const ZCodedChar& c) {
  // Only plain characters count; the same value under another code is no digit.
  if (c.code != kCodeAnsi) return -1;
  if (c.value >= '0' && c.value <= '9') return static_cast<int>(c.value - '0');
  if (c.value >= 'a' && c.value <= 'f') return static_cast<int>(c.value - 'a' + 10);
  if (c.value >= 'A' && c.value <= 'F') return static_cast<int>(c.value - 'A' + 10);
  return -1;
}

// RRGGBB of exactly six hexadecimal digits; a decimal id such as "130" is no colour.
bool ParseColour(ZDescChars text, COLORREF* colour) {
  if (text.size() != 6) return false;
  int byte[3];
  // "FF8000" gives the bytes 255, 128 and 0. The colour is written only after all six digits have
  // passed, so a refused text leaves the caller's value alone.
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    byte[i] = high * 16 + low;
  }
  *colour = RGB(byte[0], byte[1], byte[2]);
  return true;
}

// The parts of a comma list, at most five (a sixth part stops the split).
std::vector<ZDescChars> CommaParts(ZDescChars text) {
  std::vector<ZDescChars> parts = SplitDescription(text, ',');
  if (parts.size() > 5) parts.resize(5);
  return parts;
}

// Parts left out read as 0, so a short list is valid: "S,I,5" gives the value 5 with minimum and
// maximum 0.
double PartDouble(const std::vector<ZDescChars>& parts, size_t n) {
  return n < parts.size() ? DescriptionText(parts[n]).ToDouble() : 0.0;
}

int32_t PartNumber(const std::vector<ZDescChars>& parts, size_t n) {
  return n < parts.size() ? DescriptionNumber(parts[n]) : 0;
}

bool PartIs(const std::vector<ZDescChars>& parts, size_t n, const char* text) {
  return n < parts.size() && DescriptionIs(parts[n], text);
}

struct ControlKeyword {
  const char* keyword;
  ZLayoutKind kind;
  int32_t extraWidth;
  bool focusable;
};

// EDIT starts as a line edit here; ReadEdit turns it into a spin edit when its first part is "S".
// The number is added to the field's width, whether given or measured.
const ControlKeyword kControls[] = {
    {"LABEL", ZLayoutKind::kLabel, 20, false},         {"TEXT", ZLayoutKind::kText, 10, false},
    {"HEADER", ZLayoutKind::kHeader, 10, false},       {"BUTTON", ZLayoutKind::kButton, 20, true},
    {"CHECKBOX", ZLayoutKind::kCheckBox, 30, true},    {"RADIOBUTTON", ZLayoutKind::kRadioButton, 30, true},
    {"EDIT", ZLayoutKind::kLineEdit, 10, true},        {"SCBAR", ZLayoutKind::kScrollBar, 20, true},
};

const ControlKeyword* FindControlKeyword(ZDescChars keyword) {
  for (const ControlKeyword& c : kControls)
    if (DescriptionIs(keyword, c.keyword)) return &c;
  return nullptr;
}

// Holds the measure by reference and the plan by pointer, so both must outlive it. Run takes the
// statements in text order, then Finish is called once.
class Planner {
 public:
  Planner(const ZLayoutMeasure& measure, ZLayoutPlan* plan) : m_measure(measure), m_plan(plan) {}

  // One statement; false when it ends the text.
  bool Run(ZDescChars statement) {
    Fields f;
    f.parts = SplitDescription(statement, '`');
    const ZDescChars keyword = f.Get(1);
    // 1. The end, and the cursor statements that take no fields.
    if (keyword.empty()) return false;
    if (DescriptionIs(keyword, "<")) {
      m_cursor.x = 20;
    } else if (DescriptionIs(keyword, "@BODY")) {
      m_cursor.x = 20;
      m_cursor.y = 55;
    } else if (DescriptionIs(keyword, "@BR")) {
      m_cursor.y = Limited(m_cursor.y + 30);
      m_cursor.x = 20;
    } else if (DescriptionIs(keyword, "@BR2")) {
      m_cursor.y = Limited(m_cursor.y + 26);
      m_cursor.x = 20;
    } else {
      RunWithFields(keyword, f);
    }
    // 9. How far right the statements reached.
    m_cursor.widestX = std::max(m_cursor.widestX, m_cursor.x);
    return true;
  }

  void Finish() {
    // The right edge follows the widest x seen after any statement, but the bottom follows the y
    // where the cursor ends. A single TEXT of width 50 from the starting cursor leaves x at 85 and
    // y at 55, giving a body of 9, 36, 86, 63.
    m_plan->body = ZRect{9, 36, m_cursor.widestX + 1, m_cursor.y + 8};
  }

 private:
  void RunWithFields(ZDescChars keyword, const Fields& f) {
    // 2, 3. The statement's values.
    const ZDescChars textField = f.Get(2);
    const ZStr text = DescriptionText(textField);
    const int32_t v = DescriptionNumber(textField);
    const ZDescChars idField = f.Get(3);
    const uint16_t id = static_cast<uint16_t>(DescriptionNumber(idField));
    int32_t width = DescriptionNumber(f.Get(4));
    const bool isLabel = DescriptionIs(keyword, "LABEL");
    // Value 2 is the bit LayoutItemRect tests to put the right edge at the point; a label has it
    // whatever its field 5 says.
    const int32_t alignment = isLabel || DescriptionIs(f.Get(5), "R") ? 2 : 1;

    if (RunDialogStatement(keyword, text, v)) return;
    if (DescriptionIs(keyword, "TAB")) {
      m_cursor.x = m_cursor.tabColumn;
      return;
    }
    if (DescriptionIs(keyword, "COL")) {
      m_cursor.x = m_cursor.tabColumn + 10;
      return;
    }
    if (DescriptionIs(keyword, "@SETTAB")) {
      m_cursor.tabColumn = Limited(v);
      return;
    }
    if (DescriptionIs(keyword, "-")) {
      // A negative V moves back: -3 from x 100 gives 70. The product is formed in 64 bits so that
      // it reaches Limited intact.
      m_cursor.x = Limited(m_cursor.x + static_cast<int64_t>(v) * 10);
      return;
    }
    const ControlKeyword* control = FindControlKeyword(keyword);
    if (!control) return;

    // 4. A header's text carries its format commands.
    ZStr caption;
    // The commands go in before the width is measured, so that the measure sees the caption as the
    // header shows it.
    if (control->kind == ZLayoutKind::kHeader) {
      ZStrView commands;
      commands.SetCommand(kHeaderCommands);
      caption.AppendView(commands);
    }
    text.AppendTo(caption);
    // 5. The measured width.
    if (width < 1) width = m_measure ? m_measure(caption) : 0;
    // Clamped before the kind's extra width is added, which keeps the later sums in range.
    width = Limited(width);
    // 6. Right-aligned controls end at the tab column and do not move the cursor.
    bool advance = true;
    if (alignment == 2) {
      // The tab column is the anchor. With the column at 120, a LABEL of width 60 uses 80 and
      // spans 40 to 120; the cursor then gets only the spacing and stands at 130, the same x that
      // COL gives.
      m_cursor.x = m_cursor.tabColumn;
      advance = false;
    }
    if (control->kind == ZLayoutKind::kHeader) m_cursor.x = kHeaderX;
    // 7. The control.
    ZLayoutItem item;
    item.kind = control->kind;
    item.id = id;
    item.caption = caption;
    item.point = ZPoint{m_cursor.x, m_cursor.y};
    item.width = width + control->extraWidth;
    item.alignment = alignment;
    item.focusable = control->focusable;
    item.group = m_cursor.group;
    // Field 3 is read both ways: the id has already been taken from it, and six hexadecimal digits
    // set the colour as well.
    if (control->kind == ZLayoutKind::kText || control->kind == ZLayoutKind::kHeader)
      item.hasColour = !idField.empty() && ParseColour(idField, &item.colour);
    if (control->kind == ZLayoutKind::kButton) item.alignment = 0;
    if (control->kind == ZLayoutKind::kLineEdit) ReadEdit(textField, &item);
    if (control->kind == ZLayoutKind::kScrollBar) {
      const std::vector<ZDescChars> parts = CommaParts(textField);
      item.barMinimum = PartNumber(parts, 0);
      item.barMaximum = PartNumber(parts, 1);
      item.barPosition = PartNumber(parts, 2);
    }
    // Must follow the steps above, since ReadEdit can change the kind and the filter, and both
    // take part in the rectangle.
    item.rect = LayoutItemRect(item);
    // A label without text makes no item, yet the cursor still moves past the tab column, so the
    // next control lines up with those of labelled rows.
    const bool made = control->kind != ZLayoutKind::kLabel || !text.IsEmpty();
    if (made) m_plan->items.push_back(item);
    // 8. The cursor moves on by the width used and the spacing.
    if (advance) m_cursor.x = Limited(static_cast<int64_t>(m_cursor.x) + item.width);
    // From x 20, a TEXT of width 50 uses 60 and adds 5, so the next control starts at 85.
    const bool textLike = control->kind == ZLayoutKind::kText || control->kind == ZLayoutKind::kHeader;
    m_cursor.x = Limited(m_cursor.x + (textLike ? 5 : 10));
  }

  // True means the keyword was handled here and the caller stops. None of these statements moves
  // the cursor's x or y.
  bool RunDialogStatement(ZDescChars keyword, const ZStr& text, int32_t v) {
    if (DescriptionIs(keyword, "@TITLE")) {
      m_plan->title = text;
    } else if (DescriptionIs(keyword, "@TYPE")) {
      m_plan->type = text;
    } else if (DescriptionIs(keyword, "@TABORDER")) {
      m_plan->tabOrder = text;
    } else if (DescriptionIs(keyword, "@FIRST")) {
      m_plan->firstFocus = static_cast<uint16_t>(v);
    } else if (DescriptionIs(keyword, "{")) {
      // A group still open is simply replaced.
      m_plan->groups.push_back(ZLayoutGroupPlan{static_cast<uint16_t>(v), 0});
      // Kept as a 1-based place and not as a pointer, because the vector may move its entries when
      // another group is added.
      m_cursor.group = static_cast<int32_t>(m_plan->groups.size());
    } else if (DescriptionIs(keyword, "}")) {
      // A "}" without an open group checks nothing, and neither does a V of 0.
      if (m_cursor.group > 0 && v != 0) m_plan->groups[static_cast<size_t>(m_cursor.group - 1)].checkedId = static_cast<uint16_t>(v);
      m_cursor.group = 0;
    } else {
      return false;
    }
    return true;
  }

  // "S,R,5,0,10" gives a spin edit of number kind 4 with value 5 and range 0 to 10. For any other
  // first part only the type is used, as the filter; the numbers are ignored.
  static void ReadEdit(ZDescChars spec, ZLayoutItem* item) {
    const std::vector<ZDescChars> parts = CommaParts(spec);
    const bool real = PartIs(parts, 1, "R");
    if (PartIs(parts, 0, "S")) {
      item->kind = ZLayoutKind::kSpinEdit;
      item->numberKind = real ? 4 : 2;
      item->value = PartDouble(parts, 2);
      item->minimum = PartDouble(parts, 3);
      item->maximum = PartDouble(parts, 4);
    } else {
      item->filter = PartIs(parts, 1, "I") ? ZLEdit::kFilterInteger : real ? ZLEdit::kFilterReal : ZLEdit::kFilterNone;
    }
  }

  const ZLayoutMeasure& m_measure;
  ZLayoutPlan* m_plan;
  ZLayoutCursor m_cursor;
};

}  // namespace

ZRect LayoutItemRect(const ZLayoutItem& item) {
  const int x = item.point.x, y = item.point.y, w = item.width;
  switch (item.kind) {
    case ZLayoutKind::kSpinEdit:
    case ZLayoutKind::kLineEdit: {
      // Both take the rectangle of a one-line field of that width.
      ZLEdit field;
      field.SetEditMode(item.filter);
      ZRect rect;
      field.FieldRectFor(&rect, w, x, y);
      return rect;
    }
    case ZLayoutKind::kScrollBar: return ZRect{x, y - 12, x + w - 1, y + 1};
    default: {
      // ZButton::CreateAt: the baseline point at the left end, the right end with alignment 2.
      const ZWidget defaults;
      // Alignments 0 and 1 both start at the point; only the bit of 2 shifts the rectangle left by
      // the full width.
      const int left = (item.alignment & 2) ? x - w : x;
      return ZRect{left, y - defaults.m_textRise, left + w, y + defaults.m_textDrop};
    }
  }
}

// The plan is emptied before the text is read, so the text must not be one of the plan's own
// strings.
void PlanDialogLayout(const ZStr& text, const ZLayoutMeasure& measure, ZLayoutPlan* plan) {
  *plan = ZLayoutPlan();
  const std::vector<ZCodedChar> chars = DescriptionChars(text);
  Planner planner(measure, plan);
  for (ZDescChars statement : SplitDescription(ZDescChars(chars), ';'))
    if (!planner.Run(statement)) break;
  // Also runs when an empty statement ended the text early, so the body is set in every case.
  planner.Finish();
}
