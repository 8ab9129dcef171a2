// The files of the data folder: a damaged or unreadable database is named
// in the failure that stops start-up (and nothing is changed), and the
// files that hold the accounts are the owner's alone.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/db/Database.h"
#include "platform/db/LockWait.h"
#include "platform/vb/RuntimeError.h"
#include "tests/support/HeldLock.h"
#include "tests/vyr/core/session/SessionFixture.h"

namespace sessiontest {
namespace {

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every file of the folder: its mode and its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::directory_iterator(folder))
    all[e.path().filename().string()] = std::to_string(ModeOf(e.path())) + ":" + Bytes(e.path());
  return all;
}

// While it lives this thread reads files as a plain user would: without the
// capabilities that pass over a file's mode (root holds them). Capabilities
// belong to the thread, so the rest of the process keeps them.
class AsPlainUser {
 public:
  AsPlainUser() {
    header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capget, &header_, caps_) != 0) {
      why_ = std::string("capget: ") + std::strerror(errno);
      return;
    }
    __user_cap_data_struct without[2] = {caps_[0], caps_[1]};
    without[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (::syscall(SYS_capset, &header_, without) != 0) {
      why_ = std::string("capset: ") + std::strerror(errno);
      return;
    }
    dropped_ = true;
  }
  ~AsPlainUser() {
    if (dropped_) ::syscall(SYS_capset, &header_, caps_);
  }
  AsPlainUser(const AsPlainUser&) = delete;
  AsPlainUser& operator=(const AsPlainUser&) = delete;
  // Whether a file of mode 0 is refused now; else why not.
  bool Holds(const fs::path& unreadable) {
    if (!why_.empty()) return false;
    std::ifstream in(unreadable, std::ios::binary);
    if (in.is_open()) why_ = "a file of mode 0000 still opens";
    return why_.empty();
  }
  const std::string& WhyNot() const { return why_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct caps_[2]{};
  bool dropped_ = false;
  std::string why_;
};

enum class Damage { Garbage, CutShort, Empty, Unreadable, Folder };

const char* DamageName(Damage d) {
  switch (d) {
    case Damage::Garbage: return "garbage";
    case Damage::Empty: return "empty";
    case Damage::CutShort: return "cut short";
    case Damage::Unreadable: return "unreadable";
    case Damage::Folder: return "a folder";
  }
  return "";
}

void Spoil(const fs::path& file, Damage d) {
  switch (d) {
    case Damage::Garbage: {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      for (int i = 0; i < 3000; ++i) out << "no database here " << i << '\n';
      break;
    }
    case Damage::CutShort: fs::resize_file(file, fs::file_size(file) / 2); break;
    // SQLite would take it for an empty database of no tables.
    case Damage::Empty: fs::resize_file(file, 0); break;
    case Damage::Unreadable: ASSERT_EQ(::chmod(file.c_str(), 0), 0) << std::strerror(errno); break;
    case Damage::Folder:
      fs::remove(file);
      fs::create_directory(file);
      break;
  }
}

// What the failure must say beyond the file's name: a file that is there
// is not "not found".
const char* ReasonOf(Damage d) {
  switch (d) {
    case Damage::Unreadable: return "may not read";
    case Damage::Folder: return "is a folder";
    case Damage::Empty: return "is empty (0 bytes)";
    default: return "";
  }
}

// Each database of the data folder of either model and edition, damaged
// each way: start-up stops with a message that names that file and no
// other, and why where the engine only says it cannot open it (or would take
// an empty file for an empty database), and leaves every file of the folder
// as it was, though the shipped definitions are newer than a damaged file's.
TEST_F(CoreSessionTest, ADamagedDatabaseIsNamedInTheFailureAndNothingChanges) {
 for (DeviceModel device : {DeviceModel::Taldo, DeviceModel::Merin})
 for (Edition edition : {Edition::Debug, Edition::EndUser}) {
  Model m = ModelProfile(device, edition);
  MakeShipped(Shipped(), m);
  RawExec(Shipped() / (m.frontDbBaseName + ".db"), "PRAGMA user_version = 2");
  const fs::path folder = DataHome() / m.dataFolder;
  const std::vector<fs::path> files{folder / (m.workgroupBaseName + ".db"), folder / (m.frontDbBaseName + ".db"),
                                    folder / (m.dataDbBaseName + ".db")};
  std::vector<std::string> skipped;
  for (const fs::path& damaged : files) {
    for (Damage d : {Damage::Garbage, Damage::CutShort, Damage::Empty, Damage::Unreadable, Damage::Folder}) {
      SCOPED_TRACE(m.programTitle + ": " + damaged.filename().string() + ", " + DamageName(d));
      fs::remove_all(folder);
      {
        Session first(m, Shipped());
        RecordingUi ui;
        ASSERT_TRUE(vyr::Main(first, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
      }
      Spoil(damaged, d);
      const auto before = Snapshot(folder);
      Session s(m, Shipped());
      RecordingUi ui;
      bool started = false;
      {
        std::unique_ptr<AsPlainUser> plain;
        if (d == Damage::Unreadable && ::geteuid() == 0) {
          plain = std::make_unique<AsPlainUser>();
          if (!plain->Holds(damaged)) {
            skipped.push_back(damaged.filename().string() + " unreadable (" + plain->WhyNot() + ")");
            continue;
          }
        }
        started = vyr::Main(s, ui);
        s.Close();
        s.ReleaseDataFolder();
      }
      ASSERT_FALSE(started) << "started on a damaged file";
      ASSERT_EQ(ui.fatal.size(), 1u);
      const std::string text = ui.fatal[0].Description();
      for (const fs::path& f : files) {
        if (f == damaged) { EXPECT_NE(text.find(f.string()), std::string::npos) << text; }
        else EXPECT_EQ(text.find(f.string()), std::string::npos) << text;
      }
      EXPECT_NE(text.find(ReasonOf(d)), std::string::npos) << text;
      EXPECT_EQ(text.find("Could not find file"), std::string::npos) << text;
      EXPECT_TRUE(Snapshot(folder) == before) << "the failed start changed the data folder";
    }
  }
  for (const std::string& s : skipped) std::cout << "not run here: " << s << "\n";
 }
}

// The workgroup holds the accounts' hashes: a new one is the owner's alone
// whatever the umask lets others read, one an earlier start left readable
// to all loses the others' rights, one the user made stricter stays so.
TEST_F(CoreSessionTest, TheWorkgroupIsReadableByItsOwnerOnly) {
  struct Case {
    const char* what;
    mode_t before;  // 0: no workgroup yet
    mode_t after;
  };
  const Model m = ModelProfile(DeviceModel::Merin, Edition::Debug);
  MakeShipped(Shipped(), m);
  const mode_t oldMask = ::umask(022);
  for (const Case& c : {Case{"made at start", 0, 0600}, Case{"left readable to all", 0644, 0600},
                        Case{"readable to the group", 0640, 0600},
                        Case{"made read-only by the user", 0400, 0400}}) {
    SCOPED_TRACE(c.what);
    const fs::path folder = DataHome() / m.dataFolder;
    const fs::path workgroup = folder / (m.workgroupBaseName + ".db");
    fs::remove_all(folder);
    if (c.before != 0) {
      {
        Session first(m, Shipped());
        RecordingUi ui;
        ASSERT_TRUE(vyr::Main(first, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
      }
      ASSERT_EQ(::chmod(workgroup.c_str(), c.before), 0);
    }
    Session s(m, Shipped());
    RecordingUi ui;
    ASSERT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
    EXPECT_EQ(ModeOf(workgroup), c.after);
    // The databases beside it were private before and stay so.
    EXPECT_EQ(ModeOf(folder / (m.frontDbBaseName + ".db")), 0600u);
    EXPECT_EQ(ModeOf(folder / (m.dataDbBaseName + ".db")), 0600u);
    for (const auto& e : fs::directory_iterator(folder))
      EXPECT_EQ(ModeOf(e.path()) & 077, 0u) << e.path().filename() << " is readable to others";
  }
  ::umask(oldMask);
}

// The data folder holds the accounts and the databases: under a umask that
// lets everyone in, the folders start-up makes are the owner's alone, and a
// data folder an earlier start left open to all is closed to the others.
TEST_F(CoreSessionTest, TheDataFoldersAreTheOwnersAloneWhateverTheUmask) {
  const Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  MakeShipped(Shipped(), m);
  const fs::path home = Root() / "fresh" / "share";
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string kept = before ? before : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  const mode_t oldMask = ::umask(0);
  const fs::path folder = home / m.dataFolder;
  for (const char* c : {"made at start", "left open to all"}) {
    SCOPED_TRACE(c);
    if (std::string(c) == "left open to all") { ASSERT_EQ(::chmod(folder.c_str(), 0777), 0); }
    {
      Session s(m, Shipped());
      RecordingUi ui;
      ASSERT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
    }
    EXPECT_EQ(ModeOf(folder), 0700u);
    if (std::string(c) == "made at start") {
      EXPECT_EQ(ModeOf(home), 0700u);
      EXPECT_EQ(ModeOf(home.parent_path()), 0700u);
    }
    for (const auto& e : fs::directory_iterator(folder))
      EXPECT_EQ(ModeOf(e.path()) & 077, 0u) << e.path().filename() << " is open to others";
  }
  ::umask(oldMask);
  if (before) setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

// Points XDG_DATA_HOME at `home` while it lives.
class DataHomeAt {
 public:
  explicit DataHomeAt(const fs::path& home) {
    const char* was = std::getenv("XDG_DATA_HOME");
    had_ = was != nullptr;
    if (had_) kept_ = was;
    setenv("XDG_DATA_HOME", home.c_str(), 1);
  }
  ~DataHomeAt() {
    if (had_) setenv("XDG_DATA_HOME", kept_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }

 private:
  bool had_ = false;
  std::string kept_;
};

// A data folder copied beside the original, which its links still name and
// which opens: the start relinks every table to the copy's own files in one
// commit and lets the original go, so what the program reads and writes is
// the copy's alone.
TEST_F(CoreSessionTest, ADataFolderCopiedBesideTheOriginalReadsAndWritesItsOwnFiles) {
  for (const DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    const Model m = ModelProfile(model, Edition::Debug);
    SCOPED_TRACE(m.programTitle);
    MakeShipped(Shipped(), m);
    const fs::path original = Root() / "original-home" / m.dataFolder;
    const fs::path copy = DataHome() / m.dataFolder;
    fs::remove_all(Root() / "original-home");
    fs::remove_all(copy);
    {
      DataHomeAt at(Root() / "original-home");
      Session first(m, Shipped());
      RecordingUi ui;
      ASSERT_TRUE(vyr::Main(first, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
      first.Close();
      first.ReleaseDataFolder();
    }
    const fs::path front = m.frontDbBaseName + ".db", data = m.dataDbBaseName + ".db";
    fs::create_directories(copy.parent_path());
    fs::copy(original, copy, fs::copy_options::recursive);
    ASSERT_NE(RawScalar(copy / front, "SELECT Connect FROM AttachedTable").find(original.string()), std::string::npos);
    Session s(m, Shipped());
    RecordingUi ui;
    ASSERT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
    s.MainDb().Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (4711, 'K', 'made in the copy')",
                       platform::db::dbFailOnError);
    EXPECT_EQ(s.MainDb().OpenRecordset("SELECT * FROM Module WHERE Module = 4711")->RecordCount(), 1);
    s.Close();
    s.ReleaseDataFolder();
    const std::string connect = RawScalar(copy / front, "SELECT group_concat(Connect, '|') FROM AttachedTable");
    EXPECT_EQ(connect.find(original.string()), std::string::npos) << connect;
    EXPECT_EQ(RawScalar(copy / data, "SELECT count(*) FROM Module WHERE Module = 4711"), "1");
    EXPECT_EQ(RawScalar(original / data, "SELECT count(*) FROM Module WHERE Module = 4711"), "0");
  }
}

// A data folder copied to a user who may not look into the original: the
// copy opens where it is, its linked tables name the copy's own files, and
// what the program writes lands there. Run as a plain user would (root's
// rights to pass over a folder's mode dropped for this thread); the
// original folder is made mode 0000, so that user cannot even ask whether
// the original's files are there.
TEST_F(CoreSessionTest, ADataFolderCopiedToAnotherUserOpensWhereItIs) {
  for (const DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    const Model m = ModelProfile(model, Edition::Debug);
    SCOPED_TRACE(m.programTitle);
    MakeShipped(Shipped(), m);
    const fs::path original = DataHome() / m.dataFolder;
    fs::remove_all(original);
    {
      Session first(m, Shipped());
      RecordingUi ui;
      ASSERT_TRUE(vyr::Main(first, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
    }
    const fs::path front = m.frontDbBaseName + ".db", data = m.dataDbBaseName + ".db";
    ASSERT_NE(RawScalar(original / front, "SELECT Connect FROM AttachedTable").find(original.string()),
              std::string::npos);
    const fs::path otherHome = Root() / "other-user" / "share";
    const fs::path copy = otherHome / m.dataFolder;
    fs::remove_all(otherHome);
    fs::create_directories(copy.parent_path());
    fs::copy(original, copy, fs::copy_options::recursive);
    ASSERT_EQ(::chmod(original.c_str(), 0), 0);
    {
      AsPlainUser plain;
      if (!plain.Holds(original / front)) {
        ::chmod(original.c_str(), 0700);
        GTEST_SKIP() << "cannot act as a plain user here: " << plain.WhyNot();
      }
      DataHomeAt at(otherHome);
      Session s(m, Shipped());
      RecordingUi ui;
      EXPECT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
      if (ui.fatal.empty()) {
        s.MainDb().Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (4711, 'K', 'made in the copy')",
                           platform::db::dbFailOnError);
        // A link to a file this user may not look at is named with that reason.
        try {
          s.MainDb().RefreshLink("Module", ";DATABASE=" + (original / data).string());
          ADD_FAILURE() << "linked to a file that cannot be looked at";
        } catch (const vb::RuntimeError& e) {
          EXPECT_EQ(e.Number(), vb::err::PermissionDenied) << e.Description();
          EXPECT_NE(e.Description().find((original / data).string()), std::string::npos) << e.Description();
          EXPECT_NE(e.Description().find("ermission denied"), std::string::npos) << e.Description();
        }
      }
      s.Close();
      s.ReleaseDataFolder();
    }
    ASSERT_EQ(::chmod(original.c_str(), 0700), 0);
    for (const std::string& connect : {RawScalar(copy / front, "SELECT group_concat(Connect, '|') FROM AttachedTable")}) {
      EXPECT_NE(connect.find(";DATABASE=" + (copy / data).string()), std::string::npos) << connect;
      EXPECT_EQ(connect.find(original.string()), std::string::npos) << connect;
    }
    EXPECT_EQ(RawScalar(copy / data, "SELECT count(*) FROM Module WHERE Module = 4711"), "1");
    EXPECT_EQ(RawScalar(original / data, "SELECT count(*) FROM Module WHERE Module = 4711"), "0");
  }
}

// Each database of the data folder of either model and edition held by
// another program's lock (a process of its own): start-up stops with a
// message that names that file and no other and says another program holds
// it, never that the file is damaged (a user told that may restore a
// healthy file from a backup).
TEST_F(CoreSessionTest, ALockedDatabaseIsNamedAsHeldByAnotherProgram) {
  platform::db::SetLockWait(50);
  for (DeviceModel device : {DeviceModel::Taldo, DeviceModel::Merin}) {
    for (Edition edition : {Edition::Debug, Edition::EndUser}) {
      const Model m = ModelProfile(device, edition);
      MakeShipped(Shipped(), m);
      const fs::path folder = DataHome() / m.dataFolder;
      const std::vector<fs::path> files{folder / (m.workgroupBaseName + ".db"), folder / (m.frontDbBaseName + ".db"),
                                        folder / (m.dataDbBaseName + ".db")};
      for (const fs::path& locked : files) {
        SCOPED_TRACE(m.programTitle + ": " + locked.filename().string());
        fs::remove_all(folder);
        {
          Session first(m, Shipped());
          RecordingUi ui;
          ASSERT_TRUE(vyr::Main(first, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
        }
        vyr::test::HeldLock lock(locked);
        ASSERT_TRUE(lock.Held()) << lock.Said();
        Session s(m, Shipped());
        RecordingUi ui;
        EXPECT_FALSE(vyr::Main(s, ui));
        s.Close();
        s.ReleaseDataFolder();
        lock.Release();
        ASSERT_EQ(ui.fatal.size(), 1u);
        const std::string text = ui.fatal[0].Description();
        EXPECT_NE(text.find("another program holds a lock on " + locked.string()), std::string::npos) << text;
        for (const fs::path& f : files) {
          if (f != locked) {
            EXPECT_EQ(text.find(f.string()), std::string::npos) << text;
          }
        }
        EXPECT_EQ(text.find("Unrecognized"), std::string::npos) << text;
      }
    }
  }
  platform::db::SetLockWait(5000);
}

}  // namespace
}  // namespace sessiontest
