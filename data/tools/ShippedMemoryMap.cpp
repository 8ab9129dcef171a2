#include "data/tools/ShippedMemoryMap.h"

#include <sqlite3.h>

#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/editors/MemMapRebuild.h"

namespace vyr::shippedmap {

namespace {

// The boxes and status texts of a rebuild without a window.
struct Recorder : platform::ui::Prompter, UserNotifier, editors::MemMapUi {
  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    boxes += (title.empty() ? "" : title + ": ") + prompt + "\n";
    if ((style & platform::ui::vbInformation) != platform::ui::vbInformation) failed = true;
    return platform::ui::vbOK;
  }
  std::string InputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
  void ShowStatus(const std::string& text) override { boxes += "status: " + text + "\n"; }
  void Beep() override {}
  void ReportMessage(ReportKind, const std::string&) override {}
  void SetTest(const std::string& text) override { test = text; }
  std::string Test() const override { return test; }
  void SetProgress(int16_t) override {}
  void Hourglass() override {}
  void DoEvents() override {}
  std::string boxes, test;
  bool failed = false;
};

void Exec(sqlite3* db, const std::string& sql, const std::string& where) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    const std::string text = where + ": " + (msg ? msg : "error");
    sqlite3_free(msg);
    throw std::runtime_error(text);
  }
}

void CopyRunTables(const std::string& editDb, const std::string& runDb) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(runDb.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + runDb);
  }
  try {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS edit", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, editDb.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw std::runtime_error("cannot attach " + editDb + " to " + runDb);
    Exec(db,
         "BEGIN; DELETE FROM main.MemMapRun; DELETE FROM main.MemMapLookRun;"
         " INSERT INTO main.MemMapRun (MemKey, AddDec, DT) SELECT MemKey, AddDec, DT FROM edit.MemMapRun ORDER BY rowid;"
         " INSERT INTO main.MemMapLookRun (LookAdd, PartOff, DT) SELECT LookAdd, PartOff, DT FROM edit.MemMapLookRun"
         " ORDER BY LookAdd; COMMIT; DETACH DATABASE edit;",
         runDb);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
}

}  // namespace

void RebuildShippedMemoryMap(DeviceModel device, const std::string& editDb, const std::vector<std::string>& runDbs) {
  const Model model = ModelProfile(device, Edition::Debug);
  Recorder recorder;
  bool done = false;
  {
    platform::db::Workspace ws;
    std::unique_ptr<platform::db::Database> db;
    try {
      db = ws.OpenDatabase(editDb);
      auto memMapRs = db->OpenRecordset(model.memMapSource, platform::db::RecordsetType::Dynaset);
      editors::MemMapEnv env{model, *db, *memMapRs, recorder, recorder, recorder};
      done = editors::RebuildMemoryMap(env);
      memMapRs->Close();
      db->Close();
    } catch (const vb::RuntimeError& e) {
      throw std::runtime_error(editDb + ": " + e.Description() + " (at: " + recorder.test + ")\n" + recorder.boxes);
    }
  }
  if (!done || recorder.failed)
    throw std::runtime_error(editDb + ": the memory map did not rebuild (at: " + recorder.test + ")\n" + recorder.boxes);
  for (const std::string& run : runDbs) CopyRunTables(editDb, run);
}

}  // namespace vyr::shippedmap
