#pragma once
// The memory-map editor's tests: a small map of their own in a copy of the
// shipped front database, MemMapRs opened as the debug programs open it,
// and a status line, progress bar and notifier that keep what they were
// told.
#include <memory>
#include <string>
#include <vector>

#include "platform/vb/RuntimeError.h"
#include "tests/vyr/editors/EditorsFixture.h"
#include "vyr/core/UserNotifier.h"
#include "vyr/editors/MemMapRebuild.h"

namespace editorstest {

struct RecordingMemMapUi : vyr::editors::MemMapUi, vyr::UserNotifier {
  void SetTest(const std::string& text) override { tests.push_back(text); }
  std::string Test() const override { return tests.empty() ? "" : tests.back(); }
  void SetProgress(int16_t percent) override {
    if (percent < 0 || percent > 100) throw std::out_of_range("progress " + std::to_string(percent));
    progress.push_back(percent);
  }
  void Hourglass() override { ++hourglass; }
  void DoEvents() override { ++yields; }
  void ShowStatus(const std::string& text) override { status.push_back(text); }
  void Beep() override { ++beeps; }
  void ReportMessage(vyr::ReportKind, const std::string&) override {}
  // The status texts that begin with prefix, in order.
  std::vector<std::string> TestsStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& t : tests)
      if (t.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }
  std::vector<std::string> tests, status;
  std::vector<int16_t> progress;
  int hourglass = 0, yields = 0, beeps = 0;
};

class MemMapTest : public EditorsTest {
 public:
  using EditorsTest::Exec;
  using EditorsTest::db_;
  void Use(DeviceModel model) {
    rs_.reset();
    EditorsTest::Use(model);
    ui_ = RecordingMemMapUi{};
  }
  void TearDown() override {
    rs_.reset();
    EditorsTest::TearDown();
  }
  // An empty map: no items, groups or bytes; the run tables keep the shipped rows.
  void EmptyMap() {
    Exec("DELETE MemMapEdit.* FROM MemMapEdit");
    Exec("DELETE MemGroupEdit.* FROM MemGroupEdit");
    Exec("DELETE MemMapLookEdit.* FROM MemMapLookEdit");
  }
  void Item(const std::string& key, const std::string& addHex, int dt, bool head = false,
            const std::string& description = "", const std::string& length = "") {
    const std::string len = length.empty() ? std::to_string(dt) : length;
    const bool merin = model_.device == DeviceModel::Merin;
    Exec("INSERT INTO MemMapEdit (MemKey, Description, AddHex, DT, MemAbout, Head" + std::string(merin ? ", Length" : "") +
         ") VALUES (" + vyr::SqlText(key) + ", " + vyr::SqlText(description.empty() ? key : description) + ", " +
         vyr::SqlText(addHex) + ", " + std::to_string(dt) + ", 'About " + key + "', " + (head ? "True" : "False") +
         (merin ? ", " + len : std::string()) + ")");
  }
  void Group(const std::string& st, const std::string& en, const std::string& description) {
    Exec("INSERT INTO MemGroupEdit (StHex, EnHex, Description) VALUES (" + vyr::SqlText(st) + ", " + vyr::SqlText(en) +
         ", " + vyr::SqlText(description) + ")");
  }
  platform::db::Recordset& Rs() {
    if (!rs_) rs_ = db_->OpenRecordset(model_.memMapSource, platform::db::RecordsetType::Dynaset);
    return *rs_;
  }
  vyr::editors::MemMapEnv Env() { return {model_, *db_, Rs(), *prompter_, ui_, ui_}; }
  // Rows of a query, each as its columns' texts joined by "|".
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> out;
    auto rs = db_->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
      std::string line;
      for (int i = 0; i < rs->FieldCount(); ++i) {
        const vb::Value v = rs->Get(i);
        line += std::string(i ? "|" : "") + (v.IsNull() ? std::string() : vb::CStr(v));
      }
      out.push_back(line);
    }
    return out;
  }
  const platform::ui::ScriptedPrompter::Asked& LastBox() {
    EXPECT_FALSE(prompter_->Calls().empty());
    static const platform::ui::ScriptedPrompter::Asked none{};
    return prompter_->Calls().empty() ? none : prompter_->Calls().back();
  }

  RecordingMemMapUi ui_;
  std::unique_ptr<platform::db::Recordset> rs_;
};

}  // namespace editorstest
