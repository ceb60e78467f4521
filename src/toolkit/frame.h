// ZFrame, the scrollable view base (text editor, list boxes, the canvas, the main window's client
// frame). It knows the size of its content (the extent, in content units) and the pixels per
// unit on each axis, decides which bars it needs, makes them and the corner box on demand as its
// own children (ids 21011 horizontal, 21012 vertical), keeps their ranges and pages in step with
// the visible area, and turns their notifications into OnScrolled. The deriving class draws the
// content at the scroll origin the frame reports.
//
// Bars take 15 pixels along the bottom and the right; the bar commands 410/411 (already at the
// start / end) go on to the notify target as 401/402 (horizontal) or 403/404 (vertical).
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "window/widget.h"

class ZResizeBox;
class ZScrollBar;

enum : int { kHorizontalBarId = 21011, kVerticalBarId = 21012 };

class ZFrame : public ZWidget {
 public:
  // Frame flags.
  enum : uint16_t {
    kLiveDrag = 0x0001,  // thumb drags (408/409) scroll at once
    kRefitOnResize = 0x0002,
    kVerticalShown = 0x0004,
    kHorizontalShown = 0x0008,
    kCornerShown = 0x0010,
  };
  // Bar flags of SetExtent.
  enum : int { kForceHorizontal = 0x01, kForceVertical = 0x02 };
  enum : int { kBarThickness = 15 };

  ZFrame();
  ~ZFrame() override;

  // Added virtual operations, in slot order. The area (left, top, right, bottom) is the part of
  // the client area to lay out in; all four 0 means the whole client area.
  virtual void SetExtent(int32_t width, int32_t height, double xScale, double yScale, int barFlags,
                         int areaLeft, int areaTop, int areaRight, int areaBottom);
  virtual void SetExtentRect(int32_t left, int32_t top, int32_t right, int32_t bottom, double xScale,
                             double yScale, int barFlags = 0, int areaLeft = 0, int areaTop = 0,
                             int areaRight = 0, int areaBottom = 0);
  virtual void SetExtentSize(int32_t width, int32_t height, double xScale, double yScale, int barFlags = 0,
                             int areaLeft = 0, int areaTop = 0, int areaRight = 0, int areaBottom = 0);
  virtual void SetExtentUniform(int32_t width, int32_t height, double scale, int barFlags = 0,
                                int areaLeft = 0, int areaTop = 0, int areaRight = 0, int areaBottom = 0);
  // The bar positions times the scroll unit; 0 for a missing bar.
  virtual ZPoint GetScrollOrigin();
  // The view in content units.
  virtual ZSize GetViewSize();
  // The view in pixels (after the bars).
  virtual ZSize GetContentSize();
  // The content units on screen.
  virtual ZRect GetVisibleRect();
  // {0, 0, view width - 1, view height - 1} in pixels.
  virtual ZRect GetContentRect();
  // The stored client area: inside border insets and margins, before the bars.
  virtual ZRect GetClientArea();
  virtual ZRect GetClientAreaWithoutBars();
  virtual ZRect ComputeClientArea();
  // Called at the end of every SetExtent.
  virtual void OnScrollChanged();
  // Called after a bar moved; deriving classes move their content here.
  virtual void OnScrolled();

  // The bar positions, not multiplied by the unit; 0 for a missing bar.
  void GetScrollPositions(ZPoint* out);
  // A negative position counts from the end: range maximum + 1 + position.
  void SetVScrollPos(int32_t position);
  void SetHScrollPos(int32_t position);
  // A scale that is not a positive finite number, and a unit below 1, count as 1.
  double XScale() const;
  double YScale() const;
  int32_t ScrollUnit() const { return m_scrollUnit < 1 ? 1 : m_scrollUnit; }

  // Scrolling changes only what lies inside the border: the inner area is repainted, and a
  // paint whose area stays inside it leaves the border alone.
  void Redraw() override;
  void DrawFrame(ZDC* dc, int left, int top, int right, int bottom) override;
  void OnPreCreate() override;
  void OnSize(int sizeState) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnMouseWheel(ZMouseEvent event) override;

  // ---- Fields, in order ----
  ZScrollBar* m_horizontalBar = nullptr;
  ZScrollBar* m_verticalBar = nullptr;
  ZResizeBox* m_cornerBox = nullptr;
  int32_t m_marginLeft = 0;
  int32_t m_marginTop = 0;
  int32_t m_marginRight = 0;
  int32_t m_marginBottom = 0;
  double m_xScale = 1.0;
  double m_yScale = 1.0;
  int16_t m_scrollUnit = 1;
  int32_t m_viewWidth = 0;
  int32_t m_viewHeight = 0;
  int32_t m_viewUnitsWidth = 0;
  int32_t m_viewUnitsHeight = 0;
  uint16_t m_frameFlags = kRefitOnResize;
  int32_t m_extentWidth = 0;
  int32_t m_extentHeight = 0;
  ZRect m_clientArea;
  ZRect m_contentRect;
  ZRect m_areaRect;

 private:
  // Makes a bar of that orientation, hidden, with its layout rectangle and anchors.
  ZScrollBar* MakeBar(int orientation, const ZRect& layout, int32_t anchors, int id);
  void SetBarRange(ZScrollBar* bar, bool needed, int32_t low, int32_t high, int32_t viewUnits,
                   int32_t extent, uint16_t shownFlag);
};
