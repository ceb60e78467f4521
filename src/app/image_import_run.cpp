// ZMyWin::ImportImage: a raster image read, sized in the Import dialog, reduced to bead colours
// of the chosen palette and made the new chart. The status bar follows each step; the steps
// report through a progress filter of the window, so the windows repaint and a Close, Open or
// Exit chosen meanwhile waits until the images are no longer in use.
#include "app/command_ids.h"
#include "app/image_import.h"
#include "app/main_window.h"
#include "canvas/image_files.h"
#include "canvas/image_filters.h"
#include "foundation/charset.h"
#include "graphics/dib.h"
#include "toolkit/message_box.h"
#include "window/window_chain.h"
#include "window/window_registry.h"

namespace {

// The status text of the running step and its percentages, shown by the frame's progress
// display (a report to the window as the filters send theirs).
class ImportProgress : public ZImportSteps {
 public:
  explicit ImportProgress(ZMyWin* window) : m_window(window), m_reporter(window) {}

  void Step(const char* english, const char* japanese, int percent) {
    m_window->m_statusText = ChooseUiText(english, japanese);
    Progress(percent);
  }
  void Progress(int percent) override { m_reporter.SendProgress(percent); }
  void TempFileFailed(int32_t code) override { ShowTempFileError(code, ZStr()); }

 private:
  ZMyWin* m_window;
  ZImageFilter m_reporter;
};

}  // namespace

bool ZMyWin::ReadAllowedColours(const ZStr& path, ZColTable* table) {
  return ReadAllowedColourFile(path, &m_palette, table);
}

void ZMyWin::ImportImage(const ZStr& path, int32_t type) {
  ImportProgress progress(this);
  ZDIB source;
  ZDIB work;
  // 1, 2. A file that cannot be read, or an image of no size, leaves the chart as it was.
  progress.Step("Loading...", "読み込み中...", 0);
  int32_t status = 0;
  bool read = LoadImageFile(&source, path, type, &status) && source.m_width > 0 && source.m_height > 0;
  if (!read) {
    ShowMessageBox(nullptr, kMsgBoxError,
                   ChooseUiText("I'm sorry I couldn't read the file.", "申し訳ありません。ファイルを読み込めませんでした。"),
                   ChooseUiText("Import", "インポート"));
  }
  int32_t colourCount = 0;
  if (read) {
    // 3, 4.
    SetWaitCursor();
    int32_t offeredWidth = 0, offeredHeight = 0;
    ImportDialogSize(source.m_width, source.m_height, &offeredWidth, &offeredHeight);
    // 5. Cancel: the chart stays.
    read = NewChart(true, &colourCount, offeredWidth, offeredHeight);
  }
  if (read) {
    // 6. One pixel a bead.
    const int units = m_chart.CellSize();
    const ZSize size = m_chart.GetImageSize();
    const int beadsW = size.w / units, beadsH = size.h / units;
    if (beadsW > 0 && beadsH > 0 && work.Create(24, beadsW, beadsH)) {
      ZImageFilter_Resize resize(this);
      resize.ApplyScaled(&work, 0, 0, beadsW - 1, beadsH - 1, &source, 0, 0, source.m_width - 1, source.m_height - 1);
    }
    source.Release();

    // 7. The colour state starts afresh, unrecorded.
    m_recordColourUndo = 0;
    m_nextColourItemId = 1;
    m_chart.m_markTable.Clear();
    m_colourList.ClearAll();
    m_chart.CurrentShapeSet()->Clear();

    // 8 to 11.
    progress.Step("Decreasing Colors ...", "色数を減らしています...", 10);
    ZAllowedColours allowed;
    allowed.packPath = m_dataPackPath;
    allowed.paletteType = m_chart.m_info.fb2.paletteType;
    allowed.matteOnly = m_matteOnly != 0;
    allowed.palette = &m_palette;
    allowed.paletteColours = &m_allowedColours;
    ZColTable table;
    if (work.HasPixels()) ReduceImportColours(&work, colourCount, allowed, this, &progress, &table);

    // 12. The colours as used colours with marks; a nameless palette cell is no bead colour.
    progress.Step("Converting ...", "変換しています...", 50);
    for (int32_t i = 1; i <= table.count; ++i) {
      const COLORREF colour = table.ColourAt(i);
      int column = 0, row = 0;
      ZStr name;
      if (!FindPaletteCellOfColour(&column, &row, colour, &name)) AddColour(colour, ZStr("???"), false, false, nullptr);
      else if (!name.IsEmpty()) AddColour(colour, name, false, false, nullptr);
    }

    // 13, 14. Every bead a block of units, moved for the peyote layouts.
    progress.Progress(70);
    ZADIB* chart = m_chart.GetImage();
    ZDIB* plane = chart ? chart->PixelPlane(0) : nullptr;
    if (plane && work.HasPixels()) {
      int32_t error = 0;
      ScaleUpByBlocks(&error, plane, 0, 0, &work, 0, 0, work.m_width - 1, work.m_height - 1, units, this);
      const int layout = m_chart.m_info.fb2.stitchLayout;
      if (layout == kLayoutPeyoteV || layout == kLayoutPeyoteH) {
        ShiftPeyoteBeads(plane, layout, units);
        m_chart.ClearOffsetEdges();
      }
    }

    // 15. Marks and the list from the colours; the chart's history starts here.
    RebuildColourList(nullptr);
    m_recordColourUndo = 1;
    RefreshAfterLoad(false, true, false);
    progress.Progress(80);
    Recount();
    m_chart.SetModified(true);
    progress.Progress(100);
  }
  // 16. Whatever waited for the import (a close request included) runs now.
  SetArrowCursor();
  m_statusBar.ShowPanes();
  PumpPendingMessages();
}
