// The codec between the stored Merin equation and its program list, on a
// module of a copy of the Merin program's shipped database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Prompter.h"
#include "tests/merin/equation/MerinLines.h"
#include "vyr/equation/EquSettings.h"

namespace merintest {
namespace {

using vyr::modEquShared::BuildEquationAndSave;
using vyr::modEquShared::BuildProblems;
using vyr::modEquShared::ReadEquationAndFillArray;

class MerinStoreTest : public MerinTest {
 protected:
  // Builds list into module 7 (silently unless asked) and returns the stored text.
  std::string Build(const ProgramList& list, bool messages = false) {
    problems_ = BuildEquationAndSave(*env_, list, messages, Results(), "7");
    return RowsOf()["EquForm"];
  }
  ProgramList ReadBack() {
    ProgramList list;
    ReadEquationAndFillArray(*env_, Results(), list);
    return list;
  }
  BuildProblems problems_;
};

ProgramList WithEmpties(ProgramList lines, size_t empties) {
  lines.insert(lines.end(), empties, "");
  return lines;
}

TEST_F(MerinStoreTest, StoredFormsReadAsTheirLists) {
  // The list has room for every line a label could add; the rest stays empty.
  const ProgramList exit{"Exit\t ", "\t.", "<End>\t."};
  EXPECT_EQ(Parse(" "), WithEmpties(exit, 3));
  EXPECT_EQ(Parse(""), WithEmpties(exit, 3));
  // Trailing blanks give one Exit.
  EXPECT_EQ(Parse("m0M4   "), WithEmpties({"Read Ch1\tm0", "Save Mem4\tM4", "Exit\t ", "\t.", "<End>\t."}, 3));
  const ProgramList sum = Parse("m0m1+M4 ");
  EXPECT_EQ(sum, WithEmpties({"Read Ch1\tm0", "Read Ch2\tm1", "Add\t+", "Save Mem4\tM4", "Exit\t ", "\t.", "<End>\t."}, 3));
  // Relay states, tests and a cut-off branch at the end.
  EXPECT_EQ(Parse("%A?106%Q H$"), WithEmpties({"RY1 on\t%A", "If P2 Goto 6       \t?1", "LAB: 6       \t:",
                                               "RY? ??%Q\t%Q", "Exit\t ", "\t.", "HOLD\tH",
                                               "Goto Err no goto ?\t$", "Exit\t ", "\t.", "<End>\t."},
                                              4));
  // A target inside an instruction gets no label line.
  EXPECT_EQ(Parse("m0#03M4 ")[2], "Save Mem4\tM4");
}

TEST_F(MerinStoreTest, ProgramsRoundTrip) {
  for (const char* form : {"m0m1+M4 ", "m0M4 ", "m0#05M4 ", "m0a*M5%PE100t4R6&5@1 ", "m0]00}{05M9[00 ",
                           "?009M4 m1M5 "}) {
    const ProgramList list = Parse(form);
    EXPECT_EQ(Build(list), form) << form;
    EXPECT_TRUE(problems_.empty()) << form;
    EXPECT_EQ(ReadBack(), list) << form;
  }
}

TEST_F(MerinStoreTest, LabelsAndTargets) {
  // A label at the top is position 0, written "00"; one at 26 is written "1:".
  ProgramList list = Lines({":top", "m0", "M4", "$top"});
  EXPECT_EQ(Build(list), "m0M4$00 ");
  auto rows = RowsOf();
  EXPECT_EQ(rows.at("ELLNo00"), "0");
  EXPECT_EQ(rows.at("ELVNo00"), "top     ");
  EXPECT_EQ(rows.count("ELLNo01"), 0u);
  EXPECT_EQ(ReadBack().front(), "LAB: top     \t:");

  std::vector<std::string> codes;
  for (int i = 0; i < 13; ++i) codes.push_back("B");  // 13 characters
  codes.insert(codes.begin(), {"$far", "#far"});     // 6 characters before them
  codes.insert(codes.end(), {"B", "B", "B", "B", "B", "B", "B", ":far", "m0", "$far", "$far"});
  EXPECT_EQ(Build(Lines(codes)), "$1:#1:BBBBBBBBBBBBBBBBBBBBm0$1:$1: ");
  // Two branches to one label give one label line.
  const ProgramList back = ReadBack();
  EXPECT_EQ(std::count(back.begin(), back.end(), "LAB: far     \t:"), 1);
}

TEST_F(MerinStoreTest, SeventeenLabelsNameOnlySixteen) {
  std::vector<std::string> codes;
  for (int i = 0; i < 17; ++i) codes.insert(codes.end(), {":L" + std::to_string(i), "B"});
  codes.push_back("$L16");
  EXPECT_EQ(Build(Lines(codes)), "BBBBBBBBBBBBBBBBB$10 ");  // the 17th label stands at 16
  const auto rows = RowsOf();
  EXPECT_EQ(rows.at("ELVNo15"), "L15     ");
  EXPECT_EQ(rows.at("ELLNo15"), "15");
  EXPECT_EQ(rows.count("ELLNo16"), 0u);
  // Only the branch's label gets a line, named by its position.
  const ProgramList back = ReadBack();
  EXPECT_EQ(back[16], "LAB: 16      \t:");
  EXPECT_EQ(back[18], "Goto 16      \t$");
}

TEST_F(MerinStoreTest, OneHundredFiftyCharactersReadBackOneMoreFails) {
  const std::string fits = "m0" + std::string(147, 'B') + " ";
  ASSERT_EQ(fits.size(), 150u);
  ProgramList list = Parse(fits);
  EXPECT_EQ(list[150], "<End>\t.");
  EXPECT_TRUE(prompter_.Calls().empty());

  const std::string longer = "m0" + std::string(148, 'B') + " ";
  prompter_.Answer(platform::ui::vbOK);
  list = Parse(longer);
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].prompt, "This program was probably written for VYR Config 106, import has failed");
  EXPECT_EQ(prompter_.Calls()[0].title, "ReadEquationAndFillArrayErr");
  EXPECT_EQ(prompter_.Calls()[0].style & platform::ui::vbCritical, platform::ui::vbCritical);
  // What was read stays, without an end line.
  EXPECT_EQ(list[0], "Read Ch1\tm0");
  EXPECT_EQ(list[148], "x^2\tB");
  EXPECT_EQ(std::count(list.begin(), list.end(), "<End>\t."), 0);
}

TEST_F(MerinStoreTest, TargetsOfNoNibbleDigitsMarkNoLabel) {
  // Targets beyond every position ("\xD0M" and "~~" are no nibble digits):
  // the tests and the branch read, no label line for them.
  for (const std::string& form : {std::string("?m\xD0M5 "), std::string("m0$~~M4 "), std::string("E1~~m0 ")}) {
    const ProgramList list = Parse(form);
    ASSERT_GE(list.size(), 3u) << form;
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const std::string& l) { return l.rfind("LAB:", 0) == 0; }), 0)
        << form;
    EXPECT_NE(std::find(list.begin(), list.end(), "<End>\t."), list.end()) << form;
  }
}

// A stored text that no build made is put right by the first read and
// build, so that a second (a second Verify) changes nothing.
TEST_F(MerinStoreTest, ADamagedTextBuiltOnceBuildsAgainToTheSame) {
  std::vector<std::string> texts{"m0E1m0E2+M4", "m0E112E24 ", "E2+M4 ", "?9ab ", "m0#", "m0#0", "$~~M4 ",
                                 "E1~~m0 ", "M", "?m\xD0M5 "};
  for (const std::string& t : equtest::DamagedEquations(300, 68)) texts.push_back(t);
  for (const std::string& text : texts) EXPECT_EQ(SecondPassChange(text), "") << '"' << text << '"';
}

TEST_F(MerinStoreTest, FaultsOfTheBuildAreReported) {
  // A branch to a missing label keeps the placeholder, and the trace says so.
  EXPECT_EQ(Build(Lines({"m0", "$nowhere", "M4"})), "m0$12M4 ");
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_NE(problems_[0].find("nowhere"), std::string::npos);
  EXPECT_NE(bar_.labStatus().find("nowhere"), std::string::npos) << bar_.labStatus();
  EXPECT_TRUE(shown_.empty());

  // Over 128 characters (the closing Exit not counted): stored, returned to a
  // silent caller, shown otherwise.
  const std::vector<std::string> longCodes(140 - 1, "B");
  EXPECT_EQ(Build(Lines(longCodes)).size(), 140u);
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_EQ(problems_[0], "The equation is 139 characters long, more than 128. Program refuses it.");
  EXPECT_TRUE(shown_.empty());
  Build(Lines(longCodes), true);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].rfind("The equation is 139", 0), 0u) << shown_[0];
  EXPECT_NE(shown_[0].find("Program refuses a longer equation"), std::string::npos) << shown_[0];
}

TEST_F(MerinStoreTest, MessagesSetRelayTypesAndOfferTheWizard) {
  AddRows({{"A1Type", "A1NotSet"}, {"R2Type", "R2Equati"}, {"D1Type", "D1NotSet"}});
  confirmAnswer_ = true;
  Build(Lines({"m0", "m2", "%A", "M4"}), true);
  auto rows = RowsOf();
  EXPECT_EQ(rows.at("R1Type"), "R1Equati");
  EXPECT_EQ(rows.at("R2Type"), "R2NotSet");
  ASSERT_EQ(confirmed_.size(), 2u);
  EXPECT_EQ(confirmed_[0].rfind("A1", 0), 0u);
  EXPECT_EQ(confirmed_[1].rfind("P1", 0), 0u);
  EXPECT_EQ(wizardRuns_, (std::vector<std::string>{"Modify A1", "Modify D1"}));

  // Cancel on the first question asks no more; the equation is stored all the same.
  confirmed_.clear();
  wizardRuns_.clear();
  confirmAnswer_ = false;
  EXPECT_EQ(Build(Lines({"m0", "m2", "M4"}), true), "m0m2M4 ");
  EXPECT_EQ(confirmed_.size(), 1u);
  EXPECT_TRUE(wizardRuns_.empty());
}

TEST_F(MerinStoreTest, ConstantsLabelledNotUsedLoseTheirKeys) {
  AddRows({{"EconA", "3"}, {"ElabA", "gain"}, {"EconB", "4"}, {"ElabB", "offset"}, {"E4EngUnt", "mA"}});
  vyr::modEquShared::EquRegisters r;
  vyr::modEquShared::LoadEquationLabels(*env_, Results(), r);
  EXPECT_EQ(r.ConValues[1], "4");
  EXPECT_EQ(r.EngUnits[4], "mA");
  EXPECT_EQ(r.EngMaxs[4], "0");
  r.ConLabels[0] = vyr::modEquShared::kNotUsed;
  vyr::modEquShared::SaveEquationLabels(*env_, Results(), "7", r);
  const auto rows = RowsOf();
  EXPECT_EQ(rows.count("EconA") + rows.count("ElabA"), 0u);
  EXPECT_EQ(rows.at("ElabB"), "offset");
  EXPECT_EQ(rows.at("E4EngMax"), "0");
}

}  // namespace
}  // namespace merintest
