// Files, directories, find, temporary folder, module path and command line.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel_test_util.h"
#include "platform/kernel/utf.h"
#include "platform/testing.h"
#include "platform/win32.h"

using kernel_test::ChildRole;
using kernel_test::RunChild;
using kernel_test::ScratchDir;
using kernel_test::W;

namespace {

using KernelFiles = ScratchDir;

// Passes no security attributes and no template file, so the tests vary just access, sharing,
// disposition and flags. The caller owns the returned handle and closes it; a refused open gives
// INVALID_HANDLE_VALUE, with the reason in GetLastError.
HANDLE Open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// Reads from the handle's current position in pieces of up to 64 bytes. End of file is a
// successful read of 0 bytes and ends the loop, and so does a failed read, so a caller that cares
// about the difference has to look at the last error. The handle stays open.
std::string ReadAll(HANDLE h) {
  std::string out;
  char buf[64];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof(buf), &n, nullptr) && n) out.append(buf, n);
  return out;
}

// Each row works on a file of its own, "f0" to "f9", so no row sees what an earlier one left.
// Three results are compared: whether the open worked, the last error, and the content found
// afterwards.
TEST_F(KernelFiles, CreationDispositions) {
  const struct {
    DWORD disposition;
    bool exists;
    bool opens;
    // Expected last error after the call, also for opens that succeed: CREATE_ALWAYS and
    // OPEN_ALWAYS report ERROR_ALREADY_EXISTS with a valid handle when the file was there before.
    DWORD error;
    // "<missing>" is what ReadText gives for a file that is not there, which keeps it apart from
    // an existing empty file.
    const char* content;  // afterwards
  } cases[] = {
      {CREATE_NEW, false, true, 0, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, 0, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
      {OPEN_EXISTING, true, true, 0, "old"},
      {OPEN_ALWAYS, false, true, 0, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
      {TRUNCATE_EXISTING, true, true, 0, ""},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(i);
    // The trace above has already taken the index when it is incremented here, so row 3 is traced
    // as 3 and uses "f3".
    std::string name = "f" + std::to_string(i++);
    if (c.exists) WriteText(name, "old");
    // A value no row expects. The rows that expect 0 therefore prove that a successful open clears
    // the last error instead of leaving the old one.
    SetLastError(12345);
    HANDLE h = Open(WPath(name), GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    // Has to be read before CloseHandle and ReadText run, since either could change the last
    // error.
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    EXPECT_EQ(ReadText(name), c.content);
  }
  // A missing folder on the way is "path not found".
  EXPECT_EQ(Open(WPath("no/such.txt"), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  // The folder "no" does not exist, which is told apart from a missing last component: that one
  // gives ERROR_FILE_NOT_FOUND, as in the OPEN_EXISTING row.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Opens one file twice and checks that sharing is judged in both directions: the first handle's
// share mode must permit the second's access, and the second's share mode must permit the access
// the first already has. In the lock-file row the first permits reading, which is all the second
// wants, and the second permits the reading and writing the first holds, so both stay open.
TEST_F(KernelFiles, SharingIsEmulated) {
  const DWORD R = GENERIC_READ, RW = GENERIC_READ | GENERIC_WRITE;
  const struct {
    DWORD access1, share1, access2, share2;
    // Whether the second open succeeds; the first must succeed in every row.
    bool second_opens;
  } cases[] = {
      {R, FILE_SHARE_READ, R, FILE_SHARE_READ, true},
      {RW, FILE_SHARE_READ, R, FILE_SHARE_READ | FILE_SHARE_WRITE, true},  // the lock-file case
      {RW, FILE_SHARE_READ, RW, FILE_SHARE_READ, false},
      {R, FILE_SHARE_READ, RW, FILE_SHARE_READ, false},  // the first denies writers
      {R, 0, R, FILE_SHARE_READ, false},
      {R, FILE_SHARE_READ | FILE_SHARE_WRITE, R, 0, false},  // the second denies the reader
      {RW, FILE_SHARE_READ | FILE_SHARE_WRITE, R, FILE_SHARE_READ, false},  // a writer is open
      {0, 0, RW, 0, true},  // an open without access excludes nobody
  };
  WriteText("s", "data");
  for (const auto& c : cases) {
    HANDLE a = Open(WPath("s"), c.access1, c.share1, OPEN_EXISTING);
    // Holds only if the row before released both its handles, as a leftover open would exclude
    // this one in several rows. A failure here ends the test, because the second open would prove
    // nothing.
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    HANDLE b = Open(WPath("s"), c.access2, c.share2, OPEN_EXISTING);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.second_opens) << c.access1 << " " << c.share1 << " / " << c.access2 << " " << c.share2;
    if (b == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    } else {
      CloseHandle(b);
    }
    CloseHandle(a);
  }
  // A refused CREATE_ALWAYS leaves the file as it was; deleting an open file that does not share
  // deletion fails; after closing, everything is allowed again.
  HANDLE a = Open(WPath("s"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // The sharing check has to come before the truncation. If CREATE_ALWAYS emptied the file first
  // and was refused afterwards, the content check on the next line would find nothing.
  EXPECT_EQ(Open(WPath("s"), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadText("s"), "data");
  // Deletion needs FILE_SHARE_DELETE from the opens that exist, and the handle above shares
  // reading only.
  EXPECT_FALSE(DeleteFileW(WPath("s").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(a);
  // Share mode 0 tolerates no other open with access, so success here shows that closing the first
  // handle also removed its sharing record.
  HANDLE b = Open(WPath("s"), GENERIC_WRITE, 0, OPEN_EXISTING);
  EXPECT_NE(b, INVALID_HANDLE_VALUE);
  CloseHandle(b);
  EXPECT_TRUE(DeleteFileW(WPath("s").c_str()));
}

// The instance lock files: an open for writing that shares only reading keeps other processes
// from writing, lets them read, and is gone with a crashed holder.
TEST_F(KernelFiles, SharingReachesOtherProcesses) {
  // The child learns the path from this variable; the role passed to RunChild selects what it
  // checks.
  std::vector<std::string> env = {"TAVELO_TEST_FILE=" + Path("lock.001")};
  HANDLE lock = Open(WPath("lock.001"), GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  // The lock handle must stay open while the child runs, because the child expects to be refused.
  EXPECT_EQ(RunChild("KernelFilesChild.Run", "locked", env), kernel_test::kChildPassed);
  // Released before the second child starts, as that one takes the same lock itself and ends while
  // holding it.
  CloseHandle(lock);
  EXPECT_EQ(RunChild("KernelFilesChild.Run", "crash", env), kernel_test::kChildPassed);
  lock = Open(WPath("lock.001"), GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
  EXPECT_NE(lock, INVALID_HANDLE_VALUE);
  // OPEN_ALWAYS reports that the file was already there. So the crashed child's file remains, and
  // what vanished is its hold on it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(lock);
}

// Body of the second process for SharingReachesOtherProcesses. In an ordinary run the role is
// neither of the two and the test skips itself.
TEST(KernelFilesChild, Run) {
  std::string role = ChildRole();
  if (role != "locked" && role != "crash") GTEST_SKIP() << "second process";
  // Read after the role check, since without a parent that sets the variable getenv returns null.
  std::u16string path = W(std::getenv("TAVELO_TEST_FILE"));
  // Both roles make the same open with the same arguments. The result depends on whether the
  // parent holds the file at that moment.
  HANDLE h = Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
  if (role == "locked") {
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // The reader has to share writing as well, because the lock holder has write access. With
    // FILE_SHARE_READ alone it would be refused, like the "a writer is open" row of
    // SharingIsEmulated.
    HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  } else {
    EXPECT_NE(h, INVALID_HANDLE_VALUE);  // held when the process ends without closing
  }
  kernel_test::FinishChild();
}

// One handle is carried through the first half, and each step starts from the position the step
// before left, so the order matters: 5 after the write, 10 after the seek, 11 after the "!", then
// back to 5 and forward to 11, and finally 3, where the file is cut.
TEST_F(KernelFiles, ReadWriteSeekAndEndOfFile) {
  HANDLE h = Open(WPath("rw"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "hello", 5, &n, nullptr));
  EXPECT_EQ(n, 5u);
  // Reading at the end succeeds with 0 bytes, also after seeking past the end.
  char buf[16];
  EXPECT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
  EXPECT_EQ(n, 0u);
  // Moving past the end is allowed and does not by itself enlarge the file; the read that follows
  // still finds 0 bytes.
  EXPECT_EQ(SetFilePointer(h, 10, nullptr, FILE_BEGIN), 10u);
  EXPECT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
  EXPECT_EQ(n, 0u);
  // Writing there fills the gap with zeros.
  EXPECT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
  DWORD high = 99;
  // One byte written at position 10 makes 11 bytes. The high part starts as 99, so the 0 below
  // shows that the call stored it.
  EXPECT_EQ(GetFileSize(h, &high), 11u);
  EXPECT_EQ(high, 0u);
  // Counted from the end: 11 - 6 = 5, the first byte of the gap. Reading 6 bytes from there gives
  // the five zeros and the "!", and leaves the position at 11.
  EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_END), 5u);
  EXPECT_TRUE(ReadFile(h, buf, 6, &n, nullptr));
  // The length is given explicitly because the literal begins with zero bytes; built from the
  // pointer alone, the expected string would be empty.
  EXPECT_EQ(std::string(buf, n), std::string("\0\0\0\0\0!", 6));
  // 11 - 8 = 3. SetEndOfFile cuts at the current position, so the file shrinks from 11 to 3 bytes
  // and keeps "hel".
  EXPECT_EQ(SetFilePointer(h, -8, nullptr, FILE_CURRENT), 3u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);
  // 3 - 4 would be position -1. The move is refused with an error of its own, not clamped to the
  // start.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // 64-bit positions through the high part.
  LONG hi = 1;
  // High part 1 and low part 2 together mean position 4294967298. Nothing is written there, so the
  // file keeps its 3 bytes, as the ReadText further down confirms.
  EXPECT_EQ(SetFilePointer(h, 2, &hi, FILE_BEGIN), 2u);
  EXPECT_EQ(hi, 1);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(ReadText("rw"), "hel");

  // Access is enforced per handle.
  HANDLE r = Open(WPath("rw"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(r));
  // The full content also shows that the refused write and the refused SetEndOfFile neither moved
  // the position nor cut the file.
  EXPECT_EQ(ReadAll(r), "hel");
  CloseHandle(r);
  HANDLE w = Open(WPath("rw"), GENERIC_WRITE, 0, OPEN_EXISTING);
  EXPECT_FALSE(ReadFile(w, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(w);

  // A file opened to be deleted on close goes with its last handle.
  HANDLE t = Open(WPath("scratch"), GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(t, INVALID_HANDLE_VALUE);
  // While the handle is open the file can still be found, as an empty one; the deletion happens at
  // the close.
  EXPECT_EQ(ReadText("scratch"), "");
  CloseHandle(t);
  EXPECT_EQ(ReadText("scratch"), "<missing>");
}

// The later steps build on the earlier ones: the folder "d" gets a read-only file, which then
// serves the attribute checks, the refused deletion, and the refusal to remove a folder that is
// not empty.
TEST_F(KernelFiles, HandlesAndDirectories) {
  // Unknown and closed handles fail.
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x3ffffff0))));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE h = Open(WPath("x"), GENERIC_WRITE, 0, CREATE_NEW);
  EXPECT_TRUE(CloseHandle(h));
  // No handle is opened between the closes and the write below, so the old value cannot have been
  // given out again and must be refused both times.
  EXPECT_FALSE(CloseHandle(h));
  DWORD n;
  EXPECT_FALSE(WriteFile(h, "a", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Handles cross to other processes in 32-bit fields, as in the launcher block of
  // kernel_ipc_test.cpp, and a larger value would be cut off there.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(h) >> 32, 0u);  // every handle value fits in 32 bits

  // A directory is no file; with backup semantics it opens but cannot be read.
  ASSERT_TRUE(CreateDirectoryW(WPath("d").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(WPath("d").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(WPath("no\\d").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder is refused with "access denied", not with "file
  // not found", although it exists and may be read.
  EXPECT_EQ(Open(WPath("d"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE d = Open(WPath("d"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(d, INVALID_HANDLE_VALUE);
  char buf[4];
  EXPECT_FALSE(ReadFile(d, buf, 4, &n, nullptr));
  CloseHandle(d);

  // Attributes, with both separators.
  WriteText("d/f.txt", "abc");
  // Mode 0444 takes away the write bits, which is what the attribute call reports as
  // FILE_ATTRIBUTE_READONLY.
  chmod(Path("d/f.txt").c_str(), 0444);
  EXPECT_EQ(GetFileAttributesW(WPath("d").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesW(W(dir_ + "\\d\\f.txt").c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
  // Two kinds of missing: here just the last component is absent; in the next check the folder
  // leading to it is, and that gives ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesW(WPath("d/missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(WPath("missing/x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // Deleting: read-only files and folders refuse, missing files report it.
  EXPECT_FALSE(DeleteFileW(WPath("d/f.txt").c_str()));
  // On Linux unlink goes by the permissions of the folder and not by those of the file, so this
  // refusal has to come from a separate look at the file's mode.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(WPath("d").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(WPath("gone").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(RemoveDirectoryW(WPath("d").c_str()));
  // The refused deletion above left f.txt in place, which is why the folder still counts as not
  // empty.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  ASSERT_TRUE(CreateDirectoryW(WPath("d\\e").c_str(), nullptr));
  EXPECT_TRUE(RemoveDirectoryW(WPath("d\\e").c_str()));
  // Created and removed with a backslash, looked up with a slash: both spellings name the same
  // folder.
  EXPECT_EQ(GetFileAttributesW(WPath("d/e").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The files are reused from step to step. "b" changes from "beta" to "alpha" by the copy and later
// to "fresh" by the replacing move, so each expectation depends on the steps before it.
TEST_F(KernelFiles, CopyAndMove) {
  WriteText("a", "alpha");
  WriteText("b", "beta");
  struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  // The second entry is the modification time: 1000000000 seconds after 1970, in September 2001. A
  // copy that simply got the current time could not match it.
  utimensat(AT_FDCWD, Path("a").c_str(), old_times, 0);
  // TRUE means "fail if the target exists". The target must then keep its content; with FALSE,
  // below, it is overwritten.
  EXPECT_FALSE(CopyFileW(WPath("a").c_str(), WPath("b").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadText("b"), "beta");
  EXPECT_TRUE(CopyFileW(WPath("a").c_str(), WPath("b").c_str(), FALSE));
  EXPECT_EQ(ReadText("b"), "alpha");
  EXPECT_TRUE(CopyFileW(WPath("a").c_str(), WPath("c").c_str(), TRUE));
  struct stat st;
  ASSERT_EQ(stat(Path("c").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);  // the last-write time travels with the copy
  EXPECT_FALSE(CopyFileW(WPath("none").c_str(), WPath("d").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // Plain MoveFileW does not replace, even though "b" holds the same bytes as "a" by now.
  EXPECT_FALSE(MoveFileW(WPath("a").c_str(), WPath("b").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileW(WPath("a").c_str(), WPath("moved").c_str()));
  EXPECT_EQ(ReadText("moved"), "alpha");
  EXPECT_EQ(ReadText("a"), "<missing>");

  // Replacing moves put a file in another's place in one step, unless it is open unshared.
  WriteText("new", "fresh");
  // Held without FILE_SHARE_DELETE, which is what makes the replacement fail. After the close the
  // same move succeeds, so the refusal must also have left "new" where it was.
  HANDLE open_target = Open(WPath("b"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_FALSE(MoveFileExW(WPath("new").c_str(), WPath("b").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(open_target);
  EXPECT_TRUE(MoveFileExW(WPath("new").c_str(), WPath("b").c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadText("b"), "fresh");
  EXPECT_EQ(ReadText("new"), "<missing>");
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
  // MOVEFILE_REPLACE_EXISTING covers files but not folders, and the error is "access denied", not
  // "already exists".
  EXPECT_FALSE(MoveFileExW(WPath("b").c_str(), WPath("folder").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(MoveFileExW(WPath("gone").c_str(), WPath("x").c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A replacement takes the replaced file's place and mode; through a link it replaces the file
// the link leads to, and the link stays.
TEST_F(KernelFiles, ReplaceFileKeepsTheLinkAndTheMode) {
  ASSERT_EQ(mkdir(Path("real").c_str(), 0755), 0);
  WriteText("real/settings", "old");
  // Set with chmod, so that the mode expected after the replacement does not depend on the umask.
  ASSERT_EQ(chmod(Path("real/settings").c_str(), 0640), 0);
  ASSERT_EQ(symlink(Path("real/settings").c_str(), Path("link").c_str()), 0);

  // Access 0 is enough to ask for the name and type. The open follows the link, which is why the
  // final path is that of real/settings.
  HANDLE h = Open(WPath("link"), 0, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  WCHAR final_path[MAX_PATH];
  // On success the returned length leaves out the terminator. The expected text is the plain path,
  // without the prefix Windows would put before it, and it matches only if no folder on the way to
  // the scratch folder is itself a link.
  DWORD n = GetFinalPathNameByHandleW(h, final_path, MAX_PATH, FILE_NAME_NORMALIZED);
  EXPECT_EQ(std::u16string(final_path, n), WPath("real/settings"));
  EXPECT_EQ(GetFinalPathNameByHandleW(h, final_path, 3, FILE_NAME_NORMALIZED), n + 1);  // the size needed
  EXPECT_EQ(GetFileType(h), static_cast<DWORD>(FILE_TYPE_DISK));
  CloseHandle(h);
  HANDLE device = Open(u"/dev/null", GENERIC_WRITE, FILE_SHARE_WRITE, OPEN_EXISTING);
  EXPECT_EQ(GetFileType(device), static_cast<DWORD>(FILE_TYPE_CHAR));
  CloseHandle(device);

  WriteText("real/new", "new");
  ASSERT_TRUE(ReplaceFileW(WPath("link").c_str(), WPath("real/new").c_str(), nullptr, 0, nullptr, nullptr));
  struct stat st;
  // lstat looks at the link itself, while the stat below follows it to the file that took the old
  // one's place.
  ASSERT_EQ(lstat(Path("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(Path("real/settings").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadText("real/settings"), "new");
  EXPECT_EQ(ReadText("real/new"), "<missing>");

  // Nothing to replace, a folder, a replaced file open without sharing deletion.
  WriteText("other", "x");
  EXPECT_FALSE(ReplaceFileW(WPath("none").c_str(), WPath("other").c_str(), nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(ReplaceFileW(WPath("real").c_str(), WPath("other").c_str(), nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Opened by its real path although the replacement goes through the link, so the sharing check
  // has to recognise the file and not just compare path strings.
  HANDLE held = Open(WPath("real/settings"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_FALSE(ReplaceFileW(WPath("link").c_str(), WPath("other").c_str(), nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(held);
  // A refused replacement changes neither of the two files.
  EXPECT_EQ(ReadText("real/settings"), "new");
  EXPECT_EQ(ReadText("other"), "x");
}

// Collects the names in the order the search delivers them, "." and ".." included. If given, error
// receives what ended the search: the failure of FindFirstFileW, or ERROR_NO_MORE_FILES after a
// complete run.
std::vector<std::string> FindAll(const std::u16string& pattern, DWORD* error = nullptr) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  // FindFirstFileW has already filled in the first match, so it is stored before FindNextFileW
  // overwrites the record.
  do names.push_back(tavelo::platform::Utf16ToUtf8(data.cFileName));
  while (FindNextFileW(h, &data));
  // Taken before FindClose, which could change the last error.
  if (error) *error = GetLastError();
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST_F(KernelFiles, FindWithWildcards) {
  // Written in no particular order, while the lists below are sorted; the search therefore has to
  // sort its results itself.
  for (const char* name : {"b.TXT", "a.txt", "abc.dat", "x", "ab"}) WriteText(name, "12345");
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  using V = std::vector<std::string>;
  // What the rows pin down: "*.*" also finds names without a dot, case does not count, and "?"
  // stands for exactly one character in "a?", which finds "ab" but not "abc.dat". In "*b*.d?t" the
  // stars take "a" and "c" and the "?" takes the "a" of "dat".
  const struct {
    const char* pattern;
    V names;
  } cases[] = {
      {"*", {".", "..", "a.txt", "ab", "abc.dat", "b.TXT", "sub", "x"}},
      {"*.*", {".", "..", "a.txt", "ab", "abc.dat", "b.TXT", "sub", "x"}},
      {"*.txt", {"a.txt", "b.TXT"}},
      {"?.TXT", {"a.txt", "b.TXT"}},
      {"a?", {"ab"}},
      {"a*", {"a.txt", "ab", "abc.dat"}},
      {"*b*.d?t", {"abc.dat"}},
      {"x", {"x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    DWORD error = 0;
    EXPECT_EQ(FindAll(W(dir_ + "\\" + c.pattern), &error), c.names);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_MORE_FILES));
  }
  DWORD error = 0;
  EXPECT_TRUE(FindAll(WPath("nothing*"), &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(FindAll(WPath("missing/*"), &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // The record: attributes, size and the last-write time as a FILETIME.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1262401445, 0}};  // 2010-01-02 03:04:05 UTC
  // UTIME_OMIT leaves the access time alone; just the modification time is set.
  utimensat(AT_FDCWD, Path("x").c_str(), times, 0);
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(WPath("x").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The record is the caller's own copy and stays readable after the search is closed.
  FindClose(h);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(data.nFileSizeLow, 5u);
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &st));
  // Weekdays count from Sunday as 0, so the final 6 is a Saturday.
  EXPECT_EQ(std::vector<int>({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wDayOfWeek}),
            std::vector<int>({2010, 1, 2, 3, 4, 5, 6}));
  h = FindFirstFileW(WPath("sub").c_str(), &data);
  FindClose(h);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_FALSE(FindNextFileW(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x3ffffff0)), &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A FILETIME counts steps of 100 ns since the start of 1601, UTC. Each case is turned into fields
// and back and must give the same count, which works because the cases are whole milliseconds, the
// finest unit SYSTEMTIME holds.
TEST(KernelTime, FileTimeConversions) {
  const struct {
    // One millisecond is 10000 ticks, so the third case adds 1234 ms to the start of 2000 and
    // expects second 1 and millisecond 234.
    unsigned long long ticks;
    std::vector<int> fields;  // year, month, day, hour, minute, second, ms, weekday
  } cases[] = {
      {0, {1601, 1, 1, 0, 0, 0, 0, 1}},
      {116444736000000000ULL, {1970, 1, 1, 0, 0, 0, 0, 4}},
      {125911584000000000ULL + 10000ULL * 1234, {2000, 1, 1, 0, 0, 1, 234, 6}},
      {130321536000000000ULL, {2013, 12, 22, 2, 40, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The cast keeps the low 32 bits and the shift gives the high ones: 116444736000000000 becomes
    // 0xD53E8000 and 0x019DB1DE.
    FILETIME ft = {static_cast<DWORD>(c.ticks), static_cast<DWORD>(c.ticks >> 32)};
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(std::vector<int>({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                                st.wMilliseconds, st.wDayOfWeek}),
              c.fields);
    FILETIME back;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    EXPECT_EQ(back.dwLowDateTime, ft.dwLowDateTime);
    EXPECT_EQ(back.dwHighDateTime, ft.dwHighDateTime);
  }
  // Sets the top bit, which makes the count negative as a signed 64-bit number; such a time must
  // be refused.
  FILETIME bad = {0, 0x80000000u};
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&bad, &st));
  // Local file time moves by the zone's offset at that instant.
  kernel_test::SavedEnv saved_tz("TZ");
  // In a TZ string the sign is reversed: "JST-9" lies nine hours east of UTC. tzset makes the C
  // library read the changed variable.
  setenv("TZ", "JST-9", 1);
  tzset();
  FILETIME utc = {0x256D4000u, 0x01BF53EBu}, local;  // 2000-01-01 00:00 UTC
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
  EXPECT_EQ(st.wHour, 9);
  TIME_ZONE_INFORMATION tz;
  EXPECT_EQ(GetTimeZoneInformation(&tz), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  // The bias is what has to be added to local time to get UTC, in minutes: 9 * 60 = 540, negative
  // to the east.
  EXPECT_EQ(tz.Bias, -540);
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  DWORD id = GetTimeZoneInformation(&tz);
  // Which of the two it is depends on the day the test runs, so both are accepted. DaylightBias
  // comes on top of Bias: -60 and -60 make two hours in summer.
  EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT);
  EXPECT_EQ(tz.Bias, -60);
  EXPECT_EQ(tz.DaylightBias, -60);
  // Local and system time agree with the zone.
  SYSTEMTIME l, s;
  setenv("TZ", "UTC0", 1);
  tzset();
  GetLocalTime(&l);
  GetSystemTime(&s);
  EXPECT_EQ(l.wYear, s.wYear);
  EXPECT_GE(l.wYear, 2024);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ASSERT_TRUE(FileTimeToSystemTime(&now, &st));
  EXPECT_EQ(st.wYear, s.wYear);
  LARGE_INTEGER f, a, b;
  EXPECT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_GT(f.QuadPart, 0);
  EXPECT_TRUE(QueryPerformanceCounter(&a));
  EXPECT_TRUE(QueryPerformanceCounter(&b));
  // Two readings may be equal, but the second must not be smaller.
  EXPECT_GE(b.QuadPart, a.QuadPart);
  setenv("TZ", "UTC0", 1);
  tzset();
}

// The path is TMPDIR, then "tavelo-" with the effective user id, and a closing slash. The test
// never makes this folder itself, so the lstat below also shows that asking for the path creates
// it.
TEST_F(KernelFiles, TemporaryFolderIsPrivate) {
  setenv("TMPDIR", dir_.c_str(), 1);
  WCHAR buf[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, buf);
  std::string expected = dir_ + "/tavelo-" + std::to_string(geteuid()) + "/";
  EXPECT_EQ(tavelo::platform::Utf16ToUtf8(std::u16string(buf, n)), expected);
  // As with the final path name, a fitting result is counted without the terminator and the size
  // needed is counted with it.
  EXPECT_EQ(GetTempPathW(3, buf), n + 1);  // too small: the size needed
  char narrow[MAX_PATH];
  EXPECT_EQ(GetTempPathA(MAX_PATH, narrow), n);
  struct stat st;
  ASSERT_EQ(lstat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A file created there is for this user only.
  HANDLE h = Open(W(expected + "t.tmp"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  ASSERT_EQ(stat((expected + "t.tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A folder of that name that is a planted link is never used.
  std::string other = Path("other");
  // A second base folder, because the genuine folder made above already occupies the name under
  // the first one.
  setenv("TMPDIR", other.c_str(), 1);
  ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("elsewhere").c_str(), 0755), 0);
  // The link sits at exactly the name that would normally be chosen, and leads to a folder the
  // same user owns.
  ASSERT_EQ(symlink(Path("elsewhere").c_str(), (other + "/tavelo-" + std::to_string(geteuid())).c_str()), 0);
  n = GetTempPathW(MAX_PATH, buf);
  ASSERT_GT(n, 0u);
  std::string chosen = tavelo::platform::Utf16ToUtf8(std::u16string(buf, n));
  // rfind with position 0 tests for a prefix. What follows "tavelo-" in the substitute name is
  // left open.
  EXPECT_EQ(chosen.rfind(other + "/tavelo-", 0), 0u);
  ASSERT_EQ(lstat(chosen.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The folder behind the link was made with 0755, so mode 0700 shows that a different one was
  // chosen.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  unsetenv("TMPDIR");
}

TEST(KernelModule, ModulePathAndCommandLine) {
  char exe[4096];
  // readlink writes no terminator, so the string below is built from the returned length.
  ssize_t len = readlink("/proc/self/exe", exe, sizeof(exe));
  ASSERT_GT(len, 0);
  std::string path(exe, static_cast<size_t>(len));
  WCHAR buf[4096];
  DWORD n = GetModuleFileNameW(nullptr, buf, 4096);
  EXPECT_EQ(tavelo::platform::Utf16ToUtf8(std::u16string(buf, n)), path);
  // The handle of the main module and a null handle must name the same file.
  EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buf, 4096), n);
  // Too small: truncated, terminated, the size returned and ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buf, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Of the 5 units, 4 hold the start of the path and the last holds the terminator, although the
  // call returns 5.
  EXPECT_EQ(buf[4], 0);
  char narrow[4096];
  EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, 4096), static_cast<DWORD>(path.size()));
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x1234)), buf, 10), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // The command line quotes arguments so that the Windows rules read them back.
  EXPECT_EQ(RunChild("KernelModule.CommandLineChild", "cmdline", {},
                     {"plain", "two words", "say \"hi\"", "trail\\", ""}), kernel_test::kChildPassed);
}

TEST(KernelModule, ProgramStartOfATest) {
  WCHAR buf[4096];
  const DWORD real = GetModuleFileNameW(nullptr, buf, 4096);
  // Kept as a copy, so the comparison after Reset does not depend on what the returned pointer
  // shows once the program start is replaced.
  const std::u16string realLine = GetCommandLineW();
  tavelo::platform::testing::SetProgramStart("/opt/elsewhere/tavelo", {"tavelo", "-Leng", "two words"});
  DWORD n = GetModuleFileNameW(nullptr, buf, 4096);
  EXPECT_EQ(tavelo::platform::Utf16ToUtf8(std::u16string(buf, n)), "/opt/elsewhere/tavelo");
  // The module name follows the replaced path, and matching it ignores case.
  EXPECT_EQ(GetModuleHandleW(u"TAVELO"), GetModuleHandleW(nullptr));
  EXPECT_EQ(std::u16string(GetCommandLineW()), u"tavelo -Leng \"two words\"");
  EXPECT_STREQ(GetCommandLineA(), "tavelo -Leng \"two words\"");
  // Ends the replacement, which later tests in this process would otherwise see; the two checks
  // below confirm that the real path and command line are back.
  tavelo::platform::testing::Reset();
  EXPECT_EQ(GetModuleFileNameW(nullptr, buf, 4096), real);
  EXPECT_EQ(std::u16string(GetCommandLineW()), realLine);
}

TEST(KernelModule, CommandLineChild) {
  if (ChildRole() != "cmdline") GTEST_SKIP() << "second process of ModulePathAndCommandLine";
  std::u16string line = GetCommandLineW();
  // Arguments with a space or a quote and the empty one are put in quotes, and inner quotes get a
  // backslash. The backslash ending "trail\" is not doubled, because no quote follows it.
  std::u16string tail = u" plain \"two words\" \"say \\\"hi\\\"\" trail\\ \"\"";
  // Just the end of the line is compared, as the program path and the arguments that select this
  // test come first. This check keeps the unsigned subtraction below from wrapping around.
  ASSERT_GE(line.size(), tail.size());
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
  EXPECT_EQ(std::string(GetCommandLineA()), tavelo::platform::Utf16ToUtf8(line));
  kernel_test::FinishChild();
}

}  // namespace
