// Saves pictures of a script window in a debug program: at the program's
// own size after a Read All, the Update To Go chooser, and its four views
// maximized: vyr_script_window_shot <taldo|merin> <folder>, writing
// script-window-own-size.png, script-window-update-to-go.png and
// script-window-<view>.png there. Run it under a display (xvfb-run) for the
// pictures in docs/screenshots/.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "platform/settings/Settings.h"
#include "sim/PtyModule.h"
#include "tests/support/ProgramUser.h"
#include "tests/support/ShownPicture.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/debug/forms/ScriptWindows.h"
#include "vyr/debug/forms/StoreScript.h"
#include "vyr/store/ImageBuild.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyr_script_window_shot <taldo|merin> <folder>\n");
    return 2;
  }
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  const bool taldo = std::string(argv[1]) == "taldo";
  const vyr::DeviceModel device = taldo ? vyr::DeviceModel::Taldo : vyr::DeviceModel::Merin;

  sim::Module module(taldo ? sim::Model::Taldo : sim::Model::Merin);
  module.SetUnsolicitedInterval(200);
  for (int i = 0; i < 64; ++i) module.Poke(static_cast<uint16_t>(3072 + i), static_cast<uint8_t>(i * 7));
  sim::PtyModule line(std::move(module));
  line.Start();
  vyr::test::ModelProgram p(device, vyr::Edition::Debug);
  platform::settings::SaveSetting(p.session.ProgramTitle(), "Ports", "1", line.DevicePath());
  if (!p.StartWith()) return 1;
  QTest::mouseClick(p.Label("LabCom"), Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return p.Text("LabOffLine") == "Configure Mode"; }, 10000)) return 1;

  // A read of the first block, built into data and write rows, as the
  // engine makes them.
  auto& db = p.session.MainDb();
  db.Execute("INSERT INTO ScriptHeader (Script, Description) VALUES (30, 'System block, bench copy')");
  vyr::debug::ScriptWindows* windows = vyr::debug::ScriptWindowsOf(p.Main());
  vyr::debug::StoreScript* w = windows ? windows->Open(30) : nullptr;
  if (!w) return 1;
  auto rs = db.OpenRecordset("SELECT * FROM Script WHERE Script = 30", platform::db::RecordsetType::Dynaset);
  vyr::ScriptEnv& env = windows->Script();
  vyr::modVyrScript::MakeMemBlockRead(env, *rs, "30", 3072, 3100, true);
  vyr::modVyrScript::MakeMemBlock(env, "30", *rs, 3072, 3100);
  vyr::modVyrScript::UpdateToGo(env, "30", *rs, 3072, 3100, true);
  bool saved = true;
  const QString folder = QString::fromLocal8Bit(argv[2]);
  // At the program's own size: Read All run, its end on the run line; the
  // Update To Go chooser.
  const auto tab = [w](int v) {
    QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(v).center());
    QTest::qWait(300);
  };
  tab(1);
  QTest::mouseClick(w->RunCmd[3], Qt::LeftButton);
  QTest::qWait(300);
  saved = vyr::test::ShownPicture(&p.Main()).save(folder + "/script-window-own-size.png") && saved;
  tab(2);
  QTimer::singleShot(500, [&] {
    if (auto* chooser = qobject_cast<vyr::SelectOption*>(QApplication::activeModalWidget())) {
      saved = vyr::test::ShownPicture(chooser).save(folder + "/script-window-update-to-go.png") && saved;
      chooser->cmdCancel->click();
    } else {
      saved = false;
    }
  });
  QTest::mouseClick(w->DatCmd[0], Qt::LeftButton);

  p.Main().resize(980, 640);
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->showMaximized();
  const char* names[] = {"all", "received", "data", "to-go"};
  for (int v = 0; v < 4; ++v) {
    tab(v);
    saved = vyr::test::ShownPicture(&p.Main()).save(folder + "/script-window-" + names[v] + ".png") && saved;
  }
  p.Main().Mdi()->closeAllSubWindows();
  return saved ? 0 : 1;
}
