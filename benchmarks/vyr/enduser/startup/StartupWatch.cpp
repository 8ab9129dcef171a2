// Preloaded (LD_PRELOAD) into each program the start-up benchmark starts,
// the shipped programs and the floor alike: at the end of the first paint
// of the window titled "New/Open" it prints the milliseconds since
// VYR_STARTUP_T0_NS (the monotonic clock before the exec) and ends the
// process. Without that variable it does nothing.
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || seen_ || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window()->windowTitle() != QLatin1String("New/Open")) return false;
    seen_ = true;
    // Queued: it runs once this paint, and the others of the same pass, are done.
    QTimer::singleShot(0, [] {
      timespec t{};
      clock_gettime(CLOCK_MONOTONIC, &t);
      const char* t0 = std::getenv("VYR_STARTUP_T0_NS");
      const long long now = static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
      std::printf("%.2f\n", (now - std::atoll(t0 ? t0 : "0")) / 1e6);
      std::fflush(stdout);
      _exit(0);
    });
    return false;
  }

 private:
  bool seen_ = false;
};

void WatchFirstPaint() {
  if (std::getenv("VYR_STARTUP_T0_NS")) QCoreApplication::instance()->installEventFilter(new FirstPaint);
}
Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

}  // namespace
