// libFuzzer target: any bytes as a ZSTR_TEXT or plain text file, read with and without the
// tagged-text conversion (the first byte chooses it and the plain text's language). The rows
// must be well-formed strings with one last row, and saving them and reading the file again
// must give the same rows.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/zstr_text.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A row as its characters (charset code and unit) and line end: the escapes' record of the code
// before them is not part of the text.
struct Row {
  std::vector<uint64_t> units;
  int32_t count;
  int endKind;
  bool operator==(const Row& o) const { return units == o.units && count == o.count && endKind == o.endKind; }
};

class Rows : public ZTextRowSink {
 public:
  void AddRow(ZStr& text, int endKind) override {
    // Every row is a string that recounts to itself.
    ZStr copy;
    if (text.Length() > 0) copy.AppendBytes(text.Length(), text.Buffer());
    copy.Recount();
    Check(copy.Length() == text.Length() && copy.CharCount() == text.CharCount());
    Check(endKind >= kEndNone && endKind <= kEndCrLf);
    Row r{{}, text.CharCount(), endKind};
    ForEachUnit(text.Buffer(), text.Length(), [&r](uint8_t code, uint32_t value, int32_t, int) {
      r.units.push_back((static_cast<uint64_t>(code) << 32) | value);
      return true;
    });
    rows.push_back(r);
    // The row takes the text as the editor's loader does.
    ZSEditLineData* row = list.AppendRow();
    Check(row != nullptr);
    row->text = std::move(text);
    row->SetLineEnd(endKind);
  }
  ZSEditRows list;
  std::vector<Row> rows;
};

const int kLanguages[] = {kLangAnsi, kLangJapanese, kLangKorean, kLangSimplifiedChinese, kLangTraditionalChinese,
                          kLangAnsiLfControl};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const uint8_t options = data[0];
  const bool convert = (options & 1) != 0;
  const int language = kLanguages[(options >> 1) % 6];
  Rows first;
  DecodeTextFile(data + 1, static_cast<int32_t>(size - 1), language, convert, first);
  // Exactly one last row, and it is the last.
  Check(!first.rows.empty());
  for (size_t i = 0; i + 1 < first.rows.size(); ++i) Check(first.rows[i].endKind != kEndNone);
  Check(first.rows.back().endKind == kEndNone);

  ZMem file;
  EncodeZStrText(first.list, file);
  Rows second;
  const ZTextFileInfo info = DecodeTextFile(file.Buffer(), file.Length(), kLangAnsi, false, second);
  Check(info.zstrText);
  Check(second.rows == first.rows);
  return 0;
}
