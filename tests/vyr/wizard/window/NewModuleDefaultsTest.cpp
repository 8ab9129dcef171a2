// The New Module wizard by clicks, offscreen, in each model's debug program:
// a temperature on CH1 of 50 to 600 Deg F feeds the output and RLY1, whose
// pages open with no red field, their calibration and trips inside the
// source's span; after CH1 goes back to Deg C the output's calibration
// stored on the first pass is brought into the new span, and the page says
// so. A pulse-width relay whose source's span a Modify narrowed is red on
// its page and on the closing Verify's. A hold type that needs a reset
// input tells what is missing, and every page names its channel, the
// equation and the trim menu too. The calibration window opens filled in.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/vb/Runtime.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/window/WizardProgram.h"
#include "vyr/equation/forms/frmEngInCal.h"

namespace {

using vyr::VYRwiz;
using vyr::test::WizardProgram;
namespace wiz = vyr::modWizShared;

bool Red(QWidget* w) { return w->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }

// The captions of the page's red list titles and field labels.
std::string RedOnPage(VYRwiz& w) {
  std::string red;
  for (QLabel* title : w.ListTitle)
    if (title->isVisible() && Red(title)) red += title->text().toStdString() + ";";
  for (QLabel* label : w.labField)
    if (label->isVisible() && label->isEnabled() && Red(label)) red += label->text().toStdString() + ";";
  return red;
}

void Settle(VYRwiz& w) {
  QApplication::processEvents();
  w.Sync();
}

// Clicks the entry of list m whose text begins with text.
bool Click(VYRwiz& w, int m, const QString& text) {
  QListWidget* list = w.ListOpt[static_cast<size_t>(m)];
  for (int i = 0; i < list->count(); ++i) {
    if (!list->item(i)->text().startsWith(text)) continue;
    list->scrollToItem(list->item(i));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
    Settle(w);
    return true;
  }
  std::string entries;
  for (int i = 0; i < list->count(); ++i) entries += list->item(i)->text().toStdString() + "|";
  ADD_FAILURE() << "no entry " << text.toStdString() << " in list " << m << ": " << entries;
  return false;
}

void Press(VYRwiz& w, int button) {
  QTest::mouseClick(w.CmdBackNext[static_cast<size_t>(button)], Qt::LeftButton);
  Settle(w);
}

void Retype(VYRwiz& w, int field, const char* text) {
  QLineEdit* box = w.txtField[static_cast<size_t>(field)];
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::fromLatin1(text));
  Settle(w);
}

std::string Text(VYRwiz& w, int field) { return w.txtField[static_cast<size_t>(field)]->text().toStdString(); }

// What one page showed as it opened.
struct Seen {
  std::string caption, red, first, second, helper;
  bool next = false;
};
Seen Look(VYRwiz& w, int first, int second) {
  return {w.ListTitle[0]->text().toStdString(), RedOnPage(w), Text(w, first), Text(w, second),
          w.Helper->toPlainText().toStdString(), w.CmdBackNext[wiz::kNext]->isEnabled()};
}

class NewModuleDefaults : public ::testing::TestWithParam<vyr::DeviceModel> {};

TEST_P(NewModuleDefaults, OutputAndRelayPagesOpenInsideTheirSourcesSpan) {
  WizardProgram w(GetParam());
  ASSERT_TRUE(w.Start());
  // A record as New makes it: opening it runs the New Module wizard.
  w.Exec("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (13, 'Oven', 4712)");

  std::string peakRed, peakHelp;
  bool peakBlocks = false;
  Seen output, relay, outputAgain, relayAgain;
  std::vector<std::string> captions;
  auto Walk = [&](VYRwiz& w) {
    if (!Click(w, 0, "Temperature") || !Click(w, 1, "RTD 2-wire")) return false;
    Press(w, wiz::kNext);
    // CH1: an RTD shown in Deg F, 50 to 600.
    if (!Click(w, 0, "Pt100 2-wire") || !Click(w, 1, "Deg F")) return false;
    Retype(w, 6, "50");
    Retype(w, 7, "600");
    // Peak hold needs a reset input, which the module lacks: said, and Next waits.
    if (!Click(w, 2, "Peak")) return false;
    peakRed = RedOnPage(w);
    peakHelp = w.Helper->toPlainText().toStdString();
    peakBlocks = !w.CmdBackNext[wiz::kNext]->isEnabled();
    if (!Click(w, 2, "None")) return false;
    Press(w, wiz::kNext);
    for (int step = 0; step < 3; ++step) {  // CH2, P1 and P2 not used
      if (!Click(w, 0, "Not Set")) return false;
      Press(w, wiz::kNext);
    }
    if (!Click(w, 0, "4 to 20 mA")) return false;
    output = Look(w, 6, 7);
    Press(w, wiz::kNext);
    if (!Click(w, 0, "On/off")) return false;
    relay = Look(w, 1, 2);
    // Back to CH1 (nothing of RLY1 stored), which goes to Deg C: 10 to 315.5555.
    for (int step = 0; step < 5; ++step) Press(w, wiz::kBack);
    if (!Click(w, 1, "Deg C")) return false;
    for (int step = 0; step < 4; ++step) Press(w, wiz::kNext);
    outputAgain = Look(w, 6, 7);
    Press(w, wiz::kNext);
    if (!Click(w, 0, "On/off")) return false;
    relayAgain = Look(w, 1, 2);
    // On to the last pages: RLY2, the system settings, the field bus, the
    // equation and the trim menu, each named over its range list.
    for (const char* none : {"Not Set", "", "No field bus", "No equation", ""}) {
      Press(w, wiz::kNext);
      captions.push_back(w.ListTitle[0]->text().toStdString());
      if (*none && w.ListOpt[0]->currentRow() < 0 && !Click(w, 0, none)) return false;
    }
    return true;
  };
  bool walked = false;
  QTimer::singleShot(0, [&] {
    VYRwiz* found = WizardProgram::WaitForWizard();
    if (!found) return;
    walked = Walk(*found);
    found->close();  // also after a step that failed, so the test goes on
  });
  w.Windows().Open(13);  // modal while the wizard runs
  ASSERT_TRUE(walked);

  EXPECT_EQ(peakRed, "Hold type;");
  EXPECT_TRUE(peakBlocks);
  EXPECT_EQ(peakHelp.rfind("Must define 'Reset Input'", 0), 0u) << peakHelp;

  EXPECT_EQ(output.caption, " Output 1 ");
  EXPECT_EQ(output.red, "") << output.helper;
  EXPECT_EQ(output.first, "50");
  EXPECT_EQ(output.second, "600");
  EXPECT_TRUE(output.next);
  EXPECT_EQ(relay.caption, " Relay 1 ");
  EXPECT_EQ(relay.red, "") << relay.helper;
  EXPECT_EQ(relay.first, "50");
  EXPECT_EQ(relay.second, "600");
  EXPECT_TRUE(relay.next);

  // The calibration of the first pass: its low end fits, its high end is
  // brought down to the source's and the page says so.
  EXPECT_EQ(outputAgain.red, "") << outputAgain.helper;
  EXPECT_EQ(outputAgain.first, "50");
  EXPECT_EQ(vb::Val(outputAgain.second), vb::Val("315.5555")) << outputAgain.second;
  EXPECT_NE(outputAgain.helper.find("Cal Max. 600 lies outside the source's span"), std::string::npos)
      << outputAgain.helper;
  EXPECT_TRUE(outputAgain.next);
  EXPECT_EQ(relayAgain.red, "") << relayAgain.helper;
  EXPECT_EQ(relayAgain.first, "10");
  EXPECT_EQ(relayAgain.second, outputAgain.second);
  EXPECT_TRUE(relayAgain.next);
  EXPECT_EQ(captions,
            (std::vector<std::string>{" Relay 2 ", " Control ", " Fieldbus ", " Equation ", " Trim Menu "}));
}

// "Cal to Measurements" on CH1 of a configured module: the calibration
// window opens filled in from the page, nothing red and OK on, in both
// models (the older one's second reading starts at its known input too).
TEST_P(NewModuleDefaults, TheCalibrationWindowOpensFilledIn) {
  WizardProgram w(GetParam());
  ASSERT_TRUE(w.Start());
  w.Define(12);
  vyr::VYR* module = w.OpenAtBlock(12, 0);  // CH1
  ASSERT_NE(module, nullptr);
  bool opened = false, ok = false;
  std::string red, help, reading;
  QTimer::singleShot(0, [&] {
    VYRwiz* found = WizardProgram::WaitForWizard();
    if (!found) return;
    QTimer::singleShot(0, [&] {
      QWidget* top = nullptr;
      (void)QTest::qWaitFor([&] {
        return (top = QApplication::activeModalWidget()) && top->isVisible() && qobject_cast<vyr::frmEngInCal*>(top);
      }, 5000);
      auto* cal = qobject_cast<vyr::frmEngInCal*>(top);
      if (!cal) return;
      opened = true;
      for (QLabel* label : cal->labField)
        if (label && Red(label)) red += label->text().toStdString() + ";";
      ok = cal->cmdFunct[0]->isEnabled();
      help = cal->txtHelper->toPlainText().toStdString();
      reading = cal->txtField[7]->text().toStdString();
      QTest::mouseClick(cal->cmdFunct[1], Qt::LeftButton);  // Cancel
    });
    if (found->cmdCalToMeasurement->isVisible()) QTest::mouseClick(found->cmdCalToMeasurement, Qt::LeftButton);
    found->close();
  });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);  // Configure: modal until the run ends
  ASSERT_TRUE(opened) << "Cal to Measurements opened the calibration window";
  EXPECT_EQ(red, "") << help;
  EXPECT_TRUE(ok) << help;
  EXPECT_EQ(help.find("Must Be Numeric"), std::string::npos) << help;
  EXPECT_EQ(vb::Val(reading), 2500.0) << "the second reading starts at the engineering maximum";
}

// A pulse-width relay's "Source low" and "Source high" open with its
// source's span (CH1 at 50 to 600 Deg F), in a New Module run and in a
// Modify of the relay, never with the range type's 0 to 100.
TEST_P(NewModuleDefaults, APulseWidthRelayPageOpensWithItsSourcesSpan) {
  WizardProgram w(GetParam());
  ASSERT_TRUE(w.Start());
  w.Exec("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (13, 'Oven', 4712)");
  Seen relay;
  bool walked = false;
  QTimer::singleShot(0, [&] {
    VYRwiz* found = WizardProgram::WaitForWizard();
    if (!found) return;
    VYRwiz& wz = *found;
    walked = [&] {
      if (!Click(wz, 0, "Temperature") || !Click(wz, 1, "RTD 2-wire")) return false;
      Press(wz, wiz::kNext);
      if (!Click(wz, 0, "Pt100 2-wire") || !Click(wz, 1, "Deg F")) return false;
      Retype(wz, 6, "50");
      Retype(wz, 7, "600");
      Press(wz, wiz::kNext);
      for (const char* choice : {"Not Set", "Not Set", "Not Set", "Not Set"}) {  // CH2, P1, P2, the output
        if (!Click(wz, 0, choice)) return false;
        Press(wz, wiz::kNext);
      }
      if (!Click(wz, 0, "Pulse width")) return false;
      relay = Look(wz, 2, 3);
      return true;
    }();
    found->close();
  });
  w.Windows().Open(13);
  ASSERT_TRUE(walked);
  EXPECT_EQ(relay.caption, " Relay 1 ");
  EXPECT_EQ(relay.red, "") << relay.helper;
  EXPECT_EQ(relay.first, "50");
  EXPECT_EQ(relay.second, "600");

  // A Modify of a configured module's pulse-width RLY1 whose record holds
  // no source values (a read-back, an import): the span of the source shown.
  w.Define(12, {{"R1Type", "R1PWM"}, {"R1Graphi", "R1DirPwm"}, {"R1Action", "Direct PWM"}});
  w.Exec("DELETE FROM Module WHERE Module = 12 AND Key IN ('R1CalMin', 'R1CalMax')");
  vyr::VYR* module = w.OpenAtBlock(12, 5);
  ASSERT_NE(module, nullptr);
  std::string low, high, sourceLow, sourceHigh;
  QTimer::singleShot(0, [&] {
    VYRwiz* found = WizardProgram::WaitForWizard();
    if (!found) return;
    low = Text(*found, 2);
    high = Text(*found, 3);
    sourceLow = Text(*found, 6);
    sourceHigh = Text(*found, 7);
    found->close();
  });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
  ASSERT_FALSE(sourceLow.empty()) << "the page shows its source's span";
  EXPECT_EQ(low, sourceLow);
  EXPECT_EQ(high, sourceHigh);
}

// A pulse-width RLY1 whose Source low and high are CH1's span (0 to 2500),
// after a Modify of CH1 brings its span to 0 to 100: the relay's page of
// that Modify shows Source high red and says why, so Next waits for a span
// inside the source's; the Source high typed is stored. A Finish on CH1's
// page ends in the closing Verify, which shows that same page, red, not a
// failure with nothing to correct.
TEST_P(NewModuleDefaults, APulseWidthRelayOutsideItsSourcesNewSpanIsRed) {
  WizardProgram w(GetParam());
  ASSERT_TRUE(w.Start());
  const std::map<std::string, std::string> relay{
      {"R1Type", "R1PWM"}, {"R1Graphi", "R1DirPwm"}, {"R1Action", "Direct PWM"}, {"R1PwmVal", "10"},
      {"R1CalMin", "0"},   {"R1CalMax", "2500"},     {"R1ValMin", "0"},           {"R1ValMax", "100"},
      {"R1LimMin", "0"},   {"R1LimMax", "100"}};
  for (const int32_t id : {12, 13}) w.Define(id, relay);
  // Modify of CH1, then Next up to the relay's page.
  Seen relayPage, corrected;
  QTimer::singleShot(0, [&] {
    VYRwiz* found = WizardProgram::WaitForWizard();
    if (!found) return;
    VYRwiz& wz = *found;
    Retype(wz, 7, "100");
    for (int k = 0; k < 8 && wz.ListTitle[0]->text() != " Relay 1 "; ++k) Press(wz, wiz::kNext);
    relayPage = Look(wz, 2, 3);
    Retype(wz, 3, "100");
    corrected = Look(wz, 2, 3);
    while (wz.CmdBackNext[wiz::kNext]->isEnabled() && wz.CmdBackNext[wiz::kNext]->text() != "&Close") Press(wz, wiz::kNext);
    if (wz.CmdBackNext[wiz::kNext]->text() == "&Close") Press(wz, wiz::kNext);
    if (QApplication::activeModalWidget() == found) found->close();
  });
  vyr::VYR* module = w.OpenAtBlock(12, 0);
  ASSERT_NE(module, nullptr);
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
  EXPECT_EQ(relayPage.caption, " Relay 1 ");
  EXPECT_EQ(relayPage.red, "Source high;");
  EXPECT_NE(relayPage.helper.find("Source high must be <=100"), std::string::npos) << relayPage.helper;
  EXPECT_FALSE(relayPage.next) << "Next waits for the span";
  EXPECT_EQ(corrected.red, "") << corrected.helper;
  EXPECT_TRUE(corrected.next);
  EXPECT_EQ(w.Setting(12, "A1EngMax"), "100");
  EXPECT_EQ(w.Setting(12, "R1CalMax"), "100");

  // Finish on CH1's page: the closing Verify stops on the relay's page.
  Seen verifyPage;
  QTimer::singleShot(0, [&] {
    VYRwiz* modify = WizardProgram::WaitForWizard();
    if (!modify) return;
    Retype(*modify, 7, "100");
    // The closing Verify's window, once it shows the page it stopped on.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* verify = qobject_cast<VYRwiz*>(QApplication::activeModalWidget());
      if (!verify || verify == modify || !verify->isVisible() || !verify->ListOpt[0]->isVisible()) return;
      poll.stop();
      Settle(*verify);
      verifyPage = Look(*verify, 2, 3);
      verify->close();
    });
    poll.start(10);
    Press(*modify, wiz::kFinish);
    if (QApplication::activeModalWidget() == modify) modify->close();
  });
  module = w.OpenAtBlock(13, 0);
  ASSERT_NE(module, nullptr);
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
  EXPECT_EQ(verifyPage.caption, " Relay 1 ");
  EXPECT_EQ(verifyPage.red, "Source high;");
  EXPECT_EQ(verifyPage.second, "2500");
}

INSTANTIATE_TEST_SUITE_P(Models, NewModuleDefaults, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace

