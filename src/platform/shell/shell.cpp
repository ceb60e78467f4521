// The shell calls: opening documents through xdg-open, the association change notice, file
// information, and the desktop folder object.
#include "platform/win32/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/file_util.h"
#include "platform/kernel/process.h"
#include "platform/kernel/utf.h"
#include "platform/registry/association.h"
#include "platform/shell/spawn.h"

namespace tavelo::platform::shell {
namespace {

// ShellExecute answers through a fake instance handle: values above 32 mean success, the SE_ERR
// codes lie below.
HINSTANCE Code(int code) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(code)); }

// For paths: text that cannot be converted comes back empty, which OpenDocument answers with
// SE_ERR_FNF.
std::string AnsiToUtf8(LPCSTR text) {
  if (!text || !*text) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(wide.data()), n);
  // The count included the terminating NUL, which must not become part of the path.
  wide.resize(static_cast<size_t>(n - 1));
  return PathFromWide(wide);
}

std::string CurrentFolder() {
  char buf[4096];
  // Empty when getcwd fails, for instance because the path does not fit the buffer.
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// Opens a document with the desktop's opener. The path is made absolute first, so that it is
// always one plain argument (never an option, never resolved by anyone else's folder).
HINSTANCE OpenDocument(const std::string& verb, const std::string& file, const std::string& parameters,
                       const std::string& directory) {
  std::string v = verb;
  for (char& c : v)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (!v.empty() && v != "open") return Code(SE_ERR_NOASSOC);  // verbs ignore case; none is "open"
  if (file.empty()) return Code(SE_ERR_FNF);
  // Only documents are opened; starting programs with a parameter line is not offered.
  if (!parameters.empty()) return Code(SE_ERR_ACCESSDENIED);
  std::string path = file;
  // With the file "a.txt", the directory "docs" and the current folder "/home/u", base becomes
  // "/home/u/docs" and the path "/home/u/docs/a.txt". file is known not to be empty, so path[0] is
  // a real character.
  if (path[0] != '/') {
    std::string base = directory.empty() ? CurrentFolder() : directory;
    if (base.empty() || base[0] != '/') base = CurrentFolder() + "/" + base;
    path = base + "/" + path;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // Tells a missing file from a missing folder. For "/x.txt" the folder part is empty and means
    // the root, so the answer is SE_ERR_FNF; "/no/x.txt" gives SE_ERR_PNF when "/no" does not
    // exist.
    std::string folder = path.substr(0, path.rfind('/'));
    struct stat fst;
    return Code(folder.empty() || stat(folder.c_str(), &fst) == 0 ? SE_ERR_FNF : SE_ERR_PNF);
  }
  // Looked up only after the document was found, so a missing file is reported as such even where
  // no opener is installed.
  std::string opener = FindOnPath("xdg-open");
  if (opener.empty()) return Code(SE_ERR_NOASSOC);
  if (!StartDetached({opener, path})) return Code(SE_ERR_OOM);
  // Any number above 32 would do. It says that the opener was started, not that it managed to show
  // the document.
  return Code(42);
}

// The desktop folder: nothing but reference counts; the namespace is not browsed here.
class DesktopFolder final : public IShellFolder {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    // Both interfaces answer with the same pointer, as COM requires for the identity of an object;
    // the added reference belongs to the caller.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellFolder)) {
      *out = static_cast<IShellFolder*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because the member is gone after delete.
    ULONG n = --count_;
    if (n == 0) delete this;
    return n;
  }
  // The methods that are not offered set their result pointer to null, if given one, before
  // failing, so a caller that ignores the HRESULT does not go on with an uninitialised pointer.
  HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, PIDLIST_RELATIVE* pidl, ULONG*) override {
    if (pidl) *pidl = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumObjects(HWND, DWORD, IEnumIDList** list) override {
    if (list) *list = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, PCUITEMID_CHILD*, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD*, REFIID, UINT*, void** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD, DWORD, STRRET*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, DWORD, PITEMID_CHILD* out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 private:
  // Starts at 1: the reference of whoever creates the object, which SHGetDesktopFolder passes on
  // without a further AddRef.
  std::atomic<ULONG> count_{1};
};

// The executable type as SHGFI_EXETYPE reports it, from the file's headers.
DWORD_PTR ExeType(const std::string& path) {
  // A file that cannot be opened gives 0, the same answer as one that is not an executable.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  // A short read counts as failure, so a truncated header is never judged by bytes that were not
  // read.
  auto read_at = [&](off_t at, void* buf, size_t n) { return pread(fd, buf, n, at) == static_cast<ssize_t>(n); };
  DWORD_PTR result = 0;
  uint8_t mz[64];
  if (read_at(0, mz, sizeof mz) && mz[0] == 'M' && mz[1] == 'Z') {
    result = 0x5A4D;  // "MZ": a plain DOS program unless a newer header follows
    // The little-endian offset of the newer header: the bytes 80 00 00 00 give 0x80. The top byte
    // is widened to unsigned first, because shifting it by 24 as an int could reach the sign bit.
    uint32_t offset = static_cast<uint32_t>(mz[60] | mz[61] << 8 | mz[62] << 16 | static_cast<uint32_t>(mz[63]) << 24);
    uint8_t sig[4];
    // The offset must lie past the 64-byte DOS header and below 16 MiB; otherwise the file stays a
    // plain "MZ" one.
    if (offset >= 64 && offset < (1u << 24) && read_at(offset, sig, 4)) {
      if (sig[0] == 'P' && sig[1] == 'E' && sig[2] == 0 && sig[3] == 0) {
        // Optional header after the 20-byte file header: subsystem at 68, its version at 48.
        uint8_t opt[72];
        // 24 is the 4-byte signature plus the file header. If the optional header cannot be read
        // in full, the result stays "MZ".
        if (read_at(offset + 24, opt, sizeof opt)) {
          uint16_t subsystem = static_cast<uint16_t>(opt[68] | opt[69] << 8);
          uint16_t major = static_cast<uint16_t>(opt[48] | opt[49] << 8),
                   minor = static_cast<uint16_t>(opt[50] | opt[51] << 8);
          // Subsystem 3 is a console program, reported with a zero high word. For another one of
          // version 4.0 the version is 0x0400 and the result 0x04004550, with "PE" in the low
          // word.
          DWORD version = subsystem == 3 ? 0 : static_cast<DWORD>(major << 8 | (minor & 0xFF));
          result = static_cast<DWORD_PTR>(0x4550 | version << 16);
        }
      } else if (sig[0] == 'N' && sig[1] == 'E') {
        uint8_t ne[64];
        // The expected Windows version is stored minor byte first at 0x3E. When the header is cut
        // short the type is still reported, with version 0.
        DWORD version = read_at(offset, ne, sizeof ne) ? static_cast<DWORD>(ne[0x3F] << 8 | ne[0x3E]) : 0;
        result = static_cast<DWORD_PTR>(0x454E | version << 16);
      }
    }
  }
  close(fd);
  return result;
}

// Trailing slashes go first, so "/a/b/" gives "b" rather than an empty name.
std::string DisplayName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

// The desktop databases are refreshed with their own tools when the user has them.
void RefreshDesktopDatabases() {
  std::string data = registry::DataHome();
  if (data.empty()) return;
  std::string mime = FindOnPath("update-mime-database");
  // A tool that is not installed is skipped, and whether a started one succeeds is not looked at.
  if (!mime.empty()) StartDetached({mime, data + "/mime"});
  std::string desktop = FindOnPath("update-desktop-database");
  if (!desktop.empty()) StartDetached({desktop, data + "/applications"});
}

}  // namespace tavelo::platform::shell

using namespace tavelo::platform;
using namespace tavelo::platform::shell;

const IID IID_IShellFolder = {0x000214E6, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT show) {
  (void)hwnd;
  (void)show;
  if (!file) return Code(SE_ERR_FNF);
  // The operation and parameters go on without conversion: OpenDocument only compares the one with
  // "open" and tests whether the other is empty. The file and directory are real paths and have to
  // be converted.
  return OpenDocument(operation ? operation : "", AnsiToUtf8(file), parameters ? parameters : "",
                      AnsiToUtf8(directory));
}

HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                               INT show) {
  (void)hwnd;
  (void)show;
  if (!file) return Code(SE_ERR_FNF);
  return OpenDocument(operation ? Utf16ToUtf8(reinterpret_cast<const char16_t*>(operation)) : "", PathFromWide(file),
                      parameters ? Utf16ToUtf8(reinterpret_cast<const char16_t*>(parameters)) : "",
                      directory ? PathFromWide(directory) : "");
}

LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs) {
  if (!pNumArgs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::u16string> args;
  if (lpCmdLine && *lpCmdLine) {
    args = SplitCommandLine(reinterpret_cast<const char16_t*>(lpCmdLine));
  } else {
    WCHAR module[4096];
    // Without a command line the only argument is the program's own path. A result that fills the
    // buffer may be cut, so it is replaced by an empty string.
    const DWORD n = GetModuleFileNameW(nullptr, module, 4096);
    args.emplace_back(reinterpret_cast<const char16_t*>(module), n < 4096 ? n : 0);
  }
  size_t chars = 0;
  for (const std::u16string& a : args) chars += a.size() + 1;
  // One entry more than there are arguments, for the closing null pointer.
  const size_t table = (args.size() + 1) * sizeof(LPWSTR);
  // Pointers and text share one block, so the caller frees everything with a single call. For "ab"
  // and "c" with 8-byte pointers that is 24 bytes of table and 5 characters of 2 bytes, 34 in all.
  // The table comes first, which keeps the pointers aligned.
  auto* block = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, table + chars * sizeof(WCHAR)));
  if (!block) return nullptr;
  auto** pointers = reinterpret_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<WCHAR*>(block + table);
  for (size_t i = 0; i < args.size(); ++i) {
    pointers[i] = text;
    std::memcpy(text, args[i].data(), args[i].size() * sizeof(WCHAR));
    text += args[i].size();
    *text++ = 0;
  }
  pointers[args.size()] = nullptr;
  *pNumArgs = static_cast<int>(args.size());
  return pointers;
}

void WINAPI SHChangeNotify(LONG event_id, UINT flags, LPCVOID item1, LPCVOID item2) {
  (void)flags;
  (void)item1;
  (void)item2;
  // Other events are ignored. An installer sends this one after writing its associations, which is
  // when the desktop's caches need to be rebuilt.
  if (event_id & SHCNE_ASSOCCHANGED) RefreshDesktopDatabases();
}

DWORD_PTR WINAPI SHGetFileInfoA(LPCSTR path, DWORD file_attributes, SHFILEINFOA* info, UINT info_size, UINT flags) {
  (void)file_attributes;
  if (!path) return 0;
  std::string p = AnsiToUtf8(path);
  // Answered before info is checked, since the type is the return value and the caller may pass no
  // structure.
  if (flags & SHGFI_EXETYPE) return ExeType(p);
  if (!info || info_size < sizeof(SHFILEINFOA)) return 0;
  // Fields that are not filled in here, such as the icon, read as zero.
  std::memset(info, 0, sizeof *info);
  struct stat st;
  // With SHGFI_USEFILEATTRIBUTES the path need not exist; the name is taken from its text alone.
  if (!(flags & SHGFI_USEFILEATTRIBUTES) && stat(p.c_str(), &st) != 0) return 0;
  if (flags & SHGFI_DISPLAYNAME) {
    std::string name = NarrowForAnsi(PathToWide(DisplayName(p)));
    // At most MAX_PATH - 1 bytes are copied into the cleared structure, so a cut name still ends
    // in a NUL.
    std::strncpy(info->szDisplayName, name.c_str(), MAX_PATH - 1);
  }
  return 1;
}

DWORD_PTR WINAPI SHGetFileInfoW(LPCWSTR path, DWORD file_attributes, SHFILEINFOW* info, UINT info_size, UINT flags) {
  (void)file_attributes;
  if (!path) return 0;
  std::string p = PathFromWide(path);
  if (flags & SHGFI_EXETYPE) return ExeType(p);
  if (!info || info_size < sizeof(SHFILEINFOW)) return 0;
  std::memset(info, 0, sizeof *info);
  struct stat st;
  if (!(flags & SHGFI_USEFILEATTRIBUTES) && stat(p.c_str(), &st) != 0) return 0;
  // The name is cut to leave room for the terminator within MAX_PATH.
  if (flags & SHGFI_DISPLAYNAME)
    CopyOutWide(PathToWide(DisplayName(p)).substr(0, MAX_PATH - 1), info->szDisplayName, MAX_PATH);
  return 1;
}

// Each call makes a new object, and the caller owns its one reference and ends it with Release.
HRESULT WINAPI SHGetDesktopFolder(IShellFolder** folder) {
  if (!folder) return E_INVALIDARG;
  *folder = new DesktopFolder();
  return S_OK;
}
