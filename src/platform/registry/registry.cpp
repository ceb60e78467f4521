// The registry calls on the per-user store. A handle names a key by its path and remembers the
// access it was opened with; every call reads the store afresh, so a change made by another
// process is seen at once, and a key deleted elsewhere answers ERROR_KEY_DELETED.
#include <map>
#include <mutex>
#include <string>

#include "platform/kernel/utf.h"
#include "platform/registry/association.h"
#include "platform/registry/store.h"
#include "platform/win32/kernel.h"

namespace tavelo::platform::registry {
namespace {

// A handle keeps the path, not the key itself, so it outlives the key: calls through it check
// Exists again and answer ERROR_KEY_DELETED once the key is gone.
struct OpenKey {
  std::string path;  // full UTF-8 path
  REGSAM access = 0;
};

// Guards Table() and g_next. The mutex and the map are allocated once and never freed, so calls
// made while static objects are being destroyed still find them.
std::mutex& TableLock() {
  static auto* m = new std::mutex();
  return *m;
}
std::map<uintptr_t, OpenKey>& Table() {
  static auto* t = new std::map<uintptr_t, OpenKey>();
  return *t;
}
// Goes up by 4 with each handle and is not wound back by RegCloseKey, so the number of a closed
// handle does not come to mean a key opened later. Read and changed under TableLock().
uintptr_t g_next = 0x1000;

// Null means the handle is not a root and has to be looked up in Table(). Since HKEY_CLASSES_ROOT
// answers with the classes base, ".txt" under it and "Software\Classes\.txt" under
// HKEY_CURRENT_USER lead to the same stored key.
const char* RootName(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return kClassesBase;
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (key == HKEY_USERS) return "HKEY_USERS";
  if (key == HKEY_CURRENT_CONFIG) return "HKEY_CURRENT_CONFIG";
  if (key == HKEY_DYN_DATA) return "HKEY_DYN_DATA";
  return nullptr;
}

// Keys that always exist: the roots and the classes base under the current user.
bool Predefined(const std::string& folded) {
  // Compared with folded paths, so the entries must be in lower case. These keys count as existing
  // without an entry in the store, and RegDeleteKeyA refuses to remove them.
  static const char* fixed[] = {"hkey_current_user",
                                "hkey_local_machine",
                                "hkey_users",
                                "hkey_current_config",
                                "hkey_dyn_data",
                                "hkey_current_user\\software",
                                "hkey_current_user\\software\\classes"};
  for (const char* f : fixed)
    if (folded == f) return true;
  return false;
}

// Looks for the key's own entry: a parent is not inferred from its subkeys, which is why
// RegCreateKeyExA has to add every missing level.
bool Exists(const Store& store, const std::string& path) {
  std::string folded = Fold(path);
  return Predefined(folded) || store.keys.count(folded) != 0;
}

// ANSI text of the A calls as UTF-8 for the store.
bool FromAnsi(LPCSTR text, std::string* out) {
  out->clear();
  // Null and "" both become the empty name: the default value for the value calls, the key itself
  // for Resolve.
  if (!text || !*text) return true;
  // With length -1 the count includes the terminating NUL: "abc" gives 4, and the resize to n - 1
  // leaves 3 units.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return false;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(wide.data()), n);
  wide.resize(static_cast<size_t>(n - 1));
  *out = Utf16ToUtf8(wide);
  return true;
}

// The key a handle and a subkey name; false with the error for a bad handle or name.
LSTATUS Resolve(HKEY key, LPCSTR sub_key, std::string* path, REGSAM* access) {
  // Roots carry full access; other handles bring the access fixed when they were opened. It is
  // only handed back here, and the caller decides which bit it needs.
  if (const char* root = RootName(key)) {
    *path = root;
    *access = KEY_ALL_ACCESS;
  } else {
    // Path and access are copied out under the lock, since another thread may close the handle and
    // erase the entry right afterwards.
    std::lock_guard<std::mutex> lock(TableLock());
    auto it = Table().find(reinterpret_cast<uintptr_t>(key));
    if (it == Table().end()) return ERROR_INVALID_HANDLE;
    *path = it->second.path;
    *access = it->second.access;
  }
  std::string sub;
  if (!FromAnsi(sub_key, &sub)) return ERROR_INVALID_PARAMETER;
  // Empty components (a leading "\", doubled separators) name nothing: "\" is the key itself.
  size_t start = 0;
  // For "\A\\B" the parts are "", "A", "" and "B", and "\A\B" is appended. The last part sets
  // start to size + 1, which ends the loop; an empty name makes one pass and adds nothing.
  while (start <= sub.size()) {
    size_t end = sub.find('\\', start);
    if (end == std::string::npos) end = sub.size();
    std::string part = sub.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    // The limit is per component and counts UTF-8 bytes, not characters.
    if (part.size() > 255) return ERROR_INVALID_PARAMETER;
    *path += "\\" + part;
  }
  return ERROR_SUCCESS;
}

HKEY NewHandle(const std::string& path, REGSAM access) {
  std::lock_guard<std::mutex> lock(TableLock());
  uintptr_t value = g_next;
  g_next += 4;
  Table()[value] = OpenKey{path, access};
  return reinterpret_cast<HKEY>(value);
}

// True only strictly below the base. The test for the separator keeps out siblings that merely
// begin the same way, such as "...\ClassesOld".
bool UnderClasses(const std::string& path) {
  std::string folded = Fold(path), base = Fold(kClassesBase);
  return folded.size() > base.size() && folded.compare(0, base.size(), base) == 0 && folded[base.size()] == '\\';
}

// After a change under the classes, the user's association files follow; false when one of
// them could not be written (the change itself is kept, and the next one writes them again).
bool InstallUnderClasses(const std::string& path, const Store& store) {
  // A path outside the classes answers true at once, without touching the association files.
  return !UnderClasses(path) || InstallAssociations(store).unwritten.empty();
}

// The access bits that matter here, from a requested mask.
REGSAM Effective(REGSAM desired) {
  // Other specific bits are dropped here. GENERIC_READ alone starts as 0 and ends as KEY_READ, so
  // such a handle can query values but fails the KEY_SET_VALUE check.
  REGSAM a = desired & (KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS);
  if ((desired & 0xF0000) || (desired & 0x10000000)) a |= desired & 0xF0000;  // standard rights
  if (desired & 0x10000000) a |= KEY_ALL_ACCESS;                              // GENERIC_ALL
  if (desired & 0x80000000) a |= KEY_READ;                                    // GENERIC_READ
  if (desired & 0x40000000) a |= KEY_WRITE;                                   // GENERIC_WRITE
  return a;
}

}  // namespace
}  // namespace tavelo::platform::registry

using namespace tavelo::platform;
using namespace tavelo::platform::registry;

// The new handle's rights come from the requested mask alone. A null or empty subkey opens a
// second, independent handle on the same key.
LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  (void)options;
  std::string path;
  REGSAM parent_access = 0;
  if (LSTATUS s = Resolve(key, sub_key, &path, &parent_access)) return s;
  Store store;
  if (LSTATUS s = LoadStore(&store)) return s;
  if (!Exists(store, path)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(path, Effective(desired));
  return ERROR_SUCCESS;
}

// Opens the key or creates it, deciding which inside ModifyStore, so that two processes creating
// the same key cannot both report it as new.
LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options,
                               REGSAM desired, const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition) {
  (void)reserved;
  (void)class_name;
  (void)options;
  (void)security;
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!sub_key) return ERROR_INVALID_PARAMETER;
  std::string path;
  REGSAM parent_access = 0;
  if (LSTATUS s = Resolve(key, sub_key, &path, &parent_access)) return s;
  std::string parent_path;
  REGSAM unused = 0;
  // A null subkey yields the handle's own path, the point from which missing levels are added.
  Resolve(key, nullptr, &parent_path, &unused);
  bool created = false;
  LSTATUS s = ModifyStore([&](Store& store, bool* changed) -> LSTATUS {
    if (!Exists(store, parent_path)) return ERROR_KEY_DELETED;
    // Success without setting *changed leaves the file unwritten. It comes before the access
    // check, so opening an existing key needs no right to create subkeys.
    if (Exists(store, path)) return ERROR_SUCCESS;
    if (!(parent_access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    // Every missing key on the way is made, as Windows does.
    size_t pos = parent_path.size();
    // pos stands on a separator or at the end. From "HKEY_CURRENT_USER" (17 characters) to
    // "HKEY_CURRENT_USER\A\B", the prefixes are "HKEY_CURRENT_USER\A" and then the whole path.
    while (pos < path.size()) {
      size_t next = path.find('\\', pos + 1);
      if (next == std::string::npos) next = path.size();
      std::string prefix = path.substr(0, next);
      if (!Exists(store, prefix)) store.keys[Fold(prefix)].path = prefix;
      pos = next;
    }
    created = *changed = true;
    return ERROR_SUCCESS;
  });
  // On failure *result stays null and *disposition is left untouched.
  if (s) return s;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(path, Effective(desired));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  (void)reserved;
  std::string path;
  REGSAM access = 0;
  if (LSTATUS s = Resolve(key, nullptr, &path, &access)) return s;
  if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // Null data with size 0 is allowed and stores an empty value.
  if (!data && size) return ERROR_NOACCESS;
  std::string name;
  if (!FromAnsi(value_name, &name)) return ERROR_INVALID_PARAMETER;
  bool installed = true;
  LSTATUS s = ModifyStore(
      [&](Store& store, bool* changed) -> LSTATUS {
        if (!Exists(store, path)) return ERROR_KEY_DELETED;
        // This may add the entry of a predefined key that had none. Its path must then be filled
        // in, because ParseStore refuses a section with an empty path.
        Key& k = store.keys[Fold(path)];
        if (k.path.empty()) k.path = path;
        // An existing value is overwritten in place and keeps the spelling of its name from when
        // it was first set.
        Value* v = store.Find(Fold(path), name);
        if (!v) {
          k.values.push_back(Value{name, REG_NONE, {}});
          v = &k.values.back();
        }
        v->type = type;
        // The bytes are kept exactly as given; a string's terminator is stored only if size counts
        // it.
        v->data.assign(data, data + size);
        *changed = true;
        return ERROR_SUCCESS;
      },
      [&](const Store& store) { installed = InstallUnderClasses(path, store); });
  // ERROR_CANTWRITE here can also mean that the value is stored but an association file was not
  // written.
  return s == ERROR_SUCCESS && !installed ? ERROR_CANTWRITE : s;
}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD size) {
  (void)reserved;
  std::string path;
  REGSAM access = 0;
  if (LSTATUS s = Resolve(key, nullptr, &path, &access)) return s;
  if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (data && !size) return ERROR_INVALID_PARAMETER;
  std::string name;
  if (!FromAnsi(value_name, &name)) return ERROR_INVALID_PARAMETER;
  Store store;
  if (LSTATUS s = LoadStore(&store)) return s;
  if (!Exists(store, path)) return ERROR_KEY_DELETED;
  Value* v = store.Find(Fold(path), name);
  if (!v) return ERROR_FILE_NOT_FOUND;
  // Set before the buffer is checked, so the type is known even when the answer is
  // ERROR_MORE_DATA.
  if (type) *type = v->type;
  DWORD needed = static_cast<DWORD>(v->data.size());
  // Without size there is no data buffer either, as checked above: the call only asks for
  // existence and type.
  if (!size) return ERROR_SUCCESS;
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  // For a 10-byte value and a 4-byte buffer nothing is copied, *size becomes 10, and the caller
  // can retry with enough room.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::copy(v->data.begin(), v->data.end(), data);
  *size = needed;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR value_name) {
  std::string path;
  REGSAM access = 0;
  if (LSTATUS s = Resolve(key, nullptr, &path, &access)) return s;
  if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string name;
  if (!FromAnsi(value_name, &name)) return ERROR_INVALID_PARAMETER;
  bool installed = true;
  const LSTATUS s = ModifyStore(
      [&](Store& store, bool* changed) -> LSTATUS {
        if (!Exists(store, path)) return ERROR_KEY_DELETED;
        auto it = store.keys.find(Fold(path));
        // A predefined key may exist without an entry; it then has no values to delete.
        if (it == store.keys.end()) return ERROR_FILE_NOT_FOUND;
        std::string folded = Fold(name);
        auto& values = it->second.values;
        for (auto v = values.begin(); v != values.end(); ++v)
          if (Fold(v->name) == folded) {
            // Erasing invalidates the iterator, so the loop is left at once.
            values.erase(v);
            *changed = true;
            return ERROR_SUCCESS;
          }
        return ERROR_FILE_NOT_FOUND;
      },
      [&](const Store& store) { installed = InstallUnderClasses(path, store); });
  return s == ERROR_SUCCESS && !installed ? ERROR_CANTWRITE : s;
}

LSTATUS WINAPI RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  if (!sub_key) return ERROR_INVALID_PARAMETER;
  std::string path;
  REGSAM access = 0;
  if (LSTATUS s = Resolve(key, sub_key, &path, &access)) return s;
  bool installed = true;
  const LSTATUS s = ModifyStore(
      [&](Store& store, bool* changed) -> LSTATUS {
        std::string folded = Fold(path);
        if (Predefined(folded)) return ERROR_ACCESS_DENIED;
        auto it = store.keys.find(folded);
        if (it == store.keys.end()) return ERROR_FILE_NOT_FOUND;
        // A key with subkeys stays, as RegDeleteKey documents.
        std::string prefix = folded + "\\";
        // Subkeys are contiguous from this position in the sorted map. The entry after the key
        // itself would not do: "a-b" sorts between "a" and "a\c", because '-' comes before '\'.
        auto next = store.keys.lower_bound(prefix);
        if (next != store.keys.end() && next->first.compare(0, prefix.size(), prefix) == 0) return ERROR_ACCESS_DENIED;
        store.keys.erase(it);
        *changed = true;
        return ERROR_SUCCESS;
      },
      [&](const Store& store) { installed = InstallUnderClasses(path, store); });
  return s == ERROR_SUCCESS && !installed ? ERROR_CANTWRITE : s;
}

LSTATUS WINAPI RegCloseKey(HKEY key) {
  // Roots have no table entry, so closing one succeeds and changes nothing.
  if (RootName(key)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(TableLock());
  return Table().erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
