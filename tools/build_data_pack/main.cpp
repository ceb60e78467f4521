// Builds the data pack from its sources (a build step; see pack_builder.h):
//   build_data_pack <data folder> <ZRV7316.DAT>
#include <cstdio>
#include <string>

#include "build_data_pack/pack_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: build_data_pack <data folder> <output file>\n");
    return 2;
  }
  std::string error;
  if (!tools::BuildDataPack(argv[1], argv[2], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
