#include "sim/PortTalk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace sim {

void EnsureCoreApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "vyr-test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

PortTalk::PortTalk(const std::string& device)
    : PortTalk([device](int16_t) -> std::optional<std::string> { return device; }, 1) {}

PortTalk::PortTalk(platform::serial::DeviceOverride override, int16_t port) {
  port_.SetDeviceOverride(std::move(override));
  port_.SetCommPort(port);
  port_.SetSettings("9600,n,8,1");
  port_.SetInputMode(platform::serial::InputMode::Binary);
  port_.SetOnComm([this] {
    events_.push_back(port_.CommEvent());
    if (port_.CommEvent() != platform::serial::comm::EvReceive) return;
    std::string bytes = port_.Input();
    sizes_.push_back(bytes.size());
    for (std::string& m : reader_.Feed(bytes)) messages_.push_back(std::move(m));
  });
  port_.SetOnLost([this](const std::string& reason) { lost_ = reason; });
  port_.SetPortOpen(true);
}

void PortTalk::Send(const std::string& message) { port_.Output(Frame(message)); }

std::optional<std::string> PortTalk::Await(char command, int32_t timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    while (awaited_ < messages_.size()) {
      const std::string& m = messages_[awaited_++];
      if (m.size() >= 3 && m[2] == command) return m;
    }
    if (deadline.hasExpired() || !port_.PortOpen()) return std::nullopt;
    port_.WaitForEvent(static_cast<int32_t>(deadline.remainingTime()));
  }
}

std::optional<std::string> PortTalk::Ask(const std::string& message, int32_t timeoutMs) {
  Send(message);
  return Await(message.size() >= 3 ? message[2] : '\0', timeoutMs);
}

}  // namespace sim
