/*
 * Creates the script windows of a main window and holds the surroundings they share. The
 * constructor ties those surroundings to the main window's dialogs and registers a factory for the
 * "Script" kind. Open goes through the registry, which calls the factory, and the new window comes
 * back through made_.
 */
#include "vyr/debug/forms/ScriptWindows.h"

#include <QCoreApplication>
#include <algorithm>

#include "vyr/core/session/Session.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/debug/forms/StoreScript.h"
#include "vyr/debug/values/forms/ValueEditors.h"
#include "vyr/editors/forms/Ed.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/RecordSubWindow.h"

namespace vyr::debug {

// script_ and edit_ are built with notifier_, so notifier_ must stay declared before them in the
// class.
ScriptWindows::ScriptWindows(VyrTerm& main, Session& session, records::MainWindowRecords& records)
    : QObject(&main),
      main_(main),
      session_(session),
      records_(records),
      notifier_(main),
      script_{main.Profile(), session.MainDb(), session.MemMapRs(), main.TheLink(), main.TheStatus(),
              main.TheReport(), main.ThePrompter(), notifier_,
              [&main](int16_t& index, const std::vector<std::string>& options, const std::string& caption,
                      const std::string& message) {
                return vyr::Run(&main, main.Profile().device, index, options, caption, message);
              },
              {}, [] { QCoreApplication::processEvents(); }},
      edit_{main.Profile(), session.MainDb(), session.MemMapRs(), notifier_, main.ThePrompter(), {}, {}} {
  // The field editor works on a list, so the single text is wrapped in one; the caller's text
  // changes only when the dialog is accepted.
  edit_.entryBox = [&main](const modVyrScript::EntryRequest& request, std::string& text) {
    std::vector<std::string> values{text};
    if (!editors::FldsEdit(&main, request.message, values, {"Value"}, {request.length}, request.caption))
      return false;
    text = values[0];
    return true;
  };
  edit_.valueEditor =
      values::ValueEditorsFor({&main, main.Profile(), session.MainDb(), main.ThePrompter(), notifier_});
  records_.Windows().SetFactory("Script", [this]() -> RecordWindow* { return Make(); });
}

ScriptWindows::~ScriptWindows() = default;

StoreScript* ScriptWindows::Make() {
  auto* window = new StoreScript(ScriptWindowEnv{main_, session_, records_, script_, edit_});
  records::ShowRecordSubWindow(
      main_, window, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint,
      [window] { window->Form_Activate(); }, [window] { window->Form_Deactivate(); });
  // A QPointer turns null by itself when the window is deleted, so Open can test it after the
  // registry returns.
  made_ = window;
  return window;
}

StoreScript* ScriptWindows::Open(int32_t id) {
  // Cleared first, so that an open which never reaches the factory cannot return the window of an
  // earlier call.
  made_ = nullptr;
  records_.Windows().OpenRecordWindow("Script", id);
  const std::vector<RecordWindow*> open = records_.Windows().WindowsOfKind("Script");
  // A refused window may still exist for a while, so a live pointer is not enough: it must also be
  // among the registry's open windows.
  if (made_.isNull() || std::find(open.begin(), open.end(), made_.data()) == open.end()) return nullptr;
  return made_.data();
}

void AttachScriptWindows(VyrTerm& main, Session& session) {
  if (!main.Profile().hasScriptRecords) return;
  new ScriptWindows(main, session, records::RecordsOf(main, session));  // owned by the window
}

ScriptWindows* ScriptWindowsOf(VyrTerm& main) {
  // Finds the object by its parent, the main window, and gives null for a program without script
  // records.
  return main.findChild<ScriptWindows*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace vyr::debug
