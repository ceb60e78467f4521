/*
 * Checks the layout of error log lines, the error counter and the numbered timers. The log tests
 * point XDG_CONFIG_HOME at a scratch folder to get a log of their own, and compare the counter
 * with its value on entry because it runs on from test to test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "foundation/command_line.h"
#include "foundation/error_log.h"
#include "foundation/settings.h"
#include "found_test_util.h"

using found_test::Bytes;
using found_test::ReadRaw;
using found_test::ScratchDir;
using found_test::Str;

TEST(ErrorLog, LineFormatAndCounter) {
  ScratchDir dir;
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  int32_t before = GetErrorCount();
  LogError("zwin0", 123, 0x1000);
  LogError(nullptr, 380, -3);
  LogError("", 5, 0);
  EXPECT_EQ(GetErrorCount(), before + 3);
  EXPECT_EQ(ReadRaw(dir.Path("olvenco/tests_foundation.log")),
            "ERR:4096:zwin0:123\nERR:-3:??:380\nERR:0:??:5\n");
}

TEST(ErrorLog, CountsWhenTheLogCannotBeWritten) {
  ScratchDir dir;
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  // A folder in the log file's place keeps it from being opened for writing.
  std::filesystem::create_directories(dir.Path("olvenco/tests_foundation.log"));
  int32_t before = GetErrorCount();
  LogError("zgdiobj", 1, 0x2001);
  EXPECT_EQ(GetErrorCount(), before + 1);
}

TEST(Timers, SlotsWrapAndCount) {
  uint64_t start = StartTimer(17);
  EXPECT_GT(start, 0u);
  EXPECT_GT(TimerMillisecondsPerTick(), 0.0);
  uint64_t elapsed = StopTimer(1);  // slot 17 is slot 1
  // StopTimer gives a difference, which is smaller than the clock reading StartTimer returned.
  EXPECT_LT(elapsed, start);
}

