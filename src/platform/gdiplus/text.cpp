// Fonts and strings of the flat interface: fontconfig finds the face, cairo draws it.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <cmath>
#include <memory>

#include "platform/gdiplus/graphics.h"
#include "platform/gdi/font.h"
#include "platform/kernel/utf.h"
#include "platform/win32/gdi.h"

namespace tavelo::platform::gdiplus {

using namespace Gdiplus;

namespace {

// Faces are matched once per family and style and kept for the run.
cairo_font_face_t* MatchFace(const std::string& family, INT style) {
  // The table keeps its faces until the program ends. A family that could not be matched is not
  // entered, so it is looked up again on the next request.
  static std::map<std::string, cairo_font_face_t*> cache;
  const bool bold = style & FontStyleBold, italic = style & FontStyleItalic;
  // The bar keeps the style apart from the name: Arial gives "Arial|", "Arial|b", "Arial|i" or
  // "Arial|bi". Underline and strikeout stay out of the key because they are drawn as bars and
  // need no other face.
  const std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
  auto found = cache.find(key);
  // The caller gets a reference of its own beside the one in the table, so releasing it does not
  // take the face away from later fonts.
  if (found != cache.end()) return cairo_font_face_reference(found->second);
  // A static initialiser runs once, so the exit handler is registered at the first lookup that
  // misses the table and not at each one.
  static const bool fini_registered = [] { return std::atexit([] { FcFini(); }) == 0; }();
  (void)fini_registered;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // fontconfig expects both substitutions before a match: first the configured aliases and rules,
  // then defaults for whatever the pattern still leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  // These values stand when the match lacks a property; a face of unknown weight and slant then
  // counts as regular and upright.
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  // The file name belongs to the match, so it has to be copied before the match is destroyed.
  const std::string path = file ? reinterpret_cast<const char*>(file) : "";
  FcPatternDestroy(match);
  if (path.empty()) return nullptr;
  // Styles the family lacks are made up, as GDI+ does.
  unsigned synth = 0;
  // Judged by the face found and not by the one asked for. A semibold match already counts as
  // bold, and an oblique one as italic, so neither effect is applied twice.
  if (bold && weight < FC_WEIGHT_DEMIBOLD) synth |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (italic && slant == FC_SLANT_ROMAN) synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  cairo_font_face_t* face = tavelo::platform::gdi::CairoFaceForFile(path, index, synth);
  if (!face) return nullptr;
  cache[key] = face;
  return cairo_font_face_reference(face);
}

GpStatus MakeFont(const std::string& family, REAL em, INT style, Unit unit, GpFont** font) {
  // The unique pointer frees the half-made font when no face is found; the caller's handle is
  // written only on success.
  auto f = std::make_unique<FontImpl>();
  f->resolved = family;
  f->em_size = em;
  f->style = style;
  f->unit = unit;
  f->face = MatchFace(family, style);
  if (!f->face) return FontFamilyNotFound;
  *font = f.release();
  return Ok;
}

// The font's em size in world units of `g` (pixels at 96 dpi without a graphics object).
double EmInWorld(const FontImpl& f, const GraphicsImpl* g) {
  // The text calls draw through the world-to-device matrix, which scales the size up again. A size
  // that comes to 16 pixels on a graphics with a device scale of 2 is therefore returned as 8. A
  // scale of zero is not divided by.
  if (f.unit == UnitWorld) return f.em_size;
  if (!g) return f.em_size * PixelsPerUnit(f.unit, 96.0, false);
  const double pixels = f.em_size * g->UnitToPixelsY(f.unit);
  return g->DeviceScale() > 0 ? pixels / g->DeviceScale() : pixels;
}

void SetFontOptions(cairo_t* cr, TextRenderingHint hint) {
  cairo_font_options_t* o = cairo_font_options_create();
  const bool mono = hint == TextRenderingHintSingleBitPerPixel ||
                    hint == TextRenderingHintSingleBitPerPixelGridFit;
  const bool fit = hint == TextRenderingHintSingleBitPerPixelGridFit ||
                   hint == TextRenderingHintAntiAliasGridFit ||
                   hint == TextRenderingHintClearTypeGridFit ||
                   hint == TextRenderingHintSystemDefault;
  // The ClearType hints are drawn with grey antialiasing, like the other smooth ones.
  cairo_font_options_set_antialias(o, mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, fit ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
  // Hinted metrics round advances to whole device pixels, which changes the width of a line.
  // Drawing and measuring must both use this function, or their widths would differ.
  cairo_font_options_set_hint_metrics(o, fit ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  // The context has taken a copy, so the options can be released at once.
  cairo_font_options_destroy(o);
}

struct Lines {
  std::vector<std::string> text;
};

// Breaks the text at line feeds and converts each line to UTF-8. "a\r\nb" gives two lines, and
// "a\n" gives "a" and an empty line, which still takes up height.
Lines SplitLines(const FontImpl& f, const WCHAR* text, int length) {
  // Declared outside the block because `text` points into it until the end of the function. Each
  // code maps to one unit, so `length` stays right.
  std::u16string mapped;
  if (f.symbol) {
    for (int i = 0; i < length; ++i)
      mapped += static_cast<char16_t>(tavelo::platform::gdi::SymbolToUnicode(static_cast<uint16_t>(text[i])));
    text = mapped.data();
  }
  const WCHAR* s = text;
  Lines out;
  int start = 0;
  // Runs one step past the last character, so that the end of the text closes the last line just
  // as a line feed would.
  for (int i = 0; i <= length; ++i) {
    if (i == length || s[i] == u'\n') {
      int end = i;
      // Only one carriage return right before the break is dropped; one in the middle of a line
      // stays in the text.
      if (end > start && s[end - 1] == u'\r') --end;
      out.text.push_back(tavelo::platform::Utf16ToUtf8(
          std::u16string_view(s + start, static_cast<size_t>(end - start))));
      start = i + 1;
    }
  }
  return out;
}

int TextLength(const WCHAR* text, INT length) {
  // A length that is not negative is taken as given, so such text needs no terminator. A negative
  // one means the text ends at its first zero.
  if (length >= 0) return length;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// Measures with a scratch context when the graphics cannot be used (busy or absent).
struct Metrics {
  // In the same units as the em size given to Measure; the width is that of the widest line.
  double ascent = 0, line = 0, width = 0, em = 0;
  size_t lines = 0;
};

// Leaves the face and size set in the context, and GdipDrawString counts on that when it shows the
// text. The matrix and font options must be set beforehand, because they affect the hinted
// results. With no lines only the heights are filled in.
Metrics Measure(cairo_t* cr, const FontImpl& f, double em, const Lines& lines) {
  cairo_set_font_face(cr, f.face);
  cairo_set_font_size(cr, em);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  Metrics m;
  m.ascent = fe.ascent;
  m.line = fe.height;
  m.em = em;
  m.lines = lines.text.size();
  for (const std::string& l : lines.text) {
    cairo_text_extents_t te;
    cairo_text_extents(cr, l.c_str(), &te);
    // The advance, unlike the inked width, counts spaces at the end of a line.
    m.width = std::max(m.width, te.x_advance);
  }
  return m;
}

}  // namespace
}  // namespace tavelo::platform::gdiplus

namespace Gdiplus::DllExports {

using namespace tavelo::platform::gdiplus;

GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection*,
                                             GpFontFamily** family) {
  if (!name || !family) return InvalidParameter;
  // The name asked for is kept beside the family that stands in for it, and GdipCreateFont uses
  // the latter. Whether a face can be found is not known until a font is made.
  auto* f = new FontFamilyImpl;
  const std::u16string n(name);
  f->name = tavelo::platform::Utf16ToUtf8(n);
  // The same substitution as GDI's, so both draw a face name with the same family.
  f->resolved = tavelo::platform::gdi::SubstituteFamily(n, DEFAULT_CHARSET, 0);
  *family = f;
  return Ok;
}

GpStatus WINAPI GdipDeleteFontFamily(GpFontFamily* family) {
  if (!family) return InvalidParameter;
  delete static_cast<FontFamilyImpl*>(family);
  return Ok;
}

GpStatus WINAPI GdipCreateFont(const GpFontFamily* family, REAL em_size, INT style, Unit unit,
                               GpFont** font) {
  if (!family || !font) return InvalidParameter;
  *font = nullptr;
  // Fonts have no display unit.
  if (!(em_size > 0) || !std::isfinite(em_size) || unit == UnitDisplay || unit < UnitWorld ||
      unit > UnitMillimeter)
    return InvalidParameter;
  // The font gets the substituted name and not the family object.
  return MakeFont(static_cast<const FontFamilyImpl*>(family)->resolved, em_size, style, unit, font);
}

GpStatus WINAPI GdipCreateFontFromLogfontW(HDC, const tagLOGFONTW* lf, GpFont** font) {
  if (!lf || !font) return InvalidParameter;
  *font = nullptr;
  std::u16string face;
  // A face name that fills the whole array has no terminator, so the array's size has to bound the
  // loop too.
  for (int i = 0; i < LF_FACESIZE && lf->lfFaceName[i]; ++i) face += lf->lfFaceName[i];
  if (face.empty()) face = u"Arial";
  INT style = FontStyleRegular;
  // The scale of weights has 400 for regular and 700 for bold; from 600 on the bold style is used.
  if (lf->lfWeight >= 600) style |= FontStyleBold;
  if (lf->lfItalic) style |= FontStyleItalic;
  if (lf->lfUnderline) style |= FontStyleUnderline;
  if (lf->lfStrikeOut) style |= FontStyleStrikeout;
  const std::string family =
      tavelo::platform::gdi::SubstituteFamily(face, lf->lfCharSet, lf->lfPitchAndFamily);
  // A negative height is the em height; a positive one is the cell (ascent plus descent).
  double em = 12;
  if (lf->lfHeight < 0) {
    // A height of -16 is an em of 16. A height of zero keeps the 12 set above.
    em = -static_cast<double>(lf->lfHeight);
  } else if (lf->lfHeight > 0) {
    cairo_font_face_t* probe = nullptr;
    GpFont* tmp = nullptr;
    // The font is made only to borrow its face, so its size of 1 does not matter. If it fails, the
    // same family and style fail again below, and that status is returned.
    if (MakeFont(family, 1, style, UnitWorld, &tmp) == Ok) {
      probe = static_cast<FontImpl*>(tmp)->face;
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
      cairo_t* cr = cairo_create(s);
      cairo_set_font_face(cr, probe);
      // The metrics may be rounded to whole pixels, and at this size such rounding changes the
      // ratio by about a thousandth at most.
      cairo_set_font_size(cr, 1000);
      cairo_font_extents_t fe;
      cairo_font_extents(cr, &fe);
      const double cell = (fe.ascent + fe.descent) / 1000.0;
      // With an ascent of 905 and a descent of 212 the cell is 1.117 em, so a height of 20 gives
      // an em of about 17.9. A face that reports no height keeps the 12.
      if (cell > 0) em = lf->lfHeight / cell;
      cairo_destroy(cr);
      cairo_surface_destroy(s);
      delete static_cast<FontImpl*>(tmp);
    }
  }
  const GpStatus status = MakeFont(family, static_cast<REAL>(em), style, UnitWorld, font);
  // A Symbol-charset font shows its codes through the Symbol-to-Unicode map, as GDI's does.
  if (status == Ok) static_cast<FontImpl*>(*font)->symbol = lf->lfCharSet == SYMBOL_CHARSET;
  return status;
}

GpStatus WINAPI GdipDeleteFont(GpFont* font) {
  if (!font) return InvalidParameter;
  delete static_cast<FontImpl*>(font);
  return Ok;
}

GpStatus WINAPI GdipGetFontSize(GpFont* font, REAL* size) {
  if (!font || !size) return InvalidParameter;
  *size = static_cast<FontImpl*>(font)->em_size;
  return Ok;
}

GpStatus WINAPI GdipGetFontUnit(GpFont* font, Unit* unit) {
  if (!font || !unit) return InvalidParameter;
  *unit = static_cast<FontImpl*>(font)->unit;
  return Ok;
}

GpStatus WINAPI GdipGetFontStyle(GpFont* font, INT* style) {
  if (!font || !style) return InvalidParameter;
  *style = static_cast<FontImpl*>(font)->style;
  return Ok;
}

GpStatus WINAPI GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, REAL* height) {
  if (!font || !height) return InvalidParameter;
  const FontImpl& f = *static_cast<const FontImpl*>(font);
  const GraphicsImpl* g = graphics ? Impl(graphics) : nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  // An empty list of lines is enough, since only the line spacing is wanted. Without a graphics
  // the em size is taken at 96 dpi.
  const Metrics m = Measure(cr, f, EmInWorld(f, g), Lines{});
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  *height = static_cast<REAL>(m.line);
  return Ok;
}

GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length,
                               const GpFont* font, const RectF* layout, const GpStringFormat*,
                               const GpBrush* brush) {
  if (!graphics || !text || !font || !layout || !brush) return InvalidParameter;
  GraphicsImpl* g = Impl(graphics);
  if (g->busy) return ObjectBusy;
  const BrushImpl* b = static_cast<const BrushImpl*>(brush);
  if (b->tag != kSolidBrushTag) return NotImplemented;
  if (!std::isfinite(layout->X) || !std::isfinite(layout->Y) || !std::isfinite(layout->Width) ||
      !std::isfinite(layout->Height))
    return InvalidParameter;
  const int n = TextLength(text, length);
  // Empty text is a success and leaves before Begin, so no drawing is started for it.
  if (n == 0) return Ok;
  cairo_t* cr = g->Begin();
  if (!cr) return Ok;
  const FontImpl& f = *static_cast<const FontImpl*>(font);
  const Lines lines = SplitLines(f, text, n);
  cairo_save(cr);
  // Shapes are turned into device points one by one, but text is drawn in world units through the
  // context's matrix, so that the glyphs scale and turn with it.
  const cairo_matrix_t cm = ToCairo(g->ToDeviceNoOffset());
  cairo_set_matrix(cr, &cm);
  SetFontOptions(cr, g->text_hint);
  // Must follow the matrix and the font options, and must come before the text is shown, because
  // it also sets the face and size.
  const Metrics m = Measure(cr, f, EmInWorld(f, g), lines);
  // A layout box with an area clips; one of zero size only places the text by its top-left.
  if (layout->Width > 0 && layout->Height > 0) {
    // A leftover path would become part of the clip.
    cairo_new_path(cr);
    cairo_rectangle(cr, layout->X, layout->Y, layout->Width, layout->Height);
    cairo_clip(cr);
  }
  g->SetSource(cr, b->color);
  // GDI+ leaves a sixth of an em before the text.
  const double x = layout->X + m.em / 6.0;
  for (size_t i = 0; i < lines.text.size(); ++i) {
    // The layout gives the top of the text, while cairo places it by its baseline. With a top of
    // 10, an ascent of 15 and a spacing of 18 the baselines are at 25 and 43.
    const double baseline = layout->Y + m.ascent + m.line * static_cast<double>(i);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, lines.text[i].c_str());
    if (f.style & (FontStyleUnderline | FontStyleStrikeout)) {
      cairo_text_extents_t te;
      cairo_text_extents(cr, lines.text[i].c_str(), &te);
      // At least one device pixel, expressed in world units: an em of 28 gives a bar of 2, and
      // small text on a scale of 0.5 also gets 2, which is one pixel there. The tiny minimum
      // avoids dividing by zero.
      const double thick = std::max(m.em / 14.0, 1.0 / std::max(g->DeviceScale(), 1e-9));
      // Showing text leaves a current point behind, which is cleared before the bars are built.
      cairo_new_path(cr);
      if (f.style & FontStyleUnderline)
        cairo_rectangle(cr, x, baseline + m.em / 9.0, te.x_advance, thick);
      if (f.style & FontStyleStrikeout)
        cairo_rectangle(cr, x, baseline - m.ascent / 3.0, te.x_advance, thick);
      cairo_fill(cr);
    }
  }
  // Removes the clip, matrix and font settings together, so they do not affect later drawing.
  cairo_restore(cr);
  tavelo::platform::gdiplus::Box box;
  const Matrix& dm = g->ToDeviceNoOffset();
  // Roomier than the measured text by an em, since the start offset and slanted or overhanging
  // glyphs can pass the plain advance.
  const double w = m.width + m.em, h = m.line * static_cast<double>(m.lines) + m.em;
  // All four corners are mapped, because under a rotation any of them can become the outermost in
  // device space.
  for (auto [px, py] : {std::pair<double, double>{layout->X - m.em, layout->Y - m.em},
                        {layout->X + w + m.em, layout->Y - m.em},
                        {layout->X - m.em, layout->Y + h},
                        {layout->X + w + m.em, layout->Y + h}}) {
    MapPoint(dm, px, py);
    box.Add(px, py);
  }
  g->Finish(&box, 2);
  return Ok;
}

GpStatus WINAPI GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length,
                                  const GpFont* font, const RectF* layout, const GpStringFormat*,
                                  RectF* bounds, INT* codepoints_fitted, INT* lines_filled) {
  if (!graphics || !text || !font || !layout || !bounds) return InvalidParameter;
  GraphicsImpl* g = Impl(graphics);
  if (g->busy) return ObjectBusy;
  const FontImpl& f = *static_cast<const FontImpl*>(font);
  const int n = TextLength(text, length);
  *bounds = RectF{layout->X, layout->Y, 0, 0};
  // The layout's size does not limit the text: nothing is wrapped or cut, so the whole length
  // counts as fitted, in UTF-16 units.
  if (codepoints_fitted) *codepoints_fitted = n;
  if (lines_filled) *lines_filled = 0;
  // Empty text keeps the zero-sized box at the layout's corner and a line count of zero.
  if (n == 0) return Ok;
  const Lines lines = SplitLines(f, text, n);
  // Measuring needs no pixels; one small context serves every call.
  static cairo_t* const cr = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* c = cairo_create(s);
    // The context holds its own reference to the surface, so this one can be given up.
    cairo_surface_destroy(s);
    return c;
  }();
  // The context is shared between calls, so each call has to put back what it changes.
  cairo_save(cr);
  // The same matrix and text hint as in GdipDrawString, so that rounded advances match those of
  // the drawn text.
  const cairo_matrix_t cm = ToCairo(g->ToDeviceNoOffset());
  cairo_set_matrix(cr, &cm);
  SetFontOptions(cr, g->text_hint);
  const Metrics m = Measure(cr, f, EmInWorld(f, g), lines);
  cairo_restore(cr);
  // The box holds the text and the sixth of an em GDI+ leaves on either side.
  bounds->Width = static_cast<REAL>(m.width + m.em / 3.0);
  // Line breaks alone decide the height: three lines at a spacing of 18 give 54, whatever the
  // height of the layout.
  bounds->Height = static_cast<REAL>(m.line * static_cast<double>(m.lines));
  if (lines_filled) *lines_filled = static_cast<INT>(m.lines);
  return Ok;
}

}  // namespace Gdiplus::DllExports
