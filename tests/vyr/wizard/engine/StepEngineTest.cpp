// The step engine on copies of the shipped databases: the menu pages, what
// Next commits on a menu page and on a step page, that Back commits
// nothing, the finish state and the equation check on leaving the inputs.
// The page-building side is replaced by routines that record how the
// engine calls them, so that each commit is exactly the engine's.
#include <gtest/gtest.h>

#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/core/modVyr.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/wizard/StepEngine.h"

namespace vyr::modWizShared {
namespace {

using test::SettingsRows;

struct RangeCall {
  std::string mg, ch, type;
  friend bool operator==(const RangeCall&, const RangeCall&) = default;
};
void PrintTo(const RangeCall& c, std::ostream* os) { *os << "(" << c.mg << ", " << c.ch << ", " << c.type << ")"; }

class StepEngine : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    routines.SelectRangeAndList = [this](WizardRun&, const std::string& mg, const std::string& ch,
                                         const std::string& type) { ranges.push_back({mg, ch, type}); };
    routines.FillMenuGroupList = [this](WizardRun&) { ++menuFills; };
    routines.FreeControlInputs = [this](WizardRun&, const std::string& key, bool isY) {
      freed.push_back(key + (isY ? "=Y" : "=N"));
    };
    world.services->VerifyEquation = [this](Recordset&, const std::string& module, bool modify) {
      equationChecks.push_back(modify);
    };
    results = world.OpenResults("7");
    run = world.NewRun(routines);
    run->rs.Results = results.get();
    run->state.ModuleName = " 7";
  }
  void Menu(const std::string& sql) {
    run->rs.MenuRows = world.db->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    run->rs.MenuRows->MoveLast();
  }
  // A run standing on step `step` of standard std, as Next from the step before leaves it.
  void OnStep(WizardType type, const std::string& std, int step) {
    run->state.Type = type;
    ASSERT_TRUE(modVyrWiz::OpenStandardSteps(world.Store(), run->rs.StepRows, std));
    run->rs.StepRows->FindFirst("Step = " + std::to_string(step));
    ASSERT_FALSE(run->rs.StepRows->NoMatch());
    run->state.Step = static_cast<uint8_t>(step);
    run->page.CmdBackNext[kNext].Caption = "&Next >";
  }
  void Steps(const std::string& std, std::initializer_list<std::pair<int, const char*>> steps) {
    for (auto [n, ch] : steps)
      world.Exec("INSERT INTO StandSteps (Std, Step, Ch, Mg) VALUES ('" + std + "', " + std::to_string(n) + ", '" +
                 ch + "', '*')");
  }

  test::WizardWorld world{GetParam()};
  PageRoutines routines;
  std::unique_ptr<Recordset> results;
  std::unique_ptr<WizardRun> run;
  std::vector<RangeCall> ranges;
  int menuFills = 0;
  std::vector<std::string> freed;
  std::vector<bool> equationChecks;
};

TEST_P(StepEngine, FirstMenuPageOfANewModule) {
  run->state.Type = wtNewModule;
  Menu(MakeMenu1Sql(wtNewModule, ""));
  StepBackNext(*run, false, false);
  WizardPage& page = run->page;
  EXPECT_EQ(run->state.Step, 1);
  EXPECT_EQ(world.RowsOf("7"), (SettingsRows{{"StanMain", "."}}));
  const std::vector<std::string> groups = world.Column("SELECT Description FROM Menu1 WHERE Typ = 0 ORDER BY Mgrp");
  ASSERT_EQ(page.ListOpt[0].ListCount(), static_cast<int>(groups.size()));
  EXPECT_EQ(EntryDescription(page.ListOpt[0].List(0)), groups[0]);
  EXPECT_EQ(page.ListOpt[0].ListIndex(), 0);
  EXPECT_EQ(page.Helper.Text, world.Column("SELECT Helper FROM Menu1 WHERE Typ = 0 ORDER BY Mgrp")[0]);
  EXPECT_EQ(page.ListTitle[0].Caption, "Type");
  EXPECT_EQ(page.ListTitle[0].ForeColor, Colour::WindowText);
  EXPECT_TRUE(page.ListTitle[0].Enabled);
  EXPECT_FALSE(page.CmdBackNext[kBack].Enabled);
  EXPECT_EQ(page.Layout, PageLayout::Menu);
  EXPECT_EQ(menuFills, 1);
  EXPECT_FALSE(run->state.Busy);
}

// A stored group the menu lacks: the newer model keeps the setting until a
// new choice replaces it, junk too, without a box; the older one tells it
// "was not found" and removes the setting.
TEST_P(StepEngine, StoredMenuGroupIsSelectedAnUnknownOneTurnsTheTitleRedAndIsToldByModel) {
  const bool merin = GetParam() == DeviceModel::Merin;
  const std::vector<std::string> codes = world.Column("SELECT Mgrp FROM Menu1 WHERE Typ = 0 ORDER BY Mgrp");
  ASSERT_GE(codes.size(), 2u);
  const std::string junk = "1' OR 'a'='a";
  struct Case {
    std::string stored;
    int selected;
    Colour title;
    std::string told;  // the box, if any
    bool kept;         // the setting stays
  } cases[] = {{codes[1], 1, Colour::WindowText, "", true},
               {"999", 0, Colour::Red, merin ? "999was not found" : "", !merin},
               {junk, 0, Colour::Red, merin ? junk + "was not found" : "", !merin}};
  for (const Case& c : cases) {
    world.Exec("DELETE FROM Module");
    world.AddRows({{"StanMain", c.stored}}, "7");
    results = world.OpenResults("7");
    run->rs.Results = results.get();
    run->state.Type = wtNewModule;
    Menu(MakeMenu1Sql(wtNewModule, ""));
    const size_t boxes = world.prompter.Calls().size();
    if (!c.told.empty()) world.prompter.Answer(platform::ui::vbOK);
    StepBackNext(*run, false, false);
    ASSERT_EQ(world.prompter.Calls().size(), boxes + (c.told.empty() ? 0 : 1)) << c.stored;
    if (!c.told.empty()) {
      EXPECT_EQ(world.prompter.Calls().back().prompt, c.told);
    }
    EXPECT_EQ(run->page.ListOpt[0].ListIndex(), c.selected) << c.stored;
    EXPECT_EQ(run->page.ListTitle[0].ForeColor, c.title) << c.stored;
    EXPECT_EQ(world.RowsOf("7").count("StanMain"), c.kept ? 1u : 0u) << c.stored;
    if (c.kept) {
      EXPECT_EQ(world.RowsOf("7").at("StanMain"), c.stored);
    }
    EXPECT_FALSE(run->state.Busy);
  }
}

TEST_P(StepEngine, NextOnTheMenuPageCommitsGroupItemAndTheStandardsDefaults) {
  run->state.Type = wtNewModule;
  Menu(MakeMenu1Sql(wtNewModule, ""));
  StepBackNext(*run, false, false);
  // What the item list holds once a group and an item are chosen.
  const std::string std = world.Column("SELECT Std FROM Menu2 WHERE Mgrp = 1 AND Itm = 1")[0];
  ASSERT_TRUE(modVyrWiz::OpenMenu2Group(world.Store(), run->rs.ItemRows, "1"));
  ASSERT_TRUE(modVyrWiz::OpenStandardSteps(world.Store(), run->rs.StepRows, std));
  run->page.ListOpt[1].AddItem("first item\t1");
  run->page.ListOpt[1].SetListIndex(0);
  run->page.ListOpt[0].SetListIndex(0);
  run->page.CmdBackNext[kNext].Enabled = true;

  StepBackNext(*run, false, true);
  SettingsRows expected{{"StanMain", "1"}, {"StanDeta", "1"}};
  auto defaults = world.db->OpenRecordset("SELECT Key, Value FROM RangeDet WHERE Type = '" + std + "'",
                                          platform::db::RecordsetType::Snapshot);
  for (; !defaults->Eof(); defaults->MoveNext())
    expected[defaults->Get("Key").ToString()] = modVyr::VarToStr(defaults->Get("Value"));
  EXPECT_GT(expected.size(), 2u) << "the standard ships defaults";
  EXPECT_EQ(world.RowsOf("7"), expected);
  EXPECT_EQ(run->state.Step, 2);
  EXPECT_EQ(run->page.Layout, PageLayout::Range);
  EXPECT_TRUE(run->page.CmdBackNext[kBack].Enabled);
  const std::string mg = world.Column("SELECT Mg FROM StandSteps WHERE Std = '" + std + "' AND Step = 2")[0];
  const std::string ch = world.Column("SELECT Ch FROM StandSteps WHERE Std = '" + std + "' AND Step = 2")[0];
  EXPECT_EQ(ranges, (std::vector<RangeCall>{{mg, ch, ""}}));
}

TEST_P(StepEngine, NextOnAStepPageCommitsExactlyThePagesKeysAndBackNothing) {
  OnStep(wtNewModule, "StdDcV", 3);
  ASSERT_TRUE(modVyrWiz::OpenRangeDetails(world.Store(), run->rs.DetailRows, "A1Dc10V"));
  WizardPage& page = run->page;
  run->state.RanMinText = "-5";
  run->state.RanMaxText = "5";
  page.ListTitle[1].Enabled = true;
  page.ListTitle[1].Tag = "A1Tsamp";
  page.ListOpt[1].AddItem("200mS");
  page.ListOpt[1].SetListIndex(0);
  page.ListTitle[2].Enabled = true;  // a list without a key writes nothing
  page.labField[1].Enabled = true;
  page.labField[1].Tag = "A1ValMin";
  page.txtField[1].SetText("-9");
  page.labField[5].Enabled = true;
  page.labField[5].Tag = "SourceA1EngUnt";  // a source's range is shown, not written
  page.txtField[5].SetText("V");
  page.labField[6].Tag = "A1EngMin";  // a disabled field writes nothing
  page.txtField[6].SetText("3");
  page.CmdBackNext[kNext].Enabled = true;

  StepBackNext(*run, true, false);
  EXPECT_TRUE(world.RowsOf("7").empty()) << "Back writes nothing";
  EXPECT_EQ(run->state.Step, 2);

  // The same page again, left by Next.
  OnStep(wtNewModule, "StdDcV", 2);
  ASSERT_TRUE(modVyrWiz::OpenRangeDetails(world.Store(), run->rs.DetailRows, "A1Dc10V"));
  page.ListTitle[1].Enabled = true;
  page.ListTitle[1].Tag = "A1Tsamp";
  page.ListOpt[1].AddItem("200mS");
  page.ListOpt[1].SetListIndex(0);
  page.labField[1].Enabled = true;
  page.labField[1].Tag = "A1ValMin";
  page.txtField[1].SetText("-9");
  run->state.BuildMessages = "old";
  StepBackNext(*run, false, true);
  // The range's commit rows (its multiplexer range, CH2's use) as it gives them.
  EXPECT_EQ(world.RowsOf("7"), (SettingsRows{{"A1RanMin", "-5"},
                                             {"A1RanMax", "5"},
                                             {"A1Tsamp", "200mS"},
                                             {"A1ValMin", "-9"},
                                             {"A1MuxRan", "27"},
                                             {"A2CanUse", "Y"}}))
      << "the allowable range is the page's, not the row's";
  EXPECT_TRUE(run->state.BuildMessages.empty());
  EXPECT_EQ(run->state.Step, 3);
  EXPECT_TRUE(freed.empty());
}

TEST_P(StepEngine, AControlRowIsWrittenAndFreesTheInputsFunctions) {
  OnStep(wtNewModule, "StdDcV", 5);
  ASSERT_TRUE(modVyrWiz::OpenRangeDetails(world.Store(), run->rs.DetailRows, "D2Fr10k"));
  StepBackNext(*run, false, true);
  EXPECT_EQ(world.RowsOf("7").at("D2Contro"), "N");
  EXPECT_EQ(freed, (std::vector<std::string>{"D2Contro=N"}));
}

TEST_P(StepEngine, AGapInTheStepsEndsTheWizardThere) {
  Steps("ZzGap", {{2, "A1"}, {3, "A2"}, {5, "D2"}});
  OnStep(wtNewModule, "ZzGap", 3);
  StepBackNext(*run, false, true);
  WizardPage& page = run->page;
  EXPECT_EQ(page.CmdBackNext[kNext].Caption, "&Close");
  EXPECT_EQ(page.Helper.Text, "The Wizard Has Finished");
  EXPECT_EQ(page.ImageOption.Key, "CoVyrIde");
  EXPECT_TRUE(page.ImageOption.Visible);
  EXPECT_EQ(page.labMessage.Caption, run->GetMessage("Wizard Finish"));
  EXPECT_TRUE(page.labMessage.Visible);
  EXPECT_TRUE(ranges.empty());
  // Back from the finish state builds the last page again.
  StepBackNext(*run, true, false);
  EXPECT_EQ(run->state.Step, 3);
  EXPECT_EQ(page.CmdBackNext[kNext].Caption, "&Next >");
  EXPECT_EQ(ranges, (std::vector<RangeCall>{{"*", "A2", ""}}));
}

TEST_P(StepEngine, LeavingTheInputsChecksTheEquationOnce) {
  Steps("ZzEqu", {{2, "A1"}, {3, "O1"}, {4, "R1"}, {5, "D1"}});
  struct Case {
    WizardType type;
    bool modifyMode;
  } cases[] = {{wtNewModule, true}, {wtModify, true}, {wtAddIn, false}, {wtVerify, false}, {wtChangeRange, false}};
  for (const Case& c : cases) {
    equationChecks.clear();
    OnStep(c.type, "ZzEqu", 2);
    run->state.PrevStepWasInput = true;
    StepBackNext(*run, false, true);  // A1 to O1
    StepBackNext(*run, false, true);  // O1 to R1
    StepBackNext(*run, false, true);  // R1 to D1
    EXPECT_EQ(equationChecks, (std::vector<bool>{c.modifyMode})) << int(c.type);
  }
}

TEST_P(StepEngine, VerifyAndModifyAskForTheChannelsCurrentType) {
  OnStep(wtVerify, "StdDcV", 2);
  world.AddRows({{"A2Type", "A2Dc1V"}}, "7");
  results->Requery();
  StepBackNext(*run, false, true);
  EXPECT_EQ(ranges, (std::vector<RangeCall>{{"", "A2", "A2Dc1V"}}));
  StepBackNext(*run, false, true);
  EXPECT_EQ(ranges.back(), (RangeCall{"", "D1", "D1NotSet"}));
  EXPECT_EQ(world.RowsOf("7").at("D1Type"), "D1NotSet");
}

TEST_P(StepEngine, VerifyMenuPageOpensTheVerifySteps) {
  for (bool withSteps : {true, false}) {
    if (!withSteps) world.Exec("DELETE FROM StandSteps WHERE Std = 'Verify'");
    run->state.Type = wtVerify;
    Menu(MakeMenu2Sql(wtVerify, ""));
    StepBackNext(*run, false, false);
    WizardPage& page = run->page;
    EXPECT_EQ(page.labMessage.Caption, run->GetMessage("WizVerifStart"));
    EXPECT_TRUE(page.labMessage.Visible);
    EXPECT_EQ(page.Helper.Text, world.Column("SELECT Helper FROM Menu2 WHERE Std = 'Verify'")[0]);
    EXPECT_EQ(page.ListTitle[1].ForeColor, withSteps ? Colour::WindowText : Colour::Red);
    UpdateNextButton(*run);
    EXPECT_EQ(page.CmdBackNext[kNext].Enabled, withSteps);
    EXPECT_TRUE(world.RowsOf("7").empty()) << "Verify's menu page writes no setting";
  }
}

TEST_P(StepEngine, ANullHelperOfTheVerifyOrModifyMenuReadsAsEmpty) {
  world.Exec("UPDATE Menu2 SET Helper = Null WHERE Std IN ('Verify', 'Modify')");
  for (WizardType type : {wtVerify, wtModify}) {
    run->state.Type = type;
    run->page.Helper.Text = "stale";
    Menu(MakeMenu2Sql(type, ""));
    EXPECT_NO_THROW(StepBackNext(*run, false, false)) << int(type);
    EXPECT_EQ(run->page.Helper.Text, "") << int(type);
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, StepEngine, test::BothModels(), test::ModelParamName());

}  // namespace
}  // namespace vyr::modWizShared
