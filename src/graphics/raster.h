// Raster primitives on bitmap planes: the canvas writes its edits straight into ZDIB pixels
// (palette indices, 16-bit values or COLORREFs), exact to the pixel at every depth. Everything
// goes through ZDIB::SetPixel, which ignores positions outside the image. Rectangles are
// inclusive. The patterned primitives work in dot units (a dot is 1 pixel, or 2 x 2 for dot
// size 2).
#pragma once

#include <cstdint>

class ZDIB;
class ZStr;

// Pattern bit k is set for a '1' at character k, length bit k for every character present (at
// most 32 read). No text gives 0xFF and 0xFF.
void ParseLinePattern(const char* text, uint32_t* pattern, uint32_t* length);
void ParseLinePattern(const ZStr* text, uint32_t* pattern, uint32_t* length);

// Where the 1-bit mask (aligned at the rectangle's top-left) holds 0, the pixel gets the value.
void StampDibMask(ZDIB* target, int left, int top, int right, int bottom, uint32_t value,
                  const ZDIB* mask);
void DrawDibDottedHLine(int x0, int y, ZDIB* target, int x1, uint32_t first, uint32_t second);
void DrawDibDottedVLine(int y0, int x, ZDIB* target, int y1, uint32_t first, uint32_t second);
void DrawDibDashedHLine(int x0, int y, ZDIB* target, int x1, uint32_t first, uint32_t second);
void DrawDibDashedVLine(int y0, int x, ZDIB* target, int y1, uint32_t first, uint32_t second);
void DrawDibDashedFrame(ZDIB* target, uint32_t second, int left, int top, int right, int bottom,
                        uint32_t first);
void PutDibDot(ZDIB* target, uint32_t value, int x, int y, int dotSize);
void DrawDibDotSpan(int x0, uint32_t value, ZDIB* target, int y, int x1, int dotSize);
void DrawDibPatternLine(ZDIB* target, uint32_t value, int dotSize, uint32_t pattern,
                        uint32_t length, int x0, int y0, int x1, int y1);
void FrameDibPattern(int dotSize, uint32_t length, uint32_t pattern, ZDIB* target,
                     uint32_t value, int left, int top, int right, int bottom);
void DrawDibWideFrame(uint32_t length, int size, uint32_t pattern, ZDIB* target, uint32_t value,
                      int left, int top, int right, int bottom);
// The name the canvas knows DrawDibWideFrame by; the same arguments.
inline void DrawDibThickFrame(uint32_t length, int size, uint32_t pattern, ZDIB* target,
                              uint32_t value, int left, int top, int right, int bottom) {
  DrawDibWideFrame(length, size, pattern, target, value, left, top, right, bottom);
}
void FillDibRect(ZDIB* target, uint32_t value, int left, int top, int right, int bottom);
void DrawDibEllipse(ZDIB* target, uint32_t value, int dotSize, int fill, uint32_t pattern,
                    uint32_t length, int left, int top, int right, int bottom);
void FrameDibEllipse(ZDIB* target, uint32_t value, int dotSize, uint32_t pattern,
                     uint32_t length, int left, int top, int right, int bottom);
