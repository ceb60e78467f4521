// Code-page conversions: the ASCII fast path and the table paths of a double-byte and a
// single-byte page, in both directions, against UTF-8 as the reference.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/kernel/utf.h"
#include "platform/win32.h"

namespace {

// Appends whole units, so a multi-byte character is never cut. The result may overshoot: the
// 34-byte ASCII unit takes 121 copies, 4114 bytes, to reach 4096. The unit must not be empty, or
// the loop would not end.
std::string Repeat(const std::string& unit, size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += unit;
  return out;
}

// The texts are built on the first call and kept, so the returned references stay valid. Any kind
// but 0 and 1 gets Cyrillic here but page 1252 in PageOf, so a new kind has to be added to both.
const std::string& Text(int kind) {
  static const std::string ascii = Repeat("Plain ASCII text of a chart file, ", 4096);
  static const std::string japanese = Repeat("日本語の図案テキスト、ビーズ織り。", 4096);
  static const std::string cyrillic = Repeat("Схема бисероплетения, цвета. ", 4096);
  return kind == 0 ? ascii : kind == 1 ? japanese : cyrillic;
}

UINT PageOf(int kind) { return kind == 1 ? 932u : kind == 2 ? 1251u : 1252u; }

void ToWide(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  UINT page = PageOf(kind);
  std::u16string wide = tavelo::platform::Utf8ToUtf16(Text(kind));
  // With no output buffer this call only counts the bytes; the explicit length means no terminator
  // is counted or written.
  int n = WideCharToMultiByte(page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(page, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, nullptr, nullptr);
  std::u16string out(wide.size(), u'\0');
  for (auto _ : state) {
    int m = MultiByteToWideChar(page, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                static_cast<int>(out.size()));
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void ToBytes(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  UINT page = PageOf(kind);
  std::u16string wide = tavelo::platform::Utf8ToUtf16(Text(kind));
  // Two bytes a UTF-16 unit is the most these pages need, so no sizing call is made.
  std::string out(wide.size() * 2, '\0');
  for (auto _ : state) {
    BOOL used = FALSE;
    int m = WideCharToMultiByte(page, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                static_cast<int>(out.size()), nullptr, &used);
    benchmark::DoNotOptimize(m);
  }
  // Counts the UTF-16 input, two bytes a unit, whereas ToWide counts code-page bytes. For ASCII
  // the same text therefore weighs twice as much here, which matters when the two rates are
  // compared.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wide.size() * 2));
}

void Utf8ToWide(benchmark::State& state) {
  const std::string& text = Text(static_cast<int>(state.range(0)));
  // UTF-8 never decodes to more UTF-16 units than it has bytes: a three-byte kana gives one unit,
  // a four-byte sequence two.
  std::u16string out(text.size(), u'\0');
  for (auto _ : state) {
    int m = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                static_cast<int>(out.size()));
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// 0: ASCII under 1252, 1: Japanese under 932, 2: Cyrillic under 1251.
BENCHMARK(ToWide)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(ToBytes)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(Utf8ToWide)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
