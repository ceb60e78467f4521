// The GDI+ flat interface of our platform layer: the calls Tavelo makes, drawing through cairo on
// the same pixels as GDI. Code above the layer writes `Gdiplus::DllExports::GdipDrawLineI(...)`
// (or brings the two namespaces in with `using`), as it would on Windows.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// A forward declaration is enough because GdipCreateFontFromLogfontW only takes a pointer to it;
// callers that fill in the structure need its full definition from elsewhere.
struct tagLOGFONTW;

namespace Gdiplus {

// Single precision holds whole numbers exactly up to 16,777,216; above that, neighbouring integers
// can collapse into one value, which the INT variants of the calls avoid in their arguments.
typedef float REAL;
// The bytes are 0xAARRGGBB, the reverse colour order of a GDI COLORREF and with alpha on top.
// Opaque red is 0xFFFF0000 here but 0x000000FF as a COLORREF. A COLORREF passed unconverted has
// alpha 0 and so means a fully transparent colour.
typedef DWORD ARGB;
typedef INT PixelFormat;
typedef UINT GraphicsState;

// Success is zero, the opposite of the BOOL results of GDI calls: `if (GdipDrawLineI(...))` is
// taken on failure, so compare with Ok.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};
// The Gp names are plain aliases, here and for units, points and rectangles, so both spellings mix
// without a cast.
typedef Status GpStatus;

// One enum describes pen widths, the page, font sizes and source rectangles, so a size has no
// meaning without its unit: 72 points, 300 document units and 25.4 millimetres are all one inch.
enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};
typedef Unit GpUnit;

// The three mode enums below take their first four values from here, so changing a number here
// changes all of them.
enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

enum SmoothingMode {
  SmoothingModeInvalid = QualityModeInvalid,
  SmoothingModeDefault = QualityModeDefault,
  SmoothingModeHighSpeed = QualityModeLow,
  SmoothingModeHighQuality = QualityModeHigh,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  // This is a second name for 4, so a switch cannot have a case for both, and a mode read back
  // cannot tell which name was set.
  SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
  SmoothingModeAntiAlias8x8 = 5,
};

enum PixelOffsetMode {
  PixelOffsetModeInvalid = QualityModeInvalid,
  PixelOffsetModeDefault = QualityModeDefault,
  PixelOffsetModeHighSpeed = QualityModeLow,
  PixelOffsetModeHighQuality = QualityModeHigh,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};

// Numbers are not portable between the mode enums: 3 means None for smoothing and pixel offset but
// Bilinear here. The enums are unscoped and share one namespace, hence the long prefixes.
enum InterpolationMode {
  InterpolationModeInvalid = QualityModeInvalid,
  InterpolationModeDefault = QualityModeDefault,
  InterpolationModeLowQuality = QualityModeLow,
  InterpolationModeHighQuality = QualityModeHigh,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};

// Prepend applies the new step to a point before the existing transform, append after it. With a
// translation of 10 in place, adding a scale of 2 sends x = 5 to 5 * 2 + 10 = 20 when prepended
// and to (5 + 10) * 2 = 30 when appended.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

// The last two are easy to swap. With an existing clip covering 0 to 10 and a new one covering 5
// to 15, Exclude keeps 0 to 5 (old without new) and Complement keeps 10 to 15 (new without old);
// Intersect leaves 5 to 10.
enum CombineMode {
  CombineModeReplace = 0,
  CombineModeIntersect = 1,
  CombineModeUnion = 2,
  CombineModeXor = 3,
  CombineModeExclude = 4,
  CombineModeComplement = 5,
};

// For two nested squares drawn in the same direction, Alternate leaves the inner one empty because
// two edges are crossed, while Winding fills it. The values are not those of GDI's ALTERNATE (1)
// and WINDING (2), so GDI modes need translating.
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

enum DashStyle {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
  DashStyleCustom = 5,
};

// The values agree with LineCap, which is why 1 is missing: LineCapSquare has no counterpart for
// dashes.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

// Bit 0x10 marks the anchor shapes, which sit on the line's end, apart from the plain caps.
// LineCapCustom (0xff) has that bit set too, so it must be told apart before testing the bit.
enum LineCap {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,
  LineCapNoAnchor = 0x10,
  LineCapSquareAnchor = 0x11,
  LineCapRoundAnchor = 0x12,
  LineCapDiamondAnchor = 0x13,
  LineCapArrowAnchor = 0x14,
  LineCapCustom = 0xff,
};

enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

// These are flags: bold and italic make 3, which has a name, but bold and underline make 5, which
// has none. That is why the font calls pass the style as INT and not as this enum.
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

enum FlushIntention { FlushIntentionFlush = 0, FlushIntentionSync = 1 };

// Of these kinds, the calls below create only the solid one, through GdipCreateSolidFill.
enum BrushType {
  BrushTypeSolidColor = 0,
  BrushTypeHatchFill = 1,
  BrushTypeTextureFill = 2,
  BrushTypePathGradient = 3,
  BrushTypeLinearGradient = 4,
};

// Pixel formats: index | bits << 8 | flags, as documented.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
// The depth can be read back with (format >> 8) & 0xFF: this value is 0x21808, which gives 0x18,
// or 24 bits.
constexpr PixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
// 0x22009. It has no alpha flag, so the fourth byte of a pixel is not to be read as opacity.
constexpr PixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
// 0x26200A. Colours are stored straight, not multiplied by alpha.
constexpr PixelFormat PixelFormat32bppARGB =
    10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
// 0xE200B. Colours are stored already multiplied by alpha: full red at alpha 128 has a red byte of
// 128, not 255. Cairo's ARGB32 surfaces use the same convention, so treating straight pixels as
// this format makes translucent areas too bright.
constexpr PixelFormat PixelFormat32bppPARGB =
    11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;

struct PointF {
  REAL X;
  REAL Y;
};
struct Point {
  INT X;
  INT Y;
};
// Holds a size, not a far corner as RECT does: the RECT {10, 20, 30, 50} is {10, 20, 20, 30} here.
// The same goes for the integer Rect.
struct RectF {
  REAL X;
  REAL Y;
  REAL Width;
  REAL Height;
};
struct Rect {
  INT X;
  INT Y;
  INT Width;
  INT Height;
};
typedef PointF GpPointF;
typedef Point GpPoint;
typedef RectF GpRectF;
typedef Rect GpRect;

// Opaque objects of the flat interface.
class GpGraphics {};
// The classes are empty and serve as typed handles: the compiler refuses a pen where a brush is
// wanted, yet callers can see no state. Objects come from the GdipCreate calls and must go back
// through the matching GdipDelete or GdipDispose call, not through `delete`.
class GpPen {};
class GpBrush {};
// Deriving from GpBrush lets a solid fill go to the fill calls and GdipDeleteBrush without a cast.
// The conversion does not extend to GpBrush**, so GdipCreateSolidFill needs a GpSolidFill*
// variable.
class GpSolidFill : public GpBrush {};
class GpPath {};
class GpImage {};
// Converts to GpImage in the same way, so bitmaps are measured, drawn and disposed of through the
// image calls.
class GpBitmap : public GpImage {};
class GpFontFamily {};
class GpFont {};
class GpFontCollection {};
class GpStringFormat {};
class GpImageAttributes {};

typedef void(WINAPI* DebugEventProc)(INT level, CHAR* message);
typedef Status(WINAPI* NotificationHookProc)(ULONG_PTR* token);
typedef void(WINAPI* NotificationUnhookProc)(ULONG_PTR token);
// Returning TRUE asks for the drawing in progress to be abandoned.
typedef BOOL(CALLBACK* DrawImageAbort)(VOID* data);

// The member defaults make a plain `GdiplusStartupInput input;` a valid version 1 request.
struct GdiplusStartupInput {
  uint32_t GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook;
  NotificationUnhookProc NotificationUnhook;
};

// Version 1. Start-up may be called before any window exists, and more than once (each call
// gives its own token for GdiplusShutdown).
Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output);
// Takes the token by value, the one its own start-up call gave. Delete graphics, pens, fonts and
// other objects first.
void WINAPI GdiplusShutdown(ULONG_PTR token);

namespace DllExports {

// Graphics on a device context.
GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
// Ends the graphics object but not the HDC it was made from, which stays with its owner.
GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
GpStatus WINAPI GdipGetDC(GpGraphics* graphics, HDC* hdc);
// Closes the bracket opened by GdipGetDC and takes the same hdc; draw through the graphics object
// again only after this.
GpStatus WINAPI GdipReleaseDC(GpGraphics* graphics, HDC hdc);
GpStatus WINAPI GdipFlush(GpGraphics* graphics, FlushIntention intention);
GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color);

// Rendering state.
GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint);
GpStatus WINAPI GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint);
GpStatus WINAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
GpStatus WINAPI GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode);
GpStatus WINAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
GpStatus WINAPI GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode);
GpStatus WINAPI GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
GpStatus WINAPI GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
// The scale multiplies the page unit, after the world transform: with UnitInch at 96 dpi and a
// scale of 0.5, one unit covers 48 pixels.
GpStatus WINAPI GdipSetPageScale(GpGraphics* graphics, REAL scale);
GpStatus WINAPI GdipGetPageScale(GpGraphics* graphics, REAL* scale);
GpStatus WINAPI GdipGetDpiX(GpGraphics* graphics, REAL* dpi);
GpStatus WINAPI GdipGetDpiY(GpGraphics* graphics, REAL* dpi);

// World transform.
GpStatus WINAPI GdipResetWorldTransform(GpGraphics* graphics);
GpStatus WINAPI GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, MatrixOrder order);
GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy,
                                            MatrixOrder order);
// The angle is in degrees, clockwise on a y-down page, unlike the radians given to std::cos.
GpStatus WINAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order);

// Clipping (in world coordinates when set; always inside the DC's own clip).
GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                                CombineMode mode);
GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                                 CombineMode mode);
GpStatus WINAPI GdipResetClip(GpGraphics* graphics);
GpStatus WINAPI GdipGetClipBoundsI(GpGraphics* graphics, GpRect* rect);

// Pens.
GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus WINAPI GdipDeletePen(GpPen* pen);
GpStatus WINAPI GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus WINAPI GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus WINAPI GdipSetPenColor(GpPen* pen, ARGB color);
GpStatus WINAPI GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, DashStyle style);
GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, DashStyle* style);
// Lengths are multiples of the pen width, alternating dash and gap: {3, 1} with a width of 2 draws
// 6 and skips 2. Changing the width therefore rescales the pattern.
GpStatus WINAPI GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count);
GpStatus WINAPI GdipSetPenDashOffset(GpPen* pen, REAL offset);
GpStatus WINAPI GdipSetPenDashCap197819(GpPen* pen, DashCap cap);
GpStatus WINAPI GdipSetPenStartCap(GpPen* pen, LineCap cap);
GpStatus WINAPI GdipSetPenEndCap(GpPen* pen, LineCap cap);
// start and end have the same type, so swapping them compiles without complaint.
GpStatus WINAPI GdipSetPenLineCap197819(GpPen* pen, LineCap start, LineCap end, DashCap dash);
GpStatus WINAPI GdipSetPenLineJoin(GpPen* pen, LineJoin join);
GpStatus WINAPI GdipSetPenMiterLimit(GpPen* pen, REAL limit);

// Brushes.
GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
// Takes the derived type, so code holding a GpBrush* should confirm BrushTypeSolidColor with
// GdipGetBrushType before casting down.
GpStatus WINAPI GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
GpStatus WINAPI GdipGetBrushType(GpBrush* brush, BrushType* type);
GpStatus WINAPI GdipDeleteBrush(GpBrush* brush);

// Lines and shapes. Integer rectangles are x, y, width, height.
GpStatus WINAPI GdipDrawLine(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipDrawLineI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
// count is the number of points, not of lines: 4 points give 3 joined segments, and the shape
// stays open.
GpStatus WINAPI GdipDrawLines(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count);
GpStatus WINAPI GdipDrawLinesI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count);
GpStatus WINAPI GdipDrawRectangle(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL w, REAL h);
GpStatus WINAPI GdipDrawRectangleI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h);
GpStatus WINAPI GdipFillRectangle(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL w, REAL h);
GpStatus WINAPI GdipFillRectangleI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT w, INT h);
GpStatus WINAPI GdipDrawEllipse(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL w, REAL h);
GpStatus WINAPI GdipDrawEllipseI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h);
GpStatus WINAPI GdipFillEllipse(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL w, REAL h);
GpStatus WINAPI GdipFillEllipseI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT w, INT h);
// Adds the closing edge itself, so 4 points give 4 sides and the first point need not be repeated.
GpStatus WINAPI GdipDrawPolygon(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count);
GpStatus WINAPI GdipDrawPolygonI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count);
GpStatus WINAPI GdipFillPolygon(GpGraphics* g, GpBrush* brush, const GpPointF* points, INT count,
                                FillMode mode);
GpStatus WINAPI GdipFillPolygonI(GpGraphics* g, GpBrush* brush, const GpPoint* points, INT count,
                                 FillMode mode);
// Has no mode argument and fills by the alternate rule; use GdipFillPolygon when overlapping parts
// must be solid.
GpStatus WINAPI GdipFillPolygon2(GpGraphics* g, GpBrush* brush, const GpPointF* points, INT count);
GpStatus WINAPI GdipFillPolygon2I(GpGraphics* g, GpBrush* brush, const GpPoint* points, INT count);
GpStatus WINAPI GdipDrawBezier(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2,
                               REAL x3, REAL y3, REAL x4, REAL y4);
GpStatus WINAPI GdipDrawBezierI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2, INT x3,
                                INT y3, INT x4, INT y4);
// Each curve after the first reuses the previous end point, so count must be 3k + 1: 7 points make
// 2 curves.
GpStatus WINAPI GdipDrawBeziers(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count);
GpStatus WINAPI GdipDrawBeziersI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count);
// The rectangle bounds the whole ellipse, not just the arc. Angles are degrees, clockwise from the
// positive x axis: start 0 and sweep 90 run from the rightmost point to the lowest.
GpStatus WINAPI GdipDrawArc(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL w, REAL h,
                            REAL start_angle, REAL sweep_angle);
GpStatus WINAPI GdipDrawArcI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h,
                             REAL start_angle, REAL sweep_angle);

// Paths.
GpStatus WINAPI GdipCreatePath(FillMode mode, GpPath** path);
GpStatus WINAPI GdipDeletePath(GpPath* path);
GpStatus WINAPI GdipResetPath(GpPath* path);
GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count);
GpStatus WINAPI GdipSetPathFillMode(GpPath* path, FillMode mode);
// Without this, a line or curve added to an open figure is joined to the previous end point by a
// straight line. It leaves the earlier figure open, whereas GdipClosePathFigure adds the edge back
// to its start.
GpStatus WINAPI GdipStartPathFigure(GpPath* path);
GpStatus WINAPI GdipClosePathFigure(GpPath* path);
GpStatus WINAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2);
GpStatus WINAPI GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count);
GpStatus WINAPI GdipAddPathLine2I(GpPath* path, const GpPoint* points, INT count);
GpStatus WINAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start_angle,
                               REAL sweep_angle);
GpStatus WINAPI GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                                  REAL y3, REAL x4, REAL y4);
GpStatus WINAPI GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count);
GpStatus WINAPI GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL w, REAL h);
GpStatus WINAPI GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL w, REAL h);
GpStatus WINAPI GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count);
GpStatus WINAPI GdipDrawPath(GpGraphics* g, GpPen* pen, GpPath* path);
GpStatus WINAPI GdipFillPath(GpGraphics* g, GpBrush* brush, GpPath* path);

// Images.
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                          BYTE* scan0, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE palette, GpBitmap** bitmap);
// A bitmap created over a caller's scan0 buffer uses that memory, so the buffer must stay alive
// until this call and be freed by the caller afterwards.
GpStatus WINAPI GdipDisposeImage(GpImage* image);
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color);
GpStatus WINAPI GdipDrawImageRect(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL w, REAL h);
GpStatus WINAPI GdipDrawImageRectI(GpGraphics* g, GpImage* image, INT x, INT y, INT w, INT h);
// The destination comes first, then the source. src_unit applies to the source rectangle alone;
// the destination follows the graphics object's own transforms.
GpStatus WINAPI GdipDrawImageRectRect(GpGraphics* g, GpImage* image, REAL dx, REAL dy, REAL dw,
                                      REAL dh, REAL sx, REAL sy, REAL sw, REAL sh, GpUnit src_unit,
                                      const GpImageAttributes* attributes, DrawImageAbort abort,
                                      VOID* abort_data);
GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics* g, GpImage* image, INT dx, INT dy, INT dw,
                                       INT dh, INT sx, INT sy, INT sw, INT sh, GpUnit src_unit,
                                       const GpImageAttributes* attributes, DrawImageAbort abort,
                                       VOID* abort_data);

// Fonts and text.
GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                             GpFontFamily** family);
GpStatus WINAPI GdipDeleteFontFamily(GpFontFamily* family);
// em_size has meaning only together with unit, and style takes FontStyle flags combined with |.
GpStatus WINAPI GdipCreateFont(const GpFontFamily* family, REAL em_size, INT style, Unit unit,
                               GpFont** font);
GpStatus WINAPI GdipCreateFontFromLogfontW(HDC hdc, const tagLOGFONTW* logfont, GpFont** font);
GpStatus WINAPI GdipDeleteFont(GpFont* font);
GpStatus WINAPI GdipGetFontSize(GpFont* font, REAL* size);
GpStatus WINAPI GdipGetFontUnit(GpFont* font, Unit* unit);
GpStatus WINAPI GdipGetFontStyle(GpFont* font, INT* style);
GpStatus WINAPI GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, REAL* height);
// length counts UTF-16 units, so a surrogate pair takes two; -1 means the text ends at its
// terminator.
GpStatus WINAPI GdipDrawString(GpGraphics* g, const WCHAR* text, INT length, const GpFont* font,
                               const RectF* layout, const GpStringFormat* format,
                               const GpBrush* brush);
GpStatus WINAPI GdipMeasureString(GpGraphics* g, const WCHAR* text, INT length,
                                  const GpFont* font, const RectF* layout,
                                  const GpStringFormat* format, RectF* bounds,
                                  INT* codepoints_fitted, INT* lines_filled);

}  // namespace DllExports
}  // namespace Gdiplus
