/*
 * Turns the text descriptions of the chart marks into shapes and paints them on a ZDC through GDI
 * or GDI+. On first use the texts are compiled into rows of small factors, which
 * GetMarkGlyphShapes multiplies by the measures of a cell size to get pixel offsets. ZVMarkPainter
 * holds the pens and brushes for one DC. SetCellSize must run before DrawGlyph, and again when the
 * cell, text colour or GDI+ attachment changes, because DrawGlyph uses the stored width and tools
 * as they are. The painter still reads its DC while being destroyed, so the DC must outlive it.
 */
#include "graphics/mark_glyphs.h"

#include <cstring>

#include "graphics/device_context.h"

using namespace Gdiplus::DllExports;

namespace {

// The glyph shapes as written by the chart designers: R rectangle, T triangle, Q quadrilateral,
// FE filled ellipse, E ellipse with outline, O ring (thick pen), F frame (thin pen), L line.
// Coordinates are sums of the cell measures e, c, u, t, q, f, v with small factors.
struct GlyphSource {
  // Low byte of the mark's code, which is 0x2000 + low; it also picks the slot in CompiledTable.
  int low;
  // Applies to the glyph as a whole: its outlines take the thick pen instead of the thin one.
  bool thick;
  // Shapes are separated by ';' and drawn from left to right, so a later one covers an earlier one
  // where they overlap.
  const char* shapes;
};

// One row for each low byte from 0x21 to 0x7B. The order of rows is free, since CompiledTable
// files each by its low byte, but a new code needs kMarkGlyphLast raised with it. A text may hold
// at most kMarkShapesMax shapes (0x62 uses all six) of at most eight coordinates, because
// CompileGlyph stops there.
const GlyphSource kGlyphSources[kMarkGlyphCount] = {
    {0x21, false, "R(0, c-u, e, c+u)"},
    {0x22, false, "R(c-u, 0, c+u, e)"},
    {0x23, false, "R(0, c-u, e, c+u); R(c-u, 0, c+u, e)"},
    {0x24, false, "R(0, 0, e, e)"},
    {0x25, false, "R(0, 0, e, t); R(0, 0, t, e); R(e-t, 0, e, e); R(0, e-t, e, e)"},
    {0x26, false, "R(0, 0, e, t); R(0, 0, t, e); R(0, e-t, e, e); R(0, c-u, e, c+u)"},
    {0x27, false, "Q(c, 0, 0, c, c, e, e, c)"},
    {0x28, false, "Q(c, 0, 0, c, t, c, c, t); Q(0, c, c, e, c, e-t, t, c); Q(c, e, e, c, e-t, c, c, e-t); Q(c, 0, e, c, e-t, c, c, t)"},
    {0x29, false, "Q(0, u, u, 0, e, e-u, e-u, e); Q(0, e-u, e-u, 0, e, u, u, e)"},
    {0x2A, false, "R(0, c-u, e, c+u); R(c-u, 0, c+u, e); Q(0, u, u, 0, e, e-u, e-u, e); Q(0, e-u, e-u, 0, e, u, u, e)"},
    {0x2B, false, "R(0, c-u-f, e, c+u-f); R(0, c-u+f, e, c+u+f); R(c-u-f, 0, c+u-f, e); R(c-u+f, 0, c+u+f, e)"},
    {0x2C, false, "FE(c-2u-t, c-2u-t, c+2u+t, c+2u+t)"},
    {0x2D, false, "FE(0, 0, e, e)"},
    {0x2E, false, "R(0, c-u-f, e, c+u-f); R(0, c-u+f, e, c+u+f)"},
    {0x2F, false, "R(c-u-f, 0, c+u-f, e); R(c-u+f, 0, c+u+f, e)"},
    {0x30, false, "Q(c, e, 0, 0, t, 0, c, e-u-t); Q(c, e, e, 0, e-t, 0, c, e-u-t)"},
    {0x31, false, "Q(c, 0, 0, e, t, e, c, u+t); Q(c, 0, e, e, e-t, e, c, u+t)"},
    {0x32, false, "Q(0, c, e, 0, e, t, u+t, c); Q(0, c, e, e, e, e-t, u+t, c)"},
    {0x33, false, "Q(e, c, 0, 0, 0, t, e-u-t, c); Q(e, c, 0, e, 0, e-t, e-u-t, c)"},
    {0x34, false, "R(0, 0, t, e); R(0, e-t, e, e); R(e-t, 0, e, e)"},
    {0x35, false, "R(0, 0, t, e); R(0, 0, e, t); R(e-t, 0, e, e)"},
    {0x36, false, "R(0, 0, t, e); R(0, e-t, e, e); R(0, 0, e, t)"},
    {0x37, false, "R(0, e-t, e, e); R(e-t, 0, e, e); R(0, 0, e, t)"},
    {0x38, false, "Q(e-2t, 0, t, e, 2t, e, e-t, 0)"},
    {0x39, false, "Q(e-2t-q, 0, t-q, e, 2t-q, e, e-t-q, 0); Q(e-2t+q, 0, t+q, e, 2t+q, e, e-t+q, 0)"},
    {0x3A, false, "R(0, e-u, e, e); R(0, 0, e, u); Q(0, e-u, e-u, 0, e, u, u, e)"},
    {0x3B, false, "R(0, 0, u, e); R(e-u, 0, e, e); Q(u, 0, e, e-u, e-u, e, 0, u)"},
    {0x3C, false, "Q(c, 0, 0, e, t, e, c, t); Q(c, 0, e, e, e-t, e, c, t); R(c-q, c+u, c+q, c+2u)"},
    {0x3D, false, "R(0, 0, e, t); R(0, 0, t, e); R(0, c-u, e-t, c+u)"},
    {0x3E, false, "R(c-u, 0, c+u, e); R(0, 0, e, t)"},
    {0x3F, false, "R(c-u, 0, c+u, e); R(0, e-t, e, e)"},
    {0x40, false, "R(0, c-u, e, c+u); R(e-t, 0, e, e)"},
    {0x41, false, "R(0, c-u, e, c+u); R(0, 0, t, e)"},
    {0x42, false, "T(0, 0, c, e, e, 0)"},
    {0x43, false, "T(0, e, c, 0, e, e)"},
    {0x44, false, "T(0, c, e, 0, e, e)"},
    {0x45, false, "T(e, c, 0, 0, 0, e)"},
    {0x46, false, "Q(0, 0, e, 0, e-t, t, t, t); Q(c, e, 0, 0, t, 0, c, e-u-t); Q(c, e, e, 0, e-t, 0, c, e-u-t)"},
    {0x47, false, "Q(0, e, e, e, e-t, e-t, t, e-t); Q(c, 0, 0, e, t, e, c, u+t); Q(c, 0, e, e, e-t, e, c, u+t)"},
    {0x48, false, "Q(e, 0, e, e, e-t, e-t, e-t, t); Q(0, c, e, 0, e, t, u+t, c); Q(0, c, e, e, e, e-t, u+t, c)"},
    {0x49, false, "Q(0, 0, 0, e, t, e-t, t, t); Q(e, c, 0, 0, 0, t, e-u-t, c); Q(e, c, 0, e, 0, e-t, e-u-t, c)"},
    {0x4A, false, "T(0, 0, e, 0, 0, e)"},
    {0x4B, false, "T(0, 0, 0, e, e, e)"},
    {0x4C, false, "T(e, 0, e, e, 0, e)"},
    {0x4D, false, "T(0, 0, e, 0, e, e)"},
    {0x4E, false, "Q(0, 0, e, 0, e-t, u, 0, u); Q(0, 0, 0, e, u, e-t, u, 0); Q(e, 0, 0, e, 0, e-t, e-t, 0)"},
    {0x4F, false, "Q(0, 0, 0, e, u, e, u, t); Q(0, e, e, e, e-t, e-u, 0, e-u); Q(0, 0, e, e, e-t, e, 0, t)"},
    {0x50, false, "Q(e, 0, e, e, e-u, e, e-u, t); Q(0, e, e, e, e, e-u, t, e-u); Q(e, 0, 0, e, t, e, e, t)"},
    {0x51, false, "Q(0, 0, e, 0, e, u, t, u); Q(e, 0, e, e, e-u, e-t, e-u, 0); Q(0, 0, e, e, e, e-t, t, 0)"},
    {0x52, false, "R(0, 0, e, t); R(0, 0, t, e)"},
    {0x53, false, "R(0, 0, t, e); R(0, e-t, e, e)"},
    {0x54, false, "R(0, 0, e, t); R(e-t, 0, e, e)"},
    {0x55, false, "R(e-t, 0, e, e); R(0, e-t, e, e)"},
    {0x56, false, "R(0, 0, e, t); R(0, 0, t, e); Q(0, u, e-u, e, e, e-u, u, 0)"},
    {0x57, false, "R(0, 0, t, e); R(0, e-t, e, e); Q(0, e-u, e-u, 0, e, u, u, e)"},
    {0x58, false, "R(0, 0, e, t); R(e-t, 0, e, e); Q(0, e-u, e-u, 0, e, u, u, e)"},
    {0x59, false, "R(e-t, 0, e, e); R(0, e-t, e, e); Q(0, u, e-u, e, e, e-u, u, 0)"},
    {0x5A, false, "Q(0, c, c, e, c, e-t, t, c); Q(e, c, c, e, c, e-t, e-t, c); R(c-u, 0, c+u, e-u)"},
    {0x5B, false, "Q(0, c, c, 0, c, t, t, c); Q(e, c, c, 0, c, t, e-t, c); R(c-u, u, c+u, e)"},
    {0x5C, false, "Q(c, 0, 0, c, t, c, c, t); Q(c, e, 0, c, t, c, c, e-t); R(u, c-u, e, c+u)"},
    {0x5D, false, "Q(c, 0, e, c, e-t, c, c, t); Q(c, e, e, c, e-t, c, c, e-t); R(0, c-u, e-u, c+u)"},
    {0x5E, false, "T(0, c, c, e, e, c); R(c-t, 0, c+t, c)"},
    {0x5F, false, "T(0, c, c, 0, e, c); R(c-t, c, c+t, e)"},
    {0x60, false, "T(c, 0, 0, c, c, e); R(c, c-t, e, c+t)"},
    {0x61, false, "T(c, 0, e, c, c, e); R(0, c-t, c, c+t)"},
    {0x62, false, "R(0, c-u, e, c+u); R(c-u, 0, c+u, e); R(0, 0, e, t); R(0, 0, t, e); R(e-t, 0, e, e); R(0, e-t, e, e)"},
    {0x63, false, "R(0, c-u, e, c+u); R(0, 0, e, t); R(0, 0, t, e); R(e-t, 0, e, e); R(0, e-t, e, e)"},
    {0x64, false, "R(0, c-u, e, c+u); R(0, 0, t, e); R(e-t, 0, e, e)"},
    {0x65, false, "R(c-u, 0, c+u, e); R(0, 0, e, t); R(0, e-t, e, e)"},
    {0x66, false, "R(0, 0, t, e); Q(e-u, 0, 0, c, t, c, e, u); Q(e-u, e, 0, c, t, c, e, e-u)"},
    {0x67, false, "Q(0, 0, c-u-q, e, c+u-q, e, t, 0); Q(c-u-q, e, c-u, 0, c+u, 0, c+u-q, e); Q(c-u, 0, c-u+q, e, c+u+q, e, c+u, 0); Q(e-t, 0, c-u+q, e, c+u+q, e, e, 0)"},
    {0x68, false, "Q(0, 0, c-u, c, c+u, c, t, 0); Q(e, 0, c+u, c, c-u, c, e-t, 0); R(c-u, c, c+u, e)"},
    {0x69, false, "FE(c-q, 0, c+q, e)"},
    {0x6A, false, "FE(c-f, 0, c+f, c-u); FE(c-f, c+u, c+f, e)"},
    {0x6B, false, "Q(e-2t, 0, t, e, 2t, e, e-t, 0); FE(c-q, c-q, c+q, c+q)"},
    {0x6C, true, "O(0, 0, e-v, e-v)"},
    {0x6D, true, "O(0, 0, e-v, e-v); O(q, q, e-q-v, e-q-v)"},
    {0x6E, true, "Q(e-2t, 0, t, e, 2t, e, e-t, 0); O(0, 0, e-v, e-v)"},
    {0x6F, false, "Q(0, 2, 2, 0, e, e-2, e-2, e); Q(0, e-2, e-2, 0, e, 2, 2, e)"},
    {0x70, true, "O(0, 0, e-v, e-v); O(1, 0, e-v-1, e-v); O(0, 1, e-v, e-v-1); O(1, 1, e-v-1, e-v-1); O(2, 2, e-v-2, e-v-2)"},
    {0x71, false, "F(0, 0, e, e)"},
    {0x72, false, "F(0, 0, e, e); L(0,0,e,e)"},
    {0x73, false, "F(0, 0, e, e); L(0,e,e,0)"},
    {0x74, false, "F(0, 0, e, e); L(0,0,e,e); L(0,e,e,0)"},
    {0x75, false, "F(0, 0, e, e); F(2u, 2u, e-2u, e-2u)"},
    {0x76, false, "Q(t, 0, e-2t, e, e-t, e, 2t, 0)"},
    {0x77, false, "Q(t-q, 0, e-2t-q, e, e-t-q, e, 2t-q, 0); Q(t+q, 0, e-2t+q, e, e-t+q, e, 2t+q, 0)"},
    {0x78, false, "E(c-3t, c-t, c-t, c+t); E(c+t, c-t, c+3t, c+t)"},
    {0x79, false, "E(c-t, c-3t, c+t, c-t); E(c-t, c+t, c+t, c+3t)"},
    {0x7A, false, "E(c-t, c-3t, c+t, c-t); E(c-3t, c+t, c-t, c+3t); E(c+t, c+t, c+3t, c+3t)"},
    {0x7B, false, "E(c-3t, c-3t, c-t, c-t); E(c+t, c-3t, c+3t, c-t); E(c-t, c+t, c+t, c+3t)"},
};

// A coordinate as a linear form over the measures: factors of e, c, u, t, q, f, v and a constant.
enum Measure { kE, kC, kU, kT, kQ, kF, kV, kOne, kMeasures };

// A shape before its size is known. Each coordinate is one row of factor, with a column per
// Measure, so a change of cell size needs only multiplications and no new parsing.
struct CompiledShape {
  ZMarkShape::Kind kind = ZMarkShape::kFillRect;
  int count = 0;
  // int8_t is enough because no factor or constant in the table goes beyond 3 either way.
  int8_t factor[8][kMeasures] = {};
};

// Shapes 0 to count - 1 are filled, in drawing order; the rest keep their defaults.
struct CompiledGlyph {
  bool thick = false;
  int count = 0;
  CompiledShape shape[kMarkShapesMax];
};

// Gives -1 for whatever is no measure, including the ',' or ')' behind a bare number.
// CompileCoordinate relies on that to tell a constant such as the 2 in "e-2" from a factor such as
// the 2 in "2u".
int MeasureIndex(char letter) {
  switch (letter) {
    case 'e': return kE;
    case 'c': return kC;
    case 'u': return kU;
    case 't': return kT;
    case 'q': return kQ;
    case 'f': return kF;
    case 'v': return kV;
    default: return -1;
  }
}

// Reads "c-2u-t" up to the next ',' or ')'.
const char* CompileCoordinate(const char* p, int8_t* factor) {
  // Adds each term to its column: "c-2u-t" gives c = 1, u = -2, t = -1. The row must start at
  // zero, and the text may hold only measure letters, digits, signs and blanks up to the ',' or
  // ')', which is left for the caller to step over.
  int sign = 1;
  while (*p && *p != ',' && *p != ')') {
    if (*p == ' ') { ++p; continue; }
    if (*p == '+') { sign = 1; ++p; continue; }
    if (*p == '-') { sign = -1; ++p; continue; }
    // -1 means that no digit was read, so a bare letter counts once while an explicit 0 stays 0.
    int number = -1;
    while (*p >= '0' && *p <= '9') number = (number < 0 ? 0 : number * 10) + (*p++ - '0');
    const int measure = MeasureIndex(*p);
    if (measure >= 0) {
      ++p;
      factor[measure] = static_cast<int8_t>(factor[measure] + sign * (number < 0 ? 1 : number));
    } else {
      // A number without a letter goes to the column whose measure is fixed at 1: "e-v-1" puts -1
      // there, so at size 32 it gives 31 - 2 - 1 = 28.
      factor[kOne] = static_cast<int8_t>(factor[kOne] + sign * (number < 0 ? 0 : number));
    }
    // A sign holds for one term only; without the reset, a term after a subtraction could inherit
    // its minus.
    sign = 1;
  }
  return p;
}

CompiledGlyph CompileGlyph(const GlyphSource& source) {
  CompiledGlyph glyph;
  glyph.thick = source.thick;
  const char* p = source.shapes;
  while (*p && glyph.count < kMarkShapesMax) {
    while (*p == ' ' || *p == ';') ++p;
    // Only separators were left, so no empty shape may be counted.
    if (!*p) break;
    CompiledShape& shape = glyph.shape[glyph.count++];
    // FE has to be tested before the single letters, as a lone F means a frame. Skipping two
    // characters leaves p on the '(' just as the ++p of the other branch does.
    if (std::strncmp(p, "FE(", 3) == 0) { shape.kind = ZMarkShape::kFillEllipse; p += 2; }
    else {
      switch (*p) {
        case 'R': shape.kind = ZMarkShape::kFillRect; break;
        case 'T': shape.kind = ZMarkShape::kFillTriangle; break;
        case 'Q': shape.kind = ZMarkShape::kFillQuad; break;
        case 'E': shape.kind = ZMarkShape::kEllipse; break;
        case 'O': shape.kind = ZMarkShape::kRing; break;
        case 'F': shape.kind = ZMarkShape::kFrame; break;
        default: shape.kind = ZMarkShape::kLine; break;
      }
      ++p;
    }
    if (*p == '(') ++p;
    // Eight coordinates, the four points of a quadrilateral, fill all rows of factor.
    while (*p && *p != ')' && shape.count < 8) {
      p = CompileCoordinate(p, shape.factor[shape.count++]);
      if (*p == ',') ++p;
    }
    if (*p == ')') ++p;
  }
  return glyph;
}

struct CompiledTable {
  CompiledGlyph glyph[kMarkGlyphCount];
  CompiledTable() {
    // The slot is the distance from the first low byte, the same as code - kMarkGlyphFirst in the
    // lookups: 0x6E goes to slot 77, where 0x206E - 0x2021 finds it.
    for (const GlyphSource& source : kGlyphSources) glyph[source.low - 0x21] = CompileGlyph(source);
  }
};

const CompiledTable& Table() {
  // Compiled at the first call and only read afterwards. C++ guarantees that the initialisation of
  // a local static runs once, even with several threads calling.
  static const CompiledTable table;
  return table;
}

}  // namespace

bool IsMarkGlyph(int code) { return code >= kMarkGlyphFirst && code <= kMarkGlyphLast; }

bool IsThickMarkGlyph(int code) {
  // The range test comes first because it guards the index into the table.
  return IsMarkGlyph(code) && Table().glyph[code - kMarkGlyphFirst].thick;
}

// Evaluates the compiled rows for one cell size. In a cell of 32 pixels e = 31, c = 16, u = 2, t =
// 4, q = 8, f = 6 and v = 2, so the dot of 0x202C, from c-2u-t to c+2u+t, runs from 8 to 24 both
// ways. Only the first shapes of `out` are written, and in each only the first count values of v;
// the rest keep what they held.
int GetMarkGlyphShapes(int code, int size, ZMarkShape* out) {
  if (!IsMarkGlyph(code) || !out) return 0;
  const CompiledGlyph& glyph = Table().glyph[code - kMarkGlyphFirst];
  int m[kMeasures];
  // The last pixel of the cell, not its width, so that coordinates start at 0 and end inside.
  m[kE] = size - 1;
  m[kC] = size / 2;
  m[kU] = size / 16;
  // Below 16 pixels u is 0, and t falls back to 1 so that edge bars keep an extent. At size 12 the
  // measures are e = 11, c = 6, u = 0, t = 1, q = 3, f = 2 and v = 1.
  m[kT] = m[kU] ? 2 * m[kU] : 1;
  m[kQ] = size / 4;
  m[kF] = size / 5;
  // Half of t but at least 1, so that v does not vanish in small cells where t is 1.
  m[kV] = m[kT] / 2 > 0 ? m[kT] / 2 : 1;
  m[kOne] = 1;
  for (int i = 0; i < glyph.count; ++i) {
    const CompiledShape& shape = glyph.shape[i];
    out[i].kind = shape.kind;
    out[i].count = shape.count;
    for (int k = 0; k < shape.count; ++k) {
      int value = 0;
      for (int j = 0; j < kMeasures; ++j) value += shape.factor[k][j] * m[j];
      out[i].v[k] = value;
    }
  }
  return glyph.count;
}

// ---- ZVMarkPainter ----------------------------------------------------------------------------

ZVMarkPainter::ZVMarkPainter(ZDC* dc) : m_dc(dc) {}

// Reads m_dc to detach the pen and brush, so the DC must still exist here.
ZVMarkPainter::~ZVMarkPainter() { DeleteGdiplusObjects(); }

// Serves both the destructor and each rebuild. The pointers are cleared at the end, so a second
// call does nothing and a painter that has moved to plain GDI holds no GDI+ objects.
void ZVMarkPainter::DeleteGdiplusObjects() {
  // An attachment still holding our pen or brush lets go of it before it is deleted.
  if (ZGdiplusMode* g = m_dc ? m_dc->Gdiplus() : nullptr) {
    // Only our own pen is taken away; one that other code has put there stays.
    if (g->m_pen && (g->m_pen == m_gdipThin || g->m_pen == m_gdipThick)) g->m_pen = nullptr;
    if (g->m_brush && g->m_brush == m_gdipBrush) g->m_brush = nullptr;
  }
  if (m_gdipBrush) GdipDeleteBrush(m_gdipBrush);
  if (m_gdipThin) GdipDeletePen(m_gdipThin);
  if (m_gdipThick) GdipDeletePen(m_gdipThick);
  m_gdipBrush = nullptr;
  m_gdipThin = nullptr;
  m_gdipThick = nullptr;
}

// The units are worked out at each call, the drawing tools only when their key (colour, width,
// height, GDI+ or not) differs from the stored one. A width of 32 gives a unit of 2 and a thick
// pen of 4; below 16 the unit is 0 and the pen is 1 wide.
void ZVMarkPainter::SetCellSize(int width, int height) {
  m_unitX = width / 16;
  m_unitY = height / 16;
  m_thickX = m_unitX ? 2 * m_unitX : 1;
  m_thickY = m_unitY ? 2 * m_unitY : 1;
  if (!m_dc) return;
  const COLORREF colour = m_dc->Hdc() ? ::GetTextColor(m_dc->Hdc()) : 0;
  const uint8_t mode = m_dc->Gdiplus() ? 1 : 0;
  // m_prepared forces the first build, as the initial key of colour 0, size 0 and no GDI+ could
  // otherwise match a real request.
  if (m_prepared && colour == m_colour && width == m_width && height == m_height &&
      mode == m_gdiplusMode)
    return;
  // Must come before the creation calls, which overwrite the three pointers and would lose the old
  // objects.
  DeleteGdiplusObjects();
  if (mode) {
    const Gdiplus::ARGB argb = ArgbFromColorref(colour);
    GdipCreateSolidFill(argb, &m_gdipBrush);
    GdipCreatePen1(argb, static_cast<Gdiplus::REAL>(m_dc->m_scale2), Gdiplus::UnitWorld, &m_gdipThin);
    GdipCreatePen1(argb, static_cast<Gdiplus::REAL>(m_thickX), Gdiplus::UnitWorld, &m_gdipThick);
  } else {
    m_thin.Create(1, colour);
    m_brush.Create(colour);
    // The width follows the horizontal unit; m_thickY plays no part in any pen made here.
    m_thick.Create(m_thickX, colour);
  }
  m_colour = colour;
  m_width = width;
  m_height = height;
  m_gdiplusMode = mode;
  m_prepared = 1;
  ++m_prepareCount;
}

// Computes the shapes anew at each call and draws them in table order, leaving its pen and brush
// set on the DC or its attachment afterwards. A painter whose SetCellSize has not run has width 0
// and no prepared tools.
void ZVMarkPainter::DrawGlyph(int code, int x, int y) {
  if (!m_dc || !IsMarkGlyph(code)) return;
  ZMarkShape shapes[kMarkShapesMax];
  // Only the width scales the glyph, since the cell is taken to be square; the stored height has
  // no effect here.
  const int n = GetMarkGlyphShapes(code, m_width, shapes);
  const bool thick = IsThickMarkGlyph(code);
  ZDC& dc = *m_dc;
  ZGdiplusMode* gdiplus = dc.Gdiplus();
  if (gdiplus) {
    // The attachment merely borrows these pointers; DeleteGdiplusObjects takes them back before
    // the objects go. They are set at every call because other drawing on the same DC may have
    // replaced them.
    gdiplus->m_pen = thick ? m_gdipThick : m_gdipThin;
    gdiplus->m_brush = m_gdipBrush;
  } else if (thick) {
    dc.SelectObject(m_nullBrush);
    dc.SelectObject(m_thick);
  } else {
    dc.SelectObject(m_thin);
    dc.SelectObject(m_brush);
  }
  // Used by ellipse outlines, frames and lines in the GDI branch. Fills take the thin pen and
  // rings the thick one whatever the glyph's flag.
  ZPen& pen = thick ? m_thick : m_thin;
  HDC hdc = dc.Hdc();
  for (int i = 0; i < n; ++i) {
    const ZMarkShape& s = shapes[i];
    const int* v = s.v;
    if (gdiplus) {
      switch (s.kind) {
        case ZMarkShape::kFillRect: dc.FillRect(x + v[0], y + v[1], x + v[2], y + v[3]); break;
        case ZMarkShape::kFillTriangle:
          dc.FillTriangle(x + v[0], y + v[1], x + v[2], y + v[3], x + v[4], y + v[5]);
          break;
        case ZMarkShape::kFillQuad:
          dc.FillQuad(x + v[0], y + v[1], x + v[2], y + v[3], x + v[4], y + v[5], x + v[6], y + v[7]);
          break;
        case ZMarkShape::kFillEllipse: dc.FillEllipse(x + v[0], y + v[1], x + v[2], y + v[3]); break;
        case ZMarkShape::kEllipse: dc.DrawEllipse(x + v[0], y + v[1], x + v[2], y + v[3]); break;
        case ZMarkShape::kRing: dc.FrameEllipse(x + v[0], y + v[1], x + v[2], y + v[3]); break;
        case ZMarkShape::kFrame: dc.FrameCoords(x + v[0], y + v[1], x + v[2], y + v[3]); break;
        case ZMarkShape::kLine: dc.DrawLine(x + v[0], y + v[1], x + v[2], y + v[3]); break;
      }
      continue;
    }
    // Plain GDI has nothing to draw on without an HDC; the GDI+ branch above does not depend on
    // it.
    if (!hdc) return;
    // The GDI fills of ZDC edge each shape with a fresh 1-pixel pen of the brush colour; the
    // thin pen is exactly that pen, kept, so a glyph makes no GDI object. Each shape selects
    // what it draws with (an unchanged selection costs nothing). The slash of 0x206E is filled
    // with the solid brush like every other fill, as on GDI+, not outlined by the NULL brush.
    switch (s.kind) {
      case ZMarkShape::kFillRect:
        dc.SelectObject(m_thin);
        dc.SelectObject(m_brush);
        ::Rectangle(hdc, x + v[0], y + v[1], x + v[2], y + v[3]);
        break;
      case ZMarkShape::kFillTriangle:
      case ZMarkShape::kFillQuad: {
        POINT points[4];
        // Two coordinates make a point: 6 give the 3 corners of a triangle, 8 the 4 of a
        // quadrilateral, which is the most that points can hold.
        const int count = s.count / 2;
        for (int k = 0; k < count; ++k) points[k] = POINT{x + v[2 * k], y + v[2 * k + 1]};
        dc.SelectObject(m_thin);
        dc.SelectObject(m_brush);
        ::Polygon(hdc, points, count);
        break;
      }
      case ZMarkShape::kFillEllipse:
        dc.SelectObject(m_thin);
        dc.SelectObject(m_brush);
        ::Ellipse(hdc, x + v[0], y + v[1], x + v[2], y + v[3]);
        break;
      case ZMarkShape::kEllipse:
        dc.SelectObject(pen);
        dc.SelectObject(m_brush);
        ::Ellipse(hdc, x + v[0], y + v[1], x + v[2], y + v[3]);
        break;
      case ZMarkShape::kRing:
        // The thick pen before each ring.
        dc.SelectObject(m_nullBrush);
        dc.SelectObject(m_thick);
        ::Ellipse(hdc, x + v[0], y + v[1], x + v[2], y + v[3]);
        break;
      case ZMarkShape::kFrame:
        dc.SelectObject(pen);
        dc.FrameCoords(x + v[0], y + v[1], x + v[2], y + v[3]);
        break;
      case ZMarkShape::kLine:
        dc.SelectObject(pen);
        dc.DrawLine(x + v[0], y + v[1], x + v[2], y + v[3]);
        break;
    }
  }
}

void DeleteMarkPainter(ZVMarkPainter* painter) {
  if (!painter) return;
  // The destructor frees the GDI+ objects before the member wrappers go.
  delete painter;
}
