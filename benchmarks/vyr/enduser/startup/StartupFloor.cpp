// The start-up benchmark's floor: a minimal Qt main window, titled as the
// window whose first paint ends a program's start-up, so that the watcher
// preloaded into both measures it the same way.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("New/Open"));
  window.setCentralWidget(new QLabel(QStringLiteral("New/Open")));
  window.resize(640, 410);
  window.show();
  return QApplication::exec();
}
