/*
 * Checks a container format that keeps named files, stored or gzip-compressed, behind a 48-byte
 * header. The tests use round trips, exact byte offsets and deliberate damage. Pack writes each
 * entry's bytes to a source file, appends that to one container and extracts to a new target, so
 * contents can be compared as whole strings. Result codes start at -1, so one that was never set
 * cannot pass for success. The entry limit belongs to no single container, so the test that lowers
 * it has to reset it.
 */
#include "foundation/doc_pack.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <random>
#include <string>

#include "found_test_util.h"

using found_test::Bytes;
using found_test::ReadRaw;
using found_test::ScratchDir;
using found_test::Str;
using found_test::WriteRaw;

namespace {

// Exactly 20 characters, the full width of the type field, so the byte checks below see no
// padding.
const char* kType = "ZORVA/ZRV7316   /APP";

// The fixed seed makes a failing run repeatable. Bytes like these hardly compress, which keeps the
// compressed form about as large as the input.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// Each row holds its own offset, and the result depends on n alone. A test can therefore call Text
// again with the same length to get the expected bytes.
std::string Text(size_t n) {
  std::string s;
  while (s.size() < n) s += "row " + std::to_string(s.size()) + " beads 12 34 56\n";
  s.resize(n);
  return s;
}

// A container holding the given entries, each from a file of its own.
struct Pack {
  // Must stay ahead of path: members are initialised in the order they are declared, and path is
  // built from dir.
  ScratchDir dir;
  std::string path = dir.Path("doc.tvcht");
  // Numbers both source and target files, so no extraction can be mistaken for the result of an
  // earlier one.
  int sources = 0;

  Pack() { EXPECT_TRUE(CreateDocPack(Str(path), Str(kType), nullptr)); }
  bool Add(const char* name, const std::string& bytes, uint16_t flags, uint16_t user = 0) {
    std::string src = dir.Path("src" + std::to_string(sources++));
    WriteRaw(src, bytes);
    int32_t code = -1;
    bool ok = AppendDocPackEntry(Str(path), Str(name), Str(src), flags, user, &code);
    EXPECT_EQ(code, 0);
    return ok;
  }
  // Extracts to a fresh target; returns the bytes, or "<failed>".
  std::string Get(const char* name, int32_t* code = nullptr, uint16_t* user = nullptr) {
    std::string target = dir.Path("out" + std::to_string(sources++));
    int32_t c = -1;
    // A recognisable value that stays in place when the extraction reports no user value.
    uint16_t u = 0xBEEF;
    bool ok = ExtractDocPackEntry(Str(target), &u, Str(path), Str(name), &c);
    if (code) *code = c;
    if (user) *user = u;
    if (!ok) {
      // The target name is new, so a file found there after a failure can only come from the
      // failed call.
      EXPECT_FALSE(std::filesystem::exists(target)) << "a failed extraction leaves its own file";
      return "<failed>";
    }
    return ReadRaw(target);
  }
};

}  // namespace

TEST(DocPack, RoundTripsStoredAndCompressedEntries) {
  Pack p;
  // The rows cover empty data in both forms, data that hardly compresses, a further flag bit
  // beside the compression bit, and the largest user value 16 bits can hold.
  struct Entry {
    const char* name;
    std::string bytes;
    uint16_t flags, user;
  } entries[] = {
      {"INF", Text(300), 0, 7},
      {"IMG", RandomBytes(100000, 1), kDocPackCompressed, 1},
      {"COMMENT", Text(250000), kDocPackCompressed | 0x10, 65535},
      {"EMPTY", "", 0, 0},
      {"EMPTYZ", "", kDocPackCompressed, 3},
      {"CTBL", RandomBytes(40000, 2), 0, 9},  // exactly one copy chunk
  };
  // All entries are in place before the first is read, so finding a later one means stepping over
  // those ahead of it by their stored sizes.
  for (const Entry& e : entries) ASSERT_TRUE(p.Add(e.name, e.bytes, e.flags, e.user)) << e.name;
  for (const Entry& e : entries) {
    int32_t code = -1;
    uint16_t user = 0;
    EXPECT_EQ(p.Get(e.name, &code, &user), e.bytes) << e.name;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(user, e.user) << e.name;
  }
  int32_t code = -1;
  EXPECT_TRUE(IsDocPack(Str(p.path), Str(kType), &code));
  EXPECT_EQ(code, 0);
}

TEST(DocPack, ByteLayout) {
  Pack p;
  // An empty container is two blocks of 24 bytes, each a 20-character id followed by four bytes.
  EXPECT_EQ(ReadRaw(p.path).size(), 48u);
  std::string text = Text(5000);
  ASSERT_TRUE(p.Add("AB", text, kDocPackCompressed, 0x0102));
  ASSERT_TRUE(p.Add("CD", "xyz", 0x20, 5));
  std::string f = ReadRaw(p.path);
  EXPECT_EQ(f.substr(0, 20), "ZORVA/ZDOCF_PACK/L  ");
  EXPECT_EQ(f.substr(20, 4), std::string("\0\0\1\1", 4));
  EXPECT_EQ(f.substr(24, 20), kType);
  EXPECT_EQ(f.substr(44, 4), std::string("\0\0\1\1", 4));
  // Puts the number together from single bytes, lowest first, whatever the host's byte order. The
  // cast to uint8_t comes first because a char of 0x80 or more could otherwise be sign-extended
  // and spoil the upper bytes.
  auto le32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(f[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(f[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(f[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(f[at + 3])) << 24;
  };
  // The first entry starts right after the header: flags and user value take 2 bytes each with the
  // low byte first, so 0x0102 reads 02 01. The stored size is at 52, the original size at 56,
  // twelve zero bytes at 60, the name length at 72 and the name at 74. The data begins at 48 + 24
  // + 2 + 2 = 76.
  EXPECT_EQ(f.substr(48, 4), std::string("\x02\x00\x02\x01", 4));
  uint32_t stored = le32(52);
  EXPECT_EQ(le32(56), 5000u);
  EXPECT_EQ(f.substr(60, 12), std::string(12, '\0'));
  EXPECT_EQ(f.substr(72, 4), std::string("\x02\x00" "AB", 4));
  // The data is a gzip stream that zlib itself reads back.
  std::string gz = f.substr(76, stored);
  EXPECT_EQ(static_cast<uint8_t>(gz[0]), 0x1F);
  EXPECT_EQ(static_cast<uint8_t>(gz[1]), 0x8B);
  // Larger than the 5000 bytes expected, so that a single inflate call can reach the end of the
  // stream.
  std::string back(6000, '\0');
  z_stream z{};
  // 31 is 15 + 16: the largest window, with a gzip wrapper expected instead of a zlib one.
  ASSERT_EQ(inflateInit2(&z, 31), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(gz.data());
  z.avail_in = static_cast<uInt>(gz.size());
  z.next_out = reinterpret_cast<Bytef*>(back.data());
  z.avail_out = static_cast<uInt>(back.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(back.substr(0, z.total_out), text);
  inflateEnd(&z);
  // The next entry follows the data directly, with no padding between them.
  size_t second = 76 + stored;
  EXPECT_EQ(f.substr(second, 4), std::string("\x20\x00\x05\x00", 4));
  // An uncompressed entry gives the same number for its stored and its original size.
  EXPECT_EQ(le32(second + 4), 3u);
  EXPECT_EQ(le32(second + 8), 3u);
  // The substring runs to the end of the file, so this also proves that nothing follows the last
  // entry's data.
  EXPECT_EQ(f.substr(second + 24), std::string("\x02\x00" "CDxyz", 7));
}

TEST(DocPack, TypeIdsAndRecognition) {
  ScratchDir dir;
  std::string path = dir.Path("t.pack");
  // Both ids are brought to 20 characters before they are compared. The two long ones differ only
  // after "twenty-five-bytes-lo", so they count as equal.
  struct Case {
    const char *written, *asked;
    bool accepted;
  } cases[] = {
      {"ZORVA/ZRV7316   /APP", "ZORVA/ZRV7316   /APP", true},
      {"ZORVA/ZRV7316   /APP", "ZORVA/ZRV7316   /I  ", false},
      {"nineteen-bytes-long", "nineteen-bytes-long", true},
      {"nineteen-bytes-long", "nineteen-bytes-long ", true},  // padded with a space
      {"twenty-five-bytes-long-id", "twenty-five-bytes-lon", true},  // cut to 20
      {"", "", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CreateDocPack(Str(path), Str(c.written), nullptr));
    EXPECT_EQ(IsDocPack(Str(path), Str(c.asked), nullptr), c.accepted) << c.written << "|" << c.asked;
  }
  uint8_t header[24];
  MakeDocPackTypeHeader(Str("abc"), header);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 24),
            std::string("abc                 \0\0\1\1", 24));
  // The result has the sign of a byte comparison with the magic text: K sorts before L and M after
  // it. A null pointer counts as lower.
  EXPECT_EQ(CompareDocPackMagic(nullptr), -1);
  EXPECT_EQ(CompareDocPackMagic(reinterpret_cast<const uint8_t*>("ZORVA/ZDOCF_PACK/L  ")), 0);
  EXPECT_EQ(CompareDocPackMagic(reinterpret_cast<const uint8_t*>("ZORVA/ZDOCF_PACK/K  ")), -1);
  EXPECT_EQ(CompareDocPackMagic(reinterpret_cast<const uint8_t*>("ZORVA/ZDOCF_PACK/M  ")), 1);

  // This text is 53 bytes, longer than the 48-byte header, so it is turned down for its content
  // and not for its length.
  WriteRaw(path, "not a container at all, just text of some length.....");
  EXPECT_FALSE(IsDocPack(Str(path), Str(""), nullptr));
  EXPECT_FALSE(IsDocPack(Str(dir.Path("missing")), Str(""), nullptr));
}

TEST(DocPack, ExtractionResults) {
  Pack p;
  ASSERT_TRUE(p.Add("A", "first", 0, 1));
  ASSERT_TRUE(p.Add("B", "bee", kDocPackCompressed, 2));
  ASSERT_TRUE(p.Add("A", "second", 0, 3));
  int32_t code = -1;
  uint16_t user = 0;
  EXPECT_EQ(p.Get("A", &code, &user), "first");  // the first of two equal names
  EXPECT_EQ(user, 1);
  EXPECT_EQ(p.Get("a", &code, &user), "<failed>");  // names keep their case
  // A missing entry is no error of the container: the call returns false while the code stays 0. A
  // caller needs both to tell the cases apart.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(user, 0xBEEF);  // nothing matched, nothing reported

  std::string target = p.dir.Path("t");
  // The user value is optional, and null leaves it out.
  EXPECT_FALSE(ExtractDocPackEntry(Str(target), nullptr, Str(p.dir.Path("missing")), Str("A"), &code));
  EXPECT_EQ(code, kDocPackCannotOpen);
  WriteRaw(p.dir.Path("text"), std::string(100, 'x'));
  EXPECT_FALSE(ExtractDocPackEntry(Str(target), nullptr, Str(p.dir.Path("text")), Str("A"), &code));
  EXPECT_EQ(code, kDocPackNotAPack);
  EXPECT_FALSE(ExtractDocPackEntry(Str(p.dir.Path("no/such/folder/t")), nullptr, Str(p.path), Str("A"),
                                   &code));
  EXPECT_EQ(code, kDocPackCannotCreate);

  // Appending needs an existing container and never makes one.
  std::string src = p.dir.Path("s");
  WriteRaw(src, "data");
  std::string none = p.dir.Path("none.pack");
  EXPECT_FALSE(AppendDocPackEntry(Str(none), Str("X"), Str(src), 0, 0, &code));
  EXPECT_FALSE(std::filesystem::exists(none));
  EXPECT_FALSE(AppendDocPackEntry(Str(p.path), Str("X"), Str(p.dir.Path("nosrc")), 0, 0, &code));
  // An append whose source is missing must leave the container readable.
  EXPECT_EQ(p.Get("B"), "bee");

  // The container as its own source neither runs on nor spoils the entries before it.
  AppendDocPackEntry(Str(p.path), Str("SELF"), Str(p.path), 0, 0, &code);
  AppendDocPackEntry(Str(p.path), Str("SELFZ"), Str(p.path), kDocPackCompressed, 0, &code);
  EXPECT_LT(ReadRaw(p.path).size(), 1000u);
  EXPECT_EQ(p.Get("B"), "bee");
  EXPECT_EQ(p.Get("A"), "first");
}

// A failed extraction leaves the caller's file byte for byte as it was and says why; a successful
// one replaces it keeping its mode.
TEST(DocPack, FailedExtractionLeavesTheCallersFileAsItWas) {
  Pack p;
  ASSERT_TRUE(p.Add("Z", Text(20000), kDocPackCompressed));
  ASSERT_TRUE(p.Add("S", Text(3000), 0));
  const std::string good = ReadRaw(p.path);
  std::string target = p.dir.Path("mine");
  WriteRaw(target, "precious");
  // Sets a known mode, so the check after the successful extraction can tell whether it was kept.
  chmod(target.c_str(), 0640);
  std::string flipped = good;
  // Z's data starts at 75: 48 bytes of container header, 26 of entry header including the name
  // length, and 1 for the name. Another 200 bytes lead well past the gzip header, and the XOR is
  // sure to change the byte.
  flipped[48 + 26 + 1 + 200] = static_cast<char>(flipped[48 + 26 + 1 + 200] ^ 0x01);  // inside Z's stream
  struct Case {
    const char* what;
    std::string container;
    const char* name;
    int32_t code;
  } cases[] = {
      {"no such entry", good, "nope", kDocPackOk},
      {"a flipped byte in a compressed entry", flipped, "Z", kDocPackDamaged},
      {"a compressed entry cut short", good.substr(0, 48 + 26 + 1 + 300), "Z", kDocPackDamaged},
      {"a stored entry cut short", good.substr(0, good.size() - 2), "S", kDocPackDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw(p.path, c.container);
    int32_t code = -1;
    EXPECT_FALSE(ExtractDocPackEntry(Str(target), nullptr, Str(p.path), Str(c.name), &code));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ReadRaw(target), "precious");
  }
  std::string gz = p.dir.Path("s.gz");
  // Gives the beginning of the same damaged stream to GunzipFile alone, which has to spare its
  // target as well.
  WriteRaw(gz, flipped.substr(48 + 26 + 1, 400));
  EXPECT_FALSE(GunzipFile(Str(target), Str(gz)));
  EXPECT_EQ(ReadRaw(target), "precious");

  WriteRaw(p.path, good);
  int32_t code = -1;
  ASSERT_TRUE(ExtractDocPackEntry(Str(target), nullptr, Str(p.path), Str("S"), &code));
  EXPECT_EQ(ReadRaw(target), Text(3000));
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  // The mask removes the file type bits, which st_mode holds together with the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int files = 0;
  // Counts names that start with 'm', so a leftover working file named after "mine" would raise
  // the total to 2.
  for (auto& e : std::filesystem::directory_iterator(p.dir.Path())) files += e.path().filename().string()[0] == 'm';
  EXPECT_EQ(files, 1);  // nothing left beside it
}

// An append cut short (a crash, a full disk) leaves an entry that runs past the end of the file:
// later appends refuse to write where they could never be found.
TEST(DocPack, AppendAfterAnEntryCutShortIsRefused) {
  Pack p;
  ASSERT_TRUE(p.Add("A", "alpha", 0));
  // The size with A alone marks where B's entry begins, which both broken containers below are
  // built from.
  const std::string one = ReadRaw(p.path);
  ASSERT_TRUE(p.Add("B", Text(5000), kDocPackCompressed));
  std::string cut = ReadRaw(p.path);
  cut.resize(one.size() + 26 + 1 + 40);  // in the middle of B's data
  // ... or killed before its sizes were written: they still say the entry is unfinished.
  std::string unfinished = one + std::string("\0\0\0\0\xff\xff\xff\xff\xff\xff\xff\xff", 12) +
                           std::string(12, '\0') + std::string("\x01\0B", 3) + "partial data";
  for (const std::string& container : {cut, unfinished}) {
    WriteRaw(p.path, container);
    std::string src = p.dir.Path("c");
    WriteRaw(src, "gamma");
    int32_t code = -1;
    EXPECT_FALSE(AppendDocPackEntry(Str(p.path), Str("C"), Str(src), 0, 0, &code));
    EXPECT_EQ(code, kDocPackDamaged);
    // The refusal has to come before anything is written, so the container is compared byte for
    // byte.
    EXPECT_EQ(ReadRaw(p.path), container);
    EXPECT_EQ(p.Get("A"), "alpha");  // what lies before the cut is still there
    EXPECT_EQ(p.Get("C", &code), "<failed>");
    // The search for C passes A and then meets the broken entry. It reports damage instead of a
    // plain miss, because what lies behind cannot be known.
    EXPECT_EQ(code, kDocPackDamaged);
  }
  // A file that is no container is not appended to either.
  WriteRaw(p.path, std::string(100, 'x'));
  int32_t code = -1;
  std::string src = p.dir.Path("c");
  EXPECT_FALSE(AppendDocPackEntry(Str(p.path), Str("C"), Str(src), 0, 0, &code));
  EXPECT_EQ(code, kDocPackNotAPack);
  EXPECT_EQ(ReadRaw(p.path), std::string(100, 'x'));
}

TEST(DocPack, DamagedContainersFailClearly) {
  Pack p;
  ASSERT_TRUE(p.Add("Z", Text(20000), kDocPackCompressed));
  ASSERT_TRUE(p.Add("S", Text(3000), 0));
  std::string good = ReadRaw(p.path);
  // Every cut of the file fails cleanly or still extracts the right bytes.
  for (size_t cut = 0; cut < good.size(); cut += 97) {
    WriteRaw(p.path, good.substr(0, cut));
    std::string z = p.Get("Z"), s = p.Get("S");
    EXPECT_TRUE(z == "<failed>" || z == Text(20000)) << cut;
    EXPECT_TRUE(s == "<failed>" || s == Text(3000)) << cut;
  }
  // A forged stored size far beyond the file.
  std::string forged = good;
  // Offset 52 is the stored size of Z, the first entry. S comes after it and can be reached only
  // by stepping over that size, so S is lost too.
  forged[52] = forged[53] = forged[54] = forged[55] = '\xFF';
  WriteRaw(p.path, forged);
  EXPECT_EQ(p.Get("S"), "<failed>");
  // Corrupt gzip data.
  std::string corrupt = good;
  // These 50 bytes lie inside Z's data, which starts at 75, and behind its 10-byte gzip header.
  // The entry's sizes stay intact, so S can still be found.
  for (size_t i = 90; i < 140; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
  WriteRaw(p.path, corrupt);
  EXPECT_EQ(p.Get("Z"), "<failed>");
  EXPECT_EQ(p.Get("S"), Text(3000));
}

TEST(DocPack, EntriesMayNotExpandBeyondTheLimit) {
  Pack p;
  // Zeros shrink to far less than the limit of 100000, so only the expanded size can trip it here.
  // RAW covers an entry whose stored size is already too large.
  ASSERT_TRUE(p.Add("BIG", std::string(300000, '\0'), kDocPackCompressed));
  ASSERT_TRUE(p.Add("RAW", std::string(300000, 'r'), 0));
  SetDocPackEntryLimit(100000);
  int32_t code = -1;
  EXPECT_EQ(p.Get("BIG", &code), "<failed>");
  EXPECT_EQ(code, kDocPackTooLarge);
  EXPECT_EQ(p.Get("RAW", &code), "<failed>");
  EXPECT_EQ(code, kDocPackTooLarge);
  // With 0 the limit of 100000 no longer applies, and the same entry extracts in full.
  SetDocPackEntryLimit(0);
  EXPECT_EQ(p.Get("BIG", &code).size(), 300000u);
}

TEST(DocPack, RandomBytesNeverCrashTheReader) {
  Pack p;
  ASSERT_TRUE(p.Add("A", Text(4000), kDocPackCompressed));
  ASSERT_TRUE(p.Add("B", Text(500), 0));
  std::string good = ReadRaw(p.path);
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    // Each round damages a new copy, so changes do not pile up. One to eight bytes are
    // overwritten, about a quarter of the rounds also cut the file short, and about an eighth keep
    // only the 48-byte header with up to 399 random bytes behind it.
    std::string f = good;
    int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i) f[rng() % f.size()] = static_cast<char>(rng() & 0xFF);
    if (rng() % 4 == 0) f = f.substr(0, rng() % f.size());
    if (rng() % 8 == 0) f = good.substr(0, 48) + RandomBytes(rng() % 400, static_cast<unsigned>(round));
    WriteRaw(p.path, f);
    // The results are ignored, as a changed file may still be readable. The test asks that the
    // calls return, and Get still checks that a failure leaves no target file.
    IsDocPack(Str(p.path), Str(kType), nullptr);
    p.Get("A");
    p.Get("B");
  }
}

TEST(DocPack, GzipFilesReportRefusedWrites) {
  ScratchDir dir;
  std::string src = dir.Path("s"), gz = dir.Path("s.gz"), back = dir.Path("back");
  WriteRaw(src, Text(70000));
  uint32_t sourceSize = 0, packed = 0;
  ASSERT_TRUE(GzipFile(Str(gz), Str(src), &sourceSize, &packed));
  EXPECT_EQ(sourceSize, 70000u);
  EXPECT_EQ(packed, ReadRaw(gz).size());
  ASSERT_TRUE(GunzipFile(Str(back), Str(gz)));
  EXPECT_EQ(ReadRaw(back), Text(70000));

  std::string cut = ReadRaw(gz);
  // Half a stream has lost its end, so the bytes unpacked up to there must not count as success.
  WriteRaw(gz, cut.substr(0, cut.size() / 2));
  EXPECT_FALSE(GunzipFile(Str(back), Str(gz)));
  if (std::filesystem::exists("/dev/full")) {
    // The whole stream is put back first, so the failures below can come only from the device
    // refusing the data.
    WriteRaw(gz, cut);
    EXPECT_FALSE(GzipFile(Str("/dev/full"), Str(src), nullptr, nullptr));
    EXPECT_FALSE(GunzipFile(Str("/dev/full"), Str(gz)));
  }
}
