// The page range of a print run: which pages, in which order, and what a failing page ends.
#include <gtest/gtest.h>

#include <set>

#include "print/page_range.h"

namespace {

// The pages printed on a job of `count` pages, pages in `failing` failing.
std::vector<int32_t> Printed(const char* range, int32_t count, std::set<int32_t> failing = {},
                             std::vector<int32_t>* notPrinted = nullptr) {
  std::vector<int32_t> tried;
  ZPageRunResult r = RunPageRange(ParsePageRange(range, count), [&](int32_t page) {
    tried.push_back(page);
    return failing.count(page) == 0;
  });
  if (notPrinted) *notPrinted = r.notPrinted;
  EXPECT_LE(r.printed.size(), tried.size());
  return r.printed;
}

using Pages = std::vector<int32_t>;

TEST(PageRange, SelectsPagesInOrder) {
  struct Case {
    const char* range;
    Pages pages;
  } cases[] = {
      {"2-4,1", {2, 3, 4, 1}}, {"-2", {1, 2}},  {"3-", {3, 4, 5, 6}},        {"5-2", {2, 3, 4, 5}},
      {"0", {}},               {"99", {}},      {"0-99", {1, 2, 3, 4, 5, 6}}, {"", {1, 2, 3, 4, 5, 6}},
      {"3,3", {3, 3}},         {" 4 , 2", {4, 2}}, {"-", {1, 2, 3, 4, 5, 6}}, {"1-2-3", {1, 2}},
      {"abc", {}},             {",,", {}},      {"4abc", {4}},               {"99999999999999999999", {}},
      {"99999999999999999999-5", {5, 6}}, {"3- ", {3, 4, 5, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(Printed(c.range, 6), c.pages) << '"' << c.range << '"';
  EXPECT_EQ(ReadPageNumber("99999999999999999999"), 2147483647);
  EXPECT_EQ(SelectedPageCount(ParsePageRange("0,99", 6)), 0);
  EXPECT_EQ(SelectedPageCount(ParsePageRange("", 0)), 0);
  EXPECT_EQ(SelectedPageCount(ParsePageRange("2-4,1", 6)), 4);
}

TEST(PageRange, FailingPages) {
  Pages notPrinted;
  // A failing page of a range ends that range; the next field still prints.
  EXPECT_EQ(Printed("2-4,6", 6, {3}, &notPrinted), (Pages{2, 6}));
  EXPECT_EQ(notPrinted, (Pages{3, 4}));
  // A failing single page ends the run.
  EXPECT_EQ(Printed("1,3", 6, {1}, &notPrinted), (Pages{}));
  EXPECT_EQ(notPrinted, (Pages{1, 3}));
  // All pages: the first failure ends the run.
  EXPECT_EQ(Printed("", 4, {2}, &notPrinted), (Pages{1}));
  EXPECT_EQ(notPrinted, (Pages{2, 3, 4}));
}

TEST(PageRange, StopEndsTheRun) {
  int calls = 0;
  ZPageRunResult r = RunPageRange(
      ParsePageRange("1-3,5", 6), [](int32_t) { return true; }, [&] { return ++calls == 2; });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.printed, (Pages{1, 2}));
  EXPECT_EQ(r.notPrinted, (Pages{3, 5}));
}

TEST(PageRange, PageListText) {
  EXPECT_EQ(FormatPageList({3, 4, 6, 9, 10, 11}), "3-4, 6, 9-11");
  EXPECT_EQ(FormatPageList({5, 1, 5}), "1, 5");
  EXPECT_EQ(FormatPageList({}), "");
}

}  // namespace
