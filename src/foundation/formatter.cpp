#include "foundation/formatter.h"

int RunFormatter(ZStr& target, const ZFormatter& formatter, int append) {
  if (!formatter.callback) {
    if (!append) target.Clear();
    return 0;
  }
  return formatter.callback(target, formatter, append);
}

ZStr& ZStr::SetFormatted(const ZFormatter& formatter) {
  RunFormatter(*this, formatter, 0);
  return *this;
}

ZStr& ZStr::AppendFormatted(const ZFormatter& formatter) {
  RunFormatter(*this, formatter, 1);
  return *this;
}
