// What the canvas, the chart editor and the printing call of the toolkit, group by group, the
// way those callers call it: dialogs from layout texts and the dialog base, the lists and the
// combo box, frames, bars, splitters, tabs and panels, the editor and its fields, menus,
// toolbars and the recent files, the undo stacks, the application frame, the splash and the
// file association, and the notifications controls post.
#include <cstdio>
#include <string>
#include <vector>

#include "app_descriptions.h"
#include "controls_test_util.h"
#include "message_box_answers.h"
#include "toolkit/app_frame.h"
#include "toolkit/check_box.h"
#include "toolkit/color_list.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog_box.h"
#include "toolkit/drag_auto_scroll.h"
#include "toolkit/edit_command_link.h"
#include "toolkit/file_association.h"
#include "toolkit/file_history.h"
#include "toolkit/group.h"
#include "toolkit/header.h"
#include "toolkit/icon_strip.h"
#include "toolkit/list_box.h"
#include "toolkit/menu.h"
#include "toolkit/message_box.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/spin_edit.h"
#include "toolkit/splash.h"
#include "toolkit/splitter.h"
#include "toolkit/tab_window.h"
#include "toolkit/text_editor.h"
#include "toolkit/toolbar.h"
#include "toolkit/undo.h"
#include "toolkit_test_util.h"
#include "window/application.h"
#include "window/commands.h"
#include "window/form.h"

using namespace controls_test;
using toolkit_test::Readable;
namespace A = message_box_answers;

namespace {

class ServicesTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The settings, the recent files and the frame's instance lock in the private folder.
    toolkit_test::RemoveSettingsFile();
    A::Clear();
    SetAppNameAndMutex(ZStr("Tavelo"));
    ASSERT_TRUE(MakeHost(host, 60, 60, 640, 480));
    T::RunUntilIdle();
  }
  Host host;
};

// A dialog as the chart dialogs make theirs: a mode set before the window, a layout text.
class ModeDialog : public ZDialogBox {
 public:
  void GetInitialSize(int* width, int* height) override {
    *width = 200;
    *height = 100;
  }
  void BuildLayout() override {
    ParseLayout(Str(m_mode == 0 ? "@TYPE`OKCANCEL;@TITLE`New Chart;@BODY;LABEL`Title:;EDIT``150`200;@BR;"
                                  "{`903;LABEL`Palette:;RADIOBUTTON`Delica`130;RADIOBUTTON`Toho Best`131;}`130;@BR;"
                                  "LABEL;CHECKBOX`Rect`107`0;EDIT`S,R,1,0,200`104`50;@TABORDER`150,130,131,107,104;"
                                  "@FIRST`150;"
                                : "@TITLE`Info;@BODY;TEXT`XXXXXXXXXX`130;"));
    FitToLayout();
  }
  void OnControlCommand(int id, int code) override { commands.push_back({id, code}); }
  int m_mode = 0;
  Notes commands;
};

}  // namespace

// ---- Dialogs: ZDialogBox, ZDialogLayout, ZDlgBase, forms, groups, tab order, boxes ----

TEST_F(ServicesTest, LayoutDialogsAsTheChartDialogsUseThem) {
  ZForm<ModeDialog> form;
  form.m_window = new ModeDialog();
  form.Get()->m_mode = 0;
  ASSERT_TRUE(form.Create(&host, 11));
  ModeDialog* d = form.Get();
  ZDialogLayout& layout = d->Layout();
  EXPECT_EQ(d->m_row.type, 1);  // "OKCANCEL"
  EXPECT_EQ(Readable(d->m_row.heading), "New Chart");
  // The body lies below the heading band and above the button row.
  const ZRect body = d->GetBodyRect();
  EXPECT_GE(body.top, 28);
  EXPECT_LT(body.bottom, d->RowButton(1)->GetRectInParent().top);
  // Filled before it is shown.
  layout.SetControlText(150, Str("Rose"));
  layout.SelectRadio(903, 131);
  layout.SetChecked(107, true);
  layout.EnableControl(104, false);
  EXPECT_EQ(layout.GetRadioSelection(903), 131);
  // The radio change and OK's state go on to the subclass.
  EXPECT_EQ(d->commands, (Notes{{903, kCodeChanged}}));
  T::WhenIdle([&] {
    const ZRect r = d->RowButton(1)->GetScreenRect();
    T::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  });
  EXPECT_EQ(form.Show(), kIdOk);
  // Read back after OK.
  EXPECT_EQ(Readable(layout.GetControlText(150)), "Rose");
  EXPECT_EQ(layout.GetRadioSelection(903), 131);
  EXPECT_TRUE(layout.IsChecked(107));
  EXPECT_FALSE(layout.FindControl(104)->IsEnabled());
  // Centred over its owner.
  const ZRect owner = host.GetScreenRect(), own = d->GetScreenRect();
  EXPECT_NEAR((own.left + own.right) / 2, (owner.left + owner.right) / 2, 1);
  form.Close();

  ZForm<ModeDialog> info;
  info.m_window = new ModeDialog();
  info.Get()->m_mode = 1;
  ASSERT_TRUE(info.Create(&host, 11));
  EXPECT_EQ(info.Get()->m_row.type, 0);  // OK only
  EXPECT_EQ(info.Get()->m_buttonCount, 1);
  info.Close();
}

TEST_F(ServicesTest, MessageBoxesGroupsAndTabOrder) {
  A::Queue(kIdNo);
  EXPECT_EQ(ShowMessageBox(&host, 3, Str("Save the chart?"), Str("Close")), kIdNo);
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].caption, "Tavelo");
  EXPECT_EQ(A::Boxes()[0].heading, "Close");
  // A group: the default choice silent, a later change told under the group id.
  ZGroup group;
  group.m_groupId = 902;
  group.m_owner = &host;
  ZRadioButton a, b;
  ASSERT_TRUE(a.CreateAt(&host, 105, ZPoint{20, 40}, 100, Str("Linen"), 1));
  ASSERT_TRUE(b.CreateAt(&host, 106, ZPoint{20, 70}, 100, Str("Inch"), 1));
  group.AddMember(&a)->AddMember(&b);
  group.SelectById(105);
  EXPECT_EQ(group.m_selection, 1);
  EXPECT_TRUE(host.Take().empty());
  group.SelectById(106);
  EXPECT_EQ(group.m_selection, 2);
  EXPECT_EQ(host.Take(), (Notes{{902, kCodeChanged}}));
  // The tab-order builder registers controls with their window and lists their ids.
  ZTabOrderBuilder builder(&host);
  builder.AddWidget(&a).AddWidget(&b);
  EXPECT_EQ(Readable(builder.m_idText), "105,106");
  builder.Apply();
  EXPECT_EQ(Readable(host.m_children->tabOrder), "105,106");
  EXPECT_EQ(a.m_owner, &host);
}

// ---- Lists and the combo box ----

TEST_F(ServicesTest, TheUsedColourListAndTheBrushList) {
  ZListBox_Col colours;
  ASSERT_TRUE(colours.Create(ZRect{10, 10, 309, 209}, &host, 230));
  ASSERT_TRUE(colours.CreateHeader(3));
  colours.SetColumn(0, 1, Str("Color"), 50);
  colours.SetColumn(1, 2, Str("Name"), 120);
  colours.SetColumn(2, 3, Str("Count"), 60);
  colours.SetColumnKind(1, ZLBClass::kColumnColour);
  colours.SetColumnKind(2, ZLBClass::kColumnNumeric);
  colours.SetColumnClickable(2);
  colours.SetContextMenu(Str(app_descriptions::kColourListContextMenu));
  colours.m_undo.Reset();
  // The application's row: colour, mark code and font kind, name, row id.
  ZLBItem_Col row;
  row.m_rowText = Str("\n001\n12");
  row.m_colour = RGB(200, 0, 0);
  row.m_ownerValue = 3;
  row.m_ownerCode = 'M';
  row.m_secondText = Str("Red");
  row.m_count = 12;
  ASSERT_TRUE(colours.AddRowRecorded(row, true));
  row.m_rowText = Str("\n002\n4");
  row.m_colour = RGB(0, 0, 200);
  ASSERT_TRUE(colours.AddRowRecorded(row, true));
  EXPECT_EQ(colours.RowCount(), 2);
  EXPECT_EQ(colours.GetRow(1)->m_ownerCode, 'M');
  EXPECT_EQ(Readable(colours.GetRow(2)->m_secondText), "Red");
  colours.Sort(1, ZLBClass::kSortDescending, 0);
  EXPECT_EQ(colours.GetRow(1)->m_colour, RGB(0, 0, 200));  // blue's hue above red's
  colours.SelectItem(2, ZLBClass::kSelectAlone, true);
  T::RunUntilIdle();
  EXPECT_EQ(host.Take(), (Notes{{230, kCodeRowChosen}}));
  EXPECT_TRUE(colours.DeleteCurrent());
  EXPECT_EQ(colours.RowCount(), 1);
  EXPECT_TRUE(colours.StepHistory(false));
  EXPECT_EQ(colours.RowCount(), 2);
  colours.ClearAll();
  colours.Redraw();
  EXPECT_EQ(colours.RowCount(), 0);
  colours.SetContextMenu(ZStr());
  EXPECT_EQ(colours.m_menuNumber, 0);

  // The brush list: column 1 draws the shape, rows 25 high.
  ZListBox_BrushStyle brushes;
  brushes.m_pictureColumn = 1;
  ASSERT_TRUE(brushes.Create(ZRect{320, 10, 519, 209}, &host, 231));
  brushes.SetRowHeight(25);
  brushes.AddTextItem(Str("R004"), ZStr());
  brushes.UpdateLayout();
  EXPECT_EQ(brushes.m_extentHeight, 25 * 2 + 2);
  brushes.SelectItem(1, ZLBClass::kSelectAlone, false);
  ASSERT_NE(brushes.GetCurrentItem(), nullptr);
  EXPECT_EQ(Readable(brushes.GetCurrentItem()->m_rowText), "R004");
  int selected = 0;
  EXPECT_TRUE(brushes.GetSelection(&selected));
  EXPECT_EQ(selected, 1);
}

TEST_F(ServicesTest, ThePrintPreviewsComboBoxes) {
  ZComboBox paper;
  paper.SetFramedBorder();
  ASSERT_TRUE(paper.CreateAt(&host, 320, 20, 40, 160));
  ASSERT_TRUE(paper.CreateList());
  paper.SetPopupSize(160, 120);
  EXPECT_EQ(paper.m_popupHeight, 120);
  for (const char* p : {"A4", "A3", "B5"}) paper.List().AddTextItem(Str(p), Str(p));
  EXPECT_EQ(paper.SelectText(Str("A3")), 2);
  int row = 0;
  EXPECT_TRUE(paper.GetSelection(&row));
  EXPECT_EQ(row, 2);
  paper.SelectRow(3, false);
  paper.TakeSelection(true);
  EXPECT_EQ(Readable(*paper.GetCaption()), "B5");
  EXPECT_EQ(host.Take(), (Notes{{320, kCodeRowChosen}}));
  paper.List().Clear(true);
  EXPECT_EQ(paper.List().RowCount(), 0);
  EXPECT_FALSE(paper.GetSelection(&row));
}

// ---- Frames, bars, splitters, tabs, panels, status bar, icons ----

namespace {

class CountingFrame : public ZFrame {
 public:
  void OnScrollChanged() override { ++changed; }
  void OnScrolled() override { ++scrolled; }
  int changed = 0, scrolled = 0;
};

}  // namespace

TEST_F(ServicesTest, FramesBarsAndSplitters) {
  CountingFrame frame;
  ASSERT_TRUE(frame.Create(ZRect{10, 10, 309, 209}, &host, 40));
  frame.m_scrollUnit = 4;
  frame.SetExtentSize(1000, 2000, 2.0, 2.0);
  EXPECT_GT(frame.changed, 0);
  ASSERT_NE(frame.m_verticalBar, nullptr);
  ASSERT_NE(frame.m_horizontalBar, nullptr);
  frame.m_verticalBar->SetPosition(10, true);
  T::RunUntilIdle();
  EXPECT_GT(frame.scrolled, 0);
  EXPECT_EQ(frame.GetScrollOrigin().y, 40);
  const ZSize view = frame.GetViewSize();
  const ZRect visible = frame.GetVisibleRect();
  EXPECT_EQ(visible.top, 40);
  EXPECT_EQ(visible.bottom - visible.top + 1, view.h);

  // A slider: range maximum first, position with notification (405 then 2), 410 at the start.
  ZScrollBar bar;
  bar.Setup(ZScrollBar::kHorizontal, 1);
  bar.SetRange(8, 1, 1);
  ASSERT_TRUE(bar.Create(ZRect{10, 230, 209, 244}, &host, 41));
  host.Take();
  EXPECT_TRUE(bar.SetPosition(3, true));
  EXPECT_EQ(host.Take(), (Notes{{41, kCodeMoved}, {41, kCodeChanged}}));
  bar.SetPosition(1, false);
  EXPECT_FALSE(bar.SetPosition(1, true));
  EXPECT_EQ(host.Take(), (Notes{{41, kCodeAtStart}}));
  EXPECT_TRUE(bar.ScrollBy(2));
  EXPECT_EQ(bar.Position(), 3);
  EXPECT_TRUE(host.Take().empty());
  bar.LayoutParts();
  bar.Redraw();

  // The comment splitter: horizontal, live; the owner reads the distance after each report.
  ZSepWin split;
  split.SetOrientation(false, true);
  ASSERT_TRUE(split.Create(ZRect{10, 260, 309, 264}, &host, 254));
  EXPECT_EQ(split.GetDragDelta(), 0);
  PressAt(&split, 50, 2);
  DragTo(&split, 50, 10);
  DragTo(&split, 50, 20);
  ReleaseHere();
  // Two moves and the release, each reported.
  EXPECT_EQ(host.Codes(), (std::vector<int>(3, kCodeSplitterMoved)));

  // The drag auto-scroll record of the canvas.
  ZAutoScroller scroller;
  scroller.owner = &host;
  scroller.tracked = ZRect{0, 0, 99, 99};
  EXPECT_TRUE(scroller.Update(50, -10));
  EXPECT_EQ(scroller.directions, ZAutoScroller::kUp);
  EXPECT_EQ(scroller.timer.elapse, 400);
  EXPECT_FALSE(scroller.Update(50, 50));
  scroller.Stop();
}

TEST_F(ServicesTest, TabsPanelsStatusBarAndIcons) {
  ZTabWin tabs;
  tabs.SetStyle(true, true);
  ASSERT_TRUE(tabs.Create(ZRect{10, 10, 309, 209}, &host, 1000));
  tabs.AddNamedPage(Str("beads"), Str("Beads"));
  tabs.AddPage(Str("lines"), Str("Lines"), Str("Back stitch"));
  tabs.SetTabTexts(2, Str("Stitches"), Str("Other stitches"));
  ASSERT_NE(tabs.GetPage(2), nullptr);
  host.Take();
  tabs.SelectPage(2);
  T::RunUntilIdle();
  EXPECT_EQ(host.Take(), (Notes{{1000, kCodeRowChosen}}));
  ZPanel panel;
  panel.SetStyle(ZPanel::kBackGreyFramed);
  ASSERT_TRUE(panel.Create(ZRect{320, 10, 419, 109}, &host, 50));
  ZFramePanel client;
  client.ResetToSinglePane();
  ASSERT_TRUE(client.Create(ZRect{320, 120, 419, 219}, &host, kClientPanelId));

  ZStatusBar status;
  ASSERT_TRUE(status.Create(ZRect{0, 420, 600, 439}, &host, 21003));
  status.m_panes.ResetCapacity(1);
  status.SetFirstPane(200, Str("Ready"));
  status.SetMessage(Str("Loading..."));
  EXPECT_EQ(status.m_messageMode, ZStatusBar::kModeMessage);
  status.SetProgress(50, Str("Processing..."));
  EXPECT_EQ(status.m_messageMode, ZStatusBar::kModeProgress);
  status.ShowPanes();

  ZIconStrip icons;
  ASSERT_TRUE(icons.SetSlotCount(2));
  EXPECT_TRUE(icons.LoadStrip("IDB_BITMAP1", 1, 24));
  EXPECT_FALSE(icons.LoadStrip("NO_SUCH_BITMAP", 2, 24));
}

// ---- The editor, its fields and the Edit commands ----

TEST_F(ServicesTest, TheCommentEditorFieldsAndEditCommands) {
  ZSEdit comment;
  comment.SetEditMode(kEditModeText);
  ASSERT_TRUE(comment.Create(ZRect{10, 10, 309, 209}, &host, 240));
  comment.SetText(Str("first line"), true);
  comment.FinishCommand(comment.InsertText(Str("\nsecond")));
  EXPECT_FALSE(comment.IsEmpty());
  EXPECT_EQ(comment.GetRowCount(), 2);
  comment.ClearModified();
  comment.Focus();
  comment.BeginCommand();
  comment.FinishCommand(comment.InsertText(Str("x")));
  EXPECT_TRUE(comment.IsModified());
  EXPECT_TRUE(comment.CanUndo());
  comment.FinishCommand(comment.Undo());
  EXPECT_TRUE(comment.CanRedo());
  comment.FinishCommand(comment.Redo());
  comment.HideCaret();
  const std::string path = ui_test::SettingsFolder() + "/comment.txt";
  ASSERT_TRUE(comment.SaveTextFile(StrFromUtf8(path.c_str())));
  ZSEdit again;
  again.SetEditMode(kEditModeText);
  ASSERT_TRUE(again.Create(ZRect{320, 10, 619, 209}, &host, 241));
  int32_t lines = 0;
  ASSERT_TRUE(again.LoadTextFile(StrFromUtf8(path.c_str()), &lines, kLangAnsi, true));
  EXPECT_EQ(lines, 2);
  std::remove(path.c_str());
  comment.SetReadOnly(true);
  EXPECT_TRUE(comment.IsReadOnly());
  comment.Clear(true);
  EXPECT_TRUE(comment.IsEmpty());

  // The Edit commands of a menu follow the editor.
  ZMenu menu;
  menu.ParseDescription(Str(app_descriptions::kMainMenu));
  ZEditCommandLink link;
  link.editor = &again;
  link.menu = &menu;
  link.undoId = 201, link.redoId = 202, link.cutId = 203, link.copyId = 204, link.pasteId = 205;
  link.Reset();
  EXPECT_EQ(menu.QueryItem(1, 1, 203, nullptr), 1);  // kind 1 reads "disabled"
  link.OnEditNotify(kEditNotifySelection);
  EXPECT_EQ(menu.QueryItem(1, 1, 203, nullptr), 0);

  // A number field: out of its range it is invalid.
  ZSpinEdit count;
  count.SetNumberRange(ZSpinEdit::kKindInteger, 8, 1, 2000, 1);
  ASSERT_TRUE(count.CreateAt(&host, 121, 10, 250, 60));
  EXPECT_FALSE(count.IsInvalid());
  count.SetCaption(Str("3000"));
  EXPECT_TRUE(count.IsInvalid());
}

// ---- Menus, toolbars, context menus and the recent files ----

TEST_F(ServicesTest, MenusToolbarsAndRecentFiles) {
  ZMenu bar;
  bar.ParseDescription(Str(app_descriptions::kMainMenu));
  bar.InitMenuBar();
  ASSERT_TRUE(bar.Create(ZRect{0, 0, 0, 21}, &host, 21002));
  EXPECT_TRUE(bar.SetItemState(1, 1, 201, 0, ZStr()));
  EXPECT_EQ(bar.QueryItem(1, 1, 201, nullptr), 1);  // disabled
  EXPECT_TRUE(bar.SetItemState(1, 1, 201, 1, ZStr()));
  EXPECT_EQ(bar.QueryItem(1, 1, 201, nullptr), 0);
  EXPECT_TRUE(bar.SetItemState(1, 2, 306, 0, ZStr()));
  EXPECT_EQ(bar.QueryItem(1, 2, 306, nullptr), 0);
  EXPECT_EQ(bar.QueryItem(1, 1, 9999, nullptr), -1);

  ZToolBar tools;
  tools.ParseDescription(Str(app_descriptions::kMainToolbar));
  ASSERT_TRUE(tools.Create(ZRect{0, 22, 0, 51}, &host, 191));
  EXPECT_TRUE(tools.SetItemState(0, 3, 201));
  EXPECT_TRUE(tools.PressCommand(802));

  int chosen = -1;
  T::WhenIdle([] { T::TypeKey(VK_ESCAPE); });
  ZContextMenu record;
  ASSERT_TRUE(ZContextMenu::Open(&host, &record, Str(app_descriptions::kColourListContextMenu), 1, 50, 50));
  chosen = ZContextMenu::Track(&record);
  ZContextMenu::Close(&record);
  EXPECT_EQ(chosen, 0);

  ZFileHistory history;
  history.menu = &bar;
  history.maxCount = 5;
  history.Load();
  history.AddPath(Str("/charts/rose.tvcht"));
  history.AddPath(Str("/charts/tulip.tvcht"));
  ZStr path;
  ASSERT_TRUE(history.GetCommandPath(path, 22061));
  EXPECT_EQ(Readable(path), "/charts/tulip.tvcht");
  history.UpdateMenu();
  EXPECT_EQ(bar.QueryItem(1, 3, 22062, nullptr), 1);
  history.Clear();
  EXPECT_FALSE(history.GetCommandPath(path, 22061));
}

// ---- Undo stacks and the journal of step names ----

namespace {

class TextUndo : public ZUndo {
 public:
  void Record() override {
    if (!m_enabled) return;
    auto* item = new ZVarItem_ZStr();
    item->m_text = text;
    m_history.Push(item);
  }
  void Restore(ZVarItem* record) override {
    if (record && record->GetTypeId() == kVarItemText) text = static_cast<ZVarItem_ZStr*>(record)->m_text;
  }
  ZStr text;
};

}  // namespace

TEST_F(ServicesTest, UndoStacksAndTheStepJournal) {
  TextUndo undo;
  undo.text = Str("a");
  undo.Reset();
  undo.text = Str("b");
  undo.Record();
  EXPECT_TRUE(undo.Step(false));
  EXPECT_EQ(Readable(undo.text), "a");
  EXPECT_FALSE(undo.Step(false));
  EXPECT_TRUE(undo.Step(true));
  EXPECT_EQ(Readable(undo.text), "b");

  ZUndoTextList journal;
  journal.ResetBase1();
  EXPECT_EQ(journal.m_limit, 25);
  EXPECT_TRUE(journal.PushText(Str("IMG:Draw"), 1));
  EXPECT_TRUE(journal.PushText(Str("CLT:Add"), 0));
  EXPECT_TRUE(journal.LoadCurrentName());
  EXPECT_EQ(Readable(journal.m_currentName), "CLT:Add");
  EXPECT_TRUE(journal.MoveBack());
  EXPECT_TRUE(journal.CurrentIsContinued());
  EXPECT_TRUE(journal.CanRedo());
  EXPECT_TRUE(journal.MoveForward());
  journal.Clear();
  EXPECT_FALSE(journal.LoadCurrentName());
}

// ---- The application frame, the splash, the association, the notifications ----

namespace {

class DocumentFrame : public ZAppFrame_W {
 public:
  bool OpenDocument(const ZStr& paths, int, int) override {
    opened.push_back(Readable(paths));
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace

TEST_F(ServicesTest, ApplicationFrameSplashAssociationAndNotifications) {
  ShowSplash(Str("Tavelo"), Str("Tavelo"), Str("ver 1.24.06"), Str("Olvenco"));
  SetSplashProgress(40);
  ASSERT_NE(GetSplashForm(), nullptr);
  EXPECT_EQ(GetSplashForm()->Get()->m_progress, 40);

  ZForm<DocumentFrame> form;
  ASSERT_TRUE(form.Create(nullptr, 0));
  DocumentFrame* frame = form.Get();
  form.Show();
  CloseSplash();
  EXPECT_EQ(GetSplashForm(), nullptr);
  SendCommandMessage(frame, 50, nullptr, kProgressNotifyId);
  EXPECT_EQ(frame->m_statusBar.m_messageMode, ZStatusBar::kModeProgress);
  SendCommandMessage(frame, kProgressEnd, nullptr, kProgressNotifyId);
  EXPECT_EQ(frame->m_statusBar.m_paneGroup, 1);  // the panes again

  // A control posts its notification; the target hears it once the loop runs.
  ZButton button;
  ASSERT_TRUE(button.CreateAt(&host, 77, ZPoint{20, 40}, 80, Str("Go"), 0));
  EXPECT_TRUE(button.PostNotify(kCodeRowChosen));
  EXPECT_TRUE(host.Take().empty());
  T::RunUntilIdle();
  EXPECT_EQ(host.Take(), (Notes{{77, kCodeRowChosen}}));
  button.Enable(false);
  EXPECT_FALSE(button.IsEnabled());
  button.InvalidateAndUpdate();

  // The chart file type, registered for the running program (the association's own tests use
  // a scratch home; here only the refusal of a wrong root is safe to try).
  ZRegKey key;
  EXPECT_FALSE(key.Open(ZStr(".tvcht"), 'w', "HKEY_CLASSES_ROOT_"));
  form.Close();
}
