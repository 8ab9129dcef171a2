// The traffic decoders: command names, the display rule of every DataType
// and the memory-map lookup, for both models.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codec/Codec.h"
#include "platform/vb/RuntimeError.h"
#include "tests/support/ModelNames.h"
#include "vyr/core/link/Decode.h"
#include "vyr/core/Model.h"

namespace {

using namespace vyr::modVyr;
using vyr::DeviceModel;
using vyr::Edition;
using vyr::Model;
using vyr::ModelProfile;

struct Case {
  std::string data;
  int dataType;
  std::string text;
};

void ExpectDecodes(const Model& model, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeDataValue(model, c.data, static_cast<vb::Byte>(c.dataType)), c.text)
        << "type " << c.dataType << " of " << c.data;
  }
}

class BothModels : public ::testing::TestWithParam<DeviceModel> {
 protected:
  Model model = ModelProfile(GetParam(), Edition::Debug);
};

TEST_P(BothModels, MessagesByCommandCharacter) {
  const struct {
    std::string message;
    std::string text;
  } cases[] = {
      {"1RB" + codec::IntString(3072), "Read Binary Data, Read at: 3072[C00]"},
      {"1RB" + codec::IntString(3072) + "0000", "Read Binary Data, Read:0<000000"},
      {"1Wd", "Reset, No data required"},
      {"1Wc", "Reset + Checksum, No data required"},
      {"1Rx", "Unknown Command: 120"},
      {"1R0", "Unknown Command: 48"},
      {"1Re", "Unknown Command: 101"},
      {"1R\xE9", "Unknown Command: 233"},
      {"1R " + codec::FloatString(1.5f), "Result Update 0,  1.5"},
      {"1R." + codec::FloatString(-2.5f), "Result Update 14, -2.5"},
      {"1R/" + codec::FloatString(0.25f), "Display Update,  .25"},
      {"1W@" + codec::FloatString(1.0f), "Write Binary Data, Write Data:3?800000(I1:3F80H I2: 0H OR Long:3F800000H OR Float:1"},
      {"1WAPUMP 1  ", "Write ASCII Data, PUMP 1  "},
      {"1RCDeg C", "Read ASCII Data, Deg C"},
      {"1W?kPa", "Display Unit, kPa"},
      // Too short to hold a command: the failure's description.
      {"1W", "Invalid procedure call or argument"},
      {"", "Invalid procedure call or argument"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeMessage(model, c.message), c.text) << c.message;
}

TEST(CommandNames, KnownCodesGiveTheirTypeUnknownGiveFalseAndTypeZero) {
  const struct {
    int code;
    bool known;
    std::string name;
    int dataType;
  } cases[] = {
      {32, true, "Result Update 0", 4},   {45, true, "Result Update 13", 4}, {46, true, "Result Update 14", 4},
      {47, true, "Display Update", 4},    {63, true, "Display Unit", 58},     {64, true, "Write Binary Data", 34},
      {65, true, "Write ASCII Data", 58}, {66, true, "Read Binary Data", 35}, {67, true, "Read ASCII Data", 58},
      {99, true, "Reset + Checksum", 0},  {100, true, "Reset", 0},            {31, false, "Unknown Command: 31", 0},
      {62, false, "Unknown Command: 62", 0}, {-3, false, "Unknown Command:-3", 0},
  };
  for (const auto& c : cases) {
    std::string name = "previous";
    vb::Byte dataType = 77;
    EXPECT_EQ(GetCommandName(static_cast<vb::Integer>(c.code), name, dataType), c.known) << c.code;
    EXPECT_EQ(name, c.name) << c.code;
    EXPECT_EQ(dataType, c.dataType) << c.code;
  }
}

TEST_P(BothModels, NumericTypes) {
  const std::string minusOne = codec::IntString(-1);
  const std::vector<Case> cases{
      {"", 0, "No data required"},
      {minusOne, 1, " 65535 [FFFF]"},
      {minusOne, 2, "-1 [FFFF]"},
      {codec::IntString(3072), 2, " 3072 [C00]"},
      {codec::LongString(-2), 3, "-2 [FFFFFFFE]"},
      {codec::LongString(70000), 3, " 70000 [11170]"},
      {codec::FloatString(0.5f), 4, " .5"},
      {codec::FloatString(-1234.5f), 4, "-1234.5"},
      {codec::CharString(161), 5, " 161 [A1]"},
      {codec::CharString(0x1F), 31, "MUX = [1F]"},
      {codec::CharString(255), 28, "Threshold: 22.95V [FF]"},
      {codec::CharString(0), 28, "Threshold: 0V [0]"},
      {"0<00", 35, "Read at: 3072[C00]"},
      {"0<00", 36, "Read at: 3072[C00]"},
      {"0<000000abcd", 35, "Read:0<000000abcd"},
      {"41424344", 30, "STR:ABCD OR Float:12.14142 OR Long:41424344H OR (I1:4142H I2: 4344H"},
      {"4142434", 30, "Data must have 8 characters"},
      {"414243444", 30, "Data must have 8 characters"},
  };
  ExpectDecodes(model, cases);
}

TEST_P(BothModels, FlagBytes) {
  auto byte = [](int b) { return codec::CharString(b); };
  const std::vector<Case> cases{
      {byte(0), 20, ", a/d Samp =50Hz"},
      {byte(0xC0), 20, ", a/d Samp =2500Hz"},
      {byte(0x69), 20, ", bit 0, ac in, Channel Enabled, a/d Samp =60Hz"},
      {byte(0x96), 20, ", bit 1, bit 2, bit 4, a/d Samp =1000Hz"},
      {byte(161), 22, " [A1]Freq, Channel Enabled, Level trigger, High/pos = Active"},
      {byte(0x58), 22, " [58]Counter, bit4 ??, Channel Disabled, Edge trigger, Low/neg = Active"},
      {byte(0x27), 22, " [27]Enable, Channel Enabled, Level trigger, Low/neg = Active"},
      {byte(0x00), 22, " [0]Counter, Channel Disabled, Level trigger, Low/neg = Active"},
      {byte(0x0F), 22, " [F]Counter, Channel Disabled, Level trigger, Low/neg = Active"},
      {byte(3), 26, "(B12)[3], RL1 ON, RL2 ON"},
      {byte(0xFC), 26, "(B12)[FC], Bit 2 ON, Bit 3 ON, Enab cont RLY1, Enab cont RLY2, Bit 6 ON, Enab remote cont of O1"},
      {byte(1), 32, "Enable; , Single analog in"},
      {byte(0), 32, "Enable; "},
      {byte(0xFE), 32,
       "Enable; , Ch2 current source, Gen formula eval on read, Update ACC MOD on read, Frequency predition, Gen "
       "formula timer, disable A/D, Bit 7"},
  };
  ExpectDecodes(model, cases);
}

TEST_P(BothModels, SourceAndActionCharacters) {
  const std::vector<Case> cases{
      {"01", 24, "(01)Ch1, Voltage Out"},
      {"25", 24, "(25)P1, Low Frequ Out"},
      {"98", 24, "(98)m9, Type Of Out ??"},
      {"0A", 24, "Data Error(0A)"},
      {"5", 24, "Data Error(5)"},
      {"", 24, "Data Error()"},
      {"?1", 27, "(?1)Disabled, Reverse Action"},
      {"46", 27, "(46)m4, PWM"},
      {"x7", 27, "(x7)Source ??, Type Of Out ??"},
      {"5", 27, "Data Error"},
  };
  ExpectDecodes(model, cases);
}

// Types that read more characters than the text has read what is there.
TEST_P(BothModels, ShortTextsReadAsFarAsTheyGo) {
  const std::vector<Case> cases{
      {"??", 2, "-256 [FF00]"},
      {"", 3, " 0 [0]"},
      {"", 5, " 0 [0]"},
      {"?", 20, ", bit 4, Channel Enabled, a/d Samp =2500Hz"},
      {"0<", 35, "Read at: 3072[C00]"},
      {"3?8", 4, " 1"},
      {"12", 34, "Write Data:12(I1:1200H I2: 0H OR Long:12000000H OR Float:4.038968E-28"},
  };
  ExpectDecodes(model, cases);
}

TEST_P(BothModels, TextsAndUnknownCodes) {
  const std::vector<Case> cases{
      {"Deg C", 51, "Deg C"},    {"PUMP 1", 73, "PUMP 1"}, {"X", 99, "X"},
      {"x", 100, "Unknown data type ?? :100"}, {"x", 6, "Unknown data type ?? :6"},
      {"x", 50, "Unknown data type ?? :50"},   {"x", 255, "Unknown data type ?? :255"},
  };
  ExpectDecodes(model, cases);
}

INSTANTIATE_TEST_SUITE_P(Models, BothModels, vyr::test::BothModels(), vyr::test::ModelParamName());

TEST(ModelDifferences, DelayAndLongTextsOnlyInTaldo) {
  const Model taldo = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  const Model merin = ModelProfile(DeviceModel::Merin, Edition::Debug);
  const std::string delay = codec::LongString(1000000);
  EXPECT_EQ(DecodeDataValue(taldo, delay, 25), " 1.0851Sec");
  EXPECT_EQ(DecodeDataValue(taldo, codec::LongString(0), 25), " 0Sec");
  EXPECT_EQ(DecodeDataValue(merin, delay, 25), "Unknown data type ?? :25");
  for (int dt : {74, 80, 98}) {
    EXPECT_EQ(DecodeDataValue(taldo, "LONG TEXT", static_cast<vb::Byte>(dt)), "LONG TEXT") << dt;
    EXPECT_EQ(DecodeDataValue(merin, "LONG TEXT", static_cast<vb::Byte>(dt)),
              "Unknown data type ?? :" + std::to_string(dt));
  }
  EXPECT_EQ(DecodeDataValue(merin, "TEXT", 73), "TEXT");
  EXPECT_EQ(DecodeDataValue(merin, "TEXT", 99), "TEXT");
}

// A memory map of a few rows, searched as the session's MemMapRs is.
class MemoryValues : public BothModels {
 protected:
  struct Row {
    vb::Integer address;
    MemMapEntry entry;
  };
  std::vector<Row> rows{{3072, {vb::Value("Ch1 Range"), vb::Value(vb::Byte{2})}},
                        {3076, {vb::Value("Ch1 Flags"), vb::Value(vb::Integer{20})}},
                        {3080, {vb::Value::Null(), vb::Value(vb::Long{4})}},
                        {3084, {vb::Value("No type"), vb::Value::Null()}},
                        {3088, {vb::Value("Too big"), vb::Value(vb::Integer{300})}},
                        {3092, {vb::Value("Negative"), vb::Value(vb::Integer{-1})}},
                        {-2, {vb::Value("Top"), vb::Value(vb::Integer{5})}}};
  std::vector<vb::Integer> asked;
  MemMapLookup lookup = [this](vb::Integer address) -> std::optional<MemMapEntry> {
    asked.push_back(address);
    for (const Row& r : rows) {
      if (r.address == address) return r.entry;
    }
    return std::nullopt;
  };
};

TEST_P(MemoryValues, RowDescriptionAndTypeOrTheFailure) {
  const struct {
    int address;
    std::string data;
    std::string text;
  } cases[] = {
      {3072, "????", "Ch1 Range, -1 [FFFF]"},
      {3076, codec::CharString(0xC0), "Ch1 Flags, a/d Samp =2500Hz"},
      {3076, codec::CharString(0x20), "Ch1 Flags, Channel Enabled, a/d Samp =50Hz"},
      {3080, codec::FloatString(2.0f), ",  2"},
      {-2, codec::CharString(7), "Top,  7 [7]"},
      {3072 + 1, "????", "Cannot find add;C01H"},
      {-5, "????", "Cannot find add;FFFBH"},
      {3084, "????", "Invalid use of Null"},
      {3088, "????", "Overflow"},
      {3092, "????", "Overflow"},
  };
  for (const auto& c : cases) {
    asked.clear();
    EXPECT_EQ(DecodeMemoryValue(model, lookup, static_cast<vb::Integer>(c.address), c.data), c.text) << c.address;
    EXPECT_EQ(asked, std::vector<vb::Integer>{static_cast<vb::Integer>(c.address)});
  }
}

TEST_P(MemoryValues, AFailingLookupGivesItsDescription) {
  MemMapLookup closed = [](vb::Integer) -> std::optional<MemMapEntry> {
    vb::Raise(3420, "Object invalid or no longer set.");
  };
  EXPECT_EQ(DecodeMemoryValue(model, closed, 3072, "????"), "Object invalid or no longer set.");
}

INSTANTIATE_TEST_SUITE_P(Models, MemoryValues, vyr::test::BothModels(), vyr::test::ModelParamName());

TEST(MemMapCriterion, DecimalWithoutLeadingBlank) {
  EXPECT_EQ(MemMapCriterion(3072), "AddDec = 3072");
  EXPECT_EQ(MemMapCriterion(-5), "AddDec = -5");
  EXPECT_EQ(MemMapCriterion(0), "AddDec = 0");
}

}  // namespace
