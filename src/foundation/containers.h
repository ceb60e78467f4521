// The library's three container families: arrays of owned element pointers (ZArray), doubly
// linked lists (ZList owns its elements, ZLList only points) and arrays of contiguous plain
// items (ZLArray). Positions are 1-based everywhere. Nothing throws: a failed allocation shows
// as a false or null result and leaves the container as it was.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// Array of element pointers.

class ZArrayClass {
 public:
  ZArrayClass() = default;
  virtual ~ZArrayClass();
  ZArrayClass(const ZArrayClass&) = delete;
  ZArrayClass& operator=(const ZArrayClass&) = delete;

  virtual void DeleteItem(void* element);
  virtual void* NewItem();
  virtual void CopyItem(void* destination, const void* source);
  virtual int32_t CompareItems(const void* a, const void* b);

  void Clear();
  bool Grow(int32_t n);  // n < 0: by the growth step
  bool Add(const void* source);
  void* AddNew();
  bool SetAt(int32_t index, const void* source);
  void* GetAt(int32_t index) const;
  bool RemoveAt(int32_t index);
  void ResetCapacity(int32_t n);

  int32_t Count() const { return count; }
  int32_t Capacity() const { return capacity; }

  int32_t capacity = 0;
  int32_t count = 0;
  int16_t growthStep = 10;
  void** slots = nullptr;
};

// How an instance makes, copies and deletes its elements; specialise for types that need more
// than default construction and assignment.
template <class T>
struct ZElementTraits {
  static T* Make() { return new (std::nothrow) T(); }
  static void Copy(T* destination, const T* source) { *destination = *source; }
};

template <class T>
class ZArray : public ZArrayClass {
 public:
  ZArray() = default;
  ~ZArray() override { Clear(); }
  void DeleteItem(void* element) override { delete static_cast<T*>(element); }
  void* NewItem() override { return ZElementTraits<T>::Make(); }
  void CopyItem(void* destination, const void* source) override {
    ZElementTraits<T>::Copy(static_cast<T*>(destination), static_cast<const T*>(source));
  }

  T* GetAt(int32_t index) const { return static_cast<T*>(ZArrayClass::GetAt(index)); }
  T* AddNew() { return static_cast<T*>(ZArrayClass::AddNew()); }
  bool Add(const T* source) { return ZArrayClass::Add(source); }
  bool Add(const T& source) { return ZArrayClass::Add(&source); }
  bool SetAt(int32_t index, const T* source) { return ZArrayClass::SetAt(index, source); }
};

// ---------------------------------------------------------------------------------------------
// Doubly linked list.

struct ZListNode {
  void* element;
  ZListNode* next;
  ZListNode* prev;
};

class ZListClass {
 public:
  enum : uint16_t { kAppend = 0, kAscending = 1, kDescending = 2 };

  ZListClass() = default;
  virtual ~ZListClass();
  ZListClass(const ZListClass&) = delete;
  ZListClass& operator=(const ZListClass&) = delete;

  virtual void DeleteItem(void* element);
  virtual int32_t CompareItems(const void* a, const void* b);

  void Clear();
  ZListNode* Append(void* element);
  ZListNode* InsertBefore(void* element, ZListNode* node);
  ZListNode* InsertAt(void* element, int32_t n);
  ZListNode* Add(void* element, bool acceptNull);
  ZListNode* NodeAt(int32_t n) const;
  ZListNode* GetNode(int32_t n) const;
  bool Remove(ZListNode* node, bool deleteElement);
  bool Unlink(ZListNode* node) { return Remove(node, false); }
  ZListNode* MoveToEnd(const void* element);

  int32_t Count() const { return count; }
  void SetOrderMode(uint16_t mode) { orderMode = static_cast<uint16_t>(mode & 7); }

  int32_t count = 0;
  ZListNode* first = nullptr;
  ZListNode* last = nullptr;
  uint16_t orderMode = kAppend;
};

// A list that owns its elements.
template <class T>
class ZList : public ZListClass {
 public:
  ~ZList() override { Clear(); }
  void DeleteItem(void* element) override { delete static_cast<T*>(element); }

  ZListNode* Add(T* element, bool acceptNull = false) { return ZListClass::Add(element, acceptNull); }
  // A heap copy of the source added as an element; null when it cannot be made.
  T* AddCopy(const T& source) {
    T* copy = ZElementTraits<T>::Make();
    if (!copy) return nullptr;
    ZElementTraits<T>::Copy(copy, &source);
    if (!ZListClass::Add(copy, false)) {
      delete copy;
      return nullptr;
    }
    return copy;
  }
  T* GetAt(int32_t n) const {
    ZListNode* node = GetNode(n);
    return node ? static_cast<T*>(node->element) : nullptr;
  }
};

// A list of pointers it does not own; ordered modes compare the pointer values.
template <class T>
class ZLList;

template <class T>
class ZLList<T*> : public ZListClass {
 public:
  ~ZLList() override { Clear(); }
  void DeleteItem(void*) override {}
  int32_t CompareItems(const void* a, const void* b) override {
    auto x = reinterpret_cast<uintptr_t>(a);
    auto y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  ZListNode* Add(T* element, bool acceptNull = false) {
    return ZListClass::Add(const_cast<void*>(static_cast<const void*>(element)), acceptNull);
  }
  T* GetAt(int32_t n) const {
    ZListNode* node = GetNode(n);
    return node ? static_cast<T*>(node->element) : nullptr;
  }
};

// Plain iterator record over a list, with wrap-around modes.
struct ZListIter {
  enum : uint16_t {
    kWrapMask = 3,
    kStateMask = 7 << 2,
    kOnNode = 0,
    kPastEnd = 1 << 2,
    kBeforeStart = 2 << 2,
  };

  const ZListClass* list = nullptr;
  uint16_t flags = kPastEnd;
  int32_t position = 0;
  int32_t steps = 0;
  ZListNode* node = nullptr;
  void* element = nullptr;

  void Begin(const ZListClass* l);
  void Start(const ZListClass* l) { Begin(l); }
  void InitFirst(const ZListClass* l);
  void First();
  void Last();
  void WrapToFirst();
  void WrapToLast();
  void Next();
  void Prev();
  void SeekTo(int32_t n);
  void StepBack();

  void SetWrapMode(int mode) { flags = static_cast<uint16_t>((flags & ~kWrapMask) | (mode & 3)); }
  int WrapMode() const { return flags & kWrapMask; }
  int State() const { return flags & kStateMask; }
  bool OnNode() const { return State() == kOnNode && node != nullptr; }

 private:
  void SetState(uint16_t state) { flags = static_cast<uint16_t>((flags & ~kStateMask) | state); }
  void Stand(ZListNode* n, int32_t pos);
};

// ---------------------------------------------------------------------------------------------
// Array of contiguous plain items.

class ZLArrayClass {
 public:
  ZLArrayClass() = default;
  virtual ~ZLArrayClass();
  ZLArrayClass(const ZLArrayClass&) = delete;
  ZLArrayClass& operator=(const ZLArrayClass&) = delete;

  virtual void* AllocItems(int32_t n);
  virtual void FreeItems(void* buffer);
  virtual int32_t Capacity() const { return capacity; }
  virtual int32_t BufferBytes() const { return 0; }

  // The item buffer when 1 <= index <= capacity; the caller addresses item index - 1.
  void* ItemBuffer(int32_t index) const {
    return (index >= 1 && index <= capacity) ? items : nullptr;
  }
  bool Reset(int32_t n);
  bool Grow();

  int32_t Count() const { return count; }

  int32_t capacity = 0;
  void* items = nullptr;
  int32_t count = 0;
  int16_t growthStep = 10;
};

template <class T>
class ZLArray : public ZLArrayClass {
  static_assert(std::is_trivially_copyable_v<T>, "ZLArray holds plain records");

 public:
  ~ZLArray() override {
    FreeItems(items);
    items = nullptr;
    capacity = count = 0;
  }
  void* AllocItems(int32_t n) override {
    if (n <= 0) return nullptr;
    return new (std::nothrow) T[static_cast<size_t>(n)]();
  }
  void FreeItems(void* buffer) override { delete[] static_cast<T*>(buffer); }
  int32_t BufferBytes() const override { return capacity * static_cast<int32_t>(sizeof(T)); }

  T* At(int32_t index) const {
    return ItemBuffer(index) ? static_cast<T*>(items) + (index - 1) : nullptr;
  }
  bool Add(const T& item) {
    if (count >= capacity && !Grow()) return false;
    if (count >= capacity) return false;
    static_cast<T*>(items)[count] = item;
    ++count;
    return true;
  }
  // Stores the item first, the others moved up one place (growing by the step when full).
  bool InsertFirst(const T& item) {
    if (count >= capacity && !Grow()) return false;
    if (count >= capacity) return false;
    T* buffer = static_cast<T*>(items);
    std::memmove(static_cast<void*>(buffer + 1), buffer, sizeof(T) * static_cast<size_t>(count));
    buffer[0] = item;
    ++count;
    return true;
  }
  // Copies an item to a 1-based index up to the capacity.
  bool SetItem(int32_t index, const T& item) {
    T* slot = At(index);
    if (!slot) return false;
    *slot = item;
    return true;
  }
};
