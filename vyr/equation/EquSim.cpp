/*
 * Runs a program list line by line against a simulated stack, memories and constants. RunEquation
 * clears the working state and repeats ExecuteStep, which hands the code of the line at StepIndex
 * to the language; the language works on the state through the helpers here. Control moves through
 * StepIndex alone: a branch sets it one short of its goal, because the run adds one after each
 * step. An error raised inside a step becomes text in ErrorText, and a non-empty ErrorText ends
 * the run.
 */
#include "vyr/equation/EquSim.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/equation/EquStore.h"

namespace vyr::EvalEquat {

namespace {

using modEquShared::LineCode;
using modEquShared::LineDisplay;
using modEquShared::LineLabelName;

// Number texts of an evaluation whose owner gave no notifier.
struct SilentNotifier : UserNotifier {
  void ShowStatus(const std::string&) override {}
  void Beep() override {}
  void ReportMessage(ReportKind, const std::string&) override {}
};

// One stateless instance serves all simulators and outlives them, so notifier_ has a target from
// construction on.
SilentNotifier silentNotifier;

struct Point {
  vb::Single In = 0;
  vb::Single Out = 0;
};

}  // namespace

EquSimulator::EquSimulator(const modEquShared::EquLanguage& language, const Model& model,
                           platform::db::Database& mainDb, platform::ui::Prompter& prompter)
    : language_(language),
      model_(model),
      mainDb_(mainDb),
      prompter_(prompter),
      rules_(language.SimulatorRules()),
      notifier_(&silentNotifier) {
  // Slot checks an index against stackSlots alone, so a language with more slots than Stack has
  // elements must be refused here.
  if (rules_.stackSlots < 1 || rules_.stackSlots > state.Stack.size()) vb::Raise(vb::err::SubscriptOutOfRange);
}

// The answer describes the stack after the change: popping the last item gives False although the
// pop took place. With 10 slots, a push at depth 10 gives 11 and False, and further pushes stay at
// 11. A pop from 11 then leads to 10, or to 9 when popForgetsLostPush is set.
bool EquSimulator::StackAdjust(uint8_t mode) {
  switch (mode) {
    case 0: break;
    case 1: ++state.StackDepth; break;
    case 2:
      if (rules_.popForgetsLostPush && state.StackDepth > rules_.stackSlots) state.StackDepth = rules_.stackSlots;
      if (state.StackDepth > 0) --state.StackDepth;
      break;
    default: return false;
  }
  const auto lost = static_cast<uint8_t>(rules_.stackSlots + 1);
  if (state.StackDepth >= lost) {
    state.StackDepth = lost;
    return false;
  }
  return state.StackDepth != 0;
}

// Slots count from 1, so Top raises error 9 both on an empty stack (depth 0) and on an overflowed
// one (slots + 1).
SimValue& EquSimulator::Slot(int n) {
  if (n < 1 || n > rules_.stackSlots) vb::Raise(vb::err::SubscriptOutOfRange);
  return state.Stack[static_cast<size_t>(n - 1)];
}

// The first label line with the name wins. For a label at index 5 StepIndex becomes 4, and the
// run's increment lands on 5; a label at index 0 gives -1 for the same reason. When no label
// matches, StepIndex stays and the run goes on with the next line.
void EquSimulator::Branch(const ProgramList& list) {
  const std::string target = LineLabelName(list.at(static_cast<size_t>(state.StepIndex)));
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    if (LineCode(list[i]) == ":" && LineLabelName(list[i]) == target) {
      state.StepIndex = static_cast<vb::Integer>(static_cast<int>(i) - 1);
      return;
    }
  }
}

bool EquSimulator::ExecuteFlow(const std::string& code) {
  if (code == "^") {
    // Unlike a pop through mode 2, this leaves an overflowed stack as it is, since the check
    // answers False there.
    if (StackAdjust(0)) --state.StackDepth;
  } else if (code == "}") {
    if (state.ReturnStep == -1) AddError("Return without gosub");
    else state.StepIndex = state.ReturnStep;
  } else if (code == "{") {
    // The line must be noted before the branch overwrites StepIndex. Return goes back to the Gosub
    // line itself, and the run's increment then moves past it.
    state.ReturnStep = state.StepIndex;
    BranchHere();
  } else if (code == "$") {
    BranchHere();
  } else {
    return false;
  }
  return true;
}

void EquSimulator::ExecuteStep(const ProgramList& list, const SimOptions& conditions) {
  // Declared outside the try so that the error entry can name the line; it is still empty when
  // StepIndex itself was out of range.
  std::string display;
  try {
    if (state.StepIndex < 0 || static_cast<size_t>(state.StepIndex) >= list.size())
      vb::Raise(vb::err::SubscriptOutOfRange);
    const std::string& line = list[static_cast<size_t>(state.StepIndex)];
    display = LineDisplay(line);
    // BranchHere reads this pointer, so it must be set before the language runs the line. It is
    // meant for the current step only, as the list belongs to the caller.
    program_ = &list;
    language_.ExecuteCode(*this, LineCode(line), display, conditions);
  } catch (...) {
    AddError(display + rules_.errorOpen + vb::CurrentError().Description() + rules_.errorClose);
  }
}

void EquSimulator::RunEquation(const ProgramList& list, const SimOptions& conditions) {
  // Elements 0 to 3 are the inputs the caller has set and must survive. Only Value is cleared;
  // IsInteger keeps its state from the run before.
  for (size_t i = 4; i < state.Memory.size(); ++i) state.Memory[i].Value = 0;
  state.StackDepth = 0;
  state.ReturnStep = -1;
  state.StepIndex = 0;
  state.StopFlag = false;
  if (list.empty()) return;
  const int last = static_cast<int>(list.size()) - 1;  // the end line, never executed
  for (int lines = 0;;) {
    ExecuteStep(list, conditions);
    ++state.StepIndex;
    // The end test comes before the count, so a program that reaches its end with the 199th line
    // finishes without an error, while one still going after that line gets "Equation too long".
    if (state.StepIndex >= last) break;
    if (++lines == kRunLineLimit) AddError("Equation too long");
    if (!state.ErrorText.empty() || state.StopFlag) break;
  }
}

vb::Single EquSimulator::TableLookup(const std::string& code, vb::Single value) {
  // The code reaches the database only as the find's bound literal. Only a
  // table that cannot be opened has a box; an unknown code (the default
  // "None") or a table without points is the line's error entry alone.
  auto noPoints = [&] { vb::Raise(vb::err::NoCurrentRecord, "No points of table " + code); };
  auto fail = [&](const std::string& why) {
    prompter_.MsgBox("Problem opening table\r\n" + why);
    noPoints();
  };
  std::unique_ptr<platform::db::Recordset> rs;
  std::string source = "SELECT LookHeader.Look, LookHeader.Cde FROM LookHeader";
  if (!modVyr::OpenQuery(mainDb_, rs, source, false, false)) fail(source);
  rs->FindFirst("Cde = " + SqlText(code));
  if (rs->NoMatch()) noPoints();
  const vb::Long look = vb::CLng(rs->Get("Look"));
  source = "SELECT Look.E, Look.[In], Look.Out FROM Look WHERE Look.Look = " + SqlNumber(look) + " ORDER BY Look.E";
  rs.reset();
  // A recordset that opened but could not move has no points.
  if (!modVyr::OpenQuery(mainDb_, rs, source, true, true)) rs ? noPoints() : fail(source);

  std::vector<Point> points;
  std::vector<vb::Integer> es;
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    es.push_back(vb::CInt(rs->Get("E")));
    points.push_back({vb::CSng(rs->Get("In")), vb::CSng(rs->Get("Out"))});
  }
  if (points.empty()) noPoints();
  const vb::Single inFirst = points.front().In;
  const vb::Single inLast = points.back().In;
  // The position is a percentage of the span from the first to the last In; the In values between
  // them play no part. With In from 0 to 20, the value 5 gives 25 and so the point E=25. A falling
  // table works too: from 20 to 0, the value 15 gives -5 / -20, again 25.
  const vb::Single pos = ToSingle(static_cast<double>(ToSingle(vb::Divide(value - inFirst, inLast - inFirst))) * 100);
  if (pos < 0) return points.front().Out;
  if (pos > 100) return points.back().Out;

  const auto whole = static_cast<vb::Integer>(vb::Int(pos));
  size_t at = 0;  // the first point, when the one wanted is missing
  bool found = false;
  for (size_t i = 0; i < es.size() && !found; ++i)
    if (es[i] == whole) {
      at = i;
      found = true;
    }
  if (!found) prompter_.MsgBox("Problem finding point E=" + std::to_string(whole));
  const vb::Single fraction = pos - static_cast<vb::Single>(vb::Int(pos));
  // A fraction beyond the last point has no neighbour to interpolate with. Otherwise Out values 10
  // and 14 with a fraction of 0.5 give 12.
  if (fraction == 0 || at + 1 >= points.size()) return points[at].Out;
  return ToSingle(points[at].Out + static_cast<double>(fraction) * (points[at + 1].Out - points[at].Out));
}

// The domain is checked before the library call, so that a root of -1 raises error 5 instead of
// yielding NaN. The result stays a double and may be infinite, as for "D" with 400; ToSingle is
// what turns that into an overflow. An unknown code leaves r untouched.
bool FloatFunction(char op, double t, double& r) {
  auto checked = [](double argument, bool valid) {
    if (!valid) vb::Raise(vb::err::InvalidProcedureCall);
    return argument;
  };
  const double halfPi = 2 * std::atan(1.0);
  switch (op) {
    case 'B': r = t * t; break;
    case 'C': r = std::cos(t); break;
    case 'S': r = std::sin(t); break;
    case 'T': r = std::tan(t); break;
    case 'D': r = std::pow(10.0, t); break;
    case 'G': r = std::sqrt(checked(t, t >= 0)); break;
    case 'J': r = t + 20; break;
    case 'k': r = std::atan(t); break;
    case 'L': r = std::log(checked(t, t > 0)) / std::log(10.0); break;
    case 'l': r = std::log(checked(t, t > 0)); break;
    case 'n':
      // Arc cosine by way of the arc tangent. At 1 and -1 the root is 0 and could not divide, so
      // these two have fixed results, 0 and pi.
      r = t == 1 ? 0 : t == -1 ? 4 * std::atan(1.0) : std::atan(-t / std::sqrt(checked(1 - t * t, 1 - t * t >= 0))) + halfPi;
      break;
    case 'o':
      r = t == 1 ? halfPi : t == -1 ? -halfPi : std::atan(t / std::sqrt(checked(1 - t * t, 1 - t * t >= 0)));
      break;
    case '!': r = t * -1; break;
    case 'X': r = vb::Divide(1.0, t); break;
    case ';': r = std::exp(t); break;
    case '|': r = std::fabs(t); break;
    default: return false;
  }
  return true;
}

vb::Single ToSingle(double value) {
  // NaN needs its own test because the infinity test below does not catch it. A value such as 1e39
  // becomes infinite in the cast and is caught there.
  if (std::isnan(value)) vb::Raise(vb::err::Overflow);
  const auto single = static_cast<vb::Single>(value);
  if (std::isinf(single)) vb::Raise(vb::err::Overflow);
  return single;
}

vb::Single FloatBinary(char op, vb::Single xs, vb::Single ys) {
  const double x = xs, y = ys;
  switch (op) {
    case '*': return ToSingle(x * y);
    case '/': return ToSingle(vb::Divide(x, y));
    case '-': return ToSingle(x - y);
    case '+': return ToSingle(x + y);
    case '>': return x > y ? xs : ys;
    case '<': return x < y ? xs : ys;
    case '=':
      // These two cases are sorted out before pow, which would return NaN or infinity and so end
      // as an overflow in ToSingle.
      if (x < 0 && y != std::floor(y)) vb::Raise(vb::err::InvalidProcedureCall);
      if (x == 0 && y < 0) vb::Raise(vb::err::DivisionByZero);
      return ToSingle(std::pow(x, y));
    default: vb::Raise(vb::err::InvalidProcedureCall);
  }
}

vb::Integer RoundToInteger(vb::Single value) { return vb::CInt(vb::Value(value)); }

// A fraction above 0.7 rounds away from zero and leaves no mark. 17 / 5 = 3.4 gives 3 with mark 1,
// 19 / 5 = 3.8 gives 4 with mark 0, and -17 / 5 gives -3 with mark -1.
void IntegerDivide(vb::Single x, vb::Single y, vb::Single& quotient, vb::Single& mark) {
  if (y == 0) vb::Raise(vb::err::DivisionByZero);
  const vb::Single q = ToSingle(static_cast<double>(x) / y);
  if (q == std::floor(q)) {
    quotient = q;
    mark = 0;
  } else if (q > 0) {
    const vb::Single whole = std::floor(q);
    const vb::Single f = q - whole;
    quotient = f > 0.7f ? whole + 1 : whole;
    mark = f > 0.7f ? 0 : 1;
  } else {
    const vb::Single whole = std::trunc(q);
    const vb::Single f = q - whole;
    quotient = static_cast<double>(f) < -0.7 ? whole - 1 : whole;
    mark = static_cast<double>(f) < -0.7 ? 0 : -1;
  }
}

}  // namespace vyr::EvalEquat
