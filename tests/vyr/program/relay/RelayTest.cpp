// The relay block: configuration codes, on/off and pulse-width cells, the
// refusals, and the read-back of each into settings, on both models.
#include <string>

#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/RelayBlock.h"
#include "vyr/store/ScriptAccess.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using vyr::program::LowWord;

class RelayTest : public ProgramTest {
 protected:
  void Start(DeviceModel model) {
    TearDown();
    Use(model);
    NewModule("relays");
    State().FirmwareNumber = 10602;
    beeps_ = 0;
  }
  bool Program() { return vyr::program::ProgramRelays(Env(), Settings(), Image(), moduleId_); }
  bool ReadBack() { return vyr::program::ReadRelays(Env(), Settings(), Image(), moduleId_); }
  std::string Msg(const std::string& key) { return vyr::modVyr::GetMessage(model_, *db_, key); }
  void Put(const std::string& key, const vb::Value& value) {
    ASSERT_TRUE(vyr::modVyrScript::ScriptWriteValueTo(*script_, moduleId_, Image(), value, key));
  }
  std::string Code(const std::string& r) { return Cell(r + "Config").ToString(); }
  bool Written(const std::string& key) { return Cell(key).Type() != vb::VarType::Boolean; }
  // The relay settings go, so that a read-back shows what it wrote itself.
  void ForgetRelaySettings() {
    Exec("DELETE FROM Module WHERE Module = " + moduleId_ + " AND Left([Key], 1) = 'R'");
    Reopen();
  }
  void OnOff(const std::string& r, const std::string& source, const std::string& action) {
    Set({{r + "Type", r + "OnOff"}, {r + "Source", source}, {r + "Action", action}});
  }
  static std::string Name(DeviceModel m) { return vyr::test::ModelName(m); }
};

constexpr DeviceModel kModels[] = {DeviceModel::Taldo, DeviceModel::Merin};

TEST_F(RelayTest, UnusedRelaysWriteOnlyTheirCodeAndReadBackAsNotSet) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    Set({{"R1Type", "R1Equati"}, {"R1TriUpp", "5"}});  // R2 has no type at all
    EXPECT_TRUE(Program());
    EXPECT_EQ(Code("R1"), "? ");
    EXPECT_EQ(Code("R2"), "? ");
    for (const char* key : {"R1PowEna", "R1PowDel", "R1TriUpp", "R1OndVal", "R2PowEna", "R2TriUpp"})
      EXPECT_FALSE(Written(key)) << key;
    ForgetRelaySettings();
    EXPECT_TRUE(ReadBack());
    EXPECT_EQ(Setting("R1Type"), "R1NotSet");
    EXPECT_EQ(Setting("R2Type"), "R2NotSet");
    EXPECT_EQ(Setting("R1Source"), "<missing>");
  }
}

TEST_F(RelayTest, MerinCodeKeepsWhatTheImageHeldWhereAStepSetsNothing) {
  Start(DeviceModel::Merin);
  Put("R1Config", vb::Value(std::string("25")));
  Put("R2Config", vb::Value(std::string("43")));
  Set({{"R2Type", "R2OnOff"}, {"R2Action", "Direct"}});  // no source
  EXPECT_FALSE(Program());
  EXPECT_EQ(Code("R1"), "?5");
  EXPECT_EQ(Code("R2"), "40");
  EXPECT_EQ(Traced("R2 " + Msg("NoSource")), 1u);

  // A refused type keeps the image's operation character.
  Set({{"R2Type", "R2PWS"}, {"R2Source", "Ch2"}});
  EXPECT_FALSE(Program());
  EXPECT_EQ(Code("R2"), "10");
  EXPECT_EQ(Traced("R2 " + Msg("RlyOperation")), 1u);
}

TEST_F(RelayTest, OnOffCodeIsTheSourceDigitAndTheActionPlace) {
  struct Case {
    DeviceModel model;
    std::string source, action, code;
  };
  const Case cases[] = {
      {DeviceModel::Taldo, "P1 ", "Direct", "20"},     {DeviceModel::Taldo, "Ch2", "Window", "14"},
      {DeviceModel::Taldo, "M9 ", "Rev.Win.", "95"},   {DeviceModel::Taldo, "Ch1", "Dir.LatOn", "02"},
      {DeviceModel::Merin, "P2 ", "Direct", "30"},     {DeviceModel::Merin, "m4 ", "Rev.Latch", "45"},
      {DeviceModel::Merin, "Ch2", "Latch", "13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Name(c.model) + " " + c.source + " " + c.action);
    Start(c.model);
    OnOff("R1", c.source, c.action);
    OnOff("R2", c.source, c.action);
    EXPECT_TRUE(Program());
    EXPECT_EQ(Code("R1"), c.code);
    EXPECT_EQ(Code("R2"), c.code);
  }
}

TEST_F(RelayTest, OnOffCellsAndTheirReadBack) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    OnOff("R1", "Ch2", "Reverse");
    Set({{"R1PowEna", "Y"}, {"R1PowVal", "2"}, {"R1TriUpp", "12.5"}, {"R1TriLow", "3.25"},
         {"R1OndVal", "0.5"}, {"R1OffVal", "3"}});
    OnOff("R2", "P1 ", "Direct");  // power enable off, no delays
    ASSERT_TRUE(Program());
    EXPECT_EQ(Cell("R1PowEna"), vb::Value(static_cast<vb::Integer>(2)));
    EXPECT_EQ(Cell("R1PowDel"), vb::Value(static_cast<vb::Long>(1843148)));
    EXPECT_EQ(Cell("R1TriUpp"), vb::Value(12.5f));
    EXPECT_EQ(Cell("R1HiTriF"), vb::Value(12.5f / 1000));
    EXPECT_EQ(Cell("R1LoTriF"), Cell("R1HiTriF"));
    EXPECT_EQ(Cell("R1TriLow"), vb::Value(3.25f));
    EXPECT_EQ(Cell("R1OndVal"), vb::Value(static_cast<vb::Long>(460787)));
    EXPECT_EQ(Cell("R1OffVal"), vb::Value(static_cast<vb::Long>(2764722)));
    EXPECT_EQ(Cell("R2PowEna"), vb::Value(static_cast<vb::Integer>(1)));
    EXPECT_EQ(Cell("R2PowDel"), vb::Value(static_cast<vb::Long>(0)));
    EXPECT_EQ(Cell("R2OndVal"), vb::Value(static_cast<vb::Long>(0)));

    ForgetRelaySettings();
    EXPECT_TRUE(ReadBack());
    const std::map<std::string, std::string> r1{
        {"R1Type", "R1OnOff"}, {"R1Source", "Ch2"},  {"R1Action", "Reverse"}, {"R1PowEna", "Y"},
        {"R1PowVal", "2"},     {"R1TriUpp", "12.5"}, {"R1TriLow", "3.25"},    {"R1OndVal", "0.5"},
        {"R1OffVal", "3"}};
    for (const auto& [key, value] : r1) EXPECT_EQ(Setting(key), value) << key;
    EXPECT_EQ(Setting("R2Source"), "P1 ");
    EXPECT_EQ(Setting("R2Action"), "Direct");
    EXPECT_EQ(Setting("R2PowEna"), "N");
    EXPECT_EQ(Setting("R2PowVal"), "0");
  }
}

// The enable is the module's own cell, not the delay's count: a relay that
// waits for its enable input without a delay keeps waiting for it.
TEST_F(RelayTest, PowerEnabledWithNoDelayReadsBackEnabled) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    OnOff("R1", "Ch1", "Direct");
    Set({{"R1PowEna", "Y"}, {"R1PowVal", "0"}});
    OnOff("R2", "Ch1", "Reverse");
    Set({{"R2PowEna", "N"}});
    ASSERT_TRUE(Program());
    EXPECT_EQ(Cell("R1PowEna"), vb::Value(static_cast<vb::Integer>(2)));
    EXPECT_EQ(Cell("R1PowDel"), vb::Value(static_cast<vb::Long>(0)));
    EXPECT_EQ(Cell("R2PowEna"), vb::Value(static_cast<vb::Integer>(1)));
    ForgetRelaySettings();
    ReadBack();
    EXPECT_EQ(Setting("R1PowEna"), "Y");
    EXPECT_EQ(Setting("R1PowVal"), "0");
    EXPECT_EQ(Setting("R2PowEna"), "N");
  }
}

TEST_F(RelayTest, ActionAtPlaceSixSwapsTheDelayKeysOnTaldoOnly) {
  struct Case {
    DeviceModel model;
    std::string action, code;
    bool swapped;
  };
  for (const Case& c : {Case{DeviceModel::Taldo, "Rev.Win.", "05", true},
                        Case{DeviceModel::Merin, "Rev.Latch", "05", false}}) {
    SCOPED_TRACE(Name(c.model));
    Start(c.model);
    OnOff("R1", "Ch1", c.action);
    Set({{"R1OndVal", "0.5"}, {"R1OffVal", "3"}});
    ASSERT_TRUE(Program());
    EXPECT_EQ(Code("R1"), c.code);
    const vb::Value onCount(static_cast<vb::Long>(460787)), offCount(static_cast<vb::Long>(2764722));
    EXPECT_EQ(Cell("R1OndVal"), c.swapped ? offCount : onCount);
    EXPECT_EQ(Cell("R1OffVal"), c.swapped ? onCount : offCount);
    ForgetRelaySettings();
    ReadBack();
    EXPECT_EQ(Setting("R1OndVal"), "0.5");
    EXPECT_EQ(Setting("R1OffVal"), "3");
    EXPECT_EQ(Setting("R1Action"), c.action);
  }
}

TEST_F(RelayTest, RefusedDelayIsReportedAndLeavesItsKeyAndTheResultAlone) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    OnOff("R1", "Ch1", "Direct");
    Set({{"R1OndVal", "2331"}, {"R1OffVal", "-1"}, {"R1PowEna", "Y"}, {"R1PowVal", "2330"}});
    EXPECT_TRUE(Program());
    EXPECT_EQ(Traced("Delay must be between 0 and 2330 seconds."), 2u);
    EXPECT_FALSE(Written("R1OndVal"));
    EXPECT_FALSE(Written("R1OffVal"));
    EXPECT_EQ(Cell("R1PowDel"), vb::Value(static_cast<vb::Long>(2147267533)));
    EXPECT_EQ(Code("R1"), "00");
  }
}

TEST_F(RelayTest, MissingSourceFailsAndLeavesTheSourceCharacterBlank) {
  Start(DeviceModel::Taldo);
  OnOff("R1", "M5 ", "Reverse");
  Set({{"R2Type", "R2OnOff"}, {"R2Action", "Reverse"}});
  EXPECT_FALSE(Program());
  EXPECT_EQ(Code("R1"), "51");
  EXPECT_EQ(Code("R2"), " 1");
  EXPECT_EQ(Traced("R2 " + Msg("NoSource")), 1u);
  ForgetRelaySettings();
  ReadBack();
  EXPECT_EQ(Setting("R2Source"), "Ch1");
  EXPECT_EQ(Setting("R2Action"), "Reverse");
}

TEST_F(RelayTest, UnknownTypeIsRefusedWithTheOperationMessage) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    Set({{"R1Type", "R1Timer"}, {"R1Source", "P2 "}});
    OnOff("R2", "Ch1", "Direct");
    EXPECT_FALSE(Program());
    EXPECT_EQ(Traced("R1 " + Msg("RlyOperation")), 1u);
    EXPECT_EQ(Code("R1"), "3 ");
    EXPECT_EQ(Code("R2"), "00");
  }
}

TEST_F(RelayTest, MissingActionFailsThatRelayWithoutAThirdCodeCharacter) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    OnOff("R1", "P1 ", "Sideways");
    OnOff("R2", "Ch2", "Reverse");
    EXPECT_FALSE(Program());
    EXPECT_EQ(Traced("R1 relay action \"Sideways\" is not one of its list."), 1u);
    EXPECT_EQ(Code("R1"), "2 ");
    EXPECT_EQ(Code("R2"), "11");
  }
}

TEST_F(RelayTest, PulseWidthCellsOnNewFirmwareAndTheirReadBack) {
  struct Case {
    DeviceModel model;
    std::string type;
  };
  for (const Case& c : {Case{DeviceModel::Taldo, "R2PWM"}, Case{DeviceModel::Taldo, "R2PWS"},
                        Case{DeviceModel::Merin, "R2PWM"}}) {
    SCOPED_TRACE(Name(c.model) + " " + c.type);
    Start(c.model);
    OnOff("R1", "Ch1", "Direct");
    Set({{"R2Type", c.type}, {"R2Source", "P1 "}, {"R2PwmVal", "200"}, {"R2LimMax", "80"}, {"R2LimMin", "10"},
         {"R2CalMin", "4"}, {"R2CalMax", "20"}, {"R2ValMin", "0"}, {"R2ValMax", "100"}});
    ASSERT_TRUE(Program());
    EXPECT_EQ(Code("R2"), "26");
    EXPECT_EQ(Cell("R2PowDel"), vb::Value(static_cast<vb::Long>(40000)));
    EXPECT_EQ(Cell("R2OndVal"), vb::Value(static_cast<vb::Long>(32000)));
    EXPECT_EQ(Cell("R2OffVal"), vb::Value(static_cast<vb::Long>(4000)));
    // On-time counts = offset + gain x input: 0 % at 4, 100 % of 40000 at 20.
    EXPECT_EQ(Cell("R2TriUpp"), vb::Value(2500.0f));
    EXPECT_EQ(Cell("R2TriLow"), vb::Value(-10000.0f));
    EXPECT_EQ(Cell("R2HiTriF"), vb::Value(1.25f));
    EXPECT_EQ(Cell("R2LoTriF"), vb::Value(20 * 1.25f - 4));
    EXPECT_FALSE(Written("R2PowEna"));

    ForgetRelaySettings();
    EXPECT_TRUE(ReadBack());
    EXPECT_EQ(Setting("R2Type"), "R2PWM");
    EXPECT_EQ(Setting("R2Source"), "P1 ");
    // 40000 counts is above the signed 16-bit range: still 200 s.
    EXPECT_EQ(Setting("R2PwmVal"), "200.0");
    EXPECT_EQ(Setting("R2LimMax"), "80");
    EXPECT_EQ(Setting("R2LimMin"), "10");
    // The source span from gain and offset over the on-time span 0 to 100.
    EXPECT_EQ(Setting("R2CalMin"), "4");
    EXPECT_EQ(Setting("R2CalMax"), "20");
    EXPECT_EQ(Setting("R1Type"), "R1OnOff");
  }
}

// A period whose hundredth is no whole count: each on-time limit comes back
// as the shortest text that programs its count again, not the count's own
// quotient (25 counts of 4.94 is 5.060729 %).
TEST_F(RelayTest, OnTimeLimitsComeBackAsTheShortestTextOfTheirCounts) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    OnOff("R1", "Ch1", "Direct");
    Set({{"R2Type", "R2PWM"}, {"R2Source", "Ch1"}, {"R2PwmVal", "2.47"}, {"R2LimMax", "95"}, {"R2LimMin", "5"},
         {"R2CalMin", "0"}, {"R2CalMax", "10"}, {"R2ValMin", "0"}, {"R2ValMax", "100"}});
    ASSERT_TRUE(Program());
    EXPECT_EQ(Cell("R2PowDel"), vb::Value(static_cast<vb::Long>(494)));
    EXPECT_EQ(Cell("R2OndVal"), vb::Value(static_cast<vb::Long>(469)));
    EXPECT_EQ(Cell("R2OffVal"), vb::Value(static_cast<vb::Long>(25)));
    ForgetRelaySettings();
    EXPECT_TRUE(ReadBack());
    EXPECT_EQ(Setting("R2LimMax"), "95");
    EXPECT_EQ(Setting("R2LimMin"), "5");
  }
}

TEST_F(RelayTest, PulseWidthNeedsFirmwareAbove10601) {
  struct Case {
    DeviceModel model;
    int32_t firmware;
    bool accepted;
  };
  const Case cases[] = {{DeviceModel::Taldo, 10601, false}, {DeviceModel::Taldo, 10602, true},
                        {DeviceModel::Taldo, -1, false},    {DeviceModel::Merin, 10601, false},
                        {DeviceModel::Merin, 10602, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Name(c.model) + " " + std::to_string(c.firmware));
    Start(c.model);
    State().FirmwareNumber = c.firmware;
    Set({{"R1Type", "R1PWM"}, {"R1Source", "Ch2"}, {"R1CalMax", "10"}, {"R1ValMax", "100"}});
    EXPECT_EQ(Program(), c.accepted);
    EXPECT_EQ(Traced("Range R1PWM" + Msg("VyrOld")), c.accepted ? 0u : 1u);
    EXPECT_EQ(beeps_, c.accepted ? 0 : 1);
    EXPECT_EQ(Code("R1"), c.accepted ? "16" : "1 ");
    EXPECT_EQ(Written("R1PowDel"), c.accepted);
  }
}

TEST_F(RelayTest, MerinRefusesPws) {
  Start(DeviceModel::Merin);
  Set({{"R1Type", "R1PWS"}, {"R1Source", "Ch2"}, {"R1CalMax", "10"}});
  EXPECT_FALSE(Program());
  EXPECT_EQ(Traced("R1 " + Msg("RlyOperation")), 1u);
  EXPECT_FALSE(Written("R1PowDel"));
}

TEST_F(RelayTest, PulseWidthAtItsDefaultSpanFailsThatRelayAlone) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    Set({{"R1Type", "R1PWM"}, {"R1Source", "P1 "}});  // every pulse-width setting at its default
    OnOff("R2", "Ch2", "Reverse");
    Set({{"R2TriUpp", "7"}});
    EXPECT_FALSE(Program());
    EXPECT_EQ(Traced("R1 pulse width settings unusable: input span R1CalMin to R1CalMax is empty (0 to 0)."), 1u);
    EXPECT_EQ(Code("R1"), "2 ");
    for (const char* key : {"R1PowDel", "R1OndVal", "R1OffVal", "R1TriUpp", "R1HiTriF", "R1LoTriF", "R1TriLow"})
      EXPECT_FALSE(Written(key)) << key;
    EXPECT_EQ(Code("R2"), "11");
    EXPECT_EQ(Cell("R2TriUpp"), vb::Value(7.0f));
  }
}

TEST_F(RelayTest, ReadBackOfPulseWidthOperationDigits) {
  struct Case {
    DeviceModel model;
    std::string code, type;
  };
  const Case cases[] = {{DeviceModel::Taldo, "36", "R1PWM"}, {DeviceModel::Taldo, "37", "R1PWM"},
                        {DeviceModel::Merin, "06", "R1PWM"}, {DeviceModel::Merin, "47", "R1PWM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Name(c.model) + " " + c.code);
    Start(c.model);
    Put("R1Config", vb::Value(c.code));
    Put("R1PowDel", vb::Value(static_cast<vb::Long>(65535 + 65536)));  // the low word counts
    Put("R1OndVal", vb::Value(static_cast<vb::Long>(65535)));
    Put("R1OffVal", vb::Value(static_cast<vb::Long>(0)));
    Put("R2Config", vb::Value(std::string("? ")));
    EXPECT_TRUE(ReadBack());
    EXPECT_EQ(Setting("R1Type"), c.type);
    EXPECT_EQ(Setting("R1PwmVal"), "327.675");
    EXPECT_EQ(Setting("R1LimMax"), "100");
    EXPECT_EQ(Setting("R1LimMin"), "0");
  }
}

TEST_F(RelayTest, ReadBackOfHighOnOffDigits) {
  // Taldo reads 8 and 9 as on/off with an action place its list lacks.
  Start(DeviceModel::Taldo);
  Put("R1Config", vb::Value(std::string("28")));
  Put("R2Config", vb::Value(std::string("? ")));
  ReadBack();
  EXPECT_EQ(Setting("R1Type"), "R1OnOff");
  EXPECT_EQ(Setting("R1Source"), "P1 ");
  EXPECT_EQ(Setting("R1Action"), "<missing>");
  EXPECT_EQ(Traced("MakeSettingFromPlaceInList Key:R1Action Index:9"), 1u);

  // Merin refuses them: only the source changes.
  Start(DeviceModel::Merin);
  Set({{"R1Type", "R1PWM"}, {"R1OndVal", "4"}, {"R1Action", "Latch"}});
  Put("R1Config", vb::Value(std::string("18")));
  Put("R2Config", vb::Value(std::string("? ")));
  EXPECT_TRUE(ReadBack());
  EXPECT_EQ(Setting("R1Source"), "Ch2");
  EXPECT_EQ(Traced("R1 18" + Msg("RlyOperation")), 1u);
  EXPECT_EQ(Setting("R1Type"), "R1PWM");
  EXPECT_EQ(Setting("R1OndVal"), "4");
  EXPECT_EQ(Setting("R1Action"), "Latch");
}

TEST_F(RelayTest, ReadBackOfAZeroPeriodLeavesTheLimitsAlone) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    Set({{"R1LimMax", "90"}});
    Put("R1Config", vb::Value(std::string("26")));
    Put("R1PowDel", vb::Value(static_cast<vb::Long>(0x10000)));  // low word 0
    Put("R1OndVal", vb::Value(static_cast<vb::Long>(100)));
    Put("R2Config", vb::Value(std::string("10")));
    Put("R2TriUpp", vb::Value(4.5f));
    EXPECT_TRUE(ReadBack());
    EXPECT_EQ(Setting("R1PwmVal"), "0.00");
    EXPECT_EQ(Setting("R1LimMax"), "90");
    EXPECT_EQ(Traced("R1 pulse width period is 0"), 1u);
    EXPECT_EQ(Setting("R2TriUpp"), "4.5");  // the other relay is read back
  }
}

TEST(LowWord, IsTheUnsignedLow16Bits) {
  const std::pair<vb::Long, vb::Long> cases[] = {
      {305419896, 22136}, {70000, 4464}, {-1, 65535}, {0, 0}, {40000, 40000}, {-65536, 0}, {32768, 32768}};
  for (const auto& [value, low] : cases) EXPECT_EQ(LowWord(value), low) << value;
}

}  // namespace
}  // namespace programtest
