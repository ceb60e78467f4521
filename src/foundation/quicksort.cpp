/*
 * Sorts an array of pointers in two stages: Sort partitions ranges around a middle item until they
 * hold 11 items or fewer, then InsertionSort finishes the whole array. Both test the comparator's
 * result for exact equality with the job's beforeValue or afterValue, so swapping those two values
 * reverses the order. The range stacks stay with the job for later sorts until FreeStacks.
 */
#include "foundation/quicksort.h"

#include <new>
#include <utility>

bool ZQuickSort::AllocStacks(ZQuickSort* job) {
  FreeStacks(job);
  job->lowStack = new (std::nothrow) int32_t[kStackCapacity];
  job->highStack = new (std::nothrow) int32_t[kStackCapacity];
  if (!job->lowStack || !job->highStack) {
    FreeStacks(job);
    return false;
  }
  job->stackCapacity = kStackCapacity;
  return true;
}

void ZQuickSort::FreeStacks(ZQuickSort* job) {
  delete[] job->lowStack;
  delete[] job->highStack;
  job->lowStack = job->highStack = nullptr;
  job->stackCapacity = 0;
}

void ZQuickSort::InsertionSort(int32_t n, ZQuickSort* job, void** items) {
  for (int32_t k = 1; k < n; ++k) {
    void* item = items[k];
    int32_t j = k;
    // Anything but beforeValue shifts, so an item moves ahead of earlier equal ones; equal items
    // do not keep their order.
    while (j > 0 && job->comparator(items[j - 1], item, job, job->user) != job->beforeValue) {
      items[j] = items[j - 1];
      --j;
    }
    items[j] = item;
  }
}

bool ZQuickSort::Sort(void** items, ZQuickSort* job, int32_t n) {
  if (!items || n <= 0) return true;
  if (!job->comparator) return false;
  if (!job->lowStack && !AllocStacks(job)) {
    job->errorCode = kNoStacks;
    return false;
  }
  auto cmp = [job](void* a, void* b) { return job->comparator(a, b, job, job->user); };
  int32_t depth = 0;
  int32_t lo = 0, hi = n - 1;
  for (;;) {
    if (hi - lo <= 10) {
      if (depth == 0) break;
      --depth;
      lo = job->lowStack[depth];
      hi = job->highStack[depth];
      continue;
    }
    void* pivot = items[lo + (hi - lo) / 2];
    int32_t i = lo, j = hi;
    for (;;) {
      // The bounds keep a comparator that contradicts itself from walking off the range.
      while (i < hi && cmp(pivot, items[i]) == job->afterValue) ++i;
      while (j > lo && cmp(pivot, items[j]) == job->beforeValue) --j;
      if (i >= j) break;
      std::swap(items[i], items[j]);
      ++i;
      --j;
    }
    // If i and j meet, that slot is already settled and falls outside both parts: meeting at 5
    // gives lo..4 and 6..hi.
    int32_t leftLo = lo, leftHi = i - 1, rightLo = j + 1, rightHi = hi;
    int32_t leftSpan = leftHi - leftLo, rightSpan = rightHi - rightLo;
    // The larger part waits on the stack when it is worth a partition; the smaller goes next.
    int32_t pushLo, pushHi;
    // Going on with the smaller part at least halves the range for each one left waiting, so even
    // the largest int32_t count needs about 31 of the 50 slots.
    if (leftSpan > rightSpan) {
      pushLo = leftLo, pushHi = leftHi, lo = rightLo, hi = rightHi;
    } else {
      pushLo = rightLo, pushHi = rightHi, lo = leftLo, hi = leftHi;
    }
    if (pushHi - pushLo > 10) {
      if (depth >= job->stackCapacity) {
        job->errorCode = kStackOverflow;
        return false;
      }
      job->lowStack[depth] = pushLo;
      job->highStack[depth] = pushHi;
      ++depth;
      if (depth >= job->stackCapacity) {
        job->errorCode = kStackOverflow;
        return false;
      }
    }
  }
  InsertionSort(n, job, items);
  return true;
}
