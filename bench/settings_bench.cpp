// A settings file of 5,000 lines read key by key: through ReadSetting (the whole file read for
// every value, as every caller does) and through one loaded settings object.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_files.h"
#include "foundation/formatter.h"
#include "foundation/settings.h"

namespace {

// 5000 / 50 - 1 = 99 keys a section; with its header line each section takes 100 lines, 5000 in
// all.
constexpr int kLines = 5000;
constexpr int kSections = 50;

struct Fixture {
  bench_files::ScratchDir dir{"tavelo_settings_bench"};
  std::string file;
  Fixture() {
    // Must come before the paths are set up, so that the settings file lands in the scratch
    // directory and not among the user's own settings.
    setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    InitSettingsPaths(ZStr());
    ZStr path;
    path.SetFormatted(MakeSettingsPathFormatter(kSettingsFile));
    file.assign(reinterpret_cast<const char*>(path.Buffer()), static_cast<size_t>(path.Length()));
    std::ofstream out(file, std::ios::binary);
    int perSection = kLines / kSections - 1;
    for (int s = 0; s < kSections; ++s) {
      out << "[Section" << s << "]\r\n";
      for (int k = 0; k < perSection; ++k) out << "Key" << k << " = value of " << s << "/" << k << "\r\n";
    }
  }
};

// One fixture serves all the benchmarks, so what BM_WriteSetting changes stays in the file for
// whatever runs after it.
Fixture& Data() {
  static Fixture f;
  return f;
}

// Turns a running number into one of the 4950 keys: 111 gives section 1, key 12. The names differ
// in case from those in the file, so the lookups must ignore case to find them.
void Name(ZStr& section, ZStr& key, int64_t i) {
  int perSection = kLines / kSections - 1;
  int n = static_cast<int>(i % (kSections * perSection));
  section.SetText(("[section" + std::to_string(n / perSection) + "]").c_str());
  key.SetText(("KEY" + std::to_string(n % perSection)).c_str());
}

void BM_ReadSettingKeyByKey(benchmark::State& state) {
  Data();
  ZStr section, key, out, fallback;
  int64_t i = 0;
  for (auto _ : state) {
    // The step of 37 shares no factor with 4950, so the reads jump about the file yet reach every
    // key once before any repeats.
    Name(section, key, i++ * 37);
    ReadSetting(section, key, out, fallback);
    // The fallback is empty and no value in the file is, so an empty result means the key was not
    // found.
    if (out.IsEmpty()) state.SkipWithError("missing value");
  }
}
BENCHMARK(BM_ReadSettingKeyByKey)->Unit(benchmark::kMicrosecond);

void BM_LoadedFileKeyByKey(benchmark::State& state) {
  Data();
  ZIniFile ini;
  // Opened once outside the loop, so only the lookups in the loaded object are timed.
  ini.OpenDefault();
  ZStr section, key, out;
  int64_t i = 0;
  for (auto _ : state) {
    Name(section, key, i++ * 37);
    if (!ini.GetValue(out, section, key)) state.SkipWithError("missing value");
  }
}
BENCHMARK(BM_LoadedFileKeyByKey)->Unit(benchmark::kMicrosecond);

void BM_WriteSetting(benchmark::State& state) {
  Data();
  ZStr section, key, value;
  value.SetText("changed");
  int64_t i = 0;
  for (auto _ : state) {
    Name(section, key, i++ * 37);
    if (!WriteSetting(section, key, value)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteSetting)->Unit(benchmark::kMicrosecond);

// One line of 16 MiB: the line is read in 16 KiB chunks, so its buffer must grow geometrically
// for the load to stay linear.
void BM_LoadOneLongLine(benchmark::State& state) {
  Data();
  std::string file = Data().dir.File("long.ini");
  {
    // The block closes the stream, so the whole line is on disk before the first load.
    std::ofstream out(file, std::ios::binary);
    out << "[A]\r\nk=" << std::string(16 << 20, 'v') << "\r\n";
  }
  for (auto _ : state) {
    // A new object each time makes its line buffer grow from nothing again, over 1024 chunks for
    // the 16 MiB value.
    ZIniFile ini;
    ini.path.SetText(file.c_str());
    ini.Load();
    if (!ini.loaded) state.SkipWithError("not loaded");
  }
}
BENCHMARK(BM_LoadOneLongLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
