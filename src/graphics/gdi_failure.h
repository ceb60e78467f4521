// Failed system calls of the drawing layer: every one is reported with the source module, a line
// and a code (0x2001 object deletion, 0x2003 DIB section, 0x2004 bitmap, 0x2010 palette creation,
// 0x2011 palette entries). Each report goes to the error log; the last one is also kept so that
// the drawing code's failure paths can be checked.
#pragma once

struct ZGdiFailure {
  const char* source = nullptr;
  int line = 0;
  int code = 0;
};

void ReportGdiFailure(const char* source, int line, int code);
// The most recent report and the number of reports so far in this process.
ZGdiFailure LastGdiFailure();
int GdiFailureCount();
