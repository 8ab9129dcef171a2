// The to-go builder on small byte maps: runs of packed cells, words, texts,
// pointer reads, the start check and cells without size, for both models.
#include <gtest/gtest.h>

#include "platform/vb/Runtime.h"
#include "tests/vyr/store/image/ImageFixture.h"
#include "vyr/store/ImageBuild.h"

namespace imagetest {
namespace {

using namespace vyr::modVyrScript;
using vyr::DeviceModel;

struct Case {
  const char* name;
  DeviceModel model;
  std::vector<Cell> cells;
  std::vector<std::pair<int32_t, std::string>> data;  // "d" rows
  std::vector<Row> expected;                            // the "z" rows made
};

TEST_F(ImageTest, ToGoRowsOfPackedRunsWordsAndTexts) {
  const bool mustReadPacked = false;
  const std::string blanks(8, ' ');
  const Case cases[] = {
      {"six bytes as two overlapping words", DeviceModel::Taldo, {{3072, 2}, {3074, 2}, {3076, 2}, {3078, 2}},
       {{3072, "0001"}, {3074, "0002"}, {3076, "0003"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1W@00010002"}, {3074, "z1", "1RB0<02"}, {3074, "z2", "1W@00020003"}}},
      {"five bytes", DeviceModel::Taldo, {{3072, 2}, {3074, 2}, {3076, 5}},
       {{3072, "1111"}, {3074, "2222"}, {3076, "33"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1W@11112222"}, {3073, "z1", "1RB0<01"}, {3073, "z2", "1W@11222233"}}},
      {"two floats in a row", DeviceModel::Taldo, {{3072, 4}, {3076, 4}}, {{3072, "3?800000"}, {3076, "40000000"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1W@3?800000"}, {3076, "z2", "1W@40000000"}}},
      {"a float after a gap", DeviceModel::Taldo, {{3072, 4}, {3076, 4}, {3080, 4}},
       {{3072, "3?800000"}, {3080, "40000000"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1W@3?800000"}, {3080, "z1", "1RB0<08"}, {3080, "z2", "1W@40000000"}}},
      {"eight bytes, then a cell that follows", DeviceModel::Taldo,
       {{3072, 2}, {3074, 2}, {3076, 2}, {3078, 2}, {3080, 2}},
       {{3072, "1111"}, {3074, "2222"}, {3076, "3333"}, {3078, "4444"}, {3080, "5555"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1W@11112222"}, {3076, "z2", "1W@33334444"}, {3080, "z2", "1W@5555"}}},
      {"one byte before a text", DeviceModel::Taldo, {{3072, 5}, {3073, 58}}, {{3072, "11"}, {3073, "ABCDEFGH"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1W@11"}, {3073, "z2", "1WAABCDEFGH"}}},
      {"the 40-character text", DeviceModel::Taldo, {{3072, 62}}, {{3072, "ABC"}},
       {{3072, "z1", "1RB0<00"},
        {3072, "z2", "1WAABC     "},
        {3080, "z2", "1WA" + blanks},
        {3088, "z2", "1WA" + blanks},
        {3096, "z2", "1WA" + blanks},
        {3104, "z2", "1WA" + blanks}}},
      {"a float packed after a 2-byte cell", DeviceModel::Taldo, {{3072, 2}, {3074, 4}},
       {{3072, "1111"}, {3074, "22223333"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1W@11112222"}, {3074, "z1", "1RB0<02"}, {3074, "z2", "1W@22223333"}}},
      {"a cell without size is passed over", DeviceModel::Taldo, {{3072, 3}, {3076, 0}, {3077, 5}},
       {{3072, "00000001"}, {3076, "zz"}, {3077, "05"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1W@00000001"}, {3077, "z1", "1RB0<05"}, {3077, "z2", "1W@05"}}},
      {"a 128-character text", DeviceModel::Merin, {{3072, 73}}, {{3072, std::string(128, 'T')}}, {}},
      {"Merin: short run completed from the word before it", DeviceModel::Merin, {{3072, 4}, {3076, 4}, {3080, 2}},
       {{3072, "3?800000"}, {3076, "12345678"}, {3080, "9999"}},
       {{3072, "z1", "1RB0<00"},
        {3072, "z2", "1W@3?800000"},
        {3076, "z2", "1W@12345678"},
        {3078, "z1", "1RB0<06"},
        {3078, "z2", "1W@56789999"}}},
      {"Merin: short run after a text writes only its own bytes", DeviceModel::Merin, {{3072, 58}, {3080, 2}},
       {{3072, "ABCDEFGH"}, {3080, "9999"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1WAABCDEFGH"}, {3080, "z2", "1W@9999"}}},
      {"Merin: a single short run writes only its own bytes", DeviceModel::Merin, {{3072, 2}}, {{3072, "9999"}},
       {{3072, "z1", "1RB0<00"}, {3072, "z2", "1W@9999"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    UseFixture(c.cells, c.model);
    Connect();
    for (const auto& [add, dat] : c.data) AddRow(add, "d", dat);
    const int32_t end = c.cells.back().address;
    env_->LastToGoData = "LEFTOVER";  // from an earlier build: never written
    ASSERT_TRUE(UpdateToGo(*env_, "7", Image(), 3072, static_cast<vb::Integer>(end), mustReadPacked));
    std::vector<Row> expected = c.expected;
    if (expected.empty()) {  // sixteen text pieces
      expected.push_back({3072, "z1", "1RB0<00"});
      for (int k = 0; k < 16; ++k) expected.push_back({3072 + 8 * k, "z2", "1WA" + std::string(8, 'T')});
    }
    EXPECT_EQ(Rows("7", "z"), expected);
    // A second build first removes the first one's rows.
    ASSERT_TRUE(UpdateToGo(*env_, "7", Image(), 3072, static_cast<vb::Integer>(end), mustReadPacked));
    EXPECT_EQ(Rows("7", "z"), expected);
  }
}

TEST_F(ImageTest, ToGoPassesOverACellWithoutSizeWithAReport) {
  UseFixture({{3072, 3}, {3076, 0}, {3077, 5}});
  Connect();
  AddRow(3072, "d", "00000001");
  AddRow(3076, "d", "zz");
  AddRow(3077, "d", "05");
  const bool mustReadPacked = false;
  ASSERT_TRUE(UpdateToGo(*env_, "7", Image(), 3072, 3077, mustReadPacked));
  EXPECT_EQ(Traced("Update to go no size for DT 0 at C04"), 1u);
}

TEST_F(ImageTest, ToGoChecksItsStartAndNeedsTheModuleForPointerReads) {
  UseFixture({{3072, 4}, {3084, 5}, {3085, 5}});
  Connect();
  AddRow(3084, "d", "22");
  AddRow(3085, "d", "11");
  const bool mustReadPacked = false;
  EXPECT_FALSE(UpdateToGo(*env_, "7", Image(), 3085, 3085, mustReadPacked));
  EXPECT_EQ(StatusLine(), "Build to Go; first digit must be 0 to C Hex");
  EXPECT_EQ(RequestsSeen(), 0u);
  EXPECT_FALSE(UpdateToGo(*env_, "7", Image(), 3072, 3085, mustReadPacked));
  EXPECT_EQ(StatusLine(), "Start address is not in selection");
  ASSERT_TRUE(UpdateToGo(*env_, "7", Image(), 3084, 3085, mustReadPacked));
  // Off line the group's pointer read still asks the module.
  program_->status.ToggleOffLine();
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_FALSE(UpdateToGo(*env_, "7", Image(), 3084, 3085, mustReadPacked));
  EXPECT_EQ(StatusLine(), "Failed to read the VYR.");
}

}  // namespace
}  // namespace imagetest
