#pragma once
// The longest time the thread's event loop went without turning, from Start
// on: a timer that ticks every few milliseconds, or at the interval given,
// notes the gaps between its ticks.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace vyr::test {

class Silence {
 public:
  explicit Silence(int everyMs = 2) {
    ticks_.setTimerType(Qt::PreciseTimer);
    ticks_.setInterval(everyMs);
    QObject::connect(&ticks_, &QTimer::timeout, [this] { longest_ = std::max(longest_, since_.restart()); });
  }
  void Start() {
    longest_ = 0;
    since_.start();
    ticks_.start();
  }
  // The longest, once the loop has turned a moment for the ticks after the
  // last of the silences.
  qint64 LongestMs() {
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    ticks_.stop();
    return longest_;
  }

 private:
  QTimer ticks_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
};

}  // namespace vyr::test
