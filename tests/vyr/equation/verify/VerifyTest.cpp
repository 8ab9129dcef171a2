// The equation check of the wizard, headless on both models.
#include "tests/vyr/equation/verify/VerifyFixture.h"

#include <functional>
#include <stdexcept>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"

namespace equtest {
namespace {

using vyr::modEquShared::EquationEvaluation;
using vyr::modEquShared::kNotUsed;

// Ch1 0 to 10 and Ch2 0 to 5 added into M4; more than six list lines.
const std::map<std::string, std::string> kSum{{"EquForm", "m0m1+M4 "}, {"A1EngUnt", "V"}, {"A1EngMax", "10"},
                                               {"A1EngMin", "0"},        {"A2EngUnt", "V"}, {"A2EngMax", "5"},
                                               {"A2EngMin", "0"},        {"EOnMeas", "Y"}};

// kSum with other rows.
std::map<std::string, std::string> With(const std::map<std::string, std::string>& extra) {
  auto rows = kSum;
  for (const auto& [k, v] : extra) rows[k] = v;
  return rows;
}

TEST_P(VerifyTest, ShortProgramAsksNothingAndDropsTheOutputs) {
  AddRows({{"EquForm", " "}, {"E4EngUnt", "mA"}, {"E4EngMax", "5"}, {"E4EngMin", "0"}, {"E9EngUnt", "kg"},
           {"EconA", "3"}, {"ElabA", "gain"}, {"Eauto", "N"}});
  Verify();
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(window_.shown, 0);
  const auto rows = RowsOf();
  for (const char* key : {"E4EngUnt", "E4EngMax", "E4EngMin", "E9EngUnt", "EconA", "ElabA"})
    EXPECT_EQ(rows.count(key), 0u) << key;
  EXPECT_EQ(rows.at("EquForm"), " ");
  EXPECT_FALSE(evaluation_->Verifying);
}

TEST_P(VerifyTest, UpdateModeIsAskedOnceUntilSet) {
  AddRows({{"EquForm", "m0m1+M4 "}});
  Verify(false);
  ASSERT_EQ(questions_.size(), 1u);  // cancelled: nothing written
  EXPECT_EQ(questions_[0].preselected, 1);
  EXPECT_EQ(questions_[0].options, (std::vector<std::string>{"Update using periotic timer", "Update on measurement"}));
  EXPECT_EQ(questions_[0].caption, "Equation Verify");
  EXPECT_EQ(questions_[0].message, Message("EquUpdate"));
  EXPECT_EQ(RowsOf().count("EOnMeas") + RowsOf().count("EtimerE") + RowsOf().count("Etimer"), 0u);

  choice_ = 0;
  Verify(false);
  auto rows = RowsOf();
  EXPECT_EQ(rows.at("EOnMeas"), "N");
  EXPECT_EQ(rows.at("EtimerE"), "Y");
  EXPECT_EQ(rows.at("Etimer"), "1");
  Verify(false);
  EXPECT_EQ(questions_.size(), 2u) << "set: not asked again";

  Exec("DELETE FROM Module WHERE Key = 'EtimerE'");
  Exec("UPDATE Module SET txtValue = 'N' WHERE Key = 'EOnMeas'");
  Exec("UPDATE Module SET txtValue = '5' WHERE Key = 'Etimer'");
  choice_ = 1;
  Verify(false);
  rows = RowsOf();
  EXPECT_EQ(rows.at("EOnMeas"), "Y");
  EXPECT_EQ(rows.at("EtimerE"), "N");
  EXPECT_EQ(rows.at("Etimer"), "5");
}

TEST_P(VerifyTest, WindowShowsOnlyWhenTheUserMustSupplySomething) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> rows;
    bool modify;
    bool shown;
  };
  const std::vector<Case> cases{
      {"evaluated", kSum, true, false},
      {"evaluation off, range missing", With({{"Eauto", "N"}, {"E4EngUnt", "mA"}}), true, true},
      {"the same outside Modify", With({{"Eauto", "N"}, {"E4EngUnt", "mA"}}), false, false},
      {"evaluation off, range given", With({{"Eauto", "N"}, {"E4EngUnt", "mA"}, {"E4EngMax", "20"}}), true, false},
      {"trim constants offered", With({{"Tr0", "Trim Config"}, {"Tr1", "Inp Con "}}), true, true},
      {"trim menu without constants", With({{"Tr0", "Trim Config"}, {"Tr1", "Inp "}}), true, false},
      {"evaluation failed", With({{"EquForm", "m0}M4 "}, {"E4EngMax", "3"}, {"E4EngUnt", "mA"}}), true, true},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM Module WHERE Module = 7");
    AddRows(c.rows);
    window_.shown = 0;
    Verify(c.modify);
    EXPECT_EQ(window_.shown, c.shown ? 1 : 0) << c.what;
    EXPECT_FALSE(evaluation_->Verifying) << c.what;
  }
}

TEST_P(VerifyTest, OkSavesTheEvaluatedOutputsAndMarkedConstants) {
  AddRows(With({{"EquForm", "m0m1+c+M4 "}, {"EconD", "7"}, {"ElabD", "unused"}, {"Tr0", "Trim Config"},
                {"Tr1", "Con "}}));
  window_.answer = [](EquationEvaluation& e) {
    EXPECT_TRUE(e.AutoResult) << e.ResultText;
    e.registers.EngUnits[4] = "kPa";
    return true;
  };
  Verify();
  ASSERT_EQ(window_.shown, 1);
  const auto saved = RowsOf();
  EXPECT_EQ(saved.at("E4EngUnt"), "kPa");
  EXPECT_EQ(saved.at("E4EngMax"), GetParam() == vyr::DeviceModel::Merin ? "15.0" : "15");
  EXPECT_EQ(saved.at("ElabC"), "EntName");
  EXPECT_EQ(saved.at("EconC"), "0");
  EXPECT_EQ(saved.count("EconD") + saved.count("ElabD"), 0u);
  EXPECT_EQ(saved.count("E5EngUnt"), 0u);
}

TEST_P(VerifyTest, OnlyTheRangesOfTheSourcesTheProgramUsesAreSaved) {
  // Another module's check leaves Ch1 at 1000 in the simulator.
  AddRows({{"EquForm", "m0m0+M4 "}, {"A1EngUnt", "V"}, {"A1EngMax", "1000"}, {"A1EngMin", "0"}, {"EOnMeas", "Y"}},
          8);
  evaluation_->VerifyEquation(Results(8), "8", false);
  // This module's program reads Ch2 only; its Ch1 range is its own.
  AddRows({{"EquForm", "m1m1+M4 "}, {"A1EngUnt", "V"}, {"A1EngMax", "10"}, {"A1EngMin", "5"}, {"A2EngUnt", "V"},
           {"A2EngMax", "4"}, {"A2EngMin", "0"}, {"EOnMeas", "Y"}});
  Verify(false);
  const auto rows = RowsOf();
  EXPECT_EQ(rows.at("A1EngMin"), "5");
  EXPECT_EQ(rows.at("A1EngMax"), "10");
  EXPECT_EQ(rows.at("A2EngMax"), "4");
  EXPECT_EQ(rows.at("E4EngMax"), GetParam() == vyr::DeviceModel::Merin ? "8.0" : "8");
}

TEST_P(VerifyTest, AProgramThatCannotBeReadIsNeitherEvaluatedNorSaved) {
  // Longer than the Merin reader takes (it says so in a box); the Taldo reads it.
  const std::string equation = "m0" + std::string(148, 'B') + "M4 ";
  AddRows(With({{"EquForm", equation}, {"E4EngUnt", "mA"}, {"E4EngMax", "20"}, {"E4EngMin", "4"}}));
  const bool refused = GetParam() == vyr::DeviceModel::Merin;
  if (refused) prompter_.Answer(platform::ui::vbOK);
  Verify(false);
  const auto rows = RowsOf();
  EXPECT_EQ(rows.at("EquForm"), equation);
  EXPECT_EQ(rows.at("E4EngUnt"), "mA");
  if (refused) {
    EXPECT_EQ(rows.at("E4EngMax"), "20");
    EXPECT_EQ(rows.at("E4EngMin"), "4");
  }
  EXPECT_FALSE(evaluation_->Verifying);
}

// A program one instruction longer than the module's cell: the Verify says
// that Program refuses it, as Program will before it writes anything.
TEST_P(VerifyTest, AProgramLongerThanTheModuleTakesIsToldToBeRefused) {
  const int cell = vyr::ByModel(GetParam(), 256, 128);
  std::string equation;
  for (int i = 0; i < cell / 2; ++i) equation += "m0";
  AddRows(With({{"EquForm", equation + "M4 "}}));
  Verify();
  const std::string told = "The equation is " + std::to_string(cell + 2);
  std::string said;
  for (const std::string& s : shown_)
    if (s.rfind(told, 0) == 0) said = s;
  EXPECT_NE(said.find("Program refuses a longer equation"), std::string::npos) << ::testing::PrintToString(shown_);
  EXPECT_EQ(RowsOf().at("EquForm"), equation + "M4 ");
  // One that fills the cell, which Program takes, is told nothing.
  shown_.clear();
  Exec("UPDATE Module SET txtValue = '" + equation.substr(2) + "M4 ' WHERE Key = 'EquForm'");
  Verify();
  for (const std::string& s : shown_) EXPECT_EQ(s.find("The equation is"), std::string::npos) << s;
}

TEST_P(VerifyTest, CancelSavesNothingAndSaysSo) {
  AddRows(With({{"Eauto", "N"}, {"E4EngUnt", "mA"}, {"EconD", "7"}, {"ElabD", "unused"}}));
  window_.answer = [](EquationEvaluation&) { return false; };
  Verify();
  ASSERT_EQ(window_.shown, 1);
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back(), Message("EquCancel"));
  EXPECT_EQ(RowsOf().at("ElabD"), "unused");
  EXPECT_FALSE(evaluation_->Verifying);
}

TEST_P(VerifyTest, AFailureOrANestedCallLeavesTheNextCheckWorking) {
  AddRows(With({{"Eauto", "N"}, {"E4EngUnt", "mA"}}));
  window_.answer = [](EquationEvaluation&) -> bool { throw std::runtime_error("window failed"); };
  EXPECT_THROW(Verify(), std::runtime_error);
  EXPECT_FALSE(evaluation_->Verifying);
  // A check started while one runs does nothing.
  window_.answer = [this](EquationEvaluation& e) {
    e.VerifyEquation(*results_, "7", true);
    return true;
  };
  Verify();
  EXPECT_EQ(window_.shown, 2);
  EXPECT_EQ(RowsOf().at("E4EngUnt"), "mA");
}

TEST_P(VerifyTest, FieldChecksAndTheirMessages) {
  AddRows(With({{"Eauto", "N"}, {"E4EngUnt", "mA"}}));
  EquationEvaluation* e = nullptr;
  window_.answer = [&e](EquationEvaluation& ev) {
    e = &ev;
    return false;
  };
  Verify();
  ASSERT_NE(e, nullptr);
  const std::string tailStart = e->ResultText + "\r\n" + e->EquDescription + "\r\n<About>\r\n";
  EXPECT_EQ(e->ResultText, "Auto Evaluate Disabled !!");
  EXPECT_EQ(e->EvaluationMessage(), tailStart + Message("EvalEdOk"));
  // The used output is the user's to fill in; the inputs are in use.
  EXPECT_EQ(e->RowLook(4).boxes, vyr::modEquShared::EvalStyle::EditData);
  EXPECT_EQ(e->RowLook(0).boxes, vyr::modEquShared::EvalStyle::InUseData);
  EXPECT_EQ(e->RowLook(5).caption, vyr::modEquShared::EvalStyle::NotUsed);

  auto refused = e->CheckMemValues(4, "5", "5", true, "M4");
  EXPECT_FALSE(refused.accepted);
  EXPECT_EQ(refused.caption, vyr::modEquShared::EvalStyle::Error);
  EXPECT_EQ(refused.message.rfind("M4" + Message("EvalMiMa") + "\r\n", 0), 0u) << refused.message;
  refused = e->CheckMemValues(4, "0", "x", true, "M4");
  EXPECT_FALSE(refused.accepted);
  EXPECT_EQ(refused.message.rfind("M4" + Message("EvalMiMa") + "\r\n", 0), 0u) << refused.message;
  // No design takes a number the runtime would read otherwise than typed.
  for (const auto& [minText, maxText] : {std::pair{"0", "2,5"}, std::pair{"1,000", "5"}})
    EXPECT_FALSE(e->CheckMemValues(4, minText, maxText, true, "M4").accepted) << minText << " to " << maxText;
  if (e->Design().rangeCheckTestsComma) {
    // The full number check refuses a decimal comma and says why in the refusal.
    refused = e->CheckMemValues(4, "0", "1,5", true, "M4");
    EXPECT_FALSE(refused.accepted);
    EXPECT_NE(refused.message.find("M4 Must use a \".\" not a \",\""), std::string::npos) << refused.message;
  }
  EXPECT_EQ(e->registers.EngMaxs[4], "0");
  auto taken = e->CheckMemValues(4, "0", "0.0", true, "M4");
  EXPECT_TRUE(taken.accepted);
  EXPECT_EQ(taken.message, tailStart + Message("EvalEdOk"));
  EXPECT_EQ(e->registers.EngMaxs[4], "0.0");
  EXPECT_FALSE(e->CheckMemValues(4, "0", "2", false, "M4").accepted) << "a disabled minimum";

  EXPECT_FALSE(e->CheckMemEng(4, "", true, "M4").accepted);
  EXPECT_EQ(e->CheckMemEng(4, "", true, "M4").message, "M4" + Message("EquEngUnt") + "\r\n" + tailStart +
                                                           Message("EvalEdEr"));
  EXPECT_TRUE(e->CheckMemEng(4, "bar", true, "M4").accepted);
  EXPECT_EQ(e->registers.EngUnits[4], "bar");

  const auto constant = e->ConstantChanged(2, "1,5", "EntName");
  EXPECT_FALSE(constant.accepted);
  EXPECT_EQ(constant.message.rfind("EntName Must use a", 0), 0u) << constant.message;
  // A Taldo refusal names no field after the label; the Merin one says " Value".
  const std::string notNumber = e->Design().constantRefusalWithoutCaption ? "EntName Must Be Numeric \r\n"
                                                                          : "EntName Value Must Be Numeric \r\n";
  EXPECT_EQ(e->ConstantChanged(2, "abc", "EntName").message.rfind(notNumber, 0), 0u)
      << e->ConstantChanged(2, "abc", "EntName").message;
  EXPECT_TRUE(e->ConstantChanged(2, "1.5", "EntName").accepted);
  EXPECT_EQ(e->registers.ConValues[2], "1.5");
}

TEST_P(VerifyTest, TheWindowsBoxesRefuseWhatNoSingleHolds) {
  AddRows(With({{"Eauto", "N"}, {"E4EngUnt", "mA"}, {"EquForm", "m0m1+c+M4 "}, {"EconC", "2"}}));
  EquationEvaluation* e = nullptr;
  window_.answer = [&e](EquationEvaluation& ev) {
    e = &ev;
    return false;
  };
  Verify();
  ASSERT_NE(e, nullptr);
  struct Case {
    const char* what;
    std::function<vyr::modEquShared::EvalCheck()> check;
  };
  const Case refusals[] = {
      {"maximum", [&] { return e->CheckMemValues(4, "0", "1e39", true, "M4"); }},
      {"minimum", [&] { return e->CheckMemValues(4, "-3.5e38", "0", true, "M4"); }},
      {"both", [&] { return e->CheckMemValues(4, "-1e39", "1e39", true, "M4"); }},
      {"constant", [&] { return e->ConstantChanged(2, "1e39", "EntName"); }},
      {"negative constant", [&] { return e->ConstantChanged(2, "-4e38", "EntName"); }},
  };
  for (const Case& c : refusals) {
    const auto refused = c.check();
    EXPECT_FALSE(refused.accepted) << c.what;
    EXPECT_EQ(refused.caption, vyr::modEquShared::EvalStyle::Error) << c.what;
    EXPECT_NE(refused.message.find("(Overflow)"), std::string::npos) << c.what << ": " << refused.message;
  }
  EXPECT_EQ(e->registers.EngMaxs[4], "0");
  EXPECT_EQ(e->registers.EngMins[4], "0");
  EXPECT_EQ(e->registers.ConValues[2], "2");
  // The largest single is taken.
  EXPECT_TRUE(e->CheckMemValues(4, "-3.4e38", "3.4e38", true, "M4").accepted);
  EXPECT_TRUE(e->ConstantChanged(2, "3.4e38", "EntName").accepted);
}

TEST_P(VerifyTest, AStoredValueNoSingleHoldsFailsTheEvaluationAndSavesNoRange) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> rows;
  };
  const Case cases[] = {
      {"constant", {{"EconC", "1e39"}}},
      {"input maximum", {{"A1EngMax", "1e39"}}},
      {"input minimum", {{"A2EngMin", "-1e39"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM Module WHERE Module = 7");
    auto rows = With({{"EquForm", "m0m1+c+M4 "}, {"EconC", "2"}, {"E4EngUnt", "mA"}, {"E4EngMin", "4"},
                      {"E4EngMax", "20"}});
    for (const auto& [k, v] : c.rows) rows[k] = v;
    AddRows(rows);
    Verify(false);
    EXPECT_FALSE(evaluation_->AutoResult);
    EXPECT_EQ(evaluation_->ResultText, "!!User Evaluate!! WARNINGS " + vb::ErrorText(vb::err::Overflow));
    const auto saved = RowsOf();
    EXPECT_EQ(saved.at("E4EngMin"), "4");
    EXPECT_EQ(saved.at("E4EngMax"), "20");
  }
}

TEST_P(VerifyTest, AFailedEvaluationInTheWindowPutsBackTheRangesNoEvaluationWrote) {
  // (Ch1 + Ch2) x Con_c, the constant offered by the trim menu.
  AddRows(With({{"EquForm", "m0m1+c*M4 "}, {"EconC", "1"}, {"E4EngUnt", "mA"}, {"E4EngMin", "98"},
                {"E4EngMax", "99"}, {"Tr0", "Trim Config"}, {"Tr1", "Con "}}));
  window_.answer = [](EquationEvaluation& e) {
    EXPECT_TRUE(e.AutoResult) << e.ResultText;
    // Typed on the way to "3e38": "1e3" evaluates, "3e38" overflows the product.
    EXPECT_TRUE(e.ConstantChanged(2, "1e3", "EntName").accepted);
    EXPECT_TRUE(e.AutoResult) << e.ResultText;
    EXPECT_EQ(vb::Val(e.registers.EngMaxs[4]), 15000);
    EXPECT_TRUE(e.ConstantChanged(2, "3e38", "EntName").accepted);
    EXPECT_FALSE(e.AutoResult);
    EXPECT_NE(e.ResultText.find("Overflow"), std::string::npos) << e.ResultText;
    // The rows are the user's again, with the ranges as they were stored.
    EXPECT_EQ(e.RowLook(4).boxes, vyr::modEquShared::EvalStyle::EditData);
    EXPECT_EQ(e.registers.EngMins[4], "98");
    EXPECT_EQ(e.registers.EngMaxs[4], "99");
    return true;
  };
  Verify();
  ASSERT_EQ(window_.shown, 1);
  const auto saved = RowsOf();
  EXPECT_EQ(saved.at("EconC"), "3e38");
  EXPECT_EQ(saved.at("E4EngMin"), "98");
  EXPECT_EQ(saved.at("E4EngMax"), "99");
}

INSTANTIATE_TEST_SUITE_P(Models, VerifyTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace equtest
