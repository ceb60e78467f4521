// ZQuickSort: sorts an array of item pointers with a caller's comparator, without recursion (an
// explicit stack of pending ranges, small ranges left to one final insertion sort).
#pragma once

#include <cstdint>

struct ZQuickSort;
using ZQuickSortCompare = int32_t (*)(void* a, void* b, ZQuickSort* job, void* user);

struct ZQuickSort {
  static constexpr int32_t kStackCapacity = 50;
  enum : int32_t { kNoStacks = 1, kStackOverflow = 2 };
  enum : uint16_t { kAscending = 2, kDescending = 4 };

  ZQuickSortCompare comparator = nullptr;
  int32_t stackCapacity = 0;
  int32_t* lowStack = nullptr;
  int32_t* highStack = nullptr;
  int32_t beforeValue = -1;  // comparator result: a sorts before b
  int32_t afterValue = 1;    // comparator result: a sorts after b
  void* user = nullptr;
  int32_t errorCode = 0;
  uint16_t orderFlags = 0;

  ZQuickSort() = default;
  ~ZQuickSort() { FreeStacks(this); }
  ZQuickSort(const ZQuickSort&) = delete;
  ZQuickSort& operator=(const ZQuickSort&) = delete;

  static bool AllocStacks(ZQuickSort* job);
  static void FreeStacks(ZQuickSort* job);
  static bool Sort(void** items, ZQuickSort* job, int32_t n);
  static void InsertionSort(int32_t n, ZQuickSort* job, void** items);
};
