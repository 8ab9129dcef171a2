// The script window's rows on a real database: its header found, read and
// stamped, the rows of a kind counted, the view's cursor put on an address
// and kind, a cell written, the memory map's lookups, and the range picks
// of Update To Go and Build Data.
#include <gtest/gtest.h>

#include <optional>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ModuleWorld.h"
#include "vyr/debug/ScriptRecord.h"
#include "vyr/debug/ScriptSteps.h"
#include "vyr/debug/ScriptView.h"

namespace {

using namespace vyr::debug;
using vyr::DeviceModel;

// Runs ScriptRecord and RangePick on a copy of the shipped database, once per device model. SetUp
// opens the copy, builds the record on it and replaces the option chooser with a stub that notes
// what it was offered and answers from choice_. A test then seeds script 12, opens a view and
// moves its cursor before reading or writing. That cursor is the shared state: FindRow and
// FindAddress place it, and Add, Ty, WriteCell and RangePick work from where it stands.
class ScriptRecordTest : public vyr::test::ModuleWorld, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    NewWorld(GetParam());
    Open(CopyShipped());
    record_.emplace(*db_);
    script_->selectOption = [this](int16_t& index, const std::vector<std::string>& options,
                                   const std::string& caption, const std::string&) {
      asked_ = options;
      caption_ = caption;
      // An empty choice_ plays the user's Cancel: the stub answers false and leaves index
      // untouched.
      if (!choice_) return false;
      index = *choice_;
      return true;
    };
  }
  void TearDown() override {
    // The record is built on *db_, so it must go before the base class takes the world down.
    record_.reset();
    ModuleWorld::TearDown();
  }
  // Script 12 with a header and rows (address, kind).
  void Script12(const std::vector<std::pair<int, std::string>>& rows) {
    // The header goes in first because OpenHeader answers false for a script without one. Its NULL
    // description is what the header test reads back as an empty string.
    Exec("INSERT INTO ScriptHeader (Script, Description) VALUES (12, NULL)");
    for (const auto& [add, ty] : rows)
      Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (12, " + std::to_string(add) + ", '" + ty +
           "', 'x')");
    ASSERT_TRUE(record_->OpenHeader(12));
    record_->OpenRows();
  }
  std::string Text(const std::string& sql) {
    auto rs = db_->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    // A marker for "no row", so that a missing row cannot pass for an empty value.
    return rs->Eof() ? "<none>" : vb::CStr(rs->Get(0));
  }
  // Reads the row under the view's cursor, so OpenView must have run first.
  vb::Integer Add() const { return vb::CInt(record_->View()->Get("Add")); }
  std::string Ty() const { return vb::CStr(record_->View()->Get("Ty")); }

  std::optional<ScriptRecord> record_;
  std::optional<int16_t> choice_;
  std::vector<std::string> asked_;
  std::string caption_;
};

TEST_P(ScriptRecordTest, TheHeaderIsFoundReadAndStamped) {
  EXPECT_FALSE(record_->OpenHeader(12));
  Script12({});
  EXPECT_EQ(record_->IdText(), " 12");
  EXPECT_EQ(record_->Description(), "");
  // A date without a time has a whole-number serial, so it can be compared exactly after its trip
  // through the database.
  const vb::Date when = vb::DateSerial(2026, 3, 4);
  record_->SaveHeading("Tank A", when);
  EXPECT_EQ(Text("SELECT Description FROM ScriptHeader WHERE Script = 12"), "Tank A");
  auto rs =
      db_->OpenRecordset("SELECT Date FROM ScriptHeader WHERE Script = 12", platform::db::RecordsetType::Snapshot);
  EXPECT_EQ(rs->Get(0).ToDate().serial, when.serial);
}

TEST_P(ScriptRecordTest, RowsOfAKindAndTheViewsCursor) {
  Script12({{100, "a"}, {100, "b"}, {102, "b"}, {102, "z1"}, {102, "z2"}});
  EXPECT_TRUE(record_->HasRowsOfKind("b"));
  // A kind matches by its first letter: z finds the rows z1 and z2.
  EXPECT_TRUE(record_->HasRowsOfKind("z"));
  EXPECT_FALSE(record_->HasRowsOfKind("d"));
  record_->OpenView(ViewAll);
  ASSERT_NE(record_->View(), nullptr);
  EXPECT_EQ(record_->View()->RecordCount(), 5);
  // An exact kind wins; otherwise the cursor lands on the address's first row in the order of
  // address and kind. Address 102 holds b, z1 and z2, so asking there for d, or for no kind, gives
  // b.
  const struct {
    int add;
    const char* ty;
    int foundAdd;
    const char* foundTy;
  } cases[] = {{102, "z2", 102, "z2"}, {102, "d", 102, "b"}, {100, "", 100, "a"}, {102, "", 102, "b"}};
  for (const auto& c : cases) {
    record_->FindRow(static_cast<vb::Integer>(c.add), c.ty);
    EXPECT_EQ(Add(), c.foundAdd) << c.add << c.ty;
    EXPECT_EQ(Ty(), c.foundTy) << c.add << c.ty;
  }
  EXPECT_FALSE(record_->FindAddress(104));
  ASSERT_TRUE(record_->FindAddress(102));
  // The cell goes to the row under the cursor, which FindAddress has just put on the first row of
  // 102, the one of kind b.
  record_->WriteCell("CmdRec", "reply");
  EXPECT_EQ(Text("SELECT CmdRec FROM Script WHERE Script = 12 AND [Add] = 102 AND Ty = 'b'"), "reply");

  // A view holds its kind and the comments.
  record_->OpenView(ViewToGo);
  // The two z rows and the comment at 100; both b rows stay out.
  EXPECT_EQ(record_->View()->RecordCount(), 3);
}

TEST_P(ScriptRecordTest, TheMemoryMapIsLookedUpByKeyAndByAddress) {
  // Takes the lowest positive address from the model's own map, so the test rests on no fixed key
  // or address.
  auto first = db_->OpenRecordset("SELECT MemKey, AddDec, Description FROM " + model_.memMapSource +
                                      " WHERE AddDec > 0 ORDER BY AddDec",
                                  platform::db::RecordsetType::Snapshot);
  ASSERT_FALSE(first->Eof());
  const vb::Integer address = vb::CInt(first->Get("AddDec"));
  EXPECT_EQ(MemKeyAddress(*memMap_, vb::CStr(first->Get("MemKey"))), address);
  try {
    MemKeyAddress(*memMap_, "NoSuchKey");
    // Reached when MemKeyAddress returns instead of throwing; 3021 is DAO's "No current record".
    ADD_FAILURE() << "a missing key raises";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 3021);
  }
  const auto lookup = MemMapLookupOf(*memMap_);
  const auto entry = lookup(address);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(vb::CStr(entry->Description), vb::CStr(first->Get("Description")));
  // The lookup by address reports a miss as an empty optional, whereas the lookup by key raises.
  EXPECT_FALSE(lookup(-12345).has_value());
}

TEST_P(ScriptRecordTest, ARangeIsPickedInOnePressOrTwo) {
  // 0x2C10 lies in the protected area, whose stop address is 0x2BF0.
  Script12({{100, "d"}, {200, "d"}, {0x2C10, "d"}});
  struct Case {
    const char* name;
    const RangeBuild* build;
    std::optional<int16_t> choice;
    bool whole;       // after the first press
    int start, end;   // the range once whole (the second press on the last row)
    bool stopCleared;
  };
  // The cursor stands on 200 at the first press. "All" starts at the first row, 100, and the other
  // choices start at 200. The last row, 0x2C10, is the natural end: To Go pulls it down to 0x2BF0
  // unless the area is included, while Build Data keeps it.
  const Case cases[] = {
      {"to go, all", &kToGoBuild, 0, true, 100, 0x2BF0, false},
      {"to go, from here", &kToGoBuild, 1, true, 200, 0x2BF0, false},
      {"to go, select end", &kToGoBuild, 2, false, 200, 0x2BF0, false},
      {"to go, with the area", &kToGoBuild, 3, true, 200, 0x2C10, true},
      {"data, all", &kDataBuild, 0, true, 100, 0x2C10, false},
      {"data, from here", &kDataBuild, 1, true, 200, 0x2C10, false},
      {"data, select end", &kDataBuild, 2, false, 200, 0x2C10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record_->OpenView(ViewData);
    ASSERT_TRUE(record_->FindAddress(200));
    // Set again for each case, so that a cleared request can be told from one that was never made.
    script_->status.SetStopRequested(true);
    choice_ = c.choice;
    RangePick pick;
    EXPECT_EQ(pick.Press(*script_, *record_->View(), *c.build), c.whole);
    EXPECT_EQ(asked_, c.build->options(200));
    EXPECT_EQ(caption_, model_.fileDescription);
    EXPECT_TRUE(pick.Pending());
    EXPECT_EQ(script_->status.StopRequested(), !c.stopCleared);
    if (!c.whole) {
      EXPECT_EQ(StatusLine(), "Scroll down grid to select end add");
      // The second press takes its end from the cursor, so the view moves to 0x2C10 first.
      record_->View()->MoveLast();
      EXPECT_TRUE(pick.Press(*script_, *record_->View(), *c.build));
    }
    EXPECT_EQ(pick.Start(), c.start);
    EXPECT_EQ(pick.End(), c.end);
    pick.Cancel();
    EXPECT_FALSE(pick.Pending());
    EXPECT_EQ(pick.End(), 0);
  }

  // A chooser left with Cancel waits for nothing.
  choice_.reset();
  RangePick pick;
  EXPECT_FALSE(pick.Press(*script_, *record_->View(), kDataBuild));
  EXPECT_FALSE(pick.Pending());
}

INSTANTIATE_TEST_SUITE_P(Models, ScriptRecordTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
