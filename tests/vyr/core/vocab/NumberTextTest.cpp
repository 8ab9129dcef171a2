// ConvertSingleToAUStext: the patterns by magnitude, under both models.
#include <gtest/gtest.h>

#include <limits>

#include "RecordingNotifier.h"
#include "vyr/core/Model.h"
#include "vyr/core/NumberText.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;

const vyr::Model kModels[] = {vyr::ModelProfile(DeviceModel::Taldo, Edition::Debug),
                              vyr::ModelProfile(DeviceModel::Merin, Edition::Debug)};

TEST(ConvertSingleToAUStext, DecimalsShrinkAsTheMagnitudeGrows) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0, "0.00"},
      {-0.0f, "0.00"},
      {0.005f, "5.00E-03"},
      {-0.005f, "-5.0E-03"},
      {0.009f, "9.00E-03"},
      {-0.009f, "-9.0E-03"},
      {0.0091f, "0.0091"},
      {1.5f, "1.5"},
      {0.123456789f, "0.123457"},
      {9.9f, "9.9"},
      {9.91f, "9.91"},
      {-0.5f, "-0.5"},
      {-0.9f, "-0.9"},
      {-0.95f, "-0.95"},
      {10, "10.0"},
      {12.3456789f, "12.34568"},
      {-5, "-5.0"},
      {-45, "-45.0"},
      {50, "50.0"},
      {123.4567f, "123.457"},
      {123.456f, "123.456"},
      {1234.5678f, "1234.568"},
      {-9999, "-9999.0"},
      {12345.678f, "12345.68"},
      {99999, "99999.0"},
      {100000, "1.00E+05"},
      {123456, "1.23E+05"},
      {250000, "2.50E+05"},
      {-10000, "-1.0E04"},
      {-12345, "-1.2E04"},
      // Rounded once from the single's exact value, halves away from zero:
      // exact ties beyond seven digits, and a value whose seventh digit
      // would round it up first.
      {12345.125f, "12345.13"},
      {1234.5625f, "1234.563"},
      {123.4565f, "123.456"},
      {-123.4565f, "-123.456"},
      {112500, "1.13E+05"},
  };
  for (const auto& model : kModels) {
    RecordingNotifier notifier;
    for (const auto& c : cases) {
      EXPECT_EQ(vyr::ConvertSingleToAUStext(model, notifier, c.value), c.text) << c.value;
    }
    EXPECT_TRUE(notifier.reports.empty());
  }
}

TEST(ConvertSingleToAUStext, ValueWithoutDisplayTextGivesZeroAndATraceLine) {
  const struct {
    DeviceModel device;
    const char* atPosition;
  } cases[] = {
      {DeviceModel::Taldo, " At:7 "},
      {DeviceModel::Merin, " At: 7 "},  // the position as Str writes it
  };
  for (const auto& c : cases) {
    const auto model = vyr::ModelProfile(c.device, Edition::Debug);
    RecordingNotifier notifier;
    EXPECT_EQ(vyr::ConvertSingleToAUStext(model, notifier, std::numeric_limits<float>::quiet_NaN(), 7), "0");
    EXPECT_EQ(vyr::ConvertSingleToAUStext(model, notifier, std::numeric_limits<float>::infinity()), "0");
    ASSERT_EQ(notifier.reports.size(), 2u);
    EXPECT_EQ(notifier.reports[0].first, 4);
    EXPECT_EQ(notifier.reports[0].second.rfind("ConvertSingleToAUStext InValue:", 0), 0u);
    EXPECT_NE(notifier.reports[0].second.find(c.atPosition), std::string::npos) << notifier.reports[0].second;
    EXPECT_EQ(notifier.reports[1].second.find(" At:"), std::string::npos) << notifier.reports[1].second;
  }
}

}  // namespace
