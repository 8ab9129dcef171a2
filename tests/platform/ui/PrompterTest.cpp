// Message box and input box conventions: the button sets, default and
// Escape rules, through the scripted and the Qt implementation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <stdexcept>

#include "platform/ui/Prompter.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/platform/ui/ModalDriver.h"

namespace ui = platform::ui;
using testing_ui::PressKey;
using testing_ui::WhenModal;

namespace {

struct Convention {
  int style;
  std::vector<int> buttons;
  int enterReply;
  int escapeReply;  // 0: Escape does nothing
};

const std::vector<Convention> kConventions = {
    {ui::vbOKOnly, {ui::vbOK}, ui::vbOK, ui::vbOK},
    {ui::vbOKCancel, {ui::vbOK, ui::vbCancel}, ui::vbOK, ui::vbCancel},
    {ui::vbOKCancel + ui::vbDefaultButton2, {ui::vbOK, ui::vbCancel}, ui::vbCancel, ui::vbCancel},
    {ui::vbAbortRetryIgnore, {ui::vbAbort, ui::vbRetry, ui::vbIgnore}, ui::vbAbort, 0},
    {ui::vbAbortRetryIgnore + ui::vbDefaultButton3, {ui::vbAbort, ui::vbRetry, ui::vbIgnore}, ui::vbIgnore, 0},
    {ui::vbYesNoCancel + ui::vbQuestion, {ui::vbYes, ui::vbNo, ui::vbCancel}, ui::vbYes, ui::vbCancel},
    {ui::vbYesNoCancel + ui::vbDefaultButton2, {ui::vbYes, ui::vbNo, ui::vbCancel}, ui::vbNo, ui::vbCancel},
    {ui::vbYesNo + ui::vbExclamation, {ui::vbYes, ui::vbNo}, ui::vbYes, 0},
    {ui::vbYesNo + ui::vbDefaultButton2, {ui::vbYes, ui::vbNo}, ui::vbNo, 0},
    {ui::vbRetryCancel + ui::vbCritical, {ui::vbRetry, ui::vbCancel}, ui::vbRetry, ui::vbCancel},
    // A default button past the last one falls back to the first.
    {ui::vbRetryCancel + ui::vbDefaultButton3, {ui::vbRetry, ui::vbCancel}, ui::vbRetry, ui::vbCancel},
    {ui::vbOKOnly + ui::vbInformation + ui::vbDefaultButton2, {ui::vbOK}, ui::vbOK, ui::vbOK},
};

}  // namespace

TEST(MsgBoxConventions, ButtonsDefaultAndEscapeOfEveryStyle) {
  for (const Convention& c : kConventions) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(ui::BoxButtons(c.style), c.buttons);
    EXPECT_EQ(ui::DefaultReply(c.style), c.enterReply);
    EXPECT_EQ(ui::EscapeReply(c.style), c.escapeReply);
  }
  EXPECT_EQ(ui::vbOK, 1);
  EXPECT_EQ(ui::vbCancel, 2);
  EXPECT_EQ(ui::vbAbort, 3);
  EXPECT_EQ(ui::vbRetry, 4);
  EXPECT_EQ(ui::vbIgnore, 5);
  EXPECT_EQ(ui::vbYes, 6);
  EXPECT_EQ(ui::vbNo, 7);
}

TEST(ScriptedPrompter, AnswersInOrderAndRecordsWhatWasAsked) {
  ui::ScriptedPrompter prompter;
  prompter.Answer(ui::vbRetry);
  prompter.AnswerEnter();
  prompter.AnswerEscape();
  prompter.Type("12\xB0");
  prompter.CancelInput();
  ui::Prompter& asked = prompter;
  EXPECT_EQ(asked.MsgBox("Time Out", ui::vbRetryCancel, "Program"), ui::vbRetry);
  EXPECT_EQ(asked.MsgBox("Save?", ui::vbYesNoCancel + ui::vbDefaultButton2), ui::vbNo);
  EXPECT_EQ(asked.MsgBox("Go on?", ui::vbOKCancel), ui::vbCancel);
  EXPECT_EQ(asked.InputBox("Enter required group", "Select Graphicies", "1"), "12\xB0");
  EXPECT_EQ(asked.InputBox("Again", "", ""), "");
  EXPECT_EQ(prompter.Unanswered(), 0u);
  ASSERT_EQ(prompter.Calls().size(), 5u);
  EXPECT_EQ(prompter.Calls()[0].title, "Program");
  EXPECT_EQ(prompter.Calls()[0].style, ui::vbRetryCancel);
  EXPECT_TRUE(prompter.Calls()[3].isInput);
  EXPECT_EQ(prompter.Calls()[3].defaultText, "1");
}

TEST(ScriptedPrompter, RefusesAnswersTheBoxCannotGive) {
  {
    ui::ScriptedPrompter prompter;
    EXPECT_THROW(prompter.MsgBox("unscripted", ui::vbOKOnly, ""), std::logic_error);
  }
  {
    ui::ScriptedPrompter prompter;
    prompter.Answer(ui::vbRetry);  // an OK/Cancel box has no Retry
    EXPECT_THROW(prompter.MsgBox("x", ui::vbOKCancel, ""), std::logic_error);
  }
  {
    ui::ScriptedPrompter prompter;
    prompter.AnswerEscape();  // a Yes/No box cannot be escaped
    EXPECT_THROW(prompter.MsgBox("x", ui::vbYesNo, ""), std::logic_error);
  }
  {
    ui::ScriptedPrompter prompter;
    prompter.Type("text");  // a message box is not an input box
    EXPECT_THROW(prompter.MsgBox("x", ui::vbOKOnly, ""), std::logic_error);
  }
}

namespace {

QAbstractButton* ButtonOf(QMessageBox* box, QMessageBox::StandardButton which) { return box->button(which); }

}  // namespace

TEST(QtPrompter, EnterAndEscapeFollowTheOldConventions) {
  ui::QtPrompter prompter(nullptr, "VYR Debug");
  for (const Convention& c : kConventions) {
    SCOPED_TRACE(c.style);
    WhenModal([](QWidget* w) { PressKey(w, Qt::Key_Return); });
    EXPECT_EQ(prompter.MsgBox("Enter", c.style, "T"), c.enterReply);
    if (c.escapeReply != 0) {
      WhenModal([](QWidget* w) { PressKey(w, Qt::Key_Escape); });
      EXPECT_EQ(prompter.MsgBox("Escape", c.style, "T"), c.escapeReply);
    }
  }
}

TEST(QtPrompter, ClickedButtonGivesItsReplyAndEscapeCannotLeaveYesNo) {
  ui::QtPrompter prompter(nullptr, "VYR Debug");
  bool stillOpenAfterEscape = false;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    PressKey(box, Qt::Key_Escape);
    stillOpenAfterEscape = box->isVisible();
    box->close();  // the close button is refused too
    stillOpenAfterEscape = stillOpenAfterEscape && box->isVisible();
    QTest::mouseClick(ButtonOf(box, QMessageBox::No), Qt::LeftButton);
  });
  EXPECT_EQ(prompter.MsgBox("Overwrite?", ui::vbYesNo + ui::vbQuestion, ""), ui::vbNo);
  EXPECT_TRUE(stillOpenAfterEscape);

  const std::vector<std::pair<QMessageBox::StandardButton, int>> clicks = {
      {QMessageBox::Abort, ui::vbAbort}, {QMessageBox::Retry, ui::vbRetry}, {QMessageBox::Ignore, ui::vbIgnore}};
  for (const auto& [button, reply] : clicks) {
    WhenModal([button = button](QWidget* w) {
      QTest::mouseClick(ButtonOf(qobject_cast<QMessageBox*>(w), button), Qt::LeftButton);
    });
    EXPECT_EQ(prompter.MsgBox("Failed", ui::vbAbortRetryIgnore, "x"), reply);
  }
}

TEST(QtPrompter, ShowsTitleIconAndWindows1252TextAsPlainText) {
  ui::QtPrompter prompter(nullptr, "VYR Debug");
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    PressKey(box, Qt::Key_Return);
  });
  prompter.MsgBox("<b>25\xB0" "C</b>\r\nsecond line", ui::vbOKCancel + ui::vbCritical, "");
  EXPECT_EQ(title, QStringLiteral("VYR Debug"));  // empty title: the program's
  EXPECT_EQ(text, QString::fromUtf8("<b>25\u00B0C</b>\nsecond line"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 2);
}

// A short message under a long title: the box is wide enough for the whole
// title in bold beside the frame's buttons, so no frame cuts it.
TEST(QtPrompter, AShortMessageBoxKeepsRoomForItsWholeTitle) {
  ui::QtPrompter prompter(nullptr, "VYR Debug Merin");
  int width = 0, titleWidth = 0;
  WhenModal([&](QWidget* w) {
    QFont bold = w->font();
    bold.setBold(true);
    titleWidth = QFontMetrics(bold).horizontalAdvance(w->windowTitle());
    width = w->width();
    PressKey(w, Qt::Key_Return);
  });
  prompter.MsgBox("Done", ui::vbOKOnly, "VYR Debug Merin range editor");
  EXPECT_GT(titleWidth, 0);
  EXPECT_GE(width, titleWidth + 100) << "the title and the frame's buttons";
}

TEST(QtPrompter, InputBoxReturnsTypedTextOrEmptyOnCancel) {
  ui::QtPrompter prompter(nullptr, "VYR Debug");
  QString shownDefault;
  WhenModal([&](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    shownDefault = edit->text();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Gr"));
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Eacute, QString::fromUtf8("\u00E9"), Qt::NoModifier);
    QTest::keyClicks(edit, QStringLiteral(" 2"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(prompter.InputBox("Enter required group", "Select Graphicies", "old"), "Gr\xE9 2");
  EXPECT_EQ(shownDefault, QStringLiteral("old"));

  WhenModal([](QWidget* w) {
    QTest::keyClicks(w->findChild<QLineEdit*>(), QStringLiteral("typed"));
    PressKey(w, Qt::Key_Escape);
  });
  EXPECT_EQ(prompter.InputBox("Enter required group", "Select Graphicies", ""), "");
}

TEST(QtPrompterBoxes, AShortMessageUnderALongTitleKeepsTheTitleWhole) {
  // The mux editor's overflow box: a title much wider than its text, which
  // a window manager cuts in a box sized to the text alone.
  const std::string title = "Must be between 0 and FF Hex";
  QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  bold.setBold(true);
  const int titleWidth = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(title));
  ui::QtPrompter prompter(nullptr, "Program");
  int shownWidth = 0;
  WhenModal([&](QWidget* box) {
    shownWidth = box->width();
    PressKey(box, Qt::Key_Return);
  });
  EXPECT_EQ(prompter.MsgBox("Overflow", ui::vbCritical, title), ui::vbOK);
  // Room for the frame's icon and buttons beside the title.
  EXPECT_GE(shownWidth, titleWidth + 100);
}
