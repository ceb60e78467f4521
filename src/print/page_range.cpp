/*
 * Parsing, running and listing are separate steps that share no state. ParsePageRange turns the
 * text into fields, RunPageRange walks them through a callback and sorts the pages into printed
 * and not printed, and FormatPageList turns such a list back into short text. Pages keep the order
 * and repeats of the text until FormatPageList sorts them. The bounds are settled while parsing,
 * so the later steps take first and last as they stand.
 */
#include "print/page_range.h"

#include <algorithm>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsEmptySide(std::string_view side) {
  return std::all_of(side.begin(), side.end(), IsBlank);
}

int32_t ClampPage(int32_t page, int32_t pageCount) { return std::max(1, std::min(page, pageCount)); }

}  // namespace

int32_t ReadPageNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Testing after each digit keeps the 64-bit value far from overflow, however long the number
    // is.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

std::vector<ZPageRangeField> ParsePageRange(std::string_view text, int32_t pageCount) {
  std::vector<ZPageRangeField> fields;
  if (pageCount < 1) return fields;
  if (text.empty()) {
    // Not marked as a range, so the first failing page ends the run; "-" selects the same pages
    // but is marked.
    fields.push_back({1, pageCount, false});
    return fields;
  }
  size_t start = 0;
  // The <= lets a trailing comma yield one last empty field, which reads as 0 and is dropped
  // below.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view field = text.substr(start, comma - start);
    const size_t dash = field.find('-');
    if (dash != std::string_view::npos) {
      const std::string_view left = field.substr(0, dash), right = field.substr(dash + 1);
      // A side with text but no digits reads as 0 and is clamped to page 1. The first dash splits
      // the field, so "2-4-6" gives 2 to 4.
      const int32_t a = IsEmptySide(left) ? 1 : ReadPageNumber(left);
      const int32_t b = IsEmptySide(right) ? pageCount : ReadPageNumber(right);
      // Ordered before clamping: with 5 pages, "9-3" becomes 3 to 5 and "8-9" becomes page 5
      // alone.
      fields.push_back({ClampPage(std::min(a, b), pageCount), ClampPage(std::max(a, b), pageCount), true});
    } else {
      const int32_t n = ReadPageNumber(field);
      if (n >= 1 && n <= pageCount) fields.push_back({n, n, false});
    }
    start = comma + 1;
  }
  return fields;
}

int32_t SelectedPageCount(const std::vector<ZPageRangeField>& fields) {
  int64_t count = 0;
  for (const ZPageRangeField& f : fields) count += std::max(0, f.last - f.first + 1);
  return static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
}

ZPageRunResult RunPageRange(const std::vector<ZPageRangeField>& fields, const std::function<bool(int32_t)>& printPage,
                            const std::function<bool()>& stop) {
  ZPageRunResult result;
  bool ended = false;
  for (const ZPageRangeField& field : fields) {
    // Once the run has ended, later fields are still walked so that their pages land in
    // notPrinted.
    bool fieldEnded = ended;
    for (int32_t page = field.first; page <= field.last; ++page) {
      if (fieldEnded) {
        result.notPrinted.push_back(page);
        continue;
      }
      if (printPage(page)) {
        result.printed.push_back(page);
      } else {
        result.notPrinted.push_back(page);
        fieldEnded = true;
        if (!field.range) ended = true;
      }
      // Asked after a failed page too, but not for skipped ones; an empty function means no stop.
      if (stop && stop()) {
        result.stopped = true;
        ended = fieldEnded = true;
      }
    }
  }
  return result;
}

std::string FormatPageList(const std::vector<int32_t>& pages) {
  std::vector<int32_t> sorted = pages;
  std::sort(sorted.begin(), sorted.end());
  // Repeats must go, or they would break a run: 9, 3, 4, 3 becomes 3, 4, 9 and then "3-4, 9".
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string text;
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(sorted[i]);
    if (j > i) text += "-" + std::to_string(sorted[j]);
    i = j + 1;
  }
  return text;
}
