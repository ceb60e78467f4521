/*
 * Writes new content to a temporary file beside the target and swaps it in when it is complete.
 * Begin resolves the target and opens the temporary file, the caller writes it, and Finish or
 * FinishDurably passes the outcome to TakePlace, which swaps or deletes. A non-empty `temp` marks
 * a replacement still under way, and the destructor deletes that file.
 */
#include "foundation/file_replacement.h"

#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"

namespace {

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

ZFileReplacement::~ZFileReplacement() {
  if (!temp.IsEmpty()) DeleteFilePath(temp);
}

bool ZFileReplacement::Begin(const ZStr& targetPath, ZFile& file, bool privateFile) {
  file.Close();
  target.Clear();
  temp.Clear();
  replacing_ = false;
  if (targetPath.IsEmpty()) return false;
  ZUnicode wide;
  wide.AssignStr(targetPath);
  // The file as it is now, opened for its name only: a link is resolved to where it leads.
  HANDLE h = CreateFileW(wide.WideText(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    // A device or a pipe in the target's place has no file to be replaced.
    if (GetFileType(h) != FILE_TYPE_DISK) {
      CloseHandle(h);
      return false;
    }
    WCHAR small[MAX_PATH + 1];
    DWORD n = GetFinalPathNameByHandleW(h, small, MAX_PATH + 1, FILE_NAME_NORMALIZED);
    // The array was too small, and n is the size needed with the terminating null.
    if (n > MAX_PATH) {
      ZUnicode large;
      large.Reserve(static_cast<int32_t>(n) * 2, false);
      if (large.Capacity() >= static_cast<int32_t>(n) * 2) {
        auto* units = reinterpret_cast<WCHAR*>(large.Buffer());
        DWORD m = GetFinalPathNameByHandleW(h, units, n, FILE_NAME_NORMALIZED);
        if (m > 0 && m < n) WideToStr(target, units);
      }
    } else if (n > 0) {
      WideToStr(target, small);
    }
    CloseHandle(h);
    if (target.IsEmpty()) return false;
    replacing_ = true;
  } else if (IsMissing(GetLastError())) {
    targetPath.CopyTo(target);
  } else {
    return false;
  }
  // Process 0xA1B tries "name.newA1B_0", then "_1" and so on: the process number keeps programs
  // apart, the counter steps over leftovers. An error other than a taken name ends the attempts.
  for (int attempt = 0; attempt < 30; ++attempt) {
    target.CopyTo(temp);
    temp.PutText(".new", 1);
    temp.AppendFormatted(MakePrintfUIntFormatter("%X", GetCurrentProcessId()));
    temp.AppendChar('_', kCodeAnsi);
    temp.AppendFormatted(MakeIntFormatter(attempt));
    if (file.Open(temp, privateFile ? "x" : "n", "r")) return true;
    if (file.LastError() != ERROR_FILE_EXISTS && file.LastError() != ERROR_ALREADY_EXISTS) break;
  }
  temp.Clear();
  return false;
}

bool ZFileReplacement::Finish(ZFile& file, bool written) {
  if (temp.IsEmpty()) return false;
  // Close stands first so that it runs even when `written` is false; an open handle would hinder
  // the delete.
  return TakePlace(file.Close() && written, false);
}

bool ZFileReplacement::FinishDurably(ZFile& file, bool written) {
  if (temp.IsEmpty()) return false;
  bool ok = written;
  // Flushing needs write access, and "w" opens the existing file without emptying it.
  if (ok && !file.IsOpen()) ok = file.Open(temp, "w", "r");
  // The order matters: the buffer goes to the system first, then the system's data to the disk.
  if (ok) ok = file.FlushBuffer() && file.Flush();
  DWORD error = ok ? 0 : static_cast<DWORD>(file.LastError() ? file.LastError() : GetLastError());
  if (file.IsOpen() && !file.Close() && ok) {
    ok = false;
    error = static_cast<DWORD>(file.LastError());
  }
  if (!ok && error) SetLastError(error);
  return TakePlace(ok, true);
}

bool ZFileReplacement::TakePlace(bool ok, bool durable) {
  if (ok) {
    ZUnicode from, to;
    from.AssignStr(temp);
    to.AssignStr(target);
    ok = replacing_ && ReplaceFileW(to.WideText(), from.WideText(), nullptr,
                                    durable ? REPLACEFILE_WRITE_THROUGH : 0, nullptr, nullptr);
    // A file made meanwhile, or one gone meanwhile: a plain move into the name.
    if (!ok && (!replacing_ || IsMissing(GetLastError())))
      ok = MoveFileExW(from.WideText(), to.WideText(),
                       MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0)) != 0;
  }
  if (!ok) {
    // Saved because the delete can change the system's error code.
    const DWORD error = GetLastError();
    DeleteFilePath(temp);
    SetLastError(error);
  }
  temp.Clear();
  return ok;
}
