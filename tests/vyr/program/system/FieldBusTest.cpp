// The field-bus block: protocols and their keys, the tick coding of the one
// time cell, the send mask, address, baud rate and line format, and the
// read-back of each into settings, for both models.
#include "tests/vyr/program/system/SystemBlocksFixture.h"
#include "vyr/program/FieldBusBlock.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using vyr::program::ProgramFieldBus;
using vyr::program::ReadFieldBus;

class FieldBusTest : public SystemBlocksTest {
 protected:
  bool Program() { return ProgramFieldBus(Env(), Settings(), Image(), moduleId_); }
  // Programs, forgets the settings and reads the image back into them.
  void RoundTrip() {
    Program();
    ForgetSettings();
    ASSERT_TRUE(ReadFieldBus(Env(), Settings(), Image(), moduleId_));
  }
};

constexpr DeviceModel kModels[] = {DeviceModel::Taldo, DeviceModel::Merin};

TEST_F(FieldBusTest, NoProtocolWritesOnlyItsNumberAndReadsBackAsNotSet) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, {{"FiAddVal", "7"}, {"FiStop", "2"}});
    EXPECT_TRUE(Program());
    EXPECT_EQ(Num("FiProt"), 0);
    EXPECT_EQ(DataRows(), 1);

    for (int stored : {0, 4, 255}) {
      ForgetSettings();
      Put(vb::Byte(stored), "FiProt");
      Put(vb::Byte(9), "FiAddVal");
      ASSERT_EQ(Num("FiProt"), stored);
      EXPECT_TRUE(ReadFieldBus(Env(), Settings(), Image(), moduleId_));
      const std::map<std::string, std::string> only{{"FiType", "FiNotSet"}};
      EXPECT_EQ(AllSettings(), only) << stored;
    }
  }
}

struct ProtocolCase {
  std::map<std::string, std::string> settings;
  double prot, repVal, send, ticks;  // -1000: no row
};

TEST_F(FieldBusTest, EachProtocolWritesItsOwnKeysIntoTheOneTimeCell) {
  const ProtocolCase cases[] = {
      {{{"FiType", "FiMrtu"}, {"FiRepVal", "5"}, {"FiTouVal", "1"}, {"FiSndVal", "9"}}, 1, 5, -1000, 31},
      {{{"FiType", "FiMasc"}, {"FiRepVal", "5"}, {"FiTouVal", "2"}}, 2, -1000, -1000, 61},
      // the send time, not the time-out, goes into the time cell
      {{{"FiType", "FiMtal"}, {"FiSend", "Ch1 P2 "}, {"FiSndVal", "2"}, {"FiTouVal", "5"}}, 3, -1000, 9, 61},
      {{{"FiType", "FiMrtu"}, {"FiTouVal", "0.5x"}}, 1, 0, -1000, 15},  // "N" for FiRepVal, leading number
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ModelName(model)) + " " + c.settings.at("FiType"));
      Start(model, c.settings);
      EXPECT_TRUE(Program());
      EXPECT_EQ(Num("FiProt"), c.prot);
      EXPECT_EQ(Num("FiRepVal"), c.repVal);
      EXPECT_EQ(Num("FiSend"), c.send);
      EXPECT_EQ(Num("FiTouVal"), c.ticks);
      EXPECT_EQ(Num("FiAddVal"), 1);  // no address setting: 1
    }
  }
}

TEST_F(FieldBusTest, SendMaskFollowsEachModelsMemoryNames) {
  struct Case {
    DeviceModel model;
    const char* send;
    double mask;
  } cases[] = {
      {DeviceModel::Taldo, "Ch1 M4 ", 17}, {DeviceModel::Taldo, "Ch1 m4 ", 1},
      {DeviceModel::Merin, "Ch1 m4 ", 17}, {DeviceModel::Merin, "Ch1 M4 ", 1},
      {DeviceModel::Taldo, "Ch1Ch2P1 P2 M4 M5 M6 M7 M8 ", 255}, {DeviceModel::Taldo, "N", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModelName(c.model)) + " " + c.send);
    Start(c.model, {{"FiType", "FiMtal"}, {"FiSend", c.send}});
    Program();
    EXPECT_EQ(Num("FiSend"), c.mask);
  }
}

TEST_F(FieldBusTest, LineFormatByteFromStopBitsAndParity) {
  struct Case {
    std::map<std::string, std::string> settings;
    double format;
    bool stopReport, parityReport;
  } cases[] = {
      {{{"FiStop", "2"}, {"FiPari", "Even"}}, 0x1F, false, false},
      {{{"FiStop", "1"}, {"FiPari", "Odd"}}, 0x0B, false, false},
      {{{"FiStop", "1"}, {"FiPari", "None"}}, 0x03, false, false},
      {{}, 0x03, true, true},
      {{{"FiStop", "3"}, {"FiPari", "Mark"}}, 0x03, true, true},
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ModelName(model)) + " " + std::to_string(static_cast<int>(c.format)));
      Start(model, c.settings);
      Set({{"FiType", "FiMasc"}});
      EXPECT_TRUE(Program());  // unknown stop bits or parity are only reported
      EXPECT_EQ(Num("FiStpPar"), c.format);
      EXPECT_EQ(Traced("Unknown stop bits"), c.stopReport ? 1u : 0u);
      EXPECT_EQ(Traced("Unknown parity"), c.parityReport ? 1u : 0u);
    }
  }
}

TEST_F(FieldBusTest, UnknownProtocolFailsButTheCommonKeysAreWritten) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, {{"FiType", "FiCan"}, {"FiAddVal", "12"}, {"FiBau", "19200"}, {"FiStop", "2"}, {"FiPari", "Odd"},
                  {"FiTouVal", "1"}});
    EXPECT_FALSE(Program());
    EXPECT_EQ(Traced("Unknown proticol FiCan"), 1u);
    EXPECT_EQ(Num("FiProt"), -1000);
    EXPECT_EQ(Num("FiTouVal"), -1000);
    EXPECT_EQ(Num("FiAddVal"), 12);
    EXPECT_EQ(Num("FiBau"), 5);
    EXPECT_EQ(Num("FiStpPar"), 0x0F);
  }
}

TEST_F(FieldBusTest, BusAddressCodingDiffersBetweenTheModels) {
  struct Case {
    DeviceModel model;
    const char* text;
    double address;      // -1000: not written
    const char* report;  // "" for none
  } cases[] = {
      {DeviceModel::Taldo, "12.5", 12, ""},
      {DeviceModel::Merin, "12.5", 12, ""},
      {DeviceModel::Taldo, "13.5", 14, ""},
      {DeviceModel::Taldo, "N", 0, ""},
      {DeviceModel::Taldo, "7x", 7, ""},
      {DeviceModel::Merin, "N", -1000, "Program Field Buss error;Type mismatch"},
      {DeviceModel::Merin, "7x", -1000, "Program Field Buss error;Type mismatch"},
      {DeviceModel::Taldo, "256", -1000, "Program Field Buss error;Overflow"},
      {DeviceModel::Merin, "-1", -1000, "Program Field Buss error;Overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModelName(c.model)) + " " + c.text);
    Start(c.model, {{"FiType", "FiMasc"}, {"FiAddVal", c.text}, {"FiStop", "2"}, {"FiPari", "None"}});
    EXPECT_TRUE(Program());
    EXPECT_EQ(Num("FiAddVal"), c.address);
    if (*c.report) EXPECT_EQ(Traced(c.report), 1u);
    else EXPECT_EQ(Traced("Program Field Buss error;"), 0u);
    EXPECT_EQ(Num("FiStpPar"), 0x07);  // the common part goes on after a refused address
  }
}

TEST_F(FieldBusTest, TimeBeyondTheTickRangeIsReportedAndNotWritten) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, {{"FiType", "FiMrtu"}, {"FiRepVal", "3"}, {"FiTouVal", "1073.7"}});
    EXPECT_TRUE(Program());
    EXPECT_EQ(Num("FiTouVal"), 32767);

    Start(model, {{"FiType", "FiMrtu"}, {"FiRepVal", "3"}, {"FiTouVal", "1073.71"}});
    EXPECT_TRUE(Program());
    EXPECT_EQ(Traced("Program Field Buss error;Overflow"), 1u);
    EXPECT_EQ(Num("FiTouVal"), -1000);  // never the block's last byte or 0
    EXPECT_EQ(Num("FiRepVal"), 3);
    EXPECT_EQ(Num("FiAddVal"), 1);
  }
}

TEST_F(FieldBusTest, BaudRateIsItsListPlace) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, {{"FiType", "FiMasc"}, {"FiBau", "9600"}});
    Program();
    EXPECT_EQ(Num("FiBau"), 4);
    Start(model, {{"FiType", "FiMasc"}});
    Program();
    EXPECT_EQ(Num("FiBau"), 99);
  }
}

// Times come back as the shortest text that programs the same ticks (31
// ticks are 1.015792 s, and "1" programs 31 again).
TEST_F(FieldBusTest, ReadBackOfEachProtocol) {
  struct Case {
    DeviceModel model;
    std::map<std::string, std::string> settings;
    std::map<std::string, std::string> readBack;
  } cases[] = {
      {DeviceModel::Taldo,
       {{"FiType", "FiMrtu"}, {"FiRepVal", "5"}, {"FiTouVal", "1"}, {"FiAddVal", "12"}, {"FiBau", "9600"},
        {"FiStop", "2"}, {"FiPari", "Even"}},
       {{"FiType", "FiMrtu"}, {"FiRepVal", "5"}, {"FiTouVal", "1"}, {"FiAddVal", "12"}, {"FiBau", "9600"},
        {"FiStop", "2"}, {"FiPari", "Even"}}},
      {DeviceModel::Merin,
       {{"FiType", "FiMasc"}, {"FiTouVal", "100"}, {"FiAddVal", "247"}, {"FiBau", "1200"}, {"FiStop", "1"},
        {"FiPari", "Odd"}},
       {{"FiType", "FiMasc"}, {"FiTouVal", "100"}, {"FiAddVal", "247"}, {"FiBau", "1200"}, {"FiStop", "1"},
        {"FiPari", "Odd"}}},
      // protocol 3: the time cell comes back as the send time, the time-out stays unset
      {DeviceModel::Taldo,
       {{"FiType", "FiMtal"}, {"FiSend", "Ch1 M4 "}, {"FiSndVal", "2"}, {"FiTouVal", "5"}, {"FiBau", "38400"},
        {"FiStop", "1"}, {"FiPari", "None"}},
       {{"FiType", "FiMtal"}, {"FiSend", "Ch1M4 "}, {"FiSndVal", "2"}, {"FiAddVal", "1"},
        {"FiBau", "38400"}, {"FiStop", "1"}, {"FiPari", "None"}}},
      {DeviceModel::Merin,
       {{"FiType", "FiMtal"}, {"FiSend", "P1 m7 "}, {"FiSndVal", "0"}, {"FiBau", "4800"}, {"FiStop", "2"},
        {"FiPari", "Odd"}},
       {{"FiType", "FiMtal"}, {"FiSend", "P1 m7 "}, {"FiSndVal", "0"}, {"FiAddVal", "1"}, {"FiBau", "4800"},
        {"FiStop", "2"}, {"FiPari", "Odd"}}},
      // an empty mask still reads back as a setting
      {DeviceModel::Taldo,
       {{"FiType", "FiMtal"}, {"FiSend", "None"}, {"FiSndVal", "1"}, {"FiBau", "2400"}, {"FiStop", "1"},
        {"FiPari", "None"}},
       {{"FiType", "FiMtal"}, {"FiSend", ""}, {"FiSndVal", "1"}, {"FiAddVal", "1"}, {"FiBau", "2400"},
        {"FiStop", "1"}, {"FiPari", "None"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModelName(c.model)) + " " + c.settings.at("FiType"));
    Start(c.model, c.settings);
    RoundTrip();
    EXPECT_EQ(AllSettings(), c.readBack);
  }
}

}  // namespace
}  // namespace programtest
