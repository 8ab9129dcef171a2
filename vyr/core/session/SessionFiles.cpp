/*
 * Does the file work under the data folder: makes it, finds its place, brings databases in,
 * replaces or deletes them, and holds the folder's lock. CopyIfMissing and ReplaceWith both sync a
 * complete file before it gets its final name, then sync the folder, so the name does not appear
 * on half-written contents. System failures are raised through RaiseSys as runtime errors.
 */
#include "vyr/core/session/SessionFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/vb/RuntimeError.h"

namespace vyr::sessionfiles {
namespace {

// Takes the error as a value because a close() before the call may change errno. Codes outside the
// three tested, a full disk for one, become PathNotFound, and only the text tells them apart.
[[noreturn]] void RaiseSys(const std::string& what, const fs::path& p, int e) {
  int32_t number = e == ENOENT ? vb::err::FileNotFound : e == EACCES || e == EPERM ? vb::err::PermissionDenied
                                                                                   : vb::err::PathNotFound;
  vb::Raise(number, what + " " + p.string() + ": " + std::strerror(e));
}

void SyncFile(int fd, const fs::path& p) {
  if (::fsync(fd) != 0) RaiseSys("Cannot write", p, errno);
}

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename stands; only its durability over a power cut is weaker
  ::fsync(fd);
  ::close(fd);
}

void CopyContents(int in, int out, const fs::path& from, const fs::path& tmp) {
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseSys("Cannot read", from, errno);
    }
    if (n == 0) return;
    // write() may take less than it was given: of 65536 bytes read it may take 40000, and the next
    // round writes the other 25536 from buf + 40000.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        RaiseSys("Cannot write", tmp, errno);
      }
      done += w;
    }
  }
}

}  // namespace

void MakeOwnFolder(const fs::path& folder) {
  std::vector<fs::path> missing;
  std::error_code ec;
  // Collects the missing folders from the innermost outwards. For /home/u/a/b with only /home/u
  // present, missing is b, a, and the reverse walk below makes a before b. The root is its own
  // parent, hence the break.
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec) && !ec; p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) RaiseSys("Cannot make the data folder", *it, errno);
  // The mkdir loop lets EEXIST pass, since another program may make the folder meanwhile, so this
  // checks that the name really is a folder.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) RaiseSys("Cannot make the data folder", folder, errno);
  if (!S_ISDIR(st.st_mode)) RaiseSys("Cannot make the data folder", folder, ENOTDIR);
  // Another owner's folder cannot be changed here; the lock and the files
  // inside tell what can be done with it.
  if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) (void)::chmod(folder.c_str(), st.st_mode & 07700);
}

fs::path DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as it would make the data folder depend on the working
  // directory.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg);
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/") / ".local" / "share";
}

fs::path ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) vb::Raise(vb::err::PathNotFound, "Cannot find the program's folder: " + ec.message());
  return exe.parent_path();
}

bool CopyIfMissing(const fs::path& from, const fs::path& to) {
  if (fs::exists(to)) return false;
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) RaiseSys("Cannot open", from, errno);
  // The temporary file lies beside the target because link() cannot cross file systems. For X.db
  // the pattern is ".X.db.XXXXXX", and mkstemp writes the name it chose back into it.
  std::string pattern = (to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string();
  int out = ::mkstemp(pattern.data());
  if (out < 0) {
    int e = errno;
    ::close(in);
    RaiseSys("Cannot create a file in", to.parent_path(), e);
  }
  fs::path tmp = pattern;
  bool copied = false;
  try {
    CopyContents(in, out, from, tmp);
    SyncFile(out, tmp);
    // link() takes the name only when it is free: never overwrites.
    if (::link(tmp.c_str(), to.c_str()) == 0) {
      // When another program created the target during the copying, copied stays false and its
      // file is kept.
      copied = true;
    } else if (errno != EEXIST) {
      RaiseSys("Cannot create", to, errno);
    }
  } catch (...) {
    ::close(in);
    ::close(out);
    ::unlink(tmp.c_str());
    throw;
  }
  ::close(in);
  ::close(out);
  ::unlink(tmp.c_str());
  if (copied) SyncFolder(to.parent_path());
  return copied;
}

bool TakesNewFiles(const fs::path& folder) {
  // Asked of the act itself: access() answers for the real ids and, for
  // root, for rights it may hold without using them.
  std::string pattern = (folder / ".VyrProbe.XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  // Only a refusal for lack of rights or a read-only file system counts as no; a full disk or a
  // missing folder still gives True.
  if (fd < 0) return !(errno == EACCES || errno == EPERM || errno == EROFS);
  ::close(fd);
  ::unlink(pattern.c_str());
  return true;
}

void RemoveDatabase(const fs::path& file) {
  // The suffixes are those of SQLite's side files. A journal left behind could be applied to a
  // later database of the same name.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    fs::path p = file.string() + suffix;
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) RaiseSys("Cannot delete", p, errno);
  }
}

void ReplaceWith(const fs::path& copy, const fs::path& target) {
  int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseSys("Cannot open", copy, errno);
  try {
    // Synced before the rename, or a power cut could leave the database's name on contents that
    // never reached the disk.
    SyncFile(fd, copy);
  } catch (...) {
    ::close(fd);
    throw;
  }
  // The copy takes the database's mode: a private file stays private, one
  // the user made read-only stays read-only.
  struct stat old {};
  // Without an old target the copy keeps its own mode.
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
    const int e = errno;
    ::close(fd);
    RaiseSys("Cannot set the mode of", copy, e);
  }
  ::close(fd);
  // Both paths must be on one file system. A failed rename leaves the old target in place.
  if (::rename(copy.c_str(), target.c_str()) != 0) RaiseSys("Cannot rename " + copy.string() + " to", target, errno);
  SyncFolder(target.parent_path());
}

std::unique_ptr<FolderLock> FolderLock::Take(const fs::path& folder, const std::string& holder,
                                             std::string& heldBy) {
  const fs::path file = folder / "VyrFolder.lock";
  // Opened without O_TRUNC, because until the lock is won the text inside names the current
  // holder. O_CLOEXEC keeps a program started from this one from holding the lock on.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) RaiseSys("Cannot open the lock of the data folder:", file, errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    char text[512];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    ::close(fd);
    if (e != EWOULDBLOCK) RaiseSys("Cannot lock the data folder:", file, e);
    heldBy = n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string("another program");
    return nullptr;
  }
  // Who holds it, for the next one that asks.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, holder.data(), holder.size(), 0) < 0) {
    // The lock holds all the same; only the name is missing.
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

// Closing the descriptor frees the lock, and the system does the same when the process dies. The
// file stays, so its presence alone does not mean the folder is in use.
FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace vyr::sessionfiles
