// The New Chart dialog: the layout text of each mode in both languages, the size conversions
// and the aspect ratio of an import driven through its notifications, the palette buttons and
// the matte box, typing into the fields, and reference pictures of the three modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/new_chart_dialog.h"
#include "app/editing_test_util.h"
#include "toolkit/controls_test_util.h"
#include "toolkit/toolkit_test_util.h"
#include "window/application.h"
#include "window/form.h"

namespace {

namespace T = tavelo::platform::testing;
using toolkit_test::Readable;

// The statements every mode shares, and those of the size fields, as the English layout has them.
const std::string kHead = "@TYPE`OKCANCEL;@SETTAB`115;@TITLE`";
const std::string kNames = "LABEL`Title:;EDIT``150`300;@BR;LABEL`Author:;EDIT``151`300;@BR;";
const std::string kCounts =
    "LABEL`Th. Count:;TEXT`H:;EDIT`S,R,1,0,200`104`50;{`902;RADIOBUTTON`Linen Th./cm`105;"
    "RADIOBUTTON`count/inch`106;}`105;@BR;LABEL`;TEXT`V:;EDIT`S,R,1,0,200`108`50;CHECKBOX`Rect`107`0;@BR;";
std::string SizeRows(const std::string& widthDots, const std::string& heightDots) {
  return "LABEL`Chart Size:;TEXT`Width(ct):;EDIT`S,I,8,1,2000`121`50;TEXT`Width(cm):;EDIT`S,R,1,1,2000`120`55;" +
         widthDots + "@BR;LABEL`;TEXT`Height(ct):;EDIT`S,I,1,1,2000`126`50;TEXT`Height(cm):;EDIT`S,R,8,1,2000`125`55;" +
         heightDots + "@BR;";
}
std::string PaletteAndLayout(const std::string& matte) {
  return "{`903;LABEL`Palette:;RADIOBUTTON`Delica`130;RADIOBUTTON`Toho Best`131;}`130;" + matte +
         "@BR;{`911;LABEL`Stitch Type:;RADIOBUTTON`Square`210;RADIOBUTTON`Peyote(V)`211;"
         "RADIOBUTTON`Peyote(H)`212;}`210;@BR;";
}
const std::string kFullTabs =
    "@TABORDER`150,151,101,102,161,104,105,106,108,107,240,121,120,126,125,130,131,171,210,211,212;@FIRST`150;";

class NewChartDialogTest : public controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetAppNameAndMutex(ZStr("Tavelo"));
    ASSERT_TRUE(MakeHost(owner, 20, 20, 800, 600));
    T::RunUntilIdle();
  }
  void TearDown() override {
    form.Close();
    ResetUiLanguageCache();
    ControlTest::TearDown();
  }
  // The dialog of a mode made (its layout built) and not shown, as the callers set it up.
  ZDlg_NewImage* Make(int mode, int baseW = 0, int baseH = 0) {
    form.Close();
    auto* d = new ZDlg_NewImage();
    d->m_mode = mode;
    d->m_baseWidth = baseW;
    d->m_baseHeight = baseH;
    d->m_maxWidth = 2000;
    d->m_maxHeight = 2000;
    form.m_window = d;
    EXPECT_TRUE(form.Create(&owner, 11));
    return d;
  }
  std::string Get(int id) { return Readable(dialog->m_layout.GetControlText(id)); }
  void Set(int id, const char* text) { dialog->m_layout.SetControlText(id, ZStr(text)); }
  // The user changed a field: the change notification reaches the dialog as from the control.
  void Changed(int id, const char* text) {
    Set(id, text);
    dialog->OnControlCommand(id, 2);
  }
  void Clicked(int id) { dialog->OnControlCommand(id, 1); }
  // (kind, id) of every control the layout made, in order.
  static std::vector<std::pair<int, int>> Controls(const ZDlg_NewImage* d) {
    std::vector<std::pair<int, int>> out;
    for (const ZLayoutItem& item : d->m_layout.Plan().items)
      out.push_back({static_cast<int>(item.kind), item.id});
    return out;
  }

  controls_test::Host owner;
  ZForm<ZDlg_NewImage> form;
  ZDlg_NewImage* dialog = nullptr;
};

TEST_F(NewChartDialogTest, LayoutTextOfEachMode) {
  const std::string newChart = kHead + "New Chart;@BODY;TEXT`Please enter information for new chart.;@BR;" + kNames +
                               SizeRows("", "") + PaletteAndLayout("") + kCounts + kFullTabs;
  const std::string import =
      kHead + "Import;@BODY;TEXT`Please enter information for new chart being imported.;@BR;" + kNames +
      SizeRows("TEXT`Org. Width(dot):  640 `122;", "TEXT`Org. Height(dot):   48 `127;") +
      PaletteAndLayout("CHECKBOX`To matte color`171`0;") + "LABEL`Colors:;EDIT`S,I,1,1,214`140`45;@BR;" + kCounts +
      kFullTabs;
  const std::string information =
      kHead + "Chart Information/Setting;@BODY;TEXT`The information for current chart is as follows:;@BR;" + kNames +
      "LABEL`Size:;TEXT`" + std::string(40, 'X') + "`110;@BR;LABEL`Color:;TEXT`" + std::string(20, 'X') +
      "`140;@BR;LABEL`Palette:;TEXT`XXXXXXXXXX`130;@BR2;" + kCounts + "LABEL`Created:;TEXT`" +
      std::string(22, 'X') + "`162;@BR2;LABEL`Modified:;TEXT`" + std::string(22, 'X') +
      "`163;@BR2;LABEL`Password:;TEXT`XXXXXXXXXX`152;@BR2;" +
      "@TABORDER`150,151,101,102,161,104,105,106,108,107,240;@FIRST`150;";
  struct Case {
    int mode;
    const std::string* text;
    const char* japaneseTitle;
  } cases[] = {{kNewChartModeNew, &newChart, "新しい図案"},
               {kNewChartModeImport, &import, "インポート"},
               {kNewChartModeInformation, &information, "図案の情報/設定"}};
  for (const Case& c : cases) {
    dialog = Make(c.mode, 640, 48);
    EXPECT_EQ(Readable(dialog->LayoutText()), *c.text) << c.mode;
    EXPECT_EQ(Readable(dialog->m_row.heading), Readable(dialog->m_layout.m_title));
    EXPECT_EQ(dialog->m_row.type, 1) << "OK and Cancel";
    const auto english = Controls(dialog);
    {
      toolkit_test::JapaneseInterface japanese;
      dialog = Make(c.mode, 640, 48);
      EXPECT_EQ(Readable(dialog->m_layout.m_title), c.japaneseTitle);
      // The same controls with the same ids in the same order; the palette names and
      // "count/inch" stay as they are.
      EXPECT_EQ(Controls(dialog), english) << c.mode;
      const std::string text = Readable(dialog->LayoutText());
      EXPECT_NE(text.find("count/inch"), std::string::npos);
      if (c.mode != kNewChartModeInformation) {
        EXPECT_NE(text.find("RADIOBUTTON`Toho Best`131"), std::string::npos);
      }
    }
    form.Close();
  }
}

TEST_F(NewChartDialogTest, ControlsOfEachMode) {
  // Information mode has no size fields; its 130 and 140 are texts the caller fills.
  dialog = Make(kNewChartModeInformation);
  for (int id : {121, 120, 126, 125, 171, 210, 211, 212, 131}) EXPECT_EQ(dialog->m_layout.FindControl(id), nullptr) << id;
  for (int id : {110, 140, 130, 162, 163, 152, 104, 105, 106, 108, 107}) EXPECT_NE(dialog->m_layout.FindControl(id), nullptr) << id;
  dialog = Make(kNewChartModeNew);
  for (int id : {122, 127, 140, 171, 110}) EXPECT_EQ(dialog->m_layout.FindControl(id), nullptr) << id;
  EXPECT_EQ(dialog->m_layout.GetRadioSelection(kNewChartPaletteGroupId), kNewChartDelicaId);
  EXPECT_EQ(dialog->m_layout.GetRadioSelection(kNewChartLayoutGroupId), kNewChartSquareId);
  EXPECT_EQ(dialog->m_layout.GetRadioSelection(kNewChartUnitGroupId), kNewChartPerCmId);
  dialog = Make(kNewChartModeImport, 640, 480);
  EXPECT_NE(dialog->m_layout.FindControl(140), nullptr);
  EXPECT_EQ(Get(122), "Org. Width(dot):  640 ");
}

TEST_F(NewChartDialogTest, ConversionsFollowTheLeadingField) {
  struct Case {
    const char* what;
    int mode;
    bool perInch, rect;
    const char *h, *v;              // thread counts typed before the change
    int changed;                    // the field that changed
    const char* value;              // its new text
    const char *wCt, *hCt, *wCm, *hCm, *vShown;
  } cases[] = {
      // Centimetres lead after a count or unit change: 10 cm at 5 per cm is 50 counts.
      {"count per cm", kNewChartModeNew, false, false, "5", "", 104, "5", "50", "30", "10", "6", " 5"},
      // A horizontal count of 0 converts as 1, and 108 shows it copied.
      {"count 0 as 1", kNewChartModeNew, false, false, "0", "", 104, "0", "10", "6", "10", "6", " 0"},
      // "Rect" gives the vertical count its own value.
      {"rect", kNewChartModeNew, false, true, "5", "2", 108, "2", "50", "12", "10", "6", "2"},
      // Per inch: 10 cm at 5 per inch is trunc(50 / 2.54) = 19.
      {"per inch", kNewChartModeNew, false, false, "5", "", 106, "", "19", "11", "10", "6", " 5"},
      // A typed count leads: 25 counts at 5 per cm is 5 cm.
      {"count typed", kNewChartModeNew, false, false, "5", "", 121, "25", "25", "30", " 5", " 6", " 5"},
      // Per inch the other way: 25 counts at 10 per inch is 6.35 cm.
      {"count per inch", kNewChartModeNew, true, false, "10", "", 121, "25", "25", "30", "6.35", "7.62", "10"},
  };
  // The library's "%2.2f" keeps to two places as the formatter writes them: a blank for each
  // missing one (" 5", "7.5 ").
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialog = Make(c.mode, 640, 480);
    dialog->m_layout.SelectRadio(kNewChartUnitGroupId, c.perInch ? kNewChartPerInchId : kNewChartPerCmId);
    dialog->m_layout.SetChecked(kNewChartRectId, c.rect);
    Set(104, c.h);
    Set(108, c.v);
    Set(120, "10");
    Set(125, "6");
    Set(121, "30");
    Set(126, "30");
    if (c.changed == 106) {
      dialog->m_layout.SelectRadio(kNewChartUnitGroupId, kNewChartPerInchId);
      Clicked(106);
    } else {
      Changed(c.changed, c.value);
    }
    EXPECT_EQ(Get(121), c.wCt);
    EXPECT_EQ(Get(126), c.hCt);
    EXPECT_EQ(Get(120), c.wCm);
    EXPECT_EQ(Get(125), c.hCm);
    EXPECT_EQ(Get(108), c.vShown);
    EXPECT_FALSE(dialog->m_layout.AnyInvalid());
  }
}

TEST_F(NewChartDialogTest, UnitSwitchKeepsCentimetresAndScalesCountsBy254) {
  dialog = Make(kNewChartModeNew);
  Set(104, "10");
  Changed(120, "20");
  Changed(125, "10");
  EXPECT_EQ(Get(121), "200");
  EXPECT_EQ(Get(126), "100");
  dialog->m_layout.SelectRadio(kNewChartUnitGroupId, kNewChartPerInchId);
  Clicked(106);
  EXPECT_EQ(Get(120), "20");
  EXPECT_EQ(Get(121), "78") << "200 / 2.54";
  EXPECT_EQ(Get(126), "39");
  dialog->m_layout.SelectRadio(kNewChartUnitGroupId, kNewChartPerCmId);
  Clicked(105);
  EXPECT_EQ(Get(121), "200");
  // "Rect" gives 108 a value of its own; clearing it copies the horizontal count into 108
  // ("%2.2f") and disables it, and the counts follow the centimetres.
  dialog->m_layout.SetChecked(kNewChartRectId, true);
  Clicked(107);
  EXPECT_TRUE(static_cast<ZWin0*>(dialog->m_layout.FindControl(108))->IsEnabled());
  Changed(108, "4");
  EXPECT_EQ(Get(126), "40");
  dialog->m_layout.SetChecked(kNewChartRectId, false);
  Clicked(107);
  EXPECT_EQ(Get(108), "10");
  EXPECT_FALSE(static_cast<ZWin0*>(dialog->m_layout.FindControl(108))->IsEnabled());
  EXPECT_EQ(Get(126), "100");
  EXPECT_EQ(Get(125), "10");
}

TEST_F(NewChartDialogTest, ImportKeepsTheImageAspect) {
  // 640 x 480 at equal counts: a width of 100 gives a height of 75, then both centimetres.
  dialog = Make(kNewChartModeImport, 640, 480);
  Set(104, "10");
  Changed(121, "100");
  EXPECT_EQ(Get(126), "75");
  EXPECT_EQ(Get(120), "10");
  EXPECT_EQ(Get(125), "7.5 ");
  // A height leads the width.
  Changed(126, "30");
  EXPECT_EQ(Get(121), "40");
  // A centimetre field leads the other one, then the counts follow.
  Changed(120, "16");
  EXPECT_EQ(Get(125), "12");
  EXPECT_EQ(Get(121), "160");
  EXPECT_EQ(Get(126), "120");
  // Unequal counts: 4 per cm across, 8 down: 100 across gives 480 x 100 / 640 x 2 = 150.
  dialog->m_layout.SetChecked(kNewChartRectId, true);
  Set(104, "4");
  Set(108, "8");
  Changed(121, "100");
  EXPECT_EQ(Get(126), "150");
}

TEST_F(NewChartDialogTest, ZeroCountsAndSizesInImportModeDivideByNothing) {
  // Both thread counts 0 with "Rect": they count as 1 and the horizontal count; a base size
  // of 0 counts as 1.
  dialog = Make(kNewChartModeImport, 0, 0);
  dialog->m_layout.SetChecked(kNewChartRectId, true);
  Set(104, "0");
  Set(108, "0");
  Changed(121, "12");
  EXPECT_EQ(Get(126), "12");
  EXPECT_EQ(dialog->m_baseWidth, 1);
  EXPECT_EQ(dialog->m_baseHeight, 1);
  Changed(126, "7");
  EXPECT_EQ(Get(121), "7");
  // A size typed far out of range stays a number (and OK goes off).
  Changed(121, "99999999999");
  EXPECT_EQ(Get(126), "1073741824");
  EXPECT_TRUE(dialog->m_layout.AnyInvalid());
}

TEST_F(NewChartDialogTest, InformationModeRewritesTheSizeText) {
  dialog = Make(kNewChartModeInformation, 120, 80);
  dialog->m_totalCount = 9600;
  Set(104, "10");
  dialog->m_layout.SelectRadio(kNewChartUnitGroupId, kNewChartPerInchId);
  Clicked(106);
  EXPECT_EQ(Get(110), "120w x 80h  :  9600 Ct.  :  30.48 cm x 20.32 cm");
  Changed(104, "20");
  EXPECT_EQ(Get(110), "120w x 80h  :  9600 Ct.  :  15.24 cm x 10.16 cm");
  // A title typed changes nothing of it.
  Changed(150, "x");
  EXPECT_EQ(Get(110), "120w x 80h  :  9600 Ct.  :  15.24 cm x 10.16 cm");
}

TEST_F(NewChartDialogTest, TohoBestDisablesTheMatteBoxAndDelicaEnablesItAgain) {
  dialog = Make(kNewChartModeImport, 100, 100);
  auto* matte = static_cast<ZWin0*>(dialog->m_layout.FindControl(kNewChartMatteId));
  ASSERT_NE(matte, nullptr);
  dialog->m_layout.SetChecked(kNewChartMatteId, true);
  // By clicks, as the user chooses.
  auto clickControl = [&](int id) {
    auto* w = static_cast<ZWin1*>(dialog->m_layout.FindControl(id));
    ClickAt(w, 8, 8);
  };
  form.Get()->Show();
  T::RunUntilIdle();
  clickControl(kNewChartTohoBestId);
  EXPECT_EQ(dialog->m_layout.GetRadioSelection(kNewChartPaletteGroupId), kNewChartTohoBestId);
  EXPECT_FALSE(matte->IsEnabled());
  clickControl(kNewChartDelicaId);
  EXPECT_TRUE(matte->IsEnabled());
  EXPECT_TRUE(dialog->m_layout.IsChecked(kNewChartMatteId)) << "its state is kept";
}

TEST_F(NewChartDialogTest, TypingIntoAFieldNotifiesTheDialog) {
  dialog = Make(kNewChartModeImport, 640, 480);
  Set(104, "10");
  dialog->UpdateSizes(kNewChartWidthCountId);
  form.Get()->Show();
  T::RunUntilIdle();
  auto* width = static_cast<ZWin1*>(dialog->m_layout.FindControl(kNewChartWidthCountId));
  ClickAt(width, 5, 5);
  for (int i = 0; i < 6; ++i) Key(VK_BACK);
  for (int i = 0; i < 6; ++i) Key(VK_DELETE);
  T::TypeText(u"64");
  T::RunUntilIdle();
  EXPECT_EQ(Get(121), "64");
  EXPECT_EQ(Get(126), "48");
  EXPECT_EQ(Get(120), "6.4 ");
  EXPECT_FALSE(dialog->m_layout.AnyInvalid());
}

TEST_F(NewChartDialogTest, PicturesOfTheThreeModes) {
  struct Case {
    int mode;
    const char* name;
    bool japanese;
  } cases[] = {{kNewChartModeNew, "new_chart_dialog", false},
               {kNewChartModeImport, "import_dialog", false},
               {kNewChartModeInformation, "information_dialog", false},
               {kNewChartModeImport, "import_dialog_ja", true}};
  for (const Case& c : cases) {
    std::unique_ptr<toolkit_test::JapaneseInterface> japanese;
    if (c.japanese) japanese = std::make_unique<toolkit_test::JapaneseInterface>();
    dialog = Make(c.mode, 640, 480);
    dialog->m_totalCount = 9600;
    Set(150, "Blue bird");
    Set(151, "M. Ito");
    Set(104, "7");
    Set(120, "10");
    Set(125, "7.5");
    Set(140, c.mode == kNewChartModeImport ? "32" : "24");
    if (c.mode == kNewChartModeInformation) {
      dialog->m_baseWidth = 120;
      dialog->m_baseHeight = 80;
      Set(130, "Delica");
      Set(162, "2024/05/01 10:00:00");
      Set(163, "2024/05/02 18:30:00");
      Set(152, "None");
    }
    dialog->KeepImageAspect(kNewChartWidthCountId);
    dialog->UpdateSizes(c.mode == kNewChartModeInformation ? kNewChartCountHId : kNewChartWidthCmId);
    form.Get()->Show();
    T::RunUntilIdle();
    editing_test::ExpectMatchesFixture(editing_test::GrabWindow(dialog->m_hwnd), c.name);
    form.Close();
  }
}

}  // namespace
