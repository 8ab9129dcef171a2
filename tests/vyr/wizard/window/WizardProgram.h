#pragma once
// A debug program's module window with its wizard, in the test's process
// (offscreen): TaldoDebug with the module windows and the wizard, or
// MerinDebug with the add-on its main() gives it; a configured definition
// to open, and the wizard window that a Configure click shows, reached from
// a timer while it is modal.
#include <gtest/gtest.h>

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

#include "merin/forms/MerinProgram.h"
#include "platform/db/Recordset.h"
#include "tests/support/RunningProgram.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/OpenVyr.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/ModuleWizardQt.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace vyr::test {

struct WizardProgram {
  explicit WizardProgram(DeviceModel device = DeviceModel::Taldo) : device(device) {
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    p = std::make_unique<RunningProgram>(device);
    if (device == DeviceModel::Merin) {
      p->ui.addOn = &merin::AttachMerinWindows;
      return;
    }
    p->ui.addOn = [](VyrTerm& main, Session& session, ProgramVersion) {
      AttachModuleWindows(main, session);
      AttachWizard(main, session);
    };
  }
  ~WizardProgram() {
    if (p && p->ui.MainWindow()) p->Main().Mdi()->closeAllSubWindows();
    p.reset();
  }
  // Start-up; the whole program's first activation shows New/Open, which
  // is cancelled.
  bool Start() {
    if (device != DeviceModel::Merin) return p->Start();
    bool cancelled = false;
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &cancelled] {
      auto* dialog = qobject_cast<records::OpenVyr*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      dialog->cmds[1]->click();
      cancelled = true;
    });
    timer->start();
    return p->Start() && QTest::qWaitFor([&] { return cancelled; });
  }
  ModuleWindows& Windows() { return *p->Main().findChild<ModuleWindows*>(); }
  void Exec(const std::string& sql) { p->session.MainDb().Execute(sql); }
  // Module id with the configured definition, and extra settings.
  void Define(int32_t id, const std::map<std::string, std::string>& extra = {}) {
    Exec("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (" + std::to_string(id) + ", 'Tank A', 4711)");
    std::map<std::string, std::string> settings = Configured(device, p->session.MainDb());
    for (const auto& [key, value] : extra) settings[key] = value;
    for (const auto& [key, value] : settings)
      Exec("INSERT INTO Module (Module, Key, txtValue) VALUES (" + std::to_string(id) + ", " + SqlText(key) + ", " +
           SqlText(value) + ")");
  }
  std::string Setting(int32_t id, const std::string& key) {
    auto rs = p->session.MainDb().OpenRecordset("SELECT txtValue FROM Module WHERE Module = " + std::to_string(id) +
                                                    " AND Key = " + SqlText(key),
                                                platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? "<none>" : modVyr::VarToStr(rs->Get(0));
  }
  // Module id's window with the block's Configure button ready; null when
  // it did not open.
  VYR* OpenAtBlock(int32_t id, int block) {
    VYR* module = Windows().Open(id);
    if (!module) return nullptr;
    QTest::mouseClick(module->cmdAng[static_cast<size_t>(block)], Qt::LeftButton);
    return module->cmdGeneral[0]->isEnabled() ? module : nullptr;
  }
  // After a run that set RLY1 of module id to Reverse: the wizard has
  // closed, and the settings and the module window's diagram show it.
  void ExpectRelayReversed(int32_t id, VYR* module) {
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the wizard has closed";
    EXPECT_EQ(Setting(id, "R1Action"), "Reverse");
    EXPECT_EQ(Setting(id, "R1Graphi"), "R1Revers");
    EXPECT_EQ(module->CurrentDiagram().tags[5], "R1Revers") << "the module window's diagram shows the change";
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

  DeviceModel device;
  QTemporaryDir home;
  std::unique_ptr<RunningProgram> p;
};

}  // namespace vyr::test
