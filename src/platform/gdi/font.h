// Realised fonts: a LOGFONTW matched through the face-name substitution table and fontconfig to
// a FreeType face at a pixel size, with GDI metrics and a glyph cache.
//
// Screen and bitmap DCs draw hinted glyph bitmaps. Printer DCs draw outlines (cairo embeds the
// faces in the page), so their fonts are realised unhinted and without bitmaps: the advances that
// GetTextExtentPoint32 sums are the ones the glyphs are placed by, and a measured width is the
// drawn width.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/gdi.h"

namespace tavelo::platform::gdi {

struct Glyph {
  int advance = 0;  // pixels along the baseline, unrotated
  int left = 0;     // bitmap offset from the pen position (x right)
  int top = 0;      // bitmap offset from the baseline (y up)
  int width = 0;
  int rows = 0;
  int abc_a = 0, abc_b = 0;  // for GetCharABCWidths (unrotated)
  std::vector<uint8_t> coverage;  // rows x width grey levels (screen fonts only)
  int source = 0;           // the face it came from: 0 the font's own, n the n-th fallback
  uint32_t index = 0;       // glyph index in that face
};

struct FontFace {
  LOGFONTW lf{};
  std::string family;  // the installed family that answered
  std::string file;
  TEXTMETRICW tm{};
  int underline_pos = 0;      // pixels below the baseline
  int underline_size = 1;
  int strikeout_pos = 0;      // pixels above the baseline
  int strikeout_size = 1;
  double angle = 0;           // escapement in radians, counter-clockwise
  bool symbol = false;
  UINT code_page = 1252;
  bool outline = false;       // realised for a printer: unhinted, no bitmaps
  struct Impl;
  std::unique_ptr<Impl> impl;
  ~FontFace();
  // The font file and face index of a glyph source (see Glyph::source); false when unknown.
  bool SourceFile(int source, std::string* file, int* face_index) const;
  // The size the faces are scaled to, in pixels (the em, and the em widened by lfWidth).
  double EmHeight() const;
  double EmWidth() const;
  bool SyntheticBold() const;
  bool SyntheticItalic() const;
  // The glyph of a UTF-32 code point (after the Symbol mapping), rendered on first use at the
  // font's escapement; a missing glyph is looked up in the fallback faces, then gives the
  // face's missing-glyph box.
  const Glyph& GlyphFor(uint32_t cp);
};

// The realised face of a font object, made on first use and shared; `outline` for printers.
std::shared_ptr<FontFace> RealiseFont(const LOGFONTW& lf, bool outline = false);
// A cairo face drawing the face `face_index` of a font file, with made-up bold and oblique as
// asked (CAIRO_FT_SYNTHESIZE_*); opened once per file, index and styles and kept for the run.
// A new reference, or null when the file does not open.
cairo_font_face_t* CairoFaceForFile(const std::string& file, int face_index, unsigned synthesize);
// Symbol-font code (0x20..0xFF, or the same in the private range U+F020..U+F0FF) to Unicode.
uint32_t SymbolToUnicode(uint32_t c);
// The Windows face that a face name is shown with here (for tests and diagnostics).
std::string SubstituteFamily(const std::u16string& face, int charset, int pitch_and_family);

}  // namespace tavelo::platform::gdi
