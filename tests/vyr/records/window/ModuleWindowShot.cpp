// Saves a picture of the module window of a configured definition in a
// debug program: vyr_module_window_shot <taldo|merin> <file.png>. Run it
// under a display (xvfb-run) for the pictures in docs/screenshots/.
#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <string>

#include "platform/ui/Twips.h"
#include "platform/settings/Settings.h"
#include "sim/PtyModule.h"
#include "tests/support/ShownPicture.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/forms/MainWindowProgrammer.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/VYR.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyr_module_window_shot <taldo|merin> <file.png>\n");
    return 2;
  }
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  // The programs' default face, as they set it at start-up.
  QApplication::setFont(platform::ui::OldFont("MS Sans Serif", 8.25));
  const bool taldo = std::string(argv[1]) == "taldo";
  const vyr::DeviceModel device = taldo ? vyr::DeviceModel::Taldo : vyr::DeviceModel::Merin;

  sim::Module module(taldo ? sim::Model::Taldo : sim::Model::Merin);
  module.SetUnsolicitedInterval(200);
  sim::PtyModule line(std::move(module));
  line.Start();
  vyr::Session session(vyr::ModelProfile(device, vyr::Edition::Debug));
  platform::settings::SaveSetting(session.ProgramTitle(), "Ports", "1", line.DevicePath());
  vyr::StartupWindows ui(session, taldo ? vyr::ProgramVersion{19, 2, 6} : vyr::ProgramVersion{1, 5, 95}, "");
  ui.addOn = [](vyr::VyrTerm& main, vyr::Session& s, vyr::ProgramVersion version) {
    vyr::program::AttachProgrammer(main, s, version);
    vyr::AttachModuleWindows(main, s);
  };
  if (!vyr::Main(session, ui)) return 1;
  vyr::VyrTerm& main = *ui.MainWindow();
  if (!QTest::qWaitForWindowExposed(&main)) return 1;
  QTest::qWait(500);
  if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();

  // The tests' configured module, with P1 a contact.
  auto& db = session.MainDb();
  db.Execute("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (12, 'Tank A', 4711)");
  std::map<std::string, std::string> settings = vyr::test::Configured(device, db, true);
  settings["D1Graphi"] = "D1Contac";
  settings["D1Type"] = "D1Logic";
  for (const auto& [key, value] : settings)
    db.Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (12, " + vyr::SqlText(key) + ", " +
               vyr::SqlText(value) + ")");

  vyr::ModuleWindows* windows = main.findChild<vyr::ModuleWindows*>();
  vyr::VYR* w = windows ? windows->Open(12) : nullptr;
  if (!w) return 1;
  QTest::mouseClick(w->cmdAng[4], Qt::LeftButton);
  QTest::qWait(500);
  const bool saved = vyr::test::ShownPicture(&main).save(QString::fromLocal8Bit(argv[2]));
  main.Mdi()->closeAllSubWindows();
  return saved ? 0 : 1;
}
