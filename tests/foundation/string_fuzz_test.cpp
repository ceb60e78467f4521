// Seeded random bytes through the conversions, iterators and editors: the sanitizers catch any
// read or write out of bounds, and the checks below catch a broken format.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/string_iter.h"
#include "string_test_util.h"

namespace {

// The length runs from 0 to max inclusive, so empty input turns up too. About a quarter of the
// bytes (64 of 256) are drawn from the special list.
std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t max) {
  std::uniform_int_distribution<size_t> len(0, max);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> v(len(rng));
  // Bias towards the interesting bytes: ESC, zero, lead bytes, control codes.
  const uint8_t special[] = {0x1B, 0x00, 0x20, 0x35, 0x36, 0x82, 0xA0, 0xFF, 0xFC, 0x0D, 0x0A, 0xF8};
  for (uint8_t& b : v) b = byte(rng) < 64 ? special[byte(rng) % sizeof special] : static_cast<uint8_t>(byte(rng));
  return v;
}

// A string built by the writers reads back as itself: recounting its bytes changes nothing.
void ExpectWellFormed(const ZStr& s) {
  ZStr copy;
  if (s.Length() > 0) copy.AppendBytes(s.Length(), s.Buffer());
  copy.Recount();
  // An ASSERT in a helper leaves only the helper; the calling test goes on unless it asks
  // HasFailure.
  ASSERT_EQ(HexOf(copy), HexOf(s));
  ASSERT_EQ(copy.CharCount(), s.CharCount());
  // Recounting closes an open charset, so equal bytes also mean ' ' is in force at the end.
}

// Walks, cuts and converts a string of any bytes.
void Exercise(ZStr& s, std::mt19937& rng) {
  ZStrIter it;
  it.InitReadOnly(s);
  int32_t forward = 0;
  // The byte length bounds the walk, as a character takes at least one byte. Without the bound, a
  // walk that stopped advancing on damaged bytes would hang the test instead of ending.
  for (it.First(true); !it.AtEnd() && forward <= s.Length(); it.Next(true)) ++forward;
  int32_t backward = 0;
  for (it.Last(); !it.AtEnd() && backward <= s.Length(); it.Prev(true)) ++backward;
  // Reaches two positions past either end: with 3 characters the range is -5 to 5, so clipping and
  // negative positions are exercised as well.
  std::uniform_int_distribution<int32_t> pick(-s.CharCount() - 2, s.CharCount() + 2);
  for (int i = 0; i < 4; ++i) {
    it.Seek(pick(rng));
    ZStr part(it.Span(pick(rng)));
    ZStr rest(it.SpanRest(i & 1));
    it.PeekNext();
    it.CodeBefore();
  }
  ZStrSplitter sp;
  sp.Init(s, ',', ' ');
  int32_t fields = sp.Count();
  sp.GetField(2);
  sp.First();
  // Allows one step more than the counted fields, so that Next is also asked to go past the last
  // one.
  for (int32_t f = 1; f <= fields + 1; ++f) {
    sp.Current();
    if (!sp.Next()) break;
  }
  sp.Seek(pick(rng));
  sp.Current();
  // The added 2 keeps the buffer from being empty when the string is, and leaves room for the
  // terminator.
  std::vector<WCHAR> wide(static_cast<size_t>(s.Length()) * 2 + 2);
  StrToWide(wide.data(), s, static_cast<int32_t>(wide.size()));
  ZUnicode u;
  u.AssignStr(s);
  std::vector<uint8_t> bytes(static_cast<size_t>(s.Length()) * 2 + 2);
  CopyStrToBytes(s, bytes.data(), static_cast<int32_t>(bytes.size()));
  ZMem plain;
  plain.AssignPlainBytes(s);
  // The results from here on are dropped; the calls run only so that the sanitizers can watch
  // their memory accesses.
  ZStr dump;
  dump.SetDebugDump(s);
  s.Compare(dump, 1);
  s.ToInt(16);
  ZStr shown(MakePrintfStrFormatter("%>12s", &s));
}

}  // namespace

TEST(StringFuzz, PlainBytesRoundTripInEveryLanguage) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> in = RandomBytes(rng, 40);
    for (int language : {0, 256, 512, 513, 514, 515}) {
      ZStr s;
      // The input may contain ESC bytes. They are plain data here, so the import must not let them
      // act as escapes, and the bytes have to come back unchanged below.
      ZStrView v{language, 0, in.data(), static_cast<int32_t>(in.size()), 0};
      s.AssignView(v);
      ExpectWellFormed(s);
      if (HasFailure()) return;
      // One byte more than the input, for the terminator, which the returned count leaves out.
      // With less room the last character would be dropped and the comparison would fail.
      std::vector<uint8_t> out(in.size() + 1);
      int32_t n = CopyStrToBytes(s, out.data(), static_cast<int32_t>(out.size()));
      out.resize(static_cast<size_t>(n));
      ASSERT_EQ(out, in) << "language " << language << " round " << round;
      Exercise(s, rng);
    }
  }
}

TEST(StringFuzz, RawFormatBytesNeverReadOutOfBounds) {
  std::mt19937 rng(99);
  for (int round = 0; round < 600; ++round) {
    std::vector<uint8_t> in = RandomBytes(rng, 48);
    ZStr s;
    // The bytes go in as stored format, so they can hold cut-off escapes and unknown charset
    // codes. That is why this test checks no round trip.
    if (!in.empty()) s.AppendBytes(static_cast<int32_t>(in.size()), in.data());
    // Must come before Exercise, which takes its range of positions from CharCount.
    s.Recount();
    Exercise(s, rng);
    ZMem tagged;
    if (!in.empty()) tagged.WriteBytes(static_cast<int32_t>(in.size()), in.data(), 0);
    ZStr decoded;
    DecodeTaggedText(tagged, decoded);
    Exercise(decoded, rng);
  }
}

TEST(StringFuzz, WideTextAndEditsKeepTheFormat) {
  std::mt19937 rng(7);
  // Covers surrogates, mostly unpaired, and zero. A zero unit ends the text early, since only
  // c_str() is passed on.
  std::uniform_int_distribution<int> unit(0, 0xFFFF);
  std::uniform_int_distribution<int> small(0, 0x3100);
  for (UINT acp : {932u, 1252u, 1251u, 949u}) {
    RunAsCodePage(acp);
    for (int round = 0; round < 150; ++round) {
      std::u16string w;
      int n = static_cast<int>(rng() % 24);
      for (int i = 0; i < n; ++i) {
        int k = static_cast<int>(rng() % 4);
        w.push_back(static_cast<char16_t>(k == 0 ? unit(rng) : k == 1 ? small(rng) : k == 2 ? 0x3041 + rng() % 90 : "\r\na "[rng() % 4]));
      }
      ZStr s;
      // Half the time the preferred charset is a random byte from 0x20 to 0x7F, whether or not it
      // names a charset.
      AssignWideText(w.c_str(), s, static_cast<uint8_t>(rng() % 2 ? GetAnsiCharset() : 0x20 + rng() % 0x60));
      if (rng() % 3 == 0) {
        ZStrView cmd;
        cmd.SetCommand("<b>");
        s.AppendView(cmd);  // a markup segment, skipped by every walk
        s.AppendChar('e', ' ');
      }
      ExpectWellFormed(s);
      Exercise(s, rng);
      // Random edits through the iterator keep the string well formed.
      ZStrIter it;
      it.Init(s);
      for (int e = 0; e < 6; ++e) {
        // Runs from 0, in front of the first character, to CharCount + 1, behind the last, so
        // edits also start where the iterator stands on no character.
        it.Seek(static_cast<int32_t>(rng() % (s.CharCount() + 2)));
        int op = static_cast<int>(rng() % 3);
        if (op == 0) {
          // Adding 0x20 keeps control characters out.
          ZCodedChar c = EncodeWideChar(static_cast<uint32_t>(small(rng)) + 0x20, ' ');
          it.InsertChar(c.value, c.code);
        } else if (op == 1) {
          // The start may lie past the end of a short string, and a length of 0 asks for nothing,
          // so empty pieces are inserted too.
          ZStr piece(s.Mid(static_cast<int32_t>(rng() % 5), static_cast<int32_t>(rng() % 4)));
          it.InsertText(piece);
        } else {
          it.Delete(static_cast<int32_t>(rng() % 3));
        }
        // Checked after each edit, so that a failure points at the operation just done and not at
        // the sum of six.
        ExpectWellFormed(s);
      }
      // Swaps a one-byte character for a two-byte one in another charset, so the string grows and
      // needs new escapes around the replacement.
      s.ReplaceChar('a', ' ', 0x82A0, '5');
      ExpectWellFormed(s);
      s.MakeUpper();
      s.TrimBoth(' ', ' ');
      ExpectWellFormed(s);
    }
  }
  // These are plain tests without a fixture to reset the code page.
  RunAsCodePage(0);
}
