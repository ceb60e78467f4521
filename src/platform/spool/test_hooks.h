// What the spooler asks of its test interface (platform/spool/testing.h): whether test printers
// stand in for CUPS, the failures asked for, and where a test printer's documents go.
#pragma once

#include <vector>

#include "platform/spool/printers.h"
#include "platform/spool/testing.h"

namespace tavelo::platform::spool {

bool UsingTestPrinters();
std::vector<Printer> TestPrinters();
// Counts the call; true when the test asked it to fail.
bool TakeFailure(testing::FailPoint point);
int NextTestJobId();
void RecordTestJob(testing::RecordedJob job);

namespace testing {
void ResetSettingsDialogs();
}

}  // namespace tavelo::platform::spool
