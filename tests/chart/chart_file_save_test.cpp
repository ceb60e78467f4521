// Saving over an existing chart: the backups, a read-only target, links and permission bits,
// a disk that refuses the bytes, and a save killed at each of its steps.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "chart/chart_file.h"
#include "chart_file_util.h"

namespace {

using namespace chart_file_test;

bool Save(const std::string& path, const SampleChart& chart, int32_t sourceVersion = kChartFormatVersion,
          ZChartSaveResult* out = nullptr) {
  ZChartSaveResult result;
  const bool ok = SaveChartFile(ZStr(path.c_str()), chart.Parts(), sourceVersion, true, &result);
  if (out) *out = result;
  return ok;
}

// A chart whose colour plane is noise, so that its PNG does not shrink.
struct NoisyChart : SampleChart {
  explicit NoisyChart(int beads) : SampleChart(beads, beads, 0, 0) {
    std::mt19937 random(7);
    for (int y = 0; y < colour.m_height; ++y)
      for (int x = 0; x < colour.m_width; ++x) colour.SetPixel(y, random() & 0xFFFFFF, x);
  }
};

TEST(ChartFileSave, BackupsOfTheReplacedFile) {
  Scratch scratch;
  const std::string path = scratch.Path("rose.tvcht");
  SampleChart first(3, 3, 0, 0), second(4, 4, 0, 0), third(5, 5, 0, 0);
  ASSERT_TRUE(Save(path, first));
  const std::vector<uint8_t> firstBytes = FileBytes(path);
  // The first save of a chart read from a 0x10800 file keeps that file as ".bak_10800" too.
  ASSERT_TRUE(Save(path, second, 0x10800));
  const std::vector<uint8_t> secondBytes = FileBytes(path);
  EXPECT_EQ(FileBytes(path + ".bak"), firstBytes);
  EXPECT_EQ(FileBytes(path + ".bak_10800"), firstBytes);
  // The next save: the chart is of this version now; ".bak" is replaced, the version copy kept.
  ASSERT_TRUE(Save(path, third));
  EXPECT_EQ(FileBytes(path + ".bak"), secondBytes);
  EXPECT_EQ(FileBytes(path + ".bak_10800"), firstBytes);
  // A version copy that exists already is never replaced.
  ASSERT_TRUE(Save(path, first, 0x10800));
  EXPECT_EQ(FileBytes(path + ".bak_10800"), firstBytes);
  EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"rose.tvcht", "rose.tvcht.bak", "rose.tvcht.bak_10800"}));
  // An automatic save makes no version copy.
  const std::string other = scratch.Path("auto.tvcht");
  ASSERT_TRUE(Save(other, first));
  ZChartSaveResult result;
  ASSERT_TRUE(SaveChartFile(ZStr(other.c_str()), second.Parts(), 0x10800, false, &result));
  EXPECT_FALSE(std::filesystem::exists(other + ".bak_10800"));
  EXPECT_TRUE(std::filesystem::exists(other + ".bak"));
}

TEST(ChartFileSave, AReadOnlyTargetIsLeftAlone) {
  Scratch scratch;
  const std::string path = scratch.Path("locked.tvcht");
  SampleChart first(3, 3, 0, 0), second(4, 4, 0, 0);
  ASSERT_TRUE(Save(path, first));
  const std::vector<uint8_t> before = FileBytes(path);
  ::chmod(path.c_str(), 0444);
  ZChartSaveResult result;
  EXPECT_FALSE(Save(path, second, kChartFormatVersion, &result));
  EXPECT_TRUE(result.attempted);
  EXPECT_EQ(result.code, kChartSaveReadOnly);
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"locked.tvcht"});
  EXPECT_EQ(Utf8(ChartSaveFailureText(result.code, result.lastError)),
            "The target file name exists and it's read-only file. Please try to use different name or folder. "
            "RC=bb9 LE=0");
}

TEST(ChartFileSave, LinksPermissionsAndABackupThatCannotBeReplaced) {
  Scratch scratch;
  SampleChart first(3, 3, 0, 0), second(4, 4, 0, 0);
  // A link is written where it leads and stays a link.
  std::filesystem::create_directories(scratch.Dir() / "real");
  const std::string real = scratch.Path("real/rose.tvcht");
  ASSERT_TRUE(Save(real, first));
  ::chmod(real.c_str(), 0640);
  const std::string link = scratch.Path("rose.tvcht");
  std::filesystem::create_symlink(real, link);
  ZChartSaveResult result;
  ASSERT_TRUE(Save(link, second, kChartFormatVersion, &result));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Utf8(result.target), real);
  EXPECT_TRUE(std::filesystem::exists(real + ".bak"));
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A ".bak" that no file can replace stops the save before the target is touched.
  const std::vector<uint8_t> before = FileBytes(real);
  std::filesystem::remove(real + ".bak");
  std::filesystem::create_directories(real + ".bak");
  EXPECT_FALSE(Save(real, first, kChartFormatVersion, &result));
  EXPECT_EQ(result.code, kChartSaveReplace);
  EXPECT_EQ(FileBytes(real), before);
  EXPECT_TRUE(std::filesystem::is_directory(real + ".bak"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Dir() / "real"),
                          std::filesystem::directory_iterator()),
            2);
}

// The old file, its backup and the folder after a save that the disk refused.
void ExpectNothingLost(const Scratch& scratch, const std::string& path, const std::vector<uint8_t>& old,
                       const std::vector<uint8_t>& oldBackup, const ZChartSaveResult& result) {
  EXPECT_TRUE(result.attempted);
  EXPECT_NE(result.code, kChartSaveOk);
  EXPECT_NE(result.lastError, 0u);
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(FileBytes(path + ".bak"), oldBackup);
  EXPECT_EQ(scratch.Names().size(), 2u) << "a temporary file was left";
}

TEST(ChartFileSave, AFileSizeLimitRefusesTheBytes) {
  Scratch scratch;
  const std::string path = scratch.Path("big.tvcht");
  SampleChart small(3, 3, 0, 0);
  ASSERT_TRUE(Save(path, small));
  ASSERT_TRUE(Save(path, small));
  const std::vector<uint8_t> old = FileBytes(path), oldBackup = FileBytes(path + ".bak");
  NoisyChart big(120);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Any file beyond 64 KiB fails with EFBIG instead of killing the process.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ZChartSaveResult result;
    const bool ok = SaveChartFile(ZStr(path.c_str()), big.Parts(), kChartFormatVersion, true, &result);
    const int32_t out[4] = {ok, result.attempted, result.code, static_cast<int32_t>(result.lastError)};
    (void)!::write(pipe[1], out, sizeof out);
    ::_exit(0);
  }
  ::close(pipe[1]);
  int32_t got[4] = {};
  ASSERT_EQ(::read(pipe[0], got, sizeof got), static_cast<ssize_t>(sizeof got));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(got[0], 0);
  ZChartSaveResult result;
  result.attempted = got[1] != 0;
  result.code = got[2];
  result.lastError = static_cast<uint32_t>(got[3]);
  ExpectNothingLost(scratch, path, old, oldBackup, result);
  // The message names the step and the system's error.
  const std::string text = Utf8(ChartSaveFailureText(result.code, result.lastError));
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, " RC=%x LE=%x", static_cast<unsigned>(result.code), result.lastError);
  EXPECT_NE(text.find("I'm sorry I couldn't save the file."), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - std::strlen(suffix)), suffix);
}

TEST(ChartFileSave, AFullDiskGivesDiskFull) {
  if (::geteuid() != 0) GTEST_SKIP() << "a small file system needs root";
  Scratch scratch;
  const std::string mount = scratch.Path("disk");
  std::filesystem::create_directories(mount);
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "no tmpfs here";
  {
    const std::string path = mount + "/rose.tvcht";
    SampleChart small(3, 3, 0, 0);
    ASSERT_TRUE(Save(path, small));
    ASSERT_TRUE(Save(path, small));
    const std::vector<uint8_t> old = FileBytes(path), oldBackup = FileBytes(path + ".bak");
    NoisyChart big(200);
    ZChartSaveResult result;
    EXPECT_FALSE(Save(path, big, kChartFormatVersion, &result));
    EXPECT_EQ(result.lastError, static_cast<uint32_t>(ERROR_DISK_FULL)) << result.code;
    EXPECT_TRUE(result.attempted);
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FileBytes(path + ".bak"), oldBackup);
    size_t names = 0;
    for (const auto& e : std::filesystem::directory_iterator(mount)) names += e.path().filename() != "";
    EXPECT_EQ(names, 2u) << "a temporary file was left";
  }
  ::umount(mount.c_str());
}

std::vector<std::string> g_steps;
const char* g_killAt = nullptr;
void RecordStep(const char* step) { g_steps.push_back(step); }
void KillAtStep(const char* step) {
  if (g_killAt && std::strcmp(step, g_killAt) == 0) ::raise(SIGKILL);
}

TEST(ChartFileSave, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  Scratch scratch;
  SampleChart oldChart(3, 3, 0, 0), newChart(6, 4, 1, 1);
  // The bytes of the new file, and the names of the steps of a save over an existing file.
  const std::string reference = scratch.Path("reference.tvcht");
  ASSERT_TRUE(Save(reference, oldChart));
  SetChartSaveStepHook(RecordStep);
  ASSERT_TRUE(Save(reference, newChart, 0x10800));
  SetChartSaveStepHook(nullptr);
  const std::vector<uint8_t> newBytes = FileBytes(reference);
  ASSERT_GE(g_steps.size(), 10u);
  g_steps.push_back("");  // after the last step: the save completes
  const std::string path = scratch.Path("rose.tvcht");
  for (const std::string& step : g_steps) {
    SCOPED_TRACE(step);
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".bak");
    std::filesystem::remove(path + ".bak_10800");
    ASSERT_TRUE(Save(path, oldChart));
    const std::vector<uint8_t> oldBytes = FileBytes(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_killAt = step.c_str();
      SetChartSaveStepHook(KillAtStep);
      ZChartSaveResult result;
      SaveChartFile(ZStr(path.c_str()), newChart.Parts(), 0x10800, true, &result);
      ::_exit(result.code == kChartSaveOk ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::vector<uint8_t> now = FileBytes(path);
    EXPECT_TRUE(now == oldBytes || now == newBytes);
    if (step.empty()) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(now, newBytes);
    }
    // A backup, where there is one, is the old file whole.
    for (const char* suffix : {".bak", ".bak_10800"}) {
      if (std::filesystem::exists(path + suffix)) {
        EXPECT_EQ(FileBytes(path + suffix), oldBytes) << suffix;
      }
    }
  }
}

}  // namespace
