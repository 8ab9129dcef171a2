#pragma once
// The module's system settings (channel key "Co"): the add-on display's
// source and update, the rotary encoder, channel 2's current excitation, the
// temperature calibration copy, the auxiliary supply, the digital trigger
// level, the front-panel trim menu ("Tr") and the version stamp of the
// program that wrote the image; and their read-back into settings.
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// False when the display source names no input or memory, or when the trim
// items could not be brought up to date; the rest of the block is written
// all the same.
bool ProgramSystem(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                   std::string& moduleId);
// Always True. No trap of its own: a run-time error goes to the read-back
// driver.
bool ReadSystem(ProgramEnv& env, const bool& pcSpecial, platform::db::Recordset& settings,
                platform::db::Recordset& image, std::string& moduleId);

}  // namespace vyr::program
