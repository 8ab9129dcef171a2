#include "vyr/app/forms/EquationEditorQt.h"

#include <QPointer>

#include "platform/ui/QtPrompter.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/frmMsg.h"
#include "vyr/editors/forms/Ed.h"
#include "vyr/editors/forms/Look.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/equation/forms/Equation.h"
#include "vyr/equation/forms/HK.h"
#include "vyr/equation/forms/frmPasteEqu.h"
#include "vyr/records/forms/ModuleWindows.h"

namespace vyr {

EquationEditorQt::EquationEditorQt(VyrTerm& main, Session& session,
                                   std::unique_ptr<const modEquShared::EditorRules> rules)
    : main_(main), session_(session), rules_(std::move(rules)), notifier_(main) {}

EquationEditorQt::~EquationEditorQt() = default;

bool EquationEditorQt::Edit(platform::db::Recordset& results, const std::string& moduleId) {
  const Model& model = main_.Profile();
  platform::db::Database& db = session_.MainDb();
  // The boxes of the editor stand over the editor.
  platform::ui::QtPrompter prompter(&main_, model.programTitle);
  QPointer<QWidget> owner = &main_;
  const modEquShared::EquEnv env{StoreEnv{model, db, main_.TheReport(), prompter}, rules_->Language(),
                                 &main_.TheStatus(),
                                 [&owner](const std::string& text) { ShowMsg(owner, text); },
                                 [&owner, &model](const std::string& text, const std::string& caption) {
                                   return Message(owner, model.device, text, true, caption);
                                 },
                                 {}, {}};
  EvalEquat::EquSimulator sim(rules_->Language(), model, db, prompter);
  sim.SetNotifier(notifier_);
  auto lookServices = [this, &model, &db, &prompter] {
    if (auto* editors = main_.findChild<editors::MainWindowEditors*>()) return editors->Services();
    return editors::LookServices{model, db, prompter};
  };
  modEquShared::EditorDialogs dialogs{
      .run = [&owner, &model](int16_t& index, const std::vector<std::string>& options, const std::string& caption,
                              const std::string& message) {
        return Run(owner, model.device, index, options, caption, message);
      },
      .fldsEdit = [&owner](const std::string& message, std::vector<std::string>& values,
                           const std::vector<std::string>& captions, const std::vector<int16_t>& lengths,
                           const std::string& formCaption) {
        return editors::FldsEdit(owner, message, values, captions, lengths, formCaption);
      },
      .fldOne = [&owner](const std::string& message, std::string& text, const std::string& fieldCaption,
                         int16_t maxLength, const std::string& formCaption) {
        return editors::FldOne(owner, message, text, fieldCaption, maxLength, formCaption, "");
      },
      .viewUser = [&owner, lookServices](const std::string& code) {
        return editors::ViewUser(owner, lookServices(), code, "");
      },
      .hotKeys = [&owner, &model, &db](std::string& code) {
        HK dialog(owner, model, db);
        return dialog.GetCode(code);
      },
      .showMsg = [&owner](const std::string& text) { ShowMsg(owner, text); }};
  modEquShared::EquEditor editor(env, *rules_, sim, std::move(dialogs));
  Equation window(&main_, editor, [&env](QWidget* parent, QListWidget* list) {
    frmPasteEqu paste(parent, env, list);
    paste.exec();
  });
  window.setWindowModality(Qt::ApplicationModal);
  owner = &window;
  prompter.SetOwner(&window);
  const bool loaded = editor.Load(results);
  bool result = false;
  if (loaded) {
    window.Sync();
    window.exec();
    owner = &main_;
    prompter.SetOwner(&main_);
    main_.activateWindow();
    result = editor.EditAccepted && editor.Save(results, moduleId);
  }
  return result;
}

void AttachEquationEditor(VyrTerm& main, Session& session, std::unique_ptr<const modEquShared::EditorRules> rules) {
  if (auto* windows = main.findChild<ModuleWindows*>())
    windows->SetEquationEditor(std::make_unique<EquationEditorQt>(main, session, std::move(rules)));
}

}  // namespace vyr
