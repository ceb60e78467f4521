// The growable byte buffer under every string of the library, and the UTF-16 buffer for the
// wide Windows calls.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"

class ZStr;

// Flag bits of a ZMem. They are fixed at construction.
enum : uint8_t {
  kMemReadOnly = 0x01,  // never written: no terminator, no length change
  kMemOwned = 0x02,     // owns a heap buffer that grows and is freed
  kMemFixed = 0x04,     // works over a caller's or inline buffer, never grown or freed
};

// A byte buffer that either owns a heap block grown in 32-byte steps (appends grow it by at least
// half its size), works over a fixed buffer, or views bytes it does not own. Every owned block carries two zero bytes past the capacity so
// that a one- or two-byte terminator always fits at the length. Positions are 1-based bytes.
class ZMem {
 public:
  ZMem();
  // A fixed buffer of `size` bytes that the object never frees. Two bytes are kept back for the
  // terminator, so the usable capacity is size - 2.
  ZMem(void* buffer, int32_t size);
  virtual ~ZMem();
  ZMem(const ZMem&) = delete;
  ZMem& operator=(const ZMem&) = delete;

  // Destroys and frees a heap-allocated object.
  void Delete();

  // Frees an owned buffer (buffer null, capacity and length 0); fixed and viewed bytes stay.
  void FreeBuffer();
  // Grows an owned buffer to (needed / 32 + 1) * 32 bytes; keep copies the old bytes, else the
  // length becomes 0. Returns the capacity (unchanged without an owned buffer or on failure).
  int32_t Reserve(int32_t needed, bool keep);
  // Room for n more bytes: n, the part of it that fits, or 0 when read-only or n <= 0. An owned
  // buffer grows by at least half its capacity, so that appending stays linear.
  int32_t MakeRoom(int32_t n);
  // Appends n bytes (a null source only extends the length); returns the bytes added.
  int32_t AppendBytes(int32_t n, const void* source);
  // Replaces (append 0) or extends (append 1) the content; returns the bytes written.
  int32_t WriteBytes(int32_t n, const void* source, int append);
  // Inserts n bytes at a 1-based position (beyond the length appends); returns bytes inserted.
  int32_t InsertBytes(int32_t pos, int32_t n, const void* data);
  // Removes n bytes from a 1-based position; returns the bytes removed.
  int32_t DeleteBytes(int32_t pos, int32_t n);
  // 4 and the big-endian value of bytes pos..pos+3, or 0 (out untouched).
  int32_t GetBE32(int32_t pos, uint32_t* out) const;
  // 4 after writing the value big-endian at pos..pos+3, 0 when refused.
  int32_t SetBE32(uint32_t value, int32_t pos);
  // Sets the length when writable and 0 <= n <= capacity.
  void SetLength(int32_t n);

  // Replaces the content with the plain bytes of a string (escapes resolved, controls restored),
  // zero-terminated; length and count become the bytes written. Returns the bytes written.
  int32_t AssignPlainBytes(const ZStr& string);

  uint8_t* Buffer() { return m_buffer; }
  const uint8_t* Buffer() const { return m_buffer; }
  int32_t Capacity() const { return m_capacity; }
  int32_t Length() const { return m_length; }
  uint8_t Flags() const { return m_flags; }
  bool IsReadOnly() const { return (m_flags & kMemReadOnly) != 0; }
  bool IsOwned() const { return (m_flags & kMemOwned) != 0; }

 protected:
  // Drops the current buffer and takes over another form (used by the string constructors).
  void ResetTo(uint8_t* buffer, int32_t capacity, int32_t length, uint8_t flags);
  // Takes over another object's owned buffer, leaving it empty.
  void StealFrom(ZMem& other);

  uint8_t* m_buffer = nullptr;
  int32_t m_capacity = 0;
  int32_t m_length = 0;
  uint8_t m_flags = kMemOwned;
  int32_t m_count = 0;  // the character count of strings; unused by ZMem itself
};

// A ZMem of UTF-16 units (two bytes each, length in bytes) for the wide Windows calls.
class ZUnicode : public ZMem {
 public:
  ZUnicode() = default;

  // Writes the two-zero terminator at the length (not when read-only) and returns the units;
  // a static empty wide string when there is no buffer.
  const WCHAR* WideText();
  // Replaces the content with a zero-terminated UTF-16 text (terminator excluded).
  void SetText(const WCHAR* text);
  // Number of UTF-16 units held.
  int32_t Units() const { return m_length / 2; }

  // The string as UTF-16 (terminator included in the room); returns the units written.
  int32_t AssignStr(const ZStr& string);
  // Replaces the string's content with this UTF-16 text (through WideToStr).
  void CopyToStr(ZStr& string);
};

// Overlapping move of n bytes when both pointers are set, n > 0 and they differ.
void MoveBytes(const void* source, int32_t n, void* destination);
// Fills n bytes with the size-byte pattern repeated (a last partial copy when needed).
void FillPattern(int32_t n, void* destination, int32_t size, const void* pattern);
// Bounded copy of a C string into size bytes (always terminated when size > 0).
void CopyCString(char* destination, const char* source, int32_t size);
