// File dialogs: answers from the test queue, the built-in dialog driven by injected keys and
// clicks, and the desktop's chooser as a fake program on the test PATH.
#include <unistd.h>

#include "platform/comdlg/file_dialog.h"
#include "platform/comdlg/testing.h"
#include "platform/testing.h"
#include "services_test_util.h"

using namespace services_test;
namespace C = tavelo::platform::comdlg;
namespace CT = tavelo::platform::comdlg::testing;
namespace T = tavelo::platform::testing;

namespace {

const char16_t kFilter[] = u"Text files\0*.txt\0Images\0*.png;*.bmp\0All files\0*.*\0";

}  // namespace

class FileDialog : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    T::Reset();
    CT::ResetFileDialogs();
    mkdir(Path("charts").c_str(), 0700);
    mkdir(Path("charts/sub").c_str(), 0700);
    for (const char* f : {"charts/a.txt", "charts/b.png", "charts/C.PNG", "charts/sub/inner.txt"}) WriteText(f, "x");
    folder_ = W(Path("charts"));
    ofn_ = OPENFILENAMEW{};
    ofn_.lStructSize = sizeof ofn_;
    ofn_.lpstrFilter = reinterpret_cast<LPCWSTR>(kFilter);
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFile = file_;
    ofn_.nMaxFile = 272;
    ofn_.lpstrInitialDir = reinterpret_cast<LPCWSTR>(folder_.c_str());
    ofn_.lpstrTitle = WTEXT("Open chart");
    ofn_.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
  }
  // The result buffer as text: NULs shown as '|', up to the double NUL.
  std::string Result() const {
    std::u16string out;
    for (size_t i = 0; i < 272 && !(file_[i] == 0 && (i + 1 >= 272 || file_[i + 1] == 0)); ++i)
      out.push_back(file_[i] ? static_cast<char16_t>(file_[i]) : u'|');
    return tavelo::platform::Utf16ToUtf8(out);
  }
  // Input given to the dialog once it waits for the user.
  static void Later(std::function<void()> f) { T::WhenIdle(std::move(f)); }
  static void Keys(std::initializer_list<UINT> keys) {
    for (UINT k : keys) T::TypeKey(k);
  }
  static void ClickPart(CT::Part part, int row = -1) {
    HWND d = CT::BuiltinDialog();
    ASSERT_NE(d, nullptr);
    RECT rc = CT::PartRect(part);
    POINT p{(rc.left + rc.right) / 2, row < 0 ? (rc.top + rc.bottom) / 2 : rc.top + 2 + row * CT::RowHeight() + 5};
    ClientToScreen(d, &p);
    T::Click(p.x, p.y);
  }
  std::u16string folder_;
  WCHAR file_[272] = {};
  OPENFILENAMEW ofn_{};
};

TEST_F(FileDialog, QueuedAnswersAndTheRequestAsUnderstood) {
  CT::QueueFileDialogAnswer({{Path("charts/b.png")}, 2});
  ofn_.nFilterIndex = 0;  // no index: the first filter
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(Result(), Path("charts/b.png"));
  EXPECT_EQ(ofn_.nFilterIndex, 2u);
  EXPECT_EQ(ofn_.nFileOffset, Path("charts/").size());
  EXPECT_EQ(ofn_.nFileExtension, Path("charts/b.").size());
  ASSERT_EQ(CT::FileDialogs().size(), 1u);
  const CT::FileDialogRecord& r = CT::FileDialogs()[0];
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.title, u"Open chart");
  EXPECT_EQ(r.folder, Path("charts"));
  EXPECT_EQ(r.filter_descriptions, (std::vector<std::u16string>{u"Text files", u"Images", u"All files"}));
  EXPECT_EQ(r.filter_index, 1);

  // Cancel, a failure, a buffer too small (the size needed in the first unit), several files.
  CT::QueueFileDialogAnswer({});
  EXPECT_FALSE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  CT::QueueFileDialogAnswer({{}, 0, CDERR_DIALOGFAILURE});
  EXPECT_FALSE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_DIALOGFAILURE));
  CT::QueueFileDialogAnswer({{Path("charts/b.png")}});
  ofn_.nMaxFile = 5;
  EXPECT_FALSE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_EQ(file_[0], Path("charts/b.png").size() + 1);
  ofn_.nMaxFile = 272;
  ofn_.Flags |= OFN_ALLOWMULTISELECT;
  CT::QueueFileDialogAnswer({{Path("charts/a.txt"), Path("charts/b.png")}});
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(Result(), Path("charts") + "|a.txt|b.png");
  EXPECT_EQ(ofn_.nFileOffset, Path("charts").size() + 1);
  // The list needs its final empty name: one unit short of it is too small.
  const size_t list = Path("charts").size() + 1 + 6 + 6 + 1;
  ofn_.nMaxFile = static_cast<DWORD>(list - 1);
  CT::QueueFileDialogAnswer({{Path("charts/a.txt"), Path("charts/b.png")}});
  EXPECT_FALSE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_EQ(file_[0], list);
  ofn_.nMaxFile = 272;
  // The structure size of 32-bit callers is taken; a wrong one is refused.
  ofn_.lStructSize = 76;
  CT::QueueFileDialogAnswer({{Path("charts/a.txt")}});
  EXPECT_TRUE(GetOpenFileNameW(&ofn_));
  ofn_.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(FileDialog, StartFolderFromTheProposedNameOrTheCurrentFolder) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(Path("charts").c_str()), 0);
  struct Case {
    const char* what;
    std::u16string initial, proposed;
    std::string folder, name;
  };
  const Case cases[] = {
      {"initial folder", W(Path("charts/sub")), u"x.txt", Path("charts/sub"), "x.txt"},
      {"a proposed name with a folder wins", W(Path("charts")), W(Path("charts/sub")) + u"\\y.txt", Path("charts/sub"),
       "y.txt"},
      {"relative with a backslash", u".\\sub\\", u"", Path("charts/sub"), ""},
      {"a missing folder: the current one", W(Path("nowhere")), u"", Path("charts"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::u16string initial = c.initial;
    ofn_.lpstrInitialDir = reinterpret_cast<LPCWSTR>(initial.c_str());
    std::fill(std::begin(file_), std::end(file_), 0);
    std::copy(c.proposed.begin(), c.proposed.end(), file_);
    CT::QueueFileDialogAnswer({});
    GetOpenFileNameW(&ofn_);
    EXPECT_EQ(CT::FileDialogs().back().folder, c.folder);
    EXPECT_EQ(CT::FileDialogs().back().name, c.name);
  }
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(FileDialog, BuiltinDialogByKeys) {
  struct Case {
    const char* what;
    DWORD flags;
    std::function<void()> input;
    bool chosen;
    std::string result;
    DWORD filter_index;
  };
  const Case cases[] = {
      {"type a name, Enter", 0,
       [] {
         T::TypeText(u"a.txt");
         Keys({VK_RETURN});
       },
       true, Path("charts/a.txt"), 1},
      // Tab to the filter, Down to "Images", Tab twice to the files: b.png, then C.PNG.
      {"change the filter and pick from the list", 0,
       [] {
         Keys({VK_TAB, VK_DOWN, VK_TAB, VK_TAB, VK_DOWN, VK_DOWN, VK_RETURN});
       },
       true, Path("charts/C.PNG"), 2},
      {"Esc cancels", 0,
       [] {
         T::TypeText(u"a.txt");
         Keys({VK_ESCAPE});
       },
       false, "", 1},
      {"a folder typed in is opened", 0,
       [] {
         T::TypeText(u"sub");
         Keys({VK_RETURN});
         T::TypeText(u"inner.txt");
         Keys({VK_RETURN});
       },
       true, Path("charts/sub/inner.txt"), 1},
      {"Backspace edits the name", 0,
       [] {
         T::TypeText(u"ab");
         Keys({VK_BACK});
         T::TypeText(u".txt");
         Keys({VK_RETURN});
       },
       true, Path("charts/a.txt"), 1},
      {"multiple selection with Space", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
       [] {
         Keys({VK_TAB, VK_UP, VK_TAB, VK_TAB, VK_SPACE, VK_DOWN, VK_SPACE, VK_RETURN});
       },
       true, Path("charts") + "|a.txt|b.png", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(std::begin(file_), std::end(file_), 0);
    ofn_.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | c.flags;
    ofn_.nFilterIndex = 1;
    Later(c.input);
    EXPECT_EQ(GetOpenFileNameW(&ofn_) != 0, c.chosen);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    if (c.chosen) {
      EXPECT_EQ(Result(), c.result);
      EXPECT_EQ(ofn_.nFilterIndex, c.filter_index);
    }
    EXPECT_EQ(CT::BuiltinDialog(), nullptr);
    EXPECT_TRUE(T::TopLevelWindows().empty());
    EXPECT_FALSE(T::Stalled());
  }
}

TEST_F(FileDialog, BuiltinDialogByClicksAndItsChecks) {
  // Click the folder "sub" (row 1 below ".."), then double-click the file "inner.txt".
  auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  uint32_t before = 0, selected = 0;
  Later([&] {
    ClickPart(CT::Part::kFolders, 1);
    T::RunUntilIdle();
    RECT files = CT::PartRect(CT::Part::kFiles);
    before = T::PixelAt(CT::BuiltinDialog(), files.left + 150, files.top + 10);
    ClickPart(CT::Part::kFiles, 0);
    T::RunUntilIdle();
    selected = T::PixelAt(CT::BuiltinDialog(), files.left + 150, files.top + 10);
    ClickPart(CT::Part::kFiles, 0);
  });
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(Result(), Path("charts/sub/inner.txt"));
  EXPECT_FALSE(T::Stalled());
  EXPECT_EQ(before, rgb(GetSysColor(COLOR_WINDOW)));  // the list is drawn, its row marked once chosen
  EXPECT_EQ(selected, rgb(GetSysColor(COLOR_HIGHLIGHT)));

  auto clear = [&] { std::fill(std::begin(file_), std::end(file_), 0); };
  clear();
  // A missing file with OFN_FILEMUSTEXIST keeps the dialog open with a message; Cancel by click.
  ofn_.Flags |= OFN_FILEMUSTEXIST;
  T::QueueMessageBoxAnswer(IDOK);
  Later([] {
    T::TypeText(u"missing.txt");
    Keys({VK_RETURN});
    T::RunUntilIdle();
    ClickPart(CT::Part::kCancel);
  });
  EXPECT_FALSE(GetOpenFileNameW(&ofn_));
  EXPECT_FALSE(T::Stalled());
  ASSERT_EQ(T::MessageBoxes().size(), 1u);
  EXPECT_NE(T::MessageBoxes()[0].text.find(u"File not found"), std::u16string::npos);

  // Saving over a file asks first; No keeps the dialog, Yes takes it. The default extension is added.
  clear();
  ofn_.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
  ofn_.lpstrDefExt = WTEXT("txt");
  T::QueueMessageBoxAnswer(IDNO);
  T::QueueMessageBoxAnswer(IDYES);
  Later([] {
    T::TypeText(u"a");
    Keys({VK_RETURN});
    T::RunUntilIdle();
    Keys({VK_RETURN});
  });
  ASSERT_TRUE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(Result(), Path("charts/a.txt"));
  EXPECT_EQ(T::MessageBoxes().size(), 3u);
  EXPECT_FALSE(T::Stalled());

  // A buffer too small for the chosen path.
  clear();
  ofn_.nMaxFile = 8;
  T::QueueMessageBoxAnswer(IDYES);  // a.txt is there: replace it
  Later([] {
    ClickPart(CT::Part::kFiles, 0);
    ClickPart(CT::Part::kOk);
  });
  EXPECT_FALSE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_EQ(file_[0], Path("charts/a.txt").size() + 1);
  EXPECT_FALSE(T::Stalled());
}

TEST_F(FileDialog, DesktopChooserIsStartedWithAnArgumentVector) {
  CT::AllowDesktopChooser(true);
  FakeProgram("zenity", "zenity.args", Path("charts/b.png") + "\n");
  ofn_.nFilterIndex = 3;  // "All files": the chooser opens on it, the answer says "Images"
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(Result(), Path("charts/b.png"));
  EXPECT_EQ(ofn_.nFilterIndex, 3u);  // b.png matches the current filter: it stays
  EXPECT_EQ(Lines("zenity.args"),
            (std::vector<std::string>{"--file-selection", "--title=Open chart", "--filename=" + Path("charts") + "/",
                                      "--file-filter=All files | *.*", "--file-filter=Text files | *.txt",
                                      "--file-filter=Images | *.png *.bmp"}));
  ofn_.nFilterIndex = 1;
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(ofn_.nFilterIndex, 2u);  // not a text file: the first filter it matches

  // Exit status 1 is Cancel; kdialog is the second choice.
  FakeProgram("zenity", "zenity.args", "", 1);
  EXPECT_FALSE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  unlink(Path("bin/zenity").c_str());
  FakeProgram("kdialog", "kdialog.args", Path("charts/a.txt") + "\n" + Path("charts/b.png") + "\n");
  ofn_.Flags |= OFN_ALLOWMULTISELECT;
  ofn_.nFilterIndex = 1;
  std::fill(std::begin(file_), std::end(file_), 0);
  std::u16string name = u"x y.txt";
  std::copy(name.begin(), name.end(), file_);
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(Result(), Path("charts") + "|a.txt|b.png");
  EXPECT_EQ(Lines("kdialog.args"),
            (std::vector<std::string>{"--title", "Open chart", "--getopenfilename", Path("charts/x y.txt"),
                                      "*.txt|Text files", "*.png *.bmp|Images", "*.*|All files", "--multiple",
                                      "--separate-output"}));
}

// The chooser prints one path a line, so a file named "a.txt\n<folder>/b.png" reads as two lines:
// a single selection fails rather than open the first, and paths the flags want are checked.
TEST_F(FileDialog, DesktopChooserAnswersAreCheckedAgainstTheRequest) {
  CT::AllowDesktopChooser(true);
  const std::string a = Path("charts/a.txt"), b = Path("charts/b.png"), none = Path("charts/none.txt");
  struct Case {
    const char* what;
    DWORD flags;
    std::string output;
    bool chosen;
  } cases[] = {
      {"a name with a line break, one file allowed", 0, a + "\n" + b + "\n", false},
      {"the same with several allowed", OFN_ALLOWMULTISELECT, a + "\n" + b + "\n", true},
      {"a missing file that must exist", OFN_FILEMUSTEXIST, none + "\n", false},
      {"one of several missing", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, a + "\n" + none + "\n", false},
      {"a missing file that may be new", 0, none + "\n", true},
      {"a missing folder", 0, Path("gone/x.txt") + "\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeProgram("zenity", "zenity.args", c.output);
    ofn_.Flags = OFN_EXPLORER | c.flags;
    std::fill(std::begin(file_), std::end(file_), 0);
    EXPECT_EQ(GetOpenFileNameW(&ofn_) != FALSE, c.chosen);
    EXPECT_EQ(CommDlgExtendedError(), c.chosen ? 0u : static_cast<DWORD>(CDERR_DIALOGFAILURE));
  }
}

TEST(FileDialogPatterns, Matching) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"a.txt", "*.txt", true},   {"A.TXT", "*.txt", true},   {"a.txt.bak", "*.txt", false},
      {"README", "*.*", true},    {"x", "*", true},           {"ab.png", "?b.png", true},
      {"b.png", "?b.png", false}, {"a.tvcht", "*.tv*", true}, {"aaa", "*a*a*a*", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.pattern);
    EXPECT_EQ(C::MatchesPattern(c.name, c.pattern), c.match);
  }
  // A description without its pattern ends the list.
  auto filters = C::ParseFilters(reinterpret_cast<const WCHAR*>(u"One\0*.a; *.b \0Two\0"));
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.a", "*.b"}));
}

namespace {
int g_dialog_ticks = 0;
void CALLBACK CountDialogTick(HWND, UINT, UINT_PTR id, DWORD) {
  if (++g_dialog_ticks == 50) KillTimer(nullptr, id);
}
}  // namespace

TEST_F(FileDialog, BuiltinDialogEndsWhenItsOwnerIsDestroyedMeanwhile) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = WTEXT("DialogOwner");
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND owner = CreateWindowExW(0, WTEXT("DialogOwner"), WTEXT(""), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ofn_.hwndOwner = owner;
  g_dialog_ticks = 0;
  ASSERT_NE(SetTimer(nullptr, 0, 100, CountDialogTick), 0u);  // keeps the loop from running dry
  Later([&] { DestroyWindow(owner); });
  EXPECT_FALSE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_LT(g_dialog_ticks, 50);  // it ended with its window, not when nothing was left to do
  EXPECT_TRUE(T::TopLevelWindows().empty());
}
