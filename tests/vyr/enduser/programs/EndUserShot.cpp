// Saves a picture of an end-user program's main window: started on a fresh
// data folder, a module definition file (made by the exchange code from the
// configured module of the module window's tests) handed over and open in
// its module window. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/vyr_enduser_shot taldo docs/screenshots/enduser-taldo.png
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <cstdio>
#include <string>

#include "platform/ui/Twips.h"
#include "tests/support/Folders.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/enduser/programs/EndUserProgram.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "taldo" && std::string(argv[1]) != "merin")) {
    std::fprintf(stderr, "usage: %s taldo|merin picture.png\n", argv[0]);
    return 2;
  }
  vyr::test::IsolatedHome home;
  QApplication app(argc, argv);
  // The programs' default face, as they set it at start-up.
  QApplication::setFont(platform::ui::OldFont("MS Sans Serif", 8.25));
  QApplication::setQuitOnLastWindowClosed(false);
  const auto device = std::string(argv[1]) == "taldo" ? vyr::DeviceModel::Taldo : vyr::DeviceModel::Merin;
  endusertest::Program p(device);
  if (!p.StartWith()) return 1;
  vyr::test::ModalCatcher boxes;
  vyr::test::TempDir files("plants");
  p.Main().HandOver("Import:" + p.DefinitionFile(files.Path()).string());
  if (!p.ModuleWindow(p.LastModule())) return 1;
  p.Main().resize(1180, 860);
  p.Main().Mdi()->cascadeSubWindows();
  QTest::qWait(500);
  const QImage picture = p.Picture();
  if (!picture.save(QString::fromLocal8Bit(argv[2]))) return 1;
  std::printf("%s\n", argv[2]);
  return 0;
}
