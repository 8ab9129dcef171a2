// The Merin wizard by clicks, offscreen, in MerinDebug as its main() builds
// it: a block's Configure button opens the Modify wizard at that block's
// page, a value out of its range turns its label red and blocks Next, an
// enable input the module lacks blocks Next and its button's Add in offers
// the free pulse input for the function, and Finish ends the run with the
// module window's diagram showing the change.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/vyr/wizard/window/WizardProgram.h"

namespace {

using vyr::VYRwiz;
using vyr::test::WizardProgram;

bool Red(QWidget* w) { return w->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }

void Type(VYRwiz* wiz, QLineEdit* box, const QString& text) {
  box->selectAll();
  QTest::keyClicks(box, text);
  QApplication::processEvents();
  wiz->Sync();
}

TEST(MerinWizardWindow, ConfigureModifiesARelayByClicksAndTheDiagramShowsIt) {
  WizardProgram w(vyr::DeviceModel::Merin);
  ASSERT_TRUE(w.Start());
  // An earlier Add in chose its item, so the next one picks the input.
  w.Define(12, {{"AddiDeta", "1"}});
  vyr::VYR* module = w.OpenAtBlock(12, 5);  // RLY1
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->CurrentDiagram().tags[5], "R1Direct");

  std::string headline, name, title0, delayHelp, addIn, addInItem;
  bool delayBlocks = false, delayMends = false, enableBlocks = false, stillBlocked = false, released = false,
       finished = false;
  auto user = [&](VYRwiz* wiz) {
    headline = wiz->labHeadline->text().toStdString();
    name = wiz->labName->text().toStdString();
    title0 = wiz->ListTitle[0]->text().toStdString();
    QPushButton* next = wiz->CmdBackNext[vyr::modWizShared::kNext];

    // An On Delay beyond what the relay allows: its label red, Next and
    // Finish blocked.
    Type(wiz, wiz->txtField[3], "5000");
    delayBlocks = Red(wiz->labField[3]) && !next->isEnabled() &&
                  !wiz->CmdBackNext[vyr::modWizShared::kFinish]->isEnabled();
    delayHelp = wiz->Helper->toPlainText().toStdString();
    Type(wiz, wiz->txtField[3], "0.5");
    delayMends = !Red(wiz->labField[3]) && next->isEnabled();

    // An enable input, which the module lacks.
    if (!WizardProgram::ClickEntry(wiz->ListOpt[4], "Y")) return;
    enableBlocks = Red(wiz->ListTitle[4]) && !next->isEnabled() && wiz->cmdLookUp[4]->isVisible();
    // Its button runs the Add in of the enable function on the free
    // input; the user closes it without a choice.
    QTimer::singleShot(0, [&] {
      VYRwiz* nested = nullptr;
      if (!QTest::qWaitFor([&] {
            nested = qobject_cast<VYRwiz*>(QApplication::activeModalWidget());
            return nested && nested != wiz && nested->ListOpt[1]->isVisible();
          }))
        return;
      addIn = nested->labHeadline->text().toStdString();
      QListWidgetItem* item = nested->ListOpt[1]->currentItem();
      addInItem = item ? item->text().section('\t', 0, 0).toStdString() : "";
      nested->close();
    });
    QTest::mouseClick(wiz->cmdLookUp[4], Qt::LeftButton);
    if (QApplication::activeModalWidget() != wiz) return;
    stillBlocked = Red(wiz->ListTitle[4]) && !next->isEnabled();

    if (!WizardProgram::ClickEntry(wiz->ListOpt[4], "N")) return;
    if (!WizardProgram::ClickEntry(wiz->ListOpt[2], "Reverse")) return;
    released = next->isEnabled() && !Red(wiz->ListTitle[4]);
    finished = wiz->CmdBackNext[vyr::modWizShared::kFinish]->isVisible();
    QTest::mouseClick(wiz->CmdBackNext[vyr::modWizShared::kFinish], Qt::LeftButton);
  };
  QTimer::singleShot(0, [&] {
    VYRwiz* wiz = WizardProgram::WaitForWizard();
    if (!wiz) return;
    user(wiz);
    // A run the user could not complete is given up, so the test ends.
    if (wiz->isVisible()) wiz->close();
  });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);  // Configure: modal until the run ends

  EXPECT_EQ(headline, "Modify Wizard");
  EXPECT_EQ(name, "VYR 12");
  EXPECT_EQ(title0, " Relay 1 ");
  EXPECT_TRUE(delayBlocks) << delayHelp;
  EXPECT_TRUE(delayMends);
  EXPECT_TRUE(enableBlocks) << "a red title blocks Next, and its button is offered";
  EXPECT_EQ(addIn, "Enable input P1 as enable input") << "the Add in of the enable function, on the free input";
  EXPECT_EQ(addInItem, "P1 as enable input");
  EXPECT_TRUE(stillBlocked) << "the cancelled Add in placed nothing";
  EXPECT_TRUE(released);
  EXPECT_TRUE(finished) << "Finish shows in Modify";
  w.ExpectRelayReversed(12, module);
}

// The status note the wizard leaves (its headline) goes with the opening
// of the definition that ran it: nothing stays over the menu bar.
TEST(MerinWizardWindow, TheVerifyOfAnOpenedDefinitionLeavesNoStatusNote) {
  WizardProgram w(vyr::DeviceModel::Merin);
  ASSERT_TRUE(w.Start());
  w.Define(12, {{"Verify", "Verify"}});
  ASSERT_NE(w.Windows().Open(12), nullptr);
  EXPECT_EQ(w.Setting(12, "Verify"), "<none>") << "the Verify ran";
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->objectName() == "frmLabel" && top->isVisible()) << "the status note stays up";
}

}  // namespace
