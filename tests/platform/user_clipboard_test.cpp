// The clipboard: round trips of text with the conversions, registered formats and block sizes.
#include <cstring>

#include "user_test_util.h"

using namespace user_test;
namespace T = tavelo::platform::testing;

class UserClipboard : public UserTest {
 protected:
  static HGLOBAL Block(const void* data, size_t n) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), data, n);
    GlobalUnlock(h);
    return h;
  }
  static std::vector<uint8_t> Read(UINT format) {
    std::vector<uint8_t> out;
    HANDLE h = GetClipboardData(format);
    if (!h) return out;
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    out.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return out;
  }
};

TEST_F(UserClipboard, TextRoundTripsBothWaysWithConversions) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  // Set as UTF-16, read back as both.
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_FALSE(OpenClipboard(w));  // already open
  ASSERT_TRUE(EmptyClipboard());
  const char16_t wide[] = u"Bead 42";
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, Block(wide, sizeof wide)), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::vector<uint8_t> u = Read(CF_UNICODETEXT);
  EXPECT_EQ(u.size(), sizeof wide);
  std::vector<uint8_t> a = Read(CF_TEXT);
  EXPECT_EQ(std::string(a.begin(), a.end()), std::string("Bead 42", 8));
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_UNICODETEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_UNICODETEXT), static_cast<UINT>(CF_TEXT));
  CloseClipboard();
  // Set as ANSI, read back as UTF-16; a block longer than its text stops at the terminator.
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  const char narrow[] = "chart\0junk";
  SetClipboardData(CF_TEXT, Block(narrow, sizeof narrow));
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(w));
  std::vector<uint8_t> back = Read(CF_UNICODETEXT);
  ASSERT_EQ(back.size(), 12u);
  std::u16string text(reinterpret_cast<const char16_t*>(back.data()), 5);
  EXPECT_EQ(text, u"chart");
  CloseClipboard();
  // Without EmptyClipboard the opener does not own the clipboard and cannot set data.
  ASSERT_TRUE(OpenClipboard(w));
  HGLOBAL h = Block(narrow, 6);
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);
  GlobalFree(h);
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
}

// Another program's private formats are not registered here: a clipboard offering thousands of
// them would otherwise fill the format table for good. A name the program knows is read.
TEST_F(UserClipboard, ForeignPrivateFormatsAreReadOnlyWhenTheProgramKnowsThem) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  for (int i = 0; i < 300; ++i) {
    T::SetForeignClipboard(0xC000, "Foreign " + std::to_string(i), {1, 2, 3});
    EXPECT_EQ(CountClipboardFormats(), 0);
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    CloseClipboard();
  }
  EXPECT_EQ(RegisterClipboardFormatA("Mine"), 0xC000u);  // nothing took a number meanwhile
  const UINT known = RegisterClipboardFormatA("Foreign 7");
  T::SetForeignClipboard(0xC000, "FOREIGN 7", {4, 5});
  EXPECT_TRUE(IsClipboardFormatAvailable(known));
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_EQ(Read(known), (std::vector<uint8_t>{4, 5}));
  CloseClipboard();
}

TEST_F(UserClipboard, RegisteredFormatsAndForeignContent) {
  UINT f = RegisterClipboardFormatA("Tavelo Beads");
  EXPECT_GE(f, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatW(WTEXT("tavelo beads")), f);
  EXPECT_NE(RegisterClipboardFormatA("Other"), f);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  const uint8_t data[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  SetClipboardData(f, Block(data, sizeof data));
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_EQ(Read(f).size(), 13u);
  EXPECT_EQ(CountClipboardFormats(), 1);
  EXPECT_EQ(GetClipboardOwner(), w);
  CloseClipboard();
  // What another program put there replaces ours and is read into new blocks.
  const char16_t other[] = u"x";
  T::SetForeignClipboard(CF_UNICODETEXT, "", std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(other),
                                                                  reinterpret_cast<const uint8_t*>(other) + 4));
  EXPECT_FALSE(IsClipboardFormatAvailable(f));
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_EQ(Read(CF_TEXT), (std::vector<uint8_t>{'x', 0}));
  CloseClipboard();
  // Foreign text without a terminator gets one.
  T::SetForeignClipboard(CF_UNICODETEXT, "", std::vector<uint8_t>{'a', 0, 'b', 0, 'c'});
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_EQ(Read(CF_UNICODETEXT), (std::vector<uint8_t>{'a', 0, 'b', 0, 0, 0}));
  CloseClipboard();
}
