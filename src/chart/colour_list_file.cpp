/*
 * Exports colours as a small text file. The work is split so that each step stands alone: one
 * function collects the colours from the list rows, one turns them into lines without touching the
 * disk, one writes lines, and one settles the file name.
 */
#include "chart/colour_list_file.h"

#include <cstdio>

#include "foundation/charset.h"
#include "foundation/file.h"
#include "foundation/paths.h"
#include "toolkit/color_list.h"

std::vector<std::string> ColourListLines(int32_t paletteType, int32_t paletteVersion,
                                         std::span<const COLORREF> colours) {
  std::vector<std::string> lines;
  lines.reserve(colours.size() + 3);
  lines.emplace_back("TAVELO:COLORLIST");
  lines.push_back("pal_type=" + std::to_string(paletteType));
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(paletteVersion));
  lines.push_back(std::string("pal_ver=") + hex);
  // The packed value is written as one number, red in the lowest byte: pure red is 255, pure blue
  // 16711680.
  for (COLORREF colour : colours) lines.push_back(std::to_string(static_cast<uint32_t>(colour)));
  return lines;
}

std::vector<COLORREF> UsedColourValues(const ZListBox_Col* list) {
  std::vector<COLORREF> colours;
  if (!list) return colours;
  int count = list->RowCount();
  colours.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  // Rows are numbered from 1, and a row without an item is skipped, so the result can be shorter
  // than the count.
  for (int row = 1; row <= count; ++row) {
    if (const ZLBItem_Col* item = list->GetRow(row)) colours.push_back(item->m_colour);
  }
  return colours;
}

bool WriteColourListFile(const ZStr& path, const std::vector<std::string>& lines) {
  ZFile file(kFileBufferedWrite);
  if (!file.Open(path, "c", "r")) return false;
  file.SetLineEnd(kLineEndCrLf);
  bool ok = true;
  ZStr line;
  for (const std::string& text : lines) {
    line.SetText(text.c_str());
    // A failed line is remembered but does not end the loop, so the file is still closed below.
    if (file.WriteLine(line) < 0) ok = false;
  }
  // Close reports output that never reached the disk (a full disk, say).
  if (!file.Close()) ok = false;
  return ok;
}

ZStr ColourListPath(const ZStr& chosen) {
  ZStr extension(MakePathPartsFormatter(&chosen, kPathExt));
  extension.MakeLower();
  ZStr path = chosen;
  if (ZStr::CompareText(".collist", extension) != 0) path.PutText(".collist", 1);
  return path;
}
