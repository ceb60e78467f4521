// libFuzzer target: any bytes as a settings file, loaded, looked up, edited and saved again.
// The edited value must always read back, and nothing may crash or overrun.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/settings.h"

namespace {

std::string Folder() {
  std::string dir =
      (std::filesystem::temp_directory_path() / ("tavelo_fuzz_ini_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  return dir;
}

ZStr Str(const char* s) {
  ZStr z;
  z.SetText(s);
  return z;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = Folder() + "/fuzz.ini";
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ZIniFile ini;
  ini.path.SetText(path.c_str());
  ini.Load();
  ZStr out;
  ini.GetValue(out, Str("[Default]"), Str("k"));
  ini.GetValue(out, Str(" [a] "), Str(" B "));
  if (!ini.SetValue(Str("[Default]"), Str("k"), Str("value"))) std::abort();
  if (!ini.GetValue(out, Str("[default]"), Str("K")) && ini.loaded) std::abort();
  ini.Save();
  ZIniFile back;
  back.path.SetText(path.c_str());
  back.Load();
  if (back.loaded && !back.GetValue(out, Str("[Default]"), Str("k"))) std::abort();
  return 0;
}
