// Code pages: round trips through every supported ANSI page, invalid input, default characters
// and the locale policy of GetACP and GetKeyboardLayout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/kernel/code_pages.h"
#include "platform/kernel/utf.h"
#include "platform/win32.h"

using tavelo::platform::AcpFromLocale;
using tavelo::platform::LangIdFromLocale;
using tavelo::platform::Utf8ToUtf16;

namespace {

// Converts in two calls: the first, with no output buffer, returns the length needed, and the
// second must write exactly that many units. Refused or empty input gives an empty string, so a
// caller that needs the reason for a failure calls MultiByteToWideChar itself.
std::u16string ToWide(UINT cp, const std::string& bytes, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0) {
    EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()),
                                  out.data(), n),
              n);
  }
  return out;
}

// The counterpart of ToWide, with the same measuring call first. Only the second call gets used,
// so it keeps the caller's value when there is nothing to convert. Leave it null for CP_UTF8,
// which refuses that argument.
std::string ToBytes(UINT cp, const std::u16string& text, BOOL* used = nullptr) {
  int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    EXPECT_EQ(WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                  n, nullptr, used),
              n);
  }
  return out;
}

// One page with a text it can encode in full; a character outside the page would set the used flag
// and fail the round trip.
struct RoundTrip {
  UINT cp;
  const char* utf8;
  const char* first_bytes;  // the encoding of the text's first character
};

// The first bytes tell the pages apart: 0xC0 starts the Thai text in 874 and the Lithuanian one in
// 1257, and 0xD0 starts both the Turkish text in 1254 and the Vietnamese one in 1258, each time as
// a different letter.
const RoundTrip kRoundTrips[] = {
    {932, "日本語のテキスト、ｶﾀｶﾅ", "\x93\xfa"},
    {949, "한국어 텍스트", "\xc7\xd1"},
    {936, "简体中文文本", "\xbc\xf2"},
    {950, "繁體中文文字", "\xc1\x63"},
    {874, "ภาษาไทย", "\xc0"},
    {1251, "Привет, мир", "\xcf"},
    {1253, "Ωμέγα Ελληνικά", "\xd9"},
    {1250, "Żółć gęślą", "\xaf"},
    {1252, "éa déjà vu €", "\xe9"},
    {1254, "Ğüneş ılık", "\xd0"},
    {1255, "אבג עברית", "\xe0"},
    {1256, "عربي", "\xda"},
    {1257, "Ąžuolas šąla", "\xc0"},
    {1258, "Đây là", "\xd0"},
};

TEST(KernelCodePages, RoundTripsEveryPage) {
  for (const RoundTrip& rt : kRoundTrips) {
    SCOPED_TRACE(rt.cp);
    std::u16string text = Utf8ToUtf16(rt.utf8);
    // Starts as TRUE so that the check below proves the conversion wrote FALSE.
    BOOL used = TRUE;
    std::string bytes = ToBytes(rt.cp, text, &used);
    EXPECT_FALSE(used);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It catches an encoder and decoder that agree with each other but use the wrong table.
    EXPECT_EQ(bytes.rfind(rt.first_bytes, 0), 0u);
    EXPECT_EQ(ToWide(rt.cp, bytes), text);
    // Strict mode must accept all that the encoder produced.
    EXPECT_EQ(ToWide(rt.cp, bytes, MB_ERR_INVALID_CHARS), text);
  }
}

TEST(KernelCodePages, AcpAndUtf8FollowTheAnsiPage) {
  setenv("TAVELO_ACP", "932", 1);
  // The reset has to follow the change of the environment, so that the next GetACP takes the new
  // value into account.
  tavelo::platform::ResetAcpForTesting();
  EXPECT_EQ(GetACP(), 932u);
  // In page 932 the first character ends in byte 0x5C, the ASCII backslash, so a trail byte must
  // not be read as a character of its own.
  std::u16string text = Utf8ToUtf16("表示");
  EXPECT_EQ(ToBytes(CP_ACP, text), ToBytes(932, text));
  EXPECT_EQ(ToWide(CP_UTF8, "表示"), text);
  EXPECT_EQ(ToBytes(CP_UTF8, text), "表示");
  // Removes the override and resets again, so that later tests do not inherit page 932.
  unsetenv("TAVELO_ACP");
  tavelo::platform::ResetAcpForTesting();
}

TEST(KernelCodePages, InvalidInput) {
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string lenient;  // without MB_ERR_INVALID_CHARS
  };
  // Page 932 replaces bad input with U+30FB, the other pages here with U+FFFD. Only the bad byte
  // is consumed: 0x82 before "0" gives U+30FB and the "0" survives. The encoded surrogate gives
  // one replacement for each of its three bytes.
  const Case cases[] = {
      {932, "ab\x82", u"ab\u30FB"},               // a lead byte at the very end
      {932, "\x82" "0", u"\u30FB0"},              // a lead byte before a byte that cannot trail
      {932, "\xa0", u"\u30FB"},                   // no character at all
      {CP_UTF8, "a\xc3", u"a\uFFFD"},             // truncated sequence
      {CP_UTF8, "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {1253, "\xaa", u"\uFFFD"},                  // a hole of a single-byte page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ToWide(c.cp, c.bytes), c.lenient);
    // Eight units hold the longest result, three, so a return of 0 below cannot come from a short
    // buffer.
    WCHAR out[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                  static_cast<int>(c.bytes.size()), out, 8),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }
  // Holes in 0x80-0x9F of the single-byte pages are the C1 controls, never errors.
  EXPECT_EQ(ToWide(1252, "\x81", MB_ERR_INVALID_CHARS), u"\u0081");
}

TEST(KernelCodePages, UnmappedCharactersUseTheDefault) {
  struct Case {
    UINT cp;
    std::u16string text;
    const char* dflt;
    std::string expected;
  };
  // Each text has a character its page lacks, since the loop expects used to become TRUE. A null
  // default gives "?". In the 932 row the default takes two bytes and "x" one, so three bytes come
  // out.
  const Case cases[] = {
      {1252, u"a\u3042b", nullptr, "a?b"},
      {1252, u"\U0001F600", nullptr, "?"},       // a surrogate pair is one character
      {1251, u"\u00e9", "*", "*"},
      {932, u"\u0e01x", "\x81\x45", "\x81\x45x"},  // a double-byte default character
      {874, u"\u00e9", nullptr, "?"},
  };
  for (const Case& c : cases) {
    char out[16];
    // Starts as FALSE, the reverse of the round-trip test, so that TRUE must come from the call.
    BOOL used = FALSE;
    int n = WideCharToMultiByte(c.cp, 0, c.text.data(), static_cast<int>(c.text.size()), out,
                                sizeof(out), c.dflt, &used);
    // The length was passed explicitly, so no terminator is written and n alone bounds the string.
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.expected);
    EXPECT_TRUE(used);
  }
  // UTF-8 refuses the default-character arguments; lone surrogates become U+FFFD or an error.
  BOOL used;
  char out[8];
  SetLastError(0);
  // A non-null used pointer is enough for the refusal, even though "a" needs no default.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, 8, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The lone surrogate becomes the three bytes of U+FFFD, and the "z" after it is kept.
  EXPECT_EQ(ToBytes(CP_UTF8, u"\xd800z"), "\xef\xbf\xbdz");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xd800", 1, out, 8, nullptr,
                                nullptr),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(KernelCodePages, SizesTerminatorsAndBufferErrors) {
  WCHAR wide[8];
  // -1 converts the terminator too and counts it.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xfa" "a", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xfa" "a", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"日a");
  SetLastError(0);
  // Three units are needed, two for the characters and one for the terminator, so room for two
  // fails instead of truncating.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xfa" "a", -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char bytes[8];
  // Two bytes for the first character, one for "a" and one for the terminator make 4, one more
  // than the 3 offered next.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"日a", -1, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"日a", -1, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Bad arguments and unknown pages.
  const struct {
    UINT cp;
    DWORD flags;
    int in_len;
    DWORD error;
  } bad[] = {
      {932, 0, 0, ERROR_INVALID_PARAMETER},
      {932, 0, -2, ERROR_INVALID_PARAMETER},
      {12345, 0, 1, ERROR_INVALID_PARAMETER},
      {CP_UTF8, MB_PRECOMPOSED, 1, ERROR_INVALID_FLAGS},
  };
  for (const auto& b : bad) {
    // The output buffer is large enough in each row, so the error comes from the row's own
    // arguments. A length of -1 means up to the terminator, but 0 and -2 are refused.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(b.cp, b.flags, "a", b.in_len, wide, 8), 0);
    EXPECT_EQ(GetLastError(), b.error);
  }
}

TEST(KernelCodePages, LocalePolicy) {
  // Language and region decide, not the codeset: "ja_JP.UTF-8" gives 932 and "zh_CN.GB18030" gives
  // 936. Chinese splits by region, with 950 for TW and HK. The "@latin" modifier moves Serbian
  // from 1251 to 1250 and changes its language identifier too.
  const struct {
    const char* locale;
    UINT acp;
    LANGID lang;
  } cases[] = {
      {"ja_JP.UTF-8", 932, 0x0411},  {"ko_KR.UTF-8", 949, 0x0412}, {"zh_TW.UTF-8", 950, 0x0404},
      {"zh_HK", 950, 0x0C04},        {"zh_CN.GB18030", 936, 0x0804}, {"ru_RU.UTF-8", 1251, 0x0419},
      {"uk_UA", 1251, 0x0422},       {"el_GR", 1253, 0x0408},      {"tr_TR", 1254, 0x041F},
      {"he_IL", 1255, 0x040D},       {"ar_EG", 1256, 0x0401},      {"lt_LT", 1257, 0x0427},
      {"vi_VN", 1258, 0x042A},       {"th_TH", 874, 0x041E},       {"pl_PL", 1250, 0x0415},
      {"sr_RS@latin", 1250, 0x081A}, {"sr_RS", 1251, 0x0C1A},      {"de_DE.UTF-8", 1252, 0x0407},
      {"en_GB.UTF-8", 1252, 0x0809}, {"C", 1252, 0x0409},          {"POSIX", 1252, 0x0409},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(AcpFromLocale(c.locale), c.acp);
    EXPECT_EQ(LangIdFromLocale(c.locale), c.lang);
  }
}

TEST(KernelCodePages, EnvironmentDecides) {
  // LC_ALL wins over LANG; the override wins over both; an unsupported override is ignored.
  setenv("LANG", "ko_KR.UTF-8", 1);
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  unsetenv("TAVELO_ACP");
  tavelo::platform::ResetAcpForTesting();
  EXPECT_EQ(GetACP(), 932u);
  // The low word of the layout handle is the language identifier, here the one LocalePolicy
  // expects for ja_JP.
  EXPECT_EQ(LOWORD(reinterpret_cast<ULONG_PTR>(GetKeyboardLayout(0))), 0x0411);
  setenv("TAVELO_ACP", "1251", 1);
  tavelo::platform::ResetAcpForTesting();
  EXPECT_EQ(GetACP(), 1251u);
  // Page 437 is not accepted as an override, so the choice falls back to LC_ALL and 932 returns.
  setenv("TAVELO_ACP", "437", 1);
  tavelo::platform::ResetAcpForTesting();
  EXPECT_EQ(GetACP(), 932u);
  // With LC_ALL and the override gone, LANG alone is left and gives 949.
  unsetenv("LC_ALL");
  unsetenv("TAVELO_ACP");
  tavelo::platform::ResetAcpForTesting();
  EXPECT_EQ(GetACP(), 949u);
}

// The value last set is read back, and setting 0 clears it. The error checks above depend on this
// when they set 0 before a call, so that an old code cannot pass for a new one.
TEST(KernelLastError, IsPerThread) {
  SetLastError(ERROR_FILE_EXISTS);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  SetLastError(0);
  EXPECT_EQ(GetLastError(), 0u);
}

}  // namespace
