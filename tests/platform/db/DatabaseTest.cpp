// Workspace, database and recordset on real files in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "tests/platform/db/Fixture.h"

using namespace platform::db;
using dbtest::ErrorOf;
using dbtest::RawExec;
using vb::Value;

namespace {

const char* kSchema = R"(
CREATE TABLE Module (Module LONG NOT NULL, Key TEXT(20) COLLATE NOCASE NOT NULL, txtValue TEXT(255) COLLATE NOCASE,
                     PRIMARY KEY (Module, Key));
CREATE TABLE ModuleKeys (Key TEXT(20) COLLATE NOCASE PRIMARY KEY, Ch TEXT(2) COLLATE NOCASE,
                         Direct BOOLEAN DEFAULT 0, Description TEXT(50) COLLATE NOCASE);
CREATE TABLE Kinds (ID INTEGER PRIMARY KEY, Small INTEGER, B BYTE, S SINGLE, D DOUBLE, F BOOLEAN,
                    When_ DATETIME, Note LONGTEXT COLLATE NOCASE);
INSERT INTO ModuleKeys VALUES ('A1Type', 'A1', -1, 'Input type'), ('A1Range', 'A1', 0, 'Range'),
                              ('D1Type', 'D1', -1, 'Pulse type');
INSERT INTO Module VALUES (5, 'A1Type', 'A1DcVolt'), (5, 'A1Range', '10'), (5, 'D1Type', 'D1NotSet'),
                          (6, 'A1Type', 'A1NotSet');
INSERT INTO Kinds VALUES (1, -2, 200, 1.5, 2.25, -1, 36526.5, 'memo text'), (2, NULL, NULL, NULL, NULL, 0, NULL, NULL);
)";

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    front = dir.File("VyrEdit.db");
    RawExec(front, kSchema);
    db = ws.OpenDatabase(front);
  }
  std::vector<std::string> Keys(Recordset& rs) {
    std::vector<std::string> out;
    if (rs.RecordCount() == 0) return out;
    rs.MoveFirst();
    while (!rs.Eof()) {
      out.push_back(rs["Key"].ToString());
      rs.MoveNext();
    }
    return out;
  }
  dbtest::TempDir dir;
  std::string front;
  Workspace ws;
  std::unique_ptr<Database> db;
};

TEST_F(DbTest, OpeningAMissingOrForeignFileFails) {
  EXPECT_EQ(ErrorOf([&] { ws.OpenDatabase(dir.File("nope.db")); }), err::FileNotFound);
  RawExec(dir.File("x.txt"), "");  // empty file: a valid empty database for SQLite
  std::FILE* f = std::fopen(dir.File("junk.db").c_str(), "w");
  std::fputs("this is not a database file at all, just some text that is long enough", f);
  std::fclose(f);
  EXPECT_EQ(ErrorOf([&] { ws.OpenDatabase(dir.File("junk.db")); }), err::UnrecognizedFormat);
}

// A file that is damaged, or open only for reading, is named in the failure.
TEST_F(DbTest, FailuresOfTheFileNameTheFile) {
  const std::string damaged = dir.File("Damaged.db");
  RawExec(damaged, "CREATE TABLE T (x TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                   "WHERE i < 2000) INSERT INTO T SELECT printf('%.100c', 'v') FROM n;");
  {
    // Keep the header and the schema page; spoil the pages of the rows.
    std::FILE* f = std::fopen(damaged.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 4096 * 3, SEEK_SET);
    for (int i = 0; i < 4096 * 4; ++i) std::fputc(0xA5, f);
    std::fclose(f);
  }
  auto bad = ws.OpenDatabase(damaged);
  try {
    bad->OpenRecordset("SELECT count(*) AS n, max(x) AS m FROM T", RecordsetType::Snapshot);
    ADD_FAILURE() << "a damaged file read without complaint";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), err::UnrecognizedFormat) << e.Description();
    EXPECT_NE(e.Description().find("malformed"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find(damaged), std::string::npos) << e.Description();
  }
  // A file the user made read-only (root writes such a file all the same).
  if (::geteuid() == 0) return;
  const std::string locked = dir.File("ReadOnly.db");
  RawExec(locked, "CREATE TABLE T (x TEXT); INSERT INTO T VALUES ('kept');");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  auto readOnly = ws.OpenDatabase(locked);
  try {
    readOnly->Execute("DELETE FROM T", dbFailOnError);
    ADD_FAILURE() << "wrote to a read-only file";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), err::ReadOnly);
    EXPECT_NE(e.Description().find("readonly database: " + locked), std::string::npos) << e.Description();
  }
}

TEST_F(DbTest, FieldsComeAsTheirDeclaredTypes) {
  auto rs = db->OpenRecordset("SELECT * FROM Kinds ORDER BY ID");
  EXPECT_EQ(rs->Get("ID").Type(), vb::VarType::Long);  // INTEGER PRIMARY KEY is the counter
  EXPECT_EQ(rs->Get("Small"), Value(static_cast<vb::Integer>(-2)));
  EXPECT_EQ(rs->Get("B"), Value(static_cast<vb::Byte>(200)));
  EXPECT_EQ(rs->Get("S"), Value(1.5f));
  EXPECT_EQ(rs->Get("D"), Value(2.25));
  EXPECT_EQ(rs->Get("F"), Value(true));
  EXPECT_EQ(rs->Get("When_"), Value(vb::Date{36526.5}));
  EXPECT_EQ(rs->Get("note"), Value("memo text"));  // names ignore letter case
  EXPECT_EQ(rs->Get(0), rs->Get("ID"));
  EXPECT_EQ(ErrorOf([&] { rs->Get("Nope"); }), err::ItemNotFound);
  rs->MoveNext();
  EXPECT_TRUE(rs->Get("Small").IsNull());
  EXPECT_EQ(rs->Get("F"), Value(false));
  EXPECT_EQ(rs->Field(6).type, FieldType::Date);
  EXPECT_EQ(rs->Field(7).type, FieldType::Memo);
}

// A row reader gives every row once, each value as a recordset over the
// same statement gives it, in the old dialect, and nothing past the end.
TEST_F(DbTest, ARowReaderReadsWhatARecordsetReads) {
  for (const char* sql : {"SELECT * FROM Kinds ORDER BY ID", "SELECT Module, [Key], txtValue FROM Module WHERE Key LIKE 'A*'",
                          "SELECT m.Key, k.Key FROM Module m INNER JOIN ModuleKeys k ON m.Key = k.Key"}) {
    SCOPED_TRACE(sql);
    auto rs = db->OpenRecordset(sql, RecordsetType::Snapshot);
    auto rows = db->ReadRows(sql);
    ASSERT_EQ(rows->FieldCount(), rs->FieldCount());
    for (int f = 0; f < rs->FieldCount(); ++f) EXPECT_EQ(rows->FieldIndex(rs->Field(f).name), f) << rs->Field(f).name;
    int read = 0;
    for (; rows->Next(); ++read, rs->MoveNext()) {
      ASSERT_FALSE(rs->Eof());
      for (int f = 0; f < rs->FieldCount(); ++f) {
        EXPECT_EQ(rows->Get(f), rs->Get(f)) << read << " " << rs->Field(f).name;
        EXPECT_EQ(rows->Get(f).Type(), rs->Get(f).Type()) << read << " " << rs->Field(f).name;
      }
    }
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(read, rs->RecordCount());
    EXPECT_GT(read, 0);
    EXPECT_FALSE(rows->Next());
    EXPECT_EQ(ErrorOf([&] { rows->Get(0); }), err::NoCurrentRecord);
  }
  auto rows = db->ReadRows("SELECT * FROM Kinds");
  EXPECT_EQ(rows->FieldIndex("note"), 7);  // names ignore letter case
  EXPECT_EQ(rows->FieldIndex("Nope"), -1);
  EXPECT_EQ(ErrorOf([&] { rows->Get(0); }), err::NoCurrentRecord);  // before the first Next
  ASSERT_TRUE(rows->Next());
  EXPECT_EQ(ErrorOf([&] { rows->Get(8); }), err::ItemNotFound);
  // A statement that cannot be read names what is missing.
  EXPECT_EQ(ErrorOf([&] { db->ReadRows("SELECT * FROM Nowhere"); }), err::InputTableNotFound);
  auto empty = db->ReadRows("SELECT * FROM Kinds WHERE ID > 10");
  EXPECT_FALSE(empty->Next());
  EXPECT_FALSE(empty->Next());
}

TEST_F(DbTest, MovesEofBofAndNoCurrentRecord) {
  auto rs = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5 ORDER BY Key");
  EXPECT_FALSE(rs->Bof());
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->AbsolutePosition(), 0);
  EXPECT_FLOAT_EQ(rs->PercentPosition(), 0.0f);
  rs->MoveLast();
  EXPECT_EQ(rs->Get("Key"), Value("D1Type"));
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(rs->AbsolutePosition(), -1);
  EXPECT_EQ(ErrorOf([&] { rs->Get("Key"); }), err::NoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), err::NoCurrentRecord);
  rs->MovePrevious();
  EXPECT_EQ(rs->Get("Key"), Value("D1Type"));
  rs->MoveFirst();
  rs->MovePrevious();
  EXPECT_TRUE(rs->Bof());
  EXPECT_EQ(ErrorOf([&] { rs->MovePrevious(); }), err::NoCurrentRecord);
  rs->SetPercentPosition(50);
  EXPECT_EQ(rs->AbsolutePosition(), 2);  // 1.5 rows rounds to the third

  auto empty = db->OpenRecordset("SELECT * FROM Module WHERE Module = 99");
  EXPECT_TRUE(empty->Eof());
  EXPECT_TRUE(empty->Bof());
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_EQ(ErrorOf([&] { empty->MoveFirst(); }), err::NoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { empty->MoveLast(); }), err::NoCurrentRecord);
}

TEST_F(DbTest, FindInAllDirectionsWithNoMatch) {
  auto rs = db->OpenRecordset("SELECT * FROM Module ORDER BY Module, Key");
  rs->FindFirst("Key = 'a1type'");  // text compares without letter case
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_EQ(rs->Get("Module"), Value(static_cast<vb::Long>(5)));
  rs->FindNext("Key = 'A1Type'");
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_EQ(rs->Get("Module"), Value(static_cast<vb::Long>(6)));
  rs->FindNext("Key = 'A1Type'");
  EXPECT_TRUE(rs->NoMatch());
  EXPECT_EQ(rs->Get("Module"), Value(static_cast<vb::Long>(6)));  // stays where it was
  rs->FindLast("Key LIKE 'A1*'");
  EXPECT_EQ(rs->Get("Key"), Value("A1Type"));
  EXPECT_EQ(rs->AbsolutePosition(), 3);
  rs->FindPrevious("Key LIKE 'A1*'");
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  rs->FindFirst("Key = 'A1Type' AND txtValue = 'A1NotSet'");
  EXPECT_EQ(rs->AbsolutePosition(), 3);
  rs->FindFirst("Key = 'it''s'");
  EXPECT_TRUE(rs->NoMatch());
  EXPECT_EQ(ErrorOf([&] { rs->FindFirst("Key = = 3"); }), err::CriteriaSyntax);
  // A snapshot of a grouped query has no rowids: the criterion runs on its values.
  auto g = db->OpenRecordset("SELECT Module, Count(*) AS N FROM Module GROUP BY Module", RecordsetType::Snapshot);
  g->FindFirst("N = 1");
  ASSERT_FALSE(g->NoMatch());
  EXPECT_EQ(g->Get("Module"), Value(static_cast<vb::Long>(6)));
}

TEST_F(DbTest, AddNewAppearsAtTheEndUntilRequery) {
  auto rs = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5 ORDER BY Key");
  rs->MoveFirst();
  rs->AddNew();
  rs->Set("Module", Value("5"));  // a text converts into the Long field
  rs->Set("Key", Value("A0First"));
  rs->Set("txtValue", Value("x"));
  rs->Update();
  EXPECT_EQ(rs->Get("Key"), Value("A1Range"));  // the row current before AddNew stays current
  EXPECT_EQ(rs->RecordCount(), 4);
  rs->SetBookmark(rs->LastModified());
  EXPECT_EQ(rs->Get("Key"), Value("A0First"));
  EXPECT_EQ(rs->AbsolutePosition(), 3);
  rs->FindFirst("Key = 'A0First'");
  EXPECT_FALSE(rs->NoMatch());
  rs->Requery();
  EXPECT_EQ(Keys(*rs), (std::vector<std::string>{"A0First", "A1Range", "A1Type", "D1Type"}));
  EXPECT_EQ(ErrorOf([&] { rs->Set("Key", Value("x")); }), err::UpdateWithoutEdit);
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), err::UpdateWithoutEdit);
  rs->AddNew();
  EXPECT_EQ(ErrorOf([&] { rs->Set("Module", Value("five")); }), err::ConversionError);
  rs->Set("Module", Value(static_cast<vb::Long>(5)));
  rs->Set("Key", Value("A1Type"));
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), err::DuplicateKey);
  EXPECT_EQ(rs->GetEditMode(), EditMode::Adding);  // the failed row can be mended or cancelled
  rs->CancelUpdate();
  EXPECT_EQ(rs->RecordCount(), 4);
}

TEST_F(DbTest, EditUpdateAndAMoveDropsThePendingEdit) {
  auto rs = db->OpenRecordset("Module");
  rs->FindFirst("Key = 'A1Range'");
  rs->Edit();
  rs->Set("txtValue", Value("20"));
  EXPECT_EQ(rs->Get("txtValue"), Value("20"));  // the pending value reads back
  rs->MoveNext();
  rs->MovePrevious();
  EXPECT_EQ(rs->Get("txtValue"), Value("10"));
  rs->Edit();
  rs->Set("txtValue", Value::Null());
  rs->Update();
  EXPECT_TRUE(rs->Get("txtValue").IsNull());
  auto again = db->OpenRecordset("SELECT txtValue FROM Module WHERE Key = 'A1Range'", RecordsetType::Snapshot);
  EXPECT_TRUE(again->Get(0).IsNull());
  EXPECT_EQ(ErrorOf([&] { again->Edit(); }), err::ReadOnly);
}

TEST_F(DbTest, DeleteLeavesNoCurrentRowAndMoveNextGoesOn) {
  auto rs = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5 ORDER BY Key");
  rs->FindFirst("Key = 'A1Type'");
  rs->Delete();
  EXPECT_EQ(ErrorOf([&] { rs->Get("Key"); }), err::RecordDeleted);
  EXPECT_EQ(rs->RecordCount(), 2);
  rs->MoveNext();
  EXPECT_EQ(rs->Get("Key"), Value("D1Type"));
  rs->Requery();
  EXPECT_EQ(Keys(*rs), (std::vector<std::string>{"A1Range", "D1Type"}));
}

TEST_F(DbTest, ADynasetShowsWhatOthersWrote) {
  auto rs = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5 ORDER BY Key");
  auto other = db->OpenRecordset("Module");
  db->Execute("UPDATE Module SET Module.txtValue = 'changed' WHERE Key = 'A1Range'", dbFailOnError);
  EXPECT_EQ(db->RecordsAffected(), 1);
  EXPECT_EQ(rs->Get("txtValue"), Value("changed"));
  auto snap = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5 ORDER BY Key", RecordsetType::Snapshot);
  db->Execute("UPDATE Module SET txtValue = 'again' WHERE Key = 'A1Range'", dbFailOnError);
  EXPECT_EQ(snap->Get("txtValue"), Value("changed"));  // a snapshot keeps what it read
}

TEST_F(DbTest, CloneSharesRowsAndBookmarks) {
  auto rs = db->OpenRecordset("SELECT * FROM Module ORDER BY Module, Key");
  rs->MoveLast();
  auto copy = rs->Clone();
  EXPECT_EQ(ErrorOf([&] { copy->Get("Key"); }), err::NoCurrentRecord);
  copy->SetBookmark(rs->GetBookmark());
  EXPECT_EQ(copy->Get("Module"), Value(static_cast<vb::Long>(6)));
  copy->MoveFirst();
  EXPECT_EQ(rs->AbsolutePosition(), 3);
}

TEST_F(DbTest, JoinedQueryWritesItsBaseTables) {
  const char* sql =
      "SELECT Module.Key, Module.txtValue, ModuleKeys.Ch, ModuleKeys.Description\r\n"
      "FROM Module INNER JOIN ModuleKeys ON Module.Key = ModuleKeys.Key Where (Module.Module = 5) \r\n"
      "ORDER BY ModuleKeys.Ch, ModuleKeys.description;";
  auto rs = db->OpenRecordset(sql);
  ASSERT_EQ(rs->RecordCount(), 3);
  ASSERT_TRUE(rs->Updatable());
  rs->FindFirst("Key = 'A1Range'");
  rs->Edit();
  rs->Set("txtValue", Value("5"));
  rs->Set("Description", Value("Range of A1"));
  rs->Update();
  auto m = db->OpenRecordset("SELECT txtValue FROM Module WHERE Module = 5 AND Key = 'A1Range'");
  EXPECT_EQ(m->Get(0), Value("5"));
  auto k = db->OpenRecordset("SELECT Description FROM ModuleKeys WHERE Key = 'A1Range'");
  EXPECT_EQ(k->Get(0), Value("Range of A1"));
  // Deleting a joined row removes the row of the first table only.
  rs->Delete();
  auto keys = db->OpenRecordset("ModuleKeys");
  EXPECT_EQ(keys->RecordCount(), 3);
  auto mods = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5");
  EXPECT_EQ(mods->RecordCount(), 2);
}

TEST_F(DbTest, ExecuteWithAndWithoutFailOnError) {
  EXPECT_EQ(ErrorOf([&] { db->Execute("INSERT INTO Module (Module, Key) VALUES (5, 'A1Type')", dbFailOnError); }),
            err::DuplicateKey);
  // Without the option the offending rows are skipped and the rest applied.
  db->Execute("INSERT INTO Module (Module, Key, txtValue) SELECT 7, Key, 'x' FROM Module WHERE Module = 5");
  EXPECT_EQ(db->RecordsAffected(), 3);
  db->Execute("INSERT INTO Module (Module, Key, txtValue) SELECT 7, Key, 'x' FROM Module WHERE Module IN (5, 6)");
  EXPECT_EQ(db->RecordsAffected(), 0);
  // A failing statement applies nothing of itself.
  EXPECT_NE(ErrorOf([&] { db->Execute("UPDATE Module SET Key = 'A1Type' WHERE Module = 7", dbFailOnError); }), 0);
  EXPECT_EQ(db->OpenRecordset("SELECT * FROM Module WHERE Module = 7 AND Key = 'A1Type'")->RecordCount(), 1);
  EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE * FROM NoSuchTable", dbFailOnError); }), err::InputTableNotFound);
  EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("NoSuchTable"); }), err::InputTableNotFound);
}

TEST_F(DbTest, TransactionsOfTheWorkspace) {
  ws.BeginTrans();
  db->Execute("DELETE Module.* FROM Module WHERE Module.Module = 5", dbFailOnError);
  ws.Rollback();
  EXPECT_EQ(db->OpenRecordset("SELECT * FROM Module WHERE Module = 5")->RecordCount(), 3);
  ws.BeginTrans();
  db->Execute("UPDATE Module SET txtValue = 'A' WHERE Module = 6", dbFailOnError);
  ws.BeginTrans();
  db->Execute("UPDATE Module SET txtValue = 'B' WHERE Module = 6", dbFailOnError);
  ws.Rollback();
  ws.CommitTrans();
  EXPECT_EQ(db->OpenRecordset("SELECT txtValue FROM Module WHERE Module = 6")->Get(0), Value("A"));
  EXPECT_EQ(ErrorOf([&] { ws.CommitTrans(); }), 3034);
}

TEST_F(DbTest, CompactIntoANewFileAndReplace) {
  db->Execute("DELETE * FROM Module", dbFailOnError);
  db->Close();
  std::string tmp = dir.File("tmpVyrRun.db");
  CompactDatabase(front, tmp);
  EXPECT_EQ(ErrorOf([&] { CompactDatabase(front, tmp); }), 3204);  // never over an existing file
  ReplaceFile(tmp, front);
  EXPECT_FALSE(std::filesystem::exists(tmp));
  EXPECT_FALSE(std::filesystem::exists(front + "-journal"));
  auto again = ws.OpenDatabase(front);
  EXPECT_EQ(again->OpenRecordset("ModuleKeys")->RecordCount(), 3);
  EXPECT_EQ(ErrorOf([&] { CompactDatabase(dir.File("VyrData.db"), dir.File("tmpVyrData.db")); }), err::FileNotFound);
  EXPECT_FALSE(std::filesystem::exists(dir.File("tmpVyrData.db")));
}

TEST_F(DbTest, ClosedObjectsRefuseWork) {
  auto rs = db->OpenRecordset("Module");
  db->Close();
  EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), err::ObjectClosed);
  EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE * FROM Module"); }), err::ObjectClosed);
}


// Finds that differ only in their values share a prepared statement: each
// must still find its own row, whatever form its literals take.
TEST_F(DbTest, RepeatedFindsWithOtherValuesFindTheirOwnRows) {
  RawExec(front, "INSERT INTO Module VALUES (7, 'it''s', 'q'), (7, 'Big', '9000000000'), (7, 'Neg', '-2.5');"
                 "INSERT INTO Kinds VALUES (3, 12, 7, 0.5, 9000000000.0, 0, 36527.0, X'41');");
  auto rs = db->OpenRecordset("SELECT * FROM Module ORDER BY Module, Key");
  struct Case {
    const char* criterion;
    int64_t position;  // -1: no match
  };
  const Case cases[] = {
      {"Key = 'A1Range'", 0},          {"Key = 'A1Type'", 1},
      {"Key = \"D1Type\"", 2},          {"Key = 'it''s'", 5},
      {"Module = 6", 3},               {"Module = 7 AND Key = 'Neg'", 6},
      {"Module = 7.0 AND Key='Big'", 4}, {"txtValue = '9000000000'", 4},
      {"Key = 'nothing'", -1},         {"Module = 5 AND Key LIKE 'D*'", 2},
      {"Module > 6 AND txtValue='q'", 5}, {"Key='A1Type'AND Module=6", 3},
  };
  for (int pass = 0; pass < 2; ++pass)  // the second time from kept statements
    for (const Case& c : cases) {
      rs->FindFirst(c.criterion);
      EXPECT_EQ(rs->NoMatch(), c.position < 0) << c.criterion;
      if (c.position >= 0) {
        EXPECT_EQ(rs->AbsolutePosition(), c.position) << c.criterion;
      }
    }
  auto kinds = db->OpenRecordset("SELECT * FROM Kinds");
  kinds->FindFirst("D = 9000000000");  // beyond 32 bits
  EXPECT_EQ(kinds->Get("ID"), Value(static_cast<vb::Long>(3)));
  kinds->FindFirst("When_ = #1/2/00#");  // a date literal
  EXPECT_EQ(kinds->Get("ID"), Value(static_cast<vb::Long>(3)));
  kinds->FindFirst("Small = -2 AND S = 1.5");
  EXPECT_EQ(kinds->Get("ID"), Value(static_cast<vb::Long>(1)));
  kinds->FindFirst("Note = X'41'");  // a blob literal stays as written
  EXPECT_EQ(kinds->Get("ID"), Value(static_cast<vb::Long>(3)));
  kinds->FindFirst("ID IN (SELECT ID FROM Kinds WHERE Small = 12)");
  EXPECT_EQ(kinds->Get("ID"), Value(static_cast<vb::Long>(3)));
}

// Kept statements follow a change of the schema, and a recordset may
// outlive its database.
TEST_F(DbTest, KeptStatementsFollowSchemaChangesAndOutliveTheDatabase) {
  auto rs = db->OpenRecordset("SELECT * FROM Module ORDER BY Module, Key");
  rs->FindFirst("Key = 'A1Range'");
  rs->Edit();
  rs->Set("txtValue", Value("11"));
  rs->Update();
  // Another program changes the schema.
  RawExec(front, "ALTER TABLE Module ADD COLUMN Extra TEXT; UPDATE Module SET Extra = 'x';");
  auto again = db->OpenRecordset("SELECT * FROM Module ORDER BY Module, Key");
  again->FindFirst("Key = 'A1Range'");
  ASSERT_FALSE(again->NoMatch());
  EXPECT_EQ(again->Get("txtValue"), Value("11"));
  again->Edit();
  again->Set("txtValue", Value("12"));
  again->Update();
  EXPECT_EQ(db->OpenRecordset("SELECT txtValue, Extra FROM Module WHERE Key = 'A1Range'")->Get("txtValue"), Value("12"));
  db->Close();
  db.reset();
  EXPECT_NE(ErrorOf([&] { again->FindFirst("Key = 'A1Type'"); }), 0);
  again.reset();  // its statements go after the connection's
  rs.reset();
}

// Opens that differ only in the values of their conditions share one kept
// statement: each reads its own rows, literals elsewhere keep their places
// (a field's name, a count, a sort), and a schema changed by another
// program shows in the next open's fields.
TEST_F(DbTest, OpensThatDifferInValuesReadTheirOwnRowsAndFollowTheSchema) {
  struct Case {
    const char* sql;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"SELECT * FROM Module WHERE Module = 5 AND Key <> 'A1Range' ORDER BY Key", {"A1Type", "D1Type"}},
      {"SELECT * FROM Module WHERE Module = 6 AND Key <> 'A1Range' ORDER BY Key", {"A1Type"}},
      {"SELECT * FROM Module WHERE Module = 5 AND Key <> 'D1Type' ORDER BY Key", {"A1Range", "A1Type"}},
      {"SELECT TOP 1 * FROM Module WHERE Module = 5 ORDER BY 2", {"A1Range"}},
      {"SELECT Module.* FROM Module INNER JOIN ModuleKeys ON Module.Key = ModuleKeys.Key AND ModuleKeys.Ch = 'D1'",
       {"D1Type"}},
      {"SELECT * FROM Module WHERE Key IN ('D1Type', 'it''s') OR txtValue LIKE 'A1Dc*' ORDER BY Key", {"A1Type", "D1Type"}},
  };
  for (int pass = 0; pass < 2; ++pass)  // the second time from kept statements
    for (const Case& c : cases) {
      auto rs = db->OpenRecordset(c.sql);
      EXPECT_EQ(Keys(*rs), c.keys) << c.sql;
    }
  auto named = db->OpenRecordset("SELECT 'x' AS Tag, 7, Key FROM Module WHERE Key = 'x' OR Module = 6");
  ASSERT_EQ(named->FieldCount(), 3);
  EXPECT_EQ(named->Field(0).name, "Tag");
  EXPECT_EQ(named->Get(0), Value("x"));
  EXPECT_EQ(named->Get(1).ToLong(), 7);
  // A dynaset over a kept statement reads its row again after a write.
  auto dynaset = db->OpenRecordset("SELECT * FROM Module WHERE Module = 6");
  db->Execute("UPDATE Module SET txtValue = 'A1DcVolt' WHERE Module = 6");
  EXPECT_EQ(dynaset->Get("txtValue"), Value("A1DcVolt"));
  RawExec(front, "ALTER TABLE Module ADD COLUMN Extra TEXT; UPDATE Module SET Extra = 'x' || Key;");
  auto after = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5 AND Key <> 'A1Range' ORDER BY Key");
  ASSERT_EQ(after->FieldCount(), 4);
  EXPECT_EQ(after->Get("Extra"), Value("xA1Type"));
}

// Finds by equal texts go through a map of the rows: what they find must be
// what the criterion finds through the file, after every kind of write.
TEST_F(DbTest, FindsByEqualTextsFindWhatTheFileHoldsAfterEveryWrite) {
  RawExec(front, "CREATE TABLE Names (ID INTEGER PRIMARY KEY, Name TEXT, Padded TEXT COLLATE RTRIM);"
                 "INSERT INTO Names (Name, Padded) VALUES ('abc', 'x  '), ('ABC', 'y'), ('abc', 'z ');");
  auto rs = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5 ORDER BY Key");
  auto names = db->OpenRecordset("SELECT * FROM Names ORDER BY ID");
  // The same criterion in parentheses takes the statement's way.
  auto same = [&](Recordset& r, const std::string& criterion) {
    r.FindFirst(criterion);
    const bool found = !r.NoMatch();
    const int32_t at = found ? r.AbsolutePosition() : -1;
    r.FindFirst("(" + criterion + ")");
    EXPECT_EQ(found, !r.NoMatch()) << criterion;
    EXPECT_EQ(at, r.NoMatch() ? -1 : r.AbsolutePosition()) << criterion;
    return at;
  };
  EXPECT_EQ(same(*rs, "Key = 'a1range'"), 0);
  EXPECT_EQ(same(*rs, "Key = 'A1Type' AND txtValue = 'a1dcvolt'"), 1);
  EXPECT_EQ(same(*rs, "Key = 'A1Type' AND txtValue = 'A1NotSet'"), -1);
  EXPECT_EQ(same(*rs, "[Key] = 'it''s'"), -1);
  // Binary and trailing-blank collations.
  EXPECT_EQ(same(*names, "Name = 'ABC'"), 1);
  EXPECT_EQ(same(*names, "Name = 'abc'"), 0);
  EXPECT_EQ(same(*names, "Padded = 'z'"), 2);

  rs->AddNew();
  rs->Set("Module", Value(static_cast<vb::Long>(5)));
  rs->Set("Key", Value("A2Type"));
  rs->Set("txtValue", Value("A2Volt"));
  rs->Update();
  EXPECT_EQ(same(*rs, "Key = 'A2TYPE'"), 3);
  rs->FindFirst("Key = 'A1Range'");
  rs->Edit();
  rs->Set("Key", Value("A1Span"));
  rs->Update();
  EXPECT_EQ(same(*rs, "Key = 'A1Range'"), -1);
  EXPECT_EQ(same(*rs, "Key = 'a1span'"), 0);
  rs->Delete();
  EXPECT_EQ(same(*rs, "Key = 'A1Span'"), -1);
  // Written by a statement, by a clone and by another recordset.
  db->Execute("UPDATE Module SET txtValue = 'A1Curr' WHERE Key = 'A1Type'", dbFailOnError);
  EXPECT_EQ(same(*rs, "Key = 'A1Type' AND txtValue = 'A1Curr'"), 0);
  auto clone = rs->Clone();
  clone->AddNew();
  clone->Set("Module", Value(static_cast<vb::Long>(5)));
  clone->Set("Key", Value("C1"));
  clone->Update();
  EXPECT_EQ(same(*rs, "Key = 'C1'"), 3);
  auto other = db->OpenRecordset("SELECT * FROM Module WHERE Module = 5");
  other->FindFirst("Key = 'D1Type'");
  other->Delete();
  EXPECT_EQ(same(*rs, "Key = 'D1Type'"), -1);
  // A row written inside a transaction that is rolled back is gone.
  ws.BeginTrans();
  rs->AddNew();
  rs->Set("Module", Value(static_cast<vb::Long>(5)));
  rs->Set("Key", Value("B1"));
  rs->Update();
  EXPECT_EQ(same(*rs, "Key = 'B1'"), 4);
  ws.Rollback();
  EXPECT_EQ(same(*rs, "Key = 'B1'"), -1);
  EXPECT_EQ(same(*rs, "Key = 'C1'"), 3);
}

// A recordset without rowids finds equal texts through a map of the values
// it holds: the same rows as its statement finds, letter case ignored as
// that statement ignores it, and nothing for a value of another type.
TEST_F(DbTest, FindsInARecordsetWithoutRowidsFindWhatItsStatementFinds) {
  RawExec(front, "INSERT INTO Module VALUES (7, 'a1type', NULL), (7, 'Num', '12');"
                 "CREATE TABLE Range (Type TEXT COLLATE NOCASE PRIMARY KEY, About TEXT);"
                 "CREATE TABLE RangeDet (Type TEXT COLLATE NOCASE, Key TEXT COLLATE NOCASE, Value TEXT);"
                 "INSERT INTO Range VALUES ('Dc', 'volts'), ('Ac', 'amps');"
                 "INSERT INTO RangeDet VALUES ('Dc', 'A1Type', 'x'), ('Dc', 'A1Range', '10'), ('Ac', 'A1Type', 'y');");
  auto grouped = db->OpenRecordset("SELECT Key, Count(*) AS N, Max(txtValue) AS Top FROM Module GROUP BY Key ORDER BY Key",
                                   RecordsetType::Snapshot);
  auto joined = db->OpenRecordset(
      "SELECT RangeDet.Type, RangeDet.Value, ModuleKeys.*, Range.About FROM Range INNER JOIN (ModuleKeys INNER JOIN "
      "RangeDet ON ModuleKeys.Key = RangeDet.Key) ON Range.Type = RangeDet.Type WHERE RangeDet.Type = 'Dc' "
      "ORDER BY ModuleKeys.Key",
      RecordsetType::Snapshot);
  ASSERT_FALSE(grouped->Updatable());
  ASSERT_EQ(joined->RecordCount(), 2);
  struct Case {
    Recordset* rs;
    const char* criterion;
    int32_t position;  // -1: no match
  };
  const Case cases[] = {
      {grouped.get(), "Key = 'A1TYPE'", 1},          {grouped.get(), "Key = 'num'", 3},
      {grouped.get(), "Key = 'A1Type' AND Top = 'A1NotSet'", 1}, {grouped.get(), "Top = '12'", 3},
      // An expression has no declared type: compared exactly.
      {grouped.get(), "Key = 'A1Type' AND Top = 'A1NOTSET'", -1},
      {grouped.get(), "Key = 'A1Type' AND Top = 'x'", -1}, {grouped.get(), "Key = 'nothing'", -1},
      {grouped.get(), "N = '2'", -1},                {joined.get(), "Key = 'a1range'", 0},
      {joined.get(), "Key = 'A1Type' AND Value = 'X'", 1}, {joined.get(), "About = 'VOLTS'", 0},
      {joined.get(), "Ch = 'A1' AND Key = 'D1Type'", -1},
  };
  for (int pass = 0; pass < 2; ++pass)  // the second time from the maps made by the first
    for (const Case& c : cases) {
      c.rs->FindFirst(c.criterion);
      const bool found = !c.rs->NoMatch();
      const int32_t at = found ? c.rs->AbsolutePosition() : -1;
      EXPECT_EQ(at, c.position) << c.criterion;
      // The same criterion in parentheses takes the statement's way.
      c.rs->FindFirst("(" + std::string(c.criterion) + ")");
      EXPECT_EQ(c.rs->NoMatch() ? -1 : c.rs->AbsolutePosition(), c.position) << c.criterion;
    }
  // FindNext walks the rows of one value in order; a requery reads the file anew.
  auto keys = db->OpenRecordset("SELECT DISTINCT Module, Key FROM Module ORDER BY Key, Module", RecordsetType::Snapshot);
  keys->FindFirst("Key = 'A1Type'");
  ASSERT_FALSE(keys->NoMatch());
  EXPECT_EQ(keys->Get("Module"), Value(static_cast<vb::Long>(5)));
  keys->FindNext("Key = 'A1Type'");
  EXPECT_EQ(keys->Get("Module"), Value(static_cast<vb::Long>(6)));
  keys->FindNext("Key = 'A1Type'");
  EXPECT_EQ(keys->Get("Module"), Value(static_cast<vb::Long>(7)));
  keys->FindNext("Key = 'A1Type'");
  EXPECT_TRUE(keys->NoMatch());
  db->Execute("INSERT INTO Module VALUES (8, 'Late', 'z')", dbFailOnError);
  keys->FindFirst("Key = 'Late'");
  EXPECT_TRUE(keys->NoMatch());
  keys->Requery();
  keys->FindFirst("Key = 'late'");
  EXPECT_FALSE(keys->NoMatch());
}

}  // namespace
