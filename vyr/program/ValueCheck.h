#pragma once
// The look over a module definition before programming writes anything: a
// number the run will code as a single (a setting of type single, a direct
// key of a single cell, a point or end of a lookup table the settings name)
// must be one a single holds, or the run would stop half way or program the
// block as if the number were 0; the equation program must fit its cell.
#include <cstdint>
#include <optional>
#include <string>

#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

struct RefusedValue {
  std::string key;    // the setting's key, or the table's code and point
  std::string value;  // the text or number as stored
};

// The first number of the module's definition that no single holds; nullopt
// when every one does.
std::optional<RefusedValue> FirstValueNoSingleHolds(ProgramEnv& env, const std::string& moduleId);

// The box's text for a refused value.
std::string RefusedValueMessage(const RefusedValue& refused);

// An equation program longer than the memory cell that holds it: the module
// would get it cut mid-instruction and run what the record does not hold.
struct LongProgram {
  std::string key;     // the setting's key
  int64_t length = 0;  // the program's characters, trailing blanks left out
  int32_t cell = 0;    // the characters its cell holds
};

// The module's equation program where its cell cannot hold it whole.
std::optional<LongProgram> ProgramNoCellHolds(ProgramEnv& env, const std::string& moduleId);

// The box's text for a refused program.
std::string LongProgramMessage(ProgramEnv& env, const LongProgram& refused);

}  // namespace vyr::program
