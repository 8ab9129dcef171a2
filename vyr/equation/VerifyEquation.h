#pragma once
// Window: vyr/equation/forms/VyrEvaluate.h
// The check of a module's equation while the configuration wizard runs
// (the logic of the window VyrEvaluate, "Evaluate Equation Outputs"): the
// equation rebuilt and stored, the update mode asked when none is set, the
// constants, outputs (and variables) the program uses marked, the outputs'
// ranges evaluated, the window shown when the user must supply something,
// the labels, units and ranges saved. The window's field checks and row
// colours are worked out here too; the form only applies them.
#include <array>
#include <functional>
#include <string>

#include "vyr/core/Model.h"
#include "vyr/equation/EquSettings.h"
#include "vyr/equation/EquSim.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr::modEquShared {

// What the two models' windows do differently.
struct VerifyDesign {
  bool hasVariables = true;  // V00..V21 marked and saved
  bool hasTables = true;     // E0TableL..E3TableL go to the evaluation
  // The in-use caption in tool-tip colours (else caption text on the desktop colour).
  bool inUseCaptionAsToolTip = false;
  // A range must pass the full number check (no decimal comma), whose
  // messages go into the refusal; else numbers as typed and a short refusal.
  bool rangeCheckTestsComma = true;
  // A refused constant names no field after its label ("EntName Must Be
  // Numeric "); else the number check's own " Value".
  bool constantRefusalWithoutCaption = true;
};
const VerifyDesign& VerifyDesignOf(DeviceModel model);

// The six colour states of the window's captions and boxes.
enum class EvalStyle { InUseCaption, EditCaption, Error, InUseData, EditData, NotUsed };

// One row (0..3 the inputs, 4..9 M4..M9) as UpdateMemories shows it.
struct EvalRowLook {
  std::string unit, min, max;
  EvalStyle caption = EvalStyle::NotUsed;
  EvalStyle boxes = EvalStyle::NotUsed;
};

// A constant's look when the window opens.
struct EvalConstantLook {
  EvalStyle name = EvalStyle::NotUsed, label = EvalStyle::NotUsed, value = EvalStyle::NotUsed;
};

// The outcome of a field check: whether the entry was taken, the text for
// txtMsg (empty: keep it) and the caption's new state.
struct EvalCheck {
  bool accepted = false;
  std::string message;
  EvalStyle caption = EvalStyle::EditCaption;
};

class EquationEvaluation;

// The window: shows the evaluation modally and answers True for OK.
class EvaluateWindow {
 public:
  virtual ~EvaluateWindow() = default;
  virtual bool ShowEvaluate(EquationEvaluation& evaluation) = 0;
};

// The call the wizard makes where it leaves the input channels: the
// module's settings, its number as text, and whether the window may show
// (the New Module and Modify wizards).
using VerifyEquationCall =
    std::function<void(Recordset& results, const std::string& vyrName, bool isInModifyMode)>;

class EquationEvaluation {
 public:
  // window may be null: the check then never shows anything (as outside
  // the New Module and Modify wizards).
  EquationEvaluation(const EquEnv& env, EvalEquat::EquSimulator& sim, SelectOptionRun selectOption,
                     EvaluateWindow* window);

  void VerifyEquation(Recordset& results, const std::string& vyrName, bool isInModifyMode);
  void CheckAuto();

  // The window's part.
  EvalRowLook RowLook(int row) const;
  EvalConstantLook ConstantLook(int index) const;
  // The message UpdateMemories ends with.
  std::string EvaluationMessage() const;
  // caption is the row's ChLab caption ("M4"); enabled tells whether the
  // minimum's (unit's) box is enabled. Rows below 4 are never checked.
  EvalCheck CheckMemValues(int row, const std::string& minText, const std::string& maxText, bool minEnabled,
                           const std::string& caption);
  EvalCheck CheckMemEng(int row, const std::string& unitText, bool enabled, const std::string& caption);
  // A changed constant value: taken values re-run the evaluation (the
  // window then shows the rows again).
  EvalCheck ConstantChanged(int index, const std::string& text, const std::string& labelCaption);

  // What a box the user left refused says (caption and why), or "" when
  // every box holds what it shows: OK refuses to close with it, since the
  // registers still hold the last text that passed on the way ("1e3" of
  // "1e39"). RowsShown forgets the rows' refusals, their boxes rewritten.
  std::string PendingRefusal() const;
  void RowsShown();
  // OK's check: True, the refusal shown in a box titled title, while a box
  // is refused.
  bool RefuseOk(const std::string& title) const;

  const VerifyDesign& Design() const { return design_; }
  const Model& ModelProfile() const { return env_.store.model; }

  // The state of one check, as the window shows it.
  EquRegisters registers;
  ProgramList programList;
  bool AutoEnabled = false;
  bool AutoResult = false;
  std::string ResultText;
  std::array<std::string, 4> TableCode;
  bool TrimConstantsOffered = false;
  std::string TrimConstants;  // Tr5
  std::string EquDescription;
  std::array<std::string, 4> InputPictures;  // the inputs' "Graphi" settings
  bool Verifying = false;

 private:
  std::string Message(const char* key) const;
  std::string Tail(const char* key) const;
  bool ProgramUses(const std::string& code) const;
  void WriteUpdateMode(Recordset& results, const std::string& vyrName);

  const EquEnv& env_;
  EvalEquat::EquSimulator& sim_;
  SelectOptionRun selectOption_;
  EvaluateWindow* window_;
  const VerifyDesign& design_;
  // The ranges no evaluation wrote (loaded or typed), which a failed
  // evaluation puts back: an earlier evaluation's ranges belong to constants
  // that no longer stand.
  std::array<std::string, 10> ownMins_, ownMaxs_;
  // Per box, the refusal it stands under ("" when taken).
  std::array<std::string, 10> rangeRefused_, unitRefused_, constantRefused_;
};

}  // namespace vyr::modEquShared
