// A front database with stored queries and tables attached from a data
// file, laid out as the shipped databases are.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "tests/platform/db/Fixture.h"

using namespace platform::db;
using dbtest::ErrorOf;
using dbtest::RawExec;
using vb::Value;

namespace {

const char* kFront = R"(
CREATE TABLE AttachedTable (Name TEXT PRIMARY KEY COLLATE NOCASE, Connect TEXT);
CREATE TABLE StoredQuery (Name TEXT PRIMARY KEY COLLATE NOCASE, SqlText TEXT);
CREATE TABLE DtEdit (DT BYTE PRIMARY KEY, DtDescription TEXT(80) COLLATE NOCASE, About LONGTEXT COLLATE NOCASE);
CREATE TABLE MemMapEdit (MemKey TEXT(9) COLLATE NOCASE PRIMARY KEY, Description TEXT(50) COLLATE NOCASE,
                         AddHex TEXT(50) COLLATE NOCASE, AddDec DOUBLE, DT BYTE, Head BOOLEAN);
CREATE TABLE ModuleKeys (Key TEXT(20) COLLATE NOCASE PRIMARY KEY, Ch TEXT(2) COLLATE NOCASE,
                         Less TEXT(20) COLLATE NOCASE, Description TEXT(50) COLLATE NOCASE);
CREATE TABLE Range (Type TEXT(8) COLLATE NOCASE PRIMARY KEY, Description TEXT(20) COLLATE NOCASE,
                    About LONGTEXT COLLATE NOCASE);
CREATE TABLE RangeDet (Type TEXT(8) COLLATE NOCASE, Key TEXT(20) COLLATE NOCASE, Value LONGTEXT COLLATE NOCASE,
                       PRIMARY KEY (Type, Key));
INSERT INTO DtEdit VALUES (1, 'Integer', NULL), (2, 'Long', NULL), (51, 'Text 8', NULL);
INSERT INTO MemMapEdit VALUES ('CfgMaj', 'Major', '10', 16, 1, 0), ('CfgMin', 'Minor', '12', 18, 1, 0),
                              ('Serial', 'Serial no', '20', 32, 2, 0), ('Odd', 'No type', '40', 64, 99, 0);
INSERT INTO ModuleKeys VALUES ('A1Type', 'A1', NULL, 'Type'), ('A1Zero', 'A1', '0', 'Zero'), ('A1Span', 'A1', '0', 'Span');
INSERT INTO Range VALUES ('A1DcVolt', 'DC volts', 'about volts'), ('A1DcAmp', 'DC amps', NULL);
INSERT INTO RangeDet VALUES ('A1DcVolt', 'A1Zero', '0'), ('A1DcVolt', 'A1Span', '10'), ('A1DcAmp', 'A1Span', '20');
INSERT INTO AttachedTable VALUES ('Module', ';DATABASE=./VyrData.db'), ('Script', ';DATABASE=./VyrData.db');
INSERT INTO StoredQuery VALUES
 ('MemMapEditQ', 'SELECT MemMapEdit.*, DtEdit.DtDescription, DtEdit.About FROM MemMapEdit LEFT JOIN DtEdit ON MemMapEdit.DT = DtEdit.DT ORDER BY MemMapEdit.AddDec, MemMapEdit.MemKey;'),
 ('ModuleKeyValues', 'SELECT Module.Module, Module.Key, Module.txtValue, ModuleKeys.Description FROM Module INNER JOIN ModuleKeys ON Module.Key = ModuleKeys.Key'),
 ('A1Modules', 'SELECT * FROM ModuleKeyValues WHERE Key LIKE ''A1*''');
)";

const char* kData = R"(
CREATE TABLE Module (Module LONG, Key TEXT(20) COLLATE NOCASE, txtValue LONGTEXT COLLATE NOCASE, PRIMARY KEY (Module, Key));
CREATE TABLE Script (Script LONG, Ty TEXT(2) COLLATE NOCASE, "Add" LONG, DatSend LONGTEXT COLLATE NOCASE);
INSERT INTO Module VALUES (5, 'A1Type', 'A1DcVolt'), (5, 'A1Zero', '0.50'), (6, 'A1Type', 'A1DcAmp');
)";

class StoredQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RawExec(dir.File("VyrEdit.db"), kFront);
    RawExec(dir.File("VyrData.db"), kData);
    db = ws.OpenDatabase(dir.File("VyrEdit.db"));
  }
  dbtest::TempDir dir;
  Workspace ws;
  std::unique_ptr<Database> db;
};

TEST_F(StoredQueryTest, AttachedTablesAndTheirLinks) {
  auto rs = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5 ORDER BY Key");
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->Get("txtValue"), Value("A1DcVolt"));
  int attached = 0, local = 0;
  for (const auto& t : db->TableDefs()) (t.connect.empty() ? local : attached)++;
  EXPECT_EQ(attached, 2);
  EXPECT_EQ(local, 5);  // the layer's own AttachedTable and StoredQuery are not listed

  // Relink into another folder: the rows come from the new file, and the link stays.
  std::filesystem::create_directories(dir.File("moved"));
  RawExec(dir.File("moved/VyrData.db"), std::string(kData) + "INSERT INTO Module VALUES (7, 'A1Type', 'moved');");
  std::string connect = ";DATABASE=" + dir.File("moved/VyrData.db");
  db->RefreshLink("Module", connect);
  db->RefreshLink("Script", connect);
  EXPECT_EQ(db->OpenRecordset("Module")->RecordCount(), 4);
  EXPECT_EQ(ErrorOf([&] { db->RefreshLink("Module", ";DATABASE=" + dir.File("none/VyrData.db")); }), err::FileNotFound);
  RawExec(dir.File("empty.db"), "CREATE TABLE Other (x LONG);");
  EXPECT_EQ(ErrorOf([&] { db->RefreshLink("Module", ";DATABASE=" + dir.File("empty.db")); }), err::ObjectNotFound);
  db->Close();
  auto again = ws.OpenDatabase(dir.File("VyrEdit.db"));
  for (const auto& t : again->TableDefs())
    if (t.name == "Module") {
      EXPECT_EQ(t.connect, connect);
    }
  EXPECT_EQ(again->OpenRecordset("Module")->RecordCount(), 4);
}

TEST_F(StoredQueryTest, AMissingDataFileIsFoundAgainByRelinking) {
  db->Close();
  std::filesystem::rename(dir.File("VyrData.db"), dir.File("Elsewhere.db"));
  auto front = ws.OpenDatabase(dir.File("VyrEdit.db"));  // opens: attached files are looked for later
  EXPECT_EQ(ErrorOf([&] { front->OpenRecordset("Module"); }), err::InputTableNotFound);
  front->RefreshLink("Module", ";DATABASE=" + dir.File("Elsewhere.db"));
  EXPECT_EQ(front->OpenRecordset("Module")->RecordCount(), 3);
  // A stored query over the relinked table works too, and writes it.
  auto q = front->OpenRecordset("ModuleKeyValues");
  EXPECT_EQ(q->RecordCount(), 3);
  EXPECT_TRUE(q->Updatable());
}

// What another connection sees of a file's commits.
int64_t DataVersion(sqlite3* watcher) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(watcher, "PRAGMA data_version", -1, &st, nullptr);
  sqlite3_step(st);
  const int64_t version = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return version;
}

// A start relinks every table: one already linked so writes nothing, and
// the stored queries stay whole, before and after a link that changes.
TEST_F(StoredQueryTest, ARelinkThatChangesNothingWritesNothing) {
  const std::string same = ";DATABASE=" + dir.File("VyrData.db");
  db->RefreshLink("Module", same);
  sqlite3* watcher = nullptr;
  ASSERT_EQ(sqlite3_open(dir.File("VyrEdit.db").c_str(), &watcher), SQLITE_OK);
  const int64_t before = DataVersion(watcher);
  db->RefreshLink("Module", same);
  EXPECT_EQ(DataVersion(watcher), before);
  // Another text for the same file is written, case and all.
  const std::string upper = ";database=" + dir.File("VyrData.db");
  db->RefreshLink("Module", upper);
  EXPECT_NE(DataVersion(watcher), before);
  sqlite3_close(watcher);
  for (const auto& t : db->TableDefs())
    if (t.name == "Module") {
      EXPECT_EQ(t.connect, upper);
    }
  for (const char* query : {"ModuleKeyValues", "A1Modules", "MemMapEditQ"}) {
    auto q = db->OpenRecordset(query);
    EXPECT_TRUE(q->Updatable()) << query;
  }
  EXPECT_EQ(db->OpenRecordset("A1Modules")->RecordCount(), 3);
}

TEST_F(StoredQueryTest, TheMemoryMapQueryIsUpdatable) {
  auto rs = db->OpenRecordset("MemMapEditQ");
  ASSERT_EQ(rs->RecordCount(), 4);
  ASSERT_TRUE(rs->Updatable());
  EXPECT_EQ(rs->Get("MemKey"), Value("CfgMaj"));  // the query's own order
  rs->FindFirst("MemKey = 'serial'");
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_EQ(rs->Get("DtDescription"), Value("Long"));
  rs->Edit();
  rs->Set("Description", Value("Serial number"));
  rs->Set("DT", Value(static_cast<vb::Byte>(51)));
  rs->Update();
  EXPECT_EQ(rs->Get("DtDescription"), Value("Text 8"));  // the looked-up side follows the new code
  auto base = db->OpenRecordset("SELECT Description, DT FROM MemMapEdit WHERE MemKey = 'Serial'");
  EXPECT_EQ(base->Get("Description"), Value("Serial number"));
  EXPECT_EQ(base->Get("DT"), Value(static_cast<vb::Byte>(51)));
  EXPECT_EQ(db->OpenRecordset("DtEdit")->RecordCount(), 3);

  // A row without a data type (no DtEdit row) is still there and editable.
  rs->FindFirst("MemKey = 'Odd'");
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_TRUE(rs->Get("DtDescription").IsNull());
  rs->Edit();
  rs->Set("AddHex", Value("41"));
  rs->Update();

  rs->AddNew();
  rs->Set("MemKey", Value("NewKey"));
  rs->Set("AddDec", Value(8.0));
  rs->Set("DT", Value(static_cast<vb::Byte>(2)));
  rs->Update();
  rs->SetBookmark(rs->LastModified());
  EXPECT_EQ(rs->Get("DtDescription"), Value("Long"));
  EXPECT_EQ(rs->AbsolutePosition(), 4);  // at the end until a requery
  rs->Requery();
  EXPECT_EQ(rs->Get("MemKey"), Value("NewKey"));  // AddDec 8 sorts first

  rs->FindFirst("MemKey = 'CfgMin'");
  rs->Delete();
  EXPECT_EQ(db->OpenRecordset("MemMapEdit")->RecordCount(), 4);
  EXPECT_EQ(db->OpenRecordset("DtEdit")->RecordCount(), 3);  // the lookup table keeps its rows
  // A joined field has no table behind it to write to only when it is an expression.
  auto expr = db->OpenRecordset("SELECT MemKey, AddDec * 2 AS Twice FROM MemMapEdit");
  expr->Edit();
  EXPECT_EQ(ErrorOf([&] { expr->Set("Twice", Value(1.0)); }), 3164);
}

TEST_F(StoredQueryTest, RangeDetailsJoinWritesRangeDet) {
  const char* sql =
      "SELECT RangeDet.Type, RangeDet.Key, RangeDet.Value, ModuleKeys.Less, ModuleKeys.Description\r\n"
      "FROM RangeDet INNER JOIN ModuleKeys ON RangeDet.Key = ModuleKeys.Key\r\n"
      "WHERE RangeDet.Type = 'A1DcVolt' ORDER BY RangeDet.Key;";
  auto rs = db->OpenRecordset(sql);
  ASSERT_EQ(rs->RecordCount(), 2);
  rs->FindFirst("Key = 'A1Zero'");
  rs->Edit();
  rs->Set("Value", Value("0.25"));
  rs->Update();
  rs->AddNew();
  rs->Set("Type", Value("A1DcVolt"));
  rs->Set("Key", Value("A1Type"));
  rs->Set("Value", Value("A1DcVolt"));
  rs->Update();
  rs->SetBookmark(rs->LastModified());
  EXPECT_EQ(rs->Get("Description"), Value("Type"));
  auto det = db->OpenRecordset("SELECT Value FROM RangeDet WHERE Type = 'A1DcVolt' ORDER BY Key");
  EXPECT_EQ(det->RecordCount(), 3);
  det->FindFirst("Value = '0.25'");
  EXPECT_FALSE(det->NoMatch());
  EXPECT_EQ(db->OpenRecordset("ModuleKeys")->RecordCount(), 3);

  // The nested join of the wizard's range details reads both files' tables.
  auto details = db->OpenRecordset(
      "SELECT RangeDet.Type, RangeDet.Value, ModuleKeys.*, Range.About\r\n"
      "FROM Range INNER JOIN (ModuleKeys INNER JOIN RangeDet ON ModuleKeys.Key = RangeDet.Key) ON Range.Type = RangeDet.Type\r\n"
      "WHERE RangeDet.Type='A1DcVolt';",
      RecordsetType::Snapshot);
  EXPECT_EQ(details->RecordCount(), 3);
  EXPECT_EQ(details->Get("About"), Value("about volts"));
}

TEST_F(StoredQueryTest, QueriesAcrossBothFilesAndOnQueries) {
  auto rs = db->OpenRecordset("A1Modules");
  EXPECT_EQ(rs->RecordCount(), 3);
  rs->FindFirst("Module = 5 AND Key = 'A1Zero'");
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_EQ(rs->Get("txtValue"), Value("0.50"));
  rs->Edit();
  rs->Set("txtValue", Value("0.75"));  // a query over a query still writes the data file
  rs->Update();
  auto m = db->OpenRecordset("SELECT txtValue FROM Module WHERE Module = 5 AND Key = 'A1Zero'");
  EXPECT_EQ(m->Get(0), Value("0.75"));
  EXPECT_EQ(db->QueryDefs().size(), 3u);
}

}  // namespace
