// The canvas clipboard: copy and paste of three planes between canvases, paste placement, a
// paste over a resting floating selection, cuts, and blocks another program put there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/image_clipboard.h"
#include "canvas_test_host.h"
#include "foundation/charset.h"

namespace {

using namespace canvas_test;

constexpr uint32_t kRed = 0x0000FF, kWhite = 0xFFFFFF;

class CanvasClipboardTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    MakeCanvas(320, 240, 0, 40, 30, 4);
    canvas->SetPlaneDepths(8);
    canvas->NewImage(40, 30, 24);
    PaintPattern(9);
  }
  uint32_t ColourAt(int x, int y) { return canvas->GetPixelColor(x, y); }
  uint32_t Value(int plane, int x, int y) { return canvas->GetImage()->PixelPlane(plane)->GetPixel(x, y); }
  std::string Label() { return StrToUtf8(canvas->m_actionLabel); }
};

TEST_F(CanvasClipboardTest, ThreePlanesRoundTripAndPastePlacement) {
  Select(2, 3, 4, 4);
  canvas->CopySelection(true);
  EXPECT_EQ(Sent(), std::vector<int>{407});
  EXPECT_EQ(ColourAt(2, 3), RGB(2, 3, 9));  // copying changes nothing
  // A new image of three planes, larger than the view and scrolled: the paste lands on the
  // top-left visible pixel.
  canvas->NewImage(200, 150, 24);
  canvas->SetZoom(4);
  canvas->SetScrollPositions(10, 5);
  Posted();
  canvas->Paste();
  EXPECT_EQ(Sent(), std::vector<int>{454});
  EXPECT_EQ(Posted(), (std::vector<int>{404, 403}));  // the (empty) selection ended first
  EXPECT_EQ(canvas->m_selectionState, kSelectionFloating);
  EXPECT_EQ(canvas->FloatingOrigin(), kOriginPasted);
  EXPECT_EQ(canvas->m_lastPasteKind, static_cast<uint32_t>('D'));
  EXPECT_EQ(canvas->m_corner0.x, 10);
  EXPECT_EQ(canvas->m_corner0.y, 5);
  EXPECT_EQ(canvas->m_corner1.x, 12);
  EXPECT_EQ(canvas->m_corner1.y, 6);
  canvas->EndSelection(true);
  EXPECT_EQ(Label(), "CB Pasted");
  EXPECT_EQ(ColourAt(10, 5), RGB(2, 3, 9));
  EXPECT_EQ(ColourAt(12, 6), RGB(4, 4, 9));
  EXPECT_EQ(Value(1, 12, 6), 5u);
  EXPECT_EQ(Value(2, 12, 6), 5u);
  EXPECT_EQ(ColourAt(13, 6), kWhite);
  // From the context menu (flag 12), at the cell under the right click, limited to the image;
  // the next plain paste lands at the top-left visible pixel again.
  canvas->m_contextMenuPoint = ZPoint{4 * 5 + 1, 4 * 7 + 1};  // pixel (5, 7) of the view
  canvas->m_editFlags |= kEditPasteAtContextPoint;
  canvas->Paste();
  EXPECT_EQ(canvas->m_corner0.x, 15);
  EXPECT_EQ(canvas->m_corner0.y, 12);
  EXPECT_FALSE(canvas->m_editFlags & kEditPasteAtContextPoint);
  canvas->Paste();
  EXPECT_EQ(canvas->m_corner0.x, 10);
}

TEST_F(CanvasClipboardTest, APasteOverARestingFloatingSelectionStampsItFirst) {
  Select(0, 0, 1, 1);
  canvas->CopySelection(false);
  canvas->Paste();
  Posted();
  Sent();
  canvas->Paste();
  EXPECT_EQ(Sent(), (std::vector<int>{431, 430, 454}));
  EXPECT_EQ(Posted(), (std::vector<int>{404, 403}));
}

TEST_F(CanvasClipboardTest, CopyingAFloatingSelectionFillsItsTransparentPixels) {
  // White pixels lifted become transparent; their copy holds the background values.
  canvas->GetImage()->PixelPlane(0)->SetPixel(0, kWhite, 1);
  Select(0, 0, 1, 0);
  canvas->LiftSelection(0, 0, 0, 0);
  canvas->m_selectionState = kSelectionFloating;
  canvas->m_viewFlags |= kViewFloatingPresent;
  canvas->CopySelection(false);
  ASSERT_TRUE(OpenClipboard(canvas->Handle()));
  HANDLE data = GetClipboardData(canvas->m_clipboardFormat);
  ASSERT_NE(data, nullptr);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
  ZImageHolder holder;
  holder.m_mask = 7;
  holder.m_plane1Depth = holder.m_plane2Depth = 8;
  ZADIB read(false);
  uint32_t transparent = 0;
  ASSERT_EQ(ReadImageClipboardBlock(bytes, GlobalSize(data), canvas->m_clipboardFormatName, holder, &transparent, &read),
            ZImageBlockResult::kRead);
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(transparent, kWhite);
  EXPECT_EQ(read.PixelPlane(0)->GetColor(0, 0), RGB(0, 0, 9));
  EXPECT_EQ(read.PixelPlane(0)->GetColor(1, 0), kWhite);
  EXPECT_EQ(read.PixelPlane(1)->GetPixel(1, 0), 0u);
  EXPECT_EQ(read.PixelPlane(2)->GetPixel(1, 0), 0u);
}

TEST_F(CanvasClipboardTest, AFloatingSelectionPartlyOutsideTheImageIsCopiedWhole) {
  Select(0, 0, 3, 1);
  canvas->LiftSelection(0, 0, 0, 0);
  canvas->m_viewFlags |= kViewFloatingPresent;
  canvas->m_selectionState = kSelectionFloating;
  canvas->m_corner0 = ZPoint{-2, 0};  // moved two pixels beyond the left edge
  canvas->m_corner1 = ZPoint{1, 1};
  canvas->CopySelection(false);
  ASSERT_TRUE(OpenClipboard(canvas->Handle()));
  HANDLE data = GetClipboardData(canvas->m_clipboardFormat);
  ZADIB read(false);
  uint32_t transparent = 0;
  const ZImageBlockResult result = ReadImageClipboardBlock(static_cast<const uint8_t*>(GlobalLock(data)), GlobalSize(data),
                                                           canvas->m_clipboardFormatName, *canvas->Holder(), &transparent, &read);
  GlobalUnlock(data);
  CloseClipboard();
  ASSERT_EQ(result, ZImageBlockResult::kRead);
  EXPECT_EQ(read.GetSize().w, 4);
  EXPECT_EQ(read.PixelPlane(0)->GetColor(0, 0), RGB(0, 0, 9));
  EXPECT_EQ(read.PixelPlane(0)->GetColor(3, 1), RGB(3, 1, 9));
}

TEST_F(CanvasClipboardTest, CutsOfASelectionAndOfAMovedFloatingSelection) {
  Select(2, 2, 3, 3);
  canvas->CutSelection(true);
  EXPECT_EQ(ColourAt(2, 2), kWhite);
  EXPECT_EQ(Label(), "CB Cut");
  EXPECT_EQ(Sent(), (std::vector<int>{431, 430, 407}));
  // A moved selection's source clear is an open group; the cut closes it as its own step.
  Select(10, 10, 11, 11);
  canvas->LiftSelection(0, 0, 0, 0);
  canvas->m_viewFlags |= kViewFloatingPresent;
  canvas->SetFloatingOrigin(kOriginMoved);
  canvas->m_historyFlags |= kHistoryGroup;
  canvas->ClearSelection();
  canvas->m_selectionState = kSelectionFloating;
  Sent();
  canvas->CutSelection(true);
  EXPECT_EQ(Label(), "CB Cut");
  EXPECT_EQ(Sent(), (std::vector<int>{430, 407}));
  EXPECT_EQ(ColourAt(10, 10), kWhite);  // the floating selection went unstamped
  EXPECT_EQ(canvas->m_selectionState, kSelectionNone);
  // The next step stays a step of its own: one undo takes back only the cut's clear.
  canvas->Undo();
  EXPECT_EQ(ColourAt(10, 10), RGB(10, 10, 9));
  EXPECT_EQ(ColourAt(2, 2), kWhite);
}

TEST_F(CanvasClipboardTest, BlocksOfOtherProgramsChangeNothing) {
  Select(2, 2, 3, 3);
  canvas->CopySelection(false);
  std::vector<uint8_t> good;
  {
    ASSERT_TRUE(OpenClipboard(canvas->Handle()));
    HANDLE data = GetClipboardData(canvas->m_clipboardFormat);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
    good.assign(bytes, bytes + GlobalSize(data));
    GlobalUnlock(data);
    CloseClipboard();
  }
  const std::vector<std::vector<uint8_t>> bad = {
      {},
      std::vector<uint8_t>(good.begin(), good.begin() + 17),   // name, 0 and three bytes
      std::vector<uint8_t>(good.begin(), good.begin() + 60),   // plane 0 cut short
      [&] { auto b = good; b[0] = 'Y'; return b; }(),          // another block
      // plane 1 (after the name, 0, colour, "D", 56 bytes of plane 0 and "A") of another width
      [&] { auto b = good; b[13 + 5 + 1 + 56 + 1 + 4] = 9; return b; }(),
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    T::SetForeignClipboard(canvas->m_clipboardFormat, "ZORVA_CF_7316", bad[i]);
    canvas->Paste();
    EXPECT_EQ(Sent(), std::vector<int>{}) << i;
    EXPECT_EQ(Posted(), std::vector<int>{}) << i;
    EXPECT_EQ(canvas->m_selectionState, kSelectionMade) << i;
  }
  // The good block through the same way is pasted.
  T::SetForeignClipboard(canvas->m_clipboardFormat, "ZORVA_CF_7316", good);
  canvas->Paste();
  EXPECT_EQ(canvas->m_selectionState, kSelectionFloating);
}

}  // namespace
