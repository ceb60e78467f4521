// The charset of text that arrives as plain bytes or UTF-16, the way back to UTF-16 and to plain
// bytes, and the locale facts: text language, user-interface language, language names.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/mixed_string.h"
#include "platform/win32/types.h"

// User-interface languages.
enum : int {
  kUiJapanese = 1,
  kUiEnglish = 2,
};

// Locale, from GetACP of the platform layer.
int GetTextLanguage();
int GetUiLanguage();
uint8_t GetAnsiCharset();
uint8_t CharsetOfLangId(uint32_t langId);
uint8_t GetKeyboardCharset();
// Replaces the string with the English name of a Windows language id, empties it when unknown.
void GetLanguageName(uint32_t langId, ZStr& out);
// The name text itself, null for an unknown id.
const char* GetLanguageNameText(uint32_t langId);
// The ANSI code page the conversions follow: GetACP of the platform layer, which tests set
// through its TAVELO_ACP setting.
UINT CurrentAnsiCodePage();
// Forgets the cached user-interface language, so that it follows GetACP again (for tests that
// switch the code page within one process).
void ResetUiLanguageCache();
// Presets the cached user-interface language (kUiJapanese or kUiEnglish; other values change
// nothing), as the program's language option does before anything reads it.
void PresetUiLanguage(int language);

// The text of a user-visible pair in the user-interface language: the English text as plain
// ANSI, the Japanese one from its UTF-8 source form.
ZStr ChooseUiText(const char* english, const char* japaneseUtf8);

// Tables.
bool IsWgl4Symbol(uint32_t u);
bool IsCjkCodePoint(uint32_t u);

// Plain bytes into strings (appended; escapes written as needed). Returns the bytes appended.
int32_t PutLanguageBytes(ZStr& s, const uint8_t* bytes, int32_t count, int language);
int32_t PutAnsiBytes(ZStr& s, const uint8_t* bytes, int32_t count, bool lfIsText);
int32_t PutShiftJisBytes(ZStr& s, const uint8_t* bytes, int32_t count);
int32_t PutDbcsBytes(ZStr& s, const uint8_t* bytes, int32_t count, uint8_t code);
int32_t PutClassifiedRun(ZStr& s, uint8_t code, const uint8_t* bytes, int32_t count);

// Strings into plain bytes: escapes dropped, controls restored, zero-terminated within size.
int32_t CopyStrToBytes(const ZStr& s, uint8_t* buffer, int32_t size);

// UTF-16 into strings.
ZCodedChar EncodeWideChar(uint32_t unit, uint8_t preferred);
ZCodedChar EncodeWideCharRaw(uint32_t unit, uint8_t code);
bool NarrowWideChar(uint32_t unit, ZCodedChar* out, uint32_t codePage, uint8_t singleCode,
                    uint8_t doubleCode);
int32_t AssignWideText(const WCHAR* text, ZStr& s, uint8_t preferred);
// The same for a counted text (no terminator needed).
int32_t AssignWideTextN(const WCHAR* text, int32_t units, ZStr& s, uint8_t preferred);
void WideToStr(ZStr& s, const WCHAR* text);

// Strings into UTF-16: units written (terminator excluded); a zero unit added when room is left.
int32_t StrToWide(WCHAR* buffer, const ZStr& s, int32_t size);
// UTF-16 units one character gives (0 to 2), written to out.
int32_t CodedCharToWide(const ZCodedChar& c, WCHAR* out);

// Tagged bytes of the text-file format.
struct ZTagCharset {
  uint8_t code;
  int width;
  uint32_t codePage;  // 0 when the bytes are stored as they are
};
ZTagCharset TagToCharset(uint8_t tag);
void DecodeTaggedText(const ZMem& source, ZStr& out);

// UTF-8 at the platform boundary and in source literals.
void Utf8ToStr(ZStr& s, const char* utf8);
// The string as UTF-8 (through StrToWide); characters without a UTF-16 form are left out.
std::string StrToUtf8(const ZStr& s);
