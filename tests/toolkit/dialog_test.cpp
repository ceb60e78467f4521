// Dialogs and message boxes: button sets, keys, the frame colour, rules, sizes and placement,
// the OK button disabled, and a box closed without a button.
#include <memory>
#include <string>
#include <vector>

#include "controls_test_util.h"
#include "message_box_answers.h"
#include "toolkit/message_box.h"
#include "toolkit_test_util.h"
#include "window/application.h"
#include "window/form.h"

using namespace controls_test;
using toolkit_test::JapaneseInterface;
using toolkit_test::Readable;
namespace A = message_box_answers;

namespace {

class DialogTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    A::Clear();
    SetAppNameAndMutex(ZStr("Tavelo"));
  }
};

TEST_F(DialogTest, ButtonSetsAnswerTheirIds) {
  struct Case {
    int type, answer, result;
    const char* ids;
  } cases[] = {
      {0, kIdOk, 1, "1"},          {1, kIdOk, 1, "12"},       {1, kIdCancel, 2, "12"},  {2, kIdYes, 3, "34"},
      {2, kIdNo, 4, "34"},         {3, kIdYes, 3, "342"},     {3, kIdNo, 4, "342"},     {3, kIdCancel, 2, "342"},
      {0x402, kIdNo, 4, "34"},     {7, kIdOk, 1, "1"},
  };
  for (const Case& c : cases) {
    std::string ids;
    T::WhenIdle([&ids] {
      ZMsgBox* box = A::TopBox();
      for (int i = 1; box && i <= box->m_buttonCount; ++i) ids += std::to_string(box->RowButton(i)->Id());
    });
    A::Queue(c.answer);
    EXPECT_EQ(ShowMessageBox(nullptr, c.type, Str("Save the changes?"), ZStr()), c.result) << c.type;
    EXPECT_EQ(ids, c.ids) << c.type;
  }
  ASSERT_EQ(A::Boxes().size(), 10u);
  EXPECT_EQ(A::Boxes()[0].caption, "Tavelo");
  EXPECT_EQ(A::Boxes()[0].text, "Save the changes?");
}

TEST_F(DialogTest, ABoxClosedWithoutAButton) {
  // Closed by the window manager: a cancel where there is one, else 0.
  for (int type : {0, 1, 2, 3}) {
    A::Queue(A::kCloseBox);
    EXPECT_EQ(ShowMessageBox(nullptr, type, Str("Closed"), ZStr()), (type == 1 || type == 3) ? 2 : 0) << type;
  }
  // Alt+F4 inside the box is the box's own close, never the owner's.
  T::WhenIdle([] {
    T::PressKey(VK_MENU);
    T::TypeKey(VK_F4);
    T::ReleaseKey(VK_MENU);
  });
  EXPECT_EQ(ShowMessageBox(nullptr, 3, Str("Save?"), ZStr()), 2);
}

// The captions of the row: in the sets of one and two buttons a coloured glyph and the word, in
// the set of three the plain words; English and Japanese.
TEST_F(DialogTest, CaptionsInBothLanguages) {
  struct Case {
    int type;
    const char* english;
    const char* japanese;
  } cases[] = {
      {1, "{C02}{0} OK|{C09}{0} Cancel", "{C02}{0} OK|{C09}{0} \xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB"},
      {2, "{C02}{0} Yes|{C09}{0} No", "{C02}{0} \xE3\x81\xAF\xE3\x81\x84|{C09}{0} \xE3\x81\x84\xE3\x81\x84\xE3\x81\x88"},
      {3, "Yes|No|Cancel",
       " \xE3\x81\xAF\xE3\x81\x84| \xE3\x81\x84\xE3\x81\x84\xE3\x81\x88| \xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB"},
  };
  for (bool japanese : {false, true}) {
    std::unique_ptr<JapaneseInterface> language;
    if (japanese) language = std::make_unique<JapaneseInterface>();
    for (const Case& c : cases) {
      std::string captions;
      T::WhenIdle([&captions] {
        ZMsgBox* box = A::TopBox();
        for (int i = 1; box && i <= box->m_buttonCount; ++i)
          captions += (i > 1 ? "|" : "") + Readable(box->RowButton(i)->m_texts.caption);
        if (box) T::RequestClose(box->m_hwnd);
      });
      ShowMessageBox(nullptr, c.type, Str("Captions"), ZStr());
      EXPECT_EQ(captions, japanese ? c.japanese : c.english) << c.type;
    }
  }
}

TEST_F(DialogTest, KeysOfTheRow) {
  // Esc: the cancel id, nothing in set 2 (the close then ends it).
  T::WhenIdle([] { T::TypeKey(VK_ESCAPE); });
  EXPECT_EQ(ShowMessageBox(nullptr, 1, Str("Esc"), ZStr()), 2);
  T::WhenIdle([] { T::TypeKey(VK_ESCAPE); });
  A::Queue(A::kCloseBox);
  EXPECT_EQ(ShowMessageBox(nullptr, 2, Str("Esc"), ZStr()), 0);
  // Right moves to No, Enter chooses it.
  T::WhenIdle([] {
    T::TypeKey(VK_RIGHT);
    T::TypeKey(VK_RETURN);
  });
  EXPECT_EQ(ShowMessageBox(nullptr, 2, Str("Enter"), ZStr()), 4);
  // Right on the last of three wraps to the first; Left from the first to the last.
  T::WhenIdle([] {
    for (int i = 0; i < 3; ++i) T::TypeKey(VK_RIGHT);
    T::TypeKey(VK_RETURN);
  });
  EXPECT_EQ(ShowMessageBox(nullptr, 3, Str("Wrap"), ZStr()), 3);
  T::WhenIdle([] {
    T::TypeKey(VK_LEFT);
    T::TypeKey(VK_RETURN);
  });
  EXPECT_EQ(ShowMessageBox(nullptr, 3, Str("Wrap"), ZStr()), 2);
}

TEST_F(DialogTest, SizePlacementAndLook) {
  int width = 0, height = 0;
  RECT where{};
  uint32_t frame = 0, rule = 0, background = 0;
  T::WhenIdle([&] {
    ZMsgBox* box = A::TopBox();
    ASSERT_NE(box, nullptr);
    GetWindowRect(box->m_hwnd, &where);
    width = where.right - where.left;
    height = where.bottom - where.top;
    const ZRect c = box->GetClientArea();
    frame = T::PixelAt(box->m_hwnd, c.right, c.bottom / 2);
    background = T::PixelAt(box->m_hwnd, c.right - 20, 10);
    // The "-" line is a rule across the body.
    const ZRect body = box->GetBodyRect();
    for (int y = body.top + 4; y < body.top + 40 && rule != 0x808080u; ++y) rule = T::PixelAt(box->m_hwnd, body.left + 30, y);
    T::TypeKey(VK_RETURN);
  });
  EXPECT_EQ(ShowMessageBox(nullptr, 0x402, Str("One line\n-\nA third"), ZStr()), 3);
  EXPECT_EQ(width, 340);
  // Centred on the work area (1024 x 738).
  EXPECT_EQ(where.left, (1024 - 340) / 2);
  EXPECT_EQ(where.top, (738 - height) / 2);
  EXPECT_EQ(frame, Rgb(0x000080));
  EXPECT_EQ(background, Rgb(GetUiColor(22)));
  EXPECT_EQ(rule, 0x808080u);
}

// A dialog of its own with an OK and Cancel row.
class OkCancelDialog : public ZDlgBase {
 public:
  void OnCreate(bool*) override {
    SetBounds(false, 0, 0, 399, 199);
    CenterWindowOnOwner(m_parent, this, 0, 0);
    m_row.type = 1;
    CreateButtonRow();
  }
};

TEST_F(DialogTest, AnOkButtonDisabledShowsThePlainWordAndTakesNoEnter) {
  OkCancelDialog* dialog = new OkCancelDialog();
  ZFormClass form;
  ASSERT_TRUE(form.Create(11, nullptr, dialog));
  ZButton* ok = dialog->RowButton(1);
  EXPECT_EQ(ok->Id(), kIdOk);
  EXPECT_EQ(StrToUtf8(ok->m_texts.thirdText), "OK");
  dialog->EnableOkButton(false);
  EXPECT_FALSE(ok->IsEnabled());
  // The plain word in grey: no pixel of the green glyph, none black.
  ShowWindow(dialog->m_hwnd, SW_SHOWNOACTIVATE);
  ok->RepaintNow(ZPoint{0, 0});
  const ZRect face = ok->GetClientArea();
  bool green = false, grey = false;
  for (int y = 0; y <= face.bottom; ++y)
    for (int x = 0; x <= face.right; ++x) {
      const uint32_t p = T::PixelAt(ok->m_hwnd, x, y);
      green = green || (((p >> 8) & 0xFF) > ((p >> 16) & 0xFF) + 40);
      grey = grey || p == 0x808080;
    }
  EXPECT_FALSE(green);
  EXPECT_TRUE(grey);
  T::WhenIdle([] { T::TypeKey(VK_RETURN); });
  T::WhenIdle([] { T::TypeKey(VK_ESCAPE); });
  EXPECT_EQ(form.Show(), 2);
  form.Close();
}

TEST_F(DialogTest, CentringKeepsTheWindowInsideTheWorkArea) {
  Host owner;
  owner.SetLayoutRect(900, 600, 1099, 799);
  ASSERT_TRUE(owner.CreateDefault(nullptr, 0));
  RECT where{};
  T::WhenIdle([&] {
    GetWindowRect(A::TopBox()->m_hwnd, &where);
    T::TypeKey(VK_RETURN);
  });
  ShowMessageBox(&owner, 0, Str("Near the corner"), Str("Heading"));
  EXPECT_EQ(where.right, 1024);
  EXPECT_EQ(where.bottom, 738);
}

}  // namespace
