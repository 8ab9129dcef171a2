// The numeric helpers of modVyr: display text, units, checks of typed
// numbers, words and nibble text.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "codec/Codec.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/Model.h"
#include "vyr/core/modVyr.h"

namespace {

using namespace vyr::modVyr;
using vyr::DeviceModel;
using vyr::Edition;

int ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const vb::RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

// Every helper that reads a number from text reads it this way.
TEST(NumberReading, BlanksIgnoredPeriodDecimalHexSigned) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},          {"abc", 0},         {" 1 2.5", 12.5},   {"12abc", 12},      {"1,5", 1},
      {"-.5", -0.5},    {"1.5e2", 150},     {"&HFFFF", -1},     {"&H7FFF", 32767},  {"&H10000", 65536},
      {"&HFFFFF", 1048575}, {"&HFFFFFFFF", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(VarToStr, WritesEachTypeAsTheOldRuntimeShowedIt) {
  const struct {
    vb::Value value;
    const char* text;
  } cases[] = {
      {vb::Value(1.5), "1.5"},
      {vb::Value(0.25), ".25"},
      {vb::Value(-0.25), "-.25"},
      {vb::Value(1e20), "1E+20"},
      {vb::Value(0.1f), ".1"},
      {vb::Value(static_cast<vb::Integer>(-5)), "-5"},
      {vb::Value(static_cast<vb::Long>(100000)), "100000"},
      {vb::Value(static_cast<vb::Byte>(200)), "200"},
      {vb::Value(std::string(" text ")), " text "},
      {vb::Value(vb::Date{45000.5}), "3/15/2023 12:00:00 PM"},  // the general date format
      {vb::Value(true), "Yes"},
      {vb::Value(false), "No"},
      {vb::Value(), ""},
      {vb::Value::Null(), ""},
      {vb::Value::Other(vb::VarType::Array), "VarToStr not supported"},
      {vb::Value::Other(vb::VarType::Object), "VarToStr not supported"},
      {vb::Value::Other(vb::VarType::Error), "VarToStr not supported"},
  };
  for (const auto& c : cases) EXPECT_EQ(VarToStr(c.value), c.text) << c.text;
}

TEST(ConvertDisplayUnit, ComputesFahrenheitKelvinAndPulsesPerMinute) {
  const struct {
    const char* value;
    const char* unit;
    const char* text;
  } cases[] = {
      {"100", "Deg F", "212"},  {"-40", "Deg F", "-40"}, {"37.5", "Deg F", "99.5"},
      {"0", "Deg K", "273.16"}, {"2", "PPM", "120"},     {"0.5", "PPM", "30"},
      {"100", "Deg C", "100"},  {"abc", "Hz", "abc"},    {"100", "deg f", "100"},
      {"100", "DEG K", "100"},  {"7", "Volts", "7"},     {"7", "", "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertDisplayUnit(c.value, c.unit), c.text) << c.value << " " << c.unit;
}

TEST(ConvertDisplayUnit, ValueBeyondTheFloatRangeOverflowsToTheCaller) {
  EXPECT_EQ(ErrorNumberOf([] { ConvertDisplayUnit("1e39", "Deg F"); }), vb::err::Overflow);
  EXPECT_EQ(ConvertDisplayUnit("1e39", "Deg C"), "1e39");
}

TEST(UnitConversions, KelvinAddsTheModulesOffset) {
  EXPECT_FLOAT_EQ(CelsiusToKelvin(0), 273.16f);
  EXPECT_FLOAT_EQ(CelsiusToKelvin(100), 373.16f);
  EXPECT_NEAR(CelsiusToKelvin(-273.16f), 0, 1e-4);
  EXPECT_EQ(CelsiusToFahrenheit(100), 212);
  EXPECT_EQ(CelsiusToFahrenheit(-40), -40);
}

TEST(MaxMinSingle, EqualValuesGiveTheSecond) {
  EXPECT_EQ(MaxSingle(1, 2), 2);
  EXPECT_EQ(MaxSingle(3, -2), 3);
  EXPECT_EQ(MinSingle(1, 2), 1);
  EXPECT_EQ(MinSingle(3, -2), -2);
  // +0 and -0 compare equal: the sign shows which argument came back.
  EXPECT_TRUE(std::signbit(MaxSingle(0.0f, -0.0f)));
  EXPECT_FALSE(std::signbit(MaxSingle(-0.0f, 0.0f)));
  EXPECT_TRUE(std::signbit(MinSingle(0.0f, -0.0f)));
  EXPECT_FALSE(std::signbit(MinSingle(-0.0f, 0.0f)));
}

TEST(Words, IntegerAndWordRoundTripOverTheWholeRange) {
  EXPECT_EQ(WordToInteger(65535), -1);
  EXPECT_EQ(WordToInteger(32768), -32768);
  EXPECT_EQ(WordToInteger(32767), 32767);
  EXPECT_EQ(IntegerToWord(-1), 65535);
  EXPECT_EQ(IntegerToWord(-32768), 32768);
  for (int32_t v = -32768; v <= 32767; ++v) {
    const auto word = IntegerToWord(static_cast<vb::Integer>(v));
    ASSERT_GE(word, 0);
    ASSERT_LE(word, 65535);
    ASSERT_EQ(WordToInteger(word), v);
  }
}

TEST(Words, ResultOutsideIntegerOverflows) {
  EXPECT_EQ(ErrorNumberOf([] { WordToInteger(-40000); }), vb::err::Overflow);
  EXPECT_EQ(ErrorNumberOf([] { WordToInteger(100000); }), vb::err::Overflow);
}

TEST(ValidateDelay, AcceptsZeroTo2330SecondsAsCounts) {
  const struct {
    const char* seconds;
    bool accepted;
    vb::Long count;
  } cases[] = {
      {"2330", true, 2147267533}, {"1", true, 921574}, {"0", true, 0}, {"abc", true, 0},
      {"2330.1", false, -7},      {"-1", false, -7},   {"1e10", false, -7},
  };
  for (const auto& c : cases) {
    vb::Long count = -7;
    std::string message = "untouched";
    EXPECT_EQ(ValidateDelay(count, c.seconds, message), c.accepted) << c.seconds;
    EXPECT_EQ(count, c.count) << c.seconds;
    EXPECT_EQ(message, c.accepted ? "untouched" : "Delay must be between 0 and 2330 seconds.") << c.seconds;
  }
}

TEST(ValidateThreshold, AcceptsZeroTo2295VoltsBothEndsIncluded) {
  const struct {
    const char* volts;
    bool accepted;
    int level;
  } cases[] = {
      {"22.95", true, 255}, {"0", true, 0}, {"5", true, 56}, {"11.385", true, 126}, {"0.045", true, 0},  // halves to even
      {"23", false, 9},     {"-0.1", false, 9}, {"22.951", false, 9},
  };
  for (const auto& c : cases) {
    vb::Byte level = 9;
    std::string message;
    EXPECT_EQ(ValidateThreshold(level, c.volts, message), c.accepted) << c.volts;
    EXPECT_EQ(level, c.level) << c.volts;
    EXPECT_EQ(message, c.accepted ? "" : "Digital threashold must be > 0 < 22.95Vdc") << c.volts;
  }
}

TEST(CheckRange, BoundsInEitherOrderBothEndsIncluded) {
  std::string messages;
  for (const char* value : {"5", "0", "10"}) EXPECT_TRUE(CheckRange(value, "Span", "10", "0", messages)) << value;
  for (const char* value : {"5", "0", "10"}) EXPECT_TRUE(CheckRange(value, "Span", "0", "10", messages)) << value;
  // The typed value and the bound are the same float, though neither is exact.
  EXPECT_TRUE(CheckRange("22.95", "Volts", "0", "22.95", messages));
  // Only the value and the first bound must be floats: a second bound beyond
  // the float range (an engineering high of 1E39) still bounds the value.
  EXPECT_TRUE(CheckRange("0", "Low", "-10", "1E39", messages));
  EXPECT_TRUE(CheckRange("3E38", "High", "0", "1E39", messages));
  EXPECT_EQ(messages, "");
}

TEST(CheckRange, RejectionsCollectOneLineEach) {
  std::string messages = "Earlier\r\n";
  EXPECT_FALSE(CheckRange("11", "Span", "10", "0", messages));
  EXPECT_FALSE(CheckRange("-0.5", "Zero", "0", "10", messages));
  EXPECT_FALSE(CheckRange("1e39", "Huge", "0", "10", messages));  // unreadable as a float
  EXPECT_FALSE(CheckRange("-20", "Low", "-10", "1E39", messages));
  EXPECT_EQ(messages,
            "Earlier\r\n"
            "Span must be between 10 and 0\r\n"
            "Zero must be between 0 and 10\r\n"
            "Huge must be between 0 and 10\r\n"
            "Low must be between -10 and 1E39\r\n");
}

TEST(NibbleTextToValue, CapsAtTheModelsLimit) {
  const auto taldo = vyr::ModelProfile(DeviceModel::Taldo, Edition::Debug);
  const auto merin = vyr::ModelProfile(DeviceModel::Merin, Edition::EndUser);
  const struct {
    const char* text;
    vb::Integer taldo;
    vb::Integer merin;
  } cases[] = {
      {"??", 255, 150}, {":0", 160, 150}, {"96", 150, 150}, {"95", 149, 149}, {"", 0, 0},
      {"00", 0, 0},     {"0101", 256, 150}, {"0100", 256, 150}, {"????", -1, -1},
      {"/0", 0, 0},     // codes below "0" count as 0
      {"@", 16, 16},    // above "?" a character gives two digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NibbleTextToValue(taldo, c.text), c.taldo) << c.text;
    EXPECT_EQ(NibbleTextToValue(merin, c.text), c.merin) << c.text;
  }
  EXPECT_EQ(ErrorNumberOf([&] { NibbleTextToValue(taldo, "?????"); }), vb::err::Overflow);
}

TEST(ValueToNibbleText, KeepsTheLowDigits) {
  const struct {
    vb::Integer value;
    vb::Integer length;
    const char* text;
  } cases[] = {
      {0, 2, "00"}, {4660, 2, "34"}, {4660, 6, "001234"}, {-1, 4, "????"}, {255, 4, "00??"}, {10, 1, ":"},
      {7, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ValueToNibbleText(c.value, c.length), c.text) << c.value;
  EXPECT_EQ(ErrorNumberOf([] { ValueToNibbleText(1, -1); }), vb::err::InvalidProcedureCall);
}

TEST(ValueToNibbleText, FourCharactersAreTheCodecsIntegerText) {
  for (int32_t v = -32768; v <= 32767; v += 97) {
    ASSERT_EQ(ValueToNibbleText(static_cast<vb::Integer>(v), 4), codec::IntString(v)) << v;
  }
}

TEST(HexToChars, PairsTheSignificantDigitsFromTheLeft) {
  using namespace std::string_literals;
  const struct {
    int32_t value;
    std::string chars;
  } cases[] = {
      {0x41424344, "ABCD"},
      {0x00414243, "ABC\0"s},
      {0x5, "\x05\0\0\0"s},
      {0x123, "\x12\x03\0\0"s},  // an odd digit count leaves "3 " for the last pair
      {static_cast<int32_t>(0x80000000u), "\x80\0\0\0"s},
      {-1, "\xFF\xFF\xFF\xFF"},
      {0, "\0\0\0\0"s},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToChars(codec::LongString(c.value)), c.chars) << c.value;
}

TEST(CleanFileName, KeepsLettersDigitsAndBlanks) {
  std::string result = "stale";
  EXPECT_TRUE(CleanFileName("Pump #3 (spare)", result));
  EXPECT_EQ(result, "Pump 3 spare");
  EXPECT_TRUE(CleanFileName("Caf\xE9_9", result));
  EXPECT_EQ(result, "Caf9");
  EXPECT_FALSE(CleanFileName("#().\\", result));
  EXPECT_EQ(result, "");
  result = "stale";
  EXPECT_FALSE(CleanFileName("", result));
  EXPECT_EQ(result, "");
}

}  // namespace
