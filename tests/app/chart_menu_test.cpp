// The Chart menu, the colour context commands, Export and Option on the whole main window, as a
// user reaches them: a chart opened from its file, each command sent as the menu sends it, each
// dialog answered once it waits, and the chart, its file and the window checked afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/chart_commands.h"
#include "app/colour_dialogs.h"
#include "app/export_dialog.h"
#include "app/new_chart_dialog.h"
#include "app/options_dialog.h"
#include "app/palette_dialogs.h"
#include "app/password_dialog.h"
#include "app/resize_dialog.h"
#include "canvas/canvas.h"
#include "chart/chart_password.h"
#include "chart_fixture.h"
#include "dialog_test_util.h"
#include "main_window_util.h"
#include "editing_test_util.h"
#include "platform/comdlg/testing.h"
#include "toolkit/dialog_layout.h"
#include "toolkit/menu.h"

namespace {

using namespace main_window_test;

std::string Utf8(const ZStr& s) { return StrToUtf8(s); }

// Once a dialog of class D waits for the user: `act` with it, then its row button `answer`
// (0: `act` ends it).
template <class D>
void WhenShown(std::function<void(D*)> act, int answer) {
  // The callback is only registered here, so a test calls this before the command that opens the
  // dialog; the command returns after the dialog has been answered. `act` and `answer` are copied,
  // but whatever `act` itself captures by reference must outlive that command.
  T::WhenIdle([act, answer] {
    T::RunUntilIdle();
    D* dialog = editing_test::ShownWindow<D>();
    // A failed assertion leaves this lambda only: the dialog is then not answered, and the test
    // goes on once the command returns.
    ASSERT_NE(dialog, nullptr);
    if (act) act(dialog);
    if (answer) dialog_test::AnswerWith(dialog, answer);
  });
}

// Binary mode keeps the bytes as they are on disk; a file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds to the main window fixture what the menu tests share: one chart opened from its file, the
// caption, and the list's command message. Each test starts with no chart; those that need one
// call OpenChart first.
class ChartMenuTest : public MainWindowTest {
 protected:
  // A square 12 x 8-bead chart, open and editable.
  void OpenChart() {
    m_path = WriteChart("rose.tvcht", 12, 8, 0, 0);
    Open({m_path});
    // An assertion in a helper ends only the helper, so a test that called it still carries on.
    ASSERT_TRUE(w->IsEditable());
  }
  // The title bar's text as ASCII, each other UTF-16 unit turned into '?', so an exact comparison
  // suits ASCII paths only. The buffer holds 511 characters and the terminator; a longer caption
  // is cut.
  std::string Caption() {
    char16_t text[512] = {};
    GetWindowTextW(w->m_hwnd, text, 512);
    std::string out;
    for (const char16_t* c = text; *c; ++c) out += static_cast<char>(*c < 128 ? *c : '?');
    return out;
  }
  // The context command of the used-colour list, as the list reports it.
  void ColourListCommand(int command) {
    // The message carries only the list's id and a notification code, so the command has to be in
    // the list's field before the message is sent.
    w->m_colourList.m_chosenCommand = command;
    SendMessageW(w->m_hwnd, WM_COMMAND, MAKEWPARAM(kColourListId, 4), 0);
  }
  std::string m_path;
};

TEST_F(ChartMenuTest, InformationEditsTheRecordAndShowsTheBoxWhenViewOnly) {
  OpenChart();
  // Two fields that fare differently when the dialog is accepted: the cloth name is kept, while
  // the 2 threads per stitch become 1.
  w->m_chart.m_info.clothName = dialog_test::U8("Linen white");
  w->m_chart.m_info.threadsPerStitch = 2;
  // Filled while the dialog is up and checked after it has closed. `rect` starts as true so that a
  // callback that never ran fails the check for false.
  std::string colours, password, vertical, size;
  bool rect = true;
  WhenShown<ZDlg_NewImage>([&](ZDlg_NewImage* d) {
    ZDialogLayout& l = d->m_layout;
    colours = Utf8(l.GetControlText(kNewChartColoursId));
    password = Utf8(l.GetControlText(kNewChartPasswordId));
    vertical = Utf8(l.GetControlText(kNewChartCountVId));
    size = Utf8(l.GetControlText(kNewChartSizeTextId));
    rect = l.IsChecked(kNewChartRectId);
    dialog_test::ExpectPicture(d, "information_of_a_chart.png");
    // A new title typed; "Rect" ticked with the horizontal count, which is then "the same".
    l.SetControlText(kNewChartTitleId, dialog_test::U8(""));
    SetFocus(l.FindControl(kNewChartTitleId)->m_hwnd);
    T::TypeText(u"Tulips");
    l.SetChecked(kNewChartRectId, true);
    l.SetControlText(kNewChartCountHId, dialog_test::U8("14"));
    // Written differently from the "14" above but equal as a number. The stored vertical count
    // becomes 0, so the two are compared by value, not by text.
    l.SetControlText(kNewChartCountVId, dialog_test::U8("14.00"));
    T::RunUntilIdle();
  }, kIdOk);
  w->ExecuteCommand(kCmdInformation);
  EXPECT_EQ(colours, "Total 3 Colors");
  EXPECT_EQ(password, "Off");
  EXPECT_FALSE(rect);
  EXPECT_EQ(vertical, "11");
  // Finding the prefix at position 0 means the text starts with it; what follows the colon is left
  // open.
  EXPECT_EQ(size.rfind("12w x 8h  :  ", 0), 0u) << size;
  // A reference to the chart's own record, not a copy, so the check after Cancel further down sees
  // the record as it is then.
  const ZStitch_Info& info = w->m_chart.m_info;
  EXPECT_EQ(Utf8(info.title), "Tulips");
  EXPECT_EQ(info.fb2.countH, 14.0f);
  EXPECT_EQ(info.fb2.countV, 0.0f) << "a vertical count equal to the horizontal one is stored as 0";
  EXPECT_EQ(info.threadsPerStitch, 1);
  EXPECT_EQ(Utf8(info.clothName), "Linen white");
  EXPECT_TRUE(w->m_chart.IsModified());

  // Cancel changes nothing.
  WhenShown<ZDlg_NewImage>([](ZDlg_NewImage* d) {
    d->m_layout.SetControlText(kNewChartTitleId, dialog_test::U8("Other"));
  }, kIdCancel);
  w->ExecuteCommand(kCmdInformation);
  EXPECT_EQ(Utf8(info.title), "Tulips");

  // A view-only chart gets the box instead.
  w->SetChartUiState(ZMyWin::kStateViewOnly, true);
  // The answer has to be waiting before the command runs, since the box comes up inside it.
  A::Queue(kIdOk);
  w->ExecuteCommand(kCmdInformation);
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading, "Chart Information");
  EXPECT_NE(A::Boxes()[0].text.find("Title:  Tulips\n"), std::string::npos) << A::Boxes()[0].text;
  // The record holds 14 and 0 by now; the box shows the 0 as the horizontal count, hence 14h.
  EXPECT_NE(A::Boxes()[0].text.find("Count:  14w, 14h (ct/inch)\n"), std::string::npos) << A::Boxes()[0].text;
}

TEST_F(ChartMenuTest, PasswordSetSavedReopenedLockedAndUnlocked) {
  OpenChart();
  WhenShown<ZDlg_ImagePWD>([](ZDlg_ImagePWD* d) {
    d->m_field.Focus();
    T::RunUntilIdle();
    T::TypeText(u"Secret7");
    T::RunUntilIdle();
    dialog_test::ExpectPicture(d, "password_setup_typed.png");
  }, kIdOk);
  w->ExecuteCommand(kCmdSetupPassword);
  ASSERT_TRUE(HasChartPassword(w->m_chart.m_info));
  EXPECT_TRUE(w->IsMenuEnabled(kCmdUnlockPassword));
  w->ExecuteCommand(kCmdSave);
  // The password must not stand in the saved file as plain text.
  EXPECT_EQ(ReadBytes(m_path).find("Secret7"), std::string::npos);
  w->ExecuteCommand(kCmdClose);
  ASSERT_TRUE(w->m_noChart);

  // Opening counts as successful although the chart is locked: the call returns true while
  // m_noChart stays set.
  ASSERT_TRUE(w->OpenDocument(ZStr(m_path.c_str()), 0, 0));
  EXPECT_TRUE(w->m_noChart) << "a chart with a password opens locked";
  EXPECT_EQ(Caption(), "Tavelo : " + m_path + " (readonly)");
  EXPECT_FALSE(w->IsMenuEnabled(kCmdSetupPassword));
  ASSERT_TRUE(w->IsMenuEnabled(kCmdUnlockPassword));
  ExpectMatchesReference(*w, "chart_menu/locked_chart");

  // Unlock Password with the entry typed, its box answered.
  auto unlock = [&](const char16_t* typed) {
    // Clearing the earlier boxes lets each attempt expect exactly one box, at index 0.
    A::Clear();
    WhenShown<ZDlg_ImagePWD>([typed](ZDlg_ImagePWD* d) {
      d->m_field.Focus();
      T::RunUntilIdle();
      T::TypeText(typed);
      T::RunUntilIdle();
      // Queued while the dialog is still up, because the result box follows from its OK button and
      // needs its answer by then.
      A::Queue(kIdOk);
    }, kIdOk);
    w->ExecuteCommand(kCmdUnlockPassword);
  };
  // Wrong, then a different letter case: the error box, still locked.
  for (const char16_t* wrong : {u"Secret8", u"secret7"}) {
    unlock(wrong);
    ASSERT_EQ(A::Boxes().size(), 1u);
    EXPECT_EQ(A::Boxes()[0].text, "The password is invalid.");
    EXPECT_EQ(A::Boxes()[0].heading, "Password Deleting");
    EXPECT_TRUE(w->m_noChart);
  }
  unlock(u"Secret7");
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading, "Password Deleteing");
  EXPECT_TRUE(w->IsEditable());
  // Unlocking takes the password out of the record instead of just opening the chart once. That
  // changes the chart, so it counts as modified and Unlock has nothing left to do.
  EXPECT_FALSE(HasChartPassword(w->m_chart.m_info));
  EXPECT_TRUE(w->m_chart.IsModified());
  EXPECT_FALSE(w->IsMenuEnabled(kCmdUnlockPassword));
  EXPECT_EQ(Caption(), "Tavelo : " + m_path);
  ExpectMatchesReference(*w, "chart_menu/unlocked_chart");

  // An empty entry removes the password and leaves Unlock disabled.
  WhenShown<ZDlg_ImagePWD>(nullptr, kIdOk);
  w->ExecuteCommand(kCmdSetupPassword);
  EXPECT_FALSE(HasChartPassword(w->m_chart.m_info));
  EXPECT_FALSE(w->IsMenuEnabled(kCmdUnlockPassword));
}

TEST_F(ChartMenuTest, ChartSizeTypedWidthThenOneUndo) {
  OpenChart();
  WhenShown<ZDlg_Resize>([](ZDlg_Resize* d) {
    // The right handle dragged outwards, then the width typed over it.
    ZCW_Resize& c = d->m_canvas;
    // A copy of the handle, so the start point stays fixed while the drag moves the frame. The
    // insets are added because handle positions are counted from inside the canvas's border.
    const ZResizeFrame h = c.m_handles[2];
    const POINT p = dialog_test::ScreenPoint(&c, (h.left + h.right) / 2 + c.m_insetLeft,
                                             (h.top + h.bottom) / 2 + c.m_insetTop);
    T::MovePointer(p.x, p.y);
    T::PressButton(VK_LBUTTON, p.x, p.y);
    // Six moves of 5 pixels end 30 to the right, where the button is released. Running until idle
    // after each one has every move handled on its own.
    for (int i = 1; i <= 6; ++i) {
      T::MovePointer(p.x + 5 * i, p.y);
      T::RunUntilIdle();
    }
    T::ReleaseButton(VK_LBUTTON, p.x + 30, p.y);
    T::RunUntilIdle();
    c.m_widthField.m_field.Focus();
    T::RunUntilIdle();
    // End puts the caret behind the last character, so the eight backspaces clear a width of up to
    // eight characters left by the drag.
    T::TypeKey(VK_END);
    for (int i = 0; i < 8; ++i) T::TypeKey(VK_BACK);
    T::TypeText(u"20");
    T::RunUntilIdle();
    dialog_test::ExpectPicture(d, "chart_size_of_a_chart.png");
  }, kIdOk);
  w->ExecuteCommand(kCmdChartSize);
  // Sizes are in units of two per bead: 20 beads typed give 40, and the untouched 8 beads of
  // height stay 16.
  EXPECT_EQ(w->m_chart.GetImageSize().w, 40);
  EXPECT_EQ(w->m_chart.GetImageSize().h, 16);
  ExpectMatchesReference(*w, "chart_menu/chart_resized");
  // One step of the chart view's history.
  ASSERT_TRUE(w->m_chart.Undo());
  // Back to 12 beads, 24 units, with a single undo: neither the drag nor the typing left a step of
  // its own.
  EXPECT_EQ(w->m_chart.GetImageSize().w, 24);
  EXPECT_EQ(w->m_chart.GetImageSize().h, 16);
}

TEST_F(ChartMenuTest, ProcedureDirectionInTheJapaneseMenu) {
  // Set before the window opens, so that it starts up in Japanese.
  PresetUiLanguage(kUiJapanese);
  Open();
  // The starting state is read, not assumed. The loop goes to the opposite and back, which covers
  // both directions and leaves the setting as it was found.
  const bool before = w->IsMenuChecked(kCmdProcedureDirection);
  for (bool checked : {!before, before}) {
    w->ExecuteCommand(kCmdProcedureDirection);
    EXPECT_EQ(w->IsMenuChecked(kCmdProcedureDirection), checked);
    // Opened anew on each turn, so the value comes from the stored settings and not from the
    // window's memory.
    ZIniFile settings;
    settings.OpenDefault();
    ZStr value;
    settings.GetValue(value, ZStr("[Default]"), ZStr("BeadsProcedureDirection"));
    EXPECT_EQ(Utf8(value), checked ? "1" : "0");
  }
}

TEST_F(ChartMenuTest, ConvertPaletteOnALockedThreadChartThenClose) {
  // A thread chart: the bead chart written again with the kind of a thread chart.
  OpenChart();
  // Only the kind is changed in the open chart; writing it under a second name then gives a file
  // that opens locked.
  w->m_chart.m_info.fb2.chartKind = 0;
  const std::string thread = Path("thread.TVCHT");
  ASSERT_TRUE(w->WriteChartFile(ZStr(thread.c_str())));
  w->ExecuteCommand(kCmdClose);
  ASSERT_TRUE(w->OpenDocument(ZStr(thread.c_str()), 0, 0));
  ASSERT_TRUE(w->m_noChart);
  EXPECT_TRUE(w->IsMenuEnabled(kCmdConvertPalette));

  // Cancel leaves it locked. (The pack holds the bead palettes only: the thread chart names one.)
  WhenShown<ZDlg_SelPalette>(nullptr, kIdCancel);
  w->ExecuteCommand(kCmdConvertPalette);
  EXPECT_TRUE(w->m_noChart);

  WhenShown<ZDlg_SelPalette>(nullptr, kIdOk);
  w->ExecuteCommand(kCmdConvertPalette);
  const ZStitch_InfoFB2& settings = w->m_chart.m_info.fb2;
  // The palette and both counts come from the conversion. The counts are compared exactly, so they
  // must be the very float values 6.9f and 6.06f.
  EXPECT_EQ(settings.paletteType, kPaletteDelica);
  EXPECT_EQ(settings.countH, 6.9f);
  EXPECT_EQ(settings.countV, 6.06f);
  EXPECT_EQ(settings.chartKind, 16);
  EXPECT_TRUE(w->IsEditable());
  EXPECT_TRUE(w->m_chart.IsModified());
  EXPECT_EQ(Utf8(w->m_documentPath), thread) << "a .tvcht of any letter case stays";
  EXPECT_FALSE(w->IsMenuEnabled(kCmdConvertPalette));
  ExpectMatchesReference(*w, "chart_menu/converted_thread_chart");

  // Close leaves nothing to convert; the command then does nothing.
  w->m_chart.SetModified(false);
  // With the modified mark cleared just above, closing raises no save question, for which no
  // answer is queued.
  w->ExecuteCommand(kCmdClose);
  EXPECT_FALSE(w->IsMenuEnabled(kCmdConvertPalette));
  w->ExecuteCommand(kCmdConvertPalette);
  EXPECT_EQ(editing_test::ShownWindow<ZDlg_SelPalette>(), nullptr);
}

TEST(ConvertedChartPath, KeepsTheChartExtensionOfAnyCase) {
  // A .tvcht ending stays in its own letter case and another extension is replaced. The dot in the
  // folder name "/c.d" is not taken for an extension, so "plain" gets .tvcht appended.
  const struct {
    const char* path;
    const char* converted;
  } cases[] = {{"/c/a.tvcht", "/c/a.tvcht"},
               {"/c/A.TVCHT", "/c/A.TVCHT"},
               {"/c/old.cht", "/c/old.tvcht"},
               {"/c.d/plain", "/c.d/plain.tvcht"}};
  for (const auto& c : cases) EXPECT_EQ(StrToUtf8(ConvertedChartPath(ZStr(c.path))), c.converted) << c.path;
}

TEST_F(ChartMenuTest, ColourListContextCommandsReachTheirDialogs) {
  OpenChart();
  // A palette colour listed and chosen in the list: it becomes the drawing colour.
  const COLORREF first = w->m_palette.GetPixelColor(0, 3);
  ZStr name;
  w->m_palette.GetCellText(name, ZPalWin::kLayerName, 0, 3);
  int32_t markRow = 0;
  // The order matters: the colour needs a row before that row can be selected, and the refresh
  // then makes the selected row's colour the drawing colour, which the assertion below confirms.
  w->AddColour(first, name, true, false, &markRow);
  w->SelectRowOfColour(first);
  w->RefreshCurrentColour(true);
  ASSERT_EQ(w->m_chart.m_values[0].primary, first);
  int marks = 0;
  WhenShown<ZDlg_SelMark>([&](ZDlg_SelMark* d) {
    // Read while the dialog exists; the count stays 0, and the later check fails, if the dialog
    // never came up.
    marks = d->m_list.RowCount();
    dialog_test::ExpectPicture(d, "mark_choice_of_a_chart.png");
  }, kIdCancel);
  ColourListCommand(kCmdChangeMark);
  EXPECT_GT(marks, 0);

  bool sawPalette = false;
  WhenShown<ZDlg_SelColor>([&](ZDlg_SelColor* d) {
    sawPalette = d->m_currentColour == first;
  }, kIdCancel);
  ColourListCommand(kCmdChangeColour);
  EXPECT_TRUE(sawPalette);

  int patternRow = 0;
  WhenShown<ZDlg_SelLinePat>([&](ZDlg_SelLinePat* d) {
    d->m_list.SelectItem(14, ZLBClass::kSelectAlone, true);
    patternRow = 14;
  }, kIdOk);
  ColourListCommand(kCmdLinePattern);
  ASSERT_EQ(patternRow, 14);
  int32_t row = 0, type = 0, value = 0, width = 0;
  w->m_chart.m_markTable.FindByColour(first, &row, &type, &value, &width);
  // Row 14 of the dialog's list is pattern 13: the list's rows run one ahead of the pattern
  // numbers.
  EXPECT_EQ(FindLinePattern(type, value, width), 13);

  // Nothing reaches a view-only chart.
  w->SetChartUiState(ZMyWin::kStateViewOnly, true);
  ColourListCommand(kCmdChangeMark);
  EXPECT_EQ(editing_test::ShownWindow<ZDlg_SelMark>(), nullptr);
}

}  // namespace

namespace {

namespace Dialogs = tavelo::platform::comdlg::testing;

TEST_F(ChartMenuTest, ExportFromTheFileMenuWritesTheChosenImage) {
  OpenChart();
  // One export passes through two dialogs in turn, so both answers are prepared before the
  // command: the choice in the export dialog, then the file name.
  auto exportAs = [&](int choiceId, const std::string& file) {
    WhenShown<ZDlg_Export>([choiceId](ZDlg_Export* d) {
      dialog_test::ClickScreen(dialog_test::Middle(d->m_layout.FindControl(choiceId)));
    }, kIdOk);
    Dialogs::QueueFileDialogAnswer({{Path(file)}, 0, 0});
    w->ExecuteCommand(kCmdExport);
  };
  exportAs(kExportRaw2x2Id, "units.png");
  const rgb_png::Image units = chart_fixture::ReadPngFile(Path("units.png"));
  // Two pixels per bead each way: 12 x 8 beads give 24 x 16.
  EXPECT_EQ(units.w, 24);
  EXPECT_EQ(units.h, 16);
  // The second pixel still belongs to the first bead, which covers pixels 0 and 1 of the row.
  // 0xC8, 0x1E, 0x28 are 200, 30, 40.
  EXPECT_EQ(units.px[1], 0xC81E28u);
  exportAs(kExportRaw1x1Id, "beads.png");
  const rgb_png::Image beads = chart_fixture::ReadPngFile(Path("beads.png"));
  EXPECT_EQ(beads.w, 12);
  EXPECT_EQ(beads.h, 8);
  EXPECT_EQ(beads.px[0], 0xC81E28u) << "the fixture's first bead, RGB(200, 30, 40)";

  // The chart as shown, at the window's magnification.
  exportAs(kExportCurrentViewId, "view.png");
  const rgb_png::Image view = chart_fixture::ReadPngFile(Path("view.png"));
  ZDIB shown;
  // Rendered again from the window for comparison; only the sizes are compared, not the pixels.
  ASSERT_TRUE(w->RenderChartImage(&shown, 0, false, true));
  EXPECT_EQ(view.w, shown.m_width);
  EXPECT_EQ(view.h, shown.m_height);
  ASSERT_FALSE(Dialogs::FileDialogs().empty());
  EXPECT_EQ(Dialogs::FileDialogs()[0].name, "rose") << "the document's base name proposed";
}

TEST_F(ChartMenuTest, OptionClearEmptiesTheRecentFiles) {
  OpenChart();
  ZStr recent;
  // Opening the chart has put it in the list, so the later failure to find an entry shows that
  // Clear did it.
  ASSERT_TRUE(w->m_fileHistory.GetCommandPath(recent, kHistoryFirstId));
  WhenShown<ZDlg_Options>([](ZDlg_Options* d) {
    dialog_test::ClickScreen(dialog_test::Middle(d->m_layout.FindControl(kOptionsClearId)));
    T::RunUntilIdle();
    dialog_test::ExpectPicture(d, "options_of_the_main_window.png");
  }, kIdOk);
  w->ExecuteCommand(kCmdOption);
  EXPECT_FALSE(w->m_fileHistory.GetCommandPath(recent, kHistoryFirstId));
}

TEST_F(ChartMenuTest, ChangeColorOnSelectedLinesFromTheLineLayersMenu) {
  OpenChart();
  // The fixture's one line, selected on the lines' page.
  ClickTab(w->m_workTab, 2);
  // Opening the file kept its line (the new image once emptied the line layer after the read).
  int lines = 0;
  for (ZListNode* n = w->m_chart.CurrentShapeSet()->m_shapes.first; n; n = n->next) ++lines;
  ASSERT_EQ(lines, 1);
  // The fixture's line is black; selecting by colour avoids having to hit it with the pointer.
  w->m_chart.SelectLinesOfColour(RGB(0, 0, 0));
  COLORREF before = 1;
  ASSERT_TRUE(w->m_chart.GetSelectedShapeColor(&before));
  const COLORREF target = w->m_palette.GetPixelColor(1, 4);
  ZStr name;
  w->m_palette.GetCellText(name, ZPalWin::kLayerName, 1, 4);
  WhenShown<ZDlg_SelColor>([&](ZDlg_SelColor* d) {
    EXPECT_FALSE(dialog_test::IsOkEnabled(d)) << "nothing preselected";
    d->m_search.Focus();
    T::RunUntilIdle();
    const std::string typed = StrToUtf8(name);
    // Each byte becomes one UTF-16 unit, which is right for ASCII colour names only.
    T::TypeText(std::u16string(typed.begin(), typed.end()));
    T::RunUntilIdle();
    EXPECT_TRUE(dialog_test::IsOkEnabled(d));
  }, kIdOk);
  // As with the colour list, the view holds the command and the message only announces it.
  w->m_chart.m_chosenCommand = kCmdChangeLineColour;
  SendMessageW(w->m_hwnd, WM_COMMAND, MAKEWPARAM(kChartViewId, kCanvasVectorContextCommand), 0);
  COLORREF after = 0;
  // The line is still selected after the dialog, so its colour can be read back without selecting
  // it again.
  ASSERT_TRUE(w->m_chart.GetSelectedShapeColor(&after));
  EXPECT_EQ(after, target);
  EXPECT_TRUE(w->SelectRowOfColour(target)) << "the new colour is listed";
  ExpectMatchesReference(*w, "chart_menu/lines_recoloured");
}

}  // namespace

namespace {

// The list's context menu opened by a right click on a row and its first item chosen by keys:
// Change Mark reaches the mark dialog, whose choice becomes the row's mark.
TEST_F(ChartMenuTest, ChangeMarkFromTheColourListsContextMenu) {
  OpenChart();
  ClickTab(w->m_rightTab, 2);
  ZRect r;
  ASSERT_TRUE(w->m_colourList.RowRect(2, &r));
  const POINT p = ScreenPoint(w->m_colourList, (r.left + r.right) / 2 + w->m_colourList.m_insetLeft,
                              (r.top + r.bottom) / 2 + w->m_colourList.m_insetTop);
  // The row under the pointer becomes the current one first.
  ClickAt(w->m_colourList, (r.left + r.right) / 2 + w->m_colourList.m_insetLeft,
          (r.top + r.bottom) / 2 + w->m_colourList.m_insetTop);
  // Kept before the menu opens, to find the same colour's row in the mark table afterwards.
  const COLORREF colour = w->m_colourList.GetCurrentItem()->m_colour;
  int chosenMark = 0;
  // Registered before the right click, because the menu, once open, waits for input itself. The
  // mark dialog's callback is registered from inside this one, so that it meets the dialog and not
  // the menu.
  T::WhenIdle([&] {
    ZMenu* menu = ZMenu::TrackingMenu();
    ASSERT_NE(menu, nullptr);
    dialog_test::ExpectPicture(menu, "colour_list_menu.png");
    T::TypeKey(VK_DOWN);
    T::TypeKey(VK_RETURN);
    WhenShown<ZDlg_SelMark>([&](ZDlg_SelMark* d) {
      d->m_list.SelectItem(3, ZLBClass::kSelectAlone, true);
      T::RunUntilIdle();
      chosenMark = d->ChosenMarkNumber();
    }, kIdOk);
  });
  T::MovePointer(p.x, p.y);
  T::PressButton(VK_RBUTTON, p.x, p.y);
  T::RunUntilIdle();
  T::ReleaseButton(VK_RBUTTON, p.x, p.y);
  T::RunUntilIdle();
  ASSERT_GT(chosenMark, 0) << "the mark dialog was reached";
  int32_t row = 0;
  ASSERT_TRUE(w->m_chart.m_markTable.FindRowOfColour(colour, &row));
  // The dialog numbers marks from 1 and the built-in table from 0, so mark 4 would be entry 3.
  // That also leaves 0 free to mean that the dialog was never reached.
  const ZStitchMark mark = GetBuiltInMark(chosenMark - 1);
  EXPECT_EQ(w->m_colourList.GetCurrentItem()->m_ownerValue, mark.code);
  EXPECT_TRUE(w->m_chart.IsModified());
}

}  // namespace
