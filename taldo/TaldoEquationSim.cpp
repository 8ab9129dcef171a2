// What each Taldo instruction does in the equation simulator. Rows are
// tried in order; a code range matches every code that sorts between its
// ends (by character code), ends included.
#include <cmath>
#include <string_view>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "taldo/TaldoEquation.h"
#include "vyr/equation/EquSim.h"

namespace vyr::taldo {

namespace {

using EvalEquat::EquSimulator;
using EvalEquat::SimOptions;
using EvalEquat::SimValue;
using EvalEquat::ToSingle;

constexpr uint8_t kCheck = 0, kPush = 1, kPop = 2;

bool Between(const std::string& code, std::string_view low, std::string_view high) {
  return code >= low && code <= high;
}
bool OneOf(const std::string& code, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (code == c) return true;
  return false;
}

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

double Checked(double argument, bool valid) {
  if (!valid) vb::Raise(vb::err::InvalidProcedureCall);
  return argument;
}

void FloatOne(EquSimulator& sim, char op, const std::string& display) {
  if (!sim.StackAdjust(kCheck)) return;
  SimValue& top = sim.Top();
  if (top.IsInteger) return sim.AddError("Stack not a float:" + display);
  const double t = top.Value;
  const double halfPi = 2 * std::atan(1.0);
  double r = 0;
  switch (op) {
    case 'B': r = t * t; break;
    case 'C': r = std::cos(t); break;
    case 'S': r = std::sin(t); break;
    case 'T': r = std::tan(t); break;
    case 'D': r = std::pow(10.0, t); break;
    case 'G': r = std::sqrt(Checked(t, t >= 0)); break;
    case 'J': r = t + 20; break;
    case 'k': r = std::atan(t); break;
    case 'L': r = std::log(Checked(t, t > 0)) / std::log(10.0); break;
    case 'l': r = std::log(Checked(t, t > 0)); break;
    case 'n':
      r = t == 1 ? 0 : t == -1 ? 4 * std::atan(1.0) : std::atan(-t / std::sqrt(Checked(1 - t * t, 1 - t * t >= 0))) + halfPi;
      break;
    case 'o':
      r = t == 1 ? halfPi : t == -1 ? -halfPi : std::atan(t / std::sqrt(Checked(1 - t * t, 1 - t * t >= 0)));
      break;
    case '!': r = t * -1; break;
    case 'X': r = vb::Divide(1.0, t); break;
    case ';': r = std::exp(t); break;
    case '|': r = std::fabs(t); break;
    case 'Y':
      top.Value = EvalEquat::RoundToInteger(top.Value);
      top.IsInteger = true;
      return;
    default:
      top.Value = 0;
      return sim.AddError("Not coded:" + display);
  }
  top.Value = ToSingle(r);
}

}  // namespace

void TaldoEquationLanguage::ExecuteCode(EquSimulator& sim, const std::string& code, const std::string& display,
                                        const SimOptions& c) const {
  auto& st = sim.state;
  if (Between(code, "M0", "MO")) {
    if (sim.StackAdjust(kCheck)) st.Memory[static_cast<size_t>(code[1] - 48)] = sim.Top();
  } else if (Between(code, "Ma", "Mj")) {
    if (sim.StackAdjust(kCheck)) st.Constant[static_cast<size_t>(code[1] - 97)] = sim.Top();
  } else if (Between(code, "m0", "mO")) {
    if (sim.StackAdjust(kPush)) sim.Top() = st.Memory[static_cast<size_t>(code[1] - 48)];
  } else if (Between(code, "a", "j")) {
    if (sim.StackAdjust(kPush)) sim.Top() = st.Constant[static_cast<size_t>(code[0] - 97)];
  } else if (code == "^") {
    if (sim.StackAdjust(kCheck)) --st.StackDepth;
  } else if (code == "}") {
    if (st.ReturnStep == -1) sim.AddError("Return without gosub");
    else st.StepIndex = st.ReturnStep;
  } else if (code == "{") {
    st.ReturnStep = st.StepIndex;
    sim.BranchHere();
  } else if (code == "$") {
    sim.BranchHere();
  } else if (code == " " || code == "H") {
    st.StopFlag = true;
  } else if (code.size() == 1 && std::string_view("*=/-+><").find(code[0]) != std::string_view::npos) {
    FloatPair(sim, code[0], display);
  } else if (OneOf(code, {"Q", "U", "q", "r"})) {
    IntegerPair(sim, code[0], display);
  } else if (Between(code, "R4", "R7")) {
    if (sim.StackAdjust(kCheck) && c.CtlReset) st.Memory[static_cast<size_t>(code[1] - '0')] = sim.Top();
  } else if (OneOf(code, {"[", "N"})) {
    if (sim.StackAdjust(kCheck) && c.AssumeLess) sim.BranchHere();
  } else if (OneOf(code, {"]", "O"})) {
    if (sim.StackAdjust(kCheck) && c.AssumeGreater) sim.BranchHere();
  } else if (OneOf(code, {"#", "P"})) {
    if (sim.StackAdjust(kCheck) && c.AssumeZero) sim.BranchHere();
  } else if (code == "?0" || code == "?1" || code == "E0" || code == "E1") {
    const bool taken = code == "?0" ? c.CtlP1 : code == "?1" ? c.CtlP2 : code == "E0" ? c.CtlRelay1 : c.CtlRelay2;
    if (taken) sim.BranchHere();
  } else if (Between(code, "K0000", "K1111")) {
    if (vb::Trim(c.SimHotKeyCode) == "Yes" || (c.SimHotKeyCode == code && c.CtlHotKey)) sim.BranchHere();
  } else if (Between(code, "@0", "@3")) {
    const SimValue& top = sim.Top();  // an empty stack has no slot 0
    if (top.IsInteger) return sim.AddError("Stack not a float:" + display);
    if (sim.StackAdjust(kCheck))
      sim.Top().Value = sim.TableLookup(c.TableKey[static_cast<size_t>(code[1] - '0')], top.Value);
  } else if (Between(code, "t0", "t9")) {
    sim.AddError("Cannot simulate:" + display);
  } else if (Between(code, "&0", "&9") || OneOf(code, {"F", "w", ":"}) || Between(code, "w0", "w7") ||
             OneOf(code, {"%@", "%A", "%P", "%R"})) {
    // Device output only.
  } else if (OneOf(code, {"u", "V", "W"})) {
    IntegerOne(sim, code[0], display);
  } else {
    FloatOne(sim, code.size() == 1 ? code[0] : '\0', display);
  }
}

}  // namespace vyr::taldo
