// The lookup-table editor by clicks on real databases: an Out value typed in
// the grid moves the chart at once, the chart and the grid follow each other,
// the lock asks for its code, the View methods' set-ups and results, delete
// refused while a definition names the table, the range's Update per model.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "platform/ui/Twips.h"
#include "tests/support/FormLayout.h"
#include "tests/vyr/editors/EditorsFixture.h"
#include "tests/vyr/editors/forms/FormsDriver.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/editors/forms/Look.h"
#include "vyr/records/ExchangeEnv.h"
#include "vyr/records/TableFile.h"

namespace editorstest {
namespace {

using vyr::editors::Look;
using vyr::editors::LookServices;

// The save dialog answered with a path, as the user would type it.
struct TypedPath : vyr::modOpenSaveMin::FileDialogUi {
  // Without a value the dialog counts as cancelled.
  std::optional<std::string> path;
  // The name the editor offered, kept so that a test can check it.
  std::string proposed;
  // Hands the path back just as it was set, so an extension found on it later was added by the
  // code that asked.
  std::optional<std::string> Run(const vyr::modOpenSaveMin::FileDialogRequest& request) override {
    proposed = request.proposedName;
    return path;
  }
};

// Each test seeds its tables, queues its clicks with WhenShown and then calls ViewAll, ViewUser or
// ViewSystem, which blocks until the action has closed the window. Message boxes go to the
// scripted prompter, and the answer to an expected one is queued before the click or key that
// raises it.
class LookEditor : public EditorsTest {
 protected:
  // Built anew for each call because Use changes the model and database it is made from. The
  // callback and the file dialog point into the fixture, so the result must not outlive the test.
  LookServices Services() {
    LookServices s{model_, *db_, *prompter_};
    s.showStatus = [this](const std::string& text) { status_.push_back(text); };
    s.fileDialogs = &files_;
    return s;
  }
  // The cast is unchecked; it holds because the action runs on the window that was found under the
  // name "Look".
  static Look* Editor(QWidget* w) { return static_cast<Look*>(w); }
  // The buttons are control arrays told apart by index. cmdClose(0) closes and cmdClose(1)
  // cancels; cmdDelGoto(0) deletes, (2) copies to a new table and (3) exports; cmdLin(2) is the
  // range's Update.
  static QPushButton* Button(QWidget* w, const char* name) { return Child<QPushButton>(w, QString::fromLatin1(name)); }
  // Moving to another table also writes the pending edits of the one being left, which several
  // tests rely on.
  static void Nav(QWidget* w, const char* move) { Click(Child<QPushButton>(w, QString::fromLatin1(move))); }
  // The code of the current table, used to make sure a move landed where the test expects.
  static QString Code(QWidget* w) { return Child<QLineEdit>(w, "txtFields(0)")->text(); }
  // Reads the database and not the grid, so it tells a saved value from one that is only typed.
  float Out(int32_t look, int e) {
    return std::stof(Scalar("SELECT Out FROM Look WHERE Look = " + std::to_string(look) + " AND E = " + std::to_string(e)));
  }
  // The Out cell of the row opened for typing, its text selected.
  static QWidget* OpenOut(QWidget* w, QTableView* grid, int row) {
    // The columns are E, In and Out, so index 2 is Out, the one that opens an editor.
    ClickCell(grid, grid->model()->index(row, 2), true);
    QWidget* cell = w->focusWidget();
    // Selecting lets the next keys replace the old value. If no editor opened, whatever has the
    // focus is returned and the caller's check of the name fails.
    if (cell && cell->objectName() == "OutEditor") static_cast<QLineEdit*>(cell)->selectAll();
    return cell;
  }
  TypedPath files_;
  // Status texts in the order they were shown.
  std::vector<std::string> status_;
};

TEST_F(LookEditor, AnOutValueTypedInTheGridMovesTheChartAndTheTwoFollowEachOther) {
  Use(DeviceModel::Taldo);
  const int32_t look = AddTable("U1", "User table one");
  WhenShown("Look", [&](QWidget* w) {
    Look* editor = Editor(w);
    // The added table sorts last, so this makes it the current one; the next line stops the action
    // if it did not.
    Nav(w, "Last");
    ASSERT_EQ(Code(w), "U1");
    // One point for each E from 0 to 100. The labels carry a leading space before the number, as
    // in " 50".
    EXPECT_EQ(editor->ChartRowLabels().size(), 101u);
    EXPECT_EQ(editor->ChartRowLabels()[50], " 50");
    EXPECT_EQ(editor->ChartValues()[50], 100);
    auto* grid = Child<QTableView>(w, "grdDataGrid");
    ClickCell(grid, grid->model()->index(50, 2), true);
    QWidget* cell = w->focusWidget();
    ASSERT_EQ(cell->objectName(), "OutEditor");
    static_cast<QLineEdit*>(cell)->selectAll();
    QTest::keyClicks(cell, "55");
    EXPECT_EQ(editor->ChartValues()[50], 55) << "the chart follows the typing";
    // Typing changes the chart alone; the table keeps 100 until Return commits the cell.
    EXPECT_EQ(Out(look, 50), 100) << "not saved yet";
    Key(w, Qt::Key_Return);
    EXPECT_EQ(Out(look, 50), 55);
    // Chart points count from 1 and grid rows from 0, so row 50 is point 51, and point 21 below is
    // row 20.
    EXPECT_EQ(editor->ChartSelectedPoint(), 51) << "the grid's point is the chart's";

    // A click on the chart's point 21 makes E = 20 the grid's row.
    QTest::mouseClick(editor->MSChart1->viewport(), Qt::LeftButton, Qt::NoModifier, editor->ChartPointPosition(21));
    EXPECT_EQ(grid->currentIndex().row(), 20);
    EXPECT_EQ(editor->ChartSelectedPoint(), 21);

    // Only Out takes typing.
    ClickCell(grid, grid->model()->index(30, 1), true);
    EXPECT_NE(w->focusWidget()->objectName(), "OutEditor");
    Shot(w, "lookup-table-editor.png");
    Click(Button(w, "cmdClose(0)"));
  });
  vyr::editors::ViewAll(nullptr, Services());
}

TEST_F(LookEditor, AnOutValueThatDoesNotReadWholeIsRefusedInTheChartAndTheGrid) {
  Use(DeviceModel::Taldo);
  const int32_t look = AddTable("U1", "User table one");
  struct Case {
    const char* typed;
    bool refused;
    float stored;
  };
  // The accepted value comes last because it changes the stored one; the refused entries before it
  // must each find 100 still there.
  const Case cases[] = {{"1,000", true, 100}, {"2,5", true, 100}, {"2.5", false, 2.5f}};
  WhenShown("Look", [&](QWidget* w) {
    Look* editor = Editor(w);
    Nav(w, "Last");
    auto* grid = Child<QTableView>(w, "grdDataGrid");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      QWidget* cell = OpenOut(w, grid, 50);
      ASSERT_EQ(cell->objectName(), "OutEditor");
      QTest::keyClicks(cell, c.typed);
      if (!c.refused) {
        EXPECT_EQ(editor->ChartValues()[50], c.stored) << "the chart follows a number";
      }
      // Counted before the key, so the check below sees just the boxes this entry raised.
      const size_t boxes = prompter_->Calls().size();
      if (c.refused) prompter_->AnswerEnter();
      Key(w, Qt::Key_Return);
      EXPECT_EQ(Out(look, 50), c.stored);
      EXPECT_EQ(prompter_->Calls().size(), boxes + (c.refused ? 1 : 0));
      // Guards the access below, so a missing box shows up as the failed count above and an older
      // box is not read in its place.
      if (c.refused && prompter_->Calls().size() == boxes + 1) {
        EXPECT_EQ(prompter_->Calls().back().prompt, "Data error event hit err:Data type conversion error.");
      }
    }
    Click(Button(w, "cmdClose(0)"));
  });
  vyr::editors::ViewAll(nullptr, Services());
}

// The chart draws what the table holds: a point the cell refuses is never
// drawn, while typed or after the refusal.
TEST_F(LookEditor, TheChartNeverDrawsARefusedPoint) {
  struct Case {
    const char* typed;
    float whileTyped;  // the point once all is typed
  };
  // 1e39 and -4e38 lie beyond a single on either side, and "2,5" is no number. While "1e39" is
  // typed, 1 and 1e3 may be drawn on the way, but at the end the point has to be back at the
  // stored 100.
  const Case cases[] = {{"1e39", 100}, {"2,5", 100}, {"-4e38", 100}};
  for (DeviceModel model : kBothModels) {
    Use(model);
    const int32_t look = AddTable("U1", "User table one");
    WhenShown("Look", [&](QWidget* w) {
      Look* editor = Editor(w);
      Nav(w, "Last");
      ASSERT_EQ(Code(w), "U1");
      ASSERT_EQ(editor->ChartValues().size(), 101u);
      auto* grid = Child<QTableView>(w, "grdDataGrid");
      for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget* cell = OpenOut(w, grid, 50);
        ASSERT_EQ(cell->objectName(), "OutEditor");
        double highest = 0;
        // Typed one character at a time so that the chart is looked at after each; sent in one go,
        // a point drawn in between would go unseen.
        for (const QChar ch : QString::fromLatin1(c.typed)) {
          QTest::keyClicks(cell, QString(ch));
          // The absolute value covers the negative entry as well.
          highest = std::max(highest, std::fabs(editor->ChartValues()[50]));
        }
        // Slightly above the largest single, about 3.4e38, so a value the column can hold passes
        // while 4e38 and 1e39 do not.
        EXPECT_LE(highest, 3.5e38) << "a point beyond a single was drawn";
        EXPECT_EQ(editor->ChartValues()[50], c.whileTyped);
        prompter_->AnswerEnter();
        Key(w, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(Out(look, 50), 100);
        EXPECT_EQ(editor->ChartValues()[50], 100) << "the chart shows the table";
      }
      // Escape leaves the table, and the chart, as they were.
      QTest::keyClicks(OpenOut(w, grid, 40), "7");
      // A valid number is drawn before it is saved, so Escape has something to undo in the chart.
      EXPECT_EQ(editor->ChartValues()[40], 7);
      Key(w, Qt::Key_Escape);
      QCoreApplication::processEvents();
      EXPECT_EQ(editor->ChartValues()[40], Out(look, 40));
      Click(Button(w, "cmdClose(0)"));
    });
    vyr::editors::ViewAll(nullptr, Services());
  }
}

// The chart's visible labels, each checked to lie whole inside the chart
// (the last input's too, which stands on the plot's right edge) and drawn
// without an ellipsis; their count.
int ChartLabelsWhole(vyr::editors::Look* editor) {
  int labels = 0;
  // The chart's rectangle and the labels' sceneBoundingRect are compared in the scene's
  // coordinates.
  const QRectF chart = editor->MSChart1->chart()->geometry();
  for (QGraphicsItem* item : editor->MSChart1->scene()->items()) {
    // The scene also holds lines, frames and other items; the cast keeps the text items, and
    // hidden ones are skipped.
    const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible()) continue;
    const QString shown = text->toPlainText();
    ++labels;
    // Looks for three dots as well as the single ellipsis character.
    EXPECT_FALSE(shown.contains(QStringLiteral("...")) || shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(chart.contains(text->sceneBoundingRect())) << shown.toStdString() << " beyond the chart's edge";
  }
  // The count lets a caller ask for a minimum; without it a chart that draws no labels would pass.
  return labels;
}

TEST_F(LookEditor, TheCaptionsFitAndNoControlHidesAnother) {
  Use(DeviceModel::Taldo);
  AddTable("U1", "User table one");
  WhenShown("Look", [&](QWidget* w) {
    // At its designed size (an earlier test may have left another one in
    // the settings), in the faces of the face map, as every machine shows it.
    w->resize(platform::ui::TwipsToPixelsX(8475), platform::ui::TwipsToPixelsY(5400));
    // Lets the new size reach the layout and the chart before anything is measured.
    QCoreApplication::processEvents();
    for (const std::string& p : vyr::test::FormLayoutProblems(*w, "lookup-table editor")) ADD_FAILURE() << p;
    // The chart draws its axes' labels whole at the window's own size: a
    // label too wide for its share of the axis is drawn cut, with an ellipsis
    // ("4...." for 40, "..." for 100).
    Nav(w, "Last");
    ASSERT_EQ(Code(w), "U1");
    QCoreApplication::processEvents();
    // Returns the number of labels; a cut or overhanging one is recorded as a failure inside the
    // helper.
    const auto labelsCut = [&] { return ChartLabelsWhole(Editor(w)); };
    // The inputs 0, 10 and so on up to 100 give 11 labels, and the output scale at least 5 more.
    EXPECT_GE(labelsCut(), 11 + 5) << "the inputs' labels every tenth row and the outputs' scale";
    Shot(w, "lookup-table-editor-own-size.png");
    // Where the window gives them room, the labels lie flat again.
    w->resize(2 * w->width(), w->height());
    QCoreApplication::processEvents();
    const QList<QAbstractAxis*> inputs = Editor(w)->MSChart1->chart()->axes(Qt::Horizontal);
    // Stops here if there is not exactly one horizontal axis, as the next line indexes it.
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0]->labelsAngle(), 0);
    // Called for the checks inside it; the count does not matter at this width.
    labelsCut();
    Click(Button(w, "cmdClose(0)"));
  });
  vyr::editors::ViewAll(nullptr, Services());
}

// The older model's window opens as wide as the screen, where the labels of
// a thermocouple table lie flat and the last one ends at the plot's edge.
TEST_F(LookEditor, AWideWindowShowsTheLastInputLabelWhole) {
  Use(DeviceModel::Merin);
  WhenShown("Look", [&](QWidget* w) {
    // A fixed wide size, so that the result does not depend on the screen the test runs on.
    w->resize(1278, 433);
    Nav(w, "First");
    QCoreApplication::processEvents();
    EXPECT_EQ(Editor(w)->MSChart1->chart()->axes(Qt::Horizontal).at(0)->labelsAngle(), 0);
    EXPECT_GE(ChartLabelsWhole(Editor(w)), 11 + 5);
    Click(Button(w, "cmdClose(0)"));
  });
  vyr::editors::ViewAll(nullptr, Services());
}

TEST_F(LookEditor, TheSysBoxAsksForTheLockCodeAndLockingTakesEffectAtTheNextTable) {
  Use(DeviceModel::Taldo);
  const int32_t look = AddTable("U1", "User table one");
  WhenShown("Look", [&](QWidget* w) {
    Look* editor = Editor(w);
    Nav(w, "Last");
    auto* sys = Child<QCheckBox>(w, "chkSystem");
    ASSERT_TRUE(sys->isEnabled());
    ASSERT_FALSE(sys->isChecked());
    // The first code is wrong and must leave the box unchecked; the second is accepted and checks
    // it.
    for (const char* typed : {"wrong", "37204816"}) {
      // Queued before the click, because the click opens this dialog over the editor and does not
      // return until it is closed.
      WhenShown("Ed", [typed](QWidget* ed) {
        EXPECT_EQ(ed->windowTitle(), "Lock table details");
        auto* box = Child<QLineEdit>(ed, "GenImp(0)");
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        EXPECT_EQ(box->maxLength(), 8);
        QTest::keyClicks(box, typed);
        Click(Child<QPushButton>(ed, "OK"));
      });
      ClickBox(sys);
      EXPECT_EQ(sys->isChecked(), std::string(typed) == "37204816") << typed;
    }
    EXPECT_TRUE(Button(w, "cmdDelGoto(0)")->isEnabled()) << "until the next table change";
    // The lock is applied when a table is loaded, so the test leaves the table and comes back to
    // see it.
    Nav(w, "First");
    Nav(w, "Last");
    EXPECT_TRUE(editor->Locked);
    EXPECT_FALSE(Button(w, "cmdDelGoto(0)")->isEnabled());
    EXPECT_FALSE(Button(w, "cmdDelGoto(1)")->isEnabled());
    EXPECT_FALSE(Button(w, "cmdLin(1)")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(w, "txtFields(4)")->isEnabled());
    EXPECT_TRUE(Button(w, "cmdDelGoto(2)")->isEnabled()) << "a locked table can be copied";
    // Unlocking asks again; a cancelled dialog keeps the lock.
    WhenShown("Ed", [](QWidget* ed) {
      EXPECT_EQ(ed->windowTitle(), "Unlock table details");
      Click(Child<QPushButton>(ed, "cmdCancel"));
    });
    ClickBox(sys);
    // The click alone must not clear the box; without the code the lock stays and the box has to
    // show that.
    EXPECT_TRUE(sys->isChecked());
    Click(Button(w, "cmdClose(0)"));
  });
  vyr::editors::ViewAll(nullptr, Services());
  // Read after the editor has closed, to show that the lock was stored and not just displayed.
  EXPECT_EQ(Scalar("SELECT System FROM LookHeader WHERE Look = " + std::to_string(look)), "True");
}

TEST_F(LookEditor, ViewUserAddTableCreatesATableOrReturnsTheCodeWhenCancelled) {
  Use(DeviceModel::Merin);
  bool editorShown = false;
  WhenShown("LookEnterPoints", [](QWidget* w) { Click(Child<QPushButton>(w, "Command1(1)")); });
  // Expected not to fire during the first call. It may still be waiting when the second editor
  // opens further down, so the flag is checked before that.
  WhenShown("Look", [&](QWidget*) { editorShown = true; });
  EXPECT_EQ(vyr::editors::ViewUser(nullptr, Services(), "Add Table", ""), "Add Table");
  // Runs the event loop a little longer, so that an editor opening late would still be noticed.
  QTest::qWait(50);
  EXPECT_FALSE(editorShown);

  // Two points on a straight line, from input 0 with output 0 to input 10 with output 100.
  EnterPoints({{0, 0}, {10, 100}});
  WhenShown("LookEnterPoints", [](QWidget* w) {
    ClickBox(Child<QRadioButton>(w, "optView(1)"));
    auto* description = Child<QLineEdit>(w, "txtDescription");
    description->clear();
    QTest::keyClicks(description, "Made here");
    Click(Child<QPushButton>(w, "Command1(0)"));
  });
  WhenShown("Look", [&](QWidget* w) {
    // The number in the code agrees with the table's number, 8, under which its points are read
    // below.
    EXPECT_EQ(Code(w), "Tab8");
    EXPECT_FALSE(Child<QGroupBox>(w, "frmFilter")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(w, "optTableType(1)")->isChecked());
    // The inputs 0 to 10 are spread over E = 0 to 100, so E = 37 stands for input 3.7, and the
    // line between the two points gives output 37.
    EXPECT_FLOAT_EQ(static_cast<float>(Editor(w)->ChartValues()[37]), 37);
    Click(Button(w, "cmdClose(0)"));
  });
  EXPECT_EQ(vyr::editors::ViewUser(nullptr, Services(), "Add Table", ""), "Tab8");
  EXPECT_EQ(Out(8, 37), 37);
  EXPECT_FALSE(Scalar("SELECT Time FROM LookHeader WHERE Look = 8").empty());
}

TEST_F(LookEditor, ViewUserWithASystemCodeShowsTheFirstUserTableAndCancelOrCloseGiveTheCodeBack) {
  Use(DeviceModel::Taldo);
  AddTable("U1", "One");
  AddTable("U2", "Two");
  // TCKF is a system table and so is not among the user tables listed here. The editor reports it
  // as not found and starts on the first user table.
  prompter_->AnswerEnter();
  WhenShown("Look", [](QWidget* w) {
    EXPECT_EQ(Code(w), "U1");
    Nav(w, "Next");
    // Cancelled while standing on U2, yet the caller gets back the code it passed in.
    Click(Button(w, "cmdClose(1)"));
  });
  EXPECT_EQ(vyr::editors::ViewUser(nullptr, Services(), "TCKF", ""), "TCKF");
  ASSERT_EQ(prompter_->Calls().size(), 1u);
  EXPECT_EQ(prompter_->Calls()[0].prompt, "TCKF was not found in LookHeader");

  WhenShown("Look", [](QWidget* w) {
    EXPECT_EQ(Code(w), "U2");
    w->close();
  });
  EXPECT_EQ(vyr::editors::ViewUser(nullptr, Services(), "U2", ""), "U2");
  WhenShown("Look", [](QWidget* w) {
    Nav(w, "First");
    Click(Button(w, "cmdClose(0)"));
  });
  // Closing with cmdClose(0) returns the table the editor stands on, here U1 after the move, and
  // not the code passed in.
  EXPECT_EQ(vyr::editors::ViewUser(nullptr, Services(), "U2", ""), "U1");
}

TEST_F(LookEditor, ViewSystemShowsTheSystemTablesOnTheGivenCodeWithoutTheUserCommands) {
  Use(DeviceModel::Taldo);
  AddTable("U1", "One");
  WhenShown("Look", [](QWidget* w) {
    EXPECT_EQ(Code(w), "TCJR");
    // optTableType(2) lists the system tables and optTableType(1) the user's.
    EXPECT_TRUE(Child<QRadioButton>(w, "optTableType(2)")->isChecked());
    EXPECT_FALSE(Child<QGroupBox>(w, "frmFilter")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(w, "chkSystem")->isEnabled());
    EXPECT_FALSE(Button(w, "cmdClose(1)")->isEnabled());
    EXPECT_FALSE(Button(w, "cmdDelGoto(2)")->isEnabled()) << "no Copy to New";
    EXPECT_FALSE(Button(w, "cmdDelGoto(0)")->isEnabled()) << "a system table is locked";
    // U1 was added after the shipped tables, so ending on Pt100 shows that the list leaves it out.
    Nav(w, "Last");
    EXPECT_EQ(Code(w), "Pt100") << "only system tables are listed";
    Click(Button(w, "cmdClose(0)"));
  });
  vyr::editors::ViewSystem(nullptr, Services(), "TCJR", "");
  EXPECT_TRUE(prompter_->Calls().empty());
}

TEST_F(LookEditor, DeleteIsRefusedWhileADefinitionNamesTheTable) {
  Use(DeviceModel::Taldo);
  AddTable("U1", "One");
  AddTable("U2", "Two");
  Exec("INSERT INTO ModuleHeader (Module, Description) VALUES (12, 'Boiler feed')");
  // A definition refers to a table by its code in txtValue, and this row is what blocks the
  // deletion of U2.
  Exec("INSERT INTO Module (Module, Key, txtValue) VALUES (12, 'A1Look', 'U2')");
  WhenShown("Look", [&](QWidget* w) {
    Nav(w, "Last");
    prompter_->AnswerEnter();
    Click(Button(w, "cmdDelGoto(0)"));
    EXPECT_EQ(Code(w), "U2");
    // Removed while the editor is open, so the second click succeeds only if the use is looked up
    // again at each deletion.
    Exec("DELETE Module.* FROM Module WHERE Module = 12");
    Click(Button(w, "cmdDelGoto(0)"));
    EXPECT_EQ(Code(w), "U1") << "the previous last table";
    Click(Button(w, "cmdClose(0)"));
  });
  vyr::editors::ViewAll(nullptr, Services());
  // One box in total: the refusal raised it, and the deletion that followed raised none.
  ASSERT_EQ(prompter_->Calls().size(), 1u);
  // The box names each use by module number and description. Only its start is compared, as more
  // text may follow.
  EXPECT_EQ(prompter_->Calls()[0].prompt.rfind("Cannot delete as this table is used by\r\nVYR 12 Boiler feed", 0), 0u);
  EXPECT_EQ(prompter_->Calls()[0].style, platform::ui::vbInformation);
  EXPECT_EQ(Count("SELECT * FROM LookHeader WHERE Cde = 'U2'"), 0);
  EXPECT_EQ(Count("SELECT * FROM Look WHERE Look = 902"), 0);
}

TEST_F(LookEditor, UpdateRecomputesTheInputsAndTheChartShowsThem) {
  for (DeviceModel model : kBothModels) {
    Use(model);
    AddTable("U1", "One");
    WhenShown("Look", [&](QWidget* w) {
      Look* editor = Editor(w);
      Nav(w, "Last");
      auto* inMax = Child<QLineEdit>(w, "txtFields(5)");
      inMax->selectAll();
      QTest::keyClicks(inMax, "200");
      // A typed range that has not been applied blocks Close, and Update clears the block.
      EXPECT_FALSE(Button(w, "cmdClose(0)")->isEnabled());
      ASSERT_TRUE(Button(w, "cmdLin(2)")->isEnabled());
      Click(Button(w, "cmdLin(2)"));
      EXPECT_TRUE(Button(w, "cmdClose(0)")->isEnabled());
      auto* grid = Child<QTableView>(w, "grdDataGrid");
      // With the range now 0 to 200, the input at E = 50 is 50 * 200 / 100 = 100.
      EXPECT_EQ(grid->model()->index(50, 1).data().toString(), "100");
      // The x axis is the inputs: it shows them as the table now holds them.
      EXPECT_EQ(editor->ChartRowLabels()[50], " 100");
      EXPECT_EQ(editor->ChartRowLabels()[100], " 200");
      Click(Button(w, "cmdClose(0)"));
    });
    vyr::editors::ViewAll(nullptr, Services());
    EXPECT_EQ(Scalar("SELECT InMax FROM LookHeader WHERE Cde = 'U1'"), "200");
  }
}

TEST_F(LookEditor, ARangeUpdateRefusesWhatIsNoNumberAndKeepsTheDescription) {
  for (DeviceModel model : kBothModels) {
    Use(model);
    AddTable("U1", "One");
    AddTable("U2", "Two");
    // The same text goes into the description and into the range's minimum, so each round shows it
    // accepted as text and refused as a number.
    for (const char* typed : {"1,5", "abc"}) {
      WhenShown("Look", [&](QWidget* w) {
        Nav(w, "Last");
        auto* description = Child<QLineEdit>(w, "txtFields(1)");
        description->selectAll();
        QTest::keyClicks(description, typed);
        auto* inMin = Child<QLineEdit>(w, "txtFields(4)");
        inMin->selectAll();
        QTest::keyClicks(inMin, typed);
        prompter_->AnswerEnter();
        Click(Button(w, "cmdLin(2)"));
        EXPECT_NE(prompter_->Calls().back().prompt.find("Input range min"), std::string::npos)
            << prompter_->Calls().back().prompt;
        // After the refusal Update stays available and Close stays blocked, so the user can
        // correct the range or drop it by moving to another table.
        EXPECT_TRUE(Button(w, "cmdLin(2)")->isEnabled()) << "to be corrected";
        EXPECT_FALSE(Button(w, "cmdClose(0)")->isEnabled());
        Nav(w, "First");  // leaves the row: the range is dropped, the description written
        Click(Button(w, "cmdClose(0)"));
      });
      vyr::editors::ViewAll(nullptr, Services());
      EXPECT_EQ(Scalar("SELECT Description FROM LookHeader WHERE Cde = 'U2'"), typed);
      // The header's minimum and, below, the smallest stored input both stay 0, so the refused
      // range reached neither the header nor the points.
      EXPECT_EQ(Scalar("SELECT InMin FROM LookHeader WHERE Cde = 'U2'"), "0");
      EXPECT_EQ(Scalar("SELECT Min([In]) FROM Look INNER JOIN LookHeader ON Look.Look = LookHeader.Look "
                       "WHERE Cde = 'U2'"),
                "0");
    }
  }
}

TEST_F(LookEditor, ChangingTheShowOptionWritesTheRowLikeAnyOtherMove) {
  for (DeviceModel model : kBothModels) {
    Use(model);
    AddTable("U1", "One");
    WhenShown("Look", [&](QWidget* w) {
      Nav(w, "Last");
      ASSERT_EQ(Code(w), "U1");
      auto* description = Child<QLineEdit>(w, "txtFields(1)");
      description->selectAll();
      QTest::keyClicks(description, "Renamed");
      // Switching to the system tables takes U1 off the list, and its pending description has to
      // be written first, as with First or Last.
      Click(Child<QRadioButton>(w, "optTableType(2)"));
      Click(Button(w, "cmdClose(0)"));
    });
    vyr::editors::ViewAll(nullptr, Services());
    EXPECT_EQ(Scalar("SELECT Description FROM LookHeader WHERE Cde = 'U1'"), "Renamed");
  }
}

TEST_F(LookEditor, ExportWritesATableFileThatImportsBackEqual) {
  for (DeviceModel model : kBothModels) {
    Use(model);
    // The factor 0.37 has no exact binary form and the curve starts below zero, at -4.125, so the
    // file has to carry signs and full single precision.
    const int32_t look = AddTable("U1", "K-type, 0..50", false, [](int e) { return e * 0.37f - 4.125f; });
    vyr::StatusBarText bar;
    // Each object is built on the one before, from bar to status, report and exchange, so they are
    // declared in this order and live until the import below.
    vyr::Status status{bar};
    vyr::Report report{status};
    vyr::records::ExchangeEnv exchange{vyr::StoreEnv{model_, *db_, report, *prompter_}, {}, {}, {}, {}, {}};
    LookServices services = Services();
    // Connects the editor's export command to the real file writer. It refers to exchange, which
    // outlives the ViewAll call that uses it.
    services.exportTable = [&](const std::string& code, const std::string& path) {
      vyr::records::ExportTable(exchange, code, path);
    };
    // The path is left over from the first model's round; it has to be empty again for the first
    // export click to count as cancelled.
    files_.path.reset();
    status_.clear();
    WhenShown("Look", [&](QWidget* w) {
      Nav(w, "Last");
      Click(Button(w, "cmdDelGoto(3)"));  // the save dialog cancelled
      // Given without an extension; the status text below shows that .vyt was added to it.
      files_.path = (dir_ / "table").string();
      Click(Button(w, "cmdDelGoto(3)"));
      Click(Button(w, "cmdClose(0)"));
    });
    vyr::editors::ViewAll(nullptr, services);
    // Built from the description "K-type, 0..50", with the hyphen, comma and dots left out and the
    // space kept.
    EXPECT_EQ(files_.proposed, "Ktype 050.vyt");
    // Both entries must be there before they are indexed: the first from the cancelled dialog, the
    // second from the export.
    ASSERT_GE(status_.size(), 2u);
    EXPECT_EQ(status_[0], "Cancelled operation");
    EXPECT_EQ(status_[1], (dir_ / "table.vyt").string());
    ASSERT_TRUE(fs::exists(dir_ / "table.vyt"));

    std::string cde;
    // U1 is still in the database, so the import has to choose a code of its own and hands it back
    // in cde.
    ASSERT_TRUE(vyr::records::ImportTable(exchange, (dir_ / "table.vyt").string(), cde));
    const std::string imported = Scalar("SELECT Look FROM LookHeader WHERE Cde = " + vyr::SqlText(cde));
    ASSERT_FALSE(imported.empty()) << cde;
    // The import gets a new number and so does not overwrite the original, which keeps the
    // comparison below meaningful.
    EXPECT_NE(imported, std::to_string(look));
    // Compared as the singles the tables hold.
    auto a = db_->OpenRecordset(vyr::editors::PointsSql(look), platform::db::RecordsetType::Snapshot);
    auto b = db_->OpenRecordset(vyr::editors::PointsSql(std::stoi(imported)), platform::db::RecordsetType::Snapshot);
    // The loop below ends with the first recordset and moves both along together, so the imported
    // one must have its 101 rows.
    ASSERT_EQ(b->RecordCount(), 101);
    for (; !a->Eof(); a->MoveNext(), b->MoveNext())
      for (const char* field : {"E", "In", "Out"})
        EXPECT_EQ(vb::CSng(a->Get(field)), vb::CSng(b->Get(field))) << field << " at E = " << vb::CStr(a->Get("E"));
    // The range is stored in the header apart from the points, so it is checked on its own.
    EXPECT_EQ(Scalar("SELECT InMin & '/' & InMax FROM LookHeader WHERE Look = " + imported), "0/100");
  }
}

}  // namespace
}  // namespace editorstest
