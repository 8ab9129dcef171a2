// The wizard window's layout on every page the New Module standards of
// each model can show, offscreen, with the forms' faces: the menu page with
// each group's items, and the page of every range type each standard's
// steps offer (in the Modify wizard, whose pages add the range and
// calibration buttons). Nothing lies outside the window, nothing overlaps,
// every caption fits and every button takes its own clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <set>
#include <utility>

#include "platform/ui/Twips.h"
#include "tests/support/FormLayout.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/wizard/OptionLists.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/StepEngine.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace vyr::modWizShared {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

class WizardLayout : public ::testing::TestWithParam<DeviceModel> {
 protected:
  static void SetUpTestSuite() { QApplication::setFont(platform::ui::OldFont("MS Sans Serif", 8.25)); }

  void Check(VYRwiz& window, const std::string& where) {
    window.Sync();
    const auto found = test::FormLayoutProblems(window, where);
    problems.insert(problems.end(), found.begin(), found.end());
    ++pages;
  }

  test::WizardWorld world{GetParam()};
  PageRoutines routines = StandardPageRoutines();
  std::vector<std::string> problems;
  int pages = 0;
};

TEST_P(WizardLayout, TheMenuPageOfEveryGroupFits) {
  auto results = world.OpenResults("7");
  test::WizardScript script;
  script.Then([&](Wizard& w) {
    WizardPage& page = w.Run().page;
    VYRwiz window(nullptr, page, nullptr);
    window.show();
    for (int g = 0; g < page.ListOpt[0].ListCount(); ++g) {
      page.ListOpt[0].SetListIndex(g);
      Check(window, "menu group " + page.ListOpt[0].Text());
      for (int i = 0; i < page.ListOpt[1].ListCount(); ++i) {
        page.ListOpt[1].SetListIndex(i);
        Check(window, "menu item " + page.ListOpt[1].Text());
      }
    }
  });
  EXPECT_TRUE(test::ScriptedWizard(script, *world.services, routines)->WizSelection(*results, " 7"));
  EXPECT_GT(pages, 8);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_P(WizardLayout, ThePageOfEveryRangeTypeTheStandardsOfferFits) {
  // A module measuring on CH1, so that source lists have a source.
  world.AddRows({{"A1Type", "A1Dc10V"}, {"A1EngUnt", "V"}, {"A1EngMin", "-10"}, {"A1EngMax", "10"}}, "7");
  auto results = world.OpenResults("7");
  auto run = world.NewRun(routines);
  run->rs.Results = results.get();
  run->state.ModuleName = " 7";
  run->state.Type = wtModify;
  run->state.Step = 2;
  run->page.Layout = PageLayout::Range;
  VYRwiz window(nullptr, run->page, nullptr);
  window.show();
  std::set<std::pair<std::string, std::string>> steps;
  const auto chs = world.Column(
      "SELECT DISTINCT s.Ch || '|' || s.Mg FROM StandSteps s JOIN Menu2 i ON i.Std = s.Std JOIN Menu1 g ON g.Mgrp = "
      "i.Mgrp WHERE g.Typ = 0");
  ASSERT_FALSE(chs.empty());
  std::set<std::string> built;
  for (const std::string& step : chs) {
    const std::string ch = step.substr(0, step.find('|')), mg = step.substr(step.find('|') + 1);
    SelectRangeAndList(*run, mg, ch, "");
    WizardPage& page = run->page;
    for (int j = 0; j < page.ListOpt[0].ListCount(); ++j) {
      page.ListOpt[0].SetListIndex(j);
      const std::string type = EntryCode(page.ListOpt[0].Text());
      if (!built.insert(type).second) continue;
      OptionListClick(*run, 0, false);
      ShowPage(*run);
      Check(window, "range type " + type);
    }
  }
  EXPECT_GT(built.size(), 40u);
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems\n" << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Models, WizardLayout, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace vyr::modWizShared
