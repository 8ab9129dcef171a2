#pragma once
// The per-user setting WorkspacePassword of a program (its default when the
// user has set none).
#include <string>

namespace vyr {

std::string WorkspacePassword(const std::string& programTitle);

}  // namespace vyr
