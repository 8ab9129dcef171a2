#include "vyr/app/forms/ProgramWindows.h"

#include "vyr/core/session/Session.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/debug/forms/ScriptWindows.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/enduser/forms/MainWindowHandOver.h"
#include "vyr/records/forms/MainWindowRecords.h"

namespace vyr::app {

void AttachProgramWindows(VyrTerm& main, Session& session, ProgramVersion version) {
  records::AttachRecords(main, session, version);
  editors::AttachEditors(main, session, version);
  debug::AttachScriptWindows(main, session);
  // The memory-map editor's Test Edit edits by type as the script windows do.
  if (debug::ScriptWindowsOf(main))
    if (editors::MainWindowEditors* editors = editors::EditorsOf(main))
      editors->testEdit = [&main](std::string& value, vb::Byte dt, const std::string& about) {
        debug::ScriptWindows* windows = debug::ScriptWindowsOf(main);
        return windows && modVyrScript::EditDataByType(windows->EditByType(), value, dt, about);
      };
  enduser::AttachHandOver(main);
}

}  // namespace vyr::app
