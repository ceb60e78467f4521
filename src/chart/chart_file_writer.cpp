// Saving a chart file (steps in chart/chart_file.h).
#include <algorithm>
#include <memory>
#include <new>

#include "canvas/image_files.h"
#include "canvas/shape_set.h"
#include "chart/chart_file.h"
#include "foundation/charset.h"
#include "foundation/doc_pack.h"
#include "foundation/file.h"
#include "foundation/file_replacement.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "platform/win32.h"

namespace {

// Called with the step's name as each step starts; null means no hook. It stays set for later
// saves until SetChartSaveStepHook changes it.
void (*g_stepHook)(const char*) = nullptr;

void Step(const char* name) {
  if (g_stepHook) g_stepHook(name);
  // Each step's error code is its own, never one left over from an earlier call.
  SetLastError(ERROR_SUCCESS);
}

// MidFrom counts from 1, so a path of 10 characters is cut from character 5. The tail is lowered
// before comparing, so ".TVCHT" counts as well.
bool EndsWithChartExtension(const ZStr& path) {
  const int32_t n = path.CharCount();
  constexpr int32_t kLength = 6;  // ".tvcht"
  if (n < kLength) return false;
  ZStr tail;
  tail.StoreRange(path.MidFrom(n - kLength + 1), 1);
  tail.MakeLower();
  return ZStr::CompareText(kChartExtension, tail) == 0;
}

// One save's work state: the first failure wins, and every later step is skipped.
class ChartSave {
 public:
  // Only a reference to the parts and a pointer to the result are kept; both must outlive this
  // object, and the result must not be null.
  ChartSave(const ZChartFileParts& parts, ZChartSaveResult* result) : m_parts(parts), m_result(result) {}

  bool Failed() const { return m_result->code != kChartSaveOk; }
  // Reads the thread's last error, so call it straight after the call that failed, before anything
  // else can change that value.
  void Fail(int32_t code) {
    if (Failed()) return;
    m_result->code = code;
    m_result->lastError = GetLastError();
  }

  // The entry file holds exactly `bytes`.
  bool PutEntryBytes(const uint8_t* bytes, int32_t n) {
    ZFile file;
    if (!file.Open(m_entry, "c", "r")) return false;
    // Zero bytes need no Write: opening the file has already made it empty.
    const bool wrote = n == 0 || file.Write(bytes, n) == n;
    // Close comes first in the condition so that it runs even after a failed write, and a failed
    // close counts as a failure too.
    return file.Close() && wrote;
  }
  // Packs whatever m_entry holds at the moment. All entries share that one file, so each must be
  // written, closed and appended before the next is started.
  void Append(const char* name, uint16_t flags, uint16_t user, int32_t failure) {
    if (Failed()) return;
    int32_t code = 0;
    if (!AppendDocPackEntry(m_pack, ZStr(name), m_entry, flags, user, &code)) Fail(failure);
  }
  void BytesEntry(const char* name, const ZMem& bytes, uint16_t flags, uint16_t user, int32_t writeFailure,
                  int32_t appendFailure) {
    if (Failed()) return;
    Step(name);
    if (!PutEntryBytes(bytes.Buffer(), bytes.Length())) return Fail(writeFailure);
    Append(name, flags, user, appendFailure);
  }
  void ImageEntry(const char* name, const ZDIB* image, int32_t writeFailure, int32_t appendFailure) {
    // A null image is an optional entry left out, not a failure. An image that is present but has
    // no pixels does fail the save.
    if (Failed() || !image) return;
    Step(name);
    int32_t status = 0;
    if (!image->HasPixels() || !SaveImageFile(image, m_entry, kImageTypePng, &status)) return Fail(writeFailure);
    Append(name, 0, 0, appendFailure);
  }
  void LinesEntry() {
    if (Failed()) return;
    Step("BACKSTH2");
    ZShapeSet empty;
    // Without lines an empty set is written, so the entry is there in every finished pack. A
    // result of zero or less counts as failure, for the empty set too.
    if (ZShapeSet::SaveToFile(m_entry, m_parts.lines ? *m_parts.lines : empty) <= 0) return Fail(kChartSaveWriteLines);
    Append("BACKSTH2", kDocPackCompressed, 0, kChartSaveAppendLines);
  }

  bool Run(const ZStr& target, int32_t sourceVersion, bool versionBackup);

 private:
  void WriteEntries();
  // Step 5: the version copy, then ".bak".
  void KeepBackups(int32_t sourceVersion, bool versionBackup);

  const ZChartFileParts& m_parts;
  ZChartSaveResult* m_result;
  ZStr m_entry;
  ZStr m_pack;
  ZFileReplacement m_replacement;
};

// A copy of a file made by replacement: whole under its name, or not there at all.
bool CopyFileDurably(const ZStr& source, const ZStr& target) {
  ZFileReplacement copy;
  ZFile out;
  if (!copy.Begin(target, out, true)) return false;
  ZFile in;
  bool ok = in.Open(source, "r", "r");
  constexpr int32_t kChunk = 1 << 16;
  std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kChunk]);
  ok = ok && chunk != nullptr;
  while (ok) {
    const int32_t n = in.Read(chunk.get(), kChunk);
    // Zero or less means either the end of the file or an error, and HasError tells them apart. A
    // source of 150000 bytes takes reads of 65536, 65536 and 18928, then one that ends the loop.
    if (n <= 0) {
      ok = !in.HasError();
      break;
    }
    ok = out.Write(chunk.get(), n) == n;
  }
  // Taken before the source is closed, since closing may change the last error that the caller's
  // Fail reports.
  DWORD error = ok ? 0 : GetLastError();
  in.Close();
  if (error) SetLastError(error);
  return copy.FinishDurably(out, ok);
}

void ChartSave::WriteEntries() {
  Step("INF");
  ZMem inf;
  // Missing info, a failed conversion and a failed write share one failure code.
  if (!m_parts.info || !WriteInfoEntry(*m_parts.info, inf) || !PutEntryBytes(inf.Buffer(), inf.Length()))
    return Fail(kChartSaveOpenInfo);
  Append("INF", 0, 0, kChartSaveAppendInfo);
  ImageEntry("THUMBNAIL", m_parts.thumbnail, kChartSaveWriteThumbnail, kChartSaveAppendThumbnail);
  ImageEntry("ATTR", m_parts.indexPlane, kChartSaveWriteIndex, kChartSaveAppendIndex);
  // The colour plane is the one image a chart must have, so null is caught here; ImageEntry would
  // skip it silently.
  if (!m_parts.colourPlane) return Fail(kChartSaveWriteColour);
  ImageEntry("IMG", m_parts.colourPlane, kChartSaveWriteColour, kChartSaveAppendColour);
  ImageEntry("ATTR2", m_parts.splitPlane, kChartSaveWriteSplit, kChartSaveAppendSplit);
  if (Failed()) return;
  ZMem table;
  ZArray<ZColourRecord> none;
  if (!WriteColourTableEntry(m_parts.colours ? *m_parts.colours : none, table)) return Fail(kChartSaveOpenTable);
  BytesEntry("CTBL", table, 0, 0, kChartSaveOpenTable, kChartSaveAppendTable);
  LinesEntry();
  ZMem emptyComment;
  BytesEntry("COMMENT", m_parts.comment ? *m_parts.comment : emptyComment, kDocPackCompressed, 1,
             kChartSaveWriteComment, kChartSaveAppendComment);
}

// Must run after Begin has set the replacement's target and before FinishDurably, while the old
// chart still stands under its own name. A target that doesn't exist yet has nothing to keep.
void ChartSave::KeepBackups(int32_t sourceVersion, bool versionBackup) {
  const ZStr& target = m_replacement.target;
  if (Failed() || !PathExists(target)) return;
  if (versionBackup && sourceVersion != kChartFormatVersion) {
    // The first save of a chart from an older file keeps that file under its version; a copy
    // there already is never replaced. Losing this copy loses nothing the ".bak" keeps, so a
    // failure here stops nothing.
    Step("version backup");
    ZStr copy(target);
    copy.PutText(".bak_", 1);
    // Version 0x10700 of "rose.tvcht" is kept as "rose.tvcht.bak_10700".
    copy.AppendFormatted(MakePrintfUIntFormatter("%x", static_cast<uint32_t>(sourceVersion)));
    if (!PathExists(copy)) CopyFileDurably(target, copy);
  }
  Step("backup");
  ZStr backup(target);
  backup.PutText(".bak", 1);
  // Unlike the version copy, a missing ".bak" fails the save, so the old chart isn't replaced
  // without one.
  if (!CopyFileDurably(target, backup)) Fail(kChartSaveReplace);
}

// Returns false only when the entry file can't be created, with the reason in tempCode. Any later
// failure returns true and is left in the result's code.
bool ChartSave::Run(const ZStr& target, int32_t sourceVersion, bool versionBackup) {
  // 1. The entry file.
  ZTempFile entryFile;
  if (!entryFile.Create()) {
    m_result->tempCode = entryFile.code;
    return false;
  }
  m_result->attempted = true;
  m_entry = entryFile.path;
  // 2.
  if (IsReadOnlyFile(target)) {
    // Set directly rather than through Fail, as no system call has failed and there is no last
    // error to report.
    m_result->code = kChartSaveReadOnly;
    m_result->target = target;
    return true;
  }
  // 3. The pack, beside the target.
  Step("pack");
  ZFile packFile;
  if (!m_replacement.Begin(target, packFile, true)) {
    Fail(kChartSaveCreatePack);
    m_result->target = target;
    return true;
  }
  m_result->target = m_replacement.target;
  // From here on the pack is written through its path, m_pack, not through this handle.
  packFile.Close();
  m_pack = m_replacement.temp;
  int32_t code = 0;
  if (!CreateDocPack(m_pack, ZStr(kChartTypeId), &code)) Fail(kChartSaveCreatePack);
  if (!Failed()) WriteEntries();
  // 5. Backups; 4 and 6 are the durable finish.
  KeepBackups(sourceVersion, versionBackup);
  if (!Failed()) Step("replace");
  const bool written = !Failed();
  // Called after a failure as well, with false, so that the replacement is ended either way. Its
  // answer matters only when the pack was complete.
  if (!m_replacement.FinishDurably(packFile, written) && written) Fail(kChartSaveReplace);
  return true;
}

}  // namespace

void SetChartSaveStepHook(void (*hook)(const char* step)) { g_stepHook = hook; }

// Any other extension is dropped, not kept: "rose.v2" becomes "rose.tvcht", while "rose.TVCHT" is
// returned unchanged.
ZStr ChartFileTarget(const ZStr& path) {
  if (EndsWithChartExtension(path)) return path;
  ZStr target(MakePathPartsFormatter(&path, kPathDrive | kPathFolder | kPathBase));
  target.PutText(kChartExtension, 1);
  return target;
}

bool IsReadOnlyFile(const ZStr& path) {
  // The attributes of exactly this name: a search would take '*' and '?' in it as wildcards.
  ZUnicode wide;
  wide.AssignStr(path);
  const DWORD attributes = GetFileAttributesW(wide.WideText());
  // A missing file gives INVALID_FILE_ATTRIBUTES and so isn't read-only, which lets a save under a
  // new name go on.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool SaveChartFile(const ZStr& target, const ZChartFileParts& parts, int32_t sourceVersion, bool versionBackup,
                   ZChartSaveResult* result) {
  *result = ZChartSaveResult();
  ChartSave save(parts, result);
  // When no entry file could be made, the reason is in tempCode and not in code, so code alone
  // doesn't tell why false came back.
  if (!save.Run(target, sourceVersion, versionBackup)) return false;
  return result->code == kChartSaveOk;
}

// Fits the longer side to 320 and keeps the proportions: 800 x 600 gives 320 x 240. Sizes already
// within 320 are not enlarged.
ZSize ChartThumbnailSize(int32_t renderWidth, int32_t renderHeight) {
  constexpr int32_t kSide = 320;
  // At least 1, so that the divisions below never divide by zero.
  int32_t w = std::max<int32_t>(renderWidth, 1), h = std::max<int32_t>(renderHeight, 1);
  if (w > kSide || h > kSide) {
    if (w > h) {
      h = static_cast<int32_t>(static_cast<double>(h) / w * kSide);
      w = kSide;
    } else {
      w = static_cast<int32_t>(static_cast<double>(w) / h * kSide);
      h = kSide;
    }
  }
  // A very narrow picture can truncate to 0: 5000 x 10 gives a height of 0.64, raised here to 1.
  return ZSize{std::max<int32_t>(w, 1), std::max<int32_t>(h, 1)};
}

// Both numbers are appended in hexadecimal: code 18 with last error 5 ends in " RC=12 LE=5". A
// failed ".bak" copy has the code kChartSaveReplace, so it shows the overwrite text.
ZStr ChartSaveFailureText(int32_t code, uint32_t lastError) {
  ZStr text;
  switch (code) {
    case kChartSaveReplace:
      text = ChooseUiText(
          "The target file name exists and it couldn't be overwritten. Please try to use different name or folder.",
          "同じ名前のファイルがあり、上書きできませんでした。別の名前かフォルダーで保存してください。");
      break;
    case kChartSaveReadOnly:
      text = ChooseUiText(
          "The target file name exists and it's read-only file. Please try to use different name or folder.",
          "同じ名前の読み取り専用ファイルがあります。別の名前かフォルダーで保存してください。");
      break;
    default:
      text = ChooseUiText("I'm sorry I couldn't save the file. Please try to use different name or folder.",
                          "申し訳ありませんが、ファイルを保存できませんでした。別の名前かフォルダーで保存してください。");
      break;
  }
  text.PutText(" RC=", 1);
  text.AppendFormatted(MakePrintfUIntFormatter("%x", static_cast<uint32_t>(code)));
  text.PutText(" LE=", 1);
  text.AppendFormatted(MakePrintfUIntFormatter("%x", lastError));
  return text;
}
