// The programming frame itself: the fixture's record creation and the
// error trap the blocks share.
#include "platform/vb/RuntimeError.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/program/BlockTrap.h"
#include "vyr/core/records/Records.h"

namespace programtest {
namespace {

class FrameTest : public ProgramTest {};

TEST_F(FrameTest, AddHeaderNumbersModulesAndScriptsFromOneCounter) {
  for (auto model : {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin}) {
    // Each model needs a fresh database, so the fixture is taken down before Use sets up the next
    // one.
    TearDown();
    Use(model);
    const int32_t first = std::stoi(NewModule("one"));
    int32_t script = 0, look = 0, module = 0;
    ASSERT_TRUE(vyr::recordkeeping::AddHeader(model_, *db_, prompter_, "Script", script, "s"));
    ASSERT_TRUE(vyr::recordkeeping::AddHeader(model_, *db_, prompter_, "Look", look, "t"));
    ASSERT_TRUE(vyr::recordkeeping::AddHeader(model_, *db_, prompter_, "Module", module, "two"));
    // With "one" at number n, the script gets n + 1 and the second module n + 2. The Look header
    // added between them takes no number from this counter, or the module would have n + 3.
    EXPECT_EQ(script, first + 1);
    EXPECT_EQ(module, first + 2);
    auto rs = db_->OpenRecordset("SELECT Description, Date FROM ModuleHeader WHERE Module = " + std::to_string(module),
                                 platform::db::RecordsetType::Snapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Get("Description").ToString(), "two");
    EXPECT_FALSE(rs->Get("Date").IsNull());
  }
}

TEST_F(FrameTest, AddHeaderWithoutItsCounterRowSaysSoInABox) {
  Use(vyr::DeviceModel::Taldo);
  Exec("DELETE FROM LastNo WHERE type = 'Read'");
  prompter_.Answer(platform::ui::vbOK);
  // A number that no counter gives, so finding it unchanged shows that a failed AddHeader leaves
  // the caller's variable alone.
  int32_t number = -5;
  EXPECT_FALSE(vyr::recordkeeping::AddHeader(model_, *db_, prompter_, "Read", number, "r"));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Add Header");
  EXPECT_EQ(number, -5);
}

TEST_F(FrameTest, TrapReportsTheLabelAndGoesOn) {
  Use(vyr::DeviceModel::Taldo);
  vyr::program::BlockTrap trap(Env(), "Program System error;");
  int ran = 0;
  // Error 6 is VB's Overflow. The trap catches it inside Step, returns false and counts it, and
  // the next step runs as usual.
  EXPECT_FALSE(trap.Step([] { vb::Raise(6); }));
  EXPECT_TRUE(trap.Step([&] { ++ran; }));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(trap.Errors(), 1);
  // The label and the error text are joined without a blank, so a label has to bring its own
  // separator.
  EXPECT_EQ(Traced("Program System error;Overflow"), 1u);
}

}  // namespace
}  // namespace programtest
