#pragma once
// The serial-port control the link drives: the old control's properties
// (port number, settings text, handshaking, DTR/RTS, input, output, the most
// recent event code) on a POSIX tty. A receive event fires whenever input is
// waiting; Input() then takes everything waiting. Needs a QCoreApplication
// (the descriptor is watched by a QSocketNotifier on the creating thread).
//
// Errors are vb::RuntimeError: 8002 (no such port), 8005 (port already open,
// here or in another program: TIOCEXCL plus flock), 380 (bad settings text),
// 8000 (port number changed while open), 8018 (I/O on a closed port), 8020
// (the device failed; the port is then closed).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/serial/LineSettings.h"

namespace platform::serial {

// Event codes (CommEvent). Breaks, framing and parity errors are seen where
// the driver marks them (PARMRK) and counts them (TIOCGICOUNT); a
// pseudo-terminal has neither, so there only receive events happen.
namespace comm {
constexpr int16_t EvReceive = 2;
constexpr int16_t EventBreak = 1001;
constexpr int16_t EventFrame = 1004;
constexpr int16_t EventRxOver = 1008;
constexpr int16_t EventRxParity = 1009;
}  // namespace comm

enum class Handshaking : int16_t { None = 0, XOnXOff = 1, Rts = 2, RtsXOnXOff = 3 };
// Both modes hand over the bytes unchanged (texts are bytes here).
enum class InputMode : int16_t { Text = 0, Binary = 1 };

class Port {
 public:
  Port();
  ~Port();  // closes the port when open
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // Port number: 1 to 16 map to devices as ResolveDevice says; a number
  // without a device fails at open with 8002. Changing it while open is 8000;
  // a number below 1 is 380.
  void SetCommPort(int16_t port);
  int16_t CommPort() const;
  // Per-user device overrides (setting Ports/n), consulted at every open.
  void SetDeviceOverride(DeviceOverride override);
  // The device the current port number stands for now.
  std::string Device() const;

  // "9600,n,8,1" (the default). Applied at once when open.
  void SetSettings(const std::string& text);
  std::string Settings() const;
  void SetHandshaking(Handshaking handshaking);
  Handshaking GetHandshaking() const;
  void SetInputMode(InputMode mode);
  InputMode GetInputMode() const;
  // Modem lines; set at open and at once when open. A device without modem
  // lines (a pseudo-terminal) ignores them.
  void SetDTREnable(bool on);
  bool DTREnable() const;
  void SetRTSEnable(bool on);
  bool RTSEnable() const;

  // Opens (exclusive) or closes. Opening an open port is 8005; closing a
  // closed one does nothing. Input and output buffers start empty.
  void SetPortOpen(bool open);
  bool PortOpen() const;

  // Takes every byte waiting (received so far and still in the driver).
  std::string Input();
  // Bytes waiting, without taking them.
  int32_t InBufferCount();
  // Writes all bytes (waits, on the descriptor, while the driver's buffer is full).
  void Output(const std::string& data);

  // Bytes the receive handler is waiting for; 1 (the default) raises the
  // event as soon as anything arrives. With more, on a line seen (by
  // AwaitInput) to carry input at its rate, once input is waiting the port
  // stops watching the line until the last awaited character is due, then
  // watches it for that one and raises the event the moment all is in (a
  // character's time after it was due, with whatever has come): a paced
  // reply costs two wake-ups rather than one a character, and is handed
  // over on its last byte, not at a timer. On a faster line (a
  // pseudo-terminal) input is handed over as it comes. Values below 1
  // count as 1.
  void SetReceiveThreshold(int32_t bytes);
  // The same, right after writing a request that `bytes` answer. The first
  // reply's first byte tells whether the line runs at its rate (it cannot
  // come sooner than a character's time); then the port does not wait for
  // the replies' first bytes but at once for what is still going out and
  // then them to cross the line, up to their last character. It looks again
  // now and then, in case the line has changed.
  void AwaitInput(int32_t bytes);
  int32_t ReceiveThreshold() const;

  // The most recent event code; 0 after open until the first event.
  int16_t CommEvent() const;

  // The event handler (the control's OnComm): runs from the event loop, once
  // per event, with CommEvent() holding its code. It is not re-entered: an
  // event that arrives while it runs is handled after it returns. It may
  // close the port.
  void SetOnComm(std::function<void()> handler);
  // Runs (from the event loop) when the device fails while open: adapter
  // unplugged, hang-up, the other end of a pseudo-terminal closed. The port
  // is already closed; the text names the device and the cause.
  void SetOnLost(std::function<void(const std::string& reason)> handler);

  // Runs the Qt event loop (other events keep being handled) until a port
  // event has been handled, the port closes, or timeoutMs passes. True when a
  // port event was handled. Never spins: it sleeps in the event loop.
  bool WaitForEvent(int32_t timeoutMs);

  // The open descriptor, -1 when closed.
  int Descriptor() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::serial
