// Packing and extracting a 50 MB container, stored and compressed, against zlib's own gzip
// file interface at level 6 on the same bytes. After the benchmarks the ratios are printed:
// container time / zlib time (1.0 is as fast as zlib, 1.2 the allowed limit).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_files.h"
#include "foundation/doc_pack.h"

namespace {

// Writes and reads one container entry and does the same work through zlib's gzopen, gzwrite and
// gzread, starting from one generated source file. The first call of Data makes that file. The
// packing functions leave their results on disk for the extracting ones, so a pack has to come
// before its extract. Run times the work under the benchmark library, and main then times it again
// with Best for the printed ratios.
constexpr size_t kBytes = 50u << 20;

struct Fixture {
  // Declared first because the paths below are initialised from it, and members are initialised in
  // order of declaration.
  bench_files::ScratchDir dir{"tavelo_pack_bench"};
  std::string source = dir.File("source.bin"), pack = dir.File("doc.pack"), out = dir.File("out.bin"),
              gz = dir.File("raw.gz");
  Fixture() {
    // Chart-like bytes: runs of a few colour values with some noise, and text rows.
    std::mt19937 rng(5);
    std::string data;
    data.reserve(kBytes);
    // About one step in four adds a text row; the others add a run of 1 to 40 bytes of one value
    // below 24, with about one byte in 16 replaced by a random one. The seed is fixed, so the
    // bytes are the same each time.
    while (data.size() < kBytes) {
      if (rng() % 4 == 0) {
        data += "row " + std::to_string(data.size() % 9973) + " beads " + std::to_string(rng() % 200) + "\n";
      } else {
        char v = static_cast<char>(rng() % 24);
        size_t run = 1 + rng() % 40;
        for (size_t i = 0; i < run; ++i) data += (rng() % 16 == 0) ? static_cast<char>(rng()) : v;
      }
    }
    // The last piece can overshoot: a run of 40 begun 10 bytes short ends 30 over. Cutting it
    // gives exactly 52,428,800 bytes, the amount Run counts per iteration.
    data.resize(kBytes);
    // The temporary stream is closed at the end of this statement, so the file is written out
    // before a pack reads it.
    std::ofstream(source, std::ios::binary) << data;
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

ZStr Str(const std::string& s) {
  ZStr z;
  z.SetText(s.c_str());
  return z;
}

// Creating the container is timed along with adding the entry, and nothing is appended if creation
// fails.
bool Pack(uint16_t flags) {
  Fixture& f = Data();
  return CreateDocPack(Str(f.pack), Str("BENCH"), nullptr) &&
         AppendDocPackEntry(Str(f.pack), Str("DATA"), Str(f.source), flags, 0, nullptr);
}

bool Extract() {
  Fixture& f = Data();
  // Removing the previous output counts towards the time; a missing file is no error here.
  std::filesystem::remove(f.out);
  return ExtractDocPackEntry(Str(f.out), nullptr, Str(f.pack), Str("DATA"), nullptr);
}

bool ZlibPack() {
  Fixture& f = Data();
  FILE* in = std::fopen(f.source.c_str(), "rb");
  gzFile gz = gzopen(f.gz.c_str(), "wb6");
  std::vector<char> chunk(40032);
  size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) gzwrite(gz, chunk.data(), static_cast<unsigned>(n));
  std::fclose(in);
  // gzclose compresses and writes what zlib still holds, so it belongs inside the timed work.
  return gzclose(gz) == Z_OK;
}

bool ZlibExtract() {
  Fixture& f = Data();
  gzFile gz = gzopen(f.gz.c_str(), "rb");
  FILE* out = std::fopen(f.out.c_str(), "wb");
  std::vector<char> chunk(40000);
  // Signed, because gzread returns -1 on an error, which ends the loop just as 0 does at the end
  // of the data.
  int n;
  while ((n = gzread(gz, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
    std::fwrite(chunk.data(), 1, static_cast<size_t>(n), out);
  std::fclose(out);
  return gzclose(gz) == Z_OK;
}

void Run(benchmark::State& state, bool (*work)(), bool (*prepare)() = nullptr) {
  // Builds the source file before the timed loop, so that generating it is not measured.
  Data();
  if (prepare && !prepare()) state.SkipWithError("preparation failed");
  for (auto _ : state)
    if (!work()) state.SkipWithError("failed");
  // Counts uncompressed bytes even for compressed work, which keeps the speeds comparable.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_PackStored(benchmark::State& s) { Run(s, [] { return Pack(0); }); }
void BM_PackCompressed(benchmark::State& s) { Run(s, [] { return Pack(kDocPackCompressed); }); }
// Each extract benchmark first packs with its own flags, since all of them share one container
// path.
void BM_ExtractStored(benchmark::State& s) { Run(s, Extract, [] { return Pack(0); }); }
void BM_ExtractCompressed(benchmark::State& s) { Run(s, Extract, [] { return Pack(kDocPackCompressed); }); }
void BM_ZlibGzipWrite6(benchmark::State& s) { Run(s, ZlibPack); }
void BM_ZlibGzipRead(benchmark::State& s) { Run(s, ZlibExtract, ZlibPack); }

BENCHMARK(BM_PackStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibGzipWrite6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibGzipRead)->Unit(benchmark::kMillisecond);

// The best of a few runs, in seconds.
double Best(bool (*work)()) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    if (d.count() < best) best = d.count();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  double pack = Best([] { return Pack(kDocPackCompressed); });
  double zpack = Best(ZlibPack);
  // Reads the compressed container left by the Best call on Pack above, so these calls must keep
  // their order.
  double unpack = Best(Extract);
  double zunpack = Best(ZlibExtract);
  std::printf("ratio pack compressed / zlib gzip write level 6: %.3f (%.0f ms / %.0f ms)\n", pack / zpack,
              pack * 1000, zpack * 1000);
  std::printf("ratio extract compressed / zlib gzip read: %.3f (%.0f ms / %.0f ms)\n", unpack / zunpack,
              unpack * 1000, zunpack * 1000);
  std::printf("compressed size: container %ju bytes, zlib %ju bytes\n",
              static_cast<uintmax_t>(std::filesystem::file_size(Data().pack)),
              static_cast<uintmax_t>(std::filesystem::file_size(Data().gz)));
  benchmark::Shutdown();
  return 0;
}
