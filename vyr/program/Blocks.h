#pragma once
// The block programmers and block readers, and the order the drivers run
// them in. A programmer writes one block of the module's settings into the
// image by memory key; a reader turns the image of a module read back into
// settings. Both take the module's settings and image recordsets and the
// module number as decimal text (also the image's number).
#include <string>
#include <vector>

#include "platform/db/Recordset.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

using platform::db::Recordset;

// True when the block was programmed as configured. A False result clears
// the overall result of ProgramAll and nothing else.
using BlockProgrammer = bool (*)(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId);
// True when the block was read back; False stops the read-back. pcSpecial:
// the module read back is one the add-on display cannot show.
using BlockReader = bool (*)(ProgramEnv& env, const bool& pcSpecial, Recordset& settings, Recordset& image,
                             std::string& moduleId);

struct NamedProgrammer {
  const char* name;
  BlockProgrammer run;
};
struct NamedReader {
  const char* name;
  BlockReader run;
};

// ProgramBlockOrder: system, field bus, analog inputs, pulse inputs,
// relays, output, equation, add-on display area.
const std::vector<NamedProgrammer>& ProgramBlockOrder();
// The readers: analog inputs, pulse inputs, output, relays, system,
// equation, field bus.
const std::vector<NamedReader>& ReadBlockOrder();

}  // namespace vyr::program
