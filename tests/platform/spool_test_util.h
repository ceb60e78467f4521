// Helpers of the spooler tests: test printers, a scratch folder, and the poppler tools that read
// the PDF documents back (pdfinfo, pdftotext, pdfimages, pdftoppm).
#pragma once

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/mark_png.h"
#include "kernel_test_util.h"
#include "platform/kernel/utf.h"
#include "platform/shell/spawn.h"
#include "platform/spool/testing.h"
#include "platform/testing.h"
#include "platform/win32.h"

namespace spool_test {

// A page as pdftoppm renders it: 0x00RRGGBB pixels row by row.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  // Outside the picture (a failed rendering) answers a colour no page has.
  uint32_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h ? px[static_cast<size_t>(y) * w + x] : 0xFF000000u;
  }
};

namespace ST = tavelo::platform::spool::testing;
using kernel_test::W;

inline ST::TestMedia A4(int left = 0, int top = 0, int right = 0, int bottom = 0) {
  return ST::TestMedia{"iso_a4_210x297mm", 21000, 29700, left, top, right, bottom, u""};
}
inline ST::TestMedia Letter(int margin = 0) {
  return ST::TestMedia{"na_letter_8.5x11in", 21590, 27940, margin, margin, margin, margin, u""};
}

// "Office": colour, A4 with a 4.23 mm left, 5 mm top, 6 mm right and 8 mm bottom border, and
// Letter; the default. "Mono": monochrome, A4 without border.
inline std::vector<ST::TestPrinter> StandardPrinters() {
  ST::TestPrinter office;
  office.name = "Office";
  office.is_default = true;
  office.media = {A4(423, 500, 600, 800), Letter(635)};
  ST::TestPrinter mono;
  mono.name = "Mono";
  mono.color = false;
  mono.media = {A4()};
  return {office, mono};
}

class SpoolTest : public kernel_test::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // Spool files counted in a temporary folder of this test's own, not one that other
    // test processes print into at the same time.
    const char* tmpdir = std::getenv("TMPDIR");
    saved_tmpdir_ = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
    setenv("TMPDIR", dir_.c_str(), 1);
    tavelo::platform::testing::Reset();
    ST::Reset();
    // No server for the CUPS lookup unless a test starts one.
    setenv("CUPS_SERVER", Path("no-cupsd.sock").c_str(), 1);
    ST::UseCupsPrinters();
    ST::SetTestPrinters(StandardPrinters());
  }
  void TearDown() override {
    ST::Reset();
    if (saved_tmpdir_) setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    else unsetenv("TMPDIR");
    ScratchDir::TearDown();
  }
  std::optional<std::string> saved_tmpdir_;

  // A printer DC on a test printer with its defaults, or with a paper and orientation.
  HDC PrinterDc(const char* name, short paper = 0, short orientation = 0, short color = 0) {
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    if (paper) {
      dm.dmFields |= DM_PAPERSIZE;
      dm.dmPaperSize = paper;
    }
    if (orientation) {
      dm.dmFields |= DM_ORIENTATION;
      dm.dmOrientation = orientation;
    }
    if (color) {
      dm.dmFields |= DM_COLOR;
      dm.dmColor = color;
    }
    const std::u16string device = W(name);
    return CreateDCW(WTEXT("WINSPOOL"), reinterpret_cast<LPCWSTR>(device.c_str()), nullptr, &dm);
  }
  static int Start(HDC dc, const char16_t* title, const std::u16string& output = u"") {
    DOCINFOW di{};
    di.cbSize = sizeof di;
    di.lpszDocName = reinterpret_cast<LPCWSTR>(title);
    di.lpszOutput = output.empty() ? nullptr : reinterpret_cast<LPCWSTR>(output.c_str());
    return StartDocW(dc, &di);
  }

  std::string SavePdf(const std::string& bytes, const std::string& name) {
    WriteText(name, bytes);
    return Path(name);
  }

  // The tool's standard output; fails the test when it is not installed or does not end well.
  static std::string Poppler(const std::string& tool, std::vector<std::string> args) {
    const std::string exe = tavelo::platform::shell::FindOnPath(tool);
    if (exe.empty()) {
      ADD_FAILURE() << tool << " is not installed (poppler-utils, scripts/setup)";
      return "";
    }
    args.insert(args.begin(), exe);
    std::string out;
    const int status = tavelo::platform::shell::RunAndCapture(args, &out, 64 << 20, 60000);
    EXPECT_EQ(status, 0) << tool;
    return out;
  }
  // Page `page` (from 1) of a PDF file at `dpi`, through pdftoppm's PPM output; `width` x
  // `height` pixels from the paper's corner, or the whole page.
  static Picture Render(const std::string& pdf, int page, int dpi, int width = 0, int height = 0) {
    const std::string n = std::to_string(page);
    std::vector<std::string> args = {"-r", std::to_string(dpi), "-f", n, "-l", n};
    if (width > 0) args.insert(args.end(), {"-x", "0", "-y", "0", "-W", std::to_string(width), "-H", std::to_string(height)});
    args.push_back(pdf);
    const std::string ppm = Poppler("pdftoppm", args);
    Picture p;
    // "P6\n<w> <h>\n255\n" and the samples.
    size_t at = 0;
    auto token = [&]() {
      while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
      const size_t start = at;
      while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
      return ppm.substr(start, at - start);
    };
    if (token() != "P6") {
      ADD_FAILURE() << "pdftoppm gave no picture of " << pdf;
      return p;
    }
    p.w = std::stoi(token());
    p.h = std::stoi(token());
    token();
    ++at;
    if (ppm.size() < at + static_cast<size_t>(p.w) * p.h * 3) return Picture();
    p.px.resize(static_cast<size_t>(p.w) * p.h);
    for (size_t i = 0; i < p.px.size(); ++i) {
      const auto* s = reinterpret_cast<const uint8_t*>(ppm.data() + at + i * 3);
      p.px[i] = (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
    }
    return p;
  }
  // Compares with the reference picture tests/fixtures/<name> (an RGB PNG), or writes it when
  // TAVELO_WRITE_FIXTURES=1.
  static void ExpectReference(const Picture& p, const std::string& name) {
    const std::string path = std::string(TAVELO_FIXTURES) + "/" + name;
    if (const char* write = std::getenv("TAVELO_WRITE_FIXTURES"); write && std::string(write) == "1") {
      std::string raw;
      for (int y = 0; y < p.h; ++y) {
        raw += '\0';
        for (int x = 0; x < p.w; ++x) {
          const uint32_t c = p.At(x, y);
          raw += static_cast<char>(c >> 16);
          raw += static_cast<char>(c >> 8);
          raw += static_cast<char>(c);
        }
      }
      ASSERT_TRUE(mark_png::WriteRows(path, p.w, p.h, '\x02', raw)) << path;
      return;
    }
    int w = 0, h = 0;
    std::string raw;
    ASSERT_TRUE(mark_png::ReadRows(path, '\x02', 3, &w, &h, &raw)) << path;
    ASSERT_EQ(w, p.w) << path;
    ASSERT_EQ(h, p.h) << path;
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto* s = reinterpret_cast<const uint8_t*>(raw.data() + static_cast<size_t>(y) * (w * 3 + 1) + 1 + x * 3);
        differ += ((uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2]) != p.At(x, y);
      }
    EXPECT_EQ(differ, 0) << path;
  }
  // "Page size:" and "Pages:" of pdfinfo.
  static std::string InfoLine(const std::string& info, const std::string& key) {
    const size_t at = info.find(key);
    if (at == std::string::npos) return "";
    size_t start = info.find_first_not_of(' ', at + key.size());
    return info.substr(start, info.find('\n', start) - start);
  }

 private:
  kernel_test::SavedEnv cups_server_{"CUPS_SERVER"};
};

}  // namespace spool_test
