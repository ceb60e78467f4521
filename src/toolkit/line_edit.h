// ZLEdit, the one-line entry field: the text editor in mode 11 with an optional input filter
// (integer, real number, upper or lower case) and an optional mask for passwords.
#pragma once

#include <cstdint>

#include "toolkit/text_editor.h"

class ZLEdit : public ZSEdit {
 public:
  enum : int { kFilterNone = 0, kFilterInteger = 2, kFilterReal = 4, kFilterUpper = 256, kFilterLower = 512 };

  ZLEdit();
  ~ZLEdit() override;

  // The table's edit-mode operation takes the filter here: mode 11, the filter (2, 4, 256 or
  // 512, else 0), face set 2 and font height 12.
  void SetEditMode(int filter) override;
  void FilterChar(ZEditInput* input, const ZStr* text, bool* reject) override;

  // A masked field shows and measures every character as '*'; nothing of its text goes to
  // the clipboard, the undo history or a key macro, it takes no composition, and its text's
  // bytes are overwritten when it is cleared or destroyed.
  void SetMasked(bool on);
  bool IsMasked() const { return m_maskChars; }
  int Filter() const { return m_filter; }

  int m_filter = kFilterNone;
};
