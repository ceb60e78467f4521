// The boundary drags of the toolkit: ZDragFeedback, the drag record that either inverts a thin
// bar on a transparent overlay laid over the parent's client area while the mouse moves or, in
// live mode, only follows the pointer; ZTransparentWin, that overlay; and ZSepWin, the splitter
// bar between two panes, which reports every drag to its notify target with code 405. The
// column edges of the header (header.h) drag with the same record.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "window/widget.h"

enum : int { kCodeSplitterMoved = 405 };

// A popup that draws nothing itself: it has no surface of its own and draws on what lies
// beneath, so inverting a rectangle on it inverts the windows under it.
class ZTransparentWin : public ZWin {
 public:
  ZTransparentWin();
};

// Deletes the window object and clears the pointer.
void DeleteOwnedWindow(ZWin** window);

struct ZDragFeedback {
  enum : uint16_t {
    kNotDrawn = 0x0001,
    kArmed = 0x0002,
    kMoving = 0x0004,
    kProgressMask = 0x000E,
    kActive = 0x0010,
    kVertical = 0x0020,  // the bar moves along x
    kLive = 0x0040,      // no overlay, nothing drawn
  };

  ZTransparentWin* overlay = nullptr;
  uint16_t state = 0;
  int16_t thickness = 2;
  int32_t reserved[4] = {};
  // The last pointer coordinate while moving; the bar's place in the owner's coordinates after
  // the end.
  int32_t position = 0;
  int32_t startPosition = 0;
  // The owner's inner origin minus the parent's client origin, along the moving axis.
  int32_t ownerOffset = 0;
  ZRect bar;       // parent client coordinates, inclusive
  ZRect savedBar;  // the bar at the start
  ZWin* owner = nullptr;
  // The keyboard goes to the owner while the drag runs, so that Esc reaches it, and back to
  // this window afterwards.
  HWND focusBefore = nullptr;

  // Prepares a drag of the owner's edge at `edge` (owner coordinates); false (and no owner)
  // when the owner has no parent window.
  bool Begin(ZWin* dragOwner, bool vertical, int edge, bool live);
  // The press: saves the bar, shows the overlay, captures the mouse.
  void Start(int x, int y);
  // A pointer move (owner coordinates): the first only arms the drag, later ones move the bar.
  void Track(int x, int y);
  // The release: the bar's place becomes the position.
  void End();
  // Esc: the bar goes back to where it started and the drag ends.
  void Cancel();

  bool IsActive() const { return (state & kActive) != 0; }
  bool IsMoving() const { return (state & kMoving) != 0; }
  bool IsLive() const { return (state & kLive) != 0; }
  bool IsVertical() const { return (state & kVertical) != 0; }

 private:
  void InvertBar();
  // The bar's leading edge in the owner's coordinates.
  int BarPosition() const;
};

class ZSepWin : public ZWin {
 public:
  enum : uint16_t { kVerticalBar = 0x1, kGripMarks = 0x2, kLiveTracking = 0x4 };

  ZSepWin();
  ~ZSepWin() override;

  // Vertical: the bar separates a left and a right pane and moves along x.
  void SetOrientation(bool vertical, bool live);
  // The drag record's position: how far the last drag moved the bar (0 until dragged).
  int32_t GetDragDelta() const { return m_drag.position; }
  const ZDragFeedback& Drag() const { return m_drag; }

  void OnPreCreate() override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;

  uint16_t m_sepStyle = kLiveTracking;
  HCURSOR m_sizeCursor = nullptr;
  ZDragFeedback m_drag;

 private:
  void Report();
};
