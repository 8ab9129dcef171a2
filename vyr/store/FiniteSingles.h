#pragma once
// The guard that keeps a single the module cannot use (an infinity or NaN,
// 7?800000 in the nibble coding) out of its memory: every to-go run is
// looked over before its first write, whatever made its rows (the to-go
// builder, a cell edited in the script window, an imported script file).
#include <optional>
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/store/ImageByteMap.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr::modVyrScript {

// A write that would put a non-finite single into the module.
struct NonFiniteWrite {
  int32_t address = 0;
  std::string key;   // the memory key of the cell, "" when the map has none
  std::string data;  // the row's request as it would go out
};

// Whether a write row's request ("1W@" and 8 nibbles at address) codes a
// single cell (DataType 4) of the byte map with a value that is not
// finite. The map must be loaded.
bool WritesNonFiniteSingle(const ByteMap& map, int32_t address, const std::string& request);

// The first "z" row from the recordset's current row to its end (toEnd) or
// the current row alone that does so, the recordset's position kept;
// nullopt when none does. A map that cannot be loaded is told as the
// address -1, since nothing can then be shown to be safe.
std::optional<NonFiniteWrite> FirstNonFiniteWrite(ScriptEnv& env, const platform::db::Recordset& rows,
                                                  bool toEnd = true);

// The message of a refused run: the key (or the address) and the value.
std::string NonFiniteWriteMessage(const NonFiniteWrite& write);

}  // namespace vyr::modVyrScript
