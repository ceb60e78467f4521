/*
 * Gives chart settings their defaults at construction or reset, taking the paper code from the
 * interface language and both time-zone biases from the system.
 */
#include "chart/chart_info.h"


#include "foundation/charset.h"

namespace {

constexpr int32_t kPaperA4Portrait = 9 * 16;
constexpr int32_t kPaperLetterPortrait = 1 * 16;

}  // namespace

int32_t DefaultPaperCode() {
  return GetUiLanguage() == kUiJapanese ? kPaperA4Portrait : kPaperLetterPortrait;
}

void ZStitch_InfoFB2::Reset() {
  // Saved first, because the assignment below overwrites the whole struct.
  const int32_t keptRowId = lastRowId;
  const int32_t keptTotal = totalCount;
  *this = ZStitch_InfoFB2{};
  lastRowId = keptRowId;
  totalCount = keptTotal;
  paperCode = DefaultPaperCode();
  const int16_t bias = static_cast<int16_t>(GetTimeZoneBias());
  biasCreated = bias;
  biasSaved = bias;
}

ZStitch_Info::ZStitch_Info() { fb2.Reset(); }
