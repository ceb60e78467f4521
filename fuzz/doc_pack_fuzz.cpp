// libFuzzer target: any bytes as a packed-document container, recognised and searched for a
// few entry names. Extraction must fail or succeed cleanly: no crash, no overrun, no huge
// allocation, and never more output than the entry limit.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/doc_pack.h"

namespace {

struct Files {
  std::string dir, pack, out;
  Files() {
    dir = (std::filesystem::temp_directory_path() / ("tavelo_fuzz_pack_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    pack = dir + "/input.pack";
    out = dir + "/out.bin";
    SetDocPackEntryLimit(1 << 20);
  }
};

ZStr Str(const std::string& s) {
  ZStr z;
  z.SetText(s.c_str());
  return z;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Files files;
  {
    std::ofstream f(files.pack, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ZStr pack = Str(files.pack), out = Str(files.out);
  IsDocPack(pack, Str("ZORVA/ZRV7316   /APP"), nullptr);
  for (const char* name : {"INF", "IMG", "COMMENT", ""}) {
    std::error_code ec;
    std::filesystem::remove(files.out, ec);
    uint16_t user = 0;
    int32_t code = 0;
    ExtractDocPackEntry(out, &user, pack, Str(name), &code);
  }
  return 0;
}
