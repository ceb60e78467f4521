// Start-up, graphics state, transforms and clipping of the flat interface.
#include <cmath>

#include "platform/gdiplus/graphics.h"

namespace tavelo::platform::gdiplus {
namespace {
// Counts the starts not yet shut down; IsStarted holds while it is above zero.
int g_started = 0;
// Begins at 1 because GdiplusShutdown ignores a token of 0, so the first start gets a token that
// counts.
ULONG_PTR g_next_token = 1;

// Hooks nothing: it hands back 0 as its token and refuses a null pointer.
Gdiplus::Status WINAPI HookNothing(ULONG_PTR* token) {
  if (!token) return Gdiplus::InvalidParameter;
  *token = 0;
  return Gdiplus::Ok;
}
void WINAPI UnhookNothing(ULONG_PTR) {}
}  // namespace

bool IsStarted() { return g_started > 0; }

}  // namespace tavelo::platform::gdiplus

namespace Gdiplus {

using tavelo::platform::gdiplus::GraphicsImpl;
using tavelo::platform::gdiplus::Impl;
using tavelo::platform::gdiplus::Matrix;
using tavelo::platform::gdiplus::Multiply;

// The checks come before the counter moves, so a refused call leaves the library as it was. Starts
// nest: two of them give tokens 1 and 2, and the library stays started until two shutdowns have
// come.
Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output) {
  namespace gp = tavelo::platform::gdiplus;
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  // Without the background thread the caller must run the hooks, so it needs them.
  if (input->SuppressBackgroundThread) {
    if (!output) return InvalidParameter;
    output->NotificationHook = gp::HookNothing;
    output->NotificationUnhook = gp::UnhookNothing;
  }
  ++gp::g_started;
  *token = gp::g_next_token++;
  return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token) {
  namespace gp = tavelo::platform::gdiplus;
  // A zero token is ignored and the count stops at zero, so a surplus call cannot make it negative
  // and spoil the next start.
  if (token != 0 && gp::g_started > 0) --gp::g_started;
}

namespace DllExports {

// Declares gi in the calling function and may return from it, so it stands as a statement of its
// own, once per scope, and not under an unbraced if. The busy flag is up from GdipGetDC to
// GdipReleaseDC, and users of the macro return ObjectBusy in that time.
#define GRAPHICS_OR_FAIL(g)              \
  if (!(g)) return InvalidParameter;     \
  GraphicsImpl* gi = Impl(g);            \
  if (gi->busy) return ObjectBusy

GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics) {
  // A graphics whose DC is lent out is not deleted; the DC has to come back through GdipReleaseDC
  // first.
  GRAPHICS_OR_FAIL(graphics);
  delete gi;  // finishes pending drawing
  return Ok;
}

GpStatus WINAPI GdipGetDC(GpGraphics* graphics, HDC* hdc) {
  if (!hdc) return InvalidParameter;
  GRAPHICS_OR_FAIL(graphics);
  if (!gi->hdc) return NotImplemented;  // a graphics object over bare memory has no DC to lend
  // Pixels cairo still holds back must reach the buffer, and queued areas the link, before GDI
  // draws on the same memory.
  gi->Sync();
  if (gi->link) gi->link->BeforeGdi();
  gi->busy = true;
  *hdc = gi->hdc;
  return Ok;
}

// Leaves out GRAPHICS_OR_FAIL, which would return ObjectBusy in just the state this call needs.
// The DC must be the one that was lent, and a second release fails because busy is down by then.
GpStatus WINAPI GdipReleaseDC(GpGraphics* graphics, HDC hdc) {
  if (!graphics || !hdc) return InvalidParameter;
  GraphicsImpl* g = Impl(graphics);
  if (!g->busy || hdc != g->hdc) return InvalidParameter;
  if (g->link) g->link->AfterGdi();
  // GDI may have changed pixels while the DC was out, so what cairo knew of them no longer holds.
  g->MarkSurfaceDirty();
  g->busy = false;
  return Ok;
}

GpStatus WINAPI GdipFlush(GpGraphics* graphics, FlushIntention) {
  GRAPHICS_OR_FAIL(graphics);
  gi->Sync();
  return Ok;
}

GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  GRAPHICS_OR_FAIL(graphics);
  cairo_t* cr = gi->Begin();
  // Null means an empty clip or no usable target, which counts as success with nothing drawn.
  if (!cr) return Ok;
  // SOURCE replaces pixels instead of blending. The context is kept between calls, so OVER has to
  // be put back below or later drawing would replace too.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The alpha is forced to opaque: 0x00112233 clears to 0xFF112233.
  gi->SetSource(cr, color | 0xFF000000u);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Without a box the whole clip area counts as changed.
  gi->Finish(nullptr, 0);
  return Ok;
}

GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  GRAPHICS_OR_FAIL(graphics);
  if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
  gi->smoothing = mode;
  return Ok;
}
GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode) {
  GRAPHICS_OR_FAIL(graphics);
  if (!mode) return InvalidParameter;
  *mode = gi->smoothing;
  return Ok;
}

GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint) {
  GRAPHICS_OR_FAIL(graphics);
  if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
    return InvalidParameter;
  gi->text_hint = hint;
  return Ok;
}
GpStatus WINAPI GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint) {
  GRAPHICS_OR_FAIL(graphics);
  if (!hint) return InvalidParameter;
  *hint = gi->text_hint;
  return Ok;
}

GpStatus WINAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode) {
  GRAPHICS_OR_FAIL(graphics);
  if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return InvalidParameter;
  gi->pixel_offset = mode;
  // The mode decides the half-pixel shift inside the cached device matrix, which would otherwise
  // stay on the old setting.
  gi->UpdateTransform();
  return Ok;
}
GpStatus WINAPI GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode) {
  GRAPHICS_OR_FAIL(graphics);
  if (!mode) return InvalidParameter;
  *mode = gi->pixel_offset;
  return Ok;
}

GpStatus WINAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
  GRAPHICS_OR_FAIL(graphics);
  if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
    return InvalidParameter;
  // The quality names stand for concrete modes, as documented.
  if (mode == InterpolationModeDefault || mode == InterpolationModeLowQuality)
    mode = InterpolationModeBilinear;
  else if (mode == InterpolationModeHighQuality)
    mode = InterpolationModeHighQualityBicubic;
  // The concrete mode is what the getter returns: after setting HighQuality it reports
  // HighQualityBicubic.
  gi->interpolation = mode;
  return Ok;
}
GpStatus WINAPI GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode) {
  GRAPHICS_OR_FAIL(graphics);
  if (!mode) return InvalidParameter;
  *mode = gi->interpolation;
  return Ok;
}

GpStatus WINAPI GdipSetPageUnit(GpGraphics* graphics, GpUnit unit) {
  GRAPHICS_OR_FAIL(graphics);
  // The world unit is not a page unit.
  if (unit <= UnitWorld || unit > UnitMillimeter) return InvalidParameter;
  gi->page_unit = unit;
  gi->UpdateTransform();
  return Ok;
}
GpStatus WINAPI GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit) {
  GRAPHICS_OR_FAIL(graphics);
  if (!unit) return InvalidParameter;
  *unit = gi->page_unit;
  return Ok;
}

GpStatus WINAPI GdipSetPageScale(GpGraphics* graphics, REAL scale) {
  GRAPHICS_OR_FAIL(graphics);
  // Written as a negated comparison so that NaN fails it as well; infinity is caught by the second
  // test.
  if (!(scale > 0) || !std::isfinite(scale)) return InvalidParameter;
  gi->page_scale = scale;
  gi->UpdateTransform();
  return Ok;
}
GpStatus WINAPI GdipGetPageScale(GpGraphics* graphics, REAL* scale) {
  GRAPHICS_OR_FAIL(graphics);
  if (!scale) return InvalidParameter;
  *scale = gi->page_scale;
  return Ok;
}

GpStatus WINAPI GdipGetDpiX(GpGraphics* graphics, REAL* dpi) {
  GRAPHICS_OR_FAIL(graphics);
  if (!dpi) return InvalidParameter;
  *dpi = static_cast<REAL>(gi->DpiX());
  return Ok;
}
GpStatus WINAPI GdipGetDpiY(GpGraphics* graphics, REAL* dpi) {
  GRAPHICS_OR_FAIL(graphics);
  if (!dpi) return InvalidParameter;
  *dpi = static_cast<REAL>(gi->DpiY());
  return Ok;
}

GpStatus WINAPI GdipResetWorldTransform(GpGraphics* graphics) {
  GRAPHICS_OR_FAIL(graphics);
  // Page unit and page scale stay as they are; they enter again when the device matrix is rebuilt.
  gi->world = Matrix{};
  gi->UpdateTransform();
  return Ok;
}

namespace {
// Joins m to the world transform on a copy, so a refused call leaves the old transform in force.
// Prepend applies m to points before the world, append after it. With a world scale of 2 and a
// translation of 10, x = 1 goes to 22 when prepended and to 12 when appended.
GpStatus Compose(GraphicsImpl* g, const Matrix& m, MatrixOrder order) {
  Matrix next;
  if (order == MatrixOrderPrepend)
    next = Multiply(m, g->world);
  else if (order == MatrixOrderAppend)
    next = Multiply(g->world, m);
  else
    return InvalidParameter;
  const double det = next.xx * next.yy - next.xy * next.yx;
  // The determinant is tested along with the elements because it overflows first: scaling both
  // axes by 1e38 five times leaves elements near 1e190, but their product is infinite.
  for (double v : {next.xx, next.yx, next.xy, next.yy, next.x0, next.y0, det})
    if (!std::isfinite(v)) return ValueOverflow;
  // A zero determinant flattens the plane to a line or a point and has no inverse.
  if (det == 0) return InvalidParameter;
  g->world = next;
  g->UpdateTransform();
  return Ok;
}
}  // namespace

GpStatus WINAPI GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, MatrixOrder order) {
  GRAPHICS_OR_FAIL(graphics);
  // A scale of zero makes the transform singular, which GDI+ refuses.
  if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return InvalidParameter;
  // Starts as the identity, so only the diagonal needs filling in.
  Matrix m;
  m.xx = sx;
  m.yy = sy;
  return Compose(gi, m, order);
}

GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy,
                                            MatrixOrder order) {
  GRAPHICS_OR_FAIL(graphics);
  if (!std::isfinite(dx) || !std::isfinite(dy)) return InvalidParameter;
  Matrix m;
  m.x0 = dx;
  m.y0 = dy;
  return Compose(gi, m, order);
}

GpStatus WINAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order) {
  GRAPHICS_OR_FAIL(graphics);
  if (!std::isfinite(angle)) return InvalidParameter;
  // The angle is in degrees. At 90 the point (1, 0) goes to (0, 1), which is clockwise on a device
  // whose y runs downwards.
  const double a = angle * M_PI / 180.0;
  Matrix m;
  m.xx = std::cos(a);
  m.yx = std::sin(a);
  m.xy = -std::sin(a);
  m.yy = std::cos(a);
  return Compose(gi, m, order);
}

GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                                CombineMode mode) {
  GRAPHICS_OR_FAIL(graphics);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
    return InvalidParameter;
  // An unknown combine mode is refused in CombineClip, which then leaves the clip unchanged.
  return gi->CombineClip(RectF{x, y, width, height}, mode);
}

GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                                 CombineMode mode) {
  GRAPHICS_OR_FAIL(graphics);
  // Integers need no finiteness check, but REAL is a float, so values beyond 16,777,216 may be
  // rounded.
  return gi->CombineClip(RectF{static_cast<REAL>(x), static_cast<REAL>(y),
                               static_cast<REAL>(width), static_cast<REAL>(height)},
                         mode);
}

GpStatus WINAPI GdipResetClip(GpGraphics* graphics) {
  GRAPHICS_OR_FAIL(graphics);
  // Drops what callers have set; a clip that came with the target still applies.
  gi->ResetClip();
  return Ok;
}

GpStatus WINAPI GdipGetClipBoundsI(GpGraphics* graphics, GpRect* rect) {
  GRAPHICS_OR_FAIL(graphics);
  if (!rect) return InvalidParameter;
  const RECT b = gi->ClipBoundsDevice();
  // Bounds come back in device pixels; our callers only read them with identity transforms.
  *rect = Rect{b.left, b.top, b.right - b.left, b.bottom - b.top};
  return Ok;
}

}  // namespace DllExports
}  // namespace Gdiplus
