// The chart editor's main window. For now a plain top-level window with its pre-create step:
// default bounds, the document state reset, and the data pack check that ends the program when
// the pack is missing. The application frame, the chart view and the rest of the window's
// members come with the frame and the chart editor.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "window/window_chain.h"

class ZMyWin : public ZWin {
 public:
  ZMyWin() = default;
  ~ZMyWin() override;

  // Top-level kind, bounds 10, 10, 609, 544, the document state reset, the data pack path; a
  // missing pack is reported once and the creation then cancelled.
  void OnPreCreate() override;
  // Cancels when the pack is missing (the program then ends); otherwise the caption.
  void OnCreate(bool* cancel) override;

  const ZStr& DataPackPath() const { return m_dataPackPath; }

  // Document state (the members the chart editor reads and the pre-create step resets).
  int32_t m_nextColourItemId = 1;
  ZStr m_documentPath;
  uint8_t m_noChart = 0;
  ZStr m_dataPackPath;
  uint8_t m_viewOnly = 0;
  int32_t m_recordColourUndo = 1;
  int32_t m_totalStitches = 0;

 private:
  void ResetDocumentState();
  // Shows the missing-pack box and remembers that the creation must not go on.
  void ReportMissingDataPack(const ZStr& programFolder);

  bool m_dataPackMissing = false;
};
