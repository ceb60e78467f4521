// The per-user registry store: every key with its values, kept in one file in the config folder
// (<config>/tavelo/registry). Each change is made under an exclusive lock on a companion lock
// file, on a fresh read of the file, and written back by atomic replacement, so concurrent
// writers (threads or processes) never lose each other's changes and a crash never leaves half a
// file. Key names are compared without regard to ASCII case, as the registry does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/registry.h"

namespace tavelo::platform::registry {

struct Value {
  std::string name;  // UTF-8; empty is the default value
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

struct Key {
  std::string path;  // full UTF-8 path, "HKEY_CURRENT_USER\\Software\\...", as first created
  std::vector<Value> values;
};

// Keys by their folded path (ASCII lower case).
struct Store {
  std::map<std::string, Key> keys;
  Value* Find(const std::string& folded_key, const std::string& name);
};

std::string Fold(const std::string& path);

// The store's file and its lock file.
std::string StorePath();

// Reads the store as it is on disk now (a missing file is an empty store).
LSTATUS LoadStore(Store* store);
// Applies `change` to a fresh read under the writers' lock and writes the result when `change`
// answers ERROR_SUCCESS and set *changed. `after` runs with the written store, still under the lock.
LSTATUS ModifyStore(const std::function<LSTATUS(Store&, bool* changed)>& change,
                    const std::function<void(const Store&)>& after = nullptr);

// Keeps the file or folder a write failed on, unless one is kept already (registry_files.h).
void NoteRegistryWriteFailure(const std::string& path);

// Serialisation, exposed for tests of damaged files.
std::string SerialiseStore(const Store& store);
bool ParseStore(const std::string& text, Store* store);

}  // namespace tavelo::platform::registry
