// The header dialog's rules and the chart range check.
#include <gtest/gtest.h>

#include "platform/vb/Runtime.h"
#include "taldo/readings/ChartRange.h"
#include "taldo/readings/ReadingsHeaderRules.h"

namespace {

using namespace vyr::taldo;

// The list runs in three strides: 50 mS at index 0, hundreds of mS at 1 to 9, tenths of a second
// at 10 to 20, then whole seconds from 3 at index 21 to 65 at index 83.
TEST(ReadingsHeaderRules, TheEightyFourIntervals) {
  const std::vector<std::string> texts = RecordIntervalTexts();
  // An ASSERT, since the lookups below, up to texts[83], would read past the end of a shorter
  // list.
  ASSERT_EQ(texts.size(), 84u);
  EXPECT_EQ(texts[0], "50 mS");
  EXPECT_EQ(texts[1], "100 mS");
  EXPECT_EQ(texts[9], "900 mS");
  EXPECT_EQ(texts[10], "1.0 S");
  EXPECT_EQ(texts[11], "1.1 S");
  EXPECT_EQ(texts[20], "2.0 S");
  EXPECT_EQ(texts[21], "3.0 S");
  EXPECT_EQ(texts[83], "65.0 S");
  EXPECT_EQ(IndexOfInterval(500), 5);
  EXPECT_EQ(IndexOfInterval(65000), 83);
  // The lookup takes milliseconds and wants an exact entry: 150 lies between 100 and 200 and gives
  // -1, not a neighbour's index.
  EXPECT_EQ(IndexOfInterval(150), -1);
  EXPECT_EQ(IndexOfInterval(0), -1);
}

TEST(ReadingsHeaderRules, TestResultChecksTheNumberItStores) {
  struct Case {
    const char* max;
    const char* name;
    bool ok;
    HeaderCheck::Field focus;
    // Compared only when ok is true; the 0 in the refused cases is filler.
    int32_t stored;
  };
  // Both limits are inclusive and blanks around the number are accepted. The whole text must be
  // plain digits: 1e3 is refused although 1000 would be in range. Four characters are too few for
  // the name, five are enough.
  const Case cases[] = {
      {"9", "Tests", false, HeaderCheck::Field::Max, 0},
      {"10", "Tests", true, HeaderCheck::Field::None, 10},
      {"32000", "Tests", true, HeaderCheck::Field::None, 32000},
      {" 250 ", "Tests", true, HeaderCheck::Field::None, 250},
      {"32001", "Tests", false, HeaderCheck::Field::Max, 0},
      {"", "Tests", false, HeaderCheck::Field::Max, 0},
      {"12abc", "Tests", false, HeaderCheck::Field::Max, 0},
      {"1e3", "Tests", false, HeaderCheck::Field::Max, 0},
      {"-50", "Tests", false, HeaderCheck::Field::Max, 0},
      {"99999999999", "Tests", false, HeaderCheck::Field::Max, 0},
      {"100", "Test", false, HeaderCheck::Field::Description, 0},
      {"100", "", false, HeaderCheck::Field::Description, 0},
  };
  for (const Case& c : cases) {
    const HeaderCheck check = TestResult(c.max, c.name);
    EXPECT_EQ(check.ok, c.ok) << c.max << " / " << c.name;
    EXPECT_EQ(check.focus, c.focus) << c.max << " / " << c.name;
    if (c.ok) {
      EXPECT_EQ(check.max, c.stored) << c.max;
    }
    if (c.focus == HeaderCheck::Field::Max) {
      EXPECT_EQ(check.message, "Maximum number of readings must be between 10 and 32000");
    }
    if (c.focus == HeaderCheck::Field::Description) {
      EXPECT_EQ(check.message, "The description must have more than 4 digits");
    }
  }
}

TEST(ChartRange, TestTheData) {
  struct Case {
    // From date, from time, to date, to time.
    std::array<std::string, 4> boxes;
    bool valid;
    const char* msg;
  };
  // Equal ends make a valid range. Date and time count together, so 10:05 on the 14th is before
  // 10:00 on the 15th. When both ends are unreadable, only the From message appears.
  const Case cases[] = {
      {{"12/15/2026", "10:00:00 AM", "12/15/2026", "10:05:00 AM"}, true, ""},
      {{"12/15/2026", "10:00:00 AM", "12/15/2026", "10:00:00 AM"}, true, ""},
      {{"12/15/2026", "10:00:00 AM", "12/14/2026", "10:05:00 AM"}, false, "TO Date must be after from date"},
      {{"12/45/2026", "10:00:00 AM", "xx", "yy"}, false, "From Date + Time falty"},
      {{"12/15/2026", "10:00:00 AM", "12/15/2026", "25:00:00"}, false, "TO Date + Time falty"},
      // An empty time is midnight: listed, but the range holds.
      {{"12/15/2026", "", "12/15/2026", "10:05:00 AM"}, true, "From Time falty "},
  };
  for (const Case& c : cases) {
    const ChartRangeCheck check = TestTheData(c.boxes);
    EXPECT_EQ(check.valid, c.valid) << c.boxes[0] << " " << c.boxes[1] << " / " << c.boxes[2] << " " << c.boxes[3];
    // Checked apart from valid, because a range that holds can still carry a message.
    EXPECT_EQ(check.labMsg, c.msg) << c.boxes[0] << " " << c.boxes[1];
  }
  const vb::Date from = vb::CDate(vb::Value("12/15/2026 10:00:00 AM"));
  // Five seconds past the next midnight, so the round trip through the four texts must keep both
  // the day change and the seconds.
  const vb::Date to = vb::CDate(vb::Value("12/16/2026 0:00:05"));
  const std::array<std::string, 4> texts = ChartRangeTexts(from, to);
  EXPECT_EQ(texts[0], "12/15/2026");
  EXPECT_EQ(texts[1], "10:00:00 AM");
  const ChartRangeCheck back = TestTheData(texts);
  ASSERT_TRUE(back.valid);
  EXPECT_EQ(back.from, from);
  EXPECT_EQ(back.to, to);
}

}  // namespace
