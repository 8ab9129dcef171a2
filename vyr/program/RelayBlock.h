#pragma once
// The relay block: RLY1 and RLY2 (channel keys "R1", "R2") programmed into
// the image by memory key, and read back from an image into settings. Each
// relay is on/off (trip levels, delays, power-on delay) or pulse width
// (period, on-time limits, gain and offset of the input).
//
// No error trap of their own: a run-time error reaches the driver's trap.
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// True when neither relay met a source, operation, action, firmware or
// settings error; a refused delay is reported and leaves the result alone.
bool ProgramRelays(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                   std::string& moduleId);
// Rebuilds the relay settings from the image; always True.
bool ReadRelays(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                std::string& moduleId);
// The low 16 bits of value as 0 to 65535 (-1 gives 65535).
vb::Long LowWord(vb::Long value);

}  // namespace vyr::program
