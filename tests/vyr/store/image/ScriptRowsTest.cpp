// Image rows and requests: the row writers, the dummy data of the off-line
// mode, the range deletion and selection, against the simulated module.
#include <gtest/gtest.h>

#include "platform/vb/Runtime.h"
#include "tests/vyr/store/image/ImageFixture.h"
#include "vyr/store/ScriptRows.h"

namespace imagetest {
namespace {

using namespace vyr::modVyrScript;
namespace ui = platform::ui;

TEST_F(ImageTest, DataRowsAreEditedWithReplaceAndAppendedWithout) {
  UseFixture({});
  auto& image = Image();
  ASSERT_TRUE(AddAddress(*env_, "7", image, 3072, "0000", true));
  ASSERT_TRUE(AddAddress(*env_, "7", image, 3072, "1111", true));
  EXPECT_EQ(Rows(), (std::vector<Row>{{3072, "d", "1111"}}));
  ASSERT_TRUE(AddAddress(*env_, "7", image, 3072, "2222", false));
  EXPECT_EQ(Rows(), (std::vector<Row>{{3072, "d", "1111"}, {3072, "d", "2222"}}));
  ASSERT_TRUE(AddAddressToGo(*env_, "7", image, -64, "ABCDEFGH", "1WA"));
  EXPECT_EQ(Rows("7", "z"), (std::vector<Row>{{-64, "z2", "1WAABCDEFGH"}}));
  EXPECT_EQ(env_->LastToGoData, "ABCDEFGH");
}

TEST_F(ImageTest, OffLineReadsTakeDummyDataThatCyclesThroughCodes48To95) {
  UseFixture({});
  program_->status.ToggleOffLine();  // off line
  auto& image = Image();
  ASSERT_TRUE(AddReadCommand(*env_, "7", image, 3072, "1RB", "b", false, false));
  auto rs = db_->OpenRecordset("SELECT * FROM Script", platform::db::RecordsetType::Snapshot);
  EXPECT_EQ(rs->Get("DatSend").ToString(), "1RB0<00");
  EXPECT_EQ(rs->Get("CmdRec").ToString(), "1RB01234567");
  // Five more calls complete the cycle of 48 codes, the next starts again.
  std::string cycle = "01234567";
  for (int i = 0; i < 5; ++i) cycle += MakeDummyData(program_->status);
  std::string all;
  for (int c = 48; c <= 95; ++c) all += static_cast<char>(c);
  EXPECT_EQ(cycle, all);
  EXPECT_EQ(MakeDummyData(program_->status), "01234567");
  EXPECT_EQ(RequestsSeen(), 0u);
}

TEST_F(ImageTest, MustReadAsksTheModuleEvenOffLineAndWritesNoRowWhenItIsSilent) {
  UseFixture({});
  Connect();
  program_->status.ToggleOffLine();
  WithSim([](sim::Module& m) { m.Write(3072, std::string("\x12\x34\x56\x78", 4)); });
  auto& image = Image();
  ASSERT_TRUE(AddReadCommand(*env_, "7", image, 3072, "1RB", "z1", true, false));
  auto rs = db_->OpenRecordset("SELECT * FROM Script", platform::db::RecordsetType::Snapshot);
  EXPECT_EQ(rs->Get("CmdRec").ToString(), "7RB12345678");
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_FALSE(AddReadCommand(*env_, "7", image, 3076, "1RB", "b", true, false));
  EXPECT_EQ(StatusLine(), "Failed to read the VYR.");
  EXPECT_EQ(Rows().size(), 1u);
  // With replace the row keeps its request and takes the new reply.
  WithSim([](sim::Module& m) { m.Poke(3072, 0xAB); });
  ASSERT_TRUE(AddReadCommand(*env_, "7", image, 3072, "1RB", "z1", true, true));
  rs = db_->OpenRecordset("SELECT * FROM Script", platform::db::RecordsetType::Snapshot);
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Get("DatSend").ToString(), "1RB0<00");
  EXPECT_EQ(rs->Get("CmdRec").ToString(), "7RB:;345678");
}

TEST_F(ImageTest, ASilentModuleTakesTheProgramOffLineOnceAndLaterReadsAreDummies) {
  UseFixture({});
  Connect();
  auto& image = Image();
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  prompter_.Answer(ui::vbOK);
  ASSERT_TRUE(AddReadCommand(*env_, "7", image, 3072, "1RB", "b", false, false));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].prompt, "Failed to read the VYR, will use dummy data");
  EXPECT_EQ(prompter_.Calls()[0].style, ui::vbOKOnly);
  EXPECT_FALSE(program_->status.OnLine());
  EXPECT_EQ(program_->bar.LabOffLine(), "Dummy data");
  const size_t seen = RequestsSeen();
  ASSERT_TRUE(AddReadCommand(*env_, "7", image, 3076, "1RC", "b", false, false));
  EXPECT_EQ(RequestsSeen(), seen);
  EXPECT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(Rows(), (std::vector<Row>{{3072, "b", "1RB0<00"}, {3076, "b", "1RC0<04"}}));
  program_->status.ToggleOffLine();
  EXPECT_EQ(program_->bar.LabOffLine(), "R/W to VYR");
}

TEST_F(ImageTest, HeadingsAreAddedOncePerAddress) {
  UseFixture({});
  auto& image = Image();
  ASSERT_TRUE(AddMemMapLabel(*env_, "7", image, 3072, "System"));
  ASSERT_TRUE(AddMemMapLabel(*env_, "7", image, 3072, "Other"));
  EXPECT_EQ(Rows(), (std::vector<Row>{{3072, "a", "System"}}));
}

TEST_F(ImageTest, RangeDeletionReaches40PastTheEndAndOnlyItsImageAndKind) {
  UseFixture({});
  for (const char* ty : {"a", "b", "d", "z1", "z2"})
    for (int add : {3071, 3072, 3408, 3448, 3449}) AddRow(add, ty, "x");
  AddRow(3100, "b", "other", nullptr, "8");
  ASSERT_TRUE(DeleteScriptAdd(*env_, "7", 3072, 3408, "b"));
  int bLeft = 0;
  for (const auto& [add, ty, dat] : Rows())
    if (ty == "b") {
      ++bLeft;
      EXPECT_TRUE(add == 3071 || add == 3449) << add;
    }
  EXPECT_EQ(bLeft, 2);
  ASSERT_TRUE(DeleteScriptAdd(*env_, "7", 3072, 3408, "z"));
  ASSERT_TRUE(DeleteScriptAdd(*env_, "7", 3072, 3408, ""));
  for (const auto& [add, ty, dat] : Rows()) EXPECT_TRUE(add == 3071 || add == 3449) << add << ty;
  EXPECT_EQ(Rows().size(), 10u);
  EXPECT_EQ(Rows("8").size(), 1u);
  // end + 40 beyond 16 bits is refused on the status line.
  EXPECT_FALSE(DeleteScriptAdd(*env_, "7", 3072, 32760, ""));
  EXPECT_EQ(StatusLine().rfind("DeleteScriptAdd ?? ", 0), 0u) << StatusLine();
}

TEST_F(ImageTest, RangeSelectionWithHeadingsAndTheWholeImage) {
  UseFixture({});
  for (const char* ty : {"z2", "d", "a", "z1", "b"})
    for (int add : {3071, 3072, 3408, 3409}) AddRow(add, ty, "x");
  auto rs = db_->OpenRecordset(ScriptSelectSql("7", 3072, 3408, "z", true), platform::db::RecordsetType::Snapshot);
  std::vector<std::pair<int, std::string>> got;
  for (; !rs->Eof(); rs->MoveNext()) got.emplace_back(vb::CLng(rs->Get("Add")), rs->Get("Ty").ToString());
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                     {3072, "a"}, {3072, "z1"}, {3072, "z2"}, {3408, "a"}, {3408, "z1"}, {3408, "z2"}}));
  rs = db_->OpenRecordset(ScriptSelectSql("7", 0, 1, "", false), platform::db::RecordsetType::Snapshot);
  EXPECT_EQ(rs->RecordCount(), 20);
}

}  // namespace
}  // namespace imagetest
