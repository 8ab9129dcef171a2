// What each Taldo instruction does in the equation simulator. Rows are
// tried in order; a code range matches every code that sorts between its
// ends (by character code), ends included.
#include <cmath>
#include <string_view>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "taldo/TaldoEquation.h"
#include "vyr/equation/EquSim.h"
#include "vyr/equation/EquStore.h"
#include "vyr/equation/Evaluate.h"
#include "vyr/store/Names.h"

namespace vyr::taldo {

namespace {

using EvalEquat::EquSimulator;
using EvalEquat::SimOptions;
using EvalEquat::SimValue;
using EvalEquat::ToSingle;

constexpr uint8_t kCheck = 0, kPush = 1, kPop = 2;

using modEquShared::CodeBetween;
using modEquShared::CodeOneOf;

void FloatPair(EquSimulator& sim, char op, const std::string& display) {
  if (!sim.StackAdjust(kPop)) return;
  SimValue& x = sim.Top();
  const SimValue& y = sim.Slot(sim.state.StackDepth + 1);
  if (x.IsInteger || y.IsInteger) return sim.AddError("Stack not a float:" + display);
  x.Value = EvalEquat::FloatBinary(op, x.Value, y.Value);
}

void IntegerPair(EquSimulator& sim, char op, const std::string& display) {
  if (!sim.StackAdjust(kPop)) return;
  SimValue& x = sim.Top();
  SimValue& y = sim.Slot(sim.state.StackDepth + 1);
  if (!x.IsInteger || !y.IsInteger) return sim.AddError("Stack not a integer:" + display);
  switch (op) {
    case 'Q': x.Value = ToSingle(static_cast<double>(x.Value) + y.Value); break;
    case 'U': x.Value = ToSingle(static_cast<double>(x.Value) - y.Value); break;
    case 'q': x.Value = ToSingle(static_cast<double>(x.Value) * y.Value); break;
    default: {
      vb::Single quotient = 0, mark = 0;
      EvalEquat::IntegerDivide(x.Value, y.Value, quotient, mark);
      sim.StackAdjust(kPush);  // the divisor's slot takes the mark
      x.Value = quotient;
      y.Value = mark;
    }
  }
}

void IntegerOne(EquSimulator& sim, char op, const std::string& display) {
  if (!sim.StackAdjust(kCheck)) return;
  SimValue& t = sim.Top();
  if (!t.IsInteger) return sim.AddError("Stack not a integer:" + display);
  if (op == 'u') t.IsInteger = false;
  else t.Value = vb::AddInt(EvalEquat::RoundToInteger(t.Value), static_cast<vb::Integer>(op == 'V' ? 1 : -1));
}

void FloatOne(EquSimulator& sim, char op, const std::string& display) {
  if (!sim.StackAdjust(kCheck)) return;
  SimValue& top = sim.Top();
  if (top.IsInteger) return sim.AddError("Stack not a float:" + display);
  if (op == 'Y') {
    top.Value = EvalEquat::RoundToInteger(top.Value);
    top.IsInteger = true;
    return;
  }
  double r = 0;
  if (!EvalEquat::FloatFunction(op, top.Value, r)) {
    top.Value = 0;
    return sim.AddError("Not coded:" + display);
  }
  top.Value = ToSingle(r);
}

}  // namespace

EvalEquat::EvaluateRules TaldoEquationLanguage::EvaluationRules(const Model& model, UserNotifier& /*notifier*/) const {
  // Every source takes part, named and written as the general number.
  return {true, EvalEquat::GeneralNumber,
          [&model](int source) { return modVyrWiz::SourceName(model, static_cast<vb::Integer>(source)); }};
}

void TaldoEquationLanguage::ExecuteCode(EquSimulator& sim, const std::string& code, const std::string& display,
                                        const SimOptions& c) const {
  auto& st = sim.state;
  if (CodeBetween(code, "M0", "MO")) {
    if (sim.StackAdjust(kCheck)) st.Memory[static_cast<size_t>(code[1] - 48)] = sim.Top();
  } else if (CodeBetween(code, "Ma", "Mj")) {
    if (sim.StackAdjust(kCheck)) st.Constant[static_cast<size_t>(code[1] - 97)] = sim.Top();
  } else if (CodeBetween(code, "m0", "mO")) {
    if (sim.StackAdjust(kPush)) sim.Top() = st.Memory[static_cast<size_t>(code[1] - 48)];
  } else if (CodeBetween(code, "a", "j")) {
    if (sim.StackAdjust(kPush)) sim.Top() = st.Constant[static_cast<size_t>(code[0] - 97)];
  } else if (sim.ExecuteFlow(code)) {
  } else if (code == " " || code == "H") {
    st.StopFlag = true;
  } else if (code.size() == 1 && std::string_view("*=/-+><").find(code[0]) != std::string_view::npos) {
    FloatPair(sim, code[0], display);
  } else if (CodeOneOf(code, {"Q", "U", "q", "r"})) {
    IntegerPair(sim, code[0], display);
  } else if (CodeBetween(code, "R4", "R7")) {
    if (sim.StackAdjust(kCheck) && c.CtlReset) st.Memory[static_cast<size_t>(code[1] - '0')] = sim.Top();
  } else if (CodeOneOf(code, {"[", "N"})) {
    if (sim.StackAdjust(kCheck) && c.AssumeLess) sim.BranchHere();
  } else if (CodeOneOf(code, {"]", "O"})) {
    if (sim.StackAdjust(kCheck) && c.AssumeGreater) sim.BranchHere();
  } else if (CodeOneOf(code, {"#", "P"})) {
    if (sim.StackAdjust(kCheck) && c.AssumeZero) sim.BranchHere();
  } else if (code == "?0" || code == "?1" || code == "E0" || code == "E1") {
    const bool taken = code == "?0" ? c.CtlP1 : code == "?1" ? c.CtlP2 : code == "E0" ? c.CtlRelay1 : c.CtlRelay2;
    if (taken) sim.BranchHere();
  } else if (CodeBetween(code, "K0000", "K1111")) {
    if (vb::Trim(c.SimHotKeyCode) == "Yes" || (c.SimHotKeyCode == code && c.CtlHotKey)) sim.BranchHere();
  } else if (CodeBetween(code, "@0", "@3")) {
    const SimValue& top = sim.Top();  // an empty stack has no slot 0
    if (top.IsInteger) return sim.AddError("Stack not a float:" + display);
    if (sim.StackAdjust(kCheck))
      sim.Top().Value = sim.TableLookup(c.TableKey[static_cast<size_t>(code[1] - '0')], top.Value);
  } else if (CodeBetween(code, "t0", "t9")) {
    sim.AddError("Cannot simulate:" + display);
  } else if (CodeBetween(code, "&0", "&9") || CodeOneOf(code, {"F", "w", ":"}) || CodeBetween(code, "w0", "w7") ||
             CodeOneOf(code, {"%@", "%A", "%P", "%R"})) {
    // Device output only.
  } else if (CodeOneOf(code, {"u", "V", "W"})) {
    IntegerOne(sim, code[0], display);
  } else {
    FloatOne(sim, code.size() == 1 ? code[0] : '\0', display);
  }
}

}  // namespace vyr::taldo
