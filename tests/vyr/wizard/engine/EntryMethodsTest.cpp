// The wizard's entry methods, automatic start and handlers without a
// window (a scripted host), on copies of the shipped databases. The
// page-building side is a stand-in whose pages pass, or fail on a chosen
// channel, so that the runs' own rules show.
#include <gtest/gtest.h>

#include "platform/vb/RuntimeError.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/wizard/StepEngine.h"

namespace vyr::modWizShared {
namespace {

namespace ui = platform::ui;

class EntryMethods : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    routines.SelectRangeAndList = [this](WizardRun& run, const std::string&, const std::string& ch,
                                         const std::string&) {
      visited.push_back(std::to_string(int(run.state.Type)) + ch);
      run.page.ListTitle[0].Enabled = true;
      if (ch == failOn && (failIn < 0 || run.state.Type == failIn)) run.page.ListTitle[0].ForeColor = Colour::Red;
      if (ch == throwOn) {
        BusyScope busy(run.state);
        vb::Raise(vb::err::InvalidProcedureCall, "range list failed");
      }
    };
    routines.OptionListClick = [this](WizardRun& run, int index, bool user) {
      clicks.push_back(index);
      if (throwOnClick) {
        BusyScope busy(run.state);
        vb::Raise(vb::err::TypeMismatch, "list click failed");
      }
    };
    world.services->Beep = [this] { ++beeps; };
    results = world.OpenResults("7");
    wizard = test::ScriptedWizard(script, *world.services, routines);
  }
  std::vector<std::string> VerifySteps() {
    return world.Column("SELECT Ch FROM StandSteps WHERE Std = 'Verify' ORDER BY Step");
  }

  test::WizardWorld world{GetParam()};
  PageRoutines routines;
  test::WizardScript script;
  std::unique_ptr<Recordset> results;
  std::unique_ptr<Wizard> wizard;
  std::vector<std::string> visited;
  std::vector<int> clicks;
  std::string failOn, throwOn;
  bool throwOnClick = false;
  int failIn = -1;
  int beeps = 0;
};

TEST_P(EntryMethods, AVerifyWhosePagesAllPassShowsNoPageAndAnswersTrue) {
  EXPECT_TRUE(wizard->WizVerify(*results, " 7"));
  EXPECT_EQ(script.shown, (std::vector<std::string>{"Verify Wizard"}));
  std::vector<std::string> expected;
  for (const std::string& ch : VerifySteps()) expected.push_back("2" + ch);
  EXPECT_EQ(visited, expected);
  WizardPage& page = wizard->Run().page;
  EXPECT_EQ(page.CmdBackNext[kNext].Caption, "&Close");
  EXPECT_EQ(page.labName.Caption, "VYR 7");
  for (int m = 0; m < kLists; ++m) EXPECT_FALSE(page.ListOpt[m].Visible) << "no page was shown";
  EXPECT_TRUE(world.prompter.Calls().empty());
}

// A press of Next that arrives while a step is being built (the step's
// yield lets events run) is dropped: each step is built once, in order.
TEST_P(EntryMethods, APressDuringAStepsYieldIsDropped) {
  int presses = 0;
  script.onYield = [&](Wizard& w) {
    ++presses;
    w.Run().page.CmdBackNext[kNext].Press();
  };
  EXPECT_TRUE(wizard->WizVerify(*results, " 7"));
  std::vector<std::string> expected;
  for (const std::string& ch : VerifySteps()) expected.push_back("2" + ch);
  EXPECT_EQ(visited, expected);
  EXPECT_GT(presses, 2);
}

TEST_P(EntryMethods, AVerifyStopsAtTheFirstFailingPageAndAnswersFalse) {
  failOn = "D1";
  bool sawPage = false;
  script.Then([&](Wizard& w) {
    WizardPage& page = w.Run().page;
    sawPage = page.ListOpt[0].Visible && page.ListTitle[0].ForeColor == Colour::Red;
    EXPECT_FALSE(page.CmdBackNext[kNext].Enabled);
    EXPECT_EQ(w.Run().rs.StepRows->Get("Ch").ToString(), "D1");
    // Corrected and stepped to the end: the run still answers False.
    page.ListTitle[0].ForeColor = Colour::WindowText;
    failOn.clear();
    UpdateNextButton(w.Run());
    while (page.CmdBackNext[kNext].Caption != "&Close") page.CmdBackNext[kNext].Press();
  });
  EXPECT_FALSE(wizard->WizVerify(*results, " 7"));
  EXPECT_TRUE(sawPage);
  EXPECT_EQ(script.Unused(), 0u);
}

TEST_P(EntryMethods, ModifyStepsByItselfToItsChannelAndShowsFinish) {
  bool checked = false;
  script.Then([&](Wizard& w) {
    WizardRun& run = w.Run();
    EXPECT_EQ(run.rs.StepRows->Get("Ch").ToString(), "R1");
    EXPECT_TRUE(run.page.ListOpt[0].Visible);
    EXPECT_TRUE(run.page.CmdBackNext[kFinish].Visible) << "the page was built by a press of Next";
    checked = true;
  });
  EXPECT_TRUE(wizard->WizModify(*results, " 7", "R1"));
  EXPECT_TRUE(checked);
  std::vector<std::string> expected;
  for (const std::string& ch : world.Column("SELECT Ch FROM StandSteps WHERE Std = 'Modify' ORDER BY Step")) {
    expected.push_back("3" + ch);
    if (ch == "R1") break;
  }
  EXPECT_EQ(visited, expected);
}

TEST_P(EntryMethods, CloseRunsAVerifyAndShowsWhatToCorrectWhileItFails) {
  failOn = "D1";
  failIn = wtVerify;
  script.Then([&](Wizard& w) {  // the Modify window, on its finish page
    Button& next = w.Run().page.CmdBackNext[kNext];
    ASSERT_EQ(next.Caption, "&Close");
    next.Press();  // the nested Verify fails (its window is closed)
    EXPECT_EQ(w.Run().page.labMessage.Caption, w.Run().GetMessage("WizardCorrect"));
    EXPECT_TRUE(w.Run().page.labMessage.Visible);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(static_cast<test::ScriptedHost&>(w.Host()).Shown()) << "the window stays open";
    failOn.clear();
    next.Press();  // a fresh Verify passes: the window unloads
    EXPECT_FALSE(static_cast<test::ScriptedHost&>(w.Host()).Shown());
  });
  EXPECT_TRUE(wizard->WizModify(*results, " 7", "no such channel"));
  EXPECT_EQ(script.shown, (std::vector<std::string>{"Modify Wizard", "Verify Wizard", "Verify Wizard"}));
  EXPECT_EQ(beeps, 1);
}

TEST_P(EntryMethods, AnErrorInAHandlerIsABoxAndLeavesThePageWorking) {
  throwOn = "A2";
  world.prompter.Answer(ui::vbOK);
  script.Then([&](Wizard& w) {
    EXPECT_FALSE(w.Run().state.Busy);
    w.Run().page.ListOpt[0].AddItem("x");
    w.Run().page.ListOpt[0].SetListIndex(0);
  });
  EXPECT_FALSE(wizard->WizVerify(*results, " 7"));
  ASSERT_EQ(world.prompter.Calls().size(), 1u);
  EXPECT_EQ(world.prompter.Calls()[0].title, "VyrWiz.cmdBackNext");
  EXPECT_EQ(world.prompter.Calls()[0].prompt, "range list failed");
  EXPECT_EQ(world.prompter.Calls()[0].style & 0x70, ui::vbCritical);
  EXPECT_EQ(clicks, (std::vector<int>{0})) << "the list still answers the user";
}

TEST_P(EntryMethods, MenusThatCannotBeOpenedAreToldAndAnswerFalse) {
  std::string mg = "kept";
  world.prompter.Answer(ui::vbOK);
  EXPECT_FALSE(wizard->WizChangeRange(*results, " 7", mg, "R1"));
  EXPECT_EQ(mg, "kept");
  world.prompter.Answer(ui::vbOK);
  EXPECT_FALSE(wizard->WizAddIn("ObjFoo", *results, " 7"));
  world.Exec("DROP TABLE Menu2");
  world.prompter.Answer(ui::vbOK);
  EXPECT_FALSE(wizard->WizVerify(*results, " 7"));
  world.Exec("DROP TABLE Menu1");
  world.prompter.Answer(ui::vbOK);
  EXPECT_FALSE(wizard->WizSelection(*results, " 7"));
  const auto& calls = world.prompter.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_NE(calls[0].prompt.find("\"R1\""), std::string::npos) << calls[0].prompt;
  EXPECT_EQ(calls[0].style & 0x70, ui::vbCritical);
  EXPECT_EQ(calls[1].prompt.rfind("OpenQuery", 0), 0u);
  EXPECT_NE(calls[1].prompt.find("\"ObjFoo\""), std::string::npos);
  EXPECT_EQ(calls[2].style & 0x70, ui::vbCritical);
  EXPECT_EQ(calls[3].prompt.rfind("OpenQuery", 0), 0u);
  EXPECT_TRUE(script.shown.empty()) << "no window was shown";
}

TEST_P(EntryMethods, ChangeRangeClosedBeforeAnyStandardAnswersFalseQuietly) {
  script.Then([](Wizard& w) {
    EXPECT_EQ(w.Run().page.labHeadline.Caption, "Chamge Range");
    EXPECT_EQ(w.Run().page.ListTitle[0].Caption, "Type");
  });  // then the close box
  std::string mg = "kept";
  EXPECT_FALSE(wizard->WizChangeRange(*results, " 7", mg, "A1"));
  EXPECT_EQ(mg, "kept");
  EXPECT_TRUE(world.prompter.Calls().empty());
}

TEST_P(EntryMethods, TheRangeButtonWorksOnlyInVerifyAndModifyAndHonoursA2CanUse) {
  world.AddRows({{"A2CanUse", "N"}}, "7");
  results->Requery();
  failOn = "A2";
  script.Then([&](Wizard& w) {  // stopped on the A2 page
    WizardPage& page = w.Run().page;
    const int before = page.ListOpt[0].ListCount();
    page.cmdLookUp[0].Enabled = true;
    page.cmdLookUp[0].Press();
    ASSERT_EQ(page.ListOpt[0].ListCount(), before + 1);
    EXPECT_EQ(page.ListOpt[0].List(before), "Disabled By Ch1\tA2NotSet");
    EXPECT_TRUE(script.shown.size() == 1) << "no Change Range was started";
  });
  EXPECT_FALSE(wizard->WizVerify(*results, " 7"));
}

TEST_P(EntryMethods, AListClickThatFailsIsABoxAndTheListStillAnswers) {
  throwOnClick = true;
  world.prompter.Answer(ui::vbOK);
  script.Then([&](Wizard& w) {
    ListBox& list = w.Run().page.ListOpt[0];
    list.AddItem("x");
    list.AddItem("y");
    list.SetListIndex(0);
    EXPECT_FALSE(w.Run().state.Busy) << "given back by the failed click";
    throwOnClick = false;
    list.SetListIndex(1);
  });
  EXPECT_TRUE(wizard->WizSelection(*results, " 7"));
  ASSERT_EQ(world.prompter.Calls().size(), 1u);
  EXPECT_EQ(world.prompter.Calls()[0].title, "VyrWiz.ListOpt");
  EXPECT_EQ(world.prompter.Calls()[0].prompt, "list click failed");
  EXPECT_EQ(world.prompter.Calls()[0].style & 0x70, ui::vbCritical);
  EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
}

// The older model's programs show what ran in their status window; the
// newer one's have none to show.
TEST_P(EntryMethods, EachRunEndsWithItsHeadlineInTheStatusWindowWhereTheModelHasOne) {
  std::vector<std::string> status;
  world.services->ShowStatusLabel = [&](const std::string& text) { status.push_back(text); };
  EXPECT_TRUE(wizard->WizVerify(*results, " 7"));
  std::string mg;
  script.Then([](Wizard&) {});  // Change Range closed by its close box
  EXPECT_FALSE(wizard->WizChangeRange(*results, " 7", mg, "A1"));
  world.prompter.Answer(ui::vbOK);
  EXPECT_FALSE(wizard->WizAddIn("ObjFoo", *results, " 7"));  // never shown: nothing to tell
  script.Then([](Wizard& w) { w.Run().page.labHeadline.Caption = "Voltage DC voltage"; });
  EXPECT_TRUE(wizard->WizSelection(*results, " 7"));
  const std::vector<std::string> none, merin{"Verify Wizard", "Chamge Range", "Voltage DC voltage"};
  EXPECT_EQ(status, ByModel(GetParam(), none, merin));
}

// The table button adds what the lookup-table window answers unless that
// is the table shown or the window was cancelled.
TEST_P(EntryMethods, TheTableButtonKeepsTheListWhenTheTableWindowIsCancelled) {
  const bool merin = GetParam() == DeviceModel::Merin;
  struct Case {
    std::string answer;
    bool added;
  } cases[] = {{"T1", false}, {"T2", true}, {"Cancel", !merin}};
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    world.services->ViewUser = [&](const std::string& code) {
      asked.push_back(code);
      return c.answer;
    };
    std::vector<std::string> items;
    script.Then([&](Wizard& w) {
      WizardPage& page = w.Run().page;
      page.ListTitle[1].Tag = "A1TableL";
      page.cmdLookUp[1].Caption = "&u";
      page.cmdLookUp[1].Enabled = true;
      page.ListOpt[1].AddItem("T1");
      page.ListOpt[1].SetListIndex(0);
      page.cmdLookUp[1].Press();
      items = page.ListOpt[1].Items();
    });
    EXPECT_TRUE(wizard->WizSelection(*results, " 7"));
    EXPECT_EQ(asked, (std::vector<std::string>{"T1"}));
    const std::vector<std::string> expected =
        c.added ? std::vector<std::string>{"T1", c.answer} : std::vector<std::string>{"T1"};
    EXPECT_EQ(items, expected) << c.answer;
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, EntryMethods, test::BothModels(), test::ModelParamName());

}  // namespace
}  // namespace vyr::modWizShared
