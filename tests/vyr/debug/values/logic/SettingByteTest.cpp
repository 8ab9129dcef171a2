// The setting-byte editors' codecs: what each shows of a coded value and
// what it writes back, with the codes that have no control of their own.
#include <gtest/gtest.h>

#include "vyr/core/Model.h"
#include "vyr/debug/values/SettingByte.h"

namespace {

using namespace vyr::debug::values;

// Takes coded setting bytes through the editors' decoders and encoders and compares both
// directions. A coded byte is two characters, one per nibble, each the nibble added to '0', so 10
// to 15 appear as : ; < = > ?. Most tables list the coded text, the decoded controls and the text
// written back. That text differs from the input where a code has no control of its own and folds
// into a neighbour. Bits prints flags from bit 0 upwards, so its strings read in the reverse of
// the usual binary notation.
std::string Bits(const FlagsSetting& f) {
  std::string out;
  for (bool b : f) out += b ? '1' : '0';
  return out;
}

TEST(SettingByte, AnalogInShowsFlagsAndRateAndWritesThemBack) {
  struct Case {
    std::string coded;
    // Indexed by box, not by bit: boxes 0 to 3 are bits 0 to 3, box 4 is bit 5 and box 5 is bit 4.
    // The rate is the top two bits.
    std::array<bool, 6> options;
    int samples;
  };
  const Case cases[] = {
      {"7?", {true, true, true, true, true, true}, 1},   // 127
      {"??", {true, true, true, true, true, true}, 3},   // 255
      {"00", {}, 0},
      {"98", {false, false, false, true, false, true}, 2},  // 0x98: bits 3, 4 (box 5), rate 2
      // What programming writes for a dc channel (0x20, 0x60, 0xA0) and an
      // ac one (0xE8): bit 5, "Channel Enabled" in box 4.
      {"20", {false, false, false, false, true, false}, 0},
      {"60", {false, false, false, false, true, false}, 1},
      {":0", {false, false, false, false, true, false}, 2},
      {">8", {false, false, false, true, true, false}, 3},
      {"10", {false, false, false, false, false, true}, 0},
  };
  for (const Case& c : cases) {
    const AnalogInSetting s = DecodeAnalogIn(c.coded);
    EXPECT_EQ(s.options, c.options) << c.coded;
    EXPECT_EQ(s.samples, c.samples) << c.coded;
    EXPECT_EQ(EncodeAnalogIn(s), c.coded) << "unchanged";
  }
  // Boxes 0 and 5 are bits 0 and 4, and rate 3 is 0xC0: 1 + 16 + 192 = 209, 0xD1, written "=1".
  EXPECT_EQ(EncodeAnalogIn({{true, false, false, false, false, true}, 3}), "=1");
  EXPECT_EQ(EncodeAnalogIn({{false, false, false, false, true, false}, 0}), "20") << "Channel Enabled is bit 5";
}

TEST(SettingByte, DigitalInFoldsFunctionsPastCounterIntoIt) {
  struct Case {
    std::string coded;
    int function;
    std::array<bool, 4> options;
    std::string back;
  };
  const Case cases[] = {
      {"0<", kCounterFunction, {}, "08"},                          // function 12
      {"??", kCounterFunction, {true, true, true, true}, "?8"},    // 255
      {"25", 5, {false, true, false, false}, "25"},                // Tare, enabled
      {"<7", 7, {false, false, true, true}, "<7"},
      {"09", kCounterFunction, {}, "08"},
  };
  for (const Case& c : cases) {
    const DigitalInSetting s = DecodeDigitalIn(c.coded);
    EXPECT_EQ(s.function, c.function) << c.coded;
    EXPECT_EQ(s.options, c.options) << c.coded;
    EXPECT_EQ(EncodeDigitalIn(s), c.back) << c.coded;
  }
}

TEST(SettingByte, FlagsAreOneBitEach) {
  EXPECT_EQ(Bits(DecodeFlags("00")), "00000000");
  EXPECT_EQ(Bits(DecodeFlags("81")), "10000001");
  // 0xFA has bits 0 and 2 clear. This case fixes the bit order, which the symmetric 0x81 cannot
  // show.
  EXPECT_EQ(Bits(DecodeFlags("?:")), "01011111");
  FlagsSetting f{};
  f[0] = f[7] = true;
  EXPECT_EQ(EncodeFlags(f), "81");
  EXPECT_EQ(EncodeFlags(DecodeFlags("5;")), "5;");
}

TEST(SettingByte, OutputConfigReadsTwoDigitsAndNeverWritesMoreThanTwo) {
  struct Case {
    std::string coded;
    int source, type;
    std::string back;
  };
  // The first digit is the source, the second the type. An invalid type is written as 6, so "37"
  // comes back as "36". In "12?0" the third digit alone puts both groups out of range, and the
  // source character 1 still survives.
  const Case cases[] = {
      {"37", 3, kOutputTypeOutOfRange, "36"},
      {"95", 9, 5, "95"},
      {"00", 0, 0, "00"},
      // A nibble of 10 to 15 anywhere: both groups out of range, although
      // the source digit is valid; the source character stays.
      {"3:", kOutputSourceOutOfRange, kOutputTypeOutOfRange, "36"},
      {":2", kOutputSourceOutOfRange, kOutputTypeOutOfRange, ":6"},
      {"1200", 1, 2, "12"},
      {"12?0", kOutputSourceOutOfRange, kOutputTypeOutOfRange, "16"},
  };
  for (const Case& c : cases) {
    const OutputSetting s = DecodeOutputConfig(c.coded);
    EXPECT_EQ(s.source, c.source) << c.coded;
    EXPECT_EQ(s.type, c.type) << c.coded;
    // The old text goes in as well, because a source out of range has no digit of its own and its
    // character is copied from there.
    EXPECT_EQ(EncodeOutputConfig(s, c.coded), c.back) << c.coded;
  }
  // A new type under a source left out of range.
  EXPECT_EQ(EncodeOutputConfig({kOutputSourceOutOfRange, 1}, "?:"), "?1");
  // A valid source replaces the old character: 4 over "?:" gives "40".
  EXPECT_EQ(EncodeOutputConfig({4, 0}, "?:"), "40");
}

TEST(SettingByte, RelayConfigByTheModelsOperations) {
  const int taldo = static_cast<int>(vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug)
                                         .relayOperationCaptions.size());
  const int merin = static_cast<int>(vyr::ModelProfile(vyr::DeviceModel::Merin, vyr::Edition::Debug)
                                         .relayOperationCaptions.size());
  // The expected operations below rest on these counts, 9 and 7 being the last index of each
  // model.
  ASSERT_EQ(taldo, 10);
  ASSERT_EQ(merin, 8);
  struct Case {
    int operations;
    std::string coded;
    int source, operation;
    std::string back;
  };
  // An operation past the model's last one becomes the last: 11 in "2;" turns into 9 on Taldo and
  // 7 on Merin. The source digits 10, 12 and 15 all read as disabled, which is written back as 15,
  // "?".
  const Case cases[] = {
      {taldo, ":0", kRelayDisabled, 0, "?0"},
      {taldo, "2;", 2, 9, "29"},
      {taldo, "?9", kRelayDisabled, 9, "?9"},
      {taldo, "<7", kRelayDisabled, 7, "?7"},
      {merin, "26", 2, 6, "26"},
      {merin, "28", 2, 7, "27"},
      {merin, "2;", 2, 7, "27"},
      {merin, "?9", kRelayDisabled, 7, "?7"},
      {merin, "57", 5, 7, "57"},
  };
  for (const Case& c : cases) {
    const RelaySetting s = DecodeRelayConfig(c.coded, c.operations);
    EXPECT_EQ(s.source, c.source) << c.coded << " of " << c.operations;
    EXPECT_EQ(s.operation, c.operation) << c.coded << " of " << c.operations;
    EXPECT_EQ(EncodeRelayConfig(s), c.back) << c.coded << " of " << c.operations;
  }
}

TEST(SettingByte, ThresholdShowsVoltsAndTakesZeroTo2295) {
  // One step is 0.09 V: 127 steps make 11.43 and 255 make 22.95. The leading blank stands where a
  // minus would.
  const std::pair<std::string, std::string> shown[] = {
      {"00", " 0"}, {"01", " .09"}, {"7?", " 11.43"}, {"??", " 22.95"}};
  for (const auto& [coded, text] : shown) EXPECT_EQ(ThresholdText(coded), text) << coded;

  struct Case {
    std::string entry;
    bool ok;
    std::string coded;
  };
  // The entry is divided by 0.09 and rounded, a half going to the even number. Text that is no
  // number counts as 0 and is accepted, while 23 and -1 fall outside the byte's range.
  const Case cases[] = {
      {"11.475", true, "80"},  // 127.5 goes to the even 128
      {"22.95", true, "??"},   {"0", true, "00"},  {"no number", true, "00"},
      {" 22.95", true, "??"},  {"23", false, ""},  {"-1", false, ""},
      // Val would read these only up to the comma (11 V, 2 V).
      {"11,475", false, ""},   {"2,5", false, ""},
  };
  for (const Case& c : cases) {
    const EntryCheck check = CheckThreshold(c.entry);
    EXPECT_EQ(check.ok, c.ok) << c.entry;
    EXPECT_EQ(check.coded, c.coded) << c.entry;
    EXPECT_EQ(check.message, c.ok ? "" : "Digital threashold must be > 0 < 22.95Vdc") << c.entry;
  }
}

TEST(SettingByte, MuxCodeInHexadecimal) {
  EXPECT_EQ(MuxText("1?"), "1F");
  // The text carries no leading zero, so a zero byte is a single digit.
  EXPECT_EQ(MuxText("00"), "0");
  EXPECT_EQ(MuxText("??"), "FF");

  struct Case {
    std::string entry;
    bool ok;
    std::string coded, message, title;
  };
  // Blanks around the number are dropped, but one inside it makes it no number. Anything
  // hexadecimal above FF reports an overflow under its own title, even with twelve digits, and so
  // stays distinct from text that is not hexadecimal.
  const Case cases[] = {
      {"a", true, "0:", "", ""},
      {"FF", true, "??", "", ""},
      {" 1b ", true, "1;", "", ""},
      {"100", false, "", "Overflow", kMuxOverflowTitle},
      {"123456789ABC", false, "", "Overflow", kMuxOverflowTitle},
      {"G", false, "", kMuxNotHex, ""},
      {"", false, "", kMuxNotHex, ""},
      {"1 2", false, "", kMuxNotHex, ""},
  };
  for (const Case& c : cases) {
    const EntryCheck check = CheckMuxCode(c.entry);
    EXPECT_EQ(check.ok, c.ok) << c.entry;
    EXPECT_EQ(check.coded, c.coded) << c.entry;
    EXPECT_EQ(check.message, c.message) << c.entry;
    EXPECT_EQ(check.title, c.title) << c.entry;
  }
}

}  // namespace
