#pragma once
// Window: vyr/core/forms/ComProperties.h
// The port settings dialog's logic: which port numbers exist and in what
// state (opened and closed again one by one), and applying and saving the
// chosen number. The dialog ComProperties shows the entries and the texts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::serial {
class Port;
}

namespace vyr {

class Link;

// Where the chosen port is saved, under the program's title.
inline constexpr char kPropertiesSection[] = "Properties";
inline constexpr char kCommPortKey[] = "CommPort";

inline constexpr int16_t FirstProbedPort = 1;
inline constexpr int16_t LastProbedPort = 16;

struct PortEntry {
  std::string text;  // "Com3", "Com3 - alreay open", "Com3 - <failure>"
  int16_t port = 0;  // the entry's item data
  friend bool operator==(const PortEntry&, const PortEntry&) = default;
};

// The entry of a probe of port n that ended with the error number and its
// description (0: the port opened and closed); none when the number has no
// port (8002).
std::optional<PortEntry> ProbeEntry(int16_t n, int32_t errorNumber, const std::string& description);

// ProbePort: sets the control's number to n, opens and closes the port.
std::optional<PortEntry> ProbePort(platform::serial::Port& port, int16_t n);

struct ProbedPorts {
  std::vector<PortEntry> entries;
  int selected = -1;  // the entry of the number the control held; -1: none
};

// LoadPropertySettings: closes the port (through the link, so that the main
// window's labels show it closed), probes 1 to 16 in order and looks for the
// number the control held. When it is listed the control gets it back;
// otherwise the control keeps the last number probed.
ProbedPorts LoadPropertySettings(Link& link);

// ApplySettings for the chosen entry's number (none: no entry chosen, which
// fails): changes the control's number (closing and reopening an open port),
// sets the line settings "9600,n,8,1" without handshaking, and saves the
// number under Properties/CommPort of the program. Every step runs even
// after a failure; a failure shows as the text returned, "FAIL: " and its
// description, and then nothing is saved (after a failed change the previous
// number is set again). The empty text: applied and saved.
std::string ApplySettings(platform::serial::Port& port, std::optional<int16_t> chosen,
                          const std::string& programTitle);

}  // namespace vyr
