// The mark glyph painter: 91 vector marks (codes 0x2021 to 0x207B) built from filled
// rectangles, triangles, quadrilaterals, ellipses, outlines and lines scaled to a square cell,
// so that a chart mark looks the same at every zoom, on GDI, on GDI+ and on paper.
#pragma once

#include <cstdint>

#include "graphics/gdi_objects.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"

class ZDC;

// One shape of a glyph, its coordinates already offsets from the cell's top-left corner.
struct ZMarkShape {
  enum Kind : uint8_t {
    kFillRect,      // R: ZDC::FillRect (left, top, right, bottom)
    kFillTriangle,  // T: ZDC::FillTriangle (three points)
    kFillQuad,      // Q: ZDC::FillQuad (four points)
    kFillEllipse,   // FE: ZDC::FillEllipse
    kEllipse,       // E: ZDC::DrawEllipse (outline and fill)
    kRing,          // O: ZDC::FrameEllipse with the thick pen
    kFrame,         // F: ZDC::FrameCoords with the thin pen
    kLine,          // L: ZDC::DrawLine
  };
  Kind kind = kFillRect;
  int count = 0;   // coordinates used: 4, 6 or 8
  int v[8] = {};
};

inline constexpr int kMarkGlyphFirst = 0x2021;
inline constexpr int kMarkGlyphLast = 0x207B;
inline constexpr int kMarkGlyphCount = kMarkGlyphLast - kMarkGlyphFirst + 1;  // 91
inline constexpr int kMarkShapesMax = 6;

// True for a code the painter draws (high byte 0x20, low byte 0x21..0x7B).
bool IsMarkGlyph(int code);
// True for the ring glyphs drawn with the thick pen and no fill (0x206C, 0x206D, 0x206E, 0x2070).
bool IsThickMarkGlyph(int code);
// The shapes of a glyph in a square cell of `size` pixels, in drawing order; returns how many
// were written (0 for a code that is no glyph). `out` holds kMarkShapesMax shapes.
int GetMarkGlyphShapes(int code, int size, ZMarkShape* out);

class ZVMarkPainter {
 public:
  explicit ZVMarkPainter(ZDC* dc);
  ~ZVMarkPainter();

  // Units and thick widths from the cell; the pens and brushes are made again only when the
  // DC's text colour, the size or the DC's GDI+ attachment changed since the last call.
  void SetCellSize(int width, int height);
  // Draws the glyph in the cell whose top-left corner is (x, y); other codes draw nothing.
  void DrawGlyph(int code, int x, int y);

  // How many times the pens and brushes were made (to show that an unchanged cell makes none).
  int PreparedCount() const { return m_prepareCount; }

  ZDC* m_dc = nullptr;
  COLORREF m_colour = 0;
  uint8_t m_prepared = 0;
  uint8_t m_gdiplusMode = 0;
  Gdiplus::GpSolidFill* m_gdipBrush = nullptr;
  Gdiplus::GpPen* m_gdipThin = nullptr;
  Gdiplus::GpPen* m_gdipThick = nullptr;
  ZPen m_thin;
  ZPen m_thick;
  ZBrush m_brush;
  ZBrush m_nullBrush;  // stays NULL_BRUSH
  int m_width = 0;
  int m_height = 0;
  int m_unitX = 0;
  int m_unitY = 0;
  int m_thickX = 0;
  int m_thickY = 0;

  ZVMarkPainter(const ZVMarkPainter&) = delete;
  ZVMarkPainter& operator=(const ZVMarkPainter&) = delete;

 private:
  void DeleteGdiplusObjects();
  int m_prepareCount = 0;
};

// Deletes the GDI+ objects, then the four wrappers, then the painter.
void DeleteMarkPainter(ZVMarkPainter* painter);
