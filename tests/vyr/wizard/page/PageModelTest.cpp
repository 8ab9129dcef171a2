// The page model without a window: the events a programmatic selection,
// a text change and a press raise, the Busy guard, and the page helpers
// that clear, show and judge a page.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/vb/RuntimeError.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/wizard/StepEngine.h"
#include "vyr/wizard/WizardPage.h"
#include "vyr/wizard/WizardState.h"

namespace vyr::modWizShared {
namespace {

// A page whose list and field handlers commit only while the state is not Busy.
struct GuardedPage {
  WizardPage page;
  WizardState state;
  std::vector<int> clicks, changes;
  GuardedPage() {
    page.On.ListOpt_Click = [this](int m) { if (!state.Busy) clicks.push_back(m); };
    page.On.txtField_Change = [this](int n) { if (!state.Busy) changes.push_back(n); };
  }
};

TEST(WizardPage, ProgrammaticSelectionRaisesClickUnlessBusy) {
  GuardedPage g;
  ListBox& list = g.page.ListOpt[3];
  list.AddItem("Volts\tV");
  list.AddItem("Amps\tA");
  list.SetListIndex(1);
  list.SetListIndex(1);  // the same entry again is a click all the same
  EXPECT_EQ(g.clicks, (std::vector<int>{3, 3}));
  EXPECT_EQ(list.Text(), "Amps\tA");
  {
    BusyScope busy(g.state);
    list.SetListIndex(0);
    g.page.txtField[4].SetText("12");
  }
  EXPECT_EQ(g.clicks.size(), 2u);
  EXPECT_TRUE(g.changes.empty());
  EXPECT_FALSE(g.state.Busy);
  EXPECT_EQ(list.ListIndex(), 0);
  // Clearing and removing entries raise nothing; the selection follows.
  list.RemoveItem(0);
  EXPECT_EQ(list.ListIndex(), -1);
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(g.clicks.size(), 2u);
}

TEST(WizardPage, SelectionBeyondTheListIsAnErrorAndChangesNothing) {
  GuardedPage g;
  ListBox& list = g.page.ListOpt[1];
  list.AddItem("One");
  list.SetListIndex(0);
  try {
    list.SetListIndex(1);
    FAIL() << "no error";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 380);
  }
  EXPECT_EQ(list.ListIndex(), 0);
  EXPECT_EQ(g.clicks.size(), 1u);
  EXPECT_EQ(list.List(5), "");
}

TEST(WizardPage, TextChangeIsRaisedOnlyWhenTheTextChanges) {
  GuardedPage g;
  g.page.txtField[2].SetText("1.5");
  g.page.txtField[2].SetText("1.5");
  g.page.txtField[7].SetText("");
  EXPECT_EQ(g.changes, (std::vector<int>{2}));
}

TEST(WizardPage, BusyIsGivenBackWhenTheScopeEndsInAnError) {
  WizardState state;
  try {
    BusyScope outer(state);
    {
      BusyScope inner(state);
    }
    EXPECT_TRUE(state.Busy) << "an inner scope must not clear the outer one's Busy";
    throw std::runtime_error("build failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(state.Busy);
}

TEST(WizardPage, NextIsPressedWhileItsClickRunsAndReleasedAfterAnError) {
  WizardPage page;
  std::vector<bool> pressedDuring;
  page.On.CmdBackNext_Click = [&](int i) {
    pressedDuring.push_back(page.CmdBackNext[i].Pressed());
    if (pressedDuring.size() == 2) vb::Raise(5);
  };
  page.CmdBackNext[kNext].Press();  // disabled as the window loads: nothing
  EXPECT_TRUE(pressedDuring.empty());
  page.CmdBackNext[kNext].Enabled = true;
  page.CmdBackNext[kNext].Press();
  EXPECT_THROW(page.CmdBackNext[kNext].Press(), vb::RuntimeError);
  EXPECT_EQ(pressedDuring, (std::vector<bool>{true, true}));
  EXPECT_FALSE(page.CmdBackNext[kNext].Pressed());
}

TEST(WizardPage, ShiftButtonsCopyByTheirCaption) {
  WizardPage page;
  page.txtField[1].SetText("4");
  page.txtField[6].SetText("20");
  page.ShiftCopy(1);
  EXPECT_EQ(page.txtField[6].Text(), "4");
  page.txtField[6].SetText("20");
  page.CmdShift[1].Caption = "<";
  page.ShiftCopy(1);
  EXPECT_EQ(page.txtField[1].Text(), "20");
}

TEST(WizardPage, ListToolTipsShowTheSelectionButKeepOtherTips) {
  WizardPage page;
  ListBox& list = page.ListOpt[2];
  page.ListOpt_MouseMove(2);
  EXPECT_EQ(list.ToolTipText, "Nothing selected");
  list.AddItem("  4-20 mA\t420mA");
  list.SetListIndex(0);
  page.ListOpt_MouseMove(2);
  EXPECT_EQ(list.ToolTipText, "4-20 mA selected");
  // The older model's split keeps the blanks.
  page.tipsTrimmed = false;
  page.ListOpt_MouseMove(2);
  EXPECT_EQ(list.ToolTipText, "  4-20 mA selected");
  list.ToolTipText = "No table in use";
  page.ListOpt_MouseMove(2);
  EXPECT_EQ(list.ToolTipText, "No table in use");
  page.labField[3].Caption = "Span";
  page.labField_MouseMove(3);
  EXPECT_EQ(page.labField[3].ToolTipText, "Span");
  EXPECT_EQ(EntryCode(" Voltage\t 12 "), "12");
  EXPECT_EQ(EntryCode("None"), "None");
  EXPECT_EQ(EntryDescription("Voltage\t12"), "Voltage");
}

class PageHelpers : public ::testing::Test {
 protected:
  test::WizardWorld world{DeviceModel::Taldo};
  PageRoutines routines;
  std::unique_ptr<WizardRun> run = world.NewRun(routines);
  WizardPage& page = run->page;
};

TEST_F(PageHelpers, ClearPageKeepsTheListsBeforeFromListAndTheMessage) {
  for (int m = 0; m < kLists; ++m) {
    page.ListTitle[m].Caption = "T";
    page.ListTitle[m].Enabled = true;
    page.ListTitle[m].ForeColor = Colour::Red;
    page.ListOpt[m].AddItem("x");
    page.ListOpt[m].Tag = "K";
  }
  page.labField[4].Enabled = true;
  page.labField[4].Tag = "A1EngMin";
  page.txtField[4].Enabled = false;
  page.CmdShift[2].Caption = "<";
  page.labMessage.Caption = "Please Wait";
  run->state.HelperText = "hint";
  ClearPage(*run, 1);
  EXPECT_EQ(page.ListTitle[0].Caption, "T");
  EXPECT_EQ(page.ListOpt[0].ListCount(), 1);
  for (int m = 1; m < kLists; ++m) {
    EXPECT_TRUE(page.ListTitle[m].Caption.empty());
    EXPECT_FALSE(page.ListTitle[m].Enabled);
    EXPECT_EQ(page.ListTitle[m].ForeColor, Colour::WindowText);
    EXPECT_EQ(page.ListOpt[m].ListCount(), 0);
    EXPECT_TRUE(page.ListOpt[m].Tag.empty());
  }
  EXPECT_FALSE(page.labField[4].Enabled);
  EXPECT_TRUE(page.labField[4].Tag.empty());
  EXPECT_TRUE(page.txtField[4].Enabled);
  EXPECT_EQ(page.CmdShift[2].Caption, ">");
  EXPECT_FALSE(page.CmdBackNext[kNext].Enabled);
  EXPECT_FALSE(page.CmdBackNext[kFinish].Visible);
  EXPECT_EQ(page.labMessage.Caption, "Please Wait");
  EXPECT_TRUE(run->state.HelperText.empty());
  // The title of list 0 stays red, so Next stays blocked.
  UpdateNextButton(*run);
  EXPECT_FALSE(page.CmdBackNext[kNext].Enabled);
}

TEST_F(PageHelpers, ShowPageShowsWhatIsEnabledAndTheMessageOnlyOnAnEmptyPage) {
  ClearPage(*run, 0);
  ShowPage(*run);
  EXPECT_TRUE(page.labMessage.Visible);
  EXPECT_TRUE(page.Helper.Visible);
  page.ListTitle[2].Enabled = true;
  page.cmdLookUp[2].Enabled = true;
  page.labField[6].Enabled = true;
  page.CmdShift[1].Enabled = true;
  page.LabAlowableRange.Enabled = true;
  ShowPage(*run);
  EXPECT_FALSE(page.labMessage.Visible);
  EXPECT_TRUE(page.ListTitle[2].Visible && page.ListOpt[2].Visible && page.cmdLookUp[2].Visible);
  EXPECT_FALSE(page.ListOpt[3].Visible);
  EXPECT_TRUE(page.labField[6].Visible && page.txtField[6].Visible);
  EXPECT_FALSE(page.txtField[5].Visible);
  EXPECT_TRUE(page.CmdShift[1].Visible);
  EXPECT_FALSE(page.CmdShift[0].Visible);
  EXPECT_TRUE(page.LabAlowableRange.Visible);
}

TEST_F(PageHelpers, NextAndFinishAreBlockedByARedTitleOrARedEnabledLabel) {
  struct Case {
    const char* what;
    int title;        // red title, or -1
    int label;        // red label, or -1
    bool labelOn;     // the red label is enabled
    bool nextEnabled;
  } cases[] = {
      {"nothing red", -1, -1, false, true},
      {"red title of list 5", 5, -1, false, false},
      {"red enabled label", -1, 12, true, false},
      {"red disabled label", -1, 3, false, true},
  };
  for (const Case& c : cases) {
    ClearPage(*run, 0);
    if (c.title >= 0) page.ListTitle[c.title].ForeColor = Colour::Red;
    if (c.label >= 0) {
      page.labField[c.label].ForeColor = Colour::Red;
      page.labField[c.label].Enabled = c.labelOn;
    }
    UpdateNextButton(*run);
    EXPECT_EQ(page.CmdBackNext[kNext].Enabled, c.nextEnabled) << c.what;
    EXPECT_EQ(page.CmdBackNext[kFinish].Enabled, c.nextEnabled) << c.what << ": Finish as Next";
    if (c.label >= 0) page.labField[c.label].ForeColor = Colour::WindowText;
  }
}

TEST_F(PageHelpers, FinishShowsOnlyWhileNextIsPressedInVerifyAndModify) {
  for (WizardType type : {wtNewModule, wtAddIn, wtVerify, wtModify, wtChangeRange}) {
    run->state.Type = type;
    ClearPage(*run, 0);
    UpdateNextButton(*run);
    EXPECT_FALSE(page.CmdBackNext[kFinish].Visible) << int(type);
    page.On.CmdBackNext_Click = [&](int) { UpdateNextButton(*run); };
    page.CmdBackNext[kNext].Press();
    EXPECT_EQ(page.CmdBackNext[kFinish].Visible, type == wtVerify || type == wtModify) << int(type);
  }
}

}  // namespace
}  // namespace vyr::modWizShared
