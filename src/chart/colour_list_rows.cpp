// Rows of the used-colour list.
#include "chart/colour_list_rows.h"

#include "foundation/formatter.h"

// For id 7 the text is "7", an empty line, the mark's markup and the name. No line break follows
// the name, so whatever adds the count must supply it.
void MakeColourListRow(ZLBItem_Col* row, int32_t id, COLORREF colour, const ZStitchMark& mark, const ZStr& name) {
  row->m_colour = colour;
  row->m_secondText = name;
  row->m_ownerValue = mark.code;
  row->m_ownerCode = mark.fontKind;
  row->m_count = id;  // the row id
  row->m_rowText.SetFormatted(MakeIntFormatter(id));
  row->m_rowText.PutText("\n\n", 1);
  AppendMarkMarkup(row->m_rowText, mark.code, mark.fontKind);
  row->m_rowText.AppendChar('\n', kCodeAnsi);
  name.AppendTo(row->m_rowText);
}
