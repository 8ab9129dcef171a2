// The crash matrix: each write path a user reaches, run by the worker
// (CrashWorker.cpp) on a program's own data folder and killed with SIGKILL
// at a random moment, round after round on the same folder. After each kill
// every database file passes SQLite's integrity check and holds every
// record the worker had reported committed; a record in flight is there
// whole or not at all, what a path rewrites is in a state one of its whole
// writes left, and the program starts again on the folder. VYR_CRASH_ROUNDS sets the rounds a case (3 unless
// set), VYR_CRASH_SEED the seed of the kill moments; each case prints its
// figures in a line beginning "crash matrix:".
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "tests/crash/Fingerprint.h"
#include "tests/support/Folders.h"
#include "tests/support/ModelNames.h"
#include "vyr/core/Model.h"
#include "vyr/core/modVyr.h"

namespace {

namespace fs = std::filesystem;
using vyr::DeviceModel;
using Case = std::tuple<DeviceModel, std::string>;

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// What a path rewrites (the queries of its "state" lines): the states its
// whole writes left, and how many writes were told.
struct States {
  int period = 0;
  std::set<std::string> seen;
  int reports = 0;
};

// What the worker reported committed, over every round of a case.
struct Committed {
  std::map<int32_t, int32_t> modules;  // id -> settings rows
  std::set<int32_t> deleting;          // a delete began
  std::set<int32_t> rewritten;         // rows a path changes (checked by its states)
  std::set<int32_t> gone;
  std::map<std::string, States> states;  // by their queries
  int sent = 0;
  std::map<int32_t, std::set<std::string>> equations;  // id -> every text saved
  std::map<int32_t, std::string> lastEquation;
  int32_t memmapRows = -1;
  std::map<int32_t, int32_t> logs;  // readings log -> rows at least
  std::set<int32_t> fresh;          // module records made by New
  int closed = 0;
  int lines = 0;

  void Take(const std::string& line) {
    std::istringstream in(line);
    std::string what;
    in >> what;
    ++lines;
    auto number = [&in] {
      int32_t v = 0;
      in >> v;
      return v;
    };
    if (what == "module") {
      const int32_t id = number();
      modules[id] = number();
    } else if (what == "deleting") {
      deleting.insert(number());
    } else if (what == "gone") {
      gone.insert(number());
    } else if (what == "rewritten") {
      rewritten.insert(number());
    } else if (what == "new") {
      fresh.insert(number());
    } else if (what == "state") {
      const int period = number();
      std::string print, queries;
      in >> print;
      std::getline(in >> std::ws, queries);
      States& s = states[queries];
      s.period = period;
      s.seen.insert(print);
      ++s.reports;
    } else if (what == "sent") {
      ++sent;
    } else if (what == "equation") {
      const int32_t id = number();
      std::string text = line.substr(line.find(' ', 9) + 1);
      equations[id].insert(text);
      lastEquation[id] = text;
    } else if (what == "memmap") {
      memmapRows = number();
    } else if (what == "read") {
      const int32_t id = number();
      logs[id] = number();
    } else if (what == "closed") {
      ++closed;
    } else {
      --lines;
      ADD_FAILURE() << "the worker said " << line;
    }
  }
};

std::string IntegrityOf(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    result = std::string("does not open: ") + sqlite3_errmsg(db);
  } else {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
      result = sqlite3_errmsg(db);
    } else {
      while (sqlite3_step(st) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

class CrashMatrix : public ::testing::TestWithParam<Case> {
 protected:
  // Starts the worker, lets it run until delayMs after its first report,
  // kills it and keeps what it said.
  void RunAndKill(int delayMs) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string worker = (vyr::test::ExeFolder() / "vyr_crash_worker").string();
    const std::string model = vyr::ByModel<const char*>(std::get<0>(GetParam()), "taldo", "merin");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execl(worker.c_str(), worker.c_str(), model.c_str(), std::get<1>(GetParam()).c_str(), nullptr);
      _exit(127);
    }
    close(out[1]);
    std::string pending;
    bool started = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) break;
      pollfd p{out[0], POLLIN, 0};
      const int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
      if (poll(&p, 1, wait) <= 0) break;
      char buf[4096];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;  // the worker ended by itself
      pending.append(buf, static_cast<size_t>(n));
      for (size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
        committed_.Take(pending.substr(0, eol));
        if (!started) {
          started = true;
          deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
        }
      }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Lines written before the kill are committed too.
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) pending.append(buf, static_cast<size_t>(n));
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1))
      committed_.Take(pending.substr(0, eol));
    close(out[0]);
    EXPECT_TRUE(started) << "the worker reported nothing";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the worker ended by itself, status " << status;
    ++kills_;
  }

  void CheckFolder() {
    const fs::path folder = DataFolder();
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      // A temporary copy is the one file a killed compaction may leave half written.
      if (e.path().extension() != ".db" || name.rfind("tmp", 0) == 0) continue;
      ++files;
      EXPECT_EQ(IntegrityOf(e.path()), "ok") << name;
    }
    EXPECT_GE(files, 2) << "the databases are gone from " << folder;

    platform::db::Workspace ws;
    auto db = ws.OpenDatabase((folder / "VyrEdit.db").string());
    auto number = [&](const std::string& sql) {
      auto rs = db->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
      return rs->Eof() || rs->Get(0).IsNull() ? 0 : vb::CLng(rs->Get(0));
    };
    std::set<int32_t> wholeSizes;
    for (const auto& [id, rows] : committed_.modules) {
      wholeSizes.insert(rows);
      const std::string where = " WHERE Module = " + std::to_string(id);
      if (committed_.gone.count(id)) {
        EXPECT_EQ(number("SELECT Count(*) FROM ModuleHeader" + where), 0) << "deleted module " << id << " came back";
        EXPECT_EQ(number("SELECT Count(*) FROM Module" + where), 0) << "deleted module " << id << " left rows";
        continue;
      }
      // A delete in flight: the record whole, or gone with all its rows.
      if (committed_.deleting.count(id) && number("SELECT Count(*) FROM ModuleHeader" + where) == 0) {
        EXPECT_EQ(number("SELECT Count(*) FROM Module" + where), 0) << "a delete of module " << id << " left rows";
        continue;
      }
      EXPECT_EQ(number("SELECT Count(*) FROM ModuleHeader" + where), 1) << "committed module " << id << " is lost";
      if (committed_.rewritten.count(id)) continue;
      EXPECT_EQ(number("SELECT Count(*) FROM Module" + where), rows) << "committed module " << id << " lost rows";
    }
    for (int32_t id : committed_.fresh)
      EXPECT_EQ(number("SELECT Count(*) FROM ModuleHeader WHERE Module = " + std::to_string(id)), 1)
          << "the new module " << id << " is lost";
    // A module in flight: whole or not there; no rows without their header.
    // A new record's wizard in flight: all its settings or none (the record
    // as New left it, which the next opening hands to the wizard again).
    auto rs = db->OpenRecordset(
        "SELECT ModuleHeader.Module, (SELECT Count(*) FROM Module WHERE Module.Module = ModuleHeader.Module) "
        "FROM ModuleHeader WHERE ModuleHeader.Module > " + std::to_string(baseline_),
        platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
      const int32_t id = vb::CLng(rs->Get(0)), rows = vb::CLng(rs->Get(1));
      if (!committed_.modules.count(id)) {
        const bool asNewLeftIt = rows == 0 && std::get<1>(GetParam()) == "wizard";
        EXPECT_TRUE(asNewLeftIt || wholeSizes.count(rows))
            << "module " << id << " in flight was kept with " << rows << " rows";
      }
    }
    EXPECT_EQ(number("SELECT Count(*) FROM Module WHERE Module > " + std::to_string(baseline_) +
                     " AND Module NOT IN (SELECT Module FROM ModuleHeader)"),
              0)
        << "settings rows without their module";
    for (const auto& [id, texts] : committed_.equations) {
      auto eq = db->OpenRecordset("SELECT txtValue FROM Module WHERE Key = 'EquForm' AND Module = " + std::to_string(id),
                                  platform::db::RecordsetType::Snapshot);
      ASSERT_FALSE(eq->Eof()) << "the equation of module " << id << " is lost";
      const std::string stored = vyr::modVyr::VarToStr(eq->Get(0));
      // The last save committed, or the one in flight, which saves one of
      // the five programs the worker cycles through.
      if (stored != committed_.lastEquation[id]) {
        EXPECT_TRUE(texts.size() < 5 ? stored.rfind("m0", 0) == 0 : texts.count(stored) > 0)
            << "module " << id << " holds the equation " << stored;
      }
    }
    for (const auto& [id, rows] : committed_.logs) {
      EXPECT_EQ(number("SELECT Count(*) FROM ReadHeader WHERE Read = " + std::to_string(id)), 1) << "log " << id << " is lost";
      EXPECT_GE(number("SELECT Count(*) FROM Read WHERE Read = " + std::to_string(id)), rows) << "log " << id << " lost rows";
    }
    // What a path rewrites: a state one of its whole writes left. The
    // worker tells a path's states once it has gone round them, before the
    // first kill can come, so a state never seen is half written; one found
    // before its path went round cannot be told from a write in flight, and
    // more than a few of those are a failure too.
    for (const auto& [queries, states] : committed_.states) {
      const std::string now = crashmatrix::Fingerprint(folder, queries);
      if (states.seen.count(now)) continue;
      EXPECT_LE(states.reports, states.period) << "half written (" << now << "): " << queries;
      if (states.reports <= states.period) {
        ++unverified_;
        EXPECT_LE(unverified_, kMostUnverified) << "states no whole write left, found before their path went round ("
                                                << now << "): " << queries;
      }
    }
    if (committed_.memmapRows >= 0) {
      EXPECT_EQ(number("SELECT Count(*) FROM MemMapLookRun"), committed_.memmapRows) << "the run tables are not whole";
    }
    db->Close();
  }

  // The program starts on the folder as the kill left it.
  void CheckStart() {
    const std::string worker = (vyr::test::ExeFolder() / "vyr_crash_worker").string();
    const std::string model = vyr::ByModel<const char*>(std::get<0>(GetParam()), "taldo", "merin");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(worker.c_str(), worker.c_str(), model.c_str(), "start", nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program did not start again, status " << status;
  }

  fs::path DataFolder() const { return home_.DataHome() / vyr::ModelProfile(std::get<0>(GetParam()), vyr::Edition::Debug).dataFolder; }

  vyr::test::IsolatedHome home_;
  Committed committed_;
  int32_t baseline_ = 0;
  int kills_ = 0;
  int unverified_ = 0;  // states seen first after a kill, before the path went round
  static constexpr int kMostUnverified = 2;

  // Rounds of a kill and the checks, until a check fails.
  void RunRounds(int rounds) {
    std::mt19937 rng(static_cast<uint32_t>(EnvNumber("VYR_CRASH_SEED", 1)));
    // The shipped databases' own modules are the baseline.
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      RunAndKill(std::uniform_int_distribution<int>(0, 400)(rng));
      if (round == 0) {
        // Every module above the first one the worker made is the worker's.
        std::set<int32_t> made = committed_.fresh;
        for (const auto& m : committed_.modules) made.insert(m.first);
        baseline_ = made.empty() ? 0 : *made.begin() - 1;
      }
      CheckFolder();
      CheckStart();
      if (HasFailure()) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("crash matrix: %s %s kills %d committed writes %d unverified %d seconds %.1f\n",
                ::testing::PrintToString(std::get<0>(GetParam())).c_str(), std::get<1>(GetParam()).c_str(), kills_,
                committed_.lines, unverified_, seconds);
  }
};

TEST_P(CrashMatrix, KilledAnywhereTheDatabasesStayWholeAndKeepWhatWasCommitted) {
  RunRounds(EnvNumber("VYR_CRASH_ROUNDS", 3));
}

// The matrix's checks must be able to fail: a worker that changes what the
// editor's save leaves alone, unsaid, after four lines, and dies there
// leaves a state no whole write left, which the first round finds. Each
// damage is a row of its own: a setting (the description's EAbout) and the
// module header's Description.
class CrashMatrixCheck : public CrashMatrix {
 protected:
  void ExpectFound(const char* damage, const char* table) {
    ::testing::TestPartResultArray failures;
    setenv("VYR_CRASH_DAMAGE", damage, 1);
    {
      ::testing::ScopedFakeTestPartResultReporter intercept(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      RunRounds(1);
    }
    unsetenv("VYR_CRASH_DAMAGE");
    std::string all;
    bool found = false;
    for (int i = 0; i < failures.size(); ++i) {
      const std::string message = failures.GetTestPartResult(i).message();
      all += message + "\n";
      if (message.find("half written") != std::string::npos && message.find(table) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << "the damaged row (" << damage << ") went unnoticed; the matrix said:\n" << all;
  }
};

TEST_P(CrashMatrixCheck, AWriteTheWorkerNeverToldIsFoundHalfWritten) { ExpectFound("4", "FROM Module WHERE Module"); }

TEST_P(CrashMatrixCheck, AHeaderChangeTheWorkerNeverToldIsFoundHalfWritten) {
  ExpectFound("4:header", "FROM ModuleHeader WHERE Module");
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(vyr::ByModel<const char*>(std::get<0>(info.param), "Taldo", "Merin")) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CrashMatrix,
    ::testing::Combine(::testing::Values(DeviceModel::Taldo, DeviceModel::Merin),
                       ::testing::Values("import", "copy", "delete", "equation", "editor", "memmap", "rebuild",
                                         "multiple", "transfer", "rangecopy", "standards", "builddata", "togo",
                                         "scriptrun", "shutdown", "wizard")),
    CaseName);
INSTANTIATE_TEST_SUITE_P(Damaged, CrashMatrixCheck,
                         ::testing::Values(Case{DeviceModel::Taldo, "editor"}, Case{DeviceModel::Merin, "editor"}),
                         CaseName);
// The Merin programs keep no readings log and have no trim windows.
INSTANTIATE_TEST_SUITE_P(TaldoOnly, CrashMatrix,
                         ::testing::Values(Case{DeviceModel::Taldo, "readings"}, Case{DeviceModel::Taldo, "trim"}),
                         CaseName);

}  // namespace
