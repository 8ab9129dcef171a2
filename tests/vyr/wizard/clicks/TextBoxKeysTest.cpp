// The wizard window's text boxes under the keys and clicks a user gives,
// offscreen, on each model's databases: Ctrl+A selects the whole text so
// that typing replaces it, Tab into a box selects its text, a click only
// places the caret; the event loop waits between the keys as it does for a
// user, and the window draws its page whenever it does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/StepEngine.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using namespace vyr::modWizShared;

// One turn of the event loop that waits for more, as between a user's keys.
void LetTheLoopWait() {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
}

class TextBoxKeys : public ::testing::TestWithParam<vyr::DeviceModel> {
 protected:
  TextBoxKeys() : world_(GetParam()), routines_(StandardPageRoutines()) {}

  void SetUp() override {
    world_.AddRows({{"A1ValMin", "0"}, {"A1ValMax", "10"}, {"A1EngMin", "0"}, {"A1EngMax", "400"}}, "7");
    results_ = world_.OpenResults("7");
    run_ = world_.NewRun(routines_);
    run_->rs.Results = results_.get();
    run_->state.ModuleName = " 7";
    run_->state.Type = wtNewModule;
    run_->state.Step = 2;
    run_->page.Layout = PageLayout::Range;
    ASSERT_TRUE(vyr::modVyrWiz::OpenRangeDetails(run_->Store(), run_->rs.DetailRows, "A1Dc10V"));
    BuildPage(*run_);
    ShowPage(*run_);
    window_ = std::make_unique<vyr::VYRwiz>(nullptr, run_->page, nullptr);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    for (int n = 0; n < kFields; ++n)
      if (window_->txtField[n]->isVisible() && window_->txtField[n]->isEnabled()) boxes_.push_back(n);
    ASSERT_GE(boxes_.size(), 4u) << "the input and engineering ranges";
  }

  void Click(QLineEdit* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    LetTheLoopWait();
  }
  // The text of box n as the page and the window hold it.
  std::string PageText(int n) { return run_->page.txtField[static_cast<size_t>(n)].Text(); }

  vyr::test::WizardWorld world_;
  PageRoutines routines_;
  std::unique_ptr<platform::db::Recordset> results_;
  std::unique_ptr<WizardRun> run_;
  std::unique_ptr<vyr::VYRwiz> window_;
  std::vector<int> boxes_;
};

TEST_P(TextBoxKeys, CtrlASelectsAllAndTypingReplacesIt) {
  for (int n : boxes_) {
    QLineEdit* box = window_->txtField[n];
    SCOPED_TRACE(box->objectName().toStdString() + " \"" + box->text().toStdString() + "\"");
    const QString before = box->text();
    Click(box);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_FALSE(box->hasSelectedText()) << "a click places the caret";
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    LetTheLoopWait();
    EXPECT_EQ(box->selectedText(), before);
    QTest::keyClicks(box, "123");
    LetTheLoopWait();
    EXPECT_EQ(box->text().toStdString(), "123");
    EXPECT_EQ(PageText(n), "123");
  }
}

TEST_P(TextBoxKeys, TabIntoABoxSelectsItsText) {
  int tabbedInto = 0;
  for (size_t i = 0; i + 1 < boxes_.size(); ++i) {
    QLineEdit* from = window_->txtField[boxes_[i]];
    Click(from);
    QTest::keyClick(from, Qt::Key_Tab);
    LetTheLoopWait();
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!box || box == from || box->text().isEmpty()) continue;
    SCOPED_TRACE(box->objectName().toStdString());
    ++tabbedInto;
    EXPECT_EQ(box->selectedText(), box->text());
    QTest::keyClicks(box, "7");
    LetTheLoopWait();
    EXPECT_EQ(box->text().toStdString(), "7");
  }
  EXPECT_GE(tabbedInto, 2);
}

INSTANTIATE_TEST_SUITE_P(Models, TextBoxKeys, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
