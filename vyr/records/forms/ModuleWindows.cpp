/*
 * Makes the module windows and hands each one the services it works with. The constructor
 * registers Make as the registry's "Module" factory; Open goes through the registry and then picks
 * up from made_ the window that Make left there. The language, wizard and equation editor are
 * looked at while a window is being made, so they have to be set before the window opens. This
 * object keeps ownership of them and the windows get bare pointers or lambdas that come back here.
 */
#include "vyr/records/forms/ModuleWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "vyr/core/session/Session.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/equation/EquSettings.h"
#include "vyr/program/forms/MainWindowProgrammer.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/records/forms/MainWindowExchange.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/RecordSubWindow.h"
#include "vyr/records/forms/VYR.h"

namespace vyr {

ModuleWindows::ModuleWindows(VyrTerm& main, Session& session, program::ProgramEnv* programmer,
                             records::MainWindowRecords& records)
    : QObject(&main),
      main_(main),
      session_(session),
      programmer_(programmer),
      records_(records),
      pictures_(main.Diags(), [&main]() -> QWidget* {
        // Asked at each call, so the answer follows the active sub-window; null when there is no
        // MDI area or nothing in it is active.
        QMdiSubWindow* active = main.Mdi() ? main.Mdi()->activeSubWindow() : nullptr;
        return active ? active->widget() : nullptr;
      }) {
  records_.Windows().SetFactory("Module", [this]() -> RecordWindow* { return Make(); });
  // The programmer gets the same registry, so both sides see the same open windows.
  if (programmer_) programmer_->records = &records_.Windows();
}

// The records and the programmer are children of the main window made
// before this one, so they are gone when it goes: nothing to undo.
ModuleWindows::~ModuleWindows() = default;

VYR* ModuleWindows::Make() {
  // Refers to the records object's own member, so the lambdas below that capture it by reference
  // stay valid after Make returns.
  recordkeeping::RecordsEnv& recordsEnv = records_.Env();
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
                      .windows = &records_.Windows(),
                      .printLookupTables =
                          [this](int32_t id, platform::ui::Printer& printer, std::string& header, vb::Integer& pageNo,
                                 vb::Integer& listTop) {
                            // Without an exchange object nothing is printed, and header, page
                            // number and list position stay as they were.
                            if (auto* exchange = main_.findChild<records::MainWindowExchange*>())
                              records::ExportModuleDefinition(exchange->Env(), id, printer, header, pageNo, listTop);
                          }};
  env.wizard = wizard_.get();
  env.equation = equationEditor_.get();
  // Without script records a module's image lasts while its window is open.
  if (!main_.Profile().hasScriptRecords)
    env.dropImage = [&recordsEnv](int32_t id) { recordkeeping::DeleteRecord(recordsEnv, "Script", id); };
  env.discardModule = [&recordsEnv](int32_t id) { recordkeeping::DeleteRecord(recordsEnv, "Module", id); };
  env.copyModuleDefinition = [&recordsEnv](int32_t id, const std::string& description) {
    recordkeeping::CopyModuleDefinition(recordsEnv, id, description);
  };
  // A window made without a language gets no printEquation. One made with it reads language_ at
  // the time of printing, so language_ must not become null while such a window is open.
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
  // The env is moved into the window, so every optional callback has to be set above this line.
  auto* window = new VYR(std::move(env));
  records::ShowRecordSubWindow(
      main_, window, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint, [window] { window->Form_Activate(); },
      [window] { window->Form_Deactivate(); });
  // Open reads this once the registry returns; as a QPointer it turns null if the window is
  // destroyed first.
  made_ = window;
  return window;
}

VYR* ModuleWindows::Open(int32_t id) {
  // Cleared first, so that a call in which the registry does not run Make returns null and not the
  // window of an earlier call.
  made_ = nullptr;
  records_.Windows().OpenRecordWindow("Module", id);
  // A refused window has left the registry (and goes with the next events).
  const std::vector<RecordWindow*> open = records_.Windows().WindowsOfKind("Module");
  // A non-null made_ is not enough: a refused window may still exist until its deletion is
  // processed, so it must also be in the registry's list.
  if (made_.isNull() || std::find(open.begin(), open.end(), made_.data()) == open.end()) return nullptr;
  return made_.data();
}

void ModuleWindows::SetEquationLanguage(std::unique_ptr<const modEquShared::EquLanguage> language) {
  language_ = std::move(language);
}

void ModuleWindows::SetWizard(std::unique_ptr<ModuleWizard> wizard) { wizard_ = std::move(wizard); }

void ModuleWindows::SetEquationEditor(std::unique_ptr<EquationEditor> editor) {
  equationEditor_ = std::move(editor);
}

void AttachModuleWindows(VyrTerm& main, Session& session) {
  // Found only if the programmer was attached before, as AttachRecords does; otherwise the module
  // windows work with a null programmer.
  auto* programmer = main.findChild<program::MainWindowProgrammer*>();
  new ModuleWindows(main, session, programmer ? &programmer->Env() : nullptr,
                    records::RecordsOf(main, session));  // owned by the window
}

}  // namespace vyr
