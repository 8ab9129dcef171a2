#pragma once
// Configuration of the database session: where the workspace password is
// kept among the per-user settings, and its default.
namespace vyr::sessionconfig {

// The per-user setting that holds the password of the user "VYR", stored
// under the program's title.
inline constexpr const char* kPasswordSection = "Database";
inline constexpr const char* kPasswordKey = "WorkspacePassword";
// The password of the workgroup that a fresh data folder gets, and the
// setting's value while the user has set none.
inline constexpr const char* kDefaultWorkspacePassword = "SaySoftly";

// The workspace and its user.
inline constexpr const char* kWorkspaceName = "VYR";
inline constexpr const char* kUserName = "VYR";

}  // namespace vyr::sessionconfig
