// A real CUPS daemon started by the test: a private cupsd with its own server root and a local
// socket, and one queue with a file: device and a small test PPD (A4 and Letter with known
// imageable areas) that passes PDF through. The spooler enumerates it, reads its papers and
// margins, and prints two pages to it. When cupsd cannot start here, the test says why and skips.
#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "spool_test_util.h"

extern char** environ;

using namespace spool_test;
namespace S = tavelo::platform::shell;

namespace {

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A program from cups-daemon or cups-client: on PATH or where Debian puts it.
std::string CupsProgram(const std::string& name) {
  std::string found = S::FindOnPath(name);
  for (const char* folder : {"/usr/sbin/", "/usr/bin/"})
    if (found.empty() && access((folder + name).c_str(), X_OK) == 0) found = folder + name;
  return found;
}

class CupsDaemon : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    std::string why;
    if (!StartDaemon(&why)) {
      skip_ = "cupsd could not start here: " + why;
      return;
    }
    setenv("CUPS_SERVER", Socket().c_str(), 1);
    ST::UseCupsPrinters();
    cupsSetServer(nullptr);  // this process's own requests of the tests
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    SpoolTest::TearDown();
  }
  std::string Socket() const { return Path("cups.sock"); }
  std::string Output() const { return Path("out/job.pdf"); }

  // The daemon and its one queue; false with the reason when it cannot be had.
  bool StartDaemon(std::string* why) {
    auto fail = [why](const std::string& reason) {
      *why = reason;
      return false;
    };
    const std::string cupsd = CupsProgram("cupsd"), lpadmin = CupsProgram("lpadmin");
    if (cupsd.empty() || lpadmin.empty()) return fail("cupsd or lpadmin is not installed (cups-daemon, cups-client)");
    // Filters run as the scheduler's user (lp when the test is root): the folders must be open to it.
    chmod(dir_.c_str(), 0755);
    for (const char* folder : {"root", "root/ppd", "spool", "spool/tmp", "cache", "state", "log", "out", "bin", "bin/filter"})
      mkdir(Path(folder).c_str(), 0755);
    chmod(Path("spool/tmp").c_str(), 01777);
    chmod(Path("out").c_str(), 01777);
    // The scheduler's helpers, and a filter that hands the PDF on as it is.
    for (const char* helper : {"backend", "daemon", "notifier", "cgi-bin", "monitor"})
      symlink((std::string("/usr/lib/cups/") + helper).c_str(), Path(std::string("bin/") + helper).c_str());
    WriteText("bin/filter/passthru", "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat -- \"$6\"; else exec cat; fi\n");
    chmod(Path("bin/filter/passthru").c_str(), 0755);
    WriteText("root/cupsd.conf",
              "Listen " + Socket() + "\nLogLevel info\nDefaultPaperSize A4\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    WriteText("root/cups-files.conf",
              "ServerRoot " + Path("root") + "\nRequestRoot " + Path("spool") + "\nTempDir " + Path("spool/tmp") +
                  "\nCacheDir " + Path("cache") + "\nStateDir " + Path("state") + "\nErrorLog " + Path("log/error_log") +
                  "\nAccessLog " + Path("log/access_log") + "\nPageLog " + Path("log/page_log") +
                  "\nFileDevice Yes\nDataDir /usr/share/cups\nServerBin " + Path("bin") + "\n");
    std::vector<std::string> args = {cupsd, "-f", "-c", Path("root/cupsd.conf"), "-s", Path("root/cups-files.conf")};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, cupsd.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
      return fail("cupsd would not run");
    }
    // The socket answers within seconds, or the daemon has given up.
    const int64_t deadline = MonotonicMs() + 15000;
    while (!Accepts()) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return fail("cupsd ended at once: " + ReadText("log/error_log"));
      }
      if (MonotonicMs() > deadline) return fail("cupsd did not open its socket: " + ReadText("log/error_log"));
      const timespec pause{0, 20 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    std::string out;
    const int status = S::RunAndCapture({"/usr/bin/env", "CUPS_SERVER=" + Socket(), lpadmin, "-p", "Tavelo_Test", "-E",
                                         "-v", "file://" + Output(), "-P", std::string(TAVELO_FIXTURES) + "/spool/test.ppd"},
                                        &out, 1 << 16, 30000);
    if (status != 0) return fail("lpadmin could not add the queue: " + out + ReadText("log/error_log"));
    return true;
  }
  // The daemon without its queue, for the test that needs none.
  void RemoveQueue() {
    std::string out;
    ASSERT_EQ(S::RunAndCapture({"/usr/bin/env", "CUPS_SERVER=" + Socket(), CupsProgram("lpadmin"), "-x", "Tavelo_Test"},
                               &out, 1 << 16, 30000), 0) << out;
    ST::UseCupsPrinters();
  }
  bool Accepts() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, Socket().c_str(), sizeof addr.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
  }
  // The job's state once it has ended (or the last one seen when it does not end in time).
  ipp_jstate_t WaitForJob(int id, std::string* title) {
    const int64_t deadline = MonotonicMs() + 30000;
    for (;;) {
      cups_job_t* jobs = nullptr;
      const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Tavelo_Test", 0, CUPS_WHICHJOBS_ALL);
      ipp_jstate_t state = IPP_JSTATE_PENDING;
      for (int i = 0; i < n; ++i)
        if (jobs[i].id == id) {
          state = jobs[i].state;
          if (title) *title = jobs[i].title ? jobs[i].title : "";
        }
      cupsFreeJobs(n, jobs);
      if (state >= IPP_JSTATE_CANCELED || MonotonicMs() > deadline) return state;
      const timespec pause{0, 50 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  }
  // One attribute of a job as the server keeps it.
  std::string JobAttribute(int id, const char* name) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/printers/Tavelo_Test");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string value = "<none>";
    if (ipp_attribute_t* a = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr) {
      char text[256];
      ippAttributeString(a, text, sizeof text);
      value = text;
    }
    ippDelete(response);
    return value;
  }

  pid_t pid_ = -1;
  std::string skip_;
};

TEST_F(CupsDaemon, EnumeratesReadsPapersAndPrintsTwoPages) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &returned);
  std::vector<uint8_t> buffer(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, buffer.data(), needed, &needed, &returned));
  EXPECT_EQ(GetLastError(), 0u);
  std::vector<std::u16string> names;
  for (DWORD i = 0; i < returned; ++i) {
    PRINTER_INFO_4W info;
    std::memcpy(&info, buffer.data() + i * sizeof info, sizeof info);
    names.emplace_back(reinterpret_cast<const char16_t*>(info.pPrinterName));
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Tavelo_Test", u"Print to PDF"}));

  // The PPD's papers in its order, A4 the default, with their imageable areas.
  WORD papers[8] = {};
  ASSERT_EQ(DeviceCapabilitiesW(WTEXT("Tavelo_Test"), nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(papers), nullptr), 2);
  EXPECT_EQ(papers[0], DMPAPER_A4);
  EXPECT_EQ(papers[1], DMPAPER_LETTER);
  HDC dc = CreateDCW(WTEXT("WINSPOOL"), WTEXT("Tavelo_Test"), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  // A4 at 600 dpi; 18 points (150 pixels) left and right and on top, 36 points at the bottom.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4960);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 7015);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 150);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 150);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4960 - 150 - 150);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 7015 - 150 - 300);

  const int job = Start(dc, u"Two bead pages");
  ASSERT_GT(job, 0) << GetLastError();
  for (int page = 1; page <= 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    const std::u16string text = u"Page " + std::u16string(1, static_cast<char16_t>(u'0' + page));
    TextOutW(dc, 100, 100, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0) << GetLastError();
  std::string title;
  EXPECT_EQ(WaitForJob(job, &title), IPP_JSTATE_COMPLETED) << ReadText("log/error_log");
  EXPECT_EQ(title, "Two bead pages");
  EXPECT_EQ(JobAttribute(job, "media"), "iso_a4_210x297mm");
  EXPECT_EQ(JobAttribute(job, "print-scaling"), "none");
  EXPECT_EQ(JobAttribute(job, "print-color-mode"), "color");
  const std::string info = Poppler("pdfinfo", {Output()});
  EXPECT_EQ(InfoLine(info, "Pages:"), "2");
  EXPECT_EQ(InfoLine(info, "Page size:"), "595.276 x 841.89 pts (A4)");
  EXPECT_EQ(InfoLine(info, "Title:"), "Two bead pages");
  const std::string text = Poppler("pdftotext", {Output(), "-"});
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("Page 2"), std::string::npos);

  // A document given up leaves its job cancelled, nothing printed.
  unlink(Output().c_str());
  const int abandoned = Start(dc, u"Given up");
  ASSERT_GT(abandoned, 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_EQ(WaitForJob(abandoned, nullptr), IPP_JSTATE_CANCELED);
  EXPECT_NE(access(Output().c_str(), F_OK), 0);
  DeleteDC(dc);
}

TEST_F(CupsDaemon, AServerWithoutQueuesLeavesPrintToPdf) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  RemoveQueue();
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned);
  std::vector<uint8_t> buffer(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_NOT_FOUND));
  ASSERT_EQ(returned, 1u);
  PRINTER_INFO_4W info;
  std::memcpy(&info, buffer.data(), sizeof info);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.pPrinterName)), u"Print to PDF");
}

}  // namespace
