// The chart resize dialog on the headless display: the preview's geometry, Fit to data size,
// handle drags (the cut edge turns red, a turned-over outline refuses OK), typed sizes against
// the limits, and a reference picture.
#include "app/resize_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_test_util.h"

namespace {

using namespace dialog_test;

constexpr uint32_t kBluePixel = 0x0000FF, kRedPixel = 0xFF0000;

class ResizeDialogTest : public DialogTest {
 protected:
  ZDlg_Resize* Make(ZForm<ZDlg_Resize>& form, int w, int h, int ml, int mt, int mr, int mb) {
    auto* dialog = new ZDlg_Resize();
    dialog->SetLimits(2000, 2000);
    form.m_window = dialog;
    EXPECT_TRUE(form.Create(&owner, 11));
    dialog->m_canvas.Setup(w, h, ml, mt, mr, mb);
    return dialog;
  }
  static ZCW_Resize& Canvas(ZDlg_Resize* d) { return d->m_canvas; }
  // A pixel of the canvas at an inner point.
  static uint32_t Pixel(ZCW_Resize& c, int x, int y) { return T::PixelAt(c.m_hwnd, x + c.m_insetLeft, y + c.m_insetTop); }
  static POINT Screen(ZCW_Resize& c, int x, int y) { return ScreenPoint(&c, x + c.m_insetLeft, y + c.m_insetTop); }
  // Drags a handle by (dx, dy) in steps of a few pixels, as a hand would.
  static void DragHandle(ZCW_Resize& c, int handle, int dx, int dy) {
    const ZResizeFrame h = c.m_handles[handle];
    POINT p = Screen(c, (h.left + h.right) / 2, (h.top + h.bottom) / 2);
    T::MovePointer(p.x, p.y);
    T::RunUntilIdle();
    T::PressButton(VK_LBUTTON, p.x, p.y);
    T::RunUntilIdle();
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
      T::MovePointer(p.x + dx * i / steps, p.y + dy * i / steps);
      T::RunUntilIdle();
    }
    T::ReleaseButton(VK_LBUTTON, p.x + dx, p.y + dy);
    T::RunUntilIdle();
  }
  static std::string Fields(ZCW_Resize& c) {
    std::string out;
    for (ZSpinEdit* f : {&c.m_leftField, &c.m_rightField, &c.m_topField, &c.m_bottomField, &c.m_widthField, &c.m_heightField}) {
      if (!out.empty()) out += " ";
      out += Readable(*f->GetCaption());
    }
    return out;
  }
  static void TypeInto(ZSpinEdit& field, const std::u16string& text) {
    field.m_field.Focus();
    T::RunUntilIdle();
    T::TypeKey(VK_END);
    for (int i = 0; i < 8; ++i) T::TypeKey(VK_BACK);
    T::TypeText(text);
    T::RunUntilIdle();
  }
};

TEST_F(ResizeDialogTest, PreviewGeometry) {
  struct Case {
    int w, h;
    double scale;
    int pw, ph;
  } cases[] = {{100, 50, 1.5, 148, 73}, {50, 100, 1.5, 73, 148}, {150, 150, 1.0, 149, 149}, {2000, 1, 0.075, 149, 0},
               {1, 1, 150.0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    ZForm<ZDlg_Resize> form;
    ZCW_Resize& canvas = Canvas(Make(form, c.w, c.h, 0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(canvas.m_scale, c.scale);
    const ZRect inner = canvas.GetInnerRect();
    const int x0 = (inner.right + 1 - c.pw) / 3, y0 = (inner.bottom + 1 - c.ph) / 3;
    EXPECT_EQ(canvas.m_oldFrame.left, x0 + 1);
    EXPECT_EQ(canvas.m_oldFrame.top, y0 + 1);
    EXPECT_EQ(canvas.m_oldFrame.right, x0 + c.pw);
    EXPECT_EQ(canvas.m_oldFrame.bottom, y0 + c.ph);
    EXPECT_EQ(canvas.m_newFrame.left, x0);
    EXPECT_EQ(canvas.m_newFrame.right, x0 + c.pw);
    EXPECT_EQ(Fields(canvas), "0 0 0 0 " + std::to_string(c.w) + " " + std::to_string(c.h));
    EXPECT_FALSE(canvas.HasChanges());
  }
  // The 100 x 50 chart's old frame is 148 x 73 pixels.
  ZForm<ZDlg_Resize> form;
  ZCW_Resize& canvas = Canvas(Make(form, 100, 50, 0, 0, 0, 0));
  EXPECT_EQ(canvas.m_oldFrame.right - canvas.m_oldFrame.left + 1, 148);
  EXPECT_EQ(canvas.m_oldFrame.bottom - canvas.m_oldFrame.top + 1, 73);
}

TEST_F(ResizeDialogTest, FitToDataSize) {
  ZForm<ZDlg_Resize> form;
  ZDlg_Resize* d = Make(form, 100, 50, 3, 4, 5, 6);
  ZCW_Resize& c = Canvas(d);
  int32_t result = RunModal(form, [&] {
    ExpectPicture(d, "resize_dialog.png");
    ClickScreen(Middle(&c.m_fitButton));
    EXPECT_EQ(Fields(c), "-3 -5 -4 -6 92 40");
    EXPECT_TRUE(c.HasChanges());
    EXPECT_FALSE(c.CutsLeft() || c.CutsRight() || c.CutsTop() || c.CutsBottom());
    EXPECT_EQ(c.m_newRect.left, 3);
    EXPECT_EQ(c.m_newRect.top, 4);
    EXPECT_EQ(c.m_newRect.right, 94);
    EXPECT_EQ(c.m_newRect.bottom, 43);
    // The outline lies on the data area and stays blue.
    const ZResizeFrame& n = c.m_newFrame;
    const int mx = (n.left + n.right) / 2 + 10, my = (n.top + n.bottom) / 2 + 10;
    EXPECT_EQ(Pixel(c, mx, n.top), kBluePixel);
    EXPECT_EQ(Pixel(c, mx, n.bottom), kBluePixel);
    EXPECT_EQ(Pixel(c, n.left, my), kBluePixel);
    EXPECT_EQ(Pixel(c, n.right, my), kBluePixel);
    EXPECT_TRUE(IsOkEnabled(d));
    ExpectPicture(d, "resize_dialog_fit.png");
  }, kIdOk);
  EXPECT_EQ(result, kIdOk);
}

TEST_F(ResizeDialogTest, DraggingTheRightHandlePastTheDataTurnsItRed) {
  ZForm<ZDlg_Resize> form;
  ZDlg_Resize* d = Make(form, 100, 50, 3, 4, 5, 6);
  ZCW_Resize& c = Canvas(d);
  RunModal(form, [&] {
    // 5 empty beads on the right are 7.5 pixels; 30 pixels go 15 beads into the data.
    DragHandle(c, 2, -30, 0);
    EXPECT_EQ(c.m_armedHandle, 2);
    EXPECT_TRUE(c.CutsRight());
    EXPECT_FALSE(c.CutsLeft() || c.CutsTop() || c.CutsBottom());
    EXPECT_EQ(c.m_differences[1], -20);
    EXPECT_EQ(Fields(c), "0 -20 0 0 80 50");
    const ZResizeFrame& n = c.m_newFrame;
    const int my = (n.top + n.bottom) / 2 + 10;
    EXPECT_EQ(Pixel(c, n.right, my), kRedPixel);
    EXPECT_EQ(Pixel(c, n.left, my), kBluePixel);
    // The right difference's extension line is red too.
    EXPECT_EQ(Pixel(c, n.right, c.m_oldFrame.bottom + 6), kRedPixel);
    ExpectPicture(d, "resize_dialog_cut.png");
  }, kIdCancel);
}

TEST_F(ResizeDialogTest, AnOutlineTurnedOverRefusesOk) {
  ZForm<ZDlg_Resize> form;
  ZDlg_Resize* d = Make(form, 100, 50, 0, 0, 0, 0);
  ZCW_Resize& c = Canvas(d);
  const int32_t result = RunModal(form, [&] {
    EXPECT_TRUE(IsOkEnabled(d));
    // The left handle dragged past the right edge (below the right handle, which a pointer
    // over it would arm): the width goes below 1.
    DragHandle(c, 1, 200, 30);
    EXPECT_LT(c.m_newWidth, 1);
    EXPECT_TRUE(c.m_widthField.IsInvalid());
    EXPECT_FALSE(IsOkEnabled(d)) << "each drag step checks OK again";
    // And back.
    DragHandle(c, 1, -200, -30);
    EXPECT_EQ(c.m_newWidth, 100);
    EXPECT_TRUE(IsOkEnabled(d));
    // A press away from the handles drags the handle armed last.
    const POINT p = Screen(c, 5, 5);
    T::MovePointer(p.x, p.y);
    T::PressButton(VK_LBUTTON, p.x, p.y);
    T::MovePointer(p.x, p.y + 15);
    T::ReleaseButton(VK_LBUTTON, p.x, p.y + 15);
    T::RunUntilIdle();
    EXPECT_EQ(c.m_armedHandle, 1);
  }, kIdOk);
  EXPECT_EQ(result, kIdOk);
}

TEST_F(ResizeDialogTest, TypedSizesAgainstTheLimits) {
  ZForm<ZDlg_Resize> form;
  ZDlg_Resize* d = Make(form, 100, 50, 3, 4, 5, 6);
  ZCW_Resize& c = Canvas(d);
  RunModal(form, [&] {
    TypeInto(c.m_widthField, u"2001");
    EXPECT_TRUE(c.m_widthField.IsInvalid());
    EXPECT_FALSE(IsOkEnabled(d));
    EXPECT_EQ(Fields(c), "0 1901 0 0 2001 50") << "the preview follows the typed value";
    TypeInto(c.m_widthField, u"2000");
    EXPECT_TRUE(IsOkEnabled(d));
    EXPECT_EQ(Fields(c), "0 1900 0 0 2000 50");
    // A difference replaces the size; the size keeps what is typed.
    TypeInto(c.m_leftField, u"10");
    EXPECT_EQ(Fields(c), "10 1900 0 0 2010 50");
    EXPECT_FALSE(IsOkEnabled(d));
    TypeInto(c.m_leftField, u"-5");
    EXPECT_EQ(Fields(c), "-5 1900 0 0 1995 50");
    EXPECT_TRUE(IsOkEnabled(d));
    EXPECT_TRUE(c.CutsLeft());
    // A malformed height.
    TypeInto(c.m_heightField, u"-");
    EXPECT_TRUE(c.m_heightField.IsInvalid());
    EXPECT_FALSE(IsOkEnabled(d));
    TypeInto(c.m_heightField, u"60");
    EXPECT_TRUE(IsOkEnabled(d));
    EXPECT_EQ(Fields(c), "0 1895 0 10 1995 60") << "a typed size keeps the top-left corner";
  }, kIdCancel);
}

TEST_F(ResizeDialogTest, FitCanBeDisabled) {
  ZForm<ZDlg_Resize> form;
  ZDlg_Resize* d = Make(form, 40, 30, 1, 1, 1, 1);
  d->m_canvas.DisableFit();
  EXPECT_FALSE(IsWindowEnabled(d->m_canvas.m_fitButton.m_hwnd));
}

TEST_F(ResizeDialogTest, JapaneseTexts) {
  UseLanguage(kUiJapanese);
  ZForm<ZDlg_Resize> form;
  ZDlg_Resize* d = Make(form, 100, 50, 3, 4, 5, 6);
  EXPECT_EQ(Readable(*d->m_canvas.m_fitButton.GetCaption()), "データに合わせる");
  RunModal(form, [&] { ExpectPicture(d, "resize_dialog_japanese.png"); }, kIdCancel);
}

}  // namespace
