// Saves a picture of a script window in compare mode, after Run Compare,
// with the correction calculator filled in: vyr_script_compare_shot
// <taldo|merin> <folder>, writing script-window-compare.png there. Run it
// under a display (xvfb-run) for the picture in docs/screenshots/.
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "tests/support/Folders.h"
#include "tests/support/ProgramUser.h"
#include "tests/support/ShownPicture.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "vyr/debug/forms/ScriptCompareBar.h"
#include "vyr/debug/forms/ScriptWindows.h"
#include "vyr/debug/forms/StoreScript.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyr_script_compare_shot <taldo|merin> <folder>\n");
    return 2;
  }
  vyr::test::IsolatedHome home;
  QApplication app(argc, argv);
  const bool taldo = std::string(argv[1]) == "taldo";
  vyr::test::ModelProgram p(taldo ? vyr::DeviceModel::Taldo : vyr::DeviceModel::Merin, vyr::Edition::Debug);
  if (!p.StartWith()) return 1;
  p.Main().resize(980, 640);

  auto& db = p.session.MainDb();
  const auto script = [&db](int id, const char* description, const std::vector<std::pair<int, std::string>>& rows) {
    db.Execute("INSERT INTO ScriptHeader (Script, Description) VALUES (" + std::to_string(id) + ", '" + description +
               "')");
    for (const auto& [add, value] : rows)
      db.Execute("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (" + std::to_string(id) + ", " +
                 std::to_string(add) + ", 'd', '" + value + "')");
  };
  script(30, "Bench module as shipped",
         {{3073, "00"}, {3074, "05"}, {3106, "0064"}, {3108, "005?"}, {3110, "000:"}, {3112, "0100"}});
  script(12, "Bench module after the trim",
         {{3073, "01"}, {3074, "05"}, {3076, "07"}, {3106, "0069"}, {3108, "0064"}, {3110, "???;"}, {3112, "0102"}});
  vyr::debug::StoreScript* w = vyr::debug::ScriptWindowsOf(p.Main())->Open(12);
  if (!w) return 1;
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->showMaximized();
  QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(2).center());

  QTimer::singleShot(0, [] {
    const auto pick = [](const auto& self) -> void {
      auto* dialog = qobject_cast<vyr::records::OpenVyr*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) {
        QTimer::singleShot(10, [self] { self(self); });
        return;
      }
      cataloguetest::ClickItem(dialog, QStringLiteral("Bench module as shipped"));
      dialog->cmds[0]->click();
    };
    pick(pick);
  });
  QTest::mouseClick(w->OptData[1], Qt::LeftButton, {}, QPoint(6, w->OptData[1]->height() / 2));
  if (!w->DatCmd[2]->isEnabled()) return 1;
  QTest::mouseClick(w->DatCmd[2], Qt::LeftButton);
  const char* boxes[] = {"4", "20", "5", "25", "1", "2"};
  for (int i = 0; i < 6; ++i) {
    QLineEdit* box = w->Compare().Text1[static_cast<size_t>(i)];
    box->selectAll();
    QTest::keyClicks(box, QString::fromUtf8(boxes[i]));
  }
  w->DBGrid1->setFocus();
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(4, 2));
  QTest::qWait(300);
  const bool saved = vyr::test::ShownPicture(&p.Main()).save(QString::fromLocal8Bit(argv[2]) + "/script-window-compare.png");
  p.Main().Mdi()->closeAllSubWindows();
  return saved ? 0 : 1;
}
