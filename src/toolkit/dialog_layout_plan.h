// The placement pass of the dialog layout language: a layout text read into the controls it
// asks for, each with its kind, id, caption, place and rectangle, group and extras, plus the
// dialog's title, button set, tab order, first focus and body rectangle. It makes no window:
// the dialog's control factory (dialog_layout.h) creates what the plan says, and tests read the
// geometry straight from the plan.
//
// The language: statements end at ';', fields are separated by '`' (0x60). Field 1 is the
// keyword (case matters), field 2 the text (its decimal value is V), field 3 the control id,
// field 4 the width (below 1: the measured width of field 2), field 5 "R" for alignment 2; later
// fields are ignored. An empty keyword ends the text; an unknown one does nothing.
//
//   cursor   @BODY  x 20, y 55      <  x 20          @BR  y + 30, x 20   @BR2  y + 26, x 20
//            TAB    x = tab column  COL  tab + 10    @SETTAB  tab column = V (moves nothing)
//            -      x + V * 10
//   dialog   @TITLE  @TYPE ("OKCANCEL": OK and Cancel)  @TABORDER (ids)  @FIRST (id)
//            {  opens group V       }  closes it, checking member V silently
//   control  (width used; alignment 2 puts the right edge at the tab column)
//            LABEL W+20 (bold, right edge at the tab column, only with a text)
//            TEXT W+10, HEADER W+10 (at x 10, bold, underlined, larger); field 3 is also a
//            colour RRGGBB when it is six hexadecimal digits
//            BUTTON W+20   CHECKBOX W+30   RADIOBUTTON W+30
//            EDIT W+10: field 2 "kind,type,value,min,max", kind "S" a spin edit (type "R" real,
//            else integer), any other kind a one-line edit (type "I" integer, "R" real filter)
//            SCBAR W+20: field 2 "min,max,position", a horizontal bar from y - 12 to y + 1
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "platform/win32.h"

enum class ZLayoutKind : uint8_t {
  kLabel,
  kText,
  kHeader,
  kButton,
  kCheckBox,
  kRadioButton,
  kSpinEdit,
  kLineEdit,
  kScrollBar,
};

struct ZLayoutItem {
  ZLayoutKind kind = ZLayoutKind::kText;
  uint16_t id = 0;
  ZStr caption;        // as the control shows it (a header's with its format commands)
  ZPoint point;        // the baseline point the control is made at
  int32_t width = 0;   // the width used
  int32_t alignment = 1;
  ZRect rect;          // what the control's window becomes
  int32_t group = 0;   // 1-based place in the plan's groups, 0 none
  bool hasColour = false;
  COLORREF colour = 0;
  bool focusable = false;
  // EDIT: the line edit's filter, the spin edit's number kind and numbers.
  int32_t filter = 0;
  int32_t numberKind = 2;
  double value = 0, minimum = 0, maximum = 0;
  // SCBAR.
  int32_t barMinimum = 0, barMaximum = 0, barPosition = 0;
};

struct ZLayoutGroupPlan {
  uint16_t id = 0;
  uint16_t checkedId = 0;  // the member "}" checks, 0 none
};

struct ZLayoutPlan {
  std::vector<ZLayoutItem> items;
  std::vector<ZLayoutGroupPlan> groups;
  ZRect body;
  ZStr title;
  ZStr tabOrder;
  ZStr type;
  uint16_t firstFocus = 0;
};

// The measured width of a text as the dialog would draw it.
using ZLayoutMeasure = std::function<int32_t(const ZStr& text)>;

// The cursor the statements move.
struct ZLayoutCursor {
  int32_t x = 20;
  int32_t y = 55;
  int32_t tabColumn = 120;
  int32_t widestX = 0;
  int32_t group = 0;  // the open group's place in the plan, 0 none
};

// Reads the whole text into the plan.
void PlanDialogLayout(const ZStr& text, const ZLayoutMeasure& measure, ZLayoutPlan* plan);

// The rectangle a control of the item's kind gets when it is made at its point with its width.
ZRect LayoutItemRect(const ZLayoutItem& item);
