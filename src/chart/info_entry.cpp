// The "INF" entry: versions, the 44-byte header, five text fields, the 96-byte chart settings
// and the end mark, field by field at their offsets.
#include <cstring>

#include "chart/chart_file_format.h"
#include "chart/chart_password.h"
#include "chart/entry_bytes.h"

namespace {

// Stands where a field's length would be and means that no more fields follow.
constexpr int32_t kTextEndsRecord = -1;

// Packs a date and time into 10 bytes with no padding, which is why the header holds one at offset
// 0 and the next at offset 10.
void StoreDateTime(uint8_t* p, const ZDateTime& d) {
  StoreLE16(p + 0, static_cast<uint16_t>(d.year));
  p[2] = d.month;
  p[3] = d.day;
  StoreLE16(p + 4, static_cast<uint16_t>(d.hour));
  p[6] = d.minute;
  p[7] = d.second;
  StoreLE16(p + 8, static_cast<uint16_t>(d.millisecond));
}

// The 16-bit parts pass through int16_t so that the sign survives: 0xFFFF loads as -1, not 65535.
ZDateTime LoadDateTime(const uint8_t* p) {
  ZDateTime d;
  d.year = static_cast<int16_t>(LoadLE16(p + 0));
  d.month = p[2];
  d.day = p[3];
  d.hour = static_cast<int16_t>(LoadLE16(p + 4));
  d.minute = p[6];
  d.second = p[7];
  d.millisecond = static_cast<int16_t>(LoadLE16(p + 8));
  return d;
}

// The zero fill matters because bytes 32 to 39 are not stored below: they go out as zero whatever
// headerReserved holds.
void StoreHeader(uint8_t* p, const ZStitch_Info& info) {
  std::memset(p, 0, kInfoHeaderBytes);
  StoreDateTime(p + 0, info.created);
  StoreDateTime(p + 10, info.updated);
  StoreLE16(p + 20, static_cast<uint16_t>(info.unitsPerBead));
  StoreLE32(p + 22, static_cast<uint32_t>(info.createdWidth));
  StoreLE32(p + 26, static_cast<uint32_t>(info.createdHeight));
  StoreLE16(p + 30, static_cast<uint16_t>(info.countUnit));
  StoreLE16(p + 40, static_cast<uint16_t>(info.threadCount));
  StoreLE16(p + 42, static_cast<uint16_t>(info.threadsPerStitch));
}

// The offsets must match StoreHeader. Fields such as the width at 22 are not on a 4-byte boundary,
// so each is assembled from bytes and no struct is laid over the block.
void LoadHeader(const uint8_t* p, ZStitch_Info* info) {
  info->created = LoadDateTime(p + 0);
  info->updated = LoadDateTime(p + 10);
  info->unitsPerBead = static_cast<int16_t>(LoadLE16(p + 20));
  info->createdWidth = static_cast<int32_t>(LoadLE32(p + 22));
  info->createdHeight = static_cast<int32_t>(LoadLE32(p + 26));
  info->countUnit = static_cast<int16_t>(LoadLE16(p + 30));
  info->headerReserved[0] = static_cast<int32_t>(LoadLE32(p + 32));
  info->headerReserved[1] = static_cast<int32_t>(LoadLE32(p + 36));
  info->threadCount = static_cast<int16_t>(LoadLE16(p + 40));
  info->threadsPerStitch = static_cast<int16_t>(LoadLE16(p + 42));
}

// Offsets 12 to 23, 66 and everything from 74 on have no store below, so the zero fill gives them
// their value. A reserved field loaded from a file is therefore not carried into the next one
// written.
void StoreSettings(uint8_t* p, const ZStitch_InfoFB2& s) {
  std::memset(p, 0, kInfoSettingsBytes);
  StoreLE32(p + 0, static_cast<uint32_t>(s.marker));
  StoreLE32(p + 4, static_cast<uint32_t>(s.paletteType));
  StoreLE32(p + 8, static_cast<uint32_t>(s.paletteVersion));
  StoreLE16(p + 24, static_cast<uint16_t>(s.sheetType));
  StoreLE16(p + 26, static_cast<uint16_t>(s.clothIndex));
  StoreLE32(p + 28, s.clothColour);
  StoreLE32(p + 32, static_cast<uint32_t>(s.lastRowId));
  StoreLE32(p + 36, static_cast<uint32_t>(s.totalCount));
  StoreLE32(p + 40, static_cast<uint32_t>(s.verticalCountInt));
  StoreLE32(p + 44, static_cast<uint32_t>(s.meshSize));
  StoreLE32(p + 48, static_cast<uint32_t>(s.paperCode));
  StoreLE32(p + 52, static_cast<uint32_t>(s.separateTable));
  // The two counts travel as the bit patterns of 32-bit floats, not as converted integers.
  StoreLEFloat(p + 56, s.countH);
  StoreLEFloat(p + 60, s.countV);
  StoreLE16(p + 64, static_cast<uint16_t>(s.chartKind));
  StoreLE16(p + 68, static_cast<uint16_t>(s.biasCreated));
  StoreLE16(p + 70, static_cast<uint16_t>(s.biasSaved));
  p[72] = s.stitchLayout;
  p[73] = s.parity;
}

void LoadSettings(const uint8_t* p, ZStitch_InfoFB2* s) {
  s->marker = static_cast<int32_t>(LoadLE32(p + 0));
  s->paletteType = static_cast<int32_t>(LoadLE32(p + 4));
  s->paletteVersion = static_cast<int32_t>(LoadLE32(p + 8));
  // The reserved words are ignored on reading.
  s->reserved[0] = s->reserved[1] = s->reserved[2] = 0;
  s->sheetType = static_cast<int16_t>(LoadLE16(p + 24));
  s->clothIndex = static_cast<int16_t>(LoadLE16(p + 26));
  s->clothColour = LoadLE32(p + 28);
  s->lastRowId = static_cast<int32_t>(LoadLE32(p + 32));
  s->totalCount = static_cast<int32_t>(LoadLE32(p + 36));
  s->verticalCountInt = static_cast<int32_t>(LoadLE32(p + 40));
  s->meshSize = static_cast<int32_t>(LoadLE32(p + 44));
  s->paperCode = static_cast<int32_t>(LoadLE32(p + 48));
  s->separateTable = static_cast<int32_t>(LoadLE32(p + 52));
  s->countH = LoadLEFloat(p + 56);
  s->countV = LoadLEFloat(p + 60);
  s->chartKind = static_cast<int16_t>(LoadLE16(p + 64));
  s->spare = static_cast<int16_t>(LoadLE16(p + 66));
  s->biasCreated = static_cast<int16_t>(LoadLE16(p + 68));
  s->biasSaved = static_cast<int16_t>(LoadLE16(p + 70));
  s->stitchLayout = p[72];
  s->parity = p[73];
  // The array's own size sets the length of the copy, so it must not grow past the 22 bytes
  // between offset 74 and the end of the 96-byte block.
  std::memcpy(s->reservedTail, p + 74, sizeof s->reservedTail);
}

// An empty text is a lone zero length, which ReadTextField takes as an empty field.
void WriteText(ZEntryWriter& w, const ZStr& text) {
  const int32_t n = text.Length();
  w.I32(n);
  w.Bytes(text.Buffer(), n);
}

// Keeps a record that stops on purpose apart from one whose bytes run out: the first is still
// accepted, the second makes the whole entry fail.
enum TextResult { kTextRead, kTextEndsHere, kTextBroken };

// One text field: n, then n bytes when n >= 1. `raw` receives the field's bytes in place.
TextResult ReadTextField(ZEntryReader& r, std::span<const uint8_t>* raw) {
  int32_t n = 0;
  if (!r.I32(&n)) return kTextBroken;
  // This test has to come before the one for n <= 0, which would otherwise take -1 for an empty
  // field and read on.
  if (n == kTextEndsRecord) return kTextEndsHere;
  *raw = {};
  // Zero and the other negative lengths, -5 for instance, count as an empty field, and the next
  // field starts right after the length.
  if (n <= 0) return kTextRead;
  const uint8_t* p = r.Take(static_cast<size_t>(n));
  if (!p) return kTextBroken;
  *raw = std::span<const uint8_t>(p, static_cast<size_t>(n));
  return kTextRead;
}

// Clearing first means that an empty field replaces whatever the text held.
void StoreText(std::span<const uint8_t> raw, ZStr* text) {
  text->Clear();
  if (raw.empty()) return;
  text->WriteBytes(static_cast<int32_t>(raw.size()), raw.data(), 0);
  text->Recount();
}

}  // namespace

// The order of the writes is the format: ReadInfoEntry finds each part only by what precedes it.
// The result covers all the writes together, so out may hold part of an entry when it is false.
bool WriteInfoEntry(const ZStitch_Info& info, ZMem& out) {
  ZEntryWriter w(out);
  w.I32(info.formatVersion);
  w.I32(info.writerVersion);
  uint8_t header[kInfoHeaderBytes];
  StoreHeader(header, info);
  w.Bytes(header, kInfoHeaderBytes);
  WriteText(w, info.author);
  WriteText(w, info.title);
  WriteText(w, info.legacyComment);
  WriteText(w, info.password);
  // The field exists from 0x10700 on: the bytes always read back as their version says.
  if (info.formatVersion >= kChartVersionClothName) WriteText(w, info.clothName);
  uint8_t settings[kInfoSettingsBytes];
  StoreSettings(settings, info.fb2);
  w.Bytes(settings, kInfoSettingsBytes);
  w.I32(kInfoEndMark);
  return w.Ok();
}

// Everything is parsed into a local record and copied out at the end, so info is untouched when
// the result is kInfoBroken. The other two results both fill it and differ in whether the settings
// block was found.
int ReadInfoEntry(std::span<const uint8_t> bytes, ZStitch_Info* info) {
  ZEntryReader r(bytes);
  ZStitch_Info read;
  if (!r.I32(&read.formatVersion) || !r.I32(&read.writerVersion)) return kInfoBroken;
  const uint8_t* header = r.Take(kInfoHeaderBytes);
  if (!header) return kInfoBroken;
  LoadHeader(header, &read);

  // The fields in file order; the cloth name exists from 0x10700 on.
  std::span<const uint8_t> author, title, comment, password, cloth;
  std::span<const uint8_t>* fields[] = {&author, &title, &comment, &password, &cloth};
  // Asking an older record for a fifth field would take the first word of its settings as the
  // length of a cloth name.
  const int fieldCount = read.formatVersion >= kChartVersionClothName ? 5 : 4;
  bool endedEarly = false;
  for (int i = 0; i < fieldCount && !endedEarly; ++i) {
    const TextResult t = ReadTextField(r, fields[i]);
    if (t == kTextBroken) return kInfoBroken;
    // The fields after an early end keep their empty spans and become empty texts, and the
    // settings are not looked for.
    endedEarly = t == kTextEndsHere;
  }

  bool hasSettings = false;
  if (!endedEarly) {
    int32_t marker = 0;
    // Missing bytes or another value here are not an error: the entry is accepted without
    // settings, which keep their defaults.
    if (r.I32(&marker) && marker == kFb2Marker) {
      // The marker is also the first word of the settings block, so it is given back before the
      // whole 96 bytes are taken.
      r.StepBack(4);
      const uint8_t* settings = r.Take(kInfoSettingsBytes);
      // Once the marker has been seen, a block cut short makes the entry broken.
      if (!settings) return kInfoBroken;
      LoadSettings(settings, &read.fb2);
      hasSettings = true;
      int32_t endMark = 0;
      // The end mark is optional and its value is not checked here, only passed on.
      if (r.I32(&endMark)) read.endMark = endMark;
    }
  }

  // The spans point into the caller's bytes, so the texts are copied only now, when nothing can
  // fail any more.
  StoreText(author, &read.author);
  StoreText(title, &read.title);
  StoreText(comment, &read.legacyComment);
  StoreText(cloth, &read.clothName);
  AdoptStoredPassword(password, &read.password);
  *info = read;
  // This has to follow the assignment above, as read.password is the source of the copy in info.
  WipeStr(read.password);
  return hasSettings ? kInfoComplete : kInfoWithoutSettings;
}
