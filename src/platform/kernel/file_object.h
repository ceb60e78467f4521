// The kernel object behind file, directory and pipe handles.
#pragma once

#include <string>

#include "platform/kernel/handles.h"

namespace tavelo::platform {

class FileObject : public KernelObject {
 public:
  enum class Type { kFile, kDirectory, kPipe };
  FileObject(int fd, Type type, DWORD access) : KernelObject(ObjectKind::kFile), fd_(fd), type_(type), access_(access) {}
  ~FileObject() override;

  int fd() const { return fd_; }
  Type type() const { return type_; }
  bool CanRead() const { return access_ & GENERIC_READ; }
  bool CanWrite() const { return access_ & GENERIC_WRITE; }
  void DeleteOnClose(std::string path) { delete_path_ = std::move(path); }

 private:
  int fd_;
  Type type_;
  DWORD access_;
  std::string delete_path_;
};

// The file object of a handle, with ERROR_INVALID_HANDLE set when there is none.
std::shared_ptr<FileObject> LookupFile(HANDLE handle);

// The private temporary folder ("/tmp/tavelo-<uid>/" or below $TMPDIR), created on demand;
// empty when it cannot be made safe.
std::string PrivateTempFolder();

}  // namespace tavelo::platform
