// Reading a chart file: every entry extracted to one private temporary file in turn, checked
// before anything is decoded, and reported when it is missing or broken.
#include <cmath>
#include <memory>
#include <new>

#include "canvas/image_files.h"
#include "canvas/shape.h"
#include "canvas/shape_set.h"
#include "canvas/shape_stream.h"
#include "chart/chart_file.h"
#include "chart/entry_bytes.h"
#include "foundation/charset.h"
#include "foundation/doc_pack.h"
#include "foundation/file.h"
#include "foundation/paths.h"

namespace {

// Lines may run to many thousands of records; nothing else comes near kChartEntryLimit.
constexpr int32_t kLinesEntryLimit = 1 << 26;
// The PNG signature (8), the first chunk's length and type (4 + 4) and the width and height (4 +
// 4).
constexpr int32_t kPngHeadBytes = 24;

// Missing and broken are kept apart because a chart may lack its lines or comment without being
// faulty, while an entry that is there but unreadable is reported.
enum class Entry { kMissing, kPresent, kBroken };

void AddLine(ZStr& errors, const char* english, const char* japanese) {
  ChooseUiText(english, japanese).AppendTo(errors);
  errors.PutText("\n", 1);
}

// The entry name goes between two translated pieces: "The CTBL block is broken." in English, while
// Japanese starts with the name and so has an empty first piece.
void AddBrokenLine(ZStr& errors, const char* entry) {
  ZStr line = ChooseUiText("The ", "");
  line.PutText(entry, 1);
  ChooseUiText(" block is broken.", " ブロックが壊れています。").AppendTo(line);
  line.AppendTo(errors);
  errors.PutText("\n", 1);
}

// One pass over one chart file. All entries go through the same temporary file, so the content of
// one must be taken out before the next Extract. Results and error lines collect in m_data; the
// first fault does not by itself end the pass. The path is held by reference and must outlive the
// object.
class ChartRead {
 public:
  ChartRead(const ZStr& pack, ZChartFileData* data) : m_pack(pack), m_data(data) {}

  bool Run();

 private:
  Entry Extract(const char* name) {
    uint16_t user = 0;
    int32_t code = 0;
    // A failed extraction whose code is still kDocPackOk means that the container was readable but
    // has no entry of this name.
    if (ExtractDocPackEntry(m_temp.path, &user, m_pack, ZStr(name), &code)) return Entry::kPresent;
    return code == kDocPackOk ? Entry::kMissing : Entry::kBroken;
  }
  // The entry's bytes, at most `limit` of them.
  Entry Bytes(const char* name, int32_t limit, ZMem* out);
  // The entry as a plane of `bits` bits: a PNG whose header gives a chart size (and, with
  // `fit`, that plane's size) is decoded. `wrongSize` says a plane of another size was met.
  Entry Plane(const char* name, int bits, const ZDIB* fit, ZDIB* out, bool* wrongSize);
  // "ATTR" or "ATTR2": a missing or misfit plane becomes an empty one of the image's size.
  void SidePlane(const char* name, ZDIB* out);
  void ReadInfo();
  void ReadColours();
  void ReadLines();
  void ReadComment();

  const ZStr& m_pack;
  ZChartFileData* m_data;
  ZTempFile m_temp;
};

// The length of `out` is set only after a full read, so a missing or broken entry leaves it at 0.
// An entry of no bytes counts as present.
Entry ChartRead::Bytes(const char* name, int32_t limit, ZMem* out) {
  out->SetLength(0);
  const Entry e = Extract(name);
  if (e != Entry::kPresent) return e;
  ZFile file(0);
  if (!file.Open(m_temp.path, "r", "r")) return Entry::kBroken;
  const uint32_t size = file.GetSize();
  // Compared unsigned and before the cast and the allocation, so an oversized entry neither turns
  // negative nor claims memory.
  if (size > static_cast<uint32_t>(limit)) return Entry::kBroken;
  const auto n = static_cast<int32_t>(size);
  if (out->Reserve(n, false) < n) return Entry::kBroken;
  if (n > 0 && file.Read(out->Buffer(), n) != n) return Entry::kBroken;
  out->SetLength(n);
  return Entry::kPresent;
}

// Works in two stages: the size comes from the file's first bytes, and only an acceptable one
// leads to decoding. A plane of the wrong size returns kPresent with `out` empty, so callers must
// look at `wrongSize` as well as the result.
Entry ChartRead::Plane(const char* name, int bits, const ZDIB* fit, ZDIB* out, bool* wrongSize) {
  *wrongSize = false;
  out->Release();
  const Entry e = Extract(name);
  if (e != Entry::kPresent) return e;
  uint8_t head[kPngHeadBytes];
  int32_t width = 0, height = 0;
  {
    ZFile file(0);
    if (!file.Open(m_temp.path, "r", "r") || file.Read(head, kPngHeadBytes) != kPngHeadBytes) return Entry::kBroken;
  }
  if (!ReadPngSize(head, &width, &height)) return Entry::kBroken;
  // Nothing is decoded beyond the largest chart, nor a plane that would be thrown away.
  if (!IsChartPlaneSize(width, height) || (fit && (width != fit->m_width || height != fit->m_height))) {
    *wrongSize = true;
    return Entry::kPresent;
  }
  int32_t status = 0;
  // The checks above trusted the header alone; the decoded plane must also have that size and the
  // expected depth, or it is dropped.
  if (!LoadImageFile(out, m_temp.path, kImageTypePng, &status) || out->m_bits != bits || out->m_width != width ||
      out->m_height != height) {
    out->Release();
    return Entry::kBroken;
  }
  return Entry::kPresent;
}

// Needs the colour plane loaded, as its size is the measure. Only a broken entry adds an error
// line; a missing or misfit one is replaced by zeros without marking the file broken.
void ChartRead::SidePlane(const char* name, ZDIB* out) {
  const ZDIB& image = m_data->colourPlane;
  bool wrongSize = false;
  const Entry e = Plane(name, 8, &image, out, &wrongSize);
  if (e == Entry::kBroken) {
    m_data->broken = true;
    AddBrokenLine(m_data->errors, name);
  }
  if (e != Entry::kPresent || wrongSize || !PlaneFitsImage(*out, image)) {
    out->Release();
    if (out->Create(8, image.m_width, image.m_height)) out->Fill(0);
  }
}

void ChartRead::ReadInfo() {
  ZMem bytes;
  const Entry e = Bytes("INF", kChartEntryLimit, &bytes);
  const int state = e == Entry::kPresent
                        ? ReadInfoEntry(std::span<const uint8_t>(bytes.Buffer(), static_cast<size_t>(bytes.Length())),
                                        &m_data->info)
                        : kInfoBroken;
  // A missing entry and an unreadable one end here alike, with hasInfo left false, which makes Run
  // stop.
  if (state == kInfoBroken) {
    m_data->broken = true;
    AddLine(m_data->errors, "No INF Block.", "INF ブロックがありません。");
    return;
  }
  m_data->hasInfo = true;
  ZStitch_Info& info = m_data->info;
  // A thread count of 0 is replaced together with its unit, so the two stay a matching pair.
  if (info.threadCount == 0) {
    info.threadCount = 28;
    info.countUnit = 1;
  }
  info.threadsPerStitch = 1;
  m_data->hasSettings = state == kInfoComplete;
  // The file is marked broken, but hasInfo stays true, so Run goes on and reports faults in the
  // later entries too.
  if (!m_data->hasSettings) {
    m_data->broken = true;
    AddLine(m_data->errors, "No FB2 Block.", "FB2 ブロックがありません。");
  }
  // For these older versions the fractional counts are filled from the whole-number ones, so code
  // using countH and countV needs no version test.
  if (info.formatVersion < kChartVersionClothName) {
    info.fb2.countH = static_cast<float>(info.threadCount);
    info.fb2.countV = static_cast<float>(info.fb2.verticalCountInt);
  }
  if (info.formatVersion > kChartFormatVersion) {
    m_data->newer = true;
    m_data->broken = true;
    AddLine(m_data->errors, "I'm sorry but this file was created with newer version of Tavelo.",
            "申し訳ありませんが、このファイルは新しい版の Tavelo で作られています。");
    AddLine(m_data->errors, "Please use the latest version of Tavelo to read the file.",
            "最新版の Tavelo で読み込んでください。");
    AddLine(m_data->errors, "Thank you.", "よろしくお願いします。");
  }
}

void ChartRead::ReadColours() {
  ZMem bytes;
  const Entry e = Bytes("CTBL", kChartEntryLimit, &bytes);
  if (e == Entry::kMissing) {
    m_data->broken = true;
    AddLine(m_data->errors, "No PAL Block.", "PAL ブロックがありません。");
    return;
  }
  // The format version decides how the records are laid out, so ReadInfo must have run. A failure
  // leaves no colours behind, but the other entries are still read.
  if (e == Entry::kBroken ||
      !ReadColourTableEntry(std::span<const uint8_t>(bytes.Buffer(), static_cast<size_t>(bytes.Length())),
                            m_data->info.formatVersion, &m_data->colours)) {
    m_data->colours.Clear();
    m_data->broken = true;
    AddBrokenLine(m_data->errors, "CTBL");
    return;
  }
  m_data->hasColours = true;
}

// The format version alone picks the entry: BACKSTH before kChartVersionLinePatterns, BACKSTH2
// from then on. A chart without the entry simply has no lines.
void ChartRead::ReadLines() {
  ZShapeSet* set = m_data->lines;
  ZMem bytes;
  if (m_data->info.formatVersion < kChartVersionLinePatterns) {
    const Entry e = Bytes("BACKSTH", kChartEntryLimit, &bytes);
    if (e == Entry::kMissing) return;
    ZLArray<ZOldBackstitch> lines;
    if (e == Entry::kBroken ||
        !ReadOldBackstitchEntry(std::span<const uint8_t>(bytes.Buffer(), static_cast<size_t>(bytes.Length())),
                                &lines)) {
      m_data->broken = true;
      AddBrokenLine(m_data->errors, "BACKSTH");
      return;
    }
    // The null test comes after parsing, so a broken entry is reported even when the caller wants
    // no lines.
    if (!set) return;
    for (int32_t i = 1; i <= lines.Count(); ++i) {
      const ZOldBackstitch& line = *lines.At(i);
      if (!std::isfinite(line.x0) || !std::isfinite(line.y0) || !std::isfinite(line.x1) || !std::isfinite(line.y1))
        continue;
      ZShape* shape = new (std::nothrow) ZShape();
      if (!shape) return;
      ZShapeFrame frame;
      ZShapeFrame::FromRealRect(&frame, ZRealRect{line.x0, line.y0, line.x1, line.y1});
      shape->Setup(kShapeLine, frame);
      // The old records hold only a colour and two end points, so every line gets the same stitch
      // kind.
      shape->m_kind = 1;
      shape->m_lineColour = line.colour;
      // The set owns the shape only once Add succeeds; otherwise it must be deleted here.
      if (!set->Add(shape)) ZShape::Delete(shape);
    }
    return;
  }
  const Entry e = Bytes("BACKSTH2", kLinesEntryLimit, &bytes);
  if (e == Entry::kMissing) return;
  bool whole = false;
  // The first 4 of the 12 leading bytes must hold the stream version; the shapes start after all
  // 12.
  if (e == Entry::kPresent && bytes.Length() >= 12 && static_cast<int32_t>(LoadLE32(bytes.Buffer())) == kShapeStreamVersion) {
    ZShapeSet scratch;
    // Without a set from the caller the shapes go into a throwaway one, because only reading them
    // shows whether the entry is whole.
    ZShapeSet* target = set ? set : &scratch;
    ZMemFile stream;
    stream.m_memory.AppendBytes(bytes.Length() - 12, bytes.Buffer() + 12);
    stream.Open("rm");
    const int32_t shapes = target->Read(&stream, 0, 0, kShapeStreamVersion);
    // Whole: the shapes end with their end record, nothing cut away before it.
    const int32_t end = shapes + kShapeEndRecordBytes;
    // Read's result is used as the offset of the end record: for 100, that record starts at byte
    // 100 and reading must have stopped kShapeEndRecordBytes later. The bounds are tested before
    // LoadLE32 touches the bytes, so this order must stay.
    whole = shapes >= 0 && stream.m_readPosition == end && end <= stream.m_memory.Length() &&
            static_cast<int32_t>(LoadLE32(stream.m_memory.Buffer() + shapes)) == kShapeEndRecord;
  }
  if (!whole) {
    m_data->broken = true;
    AddBrokenLine(m_data->errors, "BACKSTH2");
  }
}

void ChartRead::ReadComment() {
  const Entry e = Bytes("COMMENT", kChartEntryLimit, &m_data->comment);
  if (e == Entry::kBroken) {
    m_data->comment.SetLength(0);
    m_data->broken = true;
    AddBrokenLine(m_data->errors, "COMMENT");
  }
  m_data->hasComment = e == Entry::kPresent;
}

// The order matters: the information record gives the version the colours and lines depend on, and
// the colour plane gives the size for ATTR and ATTR2.
bool ChartRead::Run() {
  if (!m_temp.Create()) {
    // No error line is added here; tempCode alone tells the caller why nothing was read.
    m_data->tempCode = m_temp.code;
    return false;
  }
  ReadInfo();
  // Without the record, or from a newer program, nothing else is read.
  if (!m_data->hasInfo || m_data->newer) return false;
  ReadColours();
  bool wrongSize = false;
  const Entry image = Plane("IMG", 24, nullptr, &m_data->colourPlane, &wrongSize);
  if (image == Entry::kMissing) {
    m_data->broken = true;
    AddLine(m_data->errors, "No IMG Block.", "IMG ブロックがありません。");
    return false;
  }
  // A colour plane of an unacceptable size counts as broken, unlike a side plane, since nothing
  // can stand in for it.
  if (image == Entry::kBroken || wrongSize) {
    m_data->colourPlane.Release();
    m_data->broken = true;
    AddBrokenLine(m_data->errors, "IMG");
    return false;
  }
  m_data->hasColourPlane = true;
  SidePlane("ATTR", &m_data->indexPlane);
  SidePlane("ATTR2", &m_data->splitPlane);
  ReadLines();
  ReadComment();
  return !m_data->broken;
}

}  // namespace

bool IsChartFile(const ZStr& path, int32_t* code) {
  // Both checks write to the same `code`, so after a refusal it is the one for the current type
  // id.
  if (IsDocPack(path, ZStr(kChartTypeIdOld), code)) return true;
  return IsDocPack(path, ZStr(kChartTypeId), code);
}

// Give it a fresh ZChartFileData: `broken`, `newer` and `hasColours` are only ever raised, and
// error lines are appended to what is there.
bool ReadChartFile(const ZStr& path, ZChartFileData* data) {
  ChartRead read(path, data);
  return read.Run();
}

void ChartCommentReading(int32_t formatVersion, int* language, bool* convert) {
  // Older files hold Japanese text with tag markup.
  const bool old = formatVersion < kChartVersionTaggedComment;
  *language = old ? kLangJapanese : GetTextLanguage();
  *convert = old;
}
