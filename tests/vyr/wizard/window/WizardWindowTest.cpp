// The wizard window by clicks, offscreen, in TaldoDebug's module window: a
// block's Configure button opens the Modify wizard at that block's page,
// a choice that needs a control input the module lacks turns its title red
// and blocks Next, Finish ends the run and the module window's diagram
// shows the change.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/vyr/wizard/window/WizardProgram.h"

namespace {

using vyr::VYRwiz;
using vyr::test::WizardProgram;

TEST(WizardWindow, ConfigureModifiesABlockByClicksAndTheDiagramShowsIt) {
  WizardProgram w;
  ASSERT_TRUE(w.Start());
  w.Define(12);
  vyr::VYR* module = w.OpenAtBlock(12, 5);  // RLY1
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->CurrentDiagram().tags[5], "R1Direct");

  bool sawPage = false, blocked = false, released = false, finished = false;
  std::string headline, title2, name, helper;
  QTimer::singleShot(0, [&] {
    VYRwiz* wiz = WizardProgram::WaitForWizard();
    if (!wiz) return;
    headline = wiz->labHeadline->text().toStdString();
    sawPage = wiz->ListOpt[2]->isVisible() && wiz->ListTitle[2]->isVisible() && wiz->CmdBackNext[1]->isEnabled();
    title2 = wiz->ListTitle[2]->text().toStdString();
    name = wiz->labName->text().toStdString();
    helper = wiz->Helper->toPlainText().toStdString();
    // A latching action needs a reset input, which the module lacks.
    if (!WizardProgram::ClickEntry(wiz->ListOpt[2], "Dir.LatOn")) return;
    blocked = !wiz->CmdBackNext[1]->isEnabled() &&
              wiz->ListTitle[2]->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
    if (!WizardProgram::ClickEntry(wiz->ListOpt[2], "Reverse")) return;
    released = wiz->CmdBackNext[1]->isEnabled();
    finished = wiz->CmdBackNext[2]->isVisible();
    QTest::mouseClick(wiz->CmdBackNext[2], Qt::LeftButton);  // Finish
  });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);  // Configure: modal until the run ends

  EXPECT_EQ(headline, "Modify Wizard");
  EXPECT_TRUE(sawPage) << "the RLY1 page shows";
  EXPECT_EQ(title2, "Action");
  EXPECT_EQ(name, "VYR 12");
  EXPECT_NE(helper.find("Relay 1"), std::string::npos) << helper;
  EXPECT_TRUE(blocked) << "a red title blocks Next";
  EXPECT_TRUE(released);
  EXPECT_TRUE(finished) << "Finish shows in Modify";
  w.ExpectRelayReversed(12, module);
}

}  // namespace
