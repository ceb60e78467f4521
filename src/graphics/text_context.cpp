/*
 * Turns a character-set code and the style, size and zoom of a text context into a LOGFONTW, and
 * draws or measures plain runs with the font already selected. The code picks a face from four
 * shared face sets, built on first use, and a charset from a fixed table; the context then adds
 * its own face, height, angle and style. Contexts create fonts, pens and mark painter on demand
 * and can borrow them from each other, so an owner has to outlive its borrowers. Wide text goes
 * through GDI+ when the DC has that mode.
 */
#include "graphics/text_context.h"

#include <cmath>
#include <cstring>

#include "graphics/cleanup_chain.h"
#include "graphics/device_context.h"
#include "graphics/mark_glyphs.h"
#include "graphics/styled_text.h"

using namespace Gdiplus::DllExports;

namespace {

// The face table: which codes share a row, and the face of each set. A row whose sets 1 and 2
// name one face per code lists those faces in `perCode`.
struct FaceRow {
  const char* codes;  // comma-separated codes and ranges "80-85"
  // Indexed by set number 0 to 3; a null entry sends the lookup to `perCode`.
  const char* faces[kFaceSets];
  // Indexed by a code's distance from the start of its range, so a row that uses it can span at
  // most four codes.
  const char* perCode[4];
};

// Codes are decimal here but hexadecimal in the charset table below: 53 is 0x35. A code left out
// of the list would keep an empty face name.
const FaceRow kFaceRows[] = {
    {"32,33,34,36,39", {"Arial", "Times New Roman", "Courier New", "Segoe UI"}, {}},
    {"35,38,40", {"Arial Unicode MS", "Code2000", "Code2000", "Segoe UI"}, {}},
    {"37", {"Tahoma", "Palatino Linotype", "Palatino Linotype", "Segoe UI"}, {}},
    {"41", {"Arial Unicode MS", "Doulos SIL", "Doulos SIL", "Segoe UI"}, {}},
    {"42,43,44", {"Sylfaen", "Sylfaen", "Sylfaen", "Sylfaen"}, {}},
    {"46", {"Levenim MT ", "David", "Rod", "Levenim MT "}, {}},
    {"47", {"Ezra SIL", "Ezra SIL", "Ezra SIL", "Ezra SIL"}, {}},
    {"48,49", {"Traditional Arabic", "Traditional Arabic", "Traditional Arabic", "Traditional Arabic"}, {}},
    {"50,51", {"Urdu Nastaliq Unicode", "Urdu Nastaliq Unicode", "Urdu Nastaliq Unicode", "Urdu Nastaliq Unicode"}, {}},
    {"52", {"Browallia New", "Angsana New", "Angsana New", "Browallia New"}, {}},
    {"53,54,55", {"MS Gothic", "MS Mincho", "MS Mincho", "Meiryo UI"}, {}},
    {"57,58", {"GulimChe", "BatangChe", "BatangChe", "GulimChe"}, {}},
    {"59,60", {"Arial Unicode MS", "MingLiu", "MingLiu", "Arial Unicode MS"}, {}},
    {"61,62", {"SimHei", "SimSun", "SimSun", "SimHei"}, {}},
    {"64,72", {"Arial Unicode MS", "Code2000", "Code2000", "Arial Unicode MS"}, {}},
    {"66", {"Estrangelo Edessa ", "Estrangelo Edessa ", "Estrangelo Edessa ", "Estrangelo Edessa "}, {}},
    {"67", {"MV Boli", "MV Boli", "MV Boli", "MV Boli"}, {}},
    {"68-71", {"Arial Unicode MS", nullptr, nullptr, "Arial Unicode MS"}, {"Mangal", "Vrinda", "Raavi", "Shruti"}},
    {"73-76", {"Arial Unicode MS", nullptr, nullptr, "Arial Unicode MS"}, {"Latha", "Gautami", "Tunga", "Kartika"}},
    {"78", {"Arial Unicode MS", "JG LaoTimes", "JG LaoTimes", "Arial Unicode MS"}, {}},
    {"79", {"Tibetan Machine Uni", "Tibetan Machine Uni", "Tibetan Machine Uni", "Tibetan Machine Uni"}, {}},
    {"86", {"Tagalog Stylized", "Tagalog Stylized", "Tagalog Stylized", "Tagalog Stylized"}, {}},
    {"90", {"Khmer OS", "Khmer OS", "Khmer OS", "Khmer OS"}, {}},
    {"92", {"JG Aksara Bali", "JG Aksara Bali", "JG Aksara Bali", "JG Aksara Bali"}, {}},
    {"95", {"Lucida Sans Unicode", "Lucida Sans Unicode", "Lucida Sans Unicode", "Lucida Sans Unicode"}, {}},
    {"98", {"Symbol", "Symbol", "Symbol", "Symbol"}, {}},
    {"45,56,63,65,77,80-85,87-89,91,93,94,96,97", {"Code2000", "Code2000", "Code2000", "Code2000"}, {}},
};

// Calls `f(code, index in its range)` for every code of a row's list.
template <typename F>
void ForEachCode(const char* list, F f) {
  // "68-71" calls f(68, 0) to f(71, 3), while a single code such as "37" counts as a range of one
  // with index 0. The list may hold digits, hyphens and commas alone: the pointer never moves past
  // another character, so the loop would not end.
  const char* p = list;
  while (*p) {
    int first = 0;
    while (*p >= '0' && *p <= '9') first = first * 10 + (*p++ - '0');
    int last = first;
    if (*p == '-') {
      ++p;
      last = 0;
      while (*p >= '0' && *p <= '9') last = last * 10 + (*p++ - '0');
    }
    for (int code = first; code <= last; ++code) f(code, code - first);
    if (*p == ',') ++p;
  }
}

ZFaceSet* g_faceSets = nullptr;  // four sets, from first use to the end of the run
ZCleanupLink g_faceSetsCleanup;

// Returns a reference to a function static, so BuildLogFont can bind it in the same way as a face
// held in a set.
const ZStr& ArialFace() {
  static const ZStr arial("Arial");
  return arial;
}

// The charset of every code: DEFAULT_CHARSET marks the Unicode classes.
struct CharsetTable {
  uint8_t charset[256];
  CharsetTable() {
    for (int code = 0; code < 256; ++code) {
      // The gaps in these ranges are the codes that get a narrow charset below, such as 0x35, 0x39
      // and 0x62, or stay ANSI, such as 0x20. IsUnicodeClass tests for DEFAULT_CHARSET, so giving
      // a narrow code that value would also make it a Unicode class.
      const bool unicode = (code >= 0x21 && code <= 0x34) || code == 0x37 || code == 0x38 ||
                           code == 0x3A || code == 0x3C || (code >= 0x3E && code <= 0x61) ||
                           (code >= 0x63 && code <= 0x73) || code == 0xF7 || code == 0xF8 ||
                           code == 0xFA;
      int value = ANSI_CHARSET;
      if (unicode) value = DEFAULT_CHARSET;
      else if (code == 0x35 || code == 0x36) value = SHIFTJIS_CHARSET;
      else if (code == 0x39) value = HANGUL_CHARSET;
      else if (code == 0x3B) value = CHINESEBIG5_CHARSET;
      else if (code == 0x3D) value = GB2312_CHARSET;
      else if (code == 0x62) value = SYMBOL_CHARSET;
      charset[code] = static_cast<uint8_t>(value);
    }
  }
};

const CharsetTable& Charsets() {
  static const CharsetTable table;
  return table;
}

// The codes listed with a charset of their own; all other narrow codes take ANSI and may be
// slanted by style bit 4.
bool HasOwnCharset(int code) {
  // 0x20 and 0xFE have ANSI_CHARSET in the table too; listing them here is what keeps BuildLogFont
  // from slanting them.
  return code == 0x20 || code == 0x35 || code == 0x36 || code == 0x39 || code == 0x3B ||
         code == 0x3D || code == 0x62 || code == 0xFE;
}

}  // namespace

// ---- Face sets --------------------------------------------------------------------------------

bool ZFaceSet::Load(int number) {
  if (number < 0 || number >= kFaceSets) return false;
  m_number = number;
  for (const FaceRow& row : kFaceRows) {
    ForEachCode(row.codes, [&](int code, int index) {
      // Guards the array index below against a table code outside the stored range.
      if (code < kFaceCodeFirst || code > kFaceCodeLast) return;
      const char* face = row.faces[number];
      // Code 69 in set 1 finds null in row "68-71" and takes perCode[1], "Vrinda"; sets 0 and 3 of
      // that row have a face of their own and never get here.
      if (!face) face = row.perCode[index];
      m_faces[code - kFaceCodeFirst].SetText(face ? face : "");
    });
  }
  return true;
}

const ZStr& ZFaceSet::GetFace(int code) const {
  // An unknown code borrows the face of the first code, so the caller gets a valid reference
  // whatever it passes.
  if (code < kFaceCodeFirst || code > kFaceCodeLast) code = kFaceCodeFirst;
  return m_faces[code - kFaceCodeFirst];
}

void ReleaseFaceSets(ZApp* app) {
  // The sets exist exactly while the link is installed.
  g_faceSetsCleanup.Run(app, [] {
    delete[] g_faceSets;
    // Clearing the pointer lets a later EnsureFaceSets build the sets again instead of returning
    // early with freed memory.
    g_faceSets = nullptr;
  });
}

void EnsureFaceSets() {
  if (g_faceSets) return;
  g_faceSets = new ZFaceSet[kFaceSets];
  for (int i = 0; i < kFaceSets; ++i) g_faceSets[i].Load(i);
  // Registers the release once the sets are complete; the early return above keeps it from being
  // installed twice for the same sets.
  g_faceSetsCleanup.Install(&ReleaseFaceSets);
}

ZStr GetScriptFaceName(int set, int code) {
  EnsureFaceSets();
  // Set 3 is also what a context uses after Reset, so a bad number gives the default look.
  if (set < 0 || set >= kFaceSets) set = 3;
  if (!g_faceSets) return ArialFace();
  return g_faceSets[set].GetFace(code);
}

// The mask keeps the index inside the 256 entries: 0x121 is looked up as 0x21.
bool IsUnicodeClass(int code) { return Charsets().charset[code & 0xFF] == DEFAULT_CHARSET; }

int GetClassCharset(int code) { return Charsets().charset[code & 0xFF]; }

void SetLogFontFace(const ZStr& face, LOGFONTW* font) { CopyFaceName(face, font); }

void InitLogFont(LOGFONTW* font) {
  // Fields that are not set later must hold equal bytes, because ZFontCache::Get compares the
  // whole structure with memcmp.
  std::memset(font, 0, sizeof(*font));
  font->lfOutPrecision = OUT_TT_PRECIS;
  font->lfQuality = CLEARTYPE_QUALITY;
}

// ---- Control-mark pens ------------------------------------------------------------------------

COLORREF GetControlMarkColour(int pen, COLORREF textColour) {
  // COLORREF stores blue in the high byte and red in the low one, so 0x0000FF is red and 0xFF0000
  // is blue.
  switch (pen) {
    case ZControlMarkSet::kLight: return 0xC0C0C0;
    case ZControlMarkSet::kDark: return 0x404040;
    case ZControlMarkSet::kText: return textColour;
    case ZControlMarkSet::kRed: return 0x0000FF;
    case ZControlMarkSet::kBlue: return 0xFF0000;
    case ZControlMarkSet::kDarkGrey: return 0x404040;
    default: return 0x808080;
  }
}

// Every GDI+ twin has its GDI pen's colour; the dark pen is 0xFF404040 like its twin, not the
// light grey.
Gdiplus::ARGB GetControlMarkArgb(int pen, COLORREF textColour) {
  return ArgbFromColorref(GetControlMarkColour(pen, textColour));
}

ZControlMarkSet::ZControlMarkSet(ZDC* dc) : m_dc(dc) {
  // The text colour is read once, here; a later SetTextColor on the DC does not reach these pens
  // and brushes. Without a DC it is black.
  m_textColour = dc && dc->Hdc() ? ::GetTextColor(dc->Hdc()) : 0;
  for (int i = 0; i < kPens; ++i) {
    m_pens[i].Create(1, GetControlMarkColour(i, m_textColour));
    GdipCreatePen1(GetControlMarkArgb(i, m_textColour), 1.0f, Gdiplus::UnitWorld, &m_gdipPens[i]);
  }
  m_brush.Create(m_textColour);
  GdipCreateSolidFill(ArgbFromColorref(m_textColour), &m_gdipBrush);
  // Lends the text pen and brush to the DC's GDI+ mode while this set keeps ownership, so the
  // destructor has to take them back.
  if (dc && dc->Gdiplus()) {
    dc->Gdiplus()->m_pen = m_gdipPens[kText];
    dc->Gdiplus()->m_brush = m_gdipBrush;
  }
}

ZControlMarkSet::~ZControlMarkSet() {
  // Withdraws the lent objects before deleting them, and just where the mode still points at ours,
  // so a pen or brush set by someone else stays. The DC must still exist at this point.
  if (ZGdiplusMode* g = m_dc ? m_dc->Gdiplus() : nullptr) {
    for (Gdiplus::GpPen* pen : m_gdipPens)
      if (g->m_pen == pen) g->m_pen = nullptr;
    if (g->m_brush == m_gdipBrush) g->m_brush = nullptr;
  }
  for (Gdiplus::GpPen*& pen : m_gdipPens)
    if (pen) GdipDeletePen(pen);
  if (m_gdipBrush) GdipDeleteBrush(m_gdipBrush);
}

// ---- Font cache -------------------------------------------------------------------------------

ZFontCache::~ZFontCache() {
  for (Entry& e : m_entries) delete e.font;
}

ZFont* ZFontCache::Get(const LOGFONTW& lf) {
  for (Entry& e : m_entries)
    if (e.font && std::memcmp(&e.lf, &lf, sizeof lf) == 0) return e.font;
  // Slots are replaced in turn, whether or not they were used lately. The ZFont object of a slot
  // is kept and re-created in place, so a pointer returned earlier stays valid but may come to
  // stand for another font after further misses.
  Entry& e = m_entries[m_next];
  m_next = (m_next + 1) % kSize;
  if (!e.font) e.font = new ZFont;
  e.font->CreateIndirect(lf);
  e.lf = lf;
  return e.font;
}

ZFontCache* ZTextContext::Fonts() {
  if (!m_fonts) {
    m_fonts = new ZFontCache;
    // Marks the cache for deletion by this context; a borrowed cache leaves the flag at 0.
    m_ownsFonts = 1;
  }
  return m_fonts;
}

// ---- Context ----------------------------------------------------------------------------------

ZTextContext::ZTextContext(ZDC* dc) : m_dc(dc) {
  if (dc && dc->Hdc()) {
    m_resX = ::GetDeviceCaps(dc->Hdc(), LOGPIXELSX);
    m_resY = ::GetDeviceCaps(dc->Hdc(), LOGPIXELSY);
  }
  // Has to follow the resolution queries, because Reset converts the point size to pixels with
  // m_resY.
  Reset();
}

ZTextContext::~ZTextContext() {
  if (m_ownsFonts) delete m_fonts;
  if (m_ownsPens) delete m_pens;
  if (m_ownsPainter) DeleteMarkPainter(m_painter);
  m_pens = nullptr;
  m_painter = nullptr;
}

void ZTextContext::Reset() {
  m_zoomNum = 1.0;
  m_zoomDen = 1.0;
  m_style = 0;
  m_faceName.Clear();
  m_faceSetNumber = 3;
  // Goes back to the stored m_pointSize, which neither SetPointSize nor SetPixelHeight changes, so
  // a height set through them is lost. The zoom is reset first because this call also resizes the
  // painter by the zoomed height.
  SetPointSize(m_pointSize);
  m_angle = 0;
}

int ZTextContext::ZoomedHeight() const {
  // A zero denominator means no zoom. Otherwise the fraction is cut off: 15 pixels at 1/2 give 7.
  if (m_zoomDen == 0.0) return m_pixelHeight;
  return static_cast<int>(static_cast<double>(m_pixelHeight) * m_zoomNum / m_zoomDen);
}

void ZTextContext::ResizePainter() {
  if (!m_painter) return;
  const int h = ZoomedHeight();
  m_painter->SetCellSize(h, h);
}

void ZTextContext::SetPointSize(double points) {
  // Without a DC, points count as pixels. Unit mode 1 gives hundredths of a millimetre, so 12
  // points become 423; otherwise the vertical resolution counts, and 12 points at 96 dpi become
  // 16. Fractions are cut off.
  if (!m_dc) m_pixelHeight = static_cast<int>(points);
  else if (m_dc->m_unitMode == 1) m_pixelHeight = static_cast<int>(points * 100.0 * 25.4 / 72.0);
  else m_pixelHeight = static_cast<int>(points * m_resY / 72.0);
  ResizePainter();
}

void ZTextContext::SetPixelHeight(int pixels) {
  m_pixelHeight = pixels;
  ResizePainter();
}

void ZTextContext::EnsureControlPens() {
  if (m_pens) return;
  // The set takes the DC's text colour at this moment and is kept from then on, so the first call
  // fixes the colour of the marks.
  m_pens = new ZControlMarkSet(m_dc);
  m_ownsPens = 1;
}

void ZTextContext::EnsureMarkPainter() {
  if (m_painter) return;
  m_painter = new ZVMarkPainter(m_dc);
  m_ownsPainter = 1;
  // Earlier size changes found no painter to resize, so the new one needs the current cell size
  // now.
  ResizePainter();
}

// Style, angle, DC and the ownership flags are left out: CopyFrom keeps the target's own, and
// CopyAll deals with them itself.
void ZTextContext::CopyLayoutFields(const ZTextContext& other) {
  m_left = other.m_left;
  m_top = other.m_top;
  m_right = other.m_right;
  m_bottom = other.m_bottom;
  m_originX = other.m_originX;
  m_baseline = other.m_baseline;
  m_metrics = other.m_metrics;
  m_faceName = other.m_faceName;
  m_pixelHeight = other.m_pixelHeight;
  m_zoomNum = other.m_zoomNum;
  m_zoomDen = other.m_zoomDen;
  m_faceSet = other.m_faceSet;
  m_pointSize = other.m_pointSize;
  m_resX = other.m_resX;
  m_resY = other.m_resY;
}

void ZTextContext::CopyFrom(const ZTextContext& other) {
  if (&other == this) return;
  CopyLayoutFields(other);
  // What this context owns stays, and the rest is borrowed without taking ownership. Overwriting
  // an owned pointer would leak it and later delete the other context's object.
  if (!m_ownsPainter) m_painter = other.m_painter;
  if (!m_ownsPens) m_pens = other.m_pens;
  if (!m_ownsFonts) m_fonts = other.m_fonts;
  // An owned painter still has the old cell size, while the height and zoom have just changed.
  ResizePainter();
}

void ZTextContext::CopyAll(const ZTextContext& other) {
  // Without this test a self-copy would delete its own resources and then keep the dangling
  // pointers.
  if (&other == this) return;
  // Owned objects go first, as their pointers are about to be overwritten. `other` must not be
  // borrowing from this context, or it would hand back what was just deleted.
  if (m_ownsPens) delete m_pens;
  if (m_ownsPainter) DeleteMarkPainter(m_painter);
  if (m_ownsFonts) delete m_fonts;
  m_fonts = other.m_fonts;
  m_ownsFonts = 0;
  CopyLayoutFields(other);
  m_glyphInset = other.m_glyphInset;
  m_glyphSpacing = other.m_glyphSpacing;
  m_style = other.m_style;
  m_painter = other.m_painter;
  m_pens = other.m_pens;
  m_ownsPens = 0;
  m_ownsPainter = 0;
  m_dc = other.m_dc;
  m_angle = other.m_angle;
  m_wide = other.m_wide;
  m_faceSetNumber = other.m_faceSetNumber;
}

void ZTextContext::ApplyFormatString(const ZStr& commands, ZDC* dc, ZTextContext* context,
                                     const ZTextContext* reference) {
  const ZStrView view = commands.GetView();
  RunFormatCommands(view.bytes, view.byteCount, dc, context, reference);
}

SIZE ZTextContext::GetExtent() const {
  SIZE s;
  s.cx = InclusiveExtent(m_left, m_right);
  s.cy = InclusiveExtent(m_top, m_bottom);
  return s;
}

void ZTextContext::BuildLogFont(int code, LOGFONTW* font) const {
  InitLogFont(font);
  code &= 0xFF;
  // A face set given directly wins over the set number.
  const ZFaceSet* set = m_faceSet;
  if (!set) {
    EnsureFaceSets();
    const int n = m_faceSetNumber >= 0 && m_faceSetNumber < kFaceSets ? m_faceSetNumber : 3;
    set = g_faceSets ? &g_faceSets[n] : nullptr;
  }
  const ZStr& face = set ? set->GetFace(code) : ArialFace();
  font->lfCharSet = static_cast<BYTE>(GetClassCharset(code));
  SetLogFontFace(face, font);
  // Slants plain ANSI narrow codes alone; Unicode classes and the codes in HasOwnCharset stay
  // upright under this style bit.
  if (!IsUnicodeClass(code) && !HasOwnCharset(code) && (m_style & kStyleItalicOwnCharset))
    font->lfItalic = 1;
}

void ZTextContext::BuildStyledLogFont(int code, LOGFONTW* font, bool useFaceName) const {
  BuildLogFont(code, font);
  // Replaces the name but keeps the charset that BuildLogFont chose for the code.
  if (useFaceName && !m_faceName.IsEmpty()) SetLogFontFace(m_faceName, font);
  // A negative height asks GDI for the character height without internal leading; a positive one
  // would mean the whole cell and give smaller letters.
  font->lfHeight = -ZoomedHeight();
  font->lfWidth = 0;
  // GDI takes both angles in tenths of a degree, and they are kept equal so that the letters turn
  // with the baseline.
  font->lfEscapement = m_angle;
  font->lfOrientation = m_angle;
  font->lfWeight = (m_style & kStyleBold) ? FW_BOLD : 0;
  // Sets the flag but never clears it, so a slant from BuildLogFont survives.
  if (m_style & kStyleItalic) font->lfItalic = 1;
  font->lfUnderline = (m_style & kStyleUnderline) ? 1 : 0;
}

// ---- Plain output and measuring ---------------------------------------------------------------

ZFontMetrics GetFontMetrics(ZDC* dc) {
  ZFontMetrics m;
  TEXTMETRICW tm{};
  // Without a DC, or when the query fails, the result keeps its initial values.
  if (dc && dc->Hdc() && ::GetTextMetricsW(dc->Hdc(), &tm)) {
    m.height = tm.tmHeight;
    m.ascent = tm.tmAscent;
    m.descent = tm.tmDescent;
    m.internalLeading = tm.tmInternalLeading;
    m.externalLeading = tm.tmExternalLeading;
  }
  return m;
}

void StoreTextMetrics(ZDC* dc, ZTextMetrics* metrics) {
  // Describes the font selected at the time of the call and overwrites the earlier values, so a
  // caller that wants the largest ascent has to compare before storing.
  const ZFontMetrics m = GetFontMetrics(dc);
  metrics->internalLeading = m.internalLeading;
  metrics->externalLeading = m.externalLeading;
  metrics->ascent = m.ascent;
  metrics->descent = m.descent;
}

void DrawNarrowRun(int n, const uint8_t* bytes, ZDC* dc, int* width, bool draw, int x, int y) {
  // Set before the early return, so the caller can add the width without checking for failure.
  if (width) *width = 0;
  if (!dc || !dc->Hdc() || n <= 0 || !bytes) return;
  const char* text = reinterpret_cast<const char*>(bytes);
  // Drawing and measuring are independent: a null `width` skips the measuring, and `draw` false
  // measures alone.
  if (draw) ::TextOutA(dc->Hdc(), x, y, text, n);
  SIZE size{};
  if (width && ::GetTextExtentPoint32A(dc->Hdc(), text, n, &size)) *width = size.cx;
}

void DrawWideRun(int n, const WCHAR* units, ZDC* dc, int* width, bool draw, int x, int y) {
  if (width) *width = 0;
  if (!dc || !dc->Hdc() || n <= 0 || !units) return;
  // `n` counts UTF-16 units, so a surrogate pair counts as two.
  if (draw) ::TextOutW(dc->Hdc(), x, y, units, n);
  SIZE size{};
  if (width && ::GetTextExtentPoint32W(dc->Hdc(), units, n, &size)) *width = size.cx;
}

namespace {

// Calls `f(text, count)` for every run of plain bytes between the escapes of a narrow text (an
// escape byte and the two code bytes after it are no text).
template <typename F>
void ForEachPlainRun(const ZStrView& view, F f) {
  const char* p = reinterpret_cast<const char*>(view.bytes);
  const int n = view.byteCount;
  int start = 0;
  // Running one step past the end flushes the last run. With A B ESC c1 c2 C D, i = 2 reports "AB"
  // and moves start to 5, and i = 7 reports "CD".
  for (int i = 0; i <= n; ++i) {
    const bool escape = i < n && static_cast<uint8_t>(p[i]) == kEscape;
    if (i < n && !escape) continue;
    if (i > start) f(p + start, i - start);
    // Together with the loop's ++i this lands on the byte after the code bytes. An escape cut
    // short at the end carries i beyond n and ends the loop, so nothing is read there.
    i += 2;  // the escape's two code bytes
    start = i + 1;
  }
}

}  // namespace

int ZDC::TextOutNarrow(int x, int y, const ZStrRange& range) {
  const ZStrView view = range.ToView();
  if (!m_hdc || !view.bytes || view.byteCount <= 0) return 0;
  // Doubles as the offset of the next run, so the pieces join without a gap where the escapes
  // were. The font stays the same across escapes.
  int total = 0;
  ForEachPlainRun(view, [&](const char* text, int count) {
    ::TextOutA(m_hdc, x + total, y, text, count);
    SIZE size{};
    if (::GetTextExtentPointA(m_hdc, text, count, &size)) total += size.cx;
  });
  return total;
}

SIZE ZDC::MeasureNarrowText(const ZStrRange& range) {
  SIZE result{0, 0};
  const ZStrView view = range.ToView();
  if (!m_hdc || !view.bytes || view.byteCount <= 0) return result;
  ForEachPlainRun(view, [&](const char* text, int count) {
    SIZE size{};
    if (::GetTextExtentPointA(m_hdc, text, count, &size)) {
      result.cx += size.cx;
      // Runs lie side by side: widths add up, and the height is that of the tallest.
      if (size.cy > result.cy) result.cy = size.cy;
    }
  });
  return result;
}

void ZDC::DrawWideText(ZUnicode& text, int x, int y) {
  if (m_gdiplus) {
    // GDI+ gets no length and stops at the first NUL, whereas the GDI path below draws exactly
    // Units() units.
    m_gdiplus->DrawString(text.WideText(), x, y);
    return;
  }
  if (!m_hdc || text.Units() <= 0) return;
  ::TextOutW(m_hdc, x, y, text.WideText(), text.Units());
}

SIZE ZDC::MeasureWideText(ZUnicode& text) {
  SIZE result{0, 0};
  if (text.Units() <= 0) return result;
  if (m_gdiplus) {
    if (!m_gdiplus->m_graphics || !m_gdiplus->m_font) return result;
    // A layout of zero width and height sets no limit, so the text is measured without wrapping.
    Gdiplus::RectF layout{};
    Gdiplus::RectF bounds{};
    m_gdiplus->Check(GdipMeasureString(m_gdiplus->m_graphics, text.WideText(), -1,
                                       m_gdiplus->m_font, &layout, nullptr, &bounds, nullptr,
                                       nullptr));
    // Fractions are cut off, so a width of 41.7 is reported as 41.
    result.cx = static_cast<LONG>(bounds.Width);
    result.cy = static_cast<LONG>(bounds.Height);
    return result;
  }
  if (m_hdc) ::GetTextExtentPoint32W(m_hdc, text.WideText(), text.Units(), &result);
  return result;
}

void ZGdiplusMode::DrawString(const WCHAR* text, int x, int y) {
  // ZControlMarkSet clears m_brush when it goes away with its brush still in place; nothing is
  // drawn until another one is set.
  if (!m_graphics || !text || !m_font || !m_brush) return;
  // The zero size makes the rectangle a mere starting point, with no wrapping or clipping. It is
  // the top left of the text, not the baseline.
  Gdiplus::RectF layout{static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y), 0, 0};
  Check(GdipDrawString(m_graphics, text, -1, m_font, &layout, nullptr, m_brush));
}
