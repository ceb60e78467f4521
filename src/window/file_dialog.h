// The open and save dialogs with ZStr texts: the caller fills the record (initial folder,
// proposed name, filter written with '|' separators, filter index), runs a dialog and reads the
// chosen path and filter index back.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZWin0;

class ZFileDialogInfo {
 public:
  explicit ZFileDialogInfo(ZWin0* owner = nullptr);
  ~ZFileDialogInfo();

  // Filter pairs of description and pattern, each followed by '|'; an index below 1 is 1.
  void SetFilter(const ZStr& filter, int32_t index);
  // "File Open" with the folder and name; true when a file was chosen.
  bool RunOpen(const ZStr& folder, const ZStr& name);
  // "Save as"; single selection. The dialog asks before a chosen file is replaced unless the
  // caller turned m_overwritePrompt off (because it asks itself).
  bool RunSave(const ZStr& folder, const ZStr& name);
  bool Run(bool save);

  ZStr m_folder;
  ZStr m_fileName;  // the proposed name; after a run the chosen path (the first one)
  ZStr m_filter;
  ZStr m_title;
  int32_t m_filterIndex = 1;
  bool m_multiSelect = false;
  ZWin0* m_owner = nullptr;
  bool m_overwritePrompt = true;
  // Every chosen path of the last successful run, in the dialog's order.
  std::vector<ZStr> m_files;

  ZFileDialogInfo(const ZFileDialogInfo&) = delete;
  ZFileDialogInfo& operator=(const ZFileDialogInfo&) = delete;
};

// Every '|' of the zero-terminated text becomes a NUL.
void ConvertFilterSeparators(WCHAR* text);
