// The page handlers on the page model: the relay action table, the range
// list's three queries, the menu item list, the control-input allocation
// and its freeing, the output source, the table list and the allowable
// range.
#include <gtest/gtest.h>

#include "tests/vyr/wizard/builder/PageFixture.h"
#include "vyr/core/modVyrDb.h"
#include "vyr/store/Names.h"
#include "vyr/store/WizardSql.h"
#include "vyr/wizard/ControlInputs.h"
#include "vyr/wizard/FieldValidation.h"
#include "vyr/wizard/OptionLists.h"
#include "vyr/wizard/WizardSources.h"

namespace wizardtest {
namespace {

class HandlersTest : public PageTest {
 protected:
  // One list on the page with the given entries, entry `chosen` selected.
  void OneList(int m, const std::string& tag, const std::vector<std::string>& entries, int chosen = 0) {
    Page().ListTitle[m].Enabled = true;
    Page().ListTitle[m].Tag = tag;
    Page().ListOpt[m].Clear();
    for (const auto& e : entries) Page().ListOpt[m].AddItem(e);
    Page().ListOpt[m].SetListIndex(chosen);
  }
};

TEST_F(HandlersTest, RelayActionTable) {
  Settings({{"A1EngUnt", "V"}});
  Build("R1OnOff");
  struct Case {
    std::string entry, value;
    std::optional<bool> fields;  // unset: left as they were
    std::string enablePicture;   // "" : left as it was
  };
  const std::vector<Case> cases{
      {"Direct", "R1Direct", true, "CoTimer"},       {"Reverse", "R1Revers", true, "CoTimer"},
      {"Dir.LatOn", "R1DirLon", false, "CoTimer"},   {"Rev.LatOff", "R1RevLof", false, "CoTimer"},
      {"Rev.LatOn", "R1RevLon", false, "CoTimer"},   {"Dir.LatOff", "R1DirLof", false, "CoTimer"},
      {"Window", "R1DirWin", true, "CoTimer"},       {"Rev.Win.", "R1RevWin", true, "CoTimer"},
      {"Direct PWM", "R1DirPwm", std::nullopt, "None"}, {"Reverse PWM", "R1RevPwm", std::nullopt, "None"},
      {"Latch", "?", std::nullopt, ""},             {"", "?", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    OneList(2, "R1Action", {c.entry});
    Page().labField[1].Enabled = Page().labField[8].Enabled = true;
    Page().ImageEnable.Tag = "Before";
    const bool fieldsBefore = !c.fields.value_or(true);  // so that "left" shows
    if (!c.fields) Page().labField[1].Enabled = Page().labField[8].Enabled = fieldsBefore;
    SelectRelayAction(*run_);
    EXPECT_EQ(Setting("R1Graphi"), c.value);
    EXPECT_EQ(Page().ImageOption.Key, c.value);
    EXPECT_EQ(Page().ImageOption.Tag, "R1Graphi");
    EXPECT_EQ(Page().labField[1].Enabled, c.fields.value_or(fieldsBefore));
    EXPECT_EQ(Page().labField[8].Enabled, c.fields.value_or(fieldsBefore));
    EXPECT_EQ(Page().ImageEnable.Tag, c.enablePicture.empty() ? "Before" : c.enablePicture);
  }
  // A picture tag that names no row of the page is told, and nothing written.
  Page().ImageOption.Tag = "R1Nowhere";
  OneList(2, "R1Action", {"Window"});
  State().BuildMessages.clear();
  SelectRelayAction(*run_);
  EXPECT_EQ(State().BuildMessages, "SelectRelayAction: no picture key R1Nowhere on this page.\r\n");
  EXPECT_FALSE(Setting("R1Nowhere"));
  // Only the relay action lists count: the setting keeps the last action's "?".
  OneList(2, "A1HoldTy", {"Window"});
  Page().ImageOption.Tag = "R1Graphi";
  SelectRelayAction(*run_);
  EXPECT_EQ(Setting("R1Graphi"), "?");
}

TEST(RangeList, TheThreeQueries) {
  EXPECT_EQ(RangeListSql("DcV", "A1", "A1Dc10V"),
            "SELECT Range.Description, Range.Type FROM Range\r\nWHERE Range.Type='A1Dc10V' ORDER BY Range.Mg, Range.Ord;");
  EXPECT_EQ(RangeListSql("Di*", "A1", ""),
            "SELECT Range.Description, Range.Type FROM Range\r\nWHERE Range.Mg LIKE 'Di*' AND Range.Ch='A1' OR "
            "Range.Type='A1NotSet' ORDER BY Range.Mg, Range.Ord;");
  EXPECT_EQ(RangeListSql("*", "R'1", ""),
            "SELECT Range.Description, Range.Type FROM Range\r\nWHERE Range.Ch LIKE 'R''1' ORDER BY Range.Mg, Range.Ord;");
}

TEST_F(HandlersTest, TheRangeListCommitsTheModulesType) {
  Settings({{"A1Type", "A1Dc10V"}});
  SelectRangeAndList(*run_, "DcV", "A1", "");
  EXPECT_EQ(Page().ListTitle[0].Caption, " Channel 1 ");
  EXPECT_EQ(EntryCode(Page().ListOpt[0].Text()), "A1Dc10V");
  EXPECT_EQ(Page().ListTitle[0].ForeColor, Colour::WindowText);
  // The commit built the page of that type.
  EXPECT_EQ(Page().labField[6].Tag, "A1EngMin");
  EXPECT_FALSE(State().Busy);
  // Every type of the group, and the channel's "not set" type.
  bool notSet = false;
  for (const auto& e : Page().ListOpt[0].Items()) notSet = notSet || EntryCode(e) == "A1NotSet";
  EXPECT_TRUE(notSet);
}

TEST_F(HandlersTest, TheRangeListWithoutTheModulesType) {
  Settings({{"A1EngUnt", "V"}});  // the system page lists the sources
  SelectRangeAndList(*run_, "DcV", "A1", "");
  EXPECT_EQ(Page().ListOpt[0].ListIndex(), -1);
  EXPECT_EQ(Page().ListTitle[0].ForeColor, Colour::Red);
  EXPECT_EQ(Page().Helper.Text, Message("WizClickRed"));
  // The system page takes its first type instead.
  SelectRangeAndList(*run_, "*", "Co", "");
  EXPECT_EQ(Page().ListOpt[0].ListIndex(), 0);
  EXPECT_EQ(Page().ListTitle[0].ForeColor, Colour::WindowText);
  // No type at all.
  State().Type = wtVerify;
  Page().cmdLookUp[0].Enabled = false;
  SelectRangeAndList(*run_, "", "A1", "NoSuchType");
  EXPECT_EQ(Page().Helper.Text.rfind("SelectRangeAndList: NoSuchType : ", 0), 0u) << Page().Helper.Text;
  EXPECT_NE(Page().Helper.Text.find("\r\n" + Message("SelRgeList")), std::string::npos);
  EXPECT_EQ(Page().ListTitle[0].ForeColor, Colour::Red);
  EXPECT_TRUE(Page().ListTitle[0].Enabled);
  EXPECT_TRUE(Page().cmdLookUp[0].Enabled);
  EXPECT_FALSE(State().Busy);
}

TEST_F(HandlersTest, MenuItemListOfANewModule) {
  State().Step = 1;
  std::string sql = MakeMenu1Sql(wtNewModule, "");
  ASSERT_TRUE(vyr::modVyr::OpenQuery(*world_.db, run_->rs.MenuRows, sql, true, false));
  FillMenuGroupList(*run_);
  EXPECT_EQ(Setting("StanDeta"), ".");
  EXPECT_EQ(Page().ListOpt[1].ListIndex(), -1);
  EXPECT_GT(Page().ListOpt[1].ListCount(), 0);
  EXPECT_EQ(Page().ListTitle[1].ForeColor, Colour::Red);
  EXPECT_TRUE(Page().ListTitle[1].Enabled);
  EXPECT_EQ(Page().Helper.Text, run_->rs.MenuRows->Get("Helper").ToString());
  // Without a current group the page says so.
  run_->rs.MenuRows->MoveLast();
  run_->rs.MenuRows->MoveNext();
  FillMenuGroupList(*run_);
  EXPECT_NE(Page().Helper.Text.find("FillMenuGroupList: no menu group is chosen."), std::string::npos);
  EXPECT_EQ(Page().ListTitle[1].ForeColor, Colour::Red);
  EXPECT_FALSE(State().Busy);
}

// Group and item codes are looked up only as numbers: anything else names
// no row, and no SQL is made of it.
TEST_F(HandlersTest, MenuCodesThatAreNoNumbersAreNotFound) {
  State().Step = 1;
  std::string sql = MakeMenu1Sql(wtNewModule, "");
  ASSERT_TRUE(vyr::modVyr::OpenQuery(*world_.db, run_->rs.MenuRows, sql, true, false));
  OneList(0, "", {"Bad\t1 OR 1=1"});
  EXPECT_NO_THROW(OptionListClick(*run_, 0, false));
  EXPECT_EQ(Page().ListTitle[0].ForeColor, Colour::Red);
  EXPECT_EQ(State().BuildMessages.rfind("1 OR 1=1 Standard function, was not found.", 0), 0u) << State().BuildMessages;
  OneList(1, "", {"Bad\t2); DELETE FROM Module; --"});
  EXPECT_NO_THROW(OptionListClick(*run_, 1, false));
  EXPECT_EQ(State().BuildMessages, "2); DELETE FROM Module; -- detail, was not found.");
  EXPECT_EQ(Page().ListTitle[1].ForeColor, Colour::Red);
  EXPECT_EQ(Setting("StanDeta"), "2); DELETE FROM Module; --");
}

TEST_F(HandlersTest, AddInWithBothInputsInUseAsksAndCancelCloses) {
  State().Step = 1;
  State().Type = wtAddIn;
  State().AddInCode = "ObjHold";
  Settings({{"AddiDeta", "1"}, {"D1Type", "D1Fr1k"}, {"D2Type", "D2Fr1k"}});
  std::string sql = MakeMenu1Sql(wtAddIn, "ObjHold");
  ASSERT_TRUE(vyr::modVyr::OpenQuery(*world_.db, run_->rs.MenuRows, sql, true, false));
  std::vector<std::string> asked;
  run_->window.SelectOption = [&](int& index, const std::vector<std::string>& options, const std::string& caption,
                                  const std::string&) {
    asked = options;
    asked.push_back(caption);
    EXPECT_EQ(index, 0);
    return false;
  };
  FillMenuGroupList(*run_);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].rfind("Use P1 and loose;", 0), 0u);
  EXPECT_EQ(asked[1].rfind("Use P2 and loose;", 0), 0u);
  EXPECT_EQ(asked[2], "Select P1 or P2 as a Control Input.");
  EXPECT_EQ(world_.unloads, 1);
  EXPECT_FALSE(State().Busy);
}

TEST_F(HandlersTest, ControlInputOfAHoldChoice) {
  Settings({{"A1Graphi", "A1HiVolt"}, {"ObjHold", "D1"}, {"D1Contro", "Y"}, {"D1Type", "D1Logic"}});
  OneList(2, "A1HoldTy", {"None", "Hold"}, 1);
  AllocateControlInput(*run_, true, 2);
  EXPECT_EQ(Setting("A1ContIn"), "D1");
  EXPECT_TRUE(Page().cmdLookUp[2].Enabled);
  EXPECT_EQ(Page().ImageOption.Key, "A1HiVolt");
  EXPECT_EQ(Page().ImageOption.Overlay, "D1ResHol");
  EXPECT_EQ(Page().ListTitle[2].ForeColor, Colour::WindowText);
  EXPECT_EQ(State().HelperText, " Channel 1 " + Message("CoHold") + " Pulse 1 ");
  EXPECT_EQ(State().AddInCode, "ObjHold");
  // A choice that needs no input frees it, unless the program is building.
  Page().ListOpt[2].SetListIndex(0);
  State().Busy = true;
  AllocateControlInput(*run_, false, 2);
  EXPECT_EQ(Setting("A1ContIn"), "D1");
  State().Busy = false;
  AllocateControlInput(*run_, false, 2);
  EXPECT_FALSE(Setting("A1ContIn"));
  EXPECT_FALSE(Page().cmdLookUp[2].Enabled);
}

TEST_F(HandlersTest, ControlInputThatNoInputServes) {
  Settings({{"A1Graphi", "A1HiVolt"}});
  OneList(2, "A1HoldTy", {"Hold"});
  AllocateControlInput(*run_, true, 2);
  EXPECT_FALSE(Setting("A1ContIn"));
  EXPECT_EQ(Page().ListTitle[2].ForeColor, Colour::Red);
  EXPECT_TRUE(Page().cmdLookUp[2].Enabled);
  EXPECT_EQ(State().ControlMessages.rfind("Must define ", 0), 0u) << State().ControlMessages;
  EXPECT_EQ(Page().ImageOption.Overlay, "D-ResHol");
  EXPECT_TRUE(State().HelperText.ends_with(" (not defined).")) << State().HelperText;
  // A disabled title changes nothing, not even its colour.
  Page().ListTitle[2].Enabled = false;
  State().ControlMessages = "kept";
  AllocateControlInput(*run_, true, 2);
  EXPECT_EQ(State().ControlMessages, "kept");
  EXPECT_EQ(Page().ListTitle[2].ForeColor, Colour::Red);
  // Another kind of list only gets its title's colour back.
  OneList(3, "A1TableL", {"Hold"});
  Page().ListTitle[3].ForeColor = Colour::Red;
  AllocateControlInput(*run_, true, 3);
  EXPECT_EQ(Page().ListTitle[3].ForeColor, Colour::WindowText);
  EXPECT_EQ(State().ControlMessages, "kept");
}

// The page's second control list (the enable input) keeps the first one's
// explanation.
TEST_F(HandlersTest, ALatchingRelayWithoutAResetInputSaysWhy) {
  Settings({{"A1EngUnt", "V"}, {"R1Action", "Dir.LatOn"}});
  Build("R1OnOff");
  EXPECT_EQ(Page().ListOpt[2].Text(), "Dir.LatOn");
  EXPECT_EQ(Page().ListTitle[2].ForeColor, Colour::Red);
  EXPECT_EQ(Page().ListTitle[4].ForeColor, Colour::WindowText);
  EXPECT_EQ(State().ControlMessages.rfind("Must define ", 0), 0u) << State().ControlMessages;
  EXPECT_NE(Page().Helper.Text.find("Must define "), std::string::npos);
  EXPECT_FALSE(Page().CmdBackNext[kNext].Enabled);
}

TEST_F(HandlersTest, EnableInputOfARelay) {
  Settings({{"ObjEnabl", "D2"}, {"D2Contro", "Y"}, {"D2Type", "D2Logic"}});
  Page().ImageEnable.Tag = "CoTimer";
  OneList(4, "R1PowEna", {"Y", "N"});
  AllocateControlInput(*run_, false, 4);
  EXPECT_TRUE(Page().labField[11].Enabled);
  EXPECT_EQ(Setting("R1Enable"), "D2");
  EXPECT_EQ(Page().ImageEnable.Key, "CoTimer");
  EXPECT_EQ(Page().ImageEnable.Overlay, "D2ResHol");
  // Dropping the enable clears a picture whose tag is "None".
  Page().ImageEnable.Tag = "None";
  Page().ListOpt[4].SetListIndex(1);
  AllocateControlInput(*run_, false, 4);
  EXPECT_FALSE(Setting("R1Enable"));
  EXPECT_FALSE(Page().labField[11].Enabled);
  EXPECT_EQ(Page().ImageEnable.Key, "");
}

TEST_F(HandlersTest, FreeingControlInputsByWizard) {
  const vyr::test::SettingsRows functions{{"ObjReset", "D2"}, {"ObjHold", "D2"}, {"ObjTare", "D1"}, {"ObjEnabl", "D2"}};
  Settings(functions);
  State().AddInCode = "ObjTare";
  for (WizardType type : {wtModify, wtVerify, wtChangeRange}) {
    State().Type = type;
    FreeControlInputs(*run_, "D2Contro", true);
  }
  EXPECT_EQ(Setting("ObjHold"), "D2");
  EXPECT_EQ(Setting("ObjTare"), "D1");
  State().Type = wtAddIn;
  FreeControlInputs(*run_, "D2Contro", true);
  EXPECT_FALSE(Setting("ObjReset"));
  EXPECT_FALSE(Setting("ObjHold"));
  EXPECT_FALSE(Setting("ObjEnabl"));
  EXPECT_EQ(Setting("ObjTare"), "D2");
  // A new module that takes P2's control use away removes its functions.
  State().Type = wtNewModule;
  FreeControlInputs(*run_, "D2Contro", false);
  EXPECT_FALSE(Setting("ObjTare"));
}

TEST_F(HandlersTest, TheOutputSourceFillsTheSourceFields) {
  Settings({{"E9EngMin", "0"}, {"E9EngMax", "50"}, {"E9EngUnt", "kg"}, {"A1EngMin", "4"}, {"A1EngMax", "20"},
            {"A1EngUnt", "mA"}, {"O1CalMin", "6"}});
  Build("R1OnOff");
  ASSERT_TRUE(Page().ListTitle[3].Enabled);
  OneList(3, "R1Source", {"M9  0 to 50 kg"});
  CheckAndSelectOutputSource(*run_);
  EXPECT_EQ(State().SourceMessages, "");
  EXPECT_EQ(Page().labField[6].Tag, "SourceE9EngMin");
  EXPECT_EQ(Page().txtField[6].Text(), "0");
  EXPECT_EQ(Page().txtField[7].Text(), "50");
  EXPECT_FALSE(Page().txtField[7].Enabled);
  EXPECT_EQ(Page().labField[5].Caption, "Unit of M9");
  // A memory name in small letters is no source of this model.
  OneList(3, "R1Source", {"m4  0 to 50 kg"});
  CheckAndSelectOutputSource(*run_);
  EXPECT_EQ(State().SourceMessages, "m4  0 to 50 kg not a valid source\r\n");
  EXPECT_EQ(Page().ListTitle[3].ForeColor, Colour::Red);
  EXPECT_EQ(Page().Helper.Text.rfind("m4  0 to 50 kg not a valid source\r\n", 0), 0u);
  EXPECT_FALSE(Page().CmdBackNext[kNext].Enabled);
  // A source without engineering rows.
  OneList(3, "R1Source", {"M5  x to y kg"});
  Page().ListTitle[3].ForeColor = Colour::WindowText;
  CheckAndSelectOutputSource(*run_);
  EXPECT_EQ(State().SourceMessages, "Source has not been defined");
  EXPECT_FALSE(State().Busy);

  // An output page: the source's span becomes the calibration fields.
  Build("O1Curren");
  OneList(3, "O1Source", {"Ch1 4 to 20 mA"});
  CheckAndSelectOutputSource(*run_);
  EXPECT_EQ(Page().labField[6].Caption, "Cal Min.");
  EXPECT_EQ(Page().labField[6].Tag, "O1CalMin");
  EXPECT_EQ(Page().txtField[6].Text(), "6");
  EXPECT_EQ(Page().labField[7].Caption, "Cal Max.");
  EXPECT_EQ(Page().txtField[7].Text(), "20");
  EXPECT_EQ(State().MinBoundText, "4");
  EXPECT_EQ(State().MaxBoundText, "20");
  EXPECT_EQ(Page().CmdShift[1].Caption, "<");
  EXPECT_TRUE(Page().CmdShift[2].Enabled);
  EXPECT_EQ(Page().labField[5].Tag, "SourceA1EngUnt");
  EXPECT_FALSE(Page().txtField[5].Enabled);
}

TEST_F(HandlersTest, TableNoneRestoresTheInputRangesAndTheAllowableRangeConverts) {
  Settings({{"A1ValMin", "1"}, {"A1ValMax", "9"}, {"A1EngMin", "10"}, {"A1EngMax", "90"}});
  Build("A1Dc10V");
  for (int f : {1, 2, 6, 7}) Page().txtField[f].SetText("x");
  Page().cmdLookUp[3].Enabled = true;
  OneList(3, "A1TableL", {"None", "Add Table"});
  SelectLinearisationTable(*run_);
  EXPECT_EQ(Page().txtField[1].Text(), "1");
  EXPECT_EQ(Page().txtField[2].Text(), "9");
  EXPECT_EQ(Page().txtField[6].Text(), "10");
  EXPECT_EQ(Page().txtField[7].Text(), "90");
  EXPECT_FALSE(Page().cmdLookUp[3].Enabled);
  EXPECT_EQ(Page().ListOpt[3].ToolTipText, "No table in use");
  Page().ListOpt[3].SetListIndex(1);
  SelectLinearisationTable(*run_);
  EXPECT_EQ(State().TableMessages, "Click 'u' to add a user defined table.\r\n");
  EXPECT_EQ(Page().ListTitle[3].ForeColor, Colour::Red);
  EXPECT_EQ(Page().cmdLookUp[3].Caption, "&u");

  world_.Exec("UPDATE RangeDet SET Value = '0' WHERE Type = 'A1Dc10V' AND Key = 'A1RanMin'");
  world_.Exec("UPDATE RangeDet SET Value = '100' WHERE Type = 'A1Dc10V' AND Key = 'A1RanMax'");
  ASSERT_TRUE(vyr::modVyrWiz::OpenRangeDetails(run_->Store(), run_->rs.DetailRows, "A1Dc10V"));
  State().UnitConversion = true;
  Page().txtField[0].SetText("Deg F");
  ShowAllowableRange(*run_);
  EXPECT_EQ(Page().LabAlowableRange.Caption, "32 to 212");
  EXPECT_TRUE(Page().LabAlowableRange.Enabled);
  EXPECT_EQ(State().RanMinText, "32");
}

}  // namespace
}  // namespace wizardtest
