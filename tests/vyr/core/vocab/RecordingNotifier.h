#pragma once
// Keeps what the session-free helpers tell the user, for the tests to check.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vyr/core/UserNotifier.h"

class RecordingNotifier : public vyr::UserNotifier {
 public:
  void ShowStatus(const std::string& text) override { statusLines.push_back(text); }
  void Beep() override { ++beeps; }
  void ReportMessage(vyr::ReportKind kind, const std::string& text) override { reports.emplace_back(kind, text); }

  std::vector<std::string> statusLines;
  int beeps = 0;
  std::vector<std::pair<vyr::ReportKind, std::string>> reports;
};
