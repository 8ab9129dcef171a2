#pragma once
// The configuration wizard as the module windows of a program call it:
// each call runs the wizard in a new VYRwiz window owned by the main window.
#include <QPointer>
#include <memory>

#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/Wizard.h"

namespace vyr {

class DiagPictures;
class EquationCheck;
class Session;
class VyrTerm;

class ModuleWizardQt : public ModuleWizard {
 public:
  ModuleWizardQt(VyrTerm& main, Session& session);
  ~ModuleWizardQt() override;

  bool WizSelection(platform::db::Recordset& results, const std::string& moduleId) override;
  void WizVerify(platform::db::Recordset& results, const std::string& moduleId) override;
  void EndVerify() override;
  bool WizModify(platform::db::Recordset& results, const std::string& moduleId,
                 const std::string& channelKey) override;

 private:
  // Around each call: the status line's text the equation check left at a
  // step of the run ("Build Equation and Save 1 of 256") goes with the
  // wizard, and the line shows again what it showed before the run.
  class StatusOfTheRun;

  std::unique_ptr<modWizShared::Wizard> NewWizard();

  VyrTerm& main_;
  std::unique_ptr<DiagPictures> pictures_;
  modWizShared::WizardServices services_;
  modWizShared::PageRoutines routines_;
  QPointer<EquationCheck> check_;
  modWizShared::Wizard* verifying_ = nullptr;  // the WizVerify running, innermost last made
  int runs_ = 0;                               // calls running, nested ones included
};

// Hands the main window's module windows the wizard (a MainWindowAddOn,
// after AttachRecords).
void AttachWizard(VyrTerm& main, Session& session);

}  // namespace vyr
