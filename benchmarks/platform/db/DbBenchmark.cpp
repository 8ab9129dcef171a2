// Speed of the database layer on a memory image of 20,000 rows (table
// Script): open, FindFirst by key, AddNew/Update, Edit/Update, a walk over
// every row, Requery. Prints its figures; run on demand.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/db/Database.h"

using namespace platform::db;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void Make(const std::string& path, int rows) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE Script (Script LONG, Ty TEXT(2) COLLATE NOCASE, \"Add\" LONG, DatSend LONGTEXT COLLATE NOCASE,"
               " CmdRec LONGTEXT COLLATE NOCASE);"
               "CREATE INDEX Script_Script_Add ON Script (Script, \"Add\");"
               "CREATE INDEX Script_Add ON Script (\"Add\");",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Script VALUES (5, 'd', ?1, '0012', NULL)", -1, &st, nullptr);
  for (int i = 0; i < rows; ++i) {
    sqlite3_bind_int(st, 1, i);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace

int main() {
  const int kRows = 20000, kOps = 1000;
  auto dir = std::filesystem::temp_directory_path() / ("vyr-db-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "VyrData.db").string();
  Make(path, kRows);

  Workspace ws;
  auto t = Clock::now();
  auto db = ws.OpenDatabase(path);
  auto rs = db->OpenRecordset("SELECT Script.* From Script\r\nWHERE((Script.Script = 5) ) ORDER BY Script.Add,Script.Ty;");
  std::printf("open database and a dynaset of %d rows: %8.2f ms\n", rs->RecordCount(), Ms(t));

  t = Clock::now();
  int found = 0;
  for (int i = 0; i < kOps; ++i) {
    rs->FindFirst("Add = " + std::to_string((i * 7919) % kRows));
    found += rs->NoMatch() ? 0 : 1;
  }
  std::printf("FindFirst by indexed key:                  %8.2f us each (%d of %d found)\n", Ms(t) * 1000.0 / kOps,
              found, kOps);

  t = Clock::now();
  for (int i = 0; i < 100; ++i) rs->FindFirst("DatSend = 'none'");
  std::printf("FindFirst without an index (no match):     %8.2f us each\n", Ms(t) * 1000.0 / 100);

  t = Clock::now();
  for (int i = 0; i < kOps; ++i) {
    rs->AddNew();
    rs->Set("Script", vb::Value(static_cast<vb::Long>(5)));
    rs->Set("Ty", vb::Value("z2"));
    rs->Set("Add", vb::Value(static_cast<vb::Long>(kRows + i)));
    rs->Update();
  }
  std::printf("AddNew/Update:                             %8.2f us each\n", Ms(t) * 1000.0 / kOps);

  t = Clock::now();
  ws.BeginTrans();
  for (int i = 0; i < kOps; ++i) {
    rs->AddNew();
    rs->Set("Script", vb::Value(static_cast<vb::Long>(6)));
    rs->Set("Add", vb::Value(static_cast<vb::Long>(i)));
    rs->Update();
  }
  ws.CommitTrans();
  std::printf("AddNew/Update in one transaction:          %8.2f us each\n", Ms(t) * 1000.0 / kOps);

  t = Clock::now();
  for (int i = 0; i < kOps; ++i) {
    rs->FindFirst("Add = " + std::to_string(i * 13));
    rs->Edit();
    rs->Set("DatSend", vb::Value("0099"));
    rs->Update();
  }
  std::printf("FindFirst + Edit/Update:                   %8.2f us each\n", Ms(t) * 1000.0 / kOps);

  t = Clock::now();
  long total = 0;
  rs->MoveFirst();
  while (!rs->Eof()) {
    total += rs->Get("Add").ToLong();
    rs->MoveNext();
  }
  std::printf("walk of %d rows reading one field:      %8.2f ms\n", rs->RecordCount(), Ms(t));

  t = Clock::now();
  for (int i = 0; i < 10; ++i) rs->Requery();
  std::printf("Requery of %d rows:                     %8.2f ms each\n", rs->RecordCount(), Ms(t) / 10);

  rs->Close();
  db->Close();
  std::filesystem::remove_all(dir);
  return total > 0 ? 0 : 1;
}
