// Text on printer pages: the outlines of the font's faces, embedded by cairo, with the Unicode of
// every glyph so that the page's text can be searched and copied. Glyphs are placed by the same
// unhinted advances that GetTextExtentPoint32 sums.
#include <cairo-ft.h>

#include <cmath>
#include <string>

#include "platform/gdi/font.h"
#include "platform/gdi/printer_page.h"

namespace tavelo::platform::gdi {
namespace {

void AppendUtf8(std::string& out, uint32_t c) {
  // Surrogates and values past U+10FFFF have no valid UTF-8 form, and cairo rejects invalid text,
  // so they become U+FFFD. U+20AC takes the three-byte branch: E2 82 AC.
  if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The parallelogram origin + u * (0..len) + n * (0..height).
void Band(cairo_t* cr, double ox, double oy, const GlyphPlacement& p, double len, double height) {
  // Only adds to the path; the caller sets the colour and fills. The corners follow u and n, so
  // the band turns with the text.
  cairo_move_to(cr, ox, oy);
  cairo_line_to(cr, ox + p.ux * len, oy + p.uy * len);
  cairo_line_to(cr, ox + p.ux * len + p.nx * height, oy + p.uy * len + p.ny * height);
  cairo_line_to(cr, ox + p.nx * height, oy + p.ny * height);
  cairo_close_path(cr);
}

// Sets the face of one glyph source at the font's size and escapement; false when it is lost.
bool UseSource(cairo_t* cr, const FontFace& font, int source) {
  std::string file;
  int index = 0;
  if (!font.SourceFile(source, &file, &index)) return false;
  unsigned synth = 0;
  if (font.SyntheticBold()) synth |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (font.SyntheticItalic()) synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  cairo_font_face_t* face = CairoFaceForFile(file, index, synth);
  if (!face) return false;
  cairo_set_font_face(cr, face);
  cairo_font_face_destroy(face);
  const double c = std::cos(font.angle), s = std::sin(font.angle);
  const double w = font.EmWidth(), h = font.EmHeight();
  cairo_matrix_t m;
  // Maps the em square to page pixels. Page y grows downwards, hence the minus: at a quarter turn
  // c is 0 and s is 1, so the glyph's x axis becomes (0, -w) and the text runs up the page.
  cairo_matrix_init(&m, w * c, -w * s, h * s, h * c, 0, 0);
  cairo_set_font_matrix(cr, &m);
  // Hinting would fit outlines and metrics to the pixel grid, while the glyphs are placed by
  // unhinted advances.
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool PrinterDevice::Text(DeviceContext& dc, FontFace& font, const std::vector<uint32_t>& cps,
                         const GlyphPlacement& p, const RECT* opaque) {
  PageScope page(dc, PageScope::kFill);
  if (!page.Open()) return false;
  if (!page.Visible()) return true;
  cairo_t* cr = page.Context();
  const TEXTMETRICW& tm = font.tm;
  if (opaque) {
    cairo_rectangle(cr, opaque->left, opaque->top, opaque->right - opaque->left,
                    opaque->bottom - opaque->top);
    page.SetColor(dc.st.bk_color);
    cairo_fill(cr);
  } else if (dc.st.bk_mode == OPAQUE && p.total > 0) {
    // The placement gives the baseline, so the cell starts tmAscent back against n and spans
    // tmHeight from there.
    Band(cr, p.x - p.nx * tm.tmAscent, p.y - p.ny * tm.tmAscent, p, static_cast<double>(p.total),
         tm.tmHeight);
    page.SetColor(dc.st.bk_color);
    cairo_fill(cr);
  }
  page.SetColor(dc.st.text_color);
  // One call per run of glyphs from the same face, each glyph its own cluster.
  double pen = 0;
  size_t i = 0;
  while (i < cps.size()) {
    // The first glyph matches its own source, so the inner loop takes at least one and the outer
    // loop moves on even when the face is lost.
    const int source = font.GlyphFor(cps[i]).source;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string utf8;
    for (; i < cps.size(); ++i) {
      const Glyph& g = font.GlyphFor(cps[i]);
      if (g.source != source) break;
      glyphs.push_back(cairo_glyph_t{g.index, p.x + p.ux * pen, p.y + p.uy * pen});
      const size_t before = utf8.size();
      AppendUtf8(utf8, cps[i]);
      // The byte count ties the glyph to its text: U+00E9 gives 2 bytes and 1 glyph. cairo needs
      // these counts to add up to the lengths passed below.
      clusters.push_back(cairo_text_cluster_t{static_cast<int>(utf8.size() - before), 1});
      // With advances 10 and 12, the first three glyphs stand at 0, 10 and 22 along the baseline.
      // There must be an advance for each code point.
      pen += p.advances[i];
    }
    // A lost face leaves its run blank; pen has already passed it, so later runs keep their
    // places.
    if (!UseSource(cr, font, source)) continue;
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(),
                           static_cast<int>(clusters.size()), static_cast<cairo_text_cluster_flags_t>(0));
  }
  const double len = static_cast<double>(p.total);
  // Underline and strike-out reuse the text colour and span the placement's total, blank runs
  // included. The underline is offset along n, the strike-out against it.
  if (font.lf.lfUnderline) {
    Band(cr, p.x + p.nx * font.underline_pos, p.y + p.ny * font.underline_pos, p, len,
         font.underline_size);
    cairo_fill(cr);
  }
  if (font.lf.lfStrikeOut) {
    Band(cr, p.x - p.nx * font.strikeout_pos, p.y - p.ny * font.strikeout_pos, p, len,
         font.strikeout_size);
    cairo_fill(cr);
  }
  return true;
}

}  // namespace tavelo::platform::gdi
