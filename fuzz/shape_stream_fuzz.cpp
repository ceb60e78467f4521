// libFuzzer target: any bytes as a shape stream read from memory and as a shape file. Reading
// must end cleanly with the shapes that came before any damage, and what was read must copy,
// hit-test and write again without trouble.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "canvas/shape_draw.h"
#include "canvas/shape_stream.h"
#include "foundation/charset.h"

namespace {

void Exercise(const ZShapeSet& set) {
  ZShapeSet copy;
  CopyShapeList(&copy.m_shapes, set.m_shapes, 1, false, true);
  copy.HitTest(2, 2, 1, 1, 10, 10, 0, 0);
  ZMemFile out;
  out.Open("cm");
  copy.Write(&out, 0, 0, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("tavelo_fuzz_shapes_" + std::to_string(getpid()) + ".shp")).string();
  {
    ZMemFile stream;
    stream.Open("cm");
    if (size) stream.Write(data, static_cast<int32_t>(size));
    stream.Open("rm");
    ZShapeSet set;
    set.Read(&stream, 3, 4, kShapeStreamVersion);
    Exercise(set);
  }
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const uint8_t header[12] = {0x00, 0x01, 0x01, 0x00};
    f.write(reinterpret_cast<const char*>(header), 12);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ZStr file;
  Utf8ToStr(file, path.c_str());
  ZShapeSet loaded;
  ZShapeSet::LoadFromFile(file, &loaded);
  Exercise(loaded);
  return 0;
}
