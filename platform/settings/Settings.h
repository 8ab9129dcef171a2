#pragma once
// The per-user settings store of the old runtime (GetSetting, SaveSetting,
// DeleteSetting) by application, section and key, kept in one INI file per
// application under the XDG config folder, $XDG_CONFIG_HOME/vyr/<app>.ini,
// in Qt's INI format.
// Names compare without letter case, as the old store's did. Failures to
// read or write never raise: reading gives the default, writing reports
// false; the callers ignore both, as the old programs did.
#include <string>
#include <utility>
#include <vector>

namespace platform::settings {

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue = "");
bool SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value);
// Without a key, the whole section goes.
void DeleteSetting(const std::string& app, const std::string& section, const std::string& key = "");
std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app, const std::string& section);

// The file that holds an application's settings.
std::string SettingsFile(const std::string& app);

}  // namespace platform::settings
