// The chart password in its stored form: Argon2id strings in the record and the file, old
// scrambled fields adopted on reading.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_file_format.h"
#include "chart/chart_password.h"
#include "entry_bytes_util.h"
#include "foundation/scramble.h"

namespace {

using entry_test::Bytes;
using entry_test::Contains;
using entry_test::ToVector;

// The tests turn typed text into a stored string with HashChartPassword and judge the result
// through VerifyChartPassword. The stored string comes straight from memory, from an info entry
// written and read back, or from entry bytes built by hand. Plain gives the characters of a ZStr
// as a std::string, so that stored forms can be compared and searched for.
std::string Plain(const ZStr& s) { return std::string(reinterpret_cast<const char*>(s.Buffer()), s.Length()); }

// The typed text is copied into a local ZStr on each call, so one literal can be tried against
// several stored strings.
bool Verify(const ZStr& stored, const char* typed) {
  ZStr t(typed);
  return VerifyChartPassword(stored, t);
}

ZStr Hash(const char* typed) {
  ZStr t(typed), stored;
  EXPECT_TRUE(HashChartPassword(t, &stored));
  EXPECT_TRUE(t.IsEmpty());  // wiped
  return stored;
}

TEST(ChartPassword, TheStoredFormVerifiesCaseSensitively) {
  ASSERT_TRUE(InitChartPasswords());
  const ZStr stored = Hash("Tulip-2024");
  // With a start position of 0, rfind can match at index 0 and nowhere else, which makes this a
  // prefix test.
  EXPECT_EQ(Plain(stored).rfind(kPasswordHashMarker, 0), 0u) << Plain(stored);
  EXPECT_TRUE(Verify(stored, "Tulip-2024"));
  EXPECT_FALSE(Verify(stored, "tulip-2024"));
  EXPECT_FALSE(Verify(stored, "Tulip-202"));
  EXPECT_FALSE(Verify(stored, ""));
  // A random salt: the same password never gives the same string twice.
  EXPECT_NE(Plain(stored), Plain(Hash("Tulip-2024")));

  ZStr empty;
  // Empty text hashes successfully but gives an empty stored string, and verifying against that
  // fails even for empty text. Verify therefore cannot answer whether a chart has no password.
  ZStr none = Hash("");
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_FALSE(Verify(empty, ""));
}

TEST(ChartPassword, TheFileHoldsNeitherThePasswordNorItsScramble) {
  ZStitch_Info info;
  info.password = Hash("Secret99");
  EXPECT_TRUE(HasChartPassword(info));
  ZMem out;
  ASSERT_TRUE(WriteInfoEntry(info, out));
  const std::vector<uint8_t> v = ToVector(out);
  ZStr plain("Secret99"), scrambled;
  ASSERT_TRUE(ScrambleFrom(scrambled, plain));
  EXPECT_FALSE(Contains(v, "Secret99"));
  EXPECT_FALSE(Contains(v, Plain(scrambled)));
  EXPECT_TRUE(Contains(v, kPasswordHashMarker));
  // The password's length field sits at offset 64: two 4-byte versions, 44 bytes and three more
  // 4-byte fields come before it, 8 + 44 + 12.
  EXPECT_EQ(entry_test::LE32At(v, 64), info.password.Length());

  ZStitch_Info back;
  ASSERT_EQ(ReadInfoEntry(v, &back), kInfoComplete);
  EXPECT_EQ(Plain(back.password), Plain(info.password));
  EXPECT_TRUE(Verify(back.password, "Secret99"));
}

TEST(ChartPassword, AnOldScrambledFieldStillUnlocksAndBecomesTheStoredForm) {
  ZStr plain("Rose"), scrambled;
  ASSERT_TRUE(ScrambleFrom(scrambled, plain));
  Bytes b;
  b.I32(0x10800).I32(0x10800).Zeros(44).I32(0).I32(0).I32(0);
  b.Text(Plain(scrambled)).I32(0).Settings().I32(-1);
  ZStitch_Info info;
  ASSERT_EQ(ReadInfoEntry(b.v, &info), kInfoComplete);
  EXPECT_TRUE(HasChartPassword(info));
  EXPECT_EQ(Plain(info.password).rfind(kPasswordHashMarker, 0), 0u);
  EXPECT_TRUE(Verify(info.password, "Rose"));
  EXPECT_FALSE(Verify(info.password, "rose"));

  // The next save writes the stored form.
  ZMem out;
  ASSERT_TRUE(WriteInfoEntry(info, out));
  EXPECT_FALSE(Contains(ToVector(out), Plain(scrambled)));
  EXPECT_FALSE(Contains(ToVector(out), "Rose"));
}

TEST(ChartPassword, FormsThatAreNoValidHashStayLocked) {
  const std::string good = Plain(Hash("abc"));
  // The header "$argon2id$v=19$m=65536,t=2,p=1" is 30 characters long, so the search from index 30
  // finds the "$" in front of the salt. What remains is the salt and digest, ready to follow
  // another cost.
  const std::string salted = good.substr(good.find("$", 30));
  const char* forms[] = {
      "$argon2id$",
      "$argon2id$v=19$m=65536,t=2,p=1$bm90IGEgaGFzaA$",
      "$argon2id$garbage",
  };
  for (const char* form : forms) {
    Bytes b;
    b.I32(0x12200).I32(0x12406).Zeros(44).I32(0).I32(0).I32(0).Text(form).I32(0).Settings().I32(-1);
    ZStitch_Info info;
    ASSERT_EQ(ReadInfoEntry(b.v, &info), kInfoComplete);
    // A damaged hash must still count as a password. If it read as none, the chart would open
    // unprotected.
    EXPECT_TRUE(HasChartPassword(info)) << form;
    EXPECT_FALSE(Verify(info.password, "")) << form;
    EXPECT_FALSE(Verify(info.password, "abc")) << form;
  }
  // A real hash whose cost was raised beyond what this program writes verifies nothing, so a
  // forged file cannot make an unlock take gigabytes.
  ZStr forged;
  // Argon2 counts m in KiB, so 4194304 asks for 4 GiB where 65536 asks for 64 MiB.
  forged.SetText(("$argon2id$v=19$m=4194304,t=2,p=1" + salted).c_str());
  EXPECT_FALSE(Verify(forged, "abc"));
  ZStr heavy;
  // Memory stays at 64 MiB here and the number of passes is raised, so the cost would be time.
  heavy.SetText(("$argon2id$v=19$m=65536,t=4000000,p=1" + salted).c_str());
  EXPECT_FALSE(Verify(heavy, "abc"));
}

}  // namespace
