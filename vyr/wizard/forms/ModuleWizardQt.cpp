#include "vyr/wizard/forms/ModuleWizardQt.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "vyr/core/session/Session.h"
#include "vyr/core/forms/DiagPictures.h"
#include "vyr/core/forms/MainWindowNotifier.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/frmToSend.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/equation/forms/EquationCheck.h"
#include "vyr/equation/forms/frmEngInCal.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/wizard/Wizard.h"
#include "vyr/wizard/forms/VYRwiz.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include "platform/ui/Text.h"

namespace vyr {

using namespace modWizShared;

ModuleWizardQt::ModuleWizardQt(VyrTerm& main, Session& session)
    : main_(main),
      pictures_(std::make_unique<DiagPictures>(main.Diags(),
                                               [&main]() -> QWidget* {
                                                 QMdiSubWindow* sub = main.Mdi()->activeSubWindow();
                                                 return sub ? sub->widget() : nullptr;
                                               })),
      services_(main.Profile(), session.MainDb(), main.TheReport(), main.ThePrompter()),
      routines_(StandardPageRoutines()) {
  services_.Beep = [] { QApplication::beep(); };
  services_.ViewUser = [&main](const std::string& code) {
    auto* editors = main.findChild<editors::MainWindowEditors*>();
    return editors ? editors::ViewUser(&main, editors->Services(), code, "") : code;
  };
  services_.ViewSystem = [&main](const std::string& code) {
    if (auto* editors = main.findChild<editors::MainWindowEditors*>())
      editors::ViewSystem(&main, editors->Services(), code, "");
  };
  // The equation outputs' check where a run leaves the input channels, and
  // this wizard's runs for the offers of its rebuild.
  if (auto* check = main.findChild<EquationCheck*>()) {
    check_ = check;
    services_.VerifyEquation = check->Call();
    check->SetWizardRuns(
        [this](const std::string& code, platform::db::Recordset& results, const std::string& module) {
          return NewWizard()->WizAddIn(code, results, module);
        },
        [this](platform::db::Recordset& results, const std::string& module, const std::string& channel) {
          return NewWizard()->WizModify(results, module, channel);
        });
  }
  // The module windows' status window, which their commands unload again.
  services_.ShowStatusLabel = [&main](const std::string& text) {
    if (auto* windows = main.findChild<ModuleWindows*>()) windows->TheStatusLabel().ShowStatusLabel(text);
  };
  // "Cal to Measurements": the page's range and engineering fields into
  // the calibration, its new range back into fields 1 and 2 on OK.
  services_.CalibrateToMeasurement = [this, &main](WizardPage& page) {
    MainWindowNotifier notifier(main);
    const auto range = frmEngInCal::GetChange(
        &main, main.Profile(), [&main](const std::string& key) { return main.GetMessage(key); }, notifier,
        {page.txtField[1].Text(), page.txtField[2].Text(), page.txtField[6].Text(), page.txtField[7].Text()},
        services_.ShowStatusLabel);
    if (!range) return;
    page.txtField[1].SetText(range->first);
    page.txtField[2].SetText(range->second);
  };
  services_.OutputsToSend = [&main](OutputsChoice& choice) {
    frmToSend dialog(&main, main.Profile().device);
    dialog.txtMsg->setPlainText(platform::ui::ToQtLines(choice.message));
    for (size_t i = 0; i < dialog.chOutput.size(); ++i) {
      dialog.chOutput[i]->setText(platform::ui::ToQt(choice.captions[i]));
      dialog.chOutput[i]->setChecked(choice.ticked[i]);
    }
    if (!dialog.MakeChoise()) return false;
    for (size_t i = 0; i < dialog.chOutput.size(); ++i) choice.ticked[i] = dialog.chOutput[i]->isChecked();
    return true;
  };
}

ModuleWizardQt::~ModuleWizardQt() {
  if (check_) check_->SetWizardRuns({}, {});
}

class ModuleWizardQt::StatusOfTheRun {
 public:
  explicit StatusOfTheRun(ModuleWizardQt& wizard) : wizard_(wizard), outer_(wizard.runs_++ == 0) {
    if (!outer_) return;
    before_ = wizard_.main_.labStatus();
    if (wizard_.check_) wizard_.check_->ForgetStatus();
  }
  ~StatusOfTheRun() {
    --wizard_.runs_;
    if (!outer_ || !wizard_.check_) return;
    const std::string& left = wizard_.check_->LeftInStatus();
    if (!left.empty() && wizard_.main_.labStatus() == left) wizard_.main_.SetlabStatus(before_);
  }
  StatusOfTheRun(const StatusOfTheRun&) = delete;
  StatusOfTheRun& operator=(const StatusOfTheRun&) = delete;

 private:
  ModuleWizardQt& wizard_;
  const bool outer_;
  std::string before_;
};

std::unique_ptr<Wizard> ModuleWizardQt::NewWizard() {
  return std::make_unique<Wizard>(
      services_, routines_,
      std::make_unique<QtWizardHost>(&main_, main_.Profile().device, pictures_.get(), services_, routines_));
}

bool ModuleWizardQt::WizSelection(platform::db::Recordset& results, const std::string& moduleId) {
  const StatusOfTheRun status(*this);
  return NewWizard()->WizSelection(results, moduleId);
}

void ModuleWizardQt::WizVerify(platform::db::Recordset& results, const std::string& moduleId) {
  const StatusOfTheRun status(*this);
  std::unique_ptr<modWizShared::Wizard> wizard = NewWizard();
  modWizShared::Wizard* const outer = verifying_;
  verifying_ = wizard.get();
  wizard->WizVerify(results, moduleId);
  verifying_ = outer;
}

void ModuleWizardQt::EndVerify() {
  for (modWizShared::Wizard* run = verifying_; run; run = run->Nested()) run->Host().Unload();
}

bool ModuleWizardQt::WizModify(platform::db::Recordset& results, const std::string& moduleId,
                               const std::string& channelKey) {
  const StatusOfTheRun status(*this);
  return NewWizard()->WizModify(results, moduleId, channelKey);
}

void AttachWizard(VyrTerm& main, Session& session) {
  if (auto* windows = main.findChild<ModuleWindows*>()) windows->SetWizard(std::make_unique<ModuleWizardQt>(main, session));
}

}  // namespace vyr
