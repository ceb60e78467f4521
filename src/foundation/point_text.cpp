/*
 * Turns a point or a size into text by walking a format string and replacing its placeholders with
 * numbers. The Make functions pack the format pointer, the two values and the kind of pair into a
 * formatter. When it runs, its callback gives Walk a function that prints one value, and Walk
 * copies the rest. Doubles travel as raw bits, so only FormatRealPointSize can read them back.
 */
#include "foundation/point_text.h"

#include <cstdio>
#include <cstring>

#include "foundation/string_iter.h"

namespace {

// Argument 1 the format, 2 and 3 the two values, 4 which pair they are (0 x and y, 1 w and h).
enum { kPointPair = 0, kSizePair = 1 };

// Static strings, so the pointer Build stores stays valid after the call returns.
const ZStr& DefaultFormat(int pair) {
  static const ZStr point("(%x,%y)");
  static const ZStr size("(%w,%h)");
  return pair == kSizePair ? size : point;
}

// Formatter arguments are integers, so a double is carried bit for bit; a plain cast would drop
// its fraction.
intptr_t Bits(double d) {
  intptr_t v;
  static_assert(sizeof v == sizeof d);
  std::memcpy(&v, &d, sizeof v);
  return v;
}
double Real(intptr_t v) {
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

ZFormatter Build(ZFormatCallback callback, const ZStr* format, intptr_t a, intptr_t b, int pair) {
  ZFormatter f;
  f.callback = callback;
  f.args[0] = reinterpret_cast<intptr_t>(format && !format->IsEmpty() ? format : &DefaultFormat(pair));
  f.args[1] = a;
  f.args[2] = b;
  f.args[3] = pair;
  return f;
}

// Returns the characters added, also when appending: "(%x,%y)" with 3 and 4 adds "(3,4)" and
// returns 5. An unknown letter after '%' prints nothing, and neither does a '%' or '\' that ends
// the format.
template <class Put>
int Walk(ZStr& target, const ZFormatter& f, int append, Put put) {
  if (!append) target.Clear();
  const ZStr* format = f.ArgPtr<const ZStr>(1);
  if (!format) return 0;
  int32_t before = target.CharCount();
  ZStrIter it;
  it.InitReadOnly(*format);
  auto ansi = [](const ZCodedChar& c, char letter) {
    return c.code == kCodeAnsi && c.value == static_cast<uint8_t>(letter);
  };
  while (!it.AtEnd()) {
    ZCodedChar c = it.GetChar();
    it.Next(false);
    if (ansi(c, '\\')) {
      if (it.AtEnd()) break;
      ZCodedChar literal = it.GetChar();
      target.AppendChar(literal.value, literal.code);
      it.Next(false);
      continue;
    }
    if (!ansi(c, '%')) {
      target.AppendChar(c.value, c.code);
      continue;
    }
    if (it.AtEnd()) break;
    ZCodedChar d = it.GetChar();
    it.Next(false);
    int which = -1;  // 0 x, 1 y, 2 w, 3 h
    if (ansi(d, 'x') || ansi(d, 'y')) {
      bool isX = ansi(d, 'x');
      which = isX ? 0 : 1;
      // Only a 1 or a 2 belongs to the placeholder, so %x3 prints x and then a plain 3. A 2 turns
      // x into w and y into h.
      if (!it.AtEnd()) {
        ZCodedChar digit = it.GetChar();
        if (ansi(digit, '1')) {
          it.Next(false);
        } else if (ansi(digit, '2')) {
          which = isX ? 2 : 3;
          it.Next(false);
        }
      }
    } else if (ansi(d, 'w')) {
      which = 2;
    } else if (ansi(d, 'h')) {
      which = 3;
    }
    if (which >= 0) put(target, which);
  }
  return target.CharCount() - before;
}

}  // namespace

void MakePointFormatter(const ZStr* format, ZFormatter* out, const ZPoint& p) {
  *out = Build(FormatPointSize, format, p.x, p.y, kPointPair);
}
void MakeSizeFormatter(const ZStr* format, ZFormatter* out, const ZSize& s) {
  *out = Build(FormatPointSize, format, s.w, s.h, kSizePair);
}
void MakeRealPointFormatter(const ZStr* format, ZFormatter* out, const ZRealPoint& p) {
  *out = Build(FormatRealPointSize, format, Bits(p.x), Bits(p.y), kPointPair);
}
void MakeRealSizeFormatter(const ZStr* format, ZFormatter* out, const ZRealSize& s) {
  *out = Build(FormatRealPointSize, format, Bits(s.w), Bits(s.h), kSizePair);
}

int FormatPointSize(ZStr& target, const ZFormatter& f, int append) {
  int pair = static_cast<int>(f.Arg(4));
  auto value = [&](int which) -> int32_t {
    // A letter of the other pair prints 0, such as %w in a point's format.
    bool mine = (pair == kSizePair) == (which >= 2);
    if (!mine) return 0;
    return static_cast<int32_t>(which % 2 == 0 ? f.Arg(2) : f.Arg(3));
  };
  return Walk(target, f, append, [&](ZStr& t, int which) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value(which));
    t.PutText(digits, 1);
  });
}

int FormatRealPointSize(ZStr& target, const ZFormatter& f, int append) {
  int pair = static_cast<int>(f.Arg(4));
  auto value = [&](int which) -> double {
    bool mine = (pair == kSizePair) == (which >= 2);
    if (!mine) return 0;
    return Real(which % 2 == 0 ? f.Arg(2) : f.Arg(3));
  };
  return Walk(target, f, append, [&](ZStr& t, int which) {
    // The largest double takes 309 digits, a point and 6 decimals; with sign and terminator that
    // is 318 bytes.
    char digits[350];
    std::snprintf(digits, sizeof digits, "%f", value(which));
    t.PutText(digits, 1);
  });
}
