#pragma once
// The module windows of a program's main window: each opens as a child of
// the main window on one record, and closes again when it refuses the
// record. Module read-back opens its new record through here.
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

class ModuleWindows : public QObject, public program::RecordWindows {
  Q_OBJECT
 public:
  // programmer: the main window's module programmer, or null; owner: the
  // object that holds it, a sibling that may go first when the window closes.
  ModuleWindows(VyrTerm& main, Session& session, program::ProgramEnv* programmer, QObject* owner = nullptr);
  ~ModuleWindows() override;

  // A new module window on record id; null when the window refused it.
  VYR* Open(int32_t id);
  void OpenRecordWindow(const std::string& kind, int32_t number) override;
  // The model's equation language: module windows opened from now on print
  // the equation with it.
  void SetEquationLanguage(std::unique_ptr<const modEquShared::EquLanguage> language);

 private:
  VyrTerm& main_;
  Session& session_;
  program::ProgramEnv* programmer_;
  QPointer<QObject> programmerOwner_;
  DiagPictures pictures_;
  StatusLabel statusLabel_;
  std::unique_ptr<const modEquShared::EquLanguage> language_;
};

// Gives the main window its module windows, through its programmer when it
// has one (a MainWindowAddOn, after AttachProgrammer).
void AttachModuleWindows(VyrTerm& main, Session& session);

}  // namespace vyr
