// What the printing tests share: the test printers of the spooler tests, GDI+ started as the
// program starts it, and a printed job read back as a PDF file.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdiplus.h"
#include "platform/spool_test_util.h"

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

 private:
  ULONG_PTR token_ = 0;
};

}  // namespace print_test
