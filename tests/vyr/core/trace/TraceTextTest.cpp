// The trace's text rules: escaping, the cut that keeps the window short, and
// the millisecond formatter.
#include <gtest/gtest.h>

#include <string>

#include "vyr/core/link/Trace.h"

namespace vyr {
namespace {

TEST(EscapeText, ControlCharactersAndThoseAboveZAsTheirCodes) {
  struct Case {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"", ""},
      {"\x02" "1RB\x03", "[2]1RB[3]"},
      {"ok\r\n", "ok[13][10]"},
      {std::string("a\0b", 3), "a[0]b"},
      {" z{", " z[123]"},           // blank and "z" stay, "{" goes
      {"~\x7f", "[126][127]"},
      {"\x80\xe9\xff", "[128][233][255]"},  // bytes of the code page, unsigned
      {"7R/ 0:1;?", "7R/ 0:1;?"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeText(c.text), c.escaped) << c.escaped;
}

TEST(EscapeText, LongTextsEscapedWhole) {
  // The old counter overflowed past 32767 characters and traced its error
  // text instead.
  const std::string text = std::string(40000, 'a') + "\x03";
  const std::string escaped = EscapeText(text);
  EXPECT_EQ(escaped.size(), 40003u);
  EXPECT_EQ(escaped.substr(39998), "aa[3]");
}

TEST(TraceText, CutAboveTenThousandKeepsFromPosition2000) {
  std::string text;
  for (int i = 0; text.size() < 10001; ++i) text += TraceLine("line " + std::to_string(i));
  text.resize(10001);
  const std::string kept = CutTraceText(text);
  EXPECT_EQ(kept.size(), 8002u);
  EXPECT_EQ(kept, text.substr(1999));
  // At the limit nothing goes.
  const std::string full(10000, 'x');
  EXPECT_EQ(CutTraceText(full), full);
  EXPECT_EQ(TraceLine("\x02" "A"), "[2]A\r\n");
}

TEST(FormatMilliseconds, MillisecondsBelowASecondElseSeconds) {
  struct Case {
    int32_t ms;
    std::string text;
  } cases[] = {
      {0, " mS"},       {1, "1 mS"},           {250, "250 mS"},   {999, "999 mS"},
      {1000, "1.0 S"},  {1500, "1.5 S"},       {12345, "12.3 S"}, {12350, "12.4 S"},
      {120000, "120.0 S"}, {-1500, "-1.5 S"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMilliseconds(c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace vyr
