// Writing and reading the shape stream (layout in shape_stream.h), the shape file and the
// memory-or-file stream under them.
#include "canvas/shape_stream.h"

#include <cmath>
#include <cstring>
#include <new>

#include "foundation/paths.h"

// ---- ZMemFile ----------------------------------------------------------------------------------

ZMemFile::~ZMemFile() {
  // The file is closed before it is deleted, since Windows normally refuses to delete a file that
  // is still open. OpenPath leaves m_path alone, so a file opened on the caller's own path is not
  // deleted here.
  CloseFile();
  if (!m_path.IsEmpty()) DeleteFilePath(m_path);
}

// A memory stream has nothing to close: its buffer and read position stay, so bytes written after
// "cm" can still be read after a Close and an Open with "rm".
void ZMemFile::CloseFile() {
  if (InMemory() || !IsOpen()) return;
  ZFileClass::Close();
}

bool ZMemFile::Open(const char* mode) {
  // Must run before the flags change. CloseFile asks InMemory(), so with the memory flag already
  // set an open file would be taken for a memory stream and left open.
  CloseFile();
  const char* m = mode ? mode : "";
  if (m[0] && m[1] == 'm') {
    m_path.Clear();
    m_readPosition = 0;
    // "cm" starts with an empty buffer; "rm" keeps the bytes and only goes back to the first one.
    if (m[0] == 'c') m_memory.SetLength(0);
    m_memoryFlags = kMemFileInMemory;
    return true;
  }
  if (m[0] == 'c' && m[1] == 0) {
    if (!InMemory() && !m_path.IsEmpty()) DeleteFilePath(m_path);
    m_path.Clear();
    int32_t code = 0;
    ZStr path;
    // Made exclusively and left open, so the name is never opened a second time.
    if (!CreateUniqueTempFile(path, *this, ZStr("shp"), &code)) return false;
    // The name is recorded only once the file exists, so a failed creation leaves no path for the
    // destructor to delete.
    path.CopyTo(m_path);
    m_memoryFlags = 0;
    return true;
  }
  // The remaining modes reopen the temporary file made by an earlier "c"; without one there is no
  // path to open.
  if (m_path.IsEmpty()) return false;
  m_memoryFlags = 0;
  return ZFileClass::Open(m_path, mode, "r");
}

bool ZMemFile::OpenPath(const ZStr& path, const char* mode) {
  CloseFile();
  m_memoryFlags = 0;
  m_writeFailed = false;
  return ZFileClass::Open(path, mode, "r");
}

void ZMemFile::Close() { CloseFile(); }

// A short file write is remembered in m_writeFailed, so the record writers can go on without
// checking each piece and SaveToFile asks once at the end. A memory write counts as all n bytes or
// none.
int32_t ZMemFile::Write(const void* bytes, int32_t n) {
  if (!InMemory()) {
    const int32_t put = ZFileClass::Write(bytes, n);
    if (n > 0 && put != n) m_writeFailed = true;
    return put;
  }
  if (n <= 0) return 0;
  return m_memory.AppendBytes(n, bytes) == n ? n : 0;
}

int32_t ZMemFile::Read(void* bytes, int32_t n) {
  if (!InMemory()) return ZFileClass::Read(bytes, n);
  if (n <= 0 || m_readPosition >= m_memory.Length()) return 0;
  // With 10 bytes in the buffer and the position at 8, a request for 4 takes 2 and leaves the
  // position at 10.
  const int32_t take = std::min(n, m_memory.Length() - m_readPosition);
  std::memcpy(bytes, m_memory.Buffer() + m_readPosition, static_cast<size_t>(take));
  m_readPosition += take;
  return take;
}

bool ZMemFile::AtEnd() {
  if (InMemory()) return m_readPosition >= m_memory.Length();
  return ZFileClass::AtEnd();
}

int64_t ZMemFile::Remaining() {
  if (InMemory()) return m_memory.Length() - m_readPosition;
  if (!IsOpen()) return 0;
  const int64_t size = GetSize();
  const int64_t at = Tell();
  // A failed Tell or a position at or past the end counts as nothing left, which makes CountFits
  // refuse any length above 0.
  return at >= 0 && size > at ? size - at : 0;
}

// ---- Records -----------------------------------------------------------------------------------

namespace {

// Little-endian fields of one record's fixed part.
class FieldWriter {
 public:
  // The buffer stays the caller's and must have room for every field put, as m_at moves on without
  // a bound of its own.
  explicit FieldWriter(uint8_t* bytes) : m_bytes(bytes) {}
  void U32(uint32_t v) {
    // Shifting gives the low byte first whatever the host's byte order: 0x00010100 goes out as 00
    // 01 01 00.
    for (int i = 0; i < 4; ++i) m_bytes[m_at++] = static_cast<uint8_t>(v >> (8 * i));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I16(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    m_bytes[m_at++] = static_cast<uint8_t>(u);
    m_bytes[m_at++] = static_cast<uint8_t>(u >> 8);
  }
  void F64(double v) {
    uint64_t u;
    // Copies the bit pattern, so every double comes back exactly as it was, NaNs and signed zeros
    // included.
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) m_bytes[m_at++] = static_cast<uint8_t>(u >> (8 * i));
  }
  void Bytes(const uint8_t* p, int n) {
    std::memcpy(m_bytes + m_at, p, static_cast<size_t>(n));
    m_at += n;
  }
  int Offset() const { return m_at; }

 private:
  uint8_t* m_bytes;
  int m_at = 0;
};

// The counterpart of FieldWriter. No field carries a tag, so reads must come in the same order and
// widths as the writes; one call too many or too few shifts everything after it.
class FieldReader {
 public:
  explicit FieldReader(const uint8_t* bytes) : m_bytes(bytes) {}
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_bytes[m_at++]) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int16_t I16() {
    const uint16_t lo = m_bytes[m_at++];
    const uint16_t hi = m_bytes[m_at++];
    // The narrowing cast restores the sign: bytes FF FF make 65535, which becomes -1.
    return static_cast<int16_t>(lo | (hi << 8));
  }
  double F64() {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(m_bytes[m_at++]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  void Bytes(uint8_t* p, int n) {
    std::memcpy(p, m_bytes + m_at, static_cast<size_t>(n));
    m_at += n;
  }

 private:
  const uint8_t* m_bytes;
  int m_at = 0;
};

// Puts 28 bytes (3 x 4 + 2 x 8). ReadLink must follow the same order.
void WriteLink(FieldWriter& w, const ZShapeLink& link) {
  w.I32(link.a);
  w.I32(link.b);
  w.I32(link.c);
  w.F64(link.d);
  w.F64(link.e);
}

ZShapeLink ReadLink(FieldReader& r) {
  ZShapeLink link;
  link.a = r.I32();
  link.b = r.I32();
  link.c = r.I32();
  link.d = r.F64();
  link.e = r.F64();
  return link;
}

// A negative result counts as 0, so a failed write can't lower a caller's running total.
int32_t Put(ZMemFile* stream, const void* bytes, int32_t n) {
  const int32_t put = stream->Write(bytes, n);
  return put > 0 ? put : 0;
}

int32_t PutI32(ZMemFile* stream, int32_t v) {
  uint8_t b[4];
  FieldWriter(b).I32(v);
  return Put(stream, b, 4);
}

int32_t WriteSetAtDepth(const ZShapeSet& set, ZMemFile* stream, double ox, double oy,
                        bool selectedOnly, int depth);

// Writes the fixed part, then the optional parts in the order ReadShapeAtDepth expects, then the
// closing bytes. Depth is the number of groups around the shape, 0 at the top.
int32_t WriteShapeAtDepth(double ox, double oy, const ZShape& s, ZMemFile* stream, int depth) {
  // What follows the fixed part must match the flags written: a group too deep to write goes
  // out without its members.
  uint32_t ownership = s.EffectiveOwnership();
  // The same limit as in ReadShapeAtDepth, which refuses a child set at kMaxGroupDepth. Members
  // written below it would make the reader reject the group and every group around it.
  const bool writeMembers = s.m_childSet && depth < kMaxGroupDepth;
  if (!writeMembers) ownership &= ~kOwnsChildSet;

  uint8_t fixed[kShapeFixedBytes];
  FieldWriter w(fixed);
  w.I32(s.m_type);
  w.I32(s.m_id);
  w.I32(s.m_kind);
  // Only the position is relative to the origin; the axes are differences and need no shift. An x
  // of 120 written from origin 100 is stored as 20 and, read at origin 50, becomes 70.
  w.F64(s.m_frame.x - ox);
  w.F64(s.m_frame.y - oy);
  w.F64(s.m_frame.ax);
  w.F64(s.m_frame.ay);
  w.F64(s.m_frame.bx);
  w.F64(s.m_frame.by);
  w.U32(s.m_style);
  w.U32(ownership);
  w.U32(s.m_shade);
  w.U32(s.m_lineColour);
  w.I32(s.m_lineStyle);
  w.F64(s.m_width);
  w.I32(s.m_linePattern);
  w.U32(s.m_fillColour);
  w.U32(s.m_reserved);
  WriteLink(w, s.m_startLink);
  WriteLink(w, s.m_endLink);
  w.I16(s.m_reservedTail.a);
  w.I16(s.m_reservedTail.b);
  w.F64(s.m_reservedTail.c);
  w.Bytes(s.m_reservedTail.bytes, 16);
  w.F64(s.m_reservedTail.d);
  w.F64(s.m_reservedTail.e);
  w.F64(s.m_reservedTail.f);
  w.I16(s.m_dashLastBit);
  int32_t total = Put(stream, fixed, kShapeFixedBytes);

  // A missing text goes out as length 0, so the bytes still match the ownership bit. ReadText
  // leaves the slot alone for that length.
  auto putText = [&](const ZStr* text) {
    const int32_t n = text ? text->Length() : 0;
    total += PutI32(stream, n);
    if (n > 0) total += Put(stream, text->Buffer(), n);
  };
  if (ownership & kHasFirstText) putText(s.m_firstText);
  if (ownership & kHasSecondText) putText(s.m_secondText);
  if (ownership & kOwnsBuffer) {
    total += PutI32(stream, s.m_bufferLength);
    if (s.m_bufferLength > 0) total += Put(stream, s.m_buffer, s.m_bufferLength);
  }
  if (ownership & kOwnsChildSet) {
    // Members go out whether selected or not, because selecting a group takes all of it. They get
    // the same origin as the group, as their frames are not relative to it.
    total += WriteSetAtDepth(*s.m_childSet, stream, ox, oy, false, depth + 1);
  }
  auto putPoints = [&](const ZShapePoints* points) {
    // The length in front is in bytes, so 3 points announce 96. Positions in the point array count
    // from 1.
    const int32_t n = points->Count();
    total += PutI32(stream, n * 32);
    for (int32_t i = 1; i <= n; ++i) {
      const ZShape_Point_Type* p = points->At(i);
      uint8_t b[32];
      FieldWriter pw(b);
      pw.F64(p->x);
      pw.F64(p->y);
      pw.I32(p->kind);
      pw.I32(p->reserved);
      pw.F64(p->weight);
      total += Put(stream, b, 32);
    }
  };
  if (ownership & kOwnsPoints) putPoints(s.m_points);
  if (ownership & kOwnsSecondPoints) putPoints(s.m_secondPoints);
  const uint8_t closing[2] = {0xFF, 0xFF};
  total += Put(stream, closing, 2);
  return total;
}

// The record of a default shape with no optional parts, so it always takes kShapeEndRecordBytes.
// ReadShapeAtDepth adds that constant for a nested set instead of measuring it.
int32_t WriteEndRecord(ZMemFile* stream, double ox, double oy) {
  ZShape end;
  end.m_type = kShapeEndRecord;
  end.m_style = static_cast<uint32_t>(kClassBox) << kShapeClassShift;
  return WriteShapeAtDepth(ox, oy, end, stream, 0);
}

// Each set, nested ones too, closes with its own end record. No member count is stored, so this
// record is what tells the reader where the members stop, even in an empty set.
int32_t WriteSetAtDepth(const ZShapeSet& set, ZMemFile* stream, double ox, double oy,
                        bool selectedOnly, int depth) {
  int32_t total = 0;
  ForEachShape(set.m_shapes, [&](ZShape* s) {
    if (!selectedOnly || s->m_selected == 1) total += WriteShapeAtDepth(ox, oy, *s, stream, depth);
  });
  return total + WriteEndRecord(stream, ox, oy);
}

bool IsStreamType(int32_t type) { return type == -2 || type == -1 || (type >= 1 && type <= 9); }

// A count of bytes about to be read: not negative, within the cap and the bytes left.
bool CountFits(ZMemFile* stream, int32_t n, int32_t cap) {
  // Checked before anything is allocated: a length of 1,000,000 with 300 bytes left is refused at
  // once instead of reserving the memory first.
  return n >= 0 && n <= cap && n <= stream->Remaining();
}

// Exactly n bytes, or false.
bool Take(ZMemFile* stream, void* bytes, int32_t n, int32_t* total) {
  // An empty part succeeds without touching the stream. The total moves only after a complete
  // read, so a short one is never counted.
  if (n == 0) return true;
  if (stream->Read(bytes, n) != n) return false;
  *total += n;
  return true;
}

bool TakeI32(ZMemFile* stream, int32_t* v, int32_t* total) {
  uint8_t b[4];
  if (!Take(stream, b, 4, total)) return false;
  *v = FieldReader(b).I32();
  return true;
}

bool Finite(double v) { return std::isfinite(v); }

// The shapes read, and whether the set closed with its end record.
struct SetReadResult {
  // Counts the appended shapes only, without the end record.
  int32_t bytes = 0;
  // Stays false when the stream runs out, a record is damaged or memory fails before the end
  // record is met.
  bool closed = false;
};

SetReadResult ReadSetAtDepth(ZShapeSet* set, ZMemFile* stream, double ox, double oy,
                             int32_t version, int depth);

// On failure the text may already be in the slot; it is left there, and ReadShapeAtDepth clears
// the whole shape.
bool ReadText(ZMemFile* stream, ZStr** slot, int32_t* total) {
  int32_t n = 0;
  if (!TakeI32(stream, &n, total) || !CountFits(stream, n, kMaxShapeTextBytes)) return false;
  if (n == 0) return true;
  *slot = new (std::nothrow) ZStr();
  if (!*slot) return false;
  uint8_t* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(n)];
  if (!bytes) return false;
  const bool ok = Take(stream, bytes, n, total) && (*slot)->AppendBytes(n, bytes) == n;
  delete[] bytes;
  if (ok) (*slot)->Recount();
  return ok;
}

bool ReadPoints(ZMemFile* stream, ZShapePoints** slot, int32_t* total) {
  int32_t n = 0;
  // The remainder test lets -32 through, as it divides evenly; CountFits then refuses it for being
  // negative.
  if (!TakeI32(stream, &n, total) || n % 32 != 0 || !CountFits(stream, n, kMaxShapePartBytes))
    return false;
  *slot = new (std::nothrow) ZShapePoints();
  if (!*slot) return false;
  const int32_t count = n / 32;
  if (count == 0) return true;
  if (!(*slot)->Reset(count)) return false;
  // The count follows the loop, set to i only after point i has been read in full and found
  // finite.
  for (int32_t i = 1; i <= count; ++i) {
    uint8_t b[32];
    if (!Take(stream, b, 32, total)) return false;
    FieldReader r(b);
    ZShape_Point_Type* p = (*slot)->At(i);
    p->x = r.F64();
    p->y = r.F64();
    p->kind = r.I32();
    p->reserved = r.I32();
    p->weight = r.F64();
    if (!Finite(p->x) || !Finite(p->y) || !Finite(p->weight)) return false;
    (*slot)->count = i;
  }
  return true;
}

// Reads one record into a cleared shape; 0 (the shape cleared) when the record is damaged.
int32_t ReadShapeAtDepth(ZShape* s, ZMemFile* stream, int32_t version, double ox, double oy,
                         int depth) {
  s->Clear();
  uint8_t fixed[kShapeFixedBytes];
  int32_t total = 0;
  // The type is read alone, so bytes that are no shape record are refused after four bytes, before
  // the other 206 are asked for.
  if (!Take(stream, fixed, 4, &total)) return 0;
  FieldReader r(fixed);
  const int32_t type = r.I32();
  if (!IsStreamType(type)) return 0;
  if (!Take(stream, fixed + 4, kShapeFixedBytes - 4, &total)) return 0;

  // Failures above return with the shape still as Clear left it. From here on fields and parts are
  // filled in, so each failure has to clear them again.
  auto refuse = [&]() {
    s->Clear();
    return 0;
  };
  s->m_type = type;
  s->m_id = r.I32();
  s->m_kind = r.I32();
  s->m_frame.x = r.F64() + ox;
  s->m_frame.y = r.F64() + oy;
  s->m_frame.ax = r.F64();
  s->m_frame.ay = r.F64();
  s->m_frame.bx = r.F64();
  s->m_frame.by = r.F64();
  s->m_style = r.U32();
  // Kept in a local, as these bits are the record's claims about what follows. The shape gets the
  // owned-object bits only from EffectiveOwnership at the end, after the objects have been read.
  const uint32_t ownership = r.U32();
  s->m_shade = r.U32();
  s->m_lineColour = r.U32();
  s->m_lineStyle = r.I32();
  s->m_width = r.F64();
  s->m_linePattern = r.I32();
  s->m_fillColour = r.U32();
  s->m_reserved = r.U32();
  s->m_startLink = ReadLink(r);
  s->m_endLink = ReadLink(r);
  s->m_reservedTail.a = r.I16();
  s->m_reservedTail.b = r.I16();
  s->m_reservedTail.c = r.F64();
  r.Bytes(s->m_reservedTail.bytes, 16);
  s->m_reservedTail.d = r.F64();
  s->m_reservedTail.e = r.F64();
  s->m_reservedTail.f = r.F64();
  s->m_dashLastBit = r.I16();

  const ZShapeFrame& f = s->m_frame;
  // A NaN or an infinity in the frame or width would spread through every later calculation with
  // the shape, so the record is refused.
  if (!Finite(f.x) || !Finite(f.y) || !Finite(f.ax) || !Finite(f.ay) || !Finite(f.bx) ||
      !Finite(f.by) || !Finite(s->m_width))
    return refuse();
  // A buffer and a child set share no slot: a record claiming both is damaged.
  if ((ownership & kOwnsBuffer) && (ownership & kOwnsChildSet)) return refuse();
  s->m_ownership = ownership & ~kOwnedObjectBits;

  if ((ownership & kHasFirstText) && !ReadText(stream, &s->m_firstText, &total)) return refuse();
  if ((ownership & kHasSecondText) && !ReadText(stream, &s->m_secondText, &total))
    return refuse();
  if (ownership & kOwnsBuffer) {
    int32_t n = 0;
    if (!TakeI32(stream, &n, &total) || !CountFits(stream, n, kMaxShapePartBytes)) return refuse();
    if (n > 0) {
      s->SetBuffer(n);
      // The buffer is tested before reading into it, since SetBuffer reports nothing here and may
      // have found no memory.
      if (!s->m_buffer || !Take(stream, s->m_buffer, n, &total)) return refuse();
    }
  }
  if (ownership & kOwnsChildSet) {
    // Bounds the recursion, however deeply the stream nests its groups.
    if (depth >= kMaxGroupDepth) return refuse();
    s->MakeGroup();
    if (!s->m_childSet) return refuse();
    // For two members without optional parts the result is 424 bytes; with their end record (212)
    // and the group's own 212, the group returns 848, the same as WriteShapeAtDepth.
    const SetReadResult members = ReadSetAtDepth(s->m_childSet, stream, ox, oy, version, depth + 1);
    // Without the members' end record the place where the group's remaining parts start is
    // unknown, so the whole group is refused.
    if (!members.closed) return refuse();
    // The members' bytes plus their end record.
    total += members.bytes + kShapeEndRecordBytes;
  }
  if ((ownership & kOwnsPoints) && !ReadPoints(stream, &s->m_points, &total)) return refuse();
  if ((ownership & kOwnsSecondPoints) && !ReadPoints(stream, &s->m_secondPoints, &total))
    return refuse();
  uint8_t closing[2];
  if (!Take(stream, closing, 2, &total)) return refuse();
  s->m_ownership = s->EffectiveOwnership();
  return total;
}

SetReadResult ReadSetAtDepth(ZShapeSet* set, ZMemFile* stream, double ox, double oy,
                             int32_t version, int depth) {
  SetReadResult result;
  while (!stream->AtEnd()) {
    ZShape* s = new (std::nothrow) ZShape();
    if (!s) break;
    const int32_t n = ReadShapeAtDepth(s, stream, version, ox, oy, depth);
    // Damage returns 0 and the end record 212. Both stop the loop and drop the shape, but only the
    // end record marks the set as closed.
    if (n <= 0 || s->m_type == kShapeEndRecord) {
      result.closed = n > 0;
      delete s;
      break;
    }
    // Every shape read is selected, group members included, so the shapes just read can be handled
    // as one selection.
    s->m_selected = 1;
    // The list owns the shape only once Add has succeeded; until then it must be deleted here.
    if (!set->m_shapes.Add(s)) {
      delete s;
      break;
    }
    result.bytes += n;
  }
  return result;
}

}  // namespace

int32_t ZShape::Write(double originX, double originY, const ZShape& shape, ZMemFile* stream) {
  return WriteShapeAtDepth(originX, originY, shape, stream, 0);
}

int32_t ZShape::Read(ZShape* shape, ZMemFile* stream, int32_t version, double originX,
                     double originY) {
  return ReadShapeAtDepth(shape, stream, version, originX, originY, 0);
}

// The total includes the end record, which Read's result leaves out: an empty set writes 212 bytes
// and reads back as 0.
int32_t ZShapeSet::Write(ZMemFile* stream, double originX, double originY,
                         bool selectedOnly) const {
  return WriteSetAtDepth(*this, stream, originX, originY, selectedOnly, 0);
}

int32_t ZShapeSet::Read(ZMemFile* stream, double originX, double originY, int32_t version) {
  // Whether the set was closed is ignored at the top level, so shapes read before a break in the
  // stream are kept.
  return ReadSetAtDepth(this, stream, originX, originY, version, 0).bytes;
}

// ---- The shape file ----------------------------------------------------------------------------

int32_t ZShapeSet::SaveToFile(const ZStr& path, const ZShapeSet& set) {
  ZMemFile stream;
  if (!stream.OpenPath(path, "c")) return 0;
  uint8_t header[12];
  FieldWriter w(header);
  w.I32(kShapeStreamVersion);
  w.I32(0);
  w.I32(0);
  bool ok = stream.Write(header, 12) == 12;
  const int32_t bytes = set.Write(&stream, 0, 0, false);
  // Looked at before the file is closed. The close is the left operand of the test below, so it
  // runs even when a write has already failed.
  ok = ok && !stream.m_writeFailed && (stream.flags & kFileLostWrite) == 0;
  // A file that did not take every byte is no saved file.
  ok = stream.ZFileClass::Close() && ok;
  // The 12 header bytes are not counted. The end record makes even an empty set return 212, so 0
  // means only failure.
  return ok ? bytes : 0;
}

// Appends to what the set already holds; a caller who wants just the file's shapes clears it
// first. A result of 0 can mean a failed load or a file without shapes.
int32_t ZShapeSet::LoadFromFile(const ZStr& path, ZShapeSet* set) {
  if (!set) return 0;
  ZMemFile stream;
  if (!stream.OpenPath(path, "r")) return 0;
  uint8_t header[12];
  if (stream.Read(header, 12) != 12) return 0;
  FieldReader r(header);
  // Only an exact version match is accepted. The two header fields after it are read but not
  // examined.
  if (r.I32() != kShapeStreamVersion) return 0;
  return set->Read(&stream, 0, 0, kShapeStreamVersion);
}
