// A whole editing session on the headless display, by injected input and the test queues:
// File > New by clicks with the dialog filled by typing, pencil and brush strokes by drags, a
// selection flipped from the context menu, Ctrl+Z and Edit > Redo, x8 from the toolbar, the
// real view on and off, Save As, Close, the chart reopened from the recent files and equal to
// what was saved, and a changed chart closed with the prompt answered Cancel, then No. Each
// stage is a reference picture.
#include "app/commands_test_util.h"
#include "toolkit/menu_test_util.h"

namespace {

using commands_test::CommandsTest;
using commands_test::Planes;
namespace T = tavelo::platform::testing;
namespace A = message_box_answers;
namespace fs = std::filesystem;

class EditingSessionTest : public CommandsTest {
 protected:
  // Opens each menu of the bar until one has the item, and clicks the item.
  void ChooseMenuItem(int commandId) {
    for (int cell = 1; ZMenuItemData* item = w->m_menuBar.ShownItem(cell); ++cell) {
      if (!item->submenu) continue;
      ZMenu* level = menu_test::OpenBarMenu(w->m_menuBar, cell);
      if (!level) continue;
      for (int row = 1; ZMenuItemData* entry = level->ShownItem(row); ++row)
        if (entry->commandId == commandId) {
          menu_test::ClickScreen(menu_test::RowPoint(level, row));
          return;
        }
      T::TypeKey(VK_ESCAPE);
      T::RunUntilIdle();
    }
    ADD_FAILURE() << "no menu item " << commandId;
  }
  // A drag on the chart view from one client point to another, in steps.
  void Drag(int x0, int y0, int x1, int y1, int button = VK_LBUTTON) {
    const POINT a = ScreenPoint(w->m_chart, x0, y0), b = ScreenPoint(w->m_chart, x1, y1);
    T::MovePointer(a.x, a.y);
    T::PressButton(button, a.x, a.y);
    T::RunUntilIdle();
    for (int i = 1; i <= 4; ++i) {
      T::MovePointer(a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4);
      T::RunUntilIdle();
    }
    T::ReleaseButton(button, b.x, b.y);
    T::RunUntilIdle();
  }
  // Queues a click on a control of the shown dialog and the text typed there, after emptying
  // it; the dialog's own loop takes the input in order.
  static void QueueTyping(ZDlg_NewImage* d, int id, const char16_t* text) {
    ZWidget* field = d->m_layout.FindControl(id);
    ASSERT_NE(field, nullptr);
    d->m_layout.SetControlText(id, ZStr());
    QueueClick(*field, 5, 5);
    T::TypeText(text);
  }
  static void QueueClick(ZWin0& control, int x, int y) {
    const POINT p = ScreenPoint(control, x, y);
    T::MovePointer(p.x, p.y);
    T::Click(p.x, p.y);
  }
  void Stage(const char* name) {
    T::RunUntilIdle();
    ExpectMatchesReference(*w, std::string("editing/session_") + name);
  }
  int Left() const { return w->m_chart.m_imageArea.left; }
  int Top() const { return w->m_chart.m_imageArea.top; }
};

TEST_F(EditingSessionTest, NewDrawFlipUndoRedoZoomRealViewSaveCloseReopen) {
  Open();
  // File > New; the dialog by typing and clicks.
  T::WhenIdle([] {
    auto* d = editing_test::ShownWindow<ZDlg_NewImage>();
    ASSERT_NE(d, nullptr);
    QueueTyping(d, kNewChartTitleId, u"Owl");
    QueueTyping(d, kNewChartWidthCountId, u"40");
    QueueTyping(d, kNewChartHeightCountId, u"30");
    QueueClick(*d->m_layout.FindControl(kNewChartPeyoteVId), 6, 6);
    for (int i = 1; ZButton* b = d->RowButton(i); ++i)
      if (b->Id() == kIdOk) QueueClick(*b, 10, 8);
  });
  ChooseMenuItem(kCmdNew);
  ASSERT_FALSE(w->m_noChart);
  ASSERT_EQ(w->m_chart.GetImageSize().w, 80);
  ASSERT_EQ(w->m_chart.GetImageSize().h, 60);
  ASSERT_EQ(w->m_chart.m_info.fb2.stitchLayout, 1);
  EXPECT_EQ(app_test::Readable(w->m_chart.m_info.title), "Owl");
  Stage("1_new");
  // A colour picked from the palette, then the pencil and the brush.
  const std::string firstColour = app_test::Readable(w->m_currentColourName);
  ClickAt(w->m_palette, 110, 118);
  EXPECT_NE(app_test::Readable(w->m_currentColourName), firstColour);
  ClickButton(w->m_toolPalette, kCmdToolPencil);
  Drag(Left() + 10, Top() + 10, Left() + 90, Top() + 50);
  ClickButton(w->m_toolPalette, kCmdToolBrush);
  Drag(Left() + 20, Top() + 80, Left() + 120, Top() + 90);
  EXPECT_TRUE(w->m_chart.IsModified());
  EXPECT_GE(w->m_colourList.RowCount(), 1);
  const std::vector<uint32_t> drawn = Planes(w->m_chart);
  Stage("2_strokes");

  // A selection flipped left to right from the context menu.
  ClickButton(w->m_toolPalette, kCmdToolSelect);
  Drag(Left() + 4, Top() + 4, Left() + 100, Top() + 60);
  T::WhenIdle([] {
    ZMenu* level = nullptr;
    for (HWND top : T::TopLevelWindows())
      if (auto* m = dynamic_cast<ZMenu*>(reinterpret_cast<ZWin0*>(GetWindowLongPtrW(top, 0))))
        if (IsWindowVisible(top) && m->IsPopupLevel()) level = m;
    ASSERT_NE(level, nullptr);
    for (int row = 1; ZMenuItemData* entry = level->ShownItem(row); ++row)
      if (entry->commandId == kCmdFlipHorizontal) {
        // Queued: the menu's own loop takes the click.
        const POINT p = menu_test::RowPoint(level, row);
        T::MovePointer(p.x, p.y);
        T::Click(p.x, p.y);
        return;
      }
    ADD_FAILURE() << "no flip in the context menu";
    T::TypeKey(VK_ESCAPE);
  });
  const POINT inside = ScreenPoint(w->m_chart, Left() + 40, Top() + 30);
  T::MovePointer(inside.x, inside.y);
  T::Click(inside.x, inside.y, VK_RBUTTON);
  T::RunUntilIdle();
  ClickButton(w->m_toolPalette, kCmdToolPencil);  // the flipped block is put down
  const std::vector<uint32_t> flipped = Planes(w->m_chart);
  EXPECT_NE(flipped, drawn);
  Stage("3_flipped");

  // Ctrl+Z takes the flip back; Edit > Redo makes it again.
  SetFocus(w->m_chart.Handle());
  T::PressKey(VK_CONTROL);
  T::TypeKey('Z');
  T::ReleaseKey(VK_CONTROL);
  T::RunUntilIdle();
  EXPECT_EQ(Planes(w->m_chart), drawn);
  ChooseMenuItem(kCmdRedo);
  EXPECT_EQ(Planes(w->m_chart), flipped);

  // x8 from the toolbar; the real view on and off.
  ClickButton(w->m_mainToolBar, 805);
  EXPECT_EQ(w->m_chart.m_magnification, 8);
  Stage("4_x8");
  ClickButton(w->m_mainToolBar, kCmdRealView);
  EXPECT_NE(w->m_chart.m_chartViewFlags & kStitchBeadImage, 0);
  Stage("5_real_view");
  ClickButton(w->m_mainToolBar, kCmdRealView);
  EXPECT_EQ(w->m_chart.m_chartViewFlags & kStitchBeadImage, 0);

  // Save As, Close, and the recent file.
  const std::string saved = Path("owl.tvcht");
  QueueFile(Path("owl"));
  ChooseMenuItem(kCmdSaveAs);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(w->m_chart.IsModified());
  const std::vector<uint32_t> onDisk = Planes(w->m_chart);
  const int rows = w->m_colourList.RowCount();
  ChooseMenuItem(kCmdClose);
  EXPECT_NE(w->m_noChart, 0);
  Stage("6_closed");
  ChooseMenuItem(kHistoryFirstId);
  EXPECT_EQ(app_test::Readable(w->m_documentPath), saved);
  EXPECT_EQ(Planes(w->m_chart), onDisk);
  EXPECT_EQ(w->m_colourList.RowCount(), rows);
  EXPECT_EQ(w->m_chart.m_info.fb2.stitchLayout, 1);
  EXPECT_EQ(app_test::Readable(w->m_chart.m_info.title), "Owl");
  Stage("7_reopened");

  // Changed, then closed: Cancel keeps it, No lets it go.
  ClickButton(w->m_toolPalette, kCmdToolPencil);
  Drag(Left() + 30, Top() + 100, Left() + 60, Top() + 110);
  ASSERT_TRUE(w->m_chart.IsModified());
  A::Queue(kIdCancel);
  ChooseMenuItem(kCmdClose);
  EXPECT_EQ(w->m_noChart, 0);
  A::Queue(kIdNo);
  ChooseMenuItem(kCmdClose);
  EXPECT_NE(w->m_noChart, 0);
  ASSERT_EQ(A::Boxes().size(), 2u);
  EXPECT_EQ(A::Boxes()[1].text, "This file has been changed.\nDo you save this file?");
  // The file is as it was saved.
  ASSERT_TRUE(w->ReadChartFile(ZStr(saved.c_str())));
  EXPECT_EQ(Planes(w->m_chart), onDisk);
}

}  // namespace
