// The edit and view commands that are more than one call of the chart view: Clear All with its
// question, the Mesh, Mark, Center Mark and real-view switches, the magnifications with their
// setting, and the Stamp switch. For the switches the menu item's check is the switch's state.
#include "app/command_ids.h"
#include "app/main_window.h"
#include "canvas/canvas.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/settings.h"
#include "toolkit/message_box.h"

namespace {

// A "[Default]" value written only when it changed: WriteSetting rewrites the file at once.
void StoreDefault(const char* key, const ZStr& value) {
  ZStr stored;
  ReadSetting(ZStr("[Default]"), ZStr(key), stored, ZStr());
  if (!(stored == value)) WriteSetting(ZStr("[Default]"), ZStr(key), value);
}

void SetEditFlag(ZStitch& chart, uint16_t flag, bool on) {
  chart.m_editFlags = static_cast<uint16_t>(on ? (chart.m_editFlags | flag) : (chart.m_editFlags & ~flag));
}

}  // namespace

void ZMyWin::ClearAllCommand() {
  const int answer = ShowMessageBox(
      this, kMsgBoxYesNo, ChooseUiText("Are you sure to clear entier image?", "図案全体を消去してもよろしいですか?"),
      ChooseUiText("Confirmation of clearing entier image", "図案全体の消去の確認"));
  // Cells and lines go together, and one undo step brings both back.
  if (answer == kMsgBoxAnswerYes) m_chart.ClearToBackground(true);
}

void ZMyWin::ToggleMesh() {
  const bool on = !IsMenuChecked(kCmdMesh);
  SetMenuCheck(kCmdMesh, on);
  SetToolCheck(kMainToolbarId, kCmdMesh, on);
  m_chart.ShowGrid(on);
  m_chart.Redraw();
}

void ZMyWin::ToggleMarks() {
  const bool on = !IsMenuChecked(kCmdMark);
  SetMenuCheck(kCmdMark, on);
  SetToolCheck(kMainToolbarId, kCmdMark, on);
  m_chart.ShowMarks(on);
  m_chart.Redraw();
}

void ZMyWin::ToggleCentreMark() {
  const bool on = !IsMenuChecked(kCmdCenterMark);
  SetMenuCheck(kCmdCenterMark, on);
  SetEditFlag(m_chart, kEditCentreMark, on);
  StoreDefault("CenterMark", ZStr(on ? "1" : "0"));
  m_chart.Redraw();
}

void ZMyWin::ToggleRealView() {
  const bool on = (m_chart.m_chartViewFlags & kStitchBeadImage) == 0;
  if (on) {
    // 1. Mesh and Center Mark keep their checks; the picture shows neither.
    m_savedMesh = IsMenuChecked(kCmdMesh) ? 1 : 0;
    m_savedCentreMark = IsMenuChecked(kCmdCenterMark) ? 1 : 0;
    m_chart.m_chartViewFlags |= kStitchBeadImage;
    m_chart.ShowGrid(false);
    SetEditFlag(m_chart, kEditCentreMark, false);
  } else {
    // 2. Back as they were when the real view came on; the toolbar's Mesh keeps its state.
    m_chart.m_chartViewFlags &= static_cast<uint16_t>(~kStitchBeadImage);
    SetMenuCheck(kCmdMesh, m_savedMesh != 0);
    m_chart.ShowGrid(m_savedMesh != 0);
    SetMenuCheck(kCmdCenterMark, m_savedCentreMark != 0);
    SetEditFlag(m_chart, kEditCentreMark, m_savedCentreMark != 0);
  }
  SetMenuCheck(kCmdRealView, on);
  SetToolCheck(kMainToolbarId, kCmdRealView, on);
  // 3. Lines are drawn as threads exactly while the real view is on.
  m_chart.SetShadedLines(on);
  m_chart.Redraw();
}

void ZMyWin::ChooseMagnification(int id) {
  const int32_t magnification = CommandMagnification(id);
  if (!magnification) return;
  // 1.
  for (int item = kCmdZoom1; item <= kCmdZoom14; ++item) {
    SetMenuRadio(item, false);
    SetToolCheck(kMainToolbarId, item, false);
  }
  SetMenuRadio(id, true);
  SetToolCheck(kMainToolbarId, id, true);
  // 2, 3. The next start opens at this magnification.
  m_magnification = magnification;
  StoreDefault("NormalView_Mag", ZStr(MakeIntFormatter(magnification)));
  // 4.
  SetMagnification(magnification);
  m_chart.Redraw();
}

void ZMyWin::ApplyStamp() {
  m_stamp = GetToolCheck(kLinePaletteId, kCmdStamp) ? 1 : 0;
  ApplyStitchTypeList();
}
