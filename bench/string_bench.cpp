// The string core on the paths every window text and file line takes: appending characters,
// copying views, walking characters and converting to and from UTF-16.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/string_iter.h"

namespace {

// The result holds more than n characters: one with the code 0x82A0 follows the letters at i = 0,
// 5, 10 and so on, so n = 64 gives 64 letters and 13 of these, 77 in all.
ZStr MixedText(int n) {
  ZStr s;
  for (int i = 0; i < n; ++i) {
    s.AppendChar('a' + i % 26, ' ');
    if (i % 5 == 0) s.AppendChar(0x82A0, '5');
  }
  return s;
}

void AppendAnsiChars(benchmark::State& state) {
  for (auto _ : state) {
    // A new string for each pass keeps the growth from empty inside the measured time.
    ZStr s;
    for (int i = 0; i < state.range(0); ++i) s.AppendChar('a' + i % 26, ' ');
    benchmark::DoNotOptimize(s.Buffer());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AppendAnsiChars)->Arg(64)->Arg(4096);

void CopyMixedView(benchmark::State& state) {
  ZStr src = MixedText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The target starts afresh, or it would grow from pass to pass. Building the prefix is
    // therefore timed too, though the byte count below leaves it out.
    ZStr dst("prefix ");
    src.AppendTo(dst);
    benchmark::DoNotOptimize(dst.Buffer());
  }
  state.SetBytesProcessed(state.iterations() * src.Length());
}
BENCHMARK(CopyMixedView)->Arg(64)->Arg(4096);

void IterateMixed(benchmark::State& state) {
  ZStr s = MixedText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ZStrIter it;
    it.InitReadOnly(s);
    uint32_t sum = 0;
    for (it.First(true); !it.AtEnd(); it.Next(true)) sum += it.value;
    benchmark::DoNotOptimize(sum);
  }
  // MixedText(4096) adds 820 characters to the 4,096 letters, so the argument alone would count
  // too few.
  state.SetItemsProcessed(state.iterations() * s.CharCount());
}
BENCHMARK(IterateMixed)->Arg(4096);

void WideRoundTrip(benchmark::State& state) {
  std::u16string text;
  // Built before the timed loop. Every seventh character from the first is outside ASCII: 37 of
  // 256.
  for (int i = 0; i < state.range(0); ++i) text += (i % 7 == 0) ? u'\u3042' : static_cast<char16_t>(u'a' + i % 26);
  for (auto _ : state) {
    ZStr s;
    WideToStr(s, text.c_str());
    ZUnicode u;
    u.AssignStr(s);
    benchmark::DoNotOptimize(u.WideText());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WideRoundTrip)->Arg(256)->Arg(4096);

void FormatNumbers(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // The counter rises here, before the next line uses it: the third pass formats 3 and then
    // 0.75.
    ZStr s(MakePrintfIntFormatter("%0,10d", ++i));
    s.AppendFormatted(MakeDoubleFormatter(i * 0.25));
    benchmark::DoNotOptimize(s.Buffer());
  }
}
BENCHMARK(FormatNumbers);

}  // namespace

BENCHMARK_MAIN();
