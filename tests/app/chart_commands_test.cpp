// The chart commands and the colour context commands on the main window with its chart view,
// palette panel and used-colour list: the information box, the information dialog's OK rules,
// Chart Size with the one-bead resize and its Undo, the cloth colour, the bead procedure
// direction, Change Mark, Change Color with a search, LinePattern and Change Color on lines.
#include "app/chart_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/colour_dialogs.h"
#include "app/palette_dialogs.h"
#include "app/resize_dialog.h"
#include "canvas/image_planes.h"
#include "chart/cells_and_lines.h"
#include "chart/chart_password.h"
#include "colour_test_util.h"
#include "foundation/settings.h"
#include "toolkit/menu.h"
#include "toolkit/message_box_answers.h"
#include "window/commands.h"

namespace {

using namespace colour_test;
namespace Boxes = message_box_answers;

// Once a dialog of class D waits for the user: `act` with it, then its row button `answer`
// (left to the dialog's loop).
template <class D>
void WhenDialog(std::function<void(D*)> act, int answer) {
  // The work is queued, not done here, so a test calls this before the command whose modal dialog
  // it has to answer; the command returns only once the dialog has closed.
  T::WhenIdle([act, answer] {
    T::RunUntilIdle();
    D* dialog = nullptr;
    // The object pointer is read from the window's extra bytes at offset 0. The dynamic_cast gives
    // null for a null pointer and for windows of another class, so those are passed over; with
    // several matches the last one found is used.
    for (HWND hwnd : T::TopLevelWindows())
      if (IsWindowVisible(hwnd))
        if (auto* d = dynamic_cast<D*>(reinterpret_cast<ZWin0*>(GetWindowLongPtrW(hwnd, 0)))) dialog = d;
    // A failed ASSERT leaves just this lambda: the test is marked as failed, but the dialog is not
    // answered.
    ASSERT_NE(dialog, nullptr);
    if (act) act(dialog);
    // Row buttons count from 1. The click goes to the centre of the button, in the screen
    // coordinates GetWindowRect gives.
    for (int i = 1; i <= dialog->m_buttonCount; ++i)
      if (dialog->RowButton(i)->Id() == answer) {
        RECT r;
        GetWindowRect(dialog->RowButton(i)->m_hwnd, &r);
        T::MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        T::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      }
  });
}

class ChartCommandsTest : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    // The language is cached, so the cache is cleared before English is preset; the texts compared
    // below depend on it. This also undoes the switch to Japanese made by one of the tests.
    ResetUiLanguageCache();
    PresetUiLanguage(kUiEnglish);
    Boxes::Clear();
    toolkit_test::RemoveSettingsFile();
    LoadDelica();
    a = Cell(0, 3);
    b = Cell(2, 5);
  }
  void TearDown() override {
    // Answers left in the queue by a test that failed halfway must not reach the next one.
    Boxes::Clear();
    ColourTest::TearDown();
  }
  // Colours A and B listed (A current), beads of both.
  void TwoColours() {
    // B goes in before A, and the tests count on A being the current colour when a list command
    // runs.
    w->AddColour(b, U8(CellName(2, 5)), true, false, &rowB);
    w->AddColour(a, U8(CellName(0, 3)), true, false, &rowA);
    // The positions matter to the resize tests: column 0 and row 0 stay empty, so the data has a
    // left and a top margin of one bead.
    PutBead(1, 1, a, rowA);
    PutBead(2, 1, a, rowA);
    PutBead(3, 3, b, rowB);
    // The list's current row is the drawing colour, as a row change makes it.
    w->RefreshCurrentColour(true);
    // Drops the entries made by this setup, so that Undo and Steps() see just what the test itself
    // does.
    ResetHistories();
  }
  COLORREF a = 0, b = 0;
  int32_t rowA = 0, rowB = 0;
};

// ---- Information ----

TEST(ChartInformation, CountsWithSevenSignificantDigits) {
  // The float counts widen to doubles such as 6.9000001; seven digits round that away and give
  // "6.9". 123456789 needs nine digits before the point, so it turns to the exponent form.
  const struct {
    double value;
    const char* text;
  } cases[] = {{14, "14"}, {6.9f, "6.9"}, {6.06f, "6.06"}, {1.0, "1"}, {28.5, "28.5"}, {1.0 / 3, "0.3333333"},
               {123456789.0, "1.234568e+08"}};
  for (const auto& c : cases) EXPECT_EQ(StrToUtf8(FormatCountValue(c.value)), c.text) << c.value;
}

TEST_F(ChartCommandsTest, TheInformationBoxOfAChartThatIsNotEditable) {
  ZStitch_Info& info = w->m_chart.m_info;
  info.title = U8("Roses");
  info.author = U8("Ana");
  info.fb2.countH = 6.9f;
  // A vertical count of 0 stands for "same as the horizontal", which is why the text below reads
  // 6.9w, 6.9h.
  info.fb2.countV = 0.0f;
  info.countUnit = 0;
  info.created = ZDateTime{};
  info.created.year = 2024, info.created.month = 3, info.created.day = 5, info.created.hour = 9;
  info.updated = info.created;
  info.updated.minute = 30;
  TwoColours();
  // The second argument is the number of colours, printed as it is given. The text carries {b+}
  // and {0} style codes, which are part of the comparison.
  EXPECT_EQ(Text(ChartInformationText(info, 2)),
            "{b+}     Title:  {0}Roses\n{b+}    Author:  {0}Ana\n{b+}     Count:  {0}6.9w, 6.9h (ME/cm)\n"
            "{b+}     Colors:  {0}2\n{b+}    Created:{0}2024/03/05 09:00:00\n"
            "{b+}    Updated:{0}2024/03/05 09:30:00\n{b+}   Password:  {0}Off");
  info.fb2.countH = 14.0f;
  info.fb2.countV = 10.0f;
  info.countUnit = 1;
  const std::string counts = Text(ChartInformationText(info, 2));
  EXPECT_NE(counts.find("{0}14w, 10h (ct/inch)\n"), std::string::npos) << counts;

  // The command shows it over the main window in every state but the editable one.
  w->m_viewOnly = 1;
  // The answer is queued before the command runs, since the box is modal and takes it from the
  // queue.
  Boxes::Queue(kIdOk);
  ShowChartInformation(*w);
  ASSERT_EQ(Boxes::Boxes().size(), 1u);
  EXPECT_EQ(Boxes::Boxes()[0].heading, "Chart Information");
  // The recorded box text has no style codes, so it is searched for plain "Colors:  2".
  EXPECT_NE(Boxes::Boxes()[0].text.find("Colors:  2\n"), std::string::npos) << Boxes::Boxes()[0].text;

  // Japanese: eight lines, the palette after the count, a unit word after the colours.
  ResetUiLanguageCache();
  PresetUiLanguage(kUiJapanese);
  const std::string japanese = Text(ChartInformationText(info, 2));
  // Seven line breaks make eight lines, as the last line ends without one.
  EXPECT_EQ(std::count(japanese.begin(), japanese.end(), '\n'), 7);
  EXPECT_NE(japanese.find("{b+}パレット:  {0}Delica"), std::string::npos) << japanese;
  EXPECT_NE(japanese.find("{0}2色\n"), std::string::npos) << japanese;
}

TEST_F(ChartCommandsTest, InformationOkRules) {
  ZStitch_Info info;
  info.clothName = U8("Linen");
  info.fb2.sheetType = kSheetAida;
  // Starts at 2 so that the check for 1 below proves that applying the entries resets it; the
  // cloth name and sheet type must come through unchanged.
  info.threadsPerStitch = 2;
  struct Case {
    double horizontal;
    bool rect;
    double vertical;
    int unit;
    float storedH, storedV;
    int storedUnit;
  } cases[] = {
      {6.9, true, 6.9, 0, 6.9f, 0.0f, 0},    // equal to the horizontal count: stored as 0
      {6.9, true, 6.06, 0, 6.9f, 6.06f, 0},
      {14, false, 10, 1, 14.0f, 0.0f, 1},    // "Rect" cleared
      {0.5, false, 0, 1, 1.0f, 0.0f, 1},     // raised to 1.0
  };
  // One info object goes through all the cases, so each case also has to overwrite what the one
  // before it stored.
  for (const Case& c : cases) {
    ZChartInformationEntries entries;
    entries.title = U8("T");
    entries.author = U8("A");
    entries.horizontal = c.horizontal;
    entries.rect = c.rect;
    entries.vertical = c.vertical;
    entries.unit = c.unit;
    // In the last case 0.5 is below the least count and is stored as 1.0; with rect cleared the
    // vertical count becomes 0 whatever was entered.
    ApplyChartInformation(&info, entries);
    EXPECT_EQ(info.fb2.countH, c.storedH);
    EXPECT_EQ(info.fb2.countV, c.storedV);
    EXPECT_EQ(info.countUnit, c.storedUnit);
    EXPECT_EQ(info.threadsPerStitch, 1);
    EXPECT_EQ(Text(info.clothName), "Linen");
    EXPECT_EQ(info.fb2.sheetType, kSheetAida);
    EXPECT_EQ(Text(info.title), "T");
  }
}

// ---- Chart Size ----

TEST_F(ChartCommandsTest, ResizingToOneBeadCropsToThatBeadAndOneUndoRestoresIt) {
  TwoColours();
  // A selection elsewhere: the resize never crops to it.
  w->m_chart.SetTool(kToolRangeSelect, 0);
  w->m_chart.m_corner0 = ZPoint{4, 4};
  w->m_chart.m_corner1 = ZPoint{9, 9};
  // If the resize did crop to this selection, the bead left at 0, 0 would not be the B bead put
  // there next.
  w->m_chart.m_selectionState = kSelectionMade;
  PutBead(0, 0, b, rowB);
  // Putting the bead made history of its own; clearing it leaves the resize as the one step for
  // Undo to take back.
  w->m_chart.ResetHistory();
  WhenDialog<ZDlg_Resize>([](ZDlg_Resize* d) {
    d->m_canvas.m_widthField.SetCaption(ZStr("1"));
    d->m_canvas.m_heightField.SetCaption(ZStr("1"));
    // Setting the captions does not stand for typing, so the change notification is sent by hand,
    // once both fields hold their new text.
    SendCommandMessage(&d->m_canvas, kEditNotifyChanged, &d->m_canvas.m_heightField, kResizeHeightId);
  }, kIdOk);
  ChangeChartSize(*w);
  // One bead takes two by two image cells, so a chart of one bead is 2 by 2.
  EXPECT_EQ(w->m_chart.GetImageSize().w, 2);
  EXPECT_EQ(w->m_chart.GetImageSize().h, 2);
  EXPECT_EQ(BeadColour(0, 0), b);
  EXPECT_TRUE(w->m_chart.IsModified());
  ASSERT_TRUE(w->m_chart.Undo());
  EXPECT_EQ(w->m_chart.GetImageSize().w, 2 * kBeadsW);
  // Both beads lay outside the single bead that was kept, so they show that Undo brings back the
  // cut contents and not just the size.
  EXPECT_EQ(BeadColour(1, 1), a);
  EXPECT_EQ(BeadColour(3, 3), b);
}

TEST_F(ChartCommandsTest, ChartSizeGrowsOnTheLeftAndPeyoteHasNoFit) {
  TwoColours();
  bool fitEnabled = false;
  WhenDialog<ZDlg_Resize>([&](ZDlg_Resize* d) {
    // The data margins went to the dialog in beads.
    EXPECT_EQ(d->m_canvas.m_oldWidth, kBeadsW);
    // The leftmost bead is in column 1 and the topmost in row 1, which leaves one empty column and
    // one empty row before the data.
    EXPECT_EQ(d->m_canvas.m_margins[0], 1);
    EXPECT_EQ(d->m_canvas.m_margins[1], 1);
    fitEnabled = IsWindowEnabled(d->m_canvas.m_fitButton.m_hwnd);
    d->m_canvas.m_leftField.SetCaption(ZStr("3"));
    SendCommandMessage(&d->m_canvas, kEditNotifyChanged, &d->m_canvas.m_leftField, kResizeLeftId);
  }, kIdOk);
  ChangeChartSize(*w);
  EXPECT_TRUE(fitEnabled);
  // Three more beads on the left add six image cells, and the bead from 1, 1 is now found at 4, 1.
  EXPECT_EQ(w->m_chart.GetImageSize().w, 2 * (kBeadsW + 3));
  EXPECT_EQ(BeadColour(4, 1), a) << "the beads moved 3 to the right";

  w->m_chart.SetOffsetLayout(1);
  // fitEnabled is still true from the first dialog, so a false afterwards can only come from this
  // one.
  WhenDialog<ZDlg_Resize>([&](ZDlg_Resize* d) { fitEnabled = IsWindowEnabled(d->m_canvas.m_fitButton.m_hwnd); },
                          kIdCancel);
  ChangeChartSize(*w);
  EXPECT_FALSE(fitEnabled);
  EXPECT_EQ(w->m_chart.GetImageSize().w, 2 * (kBeadsW + 3)) << "Cancel changes nothing";

  // Not while the chart is view-only.
  w->m_viewOnly = 1;
  // No dialog answer is queued here, because the command must return without opening one.
  ChangeChartSize(*w);
  EXPECT_EQ(w->m_chart.GetImageSize().w, 2 * (kBeadsW + 3));
}

// ---- Cloth Colour ----

TEST_F(ChartCommandsTest, ClothColourRecoloursTheEmptyCells) {
  TwoColours();
  ZStitch_InfoFB2& settings = w->m_chart.m_info.fb2;
  settings.clothIndex = 0;
  // Index and colour are made to agree with what the chart shows, so the test starts from a
  // consistent cloth.
  settings.clothColour = w->m_chart.BackgroundValue(0);
  const COLORREF white = settings.clothColour;
  EXPECT_EQ(BeadColour(0, 0), white);
  WhenDialog<ZDlg_SelBackColor2>([](ZDlg_SelBackColor2* d) {
    // List rows count from 1 and cloth indexes from 0, so row 4 is cloth 3.
    d->m_standard.SelectItem(4, ZLBClass::kSelectAlone, true);
    T::RunUntilIdle();
  }, kIdOk);
  ChangeClothColour(*w);
  COLORREF black = 0;
  ZStr name;
  GetClothColour(3, &name, &black);
  EXPECT_EQ(settings.clothIndex, 3);
  EXPECT_EQ(settings.clothColour, black);
  EXPECT_EQ(w->m_chart.BackgroundValue(0), black);
  EXPECT_EQ(BeadColour(0, 0), black) << "an empty cell takes the cloth";
  EXPECT_EQ(BeadColour(1, 1), a) << "beads keep their colour";
  EXPECT_EQ(Text(w->m_chart.m_clothColourName), Text(name));
  EXPECT_TRUE(w->m_chart.IsModified());

  // The same cloth again changes nothing.
  w->m_chart.SetModified(false);
  WhenDialog<ZDlg_SelBackColor2>(nullptr, kIdOk);
  ChangeClothColour(*w);
  EXPECT_FALSE(w->m_chart.IsModified());
}

// ---- The colour context commands ----

TEST_F(ChartCommandsTest, ChangeMarkTakesTheChosenBuiltInMark) {
  TwoColours();
  int chosen = 0;
  WhenDialog<ZDlg_SelMark>([&](ZDlg_SelMark* d) {
    // Marks 1 and 2 are A's and B's: the list starts at 3.
    d->m_list.SelectItem(2, ZLBClass::kSelectAlone, true);
    chosen = d->ChosenMarkNumber();
  }, kIdOk);
  w->OnColourListCommand(kCmdChangeMark);
  EXPECT_EQ(chosen, 4);
  const ZStitchMark mark = GetBuiltInMark(3);
  EXPECT_EQ(w->m_chart.m_markTable.Row(rowA)->Mark(), mark);
  EXPECT_TRUE(w->m_chart.IsModified());
}

TEST_F(ChartCommandsTest, ChangeColorWithASearch) {
  TwoColours();
  const std::string target = CellName(3, 7);
  const COLORREF c = Cell(3, 7);
  WhenDialog<ZDlg_SelColor>([&](ZDlg_SelColor* d) {
    // A's cells cannot be picked, B's are framed.
    EXPECT_EQ(d->m_palette.GetPlane1Value(0, 3), 1u);
    EXPECT_EQ(d->m_palette.GetPlane1Value(2, 5), 2u);
    d->m_search.Focus();
    T::RunUntilIdle();
    // Copying char by char into UTF-16 is right only for ASCII names.
    T::TypeText(std::u16string(target.begin(), target.end()));
    T::RunUntilIdle();
  }, kIdOk);
  w->OnColourListCommand(kCmdChangeColour);
  // Both beads of A, the current colour, take the new one while the bead of B keeps its own.
  EXPECT_EQ(BeadColour(1, 1), c);
  EXPECT_EQ(BeadColour(2, 1), c);
  EXPECT_EQ(BeadColour(3, 3), b);
  EXPECT_EQ(Text(w->m_colourList.GetCurrentItem()->m_secondText), target);
  EXPECT_TRUE(w->m_chart.IsModified());
}

TEST_F(ChartCommandsTest, LinePatternOpensAtTheColoursPatternAndSetsTheChosenOne) {
  TwoColours();
  int current = 0;
  WhenDialog<ZDlg_SelLinePat>([&](ZDlg_SelLinePat* d) {
    current = d->m_list.GetCurrentRow();
    d->m_list.SelectItem(14, ZLBClass::kSelectAlone, true);
  }, kIdOk);
  w->OnColourListCommand(kCmdLinePattern);
  EXPECT_EQ(current, 1) << "a new colour has the plain line";
  int32_t row = 0, type = 0, value = 0, width = 0;
  w->m_chart.m_markTable.FindByColour(a, &row, &type, &value, &width);
  // Patterns count from 0 and rows from 1: row 14 was chosen, pattern 13 is stored, and the second
  // dialog opens at row 14 again.
  EXPECT_EQ(FindLinePattern(type, value, width), 13);
  WhenDialog<ZDlg_SelLinePat>([&](ZDlg_SelLinePat* d) { current = d->m_list.GetCurrentRow(); }, kIdCancel);
  w->OnColourListCommand(kCmdLinePattern);
  EXPECT_EQ(current, 14);
}

TEST_F(ChartCommandsTest, ChangeColorOnSelectedLinesIsOneStep) {
  TwoColours();
  AddLine(b, kStitchBackstitch, 0, 0, 500, 500);
  w->m_chart.SelectLinesOfColour(b);
  const COLORREF c = Cell(4, 2);
  // Starts as true so that the false checked later must have been read from the dialog.
  bool okBeforePick = true;
  WhenDialog<ZDlg_SelColor>([&](ZDlg_SelColor* d) {
    okBeforePick = IsWindowEnabled(d->RowButton(1)->m_hwnd);
    EXPECT_FALSE(d->HasChoice());
    d->m_search.Focus();
    T::RunUntilIdle();
    const std::string name = CellName(4, 2);
    T::TypeText(std::u16string(name.begin(), name.end()));
    T::RunUntilIdle();
  }, kIdOk);
  w->OnLineLayerCommand(kCmdChangeLineColour);
  EXPECT_FALSE(okBeforePick) << "nothing preselected: OK waits for a pick";
  COLORREF lines = 0;
  ASSERT_TRUE(w->m_chart.GetSelectedShapeColor(&lines));
  EXPECT_EQ(lines, c);
  // A and B fill the first two rows, so a colour added by the command lands in row 3.
  EXPECT_EQ(MarkRow(c), 3) << "the new colour joined the list";
  // The new colour's own entries, then the lines' recolouring: one step in all.
  EXPECT_EQ(Steps(), "MKT:SetClor+ CLT:SetClor+ MKT:SetClor+ CLT:SetClor+ IMG:VColReplace^");
  EXPECT_TRUE(w->m_chart.IsModified());
  // A single Undo must take back both the recolouring and the added list entry: the lines are
  // found under B again and the list is down to two rows.
  w->Undo();
  w->m_chart.SelectLinesOfColour(b);
  ASSERT_TRUE(w->m_chart.GetSelectedShapeColor(&lines));
  EXPECT_EQ(lines, b);
  EXPECT_EQ(w->m_colourList.RowCount(), 2);
  w->Redo();

  // Select the Color: the lines' colour becomes the list's current row.
  w->m_chart.SelectLinesOfColour(c);
  // Moves the current row away from the new colour first; otherwise the check below would pass
  // even if the command did nothing.
  w->m_colourList.SelectItem(1, ZLBClass::kSelectAlone, false);
  w->OnLineLayerCommand(kCmdSelectLineColour);
  EXPECT_EQ(w->m_colourList.GetCurrentItem()->m_colour, c);
}

}  // namespace
