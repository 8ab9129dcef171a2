// main() of the menu walk: the frame tests' application on an offscreen
// screen of a small desktop (1280 x 1024 at 96 dpi) rather than the
// platform's 800 x 600, as windows open at half the screen's width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ui/Twips.h"
#include "tests/support/Folders.h"

int main(int argc, char** argv) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Config | vyr::test::IsolatedHome::Runtime);
  QTemporaryDir dir;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (dir.isValid() && (platform.isEmpty() || platform == "offscreen")) {
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      file.close();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    }
  }
  QApplication app(argc, argv);
  // The programs' default font, so that windows measure as they show.
  platform::ui::UseFormDefaultFont();
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
