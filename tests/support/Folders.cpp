/*
 * Gives tests folders to write in and points the per-user environment variables at them for a
 * while. Removal hangs on destructors: a TempDir clears its folder when it goes, and the folders
 * noted for the program's end are cleared by a static object. In IsolatedHome the destructor
 * restores the variables first, and only then does its root member delete the files.
 */
#include "tests/support/Folders.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <stdexcept>
#include <vector>

namespace vyr::test {

fs::path MakeTempDir(const std::string& prefix) {
  // mkdtemp writes the final name over the six X's, so it needs a string it may change.
  std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp " + tmpl);
  return tmpl;
}

namespace {

struct Leftovers {
  std::vector<fs::path> folders;
  ~Leftovers() {
    for (const fs::path& f : folders) {
      // With an error code remove_all reports a failure instead of throwing, which inside a
      // destructor would end the program.
      std::error_code ec;
      fs::remove_all(f, ec);
    }
  }
};

Leftovers& AtExit() {
  static Leftovers leftovers;
  return leftovers;
}

}  // namespace

void RemoveAtExit(const fs::path& folder) { AtExit().folders.push_back(folder); }

TempDir::TempDir(const std::string& prefix) : path_(MakeTempDir(prefix)) {}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path ExeFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

IsolatedHome::IsolatedHome(int folders) {
  if (folders & Config) RemoveAtExit(Root());
  const struct {
    Folders which;
    const char* name;
    fs::path path;
  } all[] = {{Data, "XDG_DATA_HOME", DataHome()},
             {Config, "XDG_CONFIG_HOME", ConfigHome()},
             {Runtime, "XDG_RUNTIME_DIR", RuntimeDir()}};
  for (const auto& [which, name, path] : all) {
    if (!(folders & which)) continue;
    const char* old = getenv(name);
    // An unset variable is kept apart from an empty one, so that the destructor unsets it again.
    previous_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    fs::create_directories(path);
    setenv(name, path.c_str(), 1);
    // The runtime folder must be the user's alone, or Qt refuses it.
    if (which == Runtime) fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
  }
}

IsolatedHome::~IsolatedHome() {
  for (const auto& [name, value] : previous_) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
}

void RawExec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    // A failed open usually leaves a handle too, which has to be closed.
    sqlite3_close(db);
    throw std::runtime_error("open " + file.string());
  }
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  // Copied before SQLite's own message is freed, so that everything is released before the throw.
  const std::string text = msg ? msg : "";
  sqlite3_free(msg);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(text + " in: " + sql);
}

}  // namespace vyr::test
