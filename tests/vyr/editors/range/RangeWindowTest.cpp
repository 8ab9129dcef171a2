// The range editor window by clicks and keys on a model's real database:
// the navigator, header edits written on leaving the row, a detail cell
// typed in the grid and the formula edited through its cell button, each
// of which changes what the wizard then offers for the range.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTableView>

#include "platform/ui/ImageList.h"
#include "platform/ui/PrinterRecorder.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/RecordsetModel.h"
#include "vyr/core/forms/DiagPictures.h"
#include "tests/support/FormLayout.h"
#include "tests/vyr/editors/EditorsFixture.h"
#include "tests/vyr/editors/forms/FormsDriver.h"
#include "vyr/editors/forms/Range.h"
#include "vyr/wizard/OptionLists.h"

namespace editorstest {
namespace {

using vyr::editors::Range;
using vyr::editors::RangeServices;

class RangeWindow : public EditorsTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    Use(GetParam());
    area = std::make_unique<QMdiArea>();
    area->resize(900, 700);
    area->show();
    vyr::LoadDiags(diags);
    RangeServices services{model_, *db_, *prompter_, &diags};
    services.printer = [this]() -> platform::ui::Printer& { return printer; };
    window = vyr::editors::ShowTypeDetails(area.get(), std::move(services), "A1Dc10V");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  void TearDown() override {
    area.reset();
    EditorsTest::TearDown();
  }
  QLineEdit* Box(int i) { return Child<QLineEdit>(window, QStringLiteral("txtFields(%1)").arg(i)); }
  QTableView* Grid() { return Child<QTableView>(window, "grdDataGrid"); }
  platform::ui::RecordsetModel* Details() { return window->datSecondaryRS; }
  int RowOf(const QString& key) {
    for (int r = 0; r < Details()->RecordCount(); ++r)
      if (Details()->index(r, 0).data().toString() == key) return r;
    ADD_FAILURE() << key.toStdString() << " is not shown";
    return 0;
  }
  // What list 0 of the wizard offers for the channel's group, as its lines read.
  std::vector<std::string> Offered(const std::string& mg) {
    std::vector<std::string> lines;
    auto rs = db_->OpenRecordset(vyr::modWizShared::RangeListSql(mg, "A1", ""), platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) lines.push_back(vb::CStr(rs->Get("Description")));
    return lines;
  }

  platform::ui::ImageList diags;
  platform::ui::RecordingPrinter printer;
  std::unique_ptr<QMdiArea> area;
  Range* window = nullptr;
};

TEST_P(RangeWindow, HeaderEditsByKeysAreWrittenWhenTheUserMovesOn) {
  EXPECT_EQ(Box(1)->text(), "A1Dc10V");
  EXPECT_EQ(Box(0)->text(), "DcV");
  const QString caption = Child<QLabel>(window, "Caption")->text();
  Box(2)->selectAll();
  QTest::keyClicks(Box(2), "Ten volts");
  Click(Child<QPushButton>(window->datPrimaryRS, "Next"));
  EXPECT_NE(Box(1)->text(), "A1Dc10V");
  EXPECT_EQ(Child<QLabel>(window, "Caption")->text().toInt(), caption.toInt() + 1);
  EXPECT_EQ(Scalar("SELECT Description FROM Range WHERE Type = 'A1Dc10V'"), "Ten volts");
  const auto offered = Offered("DcV");
  EXPECT_NE(std::find(offered.begin(), offered.end(), "Ten volts"), offered.end());
  // The range's diagram row shows its picture.
  Click(Child<QPushButton>(window->datPrimaryRS, "Previous"));
  ASSERT_EQ(window->Editor().CurrentType(), "A1Dc10V");
  EXPECT_FALSE(window->Image1->pixmap().isNull()) << window->Editor().ImageTag();
  Shot(area.get(), "range-editor.png");
}

TEST_P(RangeWindow, DetailCellsAreTypedAndTheFormulaEditedThroughItsButton) {
  // A detail value typed into its cell.
  const QModelIndex mux = Details()->index(RowOf("A1MuxRan"), 1);
  TypeIntoCell(Grid(), mux, "1E");
  EXPECT_EQ(Scalar("SELECT Value FROM RangeDet WHERE Type = 'A1Dc10V' AND Key = 'A1MuxRan'"), "1E");

  // A formula row: its cell button opens the field dialog.
  Exec("INSERT INTO RangeDet (Type, Key, Value) VALUES ('A1Dc10V', 'EquForm', 'old')");
  Click(Child<QPushButton>(window->datPrimaryRS, "Next"));
  Click(Child<QPushButton>(window->datPrimaryRS, "Previous"));
  ASSERT_EQ(window->Editor().CurrentType(), "A1Dc10V");
  const QModelIndex formula = Details()->index(RowOf("EquForm"), 1);
  WhenShown("Ed", [](QWidget* ed) {
    auto* box = ed->findChild<QLineEdit*>("GenImp(0)");
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, "m0m1+");
    Click(Child<QPushButton>(ed, "OK"));
  });
  Grid()->scrollTo(formula);
  const QRect cell = Grid()->visualRect(formula);
  QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 3, cell.center().y()));
  EXPECT_EQ(Scalar("SELECT Value FROM RangeDet WHERE Type = 'A1Dc10V' AND Key = 'EquForm'"), "m0m1+");
  EXPECT_EQ(Details()->index(RowOf("EquForm"), 1).data().toString(), "m0m1+") << "the grid shows it";
}

// A value whose key holds a number is taken only when it reads whole, as a
// number field's is: the wizard would read "2,5" as 25.
TEST_P(RangeWindow, AValueWhoseKeyHoldsANumberReadsWhole) {
  const std::string key =
      Scalar("SELECT RangeDet.Key FROM RangeDet INNER JOIN ModuleKeys ON ModuleKeys.Key = RangeDet.Key "
             "WHERE RangeDet.Type = 'A1Dc10V' AND ModuleKeys.ValType = 'S' ORDER BY RangeDet.Key");
  ASSERT_FALSE(key.empty()) << "the range has a number value";
  const std::string stored = "SELECT Value FROM RangeDet WHERE Type = 'A1Dc10V' AND Key = '" + key + "'";
  const std::string before = Scalar(stored);
  const QModelIndex cell = Details()->index(RowOf(QString::fromStdString(key)), 1);
  for (const char* typed : {"2,5", "1,000", "ten"}) {
    SCOPED_TRACE(typed);
    prompter_->AnswerEnter();
    const size_t told = prompter_->Calls().size();
    TypeIntoCell(Grid(), cell, typed);
    ASSERT_EQ(prompter_->Calls().size(), told + 1);
    EXPECT_EQ(prompter_->Calls().back().prompt, "Data type conversion error. (Value)");
    EXPECT_EQ(Scalar(stored), before);
  }
  TypeIntoCell(Grid(), cell, "2.5");
  EXPECT_EQ(Scalar(stored), "2.5");
  // A value of a text key takes any text.
  TypeIntoCell(Grid(), Details()->index(RowOf("A1MuxRan"), 1), "2,5");
  EXPECT_EQ(Scalar("SELECT Value FROM RangeDet WHERE Type = 'A1Dc10V' AND Key = 'A1MuxRan'"), "2,5");
}

// After the box over a refused entry the refused cell has the focus again,
// in the active child window, though another child window is open: a real
// box, which takes the activation from the main window and gives it back.
TEST_P(RangeWindow, TheRefusedCellKeepsTheFocus) {
  QMdiArea desk;
  desk.resize(900, 700);
  platform::ui::QtPrompter boxes(&desk, "VYR Debug");
  auto* other = desk.addSubWindow(new QLineEdit);
  other->setWindowTitle("Store Script 1");
  other->show();
  Range* range = vyr::editors::ShowTypeDetails(&desk, RangeServices{model_, *db_, boxes, &diags}, "A1Dc10V");
  desk.show();
  desk.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&desk));
  QTableView* grid = Child<QTableView>(range, "grdDataGrid");
  const QModelIndex cell = range->datSecondaryRS->index(RowOf("A1EngMax"), range->datSecondaryRS->ColumnOf("txtLen"));
  const std::string stored = "SELECT txtLen FROM ModuleKeys WHERE Key = 'A1EngMax'";
  const std::string before = Scalar(stored);
  QString told;
  std::function<void()> answer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      QTimer::singleShot(5, answer);
      return;
    }
    told = box->text();
    QTest::keyClick(box, Qt::Key_Return);
  };
  QTimer::singleShot(0, answer);
  grid->setFocus();
  TypeIntoCell(grid, cell, "2,5");
  EXPECT_EQ(told, "Data type conversion error. (txtLen)");
  EXPECT_EQ(Scalar(stored), before);
  // The window manager gives the activation back to the main window.
  desk.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&desk));
  QCoreApplication::processEvents();
  EXPECT_EQ(desk.activeSubWindow(), range->parentWidget());
  EXPECT_EQ(grid->currentIndex(), cell);
  EXPECT_EQ(QApplication::focusWidget(), grid) << "the next keys go to the refused cell";
}

TEST_P(RangeWindow, ARowTypedIntoTheNewLineBelongsToTheRangeOnShow) {
  const int newLine = Details()->RecordCount();
  TypeIntoCell(Grid(), Details()->index(newLine, 0), "A1Note");
  EXPECT_EQ(Scalar("SELECT Type FROM RangeDet WHERE Key = 'A1Note'"), "A1Dc10V");
}

TEST_P(RangeWindow, AGroupLongerThanItsBoxSurvivesShowingPagingAndTheCopyDialog) {
  const std::string type = Scalar("SELECT Type FROM Range WHERE Len(Mg) > 4 ORDER BY Type");
  ASSERT_FALSE(type.empty()) << "the shipped ranges have longer groups";
  const std::string mg = Scalar("SELECT Mg FROM Range WHERE Type = '" + type + "'");
  window->GotoType(type);
  ASSERT_EQ(window->Editor().CurrentType(), type);
  EXPECT_EQ(Box(0)->text().toStdString(), mg) << "shown whole";
  Box(0)->setFocus();
  QTest::keyClick(Box(0), Qt::Key_End);
  QTest::keyClicks(Box(0), "X");
  EXPECT_EQ(Box(0)->text().toStdString(), mg) << "typing cannot make it longer";
  Click(Child<QPushButton>(window->datPrimaryRS, "Next"));
  Click(Child<QPushButton>(window->datPrimaryRS, "Previous"));
  ASSERT_EQ(window->Editor().CurrentType(), type);
  EXPECT_EQ(Scalar("SELECT Mg FROM Range WHERE Type = '" + type + "'"), mg);
  EXPECT_EQ(Box(0)->text().toStdString(), mg);
  // The copy's dialog offers it whole too; cancelled, nothing is made.
  QString offered;
  WhenShown("Ed", [&](QWidget* ed) {
    offered = Child<QLineEdit>(ed, "GenImp(0)")->text();
    Click(Child<QPushButton>(ed, "cmdCancel"));
  });
  Click(Child<QPushButton>(window, "cmdFunct(3)"));
  EXPECT_EQ(offered.toStdString(), mg);
}

TEST_P(RangeWindow, TheDeleteKeyDeletesADetailRowAndLeavesItsKeyDefinition) {
  const int rows = Details()->RecordCount();
  const int row = RowOf("A1MuxRan");
  // A cell clicked is no pick; the row's number is.
  ClickCell(Grid(), Details()->index(row, 2));
  QTest::keyClick(Grid(), Qt::Key_Delete);
  EXPECT_EQ(Details()->RecordCount(), rows);
  ClickRowNumber(Grid(), row);
  QTest::keyClick(Grid(), Qt::Key_Delete);
  EXPECT_EQ(Count("SELECT * FROM RangeDet WHERE Type = 'A1Dc10V' AND Key = 'A1MuxRan'"), 0);
  EXPECT_EQ(Count("SELECT * FROM ModuleKeys WHERE Key = 'A1MuxRan'"), 1) << "other types share the key";
  EXPECT_EQ(Details()->RecordCount(), rows - 1);
  for (int r = 0; r < Details()->RecordCount(); ++r) EXPECT_NE(Details()->index(r, 0).data().toString(), "A1MuxRan");
  EXPECT_TRUE(prompter_->Calls().empty());
}

TEST_P(RangeWindow, NoControlHidesAnotherAndEveryCaptionFits) {
  // A range with a diagram: the picture is on show.
  ASSERT_FALSE(window->Image1->pixmap().isNull());
  const auto problems = vyr::test::FormLayoutProblems(*window, "range editor");
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

INSTANTIATE_TEST_SUITE_P(Models, RangeWindow, ::testing::ValuesIn(kBothModels),
                         [](const auto& info) { return info.param == DeviceModel::Taldo ? "Taldo" : "Merin"; });

}  // namespace
}  // namespace editorstest
