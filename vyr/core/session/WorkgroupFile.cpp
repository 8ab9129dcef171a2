// The workgroup file on SQLite: table Users (Name, Salt, Hash, Iterations).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/db/Sqlite.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/SessionConfig.h"
#include "vyr/core/session/Workgroup.h"

namespace vyr {
namespace fs = std::filesystem;
using platform::db::sqlite::Connection;
using platform::db::sqlite::Statement;

void CreateWorkgroup(const fs::path& file, const std::string& user, const std::string& password) {
  if (fs::exists(file)) vb::Raise(vb::err::FileAlreadyExists, "Workgroup file exists: " + file.string());
  PasswordHash h = HashPassword(password);
  // Made under a name of its own, then linked to its name only when that is
  // still free: a half-made workgroup never takes the name.
  fs::path tmp = file.string() + ".new-" + std::to_string(::getpid());
  fs::remove(tmp);
  try {
    {
      // The accounts' hashes are the owner's alone from the first byte: the
      // file is made 0600 before the engine writes into it (an empty file
      // is an empty database), and its journal takes its mode.
      const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) {
        const int e = errno;
        vb::Raise(e == EACCES || e == EPERM ? vb::err::PermissionDenied : vb::err::PathNotFound,
                  "Cannot create the workgroup file " + file.string() + ": " + std::strerror(e));
      }
      ::close(fd);
      Connection c(tmp.string(), true);
      c.Exec("CREATE TABLE Users (Name TEXT COLLATE NOCASE PRIMARY KEY, Salt TEXT NOT NULL, "
             "Hash TEXT NOT NULL, Iterations INTEGER NOT NULL)");
      Statement st(c, "INSERT INTO Users (Name, Salt, Hash, Iterations) VALUES (?1, ?2, ?3, ?4)");
      st.Bind(1, vb::Value(user));
      st.Bind(2, vb::Value(h.saltHex));
      st.Bind(3, vb::Value(h.hashHex));
      st.BindInt64(4, h.iterations);
      st.Step();
    }
    if (::link(tmp.c_str(), file.c_str()) != 0) {
      int e = errno;
      vb::Raise(e == EEXIST ? vb::err::FileAlreadyExists : vb::err::PermissionDenied,
                "Cannot create the workgroup file " + file.string() + ": " + std::strerror(e));
    }
  } catch (...) {
    fs::remove(tmp);
    throw;
  }
  fs::remove(tmp);
}

void KeepToOwner(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) == 0) return;
  // A file an earlier version made readable to all loses only the group's
  // and the others' rights; whatever the owner kept or took away stays.
  // A file of another owner cannot be changed here; the login reads it.
  (void)::chmod(file.c_str(), st.st_mode & 07700);
}

void CheckLogin(const fs::path& file, const std::string& user, const std::string& password) {
  const std::string where = " (workgroup file " + file.string() + ")";
  if (!fs::exists(file)) vb::Raise(vb::err::FileNotFound, "Workgroup file not found: " + file.string());
  PasswordHash stored;
  bool found = false;
  try {
    Connection c(file.string(), false);
    Statement st(c, "SELECT Salt, Hash, Iterations FROM Users WHERE Name = ?1");
    st.Bind(1, vb::Value(user));
    if (st.Step()) {
      found = true;
      stored.saltHex = st.ColumnText(0);
      stored.hashHex = st.ColumnText(1);
      stored.iterations = static_cast<int32_t>(st.ColumnInt64(2));
    }
  } catch (const vb::RuntimeError& e) {
    vb::Raise(e.Number(), "Cannot read the workgroup file " + file.string() + ": " + e.Description());
  }
  if (!found) vb::Raise(kErrLoginRefused, "Not a valid account name: no user \"" + user + "\"" + where);
  if (!VerifyPassword(password, stored)) {
    vb::Raise(kErrLoginRefused, "Not a valid password for user \"" + user + "\"" + where +
                                    ": check the setting " + sessionconfig::kPasswordKey);
  }
}

}  // namespace vyr
