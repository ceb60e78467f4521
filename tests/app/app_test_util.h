// Helpers of the application tests: readable strings and the interface language.
#pragma once

#include <string>

#include "foundation/charset.h"
#include "foundation/mixed_string.h"
#include "readable_text.h"

namespace app_test {

using test_text::Readable;
using test_text::Str;

// The interface language for the life of the object; the code page's choice comes back after.
class UiLanguage {
 public:
  explicit UiLanguage(int language) {
    ResetUiLanguageCache();
    PresetUiLanguage(language);
  }
  ~UiLanguage() { ResetUiLanguageCache(); }
  UiLanguage(const UiLanguage&) = delete;
  UiLanguage& operator=(const UiLanguage&) = delete;
};

}  // namespace app_test
