// AutoEvaluate and the replay from initial values.
#include <gtest/gtest.h>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/equation/fixture/EquFixture.h"
#include "tests/vyr/equation/sim/SimLines.h"
#include "vyr/equation/Evaluate.h"

namespace equtest {
namespace {

using vyr::EvalEquat::AutoEvaluate;
using vyr::EvalEquat::EvaluateWithInitialValues;
using Texts = std::array<std::string, 10>;

class AutoTest : public EquTest {
 protected:
  bool Evaluate(const std::vector<std::string>& codes) {
    return AutoEvaluate(*sim_, prompter_, constants_, max_, min_, Lines(model_, codes), result_, {});
  }
  Texts constants_{"2", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  Texts min_{"4", "0", "0", "0"};
  Texts max_{"20", "0", "0", "0"};
  std::string result_;
};

TEST_F(AutoTest, OutputRangesOverTheInputsExtremes) {
  // M4 = Ch1 * 2 with Ch1 from 4 to 20; M6 is 50 in every run; M5 is never
  // written and keeps the range it had.
  constants_[4] = "50";
  min_[5] = "3";
  max_[5] = "9";
  ASSERT_TRUE(Evaluate({"m0", "a", "*", "M4", "e", "M6"})) << result_;
  EXPECT_EQ(result_, "!!Auto Evaluate!! M4 =8 to 40, M6 =50 to 50, ");
  EXPECT_EQ(min_[4], "8");
  EXPECT_EQ(max_[4], "40");
  EXPECT_EQ(min_[5], "3");
  EXPECT_EQ(max_[5], "9");
  EXPECT_EQ(min_[0], "4");  // the input's own range, unchanged and without an entry
  EXPECT_FALSE(sim_->Evaluating);
}

TEST_F(AutoTest, OnlyTheSourcesTheProgramReadsOrSavesGetRanges) {
  // An earlier evaluation left Ch1 at 1000 in the simulator.
  max_[0] = "1000";
  ASSERT_TRUE(Evaluate({"m0", "M4"})) << result_;
  ASSERT_EQ(sim_->state.Memory[0].Value, 1000);
  // This module's program reads Ch2 only: Ch1, P1 and P2 keep their texts,
  // as do the memories it never saves (M5 only read here).
  min_ = {"5", "0", "1", "2", "0", "7"};
  max_ = {"10", "4", "6", "3", "0", "8"};
  ASSERT_TRUE(Evaluate({"m1", "m5", "+", "M4"})) << result_;
  EXPECT_EQ(result_, "!!Auto Evaluate!! M4 =0 to 4, ");
  EXPECT_EQ(min_, (Texts{"5", "0", "1", "2", "0", "7"}));
  EXPECT_EQ(max_, (Texts{"10", "4", "6", "3", "4", "8"}));
}

TEST_F(AutoTest, EveryCombinationRunsLowestFirst) {
  // Con_b and Con_e record the runs' inputs as decimal digits (constants
  // keep their values from run to run): Ch1 1 or 2, P2 0 or 5.
  min_ = {"1", "0", "0", "0"};
  max_ = {"2", "0", "0", "5"};
  constants_[2] = "10";
  ASSERT_TRUE(Evaluate({"b", "c", "*", "m0", "+", "Mb", "e", "c", "*", "m3", "+", "Me"})) << result_;
  EXPECT_EQ(sim_->state.Constant[1].Value, 1212);
  EXPECT_EQ(sim_->state.Constant[4].Value, 55);
  EXPECT_EQ(sim_->state.Memory[0].Value, 2);  // the last combination: both high
  EXPECT_EQ(sim_->state.Memory[3].Value, 5);
}

TEST_F(AutoTest, SavingIntoAnInputChangesItsRange) {
  ASSERT_TRUE(Evaluate({"m0", "a", "*", "M0"})) << result_;
  // The running range starts at the given one: 4 (given) to 40 (saved).
  EXPECT_EQ(result_, "!!Auto Evaluate!! Ch1=4 to 40, ");
  EXPECT_EQ(max_[0], "40");
}

TEST_F(AutoTest, FailuresLeaveTheRangesAsTheyWere) {
  const Texts minBefore = min_, maxBefore = max_;
  EXPECT_FALSE(Evaluate({"m0", "}", "M4"}));
  EXPECT_EQ(result_, "!!User Evaluate!! WARNINGS Return without gosub");
  EXPECT_EQ(min_, minBefore);
  EXPECT_EQ(max_, maxBefore);
  // An input limit that is no number, read or not.
  for (std::string bad : {"", "abc"}) {
    min_[2] = bad;
    EXPECT_FALSE(Evaluate({"m0", "M4"}));
    EXPECT_EQ(result_, "!!User Evaluate!! WARNINGS " + vb::ErrorText(vb::err::TypeMismatch));
  }
  EXPECT_FALSE(sim_->Evaluating);
}

TEST_F(AutoTest, AnEvaluationAlreadyFlaggedWarnsAndGoesAhead) {
  sim_->Evaluating = true;
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_TRUE(Evaluate({"m0", "M4"}));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].prompt, "The equation is already evaluating");
  EXPECT_EQ(result_, "!!Auto Evaluate!! M4 =4 to 20, ");
}

// A constant or an input end beyond a single's range is the evaluation's
// Overflow, on both models: the evaluation fails and leaves every range as it
// was, instead of folding an infinity into the outputs.
class AutoOverflow : public EquTest, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  AutoOverflow() : EquTest(GetParam()) {}
  ProgramList Program(const std::vector<std::string>& codes) {
    ProgramList list;
    for (const std::string& c : codes) list.push_back(language_->EquCodeToText(c) + "\t" + c);
    list.push_back("<End>\t.");
    return list;
  }
};

TEST_P(AutoOverflow, AValueNoSingleHoldsFailsTheEvaluation) {
  struct Case {
    const char* what;
    int constant;  // the constant given the text, or -1
    int maxInput;  // the input whose maximum is the text, or -1
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {"constant", 0, -1, {"a", "M4"}},
      {"constant of a program that reads an input", 1, -1, {"m0", "b", "+", "M4"}},
      {"input maximum", -1, 0, {"m0", "M4"}},
      {"input maximum of an input read second", -1, 3, {"m0", "m3", "+", "M4"}},
  };
  for (const char* text : {"1e39", "-4e38", "1e400"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + text);
      Texts constants{"2", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
      Texts min{"4", "0", "0", "0", "1", "0"}, max{"20", "0", "0", "5", "2", "0"};
      if (c.constant >= 0) constants[static_cast<size_t>(c.constant)] = text;
      if (c.maxInput >= 0) max[static_cast<size_t>(c.maxInput)] = text;
      const Texts minBefore = min, maxBefore = max;
      std::string result;
      EXPECT_FALSE(AutoEvaluate(*sim_, prompter_, constants, max, min, Program(c.codes), result, {}));
      EXPECT_EQ(result, "!!User Evaluate!! WARNINGS " + vb::ErrorText(vb::err::Overflow));
      EXPECT_EQ(min, minBefore);
      EXPECT_EQ(max, maxBefore);
      EXPECT_FALSE(sim_->Evaluating);
    }
  }
  // The largest single is a value like any other.
  Texts constants{"3.4e38"}, min{"4", "0", "0", "0"}, max{"20", "0", "0", "0"};
  std::string result;
  ASSERT_TRUE(AutoEvaluate(*sim_, prompter_, constants, max, min, Program({"a", "M4"}), result, {})) << result;
  EXPECT_EQ(vb::Val(max[4]), vb::Val(min[4]));
  EXPECT_NEAR(vb::Val(max[4]), 3.4e38, 1e32);
}

INSTANTIATE_TEST_SUITE_P(Models, AutoOverflow, vyr::test::BothModels(), vyr::test::ModelParamName());

class ReplayTest : public EquTest {
 protected:
  bool Replay(const std::vector<std::string>& codes, bool answer, vb::Integer lastStep) {
    std::vector<bool> answers(200, answer);
    return EvaluateWithInitialValues(*sim_, constants_, constIsInteger_, memories_, memIsInteger_,
                                     Lines(model_, codes), result_, answers, lastStep, tables_);
  }
  std::array<vb::Single, 10> constants_{2, 3};
  std::array<bool, 10> constIsInteger_{};
  std::array<vb::Single, 32> memories_{1.5f};
  std::array<bool, 32> memIsInteger_{};
  std::array<std::string, 4> tables_;
  std::string result_;
};

TEST_F(ReplayTest, StopsAtTheStepReachedAndListsWhatChanged) {
  memories_[13] = 7;  // V03
  const std::vector<std::string> codes{"m0", "M5", "a", "M=", "Y", "Mb", "M4"};
  EXPECT_TRUE(Replay(codes, false, 0));
  EXPECT_EQ(result_, "Evaluate to 1\r\n");
  EXPECT_TRUE(Replay(codes, false, 1));
  EXPECT_EQ(result_, "Evaluate to 2\r\nM5 =Float 1.5, ");
  EXPECT_TRUE(Replay(codes, false, 10));
  EXPECT_EQ(result_, "Evaluate to 7\r\nM4 =Integer 2, M5 =Float 1.5, v3=Float 2, Con_b=Integer 2, ");
  // A memory that keeps its value is not listed, even when its flag changed.
  memories_[10] = 2;  // V00
  EXPECT_TRUE(Replay({"a", "Y", "M:"}, false, 10));
  EXPECT_EQ(result_, "Evaluate to 3\r\n");
  EXPECT_TRUE(sim_->state.Memory[10].IsInteger);
  EXPECT_TRUE(Replay({" ", "M4"}, false, 10));
  EXPECT_EQ(result_, "Evaluate to 1\r\n");
}

TEST_F(ReplayTest, FailuresAndTheLineLimit) {
  EXPECT_FALSE(Replay({"a", "b", "F", "F", "t1", "M4"}, false, 10));
  EXPECT_EQ(result_, "FAILED at 5 Cannot simulate:Tare1\r\n");
  EXPECT_FALSE(Replay({":top", "$top"}, false, 250));
  EXPECT_EQ(result_.substr(0, 30), "FAILED at 1 Equation too long\r");
  // Answers missing for the lines replayed.
  std::vector<bool> few(3, false);
  vb::Integer last = 10;
  EXPECT_FALSE(EvaluateWithInitialValues(*sim_, constants_, constIsInteger_, memories_, memIsInteger_,
                                         Lines(model_, {"F", "F", "F", "F", "F"}), result_, few, last, tables_));
  EXPECT_EQ(result_, "FAILED at 4 " + vb::ErrorText(vb::err::SubscriptOutOfRange) + "\r\n");
}

TEST_F(ReplayTest, AnswersDecideEveryConditionalBranch) {
  const std::vector<std::string> codes{"a", "#one", "a", "M4", ":one", "?1two", "a", "M5", ":two",
                                       "K0110three", "a", "M6", ":three", "R7"};
  EXPECT_TRUE(Replay(codes, false, 100));
  EXPECT_EQ(result_, "Evaluate to 14\r\nM4 =Float 2, M5 =Float 2, M6 =Float 2, ");
  EXPECT_TRUE(Replay(codes, true, 100));
  EXPECT_EQ(result_, "Evaluate to 14\r\nM7 =Float 2, ");
}

}  // namespace
}  // namespace equtest
