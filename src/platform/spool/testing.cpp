// The spooler's test interface: test printers, recorded jobs and failures on request.
#include "platform/spool/testing.h"

#include <map>

#include "platform/kernel/utf.h"
#include "platform/spool/cups_client.h"
#include "platform/spool/test_hooks.h"

namespace tavelo::platform::spool {
namespace {

// Holds one process-wide TestState, which the functions at the top read for the spooler and those
// in the testing namespace let a test change. TestPrinters converts the stored descriptions anew
// at every call, so a list set later shows at the next call. Failures travel from FailOn to
// TakeFailure as a countdown per call kind.
struct TestState {
  bool active = false;
  std::vector<testing::TestPrinter> printers;
  std::vector<testing::RecordedJob> jobs;
  std::map<testing::FailPoint, int> fail_at;  // calls left until the one that fails
  int next_job = 0;
};

TestState& State() {
  static auto* state = new TestState();  // lives for the run, as the records it hands out
  return *state;
}

}  // namespace

bool UsingTestPrinters() { return State().active; }

std::vector<Printer> TestPrinters() {
  std::vector<Printer> out;
  for (const testing::TestPrinter& t : State().printers) {
    Printer p;
    p.kind = PrinterKind::kTest;
    p.name = Utf8ToUtf16(t.name);
    p.is_default = t.is_default;
    p.color = t.color;
    p.network = t.network;
    for (const testing::TestMedia& m : t.media)
      p.media.push_back(Media{m.pwg, m.name, 0, m.width, m.length, m.left, m.top, m.right, m.bottom});
    // A negative index means the first paper; cast unchecked, -1 would become a huge size_t.
    p.default_media = t.default_media < 0 ? 0 : static_cast<size_t>(t.default_media);
    p.custom_min_width = t.custom_min_width;
    p.custom_min_length = t.custom_min_length;
    p.custom_max_width = t.custom_max_width;
    p.custom_max_length = t.custom_max_length;
    out.push_back(std::move(p));
  }
  return out;
}

// FailOn(kEndPage, 3) stores 3: two calls lower it to 2 and 1 and pass, the third reaches 0 and
// fails. The entry is then erased, so the fourth passes again.
bool TakeFailure(testing::FailPoint point) {
  auto& fail_at = State().fail_at;
  auto it = fail_at.find(point);
  if (it == fail_at.end()) return false;
  if (--it->second > 0) return false;
  fail_at.erase(it);
  return true;
}

// The first id is 1; Reset leaves the counter alone, so ids keep rising across tests.
int NextTestJobId() { return ++State().next_job; }
void RecordTestJob(testing::RecordedJob job) { State().jobs.push_back(std::move(job)); }

namespace testing {

void SetTestPrinters(const std::vector<TestPrinter>& printers) {
  State().active = true;
  State().printers = printers;
}

void UseCupsPrinters() {
  State().active = false;
  State().printers.clear();
  ForgetCupsServer();
  ForgetLookup();
}

const std::vector<RecordedJob>& Jobs() { return State().jobs; }
void ClearJobs() { State().jobs.clear(); }

// A second request for the same point replaces the count still running.
void FailOn(FailPoint point, int nth) { State().fail_at[point] = nth < 1 ? 1 : nth; }

void Reset() {
  UseCupsPrinters();
  ClearJobs();
  State().fail_at.clear();
  ResetSettingsDialogs();
}

}  // namespace testing
}  // namespace tavelo::platform::spool
