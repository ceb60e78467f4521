// The executor's guards against the document state, and the children's reports: the palette
// buttons of the chart view's tools, the brush list, the splitters and the fold button, paste
// at the context-menu point or the scroll origin, the colours of a pasted block, the preview's
// settings coming back.
#include <sys/stat.h>

#include "app/commands_test_util.h"
#include "canvas/paint_box.h"
#include "window/clipboard.h"

namespace {

using commands_test::CommandsTest;
using commands_test::Planes;
namespace T = tavelo::platform::testing;
namespace A = message_box_answers;

// The document states a guard can meet. The number of a value appears only in the trace text of a
// failure.
enum class State { kNoChart, kEditable, kViewOnly };

// Brings the main window into one of the document states, and counts the line shapes, which the
// image planes do not show.
class ExecutorTest : public CommandsTest {
 protected:
  // Opens the window and, except for kNoChart, reads a newly written 12 x 10 chart into it. The
  // view-only state comes from the file itself: its write permission is removed before the read,
  // so the window has to find that out by its usual path. The counter in the name keeps a second
  // call from writing over an earlier, perhaps read-only, file.
  void OpenIn(State state) {
    Open();
    if (state == State::kNoChart) return;
    const std::string chart = WriteChart("rose" + std::to_string(++m_charts) + ".tvcht", 12, 10, 0, 0);
    if (state == State::kViewOnly) chmod(chart.c_str(), 0444);
    ASSERT_TRUE(w->ReadChartFile(ZStr(chart.c_str())));
    T::RunUntilIdle();
  }
  // Also called with no chart open, so the chart view must have a current shape set in that state
  // too.
  int LineCount() { return w->m_chart.CurrentShapeSet()->Count(); }
  // Incremented before use, so the first file is rose1.tvcht; gtest builds a new fixture for each
  // test, which starts the count again.
  int m_charts = 0;
};

// Runs 3 states x 6 commands, each pair in a window of its own, so one command's change cannot be
// taken for the next one's. The command goes straight to ExecuteCommand with its menu entry
// enabled: the refusal has to come from the executor.
TEST_F(ExecutorTest, EveryChangeOfTheChartNeedsAnEditableChartWhateverTheMenusSay) {
  struct Command {
    int id;
    const char* name;
  } const commands[] = {{kCmdCut, "Cut"},       {kCmdClearAll, "Clear All"},   {kCmdFlipVertical, "Flip"},
                        {kCmdRotateRight90, "Rotate"}, {kCmdCrop, "Crop"}, {kCmdUndo, "Undo"}};
  for (State state : {State::kNoChart, State::kEditable, State::kViewOnly}) {
    for (const Command& c : commands) {
      SCOPED_TRACE(std::string(c.name) + " in state " + std::to_string(static_cast<int>(state)));
      OpenIn(state);
      // Cut, Flip, Rotate and Crop get a block to work on; without one they could leave the chart
      // alone for a reason other than the guard.
      if (state != State::kNoChart) SelectUnits(0, 0, 9, 7);
      // Undo has a step to undo: a clearing made by the chart view itself.
      if (c.id == kCmdUndo && state != State::kNoChart) w->m_chart.ClearToBackground(true);
      // Enabled as a stale menu might leave it.
      w->SetMenuState(1, c.id, true);
      // Taken after the selection and the clearing prepared for Undo, so the comparison sees just
      // what the command itself does.
      const std::vector<uint32_t> before = Planes(w->m_chart);
      const int lines = LineCount();
      A::Clear();
      // The Yes is for the question of Clear All in an editable chart. The box count below shows
      // that the other pairs ask nothing.
      A::Queue(kIdYes);
      w->ExecuteCommand(c.id);
      T::RunUntilIdle();
      // Either part is enough: a command may change the beads, the lines or both.
      const bool changed = Planes(w->m_chart) != before || LineCount() != lines;
      EXPECT_EQ(changed, state == State::kEditable);
      // Only an editable chart asks about clearing.
      EXPECT_EQ(A::Boxes().size(), c.id == kCmdClearAll && state == State::kEditable ? 1u : 0u);
      A::Clear();
      CloseWindow();
    }
  }
}

// Copy leaves the chart as it is, so the view-only guard must let it through, while Paste would
// start a change.
TEST_F(ExecutorTest, CopyWorksInAViewOnlyChartAndPasteDoesNot) {
  OpenIn(State::kViewOnly);
  // Stops here if the file's missing write permission did not lead to a view-only chart; the
  // checks below would otherwise test the wrong state.
  ASSERT_NE(w->m_viewOnly, 0);
  SelectUnits(0, 0, 5, 5);
  // The clipboard is emptied first, so the format found after Copy can come from nowhere but this
  // Copy.
  ASSERT_TRUE(OpenClipboard(w->Handle()));
  EmptyClipboard();
  CloseClipboard();
  w->ExecuteCommand(kCmdCopy);
  EXPECT_TRUE(ClipboardHasFormat(w->m_chart.m_clipboardFormat));
  w->ExecuteCommand(kCmdPaste);
  // The flag tells of a pasted block floating over the chart; it must not be set.
  EXPECT_EQ(w->m_chart.m_viewFlags & kViewFloatingPresent, 0);
}

TEST_F(ExecutorTest, PrintWithoutAChartDoesNothingAndThePreviewGivesPrintBack) {
  OpenIn(State::kNoChart);
  w->ExecuteCommand(kCmdPrint);
  EXPECT_EQ(w->m_chart.m_finishedImage, nullptr);
  EXPECT_EQ(w->m_previewForm.Window(), nullptr);
  CloseWindow();

  OpenIn(State::kEditable);
  w->ExecuteCommand(kCmdPrint);
  T::RunUntilIdle();
  // The preview is open: Print waits for it, the picture is kept; a second Print does nothing.
  ZWin* preview = w->m_previewForm.Window();
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(w->IsMenuEnabled(kCmdPrint));
  // Kept only to compare addresses: the chart goes on owning the picture, and the pointer must not
  // be followed once the preview has closed.
  ZDIB* picture = w->m_chart.m_finishedImage.get();
  EXPECT_NE(picture, nullptr);
  // Sent past the disabled menu entry. The same window and the same picture afterwards show that
  // nothing was opened or rendered again.
  w->ExecuteCommand(kCmdPrint);
  EXPECT_EQ(w->m_previewForm.Window(), preview);
  EXPECT_EQ(w->m_chart.m_finishedImage.get(), picture);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
  // Closed: Print is enabled again and the picture dropped.
  preview->Close();
  // The loop has to run before the checks, so that the closing and its report back to the main
  // window are finished.
  T::RunUntilIdle();
  EXPECT_EQ(w->m_previewForm.Window(), nullptr);
  EXPECT_TRUE(w->IsMenuEnabled(kCmdPrint));
  // The toolbar button keeps a state apart from the menu entry, so both are checked.
  ZToolBar* bar = w->ToolBarOf(kMainToolbarId);
  EXPECT_NE(bar->ItemAt(bar->FindCommand(kCmdPrint))->state & ZToolItemState::Enabled, 0);
  EXPECT_EQ(w->m_chart.m_finishedImage, nullptr);
}

// Calls the settings' way back directly, without a preview window. The disabled Print and the
// picture put in by hand stand for what an open preview leaves behind.
TEST_F(ExecutorTest, ThePreviewsSettingsComeBackWithoutTheModifiedMark) {
  OpenIn(State::kEditable);
  ASSERT_FALSE(w->m_chart.IsModified());
  w->SetMenuState(1, kCmdPrint, false);
  w->m_chart.m_finishedImage = std::make_unique<ZDIB>();
  w->StorePreviewSettings(3.57, 144, true);
  // The mesh is stored in whole tenths of a millimetre, cut off and not rounded: 3.57 mm is 35.7
  // tenths and becomes 35.
  EXPECT_EQ(w->m_chart.m_info.fb2.meshSize, 35);
  EXPECT_EQ(w->m_chart.m_info.fb2.paperCode, 144);
  EXPECT_EQ(w->m_chart.m_info.fb2.separateTable, 1);
  // The print settings live in the chart's info, yet storing them must not count as an edit.
  EXPECT_FALSE(w->m_chart.IsModified());
  EXPECT_EQ(w->m_chart.m_finishedImage, nullptr);
  EXPECT_TRUE(w->IsMenuEnabled(kCmdPrint));
  // The stored mesh as the preview takes it.
  const struct {
    int32_t tenths;
    double mm;
  } meshes[] = {{0, 2.6}, {9, 2.6}, {10, 1.0}, {35, 3.5}, {100, 10.0}, {150, 2.6}};
  // Tenths are divided by ten from 10 up to 100, both ends included: 35 gives 3.5. The values
  // outside, 0, 9 and 150, fall back to 2.6.
  for (const auto& m : meshes) EXPECT_DOUBLE_EQ(PreviewMeshSize(m.tenths), m.mm) << m.tenths;
}

// Sets the tool in the chart view and then sends the view's report by hand; the window must read
// the current tool from the view and check the button. The hand stands in the table twice because
// both palettes have a button 121 for it.
TEST_F(ExecutorTest, TheCurrentToolChecksItsPaletteButton) {
  OpenIn(State::kEditable);
  const struct {
    int32_t tool;
    int bar;
    int button;
  } table[] = {
      {kToolRangeSelect, kToolPaletteId, 110}, {kToolColourPicker, kToolPaletteId, 120},
      {kToolPencil, kToolPaletteId, 111},      {kToolBrush, kToolPaletteId, 114},
      {kToolEraser, kToolPaletteId, 115},      {kToolLine, kToolPaletteId, 112},
      {kToolBoxFill, kToolPaletteId, 113},     {kToolFrame, kToolPaletteId, 117},
      {kToolFloodFill, kToolPaletteId, 116},   {kToolEllipseFill, kToolPaletteId, 118},
      {kToolEllipse, kToolPaletteId, 119},     {kToolVectorSelect, kLinePaletteId, 141},
      {kToolVectorSnap, kLinePaletteId, 142},  {kToolHand, kToolPaletteId, 121},
      {kToolHand, kLinePaletteId, 121},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.tool);
    w->m_chart.SetTool(row.tool, 0);
    w->OnCommand(kChartViewId, kCanvasToolChanged, nullptr);
    EXPECT_TRUE(w->GetToolCheck(row.bar, row.button));
  }
}

// The first character of a row's text gives the shape, the number the size. The size is split
// around the centre as near + 1 + far: 003 is 1 + 1 + 1, while the even 004 is 1 + 1 + 2, with the
// extra unit on the far side.
TEST_F(ExecutorTest, TheBrushListSetsTheBrushAndTheEraser) {
  OpenIn(State::kEditable);
  const struct {
    const char* text;
    int32_t shape;
    int32_t near, far;
  } table[] = {{"R001", kFootprintRect, 0, 0},      {"E003", kFootprintEllipse, 1, 1},
               {"/004", kFootprintSlash, 1, 2},     {"\\002", kFootprintBackslash, 0, 1},
               {"-003", kFootprintHorizontal, 1, 1}, {"|004", kFootprintVertical, 1, 2}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.text);
    int found = 0;
    // List rows count from 1, which leaves 0 free to mean that no row has the text.
    for (int r = 1; r <= w->m_brushes.RowCount(); ++r)
      if (app_test::Readable(w->m_brushes.GetItem(r)->m_rowText) == row.text) found = r;
    ASSERT_GT(found, 0);
    // No report is sent by hand here: selecting the row must be enough to reach the chart.
    w->m_brushes.SelectItem(found, ZLBClass::kSelectAlone, true);
    T::RunUntilIdle();
    // Extents 0 and 1 hold the near sides, 2 and 3 the far ones. Brush and eraser must get the
    // same values from one selection.
    for (const int32_t* e : {w->m_chart.m_brushExtents, w->m_chart.m_eraserExtents}) {
      EXPECT_EQ(e[0], row.near);
      EXPECT_EQ(e[1], row.near);
      EXPECT_EQ(e[2], row.far);
      EXPECT_EQ(e[3], row.far);
    }
    EXPECT_EQ(w->m_chart.m_brushShape, row.shape);
    EXPECT_EQ(w->m_chart.m_eraserShape, row.shape);
  }
}

TEST_F(ExecutorTest, SplittersAndTheFoldButtonKeepTheirBounds) {
  OpenIn(State::kEditable);
  // The comment pane: at least 47 pixels, and 35 of the work area above it.
  const ZRect work = w->m_mainSplitter.GetInnerRect();
  // The rectangle includes its bottom row, hence the + 1: top 0 and bottom 399 are 400 pixels,
  // which leaves at most 365 for the pane.
  const int32_t most = (work.bottom - work.top + 1) - 35;
  w->m_commentSplitter.m_drag.position = 5000;  // dragged far down
  w->OnCommand(kCommentSplitterId, 0, nullptr);
  EXPECT_EQ(w->m_commentHeight, 47);
  w->m_commentSplitter.m_drag.position = -5000;  // far up
  w->OnCommand(kCommentSplitterId, 0, nullptr);
  EXPECT_EQ(w->m_commentHeight, most);

  // Fold and unfold; a drag while folded widens to at least 100 with the unfolded glyph.
  w->m_rightPanelWidth = 230;
  // Folding must remember the width it replaces: 230 goes to 99, and the second click brings back
  // 230, not a default.
  w->OnCommand(kFoldButtonId, kCodeClick, nullptr);
  EXPECT_EQ(w->m_rightPanelWidth, 99);
  EXPECT_EQ(w->m_foldButton.m_glyphKind, 0x1000);
  w->OnCommand(kFoldButtonId, kCodeClick, nullptr);
  EXPECT_EQ(w->m_rightPanelWidth, 230);
  EXPECT_EQ(w->m_foldButton.m_glyphKind, 0x1001);
  // Folds once more, since the drag below has to start from the folded state.
  w->OnCommand(kFoldButtonId, kCodeClick, nullptr);
  w->m_mainSplitter.m_drag.position = 0;
  w->OnCommand(kMainSplitterId, 0, nullptr);
  EXPECT_EQ(w->m_rightPanelWidth, 100);
  EXPECT_EQ(w->m_foldButton.m_glyphKind, 0x1001);
}

TEST_F(ExecutorTest, ContextMenuPasteLandsAtTheMenusPointAndMenuPasteAtTheScrollOrigin) {
  OpenIn(State::kEditable);
  SelectUnits(0, 0, 3, 3);
  w->ExecuteCommand(kCmdCopy);
  ZStitch& c = w->m_chart;
  // Chosen from the chart view's context menu, opened far from the top-left.
  c.m_contextMenuPoint = ZPoint{c.m_imageArea.left + 120, c.m_imageArea.top + 90};
  c.m_chosenCommand = kCmdPaste;
  // The view's report carries no command; the window takes it from m_chosenCommand, which must
  // therefore be set first.
  w->OnCommand(kChartViewId, kCanvasContextCommand, nullptr);
  // Copied, because the second paste moves the same corner.
  const ZPoint atMenu = c.m_corner0;
  EXPECT_GT(atMenu.x, 0);
  EXPECT_GT(atMenu.y, 0);
  c.EndSelection(false);
  // From the Edit menu, even with a stale flag.
  c.m_editFlags |= kEditPasteAtContextPoint;
  // The flag was set by hand just before. The menu route must not obey it: the view is not
  // scrolled, so the block belongs at 0, 0.
  w->RouteMenuCommand(kCmdPaste);
  EXPECT_EQ(c.m_corner0.x, 0);
  EXPECT_EQ(c.m_corner0.y, 0);
}

TEST_F(ExecutorTest, PastedColoursBecomeColoursOfTheChart) {
  Open();
  NewChart("Paste", 10, 10);
  ZStitch& c = w->m_chart;
  const ZDIB* palette = w->m_palette.GetImage()->PixelPlane(0);
  const COLORREF inPalette = palette->GetColor(0, 0);
  const COLORREF near = palette->GetColor(1, 2);
  // Flipping the lowest bit moves red by one step and cannot leave the byte: 200 becomes 201, 201
  // becomes 200.
  COLORREF off = RGB(GetRValue(near) ^ 1, GetGValue(near), GetBValue(near));
  // Needed for the nearest-colour case: if the palette held this colour, it would be taken as it
  // is.
  ASSERT_FALSE(ImageContainsColor(palette, off));
  const COLORREF cloth = c.BackgroundValue(0);
  // Beads without rows: a palette colour, a colour near another one, black and the cloth.
  PaintBead(0, 0, inPalette, 0);
  PaintBead(1, 0, off, 0);
  PaintBead(2, 0, 0, 0);
  PaintBead(3, 0, cloth, 0);
  const int rowsBefore = w->m_colourList.RowCount();
  // Four beads of 2 x 2 units in one line: bead 0 covers columns 0 and 1, bead 1 columns 2 and 3,
  // bead 2 columns 4 and 5, bead 3 columns 6 and 7.
  SelectUnits(0, 0, 7, 1);
  w->ExecuteCommand(kCmdCopy);
  c.EndSelection(false);
  w->RouteMenuCommand(kCmdPaste);
  ZADIB* floating = c.GetFloatingImage();
  ASSERT_NE(floating, nullptr);
  ZDIB* colours = floating->PixelPlane(0);
  ZDIB* rows = floating->PixelPlane(1);
  int32_t rowIn = 0, rowNear = 0;
  ASSERT_TRUE(c.m_markTable.FindRowOfColour(inPalette, &rowIn));
  ASSERT_TRUE(c.m_markTable.FindRowOfColour(near, &rowNear));
  // One row for the palette colour and one for the near colour; black and the cloth add none.
  EXPECT_EQ(w->m_colourList.RowCount(), rowsBefore + 2);
  EXPECT_EQ(colours->GetColor(0, 0), inPalette);
  EXPECT_EQ(rows->GetPixel(1, 1), static_cast<uint32_t>(rowIn));
  // Every unit of the other colour takes the nearest palette colour.
  for (int x = 2; x < 4; ++x) EXPECT_EQ(colours->GetColor(x, 1), near) << x;
  EXPECT_EQ(rows->GetPixel(2, 0), static_cast<uint32_t>(rowNear));
  // Black and the cloth (lifted as transparent) stay without a row.
  EXPECT_EQ(colours->GetColor(4, 0), 0u);
  EXPECT_EQ(rows->GetPixel(4, 0), 0u);
  EXPECT_EQ(rows->GetPixel(6, 0), 0u);
}

}  // namespace

namespace {

TEST_F(ExecutorTest, ChangeColourIntoALineColourLeavesTheEmptyCellsEmpty) {
  OpenIn(State::kEditable);
  // The chart's line is black; no bead has that colour, so it has no row of the mark table.
  ASSERT_EQ(w->m_chart.GetColourUsage(RGB(0, 0, 0)), 2);
  // Makes the first row current; its colour is the one that ApplyChangedColour replaces.
  w->m_colourList.SelectItem(1, ZLBClass::kSelectAlone, false);
  COLORREF old = 0;
  ASSERT_TRUE(w->GetCurrentRowColour(&old));
  const ZDIB* colours = w->m_chart.GetImage()->PixelPlane(0);
  const ZDIB* rows = w->m_chart.GetImage()->PixelPlane(1);
  // Collected before the change, as x, y pairs. Row 0 in plane 1 marks an empty cell.
  std::vector<std::pair<int, int>> empty;
  for (int y = 0; y < rows->m_height; ++y)
    for (int x = 0; x < rows->m_width; ++x)
      if (rows->GetPixel(x, y) == 0) empty.emplace_back(x, y);
  ASSERT_FALSE(empty.empty());
  const COLORREF cloth = w->m_chart.BackgroundValue(0);
  // Black has no row, and an empty cell has row 0. The two must not be taken for the same thing,
  // or the change would reach the empty cells.
  w->ApplyChangedColour(RGB(0, 0, 0), app_test::Str("Black"));
  for (const auto& [x, y] : empty) {
    EXPECT_EQ(rows->GetPixel(x, y), 0u) << x << "," << y;
    EXPECT_EQ(colours->GetColor(x, y), cloth) << x << "," << y;
  }
  EXPECT_TRUE(w->m_chart.IsModified());
}

}  // namespace

namespace {

TEST_F(ExecutorTest, SelectionReportsEnableTheirCommandsAndStampFollowsItsButton) {
  OpenIn(State::kEditable);
  const int cellCommands[] = {kCmdCut, kCmdCopy, kCmdCrop, kCmdFlipVertical, kCmdFlipHorizontal,
                              kCmdRotateRight90, kCmdRotate180, kCmdRotateLeft90};
  // Made comes before ended, so the second pass has enabled commands to switch off.
  for (bool made : {true, false}) {
    w->OnCommand(kChartViewId, made ? kCanvasSelected : kCanvasSelectionEnded, nullptr);
    for (int id : cellCommands) EXPECT_EQ(w->IsMenuEnabled(id), made) << id;
  }
  // Lines selected: Cut and Copy only.
  w->OnCommand(kChartViewId, kCanvasShapesSelected, nullptr);
  EXPECT_TRUE(w->IsMenuEnabled(kCmdCut));
  EXPECT_TRUE(w->IsMenuEnabled(kCmdCopy));
  EXPECT_FALSE(w->IsMenuEnabled(kCmdFlipVertical));

  for (bool on : {true, false}) {
    // The executor reads the button's state and does not flip it, so the state is set first, as a
    // click on the toolbar would.
    w->SetToolCheck(kLinePaletteId, kCmdStamp, on);
    w->ExecuteCommand(kCmdStamp);
    EXPECT_EQ(w->m_stamp, on ? 1 : 0);
  }
}

TEST_F(ExecutorTest, DeleteFromTheColourListsMenuRemovesTheCurrentColour) {
  OpenIn(State::kEditable);
  const int rows = w->m_colourList.RowCount();
  ASSERT_GT(rows, 1);
  w->m_colourList.SelectItem(2, ZLBClass::kSelectAlone, false);
  COLORREF colour = 0;
  ASSERT_TRUE(w->GetCurrentRowColour(&colour));
  // As with the chart view's context menu, the list stores the chosen command and the report only
  // says that there is one.
  w->m_colourList.m_chosenCommand = kCmdDeleteColour;
  w->OnCommand(kColourListId, kCodeListCommand, nullptr);
  EXPECT_EQ(w->m_colourList.RowCount(), rows - 1);
  // False means that no row of the list has this colour any more.
  EXPECT_FALSE(w->SelectRowOfColour(colour));
  EXPECT_TRUE(w->m_chart.IsModified());
}

}  // namespace
