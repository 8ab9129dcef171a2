// The read builder and the data builder on small byte maps: text pieces,
// words that reach into a text, the end-address box, dummy reads, packed
// cells cut from words, and replies missing from a run.
#include <gtest/gtest.h>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "tests/vyr/store/image/ImageFixture.h"
#include "vyr/store/ImageBuild.h"

namespace imagetest {
namespace {

using namespace vyr::modVyrScript;

TEST_F(ImageTest, ReadsGoInWordsAndTextPiecesWithHeadings) {
  UseFixture({{3072, 4, "", true}, {3076, 2}, {3078, 59}, {3094, 58}, {3102, 5}});
  Exec("INSERT INTO MemGroupEdit VALUES ('C00', 3072, 'System')");
  Connect();
  ASSERT_TRUE(MakeMemBlockRead(*env_, Image(), "7", 3072, 3102, true));
  // The word at 3076 reaches 3078, where the text starts: read again from there.
  EXPECT_EQ(Rows(), (std::vector<Row>{{3072, "a", "System"},
                                      {3072, "b", "1RB0<00"},
                                      {3076, "b", "1RB0<04"},
                                      {3078, "b", "1RC0<06"},
                                      {3086, "b", "1RC0<0>"},
                                      {3094, "b", "1RC0<16"},
                                      {3102, "b", "1RB0<1>"}}));
  // A second read of the range replaces its rows.
  ASSERT_TRUE(MakeMemBlockRead(*env_, Image(), "7", 3072, 3102, true));
  EXPECT_EQ(Rows().size(), 7u);
}

TEST_F(ImageTest, ANullHeadingFailsOnlyTheReadThatReachesIt) {
  UseFixture({{3072, 4, "", true}, {3076, 4, "", true}});
  Exec("INSERT INTO MemGroupEdit VALUES ('C00', 3072, 'System')");
  Exec("INSERT INTO MemGroupEdit VALUES ('C04', 3076, Null)");
  Connect();
  ASSERT_TRUE(MakeMemBlockRead(*env_, Image(), "7", 3072, 3072, true));
  EXPECT_EQ(Rows(), (std::vector<Row>{{3072, "a", "System"}, {3072, "b", "1RB0<00"}}));
  // The error goes to the caller's trap; what was read before it stays.
  try {
    MakeMemBlockRead(*env_, Image(), "7", 3072, 3076, true);
    ADD_FAILURE() << "a Null heading was read";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 94);
  }
  EXPECT_EQ(Rows(), (std::vector<Row>{{3072, "a", "System"}, {3072, "b", "1RB0<00"}}));
}

TEST_F(ImageTest, ReadsRefuseAnEndOutsideTheMapAndStopOnASilentModule) {
  UseFixture({{3072, 4}, {3076, 4}});
  Connect();
  AddRow(3072, "b", "old", "old");
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_FALSE(MakeMemBlockRead(*env_, Image(), "7", 3072, 3090, true));
  EXPECT_EQ(prompter_.Calls().back().prompt, "Not a end address");
  EXPECT_EQ(prompter_.Calls().back().style, platform::ui::vbCritical);
  EXPECT_EQ(Rows().size(), 1u);
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_FALSE(MakeMemBlockRead(*env_, Image(), "7", 3072, 3076, true));
  EXPECT_EQ(Traced("Make Memory Block Read  failed to read at 3072"), 1u);
  EXPECT_EQ(Rows(), std::vector<Row>{});
  // Off line and not required, the range fills with dummy replies.
  program_->status.ToggleOffLine();
  ASSERT_TRUE(MakeMemBlockRead(*env_, Image(), "7", 3072, 3076, false));
  EXPECT_EQ(Rows().size(), 2u);
  ASSERT_TRUE(MakeMemBlock(*env_, "7", Image(), 3072, 3076));
  EXPECT_EQ(Rows("7", "d"), (std::vector<Row>{{3072, "d", "01234567"}, {3076, "d", "89:;<=>?"}}));
}

TEST_F(ImageTest, PackedCellsAreCutFromWordsAcrossTheirBoundaries) {
  UseFixture({{3072, 5}, {3073, 2}, {3075, 2}, {3077, 5}, {3078, 2}, {3080, 60}});
  AddRow(3072, "b", "1RB0<00", "7RBabcdefgh");
  AddRow(3076, "b", "1RB0<04", "7RBijklmnop");
  AddRow(3080, "b", "1RC0<08", "7RCABCDEFGH");
  AddRow(3088, "b", "1RC0<10", "7RCIJKLMNOP");
  AddRow(3096, "b", "1RC0<18", "7RCQRSTUVWX");
  ASSERT_TRUE(MakeMemBlock(*env_, "7", Image(), 3072, 3080));
  EXPECT_EQ(Rows("7", "d"), (std::vector<Row>{{3072, "d", "ab"},
                                              {3073, "d", "cdef"},
                                              {3075, "d", "ghij"},
                                              {3077, "d", "kl"},
                                              {3078, "d", "mnop"},
                                              {3080, "d", "ABCDEFGHIJKLMNOPQRSTUVWX"}}));
}

TEST_F(ImageTest, AMissingReplyLeavesItsCellsWithoutRowsAndShiftsNothing) {
  UseFixture({{3072, 2}, {3074, 4}, {3078, 2}, {3080, 2}, {3082, 2}, {3084, 60}});
  AddRow(3072, "b", "1RB0<00", "7RB11112222");
  AddRow(3076, "b", "1RB0<04", "7RB");  // lost: the reply holds no data
  AddRow(3080, "b", "1RB0<08", "7RB55556666");
  AddRow(3084, "b", "1RC0<0<", "7RCABCDEFGH");
  AddRow(3092, "b", "1RC0<14", nullptr);
  AddRow(3100, "b", "1RC0<1<", "7RCQRSTUVWX");
  EXPECT_FALSE(MakeMemBlock(*env_, "7", Image(), 3072, 3084));
  EXPECT_EQ(Rows("7", "d"), (std::vector<Row>{{3072, "d", "1111"}, {3080, "d", "5555"}, {3082, "d", "6666"}}));
  EXPECT_EQ(Traced("Make Memory Block Error not all bytes read at C02, C06, C0C"), 1u);
}

TEST_F(ImageTest, DataBuilderChecksItsRangeFirst) {
  UseFixture({{3072, 4}, {3076, 4}});
  AddRow(3076, "b", "1RB0<04", "7RB11112222");
  AddRow(3072, "d", "keep");
  EXPECT_FALSE(MakeMemBlock(*env_, "7", Image(), 3072, 3076));
  EXPECT_EQ(StatusLine(), "Start address is not in selection");
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_FALSE(MakeMemBlock(*env_, "7", Image(), 3072, 3099));
  EXPECT_EQ(prompter_.Calls().back().prompt, "Cannot find end address");
  EXPECT_EQ(Rows("7", "d"), (std::vector<Row>{{3072, "d", "keep"}}));
}

TEST_F(ImageTest, DataBuilderRewritesTheCellsOfItsLastReadsPastTheEnd) {
  // The range's deletion reaches 40 past the end; the cells the last words
  // hold are written again, the rest of the old rows beyond stay deleted.
  UseFixture({{3072, 2}, {3074, 2}, {3076, 2}, {3078, 2}, {3080, 5}, {3081, 5}, {3082, 2}});
  AddRow(3072, "b", "1RB0<00", "7RB11112222");
  AddRow(3076, "b", "1RB0<04", "7RB33334444");
  AddRow(3080, "b", "1RB0<08", "7RB5566abcd");
  for (int32_t at : {3076, 3078, 3080}) AddRow(at, "d", "old");
  ASSERT_TRUE(MakeMemBlock(*env_, "7", Image(), 3072, 3074));
  EXPECT_EQ(Rows("7", "d"),
            (std::vector<Row>{{3072, "d", "1111"}, {3074, "d", "2222"}, {3076, "d", "3333"}, {3078, "d", "4444"}}));

  // Every packed cell of the words read is written, past the end as well.
  Exec("DELETE FROM Script");
  AddRow(3076, "b", "1RB0<04", "7RB33334444");
  AddRow(3080, "b", "1RB0<08", "7RB5566abcd");
  ASSERT_TRUE(MakeMemBlock(*env_, "7", Image(), 3076, 3080));
  EXPECT_EQ(Rows("7", "d"), (std::vector<Row>{{3076, "d", "3333"},
                                              {3078, "d", "4444"},
                                              {3080, "d", "55"},
                                              {3081, "d", "66"},
                                              {3082, "d", "abcd"}}));
}

TEST_F(ImageTest, ATextOfATypeWithoutASizeKeepsItsFirstReply) {
  // Types above the model's last sized text (and below 99) have no size.
  const std::vector<std::pair<vyr::DeviceModel, int>> cases{{vyr::DeviceModel::Taldo, 100},
                                                            {vyr::DeviceModel::Merin, 80}};
  for (const auto& [model, dt] : cases) {
    SCOPED_TRACE(dt);
    TearDown();
    UseFixture({{3072, dt}, {3088, 4}}, model);
    for (int32_t at = 3073; at < 3088; ++at)
      Exec("INSERT INTO MemMapLookEdit VALUES (" + std::to_string(at) + ", 3072, " + std::to_string(dt) + ", -1, 0)");
    AddRow(3072, "b", "1RC0<00", "7RCABCDEFGH");
    AddRow(3080, "b", "1RC0<08", "7RCIJKLMNOP");
    AddRow(3088, "b", "1RB0<10", "7RB11112222");
    ASSERT_TRUE(MakeMemBlock(*env_, "7", Image(), 3072, 3088));
    EXPECT_EQ(Rows("7", "d"), (std::vector<Row>{{3072, "d", "ABCDEFGH"}, {3088, "d", "11112222"}}));
  }
}

}  // namespace
}  // namespace imagetest
