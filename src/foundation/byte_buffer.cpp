/*
 * Manages a byte block with a capacity and a length. An owned block grows by reallocation, while a
 * fixed one cuts off what does not fit, and a read-only one refuses writes. AppendBytes obtains
 * its space from MakeRoom and returns the number of bytes really added, which can be less than
 * asked for. Positions passed in count from 1. Blocks made here keep two bytes beyond the
 * capacity, where WideText puts its terminator.
 */
#include "foundation/byte_buffer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Largest need that still rounds up to a 32-byte step without overflowing.
constexpr int32_t kMaxNeed = INT32_MAX - 64;

// Compares addresses as integers, because ordering pointers into unrelated blocks gives no
// dependable result in C++.
bool Inside(const uint8_t* block, int32_t size, const void* p) {
  auto b = reinterpret_cast<uintptr_t>(block);
  auto q = reinterpret_cast<uintptr_t>(p);
  return block != nullptr && q >= b && q < b + static_cast<uintptr_t>(size);
}
}  // namespace

ZMem::ZMem() = default;

// A 10-byte buffer gets capacity 8, and a size below 2 leaves the object without a buffer. The
// capacity is derived from m_buffer, so m_buffer must be declared first in the class.
ZMem::ZMem(void* buffer, int32_t size)
    : m_buffer(size >= 2 ? static_cast<uint8_t*>(buffer) : nullptr),
      m_capacity(m_buffer ? size - 2 : 0),
      m_flags(kMemFixed) {
  if (m_buffer) m_buffer[0] = 0;
}

ZMem::~ZMem() { FreeBuffer(); }

void ZMem::Delete() { delete this; }

void ZMem::FreeBuffer() {
  if (!(m_flags & kMemOwned)) return;
  std::free(m_buffer);
  m_buffer = nullptr;
  m_capacity = 0;
  m_length = 0;
}

// A block passed with kMemOwned must come from malloc or calloc, since it is later released with
// std::free.
void ZMem::ResetTo(uint8_t* buffer, int32_t capacity, int32_t length, uint8_t flags) {
  FreeBuffer();
  m_buffer = buffer;
  m_capacity = capacity;
  m_length = length;
  m_flags = flags;
  m_count = 0;
}

void ZMem::StealFrom(ZMem& other) {
  FreeBuffer();
  m_buffer = other.m_buffer;
  m_capacity = other.m_capacity;
  m_length = other.m_length;
  m_flags = other.m_flags;
  m_count = other.m_count;
  other.m_buffer = nullptr;
  other.m_capacity = 0;
  other.m_length = 0;
  other.m_count = 0;
  // The source stays usable: empty and owned, it can grow again, and its destructor no longer
  // touches the moved block.
  other.m_flags = kMemOwned;
}

// Returns the capacity now in force, not a success flag; callers compare it with what they need.
int32_t ZMem::Reserve(int32_t needed, bool keep) {
  if (!(m_flags & kMemOwned)) return m_capacity;
  if (needed < 0) needed = 0;
  if (needed > kMaxNeed) return m_capacity;
  // An exact multiple moves up one step: 31 gives 32, but 32 gives 64.
  int32_t capacity = (needed / 32 + 1) * 32;
  if (m_capacity >= capacity) return m_capacity;
  auto* block = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity) + 2, 1));
  if (!block) return m_capacity;
  if (keep && m_buffer && m_length > 0) {
    std::memcpy(block, m_buffer, static_cast<size_t>(m_length));
  } else {
    // Without keep the length is dropped only when a new block is made; the early returns above
    // leave it alone.
    m_length = 0;
  }
  // The old block goes only after the new one is filled, so a failed allocation loses nothing.
  std::free(m_buffer);
  m_buffer = block;
  m_capacity = capacity;
  return m_capacity;
}

int32_t ZMem::MakeRoom(int32_t n) {
  if ((m_flags & kMemReadOnly) || n <= 0) return 0;
  int32_t free = m_capacity - m_length;
  if (free >= n) return n;
  if (m_flags & kMemOwned) {
    // Written as a subtraction so that the sum m_length + n is formed only once it is known not to
    // overflow.
    if (n > kMaxNeed - m_length) return 0;
    // Growing by at least half of what is there keeps a string built by many appends (a long
    // line read chunk by chunk) linear; Reserve itself still sizes from the exact need.
    int32_t need = m_length + n;
    int32_t grown = m_capacity > kMaxNeed - m_capacity / 2 ? kMaxNeed : m_capacity + m_capacity / 2;
    // With capacity 64, length 60 and n 10, need is 70 and grown is 96, so Reserve makes 128. If
    // that larger block cannot be had, the second call tries the exact need.
    if (Reserve(std::max(need, grown), true) - m_length < n) Reserve(need, true);
    return std::min(n, m_capacity - m_length);
  }
  return std::max(free, 0);
}

int32_t ZMem::AppendBytes(int32_t n, const void* source) {
  if (m_flags & kMemReadOnly) return 0;
  if (n <= 0) {
    // Appending nothing still makes an owned empty buffer allocate its block.
    if ((m_flags & kMemOwned) && m_capacity - m_length < 1) Reserve(m_length + 1, true);
    return 0;
  }
  // A source inside our own block would dangle after a reallocation: remember its offset.
  bool own = Inside(m_buffer, m_capacity + 2, source);
  ptrdiff_t offset = own ? static_cast<const uint8_t*>(source) - m_buffer : 0;
  int32_t m = MakeRoom(n);
  if (m <= 0) return 0;
  const uint8_t* from = own ? m_buffer + offset : static_cast<const uint8_t*>(source);
  // A null source lengthens the content without writing the new bytes; a source already at the end
  // needs no copy.
  if (from && from != m_buffer + m_length) {
    std::memmove(m_buffer + m_length, from, static_cast<size_t>(m));
  }
  m_length += m;
  return m;
}

int32_t ZMem::WriteBytes(int32_t n, const void* source, int append) {
  if (m_flags & kMemReadOnly) return 0;
  if (append) return AppendBytes(n, source);
  // The content is already in place, so only the length is set, and 0 is returned because nothing
  // is copied.
  if (source != nullptr && source == m_buffer) {
    m_length = std::clamp(n, 0, m_capacity);
    return 0;
  }
  if (n > 0 && Inside(m_buffer, m_length, source)) {
    // Part of our own bytes becomes the whole content: move it to the front.
    auto offset = static_cast<const uint8_t*>(source) - m_buffer;
    // Limited to the bytes that exist: length 10, offset 6 and n 8 leave 4.
    int32_t m = std::min<int32_t>(n, m_length - static_cast<int32_t>(offset));
    std::memmove(m_buffer, source, static_cast<size_t>(m));
    m_length = m;
    return m;
  }
  m_length = 0;
  return AppendBytes(n, source);
}

int32_t ZMem::InsertBytes(int32_t pos, int32_t n, const void* data) {
  if ((m_flags & kMemReadOnly) || !m_buffer || n <= 0 || pos <= 0) return 0;
  // A position past the end leaves no gap; the data simply follows the last byte.
  if (pos > m_length) return AppendBytes(n, data);
  // Our own bytes move while we insert: work from a copy of them.
  std::vector<uint8_t> copy;
  const auto* from = static_cast<const uint8_t*>(data);
  if (Inside(m_buffer, m_capacity + 2, data)) {
    int32_t avail = std::min<int32_t>(n, m_capacity + 2 - static_cast<int32_t>(from - m_buffer));
    copy.assign(from, from + avail);
    // Padded with zeros to n, so the copies below cannot read past its end.
    copy.resize(static_cast<size_t>(n), 0);
    from = copy.data();
  }
  size_t at = static_cast<size_t>(pos - 1);
  if ((m_flags & kMemOwned) || m_capacity - m_length >= n) {
    // MakeRoom may move the block, which is why the insertion place is kept as an index and not as
    // a pointer.
    int32_t m = MakeRoom(n);
    if (m <= 0) return 0;
    std::memmove(m_buffer + at + m, m_buffer + at, static_cast<size_t>(m_length) - at);
    if (from) std::memcpy(m_buffer + at, from, static_cast<size_t>(m));
    m_length += m;
    return m;
  }
  // A full fixed buffer: whatever would pass the capacity is lost.
  int32_t k = m_capacity - pos + 1;
  int32_t written;
  // With capacity 10, length 9, pos 4 and n 3, k is 7: four old bytes move up, the last two are
  // lost, and the buffer ends full.
  if (n < k) {
    std::memmove(m_buffer + at + n, m_buffer + at, static_cast<size_t>(k - n));
    if (from) std::memcpy(m_buffer + at, from, static_cast<size_t>(n));
    written = n;
  } else {
    if (from) std::memcpy(m_buffer + at, from, static_cast<size_t>(k));
    written = k;
  }
  m_length = m_capacity;
  return written;
}

int32_t ZMem::DeleteBytes(int32_t pos, int32_t n) {
  if ((m_flags & kMemReadOnly) || !m_buffer || n <= 0 || pos <= 0 || pos > m_length) return 0;
  int32_t tail = m_length - pos + 1;
  // With length 10 and pos 8 the tail is 3; an n of 3 or more moves nothing and just cuts the
  // length to 7.
  if (n < tail) {
    std::memmove(m_buffer + pos - 1, m_buffer + pos - 1 + n, static_cast<size_t>(tail - n));
    m_length -= n;
    return n;
  }
  m_length = pos - 1;
  return tail;
}

int32_t ZMem::GetBE32(int32_t pos, uint32_t* out) const {
  // The last valid position leaves four bytes: with length 4 only position 1 passes, and a shorter
  // buffer has none.
  if (!m_buffer || pos < 1 || pos > m_length - 3) return 0;
  const uint8_t* p = m_buffer + pos - 1;
  if (out) {
    *out = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  }
  return 4;
}

int32_t ZMem::SetBE32(uint32_t value, int32_t pos) {
  // Overwrites existing content only; the length must already cover all four bytes.
  if ((m_flags & kMemReadOnly) || !m_buffer || pos < 1 || pos > m_length - 3) return 0;
  uint8_t* p = m_buffer + pos - 1;
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
  return 4;
}

void ZMem::SetLength(int32_t n) {
  if ((m_flags & kMemReadOnly) || n < 0 || n > m_capacity) return;
  m_length = n;
}

const WCHAR* ZUnicode::WideText() {
  static const WCHAR kEmpty[1] = {0};
  if (!m_buffer) return kEmpty;
  // The terminator lies past m_length and is not counted in it. A read-only block is not written,
  // so it must already carry its own.
  if (!(m_flags & kMemReadOnly)) {
    m_buffer[m_length] = 0;
    m_buffer[m_length + 1] = 0;
  }
  return reinterpret_cast<const WCHAR*>(m_buffer);
}

void ZUnicode::SetText(const WCHAR* text) {
  if (m_flags & kMemReadOnly) return;
  int32_t units = 0;
  if (text) {
    while (text[units] != 0 && units < INT32_MAX / 2 - 64) ++units;
  }
  // The limit in the loop above keeps units * 2 within int32_t.
  WriteBytes(units * 2, text, 0);
  if (!text) m_length = 0;
}

void MoveBytes(const void* source, int32_t n, void* destination) {
  if (!source || !destination || n <= 0 || source == destination) return;
  std::memmove(destination, source, static_cast<size_t>(n));
}

void FillPattern(int32_t n, void* destination, int32_t size, const void* pattern) {
  if (!destination || !pattern || n <= 0 || size <= 0) return;
  auto* d = static_cast<uint8_t*>(destination);
  const auto* p = static_cast<const uint8_t*>(pattern);
  for (int32_t done = 0; done < n; done += size) {
    // The last copy is cut to fit: n 10 with size 4 copies 4, 4 and 2 bytes.
    std::memcpy(d + done, p, static_cast<size_t>(std::min(size, n - done)));
  }
}

void CopyCString(char* destination, const char* source, int32_t size) {
  if (!destination || !source || size <= 0) return;
  int32_t i = 0;
  // Stops one short of size to leave room for the terminator: size 4 turns "abcdef" into "abc".
  for (; i < size - 1 && source[i] != 0; ++i) destination[i] = source[i];
  destination[i] = 0;
}
