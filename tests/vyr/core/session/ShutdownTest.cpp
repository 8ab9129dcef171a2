// Shut-down: both databases compacted through their temporary copies, the
// models' failure handling, and a process killed anywhere in it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/core/session/SessionFixture.h"

namespace sessiontest {
namespace {

int64_t FreePages(const fs::path& db) { return std::stoll(RawScalar(db, "PRAGMA freelist_count")); }

// A front database with free pages to give back.
void AddFiller(const fs::path& shipped, const Model& m) {
  RawExec(shipped / (m.frontDbBaseName + ".db"), R"(
    CREATE TABLE Filler (Id INTEGER PRIMARY KEY, Txt TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
    INSERT INTO Filler SELECT i, printf('%.300c', 'f') FROM n;)");
}

class CoreShutdownTest : public CoreSessionTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  Model Profile() const { return ModelProfile(GetParam(), Edition::Debug); }
  // Opens a session, frees pages in both databases, and leaves it open.
  void OpenWithFreePages(Session& s) {
    RecordingUi ui;
    ASSERT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
    s.MainDb().Execute("DELETE FROM Module WHERE Module >= 20", platform::db::dbFailOnError);
    s.MainDb().Execute("DELETE FROM Filler", platform::db::dbFailOnError);
  }
};

TEST_P(CoreShutdownTest, CompactsBothDatabasesAndKeepsTheirRows) {
  Model m = Profile();
  MakeShipped(Shipped(), m);
  AddFiller(Shipped(), m);
  Session s(m, Shipped());
  OpenWithFreePages(s);
  fs::path data = s.DataDbPath(), front = s.MainDbPath();
  ASSERT_GT(FreePages(data), 0);
  ASSERT_GT(FreePages(front), 0);
  // A copy left by an earlier run, not even a database, goes first.
  RawExec(s.DataFolder() / "scratch.db", "CREATE TABLE t(x)");
  fs::rename(s.DataFolder() / "scratch.db", s.DataFolder() / "tmpVyrData.db");

  RecordingUi ui;
  vyr::CloseDown(s, ui);
  EXPECT_TRUE(ui.fatal.empty()) << ui.fatal[0].Description();
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(ui.progress, std::vector<std::string>{"Cleanup.."});
  EXPECT_EQ(ui.calls.front(), "UnloadOtherWindows");
  EXPECT_EQ(ui.calls.back(), "HideSplash");
  EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "FocusSplash"), m.splashTakesFocusAtShutdown ? 1 : 0);
  EXPECT_EQ(FreePages(data), 0);
  EXPECT_EQ(FreePages(front), 0);
  EXPECT_EQ(Count(data, "Module"), 1999);
  EXPECT_EQ(Count(front, "About"), 3);
  EXPECT_EQ(Count(front, "MemMapEdit"), 2);
  EXPECT_FALSE(fs::exists(s.DataFolder() / "tmpVyrData.db"));
  EXPECT_FALSE(fs::exists(s.DataFolder() / "tmpVyrRun.db"));
  // And the next start finds everything in place.
  Session again(m, Shipped());
  RecordingUi ui2;
  EXPECT_TRUE(vyr::Main(again, ui2));
}

// Taldo reports the failure and stops; Merin goes on without a word. In
// both, a data database that does not compact leaves the main one as it is.
// Two programs on one data folder (each with its own runtime folder, so no
// hand-over): the second is told who holds the folder and ends; it compacts
// nothing, and the first goes on writing and compacting.
TEST_P(CoreShutdownTest, OneWriterPerDataFolder) {
  Model m = Profile();
  MakeShipped(Shipped(), m);
  AddFiller(Shipped(), m);
  Session first(m, Shipped());
  OpenWithFreePages(first);
  const fs::path data = first.DataDbPath();
  struct stat before {};
  ASSERT_EQ(::stat(data.c_str(), &before), 0);

  Session second(m, Shipped());
  RecordingUi ui;
  EXPECT_FALSE(vyr::Main(second, ui));
  ASSERT_EQ(ui.fatal.size(), 1u);
  EXPECT_EQ(ui.fatal[0].Number(), vb::err::PermissionDenied);
  const std::string& text = ui.fatal[0].Description();
  EXPECT_NE(text.find(first.DataFolder().string()), std::string::npos) << text;
  EXPECT_NE(text.find(m.programTitle + " (process " + std::to_string(::getpid()) + ")"), std::string::npos) << text;
  // Told over the splash, as every failure of the opening is, though the
  // login tried the folder before the splash.
  const auto at = [&](const char* call) {
    return static_cast<size_t>(std::find(ui.calls.begin(), ui.calls.end(), call) - ui.calls.begin());
  };
  EXPECT_LT(at("ShowSplash"), at("FatalMessage"));
  EXPECT_LT(at("LoadSplashPicture"), at("FatalMessage"));
  ASSERT_FALSE(ui.calls.empty());
  EXPECT_EQ(ui.calls.back(), "FatalMessage");
  EXPECT_FALSE(second.IsOpen());
  RecordingUi closing;
  vyr::CloseDown(second, closing);
  struct stat after {};
  ASSERT_EQ(::stat(data.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the second program replaced the first one's database";

  first.MainDb().Execute("INSERT INTO Module VALUES (90, 'Still', 'writes')", platform::db::dbFailOnError);
  RecordingUi firstClosing;
  vyr::CloseDown(first, firstClosing);
  EXPECT_TRUE(firstClosing.fatal.empty()) << firstClosing.fatal[0].Description();
  EXPECT_EQ(FreePages(data), 0);
  EXPECT_EQ(RawScalar(data, "SELECT txtValue FROM Module WHERE Key = 'Still'"), "writes");
  // Once the first has ended, the folder is free.
  Session third(m, Shipped());
  RecordingUi ui3;
  EXPECT_TRUE(vyr::Main(third, ui3)) << (ui3.fatal.empty() ? "" : ui3.fatal[0].Description());
}

// The compacted copy takes each database's mode.
TEST_P(CoreShutdownTest, CompactionKeepsEachFilesMode) {
  Model m = Profile();
  MakeShipped(Shipped(), m);
  AddFiller(Shipped(), m);
  Session s(m, Shipped());
  OpenWithFreePages(s);
  const fs::path data = s.DataDbPath(), front = s.MainDbPath();
  ASSERT_EQ(::chmod(data.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(front.c_str(), 0444), 0);
  RecordingUi ui;
  vyr::CloseDown(s, ui);
  EXPECT_TRUE(ui.fatal.empty()) << ui.fatal[0].Description();
  EXPECT_EQ(FreePages(data), 0);
  struct stat st {};
  ASSERT_EQ(::stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(front.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// The ways a folder is made to take no new file that the current user
// cannot get around: its mode for a plain user; for root the immutable
// flag, or the mode while this thread does without the override of it
// (which root still holds, so that access() says the folder is writable).
enum class Unwritable { Mode, Immutable, ModeWithoutOverride };

std::string WayName(Unwritable way) {
  switch (way) {
    case Unwritable::Mode: return "mode 0555";
    case Unwritable::Immutable: return "immutable flag";
    case Unwritable::ModeWithoutOverride: return "mode 0555, override dropped";
  }
  return "";
}

// Makes a folder unwritable one way and undoes it on destruction, however
// the test ends (an immutable folder could not be removed).
class UnwritableFolder {
 public:
  UnwritableFolder(const fs::path& folder, Unwritable way) : folder_(folder) {
    if (way == Unwritable::Immutable) {
      if (!SetImmutable(true)) return;
      immutable_ = true;
    } else {
      if ((way == Unwritable::ModeWithoutOverride) != (::geteuid() == 0)) {
        why_ = way == Unwritable::Mode ? "root passes a folder's mode" : "only root holds the override";
        return;
      }
      struct stat st {};
      if (::stat(folder_.c_str(), &st) != 0 || ::chmod(folder_.c_str(), 0555) != 0) {
        Failed("chmod");
        return;
      }
      mode_ = st.st_mode & 07777;
      moded_ = true;
      if (way == Unwritable::ModeWithoutOverride && !DropOverride()) return;
    }
    // It holds only if making a file there is refused.
    const fs::path probe = folder_ / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      why_ = "a file could still be made";
      return;
    }
    holds_ = true;
  }
  ~UnwritableFolder() {
    if (dropped_) ::syscall(SYS_capset, &capHeader_, caps_);
    if (moded_) ::chmod(folder_.c_str(), mode_);
    if (immutable_) SetImmutable(false);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool Holds() const { return holds_; }
  const std::string& WhyNot() const { return why_; }

 private:
  bool Failed(const char* what) {
    why_ = std::string(what) + ": " + std::strerror(errno);
    return false;
  }
  bool SetImmutable(bool on) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failed("open");
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!ok) Failed("FS_IOC_SETFLAGS");
    ::close(fd);
    return ok;
  }
  // Capabilities belong to the thread: only this one does without it.
  bool DropOverride() {
    capHeader_ = {_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capget, &capHeader_, caps_) != 0) return Failed("capget");
    if (!(caps_[0].effective & (1u << CAP_DAC_OVERRIDE))) {
      why_ = "root runs without the override already";
      return false;
    }
    __user_cap_data_struct without[2] = {caps_[0], caps_[1]};
    without[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    if (::syscall(SYS_capset, &capHeader_, without) != 0) return Failed("capset");
    dropped_ = true;
    return true;
  }

  fs::path folder_;
  bool holds_ = false, immutable_ = false, moded_ = false, dropped_ = false;
  mode_t mode_ = 0;
  std::string why_;
  __user_cap_header_struct capHeader_{};
  __user_cap_data_struct caps_[2]{};
};

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// A data folder that takes no new file at exit: Taldo says the folder is
// read-only (not that the copy was not found), Merin goes on without a
// word; neither database nor the folder changes.
TEST_P(CoreShutdownTest, ReadOnlyDataFolderIsSaidAndLeavesTheDatabasesAsTheyWere) {
  Model m = Profile();
  MakeShipped(Shipped(), m);
  AddFiller(Shipped(), m);
  std::vector<std::string> skipped;
  for (Unwritable way : {Unwritable::Mode, Unwritable::Immutable, Unwritable::ModeWithoutOverride}) {
    SCOPED_TRACE(WayName(way));
    Session s(m, Shipped());
    OpenWithFreePages(s);
    s.Close();
    const fs::path folder = s.DataFolder(), data = s.DataDbPath(), front = s.MainDbPath();
    const std::string dataBefore = Bytes(data), frontBefore = Bytes(front);
    const std::set<std::string> namesBefore = Names(folder);
    RecordingUi ui;
    {
      UnwritableFolder unwritable(folder, way);
      if (!unwritable.Holds()) {
        // The session's end gives the folder back, its free pages kept for the next way.
        skipped.push_back(WayName(way) + " (" + unwritable.WhyNot() + ")");
        continue;
      }
      vyr::CloseDown(s, ui);
    }
    if (m.shutdownIgnoresFailures) {
      EXPECT_TRUE(ui.fatal.empty()) << ui.fatal[0].Description();
      EXPECT_EQ(ui.calls.back(), "HideSplash");
    } else {
      ASSERT_EQ(ui.fatal.size(), 1u);
      EXPECT_EQ(ui.fatal[0].Number(), vb::err::PermissionDenied);
      EXPECT_EQ(ui.fatal[0].Description(), "The data folder " + folder.string() + " is read-only: " +
                                                data.filename().string() + " was not compacted.");
    }
    EXPECT_EQ(Names(folder), namesBefore);
    EXPECT_TRUE(Bytes(data) == dataBefore) << data;
    EXPECT_TRUE(Bytes(front) == frontBefore) << front;
    EXPECT_EQ(RawScalar(data, "PRAGMA integrity_check"), "ok");
    EXPECT_GT(FreePages(data), 0);
    EXPECT_GT(FreePages(front), 0);
  }
  if (skipped.size() == 3) GTEST_SKIP() << "no way to make a folder unwritable here";
  for (const std::string& way : skipped) std::cout << "not run here: " << way << "\n";
}

TEST_P(CoreShutdownTest, MissingDataDatabaseStopsTheCompaction) {
  Model m = Profile();
  MakeShipped(Shipped(), m);
  AddFiller(Shipped(), m);
  Session s(m, Shipped());
  OpenWithFreePages(s);
  s.Close();
  fs::remove(s.DataDbPath());
  RecordingUi ui;
  vyr::CloseDown(s, ui);
  EXPECT_EQ(ui.fatal.size(), m.shutdownIgnoresFailures ? 0u : 1u);
  if (!ui.fatal.empty()) {
    EXPECT_EQ(ui.fatal[0].Number(), 3024);
  }
  EXPECT_GT(FreePages(s.MainDbPath()), 0);
  EXPECT_EQ(ui.calls.back(), m.shutdownIgnoresFailures ? "HideSplash" : "FatalMessage");
  EXPECT_FALSE(fs::exists(s.DataFolder() / "tmpVyrRun.db"));
}

TEST_P(CoreShutdownTest, MissingSplashPictureAtShutdown) {
  Model m = Profile();
  MakeShipped(Shipped(), m);
  AddFiller(Shipped(), m);
  Session s(m, Shipped());
  OpenWithFreePages(s);
  RecordingUi ui;
  ui.pictureMissing = true;
  vyr::CloseDown(s, ui);
  // Merin ignores it and compacts; Taldo stops with the box before closing.
  EXPECT_EQ(ui.fatal.size(), m.shutdownIgnoresFailures ? 0u : 1u);
  EXPECT_EQ(FreePages(s.DataDbPath()) == 0, m.shutdownIgnoresFailures);
  EXPECT_FALSE(s.IsOpen());
  EXPECT_GT(Count(s.DataDbPath(), "Module"), 0);
}

// Runs a child that opens the session, adds one row, tells the parent, and
// shuts down; killAt > 0 makes it kill itself at that window-message point
// of the shut-down. Returns the child's pid; readyFd is read by the parent.
pid_t SpawnShutdown(const Model& m, const fs::path& shipped, int row, int killAt, int& readyFd) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    close(fds[0]);
    Session s(m, shipped);
    RecordingUi ui;
    if (!vyr::Main(s, ui)) _exit(2);
    try {
      s.MainDb().Execute("INSERT INTO Module VALUES (999, 'Row" + std::to_string(row) + "', 'kept')",
                         platform::db::dbFailOnError);
    } catch (...) {
      _exit(4);
    }
    int points = 0;
    ui.onDoEvents = [&] {
      if (++points == killAt) raise(SIGKILL);
    };
    char c = 'R';
    if (write(fds[1], &c, 1) != 1) _exit(5);
    vyr::CloseDown(s, ui);
    _exit(ui.fatal.empty() ? 0 : 3);
  }
  close(fds[1]);
  readyFd = fds[0];
  return pid;
}

// Every database opens, passes its check, and holds every row written
// before the shut-down began.
void ExpectWhole(const Session& s, int rowsAdded) {
  for (const fs::path& f : {s.DataDbPath(), fs::path(s.MainDbPath()), s.WorkgroupPath()}) {
    EXPECT_EQ(RawScalar(f, "PRAGMA integrity_check"), "ok") << f;
  }
  EXPECT_EQ(Count(s.DataDbPath(), "Module"), kModuleRows + rowsAdded);
  EXPECT_EQ(Count(s.DataDbPath(), "Module WHERE Module = 999"), rowsAdded);
  EXPECT_EQ(Count(s.MainDbPath(), "About"), 3);
  EXPECT_EQ(Count(s.MainDbPath(), "MemMapEdit"), 2);
  platform::db::Workspace ws;
  EXPECT_NO_THROW(ws.OpenDatabase(s.MainDbPath())->OpenRecordset("SELECT * FROM Module")) << s.MainDbPath();
}

// The kills of one model in parts that run side by side: part 0 kills at
// each message point, parts 1 to kRandomParts at random moments.
constexpr int kRandomParts = 3;
constexpr int kRandomKillsPerPart = 10;

class CoreShutdownKills : public CoreSessionTest, public ::testing::WithParamInterface<std::tuple<DeviceModel, int>> {};

TEST_P(CoreShutdownKills, KilledAnywhereLeavesEveryDatabaseWhole) {
  const int part = std::get<1>(GetParam());
  Model m = ModelProfile(std::get<0>(GetParam()), Edition::Debug);
  MakeShipped(Shipped(), m);
  Session paths(m, Shipped());
  int rows = 0;

  // One whole run: how long a shut-down takes, and how many message points it has.
  int fd = -1;
  auto run = [&](int killAt, std::chrono::microseconds delay) {
    pid_t pid = SpawnShutdown(m, Shipped(), ++rows, killAt, fd);
    char c = 0;
    bool ready = read(fd, &c, 1) == 1;
    close(fd);
    auto start = std::chrono::steady_clock::now();
    if (ready && delay.count() >= 0) {
      std::this_thread::sleep_for(delay);
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(ready) << "child ended before its shut-down, status " << status;
    if (!ready) --rows;
    return std::make_pair(status, std::chrono::steady_clock::now() - start);
  };
  auto [status, took] = run(0, std::chrono::microseconds(-1));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ExpectWhole(paths, rows);

  // A kill at each point where the shut-down lets window messages run.
  if (part == 0) {
    for (int point = 1; point <= 8; ++point) {
      SCOPED_TRACE("message point " + std::to_string(point));
      run(point, std::chrono::microseconds(-1));
      ExpectWhole(paths, rows);
    }
    return;
  }

  // Kills at random moments, most inside the compactions.
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  auto span = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  std::uniform_int_distribution<long> at(0, span + span / 10);
  for (int i = 0; i < kRandomKillsPerPart; ++i) {
    long us = at(rng);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kill after " + std::to_string(us) + " us");
    run(0, std::chrono::microseconds(us));
    ExpectWhole(paths, rows);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, CoreShutdownTest, vyr::test::BothModels(), vyr::test::ModelParamName());
INSTANTIATE_TEST_SUITE_P(Models, CoreShutdownKills,
                         ::testing::Combine(vyr::test::BothModels(), ::testing::Range(0, kRandomParts + 1)),
                         [](const auto& info) {
                           const int part = std::get<1>(info.param);
                           return vyr::test::ModelName(std::get<0>(info.param)) +
                                  (part == 0 ? std::string("_MessagePoints") : "_Random" + std::to_string(part));
                         });

}  // namespace
}  // namespace sessiontest
