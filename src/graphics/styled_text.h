// Styled text: one renderer for mixed-charset strings with inline format commands (0xFF runs),
// formulas (0xFE), mark glyphs (0xFD) and visible control characters (0xFC). Every label, menu
// item, list row and caption is drawn here.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "graphics/text_context.h"
#include "platform/win32.h"

class ZBrush;
class ZDC;

// Run codes of the special runs.
enum : uint8_t {
  kCodeFormula = 0xFE,
  kShiftIn = 0x0F,   // opens a formula or an argument
  kShiftOut = 0x0E,  // closes it
};

// The sixteen colours of the two-digit colour argument.
COLORREF GetMarkupColour(int index);
// "#RRGGBB" / "@RRGGBB" (7 characters) or a two-digit index; returns the characters consumed,
// 0 when no colour was read (then *colour is untouched).
int ParseMarkupColour(const uint8_t* p, int available, COLORREF* colour);
// Three digit characters (0-9, A-F, a-f as 10-15, anything else 0; missing ones 0).
int ParseMarkupNumber(const uint8_t* p, int available);
// "<name>" / "[name]" or a single-letter face; the context's face name is emptied first. The
// name stops at the end of the run and keeps at most 31 characters. Returns the consumed count.
int ParseMarkupFont(const uint8_t* p, int available, ZTextContext* context);
// Runs the commands of a 0xFF run over the context and the DC; `reference` gives the pixel
// height that "H000" and "h000" restore.
void RunFormatCommands(const uint8_t* p, int n, ZDC* dc, ZTextContext* context,
                       const ZTextContext* reference);

// 1-based position of the SO that closes the current level, or of the first NUL; 0 when
// neither comes within `count` bytes.
int FindMarkupClose(const uint8_t* bytes, int count);

// Draws (or only measures, without `draw`) the span at x and baseline y; the results go into
// the context: origin, advance width, leadings of the last font, largest ascent and descent, and
// the rectangle. Returns true.
bool DrawStyledText(ZDC* dc, int x, int y, const ZStrRange& span, ZTextContext* context,
                    bool draw);
bool DrawStyledText(ZDC* dc, int x, int y, const ZStr& text, ZTextContext* context, bool draw);
// The same over raw string bytes whose first byte is under `beginCode`.
bool DrawStyledBytes(ZDC* dc, int x, int y, const uint8_t* bytes, int n, int beginCode,
                     ZTextContext* context, bool draw);
// DrawStyledText at (0, 0) without drawing.
void MeasureStyledText(ZDC* dc, const ZStrRange& span, ZTextContext* context);
void MeasureStyledText(ZDC* dc, const ZStr& text, ZTextContext* context);

// Alignment flags of DrawStyledTextInRect: low nibble 0 centre, 2 right, other left; high
// nibble 0 centre, 1 top, 2 bottom; 0x8000 draws a text too wide for the box uncut.
enum : int { kAlignNoCut = 0x8000 };
// Aligns the span in the inclusive rectangle, shortened with three dots when it does not fit;
// returns the origin used ((0, 0) for an empty span or box).
POINT DrawStyledTextInRect(POINT* origin, ZDC* dc, ZTextContext* context, int flags,
                           const RECT& rect, const ZStrRange& span, int dx, int dy);
POINT DrawStyledTextInRect(POINT* origin, ZDC* dc, ZTextContext* context, int flags,
                           const RECT& rect, const ZStr& text, int dx, int dy);
// The short form the chart and printing code use: no offset, origin only returned.
POINT DrawStyledTextInRect(ZDC* dc, ZTextContext* context, int flags, const RECT& rect,
                           const ZStr& text);

// Line-end and tab marks of the control characters, with the selected pen.
void DrawArrowMark(ZDC* dc, int kind, const RECT& box);
void DrawTabMark(ZDC* dc, const RECT& box);

// The text-language view of a string range: its bytes and begin code.
struct ZStyledBytes {
  const uint8_t* bytes = nullptr;
  int count = 0;
  int beginCode = kCodeAnsi;
};
ZStyledBytes GetStyledBytes(const ZStrRange& span);
