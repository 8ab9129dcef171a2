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

// A message's text (a file name) keeps its letters; only what shows no
// character is written as its code.
TEST(EscapeControls, OnlyBytesThatShowNoCharacterAsTheirCodes) {
  struct Case {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"K\xfchlwasserpumpe D\xfcse \x80 12.vyr", "K\xfchlwasserpumpe D\xfcse \x80 12.vyr"},
      {"{a|b}~", "{a|b}~"},
      {"line\r\nnext\t", "line[13][10]next[9]"},
      {std::string("a\0b\x7f", 4), "a[0]b[127]"},
      {"\x81\x8d\x8f\x90\x9d\x9c", "[129][141][143][144][157]\x9c"},  // unused in the code page, and "oe"
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeControls(c.text), c.escaped) << c.escaped;
  EXPECT_EQ(TraceTextLine("D\xfcse\x02"), "D\xfcse[2]\r\n");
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
