// Saves a picture of a recording readings log's chart tab in TaldoDebug
// against vyrsim: vyr_readings_chart_shot <chart.png> [<window.png>
// <grid.png>], with the window at its opening size and its grid tab when
// asked. Run it under a display (xvfb-run) for the pictures in
// docs/screenshots/.
#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <cstdio>

#include "platform/ui/Twips.h"
#include "tests/support/ShownPicture.h"
#include "tests/taldo/readings/forms/RecordingProgram.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: vyr_readings_chart_shot <chart.png> [<window.png> <grid.png>]\n");
    return 2;
  }
  readingstest::HomeFolders home;
  QApplication app(argc, argv);
  // The programs' default face, as they set it at start-up.
  QApplication::setFont(platform::ui::OldFont("MS Sans Serif", 8.25));
  readingstest::RecordingProgram program;
  vyr::taldo::Read* window = program.Start(100, 1000);
  if (!window) return 1;
  bool saved = true;
  if (argc == 4) {
    QTest::qWait(1500);
    saved = vyr::test::ShownPicture(&program.Main()).save(QString::fromLocal8Bit(argv[2]));
  }
  readingstest::Tick(window->ChNo[1]);
  readingstest::Tick(window->ChNo[4]);
  if (argc == 4) {
    QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(1).center());
    QTest::qWait(3500);
    saved = vyr::test::ShownPicture(&program.Main()).save(QString::fromLocal8Bit(argv[3])) && saved;
  }
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(2).center());
  // A few seconds of recording: the chart redraws every three.
  QTest::qWait(6500);
  saved = vyr::test::ShownPicture(&program.Main()).save(QString::fromLocal8Bit(argv[1])) && saved;
  QTest::mouseClick(window->cmdRecord, Qt::LeftButton);
  program.Main().Mdi()->closeAllSubWindows();
  return saved ? 0 : 1;
}
