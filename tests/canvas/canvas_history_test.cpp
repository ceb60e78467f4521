// The canvas's image history: paired undo and redo records, the limit, the redo tail, groups,
// whole-image records of a crop, empty cells restored, and records that cannot be made.
#include <gtest/gtest.h>

#include <vector>

#include "canvas_test_host.h"

namespace {

using namespace canvas_test;

constexpr uint32_t kRed = 0x0000FF, kWhite = 0xFFFFFF, kBlue = 0xFF0000;

class CanvasHistoryTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    MakeCanvas(300, 200, 0, 30, 4, 4);
  }
  // One recorded step: pixel (x, 0) takes the colour and plane-1 value.
  void Step(int x, uint32_t colour = kRed, uint32_t value = 5) {
    canvas->RecordUndoRect(x, 0, x, 0, true);
    canvas->GetImage()->PixelPlane(0)->SetPixel(0, colour, x);
    canvas->GetImage()->PixelPlane(1)->SetPixel(0, value, x);
    canvas->RecordRedoRect(x, 0, x, 0, true);
    canvas->SaveBackup();
  }
  uint32_t ColourAt(int x, int y) { return canvas->GetPixelColor(x, y); }
  void ExpectPaired() {
    EXPECT_EQ(canvas->m_undoList.Count(), canvas->m_redoList.Count());
    EXPECT_EQ(canvas->m_undoList.m_position, canvas->m_redoList.m_position);
  }
};

TEST_F(CanvasHistoryTest, NothingIsRecordedBeforeTheHistoryIsEnabled) {
  canvas->m_historyFlags = 0;
  canvas->m_undoList.Clear();
  canvas->m_redoList.Clear();
  Step(3);
  EXPECT_EQ(canvas->m_undoList.Count(), 0);
  EXPECT_TRUE(canvas->Undo());
  EXPECT_TRUE(canvas->Redo());
  EXPECT_EQ(ColourAt(3, 0), kRed);
  EXPECT_EQ(Sent(), std::vector<int>{});
}

TEST_F(CanvasHistoryTest, TwentySixStepsKeepTwentyFive) {
  for (int k = 0; k < 26; ++k) Step(k);
  EXPECT_EQ(Sent(), std::vector<int>(26, 431));
  EXPECT_EQ(canvas->m_undoList.Count(), 25);
  ExpectPaired();
  for (int n = 1; n <= 25; ++n) {
    canvas->Undo();
    EXPECT_EQ(Sent(), (n < 25 ? std::vector<int>{451} : std::vector<int>{432, 451})) << n;
  }
  // The state after the first step: its pixel is kept, the others are back.
  EXPECT_EQ(ColourAt(0, 0), kRed);
  for (int k = 1; k < 26; ++k) EXPECT_EQ(ColourAt(k, 0), kWhite) << k;
  canvas->Undo();
  EXPECT_EQ(Sent(), std::vector<int>{});
  // Redo all the way: 452 with the last.
  for (int n = 1; n <= 25; ++n) {
    canvas->Redo();
    EXPECT_EQ(Sent(), (n < 25 ? std::vector<int>{431} : std::vector<int>{452, 431})) << n;
  }
  for (int k = 0; k < 26; ++k) EXPECT_EQ(ColourAt(k, 0), kRed) << k;
}

TEST_F(CanvasHistoryTest, ANewStepDropsTheRedoTail) {
  for (int k = 0; k < 3; ++k) Step(k);
  canvas->Undo();
  canvas->Undo();
  EXPECT_EQ(ColourAt(1, 0), kWhite);
  Step(10);
  EXPECT_EQ(canvas->m_undoList.Count(), 2);
  ExpectPaired();
  Sent();
  canvas->Redo();
  EXPECT_EQ(Sent(), std::vector<int>{});  // nothing to redo
  EXPECT_EQ(ColourAt(1, 0), kWhite);
  canvas->Undo();
  EXPECT_EQ(ColourAt(10, 0), kWhite);
  EXPECT_EQ(ColourAt(0, 0), kRed);
}

TEST_F(CanvasHistoryTest, AGroupUndoesAndRedoesAsOneStep) {
  Step(0);
  canvas->m_historyFlags |= kHistoryGroup;
  Step(1);  // the redo record closes the group flag after itself...
  canvas->m_historyFlags |= kHistoryGroup;
  Step(2);
  Step(3);  // ...so 1, 2 and 3 are one step
  EXPECT_EQ(canvas->m_undoList.Count(), 4);
  canvas->Undo();
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(ColourAt(k, 0), kWhite) << k;
  EXPECT_EQ(ColourAt(0, 0), kRed);
  canvas->Redo();
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(ColourAt(k, 0), kRed) << k;
  // SetUndoGroup records the whole image as the group's start.
  canvas->SetUndoGroup(true);
  canvas->GetImage()->PixelPlane(0)->SetPixel(3, kBlue, 29);
  canvas->RecordRedoSnapshot();
  EXPECT_EQ(canvas->m_redoList.GetAt(5)->m_continued, 1);
  canvas->Undo();
  EXPECT_EQ(ColourAt(29, 3), kWhite);
}

TEST_F(CanvasHistoryTest, UndoingACropRestoresSizeMarksAndParity) {
  MakeCanvas(300, 200, 2, 20, 12, 4, 2);
  canvas->SetOffsetLayout(1);
  canvas->GetImage()->PixelPlane(0)->SetPixel(1, kRed, 2);
  canvas->m_columnMarks[3] = 1;
  canvas->ResetHistory();
  canvas->CropCells(1, 0, 3, 2, true, false);  // one cell column in: the parity turns
  EXPECT_EQ(canvas->GetImageSize().w, 6);
  EXPECT_EQ(canvas->GetImageSize().h, 6);
  EXPECT_EQ(canvas->m_layoutParity, 1);
  EXPECT_EQ(canvas->m_columnMarkCount, 7);
  EXPECT_EQ(ColourAt(0, 1), kRed);
  canvas->Undo();
  EXPECT_EQ(canvas->GetImageSize().w, 20);
  EXPECT_EQ(canvas->GetImageSize().h, 12);
  EXPECT_EQ(canvas->m_layoutParity, 0);
  EXPECT_EQ(canvas->m_columnMarkCount, 21);
  EXPECT_EQ(canvas->m_rowMarkCount, 13);
  EXPECT_EQ(ColourAt(2, 1), kRed);
  // The restored image is still drawn (its planes stay sections) and scrolls as the larger one.
  EXPECT_NE(canvas->GetImage()->PixelPlane(0)->Handle(), nullptr);
  EXPECT_EQ(canvas->m_extentWidth, 20);
  canvas->Redo();
  EXPECT_EQ(canvas->GetImageSize().w, 6);
  EXPECT_EQ(canvas->m_layoutParity, 1);
}

TEST_F(CanvasHistoryTest, EmptyCellsShowTheBackgroundAfterUndo) {
  // A snapshot whose colour plane holds a colour where plane 1 says "no bead".
  canvas->GetImage()->PixelPlane(0)->SetPixel(0, kBlue, 4);
  canvas->SaveBackup();
  Step(4, kRed, 5);
  canvas->m_editFlags |= kEditRestoreEmptyCells;
  canvas->Undo();
  EXPECT_EQ(ColourAt(4, 0), kWhite);
  canvas->m_editFlags &= static_cast<uint16_t>(~kEditRestoreEmptyCells);
  canvas->Redo();
  EXPECT_EQ(ColourAt(4, 0), kRed);
}

TEST_F(CanvasHistoryTest, ARecordThatCannotBeMadeDropsItsPartner) {
  Step(0);
  Sent();
  // The undo record fails: no 431, and its redo record is not kept either.
  SetPlaneAllocationFailureAfter(0);
  Step(1);
  EXPECT_EQ(Sent(), std::vector<int>{});
  EXPECT_EQ(canvas->m_undoList.Count(), 1);
  ExpectPaired();
  // The redo record fails (the undo record's three planes were made): the undo record goes.
  SetPlaneAllocationFailureAfter(3);
  Step(2);
  EXPECT_EQ(canvas->m_undoList.Count(), 1);
  ExpectPaired();
  SetPlaneAllocationFailureAfter(-1);
  // What is left still undoes and redoes in step.
  canvas->Undo();
  EXPECT_EQ(ColourAt(0, 0), kWhite);
  EXPECT_EQ(ColourAt(2, 0), kRed);  // the unrecorded steps stay
  canvas->Redo();
  EXPECT_EQ(ColourAt(0, 0), kRed);
  ExpectPaired();
  // At the limit, a redo record that fails takes the oldest redo step with it as the undo
  // list's push took its oldest.
  for (int k = 0; k < 24; ++k) Step(5);
  ASSERT_EQ(canvas->m_undoList.Count(), 25);
  SetPlaneAllocationFailureAfter(3);
  Step(6);
  SetPlaneAllocationFailureAfter(-1);
  EXPECT_EQ(canvas->m_undoList.Count(), 24);
  ExpectPaired();
}

}  // namespace
