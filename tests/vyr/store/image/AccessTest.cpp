// Settings by memory key: the DataType coding of every class, the reads
// from the module when the image has no row, and the direct reads and
// writes, for both models where they differ.
#include <gtest/gtest.h>

#include <limits>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "tests/vyr/store/image/ImageFixture.h"
#include "vyr/store/ScriptAccess.h"

namespace imagetest {
namespace {

using namespace vyr::modVyrScript;
using vyr::DeviceModel;

const std::vector<Cell> kCells{{3072, 1, "W1"},  {3074, 2, "I2"},   {3076, 3, "L3"},   {3080, 4, "F4"},
                               {3084, 12, "I12"}, {3088, 14, "F14"}, {3092, 5, "B5"},   {3093, 31, "H31"},
                               {3094, 24, "C24"}, {3095, 55, "T55"}, {3100, 58, "T58"}, {3108, 59, "T59"},
                               {3124, 80, "T80"}, {3400, 0, "N0"}};

std::string DataOf(ImageTest& t, platform::db::Database& db, int32_t add) {
  auto rs = db.OpenRecordset("SELECT DatSend FROM Script WHERE Ty = 'd' AND [Add] = " + std::to_string(add),
                             platform::db::RecordsetType::Snapshot);
  return rs->Eof() ? "<none>" : rs->Get("DatSend").ToString();
}

TEST_F(ImageTest, ValuesAreCodedByTheirDataType) {
  UseFixture(kCells);
  struct Case {
    const char* key;
    vb::Value value;
    std::string stored;
    std::string readBack;  // CStr of ScriptReadValue
  } cases[] = {
      {"W1", vb::Value(static_cast<vb::Long>(65535)), "????", "65535"},
      {"I2", vb::Value(static_cast<vb::Integer>(-1)), "????", "-1"},
      {"L3", vb::Value(static_cast<vb::Long>(-2)), "??????\?>", "-2"},
      {"F4", vb::Value(1.0), "3?800000", "1"},
      {"B5", vb::Value(static_cast<vb::Integer>(200)), "<8", "200"},
      {"H31", vb::Value("1F"), "1?", "31"},
      {"C24", vb::Value("3:"), "3:", "3:"},
      {"T55", vb::Value("AB"), "41422020 20", ""},
      {"T58", vb::Value("ABCDEFGHIJ"), "ABCDEFGH", "ABCDEFGH"},
      {"T59", vb::Value("x"), "x" + std::string(15, ' '), "x" + std::string(15, ' ')},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(ScriptWriteValueTo(*env_, "7", Image(), c.value, c.key));
    memMap_->FindFirst(std::string("MemKey = '") + c.key + "'");
    const std::string stored = DataOf(*this, *db_, vb::CLng(memMap_->Get("AddDec")));
    if (std::string(c.key) == "T55") {
      // A short text travels as the nibble text of its characters' codes.
      EXPECT_EQ(stored, "4142202020");
      EXPECT_EQ(vb::CStr(ScriptReadValue(*env_, "7", Image(), c.key, true)), "AB   ");
      EXPECT_EQ(ScriptReadText(*env_, "7", Image(), c.key), "AB   ");
      continue;
    }
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(vb::CStr(ScriptReadValue(*env_, "7", Image(), c.key, true)), c.readBack);
  }
  EXPECT_EQ(ScriptReadText(*env_, "7", Image(), "H31"), "31");
  ASSERT_TRUE(ScriptWriteTxtValueTo(*env_, "7", Image(), "2,5", "F4"));
  EXPECT_EQ(vb::CStr(ScriptReadValue(*env_, "7", Image(), "F4", true)), "2");
  ASSERT_TRUE(ScriptWriteTxtValueTo(*env_, "7", Image(), "2.5", "F4"));
  EXPECT_EQ(vb::CStr(ScriptReadValue(*env_, "7", Image(), "F4", true)), "2.5");
  // Taldo: a hexadecimal text beyond a byte gives 00.
  ASSERT_TRUE(ScriptWriteTxtValueTo(*env_, "7", Image(), "1FF", "H31"));
  EXPECT_EQ(DataOf(*this, *db_, 3093), "00");
}

TEST_F(ImageTest, RefusedDataTypesAreReportedWithTheirCode) {
  UseFixture(kCells);
  for (const char* key : {"W1", "I2", "L3", "I12", "C24"}) {
    EXPECT_FALSE(ScriptWriteTxtValueTo(*env_, "7", Image(), "1", key)) << key;
  }
  EXPECT_EQ(Traced("ScriptWriteTxtValueTo:Invalid Value to Script DT:12"), 1u);
  EXPECT_FALSE(ScriptWriteValueTo(*env_, "7", Image(), vb::Value(1), "N0"));
  EXPECT_EQ(Traced("Invalid Value to Script DT:0"), 1u);
  EXPECT_FALSE(ScriptWriteValueTo(*env_, "7", Image(), vb::Value(1), "nokey"));
  EXPECT_EQ(Traced("ScriptWriteValueTo:MemKey not found:nokey"), 1u);
  ASSERT_TRUE(ScriptWriteValueTo(*env_, "7", Image(), vb::Value(1), "F14"));
  EXPECT_EQ(ScriptReadValue(*env_, "7", Image(), "F14", true), vb::Value(false));
  EXPECT_EQ(Traced("Script Read:F14  Unknown data type ?? :14"), 1u);
  // DT 80 has a size in Taldo.
  EXPECT_TRUE(ScriptWriteValueTo(*env_, "7", Image(), vb::Value("t"), "T80"));
  EXPECT_EQ(DataOf(*this, *db_, 3124).size(), 184u);
}

TEST_F(ImageTest, MerinRefusesTextsAbove73AndRaisesOnAByteBeyondRange) {
  UseFixture(kCells, DeviceModel::Merin);
  EXPECT_FALSE(ScriptWriteValueTo(*env_, "7", Image(), vb::Value("t"), "T80"));
  EXPECT_EQ(Traced("ScriptWriteValueTo:Invalid Value to Script DT:80"), 1u);
  EXPECT_THROW(ScriptWriteTxtValueTo(*env_, "7", Image(), "1FF", "H31"), vb::RuntimeError);
  EXPECT_EQ(DataOf(*this, *db_, 3093), "<none>");
  ASSERT_TRUE(ScriptWriteValueTo(*env_, "7", Image(), vb::Value("x"), "T59"));
  EXPECT_EQ(DataOf(*this, *db_, 3108).size(), 16u);
}

TEST_F(ImageTest, MissingRowsAreReadFromTheModuleOnceForFloatsAndNotForOthers) {
  UseFixture(kCells);
  Connect();
  WithSim([](sim::Module& m) { m.Write(3080, std::string("\x3F\xC0\x00\x00", 4)); });  // 1.5
  const size_t from = RequestsSeen();
  EXPECT_EQ(vb::CStr(ScriptReadValue(*env_, "7", Image(), "F4", false)), "1.5");
  EXPECT_EQ(DataOf(*this, *db_, 3080), "3?<00000");
  EXPECT_EQ(vb::CStr(ScriptReadValue(*env_, "7", Image(), "F4", false)), "1.5");
  EXPECT_EQ(RequestsSince(from), std::vector<std::string>{"1RB0<08"});
  EXPECT_EQ(ScriptReadValue(*env_, "7", Image(), "I2", false), vb::Value(false));
  EXPECT_EQ(Traced("Cannot read:I2 2 directly from VYR"), 1u);
  EXPECT_EQ(RequestsSince(from).size(), 1u);
  vb::Value value;
  ASSERT_TRUE(ReadVyrViaKey(*env_, value, "F4"));
  EXPECT_EQ(value, vb::Value(" 1.5"));
  ASSERT_TRUE(WriteVyrViaKey(*env_, vb::Value(2.0), "F4"));
  EXPECT_EQ(RequestsSince(from).back(), "1W@40000000");
  EXPECT_EQ(WithSim([](sim::Module& m) { return m.Read(3080, 4); }), std::string("\x40\x00\x00\x00", 4));
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_FALSE(WriteVyrViaKey(*env_, vb::Value(3.0), "F4"));
  EXPECT_EQ(Traced("Read Before WriteVyrViaKey:Time Out"), 1u);
}

// A value no single holds is refused before the module hears a word: the
// read before the write goes no more than the write.
TEST_F(ImageTest, WriteViaKeyRefusesWhatNoSingleHoldsBeforeAnyRequest) {
  UseFixture(kCells);
  Connect();
  WithSim([](sim::Module& m) { m.Write(3080, std::string("\x3F\xC0\x00\x00", 4)); });  // 1.5
  const std::string before = WithSim([](sim::Module& m) { return m.Read(0, 0x10000); });
  const vb::Value refused[] = {vb::Value(1e39), vb::Value(-3.5e38), vb::Value("1e39"),
                               vb::Value(std::numeric_limits<double>::infinity()),
                               vb::Value(-std::numeric_limits<double>::infinity()),
                               vb::Value(std::numeric_limits<double>::quiet_NaN())};
  for (const vb::Value& value : refused) {
    SCOPED_TRACE(vb::CStr(value));
    const std::string line =
        "WriteVyrViaKey:F4 " + vb::CStr(value) + " Must lie between -3.402823E+38 and 3.402823E+38 (Overflow)";
    const size_t from = RequestsSeen();
    const size_t traced = Traced(line);
    EXPECT_FALSE(WriteVyrViaKey(*env_, value, "F4"));
    EXPECT_TRUE(RequestsSince(from).empty());
    EXPECT_EQ(Traced(line), traced + 1);
  }
  EXPECT_EQ(WithSim([](sim::Module& m) { return m.Read(0, 0x10000); }), before);
  // The largest single still goes.
  ASSERT_TRUE(WriteVyrViaKey(*env_, vb::Value(3.4e38), "F4"));
  EXPECT_EQ(WithSim([](sim::Module& m) { return m.Read(3080, 4); }), std::string("\x7F\x7F\xC9\x9E", 4));
}

}  // namespace
}  // namespace imagetest
