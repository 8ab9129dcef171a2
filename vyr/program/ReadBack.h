#pragma once
// Reading a connected module back into a new module definition: the
// module's memory into the new record's image, the direct keys and the
// block readers' settings out of it, the one-shot "Verify" setting, a name
// and the serial number; then the record opens in a module window.
#include <string>
#include <vector>

#include "platform/db/Recordset.h"
#include "vyr/program/Blocks.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// Clears the image from the start of the image clear range, reads the
// model's device ranges from the module and rebuilds the data rows. True
// when every range was read and the data rows were built.
bool ReadDeviceMemory(ProgramEnv& env, platform::db::Recordset& image, const std::string& moduleId);

// The File menu's "Read Program From VYR". Its failures end in a message
// box titled "Read VYR Program"; the rows written so far stay. While
// programming or another read-back runs it does nothing (status line).
void ReadVyrProgram(ProgramEnv& env);
// The same read-back with the readers given instead of ReadBlockOrder.
void ReadVyrProgramWith(const std::vector<NamedReader>& readers, ProgramEnv& env);

}  // namespace vyr::program
