// The workgroup login of start-up, on a thread of its own.
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/session/SessionConfig.h"
#include "vyr/core/session/SessionFiles.h"
#include "vyr/core/session/SessionPassword.h"
#include "vyr/core/session/Workgroup.h"

namespace vyr {
namespace fs = std::filesystem;

namespace {

void Login(const fs::path& workgroup, const std::string& password) {
  bool made = false;
  if (!fs::exists(workgroup)) {
    try {
      CreateWorkgroup(workgroup, sessionconfig::kUserName, sessionconfig::kDefaultWorkspacePassword);
      made = true;
    } catch (const vb::RuntimeError& e) {
      // Another start may have made it meanwhile; the login reads whichever stands.
      if (e.Number() != vb::err::FileAlreadyExists) throw;
    }
  }
  KeepToOwner(workgroup);
  // The account just made holds the hash of this very password: hashing it
  // again would only repeat the rounds. Any other password is checked.
  if (made && password == sessionconfig::kDefaultWorkspacePassword) return;
  CheckLogin(workgroup, sessionconfig::kUserName, password);
}

}  // namespace

void Session::StartLoginEarly() {
  try {
    sessionfiles::MakeOwnFolder(dataFolder_);
    LockDataFolder();
  } catch (...) {
    return;
  }
  StartLogin();
}

void Session::StartLogin() {
  if (login_.valid()) return;
  // The setting is read here: settings belong to the program's own thread.
  login_ = std::async(std::launch::async, Login, WorkgroupPath(), WorkspacePassword(model_.programTitle));
}

void Session::AwaitLogin() {
  if (!login_.valid()) vb::Raise(kErrLoginRefused, "No login was started");
  std::future<void> login = std::move(login_);
  login.get();
}

void Session::FinishLogin() {
  if (!login_.valid()) return;
  try {
    login_.get();
  } catch (...) {
  }
}

}  // namespace vyr
