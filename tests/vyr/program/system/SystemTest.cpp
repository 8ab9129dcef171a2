// The system block: display source, the three setup-flag bits it owns, the
// factory values it copies or computes with (from the image or the module),
// the trigger level, the trim masks after the silent trim selection, the
// version stamp of each model, and the read-back of all of it.
#include <cstring>

#include "platform/vb/Runtime.h"
#include "tests/vyr/program/system/SystemBlocksFixture.h"
#include "vyr/program/SystemBlock.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using vyr::program::ProgramSystem;
using vyr::program::ReadSystem;

constexpr DeviceModel kModels[] = {DeviceModel::Taldo, DeviceModel::Merin};

// Settings every case needs so that only what a case names differs.
const std::map<std::string, std::string> kSource{{"AxSource", "Ch1"}};

class SystemTest : public SystemBlocksTest {
 protected:
  bool Program() { return ProgramSystem(Env(), Settings(), Image(), moduleId_); }
  bool Read(bool pcSpecial) { return ReadSystem(Env(), pcSpecial, Settings(), Image(), moduleId_); }
  // The factory values as the image would hold them after a device read.
  void Factory(float zero, float span, float offset = 0, float calibration = 0) {
    Put(zero, "AuZero");
    Put(span, "AuSpan");
    Put(offset, "CoInTmpOf");
    Put(calibration, "CoInTmpCa");
  }
  // The module's memory at a key: a single float, most significant byte first.
  void SimSingle(const std::string& key, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const std::string bytes{static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                            static_cast<char>(bits >> 8), static_cast<char>(bits)};
    const auto address = static_cast<uint16_t>(AddressOf(key));
    WithSim([&](sim::Module& m) { m.Write(address, bytes); });
  }
};

TEST_F(SystemTest, DisplaySourceByEachModelsNames) {
  struct Case {
    DeviceModel model;
    const char* source;  // nullptr: no setting
    double written;      // -1000: not written, block failed
  } cases[] = {
      {DeviceModel::Taldo, "Ch2", 1},   {DeviceModel::Taldo, "M5 ", 5},   {DeviceModel::Taldo, "m5 ", -1000},
      {DeviceModel::Merin, "m9 ", 9},   {DeviceModel::Merin, "M5 ", -1000}, {DeviceModel::Taldo, "P2 ", 3},
      {DeviceModel::Taldo, nullptr, -1000}, {DeviceModel::Merin, nullptr, -1000}, {DeviceModel::Taldo, "Out ", -1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModelName(c.model)) + " " + (c.source ? c.source : "<none>"));
    Start(c.model);
    if (c.source) Set({{"AxSource", c.source}});
    Factory(0, 1);
    const bool failed = c.written == -1000;
    EXPECT_EQ(Program(), !failed);
    EXPECT_EQ(Num("AxSource"), c.written);
    EXPECT_EQ(Traced("No valid source."), failed ? 1u : 0u);
    // the rest of the block is programmed all the same
    EXPECT_NE(Num("CfgMaj"), -1000);
    EXPECT_NE(Num("DTrigK1"), -1000);
  }
}

TEST_F(SystemTest, OwnsSetupFlagBitsOneThreeAndSevenOnly) {
  struct Case {
    std::map<std::string, std::string> settings;
    uint8_t before, after;
  } cases[] = {
      // missing: encoder off (place 99 is not 1), no update on measurement, no excitation
      {{}, 0x00, 0x80},
      {{}, 0xFF, 0xF5},
      {{{"CoEncode", "Enabled"}, {"AxUpdate", "On measurement"}, {"A2CurSOn", "Y"}}, 0x00, 0x0A},
      {{{"CoEncode", "Enabled"}, {"AxUpdate", "On measurement"}, {"A2CurSOn", "Y"}}, 0x75, 0x7F},
      {{{"CoEncode", "Disabled"}, {"AxUpdate", "Timed"}, {"A2CurSOn", "y"}}, 0x0A, 0x80},
      {{{"CoEncode", "Disabled"}, {"AxUpdate", "Timed"}, {"A2CurSOn", "N"}}, 0x55, 0xD5},
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ModelName(model)) + " from " + std::to_string(c.before));
      Start(model, kSource);
      Set(c.settings);
      Factory(0, 1);
      State().SetupFlagByte = c.before;
      Program();
      EXPECT_EQ(State().SetupFlagByte, c.after);
    }
  }
}

TEST_F(SystemTest, TriggerLevelIsAFractionOf22Point95VoltsIn255Steps) {
  struct Case {
    const char* level;  // nullptr: no setting
    double written;     // -1000: refused
  } cases[] = {{nullptr, 27}, {"22.95", 255}, {"0", 0}, {"23", -1000}, {"-1", -1000}};
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ModelName(model)) + " " + (c.level ? c.level : "<none>"));
      Start(model, kSource);
      if (c.level) Set({{"DTrigLev", c.level}});
      Factory(0, 1);
      EXPECT_TRUE(Program());  // a refused level does not fail the block
      EXPECT_EQ(Num("DTrigK1"), c.written);
      EXPECT_EQ(Traced("Digital threashold must be > 0 < 22.95Vdc"), c.written == -1000 ? 1u : 0u);
    }
  }
}

TEST_F(SystemTest, AuxiliarySupplyFromTheFactoryZeroAndSpan) {
  struct Case {
    const char* volts;  // nullptr: no setting (8 V)
    float zero, span;
    double written;      // -1000: not written
    const char* report;  // "" for none
  } cases[] = {
      {nullptr, 2, 0.05f, 120, ""},
      {"5.5", 2, 0.05f, 70, ""},
      {"2.25", 2, 0.5f, 0, ""},    // 0.5 rounds to the even 0
      {"3.25", 2, 0.5f, 2, ""},    // 2.5 rounds to the even 2
      {"2.75", 2, 0.5f, 2, ""},
      {nullptr, 2, 0, -1000, "Program System error;Division by zero"},
      {nullptr, 0, 0.01f, -1000, "Program System error;Overflow"},  // 800 is no byte
      {"1", 2, 0.05f, -1000, "Program System error;Overflow"},       // -20 is no byte
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ModelName(model)) + " " + (c.volts ? c.volts : "<none>") + " " +
                   std::to_string(c.written));
      Start(model, kSource);
      if (c.volts) Set({{"AuxVset", c.volts}});
      Factory(c.zero, c.span);
      EXPECT_TRUE(Program());
      // a value that did not compute is never written as 0 or as a stale value
      EXPECT_EQ(Num("AuxK1"), c.written);
      if (*c.report) EXPECT_EQ(Traced(c.report), 1u);
      else EXPECT_EQ(Traced("Program System error;"), 0u);
      EXPECT_NE(Num("DTrigK1"), -1000);  // the block goes on
    }
  }
}

TEST_F(SystemTest, FactoryValuesAreFetchedFromTheModuleWhenTheImageLacksThem) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, kSource);
    Connect();
    SimSingle("CoInTmpOf", -1.25f);
    SimSingle("CoInTmpCa", 0.987654f);
    SimSingle("AuZero", 1.0f);
    SimSingle("AuSpan", 0.1f);
    EXPECT_TRUE(Program());
    EXPECT_EQ(Cell("CaInTmpOf"), vb::Value(-1.25f));
    EXPECT_EQ(Cell("CaInTmpCa"), vb::Value(0.987654f));
    EXPECT_EQ(Num("AuxK1"), 70);
  }
}

TEST_F(SystemTest, AModuleFromTheFactoryHasASupplySpanAndABlankOneTrapsItsDivision) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, kSource);
    Connect();
    EXPECT_TRUE(Program());
    EXPECT_EQ(Num("AuxK1"), 80) << "8 V over the simulated span of 0.1";
    EXPECT_EQ(Traced("Program System error;"), 0u);

    Start(model, kSource);
    Connect();
    WithSim([](sim::Module& m) { m.Calibrate(sim::Calibration::Blank); });
    EXPECT_TRUE(Program());
    EXPECT_EQ(Num("AuxK1"), -1000);
    EXPECT_EQ(Traced("Program System error;Division by zero"), 1u);
  }
}

TEST_F(SystemTest, WithoutTheModuleTheCopiesAreZeroAndTheSupplyIsNotComputed) {
  Start(DeviceModel::Taldo, kSource);  // port never opened: every fetch fails
  // What the fetch finds otherwise must not matter: a blank module's zeros.
  WithSim([](sim::Module& m) { m.Calibrate(sim::Calibration::Blank); });
  EXPECT_TRUE(Program());
  EXPECT_EQ(Cell("CaInTmpOf"), vb::Value(0.0f));
  EXPECT_EQ(Cell("CaInTmpCa"), vb::Value(0.0f));
  EXPECT_EQ(Num("AuxK1"), -1000);
  EXPECT_EQ(Traced("Program System error;Division by zero"), 1u);
}

TEST_F(SystemTest, EventsRunOnceBetweenTheFetchAndTheCopyWithProgrammingMarkedBusy) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, kSource);
    Factory(2, 0.05f, 3.5f, 4.5f);
    int runs = 0;
    bool busyInside = false;
    Env().script.doEvents = [&] {
      ++runs;
      busyInside = Env().script.status.ProgrammingBusy();
      // another window changes the image and moves the settings meanwhile
      Put(9.0f, "CoInTmpOf");
      Settings().MoveLast();
    };
    EXPECT_TRUE(Program());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(Env().script.status.ProgrammingBusy());  // as it was before
    EXPECT_EQ(Cell("CaInTmpOf"), vb::Value(3.5f));       // the value fetched before the events
    EXPECT_EQ(Cell("CaInTmpCa"), vb::Value(4.5f));
    EXPECT_EQ(Num("AuxK1"), 120);
  }
}

TEST_F(SystemTest, AFailingEventHandlerIsReportedAndLeavesTheBusyMarkAsItWas) {
  Start(DeviceModel::Taldo, kSource);
  Factory(2, 0.05f, 3.5f, 4.5f);
  Env().script.status.SetProgrammingBusy(true);  // inside a programming run
  Env().script.doEvents = [] { vb::Raise(5); };
  EXPECT_TRUE(Program());
  EXPECT_EQ(Traced("Program System error;"), 1u);
  EXPECT_TRUE(Env().script.status.ProgrammingBusy());
  EXPECT_EQ(Cell("CaInTmpOf"), vb::Value(3.5f));
  Env().script.status.SetProgrammingBusy(false);
}

TEST_F(SystemTest, TrimMasksComeFromTheSilentlyCleanedChoice) {
  struct Case {
    DeviceModel model;
    std::map<std::string, std::string> settings;
    const char* key;
    double mask;
    const char* stored;  // the setting after the silent selection
  } cases[] = {
      // no setting: every usable item; Taldo has the hot key, Merin has not
      {DeviceModel::Taldo, {}, "Tr0", 2 + 4 + 8 + 16, "Trim Config ConfigDefHotKey "},
      {DeviceModel::Merin, {}, "Tr0", 2 + 4 + 8, "Trim Config ConfigDef"},
      {DeviceModel::Taldo, {{"Tr0", "Trim HotKey "}}, "Tr0", 2 + 16, "Trim HotKey "},
      // a Taldo hot key stays in a Merin record, for the way back, but sets no bit
      {DeviceModel::Merin, {{"Tr0", "Trim HotKey "}}, "Tr0", 2, "Trim HotKey "},
      // memories are no trim items: the selection drops them before the mask is made
      {DeviceModel::Taldo, {{"Tr2", "Ch1 M4 "}, {"A1EngUnt", "mA"}}, "Tr2", 2, "Ch1"},
      {DeviceModel::Merin, {{"Tr2", "Ch1Ch2"}, {"A1EngUnt", "mA"}, {"A2EngUnt", "V"}}, "Tr2", 6, "Ch1Ch2"},
      {DeviceModel::Taldo, {{"Tr2", "Ch1Ch2"}, {"A1EngUnt", "mA"}}, "Tr2", 2, "Ch1"},
      {DeviceModel::Taldo, {{"Tr6", "None"}}, "Tr6", 0, "None"},
      {DeviceModel::Merin, {{"Tr6", "Trig "}}, "Tr6", 4, "Trig "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModelName(c.model)) + " " + c.key + " " + c.stored);
    Start(c.model, kSource);
    Set(c.settings);
    Factory(0, 1);
    EXPECT_TRUE(Program());
    EXPECT_EQ(Setting(c.key), c.stored);
    EXPECT_EQ(Num(c.key), c.mask);
  }
}

TEST_F(SystemTest, TrimMaskCodingOfEveryGroupWhenTheSelectionCannotRun) {
  struct Case {
    DeviceModel model;
    const char* key;
    const char* text;
    double mask;
  } cases[] = {
      {DeviceModel::Taldo, "Tr2", "Ch1 M4 ", 2 + 32},   {DeviceModel::Merin, "Tr2", "Ch1 m4 ", 2 + 32},
      {DeviceModel::Merin, "Tr2", "Ch1 M4 ", 2},        {DeviceModel::Taldo, "Tr2", "Ch1 m4 ", 2},
      {DeviceModel::Taldo, "Tr2", "M9 ", 1024},         {DeviceModel::Taldo, "Tr2", "None", 0},
      {DeviceModel::Taldo, "Tr0", "Trim HotKey ", 18},  {DeviceModel::Merin, "Tr0", "Trim HotKey ", 2},
      {DeviceModel::Taldo, "Tr1", "Inp Sys ", 2 + 64},  {DeviceModel::Merin, "Tr4", "LTrp OvTm ", 4 + 32},
      {DeviceModel::Taldo, "Tr5", "Con_aCon_j", 2 + 1024}, {DeviceModel::Merin, "Tr6", "Aux Trig ", 6},
      {DeviceModel::Taldo, "Tr3", "trip", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModelName(c.model)) + " " + c.key + " " + c.text);
    Start(c.model, kSource);
    Set({{c.key, c.text}});
    Factory(0, 1);
    Env().loadTrimDialog = nullptr;
    EXPECT_TRUE(Program());  // the selection's failure is reported, not the block's
    EXPECT_EQ(Traced("Program System error;"), 1u);
    EXPECT_EQ(Setting(c.key), c.text);
    EXPECT_EQ(Num(c.key), c.mask);
  }
}

TEST_F(SystemTest, VersionStampOfEachModel) {
  struct Case {
    DeviceModel model;
    vyr::ProgramVersion version;
    double maj, min;
  } cases[] = {
      {DeviceModel::Taldo, {19, 2, 6}, 19, 2},
      {DeviceModel::Taldo, {21, 3, 10}, 21, 3},
      {DeviceModel::Merin, {1, 5, 95}, 5, 95},  // minor and revision
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModelName(c.model)) + " " + std::to_string(c.version.major));
    Start(c.model, kSource);
    Factory(0, 1);
    Env().version = c.version;
    Program();
    EXPECT_EQ(Num("CfgMaj"), c.maj);
    EXPECT_EQ(Num("CfgMin"), c.min);
  }
}

TEST_F(SystemTest, ReadBackOfSourceFlagsMainsAndModuleType) {
  struct Case {
    DeviceModel model;
    int source;  // -1: no cell
    uint8_t flags;
    bool pcSpecial;
    std::map<std::string, std::string> expected;
  } cases[] = {
      {DeviceModel::Taldo, 5, 0x8A, false,
       {{"AxSource", "M5 "}, {"CoEncode", "Disabled"}, {"AxUpdate", "On measurement"}, {"A2CurSOn", "Y"},
        {"MainsFre", "60Hz"}, {"CoType", "VyrIdent"}}},
      {DeviceModel::Merin, 5, 0x75, false,
       {{"AxSource", "m5 "}, {"CoEncode", "Enabled"}, {"AxUpdate", "Timed"}, {"A2CurSOn", "N"},
        {"MainsFre", "60Hz"}, {"CoType", "VyrIdent"}}},
      {DeviceModel::Taldo, 255, 0x00, true,
       {{"AxSource", "??"}, {"CoEncode", "Enabled"}, {"AxUpdate", "Timed"}, {"A2CurSOn", "N"},
        {"MainsFre", "60Hz"}, {"CoType", "Kept"}}},
      // no cell: the failed read counts as 0
      {DeviceModel::Merin, -1, 0x00, true,
       {{"AxSource", "Ch1"}, {"CoEncode", "Enabled"}, {"AxUpdate", "Timed"}, {"A2CurSOn", "N"},
        {"MainsFre", "60Hz"}, {"CoType", "Kept"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModelName(c.model)) + " " + std::to_string(c.source));
    Start(c.model, {{"CoType", "Kept"}});
    if (c.source >= 0) Put(vb::Byte(c.source), "AxSource");
    Put(vb::Integer{2}, "MainsFre");
    State().SetupFlagByte = c.flags;
    EXPECT_TRUE(Read(c.pcSpecial));
    // No trim masks in the image: every group comes back empty.
    auto expected = c.expected;
    for (int group = 0; group < 7; ++group) expected["Tr" + std::to_string(group)] = "None";
    expected["TrType"] = "TrNotSet";
    EXPECT_EQ(AllSettings(), expected);
  }
}

TEST_F(SystemTest, ReadBackOfTrimMasksKeepsEmptyGroupsAsTheyWere) {
  struct Case {
    DeviceModel model;
    const char* key;
    int mask;
    const char* stored;
  } cases[] = {
      {DeviceModel::Taldo, "Tr2", 34, "Ch1M4 "},  {DeviceModel::Merin, "Tr2", 34, "Ch1m4 "},
      {DeviceModel::Taldo, "Tr2", 0, "None"},  // a missing group would count as every item     {DeviceModel::Taldo, "Tr0", 30, "Trim Config ConfigDefHotKey "},
      {DeviceModel::Merin, "Tr0", 30, "Trim Config ConfigDef??"}, {DeviceModel::Taldo, "Tr5", 1 + 2 + 1024, "Con_aCon_j"},
      {DeviceModel::Merin, "Tr3", 2 + 64, "HTrp ??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModelName(c.model)) + " " + c.key + " " + std::to_string(c.mask));
    Start(c.model);
    Put(vb::Integer(c.mask), c.key);
    EXPECT_TRUE(Read(false));
    EXPECT_EQ(Setting(c.key), c.stored);
  }
  // a group left empty keeps what the definition had
  Start(DeviceModel::Taldo, {{"Tr4", "OnDl "}});
  Put(vb::Integer{0}, "Tr4");
  EXPECT_TRUE(Read(false));
  EXPECT_EQ(Setting("Tr4"), "OnDl ");
}

}  // namespace
}  // namespace programtest
