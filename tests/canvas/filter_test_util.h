// Helpers of the filter tests: bitmaps from functions, tables from lists, and a window that
// records the progress messages it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/image_filters.h"
#include "graphics/dib.h"
#include "window/window_chain.h"

namespace filter_test {

// A bitmap of the depth whose pixel (x, y) has the value f(x, y) (raw below 16 bits).
inline void MakeImage(ZDIB* dib, int bits, int w, int h, const std::function<uint32_t(int, int)>& f) {
  ASSERT_TRUE(dib->AllocStorage(bits, w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dib->SetPixel(y, f(x, y), x);
}

inline void MakeTable(ZColTable* table, const std::vector<COLORREF>& colours) {
  table->Clear();
  for (COLORREF c : colours) ASSERT_TRUE(table->AddColour(c));
}

inline std::vector<COLORREF> Colours(const ZColTable& table) {
  std::vector<COLORREF> out;
  for (int32_t i = 1; i <= table.Count(); ++i) out.push_back(table.ColourAt(i));
  return out;
}

inline std::vector<COLORREF> Row(const ZDIB& dib, int y) {
  std::vector<COLORREF> out;
  for (int x = 0; x < dib.m_width; ++x) out.push_back(dib.GetColor(x, y));
  return out;
}

// A top-level window that records the codes of the progress messages sent to it.
class ProgressRecorder : public ZWin {
 public:
  ProgressRecorder() {
    SetKind(kKindTopLevel);
    SetLayoutRect(10, 10, 209, 109);
  }
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override {
    if (id == kFilterProgressId && sender == Handle()) {
      codes.push_back(code);
      if (onProgress) onProgress(code);
    }
    ZWin::OnCommand(id, code, sender);
  }
  std::string Text() const {
    std::string s;
    for (int c : codes) s += (s.empty() ? "" : " ") + std::to_string(c);
    return s;
  }

  std::vector<int> codes;
  std::function<void(int)> onProgress;
};

}  // namespace filter_test
