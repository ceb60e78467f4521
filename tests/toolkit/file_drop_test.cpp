// The file drop target: the effect by key state, the notifications of a drag through the
// display and the message loop, registration and revocation, and the readers of data objects
// with well-formed and hostile blocks.
#include <string>
#include <vector>

#include "fake_data_object.h"
#include "platform/ole/testing.h"
#include "toolkit/file_drop.h"
#include "toolkit_test_util.h"
#include "ui_test_support.h"

using namespace toolkit_test;
namespace O = tavelo::platform::ole::testing;

namespace {

using Strings = std::vector<std::string>;

// Control with Shift asks for a link, the other key states here for a copy. What the source
// forbids falls back to the other of the two. A move is never answered, so a source that allows
// nothing else gets none.
TEST(DropEffect, KeysAndWhatTheSourceAllows) {
  const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  struct Case {
    DWORD keys, allowed, effect;
  } cases[] = {
      {0, all, DROPEFFECT_COPY},
      {MK_CONTROL, all, DROPEFFECT_COPY},
      {MK_CONTROL | MK_SHIFT, all, DROPEFFECT_LINK},
      // Shift alone copies too: a source that moved the file would delete the dropped chart.
      {MK_SHIFT, all, DROPEFFECT_COPY},
      {MK_SHIFT | MK_LBUTTON, all, DROPEFFECT_COPY},
      {MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {0, DROPEFFECT_LINK, DROPEFFECT_LINK},
      {0, DROPEFFECT_MOVE, DROPEFFECT_NONE},
      {MK_SHIFT, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_LINK},
      {0, DROPEFFECT_NONE, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(DropEffectFor(c.keys, c.allowed), c.effect) << c.keys << " " << c.allowed;
}

// A top-level window at (100, 80) that records its drop notifications and the dropped names.
class DropWindow : public ZWin {
 public:
  void OnPreCreate() override { SetKind(kKindTopLevel); }
  int32_t OnNotify(int id, int code, const int32_t values[8]) override {
    // values[1] holds the key state, values[2] and values[3] the pointer relative to the window:
    // with the window at 100,80 the screen point 150,100 is logged as 50,20.
    std::string line = std::to_string(id) + ":" + std::to_string(code) + " keys " + std::to_string(values[1]) + " at " +
                       std::to_string(values[2]) + "," + std::to_string(values[3]);
    if (IDataObject* data = hook.Target() ? hook.Target()->DataObject() : nullptr) {
      ZStr names;
      if (ReadDroppedData(names, data, CF_HDROP, kCodeAnsi)) line += " [" + StrToUtf8(names) + "]";
    }
    log.push_back(line);
    // Only the answer to the enter decides whether the drag is taken: later notifications return 0
    // and the drag still ends as a copy.
    return code == kDropEnter ? accept : 0;
  }
  // As a member it is destroyed before the ZWin base, so the window's chain still exists when the
  // hook takes itself out.
  ZDropC hook;
  Strings log;
  int accept = 1;
};

// Another message hook, first in the chain before the drop hook: it sees WM_DESTROY after it.
class DestroyWatcher : public ZWinMsgHook {
 public:
  // Asking to revoke is the probe: it succeeds only while the window is still registered, so a
  // failure shows that the drop hook revoked first.
  LRESULT OnMessage(const ZWinMsg& m, bool*) override {
    if (m.message == WM_DESTROY) stillRegistered = RevokeDragDrop(m.hwnd) == S_OK;
    if (m.message == WM_DESTROY) sawDestroy = true;
    return 0;
  }
  bool sawDestroy = false;
  bool stillRegistered = true;
};

class FileDropTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Registering a drop target needs OLE started on this thread; TearDown gives this start back.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    window.SetLayoutRect(100, 80, 499, 379);
    ASSERT_TRUE(window.CreateDefault(nullptr, 0));
    ShowWindow(window.m_hwnd, SW_SHOWNORMAL);
    ui_test::T::RunUntilIdle();
  }
  void TearDown() override {
    // A test may have destroyed the window already. It goes while OLE still runs, because the hook
    // revokes its registration on WM_DESTROY.
    if (window.m_hwnd) DestroyWindow(window.m_hwnd);
    OleUninitialize();
    UiTest::TearDown();
  }
  DropWindow window;
};

TEST_F(FileDropTest, ADragThroughTheDisplayReachesTheWindow) {
  ASSERT_TRUE(window.hook.Register(&window));
  EXPECT_EQ(O::DragEnterAt(150, 100, {"/home/u/a.tvcht", "/home/u/b c.tvcht"}), DWORD{DROPEFFECT_COPY});
  // The pointer held still sends nothing; a key pressed without moving does.
  EXPECT_EQ(O::DragOverAt(150, 100), DWORD{DROPEFFECT_COPY});
  EXPECT_EQ(O::DragOverAt(150, 100, MK_CONTROL), DWORD{DROPEFFECT_COPY});
  EXPECT_EQ(O::DragOverAt(160, 110, MK_CONTROL | MK_SHIFT), DWORD{DROPEFFECT_LINK});
  EXPECT_EQ(O::DragOverAt(160, 110, MK_SHIFT), DWORD{DROPEFFECT_COPY});
  EXPECT_EQ(O::DropAt(160, 110, MK_SHIFT), DWORD{DROPEFFECT_COPY});
  // Six calls, five lines: the repeated move to 150,100 is left out. The keys are 8 for Control, 4
  // for Shift and 12 for both, and 160,110 less the window's 100,80 gives 60,30.
  EXPECT_EQ(window.log, (Strings{"21801:1 keys 0 at 50,20 [/home/u/a.tvcht\n/home/u/b c.tvcht]",
                                 "21801:2 keys 8 at 50,20", "21801:2 keys 12 at 60,30", "21801:2 keys 4 at 60,30",
                                 "21801:4 keys 4 at 60,30 [/home/u/a.tvcht\n/home/u/b c.tvcht]"}));
}

TEST_F(FileDropTest, ARefusedDragHearsNothingMore) {
  window.accept = 0;
  ASSERT_TRUE(window.hook.Register(&window));
  EXPECT_EQ(O::DragEnterAt(150, 100, {"/tmp/a.png"}), DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(O::DragOverAt(170, 120, MK_CONTROL), DWORD{DROPEFFECT_NONE});
  O::DragLeaveNow();
  EXPECT_EQ(O::DragEnterAt(150, 100, {"/tmp/a.png"}), DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(O::DropAt(150, 100), DWORD{DROPEFFECT_NONE});
  // The two lines are the two enters. A refusal silences the rest of its own drag only; the next
  // enter is asked again.
  EXPECT_EQ(window.log.size(), 2u);
}

TEST_F(FileDropTest, ALeaveIsHeardOnlyAfterAnAcceptedEnter) {
  ASSERT_TRUE(window.hook.Register(&window));
  O::DragEnterAt(150, 100, {"/tmp/a.png"});
  O::DragLeaveNow();
  EXPECT_EQ(window.log.back(), "21801:3 keys 0 at 0,0");
}

TEST_F(FileDropTest, DestroyingTheWindowRevokesBeforeTheOtherHooksHearIt) {
  DestroyWatcher watcher;
  // Set before Register, which puts the drop hook in front and keeps the hook it finds behind it.
  // That order lets the drop hook handle WM_DESTROY before the watcher.
  window.m_hook = &watcher;
  ASSERT_TRUE(window.hook.Register(&window));
  EXPECT_EQ(window.m_hook, &window.hook);
  DestroyWindow(window.m_hwnd);
  EXPECT_TRUE(watcher.sawDestroy);
  EXPECT_FALSE(watcher.stillRegistered);
  EXPECT_EQ(window.hook.Target(), nullptr);
  // The watcher dies at the end of this test, before the window of the fixture, so the pointer to
  // it must not stay.
  window.m_hook = nullptr;
}

TEST_F(FileDropTest, FailedRegistrationsKeepNothing) {
  EXPECT_FALSE(window.hook.Register(nullptr));
  ASSERT_TRUE(window.hook.Register(&window));
  // A second registration of the same window fails and its target is released (the leak
  // checker of the sanitizer build would report it otherwise).
  ZDropC second;
  EXPECT_FALSE(second.Register(&window));
  EXPECT_EQ(second.Target(), nullptr);
  EXPECT_EQ(window.m_hook, &window.hook);
  // This takes back the start from SetUp. The window used next is a new one, because the first is
  // registered and would be refused for that reason already.
  OleUninitialize();
  DropWindow other;
  other.SetLayoutRect(0, 0, 99, 99);
  ASSERT_TRUE(other.CreateDefault(nullptr, 0));
  EXPECT_FALSE(other.hook.Register(&other));  // OLE not started
  EXPECT_EQ(other.m_hook, nullptr);
  // Restores the start that TearDown will give back.
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
}

TEST_F(FileDropTest, AHookThatGoesFirstLeavesTheWindowsChain) {
  DestroyWatcher watcher;
  window.m_hook = &watcher;
  {
    // The inner scope ends the hook while the window lives on, so its destructor alone has to undo
    // the registration and the chain.
    ZDropC early;
    ASSERT_TRUE(early.Register(&window));
  }
  EXPECT_EQ(window.m_hook, &watcher);
  EXPECT_EQ(RevokeDragDrop(window.m_hwnd), DRAGDROP_E_NOTREGISTERED);
  window.m_hook = nullptr;
}

// Blocks as the data object offers them -> the reader's answer and text.
TEST(ReadDroppedData, WellFormedAndHostileBlocks) {
  const std::vector<uint8_t> twoWide = WideNames({u"/a/one.tvcht", u"/b/tw\u00f6.tvcht"});
  // The 0 leaves out the empty name that ends a list. One byte more is half of a UTF-16 unit,
  // which the reader has to ignore.
  std::vector<uint8_t> oddWide = WideNames({u"/a/x"}, 0);
  oddWide.push_back('y');
  std::vector<uint8_t> cutWide = WideNames({u"/a/one"}, 0);
  for (char16_t c : std::u16string(u"/b/cut")) {
    cutWide.push_back(static_cast<uint8_t>(c));
    cutWide.push_back(0);
  }
  // The lengths are given because a string built from the literal alone would stop at the first
  // zero byte: 5 + 1 + 5 + 2 is 13, and 5 + 1 + 5 without the end is 11.
  const std::string narrow("/a/n1\0/a/n2\0\0", 13);
  const std::string narrowCut("/a/n1\0/a/n2", 11);
  // A DROPFILES header takes 20 bytes, so 20 is the first valid list offset and also the end of a
  // block without names. A bad header or offset fails the whole read; a damaged list loses only
  // the name concerned. Names with a line feed or return are dropped, because the line feed
  // separates names in the result.
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    bool ok;
    const char* text;
  } cases[] = {
      {"two wide names", DropFilesBlock(20, true, twoWide), true, "/a/one.tvcht\n/b/tw\xC3\xB6.tvcht"},
      {"one wide name", DropFilesBlock(20, true, WideNames({u"/only"})), true, "/only"},
      {"narrow names", DropFilesBlock(20, false, {narrow.begin(), narrow.end()}), true, "/a/n1\n/a/n2"},
      {"an empty list", DropFilesBlock(20, true, WideNames({})), true, ""},
      {"a list offset past the end", DropFilesBlock(4000, true, twoWide), false, ""},
      {"a list offset inside the header", DropFilesBlock(4, true, twoWide), false, ""},
      {"an offset at the very end", DropFilesBlock(20, true, {}), true, ""},
      {"a block shorter than its header", std::vector<uint8_t>(7, 0), false, ""},
      {"no empty name at the end", DropFilesBlock(20, true, WideNames({u"/a", u"/b"}, 0)), true, "/a\n/b"},
      {"a last name cut by the end", DropFilesBlock(20, true, cutWide), true, "/a/one"},
      {"an odd wide length", DropFilesBlock(20, true, oddWide), true, "/a/x"},
      {"a cut narrow name", DropFilesBlock(20, false, {narrowCut.begin(), narrowCut.end()}), true, "/a/n1"},
      {"a name holding a line feed", DropFilesBlock(20, true, WideNames({u"/a/x\ny", u"/b"})), true, "/b"},
      {"a name holding a return", DropFilesBlock(20, true, WideNames({u"/a", u"/c\r"})), true, "/a"},
  };
  for (const Case& c : cases) {
    FakeDataObject data;
    data.Offer(CF_HDROP, c.block);
    // The old text shows that a failed read empties the result too.
    ZStr out("stale");
    EXPECT_EQ(ReadDroppedData(out, &data, CF_HDROP, kCodeAnsi), c.ok) << c.what;
    EXPECT_EQ(StrToUtf8(out), c.text) << c.what;
  }
}

TEST(ReadDroppedData, TextOtherFormatsAndNoData) {
  FakeDataObject data;
  const std::string text("chart.tvcht\0rest", 16);
  data.Offer(CF_TEXT, {text.begin(), text.end()});
  data.Offer(CF_DIB, {1, 2, 3});
  ZStr out;
  EXPECT_TRUE(ReadDroppedData(out, &data, CF_TEXT, kCodeAnsi));
  EXPECT_EQ(StrToUtf8(out), "chart.tvcht");
  // Text without its terminator ends with the block.
  data.Offer(CF_TEXT, {'a', 'b'});
  EXPECT_TRUE(ReadDroppedData(out, &data, CF_TEXT, kCodeAnsi));
  EXPECT_EQ(StrToUtf8(out), "ab");
  // A format that is offered but holds neither text nor names succeeds with an empty result; one
  // that is not offered fails.
  EXPECT_TRUE(ReadDroppedData(out, &data, CF_DIB, kCodeAnsi));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(ReadDroppedData(out, &data, CF_HDROP, kCodeAnsi));
  EXPECT_FALSE(ReadDroppedData(out, nullptr, CF_TEXT, kCodeAnsi));
  EXPECT_TRUE(DataObjectHasFormat(&data, CF_TEXT));
  EXPECT_FALSE(DataObjectHasFormat(&data, CF_HDROP));
  EXPECT_FALSE(DataObjectHasFormat(nullptr, CF_TEXT));
}

}  // namespace
