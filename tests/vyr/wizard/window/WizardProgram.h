#pragma once
// TaldoDebug's module window with its wizard, in the test's process
// (offscreen): a configured definition to open, and the wizard window that
// a Configure click shows, reached from a timer while it is modal.
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <string>

#include "platform/db/Recordset.h"
#include "tests/support/RunningProgram.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/modVyrSql.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/ModuleWizardQt.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace vyr::test {

struct WizardProgram {
  WizardProgram() {
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    p = std::make_unique<RunningProgram>(DeviceModel::Taldo);
    p->ui.addOn = [](VyrTerm& main, Session& session, ProgramVersion) {
      AttachModuleWindows(main, session);
      AttachWizard(main, session);
    };
  }
  ~WizardProgram() {
    if (p && p->ui.MainWindow()) p->Main().Mdi()->closeAllSubWindows();
    p.reset();
  }
  bool Start() { return p->Start(); }
  ModuleWindows& Windows() { return *p->Main().findChild<ModuleWindows*>(); }
  void Exec(const std::string& sql) { p->session.MainDb().Execute(sql); }
  // Module id with the configured definition.
  void Define(int32_t id) {
    Exec("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (" + std::to_string(id) + ", 'Tank A', 4711)");
    for (const auto& [key, value] : Configured(DeviceModel::Taldo, p->session.MainDb()))
      Exec("INSERT INTO Module (Module, Key, txtValue) VALUES (" + std::to_string(id) + ", " + SqlText(key) + ", " +
           SqlText(value) + ")");
  }
  std::string Setting(int32_t id, const std::string& key) {
    auto rs = p->session.MainDb().OpenRecordset("SELECT txtValue FROM Module WHERE Module = " + std::to_string(id) +
                                                    " AND Key = " + SqlText(key),
                                                platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? "<none>" : modVyr::VarToStr(rs->Get(0));
  }
  // The wizard window once it is modal and its automatic start is done
  // (its pages show a list), or null after waitMs.
  static VYRwiz* WaitForWizard(int waitMs = 5000) {
    VYRwiz* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          found = qobject_cast<VYRwiz*>(QApplication::activeModalWidget());
          return found && found->isVisible() && found->ListOpt[0]->isVisible();
        },
        waitMs);
    return found && found->ListOpt[0]->isVisible() ? found : nullptr;
  }
  // Clicks the entry of list that reads text.
  static bool ClickEntry(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == text) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
        return true;
      }
    return false;
  }

  QTemporaryDir home;
  std::unique_ptr<RunningProgram> p;
};

}  // namespace vyr::test
