// The equation check where a wizard leaves the input channels: a New
// Module run of each model walked on the page model, its services' check
// the real evaluation with the window Evaluate Equation Outputs, driven by
// keys and clicks offscreen when it shows for the missing range.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "merin/MerinEquation.h"
#include "taldo/TaldoEquation.h"
#include "tests/platform/ui/ModalDriver.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/core/modVyr.h"
#include "vyr/equation/EquSim.h"
#include "vyr/equation/VerifyEquation.h"
#include "vyr/equation/forms/VyrEvaluate.h"

namespace {

using namespace vyr::modWizShared;
using vyr::DeviceModel;

std::unique_ptr<vyr::modEquShared::EquLanguage> LanguageOf(const vyr::Model& model) {
  switch (model.device) {
    case DeviceModel::Taldo: return std::make_unique<vyr::taldo::TaldoEquationLanguage>(model);
    case DeviceModel::Merin: return std::make_unique<vyr::merin::MerinEquationLanguage>(model);
  }
  return nullptr;
}

// The user's choice of range type on a step page: the first that uses the channel.
int FirstUsedType(const ListBox& list) {
  for (int j = 0; j < list.ListCount(); ++j) {
    const std::string code = EntryCode(list.List(j));
    if (code.size() < 6 || code.compare(code.size() - 6, 6, "NotSet") != 0) return j;
  }
  return list.ListCount() - 1;
}

class WizardCheck : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    routines_ = StandardPageRoutines();
    language_ = LanguageOf(world_.model);
    env_.reset(new vyr::modEquShared::EquEnv{world_.Store(), *language_, &world_.status,
                                             [this](const std::string& text) { shown_.push_back(text); },
                                             [](const std::string&, const std::string&) { return false; },
                                             {}, {}});
    sim_ = std::make_unique<vyr::EvalEquat::EquSimulator>(*language_, world_.model, *world_.db, world_.prompter);
    evaluation_ = std::make_unique<vyr::modEquShared::EquationEvaluation>(
        *env_, *sim_,
        [](int16_t& index, const std::vector<std::string>&, const std::string&, const std::string&) {
          index = 1;
          return true;
        },
        &window_);
    world_.services->VerifyEquation = [this](platform::db::Recordset& results, const std::string& module,
                                             bool modify) {
      ++checks_;
      evaluation_->VerifyEquation(results, module, modify);
    };
  }

  vyr::test::WizardWorld world_{GetParam()};
  PageRoutines routines_;
  vyr::test::WizardScript script_;
  std::unique_ptr<vyr::modEquShared::EquLanguage> language_;
  std::unique_ptr<vyr::modEquShared::EquEnv> env_;
  std::unique_ptr<vyr::EvalEquat::EquSimulator> sim_;
  vyr::VyrEvaluateWindow window_{nullptr};
  std::unique_ptr<vyr::modEquShared::EquationEvaluation> evaluation_;
  std::vector<std::string> shown_;
  int checks_ = 0;
};

TEST_P(WizardCheck, LeavingTheInputsWithAMissingRangeShowsTheWindowAndOkSavesTheLabels) {
  // A module whose equation writes M4 with a unit but no range, evaluation off.
  auto results = world_.OpenResults("7");
  world_.AddRows({{"EquForm", "m0a*M4 "}, {"E4EngUnt", "bar"}, {"Eauto", "N"}, {"EconA", "2"}, {"ElabA", "gain"}}, "7");
  results->Requery();

  int windows = 0;
  // Once the range is given no later check shows the window again.
  auto evaluate = [&](QWidget* w) {
    auto* d = qobject_cast<vyr::VyrEvaluate*>(w);
    ASSERT_NE(d, nullptr) << w->metaObject()->className();
    if (windows++ == 0) {
      EXPECT_TRUE(d->EngMaxTxt[4]->isEnabled());
      QTest::keyClick(d->EngMaxTxt[4], Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(d->EngMaxTxt[4], "40");
    }
    QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);
  };
  testing_ui::WhenModal(evaluate);

  script_.Then([&](Wizard& w) {
    WizardPage& page = w.Run().page;
    page.ListOpt[0].SetListIndex(0);
    page.ListOpt[1].SetListIndex(0);
    page.CmdBackNext[kNext].Press();
    for (int guard = 0; guard < 40 && page.CmdBackNext[kNext].Caption == "&Next >" && checks_ == 0; ++guard) {
      if (page.ListOpt[0].ListIndex() < 0) page.ListOpt[0].SetListIndex(FirstUsedType(page.ListOpt[0]));
      ASSERT_TRUE(page.CmdBackNext[kNext].Enabled) << "step " << int(w.Run().state.Step);
      page.CmdBackNext[kNext].Press();
    }
  });
  vyr::test::ScriptedWizard(script_, *world_.services, routines_)->WizSelection(*results, " 7");

  ASSERT_GE(checks_, 1) << "the run never left the input channels";
  EXPECT_EQ(windows, 1);
  const auto rows = world_.RowsOf("7");
  EXPECT_EQ(rows.at("E4EngMax"), "40");
  EXPECT_EQ(rows.at("E4EngMin"), "0");
  EXPECT_EQ(rows.at("E4EngUnt"), "bar");
  EXPECT_EQ(rows.at("ElabA"), "gain");
  EXPECT_FALSE(evaluation_->Verifying);
}

INSTANTIATE_TEST_SUITE_P(Models, WizardCheck, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
