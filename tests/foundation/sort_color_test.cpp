/*
 * Checks a sort over an array of pointers by its result, and the colour conversions against tables
 * of worked values. The sort tests hand over pointers to items together with a job that carries
 * the comparator. Only the pointers are rearranged, so the items still show the arrival order
 * afterwards. Random input comes from generators with fixed seeds, which makes a failure
 * repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "foundation/color_math.h"
#include "foundation/quicksort.h"

namespace {

struct Item {
  int key;
  int order;  // arrival position, to see what happens to equal keys
};

// The void pointers are the array elements themselves, not addresses of elements as qsort would
// pass. A non-null user pointer counts the calls.
int32_t CompareKeys(void* a, void* b, ZQuickSort*, void* user) {
  int x = static_cast<Item*>(a)->key, y = static_cast<Item*>(b)->key;
  if (user) ++*static_cast<long*>(user);
  return x < y ? -1 : (x > y ? 1 : 0);
}

std::vector<int> SortKeys(std::vector<Item>& items, bool descending, bool* ok, long* calls) {
  std::vector<void*> ptrs;
  for (Item& i : items) ptrs.push_back(&i);
  ZQuickSort job;
  job.comparator = CompareKeys;
  job.user = calls;
  // The comparator stays ascending; swapping the two values the job holds for before and after is
  // what turns the order round.
  if (descending) std::swap(job.beforeValue, job.afterValue);
  EXPECT_TRUE(ZQuickSort::AllocStacks(&job));
  *ok = ZQuickSort::Sort(ptrs.data(), &job, static_cast<int32_t>(ptrs.size()));
  EXPECT_EQ(job.errorCode, 0);
  std::vector<int> keys;
  for (void* p : ptrs) keys.push_back(static_cast<Item*>(p)->key);
  return keys;
}

}  // namespace

TEST(ZQuickSort, SortsEveryShapeOfInput) {
  std::mt19937 rng(7);
  struct Case {
    const char* name;
    int n;
    int distinct;  // 0: ascending input, -1: descending input, else random keys in 0..distinct-1
  } cases[] = {
      {"empty", 0, 5},     {"one", 1, 5},          {"eleven", 11, 100},
      {"random", 1000, 1000000}, {"sorted", 1000, 0}, {"reversed", 1000, -1},
      {"many equal keys", 5000, 3}, {"all equal", 2000, 1},
  };
  for (const Case& c : cases) {
    for (bool descending : {false, true}) {
      std::vector<Item> items;
      for (int i = 0; i < c.n; ++i) {
        int key = c.distinct > 0 ? static_cast<int>(rng() % c.distinct)
                                 : (c.distinct == 0 ? i : c.n - i);
        items.push_back({key, i});
      }
      std::vector<int> expected;
      for (const Item& i : items) expected.push_back(i.key);
      std::sort(expected.begin(), expected.end());
      if (descending) std::reverse(expected.begin(), expected.end());
      bool ok = false;
      long calls = 0;
      // Only the keys are compared, so any order among equal keys passes here.
      EXPECT_EQ(SortKeys(items, descending, &ok, &calls), expected) << c.name;
      EXPECT_TRUE(ok) << c.name;
    }
  }
}

TEST(ZQuickSort, InsertionSortPutsEqualItemsInFrontOfEarlierOnes) {
  // Sorted, the keys are 1, 1, 2, 2 with arrivals 3, 1 and 2, 0: within a key the later arrival
  // comes first, the reverse of a stable sort.
  std::vector<Item> items = {{2, 0}, {1, 1}, {2, 2}, {1, 3}};
  std::vector<void*> ptrs;
  for (Item& i : items) ptrs.push_back(&i);
  ZQuickSort job;
  job.comparator = CompareKeys;
  ZQuickSort::InsertionSort(4, &job, ptrs.data());
  std::vector<int> order;
  for (void* p : ptrs) order.push_back(static_cast<Item*>(p)->order);
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
}

TEST(ZQuickSort, ContradictoryComparatorStaysInBounds) {
  // A comparator that answers at random must never make the sort read outside the array.
  std::vector<int> storage(3000);
  std::vector<void*> ptrs;
  for (int& v : storage) ptrs.push_back(&v);
  // static, so that the lambda can use it without a capture; with a capture it would not convert
  // to a plain function pointer.
  static std::mt19937 rng(3);
  ZQuickSort job;
  job.comparator = [](void*, void*, ZQuickSort*, void*) -> int32_t {
    return static_cast<int32_t>(rng() % 3) - 1;
  };
  ZQuickSort::Sort(ptrs.data(), &job, static_cast<int32_t>(ptrs.size()));
  // Sorting the copy by address brings repeats together, so a pointer stored twice over a lost one
  // would make unique stop short of the end.
  std::vector<void*> seen = ptrs;
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());  // a permutation still
}

// COLORREF keeps red in the low byte, and 76 is 0x4C. The contrast colour turns from white to
// black between gray 129 (0x81) and 130 (0x82).
TEST(ColorMath, GrayAndContrast) {
  struct Case {
    COLORREF in, gray, contrast;
  } cases[] = {
      {0x0000FF, 0x4C4C4C, 0xFFFFFF},  // pure red: (77 x 255) >> 8 = 76
      {0xFFFFFF, 0xFFFFFF, 0x000000},
      {0x000000, 0x000000, 0xFFFFFF},
      {0x828282, 0x828282, 0x000000},  // luma exactly 130
      {0x818181, 0x818181, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToGray(c.in), c.gray) << std::hex << c.in;
    EXPECT_EQ(ContrastColor(c.in), c.contrast) << std::hex << c.in;
  }
}

TEST(ColorMath, HsvBothWays) {
  struct Case {
    double r, g, b, h, s, v;
  } cases[] = {
      {1, 0, 0, 0, 1, 1},
      {0, 1, 0, 1.0 / 3, 1, 1},
      {0, 0, 1, 2.0 / 3, 1, 1},
      {0, 1, 1, 0.5, 1, 1},
      {1, 0, 1, 5.0 / 6, 1, 1},
      {0.5, 0.25, 0.25, 0, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    double h, s, v, r, g, b;
    RgbToHsv(c.r, c.g, c.b, &h, &s, &v);
    EXPECT_NEAR(h, c.h, 1e-12);
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_NEAR(v, c.v, 1e-12);
    // Starts from the table's values, not from the results above, so that an error in one
    // direction cannot hide one in the other.
    HsvToRgb(c.h, c.s, c.v, &r, &g, &b);
    EXPECT_NEAR(r, c.r, 1e-12);
    EXPECT_NEAR(g, c.g, 1e-12);
    EXPECT_NEAR(b, c.b, 1e-12);
  }
  double h, s, v;
  RgbToHsv(0.5, 0.5, 0.5, &h, &s, &v);
  // Gray has no hue. The marker is the float -0.001 widened to double, which differs from the
  // double literal, so the exact comparison needs the cast.
  EXPECT_EQ(h, static_cast<double>(-0.001f));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(v, 0.5);
  // Outside the six sectors the outputs stay as they were.
  double r = 7, g = 7, b = 7;
  HsvToRgb(-0.001, 1, 1, &r, &g, &b);
  EXPECT_EQ(r, 7);
  HsvToRgb(1.0, 1, 1, &r, &g, &b);  // 360 degrees is 0
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 0);
}
