// Small formulas inside styled text (0xFE runs): growing brackets, large symbols, fractions,
// roots, sums and limits, scripts, tables and marks above an expression, laid out around the
// baseline of the text in front of them.
#pragma once

#include <cstdint>

class ZDC;
class ZTextContext;

// Tables larger than this draw nothing (a bad string must not cost unbounded work).
inline constexpr int kFormulaTableMaxSide = 100;
inline constexpr int kFormulaTableMaxCells = 2500;
// Formulas nest through their arguments; deeper ones draw nothing (each level measures and
// draws its arguments again, so the cost doubles per level and the stack grows).
inline constexpr int kFormulaMaxDepth = 8;

// Measures and, with `draw`, draws the formula whose bytes (between its SI and SO) are given,
// at x and baseline y. The context receives the advance width, ascent and descent; its zoom is
// the same afterwards as before.
void DrawFormula(const uint8_t* bytes, ZTextContext* context, ZDC* dc, int n, bool draw, int x,
                 int y);
