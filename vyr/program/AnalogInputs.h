#pragma once
// The analog inputs A1 and A2: programming and read-back, and the channel
// formula with its hold token that the pulse inputs share.
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

bool ProgramAnalogInputs(ProgramEnv& env, platform::db::Recordset& settings, platform::db::Recordset& image,
                         std::string& moduleId);
bool ReadAnalogInputs(ProgramEnv& env, const bool& pcSpecial, platform::db::Recordset& settings,
                      platform::db::Recordset& image, std::string& moduleId);
// Writes <ch>HoldTy := holdType and <ch>Formul := formula (which receives
// the hold token), ch being the channel key of channelIndex.
void WriteHoldFormula(ProgramEnv& env, const std::string& moduleId, platform::db::Recordset& image,
                      vb::Integer holdType, vb::Integer channelIndex, std::string& formula);

}  // namespace vyr::program
