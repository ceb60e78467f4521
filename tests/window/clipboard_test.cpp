// Clipboard text: round trips in the private format, CF_UNICODETEXT and CF_TEXT, and private
// blocks that do not hold what their header claims.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/charset.h"
#include "graphics/cleanup_chain.h"
#include "platform/testing.h"
#include "window/clipboard.h"
#include "window/window_chain.h"
#include "window_test_util.h"

namespace pt = tavelo::platform::testing;

namespace {

using window_test::OwnerWindow;

std::vector<uint8_t> Wide(const std::u16string& text) {
  std::vector<uint8_t> bytes;
  for (char16_t u : text) {
    bytes.push_back(static_cast<uint8_t>(u));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// The bytes of a format as they lie on the clipboard.
std::vector<uint8_t> Block(HWND owner, UINT format) {
  std::vector<uint8_t> bytes;
  if (!OpenClipboard(owner)) return bytes;
  if (HANDLE h = GetClipboardData(format)) {
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (p) bytes.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return bytes;
}

void PutBlocks(HWND owner, const std::vector<std::pair<UINT, std::vector<uint8_t>>>& blocks) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  for (const auto& [format, bytes] : blocks) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    ASSERT_NE(SetClipboardData(format, h), nullptr);
  }
  CloseClipboard();
}

std::vector<uint8_t> Le32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::Reset();
    ASSERT_TRUE(owner_.CreateDefault(nullptr, 0));
    ASSERT_TRUE(RegisterStringClipboardFormat());
  }
  OwnerWindow owner_;
};

}  // namespace

TEST_F(Clipboard, CopiesInThreeFormatsAndPastesThePrivateOneBack) {
  const ZStr text = StrFromUtf8("Beads ビーズ 串 and more");
  ASSERT_TRUE(CopyTextToClipboard(&owner_, text));
  const std::vector<uint8_t> wide = Block(owner_.m_hwnd, CF_UNICODETEXT);
  EXPECT_EQ(wide, Wide(u"Beads ビーズ 串 and more"));
  ZStr back;
  EXPECT_EQ(PasteTextFromClipboardAs(&owner_, back, kLangAnsi), kPastedPrivate);
  EXPECT_TRUE(ZStr::Equals(back, text));  // escapes and charsets included
  EXPECT_EQ(back.CharCount(), text.CharCount());
  EXPECT_TRUE(PasteTextFromClipboard(&owner_, back));
}

TEST_F(Clipboard, TextOfOtherProgramsAndOtherContent) {
  // Another program's text arrives as Unicode text.
  pt::SetForeignClipboard(CF_UNICODETEXT, "", Wide(u"from elsewhere"));
  ZStr back;
  EXPECT_EQ(PasteTextFromClipboardAs(&owner_, back, kLangAnsi), kPastedUnicode);
  EXPECT_EQ(StrToUtf8(back), "from elsewhere");

  // Copying nothing leaves the clipboard as it was.
  EXPECT_FALSE(CopyTextToClipboard(&owner_, ZStr()));
  EXPECT_FALSE(CopyTextToClipboard(nullptr, ZStr("x")));
  EXPECT_EQ(Block(owner_.m_hwnd, CF_UNICODETEXT), Wide(u"from elsewhere"));

  // One character: a terminated one-character CF_TEXT.
  ASSERT_TRUE(CopyTextToClipboard(&owner_, ZStr("a")));
  EXPECT_EQ(Block(owner_.m_hwnd, CF_TEXT), (std::vector<uint8_t>{'a', 0}));

  // Line breaks become CR LF and the block is sized for them, however many there are.
  ZStr breaks;
  for (int i = 0; i < 40; ++i) breaks.AppendChar(kControlCrLf, kCodeControl);
  breaks.PutText("end", 1);
  ASSERT_TRUE(CopyTextToClipboard(&owner_, breaks));
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += "\r\n";
  expected += "end";
  expected.push_back('\0');
  const std::vector<uint8_t> ansi = Block(owner_.m_hwnd, CF_TEXT);
  EXPECT_EQ(std::string(ansi.begin(), ansi.end()), expected);

  // Only a picture: no text.
  PutBlocks(owner_.m_hwnd, {{CF_DIB, std::vector<uint8_t>(40 + 4, 0)}});
  back.SetText("old");
  EXPECT_EQ(PasteTextFromClipboardAs(&owner_, back, kLangAnsi), kPastedNothing);
  EXPECT_TRUE(back.IsEmpty());
}

// A private block is believed only when its header fits the block and its bytes make the string
// the header describes; otherwise it is refused and the plain text, when there is one, is taken.
TEST_F(Clipboard, HostilePrivateBlocksAreRefused) {
  auto block = [](int32_t n, int32_t count, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> b = Le32(n);
    const std::vector<uint8_t> c = Le32(count);
    b.insert(b.end(), c.begin(), c.end());
    b.insert(b.end(), bytes.begin(), bytes.end());
    return b;
  };
  const std::vector<uint8_t> abc = {'a', 'b', 'c'};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"short header", {3, 0, 0}},
      {"length past the block", block(1000, 3, abc)},
      {"length past by one", block(4, 3, abc)},
      {"negative length", block(-8, 3, abc)},
      {"huge length", block(0x7FFFFFFF, 3, abc)},
      {"count above the length", block(3, 4, abc)},
      {"negative count", block(3, -1, abc)},
      {"count the bytes do not make", block(3, 2, abc)},
      {"cut escape", block(4, 2, {'a', 'b', kEscape, 0xFA})},
      {"zero inside", block(3, 3, {'a', 0, 'c'})},
      // A pair no writer makes: its 0A would become a line of its own in a line-based file.
      {"pair holding a line feed", block(9, 2, {'a', kEscape, '5', ' ', 0x82, 0x0A, kEscape, ' ', '5'})},
  };
  const UINT format = GetStringClipboardFormat();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBlocks(owner_.m_hwnd, {{format, c.bytes}});
    ZStr back("old");
    EXPECT_FALSE(ReadZStrFromClipboard(&owner_, back, static_cast<uint16_t>(format)));
    EXPECT_EQ(StrToUtf8(back), "old");
    EXPECT_EQ(PasteTextFromClipboardAs(&owner_, back, kLangAnsi), kPastedNothing);
    EXPECT_TRUE(back.IsEmpty());
    PutBlocks(owner_.m_hwnd, {{format, c.bytes}, {CF_UNICODETEXT, Wide(u"plain")}});
    EXPECT_EQ(PasteTextFromClipboardAs(&owner_, back, kLangAnsi), kPastedUnicode);
    EXPECT_EQ(StrToUtf8(back), "plain");
  }
  // A block larger than its string is fine: only the header's bytes are read.
  std::vector<uint8_t> padded = block(3, 3, abc);
  padded.resize(padded.size() + 20, 0xEE);
  PutBlocks(owner_.m_hwnd, {{format, padded}});
  ZStr back;
  EXPECT_EQ(PasteTextFromClipboardAs(&owner_, back, kLangAnsi), kPastedPrivate);
  EXPECT_EQ(StrToUtf8(back), "abc");
}

TEST_F(Clipboard, AccessNeedsAnOpenClipboard) {
  ZClipboard access;
  EXPECT_FALSE(access.Open(nullptr));
  EXPECT_EQ(access.BeginWrite(4, CF_TEXT), nullptr);
  EXPECT_EQ(access.BeginRead(CF_TEXT), nullptr);
  ASSERT_TRUE(access.Open(&owner_));
  EmptyClipboard();
  // A block still being written when the access closes is never handed over.
  ASSERT_NE(access.BeginWrite(4, CF_TEXT), nullptr);
  access.Close();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(access.WriteZStr(ZStr(), CF_TEXT));
}

// OLE starts once per run, registers the private format and is stopped by the cleanup chain.
TEST(ClipboardOle, StartsOnceAndStopsWithTheChain) {
  pt::Reset();
  EXPECT_FALSE(IsOleStarted());
  EXPECT_TRUE(StartOle());
  EXPECT_TRUE(IsOleStarted());
  EXPECT_NE(GetStringClipboardFormat(), 0);
  EXPECT_TRUE(StartOle());
  RunCleanupChain(nullptr);
  EXPECT_FALSE(IsOleStarted());
  // OLE is free again: a start of its own answers S_OK.
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  OleUninitialize();
}

// Under code page 932, kana and kanji of another program's text arrive in the Japanese charset.
TEST_F(Clipboard, ForeignTextUnderTheJapaneseCodePage) {
  setenv("TAVELO_ACP", "932", 1);
  ResetUiLanguageCache();
  if (GetTextLanguage() != kLangJapanese) GTEST_SKIP() << "the code page was fixed before this test";
  pt::SetForeignClipboard(CF_UNICODETEXT, "", Wide(u"かな漢字"));
  ZStr back;
  ASSERT_TRUE(PasteTextFromClipboard(&owner_, back));
  EXPECT_EQ(back.CharCount(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(ZStr::CharAt(back, i).code, kCodeShiftJis) << i;
  EXPECT_EQ(StrToUtf8(back), "かな漢字");
}
