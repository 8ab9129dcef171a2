// What a statement's rows depend on: writes to the tables it reads (through
// views, sub-queries, indexes, triggers, attached files, and writes the
// change hook cannot see) move its version; writes to other tables do not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "tests/platform/db/Fixture.h"

namespace {

using platform::db::sqlite::Connection;
using platform::db::sqlite::ReadSet;

const char* kSchema = R"(
CREATE TABLE A (ID INTEGER PRIMARY KEY, Name TEXT);
CREATE TABLE B (ID INTEGER PRIMARY KEY, Name TEXT);
CREATE TABLE C (ID INTEGER PRIMARY KEY, Name TEXT);
CREATE TABLE Plain (K TEXT PRIMARY KEY, V TEXT) WITHOUT ROWID;
CREATE INDEX AName ON A (Name);
CREATE VIEW BView AS SELECT ID, Name FROM B WHERE ID > 0;
CREATE TRIGGER CFeedsB AFTER INSERT ON C BEGIN INSERT INTO B (Name) VALUES (new.Name); END;
INSERT INTO A (Name) VALUES ('a1'), ('a2');
INSERT INTO B (Name) VALUES ('b1'), ('b2');
INSERT INTO C (Name) VALUES ('c1');
INSERT INTO Plain VALUES ('k', 'v');
)";

class ReadSets : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.File("front.db");
    other = dir.File("other.db");
    dbtest::RawExec(file, kSchema);
    dbtest::RawExec(other, "CREATE TABLE D (ID INTEGER PRIMARY KEY, Name TEXT); INSERT INTO D (Name) VALUES ('d1');");
    conn = std::make_unique<Connection>(file, false);
    conn->Exec("ATTACH DATABASE '" + other + "' AS o");
  }
  // Whether running `write` moved the version of what `reader` reads.
  bool Moves(const std::string& reader, const std::string& write) {
    const ReadSet reads = conn->ReadsOf(reader);
    const int64_t before = reads.Version();
    conn->Exec(write);
    return reads.Version() != before;
  }
  dbtest::TempDir dir;
  std::string file, other;
  std::unique_ptr<Connection> conn;
};

TEST_F(ReadSets, AVersionMovesExactlyWithTheTablesTheStatementReads) {
  const struct {
    const char* reader;
    const char* write;
    bool moves;
  } cases[] = {
      {"SELECT * FROM A", "UPDATE A SET Name = 'x' WHERE ID = 1", true},
      {"SELECT * FROM A", "UPDATE B SET Name = 'x' WHERE ID = 1", false},
      {"SELECT * FROM A", "INSERT INTO B (Name) VALUES ('b3')", false},
      {"SELECT * FROM A", "UPDATE A SET Name = 'x' WHERE ID = 99", false},  // no row changed
      // Only an index of A is opened.
      {"SELECT Name FROM A WHERE Name = 'a1'", "INSERT INTO A (Name) VALUES ('a1')", true},
      {"SELECT count(*) FROM A", "DELETE FROM A WHERE ID = 2", true},
      // Through a view, a sub-query, a join.
      {"SELECT * FROM BView", "UPDATE B SET Name = 'x' WHERE ID = 2", true},
      {"SELECT * FROM A WHERE Name IN (SELECT Name FROM B)", "DELETE FROM B WHERE ID = 1", true},
      {"SELECT * FROM A WHERE (SELECT count(*) FROM C) > 0", "INSERT INTO C (Name) VALUES ('c2')", true},
      {"SELECT A.Name, B.Name FROM A JOIN B ON A.ID = B.ID", "UPDATE B SET Name = 'y'", true},
      // A trigger on a table not read writes one that is.
      {"SELECT * FROM B", "INSERT INTO C (Name) VALUES ('c3')", true},
      // Emptied without visiting its rows; a table without rowids.
      {"SELECT * FROM A", "DELETE FROM A", true},
      {"SELECT * FROM Plain", "UPDATE Plain SET V = 'w'", true},
      // An attached file's table, and the same name in the main file.
      {"SELECT * FROM o.D", "UPDATE o.D SET Name = 'x'", true},
      {"SELECT * FROM o.D", "UPDATE main.A SET Name = 'z' WHERE ID = 1", false},
      {"SELECT * FROM A", "UPDATE o.D SET Name = 'w'", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Moves(c.reader, c.write), c.moves) << c.reader << " / " << c.write;
}

TEST_F(ReadSets, RollbacksAndFailedStatementsMoveEveryVersion) {
  const ReadSet reads = conn->ReadsOf("SELECT * FROM A");
  int64_t at = reads.Version();
  conn->Exec("BEGIN");
  conn->Exec("UPDATE B SET Name = 'gone' WHERE ID = 1");
  EXPECT_EQ(reads.Version(), at);
  conn->Exec("ROLLBACK");
  EXPECT_NE(reads.Version(), at);

  at = reads.Version();
  EXPECT_THROW(conn->Exec("INSERT INTO B (ID, Name) VALUES (1, 'duplicate')"), std::runtime_error);
  EXPECT_NE(reads.Version(), at);

  // A rollback to a savepoint through a prepared statement.
  at = reads.Version();
  conn->Exec("SAVEPOINT s");
  {
    platform::db::sqlite::Statement back(*conn, "ROLLBACK TO s");
    back.Step();
  }
  conn->Exec("RELEASE s");
  EXPECT_NE(reads.Version(), at);
}

// End to end: a dynaset's rows and its finds' maps stay true when other
// tables are written and follow every write to the tables it reads.
TEST_F(ReadSets, FindsAndReadsFollowWritesTheHookCannotSee) {
  conn.reset();
  platform::db::Workspace ws;
  auto db = ws.OpenDatabase(file);
  auto rs = db->OpenRecordset("SELECT * FROM A WHERE Name IN (SELECT Name FROM B) OR ID = 1 ORDER BY ID");
  auto find = [&](const std::string& name) {
    rs->FindFirst("Name = '" + name + "'");
    return !rs->NoMatch();
  };
  EXPECT_TRUE(find("a1"));
  db->Execute("UPDATE C SET Name = 'other' WHERE ID = 1", platform::db::dbFailOnError);
  EXPECT_TRUE(find("a1"));
  // A row joins through the sub-query's table.
  db->Execute("INSERT INTO B (Name) VALUES ('a2')", platform::db::dbFailOnError);
  rs->Requery();
  EXPECT_TRUE(find("a2"));
  db->Execute("UPDATE A SET Name = 'renamed' WHERE ID = 1", platform::db::dbFailOnError);
  EXPECT_FALSE(find("a1"));
  EXPECT_TRUE(find("renamed"));
  EXPECT_EQ(rs->Get("Name"), vb::Value("renamed"));
  // Emptied by a DELETE without WHERE: nothing is found, the row is gone.
  db->Execute("DELETE FROM A", platform::db::dbFailOnError);
  EXPECT_FALSE(find("renamed"));
  EXPECT_FALSE(find("a2"));
}

}  // namespace
