#include "graphics/gdi_failure.h"

namespace {
ZGdiFailure g_last;
int g_count = 0;
}  // namespace

void ReportGdiFailure(const char* source, int line, int code) {
  g_last = ZGdiFailure{source, line, code};
  ++g_count;
}

ZGdiFailure LastGdiFailure() { return g_last; }
int GdiFailureCount() { return g_count; }
