#include "platform/serial/LineSettings.h"

#include <cctype>
#include <vector>

#include "platform/vb/RuntimeError.h"

namespace platform::serial {
namespace {

[[noreturn]] void BadSettings(const std::string& text) {
  throw vb::RuntimeError(err::InvalidPropertyValue, "Invalid property value: \"" + text + "\"");
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool AllDigits(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The rates termios can set.
constexpr int32_t kRates[] = {50,    75,    110,    134,    150,    200,    300,    600,
                              1200,  1800,  2400,   4800,   9600,   19200,  38400,  57600,
                              115200, 230400, 460800, 500000, 576000, 921600, 1000000};

}  // namespace

LineSettings ParseSettings(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    fields.push_back(Trimmed(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                           : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (fields.size() != 4) BadSettings(text);

  LineSettings s;
  if (!AllDigits(fields[0])) BadSettings(text);
  s.baud = std::stoi(fields[0]);
  bool known = false;
  for (int32_t r : kRates) known = known || r == s.baud;
  if (!known) BadSettings(text);

  if (fields[1].size() != 1) BadSettings(text);
  s.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(fields[1][0])));
  if (std::string("NEOMS").find(s.parity) == std::string::npos) BadSettings(text);

  if (fields[2].size() != 1 || fields[2][0] < '5' || fields[2][0] > '8') BadSettings(text);
  s.dataBits = static_cast<int16_t>(fields[2][0] - '0');

  if (fields[3] == "1") s.stopBits = 1;
  else if (fields[3] == "2" || fields[3] == "1.5") s.stopBits = 2;
  else BadSettings(text);
  return s;
}

std::string SettingsText(const LineSettings& s) {
  return std::to_string(s.baud) + "," +
         static_cast<char>(std::tolower(static_cast<unsigned char>(s.parity))) + "," +
         std::to_string(s.dataBits) + "," + std::to_string(s.stopBits);
}

std::string DefaultDevice(int16_t port) {
  if (port >= 1 && port <= 4) return "/dev/ttyS" + std::to_string(port - 1);
  if (port >= 5 && port <= 12) return "/dev/ttyUSB" + std::to_string(port - 5);
  if (port >= 13 && port <= 16) return "/dev/ttyACM" + std::to_string(port - 13);
  return {};
}

std::string ResolveDevice(int16_t port, const DeviceOverride& override) {
  if (override) {
    if (std::optional<std::string> device = override(port); device && !device->empty())
      return *device;
  }
  return DefaultDevice(port);
}

}  // namespace platform::serial
