#include "toolkit/outside_text.h"

namespace {

// The three codes whose runs act rather than show, and the codes below the space, which name no
// charset (an escape to ESC itself would read back as the start of another escape).
bool IsActiveCode(uint8_t code) { return code == kCodeMark || code == 0xFE || code == kCodeMarkup || code < kCodeAnsi; }

}  // namespace

bool HasActiveRuns(const ZStr& s) {
  const uint8_t* p = s.Buffer();
  const int32_t n = s.Length();
  for (int32_t i = 0; p && i + 2 < n; ++i)
    if (p[i] == kEscape && IsActiveCode(p[i + 1])) return true;
  return false;
}

void StripActiveRuns(ZStr& s) {
  s.Recount();
  if (!HasActiveRuns(s)) return;
  const uint8_t* p = s.Buffer();
  const int32_t n = s.Length();
  ZStr out;
  out.Reserve(n, false);
  uint8_t code = kCodeAnsi;
  int32_t runStart = 0;
  auto flush = [&](int32_t end) {
    if (IsActiveCode(code) || end <= runStart) return;
    const int width = GetCharsetWidth(code);
    const int32_t bytes = (end - runStart) / width * width;
    if (bytes <= 0) return;
    out.AppendView(ZStrView{code, code, p + runStart, bytes, bytes / width});
  };
  int32_t pos = 0;
  while (pos < n) {
    if (p[pos] == kEscape && pos + 2 < n) {
      flush(pos);
      code = p[pos + 1];
      pos += 3;
      runStart = pos;
      continue;
    }
    pos += GetCharsetWidth(code);
  }
  flush(n);
  out.Recount();
  s = out;
}
