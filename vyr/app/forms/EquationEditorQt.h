#pragma once
// The equation editor as the module windows call it: each Edit loads a new
// model and window "Equation" over the module's settings, shows it modally
// over the main window and, after OK, writes the settings back. The
// dialogs it opens are the program's own (SelectOption, Ed, Look, HK,
// frmMsg, frmPasteEqu), each owned by the editor window.
#include <memory>

#include "vyr/core/forms/MainWindowNotifier.h"
#include "vyr/equation/EquEditor.h"
#include "vyr/records/forms/VYR.h"

namespace vyr {

class Session;
class VyrTerm;

class EquationEditorQt : public EquationEditor {
 public:
  EquationEditorQt(VyrTerm& main, Session& session, std::unique_ptr<const modEquShared::EditorRules> rules);
  ~EquationEditorQt() override;

  bool Edit(platform::db::Recordset& results, const std::string& moduleId) override;

 private:
  VyrTerm& main_;
  Session& session_;
  std::unique_ptr<const modEquShared::EditorRules> rules_;
  MainWindowNotifier notifier_;
};

// Hands the main window's module windows the editor (after AttachModuleWindows).
void AttachEquationEditor(VyrTerm& main, Session& session, std::unique_ptr<const modEquShared::EditorRules> rules);

}  // namespace vyr
