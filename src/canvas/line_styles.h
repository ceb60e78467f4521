// Styled strokes of the line layer between two integer points: a line decorated with one of
// twelve patterns, a line cut into dashes by a bit mask, and a shaded line that looks like a
// twisted thread; and the default stroke templates the line tool stamps.
//
// Each stroke is one segment with truncated coordinates. The geometry comes from the Trace
// functions, which hand every segment to a sink; the Draw functions draw them on a ZDC, through
// its GDI+ attachment when it has one and with GDI pens otherwise (LineTo leaves out the last
// pixel).
#pragma once

#include <cstdint>

#include "canvas/shape.h"
#include "platform/win32.h"

class ZDC;

// The pen of a segment: for decorated lines its width in pixels (0: the DC's current pen), for
// shaded lines its tone.
enum : int32_t { kToneBase = 0, kToneLight = 1, kToneDark = 2 };

struct ZStrokeSegment {
  int32_t x0, y0, x1, y1;
  int32_t pen;
  bool operator==(const ZStrokeSegment&) const = default;
};

class ZStrokeSink {
 public:
  virtual ~ZStrokeSink() = default;
  virtual void Segment(const ZStrokeSegment& segment) = 0;
};

// A stroke count beyond this (a line far longer than any view) stretches the pattern instead,
// so that a line from a damaged file cannot keep the window busy.
constexpr int32_t kMaxLineStrokes = 1 << 18;

// Decoration 0 is one segment with the current pen, 1..12 the patterns; others nothing. A step
// of 0 or less is 4.0. `width` matters for decorations 7, 8 and 9 only.
void TraceDecoratedLine(ZStrokeSink& sink, int32_t decoration, double width, int x0, int y0,
                        int x1, int y1, double step);
// Segment k is drawn when mask bit (k mod (lastBit + 1)) is set; mask 0 is one plain segment.
void TraceMaskedLine(ZStrokeSink& sink, uint32_t mask, int32_t lastBit, int x0, int y0, int x1,
                     int y1, double segmentLength);
// Slanted strokes across the line, one per pixel of its length, in the three tones.
void TraceShadedLine(ZStrokeSink& sink, int x0, int y0, int x1, int y1);
// The base, light and dark tones of a shaded line.
void ShadeTones(COLORREF colour, COLORREF tones[3]);

void DrawDecoratedLine(ZDC* dc, COLORREF colour, int32_t decoration, double width, int x0,
                       int y0, int x1, int y1, double step);
// With the DC's current pen.
void DrawMaskedLine(ZDC* dc, uint32_t mask, int32_t lastBit, int x0, int y0, int x1, int y1,
                    double segmentLength);
void DrawShadedLine(ZDC* dc, COLORREF colour, int x0, int y0, int x1, int y1);

// The line layer's default stroke templates: type 0 closed triangles (variant 0..3 points to
// y = 0, x = 1, y = 1, x = 0), 1 five hatching strokes (0, 2 vertical; 1, 3 horizontal), 2..5
// a rectangle or ellipse outline or fill; another type leaves the points, an unknown variant
// leaves them empty.
void BuildDefaultStrokeTemplate(ZShapePoints* points, int32_t templateType, int32_t variant);
