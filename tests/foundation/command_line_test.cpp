/*
 * Checks how ZCommandLine splits a line into arguments and finds single-letter options, and how
 * AppendCommandLineArgument quotes an argument so that a later split gives it back. An object
 * built from text splits that text, while a default-constructed one takes the arguments this
 * process was started with, which the last test replaces through SetProgramStart.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/command_line.h"
#include "found_test_util.h"
#include "platform/testing.h"

using found_test::Bytes;
using found_test::Str;

TEST(ZCommandLine, ArgumentsAndOptions) {
  ZCommandLine cl(Str("/opt/tavelo/tavelo -x:abc \"/home/u/my charts/rose.tvcht\" -Yq -z"));
  // The program name is argument 0 and stays out of the count: -x:abc, the quoted path, -Yq and -z
  // make 4.
  EXPECT_EQ(cl.count, 4);
  ZStr out;
  struct Case {
    char letter;
    bool found;
    const char* value;
  } cases[] = {{'x', true, "abc"}, {'Y', true, "q"}, {'y', false, ""}, {'z', true, ""}, {'q', false, ""}};
  // Letters match by case, and a colon right after the letter is not part of the value. A miss
  // must also empty out, which still holds "q" when 'y' is looked up.
  for (const Case& c : cases) {
    EXPECT_EQ(cl.GetOption(static_cast<uint8_t>(c.letter), kCodeAnsi, out), c.found) << c.letter;
    EXPECT_EQ(Bytes(out), c.value) << c.letter;
  }
  ASSERT_TRUE(cl.GetFirstFileArg(out));
  EXPECT_EQ(Bytes(out), "/home/u/my charts/rose.tvcht");
  cl.GetArg(0, out);
  EXPECT_EQ(Bytes(out), "/opt/tavelo/tavelo");

  ZCommandLine single(Str("prog 'a b' -xabc"));
  EXPECT_EQ(single.count, 2);
  ASSERT_TRUE(single.GetOption('x', kCodeAnsi, out));
  EXPECT_EQ(Bytes(out), "abc");
  ASSERT_TRUE(single.GetFirstFileArg(out));
  EXPECT_EQ(Bytes(out), "a b");

  ZCommandLine options(Str("prog -a -b"));
  EXPECT_FALSE(options.GetFirstFileArg(out));
  ZCommandLine empty{ZStr()};
  EXPECT_EQ(empty.count, 0);
  ZCommandLine mine;  // the real command line of this test program
  mine.GetArg(0, out);
  EXPECT_NE(Bytes(out).find("tests_foundation"), std::string::npos);
}

TEST(ZCommandLine, QuotedArgumentsReadBackUnchanged) {
  struct Case {
    const char* arg;
    const char* quoted;
  } cases[] = {{"plain", "plain"},
               {"two words", "\"two words\""},
               {"", "\"\""},
               {"a\"b", "\"a\\\"b\""},
               {"tail\\", "tail\\"},
               {"sp tail\\", "\"sp tail\\\\\""},
               {"x\\\"y", "\"x\\\\\\\"y\""},
               {"-Ljpn", "-Ljpn"}};
  // Backslashes are doubled only where a quote follows. The one ending "sp tail\" would otherwise
  // escape the closing quote, while "tail\" needs no quotes and stays as it is.
  for (const Case& c : cases) {
    ZStr line;
    AppendCommandLineArgument(line, Str(c.arg));
    EXPECT_EQ(Bytes(line), c.quoted) << c.arg;
  }
  ZStr line(Str("prog"));
  AppendCommandLineArgument(line, Str("/d/a \" -Ljpn \"b.tvcht"));
  EXPECT_EQ(Bytes(line), "prog \"/d/a \\\" -Ljpn \\\"b.tvcht\"");
}

TEST(ZCommandLine, TheProcessLineIsSplitAsItWasQuoted) {
  // A file name holding quotes and "-L" stays one argument and no option.
  tavelo::platform::testing::SetProgramStart("/opt/t/tavelo", {"/opt/t/tavelo", "/d/a\" -Ljpn \"b.tvcht"});
  ZCommandLine cl;
  EXPECT_EQ(cl.count, 1);
  ZStr out;
  EXPECT_FALSE(cl.GetOption('L', kCodeAnsi, out));
  ASSERT_TRUE(cl.GetFirstFileArg(out));
  EXPECT_EQ(Bytes(out), "/d/a\" -Ljpn \"b.tvcht");
  // The replaced start outlives cl, so it is cleared before another test runs.
  tavelo::platform::testing::SetProgramStart("", {});
}
