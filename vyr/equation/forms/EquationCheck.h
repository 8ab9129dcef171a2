#pragma once
// The program's check of the equation outputs for its wizards: one
// EquationEvaluation (one Verifying for the whole program) over the main
// window's database, prompter, status and trace, the model's language and
// a simulator, the update-mode chooser SelectOption and the window
// VyrEvaluate, both over the main window. The wizard takes Call() as its
// services' VerifyEquation and hands its own Add in and Modify runs in for
// the build's offers.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "vyr/core/forms/DiagPictures.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/MainWindowNotifier.h"
#include "vyr/equation/VerifyEquation.h"
#include "vyr/equation/forms/VyrEvaluate.h"

namespace vyr {

class EquationCheck : public QObject {
  Q_OBJECT
 public:
  EquationCheck(VyrTerm& main, Session& session, std::unique_ptr<const modEquShared::EquLanguage> language);
  ~EquationCheck() override;

  modEquShared::VerifyEquationCall Call();
  // The wizard's runs that the build offers for what the equation uses but
  // the module lacks.
  void SetWizardRuns(std::function<bool(const std::string&, platform::db::Recordset&, const std::string&)> addIn,
                     std::function<bool(platform::db::Recordset&, const std::string&, const std::string&)> modify);

  modEquShared::EquationEvaluation& Evaluation() { return *evaluation_; }

  // The status line's text the checks since ForgetStatus left there (the
  // build's "Build Equation and Save 1 of 256"); empty when they left the
  // line as they found it or ended on an error ("Status: ...").
  const std::string& LeftInStatus() const { return leftInStatus_; }
  void ForgetStatus() { leftInStatus_.clear(); }

 private:
  VyrTerm& main_;
  std::unique_ptr<const modEquShared::EquLanguage> language_;
  std::unique_ptr<modEquShared::EquEnv> env_;
  MainWindowNotifier notifier_;
  DiagPictures pictures_;
  std::unique_ptr<EvalEquat::EquSimulator> sim_;
  std::unique_ptr<VyrEvaluateWindow> window_;
  std::unique_ptr<modEquShared::EquationEvaluation> evaluation_;
  std::string leftInStatus_;
};

// Makes the main window's check (its child, found with findChild).
EquationCheck& AttachEquationCheck(VyrTerm& main, Session& session,
                                   std::unique_ptr<const modEquShared::EquLanguage> language);

}  // namespace vyr
