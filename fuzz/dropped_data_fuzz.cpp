// libFuzzer target: any bytes as the global block a data object hands over for a drop, read as
// a DROPFILES file list (narrow or wide, whatever its header says) and as plain text. The
// reader must stay inside the block: nothing may crash or overrun, and the text read can never
// hold more characters than the block has bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../tests/toolkit/fake_data_object.h"
#include "toolkit/file_drop.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> block(data, data + size);
  FakeDataObject object;
  object.Offer(CF_HDROP, block);
  object.Offer(CF_TEXT, block);
  ZStr out;
  if (ReadDroppedData(out, &object, CF_HDROP, kCodeAnsi)) Check(out.CharCount() <= static_cast<int32_t>(size));
  else Check(out.IsEmpty());
  Check(ReadDroppedData(out, &object, CF_TEXT, kCodeAnsi));
  Check(out.CharCount() <= static_cast<int32_t>(size));
  Check(DataObjectHasFormat(&object, CF_HDROP) && !DataObjectHasFormat(&object, CF_DIB));
  return 0;
}
