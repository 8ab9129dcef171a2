#pragma once
// The byte map (MemMapLookEdit, or the run table) read once per build into
// memory: the builders look every address up in it, so a build costs one
// pass over the map instead of a search of the file per row.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vyr/store/ScriptEnv.h"

namespace vyr::modVyrScript {

struct ByteMapRow {
  int32_t lookAdd = 0;  // the byte's address
  int32_t partOff = 0;  // first address of the cell that holds it
  uint8_t dt = 0;       // the cell's DataType
  bool head = false;    // a memory group may start here
  bool CellStart() const { return lookAdd == partOff; }
};

class ByteMap {
 public:
  // Reads the table in ascending address order. False when it cannot be
  // opened (nothing reported, as OpenQuery keeps its text to itself).
  bool Load(ScriptEnv& env, const std::string& table);

  const std::vector<ByteMapRow>& Rows() const { return rows_; }
  // Index of the row of the byte at address; -1 when the map lacks it.
  int32_t IndexOf(int32_t address) const;
  const ByteMapRow* Find(int32_t address) const;
  // The size of a DataType (DataTypeSize, its report once per code and build).
  int32_t Size(ScriptEnv& env, uint8_t dt);
  // The address just past the cell that holds the byte row.
  int32_t CellEnd(ScriptEnv& env, const ByteMapRow& row) { return row.partOff + Size(env, row.dt); }

 private:
  std::vector<ByteMapRow> rows_;
  std::unordered_map<int32_t, int32_t> index_;
  std::unordered_map<uint8_t, int32_t> sizes_;
};

}  // namespace vyr::modVyrScript
