// Image filters on ZDIB images: scaling (Resize, Demagnify, Enlarge, ScaleUpByBlocks), median-cut
// colour reduction (DivC), distinct colours (PickCol), nearest-colour mapping (ReplaceC), raw
// value replacement (Replace), and the colour tables they fill.
//
// Progress: a filter with an owner window sends it WM_COMMAND, low word the command id (21006),
// high word 201 at the begin, a percentage 0..100 in between and 202 at the end, lParam the
// owner's handle. After each message the filter lets the windows repaint; input to the owner's
// windows is dropped and everything else waits for the main loop, so a Close, Open or Exit
// chosen meanwhile cannot free the images the filter is working on.
//
// Rectangles are inclusive. Colours are COLORREF (red in the low byte); pixels are read with
// ZDIB::GetColor (palette images resolved) unless raw values are named, clamped to the image.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "platform/win32.h"

class ZDIB;
class ZWin0;

// One colour of a table; value is always 0 here.
struct ZColTableItem {
  COLORREF colour = 0;
  int32_t value = 0;
};

// The colour table of the filters: a ZLArray<ZColTableItem> (growth step 10) with its mode word
// and its own duplicate removal.
class ZColTable : public ZLArray<ZColTableItem> {
 public:
  int16_t mode = 0;

  // Appends {colour, 0}; false when the buffer cannot grow.
  bool AddColour(COLORREF colour) { return Add(ZColTableItem{colour, 0}); }
  // The colour of 1-based entry i (0 outside the table).
  COLORREF ColourAt(int32_t i) const {
    const ZColTableItem* item = At(i);
    return item && i <= count ? item->colour : 0;
  }
  void Clear() { count = 0; }
  // Keeps the first of every run of equal colours, in order. True.
  bool RemoveDuplicates();
};

// Notification codes of the progress messages.
enum : int {
  kFilterProgressBegin = 201,
  kFilterProgressEnd = 202,
  kFilterProgressId = 21006,
};

class ZImageFilter {
 public:
  explicit ZImageFilter(ZWin0* owner);
  virtual ~ZImageFilter();

  // ---- Virtual operations, in slot order ----
  virtual void ResetState();
  // False in every filter.
  virtual bool IsSpecial() const;
  virtual bool ApplyInPlace(ZDIB* image);
  virtual int ApplyScaled(ZDIB* target, int x0, int y0, int x1, int y1, const ZDIB* source,
                          int sx0, int sy0, int sx1, int sy1);

  void SendBegin();
  void SendProgress(int percent);
  void SendEnd();

  ZWin0* m_owner = nullptr;
  uint32_t m_commandId = kFilterProgressId;
  int32_t m_error = 0;         // 1: an image had no pixel data; 2: source and target the same
  uint8_t m_beginEnd = 1;      // sends 201 and 202
  uint8_t m_percentages = 1;   // sends the percentages

 private:
  void Send(int code);
};

// Scales a rectangle into another: one to one for equal sizes, Demagnify when the target is
// both narrower and lower, Enlarge otherwise. 1 on success, 0 (error 1) without pixels.
class ZImageFilter_Resize : public ZImageFilter {
 public:
  using ZImageFilter::ZImageFilter;
  int ApplyScaled(ZDIB* target, int x0, int y0, int x1, int y1, const ZDIB* source, int sx0,
                  int sy0, int sx1, int sy1) override;

 private:
  // The work done by another filter with this one's owner, messages and error.
  template <class Filter>
  int Delegate(ZDIB* target, int x0, int y0, int x1, int y1, const ZDIB* source, int sx0, int sy0,
               int sx1, int sy1);
};

// Shrinks by block averages; the blocks do not overlap and every source row and column lies in
// exactly one block.
class ZImageFilter_Demagnify : public ZImageFilter {
 public:
  using ZImageFilter::ZImageFilter;
  int ApplyScaled(ZDIB* target, int x0, int y0, int x1, int y1, const ZDIB* source, int sx0,
                  int sy0, int sx1, int sy1) override;
};

// Enlarges: a target pixel averages the source pixels its span touches.
class ZImageFilter_Enlarge : public ZImageFilter {
 public:
  using ZImageFilter::ZImageFilter;
  int ApplyScaled(ZDIB* target, int x0, int y0, int x1, int y1, const ZDIB* source, int sx0,
                  int sy0, int sx1, int sy1) override;
};

// Median cut.
class ZImageFilter_DivC : public ZImageFilter {
 public:
  using ZImageFilter::ZImageFilter;
  void ResetState() override;
  // Empties the table and fills it with 2^levels colours of a 24-bit image, depth first with
  // the lower part of every split first. `filter` receives the messages and the error (this
  // filter when none). False for another depth, without pixels (error 1) or without memory.
  bool ReduceColors(const ZDIB* image, ZImageFilter* filter, int levels, ZColTable* table);

  uint16_t m_options = 0;
};

// Distinct colours: appends every pixel colour farther than 80 from all colours in the table.
class ZImageFilter_PickCol : public ZImageFilter {
 public:
  using ZImageFilter::ZImageFilter;
  static bool PickColors(ZColTable* table, ZImageFilter* filter, const ZDIB* image);
};

// Nearest-colour mapping.
class ZImageFilter_ReplaceC : public ZImageFilter {
 public:
  using ZImageFilter::ZImageFilter;
  // Every source pixel becomes its nearest table colour in the 24-bit target (which may be the
  // source). False (error 1) when either image has no pixels.
  static bool MapToTable(ZImageFilter* filter, ZDIB* target, const ZDIB* source,
                         const ZColTable* table);
  // Every table colour becomes its nearest allowed colour (0 when none is allowed). True.
  static bool MapTable(ZColTable* table, const ZColTable* allowed);
};

// Raw value replacement: every pixel whose raw value is m_from gets m_to.
class ZImageFilter_Replace : public ZImageFilter {
 public:
  using ZImageFilter::ZImageFilter;
  bool ApplyInPlace(ZDIB* image) override;

  int32_t m_from = 0;
  int32_t m_to = 0;
};

// The 1-based index of the nearest table colour (squared RGB distance; the first of equally
// near entries wins) and the colour itself; 0 and colour 0 for an empty table.
int FindNearestColor(COLORREF colour, COLORREF* out, const ZColTable* table);

// The allowed colours of a palette: white first, then every cell's colour, columns from the
// left and each from the top, except white and cells of kind 3 (the kind plane may be null).
bool CollectPaletteColors(ZColTable* table, const ZDIB* colours, const ZDIB* kinds);

// Writes every source pixel of the rectangle as a factor x factor block into the target from
// (x, y) on. Error 1 without pixels, 2 when source and target are the same image (false).
bool ScaleUpByBlocks(int32_t* error, ZDIB* target, int x, int y, const ZDIB* source, int sx0,
                     int sy0, int sx1, int sy1, int factor, ZWin0* progress);

// Whether any pixel has exactly this colour.
bool ImageContainsColor(const ZDIB* image, COLORREF colour);

// Components 0..1 times 255, truncated toward zero, low byte taken.
COLORREF ColorFromUnitRGB(double red, double green, double blue);
