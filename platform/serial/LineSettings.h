#pragma once
// The line settings text of the old serial control ("9600,n,8,1") and the
// device that a port number stands for.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::serial {

// Error numbers of the port control beyond vb::err::PortInvalid (8002) and
// vb::err::PortAlreadyOpen (8005).
namespace err {
constexpr int32_t InvalidPropertyValue = 380;  // bad settings text, port number 0
constexpr int32_t NotValidWhileOpen = 8000;    // port number changed while open
constexpr int32_t PortNotOpen = 8018;          // Output/Input on a closed port
constexpr int32_t DeviceIoError = 8020;        // read or write failed (adapter gone)
}  // namespace err

struct LineSettings {
  int32_t baud = 9600;
  char parity = 'N';      // 'N', 'E', 'O', 'M' or 'S'
  int16_t dataBits = 8;   // 5 to 8
  int16_t stopBits = 1;   // 1 or 2 (a text of "1.5" gives 2, as the UARTs do)

  bool operator==(const LineSettings&) const = default;
};

// Parses "baud,parity,data,stop" (parity letter in either case, blanks around
// the fields allowed). Anything else is vb::RuntimeError 380.
LineSettings ParseSettings(const std::string& text);
// The text form, as the control gives it back: "9600,n,8,1".
std::string SettingsText(const LineSettings& settings);

// A per-user override of the device of a port number (setting Ports/n); no
// value when there is none.
using DeviceOverride = std::function<std::optional<std::string>(int16_t port)>;

// The built-in device of port n: 1-4 /dev/ttyS0-3, 5-12 /dev/ttyUSB0-7,
// 13-16 /dev/ttyACM0-3; empty outside 1 to 16.
std::string DefaultDevice(int16_t port);
// The override's answer when it has one (and it is not empty), else DefaultDevice.
std::string ResolveDevice(int16_t port, const DeviceOverride& override);

}  // namespace platform::serial
