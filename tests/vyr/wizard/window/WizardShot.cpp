// Saves a picture of the wizard window on the RLY1 page of a configured
// definition, opened by the module window's Configure button in TaldoDebug
// or, with "merin", in MerinDebug: vyr_wizard_shot <file.png> [merin]. Run
// it under a display (xvfb-run) for the pictures in docs/screenshots/.
#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "platform/ui/Twips.h"
#include "tests/vyr/wizard/window/WizardProgram.h"

int main(int argc, char** argv) {
  const bool merin = argc == 3 && std::string(argv[2]) == "merin";
  if (argc != 2 && !merin) {
    std::fprintf(stderr, "usage: vyr_wizard_shot <file.png> [merin]\n");
    return 2;
  }
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  // The programs' default face, as they set it at start-up.
  QApplication::setFont(platform::ui::OldFont("MS Sans Serif", 8.25));
  vyr::test::WizardProgram w(merin ? vyr::DeviceModel::Merin : vyr::DeviceModel::Taldo);
  if (!w.Start()) return 1;
  w.Define(12);
  vyr::VYR* module = w.Windows().Open(12);
  if (!module) return 1;
  QTest::mouseClick(module->cmdAng[5], Qt::LeftButton);
  bool saved = false;
  QTimer::singleShot(0, [&] {
    vyr::VYRwiz* wiz = vyr::test::WizardProgram::WaitForWizard();
    if (!wiz) return;
    QTest::qWait(300);
    saved = wiz->grab().save(QString::fromLocal8Bit(argv[1]));
    wiz->close();
  });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
  return saved ? 0 : 1;
}
