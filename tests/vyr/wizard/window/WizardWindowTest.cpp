// The wizard window by clicks, offscreen, in TaldoDebug's module window: a
// block's Configure button opens the Modify wizard at that block's page,
// a choice that needs a control input the module lacks turns its title red
// and blocks Next, Finish ends the run and the module window's diagram
// shows the change; on an input's page "Cal to Measurements" opens the
// calibration window, whose new range fills the page's input fields; a
// Verify shows only the page it stops on.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/vb/Runtime.h"
#include "tests/support/FormLayout.h"
#include "tests/vyr/wizard/window/WizardProgram.h"
#include "vyr/equation/forms/frmEngInCal.h"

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

// Types text over what box holds, as a user does.
void Retype(QLineEdit* box, const char* text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::fromLatin1(text));
}

TEST(WizardWindow, CalToMeasurementsPutsTheCalibratedRangeIntoThePage) {
  WizardProgram w;
  ASSERT_TRUE(w.Start());
  w.Define(12);
  vyr::VYR* module = w.OpenAtBlock(12, 0);  // CH1, 4 to 20 mA shown as 0 to 2500
  ASSERT_NE(module, nullptr);

  bool buttonShown = false, dialogOpened = false;
  std::string opened[4], computed[2], fields[2];
  // Where the wizard and the calibration window over it lie.
  std::vector<std::string> reach;
  QTimer::singleShot(0, [&] {
    VYRwiz* wiz = WizardProgram::WaitForWizard();
    if (!wiz) return;
    buttonShown = wiz->cmdCalToMeasurement->isVisible() && wiz->cmdCalToMeasurement->isEnabled();
    if (!buttonShown) return;
    QApplication::processEvents();
    reach = vyr::test::WindowReachProblems(*wiz, w.p->Main(), "wizard");
    // The calibration window is modal over the wizard: the readings of 50
    // and 2450 at the two known inputs (the engineering ends), then OK.
    QTimer::singleShot(0, [&] {
      QWidget* top = nullptr;
      (void)QTest::qWaitFor([&] { return (top = QApplication::activeModalWidget()) && top->isVisible() &&
                                          qobject_cast<vyr::frmEngInCal*>(top); }, 5000);
      auto* cal = qobject_cast<vyr::frmEngInCal*>(top);
      if (!cal) return;
      dialogOpened = true;
      QApplication::processEvents();
      for (const std::string& p : vyr::test::WindowReachProblems(*cal, w.p->Main(), "calibration window"))
        reach.push_back(p);
      for (int i = 0; i < 4; ++i) opened[i] = cal->txtField[static_cast<size_t>(i)]->text().toStdString();
      Retype(cal->txtField[6], "50");
      Retype(cal->txtField[7], "2450");
      computed[0] = cal->txtField[8]->text().toStdString();
      computed[1] = cal->txtField[9]->text().toStdString();
      QTest::mouseClick(cal->cmdFunct[0], Qt::LeftButton);  // OK
    });
    QTest::mouseClick(wiz->cmdCalToMeasurement, Qt::LeftButton);
    fields[0] = wiz->txtField[1]->text().toStdString();
    fields[1] = wiz->txtField[2]->text().toStdString();
    QTest::mouseClick(wiz->CmdBackNext[2], Qt::LeftButton);  // Finish
  });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);  // Configure: modal until the run ends

  ASSERT_TRUE(buttonShown) << "Cal to Measurements shows on the CH1 page of a Modify run";
  ASSERT_TRUE(dialogOpened) << "the click opened the calibration window";
  EXPECT_EQ(reach, std::vector<std::string>{}) << "both wholly on the main window's screen";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the wizard has closed";
  // The window opens on the page's input and engineering ends.
  EXPECT_EQ(vb::Val(opened[0]), 4.0);
  EXPECT_EQ(vb::Val(opened[1]), 20.0);
  EXPECT_EQ(vb::Val(opened[2]), 0.0);
  EXPECT_EQ(vb::Val(opened[3]), 2500.0);
  // 50 and 2450 of 2500 lie 2 % inside each end of the 16 mA span.
  EXPECT_EQ(computed[0], "4.32");
  EXPECT_EQ(computed[1], "19.68");
  EXPECT_EQ(fields[0], computed[0]);
  EXPECT_EQ(fields[1], computed[1]);
  EXPECT_EQ(w.Setting(12, "A1ValMin"), "4.32");
  EXPECT_EQ(w.Setting(12, "A1ValMax"), "19.68");
}

// Shows and paints of the wizard's windows while it watches.
class WizardPaints : public QObject {
 public:
  WizardPaints() { qApp->installEventFilter(this); }
  ~WizardPaints() override { qApp->removeEventFilter(this); }
  int shown = 0, painted = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::Show && qobject_cast<VYRwiz*>(watched)) ++shown;
    if (event->type() == QEvent::Paint && qobject_cast<VYRwiz*>(static_cast<QWidget*>(watched)->window())) ++painted;
    return false;
  }
};

// A Verify presses Next through the pages that pass before its window
// shows: the opening of a definition that passes draws no wizard at all,
// one with a broken range shows the page it stopped on, Next blocked.
TEST(WizardWindow, AVerifyShowsItsWindowOnlyOnThePageItStopsOn) {
  WizardProgram w;
  ASSERT_TRUE(w.Start());
  w.Define(12, {{"Verify", "Verify"}});
  w.Define(13, {{"Verify", "Verify"}, {"A1EngMax", "abc"}});
  {
    WizardPaints paints;
    ASSERT_NE(w.Windows().Open(12), nullptr);
    EXPECT_EQ(w.Setting(12, "Verify"), "<none>") << "the Verify ran";
    EXPECT_EQ(paints.shown, 0);
    EXPECT_EQ(paints.painted, 0);
  }
  WizardPaints paints;
  bool stopped = false, blocked = false;
  // The user looks once the window is up: the Verify before it runs
  // without one, its yields running timers too.
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* wiz = qobject_cast<VYRwiz*>(QApplication::activeModalWidget());
    if (!wiz || !wiz->isVisible()) return;
    look.stop();
    stopped = true;
    blocked = !wiz->CmdBackNext[1]->isEnabled();
    (void)QTest::qWaitForWindowExposed(wiz);
    QApplication::processEvents();
    wiz->close();
  });
  look.start();
  w.Windows().Open(13);
  ASSERT_TRUE(stopped) << "the broken definition's Verify shows its window";
  EXPECT_TRUE(blocked) << "on the page that fails";
  EXPECT_EQ(paints.shown, 1);
  EXPECT_GT(paints.painted, 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the wizard has closed";
}

}  // namespace
