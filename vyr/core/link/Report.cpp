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

void Report::ReportMessage(ReportKind kind, const std::string& text) { Route(kind, text, false); }

void Report::ReportText(ReportKind kind, const std::string& text) { Route(kind, text, true); }

void Report::Route(ReportKind kind, const std::string& text, bool asText) {
  if (kind == ReportErrorShowTrace && !switches_.debug) {
    switches_.debug = true;
    if (sink_) sink_->SwitchesChanged();
  }
  if (switches_.debug && sink_ && kind <= ReportUnsolicited) {
    // A closed gate formats nothing.
    const int item = kind <= ReportError ? kind : kind - 1;
    if (switches_.items[item]) {
      std::string line;
      switch (kind) {
        case ReportSent:
        case ReportReply:
          line = text;
          break;
        case ReportComplete:
          line = vb::CPrintf("%09.4f ", SecondsSinceMidnight()) + text + " " + " (All Comp.Mes.)";
          break;
        case ReportError:
        case ReportErrorShowTrace:
          line = text + " " + TimeText();
          break;
        case ReportUnsolicited:
          line = text + " VYR Trafic";
          break;
      }
      if (asText) sink_->AddText(line);
      else sink_->AddMessage(line);
    }
  }
  if (kind == ReportError) status_.ShowStatus("Status: " + text);
}

}  // namespace vyr
