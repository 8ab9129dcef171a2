#include "vyr/core/link/Report.h"

#include <QTime>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/vb/CNumber.h"
#include "vyr/core/link/Status.h"

namespace vyr {

Report::Report(Status& status) : status_(status) {}

double Report::SecondsSinceMidnight() const {
  if (clock_) return clock_();
  return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void Report::SetClock(std::function<double()> secondsSinceMidnight) {
  clock_ = std::move(secondsSinceMidnight);
}

std::string Report::TimeText() const {
  const long s = static_cast<long>(std::floor(SecondsSinceMidnight())) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

void Report::ReportMessage(ReportKind kind, const std::string& text) {
  if (kind == ReportErrorShowTrace && !switches_.debug) {
    switches_.debug = true;
    if (sink_) sink_->SwitchesChanged();
  }
  if (switches_.debug && sink_ && kind <= ReportUnsolicited) {
    // A closed gate formats nothing.
    const int item = kind <= ReportError ? kind : kind - 1;
    if (switches_.items[item]) {
      switch (kind) {
        case ReportSent:
        case ReportReply:
          sink_->AddMessage(text);
          break;
        case ReportComplete: {
          sink_->AddMessage(vb::CPrintf("%09.4f ", SecondsSinceMidnight()) + text + " " + " (All Comp.Mes.)");
          break;
        }
        case ReportError:
        case ReportErrorShowTrace:
          sink_->AddMessage(text + " " + TimeText());
          break;
        case ReportUnsolicited:
          sink_->AddMessage(text + " VYR Trafic");
          break;
      }
    }
  }
  if (kind == ReportError) status_.ShowStatus("Status: " + text);
}

}  // namespace vyr
