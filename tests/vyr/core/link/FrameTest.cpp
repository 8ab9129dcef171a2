// The frame text and the receive-side assembly, byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vyr/core/link/LinkFrame.h"

namespace vyr {
namespace {

TEST(LinkLrc, KnownTexts) {
  struct Case {
    std::string text, lrc;
  } cases[] = {
      {"", "??"},             // 255 untouched
      {"\xFF", "00"},         // XOR reaches 0
      {"1", "<>"},            // 255 ^ 0x31 = 0xCE
      {"1RB0000", "=>"},      // the four "0" cancel: 255 ^ "1" ^ "R" ^ "B" = 0xDE
  };
  for (const auto& c : cases) EXPECT_EQ(MakeLRC(c.text), c.lrc) << c.text;
}

TEST(LinkLrc, FrameOfARequest) {
  EXPECT_EQ(MakeFrame("1RB0000"), std::string("\x02" "1RB0000" "\x03") + MakeLRC("1RB0000"));
}

TEST(LinkLrc, HighAndLow) {
  uint8_t low = 99, high = 99;
  EXPECT_TRUE(SplitNibbles(0xA7, low, high));
  EXPECT_EQ(low, 7);
  EXPECT_EQ(high, 10);
}

using Event = FrameAssembler::Event;
using Seen = std::vector<std::pair<Event, std::string>>;

Seen FeedAll(FrameAssembler& a, const std::string& bytes) {
  Seen seen;
  for (char c : bytes) {
    std::string text;
    Event e = a.Feed(c, text);
    if (e != Event::None) seen.emplace_back(e, text);
  }
  return seen;
}

TEST(LinkFrameAssembler, SequencesOfBytes) {
  const std::string good = MakeFrame("7RB01234567");
  const std::string bad = std::string("\x02" "7RB0\x03") + "00";
  struct Case {
    const char* name;
    std::string bytes;
    Seen expected;
  } cases[] = {
      {"one frame", good, {{Event::Complete, "7RB01234567"}}},
      {"two frames", good + MakeFrame("5R/"), {{Event::Complete, "7RB01234567"}, {Event::Complete, "5R/"}}},
      {"bad LRC", bad, {{Event::LrcError, "7RB0"}}},
      {"junk after the LRC is dropped", good + "xyz" + MakeFrame("1"),
       {{Event::Complete, "7RB01234567"}, {Event::Complete, "1"}}},
      {"STX inside the LRC restarts", std::string("\x02" "7RB\x03") + "3" + MakeFrame("7RC"),
       {{Event::Complete, "7RC"}}},
      {"17 characters reported once, then gathering goes on",
       "\x02" + std::string(17, 'A') + "BC\x03" + MakeLRC("BC"),
       {{Event::TooLong, std::string(17, 'A')}, {Event::Complete, "BC"}}},
      {"16 characters are a message", MakeFrame(std::string(16, 'A')),
       {{Event::Complete, std::string(16, 'A')}}},
      {"characters before any STX are gathered", "7R?\x03" + MakeLRC("7R?"), {{Event::Complete, "7R?"}}},
      {"an empty message", MakeFrame(""), {{Event::Complete, ""}}},
  };
  for (const auto& c : cases) {
    FrameAssembler a;
    EXPECT_EQ(FeedAll(a, c.bytes), c.expected) << c.name;
  }
}

TEST(LinkFrameAssembler, StateSurvivesBetweenFeeds) {
  FrameAssembler a;
  const std::string frame = MakeFrame("7RB01234567");
  auto p1 = FeedAll(a, frame.substr(0, 3));
  auto p2 = FeedAll(a, frame.substr(3, 9));
  auto p3 = FeedAll(a, frame.substr(12));
  EXPECT_TRUE(p1.empty());
  EXPECT_TRUE(p2.empty());
  EXPECT_EQ(p3, (Seen{{Event::Complete, "7RB01234567"}}));
}

}  // namespace
}  // namespace vyr
