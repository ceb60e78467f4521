// The "CTBL" entry (the colour table) and the old "BACKSTH" entry.
#include <algorithm>

#include "chart/chart_file_format.h"
#include "chart/entry_bytes.h"

namespace {

// colour, code, font kind and pad, name length, mark row.
constexpr size_t kRecordFixedBytes = 18;
// The line type, value and width, present in files from kChartVersionLinePatterns on.
constexpr size_t kLinePatternBytes = 12;
constexpr uint8_t kFontSymbol = 'b';
constexpr uint8_t kFontSymbolOld = '#';
constexpr uint8_t kFontGlyph = 0xFD;
constexpr int32_t kGlyphFlag = 0x2000;

constexpr size_t kDeletedFlagBytes = 4;
// A deleted line has its 4-byte flag and nothing after it; a live one has the flag and then these
// 20 bytes, a colour and four coordinates.
constexpr size_t kLiveLineBytes = 4 + 4 * 4;
constexpr double kOldCoordinateScale = 0.01;

}  // namespace

// Rows without a mark are left out, so positions close up: of rows 1, 2, 3 with row 2 unmarked,
// row 3 reads back at position 2. The line pattern is written for every record, so the bytes must
// be read with a version of at least kChartVersionLinePatterns.
bool WriteColourTableEntry(const ZArray<ZColourRecord>& rows, ZMem& out) {
  ZEntryWriter w(out);
  int32_t marked = 0;
  // This must apply the same test as the writing loop, because the reader takes exactly as many
  // records as the count says.
  for (int32_t i = 1; i <= rows.Count(); ++i)
    if (rows.GetAt(i)->markCode != 0) ++marked;
  w.I32(marked);
  for (int32_t i = 1; i <= rows.Count(); ++i) {
    const ZColourRecord& row = *rows.GetAt(i);
    if (row.markCode == 0) continue;
    w.U32(row.colour);
    w.I32(row.markCode);
    w.U8(row.fontKind);
    w.U8(0);
    w.I32(row.name.Length());
    w.Bytes(row.name.Buffer(), row.name.Length());
    w.I32(row.markRow);
    w.I32(row.lineType);
    w.I32(row.lineValue);
    w.I32(row.lineWidth);
  }
  // The writer remembers a failed append, so one check here covers every field.
  return w.Ok();
}

// On any failure the rows are left empty, not partly filled.
bool ReadColourTableEntry(std::span<const uint8_t> bytes, int32_t formatVersion,
                          ZArray<ZColourRecord>* rows) {
  rows->Clear();
  ZEntryReader r(bytes);
  int32_t count = 0;
  if (!r.I32(&count)) return false;
  const bool withPatterns = formatVersion >= kChartVersionLinePatterns;
  // The size of a record with an empty name: 18 bytes, or 30 with a line pattern.
  const size_t smallest = kRecordFixedBytes + (withPatterns ? kLinePatternBytes : 0);
  if (count < 0) count = 0;
  // Refuses an impossible count before any room is reserved for it. With 100 bytes left and
  // patterns present, 100 / 30 gives 3, so a count of 4 fails. Dividing also avoids a product that
  // could overflow.
  if (static_cast<size_t>(count) > r.Remaining() / smallest) return false;
  rows->ResetCapacity(count);

  for (int32_t i = 1; i <= count; ++i) {
    ZColourRecord rec;
    rec.position = i;
    // Colour, code, font kind and pad. The pointer stays good while the name is taken, since the
    // reader hands out places in the caller's bytes.
    const uint8_t* fixed = r.Take(10);
    int32_t nameLength = 0;
    if (!fixed || !r.I32(&nameLength) || nameLength < 0) {
      rows->Clear();
      return false;
    }
    const uint8_t* name = r.Take(static_cast<size_t>(nameLength));
    if (!name || !r.I32(&rec.markRow) ||
        (withPatterns && (!r.I32(&rec.lineType) || !r.I32(&rec.lineValue) || !r.I32(&rec.lineWidth)))) {
      rows->Clear();
      return false;
    }
    rec.colour = LoadLE32(fixed);
    rec.markCode = static_cast<int32_t>(LoadLE32(fixed + 4));
    rec.fontKind = fixed[8];
    // A stored glyph code may lack the flag that the built-in glyph marks carry: 0x23 becomes
    // 0x2023, which then compares equal to the first built-in mark.
    if (rec.fontKind == kFontGlyph && rec.markCode < kGlyphFlag) rec.markCode |= kGlyphFlag;
    if (formatVersion < kChartVersionTaggedComment && rec.fontKind == kFontSymbolOld) rec.fontKind = kFontSymbol;
    if (nameLength > 0) {
      rec.name.WriteBytes(nameLength, name, 0);
      rec.name.Recount();
    }
    ZColourRecord* slot = rows->AddNew();
    if (!slot) {
      rows->Clear();
      return false;
    }
    *slot = rec;
  }
  return true;
}

namespace {

bool ReadOldLines(ZEntryReader& r, int32_t count, ZLArray<ZOldBackstitch>* lines) {
  // Room for as many live records as the bytes can hold, so the array never grows.
  const size_t room = std::min(static_cast<size_t>(count), r.Remaining() / kLiveLineBytes);
  if (room > 0 && !lines->Reset(static_cast<int32_t>(room))) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t deleted = 0;
    if (!r.I32(&deleted)) return false;
    if (deleted != 0) continue;
    const uint8_t* p = r.Take(kLiveLineBytes);
    if (!p) return false;
    ZOldBackstitch line;
    line.colour = LoadLE32(p);
    // Dividing by 0.01 scales the stored integer up about a hundredfold, so 3 becomes about 300.
    line.x0 = static_cast<int32_t>(LoadLE32(p + 4)) / kOldCoordinateScale;
    line.y0 = static_cast<int32_t>(LoadLE32(p + 8)) / kOldCoordinateScale;
    line.x1 = static_cast<int32_t>(LoadLE32(p + 12)) / kOldCoordinateScale;
    line.y1 = static_cast<int32_t>(LoadLE32(p + 16)) / kOldCoordinateScale;
    if (!lines->Add(line)) return false;
  }
  return true;
}

}  // namespace

bool ReadOldBackstitchEntry(std::span<const uint8_t> bytes, ZLArray<ZOldBackstitch>* lines) {
  lines->Reset(0);
  ZEntryReader r(bytes);
  int32_t count = 0;
  if (!r.I32(&count)) return false;
  if (count < 0) count = 0;
  // Every record has at least its flag, so 40 bytes allow a count of up to 10. ReadOldLines may
  // fail after adding some lines, hence the reset below.
  if (static_cast<size_t>(count) > r.Remaining() / kDeletedFlagBytes || !ReadOldLines(r, count, lines)) {
    lines->Reset(0);
    return false;
  }
  return true;
}
