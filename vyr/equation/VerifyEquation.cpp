/*
 * Checks a module's stored equation and settles the names, ranges and constants that belong to it.
 * VerifyEquation loads the registers, reads and rebuilds the program, marks what it uses, lets
 * CheckAuto compute ranges, and may open the window before it saves the registers. The window gets
 * this object: the look methods tell it how to draw a row, and the check methods take edits into
 * the registers or record a refusal, which RefuseOk reports until it is cleared. AutoResult is the
 * shared state that says whether the registers hold computed ranges or the user's own.
 */
#include "vyr/equation/VerifyEquation.h"

#include <optional>

#include "platform/vb/Runtime.h"
#include "vyr/core/ScopedFlag.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/equation/EquStore.h"
#include "vyr/equation/Evaluate.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"

namespace vyr::modEquShared {

namespace {

using modVyrWiz::ResultsReadValue;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kEntName = "EntName";
constexpr int kFirstOutput = 4;
constexpr int kRows = 10;
// A program of six lines or fewer (last index 5) computes nothing.
constexpr size_t kShortestProgram = 6;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// Both designs are static so that the returned reference stays valid. The values for merin are
// given by position and must follow the field order of VerifyDesign.
const VerifyDesign& VerifyDesignOf(DeviceModel model) {
  static const VerifyDesign taldo{};
  static const VerifyDesign merin{false, false, true, false, false};
  return ByModel(model, taldo, merin);
}

EquationEvaluation::EquationEvaluation(const EquEnv& env, EvalEquat::EquSimulator& sim, SelectOptionRun selectOption,
                                       EvaluateWindow* window)
    : env_(env),
      sim_(sim),
      selectOption_(std::move(selectOption)),
      window_(window),
      design_(VerifyDesignOf(env.store.model.device)) {}

std::string EquationEvaluation::Message(const char* key) const {
  return modVyr::GetMessage(env_.store.model, env_.store.mainDb, key);
}

// The common end of the window's messages: the last evaluation's result, the equation's
// description, then the text stored under key.
std::string EquationEvaluation::Tail(const char* key) const {
  return ResultText + kCrLf + EquDescription + kCrLf + "<About>" + kCrLf + Message(key);
}

bool EquationEvaluation::ProgramUses(const std::string& code) const {
  return ListHasText(programList, env_.language.EquCodeToText(code));
}

// Asks how the equation is to be updated, but only for a program long enough to compute something
// and while neither mode is on; every value other than "N" counts as on. Cancel writes nothing, so
// the next check asks again.
void EquationEvaluation::WriteUpdateMode(Recordset& results, const std::string& vyrName) {
  const bool onMeasurement = ResultsReadValue(results, "EOnMeas", "N") != "N";
  const bool onTimer = ResultsReadValue(results, "EtimerE", "N") != "N";
  if (programList.size() <= kShortestProgram || onMeasurement || onTimer || !selectOption_) return;
  // Index into the two options below, so 1 stands for "Update on measurement" unless the dialog
  // changes it.
  int16_t choice = 1;
  if (!selectOption_(choice, {"Update using periotic timer", "Update on measurement"}, "Equation Verify",
                     Message("EquUpdate")))
    return;
  auto write = [&](const char* key, const std::string& value) {
    modVyrWiz::ResultsReplaceRec(env_.store.report, results, key, value, vyrName);
  };
  write("EOnMeas", choice == 0 ? "N" : "Y");
  write("EtimerE", choice == 0 ? "Y" : "N");
  // Writes the present interval back, or "1" when there is none, so that the setting exists after
  // the choice.
  write("Etimer", ResultsReadValue(results, "Etimer", "1"));
}

void EquationEvaluation::VerifyEquation(Recordset& results, const std::string& vyrName, bool isInModifyMode) {
  if (Verifying) return;
  // Cleared on every way out, so one failure never makes every later check skip.
  const ScopedFlag busy(Verifying);
  const Model& model = env_.store.model;

  LoadEquationLabels(env_, results, registers);
  AutoResult = false;  // no evaluation of this module has written a range yet
  programList.assign(1, std::string());
  ReadEquationAndFillArray(env_, results, programList);
  // A program the reader refused (its box has said so) is left as it is:
  // evaluating the cut list would mark its outputs unused and delete them.
  if (!ListHasText(programList, "<End>")) return;
  // From here on the stored program is the rebuilt one. A later cancel in the window does not take
  // this back; it only skips saving the registers.
  BuildEquationAndSave(env_, programList, true, results, vyrName);

  AutoEnabled = ResultsReadValue(results, "Eauto", "Y") == "Y";
  // Models without tables get empty keys; CheckAuto hands these codes to the simulator.
  for (size_t i = 0; i < TableCode.size(); ++i)
    TableCode[i] = design_.hasTables ? ResultsReadValue(results, "E" + std::to_string(i) + "TableL", "None") : "";
  WriteUpdateMode(results, vyrName);

  // The names of sources 48 to 57 stand for constants 0 to 9. An unused constant gets the value
  // "0", and this must happen before CheckAuto, which evaluates with these texts.
  for (vb::Integer i = 0; i < kRows; ++i) {
    const auto k = static_cast<size_t>(i);
    if (!ListHasText(programList, modVyrWiz::SourceName(model, static_cast<vb::Integer>(48 + i)))) {
      registers.ConLabels[k] = kNotUsed;
      registers.ConValues[k] = "0";
    } else if (registers.ConLabels[k] == kNotUsed) {
      registers.ConLabels[k] = kEntName;
    }
  }
  // Marks an entry the program uses ("EntName" until it has a name) or not.
  auto mark = [](std::string& name, bool used) {
    if (!used) name = kNotUsed;
    else if (name == kNotUsed) name = kEntName;
  };

  // A program this short skips the evaluation and the window: its outputs are marked unused and
  // the registers are saved at once.
  if (programList.size() <= kShortestProgram) {
    for (int n = kFirstOutput; n < kRows; ++n) registers.EngUnits[static_cast<size_t>(n)] = kNotUsed;
  } else {
    for (int n = kFirstOutput; n < kRows; ++n) {
      const std::string digit = std::to_string(n);
      // Reading an output counts as use just like saving into it, so a row that is only read keeps
      // its name.
      const bool used = ProgramUses("M" + digit) || ProgramUses("m" + digit) || ProgramUses("R" + digit) ||
                        ProgramUses("t" + digit);
      mark(registers.EngUnits[static_cast<size_t>(n)], used);
    }
    if (design_.hasVariables) {
      for (size_t v = 0; v < registers.VarNames.size(); ++v) {
        // Variable operands are the characters that follow '9' (code 57): v = 0 gives ':' and v =
        // 2 gives '<'.
        const std::string operand(1, static_cast<char>(58 + v));
        mark(registers.VarNames[v], ProgramUses("M" + operand) || ProgramUses("m" + operand));
      }
    }
    // Must come before the search for missing ranges, because a successful evaluation fills in the
    // minimum and maximum texts compared there.
    CheckAuto();

    const std::string trimMenu = ResultsReadValue(results, "Tr0", "None");
    TrimConstantsOffered = Contains(trimMenu, "Trim") && Contains(ResultsReadValue(results, "Tr1", "None"), "Con ");
    bool rangeMissing = false;
    // A used output whose two range texts are equal, such as "0" and "0" or both empty, has no
    // range yet; one is enough to open the window.
    for (size_t n = kFirstOutput; n < kRows && !rangeMissing; ++n)
      rangeMissing = registers.EngUnits[n] != kNotUsed && registers.EngMaxs[n] == registers.EngMins[n];

    // The window opens only in modify mode and only when something is left to settle: a missing
    // range, constants offered for trimming, or an automatic evaluation that failed.
    if (isInModifyMode && window_ && (rangeMissing || TrimConstantsOffered || (AutoEnabled && !AutoResult))) {
      for (vb::Integer i = 0; i < 4; ++i)
        InputPictures[static_cast<size_t>(i)] = ResultsReadValue(results, modVyrWiz::ChannelKey(i) + "Graphi", "N");
      EquDescription = std::string("<User Description>") + kCrLf + GetEquationDescription(env_, results);
      TrimConstants = ResultsReadValue(results, "Tr5", "None");
      if (!window_->ShowEvaluate(*this)) {
        // Cleared before the box and not just on return, so a check started while the message is
        // open is not skipped.
        Verifying = false;
        env_.ShowMsg(Message("EquCancel"));
        return;
      }
    }
  }
  // The cancel above returns before this line, so names, ranges and constants changed in the
  // registers are stored only when the window was accepted or not needed.
  SaveEquationLabels(env_, results, vyrName, registers);
}

void EquationEvaluation::CheckAuto() {
  if (!AutoEnabled) {
    AutoResult = false;
    ResultText = "Auto Evaluate Disabled !!";
    return;
  }
  // The user's own ranges are copied only while the registers still hold them. After a success
  // they hold computed ranges, and copying those would lose the user's. Example: own range 0 to
  // 10, computed 2 to 8; if a changed constant then makes the evaluation fail, 0 to 10 comes back.
  if (!AutoResult) {
    ownMins_ = registers.EngMins;
    ownMaxs_ = registers.EngMaxs;
  }
  EvalEquat::SimOptions conditions;
  conditions.TableKey = TableCode;
  AutoResult = EvalEquat::AutoEvaluate(sim_, env_.store.prompter, registers.ConValues, registers.EngMaxs,
                                       registers.EngMins, programList, ResultText, conditions);
  if (!AutoResult) {
    registers.EngMins = ownMins_;
    registers.EngMaxs = ownMaxs_;
  }
}

// Inputs are read-only in every case, outputs once AutoResult says their ranges were computed. The
// row test stands before InputPictures because that is filled for rows 0 to 3 only.
EvalRowLook EquationEvaluation::RowLook(int row) const {
  const auto k = static_cast<size_t>(row);
  EvalRowLook look{registers.EngUnits[k], registers.EngMins[k], registers.EngMaxs[k]};
  if (look.unit != kNotUsed) {
    const bool readOnly = AutoResult || row < kFirstOutput;
    look.caption = readOnly ? EvalStyle::InUseCaption : EvalStyle::EditCaption;
    look.boxes = readOnly ? EvalStyle::InUseData : EvalStyle::EditData;
  } else if (row < kFirstOutput &&
             InputPictures[k] != modVyrWiz::ChannelKey(static_cast<vb::Integer>(row)) + "Disabl") {
    // The input is configured but has no unit.
    look.caption = EvalStyle::InUseCaption;
  }
  return look;
}

// A constant in use can be edited only when trimming is offered and its source name occurs in the
// "Tr5" setting; otherwise it is shown read-only.
EvalConstantLook EquationEvaluation::ConstantLook(int index) const {
  const auto k = static_cast<size_t>(index);
  if (registers.ConLabels[k] == kNotUsed) return {};
  const std::string name = modVyrWiz::SourceName(env_.store.model, static_cast<vb::Integer>(48 + index));
  if (TrimConstantsOffered && TrimConstants.find(name) != std::string::npos)
    return {EvalStyle::EditCaption, EvalStyle::EditCaption, EvalStyle::EditData};
  return {EvalStyle::InUseCaption, EvalStyle::InUseCaption, EvalStyle::InUseData};
}

std::string EquationEvaluation::EvaluationMessage() const { return Tail(AutoResult ? "EvalOK" : "EvalEdOk"); }

// Takes an output's range into the registers or records why not. Input rows return false without a
// message and without a recorded refusal, so they do not block OK.
EvalCheck EquationEvaluation::CheckMemValues(int row, const std::string& minText, const std::string& maxText,
                                             bool minEnabled, const std::string& caption) {
  if (row < kFirstOutput) return {false, "", EvalStyle::InUseCaption};
  std::string numberMessages;
  bool numbers = false;
  if (design_.rangeCheckTestsComma) {
    // Both texts are checked before the results are combined, so numberMessages can tell about
    // both of them.
    const bool maxOk = modVyrWiz::CheckSingle(maxText, numberMessages, caption);
    const bool minOk = modVyrWiz::CheckSingle(minText, numberMessages, caption);
    numbers = maxOk && minOk;
  } else {
    // Numbers as typed: the runtime reads "2,5" as 2 where it stores a range.
    numbers = vb::IsTypedNumber(maxText) && vb::IsTypedNumber(minText);
    // A range no single holds is the evaluation's overflow: said, not taken.
    if (numbers) {
      const bool maxOk = modVyrWiz::CheckSingle(maxText, numberMessages, caption);
      const bool minOk = modVyrWiz::CheckSingle(minText, numberMessages, caption);
      numbers = maxOk && minOk;
    }
  }
  const auto k = static_cast<size_t>(row);
  // The two ends are compared as texts, so equal texts are refused. A refusal leaves the earlier
  // range in the registers.
  if (maxText != minText && minEnabled && numbers) {
    registers.EngMins[k] = minText;
    registers.EngMaxs[k] = maxText;
    rangeRefused_[k].clear();
    return {true, Tail("EvalEdOk"), EvalStyle::EditCaption};
  }
  const std::string refusal = caption + Message("EvalMiMa") + kCrLf;
  rangeRefused_[k] = refusal + numberMessages;
  // The designs order the message differently: here the number messages come before ResultText, in
  // the other layout after it.
  if (!design_.rangeCheckTestsComma) {
    const std::string overflow = numberMessages.empty() ? "" : numberMessages + kCrLf;
    return {false, refusal + overflow + Tail("EvalEdEr"), EvalStyle::Error};
  }
  return {false,
          refusal + ResultText + numberMessages + kCrLf + EquDescription + kCrLf + "<About>" + kCrLf +
              Message("EvalEdEr"),
          EvalStyle::Error};
}

// Follows the pattern of CheckMemValues for the unit: an empty or disabled box is refused, the
// register keeps its old unit, and the refusal blocks OK.
EvalCheck EquationEvaluation::CheckMemEng(int row, const std::string& unitText, bool enabled,
                                          const std::string& caption) {
  if (row < kFirstOutput) return {false, "", EvalStyle::InUseCaption};
  const auto k = static_cast<size_t>(row);
  if (enabled && !unitText.empty()) {
    registers.EngUnits[k] = unitText;
    unitRefused_[k].clear();
    return {true, "", EvalStyle::EditCaption};
  }
  unitRefused_[k] = caption + Message("EquEngUnt");
  return {false, caption + Message("EquEngUnt") + kCrLf + Tail("EvalEdEr"), EvalStyle::Error};
}

EvalCheck EquationEvaluation::ConstantChanged(int index, const std::string& text, const std::string& labelCaption) {
  std::string why;
  const auto caption = design_.constantRefusalWithoutCaption ? std::optional<std::string>("") : std::nullopt;
  const auto k = static_cast<size_t>(index);
  // CheckAuto evaluates with ConValues, so the new text is stored first. A refused text leaves
  // both the old value and the ranges computed from it in place.
  if (modVyrWiz::CheckSingle(text, why, caption)) {
    registers.ConValues[k] = text;
    constantRefused_[k].clear();
    CheckAuto();
    return {true, "", EvalStyle::EditCaption};
  }
  constantRefused_[k] = labelCaption + why;
  return {false, labelCaption + why + kCrLf + Tail("EvalCon"), EvalStyle::Error};
}

// Gives the first refusal found: constants before ranges before units, and within each the lowest
// index.
std::string EquationEvaluation::PendingRefusal() const {
  for (const auto* refusals : {&constantRefused_, &rangeRefused_, &unitRefused_})
    for (const std::string& refusal : *refusals)
      if (!refusal.empty()) return refusal;
  return {};
}

// True means OK must not go on; the user has then seen the first refusal only, and the next one
// appears at the next try.
bool EquationEvaluation::RefuseOk(const std::string& title) const {
  const std::string refusal = PendingRefusal();
  if (refusal.empty()) return false;
  env_.store.prompter.MsgBox(refusal, platform::ui::vbExclamation, title);
  return true;
}

// Drops the range and unit refusals only. A constant's refusal stays until ConstantChanged accepts
// a text for that constant.
void EquationEvaluation::RowsShown() {
  rangeRefused_ = {};
  unitRefused_ = {};
}

}  // namespace vyr::modEquShared
