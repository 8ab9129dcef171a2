/*
 * Plugs the import and export functions into the main window's menus as lambdas. They share one
 * env_, which the constructor fills with the store and with callbacks for status text, messages,
 * the busy pointer and opening a record. The lambdas hold this object or the window by reference,
 * which is why the object is made a child of the window.
 */
#include "vyr/records/forms/MainWindowExchange.h"

#include "vyr/core/session/Session.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/core/forms/RecordMenuItems.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/records/ScriptFile.h"
#include "vyr/records/TableFile.h"
#include "vyr/records/forms/MainWindowRecords.h"

namespace vyr::records {

MainWindowExchange::MainWindowExchange(VyrTerm& main, Session& session)
    : QObject(&main),
      env_{StoreEnv{main.Profile(), session.MainDb(), main.TheReport(), main.ThePrompter()}, {}, {}, {}, {}, {}} {
  env_.showStatus = [&main](const std::string& text) { main.TheStatus().ShowStatus(text); };
  env_.showMsg = [&main](const std::string& text) { main.ShowMsg(text); };
  env_.hourglass = [&main](bool busy) { main.SetMousePointer(busy ? vbHourglass : vbDefault); };
  // The records may come after this; they are looked up when an import
  // opens its record.
  env_.openRecordWindow = [&main](const std::string& kind, int32_t id) {
    // Does nothing when the window has no records object at the time of the call.
    if (auto* records = main.findChild<MainWindowRecords*>()) records->Windows().OpenRecordWindow(kind, id);
  };

  VyrTermMenus& menus = main.Menus();
  menus.importModuleDefinition = [this](const std::string& path) { ImportModuleDefinition(env_, path); };
  menus.importTable = [this](const std::string& path, std::string& cde) { return ImportTable(env_, path, cde); };
  // Set only for a model with script records; otherwise the menu's function stays as it was.
  if (main.Profile().hasScriptRecords)
    menus.importScript = [this](const std::string& path) { ImportScript(env_, path); };
  RecordOperations& ops = menus.records->operations;
  ops.exportModuleDefinition = [this](int32_t id, const std::string& path) {
    // The export works on a local copy, so a change to the path does not reach the caller.
    std::string file = path;
    ExportModuleDefinition(env_, id, file);
  };
  if (main.Profile().hasScriptRecords)
    ops.exportScript = [this](int32_t id, const std::string& path) { ExportScript(env_, id, path); };
}

void AttachExchange(VyrTerm& main, Session& session, ProgramVersion) {
  new MainWindowExchange(main, session);  // owned by the window
}

}  // namespace vyr::records
