#pragma once
// The add-on display (QF550) block: whether the display's two menus can
// present the module, and if so the menu selections and the values that go
// with them. A module the display cannot show is a PC special: 255 in
// "M1Sel", which is no failure.
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// Always True. A run-time error in a step is reported ("Program Access
// Module Area error;") and the block goes on with the next step.
bool ProgramAccessModuleArea(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                             std::string& moduleId);

}  // namespace vyr::program
