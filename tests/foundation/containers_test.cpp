/*
 * Exercises containers that count positions from 1: arrays that grow in steps, doubly linked lists
 * with an optional sort order, and a list iterator that may wrap round. Counted keeps a tally of
 * living objects, so a leaked or doubly deleted element shows up as a wrong total. Items walks a
 * list in both directions, so a list comparison made through it also proves the back links and the
 * count.
 */
#include "foundation/containers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both constructors add one to live and the destructor takes one away. Assignment makes no object,
// so it leaves the tally alone.
struct Counted {
  static int live;
  int value = 0;
  Counted() { ++live; }
  Counted(const Counted& o) : value(o.value) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};
int Counted::live = 0;

// Reads positions 1 to Count, and shows a slot without an element as -1 instead of following a
// null pointer.
std::vector<int> Values(const ZArray<Counted>& a) {
  std::vector<int> v;
  for (int i = 1; i <= a.Count(); ++i) v.push_back(a.GetAt(i) ? a.GetAt(i)->value : -1);
  return v;
}

}  // namespace

TEST(ZArray, GrowsByTenAndOwnsItsElements) {
  // The tally is static and shared by the tests, so it starts from zero here. The inner block
  // makes the array and c die before the last check.
  Counted::live = 0;
  {
    ZArray<Counted> a;
    std::vector<int> capacities;
    Counted c;
    for (int i = 1; i <= 21; ++i) {
      c.value = i;
      ASSERT_TRUE(a.Add(c));
      capacities.push_back(a.Capacity());
    }
    EXPECT_EQ(capacities[0], 10);
    EXPECT_EQ(capacities[9], 10);
    // The first ten elements fill the first step, so the 11th raises the capacity to 20 and the
    // 21st raises it to 30.
    EXPECT_EQ(capacities[10], 20);
    EXPECT_EQ(capacities[20], 30);
    EXPECT_EQ(a.Count(), 21);
    EXPECT_EQ(Counted::live, 22);  // 21 elements and c
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(ZArray, IndexRulesAndRemoval) {
  ZArray<Counted> a;
  Counted c;
  for (int v : {1, 2, 3}) {
    c.value = v;
    a.Add(c);
  }
  // Access reaches up to the capacity, removal only up to the count.
  EXPECT_EQ(a.GetAt(0), nullptr);
  // Slot 10 exists but is empty, and slot 11 does not exist; GetAt answers null for both. Only
  // SetAt below tells them apart.
  EXPECT_EQ(a.GetAt(10), nullptr);
  EXPECT_EQ(a.GetAt(11), nullptr);
  c.value = 9;
  EXPECT_TRUE(a.SetAt(10, &c));
  EXPECT_EQ(a.GetAt(10)->value, 9);
  // SetAt does not grow the array, and filling slot 10 did not raise the count from 3 either.
  EXPECT_FALSE(a.SetAt(11, &c));
  EXPECT_EQ(a.Count(), 3);
  EXPECT_FALSE(a.RemoveAt(4));
  EXPECT_FALSE(a.RemoveAt(0));

  // Removal closes the gap: the element in slot 3 moves to slot 2, and slot 3 is left null.
  ASSERT_TRUE(a.RemoveAt(2));
  EXPECT_EQ(Values(a), (std::vector<int>{1, 3}));
  EXPECT_EQ(a.GetAt(3), nullptr);

  // An element left above the count by SetAt is reused by the next appends.
  ZArray<Counted> b;
  // Gives the empty array its slots while the count stays 0, so that SetAt has a slot 1 to fill.
  b.Grow(-1);
  c.value = 5;
  b.SetAt(1, &c);
  Counted* kept = b.GetAt(1);
  Counted* made = b.AddNew();
  EXPECT_EQ(made, kept);
  EXPECT_EQ(made->value, 5);
}

TEST(ZArray, BaseClassCountsNullSlots) {
  ZArrayClass base;
  EXPECT_TRUE(base.Add(nullptr));
  EXPECT_EQ(base.Count(), 1);
  EXPECT_EQ(base.GetAt(1), nullptr);
  EXPECT_FALSE(base.RemoveAt(1));  // the slot holds nothing
  EXPECT_FALSE(base.Grow(0));
  // A reset drops what was counted: one slot was in use before, none is after.
  base.ResetCapacity(4);
  EXPECT_EQ(base.Capacity(), 4);
  EXPECT_EQ(base.Count(), 0);
}

namespace {

class IntList : public ZList<int> {
 public:
  // The sign of the result sets the order. The values are compared and not subtracted, since x - y
  // can overflow for large ints of opposite sign.
  int32_t CompareItems(const void* a, const void* b) override {
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
};

std::vector<int> Items(const ZListClass& l) {
  std::vector<int> v;
  for (ZListNode* n = l.first; n; n = n->next) v.push_back(*static_cast<int*>(n->element));
  // The back links must agree with the forward walk.
  std::vector<int> back;
  // Walking from the tail and inserting at the front puts the values in forward order, so the two
  // vectors can be compared directly.
  for (ZListNode* n = l.last; n; n = n->prev) back.insert(back.begin(), *static_cast<int*>(n->element));
  EXPECT_EQ(v, back);
  EXPECT_EQ(static_cast<int>(v.size()), l.Count());
  return v;
}

}  // namespace

TEST(ZList, OrderModes) {
  struct Case {
    uint16_t mode;
    std::vector<int> in, out;
  } cases[] = {
      {ZListClass::kAppend, {3, 1, 2}, {3, 1, 2}},
      {ZListClass::kAscending, {3, 1, 2}, {1, 2, 3}},
      {ZListClass::kDescending, {3, 1, 2}, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    IntList l;
    // The mode comes before the elements because Add uses it to choose each one's place.
    l.SetOrderMode(c.mode);
    for (int v : c.in) l.Add(new int(v));
    EXPECT_EQ(Items(l), c.out) << c.mode;
  }
  // Equal elements keep their arrival order.
  IntList l;
  l.SetOrderMode(ZListClass::kAscending);
  int* a = new int(1);
  int* b = new int(1);
  l.Add(a);
  l.Add(b);
  EXPECT_EQ(l.first->element, a);
  EXPECT_EQ(l.last->element, b);
  IntList plain;
  // A null element is refused, and not counted, unless the second argument allows it.
  EXPECT_EQ(plain.Add(nullptr), nullptr);
  EXPECT_NE(plain.Add(nullptr, true), nullptr);
  EXPECT_EQ(plain.Count(), 1);
}

TEST(ZList, PositionsInsertRemoveMove) {
  IntList l;
  for (int v : {1, 2, 3, 4}) l.Add(new int(v));
  // The two lookups differ at position 0: NodeAt gives the first node, GetNode gives null.
  EXPECT_EQ(l.NodeAt(0), l.first);
  EXPECT_EQ(l.GetNode(0), nullptr);
  EXPECT_EQ(l.GetNode(5), nullptr);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(*static_cast<int*>(l.NodeAt(n)->element), n);

  // The new element takes the given position and pushes the old one back, so 9 at position 2 lands
  // before the 2. Position 0 means the front, and 99, being beyond the end, means the back.
  l.InsertAt(new int(9), 2);
  EXPECT_EQ(Items(l), (std::vector<int>{1, 9, 2, 3, 4}));
  l.InsertAt(new int(8), 0);
  l.InsertAt(new int(7), 99);
  EXPECT_EQ(Items(l), (std::vector<int>{8, 1, 9, 2, 3, 4, 7}));

  EXPECT_TRUE(l.Remove(l.first, true));
  EXPECT_TRUE(l.Remove(l.last, true));
  EXPECT_FALSE(l.Remove(nullptr, true));
  EXPECT_EQ(Items(l), (std::vector<int>{1, 9, 2, 3, 4}));

  void* last = l.last->element;
  EXPECT_EQ(l.MoveToEnd(last), l.last);
  void* nine = l.GetNode(2)->element;
  EXPECT_EQ(l.MoveToEnd(nine)->element, nine);
  EXPECT_EQ(Items(l), (std::vector<int>{1, 2, 3, 4, 9}));
  // The element is looked up by its address, so a pointer that was never added gives null and
  // moves nothing.
  int stranger = 0;
  EXPECT_EQ(l.MoveToEnd(&stranger), nullptr);
}

TEST(ZLList, NeverDeletesAndOrdersByPointer) {
  int values[3] = {1, 2, 3};
  {
    ZLList<int*> l;
    // This list has no CompareItems of its own, so the addresses decide. They rise with the array
    // index, which puts values[0] first although it was added second.
    l.SetOrderMode(ZListClass::kAscending);
    l.Add(&values[2]);
    l.Add(&values[0]);
    l.Add(&values[1]);
    EXPECT_EQ(l.GetAt(1), &values[0]);
    EXPECT_EQ(l.GetAt(3), &values[2]);
  }  // destroying it must not free the stack values (ASan would report it)
  SUCCEED();
}

TEST(ZListIter, WrapModes) {
  IntList l;
  for (int v : {1, 2, 3}) l.Add(new int(v));
  // Mode 0 stops at the end of the list, mode 1 goes round once and stops before reaching its
  // start again, and mode 2 goes round without end.
  struct Case {
    int wrap, start, moves;
    bool forward;
    std::vector<int> seen;
  } cases[] = {
      {0, 2, 4, true, {2, 3}},
      {1, 2, 5, true, {2, 3, 1}},
      {2, 2, 5, true, {2, 3, 1, 2, 3, 1}},
      {0, 2, 4, false, {2, 1}},
      {1, 2, 5, false, {2, 1, 3}},
  };
  for (const Case& c : cases) {
    ZListIter it;
    it.Begin(&l);
    it.SetWrapMode(c.wrap);
    it.SeekTo(c.start);
    std::vector<int> seen;
    // The first pass looks at the start node before any move, so at most moves + 1 nodes are seen.
    // Mode 2 with 5 moves therefore gives 6 values.
    for (int i = 0; i <= c.moves && it.OnNode(); ++i) {
      seen.push_back(*static_cast<int*>(it.element));
      if (c.forward)
        it.Next();
      else
        it.Prev();
    }
    EXPECT_EQ(seen, c.seen) << "wrap " << c.wrap << (c.forward ? " forward" : " back");
  }

  IntList empty;
  ZListIter it;
  it.InitFirst(&empty);
  EXPECT_EQ(it.State(), ZListIter::kPastEnd);
  it.Last();
  EXPECT_EQ(it.State(), ZListIter::kBeforeStart);

  // Past the end, Prev comes back to the last node; before the start, Next to the first.
  it.InitFirst(&l);
  it.SeekTo(4);
  EXPECT_EQ(it.State(), ZListIter::kPastEnd);
  it.Prev();
  EXPECT_EQ(it.position, 3);
  it.Last();
  // From node 3 these steps reach node 2, node 1 and then the place before the start.
  it.Prev();
  it.Prev();
  it.Prev();
  EXPECT_EQ(it.State(), ZListIter::kBeforeStart);
  it.Next();
  EXPECT_EQ(it.position, 1);
}

namespace {
struct Pt {
  int x, y;
};
}  // namespace

TEST(ZLArray, GrowthAndItems) {
  ZLArray<Pt> a;
  for (int i = 1; i <= 12; ++i) ASSERT_TRUE(a.Add(Pt{i, -i}));
  EXPECT_EQ(a.Count(), 12);
  EXPECT_EQ(a.Capacity(), 20);
  EXPECT_EQ(a.At(12)->x, 12);
  EXPECT_EQ(a.At(1)->y, -1);
  // Items exist up to the capacity, even above the count, so At(20) is not null although only 12
  // were added.
  EXPECT_NE(a.At(20), nullptr);
  EXPECT_EQ(a.At(21), nullptr);
  EXPECT_EQ(a.At(0), nullptr);
  EXPECT_TRUE(a.SetItem(15, Pt{7, 7}));
  EXPECT_EQ(a.Count(), 12);

  // With no step to grow by, Grow has to fail and leave the 12 items where they are.
  a.growthStep = 0;
  EXPECT_FALSE(a.Grow());
  EXPECT_EQ(a.Capacity(), 20);
  EXPECT_EQ(a.At(12)->x, 12);

  // Reset(0) reports false yet still releases the slots. Reset(3) takes exactly the size asked
  // for, not a multiple of ten.
  EXPECT_FALSE(a.Reset(0));
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_TRUE(a.Reset(3));
  EXPECT_EQ(a.Capacity(), 3);
  EXPECT_EQ(a.Count(), 0);

  ZLArrayClass base;
  EXPECT_FALSE(base.Reset(4));  // the base has no items of its own
}
