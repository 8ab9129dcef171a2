// The analog inputs read back from an image: use and sampling, the types
// the add-on's menu selections lead to through the range tables, the value
// and engineering limits, and a PC-special module's own cells and tables.
#include <cstdio>
#include <map>

#include "tests/vyr/program/analog/AnalogFixture.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/ListSettings.h"

namespace programtest {
namespace {

constexpr vyr::DeviceModel kModels[] = {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin};

class AnalogReadBackTest : public AnalogTest {
 protected:
  // The module-wide menu cells of an ordinary module.
  void Menus(vb::Long m1, vb::Long m2, vb::Integer hold = 2) {
    PutCell("M1Sel", vb::Value(m1));
    PutCell("M2Sel", vb::Value(m2));
    PutCell("HoldTy", vb::Value(hold));
  }
  void Sampling(const std::string& ch, int config, vb::Long sampAv) {
    PutCell(ch + "Config", vb::Value(static_cast<vb::Byte>(config)));
    PutCell(ch + "SampAv", vb::Value(sampAv));
  }
  // Both channels in use, their sampling in the image.
  void BothInUse() {
    State().SetupFlagByte = 0;
    Sampling("A1", 0x80, 180);
    Sampling("A2", 0x80, 180);
  }
  void AddRange(const std::string& type, const std::string& ch, const std::string& mg, int ord) {
    Exec("INSERT INTO Range (Type, Description, Ch, Mg, Ord, Acc) VALUES ('" + type + "', 'test', '" + ch +
         "', '" + mg + "', " + std::to_string(ord) + ", -1)");
  }
};

TEST_F(AnalogReadBackTest, RateCodeAndAveragingGiveTheSamplingSettings) {
  struct Case {
    int config;
    vb::Long sampAv;
    const char* tsamp;
    const char* samRat;
  } cases[] = {
      // Codes 0 and 1 run at the mains frequency; 2 and 3 are "Fast".
      {0x80, 180, "200mS", "Fast"}, {0xC0, 1986, "500mS", "Fast"}, {0x00, 5, "100mS", "Mains"},
      {0x40, 1, "17mS", "Mains"},   {0xC0, 1, "0mS", "Fast"},      {0xA8, 450, "500mS", "Fast"},
      // A long time at the mains rate needs more than 16 bits.
      {0x00, 1986, "39720mS", "Mains"},
  };
  for (auto model : kModels) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.config) + " " + std::to_string(c.sampAv));
      Start(model);
      Menus(6, 0);
      Sampling("A1", c.config, c.sampAv);
      Sampling("A2", c.config, c.sampAv);
      ASSERT_TRUE(ReadBack(false));
      for (const char* ch : {"A1", "A2"}) {
        EXPECT_EQ(Setting(std::string(ch) + "Tsamp"), c.tsamp);
        EXPECT_EQ(Setting(std::string(ch) + "SamRat"), c.samRat);
        EXPECT_EQ(Setting(std::string(ch) + "HoldTy"), "Hold");
      }
      EXPECT_EQ(Traced("Program A1 A2 error;"), 0u);
    }
  }
}

TEST_F(AnalogReadBackTest, UnusedBitsMarkTheChannelsBeforeTheMenusDecide) {
  for (auto model : kModels) {
    // A1 unused: its type is NotSet, then the dc menu finds both ranges;
    // A1's bit costs A2 nothing, its sampling comes back.
    Start(model);
    State().SetupFlagByte = 0x40;
    Menus(1, 2);
    PutCell("A1ImpSel", vb::Value(vb::Integer{1}));
    PutCell("A2ImpSel", vb::Value(vb::Integer{1}));
    Sampling("A2", 0x80, 180);
    Set({{"A1MuxRan", "39"}, {"A2MuxRan", "30"}});  // the direct keys hold the codes in decimal
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A1Type"), "A1Dc10V");
    EXPECT_EQ(Setting("A2Type"), "A2Dc1V");
    EXPECT_EQ(Setting("A1Tsamp"), "<missing>");
    EXPECT_EQ(Setting("A2Tsamp"), "200mS");

    // A2 unused only: A1 is read in full, A2 keeps its hold type.
    NewModule();
    State().SetupFlagByte = 0x01;
    Menus(6, 0, 3);
    Sampling("A1", 0x80, 180);
    Sampling("A2", 0x80, 180);
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A2Type"), "A2NotSet");
    EXPECT_EQ(Setting("A1Type"), "<missing>");
    EXPECT_EQ(Setting("A1Tsamp"), "200mS");
    EXPECT_EQ(Setting("A2Tsamp"), "<missing>");
    EXPECT_EQ(Setting("A2HoldTy"), "Peak");
  }
}

TEST_F(AnalogReadBackTest, UnknownFirstMenuIsReportedPerChannel) {
  for (vb::Long m1 : {vb::Long{0}, vb::Long{7}, vb::Long{70000}}) {
    SCOPED_TRACE(m1);
    Start(vyr::DeviceModel::Taldo);
    State().SetupFlagByte = 0x41;
    Menus(m1, 1);
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Traced("!! Menu 1 unknown."), 2u);
    EXPECT_EQ(Traced("Program A1 A2 error;"), 0u);
    EXPECT_EQ(Setting("A1HoldTy"), "Hold");
    EXPECT_EQ(Setting("A2HoldTy"), "Hold");
  }
  // No menu cell in the image: the module's memory answers 0.
  Start(vyr::DeviceModel::Merin);
  State().SetupFlagByte = 0x41;
  PutCell("HoldTy", vb::Value(vb::Integer{1}));
  ASSERT_TRUE(ReadBack(false));
  EXPECT_EQ(Traced("!! Menu 1 unknown."), 2u);
  EXPECT_EQ(Setting("A1HoldTy"), "None");
}

TEST_F(AnalogReadBackTest, DcAndAcMenusFindTheRangeByMuxAndScaleTheLimits) {
  for (auto model : kModels) {
    // Menu 2 = 1 is CH1 only: CH2 keeps its type but its limits still scale.
    Start(model);
    BothInUse();
    Menus(1, 1);
    PutCell("A1ImpSel", vb::Value(vb::Integer{4}));
    PutCell("A2ImpSel", vb::Value(vb::Integer{2}));
    PutCell("A2ValMin", vb::Value(0.5f));
    PutCell("A2ValMax", vb::Value(0.0f));
    Set({{"A1MuxRan", "51"}, {"A2MuxRan", "27"}, {"A2Type", "A2Old"}});
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A1Type"), "A1Dc20mA");  // "33" hexadecimal
    EXPECT_EQ(Setting("A2Type"), "A2Old");
    EXPECT_EQ(Setting("A2ValMin"), "500");
    EXPECT_EQ(Setting("A2ValMax"), "0");
    EXPECT_EQ(Traced("!! Get Range Mg:"), 0u);

    // Divider ranges on CH1 only.
    Start(model);
    BothInUse();
    Menus(1, 5);
    Set({{"A1MuxRan", "36"}, {"A2MuxRan", "60"}, {"A2Type", "A2Old"}});
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A1Type"), "A1DiDc");  // "24"
    EXPECT_EQ(Setting("A2Type"), "A2Old");

    // The ac divider is no range the add-on shows: not found among DiAc.
    Start(model);
    BothInUse();
    Menus(2, 5);
    Set({{"A1MuxRan", "164"}, {"A1Type", "A1Old"}});
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A1Type"), "A1Old");
    EXPECT_EQ(Traced("!! Get Range Mg:DiAc A1 not found"), 1u);
  }
}

// Each shipped dc and ac range, from the input selection its unit gives
// (its place in list RanUnt) and its mux range: the type comes back, and
// the limits, already in the range's unit, as the span cells hold them.
TEST_F(AnalogReadBackTest, EveryDcAndAcRangeComesBackFromItsInputSelection) {
  struct Case {
    const char* type;
    vb::Long m1;
    vb::Integer selection;
    const char* mux;  // decimal, as the read-back copies the cell
  } cases[] = {{"A1Dc10V", 1, 2, "39"},  {"A1Dc1V", 1, 2, "30"},  {"A1Dc100m", 1, 1, "167"},
               {"A1Dc10mV", 1, 1, "231"}, {"A1Dc20mA", 1, 4, "51"}, {"A1Dc4_20", 1, 4, "124"},
               {"A1Ac10V", 2, 3, "60"},  {"A1Ac1V", 2, 3, "188"},  {"A1Ac1A", 2, 4, "252"}};
  for (auto model : kModels) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.type);
      Start(model);
      State().SetupFlagByte = 0x01;
      Sampling("A1", 0x80, 180);
      Menus(c.m1, 1);
      PutCell("A1ImpSel", vb::Value(c.selection));
      PutCell("A1ValMin", vb::Value(-10.0f));
      PutCell("A1ValMax", vb::Value(10.0f));
      EXPECT_EQ(vyr::modVyrScript::GetPlaceInList(Env().Store(), "RanUnt",
                                                  vyr::modVyrScript::GetRangeValue(Env().Store(), "A1RanUnt", c.type)),
                c.selection);
      Set({{"A1MuxRan", c.mux}});
      ASSERT_TRUE(ReadBack(false));
      EXPECT_EQ(Setting("A1Type"), c.type);
      EXPECT_EQ(Setting("A1ValMin"), "-10");
      EXPECT_EQ(Setting("A1ValMax"), "10");
    }
  }
}

// The mux range cell is copied as the byte in decimal; the record keeps
// the hexadecimal text that programming takes, on every module.
TEST_F(AnalogReadBackTest, MuxRangeComesBackAsTheHexadecimalCode) {
  for (auto model : kModels) {
    for (bool pcSpecial : {false, true}) {
      Start(model);
      BothInUse();
      Menus(1, 1);
      PutCell("A1ImpSel", vb::Value(vb::Integer{2}));
      Set({{"A1MuxRan", "39"}, {"A2MuxRan", "167"}});
      ASSERT_TRUE(ReadBack(pcSpecial));
      if (!pcSpecial) {
        EXPECT_EQ(Setting("A1Type"), "A1Dc10V");
      }
      EXPECT_EQ(Setting("A1MuxRan"), "27");
      EXPECT_EQ(Setting("A2MuxRan"), "A7");
    }
  }
}

TEST_F(AnalogReadBackTest, LimitsChangeUnitByInputSelectionAndOrder) {
  Start(vyr::DeviceModel::Taldo);
  AddRange("A1Big", "A1", "DcV", 14);
  BothInUse();
  Menus(1, 12);  // unknown menu 2: types stay, the limits still scale
  PutCell("A1ImpSel", vb::Value(vb::Integer{1}));
  PutCell("A1ValMin", vb::Value(0.0f));
  PutCell("A1ValMax", vb::Value(5000.0f));
  PutCell("A2ImpSel", vb::Value(vb::Integer{3}));
  PutCell("A2ValMin", vb::Value(-0.0125f));
  PutCell("A2ValMax", vb::Value(2.5f));
  Set({{"A1Type", "A1Big"}, {"A1ValMin", "keep"}, {"A2Type", "A2Dc100m"}});
  ASSERT_TRUE(ReadBack(false));
  EXPECT_EQ(Traced("!! CH1 CH2 QF550 dc/ac menu 2 unknown."), 2u);
  EXPECT_EQ(Setting("A1Type"), "A1Big");
  EXPECT_EQ(Setting("A1ValMin"), "keep");  // a zero limit is not divided
  EXPECT_EQ(Setting("A1ValMax"), "5");
  EXPECT_EQ(Setting("A2ValMin"), "-12.5");
  EXPECT_EQ(Setting("A2ValMax"), "2500");
}

TEST_F(AnalogReadBackTest, ResistorMenusFindTheWiringGroup) {
  for (auto model : kModels) {
    Start(model);
    State().SetupFlagByte = 0x41;
    Menus(4, 1);
    PutCell("PtConfig", vb::Value(vb::Integer{2}));
    PutCell("ReConfig", vb::Value(vb::Integer{1}));
    Set({{"A1MuxRan", "27"}});
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A1Type"), "A1Re3w1k");  // "1B" in group Re3w
    EXPECT_EQ(Setting("A2Type"), "A2NotSet");

    // An unknown menu 2 leaves the types; ReConfig and the order still scale.
    Start(model);
    BothInUse();
    Menus(4, 8);
    PutCell("ReConfig", vb::Value(vb::Integer{1}));
    PutCell("A1ValMax", vb::Value(10000.0f));
    PutCell("A2ValMax", vb::Value(1000.0f));
    Set({{"A1Type", "A1Re2w10"}, {"A2Type", "A2Re2w1k"}});
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Traced("!! CH1 CH2 QF550 Resistor menu 2 unknown."), 2u);
    EXPECT_EQ(Setting("A1Type"), "A1Re2w10");
    EXPECT_EQ(Setting("A1ValMax"), "10");
    EXPECT_EQ(Setting("A2ValMax"), "1000");  // as the cell holds it
  }
}

TEST_F(AnalogReadBackTest, TemperatureMenusFindTheTypeByOrder) {
  for (auto model : kModels) {
    Start(model);
    State().SetupFlagByte = 0x41;
    Menus(3, 2);
    PutCell("PtConfig", vb::Value(vb::Integer{2}));
    PutCell("PtType", vb::Value(vb::Integer{1}));
    PutCell("PtLookUp", vb::Value(vb::Integer{2}));
    Set({{"A1RanMin", "-10"}, {"A1RanMax", "400"}});
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A1Type"), "A1Pt3w");
    EXPECT_EQ(Setting("A2Type"), "A2NotSet");
    EXPECT_EQ(Setting("A1EngMin"), "-10");
    EXPECT_EQ(Setting("A1EngMax"), "400");
    // No range limits of A2's: its span is left for the Verify.
    EXPECT_EQ(Setting("A2EngMin"), "<missing>");
    EXPECT_EQ(Setting("A2EngMax"), "<missing>");
    EXPECT_EQ(Setting("A1LookUp"), "Deg F");
    EXPECT_EQ(Setting("A2LookUp"), "Deg F");

    // A new record has no range limits: the module holds no span for a
    // temperature, and none is made up.
    NewModule();
    State().SetupFlagByte = 0x41;
    Menus(3, 1);
    PutCell("TCType", vb::Value(vb::Integer{1}));
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A1Type"), "A1TCK");
    EXPECT_EQ(Setting("A1EngMin"), "<missing>");
    EXPECT_EQ(Setting("A1EngMax"), "<missing>");

    // No range of that order: NotSet without a message.
    NewModule();
    Menus(3, 2);
    PutCell("PtConfig", vb::Value(vb::Integer{2}));
    PutCell("PtType", vb::Value(vb::Integer{3}));
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A1Type"), "A1NotSet");

    // Thermocouples on both channels; an unknown menu 2 on each.
    NewModule();
    Menus(3, 3);
    PutCell("TCType", vb::Value(vb::Integer{2}));
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Setting("A1Type"), "A1TCJ");
    EXPECT_EQ(Setting("A2Type"), "A2TCJ");
    NewModule();
    Menus(3, 7);
    ASSERT_TRUE(ReadBack(false));
    EXPECT_EQ(Traced("!! CH1 CH2 QF550 Temperature menu 2 unknown."), 2u);
  }
}

TEST_F(AnalogReadBackTest, LowLevelIsAChannelOneRange) {
  Start(vyr::DeviceModel::Merin);
  State().SetupFlagByte = 0x41;
  Menus(5, 0);
  Set({{"A1MuxRan", "231"}});  // "E7"
  ASSERT_TRUE(ReadBack(false));
  EXPECT_EQ(Setting("A1Type"), "A1Lo50mV");
  EXPECT_EQ(Setting("A2Type"), "A2NotSet");
}

class PcSpecialReadBackTest : public AnalogReadBackTest {
 protected:
  // Table slot 2 as a module holds it: In 0 to 50, Out = E.
  void PutSlot2() {
    PutCell("T2About", vb::Value(std::string("Slot two")));
    PutCell("T2V1", vb::Value(0.0f));
    PutCell("T2V2", vb::Value(50.0f));
    for (int e = 0; e <= 100; ++e) {
      char key[32];
      std::snprintf(key, sizeof key, "Look2E%03d", e);
      PutCell(key, vb::Value(static_cast<float>(e)));
    }
  }
  void PutChannelCells() {
    PutCell("A1HoldTy", vb::Value(vb::Integer{3}));
    PutCell("A1LookUp", vb::Value(vb::Integer{2}));
    PutCell("A1TableL", vb::Value(vb::Integer{0}));
    PutCell("A2HoldTy", vb::Value(vb::Integer{5}));
    PutCell("A2LookUp", vb::Value(vb::Integer{3}));
    PutCell("A2TableL", vb::Value(vb::Integer{2}));
    Menus(1, 2);  // menu cells that a PC special does not use
    PutCell("A1ImpSel", vb::Value(vb::Integer{2}));
    PutCell("A1ValMin", vb::Value(1.0f));
  }
};

TEST_F(PcSpecialReadBackTest, ChannelCellsAndTheTableSlotAreReadBack) {
  for (auto model : kModels) {
    Start(model);
    PutSlot2();
    PutChannelCells();
    Sampling("A1", 0x80, 180);
    Sampling("A2", 0x80, 180);
    Set({{"A1Type", "A1Keep"}, {"A1MuxRan", "27"}});
    ASSERT_TRUE(ReadBack(true));
    EXPECT_EQ(Setting("A1HoldTy"), "Peak");
    EXPECT_EQ(Setting("A1LookUp"), "Deg F");
    EXPECT_EQ(Setting("A1TableL"), "<missing>");
    EXPECT_EQ(Setting("A2HoldTy"), "Tare");
    EXPECT_EQ(Setting("A2LookUp"), "Deg K");
    const std::string code = Setting("A2TableL");
    ASSERT_EQ(code.rfind("Tab", 0), 0u) << code;
    auto rs = db_->OpenRecordset("SELECT InMax, Description FROM LookHeader WHERE Cde = '" + code + "'",
                                 platform::db::RecordsetType::Snapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_FLOAT_EQ(vb::CSng(rs->Get("InMax")), 50.0f);
    const std::string description = rs->Get("Description").ToString();
    EXPECT_EQ(description.rfind("Slot two", 0), 0u) << description;
    EXPECT_EQ(description.substr(description.size() - moduleId_.size()), moduleId_);
    // The type is the definition's own; the input span comes from the span
    // cells, and a type of no dc or ac class gets no engineering span.
    EXPECT_EQ(Setting("A1Type"), "A1Keep");
    EXPECT_EQ(Setting("A2Type"), "<missing>");
    EXPECT_EQ(Setting("A1ValMin"), "1");
    EXPECT_EQ(Setting("A1ValMax"), "0");
    for (const char* key : {"A1EngMin", "A1EngMax"}) EXPECT_EQ(Setting(key), "<missing>");
    EXPECT_EQ(Setting("A1Tsamp"), "200mS");
  }
}

TEST_F(PcSpecialReadBackTest, ATableThatCannotBeReadStopsTheReadBack) {
  Start(vyr::DeviceModel::Taldo);
  PutSlot2();
  PutChannelCells();
  State().SetupFlagByte = 0x40;
  Exec("DELETE FROM LastNo WHERE type = 'Look'");
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_FALSE(ReadBack(true));
  EXPECT_EQ(Setting("A1Type"), "A1NotSet");  // the use check still speaks for a PC special
  EXPECT_EQ(Setting("A2Type"), "<missing>");  // A2's own bit is clear: its type stays the definition's
  EXPECT_EQ(Setting("A2HoldTy"), "Tare");
  EXPECT_EQ(Setting("A2TableL"), "<missing>");
}

}  // namespace
}  // namespace programtest
