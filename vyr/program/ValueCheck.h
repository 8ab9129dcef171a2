#pragma once
// The look over a module definition before programming writes anything: a
// number the run will code as a single (a setting of type single, a direct
// key of a single cell, a point or end of a lookup table the settings name)
// must be one a single holds, or the run would stop half way or program the
// block as if the number were 0.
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

}  // namespace vyr::program
