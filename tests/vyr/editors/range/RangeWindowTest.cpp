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
#include <QPushButton>
#include <QTableView>

#include "platform/ui/ImageList.h"
#include "platform/ui/RecordsetModel.h"
#include "vyr/core/forms/DiagPictures.h"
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
    window = vyr::editors::ShowTypeDetails(area.get(), RangeServices{model_, *db_, *prompter_, &diags}, "A1Dc10V");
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

TEST_P(RangeWindow, ARowTypedIntoTheNewLineBelongsToTheRangeOnShow) {
  const int newLine = Details()->RecordCount();
  TypeIntoCell(Grid(), Details()->index(newLine, 0), "A1Note");
  EXPECT_EQ(Scalar("SELECT Type FROM RangeDet WHERE Key = 'A1Note'"), "A1Dc10V");
}

INSTANTIATE_TEST_SUITE_P(Models, RangeWindow, ::testing::ValuesIn(kBothModels),
                         [](const auto& info) { return info.param == DeviceModel::Taldo ? "Taldo" : "Merin"; });

}  // namespace
}  // namespace editorstest
