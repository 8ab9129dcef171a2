// The script window's headless rules: the views' SQL, the end of a range
// below the protected area, Goto Address's hexadecimal, the choosers'
// options, the status texts of the grid's cells, and every data type's
// size under both models.
#include <gtest/gtest.h>

#include "tests/vyr/core/vocab/RecordingNotifier.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/Model.h"
#include "vyr/debug/ScriptView.h"

namespace {

using namespace vyr::debug;
using vyr::DeviceModel;
using vyr::Edition;

// Checks the script window's rules as plain functions, with no database or window behind them.
// Tables of inputs go through the functions for view SQL, range ends, hexadecimal addresses,
// chooser options and cell status texts. The last test compares DataTypeSize with DocumentedSize,
// a second statement of the same table, over the whole range of a byte. Where a result depends on
// the device, the model profile is built in the test and passed in.
TEST(ScriptViews, EachViewSelectsItsKindWithTheComments) {
  // The id arrives with a leading space, as IdText() gives it, and the SQL shows one space before
  // 12. With all kinds wanted the kind clause drops out and leaves a blank before the bracket.
  EXPECT_EQ(ViewSql(" 12", ViewAll),
            "SELECT Script.* From Script\r\nWHERE((Script.Script = 12) ) ORDER BY Script.Add,Script.Ty;");
  // The asterisk is Jet's wildcard, so 'b*' takes every kind that begins with b.
  EXPECT_EQ(ViewSql(" 12", ViewReceived),
            "SELECT Script.* From Script\r\nWHERE((Script.Script = 12) AND (Script.Ty LIKE 'b*' OR Script.Ty = 'a')) "
            "ORDER BY Script.Add,Script.Ty;");
  EXPECT_NE(ViewSql(" 12", ViewData).find("LIKE 'd*' OR Script.Ty = 'a'"), std::string::npos);
  EXPECT_NE(ViewSql(" 12", ViewToGo).find("LIKE 'z*' OR Script.Ty = 'a'"), std::string::npos);
  EXPECT_STREQ(ViewKey(ViewToGo), "ToGo");
  EXPECT_STREQ(ViewCaption(ViewToGo), "To Go");
}

TEST(ScriptViews, RangesEndBelowTheProtectedAreaUnlessItIsIncluded) {
  for (auto device : {DeviceModel::Taldo, DeviceModel::Merin}) {
    const auto model = vyr::ModelProfile(device, Edition::Debug);
    // The test of the end is against 0x2C00, but a clamped end falls to 0x2BF0, sixteen bytes
    // lower. So 0x2C00 becomes 0x2BF0 while 0x2BFF, though above 0x2BF0, stays as it is. With the
    // area included 0x2C01 passes unchanged.
    const struct {
      int end;
      bool included;
      int expected;
    } cases[] = {
        {0x2C30, false, 0x2BF0}, {0x2C30, true, 0x2C30}, {0x2C00, false, 0x2BF0},  // the area's first byte
        {0x2BFF, false, 0x2BFF}, {3072, false, 3072},    {-1, false, -1},
        {0x2C01, true, 0x2C01},
    };
    for (const auto& c : cases)
      EXPECT_EQ(ClampEnd(model, static_cast<vb::Integer>(c.end), c.included), c.expected) << c.end;
  }
}

TEST(ScriptViews, GotoAddressReadsHexadecimalAsTheOldRuntimeDid) {
  // Reading stops at the first character that is no hexadecimal digit, so "2c0g5" gives 0x2C0 and
  // "xyz" gives 0. Four digits from 8000 up read as a signed 16-bit number, FFFF being -1, whereas
  // the five digits of 10000 give 65536.
  const struct {
    const char* text;
    int32_t address;
  } cases[] = {
      {"c00", 3072}, {"C00", 3072}, {"", 0}, {"xyz", 0}, {"2c0g5", 0x2C0}, {"FFFF", -1}, {"8000", -32768},
      {"10000", 65536}, {"0C00 ", 3072},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadHexAddress(c.text), c.address) << c.text;
}

TEST(ScriptViews, ChooserOptionsCarryTheStartAsSignedText) {
  // The start brings its own separator: a positive number has a blank in place of the sign, a
  // negative one has the minus. Hence "from 3072" but "from-5", and the texts hold no further
  // space.
  const auto toGo = UpdateToGoOptions(3072);
  ASSERT_EQ(toGo.size(), 4u);
  EXPECT_EQ(toGo[0], "Build All (Above 2C00H excluded).");
  EXPECT_EQ(toGo[1], "Build from 3072 to end (Above 2C00H excluded).");
  EXPECT_EQ(toGo[2], "1)Start at 3072. 2)OK. 3)Select end. 4)Press Build Data.");
  EXPECT_EQ(toGo[3], "Build from 3072 to end, 2C00H included (may void warranty).");
  const auto build = BuildDataOptions(-5);
  ASSERT_EQ(build.size(), 3u);
  EXPECT_EQ(build[0], "Build All");
  EXPECT_EQ(build[1], "Build from-5 to end.");
  EXPECT_EQ(build[2], "1)Start at-5. 2)OK. 3)Select end. 4)Press Build Data.");
}

TEST(ScriptViews, CellStatusTexts) {
  const auto model = vyr::ModelProfile(DeviceModel::Taldo, Edition::Debug);
  int lookups = 0;
  // A map of one item, 3088 (0xC10), of data type 1; other addresses are unknown to it.
  const vyr::modVyr::MemMapLookup memMap = [&](vb::Integer address) -> std::optional<vyr::modVyr::MemMapEntry> {
    ++lookups;
    if (address != 3088) return std::nullopt;
    return vyr::modVyr::MemMapEntry{vb::Value(std::string("Trim mask")), vb::Value(static_cast<vb::Byte>(1))};
  };
  const CellRow d{"d", 3088, "00?:"};
  const CellRow comment{"a", 3072, "System"};
  const CellRow read{"b", 3072, "1RB0<00"};
  const struct {
    const char* column;
    std::string cell;
    CellRow row;
    // An empty optional means the cell has no status text at all, which is not the same as an
    // empty text.
    std::optional<std::string> status;
  } cases[] = {
      {"Ty", "a", comment, "a = comment"},
      {"Ty", "b", read, "b = read VYR"},
      {"Ty", "d", d, "d = data edit"},
      {"Ty", "z1", {"z1", 3072, ""}, "z1 = read VYR to reset address pointer"},
      {"Ty", "z2", {"z2", 3072, ""}, "z2 = write to vyr"},
      {"Ty", "q", {"q", 3072, ""}, std::nullopt},
      {"Ty", "", comment, std::nullopt},
      {"Add", "3072", comment, "Comment at:[C00]}"},
      {"Add", "3088", d, "Read/Write at:[C10]}"},
      {"Add", "-1", {"b", -1, ""}, "Read/Write at:[FFFF]}"},
      {"Rec Data / Cmd Send", "System", comment, "System"},
      {"CmdRec", "anything", comment, "anything"},
      // A data row shows its value from DatSend in both columns.
      {"Rec Data / Cmd Send", "00?:", d, "Trim mask, " + vyr::modVyr::DecodeDataValue(model, "00?:", 1)},
      {"CmdRec", "x", d, "Trim mask, " + vyr::modVyr::DecodeDataValue(model, "00?:", 1)},
      {"CmdRec", "x", {"d", 0, "00?:"}, std::nullopt},
      {"Rec Data / Cmd Send", "1RB0<00", read, vyr::modVyr::DecodeMessage(model, "1RB0<00")},
      {"Rec Data / Cmd Send", "x", {"c", 1, ""}, std::nullopt},
  };
  // The expected decodings come from the decoders themselves, so this checks which decoder and
  // which input a cell uses, not the decoding.
  for (const auto& c : cases)
    EXPECT_EQ(CellStatusText(model, memMap, c.column, c.cell, c.row), c.status) << c.column << " " << c.cell;
  EXPECT_GT(lookups, 0);
}

// The size of every code, written out from the table as it is documented:
// a code outside it is unknown (0, a status text and a beep).
int DocumentedSize(DeviceModel device, int dt) {
  switch (dt) {
    case 1: case 2: case 12: return 2;
    case 3: case 4: case 14: return 4;
    case 5: case 11: case 20: case 22: case 24: case 26: case 27: case 28: case 31: case 32: return 1;
    case 99: return 328;
    default: break;
  }
  if (dt >= 51 && dt <= 58) return dt - 50;
  // The text sizes run in steps of 8 from 16 at code 59. Taldo goes on to code 98, 8 * 41 = 328
  // bytes; Merin stops at code 73, 8 * 16 = 128, so its codes 74 to 98 are unknown.
  const int lastText = device == DeviceModel::Taldo ? 98 : 73;
  if (dt >= 59 && dt <= lastText) return 8 * (dt - 57);
  return 0;
}

TEST(DataTypeSizes, EveryCodeOfBothModels) {
  for (auto device : {DeviceModel::Taldo, DeviceModel::Merin}) {
    const auto model = vyr::ModelProfile(device, Edition::Debug);
    // An int counter, because a byte would wrap from 255 to 0 and the loop would not end.
    for (int dt = 0; dt <= 255; ++dt) {
      // A new notifier per code keeps the beep count to that code alone.
      RecordingNotifier notifier;
      const int expected = DocumentedSize(device, dt);
      ASSERT_EQ(vyr::modVyrScript::DataTypeSize(model, notifier, static_cast<vb::Byte>(dt)), expected) << dt;
      ASSERT_EQ(notifier.beeps, expected == 0 ? 1 : 0) << dt;
    }
  }
}

}  // namespace
