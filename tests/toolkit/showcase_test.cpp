// The toolkit together, as reference images looked at: a dialog built from a layout text
// (heading, labels, a one-line edit, integer and real spin edits, check boxes, a radio group
// and a slider) with, made by hand below it, a multi-line editor, a text list with a sorted
// header, a colour list, a brush list, a combo box, a live splitter and a non-live one. Shown
// as it opens, with the combo box's list open, and with the non-live bar in the middle of a
// drag.
#include <string>

#include "controls_test_util.h"
#include "toolkit/color_list.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog_box.h"
#include "toolkit/header.h"
#include "toolkit/list_box.h"
#include "toolkit/splitter.h"
#include "toolkit/text_editor.h"
#include "window/application.h"
#include "window/form.h"

using namespace controls_test;

namespace {

const char kLayout[] =
    "@TYPE`OKCANCEL;@TITLE`Chart Settings;@BODY;HEADER`Chart;@BR;"
    "LABEL`Title:;EDIT``150`240;@BR;"
    "LABEL`Width(ct):;EDIT`S,I,40,1,2000`121`60;TEXT`Width(cm):;EDIT`S,R,7.5,0.1,100`120`60;@BR;"
    "LABEL`Show:;CHECKBOX`Marks`170`0;CHECKBOX`Colour fills`171`0;@BR;"
    "{`903;LABEL`Palette:;RADIOBUTTON`Delica`130;RADIOBUTTON`Toho Best`131;}`131;@BR;"
    "LABEL`Zoom:;SCBAR`1,8,3`200`200;@BR;"
    "@TABORDER`150,121,120,170,171,130,131,200;@FIRST`150;";

class ShowcaseDialog : public ZDialogBox {
 public:
  void BuildLayout() override {
    ParseLayout(Str(kLayout));
    // Room below the layout for the controls made by hand.
    m_top = m_layout.m_body.bottom + 6;
    m_layout.m_body.right = std::max(m_layout.m_body.right, 720);
    m_layout.m_body.bottom = m_top + 236;
    FitToLayout();
    MakeControls();
  }

  void MakeControls() {
    const int y = m_top;
    editor.SetEditMode(kEditModeText);
    editor.Create(ZRect{20, y, 209, y + 109}, this, 240);
    editor.SetText(Str("Peyote chart, 40 x 60 beads.\nRows 1-4: border in Delica 001.\nCentre: rose motif."), true);
    split.SetOrientation(true, true);
    split.Create(ZRect{212, y, 216, y + 109}, this, 252);

    names.Create(ZRect{219, y, 459, y + 109}, this, 260);
    names.CreateHeader(2);
    names.SetColumn(1, 1, Str("Bead"), 150);
    names.SetColumn(2, 2, Str("Count"), 70);
    names.SetColumnClickable(1);
    names.SetColumnClickable(2);
    for (const char* row : {"Delica 001\n320", "Delica 010\n45", "Delica 157\n1200", "Toho 21\n8"})
      names.AddTextItem(Str(row), ZStr());
    names.UpdateLayout();
    names.Sort(1, ZLBClass::kSortAscending, 0);
    names.Header()->Item(1)->SetSortState(ZHeaderItem::kSortAscending);
    names.Header()->SetSortedColumn(1);
    names.SelectItem(2, ZLBClass::kSelectAlone, false);

    colours.Create(ZRect{466, y, 719, y + 109}, this, 261);
    colours.CreateHeader(3);
    colours.SetColumn(0, 1, Str("Colour"), 60);
    colours.SetColumn(1, 2, Str("Name"), 110);
    colours.SetColumn(2, 3, Str("Count"), 60);
    colours.SetColumnKind(1, ZLBClass::kColumnColour);
    colours.SetColumnKind(3, ZLBClass::kColumnCount);
    const std::pair<const char*, COLORREF> rows[] = {{"\nCrystal\n12", RGB(240, 240, 235)},
                                                     {"\nRuby\n340", RGB(190, 20, 40)},
                                                     {"\nJade\n75", RGB(40, 150, 90)},
                                                     {"\nCobalt\n210", RGB(30, 60, 170)}};
    for (const auto& [text, colour] : rows) {
      ZLBItem_Col row;
      row.m_rowText = Str(text);
      row.m_colour = colour;
      colours.AppendItem(&row, false, 0);
    }
    colours.UpdateLayout();
    colours.Sort(1, ZLBClass::kSortAscending, 0);

    sizeBar.SetOrientation(false, false);
    sizeBar.m_sepStyle |= ZSepWin::kGripMarks;
    sizeBar.Create(ZRect{20, y + 112, 719, y + 117}, this, 254);

    brushes.SetRowHeight(25);
    brushes.Create(ZRect{20, y + 120, 209, y + 230}, this, 262);
    for (const char* shape : {"E010", "R008", "\\012", "/012", "|012", "-012"}) brushes.AddTextItem(Str(shape), ZStr());
    brushes.UpdateLayout();

    combo.SetFramedBorder();
    combo.CreateAt(this, 263, 230, y + 140, 180);
    combo.CreateList();
    for (const auto& [text, key] : {std::pair{"A4 (210 x 297 mm)", "a4"}, std::pair{"A3 (297 x 420 mm)", "a3"},
                                    std::pair{"Letter (8.5 x 11 in)", "letter"}, std::pair{"B5 (182 x 257 mm)", "b5"}})
      combo.List().AddTextItem(Str(text), Str(key));
    combo.SetPopupSize(180, 92);
    combo.SelectText(Str("a4"));
  }

  int m_top = 0;
  ZSEdit editor;
  ZSepWin split;
  ZListBox names;
  ZListBox_Col colours;
  ZSepWin sizeBar;
  ZListBox_BrushStyle brushes;
  ZComboBox combo;
};

class ShowcaseTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetAppNameAndMutex(ZStr("Tavelo"));
  }
  // The screen under the dialog's client area, every visible window of the program in its
  // place, bottom first.
  static Picture Screen(HWND dialog) {
    RECT client;
    GetClientRect(dialog, &client);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    Picture p;
    p.w = client.right;
    p.h = client.bottom;
    p.px.assign(static_cast<size_t>(p.w) * p.h, 0);
    std::vector<HWND> windows = T::TopLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
      if (!IsWindowVisible(*it)) continue;
      RECT r;
      GetClientRect(*it, &r);
      POINT at{0, 0};
      ClientToScreen(*it, &at);
      for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
          const int sx = at.x + x - origin.x, sy = at.y + y - origin.y;
          if (sx < 0 || sy < 0 || sx >= p.w || sy >= p.h) continue;
          p.px[static_cast<size_t>(sy) * p.w + sx] = T::PixelAt(*it, x, y);
        }
    }
    return p;
  }
};

}  // namespace

TEST_F(ShowcaseTest, DialogWithEveryKindOfControl) {
  ZForm<ShowcaseDialog> form;
  ASSERT_TRUE(form.Create(nullptr, 11));
  ShowcaseDialog* d = form.Get();
  ShowWindow(d->m_hwnd, SW_SHOWNORMAL);
  T::RunUntilIdle();
  d->Layout().FindControl(150)->Focus();
  d->Layout().SetControlText(150, Str("Rose garden"));
  T::RunUntilIdle();
  ExpectMatchesFixture(Screen(d->m_hwnd), "showcase_closed", "lists");

  // The combo box's list open, its second row under the pointer.
  d->combo.OpenPopup();
  T::RunUntilIdle();
  ASSERT_TRUE(d->combo.IsOpen());
  d->combo.List().SelectItem(2, ZLBClass::kSelectAlone, false);
  T::RunUntilIdle();
  ExpectMatchesFixture(Screen(d->m_hwnd), "showcase_open", "lists");
  d->combo.ClosePopup(false);

  // The non-live bar in the middle of a drag: drawn inverted across the dialog.
  PressAt(&d->sizeBar, 300, 2);
  DragTo(&d->sizeBar, 300, -10);
  DragTo(&d->sizeBar, 300, -40);
  ExpectMatchesFixture(Screen(d->m_hwnd), "showcase_drag", "lists");
  ReleaseAt(&d->sizeBar, 300, -40);
  EXPECT_EQ(d->sizeBar.GetDragDelta(), -40);
  form.Close();
}
