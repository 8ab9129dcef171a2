#pragma once
// Where a test keeps its files: a temporary folder removed at the end, the
// test program's own folder (where the build puts the shipped databases),
// and per-user folders of its own so that nothing reaches the real ones.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vyr::test {

namespace fs = std::filesystem;

// A new empty folder under the temporary folder, named prefix-XXXXXX, which
// the caller owns.
fs::path MakeTempDir(const std::string& prefix);

// Removes the folder (again) when the test program ends. Qt keeps the
// per-user settings folder it found first for the whole process, so a
// setting saved after a test's folder went makes that folder anew.
void RemoveAtExit(const fs::path& folder);

// A temporary folder that goes with its contents when the object does.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "vyr-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// The test program's own folder.
fs::path ExeFolder();

// The per-user folders (XDG data, config and runtime) moved into a
// temporary folder for the object's life; the previous values come back
// when it goes. The settings store keeps the config folder it found first,
// so a process that uses it moves that folder once, in its main().
class IsolatedHome {
 public:
  enum Folders { Data = 1, Config = 2, Runtime = 4, All = 7 };
  explicit IsolatedHome(int folders = All);
  ~IsolatedHome();
  IsolatedHome(const IsolatedHome&) = delete;
  IsolatedHome& operator=(const IsolatedHome&) = delete;

  const fs::path& Root() const { return root_.Path(); }
  fs::path DataHome() const { return Root() / "data"; }
  fs::path ConfigHome() const { return Root() / "config"; }
  fs::path RuntimeDir() const { return Root() / "runtime"; }

 private:
  TempDir root_{"vyr-home"};
  std::map<std::string, std::optional<std::string>> previous_;
};

// Runs SQL on a file with plain SQLite, so that the layer under test builds
// nothing of a fixture itself.
void RawExec(const fs::path& file, const std::string& sql);

}  // namespace vyr::test
