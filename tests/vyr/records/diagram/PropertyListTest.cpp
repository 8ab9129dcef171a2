// The property list's lines for a block, from settings in copies of each
// model's shipped databases: one to three lines per setting by its key, the
// summary lines on top in their order, the Equation block's memory lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/ModelNames.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/records/PropertyList.h"

namespace {

using vyr::DeviceModel;
using Lines = std::vector<std::string>;

class PropertyListTest : public programtest::ProgramTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    Use(GetParam());
    NewModule();
  }
  // Set writes the settings into the current module, and the rows are then read back through the
  // block's own condition, so a setting of another channel drops out. Settings stay until
  // NewModule, which a test must call when it wants a clean start. Blocks 4 to 6 are the outputs
  // and get their range worded differently.
  Lines List(int block, const std::map<std::string, std::string>& settings,
             vyr::records::PropertyInputs in = {}) {
    Set(settings);
    in.block = block;
    in.isOutput = block >= 4 && block <= 6;
    // The lines are built without a database of their own; the range's description is looked up
    // through this callback.
    in.rangeName = [this](const std::string& type) { return vyr::records::RangeDescription(*db_, type); };
    return vyr::records::PropertyLines(
        vyr::records::ReadSettingRows(*db_, moduleId_, vyr::records::BlockCondition(block)), in);
  }
  // The min keeps the end iterator inside a list shorter than n. The comparison then fails on the
  // missing lines instead of reading past the end.
  static Lines Head(const Lines& lines, size_t n) { return Lines(lines.begin(), lines.begin() + std::min(n, lines.size())); }
};

TEST_P(PropertyListTest, SettingsBecomeLinesByTheirKeysEnding) {
  // The list breaks a trim text after 25 characters. 25 and 26 are the two sides of that limit:
  // the first stays on one line, the second leaves its "b" for a line of its own.
  const std::string tr25(25, 'a');
  const std::string tr26 = tr25 + "b";
  struct Case {
    const char* name;
    int block;
    std::map<std::string, std::string> settings;
    Lines lines;
  };
  // Each list is compared whole, so an extra line fails as well as a missing one. In the last case
  // the three range rows must yield the summary and no lines of their own.
  const Case cases[] = {
      {"other keys: description, tab, value", 2, {{"D1HoldTy", "Peak"}}, {"Hold type\tPeak"}},
      {"Send: value on its own line", 8, {{"FiSend", "Ch1P1 "}}, {"To send", "     Ch1P1 "}},
      {"Tr of 25 stays on one line", 10, {{"Tr0", tr25}}, {"Trim menu items, group 0", "     " + tr25}},
      {"Tr of 26 wraps its last character", 10, {{"Tr1", tr26}},
       {"Trim menu items, group 1", "     " + tr25, "     b"}},
      {"the trim menu's picture is a line of its own, not a trim text", 10,
       {{"TrGraphi", "CoVyrIde"}, {"Tr0", "Trim"}},
       {"Trim menu items, group 0", "     Trim", "z Graphic Trim\tCoVyrIde"}},
      {"range rows alone make summary lines only", 0, {{"A1ValMin", "4"}, {"A1ValMax", "20"}, {"A1RanUnt", "mA"}},
       {"Input:", "     4 to 20 mA"}},
  };
  for (const Case& c : cases) {
    NewModule();
    EXPECT_EQ(List(c.block, c.settings), c.lines) << c.name;
  }
}

// The printout's lines keep a trim text whole: the printer wraps it at its
// blanks, where the list cuts "ConfigDefHotKey" after 25 characters.
TEST_P(PropertyListTest, ThePrintoutsLinesKeepTrimTextsWhole) {
  // The text has 28 characters with its trailing blank. The list cuts after "ConfigDefHotK" and
  // puts "ey " on the next line, blank included.
  const std::string trim = "Trim Config ConfigDefHotKey ";
  vyr::records::PropertyInputs in;
  in.wholeTrimTexts = true;
  EXPECT_EQ(List(10, {{"Tr0", trim}}, in), (Lines{"Trim menu items, group 0", "     " + trim}));
  NewModule();
  EXPECT_EQ(List(10, {{"Tr0", trim}}), (Lines{"Trim menu items, group 0", "     " + trim.substr(0, 25), "     ey "}));
}

TEST_P(PropertyListTest, SummaryLinesStandOnTopInTheirOrder) {
  // Every summary at once: the shipped keys give a pulse input no source,
  // calibration or limit, so this copy describes them.
  for (const char* key : {"D1Source", "D1CalMin", "D1CalMax", "D1LimMin", "D1LimMax"})
    Exec(std::string("INSERT INTO ModuleKeys (Key, Ch, Use, Description) VALUES ('") + key + "', 'D1', 't', '" +
         key + "')");
  vyr::records::PropertyInputs in;
  in.p1ControlText = "Tare input";
  in.p2ControlText = "Hold input";
  // Block 2 is the first pulse input, so of the two control texts only "Tare input" may appear.
  const Lines lines = List(2, {{"D1Type", "D1Fr10k"},
                               {"D1Source", "Ch1"},
                               {"D1CalMin", "1"},
                               {"D1CalMax", "2"},
                               {"D1ValMin", "0"},
                               {"D1ValMax", "10"},
                               {"D1RanUnt", "kHz"},
                               {"D1LimMin", "-1"},
                               {"D1LimMax", "11"},
                               {"D1EngMin", "0"},
                               {"D1EngMax", "100"},
                               {"D1EngUnt", "%"},
                               {"D1HoldTy", "None"}},
                           in);
  // The first summary line repeats this description from the shipped Range table. If the table's
  // wording changes, the test stops here and not at the long comparison below.
  ASSERT_EQ(vyr::records::RangeDescription(*db_, "D1Fr10k"), "Freq 0 to 10 kHz");
  // The range's unit, kHz, is used for both the input range and the signal limit, while the
  // engineering range has its own unit. The one plain setting, the hold type, follows after all
  // the summaries.
  EXPECT_EQ(lines, (Lines{"Range:", "     Freq 0 to 10 kHz", "     Tare input", "Source;", "     Ch1", "     Cal: 1 to 2 ", "Input:",
                          "     0 to 10 kHz", "Signal limit;\t-1 to 11 kHz", "Engineering unit", "     0 to 100 %",
                          "Hold type\tNone"}));
}

TEST_P(PropertyListTest, InputAndOutputRangesAsTheBlockShowsThem) {
  const std::map<std::string, std::string> ch1{{"A1EngMin", "0"}, {"A1EngMax", "100"}, {"A1EngUnt", "%"},
                                               {"A1ValMin", "4"},  {"A1ValMax", "20"},  {"A1RanUnt", "mA"}};
  // A1Eng keys sort before A1Val keys, yet the input range comes first: the order of the summaries
  // is fixed and does not follow the rows.
  EXPECT_EQ(Head(List(0, ch1), 4), (Lines{"Input:", "     4 to 20 mA", "Engineering unit", "     0 to 100 %"}));
  NewModule();
  // An output has its range on the heading's line after a tab, where an input has it indented on
  // the next line.
  EXPECT_EQ(Head(List(4, {{"O1ValMin", "4"}, {"O1ValMax", "20"}, {"O1RanUnt", "mA"}}), 1),
            (Lines{"Output:\t4 to 20 mA"}));
  // An engineering unit without a low value: the high value after four blanks.
  NewModule();
  EXPECT_EQ(List(1, {{"A2EngUnt", "V"}, {"A2EngMax", "10"}}), (Lines{"Eng Unit:\tV", "    10"}));
  NewModule();
  EXPECT_EQ(List(1, {{"A2EngUnt", "V"}}), (Lines{"Eng Unit:\tV"}));
  // A range type that Range does not hold.
  NewModule();
  // The apostrophe would end a quoted SQL text early, so the lookup has to cope with it and still
  // answer that the type was not found.
  EXPECT_EQ(List(0, {{"A1Type", "No'Such"}}), (Lines{"Range:", "No'Such not found ?"}));
}

TEST_P(PropertyListTest, PulseInputsListTheSharedSettingsAndTheirOwnControlText) {
  vyr::records::PropertyInputs in;
  in.p2ControlText = "Hold input";
  // ObjHold belongs to the shared channel D and is listed under either pulse input. No control
  // text is set for the first one, so no such line appears.
  const Lines p1 = List(2, {{"ObjHold", "D2"}, {"D1HoldTy", "Hold"}}, in);
  EXPECT_EQ(p1, (Lines{"Hold input\tD2", "Hold type\tHold"}));
  // No new settings are given, but the module still holds those from the call above. ObjHold shows
  // again, while D1HoldTy belongs to the other input and drops out.
  const Lines p2 = List(3, {}, in);
  EXPECT_EQ(p2, (Lines{"     Hold input", "Hold input\tD2"}));
}

// The step mode's trial values read 1, 2, ..., 10, not in text order.
TEST_P(PropertyListTest, NumberedRowsStandInTheirNumbersOrder) {
  if (GetParam() == DeviceModel::Merin) GTEST_SKIP() << "the older model's equation keeps no trial values";
  vyr::records::PropertyInputs in;
  // Memories marked Not Used are left out, so the list consists of the numbered rows alone.
  in.memoryTips.fill("M4  x to y Not Used");
  // As text, MemIn10 and MemIn11 would come before MemIn2. Rows go by their number first, and the
  // two rows numbered 2 then stand with Inthk2 before MemIn2.
  const Lines lines = List(9, {{"MemIn10", "3"}, {"MemIn2", "2"}, {"MemIn1", "1"}, {"Inthk2", "N"}, {"MemIn11", "4"}}, in);
  EXPECT_EQ(lines, (Lines{"Trial value 1 of the step simulation\t1", "Trial value 2 is an integer\tN",
                          "Trial value 2 of the step simulation\t2", "Trial value 10 of the step simulation\t3",
                          "Trial value 11 of the step simulation\t4"}));
}

TEST_P(PropertyListTest, EquationBlockShowsTheUsedMemoriesAndNoSummary) {
  vyr::records::PropertyInputs in;
  // M5, M7 and M8 are marked Not Used and must be skipped, with the remaining three kept in their
  // order.
  in.memoryTips = {"M4  0 to 100 %", "M5  x to y Not Used", "M6  1 to 2 V",
                   "M7  x to y Not Used", "M8  x to y Not Used", "M9  0 to 1 A"};
  const Lines lines = List(9, {{"E4EngUnt", "%"}, {"E4EngMin", "0"}, {"E4EngMax", "100"}, {"EtimerE", "1"}}, in);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(Head(lines, 3), (Lines{"M4  0 to 100 %", "M6  1 to 2 V", "M9  0 to 1 A"}));
  // A range is worded with " to ", as in "0 to 100 %". Its absence after the memories shows that
  // the E4 engineering rows made no summary here.
  for (size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].find(" to "), std::string::npos) << lines[i];
  // Without rows the list stays empty, memories and all.
  NewModule();
  EXPECT_TRUE(List(9, {}, in).empty());
  EXPECT_TRUE(List(0, {}).empty());
}

// These functions only build text, so this test needs neither a module nor a model and runs once.
TEST(PropertyListSql, BlocksSelectTheirChannelsRows) {
  EXPECT_EQ(vyr::records::BlockCondition(0), "ModuleKeys.Ch='A1'");
  EXPECT_EQ(vyr::records::BlockCondition(3), "ModuleKeys.Ch='D2' Or ModuleKeys.Ch='D'");
  EXPECT_EQ(vyr::records::BlockCondition(10), "ModuleKeys.Ch='Tr'");
  EXPECT_EQ(vyr::records::BlockCondition(11), "");
  // Block 11 has no condition, and then there is no query at all, rather than one that would
  // return the rows of every channel.
  EXPECT_EQ(vyr::records::SelectListSql(" 12", 11), "");
  // AND binds tighter than Or in SQL. Without the brackets the second half would stand alone and
  // bring in the channel D rows of every other module.
  EXPECT_NE(vyr::records::SelectListSql(" 12", 2).find("AND (ModuleKeys.Ch='D1' Or ModuleKeys.Ch='D') ORDER BY"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Models, PropertyListTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
