// Writing the open chart as a chart file and reading one into the window, over the chart
// library's whole-file writer and reader (chart/chart_file.h): what the window hands them, and
// what it does with their answers (messages, the status bar, the recent files, the states).
#include <cstring>

#include "app/command_ids.h"
#include "app/main_window.h"
#include "canvas/shape_set.h"
#include "chart/chart_file.h"
#include "chart/chart_password.h"
#include "chart/colour_list_rows.h"
#include "chart/colour_map.h"
#include "chart/mark_table.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "toolkit/message_box.h"
#include "toolkit/zstr_text.h"

namespace {

ZStr Text(const char* english, const char* japanese) { return ChooseUiText(english, japanese); }

// The folder of a path, ending with the separator.
ZStr FolderOf(const ZStr& path) { return ZStr(MakePathPartsFormatter(&path, kPathDrive | kPathFolder)); }

// Pixels of one plane into a plane of the same size and depth, row by row (the planes on the
// screen keep their own kind of storage).
void CopyPlanePixels(ZDIB* target, const ZDIB& source) {
  if (!target || !target->HasPixels() || !source.HasPixels() || target->m_width != source.m_width ||
      target->m_height != source.m_height || target->m_bits != source.m_bits)
    return;
  const size_t bytes = static_cast<size_t>(source.m_stride < target->m_stride ? source.m_stride : target->m_stride);
  for (int y = 0; y < source.m_height; ++y) std::memcpy(target->Row(y), source.Row(y), bytes);
}

// The rows of a comment file into the comment editor.
class CommentRows : public ZTextRowSink {
 public:
  explicit CommentRows(ZSEdit* editor) : m_editor(editor) {}
  void AddRow(ZStr& text, int endKind) override { m_editor->AppendLoadedRow(text, endKind); }

 private:
  ZSEdit* m_editor;
};

}  // namespace

// ---- Writing ----

bool ZMyWin::WriteChartFile(const ZStr& path) {
  // 1.
  if (m_noChart || !m_chart.GetImage() || !m_chart.GetImage()->HasColourPixels()) return false;
  const bool automatic = (m_autoSaveFlags & kAutoSaveRunning) != 0;
  // 2. Counts up to date, rows in the order of their ids.
  Recount();
  m_colourList.Sort(1, ZLBClass::kSortAscending, 0);
  SetWaitCursor();
  // The record as it is written. An automatic save changes nothing of the chart in memory: its
  // version stays the one of the file it came from, so the next real save still keeps that
  // file's version copy.
  ZStitch_Info autoInfo;
  if (automatic) autoInfo = m_chart.m_info;
  ZStitch_Info& info = automatic ? autoInfo : m_chart.m_info;
  const int32_t sourceVersion = info.formatVersion;
  info.updated.SetNow();
  info.fb2.biasSaved = static_cast<int16_t>(GetTimeZoneBias());
  info.formatVersion = kChartFormatVersion;
  info.writerVersion = kChartWriterVersion;
  info.threadCount = static_cast<int16_t>(info.fb2.countH);
  info.fb2.verticalCountInt = static_cast<int32_t>(info.fb2.countV);
  info.fb2.parity = static_cast<uint8_t>(m_chart.m_layoutParity);
  info.fb2.reserved[0] = info.fb2.reserved[1] = info.fb2.reserved[2] = 0;
  info.fb2.lastRowId = m_nextColourItemId - 1;
  info.fb2.totalCount = m_chart.m_totalStitches;
  // The parts.
  ZDIB thumbnail(true);
  const bool drawn = MakeThumbnail(&thumbnail);
  ZArray<ZColourRecord> colours;
  for (int i = 1; i <= m_colourList.RowCount(); ++i) {
    const ZLBItem_Col* row = m_colourList.GetRow(i);
    ZColourRecord* r = colours.AddNew();
    if (!r) break;
    r->colour = row->m_colour;
    r->markCode = row->m_ownerValue;
    r->fontKind = row->m_ownerCode;
    r->name = row->m_secondText;
    m_chart.m_markTable.FindByColour(row->m_colour, &r->markRow, &r->lineType, &r->lineValue, &r->lineWidth);
  }
  ZMem comment;
  EncodeZStrText(m_comment.m_rows, comment);
  ZADIB* image = m_chart.GetImage();
  ZChartFileParts parts;
  parts.info = &info;
  parts.thumbnail = &thumbnail;
  parts.indexPlane = image->PixelPlane(1);
  parts.colourPlane = image->PixelPlane(0);
  parts.splitPlane = image->PixelPlane(2);
  parts.colours = &colours;
  parts.lines = m_chart.CurrentShapeSet();
  parts.comment = &comment;
  ZChartSaveResult result;
  const ZStr target = ChartFileTarget(path);
  if (drawn) {
    SaveChartFile(target, parts, sourceVersion, !automatic, &result);
  } else {
    // No memory for the thumbnail: nothing is written.
    result.attempted = true;
    result.code = kChartSaveWriteThumbnail;
    result.lastError = ERROR_NOT_ENOUGH_MEMORY;
  }
  SetArrowCursor();
  if (!result.attempted) {
    ShowTempFileError(result.tempCode, ZStr());
    return false;
  }
  if (result.code == kChartSaveOk) {
    // 16. An automatic save leaves the marks, the recent files and the settings alone; the
    // comment's mark goes only once the file holds it.
    if (!automatic) {
      m_statusBar.SetMessage(Text("Saved", "保存しました"));
      m_chart.SetModified(false);
      m_comment.ClearModified();
      m_fileHistory.AddPath(target);
      WriteSetting(ZStr("[Default]"), ZStr("DEZ_LastSavedDir"), FolderOf(target));
    }
    return true;
  }
  // 17.
  const ZStr message = ChartSaveFailureText(result.code, result.lastError);
  m_statusBar.SetMessage(message);
  ShowMessageBox(nullptr, kMsgBoxError, message, Text("File Save", "ファイルの保存"));
  return false;
}

// ---- Reading ----

bool ZMyWin::ReadChartFile(const ZStr& path) {
  // 1.
  WriteSetting(ZStr("[Default]"), ZStr("DEZ_LastLoadedDir"), FolderOf(path));
  const ZStr heading = Text("Open File", "ファイルを開く");
  // 2.
  if (!PathExists(path)) {
    ZStr text = Text("The file doesn't exist.\nPlease check the file name.\nFile name:[",
                     "ファイルがありません。\nファイル名を確かめてください。\nファイル名:[");
    path.AppendTo(text);
    text.PutText("]", 1);
    ShowMessageBox(this, kMsgBoxError, text, heading);
    return false;
  }
  // 3.
  int32_t code = 0;
  if (!IsChartFile(path, &code)) {
    ZStr text = Text("The file isn't a file of Tavelo.", "このファイルは Tavelo のファイルではありません。");
    text.PutText("(", 1);
    text.AppendFormatted(MakeIntFormatter(code));
    text.PutText(")\n", 1);
    Text(" Only a file with a extention .tvcht can be loaded.\n"
         " Files with extention .bmp/.png/.jpg can be imported by [File]-[Import].",
         " 読み込めるのは拡張子 .tvcht のファイルだけです。\n"
         " 拡張子 .bmp/.png/.jpg のファイルは [ファイル]-[インポート] で取り込めます。")
        .AppendTo(text);
    ShowMessageBox(this, kMsgBoxError, text, heading);
    return false;
  }
  // 4 - 15. The file is read whole before the chart is touched; a temporary file that cannot
  // be made leaves the open chart as it was.
  SetWaitCursor();
  // The lines wait beside the chart: the new image of step 12 empties the view's shape set.
  ZShapeSet lines;
  ZChartFileData data;
  data.lines = &lines;
  const bool whole = ::ReadChartFile(path, &data);
  if (data.tempCode) {
    SetArrowCursor();
    ShowTempFileError(data.tempCode, ZStr());
    return false;
  }
  if (data.hasInfo && !data.hasSettings)
    ShowMessageBox(this, kMsgBoxError, Text("The FB2 block doesn't exist.", "FB2 ブロックがありません。"), heading);
  // 16. A damaged or hostile file: the report, and no chart.
  if (!whole) {
    SetArrowCursor();
    ZStr text;
    if (!data.newer) {
      Text("The file seems to be broken.", "ファイルが壊れているようです。").AppendTo(text);
      text.PutText("\n", 1);
    }
    data.errors.AppendTo(text);
    ShowMessageBox(this, kMsgBoxError, text, heading);
    CloseChart();
    return false;
  }
  // 5. The read-only attribute; editable unless locked below.
  const bool readOnly = IsReadOnlyFile(path);
  bool editable = true;
  // 6, 8. The record and what follows from it.
  ZStitch_Info& info = m_chart.m_info;
  info = data.info;
  m_noChart = 0;
  m_chart.SetPlaneValues(0, m_chart.m_values[0].primary, ChartClothColour());
  SetupClothColour(ZStr());
  if (HasChartPassword(info)) editable = false;
  m_chart.SetLayoutParity(info.fb2.parity);
  if (IsBeadChartKind(info.fb2.chartKind)) m_chart.m_chartViewFlags |= kStitchBeadLook;
  else m_chart.m_chartViewFlags &= static_cast<uint16_t>(~kStitchBeadLook);
  SetMenuState(1, kCmdConvertPalette, false);
  if (editable && ((info.fb2.chartKind >> 4) & 0xF) == 0) {
    // A thread chart: looked at, and offered the conversion to a bead palette.
    SetMenuState(1, kCmdConvertPalette, true);
    editable = false;
  }
  LoadPalette(info.fb2.paletteType);
  // 10. Older colours convert exactly to the palette.
  const int32_t version = info.formatVersion;
  ZColourMap map;
  const bool oldColours = version < kChartVersionClothName && map.LoadForPalette(m_dataPackPath, info.fb2.paletteType);
  // 11. The mark table and the used-colour list.
  m_chart.m_markTable.Clear();
  m_colourList.ClearAll();
  m_nextColourItemId = 1;
  const int32_t recording = m_recordColourUndo;
  m_recordColourUndo = 0;
  for (int32_t i = 1; i <= data.colours.Count(); ++i) {
    const ZColourRecord& r = *data.colours.GetAt(i);
    if (r.markCode == 0 || r.position < 1 || r.position > kMarkTableRows) continue;
    COLORREF colour = r.colour;
    if (oldColours) map.MapExact(colour, &colour);
    m_chart.m_markTable.SetRow(r.position, colour, r.markCode, r.fontKind);
    if (version >= kChartVersionLinePatterns)
      m_chart.m_markTable.SetLinePatternOfRow(r.position, r.lineType, r.lineValue, r.lineWidth);
    ZLBItem_Col row;
    MakeColourListRow(&row, m_nextColourItemId++, colour, ZStitchMark{r.markCode, r.fontKind}, r.name);
    m_colourList.AddRowRecorded(row, false);
  }
  m_recordColourUndo = recording;
  // 12. The planes, the size the file gives.
  m_chart.EndSelection(false);
  m_chart.NewImage(data.colourPlane.m_width, data.colourPlane.m_height, 24);
  ZShapeSet* shapes = m_chart.CurrentShapeSet();
  CopyShapeList(&shapes->m_shapes, lines.m_shapes, 1, false, true);
  shapes->m_nextId = lines.m_nextId;
  if (ZADIB* image = m_chart.GetImage()) {
    CopyPlanePixels(image->PixelPlane(0), data.colourPlane);
    CopyPlanePixels(image->PixelPlane(1), data.indexPlane);
    CopyPlanePixels(image->PixelPlane(2), data.splitPlane);
  }
  m_chart.RefreshForNewImage(true);
  // 14. The comment; without its entry, the record's legacy comment.
  if (data.hasComment) {
    int language = 0;
    bool convert = false;
    ChartCommentReading(version, &language, &convert);
    m_comment.BeginLoad();
    CommentRows sink(&m_comment);
    DecodeTextFile(data.comment.Buffer(), data.comment.Length(), language, convert, sink);
    m_comment.EndLoad();
  } else {
    m_comment.SetText(info.legacyComment, true);
  }
  m_comment.ClearModified();
  // 15.
  if (oldColours) {
    ApplyExactColourMap(&m_chart, &map);
    RebuildColourList(&map);
  }
  // 17.
  SetArrowCursor();
  m_fileHistory.AddPath(path);
  RefreshAfterLoad(true, editable, readOnly);
  m_documentPath = path;
  UpdateTitle(readOnly || !editable);
  m_chart.SetModified(false);
  m_chart.Redraw();
  return true;
}
