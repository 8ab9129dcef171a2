#pragma once
// The program side of the link tests: a Link on the real port layer with a
// status bar, dialogs and a trace that keep what they were shown.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/Port.h"
#include "tests/support/Folders.h"
#include "tests/support/TestWaits.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/link/LinkUi.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/UserNotifier.h"

namespace vyr::test {

// Counts the "Please Wait" passes of the mode wait.
struct RecordingBar : StatusBarText {
  int pleaseWait = 0;
  void SetlabStatus(const std::string& c) override {
    if (c == "Please Wait") ++pleaseWait;
    StatusBarText::SetlabStatus(c);
  }
};

struct ScriptedUi : LinkUi {
  std::vector<std::string> shown;  // frmMsg texts
  int dialogShown = 0;
  bool dialogOpen = false;
  int dialogUnloaded = 0;
  void ShowMsg(const std::string& text) override { shown.push_back(text); }
  void ShowComPortDialog() override { ++dialogShown; }
  bool ComDialogOpen() const override { return dialogOpen; }
  void UnloadComDialog() override {
    dialogOpen = false;
    ++dialogUnloaded;
  }
  std::string GetMessage(const std::string& key) override { return "text of " + key; }
};

struct TraceLines : TraceSink {
  std::vector<std::string> lines;
  void AddMessage(const std::string& text) override { lines.push_back(text); }
  // Lines that contain the text.
  size_t Count(const std::string& text) const {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

struct Readings : ReadingSink {
  struct One {
    uint8_t address;
    uint8_t cmd;
    float reading;
  };
  std::vector<One> got;
  void AddReading(uint8_t address, uint8_t cmd, float reading) override {
    got.push_back({address, cmd, reading});
  }
};

// The helpers' reports go to the program's status line and trace; beeps
// are counted.
struct Notifier : UserNotifier {
  Status* status = nullptr;
  Report* report = nullptr;
  int beeps = 0;
  void ShowStatus(const std::string& text) override { status->ShowStatus(text); }
  void Beep() override { ++beeps; }
  void ReportMessage(ReportKind kind, const std::string& text) override { report->ReportMessage(kind, text); }
};

// One program: its status bar, dialogs, trace, port and link. The port
// number 1 stands for the device given.
struct Program {
  explicit Program(const std::string& device, Model profile = ModelProfile(DeviceModel::Taldo, Edition::Debug))
      : model(std::move(profile)) {
    report.SetTraceSink(&trace);
    report.Switches().debug = true;
    report.Switches().items = {true, true, true, true, true};
    port.SetDeviceOverride([device](int16_t) { return std::optional<std::string>(device); });
    port.SetCommPort(1);
    link = std::make_unique<Link>(port, status, report, ui, model);
    status.ToggleOffLine();  // as the main window's load: on line
  }

  Model model;
  RecordingBar bar;
  Status status{bar};
  Report report{status};
  TraceLines trace;
  ScriptedUi ui;
  platform::serial::Port port;
  std::unique_ptr<Link> link;
};

}  // namespace vyr::test
