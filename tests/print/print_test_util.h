// What the printing tests share: the test printers of the spooler tests, GDI+ started as the
// program starts it, a printed job read back as a PDF file, and the box of a word on its page;
// and the windows of the tests that have them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/ui_colors.h"
#include "platform/gdiplus.h"
#include "platform/spool_test_util.h"
#include "window/resource_library.h"
#include "window/window_registry.h"

namespace print_test {

namespace ST = tavelo::platform::spool::testing;

class PrintTest : public spool_test::SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override {
    if (token_) Gdiplus::GdiplusShutdown(token_);
    token_ = 0;
    SpoolTest::TearDown();
  }
  // The last job the test printers received, saved as a PDF file of the scratch folder.
  std::string LastJobPdf(const std::string& name) {
    if (ST::Jobs().empty()) {
      ADD_FAILURE() << "no job was printed";
      return "";
    }
    return SavePdf(ST::Jobs().back().pdf, name);
  }
  // The <word> tag pdftotext -bbox gives `word` on page 1 of the PDF file, its box in points
  // from the page's top left; empty, and a failure, where the page has no such word.
  static std::string WordTag(const std::string& pdf, const std::string& word) {
    const std::string bbox = Poppler("pdftotext", {"-f", "1", "-l", "1", "-bbox", pdf, "-"});
    const size_t at = bbox.find(">" + word + "<");
    if (at == std::string::npos) {
      ADD_FAILURE() << bbox;
      return "";
    }
    const size_t start = bbox.rfind("<word", at);
    return bbox.substr(start, at - start);
  }
  // The attribute `name` (xMin, yMin, xMax, yMax) of a word tag.
  static double TagValue(const std::string& tag, const char* name) {
    return std::stod(tag.substr(tag.find(std::string(name) + "=\"") + std::strlen(name) + 2));
  }

 private:
  ULONG_PTR token_ = 0;
};

// A printing test with windows: the embedded resources, the window registry, the trace log and
// the colour scheme, set up after the printers and taken down before them.
class PrintWindowTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    RegisterEmbeddedResources();
    CreateWindowRegistry();
    CreateTraceLog();
    ApplyUiColorScheme();
  }
  void TearDown() override {
    DeleteWindowRegistry();
    FreeTraceLog();
    PrintTest::TearDown();
  }
};

}  // namespace print_test
