#pragma once
// The items the add-on display's trim and configuration menu offers for a
// module, kept in the settings "Tr0" to "Tr6".
#include <cstdint>
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

class TrimDialog;

// Loads the trim dialog with the current choice, disables what the module
// cannot use, lets the user choose (silent False) or takes the choice as it
// is, and writes the seven settings. False only when the user cancelled.
bool SelectTrimItems(ProgramEnv& env, platform::db::Recordset& settings, const std::string& moduleId, bool silent);

// Marks chkT<group>(index) as unusable: tag "Not Used", unticked, disabled.
void DisableTrimItem(TrimDialog& dialog, int16_t group, int16_t index);

}  // namespace vyr::program
