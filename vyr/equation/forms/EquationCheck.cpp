#include "vyr/equation/forms/EquationCheck.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/VyrTerm.h"

namespace vyr {

EquationCheck::EquationCheck(VyrTerm& main, Session& session, std::unique_ptr<const modEquShared::EquLanguage> language)
    : QObject(&main),
      main_(main),
      language_(std::move(language)),
      notifier_(main),
      pictures_(main.Diags(), [&main]() -> QWidget* {
        QMdiSubWindow* active = main.Mdi() ? main.Mdi()->activeSubWindow() : nullptr;
        return active ? active->widget() : nullptr;
      }) {
  setObjectName("EquationCheck");
  const Model& model = main.Profile();
  env_.reset(new modEquShared::EquEnv{StoreEnv{model, session.MainDb(), main.TheReport(), main.ThePrompter()},
                                      *language_, &main.TheStatus(),
                                      [&main](const std::string& text) { main.ShowMsg(text); },
                                      [&main, &model](const std::string& text, const std::string& caption) {
                                        return Message(&main, model.device, text, true, caption);
                                      },
                                      {}, {}});
  sim_ = std::make_unique<EvalEquat::EquSimulator>(*language_, model, session.MainDb(), main.ThePrompter());
  sim_->SetNotifier(notifier_);
  window_ = std::make_unique<VyrEvaluateWindow>(&main, [this](QWidget* control, const std::string& tag,
                                                               const std::string& key) {
    pictures_.ShowDiagPicture(control, tag, key);
  });
  evaluation_ = std::make_unique<modEquShared::EquationEvaluation>(
      *env_, *sim_,
      [&main, &model](int16_t& index, const std::vector<std::string>& options, const std::string& caption,
                      const std::string& message) { return Run(&main, model.device, index, options, caption, message); },
      window_.get());
}

EquationCheck::~EquationCheck() = default;

modEquShared::VerifyEquationCall EquationCheck::Call() {
  return [this](platform::db::Recordset& results, const std::string& vyrName, bool isInModifyMode) {
    const std::string before = main_.labStatus();
    evaluation_->VerifyEquation(results, vyrName, isInModifyMode);
    const std::string after = main_.labStatus();
    // An error the check reported stays where the user can read it.
    if (after != before) leftInStatus_ = after.rfind("Status: ", 0) == 0 ? std::string() : after;
  };
}

void EquationCheck::SetWizardRuns(
    std::function<bool(const std::string&, platform::db::Recordset&, const std::string&)> addIn,
    std::function<bool(platform::db::Recordset&, const std::string&, const std::string&)> modify) {
  env_->wizAddIn = std::move(addIn);
  env_->wizModify = std::move(modify);
}

EquationCheck& AttachEquationCheck(VyrTerm& main, Session& session,
                                   std::unique_ptr<const modEquShared::EquLanguage> language) {
  return *new EquationCheck(main, session, std::move(language));  // owned by the window
}

}  // namespace vyr
