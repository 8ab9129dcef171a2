#pragma once
// The program-wide state of one running program and its database session:
// the data folder with its databases, the workgroup login, the workspace,
// the main (front) database with its attached tables relinked into the data
// folder, and the memory-map recordset. Opened by Main, released by
// CloseDown; every window reads it through the one Session object.
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "vyr/core/Model.h"
#include "vyr/core/session/SessionFiles.h"
#include "vyr/core/session/SessionUi.h"
#include "vyr/core/session/ShippedDefinitions.h"

namespace vyr {

class Session {
 public:
  // shippedFolder: where the shipped databases are; empty for the program's
  // folder & "/data/<model>".
  explicit Session(Model model, std::filesystem::path shippedFolder = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const Model& Profile() const { return model_; }
  const std::string& ProgramTitle() const { return model_.programTitle; }
  // $XDG_DATA_HOME (or ~/.local/share) & "/" & the profile's folder.
  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  const std::string& MainDbPath() const { return mainDbPath_; }
  std::filesystem::path DataDbPath() const;
  std::filesystem::path WorkgroupPath() const;
  const std::filesystem::path& ShippedFolder() const { return shippedFolder_; }

  // Valid while the session is open (RuntimeError 91 otherwise).
  platform::db::Workspace& MainWorkspace();
  platform::db::Database& MainDb();
  platform::db::Recordset& MemMapRs();
  bool IsOpen() const { return mainDb_ != nullptr; }

  // The data folder made, the shipped databases copied in where missing,
  // the front database compared with the shipped definitions.
  void PrepareDataFolder();
  // What PrepareDataFolder found of the front database's definitions
  // (ShippedDefinitions.h); the main window reports it.
  const shippeddefinitions::Outcome& Definitions() const { return definitions_; }
  // On a thread of its own, while the databases open and the main window is
  // built: a workgroup made for a folder that has none, the workgroup made
  // readable by its owner only, and the login checked against it. Its
  // hashes take tens of milliseconds, more than the rest of the opening.
  // A login already running goes on.
  void StartLogin();
  // Before the splash: the data folder made and taken, as PrepareDataFolder
  // does, and the login started, so that its hashes run while the splash
  // loads its fonts and picture. A folder that cannot be made or taken
  // starts nothing here: PrepareDataFolder raises the same failure in its
  // place, after the splash, as before.
  void StartLoginEarly();
  // Waits for the login started; raises what refused it (3029 for a wrong
  // password). Start-up shows nothing before it has returned.
  void AwaitLogin();
  // The workspace and MainDb.
  void OpenMainDb();
  // Every attached table pointed at the data folder; progress is told each
  // table's new connect string (or that it has none).
  void RelinkAttachedTables(const std::function<void(const std::string&)>& progress);
  // MemMapRs on the profile's memory map; a failure stops start-up.
  void OpenMemMap();
  // Waits for a login still running, then closes MemMapRs, MainDb and
  // MainWorkspace, in that order.
  void Close();

  // The data folder's lock, taken before any database file is touched and
  // held until ReleaseDataFolder: one writer per folder, whatever runtime
  // folder (and so hand-over) each program has. Raises 70 naming the
  // program that holds it.
  void LockDataFolder();
  bool HoldsDataFolder() const { return folderLock_ != nullptr; }
  void ReleaseDataFolder() { folderLock_.reset(); }

 private:
  void CompareShippedDefinitions();
  // Waits for a login still running and forgets how it ended.
  void FinishLogin();

  Model model_;
  std::filesystem::path shippedFolder_;
  std::filesystem::path dataFolder_;
  std::string mainDbPath_;
  std::unique_ptr<platform::db::Workspace> workspace_;
  std::unique_ptr<platform::db::Database> mainDb_;
  std::unique_ptr<platform::db::Recordset> memMapRs_;
  std::unique_ptr<sessionfiles::FolderLock> folderLock_;
  shippeddefinitions::Outcome definitions_;
  std::future<void> login_;
};

// Start-up: true when the main window is shown and the program runs on;
// false when it must end (another instance runs, or a step failed and the
// error box was shown). The data folder's steps (its databases copied in,
// opened and relinked, the codec and the memory map loaded) run on a thread
// of their own while the splash shows; their progress texts reach the
// splash in order, and the main window is built once they are done.
bool Main(Session& session, StartupUi& ui);

// Shut-down: closes the session and compacts the data database and the main
// database, each into its temporary copy that then takes the database's name
// in one rename. Returns when the program may end. A database file is whole
// at every moment, whenever the process dies.
void CloseDown(Session& session, StartupUi& ui);

}  // namespace vyr
