// Realised fonts: a LOGFONTW matched through the face-name substitution table and fontconfig to
// a FreeType face at a pixel size, with GDI metrics and a glyph cache.
#pragma once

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
  std::vector<uint8_t> coverage;  // rows x width grey levels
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
  struct Impl;
  std::unique_ptr<Impl> impl;
  ~FontFace();
  // The glyph of a UTF-32 code point (after the Symbol mapping), rendered on first use at the
  // font's escapement; a missing glyph is looked up in the fallback faces, then gives the
  // face's missing-glyph box.
  const Glyph& GlyphFor(uint32_t cp);
};

// The realised face of a font object, made on first use and shared.
std::shared_ptr<FontFace> RealiseFont(const LOGFONTW& lf);
// Symbol-font code (0x20..0xFF, or the same in the private range U+F020..U+F0FF) to Unicode.
uint32_t SymbolToUnicode(uint32_t c);
// The Windows face that a face name is shown with here (for tests and diagnostics).
std::string SubstituteFamily(const std::u16string& face, int charset, int pitch_and_family);

}  // namespace tavelo::platform::gdi
