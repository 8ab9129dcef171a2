// The raw value editor's codec: the six readings of four bytes and the
// five ways of entering new ones, with their failures.
#include <gtest/gtest.h>

#include "vyr/debug/values/RawValue.h"

namespace {

using namespace vyr::debug::values;

TEST(RawValue, ReadingsOfFourBytes) {
  struct Case {
    std::string value;
    std::vector<std::string> readings;
  };
  const Case cases[] = {
      {"00000000", {"0", "0", "0", " 0", "00000000", std::string(4, '\0')}},
      {"4142434?", {"4142", "434F", "4142434F", " 12.14143", "4142434?", "ABCO"}},
      {"????????", {"FFFF", "FFFF", "FFFFFFFF", " NaN", "????????", "\xFF\xFF\xFF\xFF"}},
      {"3?<00000", {"3FC0", "0", "3FC00000", " 1.5", "3?<00000", std::string("?\xC0\0\0", 4)}},
      {"7?800000", {"7F80", "0", "7F800000", " Infinity", "7?800000", std::string("\x7F\x80\0\0", 4)}},
      // Only the first eight characters count.
      {"12345678ABC", {"1234", "5678", "12345678", " 5.690457E-28", "12345678", "\x12\x34\x56\x78"}},
  };
  for (const Case& c : cases) EXPECT_EQ(RawReadings(c.value), c.readings) << c.value;
}

TEST(RawValue, EntriesBecomeEightCharacters) {
  struct Case {
    RawEntry option;
    std::vector<std::string> texts;
    std::string value;  // empty: fails with failure
    std::string failure;
  };
  const Case cases[] = {
      {TwoIntegers, {"FFFF", "1"}, "????0001", ""},
      {TwoIntegers, {" 8000 ", "7fff"}, "80007???", ""},
      {TwoIntegers, {"FFFFFFFF", ""}, "????0000", ""},  // -1, and none reads as 0
      {TwoIntegers, {"10000", "0"}, "", "Overflow"},
      {TwoIntegers, {"0", "7FFFFFFF"}, "", "Overflow"},
      {LongInteger, {"FFFF"}, "0000????", ""},
      {LongInteger, {"80000000"}, "80000000", ""},
      {LongInteger, {"FFFFFFFF"}, "????????", ""},
      {LongInteger, {"100000000"}, "", "Overflow"},
      {FloatEntry, {"1.5"}, "3?<00000", ""},
      {FloatEntry, {"abc"}, "00000000", ""},
      {FloatEntry, {" -2.5E1x"}, "<1<80000", ""},
      // No cell may hold an infinity: what no single holds is refused.
      {FloatEntry, {"1E39"}, "", kBeyondSingle},
      {FloatEntry, {"-1E39"}, "", kBeyondSingle},
      {FloatEntry, {"3.4028235E38"}, "7?7?????", ""},
      // Val would stop at the comma and store 1 or 2.
      {FloatEntry, {"1,5"}, "", "Type mismatch"},
      {FloatEntry, {"2,000"}, "", "Type mismatch"},
      {NoConversion, {"ABCDEFGH"}, "ABCDEFGH", ""},
      {NoConversion, {"\xE4\xFF" "CDEFGH"}, "\xE4\xFF" "CDEFGH", ""},
      {NoConversion, {"1234567"}, "", "Must enter 8 characters"},
      // The characters go out raw in a write row.
      {NoConversion, {std::string("ABC" "EFGH")}, "", " Must Not Hold Control Characters "},
      {NoConversion, {"ABC	EFGH"}, "", " Must Not Hold Control Characters "},
      {NoConversion, {"ABCDEFG"}, "", " Must Not Hold Control Characters "},
      {CodedString, {"AB"}, "41422020", ""},
      {CodedString, {""}, "", "There is not much point in entering nothing."},
  };
  for (const Case& c : cases) {
    std::string failure;
    const auto value = RawEntryValue(c.option, c.texts, failure);
    EXPECT_EQ(value.value_or(""), c.value) << c.option << " " << c.texts[0];
    EXPECT_EQ(failure, c.failure) << c.option << " " << c.texts[0];
  }
}

TEST(RawValue, ControlCharactersAreFound) {
  EXPECT_FALSE(HasControlCharacter("1WAABCD EFG"));
  EXPECT_FALSE(HasControlCharacter("\xE4\xFF"));
  EXPECT_TRUE(HasControlCharacter(std::string("AB\x02", 3)));
  EXPECT_TRUE(HasControlCharacter(std::string("A\0B", 3)));
  EXPECT_TRUE(HasControlCharacter("A\tB"));
  EXPECT_TRUE(HasControlCharacter("A\x7F"));
}

TEST(RawValue, EachOptionEditsItsRows) {
  EXPECT_EQ(RawEntryFormOf(TwoIntegers).rows, (std::vector<RawRow>{RowInteger1, RowInteger2}));
  EXPECT_EQ(RawEntryFormOf(TwoIntegers).message, "Enter values in HEX");
  EXPECT_EQ(RawEntryFormOf(FloatEntry).message, "Floating point single precision number");
  EXPECT_EQ(RawEntryFormOf(NoConversion).lengths, (std::vector<int16_t>{8}));
  EXPECT_EQ(RawEntryFormOf(CodedString).rows, (std::vector<RawRow>{RowString}));
  EXPECT_EQ(RawEntryFormOf(CodedString).lengths, (std::vector<int16_t>{4}));
}

}  // namespace
