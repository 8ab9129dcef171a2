// What a page shows in its display unit, on each model's databases: the
// unit list of a temperature input converts the range fields, the
// allowable range and the help together, so the checks' bounds agree; a
// page built in the module's unit shows the range type's defaults in it;
// a range type's default that fails its own checks on the page is not
// offered, while one that passes, and the module's own settings, stay.
#include <gtest/gtest.h>

#include "tests/vyr/wizard/builder/PageFixture.h"
#include "vyr/wizard/DisplayUnits.h"
#include "vyr/wizard/FieldValidation.h"
#include "vyr/wizard/OptionLists.h"

namespace wizardtest {
namespace {

TEST(DisplayUnits, ValuesAndRangesChangeUnitWithinAFamily) {
  struct Case {
    const char *text, *from, *to, *out;
  };
  const Case values[] = {
      {"400", "Deg C", "Deg F", "752"},   {"752", "Deg F", "Deg C", "400"},  {"752", "Deg F", "Deg K", "673.16"},
      {"673.16", "Deg K", "Deg C", "400"}, {"273.16", "Deg K", "Deg C", "0"}, {"-40", "Deg F", "Deg C", "-40"},
      {"0.1", "Deg C", "Deg F", "32.18"}, {"32.18", "Deg F", "Deg C", "0.1"}, {" 2", "Hz", "PPM", "120"},
      {"120", "PPM", "Hz", "2"},
      // Not a number, or units of different kinds: left as typed.
      {"abc", "Deg C", "Deg F", "abc"},   {"", "Deg C", "Deg F", ""},         {"2,5", "Deg C", "Deg F", "2,5"},
      {"5", "Deg C", "PPM", "5"},         {"5", "mA", "Deg F", "5"},          {"5", "Deg F", "Deg F", "5"},
  };
  for (const Case& c : values) EXPECT_EQ(ConvertUnitValue(c.text, c.from, c.to), c.out) << c.text << " " << c.from;

  // A help text with its ranges: each range in the unit it came in changes.
  const Case texts[] = {
      {"Channel 1 measures 0 to 400 Deg C (Pt100). Keep the leads short.", "Deg C", "Deg F",
       "Channel 1 measures 32 to 752 Deg F (Pt100). Keep the leads short."},
      {"From -10 to 20 Deg C, or 0 to 1 Deg C.", "Deg C", "Deg K",
       "From 263.16 to 293.16 Deg K, or 273.16 to 274.16 Deg K."},
      {"32 to 752 Deg F", "Deg F", "Deg C", "0 to 400 Deg C"},
      {"0 to 400 Deg Celsius, 0 to 10 V", "Deg C", "Deg F", "0 to 400 Deg Celsius, 0 to 10 V"},
      {"0 to 400 Deg C", "Deg F", "Deg C", "0 to 400 Deg C"}};
  for (const Case& c : texts) EXPECT_EQ(ConvertUnitRanges(c.text, c.from, c.to), c.out) << c.text;
}

class UnitsAndDefaults : public ModelPageTest {
 protected:
  // Chooses unit in the page's unit list as a user's click does.
  void ChooseUnit(const std::string& unit) {
    ListBox& units = Page().ListOpt[1];
    int j = -1;
    for (int k = 0; k < units.ListCount(); ++k)
      if (units.List(k) == unit) j = k;
    ASSERT_GE(j, 0) << unit;
    units.SetListIndex(j);
    OptionListClick(*run_, 1, true);
  }
  // The enabled fields that are red, by caption.
  std::string RedFields() {
    std::string red;
    for (const Label& l : Page().labField)
      if (l.Enabled && l.ForeColor == Colour::Red) red += l.Caption + ";";
    return red;
  }
  bool HelperHas(const std::string& text) { return Page().Helper.Text.find(text) != std::string::npos; }
};

TEST_P(UnitsAndDefaults, TheUnitListConvertsTheRangeTheBoundsAndTheHelp) {
  struct Step {
    const char *unit, *low, *high;
  };
  struct Case {
    const char* type;
    const char* celsius;  // the help's range
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"A1Pt2w", "0 to 400 Deg C",
       {{"Deg F", "32", "752"}, {"Deg K", "273.16", "673.16"}, {"Deg C", "0", "400"}}},
      {"A1TCK", "0 to 1200 Deg C", {{"Deg K", "273.16", "1473.16"}, {"Deg F", "32", "2192"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Build(c.type);
    ASSERT_EQ(Page().labField[6].Tag, "A1EngMin");
    ASSERT_EQ(Page().labField[7].Tag, "A1EngMax");
    ASSERT_TRUE(HelperHas(c.celsius)) << Page().Helper.Text;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.unit);
      ChooseUnit(s.unit);
      EXPECT_EQ(Page().txtField[0].Text(), s.unit);
      EXPECT_EQ(Page().txtField[5].Text(), s.unit);
      EXPECT_EQ(Page().txtField[6].Text(), s.low);
      EXPECT_EQ(Page().txtField[7].Text(), s.high);
      EXPECT_EQ(Page().LabAlowableRange.Caption, std::string(s.low) + " to " + s.high);
      EXPECT_TRUE(HelperHas(std::string(s.low) + " to " + s.high + " " + s.unit)) << Page().Helper.Text;
      EXPECT_EQ(RedFields(), "") << State().CheckMessages;
      EXPECT_TRUE(Page().CmdBackNext[kNext].Enabled) << Page().Helper.Text;
    }
  }
  // Both ends of the engineering span's checks are in the unit shown, for
  // the RTDs whose span is 0 to 400 Deg C.
  for (const char* rtd : {"A1Pt2w", "A1Pt3w"}) {
    SCOPED_TRACE(rtd);
    Build(rtd);
    ChooseUnit("Deg F");
    Page().txtField[6].SetText("0");
    ValidateFields(*run_);
    EXPECT_NE(State().CheckMessages.find("Engineering low must be between 32 and 752"), std::string::npos)
        << State().CheckMessages;
    Page().txtField[6].SetText("32");
    Page().txtField[7].SetText("800");
    ValidateFields(*run_);
    EXPECT_NE(State().CheckMessages.find("Engineering high must be between 32 and 752"), std::string::npos)
        << State().CheckMessages;
    EXPECT_EQ(Page().labField[7].ForeColor, Colour::Red);
    Page().txtField[7].SetText("752");
    ValidateFields(*run_);
    EXPECT_EQ(State().CheckMessages, "");
  }
}

TEST_P(UnitsAndDefaults, APageBuiltInTheModulesUnitShowsTheDefaultsInIt) {
  struct Case {
    vyr::test::SettingsRows settings;
    const char *low, *high, *unit, *help;
  };
  const Case cases[] = {
      // A module that holds its unit but not its range (a read-back record).
      {{{"A1LookUp", "Deg F"}}, "32", "752", "Deg F", "32 to 752 Deg F"},
      {{{"A1LookUp", "Deg K"}, {"A1EngMax", "600"}}, "273.16", "600", "Deg K", "273.16 to 673.16 Deg K"},
      // The module's own range is in its unit already.
      {{{"A1LookUp", "Deg F"}, {"A1EngMin", "50"}, {"A1EngMax", "300"}, {"A1EngUnt", "Deg F"}},
       "50", "300", "Deg F", "32 to 752 Deg F"},
      {{{"A1LookUp", "Deg C"}}, "0", "400", "Deg C", "0 to 400 Deg C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.begin()->second + " " + c.low);
    world_.Exec("DELETE FROM Module WHERE Module = 7");
    Settings(c.settings);
    Build("A1Pt2w");
    EXPECT_EQ(Page().txtField[0].Text(), c.unit);
    EXPECT_EQ(Page().txtField[5].Text(), c.unit);
    EXPECT_EQ(Page().txtField[6].Text(), c.low);
    EXPECT_EQ(Page().txtField[7].Text(), c.high);
    EXPECT_EQ(RedFields(), "") << State().CheckMessages;
    EXPECT_TRUE(HelperHas(c.help)) << Page().Helper.Text;
  }
}

// The relay's trips and the output's calibration ends, on a source of each
// span: a value of the wizard's own (the range type's, or one a New Module
// run stored on an earlier pass) that fails on the page takes the end of the
// source's span its check names; the trips bound each other, so a low trip
// moved up can move the high one. A module's own settings stay as they are.
TEST_P(UnitsAndDefaults, RelaysAndOutputsOfferTheirSourcesSpanWhereADefaultFails) {
  struct Case {
    const char* page;             // R1OnOff or O1Curren
    const char *low, *high;       // the source's range (CH1)
    WizardType type;
    vyr::test::SettingsRows own;  // the page's own settings in the record
    const char *first, *second;   // Lo Trip and Hi Trip, or Cal Min. and Cal Max.
    const char* red;
    bool told;  // a stored value moved is said on the page
  };
  const Case cases[] = {
      {"R1OnOff", "0", "10", wtNewModule, {}, "2", "8", "", false},
      {"R1OnOff", "100", "500", wtNewModule, {}, "100", "500", "", false},
      {"R1OnOff", "0", "5", wtNewModule, {}, "2", "5", "", false},
      {"R1OnOff", "50", "600", wtNewModule, {}, "50", "600", "", false},
      {"R1OnOff", "-20", "-5", wtNewModule, {}, "-20", "-5", "", false},
      {"R1OnOff", "600", "50", wtNewModule, {}, "50", "600", "", false},
      // A Modify fills what the record lacks the same way.
      {"R1OnOff", "100", "500", wtModify, {}, "100", "500", "", false},
      // Trips a New Module run stored before its source changed.
      {"R1OnOff", "100", "500", wtNewModule, {{"R1TriLow", "2"}, {"R1TriUpp", "8"}}, "100", "500", "", true},
      {"R1OnOff", "100", "500", wtNewModule, {{"R1TriLow", "150"}, {"R1TriUpp", "8"}}, "150", "500", "", true},
      {"R1OnOff", "100", "500", wtNewModule, {{"R1TriLow", "600"}, {"R1TriUpp", "8"}}, "100", "500", "", true},
      // What a module holds is shown as it is, failing or not.
      {"R1OnOff", "100", "500", wtModify, {{"R1TriLow", "2"}, {"R1TriUpp", "8"}}, "2", "8", "Lo Trip;", false},
      {"R1OnOff", "100", "500", wtVerify, {{"R1TriLow", "2"}, {"R1TriUpp", "8"}}, "2", "8", "Lo Trip;", false},
      // The output: without its own calibration the source's span.
      {"O1Curren", "50", "600", wtNewModule, {}, "50", "600", "", false},
      // Calibration stored on a pass over a source of 0 to 400.
      {"O1Curren", "50", "600", wtNewModule, {{"O1CalMin", "0"}, {"O1CalMax", "400"}}, "50", "400", "", true},
      {"O1Curren", "10", "315.5555", wtNewModule, {{"O1CalMin", "50"}, {"O1CalMax", "600"}}, "50", "315.5555", "",
       true},
      {"O1Curren", "50", "600", wtModify, {{"O1CalMin", "0"}, {"O1CalMax", "400"}}, "0", "400", "Cal Min.;",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.low + " to " + c.high + " type " + std::to_string(c.type) + " " +
                 (c.own.empty() ? "" : c.own.begin()->second));
    world_.Exec("DELETE FROM Module WHERE Module = 7");
    vyr::test::SettingsRows rows = c.own;
    rows.insert({{"A1EngMin", c.low}, {"A1EngMax", c.high}, {"A1EngUnt", "Deg F"}});
    Settings(rows);
    State().Type = c.type;
    Build(c.page);
    const bool relay = std::string(c.page) == "R1OnOff";
    const size_t first = relay ? 1 : 6, second = relay ? 2 : 7;
    ASSERT_EQ(Page().labField[first].Tag, relay ? "R1TriLow" : "O1CalMin");
    ASSERT_EQ(Page().labField[second].Tag, relay ? "R1TriUpp" : "O1CalMax");
    EXPECT_EQ(Page().txtField[first].Text(), c.first);
    EXPECT_EQ(Page().txtField[second].Text(), c.second);
    EXPECT_EQ(RedFields(), c.red) << State().CheckMessages;
    EXPECT_EQ(Page().CmdBackNext[kNext].Enabled, std::string(c.red).empty()) << Page().Helper.Text;
    EXPECT_EQ(HelperHas("lies outside the source's span"), c.told) << Page().Helper.Text;
    // The delays' defaults pass and stay.
    if (relay) {
      EXPECT_EQ(Page().txtField[3].Text(), "0");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, UnitsAndDefaults, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace wizardtest
