// The equation editor's window over its model, for either model, offscreen
// and driven by clicks and keys: the description box's limit and how the
// keys look where they do nothing.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "tests/support/ModelNames.h"
#include "tests/vyr/equation/fixture/EditorFixture.h"
#include "vyr/equation/forms/Equation.h"

namespace equtest {
namespace {

using platform::ui::vbOK;

class EquationWindowTest : public EditorFixture, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  EquationWindowTest() : EditorFixture(GetParam()) {}
  void Open(const std::map<std::string, std::string>& rows) {
    AddRows(rows);
    ASSERT_TRUE(editor_->Load(Results()));
    window_ = std::make_unique<vyr::Equation>(nullptr, *editor_, nullptr);
    window_->Sync();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    EditorFixture::TearDown();
  }
  // OK, and the writes Edit makes after it.
  void OkAndSave() {
    if (editor_->profile.confirmLeave) prompter_.Answer(vbOK);
    QTest::mouseClick(window_->OK, Qt::LeftButton);
    ASSERT_TRUE(editor_->EditAccepted);
    ASSERT_TRUE(editor_->Save(Results(), "7"));
  }
  // The lightness of the darkest ink a key's picture is drawn with in mode.
  static int DarkestInk(const QPushButton* key, QIcon::Mode mode) {
    const QImage image = key->icon().pixmap(key->iconSize(), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 128) darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
    return darkest;
  }

  std::unique_ptr<vyr::Equation> window_;
};

TEST_P(EquationWindowTest, TheDescriptionsLimitBoundsTypingNotWhatWasStored) {
  // Forty lines of a description stored longer than the box takes.
  std::string stored;
  for (int i = 0; i < 40; ++i) stored += "Line " + std::to_string(i) + "\x82\x80";
  ASSERT_GT(stored.size(), 328u);
  Open({{"EquForm", "m0M4 "}, {"EAbout", stored}});
  QPlainTextEdit* box = window_->txtEquation[0];
  QTest::mouseClick(window_->optHelp[1], Qt::LeftButton);
  ASSERT_FALSE(box->isReadOnly());
  const QString whole = box->toPlainText();
  EXPECT_EQ(whole.count(QLatin1Char('\n')), 40);
  EXPECT_TRUE(whole.endsWith(QStringLiteral("Line 39\n"))) << whole.right(20).toStdString();

  // At its end a key adds nothing; Backspace takes away, and a key cannot
  // fill up again what is still over the limit.
  box->setFocus();
  box->moveCursor(QTextCursor::End);
  QTest::keyClicks(box, QStringLiteral("xyz"));
  EXPECT_EQ(box->toPlainText(), whole);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, QStringLiteral("8"));
  EXPECT_EQ(box->toPlainText(), whole.left(whole.size() - 2));
  OkAndSave();
  EXPECT_EQ(RowsOf()["EAbout"], stored.substr(0, stored.size() - 3)) << "every other line end kept as stored";

  // Typed anew, the text stops at the limit, a line end counting two.
  QTest::mouseClick(window_->optHelp[1], Qt::LeftButton);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, QString(200, QLatin1Char('a')));
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClicks(box, QString(200, QLatin1Char('b')));
  EXPECT_EQ(box->toPlainText(), QString(200, QLatin1Char('a')) + QLatin1Char('\n') + QString(126, QLatin1Char('b')));
  OkAndSave();
  EXPECT_EQ(RowsOf()["EAbout"], std::string(200, 'a') + "\x82\x80" + std::string(126, 'b'));
}

// The item editor's boxes take 8 characters as typed; a memory's range
// stored longer (as a single's general text can be) is shown whole, and
// moving on and OK keep it.
TEST_P(EquationWindowTest, AnItemsRangeLongerThanItsBoxIsShownWholeAndKept) {
  const std::string max = "1.234568E+07", min = "-1.234568E-05";
  Open({{"EquForm", "m0M4 "}, {"E4EngUnt", "Bar"}, {"E4EngMax", max}, {"E4EngMin", min}});
  QListWidget* list = window_->cmdsList;
  ASSERT_GE(list->count(), 2);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  ASSERT_EQ(editor_->selected, 1);
  ASSERT_TRUE(window_->txtRange[1]->isVisible());
  EXPECT_EQ(window_->txtRange[0]->text().toStdString(), min);
  EXPECT_EQ(window_->txtRange[1]->text().toStdString(), max);
  // A key at its end adds nothing to a text past the limit.
  window_->txtRange[1]->setFocus();
  QTest::keyClick(window_->txtRange[1], Qt::Key_End);
  QTest::keyClicks(window_->txtRange[1], "9");
  EXPECT_EQ(window_->txtRange[1]->text().toStdString(), max);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(window_->txtRange[1]->text().toStdString(), max);
  OkAndSave();
  EXPECT_EQ(RowsOf()["E4EngMax"], max);
  EXPECT_EQ(RowsOf()["E4EngMin"], min);
}

TEST_P(EquationWindowTest, KeysThatDoNothingInStepModeLookIt) {
  // The second line needs the keypad's other layer: both layers' pictures are seen.
  Open({{"EquForm", "m0DM4 "}});
  QTest::mouseClick(window_->optMode[1], Qt::LeftButton);
  ASSERT_TRUE(editor_->StepMode);
  std::set<std::string> seen;
  for (bool inv : {false, true}) {
    if (inv) QTest::mouseClick(window_->cmdStep[0], Qt::LeftButton);
    ASSERT_EQ(editor_->inv, inv);
    for (size_t i = 0; i < window_->cmdCommands.size(); ++i) {
      QPushButton* key = window_->cmdCommands[i];
      if (!key || key->icon().isNull()) continue;
      seen.insert(editor_->keys[i].picture);
      const std::string name = key->objectName().toStdString() + (inv ? " INV" : "");
      EXPECT_FALSE(key->isEnabled()) << name;
      const QColor disabledInk = key->palette().color(QPalette::Disabled, QPalette::ButtonText);
      EXPECT_GE(DarkestInk(key, QIcon::Disabled), disabledInk.lightness() - 40) << name;
      EXPECT_LT(DarkestInk(key, QIcon::Normal), 80) << name << ": enabled, its picture is drawn dark";
    }
  }
  // x, /, +, -, +/-, e^x, 10^x, y^x and x^2 among them.
  for (const char* picture : {"face*", "face/", "face+", "face-", "!", ";", "D", "=", "B"})
    EXPECT_EQ(seen.count(picture), 1u) << picture;
}

INSTANTIATE_TEST_SUITE_P(Models, EquationWindowTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace equtest
