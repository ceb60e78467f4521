// Dropped files arrive as uri-lists: only local paths come out, decoded, and nothing else.
#include <gtest/gtest.h>

#include "platform/display/x11/uri_list.h"

using namespace tavelo::platform::display::x11;

namespace {

using Paths = std::vector<std::string>;

// Each row runs alone through PathsFromUriList with the host name "workbench". Rows that mix good
// and bad lines show that a rejected line is dropped by itself and the lines after it still count.
TEST(X11UriList, LocalPathsOnly) {
  struct Case {
    const char* what;
    // A std::string, not a char pointer, so that the NUL rows keep their bytes: their explicit
    // lengths, 12 and 33, count past the NUL where a plain literal would stop.
    std::string list;
    Paths paths;
  } cases[] = {
      {"one file, CR LF", "file:///home/u/a.txt\r\n", {"/home/u/a.txt"}},
      {"no final line end", "file:///a", {"/a"}},
      {"bare LF lines", "file:///a\nfile:///b\n", {"/a", "/b"}},
      {"comments skipped", "# from a file manager\r\nfile:///a\r\n", {"/a"}},
      {"percent-decoding", "file:///tmp/My%20Chart%E3%81%82.zrc\r\n", {"/tmp/My Chartあ.zrc"}},
      {"localhost", "file://localhost/etc/x\r\n", {"/etc/x"}},
      {"this host, any case", "file://WORKBENCH/x\r\n", {"/x"}},
      {"other host left out", "file://elsewhere/x\r\nfile:///y\r\n", {"/y"}},
      {"other schemes left out", "http://h/x\r\nsmb://h/s/x\r\nfile:///z\r\n", {"/z"}},
      {"scheme in upper case", "FILE:///z\r\n", {"/z"}},
      {"broken escape", "file:///a%2\r\nfile:///b%zz\r\nfile:///c\r\n", {"/c"}},
      {"escaped NUL", "file:///a%00b\r\n", {}},
      {"query or fragment", "file:///a?b\r\nfile:///a#b\r\n", {}},
      {"no path", "file://\r\nfile://host\r\n", {}},
      {"trailing NUL", std::string("file:///a\r\n\0", 12), {"/a"}},
      {"NUL inside a line", std::string("file:///tmp/a\0/etc/b\r\nfile:///c\r\n", 33), {"/c"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathsFromUriList(c.list, "workbench"), c.paths) << c.what;
  // With an empty host name, a URI that names a host matches nothing and is left out.
  EXPECT_EQ(PathsFromUriList("file://workbench/x", ""), Paths{}) << "no host name known";
}

TEST(X11UriList, RoundTripOfAwkwardNames) {
  // A literal "%25" must travel as "%2525" or it would come back as "%"; a raw "#" or "?" would
  // get the line rejected, and a raw CR LF would split it.
  const Paths paths = {"/tmp/a b/%25 #?.txt", "/tmp/日本\r\n.png"};
  const std::string list = UriListFromPaths(paths);
  // Checked on the list itself, since a reader that tolerates raw spaces would hide them from the
  // round trip.
  EXPECT_EQ(list.find(' '), std::string::npos);
  EXPECT_EQ(PathsFromUriList(list, ""), paths);
}

}  // namespace
