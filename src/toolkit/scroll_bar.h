// ZScrollBar, the owner-drawn scroll bar and slider: an integer range, a page and a position,
// arrows, track and thumb painted in one transfer, every change reported to the notify target:
//   401 line back   402 line forward   403 page back   404 page forward   405 moved
//   406 to start    407 to end         408/409 thumb dragged back/forward
//   410/411 SetPosition found nothing to change (at the start / elsewhere)
//   420 any mouse press on the bar     2 after each of 401-409
// Positions, page and steps are 32-bit; the pixel mapping multiplies in 64 bits.
//
// Parts (index: what a press does; hover hint):
//   0 back arrow of pair 1: line back; PREVLINE      3 forward arrow of pair 1: line forward; NEXTLINE
//   1 back arrow of pair 2: page back; PREVPAGE      4 forward arrow of pair 2: page forward; NEXTPAGE
//   2 back arrow of pair 3: to start; TOP            5 forward arrow of pair 3: to end; BOTTOM
//   6 whole track (never hit)
//   7 page-back area: page back until the thumb passes the pointer; PREVPAGE2
//   8 page-forward area: page forward until the thumb passes the pointer; NEXTPAGE2
//   9 thumb: drag; TRACKING
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "window/timer.h"
#include "window/widget.h"

class ZDC;

enum : int {
  kCodeLineBack = 401,
  kCodeLineForward = 402,
  kCodePageBack = 403,
  kCodePageForward = 404,
  kCodeMoved = 405,
  kCodeToStart = 406,
  kCodeToEnd = 407,
  kCodeDraggedBack = 408,
  kCodeDraggedForward = 409,
  kCodeAtStart = 410,
  kCodeAtEnd = 411,
  kCodeBarPressed = 420,
};

class ZScrollBar : public ZWidget {
 public:
  enum : int { kPartCount = 10, kHintCount = 9 };
  enum : int {
    kPartLineBack = 0,
    kPartPageBack = 1,
    kPartToStart = 2,
    kPartLineForward = 3,
    kPartPageForward = 4,
    kPartToEnd = 5,
    kPartTrack = 6,
    kPartPageBackArea = 7,
    kPartPageForwardArea = 8,
    kPartThumb = 9,
    kPartNone = -1,
  };
  enum : uint16_t {
    kStyleLineArrows = 0x0001,
    kStylePageArrows = 0x0002,
    kStyleEndArrows = 0x0004,
    kStyleArrowsAtStart = 0x1000,
  };
  enum : int { kVertical = 0, kHorizontal = 1 };
  enum : uint16_t { kPaintRunning = 0x0100 };

  ZScrollBar();
  ~ZScrollBar() override;

  // Orientation and the defaults of a bar that starts at `start` (range start .. start + 49).
  void Setup(int orientation, int32_t start);
  // Both ends as passed are kept (they give the value direction); the page is cut to the span;
  // the steps become span / 20 and span / 100, each at least 1.
  void SetRange(int32_t maximum, int32_t minimum, int32_t page);
  // The same, keeping the page (cut to the span) and the steps.
  void SetRangeKeepPage(int32_t maximum, int32_t minimum);
  // Clamped into the limits; false when nothing changed (with notify: 410 at the lower limit,
  // else 411); true and, with notify, 405 then 2 when it moved.
  bool SetPosition(int32_t position, bool notify);
  bool ScrollBy(int32_t delta);
  // Each moves by its step, clamped; when it moved: its own code, then 2.
  void LineBack();
  void LineForward();
  void PageBack();
  void PageForward();
  void ToStart();
  void ToEnd();
  // Parses "KEY=hint;KEY=hint" with the keys PREVLINE, PREVPAGE, TOP, NEXTLINE, NEXTPAGE,
  // BOTTOM, PREVPAGE2, NEXTPAGE2, TRACKING.
  void SetHints(const ZStr& text);
  // Paints the whole bar through a client DC (not while a repaint runs).
  void Redraw() override;
  void LayoutParts();
  void LayoutTrack();
  void Paint(ZDC* dc);
  // The first part (0..9, not 6) whose rectangle holds the point, -1 for none; the point's
  // coordinate along the bar into *along.
  int HitTest(ZPoint point, int32_t* along) const;
  int32_t PositionToPixel(int32_t position) const;
  int32_t PixelToPosition(int32_t pixel) const;
  // The value tip: the value in the value format at the pointer coordinate, shown at once.
  void ShowValueTip();

  // The page is smaller than the span.
  bool CanScroll() const { return static_cast<int64_t>(m_page) < Span(); }
  int64_t Span() const { return static_cast<int64_t>(m_rangeMax) - m_rangeMin + 1; }
  int32_t Position() const { return m_position; }
  bool IsHorizontal() const { return m_orientation == kHorizontal; }
  // The mouse button is down on the bar.
  bool IsPressed() const { return (m_widgetState & kPressed) != 0; }
  const ZRect& PartRect(int part) const { return m_parts[part]; }
  // The hint text shown over a part (parts 7, 8 and the thumb show PREVPAGE2, NEXTPAGE2 and
  // TRACKING); null when there are no hints or the part has none.
  const ZStr* HintForPart(int part) const;

  void OnCreate(bool* cancel) override;
  void OnSize(int sizeState) override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnMouseWheel(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnTimer(UINT_PTR id) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  void SetSubText(const ZStr& text) override;
  bool SetValue(int32_t value, int notify) override;
  int32_t GetValue() override;

  // ---- Fields, in order ----
  uint16_t m_buttonSize = 16;
  int16_t m_orientation = kVertical;
  uint16_t m_style = 0x11;
  int32_t m_lowerLimit = 0;
  int32_t m_upperLimit = 0;
  int32_t m_position = 0;
  int32_t m_previousPosition = 0;
  int32_t m_rangeMin = 0;
  int32_t m_rangeMax = 0;
  int32_t m_page = 10;
  int32_t m_lineStep = 1;
  int32_t m_pageStep = 5;
  int16_t m_pressedPart = kPartNone;
  int16_t m_parkedPart = kPartNone;
  int32_t m_grabOffset = 0;
  int32_t m_pageTarget = 0;
  int32_t m_pointerCoord = 0;
  int32_t m_arrowStart = 0;
  int32_t m_arrowEnd = 0;
  int32_t m_trackStart = 0;
  int32_t m_trackEnd = 0;
  int32_t m_trackLength = 0;
  int32_t m_thumbStart = 0;
  int32_t m_thumbLength = 0;
  int32_t m_thumbSlack = 0;
  int32_t m_minThumb = 24;
  ZRect m_parts[kPartCount];
  ZTimer m_repeatTimer;
  int16_t m_repeatCount = 0;
  int32_t m_minimumPassed = 0;
  int32_t m_maximumPassed = 0;
  std::unique_ptr<ZStr[]> m_hints;
  ZStr m_valueFormat;
  double m_valueScale = 1.0;
  uint16_t m_paintFlags = 0;

 private:
  int32_t Clamp(int64_t position) const;
  // Moves to the clamped position and relays; with a move: Redraw, the code, then 2.
  void StepTo(int64_t position, int code);
  // Sends the code; false when the handler deleted the bar.
  bool Send(int code);
  void RunPressedPart();
  void SetHoverCursor(int part, bool leftDown);
  void PaintArrow(ZDC* dc, int part, bool canScroll);
  void PaintArrowGlyph(ZDC* dc, int part);
  void DrawThumbGrip(ZDC* dc, const ZRect& r);
  ZRect AlongRect(int32_t from, int32_t to) const;
  int32_t Length() const;
};
