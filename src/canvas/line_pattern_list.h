// ZListBox_LinePat, the line-pattern list: its pattern column shows each row's sample, chosen by
// the cell text's first three characters: "BS:" and a decoration number (a decorated line),
// "PT:" with an 8-digit hexadecimal mask, a separator and a 2-digit last bit (dashes), "ST:"
// and a text of '1' and '0' (the squares of the line-style list); anything else nothing.
#pragma once

#include "toolkit/list_box.h"

class ZListBox_LinePat : public ZListBox_LineStyle {
 public:
  void DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom, ZTextContext* context,
                const ZStr& text, int alignment) override;
};
