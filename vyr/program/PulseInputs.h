#pragma once
// The digital inputs D1 and D2: each a pulse input (frequency or phase,
// scaled like an analog channel) or a control input (reset, tare, hold,
// enable or plain logic). Programming and read-back, and the number the
// module gives an input.
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// True unless an input's table finds no free slot.
bool ProgramPulseInputs(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                        std::string& moduleId);
// True unless reading an input's table back fails.
bool ReadPulseInputs(ProgramEnv& env, const bool& pcSpecial, platform::db::Recordset& settings,
                     platform::db::Recordset& image, std::string& moduleId);
// 1 for "D1", 2 for "D2", 0 for any other text.
vb::Integer PulseInputNumber(const std::string& name);

}  // namespace vyr::program
