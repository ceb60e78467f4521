// Test interface of the spooler: test printers in place of the CUPS destinations, the jobs they
// receive, failures on request, and answers for the printer settings dialog. Tests only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/modal_answers.h"
#include "platform/win32.h"

namespace tavelo::platform::spool::testing {

// One paper of a test printer; sizes and margins in hundredths of a millimetre, portrait.
// Without a name the paper table's (or the PWG name) is shown.
struct TestMedia {
  std::string pwg;
  int width = 0;
  int length = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  std::u16string name;
};

struct TestPrinter {
  std::string name;  // UTF-8
  bool is_default = false;
  bool color = true;
  bool network = false;
  std::vector<TestMedia> media;
  int default_media = 0;
  // Custom sizes (paper 256) between these, 0.01 mm; none when the maximum is 0.
  int custom_min_width = 0, custom_min_length = 0, custom_max_width = 0, custom_max_length = 0;
};

// The test printers stand in for the CUPS destinations from now on (the built-in "Print to
// PDF" is listed as always); an empty list is a server without destinations.
void SetTestPrinters(const std::vector<TestPrinter>& printers);
// Back to the CUPS destinations of the server the environment names; the lookup is made afresh.
void UseCupsPrinters();

// A document a test printer received at EndDoc.
struct RecordedJob {
  std::string printer;
  int id = 0;
  std::u16string title;
  std::vector<std::pair<std::string, std::string>> options;  // as a CUPS job would get them
  int pages = 0;
  std::string pdf;  // the document's bytes
};
const std::vector<RecordedJob>& Jobs();
void ClearJobs();

// The next time the call is made (counting from now, the first being 1, for the n-th StartPage
// or EndPage), it fails as a printer refusing would: SP_ERROR with ERROR_GEN_FAILURE. StartDoc
// and EndDoc fail on their first call after the request.
enum class FailPoint { kStartDoc, kStartPage, kEndPage, kEndDoc };
void FailOn(FailPoint point, int nth = 1);

// Answers for the next printer settings dialogs (DocumentPropertiesW with DM_IN_PROMPT), in
// order; and what each dialog was asked.
using SettingsAnswer = PrintSettingsReply;
void QueueSettingsAnswer(const SettingsAnswer& answer);
using SettingsRecord = PrintSettingsQuestion;
const std::vector<SettingsRecord>& SettingsDialogs();

// The built-in settings dialog while it runs (null otherwise) and its parts in client
// coordinates, for tests that drive it with keys and clicks.
enum class Part { kPapers, kPortrait, kLandscape, kColor, kMonochrome, kOk, kCancel };
HWND SettingsDialog();
RECT PartRect(Part part);
int RowHeight();

// Test printers, jobs, failures and dialog answers all forgotten; CUPS destinations again.
void Reset();

}  // namespace tavelo::platform::spool::testing
