// The grid's model over a recordset on a real SQLite file: cells read
// without moving the recordset, edits saved to the file, locked columns,
// the new-row line, and a failing write left out of the file.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/db/Database.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/vb/Runtime.h"
#include "tests/platform/db/Fixture.h"

namespace {

using platform::db::RecordsetType;
using platform::ui::RecordsetModel;

class RecordsetModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dbtest::RawExec(dir_.File("t.db"), "CREATE TABLE P (E INTEGER, Out SINGLE, Mark BOOLEAN);"
                                       "INSERT INTO P VALUES (0, 1.5, 0), (1, 2.5, -1), (2, 3.5, 0);");
    db_ = ws_.OpenDatabase(dir_.File("t.db"));
    rs_ = db_->OpenRecordset("SELECT P.* FROM P ORDER BY E", RecordsetType::Dynaset);
    model_.SetRecordset(rs_.get(), {{"E", "E", true}, {"Out", "Out"}, {"Mark", "Mark", true, true}});
  }
  std::string Stored(int e) {
    auto rs = db_->OpenRecordset("SELECT Out FROM P WHERE E = " + std::to_string(e), RecordsetType::Snapshot);
    return vb::CStr(rs->Get(0));
  }
  dbtest::TempDir dir_;
  platform::db::Workspace ws_;
  std::unique_ptr<platform::db::Database> db_;
  std::unique_ptr<platform::db::Recordset> rs_;
  RecordsetModel model_;
};

TEST_F(RecordsetModelTest, CellsReadWithoutMovingTheRecordsetAndEditsReachTheFile) {
  rs_->MoveLast();
  EXPECT_EQ(model_.rowCount(), 3);
  EXPECT_EQ(model_.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Out");
  EXPECT_EQ(model_.index(1, 1).data().toString(), "2.5");
  EXPECT_EQ(model_.index(1, 2).data().toString(), "Yes");
  EXPECT_EQ(rs_->AbsolutePosition(), 2) << "reading moved nothing";

  EXPECT_FALSE(model_.flags(model_.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model_.setData(model_.index(0, 0), "9", Qt::EditRole)) << "a locked column";
  QSignalSpy written(&model_, &RecordsetModel::RowWritten);
  ASSERT_TRUE(model_.setData(model_.index(0, 1), "7.25", Qt::EditRole));
  EXPECT_EQ(written.count(), 1);
  EXPECT_EQ(Stored(0), "7.25");
  EXPECT_TRUE(model_.MoveTo(0));
  EXPECT_EQ(vb::CStr(rs_->Get("Out")), "7.25");

  model_.SetAllowUpdate(false);
  EXPECT_FALSE(model_.setData(model_.index(1, 1), "1", Qt::EditRole));
  EXPECT_EQ(Stored(1), "2.5");
}

TEST_F(RecordsetModelTest, TheNewRowLineAddsARowAndAFailingWriteKeepsTheFile) {
  model_.SetAllowAddNew(true);
  EXPECT_EQ(model_.rowCount(), 4);
  EXPECT_EQ(model_.RecordCount(), 3);
  QSignalSpy inserted(&model_, &RecordsetModel::RowInserted);
  ASSERT_TRUE(model_.setData(model_.index(3, 1), "4.5", Qt::EditRole));
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(model_.RecordCount(), 4);
  EXPECT_EQ(model_.rowCount(), 5);
  auto rs = db_->OpenRecordset("SELECT Count(*) FROM P WHERE Out = 4.5", RecordsetType::Snapshot);
  EXPECT_EQ(vb::CLng(rs->Get(0)), 1);

  std::string error;
  model_.onError = [&](const vb::RuntimeError& e) { error = e.Description(); };
  EXPECT_FALSE(model_.setData(model_.index(1, 1), "not a number", Qt::EditRole));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Stored(1), "2.5");
}

// A number cell takes what reads whole as a number; the runtime's reading of
// a text would store "2,5" as 25 and "1,000" as 1000, so those are refused
// with the conversion error a word gets, on a row and on the new-row line.
TEST_F(RecordsetModelTest, ANumberCellRefusesATextThatDoesNotReadWholeAsANumber) {
  model_.SetAllowAddNew(true);
  std::string error;
  model_.onError = [&](const vb::RuntimeError& e) { error = e.Description(); };
  const struct {
    const char* typed;
    bool taken;
    const char* stored;  // what row 1 then holds
  } cases[] = {{"2,5", false, "2.5"}, {"1,000", false, "2.5"}, {"a word", false, "2.5"},
               {"-1.5e1", true, "-15"}, {"&H10", true, "16"}, {" 4 ", true, "4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    error.clear();
    EXPECT_EQ(model_.setData(model_.index(1, 1), c.typed, Qt::EditRole), c.taken);
    EXPECT_EQ(Stored(1), c.stored);
    EXPECT_EQ(error, c.taken ? "" : "Data type conversion error. (Out)");
    const int rows = model_.RecordCount();
    EXPECT_EQ(model_.setData(model_.index(rows, 1), c.typed, Qt::EditRole), c.taken);
    EXPECT_EQ(model_.RecordCount(), rows + (c.taken ? 1 : 0));
  }
  auto rs = db_->OpenRecordset("SELECT Count(*) FROM P", RecordsetType::Snapshot);
  EXPECT_EQ(vb::CLng(rs->Get(0)), 6) << "the three rows and one from each entry taken";
}

}  // namespace

TEST_F(RecordsetModelTest, SyncShowsRowsAddedAndWrittenThroughTheRecordset) {
  QSignalSpy inserted(&model_, &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(&model_, &QAbstractItemModel::modelReset);
  rs_->AddNew();
  rs_->Set("E", vb::Value(vb::Integer{3}));
  rs_->Set("Out", vb::Value(vb::Single{4.5f}));
  rs_->Update();
  rs_->MoveFirst();
  rs_->Edit();
  rs_->Set("Out", vb::Value(vb::Single{0.25f}));
  rs_->Update();
  model_.Sync();
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 3);
  EXPECT_EQ(inserted[0][2].toInt(), 3);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(model_.rowCount(), 4);
  EXPECT_EQ(model_.index(3, 1).data().toString(), "4.5");
  EXPECT_EQ(model_.index(0, 1).data().toString(), "0.25");
  // Nothing new: no rows announced.
  model_.Sync();
  EXPECT_EQ(inserted.count(), 1);
}
