// The common file dialogs.
#include "window/file_dialog.h"

#include <cstring>

#include "foundation/byte_buffer.h"
#include "foundation/charset.h"
#include "foundation/paths.h"
#include "window/window_chain.h"

namespace {

// Room of the name buffer: 272 characters and the terminator, more for a longer proposed name.
// A multiple selection lists many names, so it starts with room for them.
constexpr int32_t kNameRoom = 272;
constexpr int32_t kMultiNameRoom = 32768;

// A zero-terminated UTF-16 copy of a string.
std::vector<WCHAR> WideOf(const ZStr& s) {
  ZUnicode wide;
  wide.AssignStr(s);
  const WCHAR* text = wide.WideText();
  return std::vector<WCHAR>(text, text + wide.Units() + 1);
}

ZStr StrOfWide(const WCHAR* text, size_t units) {
  ZStr s;
  AssignWideTextN(text, static_cast<int32_t>(units), s, GetAnsiCharset());
  return s;
}

size_t WideLength(const WCHAR* p, size_t room) {
  size_t n = 0;
  while (n < room && p[n]) ++n;
  return n;
}

}  // namespace

void ConvertFilterSeparators(WCHAR* text) {
  if (!text) return;
  for (; *text; ++text)
    if (*text == static_cast<WCHAR>('|')) *text = 0;
}

ZFileDialogInfo::ZFileDialogInfo(ZWin0* owner) : m_owner(owner) {
  m_filter = ChooseUiText("All files(*.*)|*.*|", "すべてのファイル(*.*)|*.*|");
}

ZFileDialogInfo::~ZFileDialogInfo() = default;

void ZFileDialogInfo::SetFilter(const ZStr& filter, int32_t index) {
  filter.CopyTo(m_filter);
  m_filterIndex = index < 1 ? 1 : index;
}

bool ZFileDialogInfo::RunOpen(const ZStr& folder, const ZStr& name) {
  m_title = ChooseUiText("File Open", "ファイルを開く");
  folder.CopyTo(m_folder);
  name.CopyTo(m_fileName);
  return Run(false);
}

bool ZFileDialogInfo::RunSave(const ZStr& folder, const ZStr& name) {
  m_title = ChooseUiText("Save as", "名前を付けて保存");
  folder.CopyTo(m_folder);
  name.CopyTo(m_fileName);
  m_multiSelect = false;
  return Run(true);
}

bool ZFileDialogInfo::Run(bool save) {
  if (!m_owner) return false;
  const bool multi = m_multiSelect && !save;

  std::vector<WCHAR> name = WideOf(m_fileName);
  const size_t room = static_cast<size_t>(multi ? kMultiNameRoom : kNameRoom) + 1;
  if (name.size() < room) name.resize(room, 0);

  // The filter's last '|' and the terminator make the double NUL that ends the list; a filter
  // written without the last '|' gets its end all the same.
  std::vector<WCHAR> filter = WideOf(m_filter);
  ConvertFilterSeparators(filter.data());
  filter.push_back(0);
  std::vector<WCHAR> title = WideOf(m_title);
  std::vector<WCHAR> folder = WideOf(m_folder);

  OPENFILENAMEW ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_owner->m_hwnd;
  ofn.lpstrFilter = filter.data();
  ofn.nFilterIndex = static_cast<DWORD>(m_filterIndex);
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size() - 1);
  ofn.lpstrInitialDir = m_folder.IsEmpty() ? nullptr : folder.data();
  ofn.lpstrTitle = title.data();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
  if (multi) ofn.Flags |= OFN_ALLOWMULTISELECT;
  // Saving over an existing file is asked about, unless the caller asks itself.
  if (save && m_overwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;

  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!chosen) {
    (void)CommDlgExtendedError();
    return false;
  }

  // One file: its full path. Several: the folder, then every name, each ended by NUL.
  std::vector<ZStr> files;
  const size_t max = name.size();
  const size_t first = WideLength(name.data(), max);
  if (first == 0) return false;
  size_t pos = first + 1;
  if (multi && pos < max && name[pos] != 0) {
    ZStr base = StrOfWide(name.data(), first);
    EnsureTrailingBackslash(base);
    while (pos < max && name[pos] != 0) {
      const size_t n = WideLength(name.data() + pos, max - pos);
      ZStr path(base);
      ZStr leaf = StrOfWide(name.data() + pos, n);
      leaf.AppendTo(path);
      files.push_back(std::move(path));
      pos += n + 1;
    }
  } else {
    files.push_back(StrOfWide(name.data(), first));
  }
  files.front().CopyTo(m_fileName);
  m_files = std::move(files);
  m_filterIndex = static_cast<int32_t>(ofn.nFilterIndex);
  return !m_fileName.IsEmpty();
}
