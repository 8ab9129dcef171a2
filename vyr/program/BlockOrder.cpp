#include "vyr/program/Blocks.h"

// Each block's header is included here once its block is built.
#include "vyr/program/AccessMenus.h"
#include "vyr/program/AnalogInputs.h"
#include "vyr/program/OutputBlock.h"
#include "vyr/program/PulseInputs.h"
#include "vyr/program/RelayBlock.h"

namespace vyr::program {

const std::vector<NamedProgrammer>& ProgramBlockOrder() {
  static const std::vector<NamedProgrammer> order{
      // {"ProgramSystem", &ProgramSystem},
      // {"ProgramFieldBus", &ProgramFieldBus},
      {"ProgramAnalogInputs", &ProgramAnalogInputs},
      {"ProgramPulseInputs", &ProgramPulseInputs},
      {"ProgramRelays", &ProgramRelays},
      {"ProgramOutput", &ProgramOutput},
      // {"ProgramEquation", &ProgramEquation},
      {"ProgramAccessModuleArea", &ProgramAccessModuleArea},
  };
  return order;
}

const std::vector<NamedReader>& ReadBlockOrder() {
  static const std::vector<NamedReader> order{
      {"ReadAnalogInputs", &ReadAnalogInputs},
      {"ReadPulseInputs", &ReadPulseInputs},
      {"ReadOutput",
       [](ProgramEnv& env, const bool&, Recordset& settings, Recordset& image, std::string& moduleId) {
         return ReadOutput(env, settings, image, moduleId);
       }},
      {"ReadRelays",
       [](ProgramEnv& env, const bool&, Recordset& settings, Recordset& image, std::string& moduleId) {
         return ReadRelays(env, settings, image, moduleId);
       }},
      // {"ReadSystem", &ReadSystem},
      // {"ReadEquation", &ReadEquation},
      // {"ReadFieldBus", &ReadFieldBus},  (no pcSpecial: wrap it)
  };
  return order;
}

}  // namespace vyr::program
