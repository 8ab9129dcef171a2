#pragma once
// The editors' tests: copies of a model's shipped databases in a temporary
// folder (real SQLite files), opened as the programs open them, with fresh
// per-user settings and a prompter that records every box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompter.h"
#include "platform/vb/Runtime.h"
#include "tests/vyr/core/link/LinkFixture.h"
#include "vyr/core/Model.h"
#include "vyr/core/session/SqlTexts.h"

namespace editorstest {

namespace fs = std::filesystem;
using vyr::DeviceModel;

inline constexpr DeviceModel kBothModels[] = {DeviceModel::Taldo, DeviceModel::Merin};

class EditorsTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }

  void Use(DeviceModel model) {
    Close();
    model_ = vyr::ModelProfile(model, vyr::Edition::Debug);
    dir_ = vyr::test::MakeTempDir("vyr-editors");
    vyr::test::RemoveAtExit(dir_);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    const fs::path shipped = vyr::test::ExeFolder() / "data" / (model == DeviceModel::Taldo ? "taldo" : "merin");
    for (const char* name : {"VyrEdit.db", "VyrData.db"}) fs::copy_file(shipped / name, dir_ / name);
    ws_ = std::make_unique<platform::db::Workspace>();
    db_ = ws_->OpenDatabase((dir_ / "VyrEdit.db").string());
    prompter_ = std::make_unique<platform::ui::ScriptedPrompter>();
  }
  void Close() {
    db_.reset();
    ws_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
    dir_.clear();
  }

  void Exec(const std::string& sql) { db_->Execute(sql, platform::db::dbFailOnError); }
  // The first column of the first row, as text ("" for none or Null).
  std::string Scalar(const std::string& sql) {
    auto rs = db_->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    if (rs->Eof()) return "";
    const vb::Value v = rs->Get(0);
    return v.IsNull() ? "" : vb::CStr(v);
  }
  int Count(const std::string& sql) { return std::stoi(Scalar("SELECT Count(*) FROM (" + sql + ")")); }

  // The entered points of a new table, replacing whatever tmpImput held.
  void EnterPoints(const std::vector<std::pair<float, float>>& points) {
    Exec("DELETE tmpImput.* FROM tmpImput");
    for (const auto& [in, out] : points)
      Exec("INSERT INTO tmpImput (Input, Output) VALUES (" + vb::CStr(vb::Value(in)) + ", " +
           vb::CStr(vb::Value(out)) + ")");
  }
  // A user table with 101 points, In = E, Out = out(E); returns its number.
  int32_t AddTable(const std::string& code, const std::string& description, bool system = false,
                   float (*out)(int) = [](int e) { return static_cast<float>(2 * e); }) {
    const int32_t look = 900 + ++tables_;
    Exec("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) VALUES (" + std::to_string(look) +
         ", " + vyr::SqlText(code) + ", " + vyr::SqlText(description) + ", " + (system ? "True" : "False") +
         ", 0, 100)");
    std::string rows;
    for (int e = 0; e <= 100; ++e)
      rows += std::string(e ? ", " : "") + "(" + std::to_string(look) + ", " + std::to_string(e) + ", " +
              std::to_string(e) + ", " + vb::CStr(vb::Value(out(e))) + ", 0)";
    Exec("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES " + rows);
    return look;
  }

  vyr::Model model_;
  fs::path dir_;
  std::unique_ptr<platform::db::Workspace> ws_;
  std::unique_ptr<platform::db::Database> db_;
  std::unique_ptr<platform::ui::ScriptedPrompter> prompter_;
  int tables_ = 0;
};

}  // namespace editorstest
