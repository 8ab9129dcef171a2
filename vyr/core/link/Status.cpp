#include "vyr/core/link/Status.h"

#include <QEventLoop>
#include <QTimer>
#include <utility>

#include "platform/vb/RuntimeError.h"

namespace vyr {

Status::Status(StatusBar& bar) : bar_(bar) {}

void Status::ShowStatus(const std::string& text) { bar_.SetlabStatus(text); }

void Status::SetProgress(int16_t percent) {
  if (percent < 0 || percent > 100) vb::Raise(380, "Invalid property value");
  bar_.SetprgBar(percent);
}

void Status::WaitWithProgress(const std::string& caption, int16_t seconds) {
  WaitWithProgressFor(caption, int32_t{seconds} * 1000);
}

void Status::WaitWithProgressFor(const std::string& caption, int32_t ms, const std::function<void()>& work) {
  const int16_t pointer = bar_.MousePointer();
  const std::string status = bar_.labStatus();
  bar_.SetMousePointer(vbHourglass);
  bar_.SetlabStatus(caption);

  // 101 steps of a hundredth each; the event loop sleeps between them.
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(ms > 0 ? ms / 100 : 0);
  int16_t step = 0;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    bar_.SetprgBar(step);
    if (++step > 100) {
      tick.stop();
      loop.quit();
    }
  });
  tick.start();
  // The steps are timed from the start, so what runs here costs the wait nothing.
  if (work) work();
  loop.exec();

  bar_.SetprgBar(0);
  bar_.SetMousePointer(pointer);
  bar_.SetlabStatus(status);
}

void Status::ToggleOffLine() {
  onLine_ = !onLine_;
  bar_.SetLabOffLine(onLine_ ? "R/W to VYR" : "Dummy data");
}

void Status::SetStopRequested(bool on) {
  stopRequested_ = on;
  if (on && stopListener_) stopListener_();
}

std::function<void()> Status::OnStopRequested(std::function<void()> listener) {
  return std::exchange(stopListener_, std::move(listener));
}

}  // namespace vyr
