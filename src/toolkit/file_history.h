// The file history: the most recently used document paths, kept in "[FileHist]" under the keys
// File_01, File_02, ... and shown as the items 22061 to 22060 + maxCount of a menu bar (with
// the separator 22050 and the title 22051 shown while a path is listed). Beside it, a cursor
// over the string slots of a ZArray.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/mixed_string.h"

class ZMenu;

enum : int {
  kFileHistorySeparatorId = 22050,
  kFileHistoryTitleId = 22051,
  kFileHistoryFirstId = 22061,
};

// A position in a ZArray: the array, the element under it and its 1-based index.
struct ZArrayCursor {
  ZArray<ZStr>* array = nullptr;
  ZStr* element = nullptr;
  int32_t index = 0;

  // No element when the index is outside 1..capacity or the slot is empty.
  void Seek(int32_t at, ZArray<ZStr>* target);
  // The string under the cursor, or an empty text.
  void CopyText(ZStr& out) const;
};

struct ZFileHistory {
  ZMenu* menu = nullptr;  // nothing is shown without one
  int32_t maxCount = 0;
  ZArray<ZStr> paths;     // slot 1 the most recent; the paths fill slots 1..k without gaps

  // Empties every slot, then takes the non-empty values of the keys 1..maxCount in order.
  void Load();
  // The n-th path under key n, and an empty value under every key after the last path (a file
  // that held more paths keeps none of them twice).
  void Save();
  // Empties the slots and every key, then updates the menu.
  void Clear();
  // An equal path swaps places with slot 1; a new one pushes the others down (the last falls
  // off). Then Save and UpdateMenu. An empty path, or one holding CR or LF, does nothing.
  void AddPath(const ZStr& path);
  // The path of a history command; false outside 22061..22060 + maxCount or for an empty slot.
  bool GetCommandPath(ZStr& out, int commandId);
  // Shows the items of the listed paths ("&n " and the path, shortened beyond 30 characters to
  // "/.../" and the file name), hides the others.
  void UpdateMenu();

 private:
  const ZStr* SlotAt(int32_t index) const;
  void EnsureSlots();
};
