#pragma once
// ReportMessage: the program's one channel for traffic and failures. The
// Tools menu's check marks decide what reaches the trace window; kind 3 also
// goes to the status line. The trace window implements TraceSink.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "vyr/core/link/ReportKind.h"

namespace vyr {

class Status;

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // Appends one line; opens the trace window first when it is closed.
  virtual void AddMessage(const std::string& text) = 0;
  // The same for a message's text (a file name), written as it reads where
  // AddMessage writes the codes of link traffic.
  virtual void AddText(const std::string& text) { AddMessage(text); }
  // The check marks changed (a kind-4 report ticked "Debug").
  virtual void SwitchesChanged() {}
};

// The check marks of the Tools menu that gate the trace; they live for the
// run and are not stored.
struct TraceSwitches {
  bool debug = false;  // mnuOptionsDebug "Debug"
  // mnuOptionsItem 0 to 4, one per kind 0, 1, 2, 3 (and 4), 5.
  std::array<bool, 5> items{false, false, false, true, false};
};

class Report {
 public:
  explicit Report(Status& status);

  void ReportMessage(ReportKind kind, const std::string& text);
  // ReportMessage for a text that names files or folders: the same gates
  // and line, but the trace shows its letters beyond ASCII as letters.
  void ReportText(ReportKind kind, const std::string& text);

  TraceSwitches& Switches() { return switches_; }
  void SetTraceSink(TraceSink* sink) { sink_ = sink; }

  // Seconds since midnight; the local clock unless a test sets its own.
  double SecondsSinceMidnight() const;
  void SetClock(std::function<double()> secondsSinceMidnight);
  // The time of day as "hh:mm:ss".
  std::string TimeText() const;

 private:
  void Route(ReportKind kind, const std::string& text, bool asText);

  Status& status_;
  TraceSink* sink_ = nullptr;
  TraceSwitches switches_;
  std::function<double()> clock_;
};

}  // namespace vyr
