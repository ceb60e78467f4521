// The editor as a window: notifications, mouse drags with auto-scroll, the margin, the bars,
// the right-button menu, the button mode, the input method and the clipboard.
#include <fstream>
#include <iterator>

#include "editor_fixture.h"
#include "graphics/cleanup_chain.h"
#include "toolkit/menu.h"
#include "window/resource_library.h"
#include "toolkit/scroll_bar.h"

using namespace editor_test;

namespace {

// Exercises the editor as a live child window: input goes in through the simulated pointer,
// keyboard, input method and clipboard, and the results are read from the editor's fields and from
// the codes its host logged. Input takes effect when RunUntilIdle has processed it, and timers
// move only with AdvanceClock, so a test sends input, runs until idle and then checks. Tests clear
// host.notes just before the action they count, as the log also holds the codes of the setup. The
// last test stands apart and checks the bytes of a cursor file.
class EditorWindow : public EditorTest {
 protected:
  // The last row gets no line end, so the text has exactly n rows and no empty one after them.
  std::string Lines(int n) {
    std::string text;
    for (int i = 1; i < n; ++i) text += "row " + std::to_string(i) + "<CRLF>";
    return text + "row " + std::to_string(n);
  }
  // A client point in the middle of a screen row.
  POINT RowPoint(int screenRow, int x = 40) {
    // Screen rows count from 1. With rows 19 pixels high, row 2 gives the top margin plus 19 + 9.
    return At(x, editor.m_topMargin + (screenRow - 1) * editor.m_rowHeight + editor.m_rowHeight / 2);
  }
};

}  // namespace

TEST_F(EditorWindow, NotificationsOfTheMultiLineEditor) {
  ZSEdit other;
  other.SetEditMode(kEditModeField);
  ASSERT_TRUE(other.CreateField(&host, 6, 450, 30, 100));
  Make(kEditModeText, "abc def");
  editor.Focus();
  T::RunUntilIdle();
  host.notes.clear();
  Keys("type:x");
  EXPECT_EQ(host.CountOf(2), 0) << "no change report per key in a multi-line editor";
  Keys("Enter");
  EXPECT_EQ(host.CountOf(451), 1);
  Keys("S+Right");
  EXPECT_EQ(host.CountOf(455), 1);
  Keys("C+C");
  EXPECT_EQ(host.CountOf(457), 1);
  EXPECT_EQ(host.CountOf(456), 1) << "a plain Ctrl+C ends with the selection dropped";
  host.notes.clear();
  other.Focus();
  T::RunUntilIdle();
  std::vector<int> mine;
  // The host logs the codes of both editors, so the id picks out those of the editor under test.
  // The change report (2) that was held back while typing arrives when the focus leaves, ahead of
  // 453.
  for (const auto& [id, code] : host.notes)
    if (id == 5) mine.push_back(code);
  EXPECT_EQ(mine, (std::vector<int>{2, 453}));
  host.notes.clear();
  editor.Focus();
  T::RunUntilIdle();
  EXPECT_EQ(host.CountOf(452), 1);
}

TEST_F(EditorWindow, DraggingBelowScrollsEvery70Or210MsAndReportsTheSelectionOnce) {
  // The 10 * 19 makes room for ten rows. The assertion below stops the test if another number
  // fits, since the scroll positions rest on it.
  Make(kEditModeText, Lines(100), 400, 21 + 10 * 19 + 2 + 4 + 15);
  ASSERT_EQ(editor.m_visibleRows, 10);
  // One pixel right of the margin starts a text selection; a press inside the margin would select
  // whole rows.
  const POINT start = RowPoint(1, editor.m_leftMargin + 1);
  T::PressButton(VK_LBUTTON, start.x, start.y);
  T::RunUntilIdle();
  host.notes.clear();
  const ZRect inner = editor.GetInnerRect();
  // 40 pixels below the editor: a row at once, then one every 70 ms.
  POINT far = At(40, inner.bottom + 40);
  T::MovePointer(far.x, far.y);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 2);
  // The move itself has scrolled one row. 69 ms later nothing more may have happened, and the 70th
  // millisecond brings the next row.
  T::AdvanceClock(69);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 2);
  T::AdvanceClock(1);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 3);
  T::AdvanceClock(70);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 4);
  // 10 pixels below: every 210 ms.
  POINT near = At(40, inner.bottom + 10);
  // Moving nearer scrolls at once again, from 4 to 5, and the slower period counts from this move:
  // still 5 after 209 ms, 6 after 210.
  T::MovePointer(near.x, near.y);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 5);
  T::AdvanceClock(209);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 5);
  T::AdvanceClock(1);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 6);
  EXPECT_EQ(host.CountOf(455), 0) << "nothing while the drag runs";
  T::ReleaseButton(VK_LBUTTON, near.x, near.y);
  T::RunUntilIdle();
  EXPECT_EQ(host.CountOf(455), 1);
  // The selection still begins in row 1, although that row has long been scrolled out of view.
  EXPECT_EQ(Selected(editor).substr(0, 5), "row 1");
  // 1000 ms covers more than four periods of 210 ms, so a scroll timer still running would show in
  // the top row.
  T::AdvanceClock(1000);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 6) << "the release ends the scrolling";
}

TEST_F(EditorWindow, AClickInTheLeftMarginSelectsWholeRows) {
  Make(kEditModeText, "first<CRLF>second<LF>third");
  // An x of 3 lies inside the left margin.
  const POINT p = RowPoint(2, 3);
  T::PressButton(VK_LBUTTON, p.x, p.y);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_selKind, ZSEdit::kSelectRows);
  // The line end of the last selected row is left out; it joins the selection once the drag
  // reaches the next row.
  EXPECT_EQ(Selected(editor), "second");
  const POINT q = RowPoint(3, 3);
  T::MovePointer(q.x, q.y);
  T::ReleaseButton(VK_LBUTTON, q.x, q.y);
  T::RunUntilIdle();
  EXPECT_EQ(Selected(editor), "second<LF>third");
  // The margin shows the arrow that points up and right, the text the I-beam.
  T::MovePointer(q.x, q.y);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_cursor, editor.m_arrowCursor);
  const POINT text = RowPoint(1, 30);
  T::MovePointer(text.x, text.y);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_cursor, LoadCursorW(nullptr, IDC_IBEAM));
}

TEST_F(EditorWindow, MovingTheVerticalBarDropsTheSelection) {
  Make(kEditModeText, Lines(60), 400, 21 + 10 * 19 + 2 + 4 + 15);
  Keys("S+Down");
  ASSERT_FALSE(Selected(editor).empty());
  host.notes.clear();
  ASSERT_NE(editor.m_verticalBar, nullptr);
  // A click on the bar's forward arrow.
  const ZRect arrow = editor.m_verticalBar->PartRect(3);
  // PartRect is relative to the bar, so the bar's own window converts the point to the screen, not
  // the editor's.
  POINT p{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2};
  ClientToScreen(editor.m_verticalBar->m_hwnd, &p);
  T::Click(p.x, p.y);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 2);
  EXPECT_EQ(Selected(editor), "");
  EXPECT_EQ(host.CountOf(456), 1);
  EXPECT_TRUE(editor.HasFocus()) << "the focus comes back to the editor";
}

TEST_F(EditorWindow, TheRightButtonMenuFollowsReadOnlyAndRefusedEdits) {
  Make(kEditModeText, "abc");
  editor.SetReadOnly(true);
  const POINT p = RowPoint(1, 30);
  T::Click(p.x, p.y, VK_RBUTTON);
  T::RunUntilIdle();
  EXPECT_FALSE(T::Stalled()) << "a read-only editor opens no menu";
  EXPECT_EQ(ZMenu::TrackingMenu(), nullptr);

  ZSEdit log;
  log.SetEditMode(kEditModeLog);
  ASSERT_TRUE(log.Create(ZRect{420, 10, 629, 209}, &host, 7));
  log.InsertText(ZStr("logged text"));
  log.Focus();
  T::RunUntilIdle();
  Keys("Home S+Right S+Right");
  // With text on the clipboard, a disabled Paste can only come from the refused edits, not from
  // having nothing to paste.
  ASSERT_TRUE(CopyTextToClipboard(&host, ZStr("clip")));
  std::string states;
  // The callback has to be in place before the click: it finds the menu while RunUntilIdle is
  // running and closes it with Escape.
  T::WhenIdle([&states] {
    ZMenu* menu = ZMenu::TrackingMenu();
    ASSERT_NE(menu, nullptr);
    for (int id : {kEditMenuCut, kEditMenuCopy, kEditMenuPaste, kEditMenuDelete})
      states += menu->QueryItem(1, 1, id, nullptr) == 0 ? "+" : "-";
    T::TypeKey(VK_ESCAPE);
  });
  const POINT q = ScreenPoint(&log, 60, log.m_topMargin + 5);
  T::Click(q.x, q.y, VK_RBUTTON);
  T::RunUntilIdle();
  EXPECT_FALSE(T::Stalled());
  EXPECT_EQ(states, "-+--") << "only Copy, with edits refused";
  EXPECT_EQ(Rows(log), "logged text");
}

TEST_F(EditorWindow, TheMenuRunsTheChosenCommand) {
  Make(kEditModeText, "cut me");
  // Cut needs a selection, and the right click below must leave it standing.
  Keys("S+End");
  T::WhenIdle([] {
    ZMenu* menu = ZMenu::TrackingMenu();
    ASSERT_NE(menu, nullptr);
    ZRect r;
    ASSERT_TRUE(menu->GetItemRect(1, &r));  // Cut
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    RECT w;
    GetWindowRect(menu->m_hwnd, &w);
    // The item rectangle is relative to the inside of the menu's border, so the window corner and
    // the insets are added to reach screen coordinates.
    T::Click(w.left + menu->m_insetLeft + p.x, w.top + menu->m_insetTop + p.y);
  });
  const POINT p = RowPoint(1, 30);
  T::Click(p.x, p.y, VK_RBUTTON);
  T::RunUntilIdle();
  EXPECT_FALSE(T::Stalled());
  EXPECT_EQ(Rows(editor), "");
  ZStr clip;
  ASSERT_TRUE(PasteTextFromClipboard(&host, clip));
  EXPECT_EQ(Utf8(clip), "cut me");
}

TEST_F(EditorWindow, AFieldInButtonModeOnlyReportsPresses) {
  editor.SetEditMode(kEditModeField);
  // The flag is set before the field's window is created.
  editor.m_buttonMode = true;
  ASSERT_TRUE(editor.CreateField(&host, 5, 10, 30, 150));
  editor.SetText(ZStr("choice"), true);
  T::RunUntilIdle();
  host.notes.clear();
  const POINT p = ScreenPoint(&editor, 20, 8);
  T::Click(p.x, p.y);
  T::RunUntilIdle();
  EXPECT_EQ(host.CountOf(454), 1);
  EXPECT_FALSE(editor.m_caret.IsBlinking());
  Keys("type:x Del");
  EXPECT_EQ(Rows(editor), "choice");
}

TEST_F(EditorWindow, InputMethodPhasesAndTheSpot) {
  Make(kEditModeText, "ab");
  editor.SetCaretPos(3, 1);
  T::RunUntilIdle();
  T::ImeStart();
  T::RunUntilIdle();
  EXPECT_TRUE(editor.m_composing);
  EXPECT_FALSE(editor.m_caret.IsBlinking()) << "no caret while composing";
  const POINT spot = T::ImeSpot();
  const POINT want = At(editor.m_caret.m_x + 2, editor.m_caret.m_y + editor.m_lineGap + 2);
  EXPECT_EQ(spot.x, want.x);
  EXPECT_EQ(spot.y, want.y);
  // The composed text never enters the rows. Only the two committed characters do, which moves the
  // caret from column 3 to 5.
  T::ImeCompose(u"にほん", 3);
  T::ImeCommit(u"日本");
  T::ImeEnd();
  T::RunUntilIdle();
  EXPECT_FALSE(editor.m_composing);
  EXPECT_TRUE(editor.m_caret.IsBlinking());
  EXPECT_EQ(Rows(editor), "ab日本");
  EXPECT_EQ(Caret(editor), "5,1");
  Keys("C+Z");
  EXPECT_EQ(Rows(editor), "ab") << "a committed text is one step";
}

TEST_F(EditorWindow, JapaneseTextTravelsThroughTheClipboard) {
  Make(kEditModeText, "日本語<CRLF>テキスト");
  Keys("C+A C+C");
  // Another program reads it as UTF-16.
  ASSERT_TRUE(OpenClipboard(host.m_hwnd));
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(h, nullptr);
  const auto* units = static_cast<const char16_t*>(GlobalLock(h));
  // The string is read up to its terminating zero and copied here, before the unlock ends the use
  // of the pointer.
  const std::u16string text(units);
  GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ(text, u"日本語\r\nテキスト");
  // And pastes it back, or gives its own UTF-16 text.
  Fill("");
  Keys("C+V");
  EXPECT_EQ(Rows(editor), "日本語<CRLF>テキスト");
  const std::u16string foreign = u"かな\nカナ";
  // The block includes the terminating zero: five units and the zero make 12 bytes.
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(foreign.c_str()),
                             reinterpret_cast<const uint8_t*>(foreign.c_str()) + (foreign.size() + 1) * 2);
  T::SetForeignClipboard(CF_UNICODETEXT, "", bytes);
  Fill("");
  Keys("C+V");
  // The lone line feed stays LF and is not turned into CR LF.
  EXPECT_EQ(Rows(editor), "かな<LF>カナ");
}

TEST_F(EditorWindow, AClickOnThePartlyShownLastRowBringsItIntoView) {
  // The extra 7 pixels show the top of an eleventh row; the click below lands 3 pixels into it.
  Make(kEditModeText, Lines(40), 400, 21 + 10 * 19 + 7 + 2 + 4 + 15);
  ASSERT_TRUE(editor.m_partialRow);
  const POINT p = At(30, editor.m_topMargin + 10 * editor.m_rowHeight + 3);
  T::Click(p.x, p.y);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 2);
  // Only the row is compared, because the column under the pointer depends on the font's widths.
  EXPECT_EQ(Caret(editor).substr(Caret(editor).find(',')), ",11");
  // With the top row now 2, text row 11 is screen row 11 - 2 + 1 = 10.
  EXPECT_EQ(editor.m_screenRow, 10);
}

TEST_F(EditorWindow, TheWheelScrollsARow) {
  Make(kEditModeText, Lines(40), 400, 21 + 10 * 19 + 2 + 4 + 15);
  const POINT p = RowPoint(3);
  // One wheel notch is 120, and a negative value scrolls towards the end of the text.
  T::Wheel(p.x, p.y, -120);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 2);
  T::Wheel(p.x, p.y, 120);
  T::RunUntilIdle();
  EXPECT_EQ(editor.m_topRow, 1);
}

TEST_F(EditorWindow, TheMarginArrowComesFromTheResourceLibrary) {
  RegisterEmbeddedResources();
  ASSERT_TRUE(LoadResourceLibrary());
  {
    // The inner block destroys this editor before the cleanup chain runs.
    ZSEdit e;
    EXPECT_NE(e.m_arrowCursor, LoadCursorW(nullptr, IDC_ARROW));
  }
  RunCleanupChain(nullptr);
}

// The cursor file as authored: 32 x 32, the arrow mirrored to point up and right, the hot spot
// on its tip.
TEST(EditorCursor, TheMirroredArrowHasItsHotSpotOnTheTip) {
  std::ifstream in(std::string(TAVELO_FIXTURES) + "/../../resources/idc_arrow_r.cur", std::ios::binary);
  const std::string f((std::istreambuf_iterator<char>(in)), {});
  // 22 bytes of directory, 40 of bitmap header, 8 of palette and two masks of 128 make 326.
  ASSERT_EQ(f.size(), 326u);
  // The casts to uint8_t keep bytes of 0x80 and above from being sign-extended; the low byte comes
  // first.
  auto le16 = [&f](size_t at) { return static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8; };
  EXPECT_EQ(le16(2), 2) << "a cursor";
  EXPECT_EQ(static_cast<uint8_t>(f[6]), 32);
  EXPECT_EQ(static_cast<uint8_t>(f[7]), 32);
  EXPECT_EQ(le16(10), 31);
  EXPECT_EQ(le16(12), 0);
  // One-bit XOR then AND masks, rows bottom-up, 4 bytes a row, after the header and palette.
  const size_t andMask = 22 + 40 + 8 + 128;
  auto opaque = [&](int x, int y) {
    // A clear AND bit means an opaque pixel. The tip (31, 0) is in the last stored row: 31 * 4 + 3
    // = 127, lowest bit, which is the last byte of the file.
    const uint8_t byte = static_cast<uint8_t>(f[andMask + static_cast<size_t>(31 - y) * 4 + x / 8]);
    return (byte & (0x80 >> (x % 8))) == 0;
  };
  EXPECT_TRUE(opaque(31, 0)) << "the tip";
  for (int x = 0; x < 31; ++x) EXPECT_FALSE(opaque(x, 0)) << x;
  EXPECT_TRUE(opaque(30, 1) && opaque(31, 1));
  EXPECT_FALSE(opaque(0, 1));
}
