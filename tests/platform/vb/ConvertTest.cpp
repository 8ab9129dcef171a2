#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/vb/Runtime.h"
#include "tests/platform/vb/ErrorOf.h"
#include "platform/vb/RuntimeError.h"

namespace {

using vb::Value;

using vbtest::ErrorOf;

TEST(Conversions, CIntRoundsHalvesToEven) {
  struct Case { double in; int16_t out; } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3},
      {32767.4, 32767}, {-32768.5, -32768}, {-0.5, 0}};
  for (const Case& c : cases) EXPECT_EQ(vb::CInt(Value(c.in)), c.out) << c.in;
}

TEST(Conversions, IntegerWidthsOverflowAtTheirEnds) {
  struct Case { Value in; int which; int32_t error; } cases[] = {
      {Value(32767.5), 0, vb::err::Overflow},    {Value(-32768.6), 0, vb::err::Overflow},
      {Value(32767.49), 0, 0},                    {Value(vb::Long(40000)), 0, vb::err::Overflow},
      {Value(2147483647.5), 1, vb::err::Overflow}, {Value(2147483646.5), 1, 0},
      {Value(-2147483648.0), 1, 0},              {Value(255.5), 2, vb::err::Overflow},
      {Value(255.49), 2, 0},                     {Value(-0.51), 2, vb::err::Overflow},
      {Value(-0.5), 2, 0},                       {Value(1e39), 3, vb::err::Overflow},
      {Value(3.4e38), 3, 0},                     {Value::Null(), 0, vb::err::InvalidUseOfNull},
      {Value("abc"), 1, vb::err::TypeMismatch},  {Value(""), 3, vb::err::TypeMismatch},
      {Value::Null(), 4, vb::err::InvalidUseOfNull}};
  for (const Case& c : cases) {
    int32_t got = ErrorOf([&] {
      switch (c.which) {
        case 0: vb::CInt(c.in); break;
        case 1: vb::CLng(c.in); break;
        case 2: vb::CByte(c.in); break;
        case 3: vb::CSng(c.in); break;
        default: vb::CDbl(c.in); break;
      }
    });
    EXPECT_EQ(got, c.error) << "case " << (&c - cases);
  }
}

TEST(Conversions, TextsConvertByTheNumericRule) {
  EXPECT_EQ(vb::CInt(Value(" 12 ")), 12);
  EXPECT_EQ(vb::CInt(Value("2.5")), 2);
  EXPECT_EQ(vb::CInt(Value("&HFFFF")), -1);
  EXPECT_EQ(vb::CLng(Value("&H10000")), 65536);
  EXPECT_EQ(vb::CLng(Value("&HFFFFFFFF")), -1);
  EXPECT_EQ(vb::CLng(Value("&O17")), 15);
  EXPECT_EQ(vb::CLng(Value("1,000")), 1000);  // thousands mark of the US settings
  EXPECT_DOUBLE_EQ(vb::CDbl(Value("1.5E3")), 1500.0);
  EXPECT_DOUBLE_EQ(vb::CDbl(Value("-.25")), -0.25);
  EXPECT_DOUBLE_EQ(vb::CDbl(Value("1D2")), 100.0);
  EXPECT_EQ(vb::CInt(Value(true)), -1);
  EXPECT_EQ(vb::CInt(Value()), 0);
  EXPECT_EQ(ErrorOf([] { vb::CDbl(Value("12abc")); }), vb::err::TypeMismatch);
  EXPECT_EQ(ErrorOf([] { vb::CDbl(Value("1e")); }), vb::err::TypeMismatch);
  EXPECT_EQ(ErrorOf([] { vb::CLng(Value("&H100000000")); }), vb::err::Overflow);
}

TEST(Conversions, CStrWritesSevenDigitsForSingleAndFifteenForDouble) {
  struct Case { Value in; const char* out; } cases[] = {
      {Value(0.1f), "0.1"},
      {Value(1.0f / 3.0f), "0.3333333"},
      {Value(1234567.0f), "1234567"},
      {Value(12345678.0f), "1.234568E+07"},
      {Value(-2.5f), "-2.5"},
      {Value(0.1 + 0.2), "0.3"},
      {Value(1.0 / 3.0), "0.333333333333333"},
      {Value(123456789012345.0), "123456789012345"},
      {Value(1e15), "1E+15"},
      {Value(1.5e-5), "1.5E-05"},
      {Value(0.0001), "0.0001"},
      {Value(1e-10f), "1E-10"},
      {Value(0.0), "0"},
      {Value(true), "True"},
      {Value(false), "False"},
      {Value(), ""},
      {Value(vb::Integer(-32768)), "-32768"},
      {Value(vb::Byte(255)), "255"},
  };
  for (const Case& c : cases) EXPECT_EQ(vb::CStr(c.in), c.out) << c.out;
  EXPECT_EQ(ErrorOf([] { vb::CStr(Value::Null()); }), vb::err::InvalidUseOfNull);
}

TEST(Conversions, CBoolTakesNumbersAndTheWordsTrueAndFalse) {
  EXPECT_TRUE(vb::CBool(Value(-1)));
  EXPECT_TRUE(vb::CBool(Value(0.5)));
  EXPECT_FALSE(vb::CBool(Value(0)));
  EXPECT_TRUE(vb::CBool(Value(" TRUE ")));
  EXPECT_FALSE(vb::CBool(Value("false")));
  EXPECT_TRUE(vb::CBool(Value("2")));
  EXPECT_FALSE(vb::CBool(Value()));
  EXPECT_EQ(ErrorOf([] { vb::CBool(Value("yes")); }), vb::err::TypeMismatch);
  EXPECT_EQ(ErrorOf([] { vb::CBool(Value::Null()); }), vb::err::InvalidUseOfNull);
}

TEST(Val, ReadsTheLeadingNumberIgnoringBlanks) {
  struct Case { const char* in; double out; } cases[] = {
      {" 1 2.5e1x", 125.0},   // blanks go first: "12.5e1x"
      {"1 2 3", 123.0},
      {"  -3.5", -3.5},
      {"- 3", -3.0},
      {"+7", 7.0},
      {".5", 0.5},
      {"1.2.3", 1.2},
      {"1,000", 1.0},          // "," is not part of a number here
      {"12abc", 12.0},
      {"abc", 0.0},
      {"", 0.0},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"2E3", 2000.0},
      {"2d2", 200.0},
      {"\t4\n2", 42.0},
      {"--5", 0.0},
      {"&HFF", 255.0},
      {"&HFFFF", -1.0},        // four digits: a signed 16-bit value
      {"&H8000", -32768.0},
      {"&H7FFF", 32767.0},
      {"&H10000", 65536.0},    // five to eight digits: 32-bit
      {"&HFFFFFFFF", -1.0},
      {"&H80000000", -2147483648.0},
      {"&hff", 255.0},
      {"&H1G", 1.0},
      {"&H", 0.0},
      {"&O777", 511.0},
      {"&O177777", -1.0},
      {"&O200000", 65536.0},
      {"&H0FFF", 4095.0},
      {"&H0000FFFF", 65535.0},  // the digits count, leading zeros too
      {"&H00000001", 1.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(vb::Val(c.in), c.out) << '"' << c.in << '"';
  EXPECT_EQ(ErrorOf([] { vb::Val("&H123456789"); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::Val("1e400"); }), vb::err::Overflow);
}

TEST(Conversions, OtherIntegerWidthsBecomeLongOrDouble) {
  EXPECT_EQ(Value(int64_t{5}).Type(), vb::VarType::Long);
  EXPECT_EQ(Value(size_t{3000000000u}).Type(), vb::VarType::Double);
  EXPECT_EQ(Value(uint16_t{65535}).Type(), vb::VarType::Long);
  EXPECT_EQ(Value(int64_t{-3000000000}).ToDouble(), -3e9);
  EXPECT_EQ(Value(vb::Integer(3)).Type(), vb::VarType::Integer);
  EXPECT_EQ(Value(vb::Byte(3)).Type(), vb::VarType::Byte);
}

TEST(Str, ReservesABlankForTheSign) {
  struct Case { Value in; const char* out; } cases[] = {
      {Value(5), " 5"},      {Value(-5), "-5"},         {Value(0), " 0"},
      {Value(3072), " 3072"}, {Value(459.001), " 459.001"}, {Value(-459.65), "-459.65"},
      {Value(0.5), " .5"},   {Value(-0.25), "-.25"},     {Value(2.5f), " 2.5"},
      {Value(1e20), " 1E+20"}, {Value(vb::Integer(-32768)), "-32768"}, {Value(), " 0"},
      {Value("12"), " 12"},  {Value(true), "True"},     {Value::Null(), ""}};
  for (const Case& c : cases) EXPECT_EQ(vb::Str(c.in), c.out) << c.out;
}

TEST(Hex, UsesTheWidthOfTheValuesType) {
  struct Case { Value in; const char* hex; const char* oct; } cases[] = {
      {Value(vb::Integer(-1)), "FFFF", "177777"},
      {Value(vb::Long(-1)), "FFFFFFFF", "37777777777"},
      {Value(vb::Integer(255)), "FF", "377"},
      {Value(vb::Long(3072)), "C00", "6000"},
      {Value(vb::Integer(-32768)), "8000", "100000"},
      {Value(vb::Byte(10)), "A", "12"},
      {Value(true), "FFFF", "177777"},
      {Value(-1.0), "FFFFFFFF", "37777777777"},  // a Double is rounded to a Long
      {Value(2.5), "2", "2"},
      {Value(3.5), "4", "4"},
      {Value(0), "0", "0"},
      {Value(), "0", "0"},
      {Value("255"), "FF", "377"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vb::Hex(c.in), c.hex);
    EXPECT_EQ(vb::Oct(c.in), c.oct);
  }
  EXPECT_EQ(ErrorOf([] { vb::Hex(Value(4294967296.0)); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::Hex(Value::Null()); }), vb::err::InvalidUseOfNull);
}

TEST(IsNumeric, FollowsTheImplicitConversion) {
  struct Case { Value in; bool out; } cases[] = {
      {Value("12"), true},   {Value(" -1.5e3 "), true}, {Value("1,5"), true}, {Value("&HFF"), true},
      {Value(".5"), true},   {Value(""), false},        {Value(" "), false},  {Value("12a"), false},
      {Value("1e"), false},  {Value("."), false},       {Value("-"), false},  {Value(3), true},
      {Value(true), true},   {Value(), true},           {Value::Null(), false},
      {Value(vb::Date{1.0}), false},                    {Value("&H123456789"), false}};
  for (const Case& c : cases) EXPECT_EQ(vb::IsNumeric(c.in), c.out) << "case " << (&c - cases);
}

TEST(IsTypedNumber, TakesOnlyWhatValReadsWhole) {
  struct Case { const char* in; bool out; } cases[] = {
      {"12", true},     {" -1.5e3 ", true}, {".5", true},    {"&HFF", true}, {"1D2", true},
      {"1,000", false}, {"2,5", false},     {"1,5e3", false}, {"", false},   {"12a", false},
      {"1 000", false}, {"1e400", false},   {"$5", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(vb::IsTypedNumber(c.in), c.out) << c.in;
    if (c.out) { EXPECT_EQ(vb::Val(c.in), vb::CDbl(Value(c.in))) << c.in; }
  }
}

TEST(IntAndFix, RoundDownwardAndTowardZero) {
  EXPECT_EQ(vb::Int(2.7), 2.0);
  EXPECT_EQ(vb::Int(-2.5), -3.0);
  EXPECT_EQ(vb::Fix(-2.5), -2.0);
  EXPECT_EQ(vb::Fix(2.7), 2.0);
  EXPECT_EQ(vb::Int(-0.1), -1.0);
}

TEST(Arithmetic, OverflowsWhereTheOldWidthsDid) {
  EXPECT_EQ(vb::AddInt(32766, 1), 32767);
  EXPECT_EQ(ErrorOf([] { vb::AddInt(32767, 1); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::SubInt(-32768, 1); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::MulInt(256, 128); }), vb::err::Overflow);
  EXPECT_EQ(vb::MulInt(-256, 128), -32768);
  EXPECT_EQ(vb::MulLng(65536, 32767), 2147418112);
  EXPECT_EQ(ErrorOf([] { vb::MulLng(65536, 32768); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::AddLng(2147483647, 1); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::SubLng(-2147483647 - 1, 1); }), vb::err::Overflow);
  EXPECT_EQ(vb::IntDiv(-7, 2), -3);
  EXPECT_EQ(vb::Mod(-7, 2), -1);
  EXPECT_EQ(vb::Mod(7, -2), 1);
  EXPECT_EQ(ErrorOf([] { vb::IntDiv(1, 0); }), vb::err::DivisionByZero);
  EXPECT_EQ(ErrorOf([] { vb::Mod(1, 0); }), vb::err::DivisionByZero);
  EXPECT_EQ(ErrorOf([] { vb::IntDiv(-2147483647 - 1, -1); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::IntDivInt(-32768, -1); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::Divide(1, 0); }), vb::err::DivisionByZero);
  EXPECT_EQ(ErrorOf([] { vb::Divide(0, 0); }), vb::err::Overflow);
  EXPECT_DOUBLE_EQ(vb::Divide(1, 4), 0.25);
}

TEST(Twips, FifteenAPixelAtNinetySixDpi) {
  EXPECT_EQ(vb::TwipsToPixels(1440), 96);
  EXPECT_EQ(vb::TwipsToPixels(15), 1);
  EXPECT_EQ(vb::PixelsToTwips(1), 15);
  EXPECT_EQ(vb::TwipsToPixels(1440, 120.0), 120);
  EXPECT_EQ(vb::PixelsToTwips(120, 120.0), 1440);
  EXPECT_EQ(vb::TwipsToPixels(6500, 96.0), 433);  // 433.33
  EXPECT_EQ(vb::TwipsToPixels(-15), -1);
}

}  // namespace
