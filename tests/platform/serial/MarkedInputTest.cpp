// Line conditions marked in the input (PARMRK) and counted by the driver.
#include <gtest/gtest.h>

#include "platform/serial/MarkedInput.h"
#include "platform/serial/Port.h"

namespace platform::serial {
namespace {

TEST(MarkedInput, SplitsDataFromMarksAcrossReads) {
  struct Case {
    std::vector<std::string> reads;
    std::string data;
    std::vector<LineMark> marks;
  } cases[] = {
      {{"ab"}, "ab", {}},
      {{std::string("a\xFF\xFF" "b")}, "a\xFF" "b", {}},
      {{std::string("a\xFF"), std::string("\xFF" "b")}, "a\xFF" "b", {}},
      {{std::string("a\xFF\0\0b", 5)}, "ab", {LineMark::Break}},
      {{std::string("\xFF", 1), std::string("\0", 1), std::string("\0x", 2)}, "x", {LineMark::Break}},
      {{std::string("\xFF\0Qz", 4)}, "z", {LineMark::BadCharacter}},
      {{std::string("\xFF\0\0\xFF\0A", 6)}, "", {LineMark::Break, LineMark::BadCharacter}},
      // Not a mark the driver makes: nothing is lost.
      {{std::string("\xFF" "A")}, "\xFF" "A", {}},
  };
  for (const Case& c : cases) {
    MarkedInput in;
    std::string data;
    std::vector<LineMark> marks;
    for (const std::string& r : c.reads) in.Feed(r, data, marks);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(marks, c.marks);
  }
}

TEST(MarkedInput, EventsFromCountsOrMarks) {
  LineCounts zero, framed{1, 0, 0, 0}, all{1, 1, 1, 1};
  using M = std::vector<LineMark>;
  using E = std::vector<int16_t>;
  // With counts, the counts decide and name overruns, which leave no mark.
  EXPECT_EQ(LineEvents(M{LineMark::BadCharacter}, true, zero, framed, false), E{comm::EventFrame});
  EXPECT_EQ(LineEvents(M{}, true, zero, all, true),
            (E{comm::EventBreak, comm::EventFrame, comm::EventRxOver, comm::EventRxParity}));
  EXPECT_EQ(LineEvents(M{}, true, zero, zero, false), E{});
  // Without counts (a pty, some USB adapters) the marks are judged alone.
  EXPECT_EQ(LineEvents(M{LineMark::Break}, false, zero, zero, false), E{comm::EventBreak});
  EXPECT_EQ(LineEvents(M{LineMark::BadCharacter}, false, zero, zero, false), E{comm::EventFrame});
  EXPECT_EQ(LineEvents(M{LineMark::BadCharacter}, false, zero, zero, true), E{comm::EventRxParity});
  // Counts that missed a mark still let the mark through.
  EXPECT_EQ(LineEvents(M{LineMark::Break}, true, zero, zero, false), E{comm::EventBreak});
}

}  // namespace
}  // namespace platform::serial
