/*
 * Implements the untyped halves of the containers: they manage slots, nodes and buffers as void
 * pointers and leave making, copying, comparing and freeing to virtual hooks that the templates
 * override. The pointer array fills its slots on demand, the list links separate nodes, and the
 * plain array moves one contiguous buffer as bytes. The iterator walks a list from outside and
 * keeps its own place, state and visit count. Since a base destructor no longer reaches the
 * overrides of a derived class, the templates release their contents in their own destructors.
 */
#include "foundation/containers.h"

#include <cstdlib>

// ---------------------------------------------------------------------------------------------
// ZArrayClass

ZArrayClass::~ZArrayClass() { Clear(); }

void ZArrayClass::DeleteItem(void*) {}
void* ZArrayClass::NewItem() { return nullptr; }
void ZArrayClass::CopyItem(void*, const void*) {}
int32_t ZArrayClass::CompareItems(const void*, const void*) { return 0; }

// Walks the capacity rather than the count, because SetAt can place elements in slots beyond the
// count.
void ZArrayClass::Clear() {
  if (slots) {
    for (int32_t i = 0; i < capacity; ++i) {
      if (slots[i]) {
        DeleteItem(slots[i]);
        slots[i] = nullptr;
      }
    }
    std::free(slots);
  }
  slots = nullptr;
  capacity = 0;
  count = 0;
}

bool ZArrayClass::Grow(int32_t n) {
  if (n < 0) n = growthStep;
  if (n <= 0) return false;
  int64_t wanted = static_cast<int64_t>(capacity) + n;
  // Limits the size in bytes, not just the number of slots, to what an int32_t can hold.
  if (wanted > INT32_MAX / static_cast<int64_t>(sizeof(void*))) return false;
  // The zeroed memory matters: a null slot is how Add, SetAt and Clear recognise a place without
  // an element.
  auto* grown = static_cast<void**>(std::calloc(static_cast<size_t>(wanted), sizeof(void*)));
  if (!grown) return false;
  if (slots) {
    std::memcpy(grown, slots, sizeof(void*) * static_cast<size_t>(capacity));
    std::free(slots);
  }
  slots = grown;
  capacity = static_cast<int32_t>(wanted);
  return true;
}

bool ZArrayClass::Add(const void* source) {
  if (count >= capacity) Grow(-1);
  if (count >= capacity) return false;
  ++count;
  void*& slot = slots[count - 1];
  // A slot beyond the old count may already hold an element stored by SetAt; it is reused and
  // overwritten instead of leaked.
  if (!slot) slot = NewItem();
  if (slot && source) CopyItem(slot, source);
  return true;
}

void* ZArrayClass::AddNew() {
  if (count >= capacity) Grow(-1);
  if (count >= capacity) return nullptr;
  ++count;
  void*& slot = slots[count - 1];
  if (!slot) slot = NewItem();
  return slot;
}

// Reaches up to the capacity and leaves the count alone, so an element stored past the count is
// readable by GetAt but not counted.
bool ZArrayClass::SetAt(int32_t index, const void* source) {
  if (index < 1 || index > capacity) return false;
  void*& slot = slots[index - 1];
  if (!slot) slot = NewItem();
  if (slot && source) CopyItem(slot, source);
  return true;
}

void* ZArrayClass::GetAt(int32_t index) const {
  if (index < 1 || index > capacity || !slots) return nullptr;
  return slots[index - 1];
}

bool ZArrayClass::RemoveAt(int32_t index) {
  if (index < 1 || index > count || !slots[index - 1]) return false;
  DeleteItem(slots[index - 1]);
  for (int32_t i = index - 1; i < count - 1; ++i) slots[i] = slots[i + 1];
  // The last pointer was also copied one place down; clearing it here keeps Clear from deleting
  // that element twice.
  slots[count - 1] = nullptr;
  --count;
  return true;
}

void ZArrayClass::ResetCapacity(int32_t n) {
  Clear();
  if (n > 0) Grow(n);
}

// ---------------------------------------------------------------------------------------------
// ZListClass

ZListClass::~ZListClass() { Clear(); }

void ZListClass::DeleteItem(void*) {}
int32_t ZListClass::CompareItems(const void*, const void*) { return 0; }

void ZListClass::Clear() {
  ZListNode* node = first;
  while (node) {
    ZListNode* next = node->next;
    DeleteItem(node->element);
    delete node;
    node = next;
  }
  first = last = nullptr;
  count = 0;
}

ZListNode* ZListClass::Append(void* element) {
  auto* node = new (std::nothrow) ZListNode{element, nullptr, last};
  if (!node) return nullptr;
  if (last)
    last->next = node;
  else
    first = node;
  last = node;
  ++count;
  return node;
}

ZListNode* ZListClass::InsertBefore(void* element, ZListNode* before) {
  if (!before) return Append(element);
  auto* node = new (std::nothrow) ZListNode{element, before, before->prev};
  if (!node) return nullptr;
  if (before->prev)
    before->prev->next = node;
  else
    first = node;
  before->prev = node;
  ++count;
  return node;
}

// Positions below 1 insert at the front, since NodeAt then yields the first node; on an empty list
// its null result turns into an append.
ZListNode* ZListClass::InsertAt(void* element, int32_t n) {
  if (n > count) return Append(element);
  return InsertBefore(element, NodeAt(n));
}

ZListNode* ZListClass::Add(void* element, bool acceptNull) {
  if (!element && !acceptNull) return nullptr;
  int mode = orderMode & 7;
  if (mode == kAscending || mode == kDescending) {
    for (ZListNode* node = first; node; node = node->next) {
      int32_t c = CompareItems(element, node->element);
      // The comparison is strict, so equal elements keep their order of arrival: an ascending 5
      // added to 3, 5, 8 lands just before the 8. This relies on the list being in order already.
      if ((mode == kAscending && c < 0) || (mode == kDescending && c > 0))
        return InsertBefore(element, node);
    }
  }
  return Append(element);
}

ZListNode* ZListClass::NodeAt(int32_t n) const {
  if (!first) return nullptr;
  // Starts from the nearer end: of 10 nodes, number 7 is three steps back from the last and number
  // 4 three steps on from the first. Numbers out of range end at the first or last node; GetNode
  // is the variant that returns null for them.
  if (n >= count / 2) {
    ZListNode* node = last;
    int32_t pos = count;
    while (pos > n && node->prev) {
      node = node->prev;
      --pos;
    }
    return node;
  }
  ZListNode* node = first;
  for (int32_t pos = 1; pos < n && node->next; ++pos) node = node->next;
  return node;
}

ZListNode* ZListClass::GetNode(int32_t n) const {
  if (n < 1 || n > count) return nullptr;
  return NodeAt(n);
}

// The node must belong to this list, as its neighbours and the list's ends are relinked without a
// check. Without deleteElement the element outlives its node and stays with the caller.
bool ZListClass::Remove(ZListNode* node, bool deleteElement) {
  if (!node) return false;
  if (node->prev)
    node->prev->next = node->next;
  else
    first = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    last = node->prev;
  if (deleteElement) DeleteItem(node->element);
  delete node;
  --count;
  return true;
}

ZListNode* ZListClass::MoveToEnd(const void* element) {
  ZListNode* node = first;
  for (int32_t i = 0; node && i < count; ++i, node = node->next) {
    // Matches by pointer identity, not through CompareItems, and moves just the first match.
    if (node->element != element) continue;
    if (node == last) return node;
    // Unlink, then hang it behind the last node.
    if (node->prev)
      node->prev->next = node->next;
    else
      first = node->next;
    // The next node exists here, because the last node has already returned above.
    node->next->prev = node->prev;
    node->prev = last;
    node->next = nullptr;
    last->next = node;
    last = node;
    return node;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// ZListIter

void ZListIter::Stand(ZListNode* n, int32_t pos) {
  // Sets node, element, position and state together so they agree; the visit count is left to the
  // callers.
  node = n;
  element = n->element;
  position = pos;
  SetState(kOnNode);
}

void ZListIter::Begin(const ZListClass* l) {
  list = l;
  // Overwrites the wrap mode as well, so SetWrapMode has to follow Begin; First and Last keep the
  // mode.
  flags = kPastEnd;
  position = steps = 0;
  node = nullptr;
  element = nullptr;
  if (list && list->first) {
    Stand(list->first, 1);
    steps = 1;
  }
}

void ZListIter::InitFirst(const ZListClass* l) {
  list = l;
  flags = static_cast<uint16_t>(flags & ~0x1F);
  position = steps = 0;
  node = nullptr;
  element = nullptr;
  First();
}

void ZListIter::First() {
  steps = 0;
  SetState(kPastEnd);
  node = nullptr;
  element = nullptr;
  position = 0;
  if (list && list->first) {
    Stand(list->first, 1);
    steps = 1;
  }
}

void ZListIter::Last() {
  steps = 0;
  SetState(kBeforeStart);
  node = nullptr;
  element = nullptr;
  position = 0;
  if (list && list->last) {
    Stand(list->last, list->count);
    steps = 1;
  }
}

void ZListIter::WrapToFirst() {
  // First resets the visit count, so it is saved and carried on; otherwise wrap mode 1 could
  // circle without end.
  int32_t s = steps;
  First();
  steps = node ? s + 1 : s;
}

void ZListIter::WrapToLast() {
  int32_t s = steps;
  Last();
  steps = node ? s + 1 : s;
}

void ZListIter::Next() {
  // Past the end, Next stays put while Prev re-enters at the last node; before the start it is the
  // other way round.
  if (State() == kPastEnd) return;
  if (State() == kBeforeStart) {
    WrapToFirst();
    return;
  }
  ZListNode* current = node;
  SetState(kPastEnd);
  element = nullptr;
  int32_t n = list ? list->count : 0;
  // Wrap mode 1 stops once as many nodes were visited as the list holds: started at node 2 of 3,
  // it gives 2, 3, 1 and ends. Mode 0 stops at the last node, and the other modes keep circling.
  if (steps < n || WrapMode() != 1) {
    ZListNode* next = current ? current->next : nullptr;
    if (next) {
      Stand(next, position + 1);
      ++steps;
    } else if (WrapMode() != 0) {
      WrapToFirst();
    }
  }
}

void ZListIter::Prev() {
  if (State() == kBeforeStart) return;
  if (State() == kPastEnd) {
    WrapToLast();
    return;
  }
  ZListNode* current = node;
  SetState(kBeforeStart);
  element = nullptr;
  int32_t n = list ? list->count : 0;
  if ((steps < n || WrapMode() != 1) && position != 0) {
    ZListNode* prev = current ? current->prev : nullptr;
    if (prev) {
      Stand(prev, position - 1);
      ++steps;
    } else if (WrapMode() != 0) {
      WrapToLast();
    }
  }
}

// A position of zero or less, or one beyond the list, leaves the iterator past the end with no
// node.
void ZListIter::SeekTo(int32_t n) {
  steps = 0;
  SetState(kPastEnd);
  node = nullptr;
  element = nullptr;
  position = 0;
  if (n <= 0 || !list || !list->first) return;
  ZListNode* at = list->first;
  for (int32_t i = 1; i < n && at; ++i) at = at->next;
  if (!at) return;
  Stand(at, n);
  steps = 1;
}

void ZListIter::StepBack() {
  if (position == 0) {
    First();
    return;
  }
  ZListNode* prev = node ? node->prev : nullptr;
  if (!prev) {
    node = nullptr;
    return;
  }
  node = prev;
  element = prev->element;
  SetState(kOnNode);
}

// ---------------------------------------------------------------------------------------------
// ZLArrayClass

ZLArrayClass::~ZLArrayClass() = default;

void* ZLArrayClass::AllocItems(int32_t) { return nullptr; }
void ZLArrayClass::FreeItems(void*) {}

bool ZLArrayClass::Reset(int32_t n) {
  // The old items are released first and are not carried over; a size of zero or less just empties
  // the array and returns false.
  FreeItems(items);
  items = nullptr;
  capacity = count = 0;
  if (n <= 0) return false;
  void* buffer = AllocItems(n);
  if (!buffer) return false;
  items = buffer;
  capacity = n;
  return true;
}

bool ZLArrayClass::Grow() {
  if (growthStep <= 0) return false;
  // Skips the reallocation while at least a full step is free: with step 10 and capacity 20, a
  // count of 10 stays and a count of 11 grows.
  if (growthStep < capacity - count + 1) return true;
  int64_t wanted = static_cast<int64_t>(capacity) + growthStep;
  if (wanted > INT32_MAX) return false;
  void* grown = AllocItems(static_cast<int32_t>(wanted));
  if (!grown) return false;
  // Must be read before the capacity changes, as the size derives from it. The whole old buffer is
  // copied, not just the counted items, because SetItem can write beyond the count.
  int32_t oldBytes = BufferBytes();
  if (items && oldBytes > 0) std::memcpy(grown, items, static_cast<size_t>(oldBytes));
  FreeItems(items);
  items = grown;
  capacity = static_cast<int32_t>(wanted);
  return true;
}
