#pragma once
// A front database and a data database in a fresh temporary folder, made
// with plain SQLite so that the layer under test builds nothing itself.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "tests/platform/vb/ErrorOf.h"

namespace dbtest {

inline void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open " + path);
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  std::string text = msg ? msg : "";
  sqlite3_free(msg);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(text + " in: " + sql);
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/vyr-db-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

using vbtest::ErrorOf;

}  // namespace dbtest
