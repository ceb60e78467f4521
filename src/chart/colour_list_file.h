// The colour-list file: the colours a chart uses, with its palette type and version, as text
// with CR LF line ends. Nothing reads it back.
//
//   TAVELO:COLORLIST
//   pal_type=<palette type, decimal>
//   pal_ver=<palette version, upper-case hexadecimal, no leading zeros>
//   <one line per used-colour row, in list order: the COLORREF as unsigned decimal>
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZListBox_Col;

// The file's lines, without line ends.
std::vector<std::string> ColourListLines(int32_t paletteType, int32_t paletteVersion,
                                         std::span<const COLORREF> colours);
// The colour of every row of the used-colour list, marked or not; empty for a null list.
std::vector<COLORREF> UsedColourValues(const ZListBox_Col* list);
// Creates or truncates the file (mode "c", share "r") and writes the lines with CR LF; false
// when it cannot be created or not every byte reached the disk.
bool WriteColourListFile(const ZStr& path, const std::vector<std::string>& lines);
// The chosen name with ".collist" appended unless it already ends so (in any letter case).
ZStr ColourListPath(const ZStr& chosen);
