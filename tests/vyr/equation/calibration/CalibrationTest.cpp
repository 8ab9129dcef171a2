// The engineering calibration of both models: its arithmetic and checks in
// the logic, and the dialog run as the wizard runs it, by keys and clicks.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/vb/Runtime.h"
#include "tests/support/ModelNames.h"
#include "vyr/equation/EngInCal.h"
#include "vyr/equation/forms/frmEngInCal.h"

namespace {

using vyr::DeviceModel;
using vyr::modEquShared::EngInCal;

struct QuietNotifier : vyr::UserNotifier {
  std::vector<std::string> reports;
  void ShowStatus(const std::string&) override {}
  void Beep() override {}
  void ReportMessage(vyr::ReportKind, const std::string& text) override { reports.push_back(text); }
};

std::string Message(const std::string& key) { return "<" + key + ">"; }

class Calibration : public ::testing::TestWithParam<DeviceModel> {
 protected:
  Calibration() : model_(vyr::ModelProfile(GetParam(), vyr::Edition::Debug)) {}
  std::unique_ptr<EngInCal> Cal() { return std::make_unique<EngInCal>(model_, &Message, notifier_); }
  // The present range 4..20 over 0..100, known inputs i1 and i2, readings d1 and d2.
  std::unique_ptr<EngInCal> With(const char* i1, const char* i2, const char* d1, const char* d2) {
    auto cal = Cal();
    cal->FillFrom({"4", "20", "0", "100"});
    cal->SetText(4, i1);
    cal->SetText(5, i2);
    cal->SetText(6, d1);
    cal->SetText(7, d2);
    return cal;
  }
  vyr::Model model_;
  QuietNotifier notifier_;
};

TEST_P(Calibration, TwoReadingsGiveTheCorrectedRange) {
  struct Case {
    const char *i1, *i2, *d1, *d2, *min, *max;
  };
  const Case cases[] = {
      {"0", "100", "2", "98", "4.32", "19.68"},
      {"0", "100", "0", "100", "4.0", "20.0"},       // readings equal to the inputs: the range stays
      {"50", "100", "52", "98", "4.96", "19.68"},    // a line through an inner point
      {"0", "100", "-10", "110", "2.4", "21.6"},
      // Figures a single holds only nearly: the new range from the typed
      // decimals, not "9.889999".
      {"1", "9", "3.4", "6.1", "4.49", "9.89"},
  };
  for (const Case& c : cases) {
    auto cal = With(c.i1, c.i2, c.d1, c.d2);
    SCOPED_TRACE(std::string(c.i1) + " " + c.i2 + " " + c.d1 + " " + c.d2);
    EXPECT_EQ(cal->txtField[8], c.min);
    EXPECT_EQ(cal->txtField[9], c.max);
    EXPECT_TRUE(cal->okEnabled) << cal->txtHelper;
    EXPECT_FALSE(cal->captionRed[8] || cal->captionRed[9]);
  }
}

TEST_P(Calibration, AZeroDivisorEndsWithItsErrorAndShowsNoResult) {
  auto cal = With("10", "100", "2", "98");
  ASSERT_TRUE(cal->okEnabled);
  cal->SetText(5, "10");  // equal known inputs
  EXPECT_EQ(cal->txtHelper.rfind("Caculate Zero: Division by zero\r\n", 0), 0u) << cal->txtHelper;
  // A result of other boxes would be taken for one of these.
  EXPECT_EQ(cal->txtField[8], "");
  EXPECT_EQ(cal->txtField[9], "");
  EXPECT_TRUE(cal->captionRed[8]);
  EXPECT_FALSE(cal->okEnabled);

  // Equal engineering ends, the known inputs apart again.
  cal->SetText(5, "100");
  EXPECT_TRUE(cal->okEnabled);
  cal->SetText(3, "0");
  EXPECT_EQ(cal->txtHelper.rfind("Caculate Zero: Division by zero\r\n", 0), 0u) << cal->txtHelper;
  EXPECT_FALSE(cal->okEnabled);
  // 0 / 0, known inputs equal to the engineering minimum: the old runtime's overflow.
  cal->SetText(3, "100");
  cal->SetText(4, "0");
  cal->SetText(5, "0");
  EXPECT_EQ(cal->txtHelper.rfind("Caculate Zero: Overflow\r\n", 0), 0u) << cal->txtHelper;
  EXPECT_FALSE(cal->okEnabled);
}

TEST_P(Calibration, BoxesThatAreNoNumbersComputeNothing) {
  auto cal = With("0", "100", "2", "98");
  cal->SetText(6, "2,5");
  EXPECT_TRUE(cal->captionRed[6]);
  EXPECT_NE(cal->txtHelper.find(" Must use a \".\" not a \",\" when entering decimals. "), std::string::npos)
      << cal->txtHelper;
  EXPECT_FALSE(cal->okEnabled);
  EXPECT_EQ(cal->txtField[8], "");
  cal->SetText(6, "2.5");
  EXPECT_FALSE(cal->captionRed[6]);
  EXPECT_TRUE(cal->okEnabled);
  // A thousands comma too: the computation would read "1,000" as 1.
  cal->SetText(4, "1,000");
  EXPECT_TRUE(cal->captionRed[4]);
  EXPECT_FALSE(cal->okEnabled);
  cal->SetText(4, "0");
  cal->SetText(7, "x");
  EXPECT_TRUE(cal->captionRed[7]);
  EXPECT_NE(cal->txtHelper.find(" Must Be Numeric "), std::string::npos);
  EXPECT_FALSE(cal->okEnabled);
}

TEST_P(Calibration, EveryBoxRefusesWhatNoSingleHolds) {
  // Boxes 0 to 7: the present range, the engineering range, the known inputs and the readings.
  for (int box = 0; box < 8; ++box) {
    for (const char* text : {"1e39", "-3.5e38"}) {
      SCOPED_TRACE(std::to_string(box) + " " + text);
      auto cal = With("0", "100", "2", "98");
      ASSERT_TRUE(cal->okEnabled);
      cal->SetText(box, text);
      EXPECT_TRUE(cal->captionRed[box]);
      EXPECT_NE(cal->txtHelper.find("(Overflow)"), std::string::npos) << cal->txtHelper;
      EXPECT_FALSE(cal->okEnabled);
      EXPECT_EQ(cal->txtField[8], "") << "nothing is computed from it";
      EXPECT_EQ(cal->txtField[9], "");
    }
  }
}

TEST_P(Calibration, TheHelpFollowsTheBox) {
  auto cal = With("0", "100", "2", "98");
  cal->SetText(7, "x");
  cal->FieldCheck(5);
  const std::string tail = "<CalEng5>\r\n\r\n<CalEngP>";
  ASSERT_GE(cal->txtHelper.size(), tail.size());
  EXPECT_EQ(cal->txtHelper.substr(cal->txtHelper.size() - tail.size()), tail);
  EXPECT_NE(cal->txtHelper.find("Must Be Numeric \r\n<CalEng5>"), std::string::npos) << cal->txtHelper;
  cal->SetText(7, "98");
  cal->FieldCheck(2);
  EXPECT_EQ(cal->txtHelper, "<CalEng03>\r\n\r\n<CalEngP>");
  cal->FieldCheck(9);
  EXPECT_EQ(cal->txtHelper, "<CalEng89>\r\n\r\n<CalEngP>");
}

// The copies from the page: Taldo puts both test points at the engineering
// ends, Merin the first at 0 and the second at the engineering maximum;
// each reading starts as its known input, so the dialog opens with no red
// box and the present range as its result.
TEST_P(Calibration, TheOpeningCopiesFromThePage) {
  auto cal = Cal();
  cal->FillFrom({"4", "20", "0", "100"});
  if (GetParam() == DeviceModel::Taldo) {
    EXPECT_EQ(cal->txtField[4], "0");
    EXPECT_EQ(cal->txtField[6], "0");
    EXPECT_EQ(cal->txtField[5], "100");
    EXPECT_EQ(cal->txtField[7], "100");
    EXPECT_EQ(cal->txtField[8], "4.0");
    EXPECT_EQ(cal->txtField[9], "20.0");
    EXPECT_TRUE(cal->okEnabled);
  } else {
    EXPECT_EQ(cal->txtField[4], " 0");
    EXPECT_EQ(cal->txtField[6], " 0");
    EXPECT_EQ(cal->txtField[5], "100");
    EXPECT_EQ(cal->txtField[7], "100");
    EXPECT_EQ(vb::Val(cal->txtField[8]), 4.0) << cal->txtField[8];
    EXPECT_EQ(vb::Val(cal->txtField[9]), 20.0) << cal->txtField[9];
    EXPECT_TRUE(cal->okEnabled) << cal->txtHelper;
  }
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(cal->captionRed[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(cal->txtHelper.find("Must Be Numeric"), std::string::npos) << cal->txtHelper;
}

// Runs GetChange with act inside the dialog.
std::optional<std::pair<std::string, std::string>> RunDialog(const vyr::Model& model, vyr::UserNotifier& notifier,
                                                             std::function<void(vyr::frmEngInCal*)> act,
                                                             std::string* status = nullptr) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<vyr::frmEngInCal*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(dialog);
  });
  timer->start();
  return vyr::frmEngInCal::GetChange(nullptr, model, &Message, notifier, {"4", "20", "0", "100"},
                                     [status](const std::string& text) {
                                       if (status) *status = text;
                                     });
}

void Type(QLineEdit* box, const char* text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::fromLatin1(text));
}

TEST_P(Calibration, TheDialogHandsTheNewRangeBackOnOk) {
  std::string status;
  bool okAtOpening = false;
  QString help, redAtOpening, helpAtOpening;
  const auto range = RunDialog(
      model_, notifier_,
      [&](vyr::frmEngInCal* dialog) {
        okAtOpening = dialog->cmdFunct[0]->isEnabled();
        helpAtOpening = dialog->txtHelper->toPlainText();
        for (QLabel* label : dialog->labField)
          if (label && label->palette().color(QPalette::WindowText) == QColor(255, 0, 0))
            redAtOpening += label->text() + ";";
        Type(dialog->txtField[6], "2");
        Type(dialog->txtField[7], "98");
        EXPECT_EQ(dialog->txtField[8]->text(), "4.32");
        EXPECT_EQ(dialog->txtField[9]->text(), "19.68");
        Type(dialog->txtField[5], "0");  // equal known inputs: OK goes off
        help = dialog->txtHelper->toPlainText();
        EXPECT_FALSE(dialog->cmdFunct[0]->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Return);  // the disabled default does nothing
        EXPECT_TRUE(dialog->isVisible());
        Type(dialog->txtField[5], "100");
        QTest::mouseClick(dialog->cmdFunct[0], Qt::LeftButton);
      },
      &status);
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(range->first, "4.32");
  EXPECT_EQ(range->second, "19.68");
  EXPECT_TRUE(help.startsWith("Caculate Zero: ")) << help.toStdString();
  // Both open on test data that computes the present range: nothing red, OK on.
  EXPECT_TRUE(okAtOpening) << helpAtOpening.toStdString();
  EXPECT_EQ(redAtOpening, "");
  EXPECT_FALSE(helpAtOpening.contains("Must Be Numeric")) << helpAtOpening.toStdString();
  EXPECT_EQ(status, GetParam() == DeviceModel::Merin ? "Calibrate Input in Engineering Units" : "");
}

// Typed key by key, "1e39" passes as "1e3" on the way: New Settings shows
// no figures of it once the box is red, and OK stays off.
TEST_P(Calibration, NewSettingsShowNoFiguresOfAHalfTypedNumber) {
  QString minWhileRed, maxWhileRed;
  bool okWhileRed = true;
  const auto range = RunDialog(model_, notifier_, [&](vyr::frmEngInCal* dialog) {
    Type(dialog->txtField[6], "2");
    Type(dialog->txtField[7], "98");
    ASSERT_EQ(dialog->txtField[8]->text(), "4.32");
    Type(dialog->txtField[7], "1e39");
    minWhileRed = dialog->txtField[8]->text();
    maxWhileRed = dialog->txtField[9]->text();
    okWhileRed = dialog->cmdFunct[0]->isEnabled();
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    Type(dialog->txtField[7], "98");
    QTest::mouseClick(dialog->cmdFunct[0], Qt::LeftButton);
  });
  EXPECT_EQ(minWhileRed, "");
  EXPECT_EQ(maxWhileRed, "");
  EXPECT_FALSE(okWhileRed);
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(range->first, "4.32");
  EXPECT_EQ(range->second, "19.68");
}

TEST_P(Calibration, EscapeLeavesThePageAlone) {
  const auto range = RunDialog(model_, notifier_, [](vyr::frmEngInCal* dialog) {
    Type(dialog->txtField[6], "2");
    Type(dialog->txtField[7], "98");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(range.has_value());
}

INSTANTIATE_TEST_SUITE_P(BothModels, Calibration, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
