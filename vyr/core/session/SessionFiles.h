#pragma once
// File work of the database session: where the data folder is, copying the
// shipped databases in, and putting a compacted copy in a database's place.
// Each step leaves every database file whole if the process dies inside it.
#include <filesystem>
#include <memory>
#include <string>

namespace vyr::sessionfiles {

namespace fs = std::filesystem;

// $XDG_DATA_HOME when set to an absolute path, else $HOME/.local/share.
fs::path DataHome();

// Makes folder and every missing folder above it, each the owner's alone
// (mode 0700 whatever the umask): the data folder holds the accounts and the
// databases. A folder already there that the owner left open to others loses
// the group's and the others' rights, as the workgroup file does; folders
// above it that were there stay as they are. A failure raises, naming the
// folder.
void MakeOwnFolder(const fs::path& folder);

// The folder that holds the running program.
fs::path ProgramFolder();

// Copies from to to when to does not exist, through a temporary file in to's
// folder, so that a half-made copy never takes to's name and an existing file
// is never overwritten (not even one made meanwhile by another process).
// Returns true when it copied.
bool CopyIfMissing(const fs::path& from, const fs::path& to);

// Whether folder takes a new file, found by making one (and removing it):
// false when the making is refused (mode, immutable flag, read-only mount),
// whoever runs the program. Other failures are left to the real work.
bool TakesNewFiles(const fs::path& folder);

// Removes a database file with its journal files; a missing file is no error.
void RemoveDatabase(const fs::path& file);

// Puts the finished copy in target's place with one rename, after the copy's
// contents are on disk; target is whole, old or new, at every moment.
void ReplaceWith(const fs::path& copy, const fs::path& target);

// The one writer of a data folder: an exclusive lock on the file
// "VyrFolder.lock" in it, held while the object lives (the system drops it
// when the process ends, however it ends). The file names the holder.
class FolderLock {
 public:
  // Takes the folder's lock for `holder` (the program's title and process);
  // null when another holds it, with that one's text in `heldBy`.
  static std::unique_ptr<FolderLock> Take(const fs::path& folder, const std::string& holder, std::string& heldBy);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace vyr::sessionfiles
