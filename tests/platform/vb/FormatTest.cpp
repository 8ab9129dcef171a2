#include <gtest/gtest.h>

#include <limits>

#include "platform/vb/Runtime.h"
#include "tests/platform/vb/ErrorOf.h"

namespace {

using vb::Value;

struct Case {
  Value value;
  const char* mask;
  const char* out;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(vb::Format(c.value, c.mask), c.out) << "Format(" << vb::CStr(c.value) << ", \"" << c.mask << "\")";
}

TEST(Format, DigitPlaceholdersAndDecimalPoint) {
  ExpectAll({
      {Value(0.5), "0.00", "0.50"},
      {Value(5), "00", "05"},
      {Value(19), "00", "19"},
      {Value(123), "00", "123"},
      {Value(0), "00", "00"},
      {Value(12), "0000", "0012"},
      {Value(12345), "0000", "12345"},
      {Value(6), " r0", " r6"},
      {Value(10), " r0", " r10"},
      {Value(5), "00.", "05."},
      {Value(7), "00 ", "07 "},
      {Value(10), "######", "10"},
      {Value(0), "######", ""},
      {Value(5), "#.##", "5."},
      {Value(0.5), "#.##", ".5"},
      {Value(0.5), ".00", ".50"},
      {Value(12.5), ".00", "12.50"},
      {Value(1234567), "###-####", "123-4567"},
      {Value(1e20), "0", "100000000000000000000"},
      {Value(-7.25), "0.0", "-7.3"},
      {Value(7), "000", "007"},
      {Value(3723.45f), "0000.0000 ", "3723.4500 "},  // trace time stamps
      {Value(45296.79f), "0000.0000 ", "45296.7900 "},
      {Value(12.0f), "0000.0000 ", "0012.0000 "},
  });
}

TEST(Format, RoundsHalvesAwayFromZero) {
  ExpectAll({
      {Value(2.5), "0", "3"},
      {Value(-2.5), "0", "-3"},
      {Value(0.5), "0", "1"},
      {Value(0.125), "0.00", "0.13"},
      {Value(2.675), "0.00", "2.68"},  // read to 15 digits first
      {Value(9.995), "0.00", "10.00"},
      {Value(0.4), "#", ""},
  });
}

TEST(Format, TheMillisecondAndSecondMasks) {
  ExpectAll({
      {Value(0), "### mS", " mS"},
      {Value(250), "### mS", "250 mS"},
      {Value(999), "### mS", "999 mS"},
      {Value(1.0), "##.0 S", "1.0 S"},
      {Value(1.5), "##.0 S", "1.5 S"},
      {Value(12.345), "##.0 S", "12.3 S"},
      {Value(120.0), "##.0 S", "120.0 S"},
      {Value(1.05), "##.0 S", "1.1 S"},
  });
}

TEST(Format, ReadingMasksOnSingles) {
  ExpectAll({
      {Value(12.5f), "####0.00000 ", "12.50000 "},
      {Value(0.0f), "####0.0####", "0.0"},
      {Value(12.3f), "####0.0####", "12.3"},
      {Value(1.234567f), "####0.0####", "1.23457"},
      {Value(-3.0f), "####0.0####", "-3.0"},
      {Value(123456.7f), "####0.0####", "123456.7"},
      {Value(1234.567f), "####0.0####", "1234.567"},  // 7 digits of a Single, no binary tail
      {Value(0.000005f), "####0.0####", "0.00001"},
      {Value(0.000001f), "####0.0####", "0.0"},
  });
}

TEST(Format, TheDisplayPatternsOfSingleValues) {
  ExpectAll({
      {Value(-0.005f), "0.0E-00", "-5.0E-03"},
      {Value(-12345.6f), "0.0E-00", "-1.2E04"},
      {Value(0.005f), "0.00E+00", "5.00E-03"},
      {Value(123456.0f), "0.00E+00", "1.23E+05"},
      {Value(999999.0f), "0.00E+00", "1.00E+06"},
      {Value(0.00123456f), "0.00E+00", "1.23E-03"},
      {Value(0.0), "0.00E+00", "0.00E+00"},
      {Value(1.5), "0.0E+00", "1.5E+00"},
      {Value(1e100), "0.0E+00", "1.0E+100"},
      {Value(12345.678), "##0.0E+00", "1.2E+04"},  // "#" places before the point stay empty
      {Value(12345.678), "00.0E+00", "12.3E+03"},
      {Value(-1.0), "0.0e-00", "-1.0e00"},
      {Value(0.5f), "0.0#####", "0.5"},
      {Value(-0.123456789), "0.0#####", "-0.123457"},
      {Value(12.5f), "#0.0####", "12.5"},
      {Value(123.4567f), "##0.0##", "123.457"},
      {Value(-999.0f), "###0.0##", "-999.0"},
      {Value(12345.678f), "####0.0#", "12345.68"},
  });
}

TEST(Format, GroupingPercentSectionsAndLiterals) {
  ExpectAll({
      {Value(1234567), "#,##0", "1,234,567"},
      {Value(1234.5), "#,##0.00", "1,234.50"},
      {Value(0), "#,##0", "0"},
      {Value(-1234567.891), "#,##0.00", "-1,234,567.89"},
      {Value(1234567), "#,##0,", "1,235"},  // a trailing comma divides by 1000
      {Value(0.256), "0.0%", "25.6%"},
      {Value(-5), "0;(0)", "(5)"},
      {Value(5), "0;(0)", "5"},
      {Value(0), "0;(0);\"zero\"", "zero"},
      {Value(-5), "0;;\"zero\"", "-5"},
      {Value(5), "\\#0", "#5"},
      {Value(5), "0\" kg\"", "5 kg"},
      {Value(3), "$0.00", "$3.00"},
  });
}

TEST(Format, NamedMasksEmptyMaskAndNonNumbers) {
  ExpectAll({
      {Value(1234.5), "Fixed", "1234.50"},
      {Value(1234.5), "Standard", "1,234.50"},
      {Value(0.5), "Percent", "50.00%"},
      {Value(1234.5), "Scientific", "1.23E+03"},
      {Value(-1234.5), "Currency", "($1,234.50)"},
      {Value(1234.5), "Currency", "$1,234.50"},
      {Value(1234.5), "General Number", "1234.5"},
      {Value(0), "Yes/No", "No"},
      {Value(-1), "Yes/No", "Yes"},
      {Value(true), "True/False", "True"},
      {Value(2), "On/Off", "On"},
      {Value(12.5), "", "12.5"},
      {Value(0.1f), "", "0.1"},
      {Value(1.0 / 3.0), "", "0.333333333333333"},
      {Value(true), "", "True"},
      {Value(true), "0", "-1"},
      {Value(), "", ""},
      {Value(), "0.00", "0.00"},
      {Value("12.5"), "0.00", "12.50"},
      {Value("abc"), "0.00", "abc"},
      {Value("abc"), "", "abc"},
      {Value::Null(), "0.00", ""},
  });
}

TEST(Format, NumbersNoOldTypeCouldHoldAreAnOverflow) {
  EXPECT_EQ(vbtest::ErrorOf([] { vb::Format(Value(std::numeric_limits<double>::infinity()), "0.00"); }),
            vb::err::Overflow);
  EXPECT_EQ(vbtest::ErrorOf([] { vb::Format(Value(std::numeric_limits<float>::quiet_NaN()), "0.0E-00"); }),
            vb::err::Overflow);
}

}  // namespace
