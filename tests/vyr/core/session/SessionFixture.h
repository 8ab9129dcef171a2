#pragma once
// A shipped-database folder made in the test (real SQLite files), fresh XDG
// data folders, and a scripted start-up/shut-down UI that records what the
// session asks of the windows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/db/Fixture.h"
#include "tests/support/Folders.h"
#include "vyr/core/Model.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/session/SessionUi.h"

namespace sessiontest {

namespace fs = std::filesystem;
using dbtest::RawExec;
using dbtest::TempDir;
using vyr::DeviceModel;
using vyr::Edition;
using vyr::Model;
using vyr::ModelProfile;
using vyr::Session;

// One integer (or text) answer of a query on a file, opened read-only.
inline std::string RawScalar(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("open " + path.string());
  }
  sqlite3_stmt* st = nullptr;
  std::string out;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
  }
  std::string err = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(err + " in: " + sql + " on " + path.string());
  return out;
}

// Rows of the fixture's data database: enough to make its compaction take a
// while, so that a kill lands inside it.
constexpr int kModuleRows = 4000;

// The shipped databases of a profile: the front database (memory map, About
// texts, a stored query, an attached table) and the data database.
inline void MakeShipped(const fs::path& folder, const vyr::Model& m,
                        const std::string& dataConnect = ";DATABASE=/old/place/VyrData.db") {
  fs::create_directories(folder);
  fs::path front = folder / (m.frontDbBaseName + ".db");
  fs::path data = folder / (m.dataDbBaseName + ".db");
  fs::remove(front);
  fs::remove(data);
  RawExec(front, R"(
    CREATE TABLE About (Resorse TEXT(50) COLLATE NOCASE PRIMARY KEY, About LONGTEXT COLLATE NOCASE);
    INSERT INTO About VALUES ('About', 'Shipped about text');
    INSERT INTO About VALUES ('It''s', 'A key with a quote');
    INSERT INTO About VALUES ('Empty', NULL);
    CREATE TABLE DtEdit (DT BYTE PRIMARY KEY, DtDescription TEXT(80) COLLATE NOCASE, About LONGTEXT COLLATE NOCASE);
    INSERT INTO DtEdit VALUES (2, 'Integer', 'Two bytes');
    CREATE TABLE MemMapEdit (MemKey TEXT(9) COLLATE NOCASE PRIMARY KEY, Description TEXT(50) COLLATE NOCASE,
      AddHex TEXT(50) COLLATE NOCASE, AddDec DOUBLE, DT BYTE, MemAbout LONGTEXT COLLATE NOCASE, Head BOOLEAN);
    INSERT INTO MemMapEdit VALUES ('A1Type', 'Input type', 'C00', 3072, 2, 'Type of input 1', 0);
    INSERT INTO MemMapEdit VALUES ('A2Type', 'Input type', 'C02', 3074, 2, 'Type of input 2', 0);
    CREATE TABLE MemMapRun (MemKey TEXT(9) COLLATE NOCASE PRIMARY KEY, Description TEXT(50) COLLATE NOCASE,
      AddDec DOUBLE, DT BYTE, MemAbout LONGTEXT COLLATE NOCASE);
    INSERT INTO MemMapRun VALUES ('A1Type', 'Input type', 3072, 2, 'Type of input 1');
    CREATE TABLE StoredQuery (Name TEXT COLLATE NOCASE PRIMARY KEY, SqlText TEXT);
    INSERT INTO StoredQuery VALUES ('MemMapEditQ', 'SELECT MemMapEdit.*, DtEdit.DtDescription FROM MemMapEdit
      LEFT JOIN DtEdit ON MemMapEdit.DT = DtEdit.DT ORDER BY MemMapEdit.AddDec, MemMapEdit.MemKey;');
    CREATE TABLE AttachedTable (Name TEXT COLLATE NOCASE PRIMARY KEY, Connect TEXT);
  )");
  RawExec(front, "INSERT INTO AttachedTable VALUES ('Module', '" + dataConnect + "');");
  RawExec(data, R"(
    CREATE TABLE Module (Module LONG, Key TEXT(20) COLLATE NOCASE, txtValue TEXT(255) COLLATE NOCASE,
      PRIMARY KEY (Module, Key));
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )" +
                   std::to_string(kModuleRows) + R"()
    INSERT INTO Module SELECT i / 100, 'K' || i, printf('%.200c', 'v') FROM n;
  )");
}

// Records every call in order; scripted failures and kills.
class RecordingUi : public vyr::StartupUi {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> progress;
  std::vector<vb::RuntimeError> fatal;
  bool otherInstance = false;
  bool pictureMissing = false;
  // Called at every DoEvents (the points where window messages would run).
  std::function<void()> onDoEvents;

  void SetHourglass() override { calls.push_back("SetHourglass"); }
  bool HandOverToRunningInstance() override {
    calls.push_back("HandOver");
    return otherInstance;
  }
  void ShowSplash() override { calls.push_back("ShowSplash"); }
  void FocusSplash() override { calls.push_back("FocusSplash"); }
  void LoadSplashPicture() override {
    calls.push_back("LoadSplashPicture");
    if (pictureMissing) throw vb::RuntimeError(vb::err::FileNotFound, "VyrStart.jpg");
  }
  bool SplashPictureFound() override { return !pictureMissing; }
  void Progress(const std::string& text) override {
    calls.push_back("Progress");
    progress.push_back(text);
  }
  void DoEvents() override {
    if (onDoEvents) onDoEvents();
  }
  void HideSplash() override { calls.push_back("HideSplash"); }
  void LoadMainWindow() override { calls.push_back("LoadMainWindow"); }
  void SetMainWindowCaption(const std::string& caption) override { calls.push_back("Caption:" + caption); }
  void SetMainWindowIcon() override { calls.push_back("SetMainWindowIcon"); }
  void ShowMainWindow() override { calls.push_back("ShowMainWindow"); }
  void UnloadOtherWindows() override { calls.push_back("UnloadOtherWindows"); }
  void FatalMessage(const vb::RuntimeError& error) override {
    calls.push_back("FatalMessage");
    fatal.push_back(error);
  }
};

// The per-user settings of the whole test run, removed at its end (the
// settings store may keep the folder it found first).
inline const fs::path& ConfigHome() {
  static TempDir dir;
  return dir.Path();
}

// Each test gets a fresh data folder and its own shipped folder.
class CoreSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1); }
  fs::path Shipped() const { return home_.Root() / "shipped"; }
  fs::path DataHome() const { return home_.DataHome(); }
  const fs::path& Root() const { return home_.Root(); }

 private:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

inline int64_t Count(const fs::path& db, const std::string& table) {
  return std::stoll(RawScalar(db, "SELECT count(*) FROM " + table));
}

}  // namespace sessiontest
