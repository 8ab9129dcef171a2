#pragma once
// The module's field-bus interface (channel key "Fi"): protocol, its time
// and send settings, bus address, baud rate and line format, into the image
// and back into settings.
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// False only when "FiType" names no known protocol; the common keys are
// written all the same.
bool ProgramFieldBus(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                     std::string& moduleId);
// Always True.
bool ReadFieldBus(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                  std::string& moduleId);

}  // namespace vyr::program
