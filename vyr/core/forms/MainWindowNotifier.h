#pragma once
// The UserNotifier of a program's main window: its status line, the beep
// and its trace.
#include <QApplication>

#include "vyr/core/UserNotifier.h"
#include "vyr/core/forms/VyrTerm.h"

namespace vyr {

struct MainWindowNotifier : UserNotifier {
  explicit MainWindowNotifier(VyrTerm& main) : main(main) {}
  void ShowStatus(const std::string& text) override { main.TheStatus().ShowStatus(text); }
  void Beep() override { QApplication::beep(); }
  void ReportMessage(ReportKind kind, const std::string& text) override { main.TheReport().ReportMessage(kind, text); }
  VyrTerm& main;
};

}  // namespace vyr
