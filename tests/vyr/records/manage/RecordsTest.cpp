// Record management on the shipped databases of both models: the counters
// of AddHeader, the header rows it writes, the delete cascade and the copy
// of a module, each with the failures that must leave nothing half done.
#include <cmath>

#include "platform/vb/Runtime.h"
#include "tests/vyr/records/manage/RecordsFixture.h"
#include "vyr/core/link/StatusBar.h"

namespace recordstest {
namespace {

constexpr vyr::DeviceModel kModels[] = {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin};

const char* Name(vyr::DeviceModel m) { return m == vyr::DeviceModel::Taldo ? "Taldo" : "Merin"; }

TEST_F(RecordsTest, ModulesAndScriptsShareOneCounterThatDeletionNeverRewinds) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Use(model);
    const int32_t module = New("Module");
    const int32_t read = New("Read");
    const int32_t script = New("Script");
    const int32_t look = New("Look");
    const int32_t second = New("Module");
    EXPECT_EQ(script, module + 1);
    EXPECT_EQ(second, module + 2);
    EXPECT_EQ(read, 1);  // the shipped 'Read' counter is 0
    EXPECT_EQ(look, 8);  // seven shipped tables
    EXPECT_EQ(Counter("Module"), second);

    ASSERT_TRUE(vyr::recordkeeping::DeleteRecord(*env_, "Module", second));
    EXPECT_EQ(New("Module"), second + 1);
    EXPECT_EQ(Count("ModuleHeader", "Module = " + std::to_string(second)), 0);
  }
}

TEST_F(RecordsTest, HeaderRowsCarryTheDescriptionAndTheMomentOfCreation) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Use(model);
    const double before = vb::Now().serial;
    const int32_t id = New("Module", "New Module");
    const double after = vb::Now().serial;
    auto rs = db_->OpenRecordset("SELECT * FROM ModuleHeader WHERE Module = " + std::to_string(id),
                                 platform::db::RecordsetType::Snapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Get("Description").ToString(), "New Module");
    const double date = rs->Get("Date").ToDate().serial;
    if (model == vyr::DeviceModel::Taldo) {
      // Date and time in one value.
      EXPECT_GE(date, before);
      EXPECT_LE(date, after);
    } else {
      // The day in Date, the time of day alone in Time.
      EXPECT_EQ(date, std::floor(before));
      const double time = rs->Get("Time").ToDate().serial;
      EXPECT_LT(time, 1.0);
      EXPECT_NEAR(time, before - std::floor(before), 2.0 / 86400);
    }
  }
}

TEST_F(RecordsTest, ANewTableIsAUserTable) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Use(model);
    const int32_t id = New("Look", "Imported curve 0");
    // The editor's user list finds it.
    auto rs = db_->OpenRecordset("SELECT LookHeader.* From LookHeader WHERE LookHeader.System=False;",
                                 platform::db::RecordsetType::Snapshot);
    rs->FindFirst("Look = " + std::to_string(id));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Get("System"), vb::Value(false));
  }
}

TEST_F(RecordsTest, AMissingCounterRowIsReportedAndAddsNothing) {
  Use(vyr::DeviceModel::Taldo);
  Exec("DELETE FROM LastNo WHERE type = 'Read'");
  prompter_.Answer(platform::ui::vbOK);
  int32_t id = -5;
  EXPECT_FALSE(vyr::recordkeeping::AddHeader(*env_, "Read", id, "r"));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Add Header");
  EXPECT_EQ(prompter_.Calls()[0].style, platform::ui::vbCritical);
  EXPECT_EQ(id, -5);
  EXPECT_EQ(Count("ReadHeader"), 0);
}

TEST_F(RecordsTest, ANumberTakenByAFailedCreationIsNotHandedOutAgain) {
  // The header table refuses the row: reported, no row, the counter stays on.
  Use(vyr::DeviceModel::Merin, {"CREATE TRIGGER refuse BEFORE INSERT ON ScriptHeader BEGIN "
                                "SELECT RAISE(ABORT, 'refused'); END"});
  const int32_t first = New("Module");
  prompter_.Answer(platform::ui::vbOK);
  int32_t failed = 0;
  EXPECT_FALSE(vyr::recordkeeping::AddHeader(*env_, "Script", failed, "s"));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Add Header");
  EXPECT_NE(prompter_.Calls()[0].prompt.find("refused"), std::string::npos) << prompter_.Calls()[0].prompt;
  EXPECT_EQ(Count("ScriptHeader"), 0);
  EXPECT_EQ(New("Module"), first + 2);
}

TEST_F(RecordsTest, AKindWithoutAHeaderTableGivesFalseWithoutABox) {
  Use(vyr::DeviceModel::Taldo, {"INSERT INTO LastNo (type, LastNo) VALUES ('Debug', 3)"});
  int32_t id = 0;
  EXPECT_FALSE(vyr::recordkeeping::AddHeader(*env_, "Debug", id, "x"));
  EXPECT_TRUE(prompter_.Calls().empty());
}

// Module 7's settings, its own script and another module beside it.
class DeleteTest : public RecordsTest {
 protected:
  void Fill(vyr::DeviceModel model, const std::vector<std::string>& onDataFile = {}) {
    Use(model, onDataFile);
    Exec("UPDATE LastNo SET LastNo = 6 WHERE type = 'Module'");
    module_ = NewModule("Seven", {{"A1Type", "V"}, {"R1Action", "Direct"}});
    other_ = NewModule("Eight", {{"A1Type", "I"}});
    for (int32_t id : {module_, other_}) {
      Exec("INSERT INTO ScriptHeader (Script, Description) VALUES (" + std::to_string(id) + ", 'image')");
      Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (" + std::to_string(id) + ", 3072, 'd', '0000')");
      Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (" + std::to_string(id) + ", 3076, 'd', '0001')");
    }
  }
  int32_t Rows(int32_t id) {
    const std::string n = std::to_string(id);
    return Count("ModuleHeader", "Module = " + n) + Count("Module", "Module = " + n) +
           Count("ScriptHeader", "Script = " + n) + Count("Script", "Script = " + n);
  }
  int32_t module_ = 0, other_ = 0;
};

TEST_F(DeleteTest, AModuleGoesWithItsSettingsAndItsOwnScript) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Fill(model);
    ASSERT_EQ(module_, 7);
    ASSERT_EQ(Rows(module_), 6);
    ASSERT_EQ(Rows(other_), 5);
    EXPECT_TRUE(vyr::recordkeeping::DeleteRecord(*env_, "Module", module_));
    EXPECT_EQ(Rows(module_), 0);
    EXPECT_EQ(Rows(other_), 5);
    EXPECT_EQ(pointers_, (std::vector<int16_t>{vyr::vbHourglass, vyr::vbDefault}));
    EXPECT_EQ(Counter("Module"), other_);
  }
}

TEST_F(DeleteTest, KindsAndNumbers) {
  Fill(vyr::DeviceModel::Taldo);
  const int32_t read = New("Read");
  Exec("INSERT INTO Read (Read, A1) VALUES (" + std::to_string(read) + ", 1.5)");
  const int32_t look = 1;  // a shipped table
  struct Case {
    std::string kind;
    int32_t id;
    bool result;
    std::string table, where;  // what must be gone (result true) or stay
  } cases[] = {
      {"Look", look, false, "LookHeader", "Look = 1"},
      {"Debug", module_, false, "ModuleHeader", "Module = 7"},
      {"Module", 999, true, "", ""},
      {"Read", read, true, "Read", "Read = " + std::to_string(read)},
      {"Read", read, true, "ReadHeader", "Read = " + std::to_string(read)},
      {"Script", other_, true, "Script", "Script = " + std::to_string(other_)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " " + std::to_string(c.id));
    EXPECT_EQ(vyr::recordkeeping::DeleteRecord(*env_, c.kind, c.id), c.result);
    if (!c.table.empty()) {
      EXPECT_EQ(Count(c.table, c.where) == 0, c.result);
    }
  }
  // A script deleted on its own leaves its module.
  EXPECT_EQ(Count("ModuleHeader", "Module = " + std::to_string(other_)), 1);
}

TEST_F(DeleteTest, AFailingStatementIsReportedAndDeletesNothing) {
  // The module's own script cannot go: its header and settings stay too.
  Fill(vyr::DeviceModel::Taldo, {"CREATE TRIGGER keep BEFORE DELETE ON Script BEGIN "
                                 "SELECT RAISE(ABORT, 'locked'); END"});
  EXPECT_FALSE(vyr::recordkeeping::DeleteRecord(*env_, "Module", module_));
  EXPECT_EQ(Rows(module_), 6);
  EXPECT_EQ(pointers_.back(), vyr::vbDefault);
  EXPECT_TRUE(prompter_.Calls().empty());
  // A missing data table fails the same way.
  Exec("DROP TRIGGER keep");
  Exec("DROP TABLE Read");
  const int32_t read = New("Read");
  EXPECT_FALSE(vyr::recordkeeping::DeleteRecord(*env_, "Read", read));
  EXPECT_EQ(Count("ReadHeader", "Read = " + std::to_string(read)), 1);
}

TEST_F(RecordsTest, ACopyIsANewModuleWithTheSameSettingsOpenedInItsWindow) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Use(model);
    const int32_t pump = NewModule("Pump", {{"A1Type", "V"}, {"EquForm", "x'y"}, {"R1Action", "Latch"}});
    vyr::recordkeeping::CopyModuleDefinition(*env_, pump, "Pump");
    const int32_t copy = Counter("Module");
    ASSERT_EQ(copy, pump + 1);
    EXPECT_EQ(Text("SELECT Description FROM ModuleHeader WHERE Module = " + std::to_string(copy)), "Pump(Copy)");
    auto rs = db_->OpenRecordset("SELECT [Key], txtValue FROM Module WHERE Module = " + std::to_string(copy) +
                                     " ORDER BY [Key]",
                                 platform::db::RecordsetType::Snapshot);
    std::vector<std::pair<std::string, std::string>> rows;
    for (; !rs->Eof(); rs->MoveNext()) rows.emplace_back(rs->Get(0).ToString(), rs->Get(1).ToString());
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                        {"A1Type", "V"}, {"EquForm", "x'y"}, {"R1Action", "Latch"}}));
    // No script, no tables: only the settings travel.
    EXPECT_EQ(Count("Script", "Script = " + std::to_string(copy)), 0);
    EXPECT_EQ(standIns_->opened, (std::vector<std::pair<std::string, int32_t>>{{"Module", copy}}));
    EXPECT_TRUE(prompter_.Calls().empty());
  }
}

TEST_F(RecordsTest, TheCopySuffixIsCutAtFiftyCharacters) {
  const std::string c40(40, 'c');
  struct Case {
    std::string description, expected;
  } cases[] = {
      {"Pump", "Pump(Copy)"},
      {std::string(44, 'a'), std::string(44, 'a') + "(Copy)"},
      {std::string(45, 'a'), std::string(45, 'a') + "(Copy"},
      {std::string(49, 'a'), std::string(49, 'a') + "("},
      {std::string(50, 'a'), std::string(50, 'a')},
      {std::string(60, 'a'), std::string(50, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(vyr::recordkeeping::CopyDescription(c.description), c.expected) << c.description;
  // And the header keeps all fifty.
  Use(vyr::DeviceModel::Taldo);
  const int32_t id = NewModule("m", {{"A1Type", "V"}});
  vyr::recordkeeping::CopyModuleDefinition(*env_, id, std::string(45, 'a'));
  EXPECT_EQ(Text("SELECT Description FROM ModuleHeader WHERE Module = " + std::to_string(id + 1)),
            std::string(45, 'a') + "(Copy");
}

TEST_F(RecordsTest, AFailedCopyLeavesNoNewModule) {
  // Settings rows of any module but the first cannot be written.
  Use(vyr::DeviceModel::Taldo, {"CREATE TRIGGER refuse BEFORE INSERT ON Module WHEN NEW.Module > 1 BEGIN "
                                "SELECT RAISE(ABORT, 'disk full'); END"});
  const int32_t empty = New("Module", "Empty");
  ASSERT_EQ(empty, 1);
  // A module without settings: no current record, nothing made.
  prompter_.Answer(platform::ui::vbOK);
  vyr::recordkeeping::CopyModuleDefinition(*env_, empty, "Empty");
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Copy VYR Module Definition");
  EXPECT_EQ(prompter_.Calls()[0].style, platform::ui::vbCritical);
  EXPECT_EQ(Count("ModuleHeader"), 1);
  EXPECT_EQ(Counter("Module"), empty);

  // A row that cannot be written after the header: header and rows go back,
  // the number stays taken.
  Exec("INSERT INTO Module (Module, [Key], txtValue) VALUES (" + std::to_string(empty) + ", 'A1Type', 'V')");
  Exec("INSERT INTO Module (Module, [Key], txtValue) VALUES (" + std::to_string(empty) + ", 'R1Action', 'x')");
  prompter_.Answer(platform::ui::vbOK);
  vyr::recordkeeping::CopyModuleDefinition(*env_, empty, "Empty");
  ASSERT_EQ(prompter_.Calls().size(), 2u);
  EXPECT_EQ(prompter_.Calls()[1].title, "Copy VYR Module Definition");
  EXPECT_NE(prompter_.Calls()[1].prompt.find("disk full"), std::string::npos) << prompter_.Calls()[1].prompt;
  EXPECT_EQ(Count("ModuleHeader"), 1);
  EXPECT_EQ(Count("Module", "Module <> " + std::to_string(empty)), 0);
  EXPECT_TRUE(standIns_->opened.empty());
  EXPECT_EQ(New("Module"), empty + 2);
}

}  // namespace
}  // namespace recordstest
