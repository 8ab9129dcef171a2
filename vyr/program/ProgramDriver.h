#pragma once
// ProgramAll: one module definition into the connected module. It checks
// that the module may be programmed, reads its software version, switches
// its A-D converter off, prepares the image (cleared, or for a model that
// keeps the module's image, its protected and old write rows removed),
// writes the direct keys, the description and the blocks of
// ProgramBlockOrder, downloads the image's to-go range and resets the
// module.
#include <cstdint>
#include <string>

#include <vector>

#include "platform/db/Recordset.h"
#include "vyr/program/Blocks.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// Programming needs a firmware number above this one (the models with a
// firmware gate).
inline constexpr int32_t OldFirmwareNumber = 10601;
// Read ("1RB") and then written ("1W@41") to switch the A-D converter off.
inline constexpr int16_t AdControlAddress = 3205;

// True when every block returned True and the image was built, downloaded
// and the module reset. False at once, touching nothing, while programming
// or a read-back runs (ProgrammingBusy).
bool ProgramAll(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                std::string& moduleId, std::string& description);
// The same run over the blocks given instead of ProgramBlockOrder.
bool ProgramAllWith(const std::vector<NamedProgrammer>& blocks, ProgramEnv& env, platform::db::Recordset& settings,
                    platform::db::Recordset& image, std::string& moduleId, std::string& description);

}  // namespace vyr::program
