// The page range of a print run: "2-4,1" prints 2, 3, 4, then 1. Fields are separated by
// commas. A field with '-' is a range (an empty side is the first or the last page, the sides in
// either order, clamped to the pages there are); a page of a range that fails ends that field
// only. Any other field is one page, ignored outside 1..count; when it fails the run ends. An
// empty text is every page in order, ending at the first that fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ZPageRangeField {
  int32_t first = 0;
  int32_t last = 0;     // below first: the field selects nothing
  bool range = false;  // a failing page ends the field, not the run
};

// The leading decimal number after blanks ("12abc" is 12); 0 when there is none. Numbers too
// large for 32 bits give the largest one.
int32_t ReadPageNumber(std::string_view text);
std::vector<ZPageRangeField> ParsePageRange(std::string_view text, int32_t pageCount);
// Pages the fields select, counted with repeats.
int32_t SelectedPageCount(const std::vector<ZPageRangeField>& fields);

struct ZPageRunResult {
  std::vector<int32_t> printed;
  std::vector<int32_t> notPrinted;  // failed and skipped pages, in the order they were due
  bool stopped = false;             // a stop (below) ended the run
};
// Prints the fields' pages in order through `printPage` (true when the page went through).
// `stop` is asked after each page; true ends the run (the print service refused the job).
ZPageRunResult RunPageRange(const std::vector<ZPageRangeField>& fields, const std::function<bool(int32_t)>& printPage,
                            const std::function<bool()>& stop = {});
// "3-4, 6, 9": ascending runs of pages joined.
std::string FormatPageList(const std::vector<int32_t>& pages);
