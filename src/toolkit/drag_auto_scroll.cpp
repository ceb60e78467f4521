/*
 * Works out on which sides of the tracked rectangle the pointer lies and keeps the owner's timer
 * running until a point inside stops it.
 */
#include "toolkit/drag_auto_scroll.h"

#include "window/window_chain.h"

bool ZAutoScroller::Update(int x, int y) {
  if (!owner) return false;
  directions = 0;
  int vertical = 0;
  if (y < tracked.top) {
    directions |= kUp;
    vertical = tracked.top - y;
  } else if (y > tracked.bottom) {
    directions |= kDown;
    vertical = y - tracked.bottom;
  }
  // Outside both ways, the horizontal distance chooses the rate.
  if (x < tracked.left) {
    directions |= kLeft;
    StartTimer(tracked.left - x);
    return true;
  }
  if (x > tracked.right) {
    directions |= kRight;
    StartTimer(x - tracked.right);
    return true;
  }
  if (directions) {
    StartTimer(vertical);
    return true;
  }
  Stop();
  return false;
}

void ZAutoScroller::StartTimer(int distance) {
  // A running timer is left alone, so that a stream of pointer moves can't keep putting its next
  // tick off.
  if (timer.running) return;
  timer.SetUp(owner, kTimerId, distance <= kNearDistance ? kNearElapse : kFarElapse);
  timer.Start();
}

void ZAutoScroller::Stop() { timer.Stop(); }
