/*
 * Keeps the newest failure and a running count, then passes the same three values to the error
 * log.
 */
#include "graphics/gdi_failure.h"

#include "foundation/error_log.h"

namespace {
ZGdiFailure g_last;
int g_count = 0;
}  // namespace

void ReportGdiFailure(const char* source, int line, int code) {
  g_last = ZGdiFailure{source, line, code};
  ++g_count;
  LogError(source, line, code);
}

ZGdiFailure LastGdiFailure() { return g_last; }
int GdiFailureCount() { return g_count; }
