#pragma once
// The per-user device overrides of a program: setting Ports/n under the
// program's title (for example Ports/3 = /dev/pts/4, as vyrsim registers).
#include <string>

#include "platform/serial/LineSettings.h"

namespace platform::serial {

constexpr char kPortsSection[] = "Ports";

// Reads the setting afresh at every call (a simulator registered after the
// program started is found at the next open).
DeviceOverride PortsSetting(const std::string& programTitle);

}  // namespace platform::serial
