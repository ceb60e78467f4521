// libFuzzer target: any bytes as a block of the canvas's clipboard format, pasted as shapes.
#include <cstdint>

#include "canvas/shape_clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ZStr name("ZORVA_CF_7316");
  ZShapeSet set;
  ReadShapeClipboardBlock(data, size, name, &set, 100, 0);
  ZShapeSet none;
  ReadShapeClipboardBlock(data, size, ZStr(""), &none, 0, 0);
  return 0;
}
