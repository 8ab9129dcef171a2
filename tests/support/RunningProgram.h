#pragma once
// One program (a debug one unless told) running in the test's process: its session and its
// windows, started as the program starts them, and clicks on its menu bar.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <optional>
#include <string>

#include "tests/support/ModelNames.h"
#include "vyr/core/Model.h"
#include "vyr/core/ProgramVersion.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"

namespace vyr::test {

// The profile's waits: the tests' short ones (TestWaits.h), or the modules'
// own, as the shipped programs have them (for benchmarks).
enum class Waits { Test, Shipped };

struct RunningProgram {
  // The version is the model's debug program's unless given.
  explicit RunningProgram(DeviceModel device = DeviceModel::Taldo, std::string commandLine = "",
                          std::optional<ProgramVersion> version = std::nullopt, Edition edition = Edition::Debug,
                          Waits waits = Waits::Test);
  // Start-up up to the main window shown; False when it stopped before.
  bool Start();
  VyrTerm& Main() { return *ui.MainWindow(); }
  VyrTermMenus& Items() { return Main().Menus(); }
  std::string Status() { return Main().labStatus(); }
  QLabel* Label(const char* name);
  std::string Text(const char* name);
  // The Edit menu's item of that caption (null when there is none).
  QAction* EditItem(const char* caption);
  // Opens menu by a click on the menu bar and clicks item in it.
  void Choose(QMenu* menu, QAction* item);

  Session session;
  StartupWindows ui;
};

}  // namespace vyr::test
