// The equation check where the wizard leaves the input channels, in the
// whole debug program by clicks: a module whose equation writes M4 with a
// unit but no range, its CH1 block configured and the run finished; the
// window Evaluate Equation Outputs shows over the program, takes the range,
// and OK saves it with the labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>

#include "tests/support/Folders.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/equation/forms/VyrEvaluate.h"
#include "vyr/core/records/Records.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using vyr::DeviceModel;

class WizardEvaluation : public ::testing::TestWithParam<DeviceModel> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

TEST_P(WizardEvaluation, LeavingTheInputsWithAMissingRangeShowsTheDialogAndOkSavesTheLabels) {
  vyr::test::ModelProgram p(GetParam(), vyr::Edition::Debug);
  ASSERT_TRUE(p.StartWith());
  vyr::test::ModalCatcher boxes;

  int32_t id = 0;
  ASSERT_TRUE(vyr::recordkeeping::AddHeader(vyr::records::RecordsOf(p.Main(), p.session).Env(), "Module", id, "Tank B"));
  std::map<std::string, std::string> settings = vyr::test::Configured(GetParam(), p.session.MainDb());
  for (const char* key : {"E4EngMin", "E4EngMax"}) settings.erase(key);
  for (const auto& [key, value] : std::map<std::string, std::string>{
           {"EquForm", "m0a*M4 "}, {"E4EngUnt", "bar"}, {"Eauto", "N"}, {"EconA", "2"}, {"ElabA", "gain"}})
    settings[key] = value;
  for (const auto& [key, value] : settings)
    p.session.MainDb().Execute("INSERT INTO Module (Module, [Key], txtValue) VALUES (" + std::to_string(id) + ", " +
                                   vyr::SqlText(key) + ", " + vyr::SqlText(value) + ")",
                               platform::db::dbFailOnError);
  p.Windows().OpenRecordWindow("Module", id);
  vyr::VYR* window = p.ModuleWindow(id);
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window->cmdAng[0], Qt::LeftButton);  // CH1
  ASSERT_TRUE(window->cmdGeneral[0]->isEnabled()) << window->cmdGeneral[0]->toolTip().toStdString();

  // The user: Finish on the CH1 page; in the evaluation window a maximum
  // for M4, then OK; an update-mode question keeps its choice.
  int evaluations = 0, finishes = 0;
  bool enabled = false, overProgram = false;
  std::vector<std::string> questions;
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    if (auto* d = qobject_cast<vyr::VyrEvaluate*>(w)) {
      if (evaluations++ == 0) {
        overProgram = d->parentWidget() == &p.Main();
        enabled = d->EngMaxTxt[4]->isEnabled();
        QTest::keyClick(d->EngMaxTxt[4], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->EngMaxTxt[4], "40");
      }
      QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);
    } else if (auto* box = qobject_cast<vyr::SelectOption*>(w)) {
      questions.push_back(box->windowTitle().toStdString());
      QTest::mouseClick(box->OK, Qt::LeftButton);
    } else if (auto* wiz = qobject_cast<vyr::VYRwiz*>(w)) {
      QPushButton* finish = wiz->CmdBackNext[2];
      // Clicked from an event of its own: the windows the run shows
      // meanwhile are modal, and this timer must answer them.
      if (wiz->ListOpt[0]->isVisible() && finish->isVisible() && finish->isEnabled() && finishes++ < 5)
        QTimer::singleShot(0, finish, [finish] { QTest::mouseClick(finish, Qt::LeftButton); });
    }
  });
  user.start();
  QTest::mouseClick(window->cmdGeneral[0], Qt::LeftButton);  // Configure: modal until the run ends
  ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 30000));
  user.stop();

  EXPECT_EQ(evaluations, 1) << "the evaluation window shows once: " << ::testing::PrintToString(questions)
                            << ::testing::PrintToString(boxes.shown);
  EXPECT_TRUE(overProgram);
  EXPECT_TRUE(enabled) << "M4's maximum can be typed";
  EXPECT_GE(finishes, 1);
  const std::map<std::string, std::string> saved = p.Settings(id);
  EXPECT_EQ(saved.at("E4EngMax"), "40");
  EXPECT_EQ(saved.at("E4EngMin"), "0");
  EXPECT_EQ(saved.at("E4EngUnt"), "bar");
  EXPECT_EQ(saved.at("ElabA"), "gain");
}

INSTANTIATE_TEST_SUITE_P(Models, WizardEvaluation, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
