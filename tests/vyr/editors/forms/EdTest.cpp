// The field input dialog by clicks and keys: its geometry from the twips of
// the design, the numeric check on every change, and the in/out arguments
// changed only by OK.
#include <gtest/gtest.h>

#include <functional>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ui/Twips.h"
#include "tests/vyr/editors/forms/FormsDriver.h"
#include "vyr/editors/forms/Ed.h"

namespace editorstest {
namespace {

using platform::ui::TwipsToPixelsX;
using platform::ui::TwipsToPixelsY;
using vyr::editors::FldMemo;
using vyr::editors::FldOne;
using vyr::editors::FldsEdit;

// Drives the modal window "Ed" through its three entry points, FldsEdit, FldOne and FldMemo. Each
// of these blocks until the dialog closes, so a test first queues its clicks and keys with
// WhenShown, then makes the call, and the queued action runs inside it. The action has to end by
// closing the dialog, through OK, Cancel, Return or Escape. After that the test compares the
// returned flag and the strings it passed in, which the dialog may change only on OK. The small
// helpers find an entry's box and caption by its index, counted from 0.
QLineEdit* Box(QWidget* w, int i) { return Child<QLineEdit>(w, QStringLiteral("GenImp(%1)").arg(i)); }
QLabel* Caption(QWidget* w, int i) { return Child<QLabel>(w, QStringLiteral("GenLab(%1)").arg(i)); }
QString MessageText(QWidget* w) { return Child<QPlainTextEdit>(w, "Message")->toPlainText(); }
// The dialog marks a failing entry by its caption's text colour, so the palette is what tells a
// refused field from an accepted one.
bool Red(QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }

TEST(FieldInput, ANumericFieldWithACommaHoldsOkUntilItIsMended) {
  std::vector<std::string> values{"12,5", "name", "7"};
  const std::vector<std::string> captions{"Start", "Text", "Count"};
  // Set just before OK is clicked. WhenShown gives up without a failure when the window never
  // appears, and this flag is what would show it.
  bool checked = false;
  WhenShown("Ed", [&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Entries");
    // The one-field dialog further down is 2505 twips high, so the two further fields add 1440
    // here.
    EXPECT_EQ(w->height(), TwipsToPixelsY(3945));
    EXPECT_EQ(Caption(w, 2)->y(), TwipsToPixelsY(3225));
    EXPECT_EQ(Box(w, 0)->width(), TwipsToPixelsX(2099)) << "a numeric field";
    EXPECT_EQ(Box(w, 1)->width(), TwipsToPixelsX(7920)) << "length 90, cut at Cancel";
    EXPECT_TRUE(Red(Caption(w, 0)));
    EXPECT_FALSE(Red(Caption(w, 2)));
    // The failing field's caption leads the warning and the caller's own message follows on the
    // next line. Once the field is mended the message stands alone again.
    EXPECT_TRUE(MessageText(w).startsWith("Start Must use a \".\" not a \",\" when entering decimals. \nThe message"))
        << MessageText(w).toStdString();
    EXPECT_FALSE(Child<QPushButton>(w, "OK")->isEnabled());

    // The old text is selected so that the keys replace it; otherwise "12.5" would be added to
    // "12,5" and the comma would stay.
    Box(w, 0)->setFocus();
    Box(w, 0)->selectAll();
    QTest::keyClicks(Box(w, 0), "12.5");
    EXPECT_FALSE(Red(Caption(w, 0)));
    EXPECT_EQ(MessageText(w), "The message");
    EXPECT_TRUE(Child<QPushButton>(w, "OK")->isEnabled());
    Box(w, 2)->clear();  // an empty numeric field fails
    EXPECT_FALSE(Child<QPushButton>(w, "OK")->isEnabled());
    // Makes the field a number again, because a disabled OK would ignore the click below and the
    // dialog would stay open.
    QTest::keyClicks(Box(w, 2), "8");
    checked = true;
    Click(Child<QPushButton>(w, "OK"));
  });
  // A length of -1 makes a field numeric, so "12,5" is checked while "name", with length 90, is
  // not.
  EXPECT_TRUE(FldsEdit(nullptr, "The message", values, captions, {-1, 90, -1}, "Entries"));
  EXPECT_TRUE(checked);
  EXPECT_EQ(values, (std::vector<std::string>{"12.5", "name", "8"}));
}

TEST(FieldInput, CancelAfterEditingLeavesTheArgumentsAsPassed) {
  std::vector<std::string> values{"a", "b"};
  WhenShown("Ed", [](QWidget* w) {
    QTest::keyClicks(Box(w, 0), "xyz");
    QTest::keyClicks(Box(w, 1), "uvw");
    Click(Child<QPushButton>(w, "cmdCancel"));
  });
  EXPECT_FALSE(FldsEdit(nullptr, "", values, {"One", "Two"}, {10, 0}, "Entries"));
  EXPECT_EQ(values, (std::vector<std::string>{"a", "b"}));

  std::string text = "kept";
  WhenShown("Ed", [](QWidget* w) {
    QTest::keyClicks(Box(w, 0), "more");
    // The key goes to the focused box and reaches the dialog from there, where it counts as
    // Cancel.
    Key(w, Qt::Key_Escape);
  });
  EXPECT_FALSE(FldOne(nullptr, "", text, "Field", 10, "One", ""));
  EXPECT_EQ(text, "kept");
}

TEST(FieldInput, OneFieldIsSizedByItsLengthAndMasksAPassword) {
  struct Case {
    int16_t length;
    double width;
  };
  // 65 and 66 characters both come out at 7920 twips, as does the 90-character field above, so the
  // box has stopped growing by then; 10 characters take 1320.
  for (const Case& c : {Case{65, 7920}, Case{66, 7920}, Case{10, 1320}}) {
    std::string text = "old";
    WhenShown("Ed", [&](QWidget* w) {
      EXPECT_EQ(w->height(), TwipsToPixelsY(2505));
      EXPECT_EQ(Box(w, 0)->width(), TwipsToPixelsX(c.width)) << c.length;
      EXPECT_EQ(Box(w, 0)->echoMode(), QLineEdit::Password);
      EXPECT_EQ(Box(w, 0)->selectedText(), "old") << "the focused box's text is selected";
      // Replaces "old" because that text is selected when the dialog opens; without the selection
      // the two would be joined. Its six characters fit the smallest limit used here, 10.
      QTest::keyClicks(Box(w, 0), "secret");
      Key(w, Qt::Key_Return);
    });
    EXPECT_TRUE(FldOne(nullptr, "Code?", text, "Password", c.length, "Unlock", "*"));
    EXPECT_EQ(text, "secret");
  }
}

TEST(FieldInput, MemoTakesCtrlEnterAsANewLineAndEnterAsOk) {
  std::string text = "first";
  WhenShown("Ed", [](QWidget* w) {
    EXPECT_EQ(MessageText(w), "Note\n(Press Ctrl+Enter to make a new line)");
    // The single-line box still exists in memo mode, it is only hidden, so it can be looked up
    // here.
    EXPECT_FALSE(Box(w, 0)->isVisible());
    auto* memo = Child<QPlainTextEdit>(w, "TxtMultiline");
    EXPECT_EQ(w->focusWidget(), memo);
    // Puts the line break after "first" instead of wherever the cursor stood on opening.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(memo, "second");
    // Plain Return closes the dialog, so no further step may follow it here.
    QTest::keyClick(memo, Qt::Key_Return);
  });
  EXPECT_TRUE(FldMemo(nullptr, "Note", text, 100, "Memo", "Courier New", "Memo edit"));
  // The editor holds a break as one line feed; the caller gets it back as CR LF.
  EXPECT_EQ(text, "first\r\nsecond");
}

TEST(FieldInput, MemoTypingPastItsLimitKeepsWhatWasTypedInOrder) {
  // Limit 8: "ab", a line break (CR LF, two characters), "cdef"; then keys
  // past the limit and at the front give way.
  std::string text = "ab";
  WhenShown("Ed", [](QWidget* w) {
    auto* memo = Child<QPlainTextEdit>(w, "TxtMultiline");
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    // "ab" and the break already count 4, so "cdef" fills the limit of 8 and "gh" is dropped.
    QTest::keyClicks(memo, "cdefgh");
    EXPECT_EQ(memo->toPlainText(), "ab\ncdef");
    // The editor's text has 7 characters, as the break is one here but two against the limit, so 7
    // is its end.
    EXPECT_EQ(memo->textCursor().position(), 7) << "the cursor stays where the typing was";
    memo->moveCursor(QTextCursor::Start);
    // With the limit reached, keys at the front must be refused too and must not push "ef" off the
    // end.
    QTest::keyClicks(memo, "XY");
    EXPECT_EQ(memo->toPlainText(), "ab\ncdef");
    Click(Child<QPushButton>(w, "OK"));
  });
  EXPECT_TRUE(FldMemo(nullptr, "Note", text, 8, "Memo", "Arial", "Memo edit"));
  EXPECT_EQ(text, "ab\r\ncdef");

}

// The script window's comment editor: a stored comment longer than the
// field shows from its start, and whole where the dialog has room for it.
TEST(FieldInput, OneFieldShowsAStoredTextFromItsStartAndWholeWhereItFits) {
  struct Case {
    std::string stored;
    bool fits;
  };
  // Both texts are longer than the limit of 11 passed below. The second has 56 characters, 40 of
  // them a wide W, so it cannot fit the dialog.
  const Case cases[] = {{"System and inputs of the A1 block", true}, {std::string(40, 'W') + " stem and inputs", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string text = c.stored;
    WhenShown("Ed", [&](QWidget* w) {
      QLineEdit* box = Box(w, 0);
      const int middle = box->height() / 2;
      // cursorPositionAt turns a pixel into a character index. Index 0 near the left edge means
      // the box is not scrolled towards the end of its text.
      EXPECT_EQ(box->cursorPositionAt(QPoint(4, middle)), 0) << "shown from its start";
      if (c.fits) {
        // Near the right edge the index equals the text's length only if the last character is in
        // view as well.
        EXPECT_EQ(box->cursorPositionAt(QPoint(box->width() - 4, middle)), static_cast<int>(c.stored.size()))
            << "shown to its end";
      }
      EXPECT_LE(box->geometry().right(), w->width()) << "inside the dialog";
      Click(Child<QPushButton>(w, "OK"));
    });
    EXPECT_TRUE(FldOne(nullptr, "", text, "123data----", 11, "Edit Message", ""));
    EXPECT_EQ(text, c.stored);
  }
}

TEST(FieldInput, AValueLongerThanItsLimitIsShownWholeAndCannotGrow) {
  // The script window's comment rows: 11 characters, a stored comment of 33.
  const std::string stored = "System and inputs of the A1 block";
  struct Case {
    const char* path;
    // Gives the three entry points one signature, so the same three rounds run over each of them.
    std::function<bool(std::string&)> open;
    const char* box;
  };
  const Case cases[] = {
      {"FldsEdit",
       [](std::string& text) {
         // FldsEdit works on a list, so the single value is copied in and back out.
         std::vector<std::string> values{text};
         const bool ok = FldsEdit(nullptr, "", values, {"Value"}, {11}, "Edit");
         text = values[0];
         return ok;
       },
       "GenImp(0)"},
      {"FldOne", [](std::string& text) { return FldOne(nullptr, "", text, "123data----", 11, "Edit Message", ""); },
       "GenImp(0)"},
      {"FldMemo", [](std::string& text) { return FldMemo(nullptr, "", text, 11, "Memo", "Arial", "Memo edit"); },
       "TxtMultiline"},
  };
  auto typed = [](QWidget* w, const char* name, bool shorten) {
    QWidget* box = Child<QWidget>(w, name);
    box->setFocus();
    // In the multi-line box End alone goes to the end of the line; Ctrl+End goes to the end of the
    // text.
    QTest::keyClick(box, Qt::Key_End, qobject_cast<QLineEdit*>(box) ? Qt::NoModifier : Qt::ControlModifier);
    if (shorten) QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "XY");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // OK on the value as shown: unchanged.
    std::string text = stored;
    // A line edit given a maximum length of 11 cuts its text to that, which would turn this
    // comment into "System and " by merely opening the dialog.
    WhenShown("Ed", [](QWidget* w) { Click(Child<QPushButton>(w, "OK")); });
    EXPECT_TRUE(c.open(text));
    EXPECT_EQ(text, stored);
    // Typing at its end adds nothing.
    WhenShown("Ed", [&](QWidget* w) {
      typed(w, c.box, false);
      Click(Child<QPushButton>(w, "OK"));
    });
    EXPECT_TRUE(c.open(text));
    EXPECT_EQ(text, stored);
    // Shortened, it is what the user left; it still cannot grow.
    WhenShown("Ed", [&](QWidget* w) {
      typed(w, c.box, true);
      Click(Child<QPushButton>(w, "OK"));
    });
    EXPECT_TRUE(c.open(text));
    // 32 characters remain after the Backspace. "X" would fit under the stored length of 33 but is
    // refused, since 32 is still above the limit of 11.
    EXPECT_EQ(text, stored.substr(0, stored.size() - 1));
  }
}

}  // namespace
}  // namespace editorstest
