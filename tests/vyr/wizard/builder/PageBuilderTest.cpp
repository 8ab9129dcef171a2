// The page builder on the page model, on each model's databases: faulty
// rows, fixed values, fields, lists and their preselection, the source and
// table lists, the shift buttons and the calibration button, and Busy after
// a failed build.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/vyr/wizard/builder/PageFixture.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/wizard/FieldValidation.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/StepEngine.h"

namespace wizardtest {
namespace {

class PageBuilderTest : public ModelPageTest {};

TEST_P(PageBuilderTest, FieldRowsAndTheirFaults) {
  AddType("TstF", "Z1",
          {{"Z1NoFld", "t", "No field", "", ""},
           {"Z1F13", "t", "Thirteen", "13", ""},
           {"Z1Fm1", "t", "Minus one", "-1", ""},
           {"Z1F4a", "t", "First on 4", "4", ""},
           {"Z1F4b", "t", "Second on 4", "4", ""},
           {"Z1E3", "e", "Read-only on 3", "3", ""},
           {"Z1E1", "e", "Read-only on 1", "1", "", "", "", "Vdc"},
           {"Z1T2", "t", "Editable on 2", "2", "", "", "", "5", "8"},
           {"Z1Pic", "g", "Picture", "", "", "", "", "A1HiVolt"},
           {"Z1Typ", "r", "Type", "", ""},
           {"Z1Fix", "rg", "Fixed", "", "", "", "", "27"}});
  Settings({{"Z1T2", "9"}});
  Build("TstF");
  const std::string& m = State().BuildMessages;
  EXPECT_NE(m.find("Key:Z1NoFld no Wiz.txtField value.\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find("Key:Z1F13 out of range\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find("Key:Z1Fm1 out of range\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find("txtfield No: 4 already used\r\n"), std::string::npos) << m;
  // An "e" row beyond the three shift buttons: the newer model's pages hold
  // none, so one is told and left out; the older model places the field
  // read-only and enables no button.
  const bool told = m.find("Key:Z1E3 txtfield No: 3 has no shift button\r\n") != std::string::npos;
  EXPECT_EQ(told, !IsMerin()) << m;
  EXPECT_EQ(Page().labField[3].Enabled, IsMerin());
  if (IsMerin()) {
    EXPECT_EQ(Page().labField[3].Tag, "Z1E3");
    EXPECT_FALSE(Page().txtField[3].Enabled);
  }
  for (int d : {0, 2}) EXPECT_FALSE(Page().CmdShift[d].Enabled) << d;
  // The later of the two rows on field 4 holds it.
  const auto order = DetailOrder("TstF");
  const bool bSecond = std::find(order.begin(), order.end(), "Z1F4b") > std::find(order.begin(), order.end(), "Z1F4a");
  EXPECT_EQ(Page().labField[4].Tag, bSecond ? "Z1F4b" : "Z1F4a");
  EXPECT_EQ(Page().labField[4].Caption, bSecond ? "Second on 4" : "First on 4");
  // "e": the value, read-only, with its shift button.
  EXPECT_EQ(Page().txtField[1].Text(), "Vdc");
  EXPECT_FALSE(Page().txtField[1].Enabled);
  EXPECT_TRUE(Page().CmdShift[1].Enabled);
  // "t": the module's setting over the default, nothing written.
  EXPECT_EQ(Page().txtField[2].Text(), "9");
  EXPECT_EQ(Page().txtField[2].MaxLength, 8);
  EXPECT_EQ(Page().labField[2].Caption, "Editable on 2");
  EXPECT_EQ(Page().labField[2].ForeColor, Colour::WindowText);
  // The fixed values are written at once, the picture shown.
  EXPECT_EQ(Setting("Z1Pic"), "A1HiVolt");
  EXPECT_EQ(Page().ImageOption.Tag, "Z1Pic");
  EXPECT_EQ(Page().ImageOption.Key, "A1HiVolt");
  EXPECT_EQ(Setting("Z1Typ"), "TstF");
  EXPECT_EQ(Setting("Z1Fix"), "27");
  EXPECT_EQ(Setting("Z1T2"), "9");
  EXPECT_EQ(State().AboutText, "About the test type");
  EXPECT_FALSE(State().Busy);
  // The build's lines reach the help box.
  EXPECT_NE(Page().Helper.Text.find("Key:Z1F13 out of range"), std::string::npos);
}

TEST_P(PageBuilderTest, ListRowsTheirFaultsAndPreselection) {
  AddType("TstL", "Z1",
          {{"Z1L0", "l", "List 0", "", "0"},
           {"Z1L6", "l", "List 6", "", "6"},
           {"Z1LNo", "l", "No list", "", ""},
           {"Z1One", "l", "One entry", "", "1", "", "A", "A"},
           {"Z1Hold", "ll", "Hold kind", "", "2", "HoldTy", "", "Peak"},
           {"Z1Hold2", "ll", "Hold kind 2", "", "4", "HoldTy", "", "Nothing like it"},
           {"Z1Choice", "lc", "Choice", "", "5", "", "", "dflt"}});
  Page().ListOpt[0].AddItem("Range type\tTstL");
  Page().ListOpt[0].SetListIndex(0);
  Build("TstL");
  const std::string& m = State().BuildMessages;
  EXPECT_NE(m.find("Key:Z1L0 Wiz.ListOpt out of range.\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find("Key:Z1L6 Wiz.ListOpt out of range.\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find("Key:Z1LNo no Wiz.ListOpt value.\r\n"), std::string::npos) << m;
  // List 0 keeps the range types.
  EXPECT_EQ(Page().ListOpt[0].Items(), std::vector<std::string>{"Range type\tTstL"});
  EXPECT_EQ(Page().ListOpt[1].Text(), "A");
  EXPECT_EQ(Page().ListTitle[1].Tag, "Z1One");
  // A pick list's default, and the last entry when the default is not there.
  EXPECT_EQ(Page().ListOpt[2].Items(), (std::vector<std::string>{"None", "Hold", "Peak", "Valley", "Tare"}));
  EXPECT_EQ(Page().ListOpt[2].Text(), "Peak");
  EXPECT_EQ(Page().ListOpt[4].Text(), "Tare");
  // "lc": the one entry is the current value, and its button offers the choice.
  EXPECT_EQ(Page().ListOpt[5].Items(), std::vector<std::string>{"dflt"});
  EXPECT_EQ(Page().ListOpt[5].ListIndex(), 0);
  EXPECT_TRUE(Page().cmdLookUp[5].Enabled);
  EXPECT_EQ(Page().cmdLookUp[5].Caption, "&s");
  // Choices are not written by the build.
  EXPECT_FALSE(Setting("Z1Hold"));
}

TEST_P(PageBuilderTest, TheModulesSettingChoosesAndASourceMatchesByItsName) {
  AddType("TstS", "Z1",
          {{"Z1Hold", "ll", "Hold kind", "", "2", "HoldTy", "", "None"},
           {"Z1Source", "ls", "Z1 Source", "", "3", "", "", "Ch1"},
           {"Z1LookUp", "l", "Display unit", "", "1", "", "Deg C", "Deg F"}});
  // P1 has a span but no unit: its text ends "Not Used" and it is not offered.
  Settings({{"Z1Hold", "Valley"}, {"Z1Source", Memory(4) + "whatever follows"}, {"Z1LookUp", "Deg F"},
            {"A1EngUnt", "V"}, {"D1EngMin", "0"}, {"D1EngMax", "10"}, {"E4EngMin", "0"}, {"E4EngMax", "100"},
            {"E4EngUnt", "%"}});
  Build("TstS");
  EXPECT_EQ(Page().ListOpt[2].Text(), "Valley");
  EXPECT_EQ(Page().ListOpt[3].Items(), (std::vector<std::string>{"Ch1 x to y V", Memory(4) + " 0 to 100 %"}));
  EXPECT_EQ(Page().ListOpt[3].Text(), Memory(4) + " 0 to 100 %");
  // The memory's engineering rows are shown read-only as the source's.
  EXPECT_EQ(Page().labField[6].Tag, "SourceE4EngMin");
  EXPECT_EQ(Page().txtField[6].Text(), "0");
  EXPECT_EQ(State().SourceMessages, "");
  // A unit list that finds the module's unit shows it in field 0.
  EXPECT_TRUE(State().UnitConversion);
  EXPECT_EQ(Page().ListOpt[1].Text(), "Deg F");
  EXPECT_EQ(Page().txtField[0].Text(), "Deg F");
}

TEST_P(PageBuilderTest, TheTableListOffersAddTableAndTheModulesUserTable) {
  AddTable(900, "UsrTab", false, 0, 100, -5, 20);
  struct Case {
    std::string setting;
    std::vector<std::string> entries;
    std::string selected;
    std::string messagePart;
  };
  const std::vector<Case> cases{
      {"UsrTab", {"None", "Add Table", "UsrTab"}, "UsrTab", ""},
      {"TCKF", {"None", "Add Table"}, "Add Table", ""},
      {"NoSuch", {"None", "Add Table"}, "Add Table", "NoSuch not valid table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    Settings({{"A1TableL", c.setting}});
    Build("A1Dc10V");
    EXPECT_EQ(Page().ListOpt[3].Items(), c.entries);
    EXPECT_EQ(Page().ListOpt[3].Text(), c.selected);
    if (!c.messagePart.empty()) {
      EXPECT_NE(Page().Helper.Text.find(c.messagePart), std::string::npos) << Page().Helper.Text;
    }
    if (c.selected == "UsrTab") {
      // The user table's span takes the input and engineering fields, read-only.
      // Without Str's blank for the sign, which the setting would keep.
      EXPECT_EQ(Page().txtField[1].Text(), "0");
      EXPECT_EQ(Page().txtField[2].Text(), "100");
      EXPECT_EQ(Page().txtField[6].Text(), "-5");
      EXPECT_EQ(Page().txtField[7].Text(), "20");
      EXPECT_FALSE(Page().txtField[1].Enabled);
      EXPECT_EQ(Page().cmdLookUp[3].Caption, "&u");
      EXPECT_EQ(Page().ListTitle[3].ForeColor, Colour::WindowText);
    } else {
      EXPECT_EQ(Page().ListTitle[3].ForeColor, Colour::Red);
    }
    world_.Exec("DELETE FROM Module WHERE Key = 'A1TableL'");
    results_->Requery();
  }
}

TEST_P(PageBuilderTest, ShiftPairsAndTheCalibrationButton) {
  AddType("TstP", "Z1",
          {{"Z1Lo0", "t", "F0", "0", ""}, {"Z1Lo1", "t", "F1", "1", ""}, {"Z1Lo2", "t", "F2", "2", ""},
           {"Z1EngUnt", "t", "F5", "5", ""}, {"Z1EngMin", "t", "F6", "6", ""}, {"Z1EngMax", "t", "F7", "7", ""}});
  AddType("TstQ", "Z2",
          {{"Z2Lo0", "t", "F0", "0", ""}, {"Z2Lo1", "t", "F1", "1", ""},
           {"Z2EngUnt", "t", "F5", "5", ""}, {"Z2EngMin", "t", "F6", "6", ""}, {"Z2EngMax", "t", "F7", "7", ""}});
  struct Case {
    WizardType type;
    std::string range;
    bool third, calibration;
  };
  for (const Case& c : {Case{wtModify, "TstP", true, true}, Case{wtNewModule, "TstP", true, false},
                       Case{wtModify, "TstQ", false, false}, Case{wtVerify, "TstQ", false, false}}) {
    SCOPED_TRACE(c.range + " " + std::to_string(c.type));
    State().Type = c.type;
    Page().cmdLookUp[0].Enabled = false;
    Build(c.range);
    EXPECT_TRUE(Page().CmdShift[0].Enabled);
    EXPECT_TRUE(Page().CmdShift[1].Enabled);
    EXPECT_EQ(Page().CmdShift[2].Enabled, c.third);
    EXPECT_EQ(Page().cmdCalToMeasurement.Visible, c.calibration);
    // The range button is usable after every build of the Modify wizard only.
    EXPECT_EQ(Page().cmdLookUp[0].Enabled, c.type == wtModify);
  }
}

// A build that fails part way gives Busy back.
TEST_P(PageBuilderTest, AFailedBuildLeavesBusyClear) {
  AddType("TstX", "Z1", {{"Z1Ok", "t", "Fine", "0", ""}});
  ASSERT_TRUE(vyr::modVyrWiz::OpenRangeDetails(run_->Store(), run_->rs.DetailRows, "TstX"));
  // The field's current value cannot be read from a closed settings recordset.
  results_->Close();
  EXPECT_ANY_THROW(BuildPage(*run_));
  EXPECT_FALSE(State().Busy);
}

// A module without any engineering range (a file imported without them)
// is told on the page, not in a box over the wizard.
TEST_P(PageBuilderTest, AModuleWithoutEngineeringSettingsHasNoSources) {
  AddType("TstS", "Z1", {{"Z1Source", "ls", "Z1 Source", "", "3", "", "", "Ch1"}});
  Build("TstS");
  EXPECT_TRUE(world_.prompter.Calls().empty()) << world_.prompter.Calls()[0].prompt;
  EXPECT_NE(Page().Helper.Text.find("No source of this module has an engineering range yet"), std::string::npos)
      << Page().Helper.Text;
  EXPECT_EQ(Page().ListOpt[3].ListCount(), 0);
  EXPECT_EQ(Page().ListTitle[3].ForeColor, Colour::Red);
  EXPECT_FALSE(Page().CmdBackNext[kNext].Enabled);
}

// A page that places nothing, not even the range list, shows its message.
TEST_P(PageBuilderTest, APageWithoutFieldsOrListsShowsTheMessage) {
  AddType("TstN", "Z1", {{"Z1Fix", "rg", "Fixed", "", "", "", "", "1"}});
  ClearPage(*run_, 0);
  Build("TstN");
  ShowPage(*run_);
  EXPECT_TRUE(Page().labMessage.Visible);
  EXPECT_EQ(Setting("Z1Fix"), "1");
  Build("A1Dc10V");
  ShowPage(*run_);
  EXPECT_FALSE(Page().labMessage.Visible);
}

// Before any range type was chosen the page has no detail rows: a field
// change is then a run-time error for the handler's box, not a crash.
TEST_P(PageBuilderTest, FieldChecksWithoutRangeDetailsAreAnError) {
  ASSERT_EQ(run_->rs.DetailRows, nullptr);
  Page().labField[0].Enabled = true;
  Page().labField[0].Tag = "A1EngMin";
  try {
    ValidateFields(*run_);
    ADD_FAILURE() << "no error";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::ObjectNotSet);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, PageBuilderTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace wizardtest
