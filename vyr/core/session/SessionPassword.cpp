/*
 * Looks the password up in the settings on each call, keeping no copy here, with the program's
 * title as first key.
 */
#include "vyr/core/session/SessionPassword.h"

#include "platform/settings/Settings.h"
#include "vyr/core/session/SessionConfig.h"

namespace vyr {

std::string WorkspacePassword(const std::string& programTitle) {
  return platform::settings::GetSetting(programTitle, sessionconfig::kPasswordSection, sessionconfig::kPasswordKey,
                                        sessionconfig::kDefaultWorkspacePassword);
}

}  // namespace vyr
