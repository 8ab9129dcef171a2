#pragma once
// The output O1: its settings turned into the image's configuration,
// calibration and limit keys, and its type and source read back.
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// True unless the output has a type but no source that can be coded.
bool ProgramOutput(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                   std::string& moduleId);
// True unless the configuration names a pulse output or a run-time error
// ended the read.
bool ReadOutput(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                std::string& moduleId);

}  // namespace vyr::program
