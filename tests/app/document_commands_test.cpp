// The document commands' own pieces: the "[Image]" defaults as the New Chart and Import dialogs
// show them (the repair table), what a confirmed dialog stores and chooses, a cancelled one
// writing nothing, the Save As names and the file type's registration.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "app/document_commands.h"
#include "app/new_chart_dialog.h"
#include "app/editing_test_util.h"
#include "toolkit/controls_test_util.h"
#include "toolkit/toolkit_test_util.h"
#include "window/application.h"

namespace {

namespace T = tavelo::platform::testing;
using toolkit_test::Readable;
using toolkit_test::Str;

class NewChartSettingsTest : public controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetAppNameAndMutex(ZStr("Tavelo"));
    toolkit_test::RemoveSettingsFile();
    ASSERT_TRUE(MakeHost(owner, 20, 20, 800, 600));
    T::RunUntilIdle();
  }
  void TearDown() override {
    toolkit_test::RemoveSettingsFile();
    ResetUiLanguageCache();
    ControlTest::TearDown();
  }
  static void Store(const char* key, const char* value) { ASSERT_TRUE(WriteSetting("[Image]", key, Str(value))); }
  static std::string Stored(const char* key) { return toolkit_test::ReadSettingText("[Image]", key); }

  // The dialog the command shows, as the user first sees it; `inside` may change it, then OK
  // (or Cancel) ends it.
  bool Run(bool import, int w, int h, const std::function<void(ZDlg_NewImage*)>& inside, int answer = kIdOk) {
    T::WhenIdle([this, inside, answer] {
      T::RunUntilIdle();
      shown = editing_test::ShownWindow<ZDlg_NewImage>();
      ASSERT_NE(shown, nullptr);
      fields.clear();
      for (int id : {121, 126, 120, 125, 104, 108, 151, 140}) fields[id] = Readable(shown->m_layout.GetControlText(id));
      rect = shown->m_layout.IsChecked(kNewChartRectId);
      unit = shown->m_layout.GetRadioSelection(kNewChartUnitGroupId);
      matte = shown->m_layout.IsChecked(kNewChartMatteId);
      okEnabled = !shown->m_layout.AnyInvalid();
      if (inside) inside(shown);
      PostMessageW(shown->m_hwnd, WM_COMMAND, MAKEWPARAM(answer, 1), 0);
    });
    return RunNewChartDialog(&owner, import, w, h, &colours, &choice);
  }

  controls_test::Host owner;
  ZDlg_NewImage* shown = nullptr;
  std::map<int, std::string> fields;
  bool rect = false, matte = false, okEnabled = false;
  int unit = 0;
  int32_t colours = -1;
  ZNewChartChoice choice;
};

TEST_F(NewChartSettingsTest, StoredDefaultsAreRepairedBeforeTheDialogShowsThem) {
  struct Case {
    const char* key;
    const char* stored;
    int field;
    const char* shown;
  } cases[] = {
      {"LastSize_W", "0", 121, "20"},     {"LastSize_W", "2001", 121, "20"},  {"LastSize_W", "45", 121, "45"},
      {"LastSize_H", "-3", 126, "30"},    {"LastSize_H", "abc", 126, "30"},   {"LastSize_H", "", 126, "30"},
      {"CTPI_H", "7.5", 104, "7.5"},      {"CTPI_H", "0.5", 104, "7"},        {"CTPI_H", "1001", 104, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    toolkit_test::RemoveSettingsFile();
    Store("CTPI_V", "0");  // the vertical count follows the horizontal one
    Store(c.key, c.stored);
    EXPECT_FALSE(Run(false, 0, 0, nullptr, kIdCancel));
    EXPECT_EQ(fields[c.field], c.shown);
    // Nothing is written back by a cancelled dialog, repaired or not.
    EXPECT_EQ(Stored(c.key), c.stored);
  }
}

TEST_F(NewChartSettingsTest, VerticalCountZeroClearsRectAndShowsTheHorizontalCount) {
  Store("CTPI_H", "9");
  Store("CTPI_V", "0");
  EXPECT_FALSE(Run(false, 0, 0, nullptr, kIdCancel));
  EXPECT_FALSE(rect);
  EXPECT_EQ(fields[108], " 9") << "the horizontal count as the size update writes it";
  // A missing CTPI_V is repaired to 6, a count of its own; a missing UNIT to per centimetre.
  toolkit_test::RemoveSettingsFile();
  EXPECT_FALSE(Run(false, 0, 0, nullptr, kIdCancel));
  EXPECT_TRUE(rect);
  EXPECT_EQ(fields[108], "6");
  EXPECT_EQ(fields[104], "7");
  EXPECT_EQ(unit, kNewChartPerCmId);
}

TEST_F(NewChartSettingsTest, ConfirmedNewChartStoresItsChoices) {
  Store("CTPI_V", "0");
  Store("Author", "Kei");
  ASSERT_TRUE(Run(false, 0, 0, [](ZDlg_NewImage* d) {
    d->m_layout.SetControlText(kNewChartTitleId, Str("Owl"));
    d->m_layout.SetControlText(kNewChartWidthCountId, Str("40"));
    d->m_layout.SetControlText(kNewChartHeightCountId, Str("30"));
    d->m_layout.SelectRadio(kNewChartLayoutGroupId, kNewChartPeyoteVId);
    d->m_layout.SelectRadio(kNewChartPaletteGroupId, kNewChartTohoBestId);
    // "Rect" with a vertical count equal to the horizontal one: stored as 0.
    d->m_layout.SetChecked(kNewChartRectId, true);
    d->m_layout.SetControlText(kNewChartCountVId, Str("7"));
  }));
  EXPECT_EQ(fields[151], "Kei");
  EXPECT_EQ(choice.width, 40);
  EXPECT_EQ(choice.height, 30);
  EXPECT_EQ(Readable(choice.title), "Owl");
  EXPECT_EQ(choice.paletteType, 21);
  EXPECT_FALSE(choice.matteOnly);
  EXPECT_EQ(choice.stitchLayout, 1);
  EXPECT_EQ(choice.countH, 7.0f);
  EXPECT_EQ(choice.countV, 0.0f);
  EXPECT_EQ(choice.countUnit, 0);
  const std::map<std::string, std::string> want = {
      {"LastSize_W", "40"}, {"LastSize_H", "30"}, {"Palette", "21"}, {"StitchType", "1"}, {"SheetType", "0"},
      {"ClothName", ""},    {"CTPI_H", "7"},      {"CTPI_V", "0"},   {"UNIT", "0"},       {"Author", "Kei"}};
  for (const auto& [key, value] : want) EXPECT_EQ(Stored(key.c_str()), value) << key;
  // New mode has no colour count and no matte box.
  EXPECT_EQ(Stored("Colors"), "<none>");
}

TEST_F(NewChartSettingsTest, ImportStartsFromTheImageSize) {
  struct Case {
    int w, h;
    const char *wCt, *hCt;
  } cases[] = {
      // Up to 300 the count fields start from the image, width leading.
      {250, 280, "250", "280"},
      // Larger: both start from 300 and the leading field sets the other by the aspect ratio.
      {1200, 400, "300", "100"},
      {400, 1200, "100", "300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    toolkit_test::RemoveSettingsFile();
    Store("CTPI_V", "0");
    EXPECT_FALSE(Run(true, c.w, c.h, nullptr, kIdCancel));
    EXPECT_EQ(fields[121], c.wCt);
    EXPECT_EQ(fields[126], c.hCt);
  }
  EXPECT_EQ(colours, 0) << "a missing Colors reads as 0";
}

TEST_F(NewChartSettingsTest, StoredColourCountsOfAnImport) {
  struct Case {
    const char* stored;
    const char* shown;
    int32_t read;
  } cases[] = {{"40", "40", 40}, {"0", "32", 0}, {"229", "32", 229}, {"220", "214", 220}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    toolkit_test::RemoveSettingsFile();
    Store("Colors", c.stored);
    EXPECT_FALSE(Run(true, 100, 100, nullptr, kIdCancel));
    EXPECT_EQ(fields[140], c.shown);
    EXPECT_EQ(colours, c.read) << "the count before the repair";
    EXPECT_TRUE(okEnabled) << "a stored count is offered within the field's range";
  }
  // OK gives the dialog's count, stores it and the matte choice.
  Store("Delica_MatteOnly", "1");
  ASSERT_TRUE(Run(true, 100, 100, [](ZDlg_NewImage* d) { d->m_layout.SetControlText(kNewChartColoursId, Str("12")); }));
  EXPECT_TRUE(matte);
  EXPECT_TRUE(choice.matteOnly);
  EXPECT_EQ(colours, 12);
  EXPECT_EQ(Stored("Colors"), "12");
  EXPECT_EQ(Stored("Delica_MatteOnly"), "1");
  EXPECT_EQ(Stored("LastSize_W"), "<none>") << "an import keeps the New Chart sizes";
}

TEST(SaveAsNames, TitleAndExtension) {
  EXPECT_EQ(Readable(SuggestedChartFileName(Str("a/b:c"))), "a_b_c");
  EXPECT_EQ(Readable(SuggestedChartFileName(Str("x*y?<z>|\\;,\""))), "x_y__z______");
  struct Case {
    const char* chosen;
    const char* written;
  } cases[] = {{"/d/owl", "/d/owl.tvcht"},
               {"/d/owl.tvcht", "/d/owl.tvcht"},
               {"/d/owl.TVCHT", "/d/owl.TVCHT"},
               {"/d/owl.txt", "/d/owl.txt.tvcht"},
               {"/d.x/owl", "/d.x/owl.tvcht"}};
  for (const Case& c : cases) EXPECT_EQ(Readable(WithChartExtension(Str(c.chosen))), c.written) << c.chosen;
}

}  // namespace
