#include "foundation/doc_pack.h"

#include <zlib.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/file.h"
#include "foundation/file_replacement.h"
#include "foundation/paths.h"

namespace {

constexpr int32_t kCopyChunk = 40000;
constexpr int32_t kDeflateChunk = 40032;
constexpr int32_t kOutChunk = 1 << 16;
constexpr uint8_t kHeaderTail[4] = {0, 0, 1, 1};

std::atomic<uint64_t> g_entryLimit{kDocPackEntryLimit};

void PutLE16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetLE16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t GetLE32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool WriteAll(ZFileClass& f, const void* bytes, int32_t n) { return n == 0 || f.Write(bytes, n) == n; }

// Reads exactly n bytes unless the file ends first; returns the bytes read.
int32_t ReadFull(ZFileClass& f, void* buffer, int32_t n) {
  int32_t got = 0;
  while (got < n) {
    int32_t r = f.Read(static_cast<uint8_t*>(buffer) + got, n - got);
    if (r <= 0) break;
    got += r;
  }
  return got;
}

struct Buffers {
  std::unique_ptr<uint8_t[]> in{new (std::nothrow) uint8_t[kDeflateChunk]};
  std::unique_ptr<uint8_t[]> out{new (std::nothrow) uint8_t[kOutChunk]};
  bool ok() const { return in && out; }
};

// Compresses at most `budget` bytes of `in` into `out` as one gzip stream at level 6.
bool DeflateInto(ZFileClass& in, uint64_t budget, ZFileClass& out, uint64_t* read, uint64_t* written) {
  Buffers b;
  if (!b.ok()) return false;
  z_stream z{};
  // windowBits 15 + 16: the gzip wrapper, as zlib's gzip file writer makes it.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  bool ok = true;
  *read = *written = 0;
  int flush = Z_NO_FLUSH;
  while (ok && flush != Z_FINISH) {
    uint64_t left = budget - *read;
    int32_t n = left == 0 ? -1 : in.Read(b.in.get(), left < kDeflateChunk ? static_cast<int32_t>(left) : kDeflateChunk);
    if (n < 0) {
      if (in.HasError()) ok = false;
      n = 0;
      flush = Z_FINISH;
    }
    *read += static_cast<uint64_t>(n);
    z.next_in = b.in.get();
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = b.out.get();
      z.avail_out = kOutChunk;
      int r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      int32_t have = kOutChunk - static_cast<int32_t>(z.avail_out);
      if (!WriteAll(out, b.out.get(), have)) ok = false;
      *written += static_cast<uint64_t>(have);
    } while (ok && z.avail_out == 0);
  }
  deflateEnd(&z);
  return ok;
}

enum class Inflated { kOk, kDamaged, kWriteFailed, kTooLarge };

// Expands at most `available` bytes of gzip data from `in` into `out`, refusing to write more
// than `limit` bytes. A stream that ends early or does not check out is a failure.
Inflated InflateInto(ZFileClass& in, uint64_t available, ZFileClass& out, uint64_t limit) {
  Buffers b;
  if (!b.ok()) return Inflated::kWriteFailed;
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return Inflated::kWriteFailed;
  Inflated result = Inflated::kOk;
  uint64_t produced = 0;
  bool ended = false, inputDone = false, outputFull = false;
  for (;;) {
    // More input only once zlib has handed out everything it could from the last piece.
    if (z.avail_in == 0 && !outputFull && !inputDone) {
      int32_t want = available < kCopyChunk ? static_cast<int32_t>(available) : kCopyChunk;
      int32_t n = want > 0 ? in.Read(b.in.get(), want) : -1;
      if (n <= 0) {
        inputDone = true;
      } else {
        available -= static_cast<uint64_t>(n);
        z.next_in = b.in.get();
        z.avail_in = static_cast<uInt>(n);
      }
    }
    if (ended) {
      if (z.avail_in == 0) {
        if (inputDone) break;
        continue;
      }
      // Another gzip member may follow, as zlib's reader allows; anything else ends the data.
      if (z.avail_in >= 2 && z.next_in[0] == 0x1F && z.next_in[1] == 0x8B) {
        inflateReset(&z);
        ended = false;
      } else {
        break;
      }
    }
    if (inputDone && z.avail_in == 0 && !outputFull) break;  // the stream was cut short
    z.next_out = b.out.get();
    z.avail_out = kOutChunk;
    int r = inflate(&z, Z_NO_FLUSH);
    if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
      result = Inflated::kDamaged;
      break;
    }
    int32_t have = kOutChunk - static_cast<int32_t>(z.avail_out);
    produced += static_cast<uint64_t>(have);
    if (produced > limit) {
      result = Inflated::kTooLarge;
      break;
    }
    if (!WriteAll(out, b.out.get(), have)) {
      result = Inflated::kWriteFailed;
      break;
    }
    outputFull = z.avail_out == 0;
    if (r == Z_STREAM_END) {
      ended = true;
      outputFull = false;
    }
  }
  if (result == Inflated::kOk && !ended) result = Inflated::kDamaged;
  inflateEnd(&z);
  return result;
}

// The size fields of an entry while its data is still being written: no container of the
// format's 2 GiB reaches that far, so an append cut short is seen as one.
constexpr uint32_t kUnfinishedSize = 0xFFFFFFFF;

struct Entry {
  uint32_t flags = 0, user = 0, stored = 0;
  int32_t nameLength = 0;
  const uint8_t* name = nullptr;
  int64_t dataOffset = 0;
};

enum class Walk { kStopped, kEnd, kDamaged };

// Walks the entries from offset 48 of a container of `size` bytes. `stop` sees each entry (the
// file then stands at its data) and ends the walk by returning true. kEnd: the last entry ends
// exactly at the end of the file; kDamaged: a header, a name or data runs past it.
template <class Stop>
Walk WalkEntries(ZFileB& pack, uint64_t size, int64_t* end, Stop&& stop) {
  std::unique_ptr<uint8_t[]> name(new (std::nothrow) uint8_t[0x10000]);
  if (!name) return Walk::kDamaged;
  int64_t offset = 48;
  for (;;) {
    *end = offset;
    if (static_cast<uint64_t>(offset) == size) return Walk::kEnd;
    if (static_cast<uint64_t>(offset) + 26 > size || offset > INT32_MAX ||
        pack.Seek(static_cast<int32_t>(offset), FILE_BEGIN) != offset)
      return Walk::kDamaged;
    uint8_t e[26];
    if (ReadFull(pack, e, 26) != 26) return Walk::kDamaged;
    Entry entry;
    entry.flags = GetLE16(e);
    entry.user = GetLE16(e + 2);
    entry.stored = GetLE32(e + 4);
    entry.nameLength = static_cast<int32_t>(GetLE16(e + 24));
    entry.dataOffset = offset + 26 + entry.nameLength;
    if (static_cast<uint64_t>(entry.dataOffset) + entry.stored > size) return Walk::kDamaged;
    if (ReadFull(pack, name.get(), entry.nameLength) != entry.nameLength) return Walk::kDamaged;
    entry.name = name.get();
    if (stop(entry)) return Walk::kStopped;
    offset = entry.dataOffset + entry.stored;
  }
}

uint64_t SizeOf(ZFileClass& f) {
  DWORD high = 0;
  DWORD low = GetFileSize(f.Handle(), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return UINT64_MAX;
  return (static_cast<uint64_t>(high) << 32) | low;
}

}  // namespace

void SetDocPackEntryLimit(uint64_t bytes) { g_entryLimit = bytes ? bytes : kDocPackEntryLimit; }

int32_t CompareDocPackMagic(const uint8_t* bytes) {
  if (!bytes) return -1;
  int c = std::memcmp(bytes, kDocPackMagic, 20);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void MakeDocPackTypeHeader(const ZStr& typeId, uint8_t out[24]) {
  std::memset(out, ' ', 20);
  int32_t n = typeId.Length() < 20 ? typeId.Length() : 20;
  if (n > 0) std::memcpy(out, typeId.Buffer(), static_cast<size_t>(n));
  std::memcpy(out + 20, kHeaderTail, 4);
}

bool CreateDocPack(const ZStr& path, const ZStr& typeId, int32_t* code) {
  if (code) *code = kDocPackOk;
  uint8_t header[48];
  std::memcpy(header, kDocPackMagic, 20);
  std::memcpy(header + 20, kHeaderTail, 4);
  MakeDocPackTypeHeader(typeId, header + 24);
  ZFileB file;
  if (!file.Open(path, "c", "r")) return false;
  bool ok = WriteAll(file, header, 48);
  if (!file.Close()) ok = false;
  return ok;
}

bool IsDocPack(const ZStr& path, const ZStr& typeId, int32_t* code) {
  if (code) *code = kDocPackOk;
  ZFileB file;
  if (!file.Open(path, "r", "r")) return false;
  uint8_t header[48];
  if (ReadFull(file, header, 48) != 48) return false;
  if (CompareDocPackMagic(header) != 0) return false;
  uint8_t expected[24];
  MakeDocPackTypeHeader(typeId, expected);
  return std::memcmp(header + 24, expected, 20) == 0 && header[44] == 0 && header[46] == 1 &&
         header[47] == 1;
}

bool AppendDocPackEntry(const ZStr& container, const ZStr& name, const ZStr& source, uint16_t flags,
                        uint16_t userValue, int32_t* code) {
  if (code) *code = kDocPackOk;
  auto fail = [&](int32_t result) {
    if (code) *code = result;
    return false;
  };
  if (!PathExists(container)) return false;
  int32_t nameLength = name.Length();
  if (nameLength > 0xFFFF) return false;
  ZFileB data, pack;
  if (!data.Open(source, "r", "r")) return false;
  if (!pack.Open(container, "a", "r")) return false;
  // The new entry goes after the last whole one, and only when the entries reach the end of the
  // file: after an append cut short (a crash, a full disk) nothing written later could be found.
  uint8_t head[48];
  if (pack.Seek(0, FILE_BEGIN) != 0 || ReadFull(pack, head, 48) != 48 || CompareDocPackMagic(head) != 0)
    return fail(kDocPackNotAPack);
  int64_t end = 0;
  if (WalkEntries(pack, SizeOf(pack), &end, [](const Entry&) { return false; }) != Walk::kEnd)
    return fail(kDocPackDamaged);
  if (end > INT32_MAX) return false;
  const int32_t start = static_cast<int32_t>(end);
  if (pack.Seek(start, FILE_BEGIN) != start) return false;

  // The header goes first with the sizes marked unfinished; they are filled in once the data is
  // down, so the sizes always describe the bytes that were really written.
  uint8_t header[26] = {};
  PutLE16(header, flags);
  PutLE16(header + 2, userValue);
  PutLE32(header + 4, kUnfinishedSize);
  PutLE32(header + 8, kUnfinishedSize);
  PutLE16(header + 24, static_cast<uint32_t>(nameLength));
  // The source is taken at the size it has now: a source that grows while it is copied (the
  // container itself, say) cannot make the entry run on, and one too large for the format fails.
  DWORD high = 0;
  DWORD low = GetFileSize(data.Handle(), &high);
  uint64_t budget = (static_cast<uint64_t>(high) << 32) | low;
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
  if (budget > UINT32_MAX) return false;
  bool ok = WriteAll(pack, header, 26) && WriteAll(pack, name.Buffer(), nameLength);
  uint64_t read = 0, stored = 0;
  if (ok && (flags & kDocPackCompressed)) {
    ok = DeflateInto(data, budget, pack, &read, &stored);
  } else if (ok) {
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kCopyChunk]);
    ok = chunk != nullptr;
    while (ok && read < budget) {
      uint64_t left = budget - read;
      int32_t n = data.Read(chunk.get(), left < kCopyChunk ? static_cast<int32_t>(left) : kCopyChunk);
      if (n <= 0) {
        if (data.HasError()) ok = false;
        break;
      }
      ok = WriteAll(pack, chunk.get(), n);
      read += static_cast<uint64_t>(n);
    }
    stored = read;
  }
  if (ok && (stored > UINT32_MAX || read > UINT32_MAX ||
             static_cast<uint64_t>(start) + 26 + nameLength + stored > INT32_MAX))
    ok = false;
  if (ok) {
    PutLE32(header + 4, static_cast<uint32_t>(stored));
    PutLE32(header + 8, static_cast<uint32_t>(read));
    ok = pack.Seek(start, FILE_BEGIN) == start && WriteAll(pack, header, 26);
  }
  // A failed append takes its partial entry back out, so the entries before it stay whole and
  // later appends stay reachable; the caller still hears why it failed.
  const DWORD error = ok ? 0 : GetLastError();
  if (!ok) pack.Truncate(start);
  if (!pack.Close()) ok = false;
  if (error) SetLastError(error);
  return ok;
}

bool ExtractDocPackEntry(const ZStr& target, uint16_t* userValue, const ZStr& container,
                         const ZStr& name, int32_t* code) {
  int32_t result = kDocPackOk;
  ZFileB pack;
  auto finish = [&](bool value) {
    if (code) *code = result;
    return value;
  };
  if (!pack.Open(container, "r", "r")) {
    result = kDocPackCannotOpen;
    return finish(false);
  }
  uint8_t header[48];
  if (ReadFull(pack, header, 24) != 24 || CompareDocPackMagic(header) != 0) {
    result = kDocPackNotAPack;
    return finish(false);
  }
  if (ReadFull(pack, header + 24, 24) != 24) {
    result = kDocPackDamaged;
    return finish(false);
  }
  Entry found;
  int64_t end = 0;
  Walk walk = WalkEntries(pack, SizeOf(pack), &end, [&](const Entry& e) {
    if (e.nameLength != name.Length() ||
        (e.nameLength > 0 && std::memcmp(e.name, name.Buffer(), static_cast<size_t>(e.nameLength)) != 0))
      return false;
    found = e;
    return true;
  });
  if (walk != Walk::kStopped) {
    if (walk == Walk::kDamaged) result = kDocPackDamaged;
    return finish(false);
  }
  // The user value belongs to the entry that matched, never to one walked past.
  if (userValue) *userValue = static_cast<uint16_t>(found.user);
  uint64_t limit = g_entryLimit.load();
  if (!(found.flags & kDocPackCompressed) && found.stored > limit) {
    result = kDocPackTooLarge;
    return finish(false);
  }
  // The data goes into a file beside the target, which takes the target's place only once it is
  // whole: a failure leaves the caller's file as it was.
  ZFileB out;
  ZFileReplacement replacement;
  if (!replacement.Begin(target, out)) {
    result = kDocPackCannotCreate;
    return finish(false);
  }
  bool ok = true;
  if (found.flags & kDocPackCompressed) {
    Inflated r = InflateInto(pack, found.stored, out, limit);
    ok = r == Inflated::kOk;
    if (r == Inflated::kTooLarge) result = kDocPackTooLarge;
    if (r == Inflated::kDamaged) result = kDocPackDamaged;
    if (r == Inflated::kWriteFailed) result = kDocPackCannotCreate;
  } else {
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kCopyChunk]);
    uint64_t left = found.stored;
    if (!chunk) {
      ok = false;
      result = kDocPackCannotCreate;
    }
    while (ok && left > 0) {
      int32_t want = left < kCopyChunk ? static_cast<int32_t>(left) : kCopyChunk;
      int32_t n = pack.Read(chunk.get(), want);
      if (n <= 0) {
        ok = false;  // the data ends before its stored size
        result = kDocPackDamaged;
      } else if (!WriteAll(out, chunk.get(), n)) {
        ok = false;
        result = kDocPackCannotCreate;
      } else {
        left -= static_cast<uint64_t>(n);
      }
    }
  }
  if (!replacement.Finish(out, ok) && ok) result = kDocPackCannotCreate;
  return finish(ok && result == kDocPackOk);
}

bool GzipFile(const ZStr& target, const ZStr& source, uint32_t* sourceSize, uint32_t* compressedSize) {
  ZFileB in, out;
  if (!in.Open(source, "r", "r")) return false;
  DWORD high = 0;
  DWORD low = GetFileSize(in.Handle(), &high);
  if (sourceSize) *sourceSize = low;
  if (high != 0) return false;  // the format counts in 32 bits
  // As for GunzipFile: a failure leaves an existing target as it was.
  ZFileReplacement replacement;
  if (!replacement.Begin(target, out)) return false;
  uint64_t read = 0, written = 0;
  bool ok = DeflateInto(in, UINT32_MAX, out, &read, &written);
  // The stream's end only counts once the file holding it is closed without an error.
  ok = replacement.Finish(out, ok);
  if (compressedSize) *compressedSize = static_cast<uint32_t>(written);
  return ok;
}

bool GunzipFile(const ZStr& target, const ZStr& source) {
  ZFileB in, out;
  if (!in.Open(source, "r", "r")) return false;
  ZFileReplacement replacement;
  if (!replacement.Begin(target, out)) return false;
  Inflated r = InflateInto(in, UINT64_MAX, out, g_entryLimit.load());
  return replacement.Finish(out, r == Inflated::kOk);
}
