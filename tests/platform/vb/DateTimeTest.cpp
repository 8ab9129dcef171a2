#include <gtest/gtest.h>

#include <functional>

#include "platform/vb/Runtime.h"
#include "tests/platform/vb/ErrorOf.h"
#include "platform/vb/RuntimeError.h"

namespace {

using vb::Date;
using vb::Value;

using vbtest::ErrorOf;

// 15 December 2026, 03:04:05.
Date Sample() { return Date{vb::DateSerial(2026, 12, 15).serial + vb::TimeSerial(3, 4, 5).serial}; }

TEST(Dates, SerialsCountDaysFromTheThirtiethOfDecember1899) {
  struct Case { int y, m, d; double serial; } cases[] = {
      {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 1, 1, 36526}, {2026, 12, 15, 46371},
      {1899, 12, 29, -1}, {1800, 1, 1, -36522}, {9999, 12, 31, 2958465}, {100, 1, 1, -657434},
      {2020, 13, 1, 44197},  // months roll over into the next year
      {2020, 3, 0, 43890},   // day 0 is the last day of the month before
      {26, 12, 15, 46371},   // two-digit years 0-29 are this century
      {99, 1, 2, 36162}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(vb::DateSerial(c.y, c.m, c.d).serial, c.serial) << c.y << "-" << c.m;
  EXPECT_EQ(ErrorOf([] { vb::DateSerial(10000, 1, 1); }), vb::err::InvalidProcedureCall);
}

TEST(Dates, PartsOfASerial) {
  Date d{36526.75};
  EXPECT_EQ(vb::Year(d), 2000);
  EXPECT_EQ(vb::Month(d), 1);
  EXPECT_EQ(vb::Day(d), 1);
  EXPECT_EQ(vb::Hour(d), 18);
  EXPECT_EQ(vb::Minute(d), 0);
  EXPECT_EQ(vb::Weekday(d), 7);  // Saturday
  EXPECT_EQ(vb::Weekday(Sample()), 3);
  // Before day 0 the fraction still counts forward from the day's midnight.
  Date before{-1.25};
  EXPECT_EQ(vb::Day(before), 29);
  EXPECT_EQ(vb::Hour(before), 6);
  EXPECT_EQ(vb::Second(Date{0.99999999}), 0);  // rounds up into the next day
  EXPECT_EQ(vb::Day(Date{0.99999999}), 31);
}

TEST(Dates, GeneralDateShowsOnlyThePartsThatAreThere) {
  EXPECT_EQ(vb::Format(Value(Date{36526.75}), "General Date"), "1/1/2000 6:00:00 PM");
  EXPECT_EQ(vb::Format(Value(Date{36526}), "General Date"), "1/1/2000");
  EXPECT_EQ(vb::Format(Value(Date{0.5}), "General Date"), "12:00:00 PM");
  EXPECT_EQ(vb::CStr(Value(Date{0})), "12:00:00 AM");
  EXPECT_EQ(vb::CStr(Value(Sample())), "12/15/2026 3:04:05 AM");
  EXPECT_EQ(vb::Format(Value(Sample())), "12/15/2026 3:04:05 AM");
  EXPECT_EQ(vb::Format(Value(Date{-1.25}), "General Date"), "12/29/1899 6:00:00 AM");
}

TEST(Dates, MasksTheProgramsUse) {
  struct Case { double serial; const char* mask; const char* out; } cases[] = {
      {Sample().serial, "m/d/yy h:mm:s", "12/15/26 3:04:5"},
      {Sample().serial, "hh:mm:ss", "03:04:05"},
      {Sample().serial, "m/d/yy", "12/15/26"},
      {Sample().serial, "Short Date", "12/15/2026"},
      {Sample().serial, "Long Time", "3:04:05 AM"},
      {Sample().serial, "Short Time", "03:04"},
      {Sample().serial, "Medium Time", "03:04 AM"},
      {Sample().serial, "Long Date", "Tuesday, December 15, 2026"},
      {Sample().serial, "Medium Date", "15-Dec-26"},
      {Sample().serial, "dddd d mmmm yyyy", "Tuesday 15 December 2026"},
      {Sample().serial, "ddd dd mmm", "Tue 15 Dec"},
      {Sample().serial, "yyyy-mm-dd\\Thh:nn:ss", "2026-12-15T03:04:05"},
      {Sample().serial, "h:mm AM/PM", "3:04 AM"},
      {Sample().serial, "h:mm am/pm", "3:04 am"},
      {Sample().serial, "h A/P", "3 A"},
      {Sample().serial, "q y w", "4 349 3"},
      {Sample().serial, "\"at\" h", "at 3"},
      {vb::DateSerial(2026, 1, 1).serial + 0.5 + 1.0 / 48, "h:mm:ss AM/PM", "12:30:00 PM"},
      {vb::DateSerial(2026, 1, 1).serial + 1.0 / 48, "h:mm:ss AM/PM", "12:30:00 AM"},
      {vb::DateSerial(2026, 1, 1).serial + 1.0 / 48, "hh:mm", "00:30"},
  };
  for (const Case& c : cases) EXPECT_EQ(vb::Format(Value(Date{c.serial}), c.mask), c.out) << c.mask;
  // A number or a date text given a date mask is read as a date.
  EXPECT_EQ(vb::Format(Value(0.5), "hh:mm:ss"), "12:00:00");
  EXPECT_EQ(vb::Format(Value("12/15/26"), "yyyy-mm-dd"), "2026-12-15");
  // A date given a number mask shows its serial.
  EXPECT_EQ(vb::Format(Value(Date{36526.5}), "0.00"), "36526.50");
}

TEST(Dates, CDateReadsUsDateTexts) {
  struct Case { const char* text; double serial; } cases[] = {
      {"12/15/26", 46371},
      {"12/15/2026", 46371},
      {"1/1/00", 36526},
      {"1/1/30", 10959},  // 1930
      {"2026-12-15", 46371},
      {"12-15-26", 46371},
      {"1/1/2000 6:00:00 PM", 36526.75},
      {"1/1/2000 18:00", 36526.75},
      {"  1/1/2000   12:00 am ", 36526},
      {"12:00:00 PM", 0.5},
      {"6 PM", 0.75},
  };
  for (const Case& c : cases) EXPECT_NEAR(vb::CDate(Value(c.text)).serial, c.serial, 1e-9) << c.text;
  for (const char* bad : {"13/1/26", "2/30/26", "abc", "", "1/1/26 25:00", "1/1/26 x", "13:00 PM", "1/"})
    EXPECT_EQ(ErrorOf([bad] { vb::CDate(Value(bad)); }), vb::err::TypeMismatch) << bad;
  EXPECT_DOUBLE_EQ(vb::CDate(Value(36526.5)).serial, 36526.5);
  EXPECT_DOUBLE_EQ(vb::CDate(Value("36526.5")).serial, 36526.5);
  EXPECT_EQ(ErrorOf([] { vb::CDate(Value::Null()); }), vb::err::InvalidUseOfNull);
  EXPECT_TRUE(vb::IsDate(Value("2/29/2024")));
  EXPECT_FALSE(vb::IsDate(Value("2/29/2023")));
  EXPECT_FALSE(vb::IsDate(Value(5)));
  EXPECT_TRUE(vb::IsDate(Value(Date{5})));
}

TEST(Dates, TextsReadBackToTheSameSerial) {
  for (double serial : {0.0, 1.5, 36526.75, 46371.1277662037, 2958465.99998843, -36522.25}) {
    std::string text = vb::Format(Value(Date{serial}), "m/d/yyyy h:mm:ss");
    EXPECT_NEAR(vb::CDate(Value(text)).serial, serial, 0.5 / 86400) << text;
  }
}

TEST(Clock, NowTodayAndTimerAgree) {
  Date today = vb::Today();
  Date now = vb::Now();
  vb::Single t = vb::Timer();
  EXPECT_EQ(today.serial, static_cast<double>(static_cast<int64_t>(today.serial)));
  // Unless midnight passed between the calls, now lies within today.
  if (vb::Today().serial == today.serial) {
    EXPECT_GE(now.serial, today.serial);
    EXPECT_LT(now.serial, today.serial + 1);
  }
  EXPECT_GE(t, 0.0f);
  EXPECT_LT(t, 86400.0f);
  EXPECT_GE(vb::Year(now), 2024);
}

}  // namespace
