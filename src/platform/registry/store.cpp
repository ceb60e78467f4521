/*
 * Keeps the registry as one text file, read whole into a Store and written whole from it.
 * LoadStore reads and parses the file; ModifyStore does the same under a file lock, lets a
 * callback edit the result, and replaces the file through a temporary one. SerialiseStore and
 * ParseStore must agree on the format: a header, a bracketed section for each key, and one
 * "name=type:hex" entry for each value. The path of a failed write is kept per thread for the
 * caller to ask for afterwards.
 */
#include "platform/registry/store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/kernel/known_folders.h"
#include "platform/registry_files.h"

namespace tavelo::platform::registry {

namespace {

constexpr const char* kHeader = "tavelo-registry 1";

// Names may hold any byte but NUL; what would break a line or the syntax is percent-escaped.
std::string Escape(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    // "a=b" becomes "a%3Db". A ':' can stay as it is because ParseStore looks for the colon only
    // after the '='. Bytes from 0x80 up pass through, so UTF-8 names stay readable.
    if (c < 0x20 || c == 0x7F || c == '%' || c == '[' || c == ']' || c == '=') {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Takes both cases: escapes are written with upper-case digits, value data with lower-case ones.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(const std::string& s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out->push_back(s[i]);
      continue;
    }
    // Both digits must be there: a name ending in "%4" is refused, which makes the whole store
    // count as damaged.
    if (i + 2 >= s.size()) return false;
    int h = HexDigit(s[i + 1]), l = HexDigit(s[i + 2]);
    if (h < 0 || l < 0) return false;
    out->push_back(static_cast<char>(h * 16 + l));
    i += 2;
  }
  return true;
}

// Holds the first failure since the last clear; empty means there was none.
thread_local std::string t_writeFailure;

std::string Folder() {
  std::string config = ConfigFolder();
  return config.empty() ? std::string() : config + "/tavelo";
}

// *missing tells a store that does not exist yet, which LoadStore takes as empty, from one that
// exists but cannot be read, which it reports as an error.
bool ReadWhole(const std::string& path, std::string* text, bool* missing) {
  *missing = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A file in place of a folder on the way: there is no store there either.
    *missing = errno == ENOENT || errno == ENOTDIR;
    return false;
  }
  text->clear();
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace

void NoteRegistryWriteFailure(const std::string& path) {
  // An unknown path is kept as "?", since an empty string would read as no failure.
  if (t_writeFailure.empty()) t_writeFailure = path.empty() ? std::string("?") : path;
}

// Only ASCII letters change, so multi-byte UTF-8 sequences stay intact and the length stays the
// same.
std::string Fold(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The key must be folded already; the name is folded here. The pointer goes into the key's vector
// and is valid only until values are added or removed.
Value* Store::Find(const std::string& folded_key, const std::string& name) {
  auto it = keys.find(folded_key);
  if (it == keys.end()) return nullptr;
  // Value names are case-insensitive too.
  std::string folded = Fold(name);
  for (Value& v : it->second.values)
    if (Fold(v.name) == folded) return &v;
  return nullptr;
}

std::string StorePath() {
  std::string folder = Folder();
  return folder.empty() ? std::string() : folder + "/registry";
}

// A value "Size" of type 4 with the bytes 01 00 is written as "Size=4:0100". Keys come out in the
// order of their folded paths.
std::string SerialiseStore(const Store& store) {
  static const char* hex = "0123456789abcdef";
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [folded, key] : store.keys) {
    out += "[" + Escape(key.path) + "]\n";
    for (const Value& v : key.values) {
      out += Escape(v.name) + "=" + std::to_string(v.type) + ":";
      for (uint8_t b : v.data) {
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
      }
      out += "\n";
    }
  }
  return out;
}

bool ParseStore(const std::string& text, Store* store) {
  store->keys.clear();
  size_t pos = 0;
  bool header = false;
  Key* current = nullptr;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;  // every line ends: a cut file is damaged
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!header) {
      if (line != kHeader) return false;
      header = true;
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') return false;
      std::string path;
      if (!Unescape(line.substr(1, line.size() - 2), &path) || path.empty()) return false;
      // A repeated section continues the same key under its later spelling. The pointer kept in
      // current holds, because std::map does not move its elements on insertion.
      Key& k = store->keys[Fold(path)];
      k.path = path;
      current = &k;
      continue;
    }
    if (!current) return false;
    // The colon is searched from the '=' on, so a name with a colon, as in "a:b=1:00", splits
    // correctly.
    size_t eq = line.find('='), colon = line.find(':', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || colon == std::string::npos) return false;
    Value v;
    if (!Unescape(line.substr(0, eq), &v.name)) return false;
    std::string type = line.substr(eq + 1, colon - eq - 1);
    // Ten digits are enough for 4294967295 and cannot overflow stoull, so it does not throw;
    // larger ten-digit numbers fall to the range check below.
    if (type.empty() || type.size() > 10 || type.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long long t = std::stoull(type);
    if (t > 0xFFFFFFFFull) return false;
    v.type = static_cast<DWORD>(t);
    std::string data = line.substr(colon + 1);
    if (data.size() % 2) return false;
    for (size_t i = 0; i < data.size(); i += 2) {
      int h = HexDigit(data[i]), l = HexDigit(data[i + 1]);
      if (h < 0 || l < 0) return false;
      v.data.push_back(static_cast<uint8_t>(h * 16 + l));
    }
    current->values.push_back(std::move(v));
  }
  // An empty file counts as an empty store.
  return header || text.empty();
}

LSTATUS LoadStore(Store* store) {
  store->keys.clear();
  std::string path = StorePath();
  if (path.empty()) return ERROR_CANTOPEN;
  std::string text;
  bool missing = false;
  if (!ReadWhole(path, &text, &missing)) return missing ? ERROR_SUCCESS : ERROR_CANTREAD;
  // A store we cannot read is refused rather than overwritten, so nothing in it is lost.
  return ParseStore(text, store) ? ERROR_SUCCESS : ERROR_BADDB;
}

// Neither callback may call ModifyStore again: the inner call would open the lock file anew and
// wait forever for the lock held here.
LSTATUS ModifyStore(const std::function<LSTATUS(Store&, bool* changed)>& change,
                    const std::function<void(const Store&)>& after) {
  std::string folder = Folder();
  if (folder.empty() || !MakeFolders(folder, 0700)) {
    NoteRegistryWriteFailure(folder);
    return ERROR_CANTWRITE;
  }
  // The lock has its own file because the rename below replaces the store's file, and a lock on
  // that would stay with the old one. The lock file is left in place afterwards, so that all
  // writers meet on the same one.
  std::string lock_path = folder + "/registry.lock";
  int lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) {
    NoteRegistryWriteFailure(lock_path);
    return ERROR_CANTWRITE;
  }
  while (flock(lock_fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(lock_fd);
      return ERROR_CANTWRITE;
    }
  }
  Store store;
  LSTATUS status = LoadStore(&store);
  bool changed = false;
  // When loading fails, change does not run and the file stays as it is.
  if (status == ERROR_SUCCESS) status = change(store, &changed);
  if (status == ERROR_SUCCESS && changed) {
    static std::atomic<unsigned> counter{0};
    // The process id and the counter keep the names of concurrent writers apart, in other
    // processes and other threads; O_EXCL refuses a leftover of the same name.
    std::string tmp = folder + "/registry.new." + std::to_string(getpid()) + "." + std::to_string(counter++);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::string text = SerialiseStore(store);
    bool ok = fd >= 0;
    size_t done = 0;
    while (ok && done < text.size()) {
      ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        ok = false;
      else
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the store's name on
    // an incomplete file.
    if (ok && fsync(fd) != 0) ok = false;
    if (fd >= 0) close(fd);
    if (ok && rename(tmp.c_str(), StorePath().c_str()) != 0) ok = false;
    if (!ok) {
      unlink(tmp.c_str());
      NoteRegistryWriteFailure(StorePath());
      status = ERROR_CANTWRITE;
    } else {
      // Syncing the folder makes the rename itself durable. Its failure is not reported, since the
      // new store is already in place.
      int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        fsync(dir);
        close(dir);
      }
      if (after) after(store);
    }
  }
  flock(lock_fd, LOCK_UN);
  close(lock_fd);
  return status;
}

}  // namespace tavelo::platform::registry

namespace tavelo::platform {

void ClearRegistryWriteFailure() { registry::t_writeFailure.clear(); }
std::string RegistryWriteFailure() { return registry::t_writeFailure; }

}  // namespace tavelo::platform
