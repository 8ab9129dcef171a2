#pragma once
// The table editors in a program's main window: Edit > "Lookup Tables"
// opens the lookup-table editor on every table, and an imported table file
// opens it on the new table (the menus' viewUser); in the debug programs
// Edit > "Standards" opens the wizard menu editor (and through it the range
// editor), "Wizard Add to list details" the add-to-list window and "Mem Map"
// the memory-map editor. It lives as long as the window, as its child.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/vb/Value.h"
#include "vyr/core/ProgramVersion.h"
#include "vyr/editors/forms/Look.h"
#include "vyr/editors/forms/Range.h"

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
  // What the table editors (standards, ranges) are opened with.
  RangeServices TableServices();

  // The editing by data type that the memory-map editor's "Test Edit"
  // tries; the program's script windows give it (unset without them).
  std::function<bool(std::string& value, vb::Byte dt, const std::string& about)> testEdit;

 private:
  VyrTerm& main_;
  Session& session_;
  std::unique_ptr<QtFileDialogs> files_;
};

// Gives the main window its editors (a MainWindowAddOn).
void AttachEditors(VyrTerm& main, Session& session, ProgramVersion version);
// The main window's editors; null before AttachEditors.
MainWindowEditors* EditorsOf(VyrTerm& main);

}  // namespace vyr::editors
