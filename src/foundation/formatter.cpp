/*
 * Turns numbers, strings and reals into text in a ZStr, and parses numbers back out of one. A
 * ZFormatter is a callback with its arguments; nothing is formatted until RunFormatter calls it,
 * by way of SetFormatted or AppendFormatted. FormatPrintf parses one % directive, makes the bare
 * digits and lets LayOut add grouping, fill and sign, while FormatReal first makes a decimal text
 * and hands it to FormatPrintf. Formatters hold plain pointers to their format and source string,
 * so both must live until the formatter has run.
 */
#include "foundation/formatter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/string_iter.h"

namespace {

// A field never grows past this, whatever width a format asks for.
constexpr int kMaxField = 999;

// One parsed directive, in the order sign, justification, width, ".precision", "^exponent width",
// ",grouping", conversion. "%012.02f" gives justify '0', width 12, fractionZero, precision 2 and
// conversion 'f'.
struct Directive {
  bool sign = false;
  char justify = 0;  // '0', '<', '>' or 0
  int width = 0;
  bool hasPrecision = false;
  bool fractionZero = false;
  int precision = 0;
  bool exponentZero = false;
  int exponentWidth = 0;
  bool grouping = false;
  char separator = ',';
  int groupSize = 3;
  char conversion = 0;
};

int ReadNumber(const char*& p) {
  int n = 0;
  while (*p >= '0' && *p <= '9') {
    // Stops growing once past the limit but still consumes the digits: "12345" reaches 1234 and
    // comes back as 999, and no length of digits can overflow.
    if (n < kMaxField) n = n * 10 + (*p - '0');
    ++p;
  }
  return n > kMaxField ? kMaxField : n;
}

// Reads the directive after '%'; returns the pointer after the conversion character.
const char* ParseDirective(const char* p, Directive& d) {
  // Both signs set the same flag; a minus does not justify left as in C, '<' does.
  if (*p == '+' || *p == '-') {
    d.sign = true;
    ++p;
  }
  if (*p == '0' || *p == '<' || *p == '>') d.justify = *p++;
  d.width = ReadNumber(p);
  if (*p == '.') {
    ++p;
    d.hasPrecision = true;
    // The zero is a fill flag, not part of the number: 1.5 gives "1.50" under "%.02f" but "1.5"
    // and a space under "%.2f".
    if (*p == '0') {
      d.fractionZero = true;
      ++p;
    }
    d.precision = ReadNumber(p);
  }
  if (*p == '^') {
    ++p;
    if (*p == '0') {
      d.exponentZero = true;
      ++p;
    }
    d.exponentWidth = ReadNumber(p);
  }
  if (*p == ',') {
    ++p;
    d.grouping = true;
    if (*p == '=' && p[1] != 0) {
      d.separator = p[1];
      p += 2;
      if (*p >= '1' && *p <= '9') d.groupSize = ReadNumber(p);
    } else if (*p >= '1' && *p <= '9') {
      // "%0,8d": digits straight after the comma are the field width.
      int n = ReadNumber(p);
      // With a width already given, the digits are the group size: "%12,4d" is 12 wide in groups
      // of four.
      if (d.width == 0) {
        d.width = n;
      } else {
        d.groupSize = n;
      }
    }
    if (d.groupSize <= 0) d.groupSize = 3;
  }
  // A format that ends early leaves conversion 0 and the pointer on the terminator, so no value is
  // written and no text follows.
  if (*p) d.conversion = *p++;
  return p;
}

// Steps 8 and 9 of the layout: grouping, fill, justification and sign.
std::string LayOut(const std::string& core, bool negative, const Directive& d, bool leftDefault) {
  // `core` comes without its sign, which is added outside the width: -5 under "%04d" gives
  // "-0005".
  int length = static_cast<int>(core.size());
  bool left = d.justify == '<' || (leftDefault && d.justify != '>' && d.justify != '0');
  bool fill = d.width > length;
  if (!d.grouping && !fill) return (negative ? "-" : "") + core;
  char fillChar = d.justify == '0' && !left ? '0' : ' ';
  size_t dot = core.find('.');
  size_t intEnd = dot == std::string::npos ? core.size() : dot;
  std::string out;  // built from the right
  for (size_t i = core.size(); i > intEnd; --i) out.push_back(core[i - 1]);
  int placed = 0;  // characters of the integer part placed so far
  // The fraction counts toward the width, but groups are measured from the decimal point, hence
  // two counters.
  int counted = static_cast<int>(core.size() - intEnd);
  auto place = [&](char c) {
    // Separators are not counted in the width, and fill is grouped like digits: 1234 under "%0,8d"
    // gives "00,001,234", eight digits in ten characters. Between fill spaces the separator is a
    // space too.
    if (d.grouping && placed > 0 && placed % d.groupSize == 0) out.push_back(c == ' ' ? ' ' : d.separator);
    out.push_back(c);
    ++placed;
    ++counted;
  };
  for (size_t i = intEnd; i > 0; --i) place(core[i - 1]);
  if (left) {
    // Turned round and back again, because `out` is built from the right while this fill belongs
    // on the right.
    std::string padded(out.rbegin(), out.rend());
    if (d.width > counted) padded.append(static_cast<size_t>(d.width - counted), ' ');
    out.assign(padded.rbegin(), padded.rend());
  } else {
    while (counted < d.width) place(fillChar);
  }
  if (negative) {
    out.push_back('-');
  } else if (d.sign) {
    out.push_back('+');
  }
  return std::string(out.rbegin(), out.rend());
}

// Step 7: a real text cut or filled to the precision, the exponent to its width.
std::string ShapeReal(const std::string& text, const Directive& d, char conversion, bool* negative) {
  std::string t = text;
  *negative = !t.empty() && t[0] == '-';
  if (*negative) t.erase(0, 1);
  // Without a precision the text stays as it is, up to 99 characters.
  if (!d.hasPrecision) return t.substr(0, 99);
  size_t e = t.find_first_of("eE");
  std::string mantissa = t.substr(0, e);
  std::string out;
  size_t dot = mantissa.find('.');
  if (dot == std::string::npos) {
    // A number without a point gets no fraction fill: 2 under "%.02f" stays "2".
    out = mantissa;
  } else {
    out = mantissa.substr(0, dot + 1);
    // Digits past the precision are cut, not rounded: 1.999 under "%.02f" gives "1.99".
    std::string fraction = mantissa.substr(dot + 1, static_cast<size_t>(d.precision));
    out += fraction;
    // The exponent's width is taken off the fill but not off the cut: 1.5e+20 under "%.06^02f"
    // fills the fraction to four digits and gives "1.5000e+20".
    int want = d.precision - d.exponentWidth;
    for (int i = static_cast<int>(fraction.size()); i < want; ++i) out.push_back(d.fractionZero ? '0' : ' ');
  }
  if (e != std::string::npos) {
    out.push_back(conversion == 'F' ? 'E' : 'e');
    std::string exponent = t.substr(e + 1);
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      out.push_back(exponent[0]);
      exponent.erase(0, 1);
    }
    for (int i = static_cast<int>(exponent.size()); i < d.exponentWidth; ++i) {
      out.push_back(d.exponentZero ? '0' : ' ');
    }
    out += exponent;
  }
  return out;
}

int AppendAnsi(ZStr& target, const std::string& text) {
  int before = target.CharCount();
  if (!text.empty()) target.PutText(text.c_str(), 1);
  // Measured on the target, so the sums of the callers count characters that arrived, not those
  // offered.
  return target.CharCount() - before;
}

}  // namespace

int RunFormatter(ZStr& target, const ZFormatter& formatter, int append) {
  if (!formatter.callback) {
    // A formatter without a callback counts as empty text, so SetFormatted still empties the
    // target.
    if (!append) target.Clear();
    return 0;
  }
  return formatter.callback(target, formatter, append);
}

ZStr& ZStr::SetFormatted(const ZFormatter& formatter) {
  RunFormatter(*this, formatter, 0);
  return *this;
}

ZStr& ZStr::AppendFormatted(const ZFormatter& formatter) {
  RunFormatter(*this, formatter, 1);
  return *this;
}

// --- number texts ---

int UIntToText(char* buffer, uint32_t value, int radix, char letterBase) {
  if (!buffer || radix < 2 || radix > 35) return 0;
  // Base 2 needs the most room, 32 digits, and the caller's buffer one byte more for the null.
  char digits[40];
  int n = 0;
  // The body runs once even for 0, which gives "0". Digits come lowest first and are turned round
  // below.
  do {
    uint32_t digit = value % static_cast<uint32_t>(radix);
    digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : letterBase + digit - 10);
    value /= static_cast<uint32_t>(radix);
  } while (value != 0);
  for (int i = 0; i < n; ++i) buffer[i] = digits[n - 1 - i];
  buffer[n] = 0;
  return n;
}

// Writes the magnitude without a sign; the callers add the minus themselves.
int Int64ToText(char* buffer, int64_t value, int radix, char letterBase) {
  if (!buffer || radix < 2 || radix > 35) return 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart and a signed
  // negation would overflow.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[72];
  int n = 0;
  do {
    uint64_t digit = magnitude % static_cast<uint64_t>(radix);
    digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : letterBase + digit - 10);
    magnitude /= static_cast<uint64_t>(radix);
  } while (magnitude != 0);
  for (int i = 0; i < n; ++i) buffer[i] = digits[n - 1 - i];
  buffer[n] = 0;
  return n;
}

// The buffer must hold 100 bytes: up to 99 characters and the null. A null text gives an empty
// string.
int CopyShortText(const char* text, char* buffer100) {
  if (!buffer100) return 0;
  int n = 0;
  if (text) {
    for (; n < 99 && text[n] != 0; ++n) buffer100[n] = text[n];
  }
  buffer100[n] = 0;
  return n;
}

// --- callbacks ---

int FormatUnsigned(ZStr& target, const ZFormatter& f, int append) {
  if (!append) target.Clear();
  char digits[80];
  int n = UIntToText(digits, static_cast<uint32_t>(f.Arg(1)), static_cast<int>(f.Arg(2)),
                     static_cast<char>(f.Arg(3)));
  if (n > 0) target.PutText(digits, 1);
  return n;
}

int FormatInt(ZStr& target, const ZFormatter& f, int append) {
  if (!append) target.Clear();
  auto value = static_cast<int32_t>(f.Arg(1));
  char digits[80];
  int n = Int64ToText(digits, value, static_cast<int>(f.Arg(2)), static_cast<char>(f.Arg(3)));
  // A radix outside 2 to 35 gives no digits, and then no minus is written either.
  if (n == 0) return 0;
  if (value < 0) {
    target.PutText("-", 1);
    ++n;
  }
  target.PutText(digits, 1);
  return n;
}

int FormatRepeatChar(ZStr& target, const ZFormatter& f, int append) {
  if (!append) target.Clear();
  auto value = static_cast<uint32_t>(f.Arg(1));
  auto code = static_cast<uint8_t>(f.Arg(2));
  auto n = static_cast<int32_t>(f.Arg(3));
  int32_t done = 0;
  for (; done < n; ++done) {
    // Stops at the first character the target does not take, so the result is the number placed; a
    // negative count places none.
    if (target.PutChar(value, code, 1) == 0) break;
  }
  return done;
}

// Writes the text before the first %, the value, then the rest. Only that one directive is read:
// later percent signs are copied, so 5 under "%d%" gives "5%". A format without a % is copied
// whole and the value ignored.
int FormatPrintf(ZStr& target, const ZFormatter& f, int append) {
  if (!append) target.Clear();
  const char* format = f.ArgPtr<const char>(1);
  int type = static_cast<int>(f.Arg(3));
  Directive d;
  const char* rest = "";
  int written = 0;
  if (!format) {
    switch (type) {
      case kPrintfInt: d.conversion = 'd'; break;
      case kPrintfUInt: d.conversion = 'u'; break;
      case kPrintfString: d.conversion = 's'; break;
      case kPrintfReal: d.conversion = 'f'; break;
      default: d.conversion = 'l'; break;
    }
  } else {
    const char* percent = std::strchr(format, '%');
    if (!percent) return AppendAnsi(target, format);
    written += AppendAnsi(target, std::string(format, percent));
    rest = ParseDirective(percent + 1, d);
  }

  // A conversion that does not suit the argument's type writes nothing in the value's place; the
  // text around it still comes out.
  char c = d.conversion;
  if (type == kPrintfString) {
    const ZStr* s = f.ArgPtr<const ZStr>(2);
    if (c == 's' && s) {
      // Width counts characters, and strings stand left unless '>' is given: "abc" under "%8s" is
      // followed by five spaces. A longer string is not cut.
      int pad = d.width > s->CharCount() ? d.width - s->CharCount() : 0;
      bool right = d.justify == '>';
      std::string spaces(static_cast<size_t>(pad), ' ');
      if (right) written += AppendAnsi(target, spaces);
      int before = target.CharCount();
      target.PutView(s->GetView(), 1);
      written += target.CharCount() - before;
      if (!right) written += AppendAnsi(target, spaces);
    }
  } else if (type == kPrintfReal) {
    const char* text = f.ArgPtr<const char>(2);
    if (text && (c == 'f' || c == 'F')) {
      bool negative = false;
      std::string core = ShapeReal(text, d, c, &negative);
      written += AppendAnsi(target, LayOut(core, negative, d, false));
    } else if (text && c == 'd') {
      // The text just as FormatReal made it: width, precision and grouping are not applied.
      written += AppendAnsi(target, text);
    }
  } else if (type == kPrintfInt || type == kPrintfUInt || type == kPrintfInt64) {
    int radix = 0;
    char letters = 'a';
    switch (c) {
      case 'd': case 'u': radix = 10; break;
      case 'x': radix = 16; break;
      case 'X': radix = 16; letters = 'A'; break;
      case 'o': radix = 8; break;
      case 'b': radix = 2; break;
      default: break;
    }
    bool negative = false;
    char digits[80] = {0};
    if (c == 'c') {
      uint8_t byte = type == kPrintfInt64 ? static_cast<uint8_t>(f.wide.i64) : static_cast<uint8_t>(f.Arg(2));
      int before = target.CharCount();
      target.PutChar(byte, kCodeAnsi, 1);
      written += target.CharCount() - before;
    } else if (radix != 0) {
      if (type == kPrintfInt64) {
        int64_t v = f.wide.i64;
        if (c == 'd') {
          negative = v < 0;
          Int64ToText(digits, v, radix, letters);
        } else {
          // A 64-bit value outside "%d" is written as minus and magnitude, so -255 under "%x" is
          // "-ff"; the 32-bit branch below shows the bits instead, "ffffff01".
          char* p = digits;
          if (v < 0) *p++ = '-';
          Int64ToText(p, v, radix, letters);
        }
      } else {
        auto bits = static_cast<uint32_t>(f.Arg(2));
        // Just a signed argument under d gets a sign: -1 under "%u" prints 4294967295, and an
        // unsigned argument stays unsigned under "%d".
        if (c == 'd' && type == kPrintfInt) {
          auto v = static_cast<int32_t>(bits);
          negative = v < 0;
          Int64ToText(digits, v, radix, letters);
        } else {
          UIntToText(digits, bits, radix, letters);
        }
      }
      written += AppendAnsi(target, LayOut(digits, negative, d, false));
    }
  }
  written += AppendAnsi(target, rest);
  return written;
}

// Rounds to the significant digits first and builds the shortest plain text from them; a precision
// in the format then cuts that text. Infinities and NaN go through as words.
int FormatReal(ZStr& target, const ZFormatter& f, int append) {
  double value = f.wide.real;
  int significant = 7;
  switch (f.Arg(2)) {
    case 2: significant = 15; break;
    case 3: significant = 18; break;
    default: break;
  }
  std::string text;
  if (!std::isfinite(value)) {
    text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  } else {
    // The rounded significant digits and the decimal exponent e (value = 0.ddd x 10^e).
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, value);
    std::string digits;
    const char* p = buf;
    if (*p == '-') ++p;
    // Taking digits only also drops the decimal character, whichever one the C locale uses.
    for (; *p && *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9') digits.push_back(*p);
    }
    int e = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
    if (value == 0) e = 0;
    // Negative zero is written as plain "0".
    if (std::signbit(value) && value != 0) text.push_back('-');
    int count = static_cast<int>(digits.size());
    // Plain notation is used while the exponent fits the digit count: with 15 digits, 1e14 has e =
    // 15 and is written out, 1e15 has e = 16 and becomes "1e+15".
    bool exponentForm = count < (e < 0 ? -e : e);
    std::string fraction;
    std::string number;
    if (exponentForm) {
      number = digits.substr(0, 1);
      fraction = digits.substr(1);
    } else if (e >= 1) {
      number = digits.substr(0, static_cast<size_t>(e));
      fraction = digits.substr(static_cast<size_t>(e));
    } else {
      number = "0";
      // For 0.00015, e is -3: three zeros and then the digits 15 give "0.00015".
      fraction = std::string(static_cast<size_t>(-e), '0') + digits;
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    text += number;
    if (!fraction.empty()) {
      text.push_back('.');
      text += fraction;
    }
    if (exponentForm) {
      text += e >= 0 ? "e+" : "e-";
      // One less than e, because this form has a digit before the point where e assumes none.
      text += std::to_string(e - 1 < 0 ? 1 - e : e - 1);
    }
  }
  ZFormatter g;
  g.callback = FormatPrintf;
  g.args[0] = f.args[0];
  // Points into the local `text`, so the formatter has to run before this function returns.
  g.args[1] = reinterpret_cast<intptr_t>(text.c_str());
  g.args[2] = kPrintfReal;
  return FormatPrintf(target, g, append);
}

// --- builders ---

namespace {
// The three values land in args[0] to args[2]; the callbacks read them as Arg(1) to Arg(3).
ZFormatter Make(ZFormatCallback cb, intptr_t a1, intptr_t a2, intptr_t a3) {
  ZFormatter f;
  f.callback = cb;
  f.args[0] = a1;
  f.args[1] = a2;
  f.args[2] = a3;
  return f;
}
intptr_t Ptr(const void* p) { return reinterpret_cast<intptr_t>(p); }
}  // namespace

ZFormatter MakeIntFormatter(int32_t value) { return Make(FormatInt, value, 10, 'a'); }
ZFormatter MakeUnsignedFormatter(uint32_t value, int radix, char letterBase) {
  return Make(FormatUnsigned, static_cast<intptr_t>(value), radix, letterBase);
}
ZFormatter MakeRepeatCharFormatter(uint32_t value, uint8_t code, int32_t n) {
  return Make(FormatRepeatChar, static_cast<intptr_t>(value), code, n);
}
ZFormatter MakePrintfIntFormatter(const char* format, int32_t value) {
  return Make(FormatPrintf, Ptr(format), value, kPrintfInt);
}
ZFormatter MakePlainIntFormatter(int32_t value) { return Make(FormatPrintf, 0, value, kPrintfInt); }
ZFormatter MakePrintfUIntFormatter(const char* format, uint32_t value) {
  return Make(FormatPrintf, Ptr(format), static_cast<intptr_t>(value), kPrintfUInt);
}
ZFormatter MakePrintfInt64Formatter(const char* format, int64_t value) {
  ZFormatter f = Make(FormatPrintf, Ptr(format), 0, kPrintfInt64);
  // The arguments are pointer-sized, which can be 32 bits, so the 64-bit value travels in `wide`.
  f.wide.i64 = value;
  return f;
}
ZFormatter MakePrintfStrFormatter(const char* format, const ZStr* value) {
  return Make(FormatPrintf, Ptr(format), Ptr(value), kPrintfString);
}
ZFormatter MakePrintfRealFormatter(const char* format, double value) {
  // The 2 selects 15 significant digits in FormatReal; the 1 of the float builder falls to the
  // default 7.
  ZFormatter f = Make(FormatReal, Ptr(format), 2, 0);
  f.wide.real = value;
  return f;
}
ZFormatter MakeFloatFormatter(float value) {
  ZFormatter f = Make(FormatReal, 0, 1, 0);
  f.wide.real = value;
  return f;
}
ZFormatter MakeDoubleFormatter(double value) {
  ZFormatter f = Make(FormatReal, 0, 2, 0);
  f.wide.real = value;
  return f;
}
ZFormatter MakeUpperFormatter(const ZStr* source) { return Make(FormatUpper, Ptr(source), 0, 0); }
ZFormatter MakeTrimmedFormatter(const ZStr* source, uint32_t value, uint8_t code, int sides) {
  ZFormatter f = Make(FormatTrimmed, Ptr(source), static_cast<intptr_t>(value), code);
  // The three arguments are taken, so `sides` goes into the wide field.
  f.wide.i64 = sides;
  return f;
}

// --- parsing ---

void ZStr::ParseInteger(int radix, int32_t* asInt, uint32_t* asUInt) const {
  // Skips spaces, takes one sign, then digits up to the first character that is not one: " -12kg"
  // gives -12. Text without digits, or a radix outside 2 to 36, gives 0.
  ZStrIter it;
  it.InitReadOnly(*this);
  it.First(true);
  auto isAnsi = [&](uint32_t v) { return !it.AtEnd() && it.code == kCodeAnsi && it.value == v; };
  while (isAnsi(' ')) it.Next(true);
  bool negative = false;
  if (isAnsi('+') || isAnsi('-')) {
    negative = it.value == '-';
    it.Next(true);
  }
  // Unsigned arithmetic: a value too large for 32 bits wraps around, it never overflows.
  uint32_t value = 0;
  while (!it.AtEnd() && it.code == kCodeAnsi && radix >= 2 && radix <= 36) {
    uint32_t ch = it.value;
    if (ch >= 'A' && ch <= 'Z') ch += 0x20;
    int digit = -1;
    if (ch >= '0' && ch <= '9' && static_cast<int>(ch - '0') < radix) {
      digit = static_cast<int>(ch - '0');
    } else if (radix > 10 && ch >= 'a' && static_cast<int>(ch - 'a') < radix - 10) {
      // In radix 16, 'f' is 5 past 'a' and below 6, giving 15; 'g' is 6 past it and ends the
      // number.
      digit = static_cast<int>(ch - 'a') + 10;
    }
    if (digit < 0) break;
    value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(digit);
    it.Next(true);
  }
  // "-1" comes out as -1 for asInt and as 4294967295 for asUInt.
  uint32_t result = negative ? 0u - value : value;
  if (asInt) *asInt = static_cast<int32_t>(result);
  if (asUInt) *asUInt = result;
}

int32_t ZStr::ToInt(int radix) const {
  int32_t v = 0;
  ParseInteger(radix, &v, nullptr);
  return v;
}

uint32_t ZStr::ToUInt(int radix) const {
  uint32_t v = 0;
  ParseInteger(radix, nullptr, &v);
  return v;
}

double ZStr::ToDouble() const {
  if (IsEmpty()) return 0;
  // The copy ends in a null, which the whitespace loop needs to stop.
  std::string text(reinterpret_cast<const char*>(Buffer()), static_cast<size_t>(Length()));
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  // std::from_chars accepts a minus but no plus.
  if (*p == '+') ++p;
  double v = 0;
  // Reads up to the first character that does not fit, with '.' as the point in any locale.
  // Without a number, or with one out of range, v keeps its 0.
  std::from_chars(p, text.c_str() + text.size(), v);
  return v;
}

float ZStr::ToFloat() const { return static_cast<float>(ToDouble()); }
