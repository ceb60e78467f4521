// Win32 kernel declarations of our platform layer: handles, files, code pages, time, threads and
// waits, shared memory, pipes, global memory, version and the special folders. Written from the
// public API documentation; names, values and signatures are the documented ones.
#pragma once

#include "platform/win32/types.h"

// ---------------------------------------------------------------------------------------------
// Error codes (GetLastError)

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_WRITE_FAULT 29L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_DISK_FULL 112L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_INVALID_LEVEL 124L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_NOT_LOCKED 158L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_BUSY 170L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_NO_DATA 232L
#define ERROR_PIPE_NOT_CONNECTED 233L
#define ERROR_MORE_DATA 234L
#define ERROR_DIRECTORY 267L
#define ERROR_NOT_OWNER 288L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_CANCELLED 1223L
#define ERROR_UNABLE_TO_MOVE_REPLACEMENT 1176L
#define ERROR_MAPPED_ALIGNMENT 1132L
#define ERROR_TIMEOUT 1460L
#define ERROR_CANT_RESOLVE_FILENAME 1921L
// The window manager's and GDI's codes.
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_CURSOR_HANDLE 1402L
#define ERROR_INVALID_HOOK_HANDLE 1404L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_INVALID_ICON_HANDLE 1414L
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#define ERROR_INVALID_HOOK_FILTER 1426L
#define ERROR_INVALID_GW_COMMAND 1443L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
// The spooler's codes.
#define RPC_S_SERVER_UNAVAILABLE 1722L
#define ERROR_INVALID_PRINTER_NAME 1801L
#define ERROR_SPL_NO_STARTDOC 3003L
#define ERROR_PRINTER_NOT_FOUND 3012L

extern "C" {

// Read it straight after the call that failed, before any other call that may set its own code. A
// successful call need not reset it to 0, so the return value decides whether there was an error
// at all.
DWORD WINAPI GetLastError(void);
// Set the code to NO_ERROR before a call whose failure value is also a legal result, such as
// SetFilePointer. A non-zero code afterwards then belongs to that call.
VOID WINAPI SetLastError(DWORD dwErrCode);

// ---------------------------------------------------------------------------------------------
// Handles, security attributes

typedef struct _SECURITY_ATTRIBUTES {
  // The caller fills in the structure's size in bytes.
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Closes the source handle even when the duplication itself fails, so the caller must not use or
// close it again afterwards.
#define DUPLICATE_CLOSE_SOURCE 0x00000001
// Makes DuplicateHandle ignore dwDesiredAccess and copy the access of the source handle.
#define DUPLICATE_SAME_ACCESS 0x00000002

// Search handles go to FindClose instead, and modules from LoadLibraryA go to FreeLibrary.
BOOL WINAPI CloseHandle(HANDLE hObject);
BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle,
                            HANDLE hTargetProcessHandle, LPHANDLE lpTargetHandle,
                            DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);
HANDLE WINAPI GetCurrentProcess(void);
// Gives a pseudo handle that means whichever thread uses it. To let another thread wait on this
// one, turn it into a real handle with DuplicateHandle first.
HANDLE WINAPI GetCurrentThread(void);
DWORD WINAPI GetCurrentProcessId(void);
DWORD WINAPI GetCurrentThreadId(void);

// ---------------------------------------------------------------------------------------------
// Files and directories

#define MAX_PATH 260

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

// The five dispositions are alternatives, not bits to combine. CREATE_NEW fails if the file
// exists, CREATE_ALWAYS empties an existing file, and TRUNCATE_EXISTING needs GENERIC_WRITE and an
// existing file.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
// Has every bit set, so compare with it before testing single attributes: for a missing path, the
// result masked with FILE_ATTRIBUTE_DIRECTORY is 0x10 and would pass for a folder.
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))

// The FILE_FLAG values share one CreateFileW argument with the FILE_ATTRIBUTE values. They use the
// high bits, so both kinds can be combined with a bitwise or.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
// CreateFileW needs this flag to open a directory.
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000

#define MOVEFILE_REPLACE_EXISTING 0x00000001
// Lets a move to another volume be done as a copy followed by a delete. Without it such a move
// fails with ERROR_NOT_SAME_DEVICE.
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define REPLACEFILE_WRITE_THROUGH 0x00000001
#define REPLACEFILE_IGNORE_MERGE_ERRORS 0x00000002
#define REPLACEFILE_IGNORE_ACL_ERRORS 0x00000004

#define FILE_NAME_NORMALIZED 0x0
#define FILE_NAME_OPENED 0x8
#define VOLUME_NAME_DOS 0x0

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// Can also be the low half of a valid position: 0x1FFFFFFFF has the low half 0xFFFFFFFF. When the
// high half is requested, it means failure only if GetLastError is not NO_ERROR.
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(-1))
// Has the same ambiguity as INVALID_SET_FILE_POINTER for a file of 4 GB or more, so GetLastError
// must settle it.
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))

// Declared without its members, so code that sees just this declaration can pass a pointer,
// normally null, but cannot create an OVERLAPPED.
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  // The size is nFileSizeHigh * 2^32 + nFileSizeLow; high 1 and low 5 give 4294967301. Widen the
  // high half to 64 bits before shifting it, or it is lost.
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  // Holds the bare name without its folder, so the caller must put the searched folder in front
  // before opening the file.
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

// Failure gives INVALID_HANDLE_VALUE, not null as with CreateFileMappingA, CreateMutexW or
// CreateEventW. A null test misses the error.
HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// At the end of a disk file the call succeeds with 0 bytes read, so a read loop must test the
// count as well as the result. On a pipe whose write end is closed it fails with
// ERROR_BROKEN_PIPE.
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// With a null lpDistanceToMoveHigh the distance is a signed 32-bit number. Otherwise both parts
// form one signed 64-bit distance, so moving back by 1 needs -1 in the high part too, and the new
// high half is written back there.
DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                            DWORD dwMoveMethod);
DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
// Cuts or extends the file at the current file pointer, so SetFilePointer has to come first.
BOOL WINAPI SetEndOfFile(HANDLE hFile);
BOOL WINAPI FlushFileBuffers(HANDLE hFile);
BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);
BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
BOOL WINAPI ReplaceFileW(LPCWSTR lpReplacedFileName, LPCWSTR lpReplacementFileName, LPCWSTR lpBackupFileName,
                         DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved);
// Returns the length without the terminator on success, but the size needed including the
// terminator when the buffer is too small. A result of cchFilePath or more means the path was not
// stored.
DWORD WINAPI GetFinalPathNameByHandleW(HANDLE hFile, LPWSTR lpszFilePath, DWORD cchFilePath, DWORD dwFlags);
BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName);
DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
// Already fills in the first match, so handle that entry before calling FindNextFileW. The search
// also returns the "." and ".." entries of a folder, which a recursive walk must skip. Failure
// gives INVALID_HANDLE_VALUE.
HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
// Zero ends the loop. ERROR_NO_MORE_FILES then tells a finished search from a broken one.
BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
BOOL WINAPI FindClose(HANDLE hFindFile);
// Applies the present offset from UTC, not the one in force at the given time, so a winter time
// converted in summer can come out an hour off.
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);

// ---------------------------------------------------------------------------------------------
// Modules and the command line

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// A return value equal to nSize means the path was cut off to fit the buffer.
DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
LPSTR WINAPI GetCommandLineA(void);
LPWSTR WINAPI GetCommandLineW(void);

// Modules. No code is ever loaded: "User32.dll" is the layer itself (for the calls the program
// looks up by name), and any other name is a resource-only module: the embedded resources or a
// resource file of that name in the program folder (implemented by the user module, which
// holds the resources).
typedef INT_PTR(WINAPI* FARPROC)();
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// FARPROC is a generic type: cast the result to the function's real signature and calling
// convention before the call, and test it for null first.
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

// Ends the process at once with the code: no destructor, no exit handler and no buffered write
// of the program runs.
DECLSPEC_NORETURN VOID WINAPI ExitProcess(UINT uExitCode);

// What a handle is: a file on disk, a character device, a pipe, or unknown (with
// ERROR_INVALID_HANDLE for a handle that is not a file or pipe of ours).
#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003
DWORD WINAPI GetFileType(HANDLE hFile);

// ---------------------------------------------------------------------------------------------
// Code pages

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
// Makes malformed input fail with ERROR_NO_UNICODE_TRANSLATION instead of letting the conversion
// go on without reporting it.
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

UINT WINAPI GetACP(void);
// Call it first with cchWideChar 0 to get the needed size in characters, then again with the
// buffer. For "abc", a cbMultiByte of -1 gives 4 with the terminator, while 3 gives 3 and writes
// no terminator. Zero means failure, and a cbMultiByte of 0 is itself an error.
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                               int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar);
// Sizes on the output side are bytes: one accented letter such as U+00E9 takes 2 in UTF-8. For
// CP_UTF8 both lpDefaultChar and lpUsedDefaultChar must be null, or the call fails with
// ERROR_INVALID_PARAMETER.
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                               int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                               LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);

// ---------------------------------------------------------------------------------------------
// Time

typedef struct _TIME_ZONE_INFORMATION {
  // Minutes to add to local time to get UTC, so zones east of Greenwich are negative. At UTC+1 it
  // is -60; a DaylightBias of -60 makes the summer total -120.
  LONG Bias;
  WCHAR StandardName[32];
  // With wYear 0 this is a yearly rule, not a date: wDay then counts the occurrence of wDayOfWeek
  // in the month, and 5 means the last one. A wMonth of 0 means the zone has no change.
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
} TIME_ZONE_INFORMATION, *PTIME_ZONE_INFORMATION, *LPTIME_ZONE_INFORMATION;

#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2
#define TIME_ZONE_ID_INVALID (static_cast<DWORD>(0xFFFFFFFF))

VOID WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
VOID WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);
VOID WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation);
// Wraps to 0 after about 49.7 days. Unsigned subtraction still gives the right interval: from
// 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms. Comparing two tick values directly fails across the wrap.
DWORD WINAPI GetTickCount(void);
ULONGLONG WINAPI GetTickCount64(void);
// Counts mean nothing until divided by QueryPerformanceFrequency. Subtract two counts first, then
// scale the difference, which keeps the product small.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
VOID WINAPI Sleep(DWORD dwMilliseconds);

// ---------------------------------------------------------------------------------------------
// Threads, synchronisation objects and waits

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
// The wait did acquire the mutex, but its former owner ended without releasing it. The caller must
// still call ReleaseMutex, and the data it guards may be half changed.
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#define WAIT_TIMEOUT 258L
#define WAIT_FAILED (static_cast<DWORD>(0xFFFFFFFF))
// GetExitCodeThread and GetExitCodeProcess give this value while the target runs. One that really
// ends with 259 looks the same, so wait on the handle to learn that it has ended.
#define STILL_ACTIVE 259L

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000

// Returns null on failure. Closing the handle does not stop the thread, and whatever lpParameter
// points to must live until the thread has finished with it.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId);
BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
// A successful wait can change the object: it takes ownership of a mutex and resets an auto-reset
// event. Even a poll with a timeout of 0 does so.
DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// If the name exists, the call still succeeds with a handle to the existing mutex, ignores
// bInitialOwner and sets ERROR_ALREADY_EXISTS. Code that detects a second instance must read
// GetLastError at once.
HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                           LPCSTR lpName);
HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                           LPCWSTR lpName);
// Must be called by the owning thread, once for each successful wait or initial ownership; another
// thread gets ERROR_NOT_OWNER.
BOOL WINAPI ReleaseMutex(HANDLE hMutex);
// With bManualReset true the event stays set and lets all waiters through until ResetEvent. With
// false, one wait is released and the event resets itself.
HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                           BOOL bInitialState, LPCWSTR lpName);
BOOL WINAPI SetEvent(HANDLE hEvent);
BOOL WINAPI ResetEvent(HANDLE hEvent);

// ---------------------------------------------------------------------------------------------
// Processes

typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  // Ignored unless dwFlags contains STARTF_USESHOWWINDOW.
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
  // The caller owns both hProcess and hThread after a successful start and must close each.
  // Closing them does not end the process.
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

#define STARTF_USESHOWWINDOW 0x00000001

// The program is started with the arguments the command line spells by the documented rules
// (CommandLineToArgvW's); nothing runs a shell. The module must be named by an absolute path,
// in lpApplicationName or as the command line's first argument: no folder is searched.
BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                           LPSECURITY_ATTRIBUTES lpProcessAttributes,
                           LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                           DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                           LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);

// ---------------------------------------------------------------------------------------------
// Shared memory and pipes

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define SEC_COMMIT 0x08000000

#define FILE_MAP_COPY 0x00000001
#define FILE_MAP_WRITE 0x00000002
#define FILE_MAP_READ 0x00000004
#define FILE_MAP_ALL_ACCESS 0x000F001F

// Passing INVALID_HANDLE_VALUE as hFile makes memory with no file behind it, and then the size
// must not be 0. An existing name gives that object at its old size, with ERROR_ALREADY_EXISTS.
// Failure gives null.
HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes,
                                 DWORD flProtect, DWORD dwMaximumSizeHigh,
                                 DWORD dwMaximumSizeLow, LPCSTR lpName);
HANDLE WINAPI OpenFileMappingA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
// The offset must be a multiple of the allocation granularity, or the call fails with
// ERROR_MAPPED_ALIGNMENT. A length of 0 maps from the offset to the end. The access asked for must
// be compatible with the mapping's page protection.
LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess,
                            DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                            SIZE_T dwNumberOfBytesToMap);
// Takes the exact address MapViewOfFile returned, not a pointer moved forward within the view.
BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress);
// Close every copy of the write end that is no longer needed, including the parent's after
// starting a child. While one stays open, the reader waits for more data instead of seeing
// ERROR_BROKEN_PIPE.
BOOL WINAPI CreatePipe(PHANDLE hReadPipe, PHANDLE hWritePipe,
                       LPSECURITY_ATTRIBUTES lpPipeAttributes, DWORD nSize);
// Copies data without removing it from the pipe. Checking lpTotalBytesAvail first lets a caller
// avoid a ReadFile that would block.
BOOL WINAPI PeekNamedPipe(HANDLE hNamedPipe, LPVOID lpBuffer, DWORD nBufferSize,
                          LPDWORD lpBytesRead, LPDWORD lpTotalBytesAvail,
                          LPDWORD lpBytesLeftThisMessage);

// ---------------------------------------------------------------------------------------------
// Global memory blocks

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Each lock of a moveable block raises its lock count and needs its own GlobalUnlock. Use the
// returned pointer, not the handle, to reach the bytes.
LPVOID WINAPI GlobalLock(HGLOBAL hMem);
// Zero is also the normal result of the last unlock. It means failure only if GetLastError is not
// NO_ERROR.
BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
// Returns null on success and the unchanged handle on failure, the reverse of the usual test.
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
// May be larger than the size requested, so the exact data length has to be kept separately.
SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
// Local blocks come from the same heap: LocalFree frees what CommandLineToArgvW allocates.
typedef HANDLE HLOCAL;
HLOCAL WINAPI LocalFree(HLOCAL hMem);

// ---------------------------------------------------------------------------------------------
// Version

typedef struct _OSVERSIONINFOA {
  // Set this before calling GetVersionExA, as it tells which record was passed: 148 for this one,
  // 156 for OSVERSIONINFOEXA.
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;

// Begins with the same six fields as OSVERSIONINFOA, so its address can be cast to
// LPOSVERSIONINFOA for GetVersionExA. Their order must stay the same in both.
typedef struct _OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  // A single byte despite the w prefix. Together with wReserved it fills the last 2 of the 156
  // bytes.
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXA, *POSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);

// ---------------------------------------------------------------------------------------------
// Special folders

#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_APPDATA 0x001A
// Combined with a folder number by bitwise or; it is not a folder of its own.
#define CSIDL_FLAG_CREATE 0x8000

// Takes no buffer size, so pszPath must have room for MAX_PATH characters.
BOOL WINAPI SHGetSpecialFolderPathA(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate);
BOOL WINAPI SHGetSpecialFolderPathW(HWND hwnd, LPWSTR pszPath, int csidl, BOOL fCreate);

}  // extern "C"

// Adds up as 4 + 3 * 8 + 4 * 4 = 44 bytes before the names, then 260 * 2 = 520 and 14 * 2 = 28. It
// holds only with a 2-byte WCHAR and a FILETIME that needs no 8-byte alignment.
static_assert(sizeof(WIN32_FIND_DATAW) == 592, "WIN32_FIND_DATAW has its documented layout");
// Five DWORDs and 128 characters make 148; three WORDs and two BYTEs add 8 more.
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156,
              "version records have their documented sizes");
// Three LONGs (12), two names of 32 * 2 bytes (128) and two 16-byte SYSTEMTIMEs (32) make 172.
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172, "TIME_ZONE_INFORMATION layout");
