/*
 * Writes registry values that tie a file extension to a program, then tells the shell. One ZRegKey
 * is reused for each step: Open closes the previous key, SetString fills the value buffer and
 * passes it to WriteValue, and CreateSubkey makes the keys that later steps open. Text passes
 * through ToAnsi before it reaches a registry call. The order matters, because Open does not
 * create keys: a subkey has to exist before its default value can be written.
 */
#include "toolkit/file_association.h"

#include <cstring>
#include <string>

#include "foundation/byte_buffer.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"

namespace {

struct RootName {
  const char* name;
  HKEY root;
};

const RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

HKEY RootByName(const char* name) {
  if (!name) return nullptr;
  for (const RootName& r : kRoots)
    if (std::strcmp(r.name, name) == 0) return r.root;
  return nullptr;
}

// The text in the ANSI code page the A calls take; false when a character has no spelling
// there (a path written with a stand-in character would name another file).
bool ToAnsi(const ZStr& text, std::string* out) {
  // An empty text succeeds with an empty result. WriteValue relies on this, since an empty value
  // name selects the key's default value.
  out->clear();
  ZUnicode wide;
  const int units = wide.AssignStr(text);
  if (units <= 0) return true;
  BOOL usedDefault = FALSE;
  // The first call only measures and the second one fills the buffer. WC_NO_BEST_FIT_CHARS stops
  // Windows from swapping in a similar-looking letter without setting usedDefault.
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.WideText(), units, nullptr, 0, nullptr,
                                    &usedDefault);
  if (n <= 0 || usedDefault) return false;
  out->resize(static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.WideText(), units, out->data(), n, nullptr, &usedDefault);
  // A zero inside the text is refused because the callers pass c_str(), which would end there and
  // name a shorter key or value.
  return !usedDefault && out->find('\0') == std::string::npos;
}

// The subkey of one backslash opens the root itself.
const ZStr& RootKey() {
  static const ZStr root("\\");
  return root;
}

ZStr Joined(const ZStr& a, const char* b) {
  ZStr out(a);
  ZStr tail(b);
  tail.AppendTo(out);
  return out;
}

}  // namespace

ZRegKey::ZRegKey() {
  m_value.Reserve(kValueRoom, false);
}

ZRegKey::~ZRegKey() { Close(); }

// Returns false so that a caller can store the code and leave in one statement. A later successful
// write does not reset the code; a successful Open does.
bool ZRegKey::Fail(LSTATUS status) {
  m_lastError = static_cast<int32_t>(status);
  return false;
}

void ZRegKey::Close() {
  if (m_key) RegCloseKey(m_key);
  m_key = nullptr;
}

bool ZRegKey::Open(const ZStr& subkey, char mode, const char* rootName) {
  // Closing first means that a failed Open leaves no key behind, so WriteValue and CreateSubkey
  // then return false instead of touching the earlier key.
  Close();
  HKEY root = RootByName(rootName);
  if (!root) return false;
  std::string name;
  if (!ToAnsi(subkey, &name)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExA(root, name.c_str(), 0, mode == 'w' ? KEY_WRITE : KEY_READ, &key);
  if (status != ERROR_SUCCESS) return Fail(status);
  m_key = key;
  m_lastError = 0;
  return true;
}

bool ZRegKey::WriteValue(const ZStr& valueName) {
  if (!m_key) return false;
  std::string name, data;
  if (!ToAnsi(valueName, &name) || !ToAnsi(m_value, &data)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
  m_valueType = REG_SZ;
  // The size of a REG_SZ value counts its terminating zero: "abcFile" has 7 bytes and is stored
  // with size 8.
  m_valueSize = static_cast<int32_t>(data.size() + 1);
  const LSTATUS status = RegSetValueExA(m_key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                        static_cast<DWORD>(m_valueSize));
  if (status != ERROR_SUCCESS) return Fail(status);
  return true;
}

bool ZRegKey::SetString(const ZStr& text, const ZStr& valueName) {
  text.CopyTo(m_value);
  return WriteValue(valueName);
}

bool ZRegKey::CreateSubkey(const ZStr& name) {
  if (!m_key) return false;
  std::string ansi;
  if (!ToAnsi(name, &ansi)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
  HKEY created = nullptr;
  // The open key needs write access, so Open must have used mode 'w'. Missing levels in between
  // are created too, so "shell\open\command" needs one call. KEY_READ is enough for the new
  // handle, which is closed right away.
  const LSTATUS status = RegCreateKeyExA(m_key, ansi.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &created, nullptr);
  if (status != ERROR_SUCCESS) return Fail(status);
  RegCloseKey(created);
  return true;
}

bool RegisterFileAssociation(const ZStr& programPath, const ZStr& extension, const ZStr& description) {
  // 1. The program and the type.
  ZStr program(programPath);
  if (program.IsEmpty()) program.SetFormatted(MakeModulePathFormatter(kPathAll));
  const ZStr dotted = [&] {
    ZStr d(".");
    extension.AppendTo(d);
    return d;
  }();
  const ZStr type = Joined(extension, "File");
  bool allWritten = true;
  ZRegKey key;
  // 2. ".E" under the root.
  if (!key.Open(RootKey(), 'w', "HKEY_CLASSES_ROOT")) return false;
  // The result is not checked here: if the key could not be made, the Open that follows fails and
  // ends the registration.
  key.CreateSubkey(dotted);
  key.Close();
  // 3. Its default value names the type.
  if (!key.Open(dotted, 'w', "HKEY_CLASSES_ROOT")) return false;
  allWritten &= key.SetString(type, ZStr());
  key.Close();
  // 4. The type under the root.
  if (!key.Open(RootKey(), 'w', "HKEY_CLASSES_ROOT")) return false;
  key.CreateSubkey(type);
  key.Close();
  // 5. The type's description and its two subkeys.
  if (!key.Open(type, 'w', "HKEY_CLASSES_ROOT")) return false;
  allWritten &= key.SetString(description, ZStr());
  key.CreateSubkey(ZStr("DefaultIcon"));
  key.CreateSubkey(ZStr("shell\\open\\command"));
  key.Close();
  // 6. The program's second icon, 7. the open command with the program quoted; a key that
  // cannot be opened is skipped.
  auto writeWhereItOpens = [&](const ZStr& subkey, const ZStr& value) {
    if (!key.Open(subkey, 'w', "HKEY_CLASSES_ROOT")) return;
    allWritten &= key.SetString(value, ZStr());
    key.Close();
  };
  // With extension "abc" and program "C:\My App\p.exe", this writes "C:\My App\p.exe,1" under
  // "abcFile\DefaultIcon". The command written below is "C:\My App\p.exe" in quotes, a blank, and
  // "%L" in quotes.
  writeWhereItOpens(Joined(type, "\\DefaultIcon"), Joined(program, ",1"));
  ZStr command("\"");
  program.AppendTo(command);
  ZStr("\" \"%L\"").AppendTo(command);
  writeWhereItOpens(Joined(type, "\\shell\\open\\command"), command);
  // 8. The shell picks the association up.
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
  return allWritten;
}
