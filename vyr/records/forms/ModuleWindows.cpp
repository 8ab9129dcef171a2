#include "vyr/records/forms/ModuleWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/vb/RuntimeError.h"
#include "vyr/core/Session.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/equation/EquSettings.h"
#include "vyr/program/forms/MainWindowProgrammer.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/records/forms/MainWindowExchange.h"
#include "vyr/records/forms/VYR.h"

namespace vyr {

ModuleWindows::ModuleWindows(VyrTerm& main, Session& session, program::ProgramEnv* programmer, QObject* owner)
    : QObject(&main),
      main_(main),
      session_(session),
      programmer_(programmer),
      programmerOwner_(owner),
      pictures_(main.Diags(), [&main]() -> QWidget* {
        QMdiSubWindow* active = main.Mdi() ? main.Mdi()->activeSubWindow() : nullptr;
        return active ? active->widget() : nullptr;
      }) {
  if (programmer_) programmer_->records = this;
}

ModuleWindows::~ModuleWindows() {
  // The main window's children go in order; the programmer may be gone.
  if (programmer_ && programmerOwner_ && programmer_->records == this) programmer_->records = nullptr;
}

VYR* ModuleWindows::Open(int32_t id) {
  ModuleWindowEnv env{.model = main_.Profile(),
                      .mainDb = session_.MainDb(),
                      .prompter = main_.ThePrompter(),
                      .diags = main_.Diags(),
                      .pictures = pictures_,
                      .updateClientMenu =
                          [this](const std::string& description, bool isActivate) {
                            main_.UpdateClientMenu(description, isActivate);
                          },
                      .programmer = programmer_,
                      .statusLabel = &statusLabel_,
                      .printLookupTables =
                          [this](int32_t id, platform::ui::Printer& printer, std::string& header, vb::Integer& pageNo,
                                 vb::Integer& listTop) {
                            if (auto* exchange = main_.findChild<records::MainWindowExchange*>())
                              records::ExportModuleDefinition(exchange->Env(), id, printer, header, pageNo, listTop);
                          }};
  if (language_) {
    env.printEquation = [this](platform::ui::Printer& printer, platform::db::Recordset& results,
                               const std::string& moduleId, std::string& header, vb::Integer& pageNo,
                               vb::Integer& listTop) {
      const modEquShared::EquEnv equ{
          StoreEnv{main_.Profile(), session_.MainDb(), main_.TheReport(), main_.ThePrompter()}, *language_,
          &main_.TheStatus(), [this](const std::string& text) { main_.ShowMsg(text); }, {}, {}, {}};
      modEquShared::PrintEquation(equ, printer, results, moduleId, header, pageNo, listTop);
    };
  }
  auto* window = new VYR(std::move(env));
  QMdiSubWindow* sub = main_.Mdi()->addSubWindow(
      window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  connect(main_.Mdi(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* now) {
    if (now == sub) window->Form_Activate();
  });
  connect(sub, &QMdiSubWindow::windowStateChanged, window, [window](Qt::WindowStates before, Qt::WindowStates now) {
    if (before.testFlag(Qt::WindowActive) && !now.testFlag(Qt::WindowActive)) window->Form_Deactivate();
  });
  sub->show();
  bool ok = false;
  try {
    ok = window->OpenSaveRec(id);
  } catch (const vb::RuntimeError& e) {
    main_.ThePrompter().MsgBox(e.Description(), platform::ui::vbCritical, "OpenSaveRec");
  }
  if (!ok) {
    sub->close();
    return nullptr;
  }
  if (main_.Mdi()->activeSubWindow() == sub) window->Form_Activate();
  return window;
}

void ModuleWindows::OpenRecordWindow(const std::string& kind, int32_t number) {
  if (kind == "Module") Open(number);
}

void ModuleWindows::SetEquationLanguage(std::unique_ptr<const modEquShared::EquLanguage> language) {
  language_ = std::move(language);
}

void AttachModuleWindows(VyrTerm& main, Session& session) {
  auto* programmer = main.findChild<program::MainWindowProgrammer*>();
  new ModuleWindows(main, session, programmer ? &programmer->Env() : nullptr, programmer);  // owned by the window
}

}  // namespace vyr
