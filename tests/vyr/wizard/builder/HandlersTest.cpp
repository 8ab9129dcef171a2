// The page handlers on the page model, on each model's databases: the
// relay action tables, the range list's three queries, the menu item list,
// the control-input allocation and its freeing, the output source, the
// table list and the allowable range.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/vyr/wizard/builder/PageFixture.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/store/Names.h"
#include "vyr/store/WizardSql.h"
#include "vyr/wizard/ControlInputs.h"
#include "vyr/wizard/FieldValidation.h"
#include "vyr/wizard/OptionLists.h"
#include "vyr/wizard/WizardSources.h"
#include "vyr/wizard/Wizard.h"

namespace wizardtest {
namespace {

class HandlersTest : public ModelPageTest {
 protected:
  // The model's latching relay action (on above the trip until reset).
  std::string Latching() const { return IsMerin() ? "Latch" : "Dir.LatOn"; }
};

TEST_P(HandlersTest, RelayActionTable) {
  Settings({{"A1EngUnt", "V"}});
  Build("R1OnOff");
  struct Case {
    std::string entry, value;
    std::optional<bool> fields;  // unset: left as they were
    std::string enablePicture;   // "" : left as it was
  };
  // The newer model latches on and off either way; the older one has one
  // latching action each way. The other model's names are no action, and
  // without an action the relay shows its type's picture.
  const std::vector<Case> taldo{
      {"Direct", "R1Direct", true, "CoTimer"},       {"Reverse", "R1Revers", true, "CoTimer"},
      {"Dir.LatOn", "R1DirLon", false, "CoTimer"},   {"Rev.LatOff", "R1RevLof", false, "CoTimer"},
      {"Rev.LatOn", "R1RevLon", false, "CoTimer"},   {"Dir.LatOff", "R1DirLof", false, "CoTimer"},
      {"Window", "R1DirWin", true, "CoTimer"},       {"Rev.Win.", "R1RevWin", true, "CoTimer"},
      {"Direct PWM", "R1DirPwm", std::nullopt, "None"}, {"Reverse PWM", "R1RevPwm", std::nullopt, "None"},
      {"Latch", "R1Direct", std::nullopt, ""},      {"", "R1Direct", std::nullopt, ""},
  };
  const std::vector<Case> merin{
      {"Direct", "R1Direct", true, "CoTimer"},         {"Reverse", "R1Revers", true, "CoTimer"},
      {"Window", "R1DirWin", true, "CoTimer"},         {"Latch", "R1DirLat", false, "CoTimer"},
      {"Rev.Win.", "R1RevWin", true, "CoTimer"},       {"Rev.Latch", "R1RevLat", false, "CoTimer"},
      {"Direct PWM", "R1DirPwm", std::nullopt, "None"}, {"Reverse PWM", "R1RevPwm", std::nullopt, "None"},
      {"Dir.LatOn", "R1Direct", std::nullopt, ""},     {"latch", "R1Direct", std::nullopt, ""},
      {"", "R1Direct", std::nullopt, ""},
  };
  const std::vector<Case>& cases = IsMerin() ? merin : taldo;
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
  // Only the relay action lists count: the setting keeps the last one's.
  OneList(2, "A1HoldTy", {"Window"});
  Page().ImageOption.Tag = "R1Graphi";
  SelectRelayAction(*run_);
  EXPECT_EQ(Setting("R1Graphi"), "R1Direct");
  // A pulse-width action after a latching one leaves fields 1 and 8 out;
  // the action's own setting is the commit's, not written here.
  Build("R2OnOff");
  OneList(2, "R2Action", {Latching(), "Reverse PWM"});
  SelectRelayAction(*run_);
  Page().ListOpt[2].SetListIndex(1);
  SelectRelayAction(*run_);
  EXPECT_EQ(Setting("R2Graphi"), "R2RevPwm");
  EXPECT_EQ(Page().ImageEnable.Tag, "None");
  EXPECT_FALSE(Page().labField[1].Enabled);
  EXPECT_FALSE(Page().labField[8].Enabled);
  EXPECT_FALSE(Setting("R2Action"));
}

TEST(ControlKeys, EachModelsChoices) {
  struct Case {
    std::string choice, taldo, merin;
  };
  const std::vector<Case> cases{
      {"Y", "ObjEnabl", "ObjEnabl"},     {"Hold", "ObjHold", "ObjHold"},       {"Tare", "ObjTare", "ObjTare"},
      {"Peak", "ObjReset", "ObjReset"},  {"Valley", "ObjReset", "ObjReset"},   {"Latch", "None", "ObjReset"},
      {"Rev.Latch", "None", "ObjReset"}, {"Dir.LatOn", "ObjReset", "None"},    {"Rev.LatOff", "ObjReset", "None"},
      {"Rev.LatOn", "ObjReset", "None"}, {"Dir.LatOff", "ObjReset", "None"},   {"hold", "None", "None"},
      {"N", "None", "None"},             {"", "None", "None"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ControlKeyOf(vyr::DeviceModel::Taldo, c.choice), c.taldo) << c.choice;
    EXPECT_EQ(ControlKeyOf(vyr::DeviceModel::Merin, c.choice), c.merin) << c.choice;
  }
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

TEST_P(HandlersTest, TheRangeListCommitsTheModulesType) {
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

TEST_P(HandlersTest, TheRangeListWithoutTheModulesType) {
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

TEST_P(HandlersTest, MenuItemListOfANewModule) {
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
TEST_P(HandlersTest, MenuCodesThatAreNoNumbersAreNotFound) {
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

TEST_P(HandlersTest, AddInWithBothInputsInUseAsksAndCancelCloses) {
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

TEST_P(HandlersTest, ControlInputOfAHoldChoice) {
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

TEST_P(HandlersTest, ControlInputThatNoInputServes) {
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
// explanation. The latching action leaves field 1 (the low trip) out, so the
// high trip's lower limit is the source's span instead.
TEST_P(HandlersTest, ALatchingRelayWithoutAResetInputSaysWhy) {
  // The module's own trip, shown as it is (a New Module run would offer the span's end).
  State().Type = wtModify;
  Settings({{"A1EngMin", "0"}, {"A1EngMax", "10"}, {"A1EngUnt", "V"}, {"R1Action", Latching()}, {"R1TriUpp", "12"}});
  Build("R1OnOff");
  EXPECT_EQ(Page().ListOpt[2].Text(), Latching());
  EXPECT_EQ(Page().ListTitle[2].ForeColor, Colour::Red);
  EXPECT_EQ(Page().ListTitle[4].ForeColor, Colour::WindowText);
  EXPECT_EQ(State().ControlMessages.rfind("Must define ", 0), 0u) << State().ControlMessages;
  EXPECT_NE(Page().Helper.Text.find("Must define "), std::string::npos);
  EXPECT_EQ(Page().ImageOption.Overlay, "D-ResHol");
  EXPECT_FALSE(Page().labField[1].Enabled);
  EXPECT_FALSE(Page().labField[8].Enabled);
  ASSERT_EQ(Page().labField[2].Tag, "R1TriUpp");
  const std::string trip = Page().labField[2].Caption;
  EXPECT_NE(State().CheckMessages.find(trip + " must be <=10\r\n"), std::string::npos) << State().CheckMessages;
  Page().txtField[2].SetText("-1");
  ValidateFields(*run_);
  EXPECT_NE(State().CheckMessages.find(trip + " must be >=0\r\n"), std::string::npos) << State().CheckMessages;
  EXPECT_EQ(Page().labField[2].ForeColor, Colour::Red);
  EXPECT_FALSE(Page().CmdBackNext[kNext].Enabled);
  EXPECT_FALSE(State().Busy);
}

// A memory of a module with an equation is the equation's output, whose
// range no module cell holds: a relay fed from it, its range not set or left
// as the same text twice, is neither undefined nor bound by that range.
TEST_P(HandlersTest, ARelayFromAnEquationMemoryWithoutARangeKeepsItsTrips) {
  const std::vector<std::pair<std::string, vyr::test::SettingsRows>> cases{
      {"no rows", {}},
      {"unit only", {{"E4EngUnt", "kg"}}},
      {"the same min and max", {{"E4EngUnt", "kg"}, {"E4EngMin", "0"}, {"E4EngMax", "0"}}},
  };
  for (const auto& [name, memory] : cases) {
    SCOPED_TRACE(name);
    world_.Exec("DELETE FROM Module");
    vyr::test::SettingsRows settings{{"A1EngMin", "0"}, {"A1EngMax", "10"}, {"A1EngUnt", "V"},
                                     {"EquForm", "m0M4 "}, {"R1TriUpp", "6"},   {"R1TriLow", "2"}};
    settings.insert(memory.begin(), memory.end());
    Settings(settings);
    Build("R1OnOff");
    OneList(3, "R1Source", {Memory(4) + " x to y kg"});
    CheckAndSelectOutputSource(*run_);
    EXPECT_EQ(State().SourceMessages, "");
    EXPECT_EQ(State().CheckMessages.find(" must be "), std::string::npos) << State().CheckMessages;
    EXPECT_NE(Page().ListTitle[3].ForeColor, Colour::Red);
    EXPECT_FALSE(State().Busy);
  }
  // A set range still bounds the module's trips.
  State().Type = wtModify;
  world_.Exec("DELETE FROM Module");
  Settings({{"EquForm", "m0M4 "}, {"E4EngUnt", "kg"}, {"E4EngMin", "0"}, {"E4EngMax", "5"}, {"R1TriUpp", "6"},
            {"R1TriLow", "2"}});
  Build("R1OnOff");
  OneList(3, "R1Source", {Memory(4) + " 0 to 5 kg"});
  CheckAndSelectOutputSource(*run_);
  EXPECT_NE(State().CheckMessages.find(" must be <=5\r\n"), std::string::npos) << State().CheckMessages;
}

// The action list of the newer model is keyed by the relay type: the page
// writes its own type first, whatever type the relay had, so the list holds
// the page's actions and the default one is chosen.
TEST_P(HandlersTest, TheRelayPageOffersTheActionsOfItsOwnType) {
  for (const std::string before : {"R1NotSet", "R1PWM"}) {
    SCOPED_TRACE(before);
    world_.Exec("DELETE FROM Module");
    Settings({{"R1Type", before}, {"A1EngUnt", "V"}});
    Build("R1OnOff");
    EXPECT_EQ(Setting("R1Type"), "R1OnOff");
    std::vector<std::string> entries;
    for (int j = 0; j < Page().ListOpt[2].ListCount(); ++j) entries.push_back(Page().ListOpt[2].List(j));
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Window"), entries.end());
    if (!IsMerin()) {
      EXPECT_EQ(std::find(entries.begin(), entries.end(), "Direct PWM"), entries.end());
    }
    EXPECT_EQ(Page().ListOpt[2].Text(), "Direct");
    EXPECT_EQ(Setting("R1Graphi"), "R1Direct");
  }
}

// Each allocation tells afresh: asked again (an Add in cancelled) it tells
// once, and once the input is there nothing is left to tell.
TEST_P(HandlersTest, EachControlInputAllocationTellsAfresh) {
  Settings({{"R1Graphi", "R1Direct"}});
  OneList(2, "R1Action", {"Direct", Latching()}, 1);
  AllocateControlInput(*run_, true, 2);
  const std::string told = State().ControlMessages;
  ASSERT_EQ(told.rfind("Must define ", 0), 0u) << told;
  AllocateControlInput(*run_, true, 2);
  EXPECT_EQ(State().ControlMessages, told);
  Settings({{"ObjReset", "D1"}, {"D1Contro", "Y"}, {"D1Type", "D1Logic"}});
  AllocateControlInput(*run_, true, 2);
  EXPECT_EQ(State().ControlMessages, "");
  EXPECT_EQ(Page().ListTitle[2].ForeColor, Colour::WindowText);
  ShowWizardMessages(*run_);
  EXPECT_EQ(Page().Helper.Text.find("Must define "), std::string::npos) << Page().Helper.Text;
}

TEST_P(HandlersTest, ALatchingRelayTakesTheResetInput) {
  Settings({{"R1Graphi", "R1Direct"}, {"ObjReset", "D1"}, {"D1Contro", "Y"}, {"D1Type", "D1Logic"}});
  OneList(2, "R1Action", {"Direct", Latching()}, 1);
  AllocateControlInput(*run_, true, 2);
  EXPECT_EQ(Setting("R1ContIn"), "D1");
  EXPECT_EQ(Page().ImageOption.Key, "R1Direct");
  EXPECT_EQ(Page().ImageOption.Overlay, "D1ResHol");
  EXPECT_EQ(Page().ListTitle[2].ForeColor, Colour::WindowText);
  EXPECT_TRUE(Page().cmdLookUp[2].Enabled);
  EXPECT_EQ(State().AddInCode, "ObjReset");
  EXPECT_EQ(State().HelperText, " Relay 1 " + Message("Co" + Latching()) + " Pulse 1 ");
  // The other model's latching name needs no input here: the allocation goes.
  OneList(2, "R1Action", {IsMerin() ? "Dir.LatOn" : "Latch"});
  AllocateControlInput(*run_, false, 2);
  EXPECT_FALSE(Setting("R1ContIn"));
  EXPECT_FALSE(Page().cmdLookUp[2].Enabled);
  EXPECT_EQ(State().AddInCode, "None");
}

TEST_P(HandlersTest, EnableInputOfARelay) {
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

TEST_P(HandlersTest, FreeingControlInputsByWizard) {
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
  // Taking the control use away changes nothing outside a new module.
  State().Type = wtModify;
  FreeControlInputs(*run_, "D2Contro", false);
  EXPECT_EQ(Setting("ObjTare"), "D2");
  // A new module that takes P2's control use away removes its functions.
  State().Type = wtNewModule;
  FreeControlInputs(*run_, "D2Contro", false);
  EXPECT_FALSE(Setting("ObjTare"));
  for (const char* key : {"A1", "A2", "D1", "D2", "D2Contro"}) EXPECT_TRUE(IsInputChannel(key)) << key;
  for (const char* key : {"E", "Fi", "O1", "R1", "Co", ""}) EXPECT_FALSE(IsInputChannel(key)) << key;
}

TEST_P(HandlersTest, TheOutputSourceFillsTheSourceFields) {
  Settings({{"E9EngMin", "0"}, {"E9EngMax", "50"}, {"E9EngUnt", "kg"}, {"A1EngMin", "4"}, {"A1EngMax", "20"},
            {"A1EngUnt", "mA"}, {"O1CalMin", "6"}});
  Build("R1OnOff");
  ASSERT_TRUE(Page().ListTitle[3].Enabled);
  OneList(3, "R1Source", {Memory(9) + " 0 to 50 kg"});
  CheckAndSelectOutputSource(*run_);
  EXPECT_EQ(State().SourceMessages, "");
  EXPECT_EQ(Page().labField[6].Tag, "SourceE9EngMin");
  EXPECT_EQ(Page().txtField[6].Text(), "0");
  EXPECT_EQ(Page().txtField[7].Text(), "50");
  EXPECT_FALSE(Page().txtField[7].Enabled);
  EXPECT_EQ(Page().labField[5].Caption, "Unit of M9");
  // A source's display fields keep their colour whatever their text.
  Page().txtField[6].SetText("abc");
  ValidateFields(*run_);
  EXPECT_EQ(Page().labField[6].ForeColor, Colour::WindowText);
  // A memory named in the other model's letter is no source of this one.
  const std::string other = OtherMemory(4) + " 0 to 50 kg";
  OneList(3, "R1Source", {other});
  CheckAndSelectOutputSource(*run_);
  EXPECT_EQ(State().SourceMessages, other + " not a valid source\r\n");
  EXPECT_EQ(Page().ListTitle[3].ForeColor, Colour::Red);
  EXPECT_EQ(Page().Helper.Text.rfind(other + " not a valid source\r\n", 0), 0u);
  EXPECT_FALSE(Page().labField[6].Enabled);
  EXPECT_FALSE(Page().CmdBackNext[kNext].Enabled);
  // A source without engineering rows.
  OneList(3, "R1Source", {Memory(5) + " x to y kg"});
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
  // Without its own setting a calibration end is the memory source's.
  OneList(3, "O1Source", {Memory(9) + " 0 to 50 kg"});
  CheckAndSelectOutputSource(*run_);
  EXPECT_EQ(Page().labField[7].Tag, "O1CalMax");
  EXPECT_EQ(Page().txtField[7].Text(), "50");
  EXPECT_EQ(Page().labField[5].Tag, "SourceE9EngUnt");
  // The calibration ends are checked against the source's span.
  Page().txtField[7].SetText("60");
  ValidateFields(*run_);
  EXPECT_EQ(Page().labField[7].ForeColor, Colour::Red);
  EXPECT_NE(State().CheckMessages.find("Cal Max. must be between 0 and 50\r\n"), std::string::npos)
      << State().CheckMessages;
}

TEST_P(HandlersTest, TableNoneRestoresTheInputRangesAndTheAllowableRangeConverts) {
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
  // A range type with only an upper allowable row.
  AddType("TstR", "Z1", {{"Z1RanMax", "ra", "Max", "", "", "", "", "50"}});
  ASSERT_TRUE(vyr::modVyrWiz::OpenRangeDetails(run_->Store(), run_->rs.DetailRows, "TstR"));
  State().UnitConversion = false;
  ShowAllowableRange(*run_);
  EXPECT_EQ(Page().LabAlowableRange.Caption, " to 50");
  EXPECT_TRUE(Page().LabAlowableRange.Enabled);
  EXPECT_EQ(State().RanMinText, "");
}

// A menu row whose Helper is Null reads as an empty text, in the group's
// help and in the item's About.
TEST_P(HandlersTest, ANullMenuHelperReadsAsEmpty) {
  world_.Exec("UPDATE Menu1 SET Helper = NULL WHERE Mgrp = 1");
  world_.Exec("UPDATE Menu2 SET Helper = NULL WHERE Mgrp = 1 AND Itm = 1");
  State().Step = 1;
  std::string sql = MakeMenu1Sql(wtNewModule, "");
  ASSERT_TRUE(vyr::modVyr::OpenQuery(*world_.db, run_->rs.MenuRows, sql, true, false)) << sql;
  OneList(0, "", {"Group\t1"});
  Page().Helper.Text = State().AboutText = "before";
  OptionListClick(*run_, 0, false);
  EXPECT_EQ(State().AboutText, "");
  EXPECT_EQ(Page().Helper.Text, "");
  ASSERT_GT(Page().ListOpt[1].ListCount(), 0);
  Page().ListOpt[1].SetListIndex(0);
  ASSERT_EQ(EntryCode(Page().ListOpt[1].Text()), "1");
  State().AboutText = "before";
  OptionListClick(*run_, 1, true);
  EXPECT_EQ(State().AboutText, "");
  EXPECT_EQ(Page().ListTitle[1].ForeColor, Colour::WindowText);
}

// A build that fails when the user picks a range type is told in the list
// handler's box; the run goes on and the list still builds pages.
TEST_P(HandlersTest, ABuildThatFailsFromAListClickIsABoxAndTheRunGoesOn) {
  // A field length no text box takes: the build stops on that row.
  AddType("TstX", "A1", {{"A1TstLen", "t", "Too long", "0", "", "", "", "", "70000"}});
  vyr::test::WizardScript script;
  int built = -1;
  bool busy = true;
  script.Then([&](Wizard& w) {
    WizardPage& page = w.Run().page;
    page.ListOpt[0].SetListIndex(0);
    page.ListOpt[1].SetListIndex(0);
    page.CmdBackNext[kNext].Press();
    ASSERT_EQ(w.Run().state.Step, 2);
    ListBox& types = page.ListOpt[0];
    types.AddItem("Broken\tTstX");
    types.SetListIndex(types.ListCount() - 1);
    busy = w.Run().state.Busy;
    for (int j = 0; j < types.ListCount(); ++j)
      if (EntryCode(types.List(j)) == "A1Dc10V") types.SetListIndex(built = j);
    EXPECT_EQ(page.labField[6].Tag, "A1EngMin");
  });
  world_.prompter.Answer(platform::ui::vbOK);
  auto wizard = vyr::test::ScriptedWizard(script, *world_.services, routines_);
  EXPECT_TRUE(wizard->WizSelection(*results_, " 7"));
  ASSERT_EQ(world_.prompter.Calls().size(), 1u);
  EXPECT_EQ(world_.prompter.Calls()[0].title, "VyrWiz.ListOpt");
  EXPECT_EQ(world_.prompter.Calls()[0].prompt, "Overflow");
  EXPECT_EQ(world_.prompter.Calls()[0].style & 0x70, platform::ui::vbCritical);
  EXPECT_FALSE(busy);
  EXPECT_GE(built, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, HandlersTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace wizardtest
