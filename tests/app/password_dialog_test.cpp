// The chart password dialog and the password commands' steps on the headless display: the
// two modes, the masked field (stars only, no copy), the stored form, wrong and case-different
// entries refused with the error box, and an empty entry.
#include "app/password_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "chart/chart_info.h"
#include "chart/chart_password.h"
#include "dialog_test_util.h"
#include "window/clipboard.h"

namespace {

using namespace dialog_test;
namespace Boxes = message_box_answers;

// The dialogs run modally inside SetupChartPassword and CheckChartPasswordToRemove, so a test
// first queues its actions with WhenShown and then makes the blocking call, which sets them off.
// What the actions read goes into locals of the test and is compared after the call returns.
class PasswordDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(InitChartPasswords());
    // The cheapest hash libsodium allows: the stored form is the same kind, made quickly.
    SetChartPasswordHashLimits(1, 8192);
  }
  void TearDown() override {
    // The limits are set through a free function, not held by the fixture, so the cheap pair has
    // to be replaced before another test runs.
    SetChartPasswordHashLimits(0, 0);
    DialogTest::TearDown();
  }
  // Once the dialog shown over the owner waits for the user: `inside` with it, then a row button.
  static void WhenShown(const std::function<void(ZDlg_ImagePWD*)>& inside, int answer) {
    // Both arguments are copied because WhenShown returns before this runs. Whatever `inside`
    // itself captures by reference must live until the modal call ends.
    T::WhenIdle([inside, answer] {
      T::RunUntilIdle();
      ZDlg_ImagePWD* d = nullptr;
      // The dialog is created within the call under test, so no pointer to it exists here. It is
      // found through the object pointer in window slot 0; the cast drops windows of other
      // classes.
      for (HWND hwnd : T::TopLevelWindows())
        if (IsWindowVisible(hwnd))
          if (auto* w = dynamic_cast<ZDlg_ImagePWD*>(reinterpret_cast<ZWin0*>(GetWindowLongPtrW(hwnd, 0)))) d = w;
      // A failure leaves only this lambda: neither `inside` nor the answer runs.
      ASSERT_NE(d, nullptr);
      if (inside) inside(d);
      AnswerWith(d, answer);
    });
  }
  static void Type(ZDlg_ImagePWD* d, const std::u16string& text) {
    d->m_field.Focus();
    T::RunUntilIdle();
    T::TypeText(text);
    T::RunUntilIdle();
  }
  // Sets the password "Secret1" on a record through the dialog.
  void SetSecret(ZStitch_Info* info) {
    WhenShown([](ZDlg_ImagePWD* d) { Type(d, u"Secret1"); }, kIdOk);
    ASSERT_TRUE(SetupChartPassword(&owner, info));
  }
};

TEST_F(PasswordDialogTest, SettingStoresOnlyTheHash) {
  ZStitch_Info info;
  std::string shownText, label, heading;
  bool masked = false;
  WhenShown([&](ZDlg_ImagePWD* d) {
    heading = Readable(d->m_row.heading);
    label = Readable(*d->m_label.GetCaption());
    masked = d->m_field.IsMasked();
    Type(d, u"Secret1");
    shownText = Readable(*d->m_field.GetCaption());
    // A blinking caret would make the picture differ from run to run.
    d->m_field.HideCaret();
    T::RunUntilIdle();
    ExpectPicture(d, "password_dialog.png");
  }, kIdOk);
  ASSERT_TRUE(SetupChartPassword(&owner, &info));
  EXPECT_EQ(heading, "Password Setting");
  EXPECT_EQ(label, "New Password:");
  EXPECT_TRUE(masked);
  EXPECT_EQ(shownText, "Secret1") << "the field returns the typed text unchanged";
  const std::string stored = StrToUtf8(info.password);
  // rfind from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(stored.rfind(kPasswordHashMarker, 0), 0u) << stored;
  EXPECT_EQ(stored.find("Secret1"), std::string::npos);
  ZStr right("Secret1");
  EXPECT_TRUE(VerifyChartPassword(info.password, right));
  EXPECT_TRUE(HasChartPassword(info));
}

TEST_F(PasswordDialogTest, TheFieldGivesNothingToTheClipboard) {
  // Known text goes in first, so that an emptied clipboard would be noticed as well as a leaked
  // password.
  ASSERT_TRUE(CopyTextToClipboard(&owner, ZStr("before")));
  ZStitch_Info info;
  WhenShown([](ZDlg_ImagePWD* d) {
    Type(d, u"Secret1");
    T::PressKey(VK_CONTROL);
    // Select All comes first, to give Copy and Cut a selection to act on.
    for (UINT key : {UINT('A'), UINT('C'), UINT('X')}) T::TypeKey(key);
    T::ReleaseKey(VK_CONTROL);
    T::RunUntilIdle();
    EXPECT_EQ(Readable(*d->m_field.GetCaption()), "Secret1") << "Cut took nothing away";
  }, kIdCancel);
  EXPECT_FALSE(SetupChartPassword(&owner, &info));
  EXPECT_TRUE(info.password.IsEmpty()) << "Cancel changes nothing";
  ZStr clip;
  ASSERT_TRUE(PasteTextFromClipboard(&owner, clip));
  EXPECT_EQ(StrToUtf8(clip), "before");
}

TEST_F(PasswordDialogTest, AnEmptyEntryRemovesThePassword) {
  ZStitch_Info info;
  SetSecret(&info);
  ASSERT_TRUE(HasChartPassword(info));
  // OK with the field left untouched. The call still returns true: that tells of the accepted
  // dialog, not of a password being set.
  WhenShown(nullptr, kIdOk);
  EXPECT_TRUE(SetupChartPassword(&owner, &info));
  EXPECT_TRUE(info.password.IsEmpty());
  EXPECT_FALSE(HasChartPassword(info));
}

TEST_F(PasswordDialogTest, RemovingChecksTheEntry) {
  ZStitch_Info info;
  SetSecret(&info);
  const ZStr stored(info.password);
  // A difference in case, a missing last letter and an empty entry are all refused. Empty removes
  // the password when setting, but is no way round the check here.
  struct Case {
    const char16_t* typed;
    bool right;
  } cases[] = {{u"secret1", false}, {u"Secret", false}, {u"", false}, {u"Secret1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right ? "the right entry" : "a wrong entry");
    // Emptied for each case, so the count of one below belongs to this entry alone.
    Boxes::Clear();
    std::string heading, label;
    WhenShown([&](ZDlg_ImagePWD* d) {
      heading = Readable(d->m_row.heading);
      label = Readable(*d->m_label.GetCaption());
      Type(d, c.typed);
    }, kIdOk);
    // The box opens inside the call below, so its answer must already be waiting. The right entry
    // queues none, as no box is expected.
    if (!c.right) Boxes::Queue(kIdOk);
    EXPECT_EQ(CheckChartPasswordToRemove(&owner, info), c.right);
    EXPECT_EQ(heading, "Password Deleting");
    EXPECT_EQ(label, "Current Password:");
    EXPECT_TRUE(info.password == stored) << "the check changes nothing";
    if (c.right) {
      EXPECT_TRUE(Boxes::Boxes().empty());
    } else {
      ASSERT_EQ(Boxes::Boxes().size(), 1u);
      EXPECT_EQ(Boxes::Boxes()[0].text, "The password is invalid.");
      EXPECT_EQ(Boxes::Boxes()[0].heading, "Password Deleting");
      EXPECT_EQ(Boxes::Boxes()[0].type & kMsgBoxError, kMsgBoxError);
    }
  }
  // Cancel is no check and shows nothing.
  Boxes::Clear();
  // The right password is typed, so the false result can come only from Cancel.
  WhenShown([](ZDlg_ImagePWD* d) { Type(d, u"Secret1"); }, kIdCancel);
  EXPECT_FALSE(CheckChartPasswordToRemove(&owner, info));
  EXPECT_TRUE(Boxes::Boxes().empty());
}

TEST_F(PasswordDialogTest, TheDeletedMessageAndJapaneseTexts) {
  Boxes::Queue(kIdOk);
  ShowPasswordDeleted(&owner);
  ASSERT_EQ(Boxes::Boxes().size(), 1u);
  EXPECT_EQ(Boxes::Boxes()[0].text, "The password is deleted.");
  EXPECT_EQ(Boxes::Boxes()[0].heading, "Password Deleteing");
  EXPECT_EQ(Boxes::Boxes()[0].type & kMsgBoxError, 0);

  UseLanguage(kUiJapanese);
  // This record has no password, yet the dialog still opens and its texts can be read.
  ZStitch_Info info;
  std::string heading, label;
  WhenShown([&](ZDlg_ImagePWD* d) {
    heading = Readable(d->m_row.heading);
    label = Readable(*d->m_label.GetCaption());
  }, kIdCancel);
  EXPECT_FALSE(CheckChartPasswordToRemove(&owner, info));
  EXPECT_EQ(heading, "パスワードの削除");
  EXPECT_EQ(label, "現在のパスワード:");
}

}  // namespace
