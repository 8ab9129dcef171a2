// What each Merin instruction does in the evaluation engine. The engine
// decides no branch: what depends on the module (tests, tables, HOLD, Tare,
// the reset stores) ends the run with "Cannot simulate:".
#include <string_view>

#include "merin/MerinEquation.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/NumberText.h"
#include "vyr/equation/EquSim.h"
#include "vyr/equation/EquStore.h"
#include "vyr/equation/Evaluate.h"

namespace vyr::merin {

namespace {

using EvalEquat::EquSimulator;

constexpr uint8_t kCheck = 0, kPush = 1, kPop = 2;

using modEquShared::CodeBetween;
using modEquShared::CodeOneOf;

}  // namespace

EvalEquat::SimRules MerinEquationLanguage::SimulatorRules() const { return {5, true, " ", ", "}; }

EvalEquat::EvaluateRules MerinEquationLanguage::EvaluationRules(const Model& model, UserNotifier& notifier) const {
  // Only the memories are reported; their ranges as the short number text.
  return {false, [&model, &notifier](vb::Single v) { return ConvertSingleToAUStext(model, notifier, v, vb::Integer{0}); },
          [](int source) { return "M(" + std::to_string(source) + ")"; }};
}

void MerinEquationLanguage::ExecuteCode(EquSimulator& sim, const std::string& code, const std::string& display,
                                        const EvalEquat::SimOptions& /*conditions*/) const {
  auto& st = sim.state;
  if (CodeBetween(code, "M4", "M9")) {
    if (sim.StackAdjust(kCheck)) st.Memory[static_cast<size_t>(code[1] - '0')].Value = sim.Top().Value;
  } else if (CodeBetween(code, "m0", "m9")) {
    if (sim.StackAdjust(kPush)) sim.Top().Value = st.Memory[static_cast<size_t>(code[1] - '0')].Value;
  } else if (CodeBetween(code, "a", "j")) {
    if (sim.StackAdjust(kPush)) sim.Top().Value = st.Constant[static_cast<size_t>(code[0] - 'a')].Value;
  } else if (sim.ExecuteFlow(code)) {
  } else if (code == " ") {
    st.StopFlag = true;
  } else if (code.size() == 1 && std::string_view("*=/-+><").find(code[0]) != std::string_view::npos) {
    if (!sim.StackAdjust(kPop)) return;
    const vb::Single x = sim.Slot(st.StackDepth + 1).Value;
    vb::Single& y = sim.Top().Value;
    y = EvalEquat::FloatBinary(code[0], y, x);
  } else if (CodeBetween(code, "R4", "R9") || CodeBetween(code, "@0", "@3") || CodeOneOf(code, {"[", "]", "#", "H"}) ||
             CodeOneOf(code, {"?0", "?1", "E0", "E1"}) || CodeBetween(code, "t0", "t9")) {
    sim.AddError("Cannot simulate:" + display);
  } else if (CodeBetween(code, "&0", "&9") || CodeOneOf(code, {":", "%@", "%A", "%P", "%R"})) {
    // Device output only.
  } else {
    if (!sim.StackAdjust(kCheck)) return;
    vb::Single& top = sim.Top().Value;
    double r = 0;
    top = code.size() == 1 && EvalEquat::FloatFunction(code[0], top, r) ? EvalEquat::ToSingle(r) : 0;
  }
}

}  // namespace vyr::merin
