#pragma once
// The script windows of a debug program's main window: the factory of the
// registry's "Script" kind, the image engine's surroundings the windows
// share, and the editing by data type over the main window's dialogs
// (which the memory-map editor's Test Edit can take too).
#include <QObject>
#include <QPointer>
#include <cstdint>

#include "vyr/core/forms/MainWindowNotifier.h"
#include "vyr/debug/EditByType.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr {
class Session;
class VyrTerm;
namespace records {
class MainWindowRecords;
}
}  // namespace vyr

namespace vyr::debug {

class StoreScript;

class ScriptWindows : public QObject {
  Q_OBJECT
 public:
  ScriptWindows(VyrTerm& main, Session& session, records::MainWindowRecords& records);
  ~ScriptWindows() override;

  // A new script window on record id, opened through the registry; null
  // when the window refused it.
  StoreScript* Open(int32_t id);

  VyrTerm& Main() { return main_; }
  Session& TheSession() { return session_; }
  records::MainWindowRecords& Records() { return records_; }
  ScriptEnv& Script() { return script_; }
  modVyrScript::EditByTypeEnv& EditByType() { return edit_; }

 private:
  StoreScript* Make();

  VyrTerm& main_;
  Session& session_;
  records::MainWindowRecords& records_;
  MainWindowNotifier notifier_;
  ScriptEnv script_;
  modVyrScript::EditByTypeEnv edit_;
  QPointer<StoreScript> made_;
};

// Gives a program with script records its script windows (an add-on, after
// the records are attached); the main window's ScriptWindows afterwards.
void AttachScriptWindows(VyrTerm& main, Session& session);
ScriptWindows* ScriptWindowsOf(VyrTerm& main);

}  // namespace vyr::debug
