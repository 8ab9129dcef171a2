#pragma once
// The Merin equation language: the older, smaller stack program. Plain
// one-character instructions, one-operand codes (register, digit, table or
// relay state), branches with a target of two nibble characters and the
// input and relay tests; no integers, hot keys, display or variables. The
// stored text is designed for 128 characters and reads back up to 150.
// This is the EquLanguage the Merin programs hand to the shared equation
// code.
#include <string>

#include "vyr/core/Model.h"
#include "vyr/equation/EquEditor.h"
#include "vyr/equation/EquLanguage.h"

namespace vyr::merin {

// The longest stored program the reader takes, the closing blank included,
// and the furthest position a target reaches.
inline constexpr int kLongestReadable = 150;
inline constexpr int kDesignedLength = 128;

// The mnemonic of a list code (one character, or two for the one-operand
// codes and the tests).
std::string EquCodeToText(const std::string& code);

// The build's problem of an equation of length characters, over the designed length.
std::string LongEquationProblem(size_t length);

class MerinEquationLanguage : public modEquShared::EquLanguage {
 public:
  explicit MerinEquationLanguage(const Model& model) : model_(model) {}

  std::string EquCodeToText(const std::string& code) const override { return merin::EquCodeToText(code); }
  int MaxStoredLength() const override { return kDesignedLength; }
  // An equation over 150 characters shows the import failure box; the list
  // then holds the lines read so far and no end line.
  void ReadEquationAndFillArray(const modEquShared::EquEnv& env, modEquShared::Recordset& results,
                                modEquShared::ProgramList& list) const override;
  // A branch to a missing label is stored as the placeholder and traced; an
  // equation over 128 characters is stored and, without messages, only
  // returned among the problems.
  modEquShared::BuildProblems BuildEquationAndSave(const modEquShared::EquEnv& env,
                                                   const modEquShared::ProgramList& list, bool showMessages,
                                                   modEquShared::Recordset& results,
                                                   const std::string& moduleName) const override;
  EvalEquat::SimRules SimulatorRules() const override;
  EvalEquat::EvaluateRules EvaluationRules(const Model& model, UserNotifier& notifier) const override;
  void ExecuteCode(EvalEquat::EquSimulator& sim, const std::string& code, const std::string& display,
                   const EvalEquat::SimOptions& conditions) const override;

 private:
  const Model& model_;
};

// The Merin keypad, formula table and key rules of the equation editor, and
// what its editor does otherwise than the Taldo one (EditorProfile).
class MerinEditorRules : public modEquShared::EditorRules {
 public:
  explicit MerinEditorRules(const Model& model);
  const modEquShared::EquLanguage& Language() const override { return language_; }
  modEquShared::EditorProfile Profile() const override;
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
  std::string RenamedReference(const std::string& code, const std::string& name) const override;
  // A timer period or a constant that failed its check, an equation over
  // 128 characters.
  std::vector<std::string> OkWarnings(const modEquShared::EquEditor& editor) const override;
  // The equation over 128 characters, which OK warned of.
  bool ToldAtOk(const modEquShared::EquEditor& editor, const std::string& problem) const override;

  // The length of the stored text the list builds into (the closing blank included).
  static size_t StoredLength(const modEquShared::ProgramList& lines);

 private:
  bool BranchKey(modEquShared::EquEditor& editor) const;
  MerinEquationLanguage language_;
  std::vector<modEquShared::LayerPair> layers_;
};

}  // namespace vyr::merin
