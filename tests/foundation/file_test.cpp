/*
 * Checks ZFile's buffered and raw access: line ends, open modes, positions, error reports and
 * reading lines from the end towards the start. Plain helpers prepare the files and read them
 * back, so a fault in ZFile's writing cannot be hidden by the same fault in its reading. Buffered
 * output may wait in memory until a flush or Close, so the tests close a file before they compare
 * its bytes, and a refused write may come to light only there.
 */
#include "foundation/file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "found_test_util.h"

using found_test::Bytes;
using found_test::ReadRaw;
using found_test::ScratchDir;
using found_test::Str;
using found_test::WriteRaw;

namespace {

// The end code tells what closed the line: 0 for the end of the file, 1 for CR, 2 for LF and 3 for
// CR LF.
struct Line {
  std::string text;
  int endCode;
  bool operator==(const Line& o) const { return text == o.text && endCode == o.endCode; }
};

std::vector<Line> ReadAll(const std::string& path, int* last) {
  ZFile f(kFileBufferedText);
  EXPECT_TRUE(f.Open(Str(path), "r", "r"));
  std::vector<Line> lines;
  ZStr s;
  int code = -9;
  int32_t n;
  // The result is the number of characters, so an empty line gives 0 and only a negative number
  // ends the loop.
  while ((n = f.ReadLineEx(s, &code, true)) >= 0) {
    EXPECT_EQ(n, s.CharCount());
    lines.push_back({Bytes(s), code});
    // Stops a reader that never reports the end; no case here has more than four lines.
    if (lines.size() > 10) break;
  }
  *last = n;
  return lines;
}

}  // namespace

TEST(ZFile, ReadsEveryLineEnd) {
  ScratchDir dir;
  // The CR is byte 16384 and the LF comes with the next read, yet the two must still count as one
  // line end.
  const std::string boundary(16383, 'a');  // CR LF lands on the refill boundary
  const std::string full(16384, 'b');      // a lone CR is the first byte of the next chunk
  struct Case {
    std::string bytes;
    std::vector<Line> lines;
  } cases[] = {
      {"a\r\nb\nc\rd", {{"a", 3}, {"b", 2}, {"c", 1}, {"d", 0}}},
      {"x\r\n", {{"x", 3}}},
      {"x\r\n\r\n", {{"x", 3}, {"", 3}}},
      {"", {}},
      {"\n\n", {{"", 2}, {"", 2}}},
      {boundary + "\r\nz", {{boundary, 3}, {"z", 0}}},
      {boundary + "\rz", {{boundary, 1}, {"z", 0}}},
      {full + "\r\nz", {{full, 3}, {"z", 0}}},
  };
  // A line end at the very end of the file opens no further empty line: "x\r\n" is one line, not
  // two.
  for (const Case& c : cases) {
    std::string path = dir.Path("lines.txt");
    WriteRaw(path, c.bytes);
    int last = 0;
    EXPECT_EQ(ReadAll(path, &last), c.lines) << c.bytes.size() << " bytes";
    EXPECT_EQ(last, -1);
  }
}

TEST(ZFile, ReadLineWithoutStoringCountsBytesAndReadBytesTakesChunks) {
  ScratchDir dir;
  std::string path = dir.Path("b.txt");
  WriteRaw(path, "abc\r\ndefgh");
  ZFile f(kFileBufferedText);
  ASSERT_TRUE(f.Open(Str(path), "r", "r"));
  ZStr s;
  // Without storing, the line end counts too: "abc" and CR LF make 5 bytes.
  EXPECT_EQ(f.ReadLine(s, false), 5);
  EXPECT_EQ(f.ReadBytes(s, 3), 3);
  EXPECT_EQ(Bytes(s), "def");
  // Only two bytes are left, so a short count is returned first and -1 only on the call after it.
  EXPECT_EQ(f.ReadBytes(s, 10), 2);
  EXPECT_EQ(Bytes(s), "gh");
  EXPECT_EQ(f.ReadBytes(s, 10), -1);

  // Unbuffered files have no line reader.
  ZFile raw(0);
  ASSERT_TRUE(raw.Open(Str(path), "r", "r"));
  EXPECT_EQ(raw.ReadLine(s, true), -1);
}

TEST(ZFile, OpenModes) {
  ScratchDir dir;
  std::string path = dir.Path("m.txt");
  // The order of the letters matters: "wc" keeps the old content and overwrites its start, while a
  // leading c empties the file. Without c, "a" and "w" need an existing file, and x accepts only a
  // new one. A null mode reads here, as "r" does.
  struct Case {
    const char* mode;
    bool exists;
    bool opens;
    std::string after;  // content after writing "XY" (or unchanged when it cannot be written)
  } cases[] = {
      {"wc", true, true, "XYcdef"},  {"c", true, true, "XY"},    {"a", true, true, "abcdefXY"},
      {"a", false, false, ""},       {"ac", false, true, "XY"},  {"r", true, true, "abcdef"},
      {"rwc", false, true, "XY"},    {"w", false, false, ""},    {nullptr, true, true, "abcdef"},
      {"cw", true, true, "XY"},      {"x", true, false, "abcdef"}, {"x", false, true, "XY"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path);
    if (c.exists) WriteRaw(path, "abcdef");
    ZFile f(kFileBufferedText);
    bool opened = f.Open(Str(path), c.mode, "r");
    EXPECT_EQ(opened, c.opens) << (c.mode ? c.mode : "null");
    if (!opened) {
      EXPECT_FALSE(f.IsOpen());
      EXPECT_TRUE(f.HasError());
      EXPECT_NE(f.LastError(), 0);
      continue;
    }
    // Also runs for files opened to read, where it must leave the content unchanged.
    f.WriteBytes(2, "XY");
    f.Close();
    EXPECT_EQ(ReadRaw(path), c.after) << (c.mode ? c.mode : "null");
  }
}

TEST(ZFile, RawReadAtTheEndAndSizes) {
  ScratchDir dir;
  std::string path = dir.Path("r.bin");
  WriteRaw(path, "12345");
  ZFileB f;
  ASSERT_TRUE(f.Open(Str(path), "r", "r"));
  EXPECT_EQ(f.GetSize(), 5u);
  char b[8];
  EXPECT_EQ(f.Read(b, 8), 5);
  EXPECT_EQ(f.Read(b, 8), -1);
  EXPECT_TRUE(f.AtEnd());
  EXPECT_EQ(f.Seek(2, FILE_BEGIN), 2);
  EXPECT_FALSE(f.AtEnd());
  EXPECT_EQ(f.Tell(), 2);
  // A request for no bytes gives -1 even though three bytes are still ahead.
  EXPECT_EQ(f.Read(b, 0), -1);
  f.Close();
  EXPECT_EQ(f.GetSize(), 0u);  // closed files report nothing
  EXPECT_EQ(f.Seek(0, FILE_BEGIN), 0);

  // This mode keeps the five bytes, so Truncate has something to cut.
  ASSERT_TRUE(f.Open(Str(path), "wc", "r"));
  EXPECT_TRUE(f.Truncate(3));
  f.Close();
  EXPECT_EQ(ReadRaw(path), "123");
}

TEST(ZFile, WriteTextLineEnds) {
  ScratchDir dir;
  std::string path = dir.Path("w.txt");
  struct Case {
    int lineEnd;
    std::string out;
  } cases[] = {
      {kLineEndLf, "a\nb\n"}, {kLineEndCrLf, "a\r\nb\r\n"}, {kLineEndCr, "a\rb\r"}, {kLineEndNone, "ab"},
  };
  for (const Case& c : cases) {
    for (int buffering : {0, 3, 3 | 4}) {
      ZFile f(buffering);
      ASSERT_TRUE(f.Open(Str(path), "c", "r"));
      f.SetLineEnd(c.lineEnd);
      ZStr text = Str("a\nb");
      // The result is 2 for every line end and is no byte count, since "a\nb" takes 4 bytes with
      // CR LF.
      EXPECT_EQ(f.WriteText(text), 2);
      f.WriteNewline();
      EXPECT_TRUE(f.Close());
      EXPECT_EQ(ReadRaw(path), c.out) << c.lineEnd << " buffering " << buffering;
    }
  }
  // Output larger than the buffer goes straight through, in order.
  ZFile f(kFileBufferedText);
  ASSERT_TRUE(f.Open(Str(path), "c", "r"));
  std::string big(40000, 'q');
  // These three bytes may still be waiting in the buffer when the large block arrives, and they
  // have to reach the file before it.
  f.WriteBytes(3, "abc");
  f.WriteBytes(static_cast<int32_t>(big.size()), big.data());
  f.PutCString("end");
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(ReadRaw(path), "abc" + big + "end");
  EXPECT_EQ(GetOpenFileCount(), 0);
}

TEST(ZFile, RefusedDataIsReportedAsFailure) {
  // /dev/full takes the open but refuses every byte written to it.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (int buffering : {0, 3}) {
    ZFile f(buffering);
    ASSERT_TRUE(f.Open(Str("/dev/full"), "wc", "r"));
    ZStr text = Str("settings that never reach the disk");
    int32_t written = f.WriteText(text);
    if (buffering == 0) {
      EXPECT_LT(written, 0);
    }
    // Unbuffered text fails at once, but a buffered write may look successful. The failure then
    // has to show in the flush or in the close.
    bool flushed = f.FlushBuffer();
    bool closed = f.Close();
    EXPECT_FALSE(flushed && closed) << "buffering " << buffering;
    ZFile g(buffering);
    ASSERT_TRUE(g.Open(Str("/dev/full"), "wc", "r"));
    g.WriteText(text);
    // No flush comes before this, so Close alone has to report the lost data.
    EXPECT_FALSE(g.Close()) << "buffering " << buffering;
    EXPECT_NE(g.LastError(), 0);
  }
}

TEST(ZFile, ReadsLinesBackwards) {
  ScratchDir dir;
  std::string path = dir.Path("back.txt");
  std::string longLine(20000, 'L');  // longer than one chunk
  WriteRaw(path, "one\r\n" + longLine + "\ntwo\nthree\r\n");
  ZFile f(kFileBufferedText);
  ASSERT_TRUE(f.Open(Str(path), "a", "r"));  // positioned at the end
  ZStr s;
  std::vector<std::string> lines;
  // Asks for one line more than the file has, so that stopping at its start is tested too. The CR
  // LF at the end of the file yields no empty line first.
  for (int i = 0; i < 5; ++i) {
    int32_t n = f.ReadLineDecoded(s, true);
    if (n <= 0) break;
    EXPECT_EQ(n, s.CharCount());
    lines.push_back(Bytes(s));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"three", "two", longLine, "one"}));
}
