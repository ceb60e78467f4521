// Font realisation: the face-name substitution table, fontconfig matching, FreeType faces, GDI
// text metrics from the fonts' Windows metrics, and the glyph cache.
#include "platform/gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>
#include <cairo-ft.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace tavelo::platform::gdi {

namespace {

// Starts FreeType on the first call and hands out the same handle from then on. A failed start is
// remembered as null, which RealiseFont and CairoFaceForFile test before opening a face.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// RealiseFont and CairoFaceForFile both take this lock for their whole run, and it guards their
// caches. It isn't recursive, so neither may call the other while holding it.
std::mutex& FontMutex() {
  static std::mutex m;
  return m;
}

// Folds a face name to the form used by the keys in kSubstitutes. Only ASCII and full-width Latin
// letters change case; kana, kanji and accented letters pass through as they are.
std::u16string Lower(const std::u16string& s) {
  std::u16string r = s;
  for (auto& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  // Full-width Latin letters and spaces fold to ASCII so that "ＭＳ ゴシック" matches.
  for (auto& c : r) {
    // Full-width capitals go straight to ASCII lower case, so they need no second pass through the
    // loop above: 0xFF2D becomes u'm'.
    if (c >= 0xFF21 && c <= 0xFF3A) c = static_cast<char16_t>(c - 0xFF21 + u'a');
    if (c >= 0xFF41 && c <= 0xFF5A) c = static_cast<char16_t>(c - 0xFF41 + u'a');
    if (c == 0x3000) c = u' ';
  }
  return r;
}

struct Substitute {
  // Must be written as Lower leaves it, in lower case with ASCII letters and spaces, since the
  // lookup compares for exact equality.
  const char16_t* face;
  const char* family;
};

// Windows face names to installed families: metric-compatible ones first.
const Substitute kSubstitutes[] = {
    {u"arial", "Liberation Sans"},
    {u"helvetica", "Liberation Sans"},
    {u"times new roman", "Liberation Serif"},
    {u"times", "Liberation Serif"},
    {u"courier new", "Liberation Mono"},
    {u"courier", "Liberation Mono"},
    {u"ms gothic", "IPAGothic"},
    {u"ms ゴシック", "IPAGothic"},
    {u"ms pgothic", "IPAPGothic"},
    {u"ms pゴシック", "IPAPGothic"},
    {u"ms ui gothic", "IPAPGothic"},
    {u"meiryo", "IPAPGothic"},
    {u"meiryo ui", "IPAPGothic"},
    {u"メイリオ", "IPAPGothic"},
    {u"ms mincho", "IPAMincho"},
    {u"ms 明朝", "IPAMincho"},
    {u"ms pmincho", "IPAPMincho"},
    {u"ms p明朝", "IPAPMincho"},
    {u"symbol", "DejaVu Sans"},
    // Chinese faces: the IPA fonts carry the shared ideographs, nearer than any Latin face.
    {u"simsun", "IPAMincho"},
    {u"nsimsun", "IPAMincho"},
    {u"mingliu", "IPAMincho"},
    {u"pmingliu", "IPAMincho"},
    {u"simhei", "IPAGothic"},
    // Serif and monospace faces go to the DejaVu family of the same kind.
    {u"palatino linotype", "DejaVu Serif"},
    {u"book antiqua", "DejaVu Serif"},
    {u"georgia", "DejaVu Serif"},
    {u"code2000", "DejaVu Serif"},
    {u"doulos sil", "DejaVu Serif"},
    {u"sylfaen", "DejaVu Serif"},
    {u"david", "DejaVu Serif"},
    {u"ezra sil", "DejaVu Serif"},
    {u"angsana new", "DejaVu Serif"},
    // Korean faces: the Nanum fonts.
    {u"gulim", "NanumGothic"},
    {u"gulimche", "NanumGothicCoding"},
    {u"dotum", "NanumGothic"},
    {u"dotumche", "NanumGothicCoding"},
    {u"malgun gothic", "NanumGothic"},
    {u"batang", "NanumMyeongjo"},
    {u"batangche", "NanumMyeongjo"},
    {u"gungsuh", "NanumMyeongjo"},
    {u"lucida console", "DejaVu Sans Mono"},
    {u"consolas", "DejaVu Sans Mono"},
    {u"arial unicode ms", "DejaVu Sans"},
    {u"lucida sans unicode", "DejaVu Sans"},
};

}  // namespace

// Picks a family in order of certainty: an exact table hit, then the system dialog faces, then the
// charset, and last the pitch and family bits. It always returns a name, but whether that family
// is installed is only found out in FindFont.
std::string SubstituteFamily(const std::u16string& face, int charset, int pitch_and_family) {
  std::u16string key = Lower(face);
  while (!key.empty() && key.back() == u' ') key.pop_back();
  for (const auto& s : kSubstitutes)
    if (key == s.face) return s.family;
  if (key.empty() || key == u"system" || key == u"ms shell dlg" || key == u"ms shell dlg 2" ||
      key == u"ms sans serif") {
    // These faces are proportional, so a Japanese one takes the proportional font even if fixed
    // pitch was asked for. With other charsets they go through the general rules below.
    if (charset == SHIFTJIS_CHARSET) return "IPAPGothic";
  }
  // The rest: DejaVu by family and pitch, or the charset's script.
  if (charset == SHIFTJIS_CHARSET) return (pitch_and_family & 3) == FIXED_PITCH ? "IPAGothic"
                                                                                : "IPAPGothic";
  // The charset is tested before the family bits, so a Korean or Chinese font asked for as roman
  // or modern still gets a face that has its script.
  if (charset == HANGUL_CHARSET) return "NanumGothic";
  if (charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET) return "IPAPGothic";
  // The low two bits hold the pitch and the high four the family. Either a fixed pitch or the
  // modern family is enough for the monospace face.
  if ((pitch_and_family & 3) == FIXED_PITCH || (pitch_and_family & 0xF0) == FF_MODERN)
    return "DejaVu Sans Mono";
  if ((pitch_and_family & 0xF0) == FF_ROMAN) return "DejaVu Serif";
  return "DejaVu Sans";
}

// Maps a Symbol character code to the Unicode character with the same shape, so that an ordinary
// Unicode font can draw it.
uint32_t SymbolToUnicode(uint32_t c) {
  // Symbol text may come as private-use codes, which are the byte codes plus 0xF000. For example
  // 0xF061 becomes 0x61, reads slot 0x41 of the table and gives 0x03B1.
  if (c >= 0xF020 && c <= 0xF0FF) c -= 0xF000;
  // The table covers 0x20 to 0xFF only. Anything outside, such as a control code or a character
  // that is already Unicode, is returned unchanged, and this test keeps the index below within its
  // 224 entries.
  if (c < 0x20 || c > 0xFF) return c;
  static const uint16_t kTable[224] = {
      // 0x20
      0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217,
      0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
      // 0x30
      0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A,
      0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
      // 0x40
      0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1,
      0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
      // 0x50
      0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396,
      0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
      // 0x60
      0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5,
      0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
      // 0x70
      0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6,
      0x007B, 0x007C, 0x007D, 0x223C, 0x007F,
      // 0x80 .. 0x9F: not used by the Symbol font; left as they are
      0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087, 0x0088, 0x0089, 0x008A,
      0x008B, 0x008C, 0x008D, 0x008E, 0x008F, 0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095,
      0x0096, 0x0097, 0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,
      // 0xA0
      0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660,
      0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
      // 0xB0
      0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261,
      0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
      // 0xC0
      0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287,
      0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
      // 0xD0
      0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228,
      0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
      // 0xE0
      0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2,
      0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
      // 0xF0
      0x00F0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5,
      0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x00FF,
  };
  return kTable[c - 0x20];
}

namespace {

// Outcome of a fontconfig lookup. `family` is the family actually found, which may differ from the
// one asked for, and the file fields mean something only when `ok` is set.
struct Match {
  std::string file;
  int index = 0;
  std::string family;
  bool ok = false;
};

// Asks fontconfig for the nearest scalable font and remembers the answer by family, style and
// charset. Failures are remembered too, so a font installed later isn't noticed by a lookup that
// has already been made.
Match FindFont(const std::string& family, bool bold, bool italic, int charset) {
  static std::map<std::tuple<std::string, bool, bool, int>, Match> cache;
  const auto key = std::make_tuple(family, bold, italic, charset);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  Match m;
  // fontconfig keeps its configuration until FcFini; giving it back at exit keeps leak checks
  // meaningful.
  static bool inited = [] {
    const bool ok = FcInit() != 0;
    if (ok) std::atexit([] { FcFini(); });
    return ok;
  }();
  if (inited) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The language steers the match towards fonts covering the charset's script if the family
    // itself is missing. Other charsets add no language of their own.
    const char* lang = nullptr;
    switch (charset) {
      case SHIFTJIS_CHARSET: lang = "ja"; break;
      case HANGUL_CHARSET: lang = "ko"; break;
      case GB2312_CHARSET: lang = "zh-cn"; break;
      case CHINESEBIG5_CHARSET: lang = "zh-tw"; break;
      default: break;
    }
    if (lang) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // fontconfig expects both substitution steps before a match: the first applies the configured
    // aliases, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, pat, &result);
    if (found) {
      FcChar8* file = nullptr;
      FcChar8* fam = nullptr;
      int index = 0;
      // The strings belong to `found`, so they are copied into the Match before the pattern is
      // destroyed. Without a file name the match counts as failed.
      if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        m.file = reinterpret_cast<const char*>(file);
        m.ok = true;
      }
      if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.index = index;
      if (FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch)
        m.family = reinterpret_cast<const char*>(fam);
      FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
  }
  cache[key] = m;
  return m;
}

// Gives the code page for a charset as it was requested. RealiseFont passes the charset from the
// LOGFONTW and not the resolved one, so a default charset stays 0 here while the text metrics
// report a definite one.
UINT CodePageOf(int charset) {
  switch (charset) {
    case SHIFTJIS_CHARSET: return 932;
    case HANGUL_CHARSET: return 949;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case EASTEUROPE_CHARSET: return 1250;
    case RUSSIAN_CHARSET: return 1251;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case HEBREW_CHARSET: return 1255;
    case ARABIC_CHARSET: return 1256;
    case BALTIC_CHARSET: return 1257;
    case VIETNAMESE_CHARSET: return 1258;
    case THAI_CHARSET: return 874;
    case SYMBOL_CHARSET: return 42;
    case DEFAULT_CHARSET: return 0;  // the process code page
    default: return 1252;
  }
}

}  // namespace

// Holds the FreeType side of a font: the main face, the fallback faces opened on demand, the size
// and transform they all share, and the glyphs rendered so far. It owns the faces and closes them
// when it goes.
struct FontFace::Impl {
  FT_Face face = nullptr;
  int face_index = 0;
  std::vector<FT_Face> fallbacks;
  std::vector<Match> fallback_files;  // beside `fallbacks`
  bool fallbacks_open = false;
  bool synth_bold = false;
  bool synth_italic = false;
  // Em size in 1/64 pixel, so an em of 16 pixels is 1024. Both stay 0 when no face could be
  // opened.
  FT_F26Dot6 char_w = 0, char_h = 0;
  bool rotated = false;
  bool mono = false;  // NONANTIALIASED_QUALITY: two-level glyphs
  // Entries are 16.16 fixed point, 0x10000 being 1.0, so this starts as the identity.
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  std::unordered_map<uint32_t, Glyph> cache;
  Glyph missing;
  ~Impl() {
    for (FT_Face f : fallbacks)
      if (f) FT_Done_Face(f);
    if (face) FT_Done_Face(face);
  }
  // Puts the font's size and rotation on a face. At 72 dpi a point is a pixel, so the sizes are
  // pixels. The size, `rotated` and `matrix` must be final before this runs; fallbacks come
  // through here too, so they match the main face.
  void Prepare(FT_Face f) {
    FT_Set_Char_Size(f, char_w, char_h, 72, 72);
    if (rotated) FT_Set_Transform(f, &matrix, nullptr);
  }
  // The same families serve every charset: they cover the scripts the fonts above may lack.
  void OpenFallbacks() {
    if (fallbacks_open) return;
    // Set before trying, so that families which fail to open aren't tried again for every missing
    // character.
    fallbacks_open = true;
    const char* families[] = {"DejaVu Sans", "IPAPGothic", "IPAGothic", "NanumGothic"};
    for (const char* fam : families) {
      const Match m = FindFont(fam, false, false, DEFAULT_CHARSET);
      if (!m.ok) continue;
      FT_Face f = nullptr;
      // The library handle isn't tested here because GlyphFor gets this far only with an open main
      // face, which needs a working library.
      if (FT_New_Face(Library(), m.file.c_str(), m.index, &f) != 0) continue;
      Prepare(f);
      // The two vectors grow together: a glyph's source number minus one indexes both. A skipped
      // family leaves no gap, so the numbers follow the faces that opened and not the list above.
      fallbacks.push_back(f);
      fallback_files.push_back(m);
    }
  }
};

// Defined here, where Impl is complete, because destroying the unique_ptr to it needs the full
// type.
FontFace::~FontFace() = default;

// Turns the `source` of a glyph from GlyphFor into the font file behind it: 0 is the main face, k
// + 1 is fallback k. When it returns false the outputs are left untouched.
bool FontFace::SourceFile(int source, std::string* out_file, int* face_index) const {
  if (source == 0) {
    if (file.empty()) return false;
    *out_file = file;
    *face_index = impl->face_index;
    return true;
  }
  // A negative source wraps to a huge index here, and the next line rejects it before any access.
  const size_t i = static_cast<size_t>(source - 1);
  if (source < 0 || i >= impl->fallback_files.size()) return false;
  *out_file = impl->fallback_files[i].file;
  *face_index = impl->fallback_files[i].index;
  return true;
}

// Pixels, converted back from 1/64 units. The result is 0 for a font realised without a face.
double FontFace::EmHeight() const { return impl->char_h / 64.0; }
double FontFace::EmWidth() const { return impl->char_w / 64.0; }
bool FontFace::SyntheticBold() const { return impl->synth_bold; }
bool FontFace::SyntheticItalic() const { return impl->synth_italic; }

namespace {

// Renders glyph `gi` of `f` into `g`; an outline font only measures it.
bool Render(FontFace::Impl& impl, FT_Face f, FT_UInt gi, bool rotated, bool outline, Glyph* g) {
  // Embedded bitmaps are skipped so that the slot holds an outline, which the synthetic styles and
  // the rotation need.
  FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
  // Outline fonts are measured at their plain scaled size, without the grid fitting that would
  // move the edges to whole pixels.
  if (outline) flags |= FT_LOAD_NO_HINTING;
  else if (impl.mono) flags |= FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(f, gi, flags) != 0) return false;
  g->index = gi;
  FT_GlyphSlot slot = f->glyph;
  // Both changes work on the loaded slot, so they must come after FT_Load_Glyph and before the
  // outline is measured or rasterised.
  if (impl.synth_italic && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
  if (impl.synth_bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(slot);
  if (rotated) {
    // The transform turns the slot's advance into a rotated vector, whose x part is no longer the
    // width along the baseline. The linear advance is unaffected, in 16.16 pixels, but it also
    // misses the emboldening, hence the extra pixel below.
    g->advance = static_cast<int>(std::lround(slot->linearHoriAdvance / 65536.0));
    if (impl.synth_bold) g->advance += 1;
  } else {
    // Rounds 1/64 pixels to the nearest whole: 480, which is 7.5 pixels, gives 512 >> 6 = 8.
    g->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  }
  if (outline) {
    const FT_Glyph_Metrics& m = slot->metrics;
    // The left edge rounds down and the right edge up, so the box covers the whole width. A
    // bearing of 90 and a width of 500 give left 1, right edge ceil(590 / 64) = 10 and width 9.
    g->left = static_cast<int>(std::floor(m.horiBearingX / 64.0));
    g->top = static_cast<int>(std::ceil(m.horiBearingY / 64.0));
    g->width = static_cast<int>(std::ceil((m.horiBearingX + m.width) / 64.0)) - g->left;
    g->rows = static_cast<int>(std::ceil(m.height / 64.0));
    g->abc_a = g->left;
    g->abc_b = g->width;
    return true;
  }
  if (FT_Render_Glyph(slot, impl.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
    return false;
  const FT_Bitmap& bm = slot->bitmap;
  g->left = slot->bitmap_left;
  g->top = slot->bitmap_top;
  g->width = static_cast<int>(bm.width);
  g->rows = static_cast<int>(bm.rows);
  // The slot's bitmap is overwritten by the next load on the same face, so it is copied, one byte
  // per pixel without row padding. A blank glyph such as a space has no pixels and leaves this
  // empty.
  g->coverage.assign(static_cast<size_t>(g->width) * g->rows, 0);
  for (int y = 0; y < g->rows; ++y) {
    // Rows are stepped by the bitmap's pitch and not its width, as FreeType may pad them and packs
    // eight pixels to a byte in mono mode.
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g->width; ++x) {
      // Mono pixels are bits with the leftmost one highest: x = 10 is byte 1, shifted right by 5.
      // They widen to 0 or 255, so users of the coverage needn't know which mode made it.
      const uint8_t a = bm.pixel_mode == FT_PIXEL_MODE_MONO
                            ? (((src[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0)
                            : src[x];
      g->coverage[static_cast<size_t>(y) * g->width + x] = a;
    }
  }
  g->abc_a = g->left;
  g->abc_b = g->width;
  return true;
}

}  // namespace

// Looks in the cache, then the main face, then the fallbacks in their fixed order, and stores
// whatever came out. The first fallback that has the character wins.
const Glyph& FontFace::GlyphFor(uint32_t cp) {
  auto it = impl->cache.find(cp);
  if (it != impl->cache.end()) return it->second;
  Glyph g;
  bool done = false;
  if (impl->face) {
    FT_UInt gi = FT_Get_Char_Index(impl->face, cp);
    // Index 0 means the face lacks the character. Control codes don't go to the fallbacks, so they
    // never cause those files to be opened.
    if (gi == 0 && cp >= 0x20) {
      impl->OpenFallbacks();
      for (size_t k = 0; k < impl->fallbacks.size(); ++k) {
        const FT_UInt fi = FT_Get_Char_Index(impl->fallbacks[k], cp);
        if (fi != 0) {
          done = Render(*impl, impl->fallbacks[k], fi, impl->rotated, outline, &g);
          g.source = static_cast<int>(k) + 1;
          break;
        }
      }
    }
    // Reached for the main face's own glyphs, and also when no fallback had the character or its
    // rendering failed. In those cases `gi` is still 0, so the main face's missing-glyph shape is
    // drawn.
    if (!done) {
      done = Render(*impl, impl->face, gi, impl->rotated, outline, &g);
      g.source = 0;
    }
  }
  // A character that can't be rendered is cached as an empty glyph, so it isn't attempted on every
  // lookup.
  if (!done) g = Glyph();
  // A long session with many scripts must not grow the cache without end; starting again is
  // cheap. References handed out before stay valid until the next new glyph only, so callers
  // copy what they keep across lookups.
  if (impl->cache.size() >= 8192) impl->cache.clear();
  return impl->cache.emplace(cp, std::move(g)).first->second;
}

// Builds a font from a logical description, or returns the live one already made for it. The steps
// depend on each other: clean the request, match a file, open the face, derive the scale from its
// tables, then the metrics, and only then set size and rotation on the face. A font is returned
// even if no face opens.
std::shared_ptr<FontFace> RealiseFont(const LOGFONTW& lf_in, bool outline) {
  std::lock_guard<std::mutex> lock(FontMutex());
  LOGFONTW lf = lf_in;
  // Guarantees an end to the name, whatever the caller filled in.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  // Sizes from outside are kept to what a glyph bitmap can sensibly be.
  constexpr LONG kMaxSize = 4096;
  // This happens before the key is built, so heights of 5000 and 9000 both become 4096 and share
  // one font.
  lf.lfHeight = std::clamp<LONG>(lf.lfHeight, -kMaxSize, kMaxSize);
  // A negative width becomes 0, which further down means the font's natural width.
  lf.lfWidth = std::clamp<LONG>(lf.lfWidth, 0, kMaxSize);
  // One realisation per distinct logical font.
  static auto* cache = new std::map<std::u16string, std::weak_ptr<FontFace>>();
  // The key is the raw content of the structure, so every field takes part. Outline fonts get an
  // extra character, because their glyphs are measured differently and can't be shared with bitmap
  // ones.
  std::u16string key(reinterpret_cast<const char16_t*>(&lf), sizeof(lf) / 2);
  if (outline) key += u'o';
  auto it = cache->find(key);
  // The cache doesn't keep fonts alive. If the last user has let go, the lock fails and the entry
  // is replaced by the font built below.
  if (it != cache->end())
    if (auto sp = it->second.lock()) return sp;

  auto font = std::make_shared<FontFace>();
  font->lf = lf;
  font->outline = outline;
  font->impl = std::make_unique<FontFace::Impl>();
  std::u16string face;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) face += lf.lfFaceName[i];
  const bool symbol = lf.lfCharSet == SYMBOL_CHARSET || Lower(face) == u"symbol";
  font->symbol = symbol;
  // A weight of 0 means no preference and counts as normal. From FW_SEMIBOLD upwards the bold face
  // is requested, while the metrics still report the weight asked for.
  const int weight = lf.lfWeight == 0 ? FW_NORMAL : static_cast<int>(lf.lfWeight);
  const bool bold = weight >= FW_SEMIBOLD;
  const bool italic = lf.lfItalic != 0;
  const std::string family = SubstituteFamily(face, lf.lfCharSet, lf.lfPitchAndFamily);
  Match m = FindFont(family, bold, italic, lf.lfCharSet);
  if (!m.ok) m = FindFont("DejaVu Sans", bold, italic, DEFAULT_CHARSET);
  font->family = m.family;
  font->file = m.file;
  int charset = lf.lfCharSet;
  // The text metrics need a definite charset, so the default one is settled by the family chosen:
  // Japanese for the IPA fonts, ANSI for the rest.
  if (charset == DEFAULT_CHARSET)
    charset = (family.rfind("IPA", 0) == 0) ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  font->code_page = CodePageOf(lf.lfCharSet);

  FT_Face ft = nullptr;
  if (m.ok && Library() && FT_New_Face(Library(), m.file.c_str(), m.index, &ft) != 0) ft = nullptr;
  auto& impl = *font->impl;
  // From here on Impl owns the face, so no later return has to close it.
  impl.face = ft;
  impl.face_index = m.index;
  TEXTMETRICW& tm = font->tm;
  tm.tmWeight = weight;
  tm.tmItalic = italic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmCharSet = static_cast<BYTE>(charset);
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  if (!ft) {
    // No font at all: keep the metrics sane so that layout still works.
    const int h = lf.lfHeight == 0 ? 16 : std::abs(static_cast<int>(lf.lfHeight));
    // Ascent is four fifths of the height and descent the remainder, so the two always add up: a
    // height of 20 gives 16 and 4.
    tm.tmHeight = h;
    tm.tmAscent = h * 4 / 5;
    tm.tmDescent = h - tm.tmAscent;
    tm.tmAveCharWidth = std::max(1, h / 2);
    tm.tmMaxCharWidth = h;
    (*cache)[key] = font;
    return font;
  }
  // A style is synthesised only if it was asked for and the matched file doesn't already have it;
  // otherwise it would be applied twice.
  impl.synth_bold = bold && !(ft->style_flags & FT_STYLE_FLAG_BOLD);
  impl.mono = lf.lfQuality == NONANTIALIASED_QUALITY;
  impl.synth_italic = italic && !(ft->style_flags & FT_STYLE_FLAG_ITALIC);
  // Each of these is null if the font has no such table, so every use below has a substitute
  // value.
  const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  const TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  const TT_Postscript* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
  const double units = ft->units_per_EM ? ft->units_per_EM : 2048;
  // usWinDescent counts downwards as a positive number, while FreeType's descender is normally
  // negative, hence the sign change.
  double win_ascent = os2 ? os2->usWinAscent : ft->ascender;
  double win_descent = os2 ? os2->usWinDescent : -ft->descender;
  // A zero sum would break the division that turns a cell height into an em height.
  if (win_ascent + win_descent <= 0) {
    win_ascent = ft->ascender;
    win_descent = -ft->descender;
  }
  // Negative height: the character (em) height; positive: the cell height; zero: a default.
  double em;
  if (lf.lfHeight < 0) {
    em = -static_cast<double>(lf.lfHeight);
  } else {
    const double cell = lf.lfHeight == 0 ? 16 : lf.lfHeight;
    // The cell is ascent plus descent, so the em is its share of that. With 2048 units and Windows
    // metrics of 2048 and 512, a cell of 20 gives an em of 16, an ascent of 16 and a descent of 4.
    em = cell * units / (win_ascent + win_descent);
  }
  const double scale = em / units;
  tm.tmAscent = static_cast<LONG>(std::lround(win_ascent * scale));
  tm.tmDescent = static_cast<LONG>(std::lround(win_descent * scale));
  // Summed from the rounded parts so that ascent and descent always fill the height exactly; it
  // can therefore differ by a pixel from the height requested.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(em)));
  if (hhea) {
    // The part of the line gap that the Windows cell hasn't already taken up. With a gap of 200, a
    // Windows height of 2200 and a header height of 2100, 100 units remain; a negative rest
    // becomes 0 below.
    const double gap = hhea->Line_Gap - ((win_ascent + win_descent) -
                                         (hhea->Ascender - hhea->Descender));
    tm.tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround(gap * scale)));
  }
  const double avg = (os2 && os2->xAvgCharWidth > 0) ? os2->xAvgCharWidth : units / 2;
  tm.tmAveCharWidth = std::max<LONG>(1, static_cast<LONG>(std::lround(avg * scale)));
  tm.tmMaxCharWidth =
      std::max<LONG>(1, static_cast<LONG>(std::lround((ft->bbox.xMax - ft->bbox.xMin) * scale)));
  if (impl.synth_bold) tm.tmOverhang = 0;
  const bool fixed = FT_IS_FIXED_WIDTH(ft);
  BYTE pf = TMPF_TRUETYPE | TMPF_VECTOR;
  if (!fixed) pf |= TMPF_FIXED_PITCH;  // set means variable pitch, as documented
  pf |= lf.lfPitchAndFamily & 0xF0;
  tm.tmPitchAndFamily = pf;
  // A requested width scales the characters horizontally against the average width.
  double width_scale = 1.0;
  if (lf.lfWidth > 0 && tm.tmAveCharWidth > 0) {
    // Measured against the unrounded average. If that is 8 pixels, a requested width of 12 gives
    // 1.5, and a 16-pixel em becomes 24 wide while its height stays.
    width_scale = static_cast<double>(lf.lfWidth) / (avg * scale);
    tm.tmAveCharWidth = lf.lfWidth;
    tm.tmMaxCharWidth = static_cast<LONG>(std::lround(tm.tmMaxCharWidth * width_scale));
  }
  impl.char_h = static_cast<FT_F26Dot6>(std::lround(em * 64));
  impl.char_w = static_cast<FT_F26Dot6>(std::lround(em * width_scale * 64));
  // Escapement is in tenths of a degree, so whole turns need no transform and keep the ordinary
  // hinted advances.
  if (lf.lfEscapement % 3600 != 0) {
    font->angle = (lf.lfEscapement / 10.0) * M_PI / 180.0;
    impl.rotated = true;
    const double c = std::cos(font->angle), s = std::sin(font->angle);
    // An anticlockwise rotation with y pointing up, in 16.16 fixed point. For 900, a quarter turn,
    // xx and yy are 0, xy is -65536 and yx is 65536.
    impl.matrix.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
    impl.matrix.xy = static_cast<FT_Fixed>(std::lround(-s * 65536));
    impl.matrix.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
    impl.matrix.yy = static_cast<FT_Fixed>(std::lround(c * 65536));
  }
  // Has to follow the size and matrix assignments above. The fallbacks get the same values later,
  // when they are opened.
  impl.Prepare(ft);
  // Underline and strike-out from the post and OS/2 tables.
  if (post && post->underlineThickness > 0) {
    font->underline_size = std::max(1, static_cast<int>(std::lround(post->underlineThickness * scale)));
    // The table gives positions below the baseline as negative. Here the distance is positive
    // downwards and at least 1, so the line never sits on the baseline.
    font->underline_pos = std::max(1, static_cast<int>(std::lround(-post->underlinePosition * scale)));
  } else {
    font->underline_size = std::max(1, static_cast<int>(tm.tmHeight / 14));
    font->underline_pos = std::max(1, static_cast<int>(tm.tmDescent / 2));
  }
  if (os2 && os2->yStrikeoutSize > 0) {
    font->strikeout_size = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
    // Unlike the underline position, this one counts upwards from the baseline, so its sign is
    // kept.
    font->strikeout_pos = static_cast<int>(std::lround(os2->yStrikeoutPosition * scale));
  } else {
    // Relies on the underline size, which must be settled first.
    font->strikeout_size = font->underline_size;
    font->strikeout_pos = tm.tmAscent / 3;
  }
  (*cache)[key] = font;
  return font;
}

// Returns a cairo face for a font file with a reference that the caller must release, or null if
// the file can't be opened. Failures aren't cached, so a later call tries again.
cairo_font_face_t* CairoFaceForFile(const std::string& file, int face_index, unsigned synthesize) {
  std::lock_guard<std::mutex> lock(FontMutex());
  // cairo holds the FreeType face, which is closed when cairo lets go of it; the faces are
  // cairo's own, apart from the ones GDI measures with, as cairo sets their size as it draws.
  static auto* cache = new std::map<std::tuple<std::string, int, unsigned>, cairo_font_face_t*>();
  // The synthesis flags are a setting on the face itself, so each combination needs a face of its
  // own.
  const auto key = std::make_tuple(file, face_index, synthesize);
  auto found = cache->find(key);
  if (found != cache->end()) return cairo_font_face_reference(found->second);
  FT_Face ft = nullptr;
  if (!Library() || FT_New_Face(Library(), file.c_str(), face_index, &ft) != 0) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  static const cairo_user_data_key_t kFtKey{};
  // Ties the FreeType face to the cairo one, so that it is closed when cairo destroys its face. If
  // the tie fails nothing will close it, so the branch below releases the cairo face first and
  // then the FreeType face it was using.
  if (cairo_font_face_set_user_data(face, &kFtKey, ft,
                                    [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); }) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    FT_Done_Face(ft);
    return nullptr;
  }
  if (synthesize) cairo_ft_font_face_set_synthesize(face, synthesize);
  (*cache)[key] = face;
  // The cache keeps the original reference and the caller gets a second one, so a caller's release
  // can't destroy the cached face.
  return cairo_font_face_reference(face);
}

}  // namespace tavelo::platform::gdi
