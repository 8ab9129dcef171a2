#pragma once
// The lookup-table editor in a program's main window: Edit > "Lookup Tables"
// opens it on every table, and an imported table file opens it on the new
// table (the menus' viewUser); Edit > "Mem Map" opens the memory-map editor
// of the debug programs. It lives as long as the window, as its child.
#include <QObject>
#include <memory>

#include "vyr/core/ProgramVersion.h"
#include "vyr/editors/forms/Look.h"

namespace vyr {
class Session;
class VyrTerm;
class QtFileDialogs;
}  // namespace vyr

namespace vyr::editors {

class MainWindowEditors : public QObject {
  Q_OBJECT
 public:
  MainWindowEditors(VyrTerm& main, Session& session);
  ~MainWindowEditors() override;

  // What the editor is opened with from this window.
  LookServices Services();

 private:
  VyrTerm& main_;
  Session& session_;
  std::unique_ptr<QtFileDialogs> files_;
};

// Gives the main window its editors (a MainWindowAddOn).
void AttachEditors(VyrTerm& main, Session& session, ProgramVersion version);

}  // namespace vyr::editors
