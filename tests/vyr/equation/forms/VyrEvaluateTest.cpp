// The window "Evaluate Equation Outputs" of both models, driven by keys and
// clicks while VerifyEquation shows it.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/Text.h"
#include "tests/platform/ui/ModalDriver.h"
#include "tests/vyr/equation/verify/VerifyFixture.h"
#include "vyr/equation/forms/VyrEvaluate.h"

namespace equtest {
namespace {

using testing_ui::WhenModal;

// Ch1 0 to 10 read into M4 (M4 = Ch1 * Con_a); more than six list lines.
const std::map<std::string, std::string> kScaled{{"EquForm", "m0a*M4 "}, {"A1EngUnt", "V"}, {"A1EngMax", "10"},
                                                  {"A1EngMin", "0"},     {"EOnMeas", "Y"},  {"EconA", "2"},
                                                  {"ElabA", "gain"}};

// Runs the verification with the real Qt window in place. Each test stores a module's settings,
// queues the user's actions with WhenModal, and calls Verify, which shows the window and returns
// after it closes; the stored rows are then read back.
class VyrEvaluateTest : public VerifyTest {
 protected:
  vyr::modEquShared::EvaluateWindow* WindowUsed() override { return &qtWindow_; }
  // Ctrl+A selects the old text, so the first key replaces it. The rest arrive one key at a time,
  // and the window sees each partial text: "12.5" passes through "1", "12" and "12.".
  static void Retype(QLineEdit* box, const char* text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
  }
  // Red is looked for on the label beside a box (ChLab, ConName), not on the box itself.
  static bool IsRed(QWidget* w) { return w->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }
  static std::string Text(QPlainTextEdit* t) { return platform::ui::FromQt(t->toPlainText()); }
  // What the message box holds once the typed values are accepted; key picks the closing message.
  std::string Tail(const char* key) {
    return evaluation_->ResultText + "\n" + evaluation_->EquDescription + "\n<About>\n" + Message(key);
  }
  vyr::VyrEvaluateWindow qtWindow_{nullptr};
};

// The text box and the evaluation may differ in line ends, so both sides of a comparison pass
// through here. The search restarts at the front after each replacement, so "\r\r\n" becomes
// "\r\n" and then "\n".
std::string Lf(std::string s) {
  for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.replace(at, 2, "\n");
  return s;
}

TEST_P(VyrEvaluateTest, MissingRangeIsTypedInAndOkSavesIt) {
  auto rows = kScaled;
  // With "N" the range of M4 is left to the user and its boxes open. The trim test below stores no
  // Eauto, and there the same box is locked and filled by evaluation.
  rows["Eauto"] = "N";
  rows["E4EngUnt"] = "mA";
  AddRows(rows);
  // Without this flag a window that never appears would go unnoticed, since the checks inside the
  // handler would not run.
  bool ran = false;
  WhenModal([&](QWidget* w) {
    auto* d = qobject_cast<vyr::VyrEvaluate*>(w);
    ASSERT_NE(d, nullptr);
    ran = true;
    EXPECT_EQ(d->windowTitle(), "Evaluate Equation Outputs");
    EXPECT_TRUE(d->EngMaxTxt[4]->isEnabled());
    EXPECT_FALSE(d->EngMaxTxt[0]->isEnabled()) << "an input is never edited here";
    EXPECT_FALSE(d->EngMaxTxt[5]->isEnabled()) << "M5 is not used";
    EXPECT_TRUE(d->ConTxt[0]->text() == "2" && !d->ConTxt[0]->isEnabled());
    EXPECT_EQ(Lf(Text(d->txtMsg)), Lf(evaluation_->EvaluationMessage()));

    Retype(d->EngMaxTxt[4], "x");
    EXPECT_TRUE(IsRed(d->ChLab[4]));
    // rfind with position 0 tests for a prefix: the message must begin with the memory's name.
    EXPECT_EQ(Text(d->txtMsg).rfind("M4" + Message("EvalMiMa"), 0), 0u) << Text(d->txtMsg);
    Retype(d->EngMaxTxt[4], "12.5");
    EXPECT_FALSE(IsRed(d->ChLab[4]));
    EXPECT_EQ(Lf(Text(d->txtMsg)), Lf(Tail("EvalEdOk")));
    Retype(d->EngLabTxt[4], "bar");
    QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);
  });
  Verify();
  ASSERT_TRUE(ran);
  const auto saved = RowsOf();
  EXPECT_EQ(saved.at("E4EngMax"), "12.5");
  // The minimum was never typed, yet OK stores it along with the maximum.
  EXPECT_EQ(saved.at("E4EngMin"), "0");
  EXPECT_EQ(saved.at("E4EngUnt"), "bar");
  EXPECT_TRUE(shown_.empty());
}

TEST_P(VyrEvaluateTest, CancelKeepsTheSettings) {
  auto rows = kScaled;
  rows["Eauto"] = "N";
  rows["E4EngUnt"] = "mA";
  AddRows(rows);
  WhenModal([&](QWidget* w) {
    auto* d = qobject_cast<vyr::VyrEvaluate*>(w);
    ASSERT_NE(d, nullptr);
    Retype(d->EngMaxTxt[4], "7");
    QTest::mouseClick(d->cmdExit[1], Qt::LeftButton);
  });
  Verify();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], Message("EquCancel"));
  // The settings had no E4EngMax to begin with, so a count of 0 shows that the typed 7 was not
  // stored.
  EXPECT_EQ(RowsOf().count("E4EngMax"), 0u);
}

TEST_P(VyrEvaluateTest, TrimConstantChangeReEvaluatesTheOutputs) {
  auto rows = kScaled;
  // These rows offer Con_a for trimming, which unlocks its box; in the first test, without them,
  // the box is disabled.
  rows["Tr0"] = "Trim Config";
  rows["Tr1"] = "Inp Con ";
  rows["Tr5"] = "Con_a";
  AddRows(rows);
  const bool merin = GetParam() == vyr::DeviceModel::Merin;
  WhenModal([&](QWidget* w) {
    auto* d = qobject_cast<vyr::VyrEvaluate*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->ConTxt[0]->isEnabled()) << "offered by the trim menu";
    EXPECT_FALSE(d->ConTxt[1]->isEnabled()) << "Con_b is not used";
    EXPECT_FALSE(d->EngMaxTxt[4]->isEnabled()) << "evaluated";
    // M4 = Ch1 * Con_a, so the top of the range is 10 * 2 = 20, and 10 * 3 = 30 after the change
    // below. Merin writes one decimal.
    EXPECT_EQ(d->EngMaxTxt[4]->text(), merin ? "20.0" : "20");
    Retype(d->ConTxt[0], "3");
    EXPECT_EQ(d->EngMaxTxt[4]->text(), merin ? "30.0" : "30");
    // The first key leaves "3", which is valid and gives 30 again; the comma then makes the text
    // invalid, and 30 has to stay.
    Retype(d->ConTxt[0], "3,5");
    EXPECT_TRUE(IsRed(d->ConName[0]));
    EXPECT_EQ(d->EngMaxTxt[4]->text(), merin ? "30.0" : "30") << "a refused value changes nothing";
    // OK refuses while the box is red; corrected, it closes.
    prompter_.Answer(platform::ui::vbOK);
    QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(prompter_.Calls().size(), 1u);
    Retype(d->ConTxt[0], "3");
    QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);
  });
  Verify();
  const auto saved = RowsOf();
  EXPECT_EQ(saved.at("EconA"), "3");
  EXPECT_EQ(saved.at("E4EngMax"), merin ? "30.0" : "30");
  // No unit was stored or typed for M4, and this is the text OK saves for it.
  EXPECT_EQ(saved.at("E4EngUnt"), "EntName");
}

// A box checked at every key takes each text that passes on the way:
// "1e39" passes as "1e3". While the box is red OK says why and stays; the
// record never holds what the user did not choose.
TEST_P(VyrEvaluateTest, OkRefusesWhileABoxIsRed) {
  // said is only a part of the expected message, searched for anywhere in it.
  struct Case {
    const char* what;
    const char* typed;
    const char* said;
  };
  const Case cases[] = {
      {"a range no single holds", "1e39", "Must lie between -3.402823E+38 and 3.402823E+38 (Overflow)"},
      {"a range read only in part", "2,5", "M4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the previous case saved, so its maximum of 40 cannot satisfy the check of this
    // one.
    Exec("DELETE FROM Module WHERE Module = 7");
    auto rows = kScaled;
    rows["Eauto"] = "N";
    rows["E4EngUnt"] = "mA";
    AddRows(rows);
    // The prompter's list grows over the cases, so new messages are counted from here.
    const size_t asked = prompter_.Calls().size();
    bool ran = false;
    WhenModal([&](QWidget* w) {
      auto* d = qobject_cast<vyr::VyrEvaluate*>(w);
      ASSERT_NE(d, nullptr);
      ran = true;
      // A valid minimum goes in first, which leaves the maximum as the sole cause of the red
      // label.
      Retype(d->EngMinTxt[4], "0");
      Retype(d->EngMaxTxt[4], c.typed);
      EXPECT_TRUE(IsRed(d->ChLab[4]));
      prompter_.Answer(platform::ui::vbOK);
      QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);
      EXPECT_TRUE(d->isVisible()) << "OK closed the window over a red box";
      ASSERT_EQ(prompter_.Calls().size(), asked + 1);
      EXPECT_NE(prompter_.Calls().back().prompt.find(c.said), std::string::npos) << prompter_.Calls().back().prompt;
      EXPECT_EQ(prompter_.Calls().back().title, "Evaluate Equation Outputs");
      // Corrected, OK takes it.
      Retype(d->EngMaxTxt[4], "40");
      EXPECT_FALSE(IsRed(d->ChLab[4]));
      QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);
    });
    Verify();
    ASSERT_TRUE(ran);
    EXPECT_EQ(RowsOf().at("E4EngMax"), "40");
  }
}

INSTANTIATE_TEST_SUITE_P(Models, VyrEvaluateTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace equtest
