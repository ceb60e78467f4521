// The text render context: size, zoom, style and face set of one drawing job and the metrics
// its last call left; the face names per script class; the LOGFONTW of a class; and the plain
// narrow and wide text output of ZDC.
#pragma once

#include <cstdint>

#include "foundation/byte_buffer.h"
#include "foundation/mixed_string.h"
#include "graphics/gdi_objects.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"

class ZApp;
class ZDC;
class ZVMarkPainter;

// Style flags of a context.
enum : int {
  kStyleUnderline = 0x01,
  kStyleBold = 0x02,
  kStyleItalic = 0x04,
  kStyleEmbossed = 0x08,
  kStyleItalicOwnCharset = 0x10,  // italic for the codes drawn with an ANSI charset of their own
};

// Script-class codes that have a face entry: 32 to 98.
inline constexpr int kFaceCodeFirst = 32;
inline constexpr int kFaceCodeLast = 98;
inline constexpr int kFaceCodes = kFaceCodeLast - kFaceCodeFirst + 1;  // 67
inline constexpr int kFaceSets = 4;

// One face set: sans-serif (0), serif (1), monospace (2) or user interface (3).
class ZFaceSet {
 public:
  // Fills the 67 names of set `number` (0..3).
  bool Load(int number);
  // The face of a code; a code outside 32..98 gives the face of 32.
  const ZStr& GetFace(int code) const;

  int m_number = 0;
  ZStr m_faces[kFaceCodes];
};

// Makes the four face sets once per run and installs their release in the cleanup chain.
void EnsureFaceSets();
void ReleaseFaceSets(ZApp* app);
// The face of a code in a set; set numbers outside 0..3 use 3, codes outside 32..98 use 32.
ZStr GetScriptFaceName(int set, int code);
// True for a code drawn as UTF-16 with DEFAULT_CHARSET.
bool IsUnicodeClass(int code);
// The charset of a code drawn as 8-bit text (DEFAULT_CHARSET for a Unicode class).
int GetClassCharset(int code);
// The face as UTF-16 into lfFaceName, cut to the 31 characters the field holds; an empty face
// gives "Arial".
void SetLogFontFace(const ZStr& face, LOGFONTW* font);
// All zero, OUT_TT_PRECIS, CLEARTYPE_QUALITY.
void InitLogFont(LOGFONTW* font);

struct ZTextMetrics {
  int advance = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int ascent = 0;
  int descent = 0;
};

struct ZFontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
};

// The pens of the control marks (tab, line ends, hexadecimal boxes) and their GDI+ twins.
class ZControlMarkSet {
 public:
  enum Pen { kLight, kDark, kText, kRed, kBlue, kDarkGrey, kGrey, kPens };
  // Reads the DC's text colour; on a GDI+ attached DC the attachment's current pen and brush
  // become the text-colour twins.
  explicit ZControlMarkSet(ZDC* dc);
  // A GDI+ attachment left holding one of these pens or the brush lets go of it.
  ~ZControlMarkSet();

  ZDC* m_dc = nullptr;
  COLORREF m_textColour = 0;
  ZPen m_pens[kPens];
  ZBrush m_brush;
  Gdiplus::GpPen* m_gdipPens[kPens] = {};
  Gdiplus::GpSolidFill* m_gdipBrush = nullptr;

  ZControlMarkSet(const ZControlMarkSet&) = delete;
  ZControlMarkSet& operator=(const ZControlMarkSet&) = delete;
};

// The colours of the control-mark pens, GDI and GDI+ (ARGB).
COLORREF GetControlMarkColour(int pen, COLORREF textColour);
Gdiplus::ARGB GetControlMarkArgb(int pen, COLORREF textColour);

// The fonts one drawing job made, kept for the next runs and calls of the same job: making a
// font costs far more than drawing a label with it.
class ZFontCache {
 public:
  ~ZFontCache();
  // The font of `lf`, made when it is not among the kept ones (the oldest one then goes).
  ZFont* Get(const LOGFONTW& lf);
  static constexpr int kSize = 8;

 private:
  struct Entry {
    LOGFONTW lf{};
    ZFont* font = nullptr;
  };
  Entry m_entries[kSize];
  int m_next = 0;
};

class ZTextContext {
 public:
  explicit ZTextContext(ZDC* dc);
  ~ZTextContext();

  void Reset();
  void SetPointSize(double points);
  void SetPixelHeight(int pixels);
  void EnsureControlPens();
  void EnsureMarkPainter();
  // Result fields, face name, pixel height, zoom, face-set pointer, point size and resolutions;
  // the other's painter and pens are borrowed when this context has none of its own.
  void CopyFrom(const ZTextContext& other);
  // Every field: a working copy that shares the source's pens, painter and wide buffer and
  // never deletes them.
  void CopyAll(const ZTextContext& other);
  SIZE GetExtent() const;
  // RunFormatCommands over the whole command string on `context`.
  static void ApplyFormatString(const ZStr& commands, ZDC* dc, ZTextContext* context,
                                const ZTextContext* reference);
  ZTextMetrics GetMetrics() const { return m_metrics; }
  // The LOGFONTW of a code (charset and face); height, weight, italic, underline and angle are
  // the caller's.
  void BuildLogFont(int code, LOGFONTW* font) const;
  // BuildLogFont with the zoomed height, the angle and the style bits.
  void BuildStyledLogFont(int code, LOGFONTW* font, bool useFaceName) const;
  // trunc(pixel height x zoom numerator / zoom denominator).
  int ZoomedHeight() const;
  ZUnicode& Wide() { return *m_wide; }
  // The context's font cache, made on first use; a working copy uses its source's.
  ZFontCache* Fonts();

  // Result of the last call.
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  int m_originX = 0, m_baseline = 0;
  ZTextMetrics m_metrics;
  uint8_t m_glyphInset = 0;
  int m_glyphSpacing = 0;
  int m_style = 0;
  ZStr m_faceName;
  double m_pointSize = 9.0;
  int m_pixelHeight = 0;
  double m_zoomNum = 1.0;
  double m_zoomDen = 1.0;
  int m_resX = 96;
  int m_resY = 96;
  ZVMarkPainter* m_painter = nullptr;
  uint8_t m_ownsPens = 0;
  uint8_t m_ownsPainter = 0;
  ZDC* m_dc = nullptr;
  int m_angle = 0;
  ZControlMarkSet* m_pens = nullptr;
  int m_faceSetNumber = 3;
  const ZFaceSet* m_faceSet = nullptr;

  ZTextContext(const ZTextContext&) = delete;
  ZTextContext& operator=(const ZTextContext&) = delete;

 private:
  void ResizePainter();
  // The fields CopyFrom takes: result, face name, pixel height, zoom, face set, point size and
  // resolutions.
  void CopyLayoutFields(const ZTextContext& other);
  ZFontCache* m_fonts = nullptr;
  uint8_t m_ownsFonts = 0;
  ZUnicode m_ownWide;
  ZUnicode* m_wide = &m_ownWide;
};

// Metrics of the DC's current font.
ZFontMetrics GetFontMetrics(ZDC* dc);
// Internal leading, external leading, ascent and descent of the DC's font into the record.
void StoreTextMetrics(ZDC* dc, ZTextMetrics* metrics);
// TextOutA (when `draw`) at (x, baseline y) and the width by GetTextExtentPoint32A.
void DrawNarrowRun(int n, const uint8_t* bytes, ZDC* dc, int* width, bool draw, int x, int y);
// The same for n UTF-16 units.
void DrawWideRun(int n, const WCHAR* units, ZDC* dc, int* width, bool draw, int x, int y);
