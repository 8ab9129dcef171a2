// The wizard menu editor and the add-to-list window by clicks and keys on
// a model's real database: the cascade follows the lists, a step's range
// opens the range editor by double click, and the pick-list window filters
// by the start of a name (newer model) or shows a header's own list (older).
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "platform/ui/RecordsetModel.h"
#include "tests/vyr/editors/EditorsFixture.h"
#include "tests/vyr/editors/forms/FormsDriver.h"
#include "vyr/editors/forms/Range.h"
#include "vyr/editors/forms/Standards.h"
#include "vyr/editors/forms/frmAddToListHeaderEdit.h"

namespace editorstest {
namespace {

using vyr::editors::RangeServices;

class TableWindows : public EditorsTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    Use(GetParam());
    area = std::make_unique<QMdiArea>();
    area->resize(1000, 750);
    area->show();
  }
  void TearDown() override {
    area.reset();
    EditorsTest::TearDown();
  }
  // The key of a list line: the part after its tab.
  static std::string FromLine(const QString& line) { return line.mid(line.indexOf('\t') + 1).trimmed().toStdString(); }
  static void ClickLine(QListWidget* list, int row, bool twice = false) {
    ClickCell(list, list->model()->index(row, 0), twice);
  }
  std::unique_ptr<QMdiArea> area;
};

TEST_P(TableWindows, TheStandardsCascadeFollowsTheListsAndOpensTheRangeEditor) {
  auto* w = vyr::editors::ShowStandards(area.get(), RangeServices{model_, *db_, *prompter_});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  auto* menu1 = Child<QListWidget>(w, "lstMenu1");
  auto* menu2 = Child<QListWidget>(w, "lstMenu2");
  ASSERT_GE(menu1->count(), 2);
  ClickLine(menu1, 1);
  const std::string group = FromLine(menu1->item(1)->text());
  EXPECT_EQ(Child<QLineEdit>(w, "txtMen1(0)")->text().toStdString(), group);
  EXPECT_EQ(menu2->count(), Count("SELECT * FROM Menu2 WHERE Mgrp = " + group));
  ASSERT_GE(menu2->count(), 1);
  ClickLine(menu2, menu2->count() - 1);
  const std::string std = Child<QLineEdit>(w, "txtMen2(4)")->text().toStdString();
  EXPECT_EQ(w->datSS->RecordCount(), Count("SELECT * FROM StandSteps WHERE Std = '" + std + "'"));
  Shot(area.get(), "standards-editor.png");

  auto* steps = Child<QListWidget>(w, "StepList");
  ASSERT_GE(steps->count(), 1);
  const QString line = steps->item(0)->text();
  const std::string type = line.mid(line.indexOf('\t') + 1).trimmed().toStdString();
  ClickLine(steps, 0, true);
  vyr::editors::Range* range = nullptr;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (auto* r = qobject_cast<vyr::editors::Range*>(sub->widget())) range = r;
  ASSERT_NE(range, nullptr) << "the double click opens the range editor";
  EXPECT_EQ(range->Editor().CurrentType(), type);

  // The Delete key takes the step picked by its number from the standard.
  auto* grid = Child<QTableView>(w, "DBGrid1");
  const int before = Count("SELECT * FROM StandSteps WHERE Std = '" + std + "'");
  ClickRowNumber(grid, 0);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Count("SELECT * FROM StandSteps WHERE Std = '" + std + "'"), before - 1);
  EXPECT_EQ(w->datSS->RecordCount(), before - 1);

  ClickBox(Child<QRadioButton>(w, "OptMain(6)"));
  EXPECT_EQ(menu1->count(), Count("SELECT * FROM Menu1 WHERE Typ = 9"));
}

// Delete removes the row picked by its number and no other: not the first
// row, which is current after every load, nor a row whose cell only was
// clicked.
TEST_P(TableWindows, DeleteRemovesOnlyTheStepPickedByItsNumber) {
  auto* w = vyr::editors::ShowStandards(area.get(), RangeServices{model_, *db_, *prompter_});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  auto* grid = Child<QTableView>(w, "DBGrid1");
  // A standard of four steps or more, so that a late row is there to pick.
  auto* menu2 = Child<QListWidget>(w, "lstMenu2");
  for (int i = 0; i < menu2->count() && w->datSS->RecordCount() < 4; ++i) ClickLine(menu2, i);
  ASSERT_GE(w->datSS->RecordCount(), 4);
  const std::string std = Child<QLineEdit>(w, "txtMen2(4)")->text().toStdString();
  const std::string steps = "SELECT Step FROM StandSteps WHERE Std = '" + std + "' ORDER BY Step";
  // Each shown row as its cells read.
  auto stepsNow = [&] {
    std::vector<std::string> out;
    for (int r = 0; r < w->datSS->RecordCount(); ++r) {
      std::string row;
      for (int c = 0; c < w->datSS->columnCount(); ++c) row += w->datSS->index(r, c).data().toString().toStdString() + "|";
      out.push_back(row);
    }
    return out;
  };
  std::vector<std::string> shown = stepsNow();
  const int rows = Count(steps);

  // The grid has the keys after a load, on its first row: nothing goes.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Count(steps), rows);
  // A cell clicked is no pick.
  ClickCell(grid, w->datSS->index(2, 1));
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Count(steps), rows);

  // The number of the row before the last: that row goes, the rest stay.
  const int picked = w->datSS->RecordCount() - 2;
  ClickRowNumber(grid, picked);
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(picked, {}));
  EXPECT_EQ(grid->currentIndex().row(), picked);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Count(steps), rows - 1);
  shown.erase(shown.begin() + picked);
  EXPECT_EQ(stepsNow(), shown);
}

// The window lies whole in an area of the main window's size, and each
// column of its step grid is as wide as its heading.
TEST_P(TableWindows, TheStandardsEditorOpensWholeWithItsHeadingsInFull) {
  // The main window's area on a screen of 1280 x 1024 pixels at first.
  area->resize(640, 430);
  QCoreApplication::processEvents();
  auto* w = vyr::editors::ShowStandards(area.get(), RangeServices{model_, *db_, *prompter_});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QCoreApplication::processEvents();
  QWidget* frame = w->parentWidget();
  const QRect inside = area->viewport()->rect();
  EXPECT_TRUE(inside.contains(frame->geometry())) << "frame " << frame->geometry().x() << "," << frame->geometry().y()
                                                  << " " << frame->width() << "x" << frame->height() << " in "
                                                  << inside.width() << "x" << inside.height();
  auto* grid = Child<QTableView>(w, "DBGrid1");
  QHeaderView* headings = grid->horizontalHeader();
  ASSERT_GT(headings->count(), 0);
  for (int c = 0; c < headings->count(); ++c) {
    SCOPED_TRACE(w->datSS->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    EXPECT_GE(headings->sectionSize(c), headings->sectionSizeHint(c));
  }
}

// A step's number typed into the grid reads whole: the runtime would store
// "2,5" as 25 and "1,000" as 1000, another place in the standard.
TEST_P(TableWindows, AStepNumberTypedIntoTheGridReadsWhole) {
  auto* w = vyr::editors::ShowStandards(area.get(), RangeServices{model_, *db_, *prompter_});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_GE(w->datSS->RecordCount(), 1);
  const std::string std = Child<QLineEdit>(w, "txtMen2(4)")->text().toStdString();
  int column = -1;
  for (int c = 0; c < w->datSS->columnCount(); ++c)
    if (w->datSS->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == "Step") column = c;
  ASSERT_GE(column, 0);
  auto* grid = Child<QTableView>(w, "DBGrid1");
  const std::string steps = "SELECT Step FROM StandSteps WHERE Std = '" + std + "' ORDER BY Step";
  const std::string first = Scalar(steps);
  const int rows = Count("SELECT * FROM StandSteps");
  for (const char* typed : {"2,5", "1,000", "a word"}) {
    SCOPED_TRACE(typed);
    prompter_->AnswerEnter();
    const size_t told = prompter_->Calls().size();
    TypeIntoCell(grid, w->datSS->index(0, column), typed);
    ASSERT_EQ(prompter_->Calls().size(), told + 1);
    EXPECT_EQ(prompter_->Calls().back().prompt, "Data type conversion error. (Step)");
    EXPECT_EQ(Scalar(steps), first);
    // Nor on the new line: no row is added.
    prompter_->AnswerEnter();
    TypeIntoCell(grid, w->datSS->index(w->datSS->RecordCount(), column), typed);
    EXPECT_EQ(Count("SELECT * FROM StandSteps"), rows);
  }
  TypeIntoCell(grid, w->datSS->index(0, column), "0");
  EXPECT_EQ(Scalar(steps), "0");
}

TEST_P(TableWindows, ThePickListWindowShowsWhatItsModelKeeps) {
  auto* w = vyr::editors::ShowAddToList(area.get(), model_, *db_, *prompter_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  auto* grid = Child<QTableView>(w, "grdDataGrid");
  if (GetParam() == DeviceModel::Taldo) {
    EXPECT_EQ(w->datSecondaryRS->RecordCount(), Count("SELECT * FROM AddToList"));
    QTest::keyClicks(Child<QLineEdit>(w, "txtFields(0)"), "Tsa");
    EXPECT_EQ(w->datSecondaryRS->RecordCount(), Count("SELECT * FROM AddToList WHERE KeyName LIKE 'Tsa*'"));
    ClickCell(grid, w->datSecondaryRS->index(0, 2), true);
    EXPECT_EQ(grid->viewport()->findChild<QLineEdit*>(), nullptr) << "entries are only shown";
    EXPECT_EQ(w->findChild<QPushButton*>("cmdAdd"), nullptr);
    return;
  }
  EXPECT_EQ(Child<QLabel>(w, "Caption")->text(), "Record: 1");
  Click(Child<QPushButton>(w->datPrimaryRS, "Next"));
  const std::string name = Child<QLineEdit>(w, "txtFields(0)")->text().toStdString();
  EXPECT_EQ(w->datSecondaryRS->RecordCount(), Count("SELECT * FROM AddToList WHERE KeyName = '" + name + "'"));
  Shot(area.get(), "add-to-list-merin.png");
  // An entry typed into the grid's new line.
  const int newLine = w->datSecondaryRS->RecordCount();
  TypeIntoCell(grid, w->datSecondaryRS->index(newLine, 0), "ZzList");
  EXPECT_EQ(Count("SELECT * FROM AddToList WHERE KeyName = 'ZzList'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Models, TableWindows, ::testing::ValuesIn(kBothModels),
                         [](const auto& info) { return info.param == DeviceModel::Taldo ? "Taldo" : "Merin"; });

}  // namespace
}  // namespace editorstest
