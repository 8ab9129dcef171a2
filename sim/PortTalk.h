#pragma once
// Test support: frames to and from a module through the real port layer,
// waiting in the Qt event loop (needs a QCoreApplication). Library
// vyr_sim_peer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/Port.h"
#include "sim/Protocol.h"

namespace sim {

// Makes the program's QCoreApplication when there is none yet (tests).
void EnsureCoreApplication();

class PortTalk {
 public:
  // Opens port 1 standing for device (the override), "9600,n,8,1".
  explicit PortTalk(const std::string& device);
  // Opens port number `port` with the given device overrides.
  PortTalk(platform::serial::DeviceOverride override, int16_t port);

  platform::serial::Port& GetPort() { return port_; }

  // Frames message and writes it.
  void Send(const std::string& message);
  // Waits for the next message whose command (third) character is command;
  // messages that come first are kept in Messages(). None after timeoutMs.
  std::optional<std::string> Await(char command, int32_t timeoutMs = 3000);
  // Send, then Await the same command character.
  std::optional<std::string> Ask(const std::string& message, int32_t timeoutMs = 3000);

  // Every good message received, in order; frames with a bad LRC counted.
  const std::vector<std::string>& Messages() const { return messages_; }
  int32_t BadFrames() const { return reader_.BadFrames(); }
  // Every event code the port raised, and the receive events' input sizes.
  const std::vector<int16_t>& Events() const { return events_; }
  const std::vector<size_t>& ReceiveSizes() const { return sizes_; }
  // The reason the port gave when the line was lost; empty while it was not.
  const std::string& LostReason() const { return lost_; }

 private:
  platform::serial::Port port_;
  FrameReader reader_;
  std::vector<std::string> messages_;
  size_t awaited_ = 0;  // messages already looked at by Await
  std::vector<int16_t> events_;
  std::vector<size_t> sizes_;
  std::string lost_;
};

}  // namespace sim
