// The output block: configuration text, calibration by type, limits and
// the read-back of type and source, on both models.
#include <cstring>

#include "tests/vyr/program/pulse/IoBlockTest.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/OutputBlock.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using vyr::program::ProgramOutput;
using vyr::program::ReadOutput;

// Start makes a fresh record for each case. What the block needs besides the settings is either
// Put into the image or, after Connect(), poked into the module's memory.
class OutputTest : public IoBlockTest {
 protected:
  bool Program() { return ProgramOutput(Env(), Settings(), Image(), moduleId_); }
  bool Read() { return ReadOutput(Env(), Settings(), Image(), moduleId_); }
  // The block's message is "O1 " followed by a text from the database, so the tests fetch the same
  // text and do not repeat its wording.
  std::string NoSourceText() { return "O1 " + vyr::modVyr::GetMessage(model_, *db_, "NoSource"); }
  // A big-endian single in the module's memory at the key's address.
  void PokeSingle(const std::string& key, float value) {
    // The bits are copied as they are and sent with the highest byte first: 2.0f is 0x40000000 and
    // goes out as 40 00 00 00. Shifting makes the result independent of the byte order of the
    // computer running the test.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const std::string bytes{static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                            static_cast<char>(bits >> 8), static_cast<char>(bits)};
    const auto at = static_cast<uint16_t>(AddressOf(key));
    WithSim([&](sim::Module& m) { m.Write(at, bytes); });
  }
};

TEST_F(OutputTest, UnusedOutputWritesOnlyItsConfiguration) {
  for (const char* type : {"O1NotSet", ""}) {
    Start(DeviceModel::Taldo);
    // For the empty type nothing is set at all, so a record without any output settings has to
    // give the same result as "O1NotSet". With "O1NotSet" a source and a range are present and
    // must be ignored.
    if (*type) Set({{"O1Type", type}, {"O1Source", "Ch1"}, {"O1CalMax", "10"}});
    EXPECT_TRUE(Program()) << type;
    EXPECT_EQ(Text("O1Config"), "? ") << type;
    EXPECT_EQ(DataRows(), 1) << type;
  }
  // Merin programs over the image it keeps: the old source digit stays.
  Start(DeviceModel::Merin);
  Put("O1Config", vb::Value("21"));
  Set({{"O1Type", "O1NotSet"}});
  EXPECT_TRUE(Program());
  EXPECT_EQ(Text("O1Config"), "?2");
}

TEST_F(OutputTest, SourceAndTypeCodeTheConfiguration) {
  struct Case {
    DeviceModel model;
    const char* before;  // Merin: the image's O1Config before programming
    const char* source;
    const char* type;
    const char* config;
    // False only for a source that the model does not accept. An unknown type is traced, but the
    // result stays true.
    bool result;
  };
  // The first character codes the source and the second the type: "P1 " gives 2 and O1VolTag gives
  // 1, hence "21". What cannot be coded leaves its place as it was. On Taldo that is a blank, so a
  // refused source gives " 0" and an unknown type "3 ". On Merin it is the old image "35": a
  // refused source keeps the 3 and gives "30", and an unknown type keeps the 5 and gives "05".
  const Case cases[] = {
      {DeviceModel::Taldo, "", "P1 ", "O1VolTag", "21", true},
      {DeviceModel::Taldo, "", "M9 ", "O1FreqLo", "95", true},
      {DeviceModel::Taldo, "", "Ch2", "O1FreqHi", "12", true},
      {DeviceModel::Taldo, "", "M5 ", "O1PWModu", "53", true},
      {DeviceModel::Taldo, "", "Ry1 ", "O1Curren", " 0", false},  // a relay is no source
      {DeviceModel::Taldo, "", "Con_a", "O1Curren", " 0", false},
      {DeviceModel::Taldo, "", "P2 ", "O1Bogus", "3 ", true},  // reported, block still good
      {DeviceModel::Merin, "35", "Relay", "O1Curren", "30", false},
      {DeviceModel::Merin, "35", "M5 ", "O1Curren", "30", false},  // upper case: no memory here
      {DeviceModel::Merin, "35", "m5 ", "O1Curren", "50", true},
      {DeviceModel::Merin, "35", "Ch1", "O1Bogus", "05", true},
  };
  for (const auto& c : cases) {
    Start(c.model);
    if (*c.before) Put("O1Config", vb::Value(c.before));
    // With the factory constants in the image, the voltage and current types need no answer from a
    // module, and none is connected here.
    for (const char* k : {"O1VolK6", "O1VolK7", "O1CurK6", "O1CurK7"}) Put(k, vb::Value(1.0f));
    // Ranges that are not empty keep division faults out of this test, so it is only about source
    // and type.
    Set({{"O1Type", c.type}, {"O1Source", c.source}, {"O1CalMax", "1"}, {"O1ValMax", "1"}, {"O1LimMax", "1"}});
    const std::string label = std::string(ModelName()) + " " + c.source + "/" + c.type;
    EXPECT_EQ(Program(), c.result) << label;
    EXPECT_EQ(Text("O1Config"), c.config) << label;
    EXPECT_EQ(Traced(NoSourceText()), c.result ? 0u : 1u) << label;
    EXPECT_EQ(Traced("Unknown O1:O1Bogus"), std::string(c.type) == "O1Bogus" ? 1u : 0u) << label;
  }
}

TEST_F(OutputTest, UnknownTypeGetsZeroScaleAndNoFactors) {
  Start(DeviceModel::Taldo);
  Set({{"O1Type", "O1Bogus"}, {"O1Source", "Ch1"}, {"O1CalMax", "100"}, {"O1ValMax", "10"}});
  EXPECT_TRUE(Program());
  for (const char* key : {"O1Scale", "O1Offset", "O1ScaleF", "O1OffsetF"}) {
    // Checked before the value, so that a zero from a cell that was never written cannot pass for
    // a zero the block wrote.
    ASSERT_TRUE(Has(key)) << key;
    EXPECT_EQ(Single(key), 0.0f) << key;
  }
  EXPECT_FALSE(Has("O1CalFac"));
  EXPECT_FALSE(Has("O1MulFac"));
  EXPECT_FALSE(Has("O1PwmK1"));
}

TEST_F(OutputTest, PwmAndFrequencyFactors) {
  for (auto model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Start(model);
    // Merin programs over the image it keeps, so the cell starts from a known text. Both digits
    // are replaced: Ch1 gives 0 and O1PWModu gives 3, hence "03".
    Put("O1Config", vb::Value("00"));
    Set({{"O1Type", "O1PWModu"}, {"O1Source", "Ch1"}, {"O1PwmVal", "10"}, {"O1CalMin", "0"},
         {"O1CalMax", "100"}, {"O1ValMin", "0"}, {"O1ValMax", "1000"}, {"O1RanUnt", "mA"}});
    EXPECT_TRUE(Program()) << ModelName();
    // O1PwmVal 10 gives 10 * 921.6 = 9216 counts. The slope is 1000 / 100 = 10, and O1Scale is a
    // hundredth of 9216 * 10, which is 921.6. O1ScaleF is O1Scale / 2000 = 0.4608, and O1OffsetF
    // is that times the Cal span of 100, 46.08.
    EXPECT_EQ(Number("O1PwmK1"), 9216);
    EXPECT_FLOAT_EQ(Single("O1Scale"), 921.6f);
    EXPECT_FLOAT_EQ(Single("O1Offset"), 0.0f);
    EXPECT_FLOAT_EQ(Single("O1ScaleF"), 0.4608f);
    EXPECT_FLOAT_EQ(Single("O1OffsetF"), 46.08f);
    EXPECT_FLOAT_EQ(Single("O1CalFac"), 9216.0f);
    EXPECT_FLOAT_EQ(Single("O1MulFac"), 1.0f);
    EXPECT_EQ(Number("O1RanUnt"), 11);
    EXPECT_EQ(Text("O1Config"), "03");

    Start(model);
    Set({{"O1Type", "O1FreqHi"}, {"O1Source", "P1 "}, {"O1CalMin", "0"}, {"O1CalMax", "1000"},
         {"O1ValMin", "0"}, {"O1ValMax", "100"}, {"O1ValMin", "0"}});
    EXPECT_TRUE(Program());
    // For a frequency the slope is 100 / 1000 = 0.1, divided by 921600. O1CalFac is the same
    // divisor without the slope.
    EXPECT_FLOAT_EQ(Single("O1Scale"), static_cast<float>(0.1 / 921600));
    EXPECT_FLOAT_EQ(Single("O1Offset"), 0.0f);
    EXPECT_FLOAT_EQ(Single("O1CalFac"), static_cast<float>(1.0 / 921600));
    EXPECT_FLOAT_EQ(Single("O1MulFac"), 1.0f);
    EXPECT_EQ(Number("O1RanUnt"), 99);  // no unit set
  }
}

TEST_F(OutputTest, PwmCountBeyondLongIsReportedAndNotWritten) {
  Start(DeviceModel::Taldo);
  // 1E7 * 921.6 is 9216000000, above the 2147483647 that a VB Long can hold. Only this step fails:
  // its key stays unwritten, the later keys are still made, and the block returns true.
  Set({{"O1Type", "O1PWModu"}, {"O1Source", "Ch1"}, {"O1PwmVal", "1E7"}, {"O1CalMax", "1"}, {"O1ValMax", "1"}});
  EXPECT_TRUE(Program());
  EXPECT_EQ(Traced("Program O1 error;Overflow"), 1u);
  EXPECT_FALSE(Has("O1PwmK1"));
  EXPECT_TRUE(Has("O1Scale"));
}

TEST_F(OutputTest, FallingOutputLimitsMapOntoTheOrderedCalRange) {
  Start(DeviceModel::Taldo);
  Set({{"O1Type", "O1FreqLo"}, {"O1Source", "Ch1"}, {"O1CalMin", "20"}, {"O1CalMax", "4"}, {"O1ValMin", "0"},
       {"O1ValMax", "100"}, {"O1LimMin", "0"}, {"O1LimMax", "100"}});
  EXPECT_TRUE(Program());
  // Limit 0 falls on Cal 20 and limit 100 on Cal 4. The results are stored by size, so the smaller
  // one, 4, goes to O1LiMink although it belongs to the upper limit.
  EXPECT_FLOAT_EQ(Single("O1LiMink"), 4.0f);
  EXPECT_FLOAT_EQ(Single("O1LiMaxk"), 20.0f);
  EXPECT_FLOAT_EQ(Single("O1OffsetF"), Single("O1ScaleF") * 16.0f);
  // The slope keeps its sign, 100 / (4 - 20), while O1OffsetF above uses the span as a positive
  // 16.
  EXPECT_FLOAT_EQ(Single("O1Scale"), static_cast<float>(-100.0 / 16 / 921600));
}

TEST_F(OutputTest, FaultedFormulasAreReportedAndTheirKeysNotWritten) {
  // Equal Val ends: both limits divide by zero.
  Start(DeviceModel::Taldo);
  Set({{"O1Type", "O1FreqHi"}, {"O1Source", "Ch1"}, {"O1CalMin", "0"}, {"O1CalMax", "10"}, {"O1ValMin", "5"},
       {"O1ValMax", "5"}, {"O1LimMin", "1"}, {"O1LimMax", "9"}});
  EXPECT_TRUE(Program());
  // Each limit is its own step, so two faults are traced. The slope is 0 / 10, a valid zero, and
  // so the scale keys below are written.
  EXPECT_EQ(Traced("Program O1 error;Division by zero"), 2u);
  EXPECT_FALSE(Has("O1LiMink"));
  EXPECT_FALSE(Has("O1LiMaxk"));
  for (const char* key : {"O1Scale", "O1Offset", "O1ScaleF", "O1OffsetF", "O1CalFac", "O1MulFac", "O1Config"})
    EXPECT_TRUE(Has(key)) << key;

  // Equal Cal ends: the slope faults once; nothing made from it is written,
  // not even the zero it started as.
  for (const char* type : {"O1PWModu", "O1FreqHi", "O1Curren"}) {
    Start(DeviceModel::Taldo);
    // Needed for O1Curren only: its constants are found in the image, so no module has to be
    // asked. The other two types ignore them.
    Put("O1CurK6", vb::Value(1.5f));
    Put("O1CurK7", vb::Value(0.25f));
    Set({{"O1Type", type}, {"O1Source", "Ch1"}, {"O1PwmVal", "10"}, {"O1CalMin", "3"}, {"O1CalMax", "3"},
         {"O1ValMin", "0"}, {"O1ValMax", "10"}, {"O1LimMax", "10"}});
    EXPECT_TRUE(Program()) << type;
    // Four keys depend on the slope, but the fault is reported once. The factors do not use the
    // slope and are written, and the upper limit divides by the Val span of 10: 3 + 10 * 0 / 10 =
    // 3.
    EXPECT_EQ(Traced("Program O1 error;"), 1u) << type;
    for (const char* key : {"O1Scale", "O1Offset", "O1ScaleF", "O1OffsetF"}) EXPECT_FALSE(Has(key)) << type << key;
    EXPECT_TRUE(Has("O1CalFac")) << type;
    EXPECT_TRUE(Has("O1MulFac")) << type;
    EXPECT_FLOAT_EQ(Single("O1LiMaxk"), 3.0f) << type;
  }
}

TEST_F(OutputTest, VoltageAndCurrentCalibrateFromTheFactoryConstants) {
  for (auto model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    // Not in the image: read from the module and kept.
    Start(model);
    Connect();
    PokeSingle("O1VolK6", 2.0f);
    PokeSingle("O1VolK7", 0.5f);
    Put("O1Config", vb::Value("  "));
    Set({{"O1Type", "O1VolTag"}, {"O1Source", "Ch2"}, {"O1CalMin", "0"}, {"O1CalMax", "10"}, {"O1ValMin", "1"},
         {"O1ValMax", "5"}, {"O1LimMin", "0"}, {"O1LimMax", "5"}});
    const size_t before = RequestsSeen();
    EXPECT_TRUE(Program()) << ModelName();
    // One request for each of the two constants and nothing else. Both are then kept in the image,
    // so a later run need not ask again.
    EXPECT_EQ(RequestsSince(before).size(), 2u);
    EXPECT_FLOAT_EQ(Single("O1VolK6"), 2.0f);  // now in the image
    EXPECT_FLOAT_EQ(Single("O1CalFac"), 2.0f);
    EXPECT_FLOAT_EQ(Single("O1MulFac"), 0.5f);
    // The slope is (5 - 1) / 10 = 0.4, times the factor 2 from the module. The offset is ValMin 1
    // times 2 plus the second constant, 0.5, which makes 2.5.
    EXPECT_FLOAT_EQ(Single("O1Scale"), 2.0f * 0.4f);
    EXPECT_FLOAT_EQ(Single("O1Offset"), 1.0f * 2.0f + 0.5f);
    EXPECT_FLOAT_EQ(Single("O1ScaleF"), 0.8f / 2000);
    // A limit goes back through the slope to the Cal range: (0 - 1) * 10 / 4 = -2.5 and (5 - 1) *
    // 10 / 4 = 10. The result is not held within 0 to 10.
    EXPECT_FLOAT_EQ(Single("O1LiMink"), -2.5f);
    EXPECT_FLOAT_EQ(Single("O1LiMaxk"), 10.0f);
    EXPECT_EQ(Text("O1Config"), "11");

    // In the image: the module is not asked.
    Start(model);
    // The module is connected although it should not be needed, so that a needless request would
    // be sent and counted.
    Connect();
    Put("O1CurK6", vb::Value(4.0f));
    Put("O1CurK7", vb::Value(-1.0f));
    Put("O1Config", vb::Value("  "));
    Set({{"O1Type", "O1Curren"}, {"O1Source", "Ch1"}, {"O1CalMin", "0"}, {"O1CalMax", "100"}, {"O1ValMin", "4"},
         {"O1ValMax", "20"}});
    const size_t start = RequestsSeen();
    EXPECT_TRUE(Program());
    EXPECT_TRUE(RequestsSince(start).empty());
    EXPECT_FLOAT_EQ(Single("O1CalFac"), 4.0f);
    // The slope is (20 - 4) / 100 = 0.16. The offset is ValMin 4 times the factor 4, minus 1,
    // which is 15.
    EXPECT_FLOAT_EQ(Single("O1Scale"), 4.0f * 0.16f);
    EXPECT_FLOAT_EQ(Single("O1Offset"), 4.0f * 4.0f - 1.0f);
  }
}

TEST_F(OutputTest, ReadBackGivesTypeAndSource) {
  struct Case {
    DeviceModel model;
    const char* config;
    const char* type;
    const char* source;  // "<missing>": not written
    bool result;
  };
  // The first character gives the source and the second the type, as the block writes them. "?"
  // means not set, and no source is written. A blank type also reads as not set, but its source 1
  // still gives "Ch2". Type 4 is refused: the type becomes a bare "O1" and the result false, yet
  // the source is written. An unknown source character such as "x" reads as "Ch1". Merin spells
  // its memories with a small m.
  const Case cases[] = {
      {DeviceModel::Taldo, "21", "O1VolTag", "P1 ", true},
      {DeviceModel::Taldo, "?0", "O1NotSet", "<missing>", true},
      {DeviceModel::Taldo, "34", "O1", "P2 ", false},  // a pulse output
      {DeviceModel::Taldo, "1 ", "O1NotSet", "Ch2", true},
      {DeviceModel::Taldo, "50", "O1Curren", "M5 ", true},
      {DeviceModel::Taldo, "93", "O1PWModu", "M9 ", true},
      {DeviceModel::Taldo, "05", "O1FreqLo", "Ch1", true},
      {DeviceModel::Taldo, "x2", "O1FreqHi", "Ch1", true},
      {DeviceModel::Merin, "51", "O1VolTag", "m5 ", true},
      {DeviceModel::Merin, "64", "O1", "m6 ", false},
  };
  for (const auto& c : cases) {
    Start(c.model);
    Put("O1Config", vb::Value(c.config));
    const std::string label = std::string(ModelName()) + " " + c.config;
    EXPECT_EQ(Read(), c.result) << label;
    EXPECT_EQ(Setting("O1Type"), c.type) << label;
    EXPECT_EQ(Setting("O1Source"), c.source) << label;
    EXPECT_EQ(Traced("O1 Pulse output not supported"), c.result ? 0u : 1u) << label;
  }
}

}  // namespace
}  // namespace programtest
