/*
 * Carries a dialog from its layout text to a finished window. OnPreCreate gives a provisional
 * size, then OnCreate connects the layout to this window, lets the subclass build it and calls
 * FinishCreate for the heading, row and position. After that, each command refreshes the OK button
 * before the subclass sees it.
 */
#include "toolkit/dialog_box.h"

#include <algorithm>

#include "foundation/formatter.h"
#include "toolkit/description_text.h"
#include "window/application.h"
#include "window/widget.h"

namespace {

// The ids of the list that name a control of the layout, in their order.
ZStr KnownIds(const ZStr& list, const ZDialogLayout& layout) {
  ZStr out;
  const std::vector<ZCodedChar> chars = DescriptionChars(list);
  // Empty parts and unknown ids are dropped: "5,,9" with only control 9 in the layout gives "9".
  for (ZDescChars part : SplitDescription(ZDescChars(chars), ',')) {
    if (part.empty()) continue;
    const int32_t id = DescriptionNumber(part);
    if (!layout.FindControl(id)) continue;
    if (!out.IsEmpty()) out.PutText(",", 1);
    ZStr(MakeIntFormatter(id)).AppendTo(out);
  }
  return out;
}

}  // namespace

ZDialogBox::ZDialogBox() = default;
ZDialogBox::~ZDialogBox() { m_layout.Clear(); }

void ZDialogBox::GetInitialSize(int* width, int* height) {
  *width = 0;
  *height = 0;
}
void ZDialogBox::BuildLayout() {}
void ZDialogBox::OnControlCommand(int, int) {}

void ZDialogBox::OnPreCreate() {
  ZDlgBase::OnPreCreate();
  int width = 0, height = 0;
  GetInitialSize(&width, &height);
  SetBounds(true, 10, 10, 10 + width - 1, 10 + height - 1);
}

void ZDialogBox::OnCreate(bool*) {
  SetText(GetAppName());
  // These pointers must be in place before BuildLayout, because measuring and creating controls
  // need the window. Reset leaves them alone.
  m_layout.m_dialog = this;
  m_layout.m_ownerWindow = this;
  m_layout.m_tabOrderBuilder = &m_tabOrder;
  m_layout.Reset();
  BuildLayout();
  FinishCreate();
}

ZSize ZDialogBox::ComputeSize() {
  const ZRect& body = m_layout.m_body;
  // The body's left margin is repeated on the right. A body from 28 to 227 gives 56 + 200 + 6 =
  // 262, which is raised to 340.
  const int width = std::max<int>(2 * body.left + (body.right - body.left + 1) + 6, kMinimumWidth);
  const ZDlgRowLayout& r = m_row;
  const int height = body.bottom + 1 + GetSystemMetrics(SM_CYSIZE) + 2 * GetSystemMetrics(SM_CYDLGFRAME) +
                     r.bottomMargin + r.rowGap + r.buttonHeight + r.ruleGap + 20;
  // Never larger than a window the screen can hold.
  return ZSize{std::min(width, GetSystemMetrics(SM_CXMAXTRACK)), std::min(height, GetSystemMetrics(SM_CYMAXTRACK))};
}

void ZDialogBox::FitToLayout() {
  if (!m_hwnd) return;
  const ZSize size = ComputeSize();
  SetWindowPos(m_hwnd, nullptr, 0, 0, size.w, size.h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ZDialogBox::FinishCreate() {
  m_row.type = ZStr::CompareText("OKCANCEL", m_layout.m_type) == 0 ? 1 : 0;
  SetHeading(m_layout.m_title);
  m_rowFlags = static_cast<uint16_t>((m_rowFlags & ~kRowAlignMask) | kRowRight);
  // Ids of the list that name no control are left out.
  SetTabOrder(KnownIds(m_layout.m_tabOrder, m_layout));
  CreateButtonRow();
  CenterWindowOnOwner(m_parent, this, 0, 0);
  m_dialogFlags |= kFirstFocusPending;
}

// Does not call the base, which would move the focus to the first row button. Clearing the flag
// lets later activations leave the focus where it is.
void ZDialogBox::OnActivate(int) {
  if (!(m_dialogFlags & kFirstFocusPending)) return;
  m_dialogFlags &= static_cast<uint16_t>(~kFirstFocusPending);
  if (ZWidget* first = m_layout.m_firstFocusId ? m_layout.FindControl(m_layout.m_firstFocusId) : nullptr)
    first->Focus();
}

bool ZDialogBox::UpdateOkButton() {
  const bool invalid = m_layout.AnyInvalid();
  EnableOkButton(!invalid);
  return invalid;
}

void ZDialogBox::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  ZDlgBase::OnCommand(id, code, sender);
  UpdateOkButton();
  OnControlCommand(id, code);
}
