// The codec between the stored equation and the program list, on a module
// of a copy of the shipped database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "tests/vyr/equation/fixture/EquFixture.h"

namespace equtest {
namespace {

using vyr::modEquShared::BuildEquationAndSave;
using vyr::modEquShared::BuildProblems;
using vyr::modEquShared::LabelNameAt;

class StoreTest : public EquTest {
 protected:
  // Builds list into module 7 (silently unless asked) and returns the stored text.
  std::string Build(const ProgramList& list, bool messages = false) {
    problems_ = BuildEquationAndSave(*env_, list, messages, Results(), "7");
    return RowsOf()["EquForm"];
  }
  BuildProblems problems_;
};

ProgramList WithEmpties(ProgramList lines, size_t empties) {
  lines.insert(lines.end(), empties, "");
  return lines;
}

TEST_F(StoreTest, MissingEquationReadsAsExitAndBuildsBack) {
  AddRows({{"Description", "no equation"}});
  ProgramList list;
  vyr::modEquShared::ReadEquationAndFillArray(*env_, Results(), list);
  EXPECT_EQ(list, WithEmpties({"Exit\t ", " \t.", "<End>\t."}, 3));
  EXPECT_EQ(Build(list), " ");
  EXPECT_TRUE(problems_.empty());
}

TEST_F(StoreTest, BranchToAnUnnamedLabelRoundTrips) {
  const ProgramList expected = WithEmpties({"Read Ch1\tm0", "If=0 Goto 5       \t#", "LAB: 5       \t:",
                                            "Save M4 \tM4", "Exit\t ", " \t.", "<End>\t."},
                                           3);
  const ProgramList list = Parse("m0#05M4 ");
  EXPECT_EQ(list, expected);
  EXPECT_EQ(Build(list), "m0#05M4 ");
  const auto rows = RowsOf();
  EXPECT_EQ(rows.at("ELLNo00"), "5");
  EXPECT_EQ(rows.at("ELVNo00"), "5       ");
  EXPECT_EQ(rows.count("ELLNo01"), 0u);
  // Read back with its saved slot, the list is the same.
  ProgramList again;
  vyr::modEquShared::ReadEquationAndFillArray(*env_, Results(), again);
  EXPECT_EQ(again, expected);
}

TEST_F(StoreTest, EveryInstructionShapeRoundTripsWithNamedLabels) {
  const ProgramList list{"LAB: start   \t:",
                         "Read Ch1\tm0",
                         "Read V03\tm=",
                         "Con_c\tc",
                         "Add\t+",
                         "If P2 Goto loop    \t?1",
                         "If RY1 Goto start   \tE0",
                         "If HK1010-loop    \tK1010",
                         "Gosub sub     \t{",
                         "LAB: loop    \t:",
                         "If<0 Goto start   \t[",
                         "If >Int0 Goto loop    \tO",
                         "Save M9 \tM9",
                         "Table 2\t@2",
                         "RY2 on\t%R",
                         "Send M4 \t&4",
                         "Display P1 \tw2",
                         "Exit\t ",
                         " \t.",
                         "LAB: sub     \t:",
                         "FtoI\tY",
                         "Return\t}",
                         "Exit\t ",
                         " \t.",
                         "<End>\t."};
  const std::string stored = Build(list);
  EXPECT_TRUE(problems_.empty()) << problems_.front();
  // Targets are the positions of the labelled instructions in nibble digits:
  // start 0 "00", loop 21 "15", sub 38 "26".
  EXPECT_EQ(stored, "m0m=c+?115E000K:15{26[00O15M9@2%R&4w2 Y} ");
  ProgramList read;
  vyr::modEquShared::ReadEquationAndFillArray(*env_, Results(), read);
  read.resize(list.size());
  EXPECT_EQ(read, list);
  EXPECT_EQ(Build(read), stored);
}

TEST_F(StoreTest, EveryShippedStandardEquationRoundTrips) {
  auto rs = db_->OpenRecordset("SELECT Type, Value FROM RangeDet WHERE Key = 'EquForm'",
                               platform::db::RecordsetType::Snapshot);
  int seen = 0;
  for (; !rs->Eof(); rs->MoveNext(), ++seen) {
    const std::string equation = rs->Get("Value").ToString();
    const ProgramList list = Parse(equation);
    for (const std::string& line : list) {
      EXPECT_EQ(line.find("Unknown;"), std::string::npos) << equation;
      EXPECT_EQ(line.find("Error CMD;"), std::string::npos) << equation;
    }
    Exec("DELETE FROM Module WHERE Module = 7");
    EXPECT_EQ(Build(list), vb::RTrim(equation) + " ") << rs->Get("Type").ToString();
    EXPECT_TRUE(problems_.empty()) << equation;
  }
  EXPECT_GT(seen, 20);
}

// A stored text that no build made (a branch whose target is no nibble
// pair, a test code the module lacks, a target cut short) is put right by
// the first read and build, so that a second, as a second Verify makes it,
// changes nothing.
TEST_F(StoreTest, ADamagedTextBuiltOnceBuildsAgainToTheSame) {
  std::vector<std::string> texts{"m0E1m0E2+M4", "m0E112E24 ", "E2+M4 ", "?9ab ", "K0 ", "K", "m0#", "m0#0",
                                 "$~~M4 ", "E1~~m0 ", "N0", "M"};
  for (const std::string& t : DamagedEquations(300, 68)) texts.push_back(t);
  for (const std::string& text : texts) EXPECT_EQ(SecondPassChange(text), "") << '"' << text << '"';
}

TEST_F(StoreTest, TrailingExitsReadAsOneAndShortListsStoreExit) {
  ProgramList list = Parse("m0M4   ");
  EXPECT_EQ(list[2], "Exit\t ");
  EXPECT_EQ(list[4], "<End>\t.");
  // A list of fewer than four lines stores " " and clears every label slot.
  AddRows({{"ELLNo03", "5"}, {"ELVNo03", "old     "}, {"ELLNo15", "9"}});
  EXPECT_EQ(Build({"Read Ch1\tm0", "LAB: x       \t:", "<End>\t."}), " ");
  for (const auto& [key, value] : RowsOf()) EXPECT_NE(key.substr(0, 3), "ELL") << key;
}

TEST_F(StoreTest, LabelAtTheStartAndDuplicateNames) {
  const std::string stored = Build({"LAB: top     \t:", "Read Ch1\tm0", "If=0 Goto top     \t#", "LAB: top     \t:",
                                    "Exit\t ", "<End>\t."});
  // Both branches go to the first label of the name, at position 0.
  EXPECT_EQ(stored, "m0#00 ");
  EXPECT_EQ(RowsOf().at("ELLNo00"), "0");
  EXPECT_EQ(RowsOf().at("ELLNo01"), "5");
  ProgramList read;
  vyr::modEquShared::ReadEquationAndFillArray(*env_, Results(), read);
  EXPECT_EQ(read[0], "LAB: top     \t:");
  EXPECT_EQ(read[2], "If=0 Goto top     \t#");
}

TEST_F(StoreTest, LabelSlotsWhosePositionIsNoNumberNameNothing) {
  // Imported slots: a position beyond every number (Val overflows), one
  // that is text, and the real one of the branch's target after them.
  AddRows({{"EquForm", "m0#05M4 "},
           {"ELLNo00", "65531e3955"}, {"ELVNo00", "huge    "},
           {"ELLNo01", "five"}, {"ELVNo01", "text    "},
           {"ELLNo02", "5"}, {"ELVNo02", "there   "}});
  ProgramList read;
  vyr::modEquShared::ReadEquationAndFillArray(*env_, Results(), read);
  ASSERT_GE(read.size(), 4u);
  EXPECT_EQ(read[1], "If=0 Goto there   \t#");
  EXPECT_EQ(read[2], "LAB: there   \t:");
}

TEST_F(StoreTest, MoreThanSixteenLabelsKeepOnlySixteenNames) {
  ProgramList list;
  for (int i = 0; i < 17; ++i) {
    list.push_back("LAB: L" + std::to_string(i) + std::string(i < 10 ? 6 : 5, ' ') + "\t:");
    list.push_back("Read Ch1\tm0");
  }
  list.push_back("Goto L16     \t$");
  list.push_back("Exit\t ");
  list.push_back("<End>\t.");
  std::string reads;
  for (int i = 0; i < 17; ++i) reads += "m0";
  EXPECT_EQ(Build(list), reads + "$20 ");  // L16 at 32
  const auto rows = RowsOf();
  EXPECT_EQ(rows.at("ELVNo15"), "L15     ");
  EXPECT_EQ(rows.at("ELLNo15"), "30");
  EXPECT_EQ(rows.count("ELVNo16"), 0u);
  // The seventeenth label reads back by its position.
  EXPECT_EQ(LabelNameAt(Results(), 32), "32      ");
  EXPECT_EQ(LabelNameAt(Results(), 30), "L15     ");
}

TEST_F(StoreTest, FaultsOfTheBuildAreReportedNotHidden) {
  // A branch to a label no line has keeps the placeholder, and says so.
  EXPECT_EQ(Build({"Read Ch1\tm0", "Goto nowhere \t$", "Exit\t ", "<End>\t."}), "m0$12 ");
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_NE(problems_[0].find("nowhere"), std::string::npos);

  // A label beyond 255 and a program beyond 256 characters.
  ProgramList longList{"Goto far     \t$"};
  for (int i = 0; i < 130; ++i) longList.push_back("Read Ch1\tm0");
  longList.insert(longList.end(), {"LAB: far     \t:", "Exit\t ", "<End>\t."});
  const std::string stored = Build(longList);
  EXPECT_EQ(stored.size(), 264u);
  EXPECT_EQ(stored.substr(0, 3), "$07");  // 263 written in two nibble digits
  ASSERT_EQ(problems_.size(), 2u);
  EXPECT_NE(problems_[0].find("263"), std::string::npos);
  // The closing Exit is not counted: Program cuts it, as the module's cell
  // does not need it.
  EXPECT_NE(problems_[1].find("263 characters"), std::string::npos);
  EXPECT_NE(problems_[1].find("Program refuses it"), std::string::npos);
  EXPECT_TRUE(shown_.empty()) << "a silent build shows nothing";

  // With messages the warnings are shown too.
  Build(longList, true);
  ASSERT_GE(shown_.size(), 2u);
  EXPECT_EQ(shown_[0].substr(0, 19), "The equation is 263");

  // A placeholder beyond character 260 cannot be built: nothing is saved.
  ProgramList tooFar;
  for (int i = 0; i < 130; ++i) tooFar.push_back("Read Ch1\tm0");
  tooFar.insert(tooFar.end(), {"Goto x       \t$", "LAB: x       \t:", "Exit\t ", "<End>\t."});
  Exec("DELETE FROM Module WHERE Module = 7");
  EXPECT_THROW(BuildEquationAndSave(*env_, tooFar, false, Results(), "7"), vb::RuntimeError);
  EXPECT_TRUE(RowsOf().empty());
}

TEST_F(StoreTest, BuildWithMessagesSetsTypesAndOffersTheWizard) {
  AddRows({{"A2Type", "A2OvrWrt"}, {"D1Type", "D1Range"}, {"R2Type", "R2Equati"}});
  const ProgramList list{"Read Ch2\tm1", "If RESET to M4\tR4", "Save Ch1\tM0", "RY1 on\t%A",
                         "If P1 Goto x       \t?0", "LAB: x       \t:", "Exit\t ", "<End>\t."};
  confirmAnswer_ = true;
  Build(list, true);
  const auto rows = RowsOf();
  EXPECT_EQ(rows.at("A1Type"), "A1OvrWrt");  // saved to M0
  EXPECT_EQ(rows.at("A2Type"), "A2NotSet");  // no longer overwritten
  EXPECT_EQ(rows.at("D1Type"), "D1Range");   // a type of its own stays
  EXPECT_EQ(rows.at("D2Type"), "D2NotSet");  // missing: written as NotSet
  EXPECT_EQ(rows.at("R1Type"), "R1Equati");
  EXPECT_EQ(rows.at("R2Type"), "R2NotSet");
  EXPECT_EQ(bar_.labStatus(), "Build Equation and Save 13 of 256");
  // Offers in order of first use: m1 (A2 now NotSet), the reset input, the pulse input P1 (D1 is set).
  ASSERT_EQ(wizardRuns_.size(), 2u);
  EXPECT_EQ(wizardRuns_[0], "Modify A2");
  EXPECT_EQ(wizardRuns_[1], "AddIn ObjReset");
  ASSERT_EQ(confirmed_.size(), 2u);
  EXPECT_EQ(confirmed_[0].substr(0, 2), "A2");

  // Cancel ends the offers; the equation is saved all the same.
  confirmAnswer_ = false;
  wizardRuns_.clear();
  confirmed_.clear();
  Exec("DELETE FROM Module WHERE Module = 7");
  EXPECT_EQ(Build(list, true), "m1R4M0%A?00< ");
  EXPECT_EQ(confirmed_.size(), 1u);
  EXPECT_TRUE(wizardRuns_.empty());
}

}  // namespace
}  // namespace equtest
