// vyr_rebuildmap taldo|merin EDIT.db [RUN.db...]
// Runs the memory-map editor's rebuild on a shipped debug front database and
// copies its run tables into the end-user front databases, so that the
// shipped byte map is what "Update Dec Address" makes.
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "data/tools/ShippedMemoryMap.h"

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "taldo") != 0 && std::strcmp(argv[1], "merin") != 0)) {
    std::cerr << "usage: vyr_rebuildmap taldo|merin EDIT.db [RUN.db...]\n";
    return 2;
  }
  const auto model = std::strcmp(argv[1], "taldo") == 0 ? vyr::DeviceModel::Taldo : vyr::DeviceModel::Merin;
  std::vector<std::string> runs(argv + 3, argv + argc);
  try {
    vyr::shippedmap::RebuildShippedMemoryMap(model, argv[2], runs);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
