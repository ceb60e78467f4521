// The spin edit: arrow steps in the range, validation, the repeat while held, the keys, and
// numbers read with '.' whatever the C locale says.
#include "toolkit/spin_edit.h"

#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "editor_fixture.h"

// posix_spawnp takes the child's environment as an argument, and POSIX leaves this declaration to
// the program.
extern char** environ;

using namespace editor_test;

namespace {

class SpinEditTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 300, 200));
  }
  // The range goes in before the window is created, so the field opens showing the initial value.
  // Notes sent during creation are dropped, so later counts start at zero.
  void Make(int kind, double initial, double minimum, double maximum, double step) {
    spin.SetNumberRange(kind, initial, minimum, maximum, step);
    ASSERT_TRUE(spin.CreateAt(&host, 9, 10, 40, 100));
    T::RunUntilIdle();
    host.notes.clear();
  }
  std::string Text() { return Utf8(*spin.GetCaption()); }
  // Screen points of the top and bottom halves of the arrows.
  POINT Half(bool top) {
    // Two pixels inside the top or bottom edge, well away from the midline between the halves. The
    // mouse helpers take screen points, hence the conversion.
    const ZRect r = spin.m_button.GetClientArea();
    POINT p{r.left + r.Width() / 2, top ? r.top + 2 : r.bottom - 2};
    ClientToScreen(spin.m_button.m_hwnd, &p);
    return p;
  }
  void Arrow(bool top) {
    const POINT p = Half(top);
    T::Click(p.x, p.y);
    T::RunUntilIdle();
  }

  Host host;
  ZSpinEdit spin;
};

// A locale whose decimal point is ',' for the C library, compiled into a folder of the test
// when the system has none; false when it cannot be had.
bool UseCommaLocale(const std::string& folder) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') return true;
  std::filesystem::create_directories(folder);
  const std::string target = folder + "/de_DE.UTF-8";
  const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns an error number rather than setting errno. The exit status of localedef
  // is not examined: the setlocale below decides whether the locale is usable.
  if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  // LOCPATH tells the C library where to look for compiled locales, so it has to be set before
  // setlocale asks for the new one.
  setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && std::localeconv()->decimal_point[0] == ',';
}

}  // namespace

TEST_F(SpinEditTest, ArrowsStepWithinTheRange) {
  Make(ZSpinEdit::kKindReal, 9.5, 0, 10, 1);
  EXPECT_EQ(Text(), "9.5");
  Arrow(true);
  EXPECT_EQ(Text(), "10") << "10.5 is clamped";
  EXPECT_EQ(host.CountOf(2), 1);
  // Back to 9.5, because from the clamped 10 a step down would give 9 and not 8.5.
  spin.SetCaption(ZStr("9.5"));
  Arrow(false);
  EXPECT_EQ(Text(), "8.5");

  spin.SetNumberRange(ZSpinEdit::kKindReal, 0, 5, 10, 1);
  spin.SetCaption(ZStr());
  Arrow(true);
  EXPECT_EQ(Text(), "5") << "an empty text counts as 0, and 1 is below the minimum";
}

TEST_F(SpinEditTest, AValueOutOfRangeMarksTheFieldInvalidAndStillReports) {
  Make(ZSpinEdit::kKindInteger, 3, 0, 10, 1);
  spin.m_field.Focus();
  T::RunUntilIdle();
  // Back removes the 3, then "2" is still within 0 to 10 and "20" is not. The later Back leaves
  // "2", which is valid again.
  Keys("End Back type:2 type:0");
  EXPECT_EQ(Text(), "20");
  EXPECT_TRUE(spin.IsInvalid());
  EXPECT_GE(host.CountOf(2), 2) << "the field's changes come through";
  Keys("Back");
  EXPECT_FALSE(spin.IsInvalid());
  EXPECT_EQ(host.CountOf(453), 0) << "focus loss of the field stays inside";
}

TEST_F(SpinEditTest, HoldingAnArrowRepeatsEvery300MsAndOnceMoreOnRelease) {
  Make(ZSpinEdit::kKindInteger, 0, 0, 100, 1);
  const POINT p = Half(true);
  T::PressButton(VK_LBUTTON, p.x, p.y);
  T::RunUntilIdle();
  EXPECT_EQ(Text(), "0") << "the press itself steps nothing";
  const char* expected[] = {"1", "2", "3"};
  for (const char* value : expected) {
    T::AdvanceClock(299);
    T::RunUntilIdle();
    T::AdvanceClock(1);
    T::RunUntilIdle();
    EXPECT_EQ(Text(), value);
  }
  // 900 ms went into the three repeats; 100 ms more is short of the next 300, so the text stays at
  // 3.
  T::AdvanceClock(100);  // one second held
  T::RunUntilIdle();
  EXPECT_EQ(Text(), "3");
  // The release adds its own step to those of the repeat. That is also why the short click in
  // Arrow moves the value by exactly one.
  T::ReleaseButton(VK_LBUTTON, p.x, p.y);
  T::RunUntilIdle();
  EXPECT_EQ(Text(), "4");
  T::AdvanceClock(1000);
  T::RunUntilIdle();
  EXPECT_EQ(Text(), "4") << "the repeat ends with the release";
}

TEST_F(SpinEditTest, ArrowKeysPressTheHalves) {
  Make(ZSpinEdit::kKindInteger, 5, 0, 10, 1);
  Arrow(true);  // the arrows take the focus
  EXPECT_EQ(Text(), "6");
  ASSERT_TRUE(spin.m_button.HasFocus());
  Keys("Down Down");
  EXPECT_EQ(Text(), "4");
  Keys("Up");
  EXPECT_EQ(Text(), "5");
}

TEST_F(SpinEditTest, NumbersReadAPointInACommaLocale) {
  const std::string folder = ui_test::SettingsFolder() + "/locale";
  // Copied into a string, since the pointer setlocale returns may be overwritten by the next call.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!UseCommaLocale(folder)) GTEST_SKIP() << "no locale with a decimal comma";
  Make(ZSpinEdit::kKindReal, 2.5, 0, 10, 0.5);
  EXPECT_EQ(Text(), "2.5");
  Arrow(true);
  EXPECT_EQ(Text(), "3");
  spin.SetCaption(ZStr("9.75"));
  EXPECT_FALSE(spin.IsInvalid());
  // This value tells the two readings apart: stopping at the point would give 10, which is in
  // range, while the full 10.5 is above the maximum.
  spin.SetCaption(ZStr("10.5"));
  EXPECT_TRUE(spin.IsInvalid());
  std::setlocale(LC_NUMERIC, saved.c_str());
}
