// Compare mode's headless rules: the verdict of a data cell against the
// library's by data type (the 5 % bound, the number forms, the arithmetic
// errors, the codes that hold no number, a failed decode), the copy
// question, the library query and the correction calculator.
#include <gtest/gtest.h>

#include "codec/Codec.h"
#include "platform/ui/ScriptedPrompter.h"
#include "vyr/debug/ScriptCompare.h"

namespace {

using namespace vyr::debug;
using platform::ui::ScriptedPrompter;

TEST(CompareVerdicts, ByDataTypeAgainstTheLibraryValue) {
  const struct {
    int dt;
    // A library value of 0 leaves nothing to divide by: a nonzero current value gives "Division by
    // zero", 0 against 0 gives "Overflow". Both quote the raw texts, a control character as its
    // code in brackets, where an ordinary FAIL quotes the decoded numbers.
    std::string current, library, verdict;
  } cases[] = {
      {2, "0069", "0064", "OK"},                     // 105 against 100: exactly 5 %
      {2, "0064", "005?", "FAIL: 100, 95"},          // 100 against 95: 5.26 %
      {2, "???;", "000:", "FAIL:-5, 10"},            // a negative value has no blank
      {2, "0060", "0064", "OK"},                     // 96 against 100: below, within
      {5, "01", "00", "Division by zero FAIL:01, 00"},
      {5, "00", "01", "FAIL: 0, 1"},
      {2, "0000", "000", "Overflow FAIL:0000, 000"},  // both 0, the texts differ
      {5, std::string("0\x01", 2), "00", "Division by zero FAIL:0[1], 00"},
      {1, "????", "????", "Same"},
      {1, "????", "8000", "FAIL: 65535, 32768"},
      {1, "????", "?:??", "OK"},                     // 65535 against 64255
      {3, codec::LongString(12345678), codec::LongString(1), "FAIL: 1.234568E+07, 1"},
      {25, codec::LongString(-100), codec::LongString(-96), "OK"},
      {4, codec::FloatString(2.5f), codec::FloatString(0.5f), "FAIL: 2.5, 0.5"},
      {30, codec::FloatString(-1.5f), codec::FloatString(-1.5001f), "OK"},
      {28, "0<", "0;", "FAIL: 12, 11"},
      {53, "ABC", "ABD", "FAIL:ABC, ABD"},          // a text: no number, no box
      {99, "A", "B", "FAIL:A, B"},
      {24, "01", "02", "FAIL:01, 02"},
      {80, "AB", "AB", "Same"},                     // equal texts are never decoded
  };
  for (const auto& c : cases) {
    ScriptedPrompter prompter;
    EXPECT_EQ(CompareBaseOnDT(prompter, c.current, c.library, static_cast<vb::Byte>(c.dt)), c.verdict)
        << "dt " << c.dt << ": " << c.current << " against " << c.library;
    // Codes that hold no number, such as 53, 99 and 24 here, must fall back to the raw texts
    // without a message box.
    EXPECT_TRUE(prompter.Calls().empty()) << "dt " << c.dt;
  }
}

TEST(CompareVerdicts, AnUnknownDataTypeIsToldThenFails) {
  // 80 passed silently above because its texts were equal; with unequal texts it reaches the
  // decode and is reported.
  for (int dt : {12, 0, 74, 80, 98}) {
    ScriptedPrompter prompter;
    prompter.Answer(platform::ui::vbOK);
    EXPECT_EQ(CompareBaseOnDT(prompter, "0001", "0002", static_cast<vb::Byte>(dt)), "FAIL:0001, 0002");
    ASSERT_EQ(prompter.Calls().size(), 1u) << dt;
    EXPECT_EQ(prompter.Calls()[0].prompt, "Unknown data type" + std::to_string(dt));
    EXPECT_EQ(prompter.Calls()[0].title, "Convert Data To Single");
    EXPECT_EQ(prompter.Calls()[0].style, platform::ui::vbCritical);
  }
}

TEST(CompareVerdicts, AFailedDecodeIsToldWithBothTexts) {
  codec::SetLibraryName("libvyr_conv_absent.so");
  ScriptedPrompter prompter;
  prompter.Answer(platform::ui::vbOK);
  // 7 is neither decoded value (105 and 100), so finding it again shows that the failed call did
  // not write to its output.
  vb::Single a = 7;
  vb::Single b = 7;
  const bool converted = ConvertDataToSingle(prompter, "0069", "0064", 2, a, b);
  // The name outlives this test, so it is put back before the checks: a failing ASSERT returns at
  // once and would leave later tests with the absent library.
  codec::SetLibraryName("libvyr_conv.so");
  EXPECT_FALSE(converted);
  EXPECT_EQ(a, 7);
  ASSERT_EQ(prompter.Calls().size(), 1u);
  // rfind from position 0 is a prefix test; what follows the two texts is only required not to be
  // empty.
  EXPECT_EQ(prompter.Calls()[0].prompt.rfind("FAIL:0069, 0064 ", 0), 0u) << prompter.Calls()[0].prompt;
  EXPECT_GT(prompter.Calls()[0].prompt.size(), std::string("FAIL:0069, 0064 ").size());
  EXPECT_EQ(prompter.Calls()[0].title, "Convert Data To Single");
  // Loaded again, the same values decode.
  ScriptedPrompter quiet;
  EXPECT_TRUE(ConvertDataToSingle(quiet, "0069", "0064", 2, a, b));
  EXPECT_EQ(a, 105);
  EXPECT_EQ(b, 100);
}

TEST(CompareTexts, TheQueryTheCaptionAndTheCopyQuestion) {
  // A number that is not negative keeps a blank in its sign's place, hence the two blanks before
  // 12.
  EXPECT_EQ(LibrarySql(12),
            "SELECT Script.Add, Script.DatSend, MemMapLookEdit.DT FROM Script INNER JOIN MemMapLookEdit ON "
            "Script.Add = MemMapLookEdit.LookAdd Where Script.Ty = 'd' And Script.Script =  12 ORDER BY Script.Add;");
  EXPECT_EQ(CompareCaption(12), "Compare with Libary file: 12");
  EXPECT_EQ(CompareCaption(-1), "Compare with Libary file:-1");
  EXPECT_EQ(NotInLibraryText(3072), " 3072 is not in libary file");
  EXPECT_EQ(CopyQuestion(true, 105, -2.5f, "0069", "????"), "Replace 105 with -2.5");
  // The blank after "Replace" belongs to the number's sign place, so a text follows it directly.
  EXPECT_EQ(CopyQuestion(false, 0, 0, "ABC", "ABD"), "ReplaceABC with ABD");
}

// The inputs are IN zero and span, OUT zero and span, then the old zero and span factors. The new
// span is old span * (IN span - IN zero) / (OUT span - OUT zero); the new zero is old zero + IN
// zero * old span - OUT zero * new span. For 4, 20, 5, 25, 1, 2 that is 2 * 16 / 20 = 1.6 and 1 +
// 8 - 8 = 1.
TEST(CorrectionCalculator, NewFactorsFromTwoPoints) {
  const struct {
    std::array<std::string, 6> in;
    Correction::Outcome outcome;
    std::string zero, span;
  } cases[] = {
      {{"0", "10", "0", "20", "0", "1"}, Correction::Computed, "0", "0.5"},
      {{"4", "20", "5", "25", "1", "2"}, Correction::Computed, "1", "1.6"},
      {{"1", "2", "0", "3", "0", "1"}, Correction::Computed, "1", "0.3333333"},
      {{"-4", "4", "-1", "1", "0.5", "1"}, Correction::Computed, "0.5", "4"},
      {{"Text1", "10", "0", "20", "0", "1"}, Correction::NotNumbers, "", ""},
      {{"0", "10", "0", "20", "0", ""}, Correction::NotNumbers, "", ""},
      // Val would read these only up to the comma (10 and 1).
      {{"0", "10,5", "0", "20", "0", "1"}, Correction::Refused, "", ""},
      {{"0", "10", "0", "20", "0", "1,000"}, Correction::Refused, "", ""},
      {{"2,5", "", "0", "20", "0", "1"}, Correction::Refused, "", ""},
      // The first box that is no number decides.
      {{"0", "", "2,5", "20", "0", "1"}, Correction::NotNumbers, "", ""},
      {{"0", "10", "5", "5", "0", "1"}, Correction::FlatOutput, "", ""},
      {{"0", "1e30", "0", "1e-30", "0", "1"}, Correction::OutOfRange, "", ""},
      {{"1e39", "10", "0", "20", "0", "1"}, Correction::OutOfRange, "", ""},
  };
  for (const auto& c : cases) {
    const Correction r = CorrectionFactors(c.in);
    EXPECT_EQ(r.outcome, c.outcome) << c.in[0] << " " << c.in[1] << " " << c.in[3];
    EXPECT_EQ(r.zero, c.zero) << c.in[0];
    EXPECT_EQ(r.span, c.span) << c.in[0];
    // A box that is empty or still holds its placeholder gives no factors and no message; the
    // other failures must say why.
    EXPECT_EQ(r.message.empty(), c.outcome == Correction::Computed || c.outcome == Correction::NotNumbers);
  }
  EXPECT_EQ(CorrectionFactors({"0", "10", "0", "2,5", "0", "1"}).message, "OUT Span: \"2,5\" is not a number.");
}

}  // namespace
