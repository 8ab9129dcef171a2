// The runs write their rows in one transaction: whatever ends a run, what
// it wrote is committed (another connection to the file sees it) and no
// transaction is left open; transactions of other code during the run's
// link waits nest inside it without ending it.
#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/driver/DriverFixture.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/program/ReadBack.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using vyr::program::NamedProgrammer;

class BatchTest : public DriverTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override { Start(GetParam()); }
  bool Program(const std::vector<NamedProgrammer>& blocks) {
    std::string description = "Pump station 4";
    return vyr::program::ProgramAllWith(blocks, Env(), Settings(), Image(), moduleId_, description);
  }
  // A count over the file, through a connection of its own.
  int32_t Committed(const std::string& sql) {
    platform::db::Workspace other;
    auto db = other.OpenDatabase(db_->Name());
    auto rs = db->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    return vb::CLng(rs->Get("n"));
  }
  int32_t Downloaded(const std::string& module) {
    return Committed("SELECT Count(*) AS n FROM Script WHERE Script = " + vyr::SqlNumber(module) +
                     " AND Ty LIKE 'z*' AND CmdRec <> ''");
  }
  int32_t ImageRows(const std::string& module) {
    return Committed("SELECT Count(*) AS n FROM Script WHERE Script = " + vyr::SqlNumber(module));
  }
};

TEST_P(BatchTest, AFailedRunsRowsAreCommitted) {
  // A block's run-time error fails the run; the download still happens.
  EXPECT_FALSE(Program({{"mark", &TestBlocks::WritesItsMark}, {"raises", &TestBlocks::Raises}}));
  EXPECT_EQ(ws_->TransactionDepth(), 0);
  const int32_t all = Downloaded(moduleId_);
  EXPECT_GT(all, 2);
  EXPECT_EQ(Committed("SELECT Count(*) AS n FROM Script WHERE Script = " + moduleId_ +
                      " AND Ty LIKE 'z*' AND (CmdRec IS NULL OR CmdRec = '')"),
            0);

  // A download cut short quits the run early: the replies stored before
  // the cut stay.
  int writes = 0;
  Watch([&](const std::string& line) {
    if (IsSent(line, "1W") && ++writes == 4) program_->status.SetStopRequested(true);
  });
  Exec("UPDATE Script SET CmdRec = Null WHERE Script = " + moduleId_);
  EXPECT_FALSE(Program({{"mark", &TestBlocks::WritesItsMark}}));
  Watch({});
  program_->status.SetStopRequested(false);
  EXPECT_EQ(Traced("Program All Quit Early"), 1u);
  EXPECT_EQ(ws_->TransactionDepth(), 0);
  const int32_t stored = Downloaded(moduleId_);
  EXPECT_GT(stored, 0);
  EXPECT_LT(stored, all);
}

TEST_P(BatchTest, OtherTransactionsDuringTheLinkWaitsNestInsideTheRun) {
  // Other windows' work on the same connection while the run waits on the
  // link: one commits its own transaction, one rolls its own back.
  int sent = 0;
  int depthInside = -1;
  Watch([&](const std::string& line) {
    if (line.find("(sent)") == std::string::npos) return;
    ++sent;
    if (sent == 5) {
      depthInside = ws_->TransactionDepth();
      ws_->BeginTrans();
      Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (424242, 1, 'd', 'kept')");
      ws_->CommitTrans();
    } else if (sent == 9) {
      ws_->BeginTrans();
      Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (424242, 2, 'd', 'dropped')");
      ws_->Rollback();
    }
  });
  EXPECT_TRUE(Program({{"mark", &TestBlocks::WritesItsMark}}));
  Watch({});
  EXPECT_GE(depthInside, 1);
  EXPECT_EQ(ws_->TransactionDepth(), 0);
  EXPECT_GT(Downloaded(moduleId_), 2);
  EXPECT_EQ(Committed("SELECT Count(*) AS n FROM Script WHERE Script = 424242 AND DatSend = 'kept'"), 1);
  EXPECT_EQ(Committed("SELECT Count(*) AS n FROM Script WHERE Script = 424242 AND DatSend = 'dropped'"), 0);
}

TEST_P(BatchTest, AFailedReadBackCommitsItsIncompleteRecordBeforeItsBox) {
  EXPECT_TRUE(Program({{"mark", &TestBlocks::WritesItsMark}}));
  prompter_.Answer(platform::ui::vbOK);
  vyr::program::ReadVyrProgramWith({{"fails", &TestReaders::Fails}}, Env());
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls().back().title, "Read VYR Program");
  EXPECT_EQ(ws_->TransactionDepth(), 0);
  const int32_t record = Committed("SELECT Max(Module) AS n FROM ModuleHeader");
  EXPECT_NE(std::to_string(record), moduleId_);
  // The module's memory read into the new record stays.
  EXPECT_GT(ImageRows(std::to_string(record)), 10);
}

TEST_P(BatchTest, ClosingTheDatabaseInsideATransactionKeepsItsRows) {
  // The program shut down while a run's rows were open.
  platform::db::Workspace ws;
  auto db = ws.OpenDatabase(db_->Name());
  ws.BeginTrans();
  db->Execute("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (434343, 1, 'd', 'kept')");
  EXPECT_EQ(Committed("SELECT Count(*) AS n FROM Script WHERE Script = 434343"), 0);
  db->Close();
  EXPECT_EQ(Committed("SELECT Count(*) AS n FROM Script WHERE Script = 434343"), 1);
}

INSTANTIATE_TEST_SUITE_P(Models, BatchTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace programtest
