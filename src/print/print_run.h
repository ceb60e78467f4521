// The print run of a job: the pages its range selects printed in order on its printer, every
// call of the print service checked, and a report of what went through.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/mixed_string.h"
#include "platform/win32.h"
#include "print/print_body.h"

// Statuses of a run beyond the document and page refusals of print_body.h.
enum : int32_t {
  kPrintStatusPageNotDrawn = 4,  // the page printer could not draw a page
  kPrintStatusPageNotEnded = 5,  // the print service refused the end of a page
  kPrintStatusNotSent = 6,       // the print service refused the document at its end
  kPrintStatusNoPages = 7,       // the range selects no page: no document was started
  kPrintStatusNoPrinter = 8,     // no printer or page printer
};

struct ZPrintRunReport {
  // The first call that failed, as the status names it (0 when none did).
  int32_t status = kPrintStatusOk;
  int32_t failedPage = 0;  // the page of a refused page call
  DWORD lastError = 0;     // the print service's reason for the refused call
  int32_t chosen = 0;      // pages the range selects, counted with repeats
  std::vector<int32_t> printed;
  std::vector<int32_t> notPrinted;

  bool Complete() const { return status == kPrintStatusOk && notPrinted.empty(); }
  // The user cancelled the job (the file name of "Print to PDF", say): nothing to report.
  bool Cancelled() const { return status == kPrintStatusNoDocument && lastError == ERROR_CANCELLED; }
};

// What the user is told of a run that did not print every chosen page (English or Japanese).
ZStr PrintReportText(const ZPrintRunReport& report);
