// The rows of the used-colour list as the chart keeps them: the row text of five lines (row id,
// an empty colour line, the mark's markup, the colour's name, the count) and the row's fields.
#pragma once

#include <cstdint>

#include "chart/mark_table.h"
#include "foundation/mixed_string.h"
#include "toolkit/color_list.h"

// A new row: id, colour, mark and name, its text without the count line (the recount adds it).
void MakeColourListRow(ZLBItem_Col* row, int32_t id, COLORREF colour, const ZStitchMark& mark, const ZStr& name);
