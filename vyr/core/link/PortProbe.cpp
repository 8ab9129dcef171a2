#include "vyr/core/link/PortProbe.h"

#include "platform/serial/Port.h"
#include "platform/settings/Settings.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/link/Link.h"

namespace vyr {

namespace {

// The list's item data of no entry, as the old control raised it.
constexpr int32_t InvalidArrayIndex = 381;

}  // namespace

std::optional<PortEntry> ProbeEntry(int16_t n, int32_t errorNumber, const std::string& description) {
  const std::string name = "Com" + std::to_string(n);
  switch (errorNumber) {
    case 0:
      return PortEntry{name, n};
    case vb::err::PortInvalid:
      return std::nullopt;
    case vb::err::PortAlreadyOpen:
      return PortEntry{name + " - alreay open", n};
    default:
      return PortEntry{name + " - " + description, n};
  }
}

std::optional<PortEntry> ProbePort(platform::serial::Port& port, int16_t n) {
  vb::StepByStep probe;
  // The first failure ends the probe of this port.
  probe.Try([&] {
    port.SetCommPort(n);
    port.SetPortOpen(true);
    port.SetPortOpen(false);
  });
  return ProbeEntry(n, probe.Err.Number, probe.Err.Description);
}

ProbedPorts LoadPropertySettings(Link& link) {
  platform::serial::Port& port = link.MSComm1();
  const int16_t savedPort = port.CommPort();
  if (port.PortOpen()) link.OpenCloseComPort();
  ProbedPorts probed;
  for (int16_t n = FirstProbedPort; n <= LastProbedPort; ++n) {
    if (auto entry = ProbePort(port, n)) probed.entries.push_back(std::move(*entry));
  }
  for (size_t i = 0; i < probed.entries.size(); ++i) {
    if (probed.entries[i].port == savedPort) {
      probed.selected = static_cast<int>(i);
      port.SetCommPort(savedPort);
      break;
    }
  }
  return probed;
}

std::string ApplySettings(platform::serial::Port& port, std::optional<int16_t> chosen,
                          const std::string& programTitle) {
  vb::StepByStep steps;
  const int16_t startPort = port.CommPort();
  int16_t newPort = 0;
  const bool haveChoice = steps.Try([&] {
    if (!chosen) vb::Raise(InvalidArrayIndex, "Invalid property array index");
    newPort = *chosen;
  });
  if (haveChoice && newPort != startPort) {
    bool wasOpen = false;
    if (port.PortOpen()) {
      steps.Try([&] { port.SetPortOpen(false); });
      wasOpen = true;
    }
    steps.Try([&] { port.SetCommPort(newPort); });
    if (!steps.Failed() && wasOpen) steps.Try([&] { port.SetPortOpen(true); });
    if (steps.Failed()) {
      const std::string message = "FAIL: " + steps.Err.Description;
      steps.Try([&] { port.SetCommPort(startPort); });
      return message;
    }
  }
  steps.Try([&] { port.SetSettings("9600,n,8,1"); });
  steps.Try([&] { port.SetHandshaking(platform::serial::Handshaking::None); });
  if (steps.Failed()) return "FAIL: " + steps.Err.Description;
  // A settings file that cannot be written is ignored, as every placement
  // setting is.
  platform::settings::SaveSetting(programTitle, kPropertiesSection, kCommPortKey,
                                  std::to_string(port.CommPort()));
  return "";
}

}  // namespace vyr
