// The analog inputs programmed into the image: use and setup-flag bits,
// sampling, calibration from the module's factory constants, scaling by
// kind, lookup tables and their slots, and the channel formula.
#include <map>

#include "tests/vyr/program/analog/AnalogFixture.h"

namespace programtest {
namespace {

using Keys = std::map<std::string, std::string>;
constexpr vyr::DeviceModel kModels[] = {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin};

// A dc voltage channel on mux "27" without table: input 4 to 20, 0 to 100.
Keys DcChannel(const std::string& ch) {
  return {{ch + "Type", ch + "Dc10V"}, {ch + "Mg", "DcV"},       {ch + "MuxRan", "27"},   {ch + "Tsamp", "200mS"},
          {ch + "SamRat", "Mains"},    {ch + "EngMin", "0"},     {ch + "EngMax", "100"},  {ch + "ValMin", "4"},
          {ch + "ValMax", "20"},       {ch + "TableL", "None"},  {ch + "RanUnt", "Vdc"},  {ch + "HoldTy", "Hold"}};
}

class AnalogProgramTest : public AnalogTest {
 protected:
  // Calibration of mux "27" at each rate code, and the current sources.
  void PutCalibration() {
    PutFactory("27S0", 2.0f);
    PutFactory("27S1", 1.25f);
    PutFactory("27S2", 0.5f);
    PutFactory("27S3", 4.0f);
    PutFactory("Cs0con", 0.5f);
    PutFactory("Cs1con", 0.25f);
  }
  void Configure(const Keys& a1, const Keys& a2, const Keys& module = {{"MainsFre", "50Hz"},
                                                                                     {"A2CurSOn", "N"}}) {
    Set(a1);
    Set(a2);
    Set(module);
  }
};

TEST_F(AnalogProgramTest, ChannelsNotInUseGetTheirFourCellsAndTheirBits) {
  for (auto model : kModels) {
    SCOPED_TRACE(model == vyr::DeviceModel::Taldo ? "Taldo" : "Merin");
    Start(model);
    State().SetupFlagByte = 0x02;  // another block's bit stays
    ASSERT_TRUE(Program());
    for (const char* ch : {"A1", "A2"}) {
      const std::string c = ch;
      EXPECT_EQ(Int(c + "LookUp"), 1);
      EXPECT_EQ(Int(c + "Config"), 0);
      EXPECT_EQ(Int(c + "TableL"), 0);
      EXPECT_EQ(Int(c + "HoldTy"), 1);
      EXPECT_FALSE(HasCell(c + "Formul"));
      EXPECT_FALSE(HasCell(c + "CalFac"));
      if (model == vyr::DeviceModel::Merin) EXPECT_EQ(Text(c + "EngUnt"), "NotSet");
      else EXPECT_FALSE(HasCell(c + "EngUnt"));
    }
    EXPECT_EQ(State().SetupFlagByte, 0x43);
    EXPECT_EQ(State().TableSlotsUsed, 0);
  }
}

TEST_F(AnalogProgramTest, OverwrittenChannelIsUnusedOnTaldoAndProgrammedOnMerin) {
  for (auto model : kModels) {
    const bool merin = model == vyr::DeviceModel::Merin;
    SCOPED_TRACE(merin ? "Merin" : "Taldo");
    Start(model);
    PutCalibration();
    Keys a1 = DcChannel("A1"), a2 = DcChannel("A2");
    a1["A1Type"] = "A1OvrWrt";
    a2["A2Type"] = "A2OvrWrt";
    Configure(a1, a2);
    State().SetupFlagByte = 0x41;  // left set by an earlier program of the module
    ASSERT_TRUE(Program());
    EXPECT_EQ(State().SetupFlagByte, merin ? 0x00 : 0x41);
    EXPECT_EQ(Int("A1Config"), merin ? 0x20 : 0);
    EXPECT_EQ(HasCell("A2Formul"), merin);
    if (merin) {
      EXPECT_EQ(Text("A2Formul"), "zs1HM1");
    }
  }
}

TEST_F(AnalogProgramTest, SamplingGivesTheConfigurationByteRateAndCalibrationKey) {
  struct Case {
    const char* ch;
    const char* mg;
    const char* tsamp;
    const char* samRat;  // "" for missing
    const char* mains;
    int config;
    int sampAv;
    float calFac;
    const char* samRatAfter;
  } cases[] = {
      {"A1", "AcV", "500", "Mains", "50Hz", 0xE8, 1986, 4.0f, "Fast"},
      {"A1", "AcV", "501", "Mains", "50Hz", 0xA8, 451, 0.5f, "Fast"},
      {"A2", "AcV", "500", "Mains", "50Hz", 0xE8, 1986, -4.0f, "Fast"},  // CH2's ac factor is negated
      {"A1", "DcV", "1000mS", "Mains", "50Hz", 0x20, 50, 2.0f, "Mains"},
      {"A1", "DcV", "200mS", "Mains", "60Hz", 0x60, 12, 1.25f, "Mains"},
      {"A2", "DcV", "200mS", "Fast", "50Hz", 0xA0, 180, 0.5f, "Fast"},
      {"A1", "DcV", "200mS", "", "50Hz", 0xA0, 180, 0.5f, "<missing>"},
  };
  for (auto model : kModels) {
    for (const Case& c : cases) {
      const std::string ch = c.ch;
      SCOPED_TRACE(ch + " " + c.mg + " " + c.tsamp + " " + c.samRat + " " + c.mains);
      Start(model);
      PutCalibration();
      Keys s = DcChannel(ch);
      s[ch + "Mg"] = c.mg;
      s[ch + "Tsamp"] = c.tsamp;
      if (*c.samRat) s[ch + "SamRat"] = c.samRat;
      else s.erase(ch + "SamRat");
      Configure(s, {}, {{"MainsFre", c.mains}, {"A2CurSOn", "Y"}});
      ASSERT_TRUE(Program());
      EXPECT_EQ(Int(ch + "Config"), c.config);
      EXPECT_EQ(Int(ch + "SampAv"), c.sampAv);
      EXPECT_FLOAT_EQ(Float(ch + "CalFac"), c.calFac);
      EXPECT_EQ(Int(ch + "MulFac"), 1);
      EXPECT_EQ(Setting(ch + "SamRat"), c.samRatAfter);
    }
  }
}

TEST_F(AnalogProgramTest, CalibrationComesFromTheImageAndElseFromTheModule) {
  Start(vyr::DeviceModel::Taldo);
  PutCalibration();
  Configure(DcChannel("A1"), DcChannel("A2"));
  PutCell("27S0", vb::Value(3.0f));  // A1 and A2 share the key: the image's value wins
  ASSERT_TRUE(Program());
  EXPECT_FLOAT_EQ(Float("A1CalFac"), 3.0f);
  EXPECT_FLOAT_EQ(Float("A2CalFac"), 3.0f);

  // Without the cell the module is asked, and its answer is kept in the image.
  NewModule();
  Configure(DcChannel("A1"), {});
  ASSERT_FALSE(HasCell("27S0"));
  ASSERT_TRUE(Program());
  EXPECT_FLOAT_EQ(Float("A1CalFac"), 2.0f);
  EXPECT_FLOAT_EQ(Float("27S0"), 2.0f);
}

TEST_F(AnalogProgramTest, DcWithoutTableScalesTheCalibrationBySpan) {
  for (auto model : kModels) {
    Start(model);
    PutCalibration();
    Configure(DcChannel("A1"), {});
    ASSERT_TRUE(Program());
    EXPECT_FLOAT_EQ(Float("A1ScaFac"), 6.25f * 2.0f);
    EXPECT_FLOAT_EQ(Float("A1OffFac"), -25.0f);
    EXPECT_EQ(Int("A1TableL"), 0);
    EXPECT_EQ(Int("A1RanUnt"), 2);  // "Vdc" in list RanUnt
    EXPECT_EQ(Text("A1Formul"), "zs0HM0");
    EXPECT_EQ(Int("A1HoldTy"), 2);
    EXPECT_FALSE(HasCell("A1InReKt"));
    EXPECT_EQ(State().SetupFlagByte, 0x01);
  }
}

// The span cells are what the add-on menus rescale and the read-back turns
// back into the limits: they hold the input span as programmed.
TEST_F(AnalogProgramTest, InputSpanGoesIntoTheSpanCells) {
  for (auto model : kModels) {
    SCOPED_TRACE(model == vyr::DeviceModel::Taldo ? "Taldo" : "Merin");
    Start(model);
    PutCalibration();
    Keys a2 = DcChannel("A2");
    a2["A2ValMin"] = "-0.0125";
    a2["A2ValMax"] = "2.5";
    Configure(DcChannel("A1"), a2);
    ASSERT_TRUE(Program());
    EXPECT_EQ(Float("A1ValMin"), 4.0f);
    EXPECT_EQ(Float("A1ValMax"), 20.0f);
    EXPECT_EQ(Float("A2ValMin"), -0.0125f);
    EXPECT_EQ(Float("A2ValMax"), 2.5f);
  }
}

TEST_F(AnalogProgramTest, AFailedCalculationWritesNoStaleValue) {
  for (auto model : kModels) {
    Start(model);
    PutCalibration();
    Keys a2 = DcChannel("A2");
    a2["A2ValMin"] = "5";
    a2["A2ValMax"] = "5";
    Configure(DcChannel("A1"), a2);
    ASSERT_TRUE(Program());
    // The scale and the offset each divide by the span, and each fails.
    EXPECT_EQ(Traced("Program A1 A2 error;Division by zero"), 2u);
    EXPECT_TRUE(HasCell("A1ScaFac"));
    // Neither A1's factors nor zeros stand in for the failed ones.
    EXPECT_FALSE(HasCell("A2ScaFac"));
    EXPECT_FALSE(HasCell("A2OffFac"));
    EXPECT_EQ(Int("A2Config"), 0x20);
    EXPECT_FLOAT_EQ(Float("A2CalFac"), 2.0f);
    EXPECT_EQ(Text("A2Formul"), "zs1HM1");
  }
}

TEST_F(AnalogProgramTest, ResistanceKindsTakeTheirConstantsByWiringAndMux) {
  struct Case {
    const char* ch;
    const char* mg;
    const char* mux;
    float inReKt;  // 0: not written
    float scaFac;
    const char* formula;
    bool funcNotCh2;
  } cases[] = {
      // con 0.5 x res 100 / cal 2, x 1000 for mux 27; scale k x res.
      {"A1", "Re2w", "27", 25000.0f, 100.0f, "zp0s0HM0", false},
      // 1B: res 10, in ohms (x 1000) and scaled in kilo-ohms (x 0.001).
      {"A1", "Re2w", "1B", 2500.0f, 0.01f, "zp0s0HM0", false},
      // three wires on CH1: 2Ares + 3Fres = 100.
      {"A1", "Re3w", "27", 25000.0f, 100.0f, "zp0s0HM0", false},
      {"A1", "Pt4w", "27", 25000.0f, 100.0f, "zp0s0HM0", false},
      // CH2: con 0.25 of its own source.
      {"A2", "Re2w", "27", 12500.0f, 100.0f, "zp1s1HM1", false},
      // No three-wire constant on CH2: nothing resistance-based is written.
      {"A2", "Re3w", "27", 0, 0, "zp1s1HM1", true},
  };
  for (const Case& c : cases) {
    const std::string ch = c.ch;
    SCOPED_TRACE(ch + " " + c.mg + " " + c.mux);
    Start(vyr::DeviceModel::Taldo);
    PutCalibration();
    PutFactory("1BS0", 2.0f);
    PutFactory("27res", 100.0f);
    PutFactory("1Bres", 10.0f);
    PutFactory("2Ares", 40.0f);
    PutFactory("3Fres", 60.0f);
    Keys s = DcChannel(ch);
    s[ch + "Mg"] = c.mg;
    s[ch + "MuxRan"] = c.mux;
    s[ch + "ValMin"] = "0";
    s[ch + "ValMax"] = "1000";
    s[ch + "EngMax"] = "1000";
    Configure(s, {}, {{"MainsFre", "50Hz"}, {"A2CurSOn", "Y"}});
    ASSERT_TRUE(Program());
    if (c.inReKt != 0) {
      EXPECT_FLOAT_EQ(Float(ch + "InReKt"), c.inReKt);
      EXPECT_FLOAT_EQ(Float(ch + "ScaFac"), c.scaFac);
    } else {
      EXPECT_FALSE(HasCell(ch + "InReKt"));
      EXPECT_FALSE(HasCell(ch + "ScaFac"));
    }
    EXPECT_FLOAT_EQ(Float(ch + "OffFac"), 0.0f);
    EXPECT_EQ(Text(ch + "Formul"), c.formula);
    EXPECT_EQ(Traced("3-wire and 4-wire resistance needs CH1"), c.funcNotCh2 ? 1u : 0u);
  }
}

TEST_F(AnalogProgramTest, UnknownKindWritesNoScalingAndOnlyTheHoldToken) {
  Start(vyr::DeviceModel::Merin);
  PutCalibration();
  Keys s = DcChannel("A1");
  s["A1Mg"] = "XyV";
  s["A1HoldTy"] = "None";
  Configure(s, {});
  ASSERT_TRUE(Program());
  EXPECT_EQ(Traced("Unknown MgType;XyV"), 1u);
  for (const char* key : {"A1InReKt", "A1ScaFac", "A1OffFac"}) EXPECT_FALSE(HasCell(key)) << key;
  EXPECT_EQ(Text("A1Formul"), "M0");
}

TEST_F(AnalogProgramTest, HoldTypeFromTheSettingAndCurrentExcitationCheck) {
  Start(vyr::DeviceModel::Taldo);
  PutCalibration();
  Keys a1 = DcChannel("A1"), a2 = DcChannel("A2");
  a1.erase("A1HoldTy");
  a2["A2HoldTy"] = "Peak";
  Configure(a1, a2, {{"MainsFre", "50Hz"}});
  ASSERT_TRUE(Program());
  EXPECT_EQ(Int("A1HoldTy"), 99);
  EXPECT_EQ(Text("A1Formul"), "zs0");
  EXPECT_EQ(Text("A2Formul"), "zs1R1m1>M1");
  EXPECT_EQ(Traced("CH2 current excitation is not set."), 1u);

  NewModule();
  Configure(a1, a2);  // A2CurSOn "N" is a setting: no message
  ASSERT_TRUE(Program());
  EXPECT_EQ(Traced("CH2 current excitation is not set."), 1u);
}

// A page whose range reads through a system table stores no input span
// (the table gives it): the thermocouple's and the RTD's scaling needs none,
// so the channel programs without a division error.
TEST_F(AnalogProgramTest, ATableRangeProgramsWithoutAnInputSpan) {
  struct Case {
    const char* type;
    float scaFac;  // TC: the calibration; a table's own scale: 1
    const char* formula;
    int slots;
  } cases[] = {{"A1TCK", 0.5f, "aa-J@1zs0+@0M0", 2}, {"A1Pt2w", 1.0f, "zp0s0@0M0", 1}};
  for (auto model : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(model == vyr::DeviceModel::Taldo ? "Taldo " : "Merin ") + c.type);
      Start(model);
      for (const char* mux : {"E4", "24"}) PutFactory(std::string(mux) + "S0", 0.5f);
      PutFactory("24res", 100.0f);
      PutFactory("Cs0con", 0.001f);
      auto det = db_->OpenRecordset("SELECT [Key], Value FROM RangeDet WHERE Type = '" + std::string(c.type) +
                                        "' AND [Key] NOT IN ('A1ValMin', 'A1ValMax')",
                                    platform::db::RecordsetType::Snapshot);
      for (; !det->Eof(); det->MoveNext()) Set({{det->Get("Key").ToString(), det->Get("Value").ToString()}});
      Set({{"MainsFre", "50Hz"}});
      ASSERT_TRUE(Program());
      EXPECT_EQ(Traced("Program A1 A2 error;"), 0u);
      EXPECT_FLOAT_EQ(Float("A1ScaFac"), c.scaFac);
      EXPECT_FLOAT_EQ(Float("A1OffFac"), 0.0f);
      EXPECT_EQ(Text("A1Formul"), c.formula);
      EXPECT_EQ(State().TableSlotsUsed, c.slots);
    }
}

}  // namespace
}  // namespace programtest

namespace programtest {
namespace {

// Every analog range the model ships, set up as its range rows set a channel.
TEST_F(AnalogProgramTest, EveryShippedAnalogRangeProgramsItsKind) {
  for (auto model : kModels) {
    SCOPED_TRACE(model == vyr::DeviceModel::Taldo ? "Taldo" : "Merin");
    Start(model);
    for (const char* mux : {"1B", "1E", "24", "27", "33", "3C", "64", "7C", "A4", "A7", "BC", "E4", "E7", "FC"})
      for (int r = 0; r < 4; ++r) PutFactory(std::string(mux) + "S" + std::to_string(r), 0.5f);
    for (const char* mux : {"1B", "1E", "24", "27", "2A", "33", "3C", "3F", "64", "67", "7C"})
      PutFactory(std::string(mux) + "res", 100.0f);
    PutFactory("Cs0con", 0.001f);
    PutFactory("Cs1con", 0.001f);
    auto types = db_->OpenRecordset(
        "SELECT Type, Ch, Mg FROM Range WHERE Ch IN ('A1', 'A2') AND Mg NOT IN ('NotSet', 'OvrWrt') ORDER BY Type",
        platform::db::RecordsetType::Snapshot);
    int programmed = 0;
    for (; !types->Eof(); types->MoveNext(), ++programmed) {
      const std::string type = types->Get("Type").ToString(), ch = types->Get("Ch").ToString();
      const std::string kind = types->Get("Mg").ToString().substr(0, 2);
      SCOPED_TRACE(type);
      NewModule();
      State() = {};
      auto det = db_->OpenRecordset("SELECT [Key], Value FROM RangeDet WHERE Type = '" + type + "'",
                                    platform::db::RecordsetType::Snapshot);
      for (; !det->Eof(); det->MoveNext()) Set({{det->Get("Key").ToString(), det->Get("Value").ToString()}});
      Set({{"MainsFre", "50Hz"}});
      const size_t errors = Traced("Program A1 A2 error;"), unknown = Traced("Unknown MgType;");
      ASSERT_TRUE(Program());
      EXPECT_EQ(Traced("Program A1 A2 error;"), errors);
      EXPECT_EQ(Traced("Unknown MgType;"), unknown);
      const std::string i = ch == "A1" ? "0" : "1";
      const std::string formula = Text(ch + "Formul");
      if (kind == "Re" || kind == "Pt") {
        EXPECT_EQ(formula.rfind("zp" + i + "s" + i, 0), 0u) << formula;
        EXPECT_TRUE(HasCell(ch + "InReKt"));
      } else if (kind == "TC") {
        EXPECT_EQ(formula, "aa-J@1zs" + i + "+@0M" + i);
      } else {
        EXPECT_EQ(formula, "zs" + i + "M" + i);
      }
      EXPECT_EQ(State().TableSlotsUsed, kind == "TC" ? 2 : kind == "Pt" ? 1 : 0);
      EXPECT_EQ((Int(ch + "Config") & 0x08) != 0, kind == "Ac") << Int(ch + "Config");
      EXPECT_TRUE(HasCell(ch + "ScaFac"));
      EXPECT_TRUE(HasCell(ch + "OffFac"));
      EXPECT_EQ(State().SetupFlagByte, ch == "A1" ? 0x01 : 0x40);
    }
    EXPECT_GE(programmed, 30);
  }
}

}  // namespace
}  // namespace programtest
