// Formatter records: a callback and its arguments that a string runs to replace or extend its
// text (ZStr::SetFormatted, ZStr::AppendFormatted), in place of variadic calls.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"

// The callback gets the target, the record and the append flag (0 replace: it empties the
// target first) and returns the characters or bytes written.
using ZFormatCallback = int (*)(ZStr& target, const ZFormatter& formatter, int append);

// Callback, a reserved word, four arguments wide enough for pointers, and one 64-bit argument
// (a 64-bit integer or a double; some callbacks read a 32-bit value from its low half).
struct ZFormatter {
  ZFormatCallback callback = nullptr;
  intptr_t reserved = 0;
  intptr_t args[4] = {0, 0, 0, 0};  // arguments 1 to 4
  union {
    int64_t i64;
    double real;
  } wide = {0};

  intptr_t Arg(int n) const { return args[n - 1]; }
  template <typename T>
  T* ArgPtr(int n) const {
    return reinterpret_cast<T*>(args[n - 1]);
  }
  // The 32-bit value in the low half of the 64-bit argument.
  int32_t WideLow() const { return static_cast<int32_t>(static_cast<uint64_t>(wide.i64)); }
};

// Runs a formatter on a target: `ConstructFormatted`, `SetFormatted`, `AppendFormatted` of ZStr
// come down to this. Returns the callback's result (0 for a record without callback).
int RunFormatter(ZStr& target, const ZFormatter& formatter, int append);

// Value types of FormatPrintf (argument 3).
enum : int {
  kPrintfInt = 0,      // signed 32-bit in argument 2
  kPrintfUInt = 1,     // unsigned 32-bit in argument 2
  kPrintfInt64 = 2,    // signed 64-bit in the 64-bit argument
  kPrintfString = 10,  // argument 2 points to a ZStr
  kPrintfReal = 11,    // argument 2 points to a zero-terminated digit text from FormatReal
};

// Callbacks.
int FormatInt(ZStr& target, const ZFormatter& f, int append);
int FormatUnsigned(ZStr& target, const ZFormatter& f, int append);
int FormatRepeatChar(ZStr& target, const ZFormatter& f, int append);
int FormatPrintf(ZStr& target, const ZFormatter& f, int append);
int FormatReal(ZStr& target, const ZFormatter& f, int append);
int FormatUpper(ZStr& target, const ZFormatter& f, int append);
int FormatTrimmed(ZStr& target, const ZFormatter& f, int append);

// Builders.
ZFormatter MakeIntFormatter(int32_t value);
ZFormatter MakeUnsignedFormatter(uint32_t value, int radix, char letterBase);
ZFormatter MakeRepeatCharFormatter(uint32_t value, uint8_t code, int32_t n);
ZFormatter MakePrintfIntFormatter(const char* format, int32_t value);
ZFormatter MakePlainIntFormatter(int32_t value);
ZFormatter MakePrintfUIntFormatter(const char* format, uint32_t value);
ZFormatter MakePrintfInt64Formatter(const char* format, int64_t value);
ZFormatter MakePrintfStrFormatter(const char* format, const ZStr* value);
ZFormatter MakePrintfRealFormatter(const char* format, double value);
ZFormatter MakeFloatFormatter(float value);
ZFormatter MakeDoubleFormatter(double value);
ZFormatter MakeUpperFormatter(const ZStr* source);
ZFormatter MakeTrimmedFormatter(const ZStr* source, uint32_t value, uint8_t code, int sides);

// Digits of a value in a radix 2..35 (letters from letterBase above 9), zero-terminated; the
// buffer holds at least 66 bytes. Returns the digit count, 0 for a bad radix (nothing written).
int UIntToText(char* buffer, uint32_t value, int radix, char letterBase);
// The same for the magnitude of a 64-bit value.
int Int64ToText(char* buffer, int64_t value, int radix, char letterBase);
// Copies at most 99 characters and a zero into a 100-byte buffer; returns the characters.
int CopyShortText(const char* text, char* buffer100);
