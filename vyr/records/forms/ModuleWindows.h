#pragma once
// The module windows of a program's main window: the factory of the
// registry's "Module" kind. Each opens as a child of the main window on
// one record, and closes again when it refuses the record. New/Open, the
// importers and module read-back open modules through the registry.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "vyr/core/forms/DiagPictures.h"
#include "vyr/equation/EquLanguage.h"
#include "vyr/program/ProgramEnv.h"
#include "vyr/program/forms/frmLabel.h"

namespace vyr {

class Session;
class VyrTerm;
class VYR;
class ModuleWizard;
class EquationEditor;
namespace records {
class MainWindowRecords;
}

class ModuleWindows : public QObject {
  Q_OBJECT
 public:
  // programmer: the main window's module programmer, or null. Plugs the
  // factory of module windows into the main window's records.
  ModuleWindows(VyrTerm& main, Session& session, program::ProgramEnv* programmer,
                records::MainWindowRecords& records);
  ~ModuleWindows() override;

  // A new module window on record id, opened through the registry; null
  // when the window refused it.
  VYR* Open(int32_t id);
  // The model's equation language: module windows opened from now on print
  // the equation with it.
  void SetEquationLanguage(std::unique_ptr<const modEquShared::EquLanguage> language);
  // The configuration wizard: module windows opened from now on configure
  // their blocks with it.
  void SetWizard(std::unique_ptr<ModuleWizard> wizard);
  // The equation editor: module windows opened from now on configure their
  // Equation block with it.
  void SetEquationEditor(std::unique_ptr<EquationEditor> editor);
  // The status window the module windows unload at the end of a command.
  StatusLabel& TheStatusLabel() { return statusLabel_; }

 private:
  // A new module window, shown and registered, before its record loads.
  VYR* Make();

  VyrTerm& main_;
  Session& session_;
  program::ProgramEnv* programmer_;
  records::MainWindowRecords& records_;
  DiagPictures pictures_;
  StatusLabel statusLabel_;
  std::unique_ptr<const modEquShared::EquLanguage> language_;
  std::unique_ptr<ModuleWizard> wizard_;
  std::unique_ptr<EquationEditor> equationEditor_;
  QPointer<VYR> made_;
};

// Gives the main window its module windows, through its programmer when it
// has one (a MainWindowAddOn, after AttachProgrammer).
void AttachModuleWindows(VyrTerm& main, Session& session);

}  // namespace vyr
