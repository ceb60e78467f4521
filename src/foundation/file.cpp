/*
 * Wraps a Win32 file handle and puts a buffer over it that holds either read-ahead or pending
 * output, told apart by `pendingOutput_`. Open closes the old file, creates the handle and lets
 * OnOpened prepare the buffer; output then collects until the buffer is full, flushed or closed.
 * `position` counts from 1 and names the next byte to read, or the place after the last pending
 * byte. The readers do not write pending output, so call FlushBuffer or Rewind between writing and
 * reading. Failures gather in `flags`, where a lost write stays until the file is closed.
 */
#include "foundation/file.h"

#include <atomic>
#include <cstring>

#include "foundation/byte_buffer.h"

namespace {

std::atomic<int32_t> g_openFiles{0};

constexpr uint16_t kRefillNeeded = 1;

int Lower(char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

int32_t GetOpenFileCount() { return g_openFiles.load(); }

// ---------------------------------------------------------------------------------------------
// ZFileClass

ZFileClass::~ZFileClass() {
  // The derived part is already gone here, so this releases the handle only; ZFile writes its
  // buffer in its own destructor.
  if ((flags & kFileOpen) && (flags & kFileOwns)) CloseOsHandle();
}

void ZFileClass::RecordError() {
  lastError = static_cast<int32_t>(GetLastError());
  // A recorded failure must not carry code 0, which callers would read as success.
  if (lastError == 0) lastError = ERROR_GEN_FAILURE;
  flags |= kFileError;
}

bool ZFileClass::Open(const ZStr& path, const char* modeText, const char* share) {
  Close();
  // These defaults, reading an existing file, hold for a null or empty mode and for a first letter
  // that no branch below knows.
  DWORD access = GENERIC_READ;
  DWORD creation = OPEN_EXISTING;
  int openType = 0;
  if (modeText && modeText[0]) {
    int first = Lower(modeText[0]);
    if (first == 'a') {
      access = GENERIC_READ | GENERIC_WRITE;
      if (Lower(modeText[1]) == 'c') creation = OPEN_ALWAYS;
      openType = 3;
    } else if (first == 'c') {
      access = GENERIC_READ | GENERIC_WRITE;
      creation = CREATE_ALWAYS;
      openType = 5;
    } else if (first == 'x' || first == 'n') {
      access = GENERIC_READ | GENERIC_WRITE;
      creation = CREATE_NEW;
    } else if (first == 'r' || first == 'w') {
      // The letters add up: "rw" asks for both accesses to an existing file, and "wc" also creates
      // a missing one but keeps the content of one that exists, unlike a mode that starts with c.
      access = 0;
      for (int i = 0; i < 3 && modeText[i]; ++i) {
        int l = Lower(modeText[i]);
        if (l == 'r') access |= GENERIC_READ;
        if (l == 'w') access |= GENERIC_WRITE;
        if (l == 'c') creation = OPEN_ALWAYS;
      }
    }
  }
  // Without a share text, nobody else can open the file for reading, writing or deleting while
  // this handle lives.
  DWORD shareMode = 0;
  if (share) {
    bool r = false, w = false;
    for (int i = 0; i < 2 && share[i]; ++i) {
      if (Lower(share[i]) == 'r') r = true;
      if (Lower(share[i]) == 'w') w = true;
    }
    shareMode = w ? FILE_SHARE_WRITE : (r ? FILE_SHARE_READ : 0);
  }
  ZUnicode wide;
  wide.AssignStr(path);
  // A file made exclusively with "x" is a private one (temporary files, settings being
  // replaced); "n" makes an ordinary one (a document written beside its name).
  const bool isPrivate = creation == CREATE_NEW && modeText && Lower(modeText[0]) == 'x';
  DWORD attributes = isPrivate ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL;
  HANDLE h = CreateFileW(wide.WideText(), access, shareMode, nullptr, creation, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) {
    RecordError();
    return false;
  }
  handle = h;
  // Set before the Seek and OnOpened below, since both depend on kFileOpen. The plain assignment
  // also drops end, error and lost-write marks left from an earlier use.
  flags = static_cast<uint16_t>(kFileClosedState | kFileOpen);
  lastError = 0;
  ++g_openFiles;
  if (openType == 3) Seek(0, FILE_END);
  OnOpened(openType);
  return true;
}

// OnClosing runs while the handle is still open because it may have output to write. Closing a
// file that is not open succeeds and zeroes lastError, so take the code of a failed Open before
// calling this.
bool ZFileClass::Close() {
  bool ok = OnClosing();
  // A successful read after a lost write has zeroed lastError; the fallback below then reports
  // ERROR_GEN_FAILURE instead of 0.
  int32_t error = lastError;
  if ((flags & kFileOpen) && (flags & kFileOwns)) {
    if (!CloseOsHandle()) {
      ok = false;
      error = static_cast<int32_t>(GetLastError());
    }
  }
  if (flags & kFileLostWrite) ok = false;
  handle = nullptr;
  flags = kFileClosedState;
  // A failed close keeps its error code for the caller's message.
  lastError = ok ? 0 : (error ? error : ERROR_GEN_FAILURE);
  if (!ok) flags |= kFileError;
  return ok;
}

bool ZFileClass::CloseOsHandle() {
  BOOL ok = CloseHandle(handle);
  // The count drops even when CloseHandle fails, since the handle is forgotten either way.
  --g_openFiles;
  handle = nullptr;
  return ok != 0;
}

// Returns the new offset, -1 on failure, or 0 without moving when the file is closed or not
// seekable. Tell comes through here as a move by 0, so asking for the position also clears
// kFileEnd.
int32_t ZFileClass::Seek(int32_t distance, int origin) {
  if (!(flags & kFileSeekable) || !(flags & kFileOpen)) return 0;
  DWORD method = origin == 1 ? FILE_CURRENT : (origin == 2 ? FILE_END : FILE_BEGIN);
  DWORD pos = SetFilePointer(handle, distance, nullptr, method);
  if (pos == INVALID_SET_FILE_POINTER) {
    RecordError();
    flags |= kFileEnd;
    return -1;
  }
  flags &= static_cast<uint16_t>(~kFileEnd);
  return static_cast<int32_t>(pos);
}

// Returns -1 for the end of the file, for a failure and for a closed file or a count of 0;
// HasError tells the failure from the others.
int32_t ZFileClass::Read(void* buffer, int32_t n) {
  flags &= static_cast<uint16_t>(~kFileError);
  lastError = 0;
  if ((flags & kFileOpen) && n > 0) {
    DWORD got = 0;
    if (ReadFile(handle, buffer, static_cast<DWORD>(n), &got, nullptr)) {
      if (got > 0) return static_cast<int32_t>(got);
    } else {
      RecordError();
    }
  }
  flags |= kFileEnd;
  return -1;
}

int32_t ZFileClass::Write(const void* bytes, int32_t n) {
  flags &= static_cast<uint16_t>(~kFileError);
  if (!(flags & kFileOpen)) {
    lastError = ERROR_INVALID_HANDLE;
    flags |= kFileError | kFileEnd;
    return -1;
  }
  if (n <= 0) return 0;
  DWORD put = 0;
  if (!WriteFile(handle, bytes, static_cast<DWORD>(n), &put, nullptr) ||
      put != static_cast<DWORD>(n)) {
    // A short write is the disk refusing the rest: report it, never count it as done.
    RecordError();
    // A call that succeeded but wrote less may leave no system code, which RecordError turned into
    // ERROR_GEN_FAILURE; the fuller disk is the more useful message.
    if (lastError == ERROR_GEN_FAILURE && put != static_cast<DWORD>(n)) lastError = ERROR_DISK_FULL;
    // Later successful writes leave kFileLostWrite set, so a caller that ignored this -1 still
    // gets false from Close.
    flags |= kFileEnd | kFileLostWrite;
    return -1;
  }
  flags &= static_cast<uint16_t>(~kFileEnd);
  return static_cast<int32_t>(put);
}

int32_t ZFileClass::ReadIntoStr(ZStr& string, int32_t n) {
  // The string is not grown: asking for 4096 bytes with a capacity of 100 reads at most 100.
  int32_t want = n < string.Capacity() ? n : string.Capacity();
  if (!(flags & kFileOpen) || want <= 0 || string.IsReadOnly()) {
    string.Clear();
    if (!(flags & kFileOpen)) return -1;
    if (want <= 0) return 0;
    return -1;
  }
  int32_t got = Read(string.Buffer(), want);
  if (got < 0) {
    string.Clear();
    return -1;
  }
  string.SetLength(got);
  string.SetCharCount(got);
  return got;
}

int32_t ZFileClass::WriteStrPrefix(const ZStr& string, int32_t n) {
  if (!(flags & kFileOpen)) return -1;
  if (n > string.Length()) n = string.Length();
  if (n <= 0) return 0;
  return Write(string.Buffer(), n);
}

uint32_t ZFileClass::GetSize() {
  if (!(flags & kFileSized) || !(flags & kFileOpen)) return 0;
  DWORD high = 0;
  DWORD size = GetFileSize(handle, &high);
  // INVALID_FILE_SIZE can also be the low half of a real size, so the error code has to decide.
  if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    RecordError();
    return 0;
  }
  return size;
}

// SetEndOfFile cuts or extends the file at the file pointer, hence the seek first; the pointer
// stays there afterwards. ZFile's buffer is not looked at, so flush it before.
bool ZFileClass::Truncate(int32_t position) {
  if (!(flags & kFileSized) || !(flags & kFileOpen)) return false;
  if (Seek(position, FILE_BEGIN) < 0) return false;
  if (!SetEndOfFile(handle)) {
    RecordError();
    return false;
  }
  return true;
}

// Pushes out what the system holds, not ZFile's own buffer, which FlushBuffer must have written
// before. The handle needs write access, and an earlier lost write makes the result false even
// when this flush succeeds.
bool ZFileClass::Flush() {
  if (!(flags & kFileOpen)) return false;
  if (!FlushFileBuffers(handle)) {
    RecordError();
    flags |= kFileLostWrite;
    return false;
  }
  return (flags & kFileLostWrite) == 0;
}

// ---------------------------------------------------------------------------------------------
// ZFile

ZFile::ZFile(int buffering) {
  // Layout of `mode`: bit 0 asks for a refill, bits 2 to 5 hold the buffering options, 6 and 7 the
  // line end, 8 to 10 its length in bytes. kFileBufferedText is 3, so it starts as 1 | 12 = 13.
  mode = static_cast<uint16_t>(kRefillNeeded | ((buffering & 15) << 2));
  ResetTextMode();
}

// Closing has to happen here: in the base destructor OnClosing would mean the base version, and
// pending output would be lost.
ZFile::~ZFile() { Close(); }

ZFileB::~ZFileB() = default;

void ZFile::ResetTextMode() {
  SetLineEnd(kLineEndCrLf);
  separator = ZCodedChar{10, kCodeAnsi};
}

void ZFile::SetLineEnd(int lineEnd) {
  int length = lineEnd == kLineEndCrLf ? 2 : (lineEnd == kLineEndNone ? 0 : 1);
  // CR LF is mode 3 with length 2, so it stores 0xC0 | 0x200 = 0x2C0 within the cleared bits
  // 0x07C0.
  mode = static_cast<uint16_t>((mode & ~0x07C0) | ((lineEnd & 3) << 6) | (length << 8));
}

int32_t ZFile::SetBufferSize(int32_t n) {
  if (!Buffered()) return 0;
  if (n == bufferSize) return n;
  if (n <= 0) return bufferSize;
  FlushBuffer();
  // At least three bytes more than n, which leaves room for the byte Refill may add after a CR.
  // The default 0x4000 gives 16384 + 32 = 16416.
  int32_t room = ((n + 2) & ~31) + 32;
  if (buffer.Capacity() < room) buffer.Reserve(room, false);
  if (buffer.Capacity() < room) return bufferSize;
  bufferSize = n;
  return n;
}

void ZFile::OnOpened(int openType) {
  // Cleared first, or the FlushBuffer below could ask for a disk flush because of a write tried
  // before this open.
  wroteSinceFlush_ = false;
  if (bufferSize == 0 && Buffered()) SetBufferSize(0x4000);
  if (Buffered()) FlushBuffer();
  Seek(0, openType == 3 ? FILE_END : FILE_BEGIN);
  if (Buffered()) {
    // After an append open this is the end of the file, from where ReadLineDecoded can walk
    // backwards.
    bufferFilePos = Tell();
    position = 1;
  }
  flags &= static_cast<uint16_t>(~(kFileEnd | kFileStart));
}

bool ZFile::OnClosing() { return FlushBuffer(); }

// Leaves the buffer and `pendingOutput_` for the caller to reset. Callers do so after a failure
// too: refused bytes are dropped and marked by kFileLostWrite, not tried again.
bool ZFile::WritePending() {
  if (!pendingOutput_ || position <= 1 || buffer.Length() <= 0) return true;
  int32_t n = position - 1;
  if (n > buffer.Length()) n = buffer.Length();
  wroteSinceFlush_ = true;
  return ZFileClass::Write(buffer.Buffer(), n) == n;
}

bool ZFile::FlushBuffer() {
  if (!IsOpen()) return true;
  bool ok = true;
  if (pendingOutput_) ok = WritePending();
  pendingOutput_ = false;
  // Asked for only after a write, because FlushFileBuffers fails on a handle opened for reading.
  if (wroteSinceFlush_) {
    if (!FlushFileBuffers(handle)) {
      RecordError();
      flags |= kFileLostWrite;
      ok = false;
    }
    wroteSinceFlush_ = false;
  }
  // The file pointer is not moved back: after reading it stands behind the dropped chunk, not at
  // the reader's position.
  buffer.Clear();
  position = 1;
  mode |= kRefillNeeded;
  bufferFilePos = 0;
  flags &= static_cast<uint16_t>(~(kFileEnd | kFileStart));
  return ok && (flags & kFileLostWrite) == 0;
}

void ZFile::Rewind() {
  // Pending output belongs at the old file pointer, so it goes out before the seek.
  FlushBuffer();
  Seek(0, FILE_BEGIN);
  bufferFilePos = Tell();
  position = 1;
  flags &= static_cast<uint16_t>(~(kFileEnd | kFileStart));
}

// With a buffer of 16384 and 16000 bytes pending, 300 more are added and position becomes 16301;
// 500 more write out the 16000 and start the buffer anew with position 501; 20000 bytes write out
// the 16000 and then go directly to the file.
int32_t ZFile::WriteBytes(int32_t n, const void* bytes) {
  if (!Buffered()) {
    wroteSinceFlush_ = true;
    return ZFileClass::Write(bytes, n);
  }
  if (!BufferedWrite()) return 0;
  if (n <= 0) return 0;
  // The buffer holds pending output from byte 1 to position - 1.
  if (n > bufferSize) {
    // Older output goes first, or the large block would overtake it in the file.
    bool ok = WritePending();
    pendingOutput_ = false;
    buffer.Clear();
    position = 1;
    wroteSinceFlush_ = true;
    if (ZFileClass::Write(bytes, n) != n) ok = false;
    return ok ? n : -1;
  }
  if (!pendingOutput_) {
    // Read-ahead is dropped, never written back.
    buffer.Clear();
    position = 1;
    pendingOutput_ = true;
  }
  if (position - 1 + n <= bufferSize) {
    buffer.SetLength(position - 1);
    if (buffer.AppendBytes(n, bytes) != n) return -1;
    position += n;
    return n;
  }
  bool ok = WritePending();
  buffer.Clear();
  buffer.AppendBytes(n, bytes);
  position = n + 1;
  pendingOutput_ = true;
  // Here -1 speaks of the earlier chunk; the new bytes are in the buffer and go out with the next
  // write-out.
  return ok ? n : -1;
}

int32_t ZFile::WriteStrBytes(int32_t n, const ZStr& string) {
  if (n > string.Length()) n = string.Length();
  if (n <= 0) return 0;
  if (Buffered()) return WriteBytes(n, string.Buffer());
  wroteSinceFlush_ = true;
  return ZFileClass::Write(string.Buffer(), n);
}

int32_t ZFile::WriteNewline() {
  static const char kCrLf[2] = {'\r', '\n'};
  int32_t written = 0;
  int lineEnd = LineEndMode();
  int length = (mode >> 8) & 7;
  if (lineEnd == kLineEndCr || lineEnd == kLineEndCrLf) {
    // CR and CR LF share the array: the stored length, 1 or 2, decides how much of it is written.
    written = WriteBytes(length, kCrLf);
  } else if (lineEnd == kLineEndLf) {
    written = WriteBytes(1, "\n");
  }
  // FlushBuffer includes a disk flush, so with this option each line waits for the disk.
  if (mode & (kFileFlushAtLineEnd << 2)) {
    if (!FlushBuffer()) return -1;
  }
  return written;
}

// Sends the runs between LF bytes and puts the chosen line end in place of each LF. The result
// counts text bytes without line ends: "a\nb" returns 2. A CR in the text is written as it is, so
// "a\r\n" in CR LF mode gives two CRs before the LF.
int32_t ZFile::WriteText(const ZStr& string) {
  const uint8_t* bytes = string.Buffer();
  int32_t n = string.Length();
  if (!bytes || n <= 0) return 0;
  int32_t written = 0;
  int32_t start = 0;
  bool failed = false;
  // One step past the last byte, so that the final run is written without an LF behind it.
  for (int32_t i = 0; i <= n; ++i) {
    if (i < n && bytes[i] != '\n') continue;
    int32_t run = i - start;
    if (run > 0) {
      if (WriteBytes(run, bytes + start) != run)
        failed = true;
      else
        written += run;
    }
    if (i < n && WriteNewline() < 0) failed = true;
    start = i + 1;
  }
  return failed ? -1 : written;
}

int32_t ZFile::WriteLine(const ZStr& string) {
  int32_t text = WriteText(string);
  int32_t end = WriteNewline();
  if (text < 0 || end < 0) return -1;
  return text + end;
}

ZFile& ZFile::PutText(const ZStr& string) {
  // The chaining writers drop the result; data the disk refused still makes Close return false.
  WriteText(string);
  return *this;
}

ZFile& ZFile::PutCString(const char* text) {
  if (!text) return *this;
  ZStr view;
  view.ConstructTextView(text);
  WriteText(view);
  return *this;
}

ZFile& ZFile::GetLine(ZStr& string) {
  ReadLine(string, true);
  return *this;
}

bool ZFile::Refill(bool keepCrLf) {
  // Taken before the read, so that it is the file offset of the buffer's first byte.
  bufferFilePos = Tell();
  int32_t got = ReadIntoStr(buffer, bufferSize);
  position = 1;
  if (got <= 0) {
    buffer.Clear();
    flags |= kFileEnd;
    mode |= kRefillNeeded;
    return false;
  }
  mode &= static_cast<uint16_t>(~kRefillNeeded);
  // A CR LF pair cut by the chunk boundary stays one line end.
  if (keepCrLf && buffer.Buffer()[got - 1] == '\r') {
    uint8_t next = 0;
    // The byte is kept whether or not it is an LF, because the file pointer has already moved past
    // it.
    if (Read(&next, 1) == 1) buffer.AppendBytes(1, &next);
    // Looking ahead may have met the end of the file, but the buffered bytes are still to be read.
    flags &= static_cast<uint16_t>(~kFileEnd);
  }
  return true;
}

namespace {
// Line bytes are stored as they are: an escape that a chunk boundary leaves at the end of what
// was taken so far must not be taken for the string's own closing escape.
void AppendLineBytes(ZStr& target, const uint8_t* bytes, int32_t n) {
  if (n <= 0) return;
  int32_t added = target.AppendBytes(n, bytes);
  target.SetCharCount(target.CharCount() + added);
}
}  // namespace

// With `store` the result is the line's length without its end, else the bytes passed over
// including it. "ab\r\nc" gives 2 then 1 with `store`, 4 then 1 without, and -1 after that. An
// empty line gives 0 with `store`; a last line without a line end reports end code 0.
int32_t ZFile::ReadLineEx(ZStr& string, int* endCode, bool store) {
  if (store) string.Clear();
  int code = 0;
  if (endCode) *endCode = 0;
  if (bufferSize <= 0 || !BufferedRead() || !IsOpen()) return -1;
  int32_t consumed = 0;
  bool ended = false;
  for (;;) {
    if (position > buffer.Length()) mode |= kRefillNeeded;
    if (mode & kRefillNeeded) {
      if (!Refill(true)) {
        ended = true;
        break;
      }
    }
    const uint8_t* bytes = buffer.Buffer();
    int32_t length = buffer.Length();
    int32_t from = position - 1;
    int32_t i = from;
    while (i < length && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    int32_t run = i - from;
    if (store) AppendLineBytes(string, bytes + from, run);
    consumed += run;
    if (i >= length) {
      // The line goes on in the next chunk; its bytes so far are already stored and counted.
      mode |= kRefillNeeded;
      position = length + 1;
      continue;
    }
    int32_t next = i + 1;
    if (bytes[i] == '\n') {
      code = kLineEndLf;
    } else if (next < length && bytes[next] == '\n') {
      code = kLineEndCrLf;
      ++next;
    } else {
      code = kLineEndCr;
    }
    consumed += next - i;
    position = next + 1;
    if (position > length) mode |= kRefillNeeded;
    break;
  }
  if (endCode) *endCode = code;
  if (store) {
    if (string.Length() == 0 && ended) return -1;
    return string.CharCount();
  }
  if (consumed == 0 && ended) return -1;
  return consumed;
}

// Unbuffered, the string's capacity limits the read. Buffered, it loops over chunks and returns
// less than n at the end of the file: with 60 bytes left, asking for 100 gives 60 and the next
// call gives -1.
int32_t ZFile::ReadBytes(ZStr& string, int32_t n) {
  if (!Buffered()) return ReadIntoStr(string, n);
  string.Clear();
  if (flags & kFileEnd) return -1;
  int32_t taken = 0;
  while (taken < n) {
    if (position > buffer.Length()) mode |= kRefillNeeded;
    if ((mode & kRefillNeeded) && !Refill(false)) break;
    int32_t available = buffer.Length() - (position - 1);
    int32_t take = n - taken < available ? n - taken : available;
    string.AppendBytes(take, buffer.Buffer() + position - 1);
    position += take;
    taken += take;
    if (position > buffer.Length()) mode |= kRefillNeeded;
  }
  string.SetCharCount(string.Length());
  if (taken == 0) return -1;
  return taken;
}

// `position` here names the last byte not yet taken. In "ab\ncd\n" with position 6, the final LF
// is passed over, "cd" is taken and position stops at 3, on the LF that ends "ab"; the next call
// returns "ab". The result is a byte count, 0 for an empty line as well as at the start of the
// file.
int32_t ZFile::ReadLineDecoded(ZStr& string, bool store) {
  // Reads the line that ends before the current position, walking backwards chunk by chunk.
  // Lines are single-byte text here, like the forward reader's.
  ZMem collected;
  bool first = true;
  for (;;) {
    if ((mode & kRefillNeeded) || position < 1) {
      // The chunk before the current one: from offset 20000 with a 16384 buffer it starts at 3616,
      // and the one after that is the remaining 3616 bytes from 0.
      int32_t start = bufferFilePos - bufferSize;
      int32_t want = bufferSize;
      if (start <= 0) {
        want = bufferFilePos;
        start = 0;
      }
      if (want <= 0 || Seek(start, FILE_BEGIN) < 0) {
        flags |= kFileStart;
        break;
      }
      int32_t got = ReadIntoStr(buffer, want);
      if (got <= 0) {
        flags |= kFileStart;
        break;
      }
      bufferFilePos = start;
      position = got;  // the last character
      mode &= static_cast<uint16_t>(~kRefillNeeded);
      // At the end of an earlier chunk a CR, or an LF that is not the separator, is skipped.
      if (!first) {
        const uint8_t* b = buffer.Buffer();
        if (position >= 1 && (b[position - 1] == '\r' ||
                              (b[position - 1] == '\n' && separator.value != '\n')))
          --position;
      }
    }
    const uint8_t* b = buffer.Buffer();
    if (first) {
      first = false;
      // Passes over one line end only, so an empty line before it still comes out as a line of
      // length 0.
      if (position >= 1 && b[position - 1] == '\n') --position;
      if (position >= 1 && b[position - 1] == '\r') --position;
    }
    int32_t i = position;
    while (i >= 1 && !(separator.code == kCodeAnsi && b[i - 1] == separator.value)) --i;
    // Bytes i+1 .. position go in front of what was collected.
    int32_t run = position - i;
    if (run > 0) collected.InsertBytes(1, run, b + i);
    // Covers an insert into the empty collection that took nothing; appending then gives the same
    // order.
    if (collected.Length() == 0 && run > 0) collected.AppendBytes(run, b + i);
    if (i >= 1) {
      position = i;  // on the separator
      break;
    }
    mode |= kRefillNeeded;
    position = 0;
  }
  if (store) {
    string.Clear();
    AppendLineBytes(string, collected.Buffer(), collected.Length());
  }
  return collected.Length();
}
