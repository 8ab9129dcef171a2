// The Merin evaluation engine: one run on the stack of five, and the
// automatic evaluation of the memories' ranges.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ui/Prompter.h"
#include "tests/merin/equation/MerinLines.h"
#include "vyr/core/NumberText.h"
#include "vyr/equation/EquSim.h"
#include "vyr/equation/Evaluate.h"

namespace merintest {
namespace {

using Texts = std::array<std::string, 10>;

class MerinEngineTest : public MerinTest {
 protected:
  // One run from line 0 with the inputs Ch1..P2 and the constants given.
  void Run(const std::vector<std::string>& codes, std::array<float, 4> inputs = {}) {
    for (size_t i = 0; i < inputs.size(); ++i) sim_->state.Memory[i].Value = inputs[i];
    sim_->state.ErrorText.clear();
    sim_->RunEquation(Lines(codes), {});
  }
  float M(int n) const { return sim_->state.Memory[static_cast<size_t>(n)].Value; }

  bool Evaluate(const std::vector<std::string>& codes) {
    return vyr::EvalEquat::AutoEvaluate(*sim_, prompter_, constants_, max_, min_, Lines(codes), result_, {});
  }
  Texts constants_{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  Texts min_{"0", "0", "0", "0"};
  Texts max_{"10", "5", "0", "0"};
  std::string result_;
};

TEST_F(MerinEngineTest, StackOfFiveLosesAPushAndIgnoresAnEmptyPop) {
  // Six values pushed: the sixth is lost; Add then adds the top two of the five.
  sim_->state.Constant = {};
  for (int i = 0; i < 6; ++i) sim_->state.Constant[static_cast<size_t>(i)].Value = static_cast<float>(i + 1);
  Run({"a", "b", "c", "d", "e", "f", "+", "M4", " "});
  EXPECT_EQ(M(4), 9);  // 4 + 5
  EXPECT_TRUE(sim_->state.ErrorText.empty());
  // An operation on one value pops it and computes nothing; one on none does nothing.
  Run({"a", "+", "M5", "+", "B", "M6", "c", "M7", " "});
  EXPECT_EQ(M(5), 0);
  EXPECT_EQ(M(6), 0);
  EXPECT_EQ(M(7), 3);
  EXPECT_TRUE(sim_->state.ErrorText.empty());
}

TEST_F(MerinEngineTest, ArithmeticAndFunctions) {
  // Save keeps its value on the stack: Del S makes room again.
  Run({"m0", "m1", "-", "M4", "^", "m0", "m1", "/", "M5", "^", "m0", "m1", "=", "M6", "^", "m0", "m1", "<", "M7",
       "^", "m0", "G", "M8", "^", "m1", "J", "!", "M9", " "},
      {9, 3, 0, 0});
  EXPECT_EQ(M(4), 6);
  EXPECT_EQ(M(5), 3);
  EXPECT_EQ(M(6), 729);
  EXPECT_EQ(M(7), 3);
  EXPECT_EQ(M(8), 3);
  EXPECT_EQ(M(9), -23);
  // A label line changes nothing; Gosub returns after itself; Save into an input is not done.
  Run({"m0", ":here", "{sub", "M4", " ", ":sub", "B", "}"}, {3, 0, 0, 0});
  EXPECT_EQ(M(4), 9);
  EXPECT_TRUE(sim_->state.ErrorText.empty()) << sim_->state.ErrorText;
  Run({"m1", "M0", " "}, {1, 2, 0, 0});
  EXPECT_EQ(M(0), 1);
}

TEST_F(MerinEngineTest, RunsThatEndWithWarnings) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"m0", "#x", ":x", "M4"}, "Cannot simulate:If=0 Goto x       "},
      {{"m0", "@1", "M4"}, "Cannot simulate:Table 1"},
      {{"m0", "H"}, "Cannot simulate:HOLD"},
      {{"m0", "t4"}, "Cannot simulate:Tare4"},
      {{"m0", "R4"}, "Cannot simulate:If RESET to M4"},
      {{"?1x", ":x", "m0"}, "Cannot simulate:If P2 Goto x       "},
      {{"m0", "}"}, "Return without gosub"},
      {{"b", "a", "/", "M4"}, "Divide Division by zero, "},
  };
  constants_[1] = "2";
  for (const auto& [codes, text] : cases) {
    EXPECT_FALSE(Evaluate(codes)) << text;
    EXPECT_EQ(result_, "!!User Evaluate!! WARNINGS " + text);
    EXPECT_EQ(max_[4], "") << "the arrays keep what they held";
  }
  // An endless loop stops after 199 lines.
  sim_->state.ErrorText.clear();
  sim_->RunEquation(Lines({":top", "m0", "^", "$top"}), {});
  EXPECT_EQ(sim_->state.ErrorText, "Equation too long");
  EXPECT_FALSE(sim_->Evaluating);
}

TEST_F(MerinEngineTest, AutoEvaluateReportsTheMemoriesRanges) {
  ASSERT_TRUE(Evaluate({"m0", "m1", "+", "M4", " "})) << result_;
  EXPECT_EQ(result_, "!!Auto Evaluate!! M(4)=0 to 15, ");
  EXPECT_EQ(max_[4], "15.0");
  EXPECT_EQ(min_[4], "0.00");
  // A memory the program never saves keeps its texts.
  EXPECT_EQ(max_[9], "");
  EXPECT_EQ(min_[9], "");
  EXPECT_EQ(max_[0], "10");  // the inputs' own texts stay
  // A program without Read lines runs once, on the inputs as they stand.
  constants_[2] = "0.5";
  max_ = {"10", "5", "0", "0"};
  ASSERT_TRUE(Evaluate({"c", "M5", " "})) << result_;
  EXPECT_EQ(result_, "!!Auto Evaluate!! M(5)=0.5 to 0.5, ");
  EXPECT_EQ(max_[5], "0.5");
  // A nested evaluation warns and goes on.
  sim_->Evaluating = true;
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_TRUE(Evaluate({"c", "M5", " "}));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].prompt, "The equation is already evaluating");
  EXPECT_FALSE(sim_->Evaluating);
}

TEST(MerinNumberText, ShortTexts) {
  const vyr::Model merin = vyr::ModelProfile(vyr::DeviceModel::Merin, vyr::Edition::Debug);
  struct Silent : vyr::UserNotifier {
    void ShowStatus(const std::string&) override {}
    void Beep() override {}
    void ReportMessage(vyr::ReportKind, const std::string&) override {}
  } notifier;
  const std::vector<std::pair<float, std::string>> cases{
      {0, "0.00"},           {0.005f, "5.00E-03"}, {-0.005f, "-5.0E-03"}, {9.9f, "9.9"},   {10, "10.0"},
      {100000, "1.00E+05"}, {-10000, "-1.0E04"},  {1.5f, "1.5"},         {123.456f, "123.456"}, {-45, "-45.0"},
      {250000, "2.50E+05"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(vyr::ConvertSingleToAUStext(merin, notifier, value, vb::Integer{0}), text) << value;
}

}  // namespace
}  // namespace merintest
