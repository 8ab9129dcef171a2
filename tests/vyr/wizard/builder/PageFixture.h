#pragma once
// A wizard run on a copy of the shipped databases, standing on a step
// page, with the page-building routines; range types of the test's own
// rows can be added beside the shipped ones.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/WizardRun.h"

namespace wizardtest {

using vyr::SqlText;
using namespace vyr::modWizShared;

// One ModuleKeys row and the range type's value for it ("" stores Null in
// the number columns).
struct KeyDef {
  std::string key, use, description;
  std::string txtField{}, listOpt{};
  std::string less{}, greater{}, value{};
  std::string txtLen = "";
};

class PageTest : public ::testing::Test {
 protected:
  explicit PageTest(vyr::DeviceModel model = vyr::DeviceModel::Taldo) : world_(model) {}

  void SetUp() override {
    routines_ = StandardPageRoutines();
    results_ = world_.OpenResults("7");
    run_ = world_.NewRun(routines_);
    run_->rs.Results = results_.get();
    run_->state.ModuleName = " 7";
    run_->state.Step = 2;
    run_->state.Type = wtNewModule;
  }

  static std::string Num(const std::string& n) { return n.empty() ? std::string("NULL") : n; }

  // A range type of the test's own (its keys new ModuleKeys rows).
  void AddType(const std::string& type, const std::string& ch, const std::vector<KeyDef>& keys) {
    world_.Exec("INSERT INTO Range (Type, Description, Ch, Mg, Ord, About) VALUES (" + SqlText(type) +
                ", 'Test type', " + SqlText(ch) + ", 'Tst', 0, 'About the test type')");
    for (const auto& k : keys) {
      world_.Exec("INSERT INTO ModuleKeys (Key, Ch, Use, Description, txtField, txtLen, ListOpt, Less, Greater, "
                  "ValType) VALUES (" +
                  SqlText(k.key) + ", " + SqlText(ch) + ", " + SqlText(k.use) + ", " + SqlText(k.description) +
                  ", " + Num(k.txtField) + ", " + Num(k.txtLen) + ", " + Num(k.listOpt) + ", " + SqlText(k.less) +
                  ", " + SqlText(k.greater) + ", 'T')");
      Det(type, k.key, k.value);
    }
  }
  // A RangeDet row only (for shipped keys).
  void Det(const std::string& type, const std::string& key, const std::string& value) {
    world_.Exec("INSERT INTO RangeDet (Type, Key, Value) VALUES (" + SqlText(type) + ", " + SqlText(key) + ", " +
                SqlText(value) + ")");
  }
  void Settings(const vyr::test::SettingsRows& rows) {
    world_.AddRows(rows, "7");
    results_->Requery();
  }
  std::optional<std::string> Setting(const std::string& key) {
    const auto rows = world_.RowsOf("7");
    auto it = rows.find(key);
    if (it == rows.end()) return std::nullopt;
    return it->second;
  }
  // A user (or system) lookup table of 101 points, In from inMin to inMax
  // and Out from outMin to outMax.
  void AddTable(int look, const std::string& cde, bool system, float inMin, float inMax, float outMin, float outMax) {
    world_.Exec("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) VALUES (" +
                std::to_string(look) + ", " + SqlText(cde) + ", 'Table " + cde + "', " + (system ? "-1" : "0") +
                ", 0, 0)");
    for (int e = 0; e <= 100; ++e)
      world_.Exec("INSERT INTO Look (Look, E, \"In\", Out, Mark) VALUES (" + std::to_string(look) + ", " +
                  std::to_string(e) + ", " + std::to_string(inMin + (inMax - inMin) * e / 100.0f) + ", " +
                  std::to_string(outMin + (outMax - outMin) * e / 100.0f) + ", 0)");
  }

  // Opens the details of type and builds its page.
  void Build(const std::string& type) {
    ASSERT_TRUE(vyr::modVyrWiz::OpenRangeDetails(run_->Store(), run_->rs.DetailRows, type)) << type;
    BuildPage(*run_);
  }
  // The keys of type in the order its detail rows come.
  std::vector<std::string> DetailOrder(const std::string& type) {
    std::unique_ptr<platform::db::Recordset> rows;
    std::vector<std::string> keys;
    if (!vyr::modVyrWiz::OpenRangeDetails(run_->Store(), rows, type)) return keys;
    for (; !rows->Eof(); rows->MoveNext()) keys.push_back(rows->Get("Key").ToString());
    return keys;
  }
  std::string Message(const std::string& key) { return run_->GetMessage(key); }
  // One list on the page with the given entries, entry `chosen` selected.
  void OneList(int m, const std::string& tag, const std::vector<std::string>& entries, int chosen = 0) {
    Page().ListTitle[m].Enabled = true;
    Page().ListTitle[m].Tag = tag;
    Page().ListOpt[m].Clear();
    for (const auto& e : entries) Page().ListOpt[m].AddItem(e);
    Page().ListOpt[m].SetListIndex(chosen);
  }

  WizardPage& Page() { return run_->page; }
  WizardState& State() { return run_->state; }

  vyr::test::WizardWorld world_;
  PageRoutines routines_;
  std::unique_ptr<platform::db::Recordset> results_;
  std::unique_ptr<WizardRun> run_;
};

// A PageTest on each model's databases in turn.
class ModelPageTest : public PageTest, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  ModelPageTest() : PageTest(GetParam()) {}
  bool IsMerin() const { return GetParam() == vyr::DeviceModel::Merin; }
  // The short source name of memory n in this model ("M4 " or "m4 "), and
  // the same in the other model's letter, which names no source here.
  std::string Memory(int n) const { return std::string(1, world_.model.memoryNameLetter) + std::to_string(n) + " "; }
  std::string OtherMemory(int n) const {
    return std::string(1, IsMerin() ? 'M' : 'm') + std::to_string(n) + " ";
  }
};

}  // namespace wizardtest
