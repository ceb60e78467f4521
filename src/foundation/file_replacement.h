// Writing a file by replacement. The new content goes into a file made exclusively beside the
// file it replaces (beside the file a symbolic link leads to, so that the link stays a link) and
// takes the old file's place, mode and owner in one step once it is whole. Until then the old
// file is untouched: a failure anywhere leaves it byte for byte as it was.
#pragma once

#include "foundation/file.h"
#include "foundation/mixed_string.h"

class ZFileReplacement {
 public:
  ZFileReplacement() = default;
  // A replacement never finished is deleted.
  ~ZFileReplacement();
  ZFileReplacement(const ZFileReplacement&) = delete;
  ZFileReplacement& operator=(const ZFileReplacement&) = delete;

  // Opens the new file in `file` (read and write). A private file (the settings) is readable by
  // its owner only; any other gets the permissions of an ordinary document. A file that replaces
  // an old one takes the old one's mode. False when the target is something that cannot be
  // replaced (a folder, a link that cannot be resolved) or nothing can be created beside it.
  bool Begin(const ZStr& targetPath, ZFile& file, bool privateFile = true);
  // Closes `file`; when `written` and the close succeeded, the new file takes the target's
  // place, else it is deleted. True when the target now holds the new content.
  bool Finish(ZFile& file, bool written);
  // Finish that survives a crash: the new content is flushed to the disk before it takes the
  // target's place, and the folder after, so that at any moment the target holds the old
  // content or the new one, whole. `file` may also be closed, the new file written by its name
  // (a container its entries were appended to). A failure deletes the new file and leaves the
  // system's error code (GetLastError).
  bool FinishDurably(ZFile& file, bool written);

  ZStr target;  // the file replaced: the caller's path with its links resolved
  ZStr temp;    // the new file while it is written

 private:
  // The new file into the target's name (when `ok`), or deleted.
  bool TakePlace(bool ok, bool durable);

  bool replacing_ = false;  // a file was there when the replacement began
};
