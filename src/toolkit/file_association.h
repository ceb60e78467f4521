// The registry key record the registration uses (open a key under a named root, write its
// default string value, create a subkey) and the registration of the program as the handler of
// its document type: ".E" names the type "EFile", which has a description, the program's
// second icon and the open command. Nothing is shown here; the caller tells the user.
//
// Keys written under HKEY_CLASSES_ROOT, each as the default value:
//   ".E"                         "EFile"
//   "EFile"                      the description
//   "EFile\DefaultIcon"          P + ",1"
//   "EFile\shell\open\command"   "\"" + P + "\" \"%L\"": the program path quoted, so a path
//                                with blanks can never run a program planted along the way
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZRegKey {
 public:
  enum : int { kValueRoom = 320 };

  ZRegKey();
  ~ZRegKey();

  // Closes the open key, selects the root by its exact name ("HKEY_CLASSES_ROOT",
  // "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_CURRENT_CONFIG",
  // "HKEY_DYN_DATA"; any other name opens nothing) and opens the subkey, for writing with mode
  // 'w', else for reading. The subkey "\" opens the root itself.
  bool Open(const ZStr& subkey, char mode, const char* rootName);
  // The value buffer as a string value of that name (empty: the default value).
  bool WriteValue(const ZStr& valueName);
  // The text into the value buffer (its terminating zero stored with it), then WriteValue.
  bool SetString(const ZStr& text, const ZStr& valueName);
  // Creates (or opens) the subkey of the open key and closes it again at once.
  bool CreateSubkey(const ZStr& name);
  void Close();

  HKEY Key() const { return m_key; }
  int32_t LastError() const { return m_lastError; }

  // ---- Fields, in order ----
  HKEY m_key = nullptr;
  // The Windows code of the last failed call, 0 after a successful open.
  int32_t m_lastError = 0;
  ZStr m_value;
  uint32_t m_valueType = 0;
  int32_t m_valueSize = 0;

  ZRegKey(const ZRegKey&) = delete;
  ZRegKey& operator=(const ZRegKey&) = delete;

 private:
  // Fails (with ERROR_NO_UNICODE_TRANSLATION) for a text the ANSI code page cannot spell.
  bool Fail(LSTATUS status);
};

// Registers the extension (without its dot) for the program (empty: the running program) with
// the description. False when a key of the type could not be opened for writing or a value
// could not be written; what was written before stays.
bool RegisterFileAssociation(const ZStr& programPath, const ZStr& extension, const ZStr& description);
