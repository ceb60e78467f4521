// The print preview window ZPreview: it takes the place of its owner while the user prepares a
// printout. The top row chooses printer, paper, orientation and colour, runs the printer's
// settings dialog, prints or goes back; a tab window shows the rendered page ("Preview") or the
// printer's detail next to the margins ("Printer Detail"); the right column chooses the pages to
// print, the zoom and the page shown. Its choices live under "[Print]" of the settings file.
//
// Files: print_preview.cpp (construction, creation, opening and going back, settings, margins,
// commands), preview_printer.cpp (printers, papers, paper code, the detail text, the state
// without a printer), preview_pages.cpp (layout, pages, zoom, rendering, the print run from the
// window and its report). ZPreview_Image is the canvas of the "Preview" page.
#pragma once

#include <cstdint>

#include "canvas/canvas.h"
#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "graphics/memory_dc.h"
#include "print/print_body.h"
#include "print/printer.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/group.h"
#include "toolkit/line_edit.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/status_bar.h"
#include "toolkit/tab_window.h"
#include "toolkit/text_editor.h"

// Control ids of the preview window.
enum : int {
  kPreviewPrinterListId = 23001,
  kPreviewSetupId = 23002,
  kPreviewPrintId = 23003,
  kPreviewBackId = 23004,
  kPreviewPanelId = 23005,
  kPreviewZoomValueId = 23006,
  kPreviewZoomBarId = 23007,
  kPreviewPageValueId = 23008,
  kPreviewPageBarId = 23009,
  kPreviewCanvasId = 23010,
  kPreviewZoomListId = 23011,
  kPreviewCurrentPageId = 23012,
  kPreviewAllPagesId = 23013,
  kPreviewPageRangeChoiceId = 23014,
  kPreviewPageRangeId = 23015,
  kPreviewPaperListId = 23016,
  kPreviewOrientationListId = 23017,
  kPreviewColorId = 23018,
  kPreviewMarginLeftId = 23020,
  kPreviewMarginTopId = 23021,
  kPreviewMarginRightId = 23022,
  kPreviewMarginBottomId = 23023,
  kPreviewUnitMmId = 23024,
  kPreviewUnitInchId = 23025,
  kPreviewTabsId = 221,
  kPreviewDetailId = 222,
  kPreviewSettingsPanelId = 223,
  kPreviewStatusBarId = 21003,
};

// The preview's page: the job's current page rendered at the job's zoom on a grey surround.
// Without a page to show (no printer, or no memory for the bitmap) it shows the surround and
// the message it was given.
class ZPreview_Image : public ZImgView {
 public:
  ~ZPreview_Image() override;

  // Renders the job's current page into the image; false without a job, a printer or a page.
  bool RenderPage();
  // The text shown over the surround while there is no page (empty: none).
  void SetMessage(const ZStr& text);

  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop, int updateRight,
               int updateBottom) override;

  ZPrintJob* m_job = nullptr;
  ZStr m_message;

 private:
  // The grey surround alone, without an image, and the message.
  void ShowSurroundOnly(const ZStr& message);
  // The paper, its printable and margin outlines and the page printer's page; true when drawn.
  bool DrawPaper(ZMemDC* dc, int32_t pageW, int32_t pageH, double paperW, double paperH);
};

// Selects a row without telling anyone and shows it in the field.
inline void SelectRowQuietly(ZComboBox& combo, int row) {
  combo.SelectRow(row, false);
  combo.TakeSelection(false);
}

// A printer with a paper of some size and a page printer: something to lay out and draw.
bool CanLayOut(const ZPrintJob& job);

class ZPreview : public ZWin {
 public:
  enum : uint8_t { kModePaperLists = 0x1 };

  ZPreview();
  ~ZPreview() override;

  // Called after the margins changed; nothing here.
  virtual void OnPreviewSettingsChanged();

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  void OnHide() override;
  void OnSize(int sizeState) override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop, int updateRight,
               int updateBottom) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // Shows the window over its owner (at least 781 pixels wide), hiding the owner; true.
  bool Open();

  // ---- Settings and margins (print_preview.cpp) ----
  void SaveSettings();
  void LoadPaperSettings();
  void SetMarginFields(double left, double top, double right, double bottom);
  void ApplyMargins(bool relayout);

  // ---- Printers and papers (preview_printer.cpp) ----
  void FillPaperList();
  int32_t FindPaperRow(int32_t paper);
  void ApplyPaperSelection();
  void ApplyPaper(int32_t paper, const ZStr& orientationLetter);
  void GetPaperCode(int32_t* code);
  void SetPaperCode(int32_t code);
  void UpdatePrinterDetail();
  // Opens the printer (this window as owner once it exists) and follows it: papers, the stored
  // rows, detail, layout. A printer that does not open leaves the no-printer state.
  bool OpenPrinter(const ZStr& name);
  // The window the preview stands in for (the form's owner).
  ZWin0* OwnerWindow() const { return m_owner ? m_owner : m_parent; }
  // True while a printer is open with its settings and DC.
  bool HasPrinter() const { return m_printerReady; }

  // ---- Pages, zoom, rendering, printing (preview_pages.cpp) ----
  void Paginate();
  void GoToPage(int32_t page);
  void UpdateZoom(bool relayout);
  void Print();

  ZPrinter& Printer() { return m_printer; }
  ZPrintJob& Job() { return m_job; }
  ZPreview_Image& Canvas() { return m_canvas; }
  ZStatusBar& StatusBar() { return m_statusBar; }
  // The margins in whole millimetres, as the job has them.
  double MarginLeft() const { return m_marginLeft; }
  double MarginTop() const { return m_marginTop; }
  double MarginRight() const { return m_marginRight; }
  double MarginBottom() const { return m_marginBottom; }

  // ---- Fields, in order ----
  uint8_t m_modeFlags = kModePaperLists;
  ZPrintJob m_job;
  double m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
  ZTabWin m_tabs;
  ZSEdit m_detail;
  ZPanel m_settingsPanel;
  ZStatic m_unitLabel;
  ZRadioButton m_unitMm;
  ZRadioButton m_unitInch;
  ZGroup m_unitGroup;
  ZStatic m_marginsLabel;
  ZStatic m_marginLabels[4];  // top, left, right, bottom
  ZLEdit m_marginTopField;
  ZLEdit m_marginLeftField;
  ZLEdit m_marginRightField;
  ZLEdit m_marginBottomField;
  ZComboBox m_printers;
  ZButton m_setup;
  ZStatic m_paperLabel;
  ZComboBox m_paperList;
  ZComboBox m_orientationList;
  ZCheckBox m_color;
  ZButton m_printButton;
  ZButton m_backButton;
  ZPanel m_pagePanel;
  ZPanel m_optionPanel;
  ZStatic m_printPageLabel;
  ZRadioButton m_allPages;
  ZRadioButton m_currentPage;
  ZRadioButton m_rangePages;
  ZLEdit m_pageRange;
  ZGroup m_pagesGroup;
  ZStatic m_zoomLabel;
  ZComboBox m_zoomList;
  ZStatic m_zoomValue;
  ZScrollBar m_zoomBar;
  ZStatic m_pageLabel;
  ZStatic m_pageValue;
  ZScrollBar m_pageBar;
  ZStatusBar m_statusBar;
  ZPreview_Image m_canvas;
  ZPrinter m_printer;
  ZTabOrderBuilder m_tabOrder;
  ZStr m_documentName;
  uint8_t m_hideOwner = 1;
  ZList<ZPrinterPaperInfo> m_papers;
  // The height the option panel's controls need; Open makes the window tall enough for them.
  int32_t m_optionPanelHeight = 0;

 protected:
  // The option panel of the right column (the chart options of the chart preview).
  ZPanel* OptionPanel() { return &m_optionPanel; }

 private:
  void CreateTopRow();
  void CreatePages();
  void CreateMarginSettings();
  void CreatePageControls();
  void CollectTabOrder();
  // The margins as the job may use them: each below half of its paper side.
  void StoreJobMargins();
  // Shows the page label and the page bar's range for the job's page count.
  void ShowPageCount();
  // What the window shows while no printer is open, or clears it.
  void ShowNoPrinterState();
  // The zoom of the controls, the bar enabled or not.
  int32_t ZoomOfControls();
  ZStr m_noPrinterText;
  bool m_printerReady = false;
  bool m_applyingMargins = false;
};
