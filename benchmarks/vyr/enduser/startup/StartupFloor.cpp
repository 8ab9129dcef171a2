// The start-up benchmark's floor: a minimal Qt main window, which prints the
// milliseconds from VYR_STARTUP_T0_NS (the monotonic clock before its exec)
// to the end of its first paint, and ends.
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

class Window : public QMainWindow {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QMainWindow::paintEvent(event);
    if (painted_) return;
    painted_ = true;
    QTimer::singleShot(0, [] {
      timespec t{};
      clock_gettime(CLOCK_MONOTONIC, &t);
      const char* t0 = std::getenv("VYR_STARTUP_T0_NS");
      std::printf("%.2f\n", (double(t.tv_sec) * 1e9 + double(t.tv_nsec) - std::atof(t0 ? t0 : "0")) / 1e6);
      std::fflush(stdout);
      _exit(0);
    });
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window window;
  window.setCentralWidget(new QLabel("New/Open"));
  window.resize(640, 410);
  window.show();
  return QApplication::exec();
}
