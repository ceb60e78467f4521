// ZCW_Resize and ZDlg_Resize.
#include "app/resize_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "graphics/device_context.h"
#include "graphics/gdi_objects.h"
#include "graphics/styled_text.h"
#include "graphics/ui_colors.h"
#include "window/commands.h"

namespace {

// A COLORREF holds its bytes as 0x00BBGGRR, so blue is 0xFF0000 and red is 0x0000FF.
constexpr COLORREF kBlack = 0x000000, kGrey = 0x808080, kGreen = 0x008000, kBlue = 0xFF0000, kRed = 0x0000FF,
                   kWhite = 0xFFFFFF;
// Width of the strip at the right edge that Paint fills last. The number fields made in OnCreate
// start at most 138 pixels from the right edge, so they all lie on it.
constexpr int kPanelWidth = 140;
constexpr int kPanelSlot = 22;
// Directions of the arrow glyph primitive.
enum : int { kArrowLeft = 0, kArrowRight = 1, kArrowUp = 2, kArrowDown = 3 };

// Cuts towards zero, not down: 148.5 gives 148 and -2.67 gives -2. Coordinates left of or above
// the old chart are negative and so round towards its corner.
int Trunc(double v) { return static_cast<int>(v); }

// Half the inclusive extent between two coordinates, as the labels are placed.
int HalfSpan(int a, int b) { return (std::abs(b - a) + 1) / 2; }

// The drawing tools of one colour: a pen of a width and a brush for the arrowheads.
class Ink {
 public:
  // The tools are selected for the lifetime of the object. Paint therefore gives each Ink its own
  // block: one must end before the next begins, or its destructor would deselect the tools of its
  // successor.
  Ink(ZDC* dc, COLORREF colour, int width = 1) : m_dc(dc), m_pen(width, colour), m_brush(colour) {
    dc->SelectObject(m_pen);
    dc->SelectObject(m_brush);
  }
  // The destructor's body runs before the pen and brush members are destroyed, so neither is still
  // selected in the DC when it goes.
  ~Ink() { m_dc->DeselectAll(0); }

 private:
  ZDC* m_dc;
  ZPen m_pen;
  ZBrush m_brush;
};

// A dimension line from x1 to x2 at height y with its two arrowheads.
void HorizontalDimension(ZDC* dc, int x1, int x2, int y) {
  dc->DrawLine(x1, y, x2, y);
  // Each arrowhead takes 7 pixels along the line, inside its ends, and 3 to either side of it.
  dc->DrawArrowGlyph(kArrowLeft, x1, y - 3, x1 + 7, y + 3);
  dc->DrawArrowGlyph(kArrowRight, x2 - 7, y - 3, x2, y + 3);
}

void VerticalDimension(ZDC* dc, int y1, int y2, int x) {
  dc->DrawLine(x, y1, x, y2);
  dc->DrawArrowGlyph(kArrowUp, x - 3, y1, x + 3, y1 + 7);
  dc->DrawArrowGlyph(kArrowDown, x - 3, y2 - 7, x + 3, y2);
}

// "%d" at the point, the point being the text's left end on its baseline.
void Number(ZDC* dc, int x, int y, int value) {
  const ZStr text(MakeIntFormatter(value));
  dc->TextOutNarrow(x, y, text.WholeRange());
}

void Label(ZDC* dc, int x, int y, const ZStr& text) {
  ZTextContext context(dc);
  DrawStyledText(dc, x, y, text, &context, true);
}

// All four bounds count as inside, as the frames are inclusive. A handle of 3 pixels around its
// centre therefore catches 7 x 7 pixels.
bool Contains(const ZResizeFrame& f, int x, int y) { return x >= f.left && x <= f.right && y >= f.top && y <= f.bottom; }

}  // namespace

// ---- ZCW_Resize --------------------------------------------------------------------------------

ZCW_Resize::ZCW_Resize() {
  SetKind(kKindChild);
  // No background erase is wanted: Paint covers the whole inner area itself, preview and panel,
  // and an erase before it would flicker during a drag.
  m_state &= static_cast<uint16_t>(~kStateErase);
}

ZCW_Resize::~ZCW_Resize() = default;

void ZCW_Resize::OnPreCreate() {
  SetKind(kKindChild);
  SetBorder(2);
}

// Must come before Create, because OnCreate reads both limits once, for the ranges of the fields.
// A later call does not change those ranges.
void ZCW_Resize::SetLimits(int maxWidth, int maxHeight) {
  m_maxWidth = maxWidth;
  m_maxHeight = maxHeight;
}

// Makes the six number fields and the fit button as children of the canvas, so their commands
// arrive in its OnCommand. The places are counted from the right and top edges and have to match
// the labels and icons that Paint draws at the same offsets.
void ZCW_Resize::OnCreate(bool* cancel) {
  ZWin::OnCreate(cancel);
  if (*cancel) return;
  const ZRect inner = GetInnerRect();
  const int r = inner.right, t = inner.top, b = inner.bottom;
  struct FieldSpec {
    ZSpinEdit* field;
    int id;
    int minimum, maximum;
    ZRect rect;
  } specs[] = {
      {&m_topField, kResizeTopId, -m_maxHeight, m_maxHeight, {r - 75, t + 140, r - 11, t + 167}},
      {&m_bottomField, kResizeBottomId, -m_maxHeight, m_maxHeight, {r - 75, t + 170, r - 11, t + 197}},
      {&m_leftField, kResizeLeftId, -m_maxWidth, m_maxWidth, {r - 138, t + 202, r - 74, t + 229}},
      {&m_rightField, kResizeRightId, -m_maxWidth, m_maxWidth, {r - 72, t + 202, r - 8, t + 229}},
      {&m_heightField, kResizeHeightId, 1, m_maxHeight, {r - 80, t + 260, r - 16, t + 287}},
      {&m_widthField, kResizeWidthId, 1, m_maxWidth, {r - 130, t + 296, r - 66, t + 323}},
  };
  // The dialog becomes the fields' owner for its Tab order; they still report to the canvas.
  for (const FieldSpec& s : specs) {
    // A difference may be negative, down to minus the maximum size, while a width or height starts
    // at 1.
    s.field->SetNumberRange(ZSpinEdit::kKindInteger, 1, s.minimum, s.maximum, 1);
    s.field->m_focusFlags |= kFocusNotifyParent;
    s.field->Create(s.rect, this, s.id);
  }
  m_fitButton.m_focusFlags |= kFocusNotifyParent;
  // The button sits at the bottom of the preview area, just left of the panel: its right edge is
  // at r - 143, the panel begins at r - 140.
  m_fitButton.Create(ZRect{r - 242, b - 28, r - 143, b - 4}, this, kResizeFitId);
  m_fitButton.SetCaption(ChooseUiText("Fit to data size", "データに合わせる"));
}

// Starts a session: scales the old chart into the canvas, places the data area in it and lets the
// new chart begin equal to the old one, so that all differences are 0. The dialog is not notified.
void ZCW_Resize::Setup(int width, int height, int marginLeft, int marginTop, int marginRight, int marginBottom) {
  const ZRect inner = GetInnerRect();
  const int iw = std::abs(inner.right - inner.left) + 1;
  const int ih = std::abs(inner.bottom - inner.top) + 1;
  // At least one bead each way keeps the divisor of the scale above 0.
  width = std::max(1, width);
  height = std::max(1, height);
  m_oldWidth = width;
  m_oldHeight = height;
  // The longer side gets 150 pixels. A chart of 100 x 50 beads has a scale of 1.5, and the shorter
  // side follows in proportion.
  m_scale = 150.0 / std::max(width, height);
  const double s = m_scale;
  // Measured from the first bead to the last, hence the size less one: 100 beads at 1.5 give 99 *
  // 1.5 = 148.5, cut to 148.
  const int pw = Trunc((width - 1) * s), ph = Trunc((height - 1) * s);
  // A third of the free space before the old chart: the dimension lines go right and below.
  const int x0 = (iw - pw) / 3, y0 = (ih - ph) / 3;
  // X0() and Y0() recover x0 and y0 from this frame by taking the 1 off again, so later
  // conversions between beads and pixels depend on it staying unchanged.
  m_oldFrame = {x0 + 1, y0 + 1, x0 + pw, y0 + ph};

  m_margins[0] = marginLeft, m_margins[1] = marginTop, m_margins[2] = marginRight, m_margins[3] = marginBottom;
  // The data is what the margins leave. With 100 beads and margins of 10 on the left and 20 on the
  // right it is 70 wide and covers columns 10 to 79.
  m_dataWidth = width - marginLeft - marginRight;
  m_dataHeight = height - marginTop - marginBottom;
  m_dataRect = {marginLeft, marginTop, marginLeft + m_dataWidth - 1, marginTop + m_dataHeight - 1};
  m_dataFrame = {Trunc(marginLeft * s) + x0 + 1, Trunc(marginTop * s) + y0 + 1,
                 Trunc((marginLeft + m_dataWidth - 1) * s) + x0 + 1, Trunc((marginTop + m_dataHeight - 1) * s) + y0 + 1};

  m_newRect = {0, 0, width - 1, height - 1};
  m_newFrame = {x0, y0, Trunc((width - 1) * s) + x0, Trunc((height - 1) * s) + y0};
  UpdateHandles();
  Redraw();
  WriteFields(0);
}

void ZCW_Resize::DisableFit() { m_fitButton.Enable(false); }

// Compares the sides and not the size: 5 beads more on the left and 5 fewer on the right keep the
// width but still count as a change.
bool ZCW_Resize::HasChanges() const {
  return std::any_of(std::begin(m_differences), std::end(m_differences), [](int32_t d) { return d != 0; });
}

// Has to follow each change of m_newFrame, since the hit test and the drawing both use the stored
// squares. The order of the centres is the handle number that OnMouseMove uses for its cursors and
// its switch.
void ZCW_Resize::UpdateHandles() {
  const ZResizeFrame& f = m_newFrame;
  const int mx = f.left + HalfSpan(f.left, f.right), my = f.top + HalfSpan(f.top, f.bottom);
  const ZPoint centres[8] = {{mx, f.top},    {f.left, my},    {f.right, my},    {mx, f.bottom},
                             {f.left, f.top}, {f.right, f.top}, {f.left, f.bottom}, {f.right, f.bottom}};
  for (int i = 0; i < 8; ++i) m_handles[i] = {centres[i].x - 3, centres[i].y - 3, centres[i].x + 3, centres[i].y + 3};
}

// Derives everything from m_newRect, so no caller has to keep the values in step by hand. For an
// old width of 100, a rectangle from -5 to 104 gives 5 on the left, 104 - 100 + 1 = 5 on the right
// and a new width of 110.
void ZCW_Resize::UpdateDerived() {
  const ZResizeFrame& n = m_newRect;
  m_differences[0] = -n.left;
  m_differences[1] = n.right - m_oldWidth + 1;
  m_differences[2] = -n.top;
  m_differences[3] = n.bottom - m_oldHeight + 1;
  m_newWidth = m_differences[0] + m_differences[1] + m_oldWidth;
  m_newHeight = m_differences[2] + m_differences[3] + m_oldHeight;
  // A side may lie exactly on the edge of the data. With data from column 10, a new left of 10
  // keeps everything and 11 cuts off one column.
  m_cuts[0] = n.left > m_dataRect.left;
  m_cuts[1] = n.right < m_dataRect.right;
  m_cuts[2] = n.top > m_dataRect.top;
  m_cuts[3] = n.bottom < m_dataRect.bottom;
}

ZSpinEdit* ZCW_Resize::Field(int id) {
  switch (id) {
    case kResizeHeightId: return &m_heightField;
    case kResizeWidthId: return &m_widthField;
    case kResizeTopId: return &m_topField;
    case kResizeLeftId: return &m_leftField;
    case kResizeRightId: return &m_rightField;
    case kResizeBottomId: return &m_bottomField;
    default: return nullptr;
  }
}

// Reads the text as it stands in the field, without a range check. A field that has no window yet
// counts as 0.
int ZCW_Resize::FieldValue(int id) {
  ZSpinEdit* field = Field(id);
  return field && field->m_hwnd ? field->GetCaption()->ToInt(10) : 0;
}

// Brings the derived values up to date first, then writes them. Field ids start at 101, so an
// `except` of 0 matches none and every field that has a window is written.
void ZCW_Resize::WriteFields(int except) {
  UpdateDerived();
  const struct {
    int id;
    int value;
  } values[] = {{kResizeWidthId, m_newWidth},         {kResizeHeightId, m_newHeight},
                {kResizeLeftId, m_differences[0]},    {kResizeRightId, m_differences[1]},
                {kResizeTopId, m_differences[2]},     {kResizeBottomId, m_differences[3]}};
  for (const auto& v : values) {
    ZSpinEdit* field = Field(v.id);
    // Rewriting the field being edited would replace the text under the user's caret.
    if (v.id == except || !field->m_hwnd) continue;
    // Set without a notification; the range check marks a size outside 1 .. maximum.
    field->SetCaption(ZStr(MakeIntFormatter(v.value)));
    field->Redraw();
  }
}

void ZCW_Resize::NotifyChanged() { SendCommandMessage(GetNotifyTarget(), kResizeChanged, this, m_id); }

// The way from beads to pixels, for typed values: m_newRect is the source and the frame follows
// it. OnMouseMove goes the other way. At a scale of 1.5 a right edge of 109 lands at 163 + X0() +
// 1.
void ZCW_Resize::ApplyNewRect(int exceptField) {
  const double s = m_scale;
  const ZResizeFrame& n = m_newRect;
  m_newFrame = {Trunc(n.left * s) + X0() + 1, Trunc(n.top * s) + Y0() + 1, Trunc(n.right * s) + X0() + 1,
                Trunc(n.bottom * s) + Y0() + 1};
  UpdateHandles();
  Redraw();
  WriteFields(exceptField);
  NotifyChanged();
}

// Turns an edit of one of the fields, or a click on the fit button, into a new rectangle. The fit
// click fills the four difference fields and then goes on as if the top field had been edited.
void ZCW_Resize::OnCommand(uint16_t id, uint16_t code, HWND) {
  if (id == kResizeFitId && code == kCodeClick) {
    // The two arrays differ in order: the margins run left, top, right, bottom, the differences
    // left, right, top, bottom. A margin of 10 becomes a difference of -10, which puts the new
    // edge on the edge of the data.
    m_differences[0] = -m_margins[0];
    m_differences[1] = -m_margins[2];
    m_differences[2] = -m_margins[1];
    m_differences[3] = -m_margins[3];
    // The differences into their fields first: the rectangle below is read back from them.
    const struct {
      ZSpinEdit* field;
      int value;
    } fit[] = {{&m_leftField, m_differences[0]}, {&m_rightField, m_differences[1]},
               {&m_topField, m_differences[2]},  {&m_bottomField, m_differences[3]}};
    for (const auto& f : fit) f.field->SetCaption(ZStr(MakeIntFormatter(f.value)));
    NotifyChanged();
    // Any of the four difference ids would lead to the branch that reads the differences back.
    // ApplyNewRect then skips the top field, which already shows its value.
    id = kResizeTopId;
    code = kEditNotifyChanged;
  }
  // The range test relies on the six field ids being consecutive, from height 101 to bottom 106.
  if (id < kResizeHeightId || id > kResizeBottomId || (code != kEditNotifyChanged && code != kEditNotifyEnter)) return;
  // A typed size replaces earlier differences on the left and top by 0. A width of 120 on an old
  // 100 gives columns 0 to 119, so all 20 new beads are on the right.
  if (id == kResizeHeightId || id == kResizeWidthId) {
    // The chart keeps its top-left corner.
    m_newRect = {0, 0, FieldValue(kResizeWidthId) - 1, FieldValue(kResizeHeightId) - 1};
  } else {
    // The reverse of UpdateDerived: a right difference of 10 on an old width of 100 gives a right
    // edge of 109.
    m_newRect = {-FieldValue(kResizeLeftId), -FieldValue(kResizeTopId), FieldValue(kResizeRightId) + m_oldWidth - 1,
                 FieldValue(kResizeBottomId) + m_oldHeight - 1};
  }
  ApplyNewRect(id);
}

// Picks the handle under the pointer and its cursor, and while the mouse is captured moves the
// sides that belong to the armed handle. Here the pixel frame is the source and the beads are
// derived from it, so small steps that make less than one bead add up instead of being lost.
void ZCW_Resize::OnMouseMove(ZMouseEvent e) {
  static const LPCWSTR kCursors[8] = {IDC_SIZENS, IDC_SIZEWE,   IDC_SIZEWE,   IDC_SIZENS,
                                      IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENESW, IDC_SIZENWSE};
  int hit = -1;
  // The first match wins. Where handles overlap on a small chart, those in the middle of a side
  // come before the corners.
  for (int i = 0; i < 8 && hit < 0; ++i)
    if (Contains(m_handles[i], e.x, e.y)) hit = i;
  // Away from the handles the armed one stays: a fast drag does not lose it.
  if (hit >= 0) m_armedHandle = hit;
  m_cursor = LoadCursorW(nullptr, hit >= 0 ? kCursors[hit] : IDC_ARROW);
  SetCursor(m_cursor);
  if (!(m_state & kStateCaptured) || m_armedHandle < 0) return;

  // Moves by the step since the last event, so it does not matter where inside the handle the
  // pointer took hold.
  const int dx = e.x - m_lastPoint.x, dy = e.y - m_lastPoint.y;
  ZResizeFrame& f = m_newFrame;
  switch (m_armedHandle) {
    case 0: f.top += dy; break;
    case 1: f.left += dx; break;
    case 2: f.right += dx; break;
    case 3: f.bottom += dy; break;
    case 4: f.left += dx, f.top += dy; break;
    case 5: f.right += dx, f.top += dy; break;
    case 6: f.left += dx, f.bottom += dy; break;
    case 7: f.right += dx, f.bottom += dy; break;
  }
  const double s = m_scale;
  // Right and bottom get 1 added after the cut so that the untouched frame gives the old size.
  // With 100 beads at 1.5 the right edge is at X0() + 148, and 147 / 1.5 = 98, plus 1, is the last
  // column, 99.
  m_newRect = {Trunc((f.left - X0() - 1) / s), Trunc((f.top - Y0() - 1) / s), Trunc((f.right - X0() - 1) / s) + 1,
               Trunc((f.bottom - Y0() - 1) / s) + 1};
  m_lastPoint = ZPoint{e.x, e.y};
  UpdateHandles();
  Redraw();
  // No field is being typed in during a drag, so all six are written.
  WriteFields(0);
  // Every step can make the size one OK must refuse.
  NotifyChanged();
}

void ZCW_Resize::OnMouseDown(ZMouseEvent e) {
  Focus();
  // The handle is armed by an earlier OnMouseMove. Until the pointer has been over one it is -1,
  // and a press then takes the focus but starts no drag.
  if (m_armedHandle < 0) return;
  CaptureMouse();
  m_lastPoint = ZPoint{e.x, e.y};
}

void ZCW_Resize::OnMouseUp(ZMouseEvent) {
  // The capture is what marks a drag in OnMouseMove; with its release, further moves change just
  // the cursor and the armed handle.
  if (m_state & kStateCaptured) ReleaseMouse();
}

// Paints at once instead of waiting for a paint message. The derived values are refreshed here
// because callers such as ApplyNewRect redraw before WriteFields, and Paint reads the differences
// and cut flags.
void ZCW_Resize::Redraw() {
  if (!m_hwnd) return;
  UpdateDerived();
  ZClientDC dc(this);
  const ZRect inner = GetInnerRect();
  Paint(&dc, inner.left, inner.top, inner.right, inner.bottom);
}

void ZCW_Resize::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  UpdateDerived();
  Paint(dc, left, top, right, bottom);
}

void ZCW_Resize::DrawSizeIcon(ZDC* dc, int left, int top, int right, int bottom) {
  dc->FrameRect(left, top, right, bottom);
  for (int y : {top + 3, top, bottom, bottom - 3}) dc->DrawLine(right, y, right + 5, y);
  for (int x : {left + 3, left, right, right - 3}) dc->DrawLine(x, bottom, x, bottom + 5);
}

// Draws from back to front, so the order of the steps decides what stays visible. It reads the
// stored frames and derived values and changes none of them, which means UpdateDerived must have
// run before.
void ZCW_Resize::Paint(ZDC* target, int l, int t, int r, int b) {
  // Drawn off the screen and copied in one transfer: a drag repaints on every step.
  if (!m_offscreen.Ensure(target, r + 1, b + 1)) return;
  ZDC* dc = m_offscreen.Dc();
  const ZResizeFrame& o = m_oldFrame;
  const ZResizeFrame& d = m_dataFrame;
  const ZResizeFrame& n = m_newFrame;
  ZFont font(ZStr("Arial"), 10);
  // The numbers: black on whatever lies below, the point on their baseline.
  auto useNumberFont = [&] {
    dc->SelectObject(font);
    ::SetTextAlign(dc->Hdc(), TA_BASELINE);
    ::SetBkMode(dc->Hdc(), TRANSPARENT);
    ::SetTextColor(dc->Hdc(), kBlack);
  };

  // 1. The preview area.
  {
    Ink ink(dc, kGrey);
    dc->FillRect(l, t, r - kPanelWidth, b);
  }
  // 2. The old chart.
  {
    Ink ink(dc, kWhite);
    dc->FillRect(o.left, o.top, o.right, o.bottom);
  }
  {
    Ink ink(dc, kBlack);
    dc->FrameRect(o.left, o.top, o.right, o.bottom);
    HorizontalDimension(dc, o.left, o.right, o.top - 10);
    VerticalDimension(dc, o.top, o.bottom, o.left - 10);
  }
  // Each Ink deselects the DC's tools when it ends, so the number font is selected again before
  // every group of numbers that follows one.
  useNumberFont();
  Number(dc, o.left + HalfSpan(o.left, o.right) - 16, o.top - 12, m_oldWidth);
  Number(dc, o.left - 26, o.top + HalfSpan(o.top, o.bottom) - 2, m_oldHeight);
  // 3. The data area.
  {
    Ink ink(dc, kGreen);
    dc->FrameRect(d.left, d.top, d.right, d.bottom);
    HorizontalDimension(dc, d.left, d.right, d.top + 2);
    VerticalDimension(dc, d.top, d.bottom, d.left + 2);
    // A margin of 0 has no length to show, so its line and, below, its number are left out. The
    // right and bottom margins appear as numbers in the panel.
    if (m_margins[0] >= 1) HorizontalDimension(dc, o.left, d.left, d.top + 2);
    if (m_margins[1] >= 1) VerticalDimension(dc, o.top, d.top, d.left + 2);
  }
  useNumberFont();
  Number(dc, d.left + HalfSpan(d.left, d.right), d.top + 11, m_dataWidth);
  Number(dc, d.left + 2, d.top + HalfSpan(d.top, d.bottom) + 2, m_dataHeight);
  if (m_margins[0] >= 1) Number(dc, o.left + 2, d.top + 11, m_margins[0]);
  if (m_margins[1] >= 1) Number(dc, d.left + 2, o.top + 11, m_margins[1]);
  // 4. The new chart's size.
  {
    Ink ink(dc, kBlue);
    HorizontalDimension(dc, n.left, n.right, n.bottom + 22);
    VerticalDimension(dc, n.top, n.bottom, n.right + 22);
  }
  // 5. The differences in pixels.
  const double s = m_scale;
  // These lengths place the numbers of step 8 and nothing else; the lines themselves run between
  // the frames.
  const int leftPx = Trunc(m_differences[0] * s), rightPx = Trunc(m_differences[1] * s);
  const int topPx = Trunc(m_differences[2] * s), bottomPx = Trunc(m_differences[3] * s);
  // 6. Each side's difference, red where the side cuts into the data.
  {
    // The colour is chosen for each side by itself, so one side can be red while the other three
    // stay blue.
    Ink ink(dc, CutsLeft() ? kRed : kBlue);
    dc->DrawLine(o.left, o.bottom + 4, o.left, n.bottom + 20);
    dc->DrawLine(n.left, o.bottom + 4, n.left, n.bottom + 20);
    HorizontalDimension(dc, n.left, o.left, n.bottom + 10);
  }
  {
    Ink ink(dc, CutsRight() ? kRed : kBlue);
    dc->DrawLine(o.right, o.bottom + 4, o.right, n.bottom + 20);
    dc->DrawLine(n.right, o.bottom + 4, n.right, n.bottom + 20);
    HorizontalDimension(dc, o.right, n.right, n.bottom + 10);
  }
  {
    Ink ink(dc, CutsTop() ? kRed : kBlue);
    dc->DrawLine(o.right + 4, o.top, n.right + 20, o.top);
    dc->DrawLine(o.right + 4, n.top, n.right + 20, n.top);
    VerticalDimension(dc, n.top, o.top, n.right + 10);
  }
  {
    Ink ink(dc, CutsBottom() ? kRed : kBlue);
    dc->DrawLine(o.right + 4, o.bottom, n.right + 20, o.bottom);
    dc->DrawLine(o.right + 4, n.bottom, n.right + 20, n.bottom);
    VerticalDimension(dc, o.bottom, n.bottom, n.right + 10);
  }
  // 7. The new chart's edges.
  {
    // The edges come after the guide lines, with a pen of 2 pixels, so they lie on top of them.
    Ink ink(dc, CutsTop() ? kRed : kBlue, 2);
    dc->DrawLine(n.left, n.top, n.right, n.top);
  }
  {
    Ink ink(dc, CutsBottom() ? kRed : kBlue, 2);
    dc->DrawLine(n.left, n.bottom, n.right, n.bottom);
  }
  {
    Ink ink(dc, CutsLeft() ? kRed : kBlue, 2);
    dc->DrawLine(n.left, n.top, n.left, n.bottom);
  }
  {
    Ink ink(dc, CutsRight() ? kRed : kBlue, 2);
    dc->DrawLine(n.right, n.top, n.right, n.bottom);
  }
  // 8. The numbers of the new chart.
  useNumberFont();
  // Half the difference in pixels puts the number midway between the new and the old edge. A left
  // difference of 10 beads at 1.5 is 15 pixels, so the text starts at n.left + 7 - 5.
  Number(dc, n.left + leftPx / 2 - 5, n.bottom + 22, m_differences[0]);
  Number(dc, n.right - rightPx / 2 - 5, n.bottom + 22, m_differences[1]);
  Number(dc, n.right + 14, n.top + topPx / 2, m_differences[2]);
  Number(dc, n.right + 14, n.bottom - bottomPx / 2, m_differences[3]);
  Number(dc, n.left + HalfSpan(n.left, n.right) - 16, n.bottom + 35, m_newWidth);
  Number(dc, n.right + 26, n.top + HalfSpan(n.top, n.bottom) - 9, m_newHeight);
  // 9. The handles.
  {
    Ink ink(dc, kBlack);
    // Filled after all edges, so that the squares to grab are not crossed by lines.
    for (const ZResizeFrame& h : m_handles) dc->FillRect(h.left, h.top, h.right, h.bottom);
  }
  // 10. The panel beside the fields.
  dc->SelectObject(GetUiBrush(kPanelSlot));
  // Filled after the preview, so whatever a wide new chart draws beyond the preview area is
  // covered before the labels go on.
  dc->FillRect(r - kPanelWidth, t, r, b);
  dc->DeselectAll(0);
  Label(dc, r - 130, t + 16, ChooseUiText("Org. Size", "元のサイズ"));
  Label(dc, r - 130, t + 73, ChooseUiText("Diff. with data", "データとの差"));
  Label(dc, r - 130, t + 135, ChooseUiText("Specify Diff.", "差を指定"));
  Label(dc, r - 130, t + 255, ChooseUiText("Specify New Size", "新しいサイズを指定"));
  {
    Ink ink(dc, kBlack);
    dc->FrameRect(r - 128, t + 20, r - 109, t + 39);
  }
  {
    Ink ink(dc, kGreen);
    dc->FrameRect(r - 128, t + 77, r - 109, t + 96);
    DrawSizeIcon(dc, r - 73, t + 77, r - 54, t + 96);
  }
  {
    Ink ink(dc, kBlue);
    DrawSizeIcon(dc, r - 120, t + 150, r - 88, t + 182);
    dc->FrameRect(r - 120, t + 263, r - 96, t + 287);
  }
  useNumberFont();
  Number(dc, r - 106, t + 36, m_oldHeight);
  Number(dc, r - 124, t + 55, m_oldWidth);
  Number(dc, r - 106, t + 93, m_dataHeight);
  Number(dc, r - 124, t + 112, m_dataWidth);
  // The margins with their sign turned are the lowest differences that cut nothing: with a margin
  // of 10, -10 still fits and -11 loses data. The fit button enters these same values.
  Number(dc, r - 45, t + 87, -m_margins[1]);
  Number(dc, r - 45, t + 99, -m_margins[3]);
  Number(dc, r - 76, t + 112, -m_margins[0]);
  Number(dc, r - 55, t + 112, -m_margins[2]);
  // The font is a local object and must leave the DC before it is destroyed at the end of this
  // method.
  dc->DeselectAll(0);
  m_offscreen.CopyTo(target, 0, 0);
}

// ---- ZDlg_Resize -------------------------------------------------------------------------------

ZDlg_Resize::ZDlg_Resize() = default;
ZDlg_Resize::~ZDlg_Resize() = default;

void ZDlg_Resize::SetLimits(int maxWidth, int maxHeight) {
  m_maxWidth = maxWidth;
  m_maxHeight = maxHeight;
}

void ZDlg_Resize::OnPreCreate() {
  ZDlgBase::OnPreCreate();
  SetBounds(false, 10, 10, 574, 459);
}

void ZDlg_Resize::OnCreate(bool* cancel) {
  ZDlgBase::OnCreate(cancel);
  if (*cancel) return;
  m_row.type = 1;
  SetText(ChooseUiText("Tavelo: Change the Chart Size", "Tavelo: 図案のサイズの変更"));
  // Before Create, since the canvas makes its fields with these limits while it is being created.
  m_canvas.SetLimits(m_maxWidth, m_maxHeight);
  m_canvas.Create(ZRect{10, 10, 549, 374}, this, kResizeCanvasId);
  for (ZWin0* field : {static_cast<ZWin0*>(&m_canvas.m_topField), static_cast<ZWin0*>(&m_canvas.m_bottomField),
                       static_cast<ZWin0*>(&m_canvas.m_leftField), static_cast<ZWin0*>(&m_canvas.m_rightField),
                       static_cast<ZWin0*>(&m_canvas.m_heightField), static_cast<ZWin0*>(&m_canvas.m_widthField),
                       static_cast<ZWin0*>(&m_canvas.m_fitButton)})
    m_tabOrder.AddWidget(field);
  // Tab lists are comma-separated.
  SetTabOrder(ZStr("103,106,104,105,101,102,109"));
  CreateButtonRow();
  CenterWindowOnOwner(m_owner, this, 0, 0);
}

// Looks at the two size fields again after each change the canvas reports, so OK comes back as
// soon as both are valid. The base class still receives every command, this one included.
void ZDlg_Resize::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  if (id == kResizeCanvasId && code == kResizeChanged)
    EnableOkButton(!m_canvas.m_heightField.IsInvalid() && !m_canvas.m_widthField.IsInvalid());
  ZDlgBase::OnCommand(id, code, sender);
}
