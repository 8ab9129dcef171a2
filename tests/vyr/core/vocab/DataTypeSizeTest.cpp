// DataTypeSize under both models, and TextToCodedLong.
#include <gtest/gtest.h>

#include "RecordingNotifier.h"
#include "codec/Codec.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/Model.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;
using vyr::modVyrScript::DataTypeSize;
using vyr::modVyrScript::TextToCodedLong;

TEST(DataTypeSize, SizesByModel) {
  const auto taldo = vyr::ModelProfile(DeviceModel::Taldo, Edition::Debug);
  const auto merin = vyr::ModelProfile(DeviceModel::Merin, Edition::Debug);
  const struct {
    int dt;
    int taldo;
    int merin;
  } cases[] = {
      {1, 2, 2},     {2, 2, 2},     {12, 2, 2},    {3, 4, 4},     {4, 4, 4},      {14, 4, 4},
      {5, 1, 1},     {11, 1, 1},    {20, 1, 1},    {22, 1, 1},    {24, 1, 1},     {26, 1, 1},
      {27, 1, 1},    {28, 1, 1},    {31, 1, 1},    {32, 1, 1},    {51, 1, 1},     {58, 8, 8},
      {59, 16, 16},  {60, 24, 24},  {73, 128, 128}, {74, 136, 0}, {80, 184, 0},   {98, 328, 0},
      {99, 328, 328}, {0, 0, 0},    {6, 0, 0},     {13, 0, 0},    {21, 0, 0},     {25, 0, 0},
      {30, 0, 0},    {33, 0, 0},    {50, 0, 0},    {100, 0, 0},   {255, 0, 0},
  };
  for (const auto& c : cases) {
    RecordingNotifier notifier;
    EXPECT_EQ(DataTypeSize(taldo, notifier, static_cast<vb::Byte>(c.dt)), c.taldo) << c.dt;
    EXPECT_EQ(DataTypeSize(merin, notifier, static_cast<vb::Byte>(c.dt)), c.merin) << c.dt;
  }
}

TEST(DataTypeSize, OnlyAnUnknownCodeWritesTheStatusAndBeeps) {
  for (auto device : {DeviceModel::Taldo, DeviceModel::Merin}) {
    const auto model = vyr::ModelProfile(device, Edition::EndUser);
    for (int dt = 0; dt <= 255; ++dt) {
      RecordingNotifier notifier;
      const auto size = DataTypeSize(model, notifier, static_cast<vb::Byte>(dt));
      const bool unknown = size == 0;
      ASSERT_EQ(notifier.beeps, unknown ? 1 : 0) << dt;
      ASSERT_EQ(notifier.statusLines.size(), unknown ? 1u : 0u) << dt;
      if (unknown) {
        ASSERT_EQ(notifier.statusLines[0], "Unknown type: " + std::to_string(dt) + "'");
      }
      // The profile's text test and the sizes agree.
      if (dt >= 51) {
        ASSERT_EQ(model.dataTypes.IsSizedText(static_cast<uint8_t>(dt)), !unknown) << dt;
      }
    }
  }
}

TEST(TextToCodedLong, FourCharactersMostSignificantFirst) {
  const struct {
    std::string text;
    const char* coded;
  } cases[] = {
      {"AB", "41422020"}, {"J", "4:202020"}, {"", "20202020"}, {"ABCDEF", "41424344"},
      {"\tX", "09582020"}, {"\xFF", "??202020"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToCodedLong(c.text), c.coded) << c.text;
  EXPECT_LT(codec::GetLong(TextToCodedLong("\xFF")), 0);
}

}  // namespace
