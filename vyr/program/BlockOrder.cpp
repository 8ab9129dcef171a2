#include "vyr/program/Blocks.h"

// Each block's header is included here once its block is built.
#include "vyr/program/AccessMenus.h"
#include "vyr/program/AnalogInputs.h"
#include "vyr/program/EquationBlock.h"
#include "vyr/program/FieldBusBlock.h"
#include "vyr/program/OutputBlock.h"
#include "vyr/program/PulseInputs.h"
#include "vyr/program/RelayBlock.h"
#include "vyr/program/SystemBlock.h"

namespace vyr::program {

const std::vector<NamedProgrammer>& ProgramBlockOrder() {
  static const std::vector<NamedProgrammer> order{
      {"ProgramSystem", &ProgramSystem},
      {"ProgramFieldBus", &ProgramFieldBus},
      {"ProgramAnalogInputs", &ProgramAnalogInputs},
      {"ProgramPulseInputs", &ProgramPulseInputs},
      {"ProgramRelays", &ProgramRelays},
      {"ProgramOutput", &ProgramOutput},
      {"ProgramEquation", &ProgramEquation},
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
      {"ReadSystem", &ReadSystem},
      {"ReadEquation", &ReadEquation},
      {"ReadFieldBus",
       [](ProgramEnv& env, const bool&, Recordset& settings, Recordset& image, std::string& moduleId) {
         return ReadFieldBus(env, settings, image, moduleId);
       }},
  };
  return order;
}

}  // namespace vyr::program
