#pragma once
// The shipped byte map and run tables, made by the programs' own rebuild:
// the debug front database gets its decimal addresses, byte map, groups'
// hole lists and run tables from RebuildMemoryMap, and each end-user front
// database a copy of those run tables.
#include <string>
#include <vector>

#include "vyr/core/Model.h"

namespace vyr::shippedmap {

// Throws std::runtime_error with every box the rebuild showed when it did
// not reach its closing message (or a copy failed).
void RebuildShippedMemoryMap(DeviceModel model, const std::string& editDb, const std::vector<std::string>& runDbs);

}  // namespace vyr::shippedmap
