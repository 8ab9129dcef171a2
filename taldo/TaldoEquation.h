#pragma once
// The Taldo equation language: a stack-machine program of one-character
// instructions, some with one operand character, branches with a target of
// two nibble characters (the character position of the target in the stored
// text), the hot-key branch with a key mask. This is the EquLanguage the
// Taldo programs hand to the shared equation code.
#include <string>

#include "vyr/core/Model.h"
#include "vyr/equation/EquEditor.h"
#include "vyr/equation/EquLanguage.h"

namespace vyr::taldo {

// The four "0"/"1" key characters of a HotKeyCode as its stored mask
// character: 15 with bit i cleared for every key i + 1 marked "1".
std::string HotKeyBitsToMask(const std::string& bits);
// The stored mask character as the four key characters.
std::string HotKeyMaskToBits(const Model& model, const std::string& mask);

// The mnemonic of a list code (1, 2 or 5 characters).
std::string EquCodeToText(const Model& model, const std::string& code);

class TaldoEquationLanguage : public modEquShared::EquLanguage {
 public:
  explicit TaldoEquationLanguage(const Model& model) : model_(model) {}

  std::string EquCodeToText(const std::string& code) const override { return taldo::EquCodeToText(model_, code); }
  int MaxStoredLength() const override { return 256; }
  void ReadEquationAndFillArray(const modEquShared::EquEnv& env, modEquShared::Recordset& results,
                                modEquShared::ProgramList& list) const override;
  modEquShared::BuildProblems BuildEquationAndSave(const modEquShared::EquEnv& env,
                                                   const modEquShared::ProgramList& list, bool showMessages,
                                                   modEquShared::Recordset& results,
                                                   const std::string& moduleName) const override;
  EvalEquat::EvaluateRules EvaluationRules(const Model& model, UserNotifier& notifier) const override;
  void ExecuteCode(EvalEquat::EquSimulator& sim, const std::string& code, const std::string& display,
                   const EvalEquat::SimOptions& conditions) const override;

 private:
  const Model& model_;
};

// The Taldo keypad, formula table and key rules of the equation editor.
class TaldoEditorRules : public modEquShared::EditorRules {
 public:
  explicit TaldoEditorRules(const Model& model);
  const modEquShared::EquLanguage& Language() const override { return language_; }
  std::array<modEquShared::KeyFace, modEquShared::kEditorKeys> DesignKeys() const override;
  const std::vector<modEquShared::LayerPair>& Layers() const override { return layers_; }
  std::string HelpKey(const std::string& code) const override;
  KeyOfLine KeyOf(const std::string& code) const override;
  modEquShared::LineItem ItemOf(const std::string& code) const override;
  void SimulateCode(modEquShared::EquEditor& editor, const std::string& code, bool replay) const override;
  void PressKey(modEquShared::EquEditor& editor, const std::string& tag) const override;
  bool ThisCommandIsaBranch(const std::string& code) const override;
  bool RefersToLabel(const std::string& code) const override;
  int TableSlotOf(const std::string& code) const override;

 private:
  bool BranchKey(modEquShared::EquEditor& editor) const;
  TaldoEquationLanguage language_;
  std::vector<modEquShared::LayerPair> layers_;
};

}  // namespace vyr::taldo
