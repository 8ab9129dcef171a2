/*
 * Prepares, opens and closes the program's database session. PrepareDataFolder locks the folder
 * and fills it, OpenMainDb opens the front database there, and RelinkAttachedTables and OpenMemMap
 * then work on it through accessors that raise while their object is not open. Close undoes the
 * opening but keeps the folder lock, which has its own release.
 */
#include "vyr/core/session/Session.h"

#include <unistd.h>

#include "codec/Codec.h"
#include "platform/db/Errors.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/COMON.h"
#include "vyr/core/session/SessionConfig.h"
#include "vyr/core/session/SessionFiles.h"
#include "vyr/core/session/ShippedDefinitions.h"

namespace vyr {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void NotOpen(const char* what) {
  vb::Raise(vb::err::ObjectNotSet, std::string(what) + " is not open");
}

}  // namespace

Session::Session(Model model, fs::path shippedFolder)
    : model_(std::move(model)), shippedFolder_(std::move(shippedFolder)) {
  // The parameter model has been moved from by now, so the paths must be built from model_.
  if (shippedFolder_.empty()) shippedFolder_ = sessionfiles::ProgramFolder() / "data" / model_.shippedFolder;
  dataFolder_ = sessionfiles::DataHome() / model_.dataFolder;
  mainDbPath_ = (dataFolder_ / (model_.frontDbBaseName + ".db")).string();
}

Session::~Session() { Close(); }

fs::path Session::DataDbPath() const { return dataFolder_ / (model_.dataDbBaseName + ".db"); }
fs::path Session::WorkgroupPath() const { return dataFolder_ / (model_.workgroupBaseName + ".db"); }

platform::db::Workspace& Session::MainWorkspace() {
  if (!workspace_) NotOpen("MainWorkspace");
  return *workspace_;
}

platform::db::Database& Session::MainDb() {
  if (!mainDb_) NotOpen("MainDb");
  return *mainDb_;
}

platform::db::Recordset& Session::MemMapRs() {
  if (!memMapRs_) NotOpen("MemMapRs");
  return *memMapRs_;
}

void Session::PrepareDataFolder() {
  sessionfiles::MakeOwnFolder(dataFolder_);
  // Locked before the first look for a database, so that two programs starting together do not
  // both fill the folder.
  LockDataFolder();
  for (const fs::path& db : {fs::path(mainDbPath_), DataDbPath()}) {
    fs::path shipped = shippedFolder_ / db.filename();
    // A database already there is kept as it is, and one the shipped folder lacks is passed over
    // without an error.
    if (!fs::exists(db) && fs::exists(shipped)) sessionfiles::CopyIfMissing(shipped, db);
  }
  CompareShippedDefinitions();
}

void Session::CompareShippedDefinitions() {
  // Only an edition without editors holds nothing of the user's in its
  // front database; VyrData.db is never part of this.
  const fs::path front = mainDbPath_;
  definitions_ = shippeddefinitions::BringUpToDate(shippedFolder_ / front.filename(), front, model_.hasTableEditors);
}

void Session::LockDataFolder() {
  // A second call must stop here: flock counts each opening of the file separately, so this
  // process would be refused by its own lock.
  if (folderLock_) return;
  std::string heldBy;
  folderLock_ = sessionfiles::FolderLock::Take(
      dataFolder_, model_.programTitle + " (process " + std::to_string(::getpid()) + ")", heldBy);
  if (!folderLock_)
    vb::Raise(vb::err::PermissionDenied, "The data folder " + dataFolder_.string() + " is in use by " + heldBy +
                                             ". Only one program at a time can use it: end that program, then start "
                                             "this one again.");
}

void Session::OpenMainDb() {
  workspace_ = std::make_unique<platform::db::Workspace>(sessionconfig::kWorkspaceName, sessionconfig::kUserName);
  mainDb_ = workspace_->OpenDatabase(mainDbPath_);
}

void Session::RelinkAttachedTables(const std::function<void(const std::string&)>& progress) {
  platform::db::Database& db = MainDb();
  // One commit for all the links: each of its own journalled and synced
  // the front file again, a score of syncs on a fresh folder.
  platform::db::WriteBatch batch(&MainWorkspace());
  for (const platform::db::TableDef& t : db.TableDefs()) {
    if (t.connect.empty()) {
      progress("No connect for " + t.name);
      continue;
    }
    std::string fileName = COMON::TextAfterLast(t.connect, '/');
    // With the data folder /home/u/d and the file name X.db this gives ";DATABASE=/home/u/d/X.db".
    std::string connect = ";DATABASE=" + dataFolder_.string() + "/" + fileName;
    // An attached file of the shipped set that the data folder lacks comes in first.
    fs::path local = dataFolder_ / fileName, shipped = shippedFolder_ / fileName;
    // Only a bare file name is copied, so the copy lands directly in the data folder. An empty
    // name makes shipped the folder itself, which is no regular file.
    if (fileName.find('/') == std::string::npos && !fs::exists(local) && fs::is_regular_file(shipped)) {
      sessionfiles::CopyIfMissing(shipped, local);
    }
    db.RefreshLink(t.name, connect);
    progress(connect + " " + t.name);
  }
  batch.Commit();
  db.SettleLinks();
}

void Session::OpenMemMap() {
  try {
    // MainDb is called inside the try, so a database that is not open is reported with the same
    // text. The error number is passed on unchanged.
    memMapRs_ = MainDb().OpenRecordset(model_.memMapSource, platform::db::RecordsetType::Dynaset);
  } catch (const vb::RuntimeError& e) {
    // Every reader relies on it: no program without its memory map.
    vb::Raise(e.Number(), "Cannot open the memory map " + model_.memMapSource + " in " + mainDbPath_ + ": " +
                              e.Description());
  }
}

// Each pointer is tested by itself, so a start-up that stopped half-way can be closed too: with
// only workspace_ made, only that is closed. Resetting them leaves the destructor nothing to close
// twice.
void Session::Close() {
  FinishLogin();
  if (memMapRs_) {
    memMapRs_->Close();
    memMapRs_.reset();
  }
  if (mainDb_) {
    mainDb_->Close();
    mainDb_.reset();
  }
  if (workspace_) {
    workspace_->Close();
    workspace_.reset();
  }
}

}  // namespace vyr
