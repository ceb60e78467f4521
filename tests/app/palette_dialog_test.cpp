// The palette choice and cloth colour dialogs on the headless display, with the shipped pack:
// the untouched palette choice, preselections, picks on both pages, the status line, the hidden
// name look-up, and reference images of both pages.
#include <gtest/gtest.h>

#include <functional>

#include "app/palette_dialogs.h"
#include "canvas/reference_picture.h"
#include "chart/palette_pack.h"
#include "toolkit/controls_test_util.h"
#include "toolkit/toolkit_test_util.h"
#include "window/application.h"
#include "window/form.h"

namespace {

namespace T = tavelo::platform::testing;
using toolkit_test::Readable;

std::string ShippedPack() { return std::string(TAVELO_TEST_BIN) + "/ZRV7316.DAT"; }

ZStr U8(const std::string& s) {
  ZStr out;
  Utf8ToStr(out, s.c_str());
  return out;
}

class PaletteDialogTest : public controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetAppNameAndMutex(ZStr("Tavelo"));
    owner.SetLayoutRect(20, 20, 819, 619);
    ASSERT_TRUE(owner.CreateDefault(nullptr, 0));
    T::RunUntilIdle();
  }
  void TearDown() override {
    ResetUiLanguageCache();
    ControlTest::TearDown();
  }
  // A cloth dialog on the shipped Delica palette, created and not shown.
  ZDlg_SelBackColor2* MakeCloth(ZForm<ZDlg_SelBackColor2>& form) {
    auto* dialog = new ZDlg_SelBackColor2();
    dialog->SetPalette(U8(ShippedPack()), kPaletteDelica);
    form.m_window = dialog;
    EXPECT_TRUE(form.Create(&owner, 11));
    return dialog;
  }
  // Runs the dialog modally; `inside` runs once it waits for the user, then `answer` ends it.
  int32_t RunModal(ZFormClass& form, const std::function<void()>& inside, int answer) {
    T::WhenIdle([&, inside, answer] {
      T::RunUntilIdle();
      if (inside) inside();
      auto* dialog = static_cast<ZDlgBase*>(form.Window());
      for (int i = 1; i <= dialog->m_buttonCount; ++i)
        if (dialog->RowButton(i)->Id() == answer) {
          RECT r;
          GetWindowRect(dialog->RowButton(i)->m_hwnd, &r);
          T::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
    });
    return form.Show();
  }
  // The screen point over the middle of a palette cell.
  static POINT CellPoint(ZPalWin& palette, int column, int row) {
    const ZPoint origin = palette.GetScreenOrigin();
    const ZPoint scroll = palette.GetScrollOrigin();
    return POINT{origin.x + palette.m_insetLeft + palette.m_imageArea.left + 60 * (column - scroll.x) + 30,
                 origin.y + palette.m_insetTop + palette.m_imageArea.top + 20 * (row - scroll.y) + 10};
  }
  // The status line as text; the swatch glyph (0x2024 of the mark set) shows as "#".
  std::string Status(ZDlg_SelBackColor2* d) {
    const ZStr& caption = *d->m_status.GetCaption();
    int glyphs = 0;
    for (int i = 1; i <= caption.CharCount(); ++i) {
      const ZCodedChar c = ZStr::CharAt(caption, i);
      glyphs += c.code == kCodeMark && c.value == 0x2024;
    }
    std::string text = Readable(caption);
    const size_t at = text.find("{C00}");
    if (glyphs == 1 && at != std::string::npos) text.insert(at, "#");
    return text;
  }
  void SavePicture(ZWin0* window, const std::string& name) {
    RECT r;
    GetClientRect(window->m_hwnd, &r);
    reference_picture::ExpectMatches(reference_picture::Shot(window->m_hwnd, 0, 0, r.right, r.bottom), "palettes/" + name);
  }
  controls_test::Host owner;
};

TEST_F(PaletteDialogTest, UntouchedPaletteChoiceIsDelica) {
  for (int language : {kUiEnglish, kUiJapanese}) {
    ResetUiLanguageCache();
    PresetUiLanguage(language);
    ZForm<ZDlg_SelPalette> form;
    ASSERT_TRUE(form.Create(&owner, 11));
    EXPECT_EQ(Readable(form.Get()->m_row.heading), language == kUiJapanese ? "パレットの選択" : "Choose Palette");
    EXPECT_EQ(form.Get()->m_buttonCount, 2);
    EXPECT_EQ(RunModal(form, nullptr, kIdOk), kIdOk);
    EXPECT_EQ(form.Get()->m_layout.GetRadioSelection(kPaletteGroupId), kPaletteDelicaId);
    EXPECT_EQ(form.Get()->ChosenPaletteType(), kPaletteDelica);
  }
  // Choosing Toho Best.
  ZForm<ZDlg_SelPalette> form;
  ASSERT_TRUE(form.Create(&owner, 11));
  EXPECT_EQ(RunModal(form, [&] { form.Get()->m_layout.SelectRadio(kPaletteGroupId, kPaletteTohoBestId); }, kIdOk), kIdOk);
  EXPECT_EQ(form.Get()->ChosenPaletteType(), kPaletteTohoBest);
}

TEST_F(PaletteDialogTest, PreselectingAStandardColour) {
  ZForm<ZDlg_SelBackColor2> form;
  ZDlg_SelBackColor2* d = MakeCloth(form);
  ASSERT_EQ(d->m_palette.Columns(), 14);  // the palette came from the pack
  d->Preselect(3, RGB(61, 61, 61));
  EXPECT_EQ(d->m_tabs.m_currentPage, 1);
  EXPECT_EQ(d->m_standard.GetCurrentRow(), 4);
  EXPECT_EQ(StrToUtf8(d->ClothName()), "Black");
  EXPECT_EQ(d->ClothIndex(), 3);
  EXPECT_EQ(d->ClothColour(), RGB(61, 61, 61));
  EXPECT_EQ(Status(d), "Color Selected: {C@3D3D3D}#{C00} Black");
  // OK without a pick gives back the preselection.
  EXPECT_EQ(RunModal(form, nullptr, kIdOk), kIdOk);
  EXPECT_EQ(d->ClothIndex(), 3);
  EXPECT_EQ(d->ClothColour(), RGB(61, 61, 61));
}

TEST_F(PaletteDialogTest, PreselectingAColourThePaletteLacks) {
  ZForm<ZDlg_SelBackColor2> form;
  ZDlg_SelBackColor2* d = MakeCloth(form);
  d->Preselect(kClothFromPalette, RGB(1, 2, 3));
  EXPECT_EQ(d->m_tabs.m_currentPage, 2);
  EXPECT_EQ(StrToUtf8(d->ClothName()), "");
  EXPECT_EQ(d->m_palette.m_corner0.x + d->m_palette.m_corner0.y, 0);  // nothing selected
  EXPECT_EQ(Status(d), "Color Selected: {C@010203}#{C00}  (Palette)");
}

TEST_F(PaletteDialogTest, PreselectingAnIndexWithoutARowKeepsIt) {
  // A chart may carry any cloth index; the list has rows for 0 to 7 only.
  ZForm<ZDlg_SelBackColor2> form;
  ZDlg_SelBackColor2* d = MakeCloth(form);
  d->Preselect(100, RGB(9, 8, 7));
  T::RunUntilIdle();
  EXPECT_EQ(d->m_standard.GetCurrentRow(), 0);
  EXPECT_EQ(d->ClothIndex(), 100);
  EXPECT_EQ(d->ClothColour(), RGB(9, 8, 7));
}

TEST_F(PaletteDialogTest, PicksOnBothPagesAndThePictures) {
  ZForm<ZDlg_SelBackColor2> form;
  ZDlg_SelBackColor2* d = MakeCloth(form);
  ZStr name;
  // A palette colour, found by its colour the way the cloth name is found.
  const COLORREF colour = d->m_palette.GetPixelColor(4, 2);
  ZStr expected;
  d->m_palette.GetCellText(expected, ZPalWin::kLayerName, 4, 2);
  EXPECT_EQ(StrToUtf8(d->FindColour(colour, &name)), StrToUtf8(expected));
  EXPECT_EQ(StrToUtf8(name), StrToUtf8(expected));
  d->Preselect(1, RGB(255, 250, 188));
  ZPoint picked;
  const int32_t result = RunModal(form, [&] {
    SavePicture(d, "cloth_dialog_standard.png");
    // A row of the list, then a cell of the palette page.
    ZRect row;
    ASSERT_TRUE(d->m_standard.RowRect(6, &row));
    const ZPoint list = d->m_standard.GetScreenOrigin();
    T::Click(list.x + d->m_standard.m_insetLeft + row.left + 60, list.y + d->m_standard.m_insetTop + row.top + 5);
    T::RunUntilIdle();
    EXPECT_EQ(d->ClothIndex(), 5);
    EXPECT_EQ(StrToUtf8(d->ClothName()), "Navy Blue");
    d->m_tabs.SelectPage(2);
    T::RunUntilIdle();
    // A cell in view: the palette scrolled to the colour found above.
    const ZPoint scroll = d->m_palette.GetScrollOrigin();
    picked = ZPoint{scroll.x + 1, scroll.y + 3};
    const POINT p = CellPoint(d->m_palette, picked.x, picked.y);
    T::Click(p.x, p.y);
    T::RunUntilIdle();
    SavePicture(d, "cloth_dialog_palette.png");
  }, kIdOk);
  EXPECT_EQ(result, kIdOk);
  ZStr cell;
  d->m_palette.GetCellText(cell, ZPalWin::kLayerName, picked.x, picked.y);
  EXPECT_EQ(d->ClothIndex(), kClothFromPalette);
  EXPECT_EQ(d->ClothColour(), d->m_palette.GetPixelColor(picked.x, picked.y));
  EXPECT_EQ(StrToUtf8(d->ClothName()), StrToUtf8(cell));
  const std::string status = Status(d);
  EXPECT_EQ(status.substr(status.size() - 10), " (Palette)");
}

TEST_F(PaletteDialogTest, JapaneseTexts) {
  ResetUiLanguageCache();
  PresetUiLanguage(kUiJapanese);
  ZForm<ZDlg_SelBackColor2> form;
  ZDlg_SelBackColor2* d = MakeCloth(form);
  EXPECT_EQ(Readable(d->m_row.heading), "布の色の設定");
  d->Preselect(7, RGB(255, 220, 220));
  EXPECT_EQ(Status(d), "選択した色: {C@FFDCDC}#{C00} 薄ピンク");
  d->m_clothIndex = kClothFromPalette;
  d->UpdateStatus();
  EXPECT_EQ(Status(d), "選択した色: {C@FFDCDC}#{C00} 薄ピンク (パレット)");
}

}  // namespace
