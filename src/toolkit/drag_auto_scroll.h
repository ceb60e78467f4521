// ZAutoScroller: keeps a view scrolling while a drag leaves its visible area. It compares the
// pointer with the tracked rectangle, remembers on which sides the pointer lies outside and
// runs the owner's repeating timer 21008, whose ticks the owner turns into scroll steps.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "window/timer.h"

class ZWin;

struct ZAutoScroller {
  enum : int { kTimerId = 21008 };
  // Direction bits: where the pointer lies relative to the tracked rectangle.
  enum : uint16_t { kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8 };
  // Within this distance outside the rectangle the view scrolls at the slower rate.
  enum : int { kNearDistance = 30, kNearElapse = 400, kFarElapse = 300 };

  ZWin* owner = nullptr;
  ZTimer timer;
  uint16_t directions = 0;
  // The visible area in the owner's client coordinates, inclusive; the owner keeps it current.
  ZRect tracked;

  // Sets the direction bits for (x, y) and runs the timer while the point is outside the
  // rectangle (edges count as inside); true when it is outside. False without an owner.
  bool Update(int x, int y);
  // Starts the timer unless it runs: 400 ms for a distance of at most 30 pixels, else 300 ms.
  // A running timer keeps its rate until it stops.
  void StartTimer(int distance);
  void Stop();
  bool Running() const { return timer.running != 0; }
};
