#pragma once
// The equation simulator: a model of the module's stack, memories and
// constants that runs a program list line by line. It never compares a value
// to decide a branch: every branch answer, the control inputs, the relays,
// the hot keys and the lookup tables in use come from the caller's
// SimOptions. What each instruction does is the model's language
// (EquLanguage::ExecuteCode), which works on the state through the helpers
// here; the frame (lines, branches, the run and its guard, the table
// lookup) is the same for every language.
//
// One simulator serves the whole program and keeps its state from run to
// run; one run at a time.
#include <array>
#include <cstdint>
#include <string>

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/Value.h"
#include "vyr/core/Model.h"
#include "vyr/equation/EquLanguage.h"

namespace vyr::EvalEquat {

using modEquShared::ProgramList;

struct SimValue {
  vb::Single Value = 0;
  bool IsInteger = false;
};

struct EquSimState {
  std::array<SimValue, 10> Stack{};  // slot 1 is Stack[0]
  // 0 empty, 1 to the language's slots the items, one more a push tried on a
  // full stack.
  uint8_t StackDepth = 0;
  // By register character - 48: 0..3 the inputs, 4..9 M4..M9, 10..31 V00..V21.
  std::array<SimValue, 32> Memory{};
  std::array<SimValue, 10> Constant{};  // Con_a..Con_j
  vb::Integer StepIndex = 0;
  vb::Integer ReturnStep = -1;  // the line of the last Gosub; one level
  bool StopFlag = false;
  std::string ErrorText;        // a run stops once it is not empty
};

struct SimOptions {
  bool AssumeZero = false;
  bool AssumeLess = false;
  bool AssumeGreater = false;
  bool CtlReset = false;
  bool CtlTare = false;
  bool CtlHold = false;
  bool CtlP1 = false;
  bool CtlP2 = false;
  bool CtlRelay1 = false;
  bool CtlRelay2 = false;
  bool CtlHotKey = false;
  std::string SimHotKeyCode = "     ";  // 5 characters: a HotKeyCode or "Yes"
  std::array<std::string, 4> TableKey;  // LookHeader Cde of Table 0..3
};

// A run executes at most this many lines.
inline constexpr int kRunLineLimit = 199;

class EquSimulator {
 public:
  // The table lookup reads mainDb's lookup tables and shows its two
  // messages through prompter.
  EquSimulator(const modEquShared::EquLanguage& language, const Model& model, platform::db::Database& mainDb,
               platform::ui::Prompter& prompter);

  EquSimState state;
  // Set while an evaluation runs (AutoEvaluate warns when it finds it set).
  bool Evaluating = false;

  const modEquShared::EquLanguage& Language() const { return language_; }
  const Model& ModelProfile() const { return model_; }
  // Where the number texts of an evaluation report a failure (kind 4); by
  // default nowhere.
  void SetNotifier(UserNotifier& notifier) { notifier_ = &notifier; }
  UserNotifier& Notifier() const { return *notifier_; }

  // Mode 0 checks, 1 pushes, 2 pops; True when the stack then holds from 1
  // item to the language's slots (10 or 5).
  bool StackAdjust(uint8_t mode);
  // Executes the line at StepIndex.
  void ExecuteStep(const ProgramList& list, const SimOptions& conditions);
  // Clears M4..V21's values, the stack, the return point and the stop flag,
  // then runs from line 0 until the end line, a stop, an error entry or the
  // line limit. The caller clears ErrorText and sets the inputs first.
  void RunEquation(const ProgramList& list, const SimOptions& conditions);
  // The value of table code's curve at value, interpolated between points.
  vb::Single TableLookup(const std::string& code, vb::Single value);

  // For the languages: the stack slot n (1 to the slots; any other is error 9), the
  // top item, a branch to the label the line at StepIndex names, and an
  // error entry.
  SimValue& Slot(int n);
  SimValue& Top() { return Slot(state.StackDepth); }
  void Branch(const ProgramList& list);
  // The codes both languages run alike: "^" (Del S), "}" (Return), "{"
  // (Gosub), "$" (Goto); False for any other code.
  bool ExecuteFlow(const std::string& code);
  // Branch on the list whose line ExecuteStep is carrying out.
  void BranchHere() { Branch(*program_); }
  void AddError(const std::string& entry) { state.ErrorText += entry; }

 private:
  const modEquShared::EquLanguage& language_;
  const Model& model_;
  platform::db::Database& mainDb_;
  platform::ui::Prompter& prompter_;
  SimRules rules_;
  UserNotifier* notifier_;
  const ProgramList* program_ = nullptr;
};

// The one-operand functions the languages share ("B" x^2, "C", "S", "T",
// "D" 10^x, "G", "J" x + 20, "k", "L", "l", "n", "o", "!", "X", ";", "|"),
// in double precision; false for another code.
bool FloatFunction(char op, double t, double& result);

// The arithmetic the languages share. Each computes in double precision and
// stores a single; a result beyond the single range is an overflow (6), an
// argument outside a function's domain an invalid call (5), a division by
// zero error 11.
vb::Single ToSingle(double value);
// Two-operand float instructions: "*", "=" (x to the power y), "/", "-",
// "+", ">" (larger), "<" (smaller).
vb::Single FloatBinary(char op, vb::Single x, vb::Single y);
// CInt: the nearest whole number, halves to even; 6 outside 16 bits.
vb::Integer RoundToInteger(vb::Single value);
// The integer division "r": quotient and remainder mark (0, 1 or -1).
void IntegerDivide(vb::Single x, vb::Single y, vb::Single& quotient, vb::Single& mark);

}  // namespace vyr::EvalEquat
