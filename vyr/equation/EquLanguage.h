#pragma once
// What the shared equation code needs of one model's equation language: the
// mnemonic of a list code, the codec between the stored program ("EquForm")
// and the program list, and what one instruction does in the simulator. The
// two models' languages differ throughout, so each model implements this in
// its own folder; the program hands its model's language in with EquEnv.
//
// A program list is an array of EquListLine texts from index 0: a display
// text, a TAB and the list code, the "<End>" line last, every element after
// it empty.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/UserNotifier.h"
#include "vyr/store/StoreEnv.h"

namespace vyr::EvalEquat {
class EquSimulator;
struct SimOptions;

// How a language's stack and error entries behave in the simulator.
struct SimRules {
  uint8_t stackSlots = 10;
  // A pop from an overflowed stack also takes the top item: the lost push
  // is forgotten first (else the pop only clears the overflow).
  bool popForgetsLostPush = false;
  // A run-time error's entry: display, open, description, close.
  const char* errorOpen = "(";
  const char* errorClose = "), ";
};

// How the automatic evaluation reports: whether the inputs' ranges take
// part (checked on entry, widened by saves into the inputs, written back
// and reported), the text a range's end gets in the arrays, and the name
// an entry of the report gives a source.
struct EvaluateRules {
  bool inputsTakePart = true;
  std::function<std::string(vb::Single value)> rangeText;
  std::function<std::string(int source)> entryName;
};
}  // namespace vyr::EvalEquat

namespace vyr::modEquShared {

using platform::db::Recordset;
using ProgramList = std::vector<std::string>;

class EquLanguage;

// The surroundings of the equation store and its messages. The wizard hooks
// and the boxes may be empty: an offer then does nothing, a box is not shown.
struct EquEnv {
  StoreEnv store;                    // model, main database, report, prompter
  const EquLanguage& language;
  Status* status = nullptr;          // ShowStatus of the build
  std::function<void(const std::string&)> showMsg;  // the information window frmMsg
  // SelectOption.Message with Cancel: True on OK.
  std::function<bool(const std::string& text, const std::string& caption)> confirm;
  // The wizard's Add in run for a control key, and its Modify run from a channel.
  std::function<bool(const std::string& addInCode, Recordset& results, const std::string& moduleName)> wizAddIn;
  std::function<bool(Recordset& results, const std::string& moduleName, const std::string& startAt)> wizModify;

  void ShowMsg(const std::string& text) const {
    if (showMsg) showMsg(text);
  }
};

// A code's mnemonic in a language's table.
struct EquMnemonic {
  std::string_view code;
  std::string_view text;
};

// What a build could not store as the list meant it: branches to a label
// that no label line has, labels beyond the reach of a branch target, a
// program over the designed length. Empty when the stored text is sound.
using BuildProblems = std::vector<std::string>;

class EquLanguage {
 public:
  virtual ~EquLanguage() = default;

  // The mnemonic of a list code; a code outside the language gives a text
  // that says so ("Unknown;...", "Error CMD;..."), never a failure.
  virtual std::string EquCodeToText(const std::string& code) const = 0;
  // The designed maximum of the stored program, in characters.
  virtual int MaxStoredLength() const = 0;

  // The stored program of results as a new program list.
  virtual void ReadEquationAndFillArray(const EquEnv& env, Recordset& results, ProgramList& list) const = 0;
  // Builds the stored program from list and saves it with its label slots;
  // with showMessages also the type settings, the length warning and the
  // wizard offers. A placeholder beyond the text the builder can hold is a
  // vb::RuntimeError and saves nothing.
  virtual BuildProblems BuildEquationAndSave(const EquEnv& env, const ProgramList& list, bool showMessages,
                                             Recordset& results, const std::string& moduleName) const = 0;

  virtual EvalEquat::SimRules SimulatorRules() const { return {}; }
  // model and notifier are the simulator's (the number texts report through it).
  virtual EvalEquat::EvaluateRules EvaluationRules(const Model& model, UserNotifier& notifier) const = 0;

  // Carries out one program line of code in the simulator (a run-time error
  // leaves here; the simulator turns it into the line's error entry).
  virtual void ExecuteCode(EvalEquat::EquSimulator& sim, const std::string& code, const std::string& display,
                           const EvalEquat::SimOptions& conditions) const = 0;
};

}  // namespace vyr::modEquShared
