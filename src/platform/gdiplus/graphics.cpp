/*
 * Draws on a pixel buffer or a cairo surface for the flat interface, keeping the transforms, the
 * clip and a list of changed areas. A cairo drawing call takes its context from Begin, which
 * renews a stale clip, and ends with Finish, which queues the touched rectangle. Sync later
 * flushes cairo, cleans the queued pixels and reports them to the DC link. FillRectDirect skips
 * cairo and writes plain rectangles into the buffer itself. Changes to the world, page or pixel
 * offset settings must be followed by UpdateTransform, while clip changes just set clip_dirty_.
 */
#include "platform/gdiplus/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

namespace tavelo::platform::gdiplus {

using namespace Gdiplus;

namespace {
// Marks which graphics last set its clip on a shared context.
const cairo_user_data_key_t kClipOwner{};
}  // namespace

// The result applies a first and then b, the same order as cairo_matrix_multiply. Moving by 5 and
// then scaling by 2 gives x0 = 10, so x = 1 lands on 12; swapping the arguments would give 7.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r;
  r.xx = a.xx * b.xx + a.yx * b.xy;
  r.yx = a.xx * b.yx + a.yx * b.yy;
  r.xy = a.xy * b.xx + a.yy * b.xy;
  r.yy = a.xy * b.yx + a.yy * b.yy;
  r.x0 = a.x0 * b.xx + a.y0 * b.xy + b.x0;
  r.y0 = a.x0 * b.yx + a.y0 * b.yy + b.y0;
  return r;
}

void MapPoint(const Matrix& m, double& x, double& y) {
  // Both results are worked out before either is stored, since the second still needs the old x.
  const double nx = m.xx * x + m.xy * y + m.x0;
  const double ny = m.yx * x + m.yy * y + m.y0;
  x = nx;
  y = ny;
}

cairo_matrix_t ToCairo(const Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
  return c;
}

void SetSourceArgb(cairo_t* cr, ARGB c) {
  const double a = ((c >> 24) & 0xFF) / 255.0;
  const double r = ((c >> 16) & 0xFF) / 255.0;
  const double g = ((c >> 8) & 0xFF) / 255.0;
  const double b = (c & 0xFF) / 255.0;
  // 0x80FF0000 gives an alpha of 128 / 255, about 0.5, with full red; cairo takes colours that are
  // not premultiplied.
  if (a >= 1.0)
    cairo_set_source_rgb(cr, r, g, b);
  else
    cairo_set_source_rgba(cr, r, g, b, a);
}

// Changes the caller's coordinates in place, so cairo receives the limited values and the box,
// first and last points agree with what was drawn.
void PathSink::Map(double& x, double& y) {
  MapPoint(m_, x, y);
  // cairo's fixed-point coordinates wrap beyond about 8 million, and a NaN would put the
  // context in an error state for good: such points are kept in range and the call refused.
  constexpr double kLimit = 4194304.0;
  // Must come before the clamps, which would let NaN through.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    bad_ = true;
    x = y = 0;
  }
  x = std::clamp(x, -kLimit, kLimit);
  y = std::clamp(y, -kLimit, kLimit);
  if (points_ == 0) {
    first_x_ = x;
    first_y_ = y;
  }
  last_x_ = x;
  last_y_ = y;
  // Control points of curves are added too. A Bezier curve stays within the hull of its points, so
  // the box covers it, if sometimes loosely.
  box_.Add(x, y);
  ++points_;
}
void PathSink::Move(double x, double y) {
  Map(x, y);
  cairo_move_to(cr_, x, y);
}
void PathSink::Line(double x, double y) {
  Map(x, y);
  cairo_line_to(cr_, x, y);
}
void PathSink::Curve(double x1, double y1, double x2, double y2, double x3, double y3) {
  Map(x1, y1);
  Map(x2, y2);
  Map(x3, y3);
  cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
}

// Sync comes first because it still needs the surface and the link. For a borrowed context or
// surface the destroy calls just drop the references taken in Init.
GraphicsImpl::~GraphicsImpl() {
  Sync();
  if (cr_) cairo_destroy(cr_);
  if (surface_) {
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
  }
}

// Takes the first target that is set, in the order bits, context, surface. On failure the object
// may be half built, which the destructor copes with through its null checks.
GpStatus GraphicsImpl::Init(const GraphicsTarget& target) {
  target_ = target;
  if (target.watch) watched_pixels_ = target.watch->Pixels();
  if (target.bits) {
    if (target.width <= 0 || target.height <= 0) return InvalidParameter;
    const ptrdiff_t stride = target.pitch < 0 ? -target.pitch : target.pitch;
    // Rows are read as 32-bit pixels, so they must hold the full width and start on a multiple of
    // four bytes.
    if (stride < static_cast<ptrdiff_t>(target.width) * 4 || stride % 4 != 0) return InvalidParameter;
    flip_ = target.pitch < 0;
    // cairo wants the lowest address and a positive stride. With a pitch of -400 and 3 rows, the
    // last row lies 800 bytes below the top one, and cairo sees the picture upside down; flip_
    // makes up for that.
    uint8_t* low = flip_ ? target.bits + (target.height - 1) * target.pitch : target.bits;
    surface_ = cairo_image_surface_create_for_data(low, CAIRO_FORMAT_RGB24, target.width,
                                                   target.height, static_cast<int>(stride));
    raster_ = true;
  } else if (target.context) {
    surface_ = cairo_surface_reference(cairo_get_target(target.context));
    cr_ = cairo_reference(target.context);
    shared_ = true;
  } else if (target.surface) {
    surface_ = cairo_surface_reference(target.surface);
  } else {
    return InvalidParameter;
  }
  // cairo returns an error object rather than null, so the status is what tells of a failure.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
  if (!cr_) cr_ = cairo_create(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
  // Both calls read raster_ and flip_, so they have to wait until the target is sorted out.
  ResetClip();
  UpdateTransform();
  return Ok;
}

// At 96 dpi a point is 1.33 pixels. UnitDisplay on a 600 dpi printer is 6 pixels, and units not
// listed count as one pixel.
double PixelsPerUnit(Unit unit, double dpi, bool printer) {
  switch (unit) {
    case UnitDisplay: return printer ? dpi / 100.0 : 1.0;
    case UnitPoint: return dpi / 72.0;
    case UnitInch: return dpi;
    case UnitDocument: return dpi / 300.0;
    case UnitMillimeter: return dpi / 25.4;
    default: return 1.0;
  }
}

Matrix GraphicsImpl::WorldToDevicePixels() const {
  Matrix page;
  page.xx = UnitToPixelsX(page_unit) * page_scale;
  page.yy = UnitToPixelsY(page_unit) * page_scale;
  return Multiply(world, page);
}

void GraphicsImpl::UpdateTransform() {
  const Matrix wp = WorldToDevicePixels();
  // The square root of the area factor serves as one scale for both axes: scaling by 2 and 8 gives
  // 4.
  device_scale_ = std::sqrt(std::fabs(wp.xx * wp.yy - wp.xy * wp.yx));
  Matrix to_buffer;
  to_buffer.x0 = target_.origin.x;
  to_buffer.y0 = target_.origin.y;
  Matrix flip;
  // Bottom-up memory turns y into height - y.
  if (flip_) {
    flip.yy = -1;
    flip.y0 = target_.height;
  }
  const Matrix no_offset = Multiply(Multiply(wp, to_buffer), flip);
  to_device_no_offset_ = no_offset;
  Matrix shift;
  // The half pixel is added before the flip, so it is mirrored with the rest. In a bottom-up
  // buffer of 100 rows, device y 0 becomes 0.5 and then 99.5, the centre of cairo's last row,
  // which is the top one on screen.
  shift.x0 = shift.y0 = HalfPixelOffset() || !raster_ ? 0.0 : 0.5;
  to_device_ = Multiply(Multiply(Multiply(wp, shift), to_buffer), flip);
}

void GraphicsImpl::SetSource(cairo_t* cr, ARGB c) const {
  // The alpha is kept; only the colour part turns grey.
  if (target_.monochrome) c = (c & 0xFF000000u) | gdi::PrintedGrey(c & 0x00FFFFFFu);
  SetSourceArgb(cr, c);
}

void GraphicsImpl::ResetClip() {
  // Vector targets have no buffer edge to stop at, so their clip reaches at least 1,048,576 units
  // to every side.
  const int w = raster_ ? target_.width : std::max(target_.width, 1 << 20);
  const int h = raster_ ? target_.height : std::max(target_.height, 1 << 20);
  clip_.SetRect(RECT{raster_ ? 0 : -(1 << 20), raster_ ? 0 : -(1 << 20), w, h});
  clip_dirty_ = true;
}

// The clip is held as a region of whole pixels in buffer coordinates. All four corners are mapped,
// so negative sizes work, and a rotated rectangle enters as its bounding box.
GpStatus GraphicsImpl::CombineClip(const RectF& r, CombineMode mode) {
  double xs[4] = {r.X, r.X + r.Width, r.X, r.X + r.Width};
  double ys[4] = {r.Y, r.Y, r.Y + r.Height, r.Y + r.Height};
  const Matrix wp = WorldToDevicePixels();
  double l = 1e300, t = 1e300, rr = -1e300, b = -1e300;
  for (int i = 0; i < 4; ++i) {
    MapPoint(wp, xs[i], ys[i]);
    l = std::min(l, xs[i]);
    t = std::min(t, ys[i]);
    rr = std::max(rr, xs[i]);
    b = std::max(b, ys[i]);
  }
  // A pixel belongs to the clip when its centre lies inside (left/top inclusive).
  const double s = HalfPixelOffset() || !raster_ ? 0.0 : 0.5;
  auto edge = [&](double v, int origin) {
    // With the default offset an edge at 10.0 gives 10 and one at 10.4 gives 11, since pixel 10
    // has its centre at 10. The small term keeps rounding noise such as 10.0000001 from pushing
    // the edge to 11.
    double e = std::ceil(v - 0.5 + s - 1e-6) + origin;
    return static_cast<LONG>(std::clamp(e, -1e9, 1e9));
  };
  Region rect(RECT{edge(l, target_.origin.x), edge(t, target_.origin.y), edge(rr, target_.origin.x),
                   edge(b, target_.origin.y)});
  switch (mode) {
    case CombineModeReplace: clip_ = rect; break;
    case CombineModeIntersect: clip_.Intersect(rect); break;
    case CombineModeUnion: clip_.Union(rect); break;
    case CombineModeXor: clip_.Xor(rect); break;
    case CombineModeExclude: clip_.Subtract(rect); break;
    case CombineModeComplement:
      // Complement keeps the part of the new rectangle outside the old clip, so the subtraction
      // runs on the new one.
      rect.Subtract(clip_);
      clip_ = rect;
      break;
    // Returns before the clip is marked stale, as nothing has changed.
    default: return InvalidParameter;
  }
  clip_dirty_ = true;
  return Ok;
}

RECT GraphicsImpl::ClipBoundsDevice() const {
  // Works on a copy, as the target's own clip must not become part of what callers have set.
  Region e = clip_;
  if (target_.has_clip) e.Intersect(target_.clip);
  RECT b = e.Bounds();
  b.left -= target_.origin.x;
  b.right -= target_.origin.x;
  b.top -= target_.origin.y;
  b.bottom -= target_.origin.y;
  return b;
}

void GraphicsImpl::ApplyClip() {
  effective_ = clip_;
  if (target_.has_clip) effective_.Intersect(target_.clip);
  if (raster_) effective_.Intersect(RECT{0, 0, target_.width, target_.height});
  effective_bounds_ = effective_.Bounds();
  // cairo_clip can only narrow the clip, so the old one must go first. The matrix is reset because
  // the rectangles are in buffer coordinates.
  cairo_reset_clip(cr_);
  cairo_identity_matrix(cr_);
  const bool whole = raster_ && effective_.Rects().size() == 1 &&
                     effective_.SameAs(Region(RECT{0, 0, target_.width, target_.height}));
  // A clip covering the whole buffer needs no cairo clip. An empty one sets none either, so
  // drawing is held back by Begin returning null.
  if (!whole && !effective_.IsEmpty()) {
    cairo_new_path(cr_);
    for (const RECT& r : effective_.Rects()) {
      const double y0 = BufferY(r.top), y1 = BufferY(r.bottom);
      // In bottom-up memory the two y values come out in reverse order, hence the minimum and the
      // absolute height.
      cairo_rectangle(cr_, r.left, std::min(y0, y1), r.right - r.left, std::fabs(y1 - y0));
    }
    cairo_clip(cr_);
  }
  clip_dirty_ = false;
  if (shared_) cairo_set_user_data(cr_, &kClipOwner, this, nullptr);
}

// Returns null when there is nothing to draw on: the target is gone, the context cannot be made
// again, or the clip is empty. Callers must check before using it.
cairo_t* GraphicsImpl::Begin() {
  if (!TargetValid()) return nullptr;
  // A context that went into an error state would refuse all drawing from then on.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cr_ = cairo_create(surface_);
    // The new context starts without a clip.
    clip_dirty_ = true;
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return nullptr;
  }
  // On a shared context another graphics may have set its clip since.
  if (shared_ && cairo_get_user_data(cr_, &kClipOwner) != this) clip_dirty_ = true;
  // Has to run before the next test, because effective_ is worked out in it.
  if (clip_dirty_) ApplyClip();
  if (effective_.IsEmpty()) return nullptr;
  return cr_;
}

// Takes the box in cairo coordinates, widened by pad, and cuts it to the clip; null stands for the
// whole clip. Edges are rounded outwards: 10.2 to 19.5 with a pad of 1 becomes 9 to 21.
void GraphicsImpl::Finish(const Box* box, double pad) {
  if (!raster_) return;
  RECT r = effective_bounds_;
  if (box) {
    if (box->Empty()) return;
    double y0 = BufferY(box->y0), y1 = BufferY(box->y1);
    if (y0 > y1) std::swap(y0, y1);
    auto clampd = [](double v) { return std::clamp(v, -1e9, 1e9); };
    r.left = std::max<LONG>(r.left, static_cast<LONG>(std::floor(clampd(box->x0 - pad))));
    r.right = std::min<LONG>(r.right, static_cast<LONG>(std::ceil(clampd(box->x1 + pad))));
    r.top = std::max<LONG>(r.top, static_cast<LONG>(std::floor(clampd(y0 - pad))));
    r.bottom = std::min<LONG>(r.bottom, static_cast<LONG>(std::ceil(clampd(y1 + pad))));
  }
  if (r.left >= r.right || r.top >= r.bottom) return;
  AddPending(r);
}

namespace {
long long Area(const RECT& r) {
  // The cast makes the product 64-bit; 100,000 by 100,000 would overflow 32 bits.
  return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}
RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
}  // namespace

// Changed areas are kept as a few rectangles and finished together: a rectangle joins one it
// nearly overlaps, and when all are taken, the one it grows least.
void GraphicsImpl::AddPending(const RECT& r) {
  constexpr size_t kMaxPending = 8;
  constexpr long long kSlack = 4096;
  for (RECT& p : pending_) {
    const RECT u = Union(p, r);
    // Two strips of 100 by 10 with a gap of 10 rows have a common box of 3000 pixels against 2000
    // + 4096, so they are joined.
    if (Area(u) <= Area(p) + Area(r) + kSlack) {
      p = u;
      return;
    }
  }
  if (pending_.size() < kMaxPending) {
    pending_.push_back(r);
    return;
  }
  size_t best = 0;
  long long growth = -1;
  for (size_t i = 0; i < pending_.size(); ++i) {
    // Compares the added area, not the total, so a large rectangle that already covers r wins with
    // a growth of 0.
    const long long g = Area(Union(pending_[i], r)) - Area(pending_[i]);
    if (growth < 0 || g < growth) {
      growth = g;
      best = i;
    }
  }
  pending_[best] = Union(pending_[best], r);
}

// Flushing comes first, so that cairo's pixels are in the buffer when their unused byte is
// cleared, and the link sees the finished rows.
void GraphicsImpl::Sync() {
  if (surface_) cairo_surface_flush(surface_);
  if (!TargetValid()) {
    // The memory may be gone, so queued areas are dropped without being touched.
    pending_.clear();
    return;
  }
  // Rectangles that overlap more than their common box would cost are finished as that box.
  if (pending_.size() > 1) {
    RECT all = pending_[0];
    long long sum = 0;
    for (const RECT& r : pending_) {
      all = Union(all, r);
      sum += Area(r);
    }
    if (sum >= Area(all)) pending_.assign(1, all);
  }
  for (const RECT& r : pending_) {
    // cairo writes the unused byte of RGB24 pixels; our buffers keep it zero.
    for (LONG y = r.top; y < r.bottom; ++y) {
      // Works for either direction, as row 0 is the top row and the pitch carries its sign.
      // Rectangles are queued for raster targets alone, so bits is set here.
      uint32_t* row = reinterpret_cast<uint32_t*>(target_.bits + y * target_.pitch);
      for (LONG x = r.left; x < r.right; ++x) row[x] &= 0x00FFFFFFu;
    }
    if (link && link->WantsDrawn()) link->Drawn(r);
  }
  pending_.clear();
}

// Returns true when the rectangle is dealt with, even if nothing was visible, and false when the
// caller has to draw it through cairo.
bool GraphicsImpl::FillRectDirect(double x, double y, double w, double h, ARGB color) {
  const Matrix& m = to_device_;
  if (!raster_ || m.xy != 0 || m.yx != 0) return false;
  if (!TargetValid()) return true;  // nothing to draw on any more
  double x0 = x, y0 = y, x1 = x + w, y1 = y + h;
  MapPoint(m, x0, y0);
  MapPoint(m, x1, y1);
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  if (!(x1 - x0 < 1e9 && y1 - y0 < 1e9)) return false;  // also refuses NaN
  if (Antialiased()) {
    // Antialiasing would give a fractional edge partial cover, which this loop cannot do.
    for (double v : {x0, y0, x1, y1})
      if (v != std::floor(v)) return false;
  }
  // The loops below rely on effective_ being current: its rectangles lie within the buffer, so
  // rows and columns need no further check.
  if (clip_dirty_) ApplyClip();
  // Pixels whose centres lie inside, left and top edges included: cairo's aliased rule, and
  // whole pixels when the edges are on pixel boundaries.
  auto first = [](double v) { return static_cast<LONG>(std::clamp(std::ceil(v - 0.5), -1e9, 1e9)); };
  // Bottom-up memory runs the other way: the rectangle's top edge, which is included, is the
  // larger buffer row there.
  auto afterLast = [](double v) { return static_cast<LONG>(std::clamp(std::floor(v - 0.5) + 1, -1e9, 1e9)); };
  // Top-down, edges at 10.5 and 15.5 give pixels 10 to 14. Bottom-up with 10 rows, device rows 0
  // and 1 arrive as 7.5 to 9.5, become 8 to 10 and are turned into 0 to 2 below.
  RECT r{first(x0), flip_ ? afterLast(y0) : first(y0), first(x1), flip_ ? afterLast(y1) : first(y1)};
  if (flip_) {
    const LONG top = target_.height - r.bottom, bottom = target_.height - r.top;
    r.top = top;
    r.bottom = bottom;
  }
  const uint32_t a = color >> 24;
  if (a == 0) return true;
  const uint32_t rgb = color & 0x00FFFFFFu;
  for (const RECT& c : effective_.Rects()) {
    const RECT d{std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
                 std::min(c.bottom, r.bottom)};
    if (d.left >= d.right || d.top >= d.bottom) continue;
    for (LONG py = d.top; py < d.bottom; ++py) {
      uint32_t* row = reinterpret_cast<uint32_t*>(target_.bits + py * target_.pitch);
      if (a == 255) {
        std::fill(row + d.left, row + d.right, rgb);
        continue;
      }
      for (LONG px = d.left; px < d.right; ++px) {
        const uint32_t old = row[px];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t s = (rgb >> shift) & 0xFF, o = (old >> shift) & 0xFF;
          // Adding 127 rounds to the nearest value instead of down. The top byte of the result
          // stays zero.
          out |= ((s * a + o * (255 - a) + 127) / 255) << shift;
        }
        row[px] = out;
      }
    }
    // These pixels already have a zero top byte, so they are queued just for a link that wants to
    // hear of them.
    if (link && link->WantsDrawn()) AddPending(d);
  }
  return true;
}

void GraphicsImpl::SetAntialias(cairo_t* cr) const {
  // Without antialiasing cairo fills pixels by their centres, the rule FillRectDirect follows as
  // well.
  cairo_set_antialias(cr, Antialiased() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

GpStatus CreateGraphics(const GraphicsTarget& target, GpGraphics** graphics) {
  if (!graphics) return InvalidParameter;
  *graphics = nullptr;
  // Until release hands the object to the caller, a failed Init frees it on return, and the
  // caller's pointer stays null.
  auto g = std::make_unique<GraphicsImpl>();
  const GpStatus s = g->Init(target);
  if (s != Ok) return s;
  *graphics = g.release();
  return Ok;
}

void AttachDc(GpGraphics* graphics, HDC hdc, GraphicsDcLink* link) {
  GraphicsImpl* g = Impl(graphics);
  g->hdc = hdc;
  // Takes ownership and deletes a link attached earlier.
  g->link.reset(link);
}

}  // namespace tavelo::platform::gdiplus
