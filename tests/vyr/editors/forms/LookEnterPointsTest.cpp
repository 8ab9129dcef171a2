// The table points entry dialog by clicks: select mode over the existing
// tables, create mode over tmpImput with its checks, Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "platform/ui/Twips.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/editors/EditorsFixture.h"
#include "tests/vyr/editors/forms/FormsDriver.h"
#include "vyr/editors/forms/LookEnterPoints.h"

namespace editorstest {
namespace {

using platform::db::RecordsetType;

// Works the points dialog over a real database. Run opens the existing tables and the points in
// tmpImput as two recordsets and blocks in vyr::editors::OK while the action queued with WhenShown
// clicks and types in the window. A test therefore picks the model with Use, seeds its tables and
// points, queues the action and calls Run last. It then checks the returned flag, the code and
// description that were passed in, and what tmpImput holds.
class EnterPointsDialog : public EditorsTest {
 protected:
  bool Run(std::string& code, std::string& description) {
    // A snapshot is enough for the tables to pick from, while the points below need a dynaset
    // because rows are typed into them. Both are opened on each call, so they see what the test
    // has just seeded.
    auto existing = db_->OpenRecordset("SELECT LookHeader.Cde, LookHeader.Description From LookHeader ;",
                                       RecordsetType::Snapshot);
    auto points = db_->OpenRecordset("SELECT tmpImput.Input, tmpImput.Output From tmpImput ORDER BY tmpImput.Input;",
                                     RecordsetType::Dynaset);
    return vyr::editors::OK(nullptr, model_, *db_, *existing, *points, code, description);
  }
  // Command1(0) is OK; Command1(1), which the tests click directly, cancels.
  static QPushButton* Ok(QWidget* w) { return Child<QPushButton>(w, "Command1(0)"); }
  // One label serves for the hint and for the complaints, so its text tells which check failed
  // last.
  static QString Verdict(QWidget* w) { return Child<QLabel>(w, "labDescription")->text(); }
};

TEST_F(EnterPointsDialog, CreateModeChecksRowsAndDescriptionBeforeOk) {
  for (DeviceModel model : kBothModels) {
    Use(model);
    // Leaves select mode with nothing to pick, and lets the new table take the plain code "Tab".
    Exec("DELETE LookHeader.* FROM LookHeader");
    // One point, one fewer than a table needs.
    EnterPoints({{1, 5}});
    WhenShown("LookEnterPoints", [&](QWidget* w) {
      EXPECT_FALSE(Ok(w)->isEnabled()) << "no existing table to pick";
      EXPECT_FALSE(Child<QLineEdit>(w, "txtDescription")->isVisible());
      auto* create = Child<QRadioButton>(w, "optView(1)");
      EXPECT_EQ(create->text(), model == DeviceModel::Taldo ? "&Create Table From Points"
                                                            : "&Create table from selected points");
      ClickBox(create);
      EXPECT_TRUE(Ok(w)->isEnabled());
      // The row count is checked on this click and not on entering create mode, so OK is enabled
      // until then and disabled after the complaint.
      Click(Ok(w));
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(Verdict(w), "There must be at least 2 rows entered.");
      EXPECT_FALSE(Ok(w)->isEnabled());
      // A second point typed on the new-row line.
      auto* grid = Child<QTableView>(w, "DBGrid1");
      // Row 0 holds the seeded point, so row 1 is the empty line for a new one. The double click
      // opens its editor, which then has the window's focus.
      ClickCell(grid, grid->model()->index(1, 0), true);
      QTest::keyClicks(w->focusWidget(), "3");
      Key(w, Qt::Key_Return);
      // The second row lifts the complaint without another click on OK.
      EXPECT_EQ(Verdict(w), "Description used to identify the table.");
      EXPECT_TRUE(Ok(w)->isEnabled());
      auto* description = Child<QLineEdit>(w, "txtDescription");
      description->clear();
      EXPECT_EQ(Verdict(w), "The description cannot be zero length.");
      QTest::keyClicks(description, "Mine");
      Click(Ok(w));
    });
    std::string code, description = "New table ? ";
    EXPECT_TRUE(Run(code, description));
    EXPECT_EQ(code, "Tab");
    EXPECT_EQ(description, "Mine");
    EXPECT_EQ(Count("SELECT * FROM tmpImput WHERE Input = 3"), 1) << "the typed point went into tmpImput";
  }
}

TEST_F(EnterPointsDialog, APointThatDoesNotReadWholeIsNotEntered) {
  Use(DeviceModel::Taldo);
  EnterPoints({{1, 5}});
  WhenShown("LookEnterPoints", [&](QWidget* w) {
    ClickBox(Child<QRadioButton>(w, "optView(1)"));
    auto* grid = Child<QTableView>(w, "DBGrid1");
    // Each refused entry is told, and its cell is current again.
    const struct {
      const char* typed;
      const char* told;  // null: taken
    } cases[] = {{"1,000", "\"1,000\" is not a number."},
                 {"2,5", "\"2,5\" is not a number."},
                 {"1e39", "1e39 lies beyond what the column Input holds"},
                 {"2.5", nullptr}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      // The line for a new point is the last one, counted afresh for each entry.
      const QModelIndex cell = grid->model()->index(grid->model()->rowCount() - 1, 0);
      ClickCell(grid, cell, true);
      QTest::keyClicks(w->focusWidget(), c.typed);
      // Has to exist before Return is sent, since committing the cell is what raises the box. A
      // new one for each entry keeps the counts apart.
      vyr::test::ModalCatcher boxes;
      Key(w, Qt::Key_Return);
      QApplication::processEvents();
      if (!c.told) {
        EXPECT_TRUE(boxes.shown.empty());
        continue;
      }
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(boxes.shown[0].rfind(std::string("Enter Points for New Table: ") + c.told, 0), 0u) << boxes.shown[0];
      EXPECT_EQ(grid->currentIndex(), cell) << "the focus is back on the cell";
      EXPECT_EQ(w->focusWidget(), grid);
    }
    Click(Child<QPushButton>(w, "Command1(1)"));
  });
  std::string code, description = "New table ? ";
  EXPECT_FALSE(Run(code, description));
  // The seeded point and 2.5. Cancel returns false but does not take back a point already entered.
  EXPECT_EQ(Count("SELECT * FROM tmpImput"), 2) << "only 2.5 was entered";
  EXPECT_EQ(Count("SELECT * FROM tmpImput WHERE Input = 2.5"), 1);
}

TEST_F(EnterPointsDialog, SelectModePreselectsTheCodeAndReturnsThePick) {
  Use(DeviceModel::Taldo);
  // The apostrophe shows that a code containing a quote is still found.
  AddTable("It's", "Quoted");
  WhenShown("LookEnterPoints", [](QWidget* w) {
    auto* grid = Child<QTableView>(w, "DBGrid1");
    EXPECT_EQ(grid->currentIndex().row(), 7) << "the table of the passed code";
    EXPECT_EQ(grid->columnWidth(0), platform::ui::TwipsToPixelsX(1000));
    EXPECT_EQ(grid->columnWidth(1), platform::ui::TwipsToPixelsX(3000));
    EXPECT_EQ(Verdict(w), "Description used to identify the table.");
    ClickCell(grid, grid->model()->index(2, 1));
    Click(Ok(w));
  });
  std::string code = "It's", description = "New table ? ";
  EXPECT_TRUE(Run(code, description));
  EXPECT_EQ(code, "TCJF");
  EXPECT_EQ(description, "Existing");

  WhenShown("LookEnterPoints", [](QWidget* w) {
    EXPECT_EQ(Child<QTableView>(w, "DBGrid1")->currentIndex().row(), 7);
    Click(Child<QPushButton>(w, "Command1(1)"));
  });
  // The first run changed both arguments, so they are set again before checking that Cancel leaves
  // them alone.
  code = "It's";
  description = "New table ? ";
  EXPECT_FALSE(Run(code, description));
  EXPECT_EQ(code, "It's");
  EXPECT_EQ(description, "New table ? ");
}

}  // namespace
}  // namespace editorstest
