// The analog inputs A1 and A2 into the image, and the channel formula's
// hold token that the pulse inputs share.
#include "platform/vb/Runtime.h"
#include "vyr/program/AnalogInputs.h"
#include "vyr/store/Names.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

// The hold token a hold type adds to the channel formula; "" for none.
std::string HoldToken(vb::Integer holdType, const std::string& i) {
  switch (holdType) {
    case 1: return "M" + i;
    case 2: return "HM" + i;
    case 3: return "R" + i + "m" + i + ">M" + i;
    case 4: return "R" + i + "m" + i + "<M" + i;
    case 5: return "t" + i;
    default: return {};
  }
}

}  // namespace

void WriteHoldFormula(ProgramEnv& env, const std::string& moduleId, platform::db::Recordset& image, vb::Integer holdType,
                      vb::Integer channelIndex, std::string& formula) {
  const std::string ch = modVyrWiz::ChannelKey(channelIndex);
  env.state.LastWriteResult = modVyrScript::ScriptWriteValueTo(env.script, moduleId, image, vb::Value(holdType), ch + "HoldTy");
  formula += HoldToken(holdType, std::to_string(channelIndex));
  env.state.LastWriteResult = modVyrScript::ScriptWriteValueTo(env.script, moduleId, image, vb::Value(formula), ch + "Formul");
}

}  // namespace vyr::program
