// Files: ZFileClass owns one Win32 file handle opened with a mode string; ZFile adds a 16 KiB
// buffer, line reading that recognises CR, LF and CR LF, and text writing with a chosen line
// end; ZFileB is the unbuffered file of the packed-document container.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "platform/win32.h"

// State flags of ZFileClass.
enum : uint16_t {
  kFileError = 1 << 0,       // the last call failed
  kFileOpen = 1 << 1,
  kFileOwns = 1 << 2,        // Close closes the handle
  kFileSeekable = 1 << 3,
  kFileSized = 1 << 4,
  kFileEnd = 1 << 10,        // a read found nothing, or a write or seek failed
  kFileStart = 1 << 11,      // backward reading found nothing before the buffer
  kFileLostWrite = 1 << 12,  // some data since the open did not reach the disk
  kFileClosedState = kFileOwns | kFileSeekable | kFileSized,
};

// Buffering options of ZFile.
enum : uint16_t {
  kFileBufferedRead = 1,
  kFileBufferedWrite = 2,
  kFileFlushAtLineEnd = 4,
  kFileBufferedText = kFileBufferedRead | kFileBufferedWrite,
};

// Line-end modes of ZFile.
enum : int { kLineEndNone = 0, kLineEndCr = 1, kLineEndLf = 2, kLineEndCrLf = 3 };

// Files opened and not yet closed, for the exit report.
int32_t GetOpenFileCount();

class ZFileClass {
 public:
  ZFileClass() = default;
  virtual ~ZFileClass();
  ZFileClass(const ZFileClass&) = delete;
  ZFileClass& operator=(const ZFileClass&) = delete;

  // Mode: null read; "a" append to an existing file ("ac" creates it); "c" create or truncate;
  // r / w / c letters (up to three) for read, write and create-when-missing; "x" our own:
  // a new private file created exclusively (fails when the name exists), read and write;
  // "n" the same for an ordinary file (the permissions any document gets).
  bool Open(const ZStr& path, const char* mode, const char* share);
  // False when data written since the open did not reach the disk or the handle did not close.
  bool Close();
  virtual bool CloseOsHandle();
  virtual int32_t Seek(int32_t distance, int origin);
  virtual int32_t Tell() { return Seek(0, FILE_CURRENT); }
  virtual int32_t Read(void* buffer, int32_t n);
  virtual int32_t Write(const void* bytes, int32_t n);
  virtual int32_t ReadToCapacity(ZStr& string) { return ReadIntoStr(string, string.Capacity()); }
  virtual int32_t ReadIntoStr(ZStr& string, int32_t n);
  virtual int32_t WriteStr(const ZStr& string) { return WriteStrPrefix(string, string.Length()); }
  virtual int32_t WriteStrPrefix(const ZStr& string, int32_t n);
  virtual uint32_t GetSize();
  virtual bool Truncate(int32_t position);
  virtual bool Flush();
  virtual void OnOpened(int openType) { (void)openType; }
  // False when pending output could not be written.
  virtual bool OnClosing() { return true; }

  bool IsOpen() const { return (flags & kFileOpen) != 0; }
  bool HasError() const { return (flags & kFileError) != 0; }
  bool AtEnd() const { return (flags & kFileEnd) != 0; }
  HANDLE Handle() const { return handle; }
  int32_t LastError() const { return lastError; }

  HANDLE handle = nullptr;
  int32_t lastError = 0;
  uint16_t flags = kFileClosedState;

 protected:
  void RecordError();
};

class ZFile : public ZFileClass {
 public:
  explicit ZFile(int buffering = 0);
  ~ZFile() override;

  void ResetTextMode();
  int32_t SetBufferSize(int32_t n);
  void SetLineEnd(int mode);
  void OnOpened(int openType) override;
  bool OnClosing() override;
  // Writes out buffered output and forgets read-ahead; false when the data did not reach the disk.
  bool FlushBuffer();
  void Rewind();

  // Returns n, or -1 when the disk refused the data (0 for a buffered file without buffered
  // writing).
  int32_t WriteBytes(int32_t n, const void* bytes);
  int32_t WriteStrBytes(int32_t n, const ZStr& string);

  virtual int32_t ReadLine(ZStr& string, bool store) { return ReadLineEx(string, nullptr, store); }
  virtual int32_t ReadLineEx(ZStr& string, int* endCode, bool store);
  virtual int32_t ReadLineDecoded(ZStr& string, bool store);
  virtual int32_t WriteText(const ZStr& string);
  virtual int32_t WriteNewline();
  virtual int32_t WriteLine(const ZStr& string);
  virtual ZFile& PutCString(const char* text);
  virtual ZFile& PutText(const ZStr& string);
  virtual ZFile& GetLine(ZStr& string);
  int32_t ReadBytes(ZStr& string, int32_t n);

  int LineEndMode() const { return (mode >> 6) & 3; }
  bool BufferedRead() const { return (mode & (kFileBufferedRead << 2)) != 0; }
  bool BufferedWrite() const { return (mode & (kFileBufferedWrite << 2)) != 0; }
  bool Buffered() const { return BufferedRead() || BufferedWrite(); }

  ZStr buffer;
  int32_t bufferSize = 0;
  int32_t bufferFilePos = 0;
  int32_t position = 1;
  uint16_t mode = 0;
  ZCodedChar separator{10, kCodeAnsi};

 private:
  bool Refill(bool keepCrLf);
  bool WritePending();
  bool wroteSinceFlush_ = false;
  bool pendingOutput_ = false;  // the buffer holds output, not read-ahead
};

// The container's file: always unbuffered.
class ZFileB : public ZFile {
 public:
  ZFileB() : ZFile(0) {}
  ~ZFileB() override;
};
