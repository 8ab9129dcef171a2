#pragma once
// The module programmer of a program's main window: the programming
// environment over the session and the window (its link, status bar,
// trace and message boxes), the File item "Read Program From VYR" and the
// About item's block on the connected module. It lives as long as the
// window, as the window's child.
#include <QObject>

#include "vyr/core/ProgramVersion.h"
#include "vyr/core/forms/MainWindowNotifier.h"
#include "vyr/program/ProgramEnv.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr {
class Session;
class VyrTerm;
}  // namespace vyr

namespace vyr::program {

class MainWindowProgrammer : public QObject {
  Q_OBJECT

 public:
  MainWindowProgrammer(VyrTerm& main, Session& session, ProgramVersion version);

  // What the module windows program through.
  ProgramEnv& Env() { return env_; }

 private:
  MainWindowNotifier notifier_;
  ScriptEnv script_;
  ProgramState state_;
  ProgramEnv env_;
};

// Gives the main window its programmer (a MainWindowAddOn).
void AttachProgrammer(VyrTerm& main, Session& session, ProgramVersion version);

}  // namespace vyr::program
