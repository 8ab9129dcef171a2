// Saves pictures of a script window in its four views in a debug program:
// vyr_script_window_shot <taldo|merin> <folder>, writing
// script-window-<view>.png there. Run it under a display (xvfb-run) for the
// pictures in docs/screenshots/.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <string>

#include "platform/settings/Settings.h"
#include "sim/PtyModule.h"
#include "tests/support/ProgramUser.h"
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
  p.Main().resize(980, 640);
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
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->showMaximized();
  const char* names[] = {"all", "received", "data", "to-go"};
  bool saved = true;
  for (int v = 0; v < 4; ++v) {
    QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(v).center());
    QTest::qWait(300);
    saved = p.Main().grab().save(QString::fromLocal8Bit(argv[2]) + "/script-window-" + names[v] + ".png") && saved;
  }
  p.Main().Mdi()->closeAllSubWindows();
  return saved ? 0 : 1;
}
