// Message boxes answered through the headless queue, by keys and by clicks.
#include "user_test_util.h"

using namespace user_test;
namespace T = tavelo::platform::testing;

class UserMessageBox : public UserTest {};

TEST_F(UserMessageBox, AnswersFromTheQueueBeforeAnyWindowExists) {
  // The answer has to be queued before the call, because MessageBoxW returns only once the box has
  // a result.
  T::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, WTEXT("Save the chart?"), WTEXT("Tavelo"), MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(T::MessageBoxes().size(), 1u);
  EXPECT_EQ(T::MessageBoxes()[0].caption, u"Tavelo");
  EXPECT_EQ(T::MessageBoxes()[0].text, u"Save the chart?");
  EXPECT_EQ(T::MessageBoxes()[0].result, IDNO);
  EXPECT_TRUE(T::TopLevelWindows().empty());  // the box is gone again
  // The ANSI form and the default caption.
  T::QueueMessageBoxAnswer(IDOK);
  // MessageBoxes() keeps growing within a test, so this second box is entry 1. A null caption
  // becomes "Error".
  EXPECT_EQ(MessageBoxA(nullptr, "Done", nullptr, MB_OK), IDOK);
  EXPECT_EQ(T::MessageBoxes()[1].caption, u"Error");
}

TEST_F(UserMessageBox, KeysAndTheDefaultButton) {
  struct Case {
    const char* what;
    UINT type;
    std::vector<UINT> keys;
    int expected;
  };
  // A box with no input left takes its default button, which is what the rows with no keys check.
  // In the Tab row focus starts on Yes, one Tab moves it to No and Enter presses that, giving
  // IDNO.
  const Case cases[] = {
      {"nothing happens: the default button", MB_OKCANCEL, {}, IDOK},
      {"second default", MB_YESNO | MB_DEFBUTTON2, {}, IDNO},
      {"Enter presses the default", MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDCANCEL},
      {"Esc cancels", MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {"Esc on a lone OK", MB_OK, {VK_ESCAPE}, IDOK},
      {"Esc does nothing without Cancel", MB_YESNO | MB_DEFBUTTON2, {VK_ESCAPE}, IDNO},
      {"Tab moves, Enter presses", MB_YESNOCANCEL, {VK_TAB, VK_RETURN}, IDNO},
      {"a mnemonic letter", MB_YESNO, {'N'}, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The keys are typed before the box exists and wait in the input queue until the box's own
    // message loop reads them.
    for (UINT k : c.keys) T::TypeKey(k);
    EXPECT_EQ(MessageBoxW(nullptr, WTEXT("Question"), WTEXT("Box"), c.type), c.expected);
    // Drains what the box left unread, so that a spare key cannot answer the box of the next row.
    T::RunUntilIdle();
  }
}

TEST_F(UserMessageBox, ModalOverItsOwnerWithIconTextAndButtons) {
  HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400);
  T::RunUntilIdle();
  bool owner_enabled = true;
  HWND box = nullptr;
  uint32_t icon_pixel = 0;
  int text_pixels = 0;
  RECT box_rect{};
  // This runs inside the box's message loop, while MessageBoxW below is still waiting. It is the
  // one moment when the box exists and its owner is disabled, so the values are stored here and
  // checked after the call.
  T::WhenIdle([&] {
    owner_enabled = IsWindowEnabled(owner) != 0;
    box = GetActiveWindow();
    GetWindowRect(box, &box_rect);
    icon_pixel = T::PixelAt(box, 12 + 16, 12 + 20);
    const tavelo::platform::Surface* s = T::WindowSurface(box);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // COLORREF keeps red in its low byte, while the surface keeps it in the high one. The face
    // colour RGB(212, 208, 200) becomes 0xD4D0C8 here.
    uint32_t face_px = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
    // Counts pixels that differ from the face colour, to the right of the icon sampled above and
    // short of the right margin.
    for (int y = 12; y < 40; ++y)
      for (int x = 56; x < s->Width() - 12; ++x)
        if (s->Get(x, y) != face_px) ++text_pixels;
    // Press the second button with the mouse.
    RECT b;
    GetWindowRect(GetDlgItem(box, IDNO), &b);
    T::Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  });
  int r = MessageBoxW(owner,
                      WTEXT("The chart has unsaved changes. Closing now loses every bead placed since the last "
                            "save, so think twice before you answer this question."),
                      WTEXT("Tavelo"), MB_YESNO | MB_ICONERROR);
  EXPECT_EQ(r, IDNO);
  EXPECT_FALSE(owner_enabled);
  EXPECT_NE(box, owner);
  EXPECT_EQ(icon_pixel, 0xFF0000u);  // the red disc of the error icon
  EXPECT_GT(text_pixels, 50);
  EXPECT_LT(box_rect.right - box_rect.left, 520);  // the text was wrapped
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_FALSE(IsWindow(box));
}

namespace {
int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR id, DWORD) {
  // The tick limit lets a box that fails to end run out of work at last: the count then reaches 50
  // and the check below fails, where an endless timer would hang the test.
  if (++g_ticks == 50) KillTimer(nullptr, id);
}
}  // namespace

TEST_F(UserMessageBox, EndsWhenItsOwnerIsDestroyedMeanwhile) {
  HWND owner = Make("o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
  g_ticks = 0;
  ASSERT_NE(SetTimer(nullptr, 0, 100, CountTick), 0u);  // keeps the loop from running dry
  // Destroys the owner from within the box's loop. No button was pressed, so the call reports
  // IDCANCEL.
  T::WhenIdle([&] { DestroyWindow(owner); });
  EXPECT_EQ(MessageBoxW(owner, WTEXT("Replace it?"), WTEXT("Tavelo"), MB_OKCANCEL), IDCANCEL);
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_LT(g_ticks, 50);  // the box ended with its window, not when nothing was left to do
  EXPECT_TRUE(T::TopLevelWindows().empty());
}
