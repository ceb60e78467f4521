// The shape stream, the shape file and ZMemFile, the stream over a file or a memory buffer.
// Streams come from chart files and from any program's clipboard: every count is checked
// against the bytes left, and a damaged record ends the reading with the shapes read so far.
//
// Shape record (little-endian, doubles IEEE 754):
//
//   offset size  field
//        0    4  type (-1, 1..9; -2 the end record)
//        4    4  id
//        8    4  kind
//       12    8  frame origin x minus the stream origin x
//       20    8  frame origin y minus the stream origin y
//       28   16  first axis dx, dy
//       44   16  second axis dx, dy
//       60    4  style flags
//       64    4  ownership flags (which optional parts follow)
//       68    4  shade flags
//       72    4  line colour
//       76    4  line style
//       80    8  width
//       88    4  line pattern
//       92    4  fill colour
//       96    4  reserved
//      100   28  start link: i32, i32, i32, double, double
//      128   28  end link: the same
//      156   52  reserved: i16, i16, double, 16 bytes, double, double, double
//      208    2  dash last bit
//      210       optional parts, each when its ownership bit is set, in this order:
//                bit 5 first text, bit 6 second text: i32 n, n bytes of the stored string;
//                bit 0 byte buffer: i32 n, n bytes;
//                bit 1 child set: its own stream (members, then their end record);
//                bit 2 points, bit 3 second points: i32 n = 32 x count, then the points
//                (x, y doubles, kind i32, reserved i32, weight double)
//        ...  2  FF FF
//
// The end record is the record of a reset shape with type -2 and style flags 0x10000 (212
// bytes). Shape file: i32 0x10100, i32 0, i32 0, then the stream written from origin (0, 0).
#pragma once

#include <cstdint>

#include "canvas/shape_set.h"
#include "foundation/file.h"
#include "foundation/mixed_string.h"

// The version of every stream and shape file this system writes and reads.
constexpr int32_t kShapeStreamVersion = 0x10100;
constexpr int32_t kShapeFixedBytes = 210;
constexpr int32_t kShapeEndRecordBytes = kShapeFixedBytes + 2;
// The largest optional part read: a text, and a byte buffer or a point array (262,144 points).
constexpr int32_t kMaxShapeTextBytes = 1 << 20;
constexpr int32_t kMaxShapePartBytes = 1 << 23;

// Memory-flag bit of ZMemFile.
enum : uint8_t { kMemFileInMemory = 0x7 };

class ZMemFile : public ZFile {
 public:
  ZMemFile() : ZFile(0) {}
  ~ZMemFile() override;

  // "cm" memory stream for writing (buffer emptied), "rm" reading it from the start; "c" a new
  // temporary file made exclusively (deleted with the stream); other modes reopen the path.
  bool Open(const char* mode);
  // A file stream on a path of the caller's.
  bool OpenPath(const ZStr& path, const char* mode);
  void Close();
  int32_t Write(const void* bytes, int32_t n) override;
  // Never past the buffer: a read at the end comes back short (0 when nothing is left).
  int32_t Read(void* bytes, int32_t n) override;
  bool AtEnd();
  // Bytes between the read position and the end of the data.
  int64_t Remaining();
  bool InMemory() const { return (m_memoryFlags & kMemFileInMemory) != 0; }

  ZStr m_path;
  uint8_t m_memoryFlags = 0;
  // A file write that did not take all its bytes since the open.
  bool m_writeFailed = false;
  ZMem m_memory;
  int32_t m_readPosition = 0;

 private:
  void CloseFile();
};
