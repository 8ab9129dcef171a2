#pragma once
// The settings around the module's equation (channel key "E"): when it is
// evaluated, the timer period, automatic evaluation of its outputs and the
// up to four lookup tables its Table instruction uses; and their read-back.
// The equation program itself ("EquForm") travels as a direct key.
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// Equation table i goes into slot i + 1. False only when that slot already
// holds an input's table; the later tables are then left alone.
bool ProgramEquation(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                     std::string& moduleId);
// False only when a table of a PC special cannot be read back.
bool ReadEquation(ProgramEnv& env, const bool& pcSpecial, platform::db::Recordset& settings,
                  platform::db::Recordset& image, std::string& moduleId);

}  // namespace vyr::program
