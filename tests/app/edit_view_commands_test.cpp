// The edit and view commands: the real view's round trip with Mesh and Center Mark, Mesh
// toggled during it, the magnifications with their setting used at the next start, Center
// Mark's setting, Clear All answered No and Yes with one Undo restoring cells and lines.
#include "app/commands_test_util.h"
#include "foundation/settings.h"

namespace {

using commands_test::CommandsTest;
using commands_test::Planes;
namespace T = tavelo::platform::testing;
namespace A = message_box_answers;

class EditViewTest : public CommandsTest {
 protected:
  void OpenChart() {
    Open();
    const std::string chart = WriteChart("rose.tvcht", 12, 10, 0, 0);
    ASSERT_TRUE(w->ReadChartFile(ZStr(chart.c_str())));
    T::RunUntilIdle();
  }
  bool Grid() { return (w->m_chart.m_displayFlags & kDisplayGrid) != 0; }
  bool CentreFrame() { return (w->m_chart.m_editFlags & kEditCentreMark) != 0; }
  static std::string Setting(const char* key) {
    ZStr value;
    ReadSetting(ZStr("[Default]"), ZStr(key), value, ZStr());
    return app_test::Readable(value);
  }
};

TEST_F(EditViewTest, TheRealViewHidesGridAndCentreFrameAndBringsThemBack) {
  ASSERT_TRUE(WriteSetting("[Default]", "CenterMark", app_test::Str("1")));
  OpenChart();
  ASSERT_TRUE(w->IsMenuChecked(kCmdMesh));
  ASSERT_TRUE(w->IsMenuChecked(kCmdCenterMark));
  ASSERT_TRUE(Grid());
  ASSERT_TRUE(CentreFrame());

  w->ExecuteCommand(kCmdRealView);
  EXPECT_FALSE(Grid());
  EXPECT_FALSE(CentreFrame());
  EXPECT_TRUE(w->IsMenuChecked(kCmdMesh));
  EXPECT_TRUE(w->IsMenuChecked(kCmdCenterMark));
  EXPECT_TRUE(w->IsMenuChecked(kCmdRealView));
  EXPECT_TRUE(w->GetToolCheck(kMainToolbarId, kCmdRealView));
  EXPECT_TRUE(w->m_chart.ShadedLines());
  T::RunUntilIdle();
  ExpectMatchesReference(*w, "editing/real_view");

  // Mesh from the toolbar during the real view: the grid goes at once, and comes back.
  ClickButton(w->m_mainToolBar, kCmdMesh);
  EXPECT_FALSE(w->IsMenuChecked(kCmdMesh));
  EXPECT_FALSE(w->GetToolCheck(kMainToolbarId, kCmdMesh));
  ClickButton(w->m_mainToolBar, kCmdMesh);
  EXPECT_TRUE(Grid());
  ClickButton(w->m_mainToolBar, kCmdMesh);
  EXPECT_FALSE(Grid());

  // Off: the menu and the grid as they were when it came on; the toolbar's Mesh keeps its
  // last toggle.
  w->ExecuteCommand(kCmdRealView);
  EXPECT_TRUE(Grid());
  EXPECT_TRUE(CentreFrame());
  EXPECT_TRUE(w->IsMenuChecked(kCmdMesh));
  EXPECT_TRUE(w->IsMenuChecked(kCmdCenterMark));
  EXPECT_FALSE(w->IsMenuChecked(kCmdRealView));
  EXPECT_FALSE(w->GetToolCheck(kMainToolbarId, kCmdMesh));
  EXPECT_FALSE(w->m_chart.ShadedLines());
}

TEST_F(EditViewTest, CenterMarkAndTheMagnificationAreStoredAndUsedAtTheNextStart) {
  OpenChart();
  const bool centre = w->IsMenuChecked(kCmdCenterMark);
  w->ExecuteCommand(kCmdCenterMark);
  EXPECT_EQ(w->IsMenuChecked(kCmdCenterMark), !centre);
  EXPECT_EQ(CentreFrame(), !centre);
  EXPECT_EQ(Setting("CenterMark"), centre ? "0" : "1");

  ClickButton(w->m_mainToolBar, 804);  // x6
  for (int id = 801; id <= 806; ++id) {
    EXPECT_EQ(w->GetToolCheck(kMainToolbarId, id), id == 804) << id;
    EXPECT_EQ(w->m_menuBar.QueryItem(1, 4, id, nullptr) == 1, id == 804) << id;
  }
  EXPECT_EQ(w->m_magnification, 6);
  EXPECT_EQ(w->m_chart.m_magnification, 6);
  EXPECT_EQ(Setting("NormalView_Mag"), "6");

  CloseWindow();
  Open();
  EXPECT_EQ(w->m_magnification, 6);
  EXPECT_TRUE(w->GetToolCheck(kMainToolbarId, 804));
  EXPECT_EQ(w->IsMenuChecked(kCmdCenterMark), !centre);
}

TEST_F(EditViewTest, ClearAllAsksAndOneUndoBringsCellsAndLinesBack) {
  OpenChart();
  const std::vector<uint32_t> before = Planes(w->m_chart);
  const int lines = w->m_chart.CurrentShapeSet()->Count();
  ASSERT_GT(lines, 0);

  A::Queue(kIdNo);
  w->ExecuteCommand(kCmdClearAll);
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].text, "Are you sure to clear entier image?");
  EXPECT_EQ(A::Boxes()[0].heading, "Confirmation of clearing entier image");
  EXPECT_EQ(Planes(w->m_chart), before);
  EXPECT_FALSE(w->m_chart.IsModified());

  A::Queue(kIdYes);
  w->ExecuteCommand(kCmdClearAll);
  EXPECT_NE(Planes(w->m_chart), before);
  EXPECT_EQ(w->m_chart.CurrentShapeSet()->Count(), 0);
  EXPECT_TRUE(w->IsMenuEnabled(kCmdUndo));

  // Ctrl+Z: both come back in one step.
  SetFocus(w->m_chart.Handle());
  T::PressKey(VK_CONTROL);
  T::TypeKey('Z');
  T::ReleaseKey(VK_CONTROL);
  T::RunUntilIdle();
  EXPECT_EQ(Planes(w->m_chart), before);
  EXPECT_EQ(w->m_chart.CurrentShapeSet()->Count(), lines);
}

}  // namespace
