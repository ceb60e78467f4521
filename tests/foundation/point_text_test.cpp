/*
 * Checks the text made from points and sizes, with a template or with the default layout. A Make
 * call fills a ZFormatter, and Produce runs it into a string for comparison.
 */
#include "foundation/point_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Produce(const ZFormatter& f) {
  ZStr out;
  out.SetFormatted(f);
  return std::string(reinterpret_cast<const char*>(out.Buffer()), static_cast<size_t>(out.Length()));
}
}  // namespace

TEST(PointText, Templates) {
  // Fields of the other kind print 0, as %w does for a point. An unknown %q and a lone '%' at the
  // end print nothing, and a backslash keeps the next '%' as text.
  struct Case {
    const char* format;
    bool size;
    const char* out;
  } cases[] = {
      {"", false, "(3,-4)"},
      {"X=%x1 Y=%y1", false, "X=3 Y=-4"},
      {"\\%x %q|", false, "%x |"},
      {"%w,%h", false, "0,0"},
      {"", true, "(7,8)"},
      {"%x2x%y2 %x", true, "7x8 0"},
      {"%", false, ""},
  };
  for (const Case& c : cases) {
    ZStr format;
    format.SetText(c.format);
    ZFormatter f;
    if (c.size)
      MakeSizeFormatter(&format, &f, ZSize{7, 8});
    else
      MakePointFormatter(&format, &f, ZPoint{3, -4});
    EXPECT_EQ(Produce(f), c.out) << c.format;
  }
  ZFormatter f;
  MakeRealSizeFormatter(nullptr, &f, ZRealSize{1.5, 2});
  EXPECT_EQ(Produce(f), "(1.500000,2.000000)");
  MakeRealPointFormatter(nullptr, &f, ZRealPoint{-0.25, 1e3});
  EXPECT_EQ(Produce(f), "(-0.250000,1000.000000)");
  f.args[0] = 0;  // a null format writes nothing
  EXPECT_EQ(Produce(f), "");
}
