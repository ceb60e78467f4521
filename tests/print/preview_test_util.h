// The print preview on the headless display with the spooler's test printers: a page printer
// that lays out a given number of pages and records what it was asked, an owner window, and the
// preview made through its form as the print command makes it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/reference_picture.h"
#include "foundation/charset.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "graphics/ui_colors.h"
#include "print/preview_rules.h"
#include "print/print_preview.h"
#include "print/print_run.h"
#include "print_test_util.h"
#include "toolkit/message_box_answers.h"
#include "ui_test_support.h"
#include "window/form.h"
#include "window/resource_library.h"
#include "window/window_registry.h"

namespace preview_test {

namespace T = tavelo::platform::testing;
namespace A = message_box_answers;
namespace ST = tavelo::platform::spool::testing;

// Lays out `pages` pages; each page a grey block inside the margins with its number as text.
class ZTestPages : public ZPrintBody {
 public:
  bool LayoutPages(ZGdiplusMode*, ZPrinter*, ZPrintJob* job) override {
    ++layouts;
    lastMargins = {job->marginLeft, job->marginTop, job->marginRight, job->marginBottom};
    job->pagesAcross = 1;
    job->pagesDown = pages;
    job->pageCount = 0;
    return true;
  }
  bool BeginPage(ZGdiplusMode*, ZDC*, ZPrinter*, ZPrintJob*) override { return true; }
  bool DrawPage(ZGdiplusMode*, ZDC*, ZPrinter*, ZPrintJob* job) override {
    (job->phase == kPrintPhasePreview ? previewed : printed).push_back(job->currentPage);
    if (job->currentPage == failingPage) return false;
    ZPrintDC pdc(job);
    ZRealRect m;
    pdc.GetMarginRect(&m);
    Gdiplus::GpSolidFill* brush = MakeGdipSolidBrush(RGB(0x90, 0x90, 0x90));
    pdc.m_graphics->m_brush = brush;
    pdc.FillRect(m.x0, m.y0, m.x0 + 40, m.y0 + 20);
    pdc.m_graphics->m_brush = nullptr;
    Gdiplus::DllExports::GdipDeleteBrush(brush);
    pdc.SetFontPoints(12);
    ::SetTextColor(pdc.m_dc->Hdc(), 0);
    pdc.DrawText(ZStr(("Page " + std::to_string(job->currentPage)).c_str()), m.x0, m.y0 + 30);
    return true;
  }

  int pages = 3;
  int failingPage = 0;
  int layouts = 0;
  std::vector<double> lastMargins;
  std::vector<int> previewed, printed;
};

// A plain top-level window standing for the main window.
class ZOwnerWin : public ZWin {
 public:
  void OnPreCreate() override {
    SetKind(kKindTopLevel);
    SetBounds(false, 20, 30, 659, 509);  // 640 x 480
  }
  void OnCommand(uint16_t id, uint16_t code, HWND) override {
    if (id == 11 && code == 1) ++previewClosed;
  }
  int previewClosed = 0;
};

class PreviewTest : public print_test::PrintWindowTest {
 protected:
  void SetUp() override {
    PrintWindowTest::SetUp();
    A::Clear();
    InitSettingsPaths(ZStr());
    DeleteFilePath(ZStr(MakeSettingsPathFormatter(kSettingsFile)));
    ASSERT_TRUE(m_ownerForm.Create(nullptr, 0));
    m_ownerForm.Get()->SetText(ZStr("Rose"));
    m_ownerForm.Get()->Show();
    T::RunUntilIdle();
  }
  void TearDown() override {
    ClosePreview();
    m_ownerForm.Close();
    ResetUiLanguageCache();
    PrintWindowTest::TearDown();
  }
  // The preview as the print command makes it: created through its form, the page printer and
  // its own printer attached, opened.
  ZPreview* OpenPreview(bool attach = true) {
    m_form = std::make_unique<ZForm<ZPreview>>();
    EXPECT_TRUE(m_form->Create(&Owner(), 11));
    ZPreview* p = m_form->Get();
    if (attach) {
      p->Job().body = &m_pages;
      p->Job().printer = &p->Printer();
    }
    p->Open();
    T::RunUntilIdle();
    return p;
  }
  void ClosePreview() {
    if (m_form) m_form->Close();
    m_form.reset();
    T::RunUntilIdle();
  }
  static std::string Setting(const char* key) {
    ZStr value;
    ReadSetting("[Print]", key, value, "");
    return StrToUtf8(value);
  }
  static void Store(const char* key, const char* value) { WriteSetting("[Print]", key, ZStr(value)); }
  static std::string FieldText(ZLEdit& field) { return StrToUtf8(*field.GetCaption()); }
  static std::string DetailText(ZPreview* p) {
    ZList<ZStr> rows;
    p->m_detail.GetRowTexts(rows);
    std::string text;
    for (ZListNode* n = rows.first; n; n = n->next) text += StrToUtf8(*static_cast<ZStr*>(n->element)) + "\n";
    return text;
  }
  // The window's client area against tests/fixtures/print/`name`.png (written again, to be
  // looked at, with TAVELO_WRITE_FIXTURES=1).
  static void ExpectMatchesReference(ZWin0& window, const std::string& name) {
    const ZRect c = window.GetClientArea();
    reference_picture::ExpectMatches(reference_picture::Shot(window.Handle(), 0, 0, c.right + 1, c.bottom + 1),
                                     "print/" + name + ".png");
  }

  ZOwnerWin& Owner() { return *m_ownerForm.Get(); }
  ZForm<ZOwnerWin> m_ownerForm;
  ZTestPages m_pages;
  std::unique_ptr<ZForm<ZPreview>> m_form;
};

}  // namespace preview_test
