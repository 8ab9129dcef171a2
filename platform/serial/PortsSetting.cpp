#include "platform/serial/PortsSetting.h"

#include "platform/settings/Settings.h"

namespace platform::serial {

DeviceOverride PortsSetting(const std::string& programTitle) {
  return [programTitle](int16_t port) -> std::optional<std::string> {
    std::string device =
        platform::settings::GetSetting(programTitle, kPortsSection, std::to_string(port));
    if (device.empty()) return std::nullopt;
    return device;
  };
}

}  // namespace platform::serial
