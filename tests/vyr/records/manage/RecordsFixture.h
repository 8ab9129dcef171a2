#pragma once
// Record management on copies of a model's shipped databases in a
// temporary folder, with the registry and stand-in windows of every kind.
// Raw SQL on the data file (before the session opens it) adds the faults
// the tests need, such as triggers that refuse a write.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Runtime.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/vyr/core/link/LinkFixture.h"
#include "tests/vyr/records/standin/StandInWindows.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/core/records/Records.h"

namespace recordstest {

namespace fs = std::filesystem;

class RecordsTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }

  // Copies of the model's shipped databases; statements run on the data
  // file first, then the session opens.
  void Use(vyr::DeviceModel device, const std::vector<std::string>& onDataFile = {}) {
    Close();
    pointers_.clear();
    model_ = vyr::ModelProfile(device, vyr::Edition::Debug);
    dir_ = vyr::test::MakeTempDir("vyr-records");
    const fs::path shipped =
        vyr::test::ExeFolder() / "data" / (device == vyr::DeviceModel::Taldo ? "taldo" : "merin");
    for (const char* name : {"VyrEdit.db", "VyrData.db"}) fs::copy_file(shipped / name, dir_ / name);
    if (!onDataFile.empty()) {
      sqlite3* raw = nullptr;
      if (sqlite3_open((dir_ / "VyrData.db").c_str(), &raw) != SQLITE_OK) throw std::runtime_error("open");
      for (const std::string& sql : onDataFile)
        if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
          throw std::runtime_error(sqlite3_errmsg(raw));
      sqlite3_close(raw);
    }
    ws_ = std::make_unique<platform::db::Workspace>();
    db_ = ws_->OpenDatabase((dir_ / "VyrEdit.db").string());
    windows_ = std::make_unique<vyr::recordkeeping::RecordWindows>(model_, prompter_);
    standIns_ = std::make_unique<vyr::test::StandInWindows>(*windows_);
    standIns_->Plug({"Module", "Script", "Read"});
    env_ = std::make_unique<vyr::recordkeeping::RecordsEnv>(vyr::recordkeeping::RecordsEnv{
        model_, *db_, prompter_, *windows_, [this](int16_t p) { pointers_.push_back(p); }});
  }

  void Close() {
    env_.reset();
    standIns_.reset();
    windows_.reset();
    db_.reset();
    ws_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
    dir_.clear();
  }

  void Exec(const std::string& sql) { db_->Execute(sql, platform::db::dbFailOnError); }
  // The first column of the first row, as a number (-1 when there is none).
  int32_t Number(const std::string& sql) {
    auto rs = db_->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? -1 : vb::CLng(rs->Get(0));
  }
  int32_t Count(const std::string& table, const std::string& where = "") {
    return Number("SELECT Count(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
  }
  int32_t Counter(const std::string& type) { return Number("SELECT LastNo FROM LastNo WHERE type = " + vyr::SqlText(type)); }
  std::string Text(const std::string& sql) {
    auto rs = db_->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? "<none>" : rs->Get(0).ToString();
  }

  int32_t New(const std::string& kind, const std::string& description = "d") {
    int32_t id = 0;
    if (!vyr::recordkeeping::AddHeader(*env_, kind, id, description)) throw std::runtime_error("AddHeader " + kind);
    return id;
  }
  // A module with settings rows (key, value).
  int32_t NewModule(const std::string& description, const std::vector<std::pair<std::string, std::string>>& rows) {
    const int32_t id = New("Module", description);
    for (const auto& [key, value] : rows)
      Exec("INSERT INTO Module (Module, [Key], txtValue) VALUES (" + std::to_string(id) + ", " + vyr::SqlText(key) +
           ", " + vyr::SqlText(value) + ")");
    return id;
  }

  fs::path dir_;
  vyr::Model model_;
  std::unique_ptr<platform::db::Workspace> ws_;
  std::unique_ptr<platform::db::Database> db_;
  platform::ui::ScriptedPrompter prompter_;
  std::unique_ptr<vyr::recordkeeping::RecordWindows> windows_;
  std::unique_ptr<vyr::test::StandInWindows> standIns_;
  std::unique_ptr<vyr::recordkeeping::RecordsEnv> env_;
  std::vector<int16_t> pointers_;
};

}  // namespace recordstest
